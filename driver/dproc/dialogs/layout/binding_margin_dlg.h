// The Binding Margin Setting dialog of the Layout page: the image shifted or stretched away from
// the binding edge by a margin for each side, in millimetres or inches, with a picture of the mode.
#pragma once
#include "plat/win.h"

INT_PTR BindingMarginDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The two stored forms of one margin: whole millimetres and hundredths of an inch.
SHORT BindingMmToInch(LONG nMm);
SHORT BindingInchToMm(LONG nInch);
