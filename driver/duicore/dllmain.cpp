// Entry point of VARNEL_C: process attach and detach. Nothing that fails here is reported: the library
// stays loaded with whatever could be set up, and each caller of a missing piece skips it.
#include "common/auth_messages.h"
#include "duicore/core_model.h"
#include "duicore/ui_library.h"
#include "plat/commctrl.h"
#include "plat/win.h"

namespace {

// Lets the UI library's pages draw as the system's current theme does.
void AllowThemes() {
    const HMODULE h = LoadSystemLibrary(u"UxTheme.dll");
    if (!h)
        return;
    if (auto set = reinterpret_cast<void (*)(DWORD)>(GetProcAddress(h, "SetThemeAppProperties")))
        set(7);   // non-client area, controls and web content
    FreeLibrary(h);
}

}  // namespace

PLAT_EXPORT BOOL DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID /*lpvReserved*/) {
    switch (fdwReason) {
    case DLL_PROCESS_ATTACH:
        SetCoreModule(hinstDLL);
        InitCommonControls();
        {
            INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES};
            InitCommonControlsEx(&icc);
        }
        AllowThemes();
        BindUiExports();
        LoadCoreDeviceModel();
        InitializeCriticalSection(&DeviceQueryLock);
        break;
    case DLL_PROCESS_DETACH:
        FreeCoreDeviceModel();
        FreeAuthMessageStr();
        FreeUiProcLibrary();
        DeleteCriticalSection(&DeviceQueryLock);
        break;
    default:
        break;
    }
    return TRUE;
}

// Takes nothing, does nothing.
PLAT_EXPORT void ReadRegDMode() {}

// Every sibling looks an export of this name up; it takes nothing and does nothing.
PLAT_EXPORT INT_PTR SetChildInfo() { return 0; }
