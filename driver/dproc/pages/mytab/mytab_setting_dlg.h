// The My Tab Setting dialog (template DLG_MYTAB_SETTING), opened modally from the Settings page with the
// page context as its parameter; IDOK after it stored the four management bytes, IDCANCEL otherwise.
#pragma once
#include "plat/win.h"

#define DLG_MYTAB_SETTING 861

INT_PTR MyTabSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
