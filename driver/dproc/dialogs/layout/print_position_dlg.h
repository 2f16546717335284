// The Print Position Setting dialog of the Layout page: the image at the sheet's top edge, centred
// or at its back edge along the feed direction, with a picture of the choice.
#pragma once
#include "plat/win.h"

INT_PTR PrintPositionDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
