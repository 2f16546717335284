// An export of VARNEL_U looked up by name at the time of the call; null when VARNEL_U or the export is missing.
#pragma once
#include "duicore/ui_library.h"

template <typename Fn>
Fn UiProc(const char* name) {
    const HMODULE ui = GetUiProcLibrary();
    return ui ? reinterpret_cast<Fn>(GetProcAddress(ui, name)) : nullptr;
}
