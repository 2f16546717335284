// Every modal dialog of VARNEL_U and VARNEL_D opens here, from a template of VARNEL_S.
#pragma once
#include "dproc/pagectx/page_context.h"
#include "plat/win.h"

// The head of the My Tab page's record that the framework touches: the live marker ("QXMT" while
// the page is live, 0 otherwise) and the flag that a dialog opened from the sheet is up.
struct MyTabContext {
    DWORD dwMarker;
    DWORD bModalDialog;
};
#define MYTAB_MARKER (DWORD('Q') | DWORD('X') << 8 | DWORD('M') << 16 | DWORD('T') << 24)

#define DLG_EASYSET_OPTION    170
#define DLG_USER_SETTING      132
#define DLG_USER_SETTING_HDD  3356
#define DLG_DEFAULT_PAPER_1   3151
#define DLG_DEFAULT_PAPER_2   3302

// The page context that a template's initialisation parameter carries; null for the dialogs that
// get records of their own.
PageContext DialogPageContext(int nTemplateId, LPARAM lParam);

PLAT_EXPORT INT_PTR MyDialogBox(HMODULE hModule, HWND hOwner, int nTemplateId, DLGPROC pfnProc, LPARAM lParam);

INT_PTR OpenUserSettingDlg(HWND hOwner, PageContext ctx);
INT_PTR OpenDefaultPaperSettingDlg(HWND hOwner, PageContext ctx);
// The same with the dialog procedure given: the procedure may touch nDefaultSource, the caller's
// value survives it.
INT_PTR OpenDefaultPaperSettingDlgWith(HWND hOwner, PageContext ctx, DLGPROC pfnProc);

// Procedures of dialogs that later pages bring; until then they only close.
INT_PTR UserSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR UserSettingSaveHddDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR DefaultPaperSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
