// The owner-draw of option combos whose rows carry a device mark behind the option row: the rows a
// printer reports are drawn with a leading "*".
#pragma once
#include "plat/win.h"

// The mark byte's place in such a row.
#define MARKED_OPTION_ROW_MARK 144

// The item data is the row (null: background and focus only).
void DrawMarkedOptionItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);
