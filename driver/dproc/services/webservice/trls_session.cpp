// Sessions over the TRLSCom cache: the first session of a holder asks the device, later ones copy.
#include <cstring>

#include "common/trls_session.h"
#include "plat/win.h"

// Builds sessions to a device and keeps the device's answers in a cache block, so that later
// sessions on the same block copy them. Creating a session also configures it; the capability is
// fetched separately, on demand. Each answer has a cached flag that is set only after the device
// call succeeded, so a failure is asked again next time. A null block is allowed: such a session
// asks the device itself.
PLAT_EXPORT TRLSCom* TRLSCom_Create()
{
    const HGLOBAL h = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(TRLSCom));
    if (!h)
        return nullptr;
    auto* pCom = static_cast<TRLSCom*>(GlobalLock(h));
    pCom->cbSize = sizeof(TRLSCom);
    // Both pointers lead into this same block, so a byte copy of it would still point at the first
    // one.
    pCom->pConfig = &pCom->config;
    pCom->pCapability = &pCom->capability;
    return pCom;
}

PLAT_EXPORT BOOL TRLSCom_Delete(TRLSCom* pCom)
{
    if (!pCom)
        return FALSE;
    // A fixed block's handle is its address.
    GlobalFree(static_cast<HGLOBAL>(pCom));
    return TRUE;
}

BOOL ConfigureTRLSSession(TRLSCom* pCom, TRLSContext* pCtx, const char* pszAddress)
{
    // A hit uses the cached settings whatever address is passed, so one block must serve one
    // device only.
    if (pCom && pCom->bConfigCached) {
        std::memset(pCtx->szAddress, 0, sizeof pCtx->szAddress);
        if (pszAddress)
            std::memcpy(pCtx->szAddress, pszAddress, strnlen(pszAddress, sizeof pCtx->szAddress - 1));
        pCtx->config = pCom->config;
        pCtx->wAccessPort = pCtx->config.wPort;
        pCtx->bAccessSecure = pCtx->config.bSecure;
        return TRUE;
    }
    if (!CheckTRLSConfiguration(pCtx, pszAddress))
        return FALSE;
    if (pCom) {
        pCom->config = pCtx->config;
        pCom->bConfigCached = 1;
    }
    return TRUE;
}

TRLSContext* CreateTRLSSession(double dInterfaceVersion, TRLSCom* pCom, const char* pszAddress)
{
    auto* pCtx = static_cast<TRLSContext*>(LocalAlloc(LPTR, sizeof(TRLSContext)));
    if (!pCtx)
        return nullptr;
    pCtx->hLib = g_TrlsApi.hLib;
    if (!pCtx->hLib) {
        LocalFree(pCtx);
        return nullptr;
    }
    pCtx->dInterfaceVersion = dInterfaceVersion;
    if (!ConfigureTRLSSession(pCom, pCtx, pszAddress)) {
        TRLS_Cleanup(pCtx);
        return nullptr;
    }
    return pCtx;
}

BOOL GetTRLSAuthCapability(TRLSCom* pCom, TRLSContext* pCtx)
{
    if (!pCtx)
        return FALSE;
    // A hit returns without opening the access; a caller that goes on talking to the device opens
    // it itself, as refresh_form does.
    if (pCom && pCom->bCapabilityCached) {
        pCtx->capability = pCom->capability;
        return TRUE;
    }
    if (!OpenTRLSAccess(pCtx) || !CallTRLSGetAuthCapability(pCtx))
        return FALSE;
    if (pCom) {
        pCom->capability = pCtx->capability;
        pCom->bCapabilityCached = 1;
    }
    return TRUE;
}
