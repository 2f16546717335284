// Entry point of VARNEL_D: process attach and detach.
#include "common/module_path.h"
#include "ddproc/device/snmp_api.h"
#include "ddproc/dialogs/color_members.h"
#include "ddproc/dialogs/ui_proc_path.h"
#include "ddproc/model/dd_defaults.h"
#include "ddproc/model/ddproc_model.h"
#include "ddproc/picture/printer_view.h"
#include "plat/win.h"

namespace {
HINSTANCE g_hInstance = nullptr;
HMODULE g_hTemplates = nullptr;   // VARNEL_S: the dialog templates
}

PLAT_EXPORT BOOL DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID /*lpvReserved*/) {
    switch (fdwReason) {
    case DLL_PROCESS_ATTACH:
        g_hInstance = hinstDLL;
        BindSnmpApi();
        SetDDProcDefaultsModule(hinstDLL);
        {
            // A missing VARNEL_S is not checked: the dialogs that need its templates fail later.
            WCHAR szPath[MAX_PATH];
            if (BuildSiblingPath(hinstDLL, u"VARNEL_S.DLL", szPath, MAX_PATH)) g_hTemplates = LoadLibraryW(szPath);
        }
        LoadDDProcModel(hinstDLL);
        SetPrinterViewModule(hinstDLL);
        SetDDProcDialogsModule(hinstDLL);
        SetDDProcTemplatesModule(g_hTemplates);
        {
            size_t n = 0;
            const ColorMemberDesc* const* members = StandardColorMembers(&n);
            SetColorMembers(members, n, nullptr);
        }
        break;
    case DLL_PROCESS_DETACH:
        UnbindSnmpApi();
        if (g_hTemplates) FreeLibrary(g_hTemplates);
        g_hTemplates = nullptr;
        SetDDProcTemplatesModule(nullptr);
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
