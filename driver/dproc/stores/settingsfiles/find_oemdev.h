// Locating the private block inside a DEVMODE from any source.
#pragma once
#include "plat/win.h"

// The first private block behind the public part whose header (size, "SPLX", version 1) matches
// and whose whole 19,672 bytes lie inside dmDriverExtra; null with the thread's last error set
// (ERROR_INVALID_PARAMETER for a null DEVMODE, ERROR_INVALID_DATA otherwise).
PLAT_EXPORT BYTE* FindOEMDevPtr(DEVMODEW* pDevMode);
