// Installable device options, the printer's fixed settings, secure-print forcing, custom size limits, feature flags.
#pragma once
#include "common/feature_file.h"
#include "drender/devmodel/job_paper.h"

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
BOOL IsDeviceOptionSelected(const BYTE* devOption, const DeviceOptionTable* table, const char* option,
                            const char* value);
BOOL SelectDeviceOption(BYTE* devOption, const char* option, const char* value);

// "DD-FixSetting": a count and 7 names of 64 bytes.
inline constexpr DWORD kFixSettingSize = 452;
BOOL ReadFixSettingList(HANDLE printer, BYTE list[kFixSettingSize]);
BOOL ParseFixSettingList(const BYTE* data, DWORD cb, BYTE list[kFixSettingSize]);
BOOL HasFixSetting(const BYTE list[kFixSettingSize], const char* name);

BOOL IsSecurePrintFixed(const UiDeviceModel* model, const BYTE* devOption, const DeviceOptionTable* table);
// hasList: the printer has a fixed-settings list (list then holds it).
BOOL IsSecurePrintForcedWith(const BYTE* devOption, const BYTE* fixList);
BOOL IsSecurePrintForced(const BYTE* devOption, HANDLE printer);

void GetModelCustomPaperLimits(const UiDeviceModel* model, Size32* minimum, Size32* maximum);
// 0 outside the custom bounds; 1 main range, 2 long-length range, 3 large-paper range.
int ClassifyCustomPaperSize(const UiDeviceModel* model, LONG width, LONG length);
// The printable width of the installed machine type, from its MachineInfo row.
void ApplyOpMachineWidth(const BYTE* devOption, const DeviceOptionTable* table, UiDeviceModel* model);

LONG GetModelFeatureFlag(LONG index);
BOOL IsDriverBooklet(const JobPaper& dm);
BOOL IsDriverImposition(const JobPaper& dm);
BOOL IsFrontCoverOn(const JobPaper& dm);
BOOL IsBackCoverOn(const JobPaper& dm);

}  // namespace devmodel
