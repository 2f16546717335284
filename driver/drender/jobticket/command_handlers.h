// Header entries that need code to choose their options: the embedded per-page commands and the colour
// adjustments, reached by number or by name from the job header's walk.
#pragma once
#include "drender/core/pdev.h"
#include "common/oemdev.h"

// Writes option `option` of start-table row `row`; a row without that option writes nothing.
void WriteStartOption(XlPDEV* pdev, DWORD row, const char* option);

using EmbeddedCommandHandler = void (*)(XlPDEV* pdev, DWORD row);
inline constexpr int kEmbeddedCommandSlots = 10;
// Slot n (1 to 10) is entry n - 1.
extern const EmbeddedCommandHandler EmbeddedCommandTable[kEmbeddedCommandSlots];
void WritePerPageSettings(XlPDEV* pdev, DWORD row);
void WritePerPageSettingsBasic(XlPDEV* pdev, DWORD row);

using ColorAdjustHandler = void (*)(XlPDEV* pdev, const OEMDEV& oem, DWORD row);
struct ColorAdjustCommand {
    char name[32];
    ColorAdjustHandler handler;
};
// Brightness and contrast, then the nine others; each list ends with an empty name.
extern const ColorAdjustCommand ColorAdjustCommandList1[];
extern const ColorAdjustCommand ColorAdjustCommandList2[];

// The most rows of a per-page list the handlers read: the model's list length, never above 256.
DWORD PerPageRowLimit();
