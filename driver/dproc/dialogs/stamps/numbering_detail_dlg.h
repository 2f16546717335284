// The Header / Footer Detail dialog: the numbering that goes with the header/footer stamp (on or off,
// pages, start number, type and colour).
#pragma once
#include "plat/win.h"

#define DLG_NUMBERING_DETAIL 143

INT_PTR CALLBACK NumberingDetailDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
