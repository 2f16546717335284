// The installed options of the printer with their value lists, and the device-description
// defaults written into the built-in device-option block.
#pragma once
#include "common/section_readers.h"

#pragma pack(push, 1)
struct DeviceOptionDef {          // 152 bytes
    DWORD cb; char key[32]; LONG value; DWORD mark; WORD iconId;
    WCHAR name[48];
    BYTE  abPad[2];
    OptionItem* pValues;          // 144-byte rows, key = value key, value = position among the kept
};
#pragma pack(pop)
static_assert(sizeof(DeviceOptionDef) == 152);

// The process's list; null when the model has no device options or one could not be loaded.
extern DeviceOptionDef* g_pDeviceOptionDef;

DeviceOptionDef* LoadDeviceOptionList(WrxFile* pFile, const UiDeviceModel* pModel);
OptionItem* LoadDeviceOptionValues(WrxFile* pFile, const UiDeviceModel* pModel, LPCSTR pszKeyword, DWORD* pdwDefault);
void FreeDeviceOptionList(DeviceOptionDef* pList);
void InitDefaultDevOption(WrxFile* pFile, LPCSTR pszPaperKey);
// The built-in block as compiled, before any description wrote into it.
void RestoreBuiltInDevOption();

// The option with keyword stores in pDevOptionIndex the index of the value key.
BOOL IsDevOptionValue(const DWORD* pDevOptionIndex, LPCSTR pszKeyword, LPCSTR pszValueKey);
