// What the entry paper and paper profile catalogues share: option lookups by a device keyword, the
// registry blob with its check value, the device readiness query and bounded text copies.
#pragma once
#include <cstddef>

#include "dproc/stores/papers/catalogue_convert.h"
#include "dproc/services/device/device_acquire.h"
#include "dproc/model/sheet/page_context.h"
#include "dproc/services/wait/wait_dialog.h"
#include "plat/win.h"

namespace paperdlg {

// MessageStr entries of the catalogue's failures and the caption of their box.
inline constexpr int kMsgCaptionWarnEntry = 7, kMsgNotReadyEntry = 153, kMsgNoAnswerEntry = 154;

// The display text of a compiled-in option of the section, bounded; empty when there is none.
void StaticOptionText(const char* pszSection, const char* pszKey, LPWSTR pszOut, size_t cchOut);

// The rows of a compiled-in option table of the section, or null.
const OptionItem* FindStaticOptionRows(const char* pszSection);

// 1 with the slots and count loaded; 0 with the count 0. A value that is not there or cannot be
// read is kept; a damaged one (oversized, wrong size, wrong check value, count above the slots)
// is deleted with its count and the slots zeroed.
BOOL ReadCatalogueBlob(HANDLE hPrinter, const CatalogueBlob& blob, void* pSlots, DWORD* pCount);
// 1 when both values were written.
BOOL WriteCatalogueBlob(HANDLE hPrinter, const CatalogueBlob& blob, const void* pSlots, DWORD nCount);

// The device address of the sheet's printer through VARNEL_D (the sheet's own address brought up to
// date first), terminated within its field; 0 when found.
DWORD ResolveSheetDeviceAddress(PageContext ctx, char szAddress[DEV_ADDRESS_CB]);

// The wait parameters of a device query of the catalogue: the model's resend switch and time.
DeviceWaitParams CatalogueWaitParams(WaitDialog* pDialog);
// The device session check before a fetch: with a resend time the resend wait first, then the
// readiness query. 0 when ready; otherwise the MessageStr entry of the failure (154, 153 not ready).
int QueryDeviceReady(const char* pszAddress, const char* pszCommunity, WaitDialog* pDialog);
// The same call asking for the trays' papers: 1 when read and the printer ready.
BOOL QueryTrayPapers(const char* pszAddress, const char* pszCommunity, DWORD cTrays, DevTrayPaperRec* pTrays,
                     WaitDialog* pDialog);

}  // namespace paperdlg
