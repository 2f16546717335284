// The context help of a dialog from its {control id, help context} table.
#include "dproc/services/windows/table_help.h"

#include "dproc/services/windows/window_help.h"

void ShowTableHelp(UINT uMsg, WPARAM wParam, LPARAM lParam, const DWORD* pTable)
{
    if (uMsg == WM_HELP) {
        if (const auto* hi = reinterpret_cast<const HELPINFO*>(lParam))
            ShowDriverHelp(static_cast<HWND>(hi->hItemHandle), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(pTable));
    } else {
        ShowDriverHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(pTable));
    }
}
