// Web-service sessions and the TRLSCom block that caches a device's configuration and capability for
// the sheet, job or printer event that holds it.
#pragma once
#include <cstddef>

#include "common/trls_api.h"

#pragma pack(push, 8)
struct TRLSCom {                    // 1,192 bytes; VARNEL_C reads the slots through the pointers
    DWORD cbSize;                   // +0   1192
    DWORD bConfigCached;            // +4
    TRLSDeviceConfig* pConfig;      // +8   -> +40
    DWORD bCapabilityCached;        // +16
    TRLSAuthCapability* pCapability; // +24 -> +384
    BYTE  gap[8];                   // +32
    TRLSDeviceConfig config;        // +40
    TRLSAuthCapability capability;  // +384
};
#pragma pack(pop)
static_assert(sizeof(TRLSCom) == 1192);
static_assert(offsetof(TRLSCom, pConfig) == 8 && offsetof(TRLSCom, bCapabilityCached) == 16);
static_assert(offsetof(TRLSCom, pCapability) == 24 && offsetof(TRLSCom, config) == 40);
static_assert(offsetof(TRLSCom, capability) == 384);

PLAT_EXPORT TRLSCom* TRLSCom_Create();
PLAT_EXPORT BOOL TRLSCom_Delete(TRLSCom* pCom);

TRLSContext* CreateTRLSSession(double dInterfaceVersion, TRLSCom* pCom, const char* pszAddress);
BOOL ConfigureTRLSSession(TRLSCom* pCom, TRLSContext* pCtx, const char* pszAddress);
// The capability from the cache, or from the device (opening the access) and then cached.
BOOL GetTRLSAuthCapability(TRLSCom* pCom, TRLSContext* pCtx);
