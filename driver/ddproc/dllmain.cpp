// Entry point of VARNEL_D: process attach and detach.
#include "ddproc/device/snmp_api.h"
#include "ddproc/model/dd_defaults.h"
#include "ddproc/model/ddproc_model.h"
#include "ddproc/picture/printer_view.h"
#include "plat/win.h"

namespace {
HINSTANCE g_hInstance = nullptr;
}

PLAT_EXPORT BOOL DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID /*lpvReserved*/) {
    switch (fdwReason) {
    case DLL_PROCESS_ATTACH:
        g_hInstance = hinstDLL;
        BindSnmpApi();
        SetDDProcDefaultsModule(hinstDLL);
        LoadDDProcModel(hinstDLL);
        SetPrinterViewModule(hinstDLL);
        break;
    case DLL_PROCESS_DETACH:
        UnbindSnmpApi();
        FreeDDProcModel();
        g_hInstance = nullptr;
        break;
    default:
        break;
    }
    return TRUE;
}

// Every sibling looks an export of this name up; it takes nothing and does nothing.
PLAT_EXPORT INT_PTR SetChildInfo() { return 0; }
