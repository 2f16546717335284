// FindOEMDevPtr: the settings tool and the imports hand in DEVMODEs whose private block may sit at
// any byte offset, so the block is found by its header rather than by position.
#include "dproc/stores/settingsfiles/find_oemdev.h"

#include <cstring>

#include "common/driver_dmode.h"

BYTE* FindOEMDevPtr(DEVMODEW* pDevMode)
{
    if (!pDevMode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const DWORD extra = pDevMode->dmDriverExtra;
    BYTE* base = reinterpret_cast<BYTE*>(pDevMode) + pDevMode->dmSize;
    const BYTE kHeader[12] = {BYTE(OEMDEV_SIZE), BYTE(OEMDEV_SIZE >> 8), 0, 0, 'S', 'P', 'L', 'X', 1, 0, 0, 0};
    // A header whose block would run past the driver part is no block: callers read all of it.
    for (DWORD p = 0; extra >= OEMDEV_SIZE && p + OEMDEV_SIZE <= extra; ++p)
        if (std::memcmp(base + p, kHeader, sizeof kHeader) == 0)
            return base + p;
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
}
