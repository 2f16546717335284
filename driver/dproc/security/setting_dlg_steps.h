// What the printer sheet's setting dialogs share: VARNEL_D's dialog entry ahead of their own handling,
// help by control, the printer's fixed-setting block, and a device-block switch changed under the
// constraint check.
#pragma once
#include "dproc/devmodel/media_types.h"
#include "dproc/pagectx/page_context.h"
#include "plat/win.h"

// VARNEL_D's dialog entry: (dialog id, window, message, wParam, lParam, handled flag) -> result.
typedef INT_PTR (*PFN_DDProcDlgProc)(LONG, HWND, UINT, WPARAM, LPARAM, BOOL*);

// TRUE when VARNEL_D's entry took the message; *pResult is then what the procedure returns.
BOOL RunDDProcDlgHook(LONG nDialogId, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, INT_PTR* pResult);

// WM_HELP and WM_CONTEXTMENU through the driver's help, with {control, context} pairs ended by 0, 0.
void ShowDlgHelpByTable(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, const DWORD* pPairs);

// The printer's fixed-setting block; FALSE (nothing fixed) without a printer or a block of its size.
BOOL ReadSheetFixSetting(PageContext ctx, BYTE block[FIX_SETTING_SIZE]);
// The block names that setting; FALSE when there is no block.
BOOL IsSheetSettingFixed(PageContext ctx, LPCSTR pszName);

// The check answered 100 (the user declined) or 101: the change is undone on the spot.
inline BOOL IsChangeRefused(LONG nResult) { return nResult == 100 || nResult == 101; }

// A check box bound to a 16-bit switch of the sheet's device block: the switch takes the box's
// state and the constraint check runs for the box; a refusal puts the old value and the check back.
// The hint area of nHintId follows. TRUE when the value changed and stands (the sheet is told).
BOOL ChangeDevSwitch(HWND hDlg, PageContext ctx, int nCtrlId, SHORT* pSwitch, void* pCheckData, LONG nHintId);

void SetDlgCheck(HWND hDlg, int nCtrlId, BOOL bOn);
BOOL IsDlgChecked(HWND hDlg, int nCtrlId);
// PSM_CHANGED to the window that owns the dialog (the sheet's page).
void NotifyOwnerChanged(HWND hDlg);
// The page context belongs to VARNEL_C's own sheet, not to a host record.
BOOL IsDriverSheetContext(PageContext ctx);
