// The wrappers around each call into the device web-service library: one call under the lock, its
// result and detail kept in the session.
#include <cstring>
#include <mutex>

#include "common/trls_api.h"
#include "dproc/services/webservice/trls_lock.h"
#include "plat/win.h"

// Carries a session through its library calls in order: the configuration check stores the
// address, port and secure flag, OpenTRLSAccess turns them into hAccess, and the later calls pass
// that handle. The plain query and login forms refuse to run until the handle exists, while the
// ForDriver forms open it themselves and send a password with the request. Apart from the opening,
// the library calls go through record, which turns a result of 0 into TRUE and anything else into
// FALSE. The lock chosen here is the framework's once that is ready, otherwise one local to the
// process.
CRITICAL_SECTION* TrlsLockSection()
{
    if (g_Framework.bLockReady)
        return &g_Framework.csTrls;
    static CRITICAL_SECTION cs;
    static std::once_flag once;
    // Threads that arrive together still initialise the section once, and the later ones wait
    // until it is usable.
    std::call_once(once, [] { InitializeCriticalSection(&cs); });
    return &cs;
}

namespace {

// The detail buffer belongs to the library and changes with its next call, so it is copied while the
// lock is still held, cut to the session's field.
void take_detail_locked(TRLSContext* pCtx, void* hAccess)
{
    // The whole field is zeroed and at most size - 1 bytes are copied, so the text is terminated,
    // and it is empty when the library offers none.
    std::memset(pCtx->szLastError, 0, sizeof pCtx->szLastError);
    const char* psz = g_TrlsApi.pfnGetErrorDetail ? g_TrlsApi.pfnGetErrorDetail(hAccess) : nullptr;
    if (psz)
        std::memcpy(pCtx->szLastError, psz, strnlen(psz, sizeof pCtx->szLastError - 1));
}

// One call under the lock; the result and, for 4, the detail are recorded before the lock is left.
template <class Call>
BOOL record(TRLSContext* pCtx, Call call)
{
    if (!pCtx)
        return FALSE;
    TrlsLock lock;
    const int result = call();
    pCtx->dwLastResult = DWORD(result);
    if (result == 0)
        return TRUE;
    // Other failures clear the text, so an older message cannot be read as belonging to the new
    // result. A result of 0 leaves the text alone, so read it together with dwLastResult.
    if (result == 4)
        take_detail_locked(pCtx, pCtx->hAccess);
    else
        pCtx->szLastError[0] = 0;
    return FALSE;
}

// The plain forms run only after the access was opened; without it there is nothing to call.
bool can_call(const TRLSContext* pCtx, const void* pfn) { return pCtx && pCtx->hAccess && pfn; }

// Sets all six slots because the callers pass uninitialised arrays; only slot 2 differs between
// them, 8 or 100.
void fill_request(DWORD* req, DWORD max)
{
    req[0] = 0, req[1] = 1, req[2] = max, req[3] = 0, req[4] = 0, req[5] = 0;
}

}  // namespace

BOOL CheckTRLSConfiguration(TRLSContext* pCtx, const char* pszAddress)
{
    if (!pCtx || !g_TrlsApi.pfnConfigurationCheck)
        return FALSE;
    // The field is cleared before the copy, so pszAddress must not point into pCtx->szAddress
    // itself.
    std::memset(pCtx->szAddress, 0, sizeof pCtx->szAddress);
    if (pszAddress)
        std::memcpy(pCtx->szAddress, pszAddress, strnlen(pszAddress, sizeof pCtx->szAddress - 1));
    const BOOL ok = record(pCtx, [&] {
        return g_TrlsApi.pfnConfigurationCheck(pCtx->dInterfaceVersion, kTrlsDriverInterface, pCtx->szAddress, &pCtx->config);
    });
    // A failed check still leaves a port and flag behind, so a later OpenTRLSAccess has defined
    // values to work with.
    if (!ok && pCtx->dwLastResult != 0) {
        pCtx->wAccessPort = kTrlsDefaultPort;
        pCtx->bAccessSecure = 0;
        return FALSE;
    }
    pCtx->wAccessPort = pCtx->config.wPort;
    pCtx->bAccessSecure = pCtx->config.bSecure;
    // The port and the flag are taken even from a refused configuration; only the result says no.
    return pCtx->config.bRefused == 0;
}

// Can be called repeatedly: an existing handle is kept and reported as success. The library
// returns a handle here and not a result code, so record is not used and dwLastResult keeps the
// value of the call before.
BOOL OpenTRLSAccess(TRLSContext* pCtx)
{
    if (!pCtx || !g_TrlsApi.pfnAccessInit)
        return FALSE;
    if (pCtx->hAccess)
        return TRUE;
    TrlsLock lock;
    pCtx->hAccess = g_TrlsApi.pfnAccessInit(pCtx->dInterfaceVersion, 0, 0, pCtx->szAddress, pCtx->wAccessPort, pCtx->bAccessSecure);
    if (pCtx->hAccess)
        return TRUE;
    if (pCtx->dwLastResult == 4)
        take_detail_locked(pCtx, nullptr);
    else
        pCtx->szLastError[0] = 0;
    return FALSE;
}

BOOL CallTRLSGetAuthCapability(TRLSContext* pCtx)
{
    if (!can_call(pCtx, reinterpret_cast<const void*>(g_TrlsApi.pfnGetAuthCapability)))
        return FALSE;
    return record(pCtx, [&] { return g_TrlsApi.pfnGetAuthCapability(pCtx->hAccess, &pCtx->capability); });
}

BOOL CallTRLSLogin(TRLSContext* pCtx, const void* pLogin, const void* pEntries, void* pItems)
{
    if (!can_call(pCtx, reinterpret_cast<const void*>(g_TrlsApi.pfnLogin)))
        return FALSE;
    if (!record(pCtx, [&] { return g_TrlsApi.pfnLogin(pCtx->hAccess, pLogin, pEntries, pItems); }))
        return FALSE;
    // Set only after a result of 0, because TRLS_Cleanup logs out just those sessions that carry
    // this flag.
    pCtx->bLoggedIn = 1;
    return TRUE;
}

BOOL GetPrinterEncryptionKey(TRLSContext* pCtx, BYTE* pRecord)
{
    if (!can_call(pCtx, reinterpret_cast<const void*>(g_TrlsApi.pfnGetPrinterEncryptionSetting)))
        return FALSE;
    return record(pCtx, [&] { return g_TrlsApi.pfnGetPrinterEncryptionSetting(pCtx->hAccess, pRecord); });
}

// Needs no earlier login call: the access is opened on demand and the password travels with the
// request.
BOOL GetPrinterEncryptionKeyForDriver(TRLSContext* pCtx, const char* pszPassword, BYTE* pRecord)
{
    if (!OpenTRLSAccess(pCtx))
        return FALSE;
    return record(pCtx, [&] { return g_TrlsApi.pfnGetPrinterEncryptionSettingForDriver(pCtx->hAccess, pszPassword, pRecord); });
}

BOOL GetDevHeaderFooterSetting(TRLSContext* pCtx, void* pBuffer)
{
    if (!can_call(pCtx, reinterpret_cast<const void*>(g_TrlsApi.pfnGetDevicePermanentSetting)))
        return FALSE;
    return record(pCtx, [&] { return g_TrlsApi.pfnGetDevicePermanentSetting(pCtx->hAccess, 5, pBuffer); });
}

BOOL GetDevHeaderFooterSettingForDriver(TRLSContext* pCtx, const char* pszPassword, void* pBuffer)
{
    if (!OpenTRLSAccess(pCtx))
        return FALSE;
    return record(pCtx, [&] { return g_TrlsApi.pfnGetDevicePermanentSettingForDriver(pCtx->hAccess, pszPassword, 5, pBuffer); });
}

BOOL GetDevCopyProtectFiles(TRLSContext* pCtx, void* pBuffer)
{
    if (!can_call(pCtx, reinterpret_cast<const void*>(g_TrlsApi.pfnGetFileInfo)))
        return FALSE;
    DWORD req[6];
    fill_request(req, 8);
    // The request lives on this stack frame, which is enough because record runs the lambda before
    // it returns.
    return record(pCtx, [&] { return g_TrlsApi.pfnGetFileInfo(pCtx->hAccess, 6, req, pBuffer); });
}

BOOL GetDevCopyProtectFilesForDriver(TRLSContext* pCtx, const char* pszPassword, void* pBuffer)
{
    if (!OpenTRLSAccess(pCtx))
        return FALSE;
    DWORD req[6];
    fill_request(req, 8);
    return record(pCtx, [&] { return g_TrlsApi.pfnGetFileInfoForDriver(pCtx->hAccess, pszPassword, 6, req, pBuffer); });
}

// Shares its library entry with GetDevCopyProtectFiles; only the pair of numbers differs, 9 with
// 100 here against 6 with 8 there.
BOOL GetDevOverlayFiles(TRLSContext* pCtx, void* pBuffer)
{
    if (!can_call(pCtx, reinterpret_cast<const void*>(g_TrlsApi.pfnGetFileInfo)))
        return FALSE;
    DWORD req[6];
    fill_request(req, 100);
    return record(pCtx, [&] { return g_TrlsApi.pfnGetFileInfo(pCtx->hAccess, 9, req, pBuffer); });
}

BOOL GetDevOverlayFilesForDriver(TRLSContext* pCtx, const char* pszPassword, void* pBuffer)
{
    if (!OpenTRLSAccess(pCtx))
        return FALSE;
    DWORD req[6];
    fill_request(req, 100);
    return record(pCtx, [&] { return g_TrlsApi.pfnGetFileInfoForDriver(pCtx->hAccess, pszPassword, 9, req, pBuffer); });
}

BOOL FetchMiddleServerSetting(TRLSContext* pCtx, void* pSetting)
{
    if (!can_call(pCtx, reinterpret_cast<const void*>(g_TrlsApi.pfnGetMiddleServerSetting)))
        return FALSE;
    char szCode[32];
    // Built before record takes the lock, so the lock covers just the library call.
    GetMiddleServerLanguageCode(szCode);
    return record(pCtx, [&] { return g_TrlsApi.pfnGetMiddleServerSetting(pCtx->hAccess, szCode, pSetting); });
}
