// Binding of the device web-service library, all nineteen entry points or none, and the exports that
// need no session or end one.
#include <cstring>

#include "common/module_path.h"
#include "dproc/model/module/framework_state.h"
#include "common/trls_api.h"
#include "dproc/services/webservice/trls_lock.h"
#include "plat/win.h"

const char* const kTrlsEntryNames[kTrlsEntryCount] = {
    "TRLSConfigurationCheck", "TRLSAccessWarmUp", "TRLSAccessInit", "TRLSAccessEnd", "TRLSGetErrorDetail",
    "TRLSGetAuthCapability", "TRLSLogin", "TRLSLogout", "TRLSGetDeviceInfo", "TRLSGetDeviceInfoDetail",
    "TRLSGetPrinterEncryptionSetting", "TRLSGetDevicePermanentSetting", "TRLSGetFileInfo",
    "TRLSGetMiddleServerSetting", "TRLSGetAbbrConfiguration", "TRLSGetAbbr",
    "TRLSGetPrinterEncryptionSettingForDriver", "TRLSGetDevicePermanentSettingForDriver",
    "TRLSGetFileInfoForDriver",
};

TRLSApi g_TrlsApi;

HMODULE LoadTRLSLibraryFrom(LPCWSTR pszPath)
{
    TrlsLock lock;
    if (g_TrlsApi.hLib)
        return g_TrlsApi.hLib;
    const HMODULE h = LoadLibraryW(pszPath);
    if (!h)
        return nullptr;
    FARPROC apfn[kTrlsEntryCount];
    for (int i = 0; i < kTrlsEntryCount; ++i) {
        apfn[i] = GetProcAddress(h, kTrlsEntryNames[i]);
        if (!apfn[i]) {
            // A partial table would let a caller reach a null entry; the whole library is refused.
            FreeLibrary(h);
            std::memset(&g_TrlsApi, 0, sizeof g_TrlsApi);
            return nullptr;
        }
    }
    std::memcpy(&g_TrlsApi, apfn, sizeof apfn);
    g_TrlsApi.hLib = h;
    return h;
}

HMODULE LoadTRLSLibrary(HINSTANCE hInstance)
{
    WCHAR szPath[MAX_PATH];
    if (!BuildSiblingPath(hInstance, u"VARNEL_O.DLL", szPath, MAX_PATH))
        return nullptr;
    return LoadTRLSLibraryFrom(szPath);
}

void UnloadTRLSLibrary()
{
    TrlsLock lock;
    if (g_TrlsApi.hLib)
        FreeLibrary(g_TrlsApi.hLib);
    std::memset(&g_TrlsApi, 0, sizeof g_TrlsApi);
}

PLAT_EXPORT void TRLS_AccessWarmUp()
{
    TrlsLock lock;
    if (g_TrlsApi.hLib && g_TrlsApi.pfnAccessWarmUp)
        g_TrlsApi.pfnAccessWarmUp();
}

PLAT_EXPORT TRLSContext* TRLS_Cleanup(TRLSContext* pCtx)
{
    if (!pCtx)
        return nullptr;
    // The table is read under the lock: the library may be unbound while this thread waits for it.
    {
        TrlsLock lock;
        if (pCtx->bLoggedIn && pCtx->hAccess && g_TrlsApi.pfnLogout)
            g_TrlsApi.pfnLogout(pCtx->hAccess);
    }
    {
        TrlsLock lock;
        if (pCtx->hAccess && g_TrlsApi.pfnAccessEnd)
            g_TrlsApi.pfnAccessEnd(pCtx->hAccess);
    }
    return static_cast<TRLSContext*>(LocalFree(pCtx));
}

PLAT_EXPORT WORD TRLS_GetAuthType(const TRLSContext* pCtx)
{
    struct Row { const char* text; WORD code; };
    static constexpr Row kTypes[] = {{"None", 1}, {"Server", 2}, {"Device", 3}, {"MiddleServer", 4}};
    if (!pCtx)
        return 0;
    // The device's text is compared within its field, so a missing terminator never reads past it.
    const char* psz = pCtx->capability.szAuthType;
    const size_t cch = strnlen(psz, sizeof pCtx->capability.szAuthType);
    for (const Row& r : kTypes)
        if (std::strlen(r.text) == cch && std::memcmp(r.text, psz, cch) == 0)
            return r.code;
    return 0;
}

PLAT_EXPORT DWORD TRLS_Sizeof_HeaderFooter() { return kTrlsSizeofHeaderFooter; }
PLAT_EXPORT DWORD TRLS_Sizeof_OverlayList() { return kTrlsSizeofOverlayList; }
