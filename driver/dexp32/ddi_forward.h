// The table of forwarding entries handed to the graphics engine, and the binding of its slots to the renderer.
#pragma once
#include "plat/ddi.h"

inline constexpr ULONG kGraphicsTableEntries = 31;
inline constexpr ULONG kPairBufferEntries = 64;

// The library's own DrvDisableDriver, the one entry of the table that is not forwarded.
PLAT_EXPORT VOID DrvDisableDriver();

// The 31 entries in the order the engine receives them.
extern const DRVFN DrvFnTable[kGraphicsTableEntries];

// Loads the renderer from this library's folder and binds the slots to its pairs; 1 when it handed out at least one.
int LoadDdiFunctionTable();
