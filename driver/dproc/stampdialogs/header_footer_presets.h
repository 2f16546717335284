// The device header/footer presets that a document can choose, and the built-in copy their names
// and marks are restored from before the device's own names are applied.
#pragma once
#include <cstddef>

#include "plat/types.h"

inline constexpr int kHeaderFooterPresetRows = 21;   // twenty presets and the row that ends them
inline constexpr int kHeaderFooterPresetNameCch = 48;

#pragma pack(push, 1)
struct HeaderFooterPreset {
    BYTE  bInUse;
    WCHAR szName[kHeaderFooterPresetNameCch];
    BYTE  bFromDevice;     // the name is the device's
};
#pragma pack(pop)
static_assert(sizeof(HeaderFooterPreset) == 98 && offsetof(HeaderFooterPreset, bFromDevice) == 97);

extern HeaderFooterPreset HeaderFooterPresetTable[kHeaderFooterPresetRows];
extern HeaderFooterPreset HeaderFooterPresetDefaults[kHeaderFooterPresetRows];

// Makes the built-in copy from the table as the model named it; the table is left as it is.
void KeepHeaderFooterPresetDefaults();
// Names and marks of every row back from the built-in copy.
void RestoreHeaderFooterPresets();
