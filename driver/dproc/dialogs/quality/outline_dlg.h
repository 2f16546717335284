// The Out Line dialog of the Quality page: smoothing, thinning, edge type and auto trapping of text and
// graphics, and the area they apply to.
#pragma once
#include "plat/win.h"

#define DLG_OUTLINE 227

INT_PTR CALLBACK OutLineDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
