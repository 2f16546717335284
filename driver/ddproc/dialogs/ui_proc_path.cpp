#include "ddproc/dialogs/ui_proc_path.h"

#include "common/module_path.h"
#include "plat/win.h"

namespace {
HMODULE g_hModule = nullptr;
}

void SetDDProcDialogsModule(HMODULE hModule) { g_hModule = hModule; }
HMODULE GetDDProcDialogsModule() { return g_hModule; }

BOOL GetUIProcDllPath(LPWSTR pszPath)
{
    if (!pszPath)
        return FALSE;
    pszPath[0] = 0;
    // The folder is joined with the name rather than the name's last characters replaced: a renamed
    // VARNEL_D, or one whose path fills the buffer, would otherwise yield a wrong or unterminated path.
    if (!g_hModule || !BuildSiblingPath(g_hModule, u"VARNEL_U.DLL", pszPath, MAX_PATH)) {
        pszPath[0] = 0;
        return FALSE;
    }
    return TRUE;
}

namespace {
HMODULE g_hTemplates = nullptr;
}

void SetDDProcTemplatesModule(HMODULE hModule) { g_hTemplates = hModule; }
HMODULE GetDDProcTemplatesModule() { return g_hTemplates; }
