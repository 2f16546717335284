// Entry point of VARNEL_F: process attach and detach.
#include "plat/win.h"
#include "rindfnt/module_self.h"

namespace {
// Written only by DllMain: set at process attach, cleared at detach, untouched by thread
// notifications. The font code finds its own file through it, so it needs attach first.
HINSTANCE g_hInstance = nullptr;
}

HINSTANCE FontLibraryInstance() { return g_hInstance; }

PLAT_EXPORT BOOL DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID /*lpvReserved*/) {
    switch (fdwReason) {
    case DLL_PROCESS_ATTACH:
        g_hInstance = hinstDLL;
        break;
    case DLL_PROCESS_DETACH:
        g_hInstance = nullptr;
        break;
    default:
        break;
    }
    return TRUE;
}
