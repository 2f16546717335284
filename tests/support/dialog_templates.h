// The dialog templates of a resource library, made headless as a test looks at them.
#pragma once
#include "plat/win.h"

#include <vector>

namespace testsupport {

// A dialog procedure that only accepts the focus its dialog offers: the template's own state.
inline INT_PTR CALLBACK plain_dialog_proc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// The ids of every dialog template of the module named by number.
inline std::vector<int> dialog_template_ids(HMODULE module) {
    std::vector<int> ids;
    EnumResourceNamesW(module, RT_DIALOG, [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR out) -> BOOL {
        if (IS_INTRESOURCE(name))
            reinterpret_cast<std::vector<int>*>(out)->push_back(int(reinterpret_cast<ULONG_PTR>(name)));
        return TRUE;
    }, reinterpret_cast<LONG_PTR>(&ids));
    return ids;
}

}  // namespace testsupport
