// What the entry paper and paper profile catalogues share: option lookups by a device keyword, the
// registry blob with its check value, the device readiness query and bounded text copies.
#pragma once
#include <cstddef>

#include "dproc/devmodel/ui_device_model.h"
#include "dproc/paperdialogs/catalogue_records.h"
#include "dproc/waitdlg/wait_dialog.h"
#include "plat/win.h"

namespace paperdlg {

// MessageStr entries of the catalogue's failures and the caption of their box.
inline constexpr int kMsgCaptionWarnEntry = 7, kMsgNotReadyEntry = 153, kMsgNoAnswerEntry = 154;

// The first row of a model list whose key equals the keyword (case ignored; the keyword may fill
// its cchKeyword bytes); null for an empty keyword or none found.
const OptionItem* FindOptionByKeyword(const OptionItem* pList, const char* pszKeyword, size_t cchKeyword);
// Its value, or 0.
LONG OptionValueOfKeyword(const OptionItem* pList, const char* pszKeyword, size_t cchKeyword);
// The first row with that value, or null.
const OptionItem* FindOptionByValue(const OptionItem* pList, LONG nValue);
// The display text of a compiled-in option of the section, bounded; empty when there is none.
void StaticOptionText(const char* pszSection, const char* pszKey, LPWSTR pszOut, size_t cchOut);

// The rows of a compiled-in option table of the section, or null.
const OptionItem* FindStaticOptionRows(const char* pszSection);

// Copies at most cchSrc units of a text that may fill its field, always terminated within cchDst.
void CopyBoundedW(LPWSTR pszDst, size_t cchDst, const WCHAR* pszSrc, size_t cchSrc);

// A cached list under the per-user printer key: a count value and a blob of the slots followed by
// their check value.
struct CatalogueBlob {
    LPCWSTR pszNum;
    LPCWSTR pszList;
    DWORD   cbSlots;
    DWORD   nMax;          // a count above it is damage
};
inline constexpr CatalogueBlob kEntryPaperBlob{u"EntryPaperNameNum", u"EntryPaperNameList", kEntryListBytes,
                                               ENTRY_PAPER_MAX};
inline constexpr CatalogueBlob kPaperProfileBlob{u"PaperProfileNum", u"PaperProfileList", kProfileListBytes,
                                                 PAPER_PROFILE_MAX};
// 1 with the slots and count loaded; 0 with the count 0. A value that is not there or cannot be
// read is kept; a damaged one (oversized, wrong size, wrong check value, count above the slots)
// is deleted with its count and the slots zeroed.
BOOL ReadCatalogueBlob(HANDLE hPrinter, const CatalogueBlob& blob, void* pSlots, DWORD* pCount);
// 1 when both values were written.
BOOL WriteCatalogueBlob(HANDLE hPrinter, const CatalogueBlob& blob, const void* pSlots, DWORD nCount);

// The wait parameters of a device query of the catalogue: the model's resend switch and time.
DeviceWaitParams CatalogueWaitParams(WaitDialog* pDialog);
// The device session check before a fetch: with a resend time the resend wait first, then the
// readiness query. 0 when ready; otherwise the MessageStr entry of the failure (154, 153 not ready).
int QueryDeviceReady(const char* pszAddress, const char* pszCommunity, WaitDialog* pDialog);
// The same call asking for the trays' papers: 1 when read and the printer ready.
BOOL QueryTrayPapers(const char* pszAddress, const char* pszCommunity, DWORD cTrays, DevTrayPaperRec* pTrays,
                     WaitDialog* pDialog);

}  // namespace paperdlg
