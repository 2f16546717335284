// The Print Type Details dialog of the Layout page: a booklet split into sections of N pages,
// printed as a book spread, or bound with adhesive; each part only where the model has it.
#pragma once
#include "plat/win.h"

INT_PTR PrintTypeDetailDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
