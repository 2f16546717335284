// The process's one device model: loading on first attach, a count of holders, and the tables loading fills.
#pragma once
#include "common/feature_model.h"
#include "common/device_option_table.h"

struct WrxFile;

namespace devmodel {

int AttachDeviceModel();
void DetachDeviceModel();

// The entry point hands over the library's module handle; the description file lies beside it.
void SetDeviceModelModule(HMODULE module);

const UiDeviceModel* DeviceModel();
const DeviceOptionTable* DeviceOptions();
LONG DeviceModelRefCount();

// Paper fields of the built-in default settings block, from the description's default input paper.
struct DefaultPaper {
    SHORT nPaperSize;
    SHORT cx, cy;               // 0.1 mm
    SHORT rcMargin[4];          // left, top, right, bottom
    SHORT nOutPaperSize;        // the description's default output paper; -1 without one
    SHORT cxOut, cyOut;         // its size, 0.1 mm
};
const DefaultPaper& DefaultInputPaper();
// Tests put another default output paper in place (-1: none); the next attach reads the description's again.
void SetDefaultOutPaperForTest(SHORT id, SHORT cx, SHORT cy);

// Vendor component of the per-user registry paths.
const WCHAR* VendorWord();

#pragma pack(push, 1)
struct CopyProtectString {
    DWORD cbRow;
    char  szKey[44];
    WCHAR szText[49];
};
#pragma pack(pop)
inline constexpr int kCopyProtectRows = 9;
// Rows in order, ended by a row with an empty key.
const CopyProtectString* CopyProtectStringTable();

inline constexpr int kWatermarkFaces = 32;
struct WatermarkFaceTable {
    WCHAR aszFace[kWatermarkFaces][32];
    WCHAR szDefault[32];
};
const WatermarkFaceTable& WatermarkFaces();

inline constexpr int kSeparatorSlots = 7;
struct SeparatorPageSlot {
    WCHAR szText[32];
    char  szKey[32];
    char  szFont[32];
    LONG  nPoints;
};
const SeparatorPageSlot* SeparatorPageTable();

// Named command lists of ColorSettingCommand, as a PDEV holds them.
struct ColorCommand { char szKey[32]; char szValue[32]; };
struct ColorCommandList { char szName[32]; ColorCommand* pCommands; };
// Fills *lists (ended by an empty name) and the separator-page table from the description file.
void LoadColorSettingCommands(ColorCommandList** lists);
void FreeColorSettingCommands(ColorCommandList* lists);

// Steps of the load, also used on their own.
int FindDefaultPaperId(const DescFile& file, const UiDeviceModel* model, const char* defaultKey, SHORT* id);
int LoadCopyProtectStrings(const DescFile& file);
void ReadRegistryKeySetting(WrxFile* wrx);
int AnsiToWide(const char* text, int cb, WCHAR* out, int cbOut);

// Tests point the loader at a folder of their own instead of the library's.
void SetDeviceModelFolderForTest(const WCHAR* folder);

}  // namespace devmodel
