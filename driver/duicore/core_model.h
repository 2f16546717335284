// VARNEL_C's own model of the printer, read once at attach from VARNEL_D.WRX beside it, with the values
// read in the same pass: its installed options, the password cipher setting, the vendor word of the per-user
// keys and the authentication result texts (common/auth_messages.h).
#pragma once
#include "common/device_option_table.h"
#include "common/feature_model.h"
#include "plat/types.h"

struct WrxFile;

#define CORE_VENDOR_CCH 128   // 127 characters and the terminator

// Null until read, and again after FreeCoreDeviceModel.
extern devmodel::UiDeviceModel* g_pCoreDeviceModel;

// The installed options of the description; null when the section is missing or does not load.
extern devmodel::DeviceOptionTable* g_pCoreDeviceOptions;

// Reads VARNEL_D.WRX from VARNEL_C's folder; 1 when the model was built, 0 otherwise.
int LoadCoreDeviceModel();
// The same on a description file of the caller's choice.
int LoadCoreDeviceModelFromPath(LPCWSTR pszPath);
// Frees the installed options and the model; the authentication texts go with FreeAuthMessageStr.
void FreeCoreDeviceModel();

// Replaces the vendor word by the last "VendorName" of section "RegistryKeySetting", cut to 127
// characters; a missing section or entry, or one with an empty or unconvertible text, keeps it.
void ReadVendorName(WrxFile* pFile);
// The spreadsheet job-control default of the model: always 0, whatever the description says.
void ReadExcelJobCtrlDefault(WrxFile* pFile);

// "Halvane" until the description names another; it also roots the per-user store's keys.
LPCWSTR GetCoreVendorName();
void ResetCoreVendorName();
