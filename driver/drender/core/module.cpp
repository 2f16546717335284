// Entry point of VARNEL_X: the library holds one reference on the process's device model while it is attached.
#include "drender/core/module.h"
#include "drender/core/dmode_check_cache.h"
#include "drender/devmodel/model_state.h"
#include "plat/win.h"

namespace {
HINSTANCE g_hInstance = nullptr;
// A refused attach is followed by a detach; only a reference that was taken is given back.
bool g_modelHeld = false;
}

HMODULE RendererModule() { return g_hInstance; }

PLAT_EXPORT BOOL DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID /*lpvReserved*/) {
    switch (fdwReason) {
    case DLL_PROCESS_ATTACH:
        g_hInstance = hinstDLL;
        devmodel::SetDeviceModelModule(hinstDLL);
        if (!devmodel::AttachDeviceModel()) return FALSE;
        g_modelHeld = true;
        break;
    case DLL_PROCESS_DETACH:
        // The default-DEVMODE cache's views live only while some process has the renderer loaded.
        XlReleaseDModeCache();
        if (g_modelHeld) devmodel::DetachDeviceModel();
        g_modelHeld = false;
        g_hInstance = nullptr;
        break;
    default:
        break;
    }
    return TRUE;
}

// Every sibling looks an export of this name up; it takes nothing and does nothing.
PLAT_EXPORT INT_PTR SetChildInfo() { return 0; }
