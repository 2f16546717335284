/*
 * Keeps the process's single handle to VARNEL_U.DLL and the table of functions looked up in it.
 * SetCoreModule has to come first, because the library's path is built from that module's handle.
 * BindUiExports then loads the library through GetUiProcLibrary and fills g_UiExports, and
 * FreeUiProcLibrary undoes both.
 */
#include "duicore/ui_library.h"

#include <cstring>

#include "common/module_path.h"

UiExports g_UiExports;
CRITICAL_SECTION DeviceQueryLock;

namespace {

HMODULE g_hCoreModule = nullptr;
HMODULE g_hUiProc = nullptr;

// A null module writes null to the slot, so binding after a failed load leaves no stale pointers.
template <typename T>
void bind(HMODULE h, const char* name, T* slot) {
    *slot = h ? reinterpret_cast<T>(GetProcAddress(h, name)) : nullptr;
}

}  // namespace

void SetCoreModule(HMODULE hModule) { g_hCoreModule = hModule; }
HMODULE GetCoreModule() { return g_hCoreModule; }

HMODULE GetUiProcLibrary() {
    if (g_hUiProc)
        return g_hUiProc;
    WCHAR szPath[MAX_PATH];
    if (!BuildSiblingPath(g_hCoreModule, u"VARNEL_U.DLL", szPath, MAX_PATH))
        return nullptr;
    g_hUiProc = LoadLibraryW(szPath);
    return g_hUiProc;
}

void BindUiExports() {
    const HMODULE h = GetUiProcLibrary();
    UiExports& e = g_UiExports;
    bind(h, "TRLSCom_Create", &e.TRLSCom_Create);
    bind(h, "TRLSCom_Delete", &e.TRLSCom_Delete);
    bind(h, "Bidi_PrnterEvent_Initialize", &e.Bidi_PrnterEvent_Initialize);
    bind(h, "Bidi_DocumentPropertySheets_Init", &e.Bidi_DocumentPropertySheets_Init);
    bind(h, "Bidi_DevicePropertySheets_Init", &e.Bidi_DevicePropertySheets_Init);
    bind(h, "Bidi_PrintStart_GetAuthCapability", &e.Bidi_PrintStart_GetAuthCapability);
    bind(h, "Bidi_PrintStart_VerifyAndEncryptKey", &e.Bidi_PrintStart_VerifyAndEncryptKey);
    bind(h, "Bidi_PrintStart_GetEncryptionKey", &e.Bidi_PrintStart_GetEncryptionKey);
    bind(h, "Bidi_PrintStart_IsCommunicate", &e.Bidi_PrintStart_IsCommunicate);
    bind(h, "CheckEnvelopeFusingUnitDepend", &e.CheckEnvelopeFusingUnitDepend);
}

void FreeUiProcLibrary() {
    // The table is emptied before the library is released, so none of its pointers outlives the
    // code it refers to.
    std::memset(&g_UiExports, 0, sizeof g_UiExports);
    if (g_hUiProc)
        FreeLibrary(g_hUiProc);
    g_hUiProc = nullptr;
}

