// The page context: how a page or dialog of VARNEL_U reaches the settings of its sheet.
#pragma once
#include "common/sheet_state.h"
#include "common/devdmode.h"
#include "common/oemdev.h"
#include "plat/prsht.h"
#include "plat/types.h"

typedef PROPSHEETPAGEW* PageContext;

// Never null: a window without a context gets the dummy, whose record is a zeroed SheetState.
PageContext GetPageContext(HWND hWnd);

// The context belongs to a property sheet of this package, not to a host's record.
BOOL           IsSheetContext(PageContext ctx);
OEMDEV*        GetSheetDocDMode(PageContext ctx);
HANDLE         GetSheetPrinter(PageContext ctx);
DWORD          GetSheetHostMode(PageContext ctx);
BOOL           IsSheetPermitted(PageContext ctx);
// A document sheet opened for a job, not the printing defaults or the printer's own sheet.
BOOL           IsAppDocSheet(PageContext ctx);
BOOL           IsSheetDevPermitted(PageContext ctx);
DEVMODEW*      GetSheetDMode(PageContext ctx);
BOOL           IsSheetStdItemsShown(PageContext ctx);
SheetWorkArea* GetSheetWorkArea(PageContext ctx);
OEMDEV*        GetSheetDocDModeBackup(PageContext ctx);
DevOption*     GetSheetDevOption(PageContext ctx);
OEMDEV*        GetSheetPreviewDMode(PageContext ctx);
BOOL           IsSheetPreviewFrozen(PageContext ctx);
BidiInitInfo*  GetSheetBidiInitInfo(PageContext ctx);
// Refilled on every call: the administrator's default, else the built-in one with the user's country paper.
OEMDEV*        GetSheetDefaultDMode(PageContext ctx);
DevOption*     GetSheetDefaultDevOption(PageContext ctx);

void SetSheetPreviewFrozen(PageContext ctx, BOOL bOn);
// 1 when "DefaultOEMDEV" holds exactly one private block (copied to pBlk when given).
BOOL GetDefaultOEMDev(HANDLE hPrinter, OEMDEV* pBlk);
PopupDlgContext* GetPopupDlgContext(void* p);
