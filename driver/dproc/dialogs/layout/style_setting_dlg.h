// The Style Setting dialog of the Layout page: how many pages go on a sheet or which poster layout,
// the order of the pages, a border round each page, and the paste border of a poster.
#pragma once
#include "plat/win.h"

INT_PTR StyleSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
