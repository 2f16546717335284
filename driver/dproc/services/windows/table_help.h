// The context help of a dialog from its {control id, help context} table.
#pragma once
#include "plat/win.h"

// WM_HELP or WM_CONTEXTMENU of a dialog, answered from the table.
void ShowTableHelp(UINT uMsg, WPARAM wParam, LPARAM lParam, const DWORD* pTable);
