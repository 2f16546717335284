// The labels of the colour management detail's device information list: key and text pairs of one
// section of the description, read afresh each time the list is shown.
#pragma once
#include "common/wrx_reader.h"
#include "plat/win.h"

#define DEVINFO_LABEL_CCH 260
#define DEVINFO_LABEL_SECTION "CCD_Info_ListView"

struct DeviceInfoLabel {
    char  key[DEVINFO_LABEL_CCH];
    WCHAR text[DEVINFO_LABEL_CCH];
};
static_assert(sizeof(DeviceInfoLabel) == 780);

struct DeviceInfoLabelTable {
    DeviceInfoLabel* pRows;   // process heap; null when empty
    DWORD nRows;
};

// The section's pairs into the table (the previous rows freed first); keys and texts are cut to 259
// characters. FALSE, with an empty table, when the file or the section is missing or memory runs out.
BOOL LoadDeviceInfoLabelsFrom(WrxFile* pFile, DeviceInfoLabelTable* pTable);
void FreeDeviceInfoLabels(DeviceInfoLabelTable* pTable);
// The text of the first row whose key equals pszKey, case ignored; null when none has it.
const WCHAR* FindDeviceInfoLabel(const DeviceInfoLabelTable* pTable, const char* pszKey);
