// The device's header/footer settings, registered overlays and registered copy-protect entries,
// each read in one web-service session into a buffer the caller owns.
#pragma once
#include "common/sheet_state.h"
#include "common/devdmode.h"
#include "common/oemdev.h"
#include "dproc/model/sheet/page_context.h"
#include "common/trls_session.h"

// The device's header/footer list as it fills the buffer.
inline constexpr DWORD kDevHeaderFooterEntries = 20, kDevHeaderFooterEntryBytes = 1000, kDevHeaderFooterFirst = 4,
                       kDevHeaderFooterNameAt = 34, kDevHeaderFooterNameCch = 31;

BOOL AcquireDevHeaderFooter(HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, DevOption* pDevOption, OEMDEV* pBlk,
                            SheetWorkArea* pWork);
BOOL AcquireDevOverlayList(HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, DevOption* pDevOption, OEMDEV* pBlk,
                           SheetWorkArea* pWork);
BOOL AcquireDevOverlayListMsg(HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, DevOption* pDevOption, OEMDEV* pBlk,
                              SheetWorkArea* pWork);
BOOL AcquireDevCopyProtectList(HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, DevOption* pDevOption, OEMDEV* pBlk,
                               SheetWorkArea* pWork, BYTE* pBuffer /* kTrlsCopyProtectBytes */);
BOOL AcquireDevCopyProtectListMsg(HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, DevOption* pDevOption, OEMDEV* pBlk,
                                  SheetWorkArea* pWork, BYTE* pBuffer /* kTrlsCopyProtectBytes */);
// When a preset is applied: both lists the document uses, silently; 1 done or nothing wanted.
BOOL AcquireDevHeaderFooterAndOverlay(HWND hOwner, HANDLE hPrinter, LPCWSTR pszPrinter, TRLSCom* pCom,
                                      DevOption* pDevOption, OEMDEV* pBlk, SheetWorkArea* pWork);

// The device's names over the driver's header/footer presets.
void ApplyDevHeaderFooterListTo(SheetWorkArea* pWork);
void ApplyDevHeaderFooterList(PageContext ctx);
