// The tone-curve Color Adjustment dialog of the Quality page: monochrome screens, the ICCU and its
// patch position, the tone curves (the model's and those held in the printer), text density and
// density.
#pragma once
#include "plat/win.h"

#define DLG_COLOR_ADJUST_TONE 235

INT_PTR CALLBACK ColorAdjustToneCurveDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
