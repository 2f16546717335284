// Entry point and the framework's own exports of VARNEL_U.
#include "dproc/exports/library/startup.h"
#include "plat/win.h"

PLAT_EXPORT BOOL DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID /*lpvReserved*/)
{
    // Attach always succeeds: a missing file or library only leaves its table or pointer empty.
    switch (fdwReason) {
    case DLL_PROCESS_ATTACH:
        FrameworkAttach(hinstDLL);
        break;
    case DLL_PROCESS_DETACH:
        FrameworkDetach();
        break;
    default:
        break;
    }
    return TRUE;
}

// VARNEL_D takes its bitmaps from here.
PLAT_EXPORT HMODULE GetImgResInst() { return g_Framework.hImgRes; }

// Every sibling looks an export of this name up; it takes nothing and does nothing.
PLAT_EXPORT INT_PTR SetChildInfo() { return 0; }
