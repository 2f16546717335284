// The copy protect editors: the tabbed editor with its print-item and pattern pages, the driver-type
// editor that runs both page procedures on its single dialog, and the simple editor.
#pragma once
#include "dproc/dialogs/copyprotect/copy_protect_settings.h"
#include "plat/win.h"

#define DLG_CP_ITEM_PAGE 2126
#define DLG_CP_PATTERN_PAGE 2145
#define DLG_CP_PATTERN_PAGE2 192

// Sent by the tabbed editor to its pages: leaving (the page answers nonzero through DWLP_MSGRESULT to
// stay) and becoming the shown page (it reloads its controls).
#define WM_TABPAGE_KILLACTIVE (WM_APP + 1000)
#define WM_TABPAGE_SETACTIVE (WM_APP + 1001)

INT_PTR CALLBACK CopyProtectEditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CopyProtectItemPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CopyProtectPatternPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CopyProtectSimpleDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CopyProtectDrvEditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
