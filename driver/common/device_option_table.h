// The installed options of the device description with their value lists, the printer's fixed settings, and
// the tests on them that every library asks: whether an option has a value and whether secure print is forced.
#pragma once
#include "common/feature_file.h"

namespace devmodel {

inline constexpr DWORD kMaxDeviceOptions = 64;
inline constexpr DWORD kDevOptionSize = 15828;              // the device-option array of the device block
inline constexpr DWORD kDevOptionChoiceAt = 14976;          // int32 per device option, 64 of them
inline constexpr DWORD kDevOptionFixSecurePrintAt = 15248;  // 16-bit

#pragma pack(push, 1)
struct DeviceOptionDef {
    DWORD cbRow;
    char  szKey[32];            // the option's name, also the section that lists its values
    LONG  nIndex;
    WCHAR szName[48];
    OptionItemA* pValues;       // value = position among the kept values
};
#pragma pack(pop)

struct DeviceOptionTable {
    DeviceOptionDef* pRows;     // one per entry of DeviceOption, then an end row
    DWORD cOptions;             // at most 64
    LONG  anDefault[kMaxDeviceOptions];
};

DeviceOptionTable* BuildDeviceOptionTable(const DescFile& file, const UiDeviceModel* model);
OptionItemA* ReadDeviceOptionValues(const DescFile& file, const UiDeviceModel* model, const char* section,
                                    LONG* defaultSlot);
void FreeDeviceOptionTable(DeviceOptionTable* table);

// The device settings are the printer's DevOption array of kDevOptionSize bytes.
// The slot of device option `index` holds the position of its chosen value; false for no slot.
bool DeviceOptionChoice(const BYTE* devOption, LONG index, LONG* pos);
BOOL IsDeviceOptionSelected(const BYTE* devOption, const DeviceOptionTable* table, const char* option,
                            const char* value);

// "DD-FixSetting": a count and 7 names of 64 bytes.
inline constexpr DWORD kFixSettingSize = 452;
BOOL ReadFixSettingList(HANDLE printer, BYTE list[kFixSettingSize]);
BOOL ParseFixSettingList(const BYTE* data, DWORD cb, BYTE list[kFixSettingSize]);
BOOL HasFixSetting(const BYTE list[kFixSettingSize], const char* name);
// The output method the list fixes: its "OutputMethod" entry names one of the model's output methods by key, whose
// value goes to *pValue. FALSE when the list fixes none the model knows (the fixing tool clears such an entry's key).
BOOL FixedOutputMethod(const UiDeviceModel* model, const BYTE list[kFixSettingSize], BYTE* pValue);

BOOL IsSecurePrintFixed(const UiDeviceModel* model, const BYTE* devOption, const DeviceOptionTable* table);
// Secure print forced on the printer, the fixed-settings list (or null for none) given: fixed by the model and
// the device settings, unless the list fixes "OutputMethod".
BOOL MustForceSecurePrint(const UiDeviceModel* model, const BYTE* devOption, const DeviceOptionTable* table,
                          const BYTE* fixList);
// The same with the printer's own fixed-settings list, read from its printer data.
BOOL MustForceSecurePrintFor(const UiDeviceModel* model, const BYTE* devOption, const DeviceOptionTable* table,
                             HANDLE printer);

}  // namespace devmodel
