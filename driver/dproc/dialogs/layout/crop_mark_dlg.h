// The Cropmark Setting dialog of the Overlay page: where the crop marks go, their corner shape and
// length, their X and Y offsets, whether they follow the imposition and print on the back too.
#pragma once
#include "plat/win.h"

INT_PTR CropMarkDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The syntax of a crop mark number: no lone or doubled sign or point before the digits.
BOOL CheckCropNumberText(LPCWSTR psz);
