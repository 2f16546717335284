// The header/footer preset rows and their built-in copy.
#include <cstring>

#include "dproc/stampdialogs/header_footer_presets.h"

HeaderFooterPreset HeaderFooterPresetTable[kHeaderFooterPresetRows];
HeaderFooterPreset HeaderFooterPresetDefaults[kHeaderFooterPresetRows];

// Has to run before device names enter the table, or those names would become the defaults.
void KeepHeaderFooterPresetDefaults()
{
    std::memcpy(HeaderFooterPresetDefaults, HeaderFooterPresetTable, sizeof HeaderFooterPresetDefaults);
}

void RestoreHeaderFooterPresets()
{
    // Copying field by field leaves bInUse as it is now; copying whole rows would reset it too.
    for (int i = 0; i < kHeaderFooterPresetRows; ++i) {
        std::memcpy(HeaderFooterPresetTable[i].szName, HeaderFooterPresetDefaults[i].szName,
                    sizeof HeaderFooterPresetTable[i].szName);
        HeaderFooterPresetTable[i].bFromDevice = HeaderFooterPresetDefaults[i].bFromDevice;
    }
}
