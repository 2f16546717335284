// The Booklet Setting dialog of the Layout page: which edge the booklet opens on and whether a
// border line goes round its pages, with the paper view beside them.
#pragma once
#include "plat/win.h"

INT_PTR BookletSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
