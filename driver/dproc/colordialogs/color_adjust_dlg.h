// The Color Adjustment dialog of the Quality page: density, brightness and contrast of the job, the
// rows shown by the model's Color Adjustment type.
#pragma once
#include "plat/win.h"

#define DLG_COLOR_ADJUST 197

INT_PTR CALLBACK ColorAdjustDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
