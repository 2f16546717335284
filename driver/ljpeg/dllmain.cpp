// Entry point of VARNEL_J: process attach and detach. The renderer frees the library after each
// picture, and with it the code a size pass kept.
#include "ljpeg/jpeg_kept_code.h"
#include "plat/win.h"

namespace {
HINSTANCE g_hInstance = nullptr;
}

PLAT_EXPORT BOOL DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID /*lpvReserved*/) {
    switch (fdwReason) {
    case DLL_PROCESS_ATTACH:
        g_hInstance = hinstDLL;
        break;
    case DLL_PROCESS_DETACH:
        jpeg::DropKeptCode();
        g_hInstance = nullptr;
        break;
    default:
        break;
    }
    return TRUE;
}
