// Entry point of VARNEL_G: process attach keeps the module handle, from which the library finds its own folder.
#include "dexp32/module_self.h"
#include "plat/win.h"

namespace {
HINSTANCE g_hInstance = nullptr;
}

HINSTANCE GraphicsModuleHandle() { return g_hInstance; }

PLAT_EXPORT BOOL DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID /*lpvReserved*/) {
    if (fdwReason == DLL_PROCESS_ATTACH) g_hInstance = hinstDLL;
    return TRUE;
}
