// The three driver-level calls the graphics engine makes of VARNEL_G, and the two exports nothing calls.
#include "dexp32/ddi_forward.h"
#include <cstring>

#include "plat/win.h"

#define DRVQUERY_USERMODE 1

PLAT_EXPORT BOOL DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
    if (iEngineVersion < DDI_DRIVER_VERSION_NT4 || cj < sizeof(DRVENABLEDATA) || !pded) {
        SetLastError(ERROR_BAD_DRIVER_LEVEL);
        return FALSE;
    }
    pded->iDriverVersion = DDI_DRIVER_VERSION_NT4;
    pded->c = kGraphicsTableEntries;
    pded->pdrvfn = const_cast<DRVFN*>(DrvFnTable);
    // Without the renderer every entry answers as a driver lacking it, so the engine's own
    // enabling of a device fails where it must; the driver itself still loads.
    LoadDdiFunctionTable();
    return TRUE;
}

PLAT_EXPORT BOOL DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, LPDWORD pcbNeeded) {
    if (dwMode != DRVQUERY_USERMODE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (pcbNeeded) *pcbNeeded = sizeof(DWORD);
    if (!pBuffer || cbBuf < sizeof(DWORD)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const DWORD userMode = TRUE;
    std::memcpy(pBuffer, &userMode, sizeof userMode);
    return TRUE;
}



namespace {
// One body behind two names: siblings look SetChildInfo up in every library of the package.
INT_PTR ReturnNothing() { return 0; }
}  // namespace

PLAT_EXPORT INT_PTR GetFunctionTable() { return ReturnNothing(); }
PLAT_EXPORT INT_PTR SetChildInfo() { return ReturnNothing(); }
