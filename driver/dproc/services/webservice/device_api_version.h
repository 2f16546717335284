// The device web-service interface version of the configured machine and phase, from the model's
// MachineInfo item "TRLSVersion".
#pragma once
#include "common/device_options.h"

struct DeviceApiVersionEntry {      // one global block of the text's length + 25 bytes
    DeviceApiVersionEntry* pNext;
    double value;
    char   szText[1];
};

// 0 when the two are equal ignoring case over the longer length (a prefix is not equal).
int CompareKeywordI(const char* a, const char* b);

DeviceApiVersionEntry* ParseDeviceApiVersionList(const char* pszText);
void FreeDeviceApiVersionList(DeviceApiVersionEntry* pList);

int GetOpMachineCount();
int GetOpMachinePhaseCount();
// Display name of the OpMachine option at position nPos (0 first); null when the row or the position is missing.
LPCWSTR GetOpMachineOptionText(const DeviceOptionDef* pList, int nPos);
const char* GetOpMachineKeyword(const DWORD* pDevOption, const DeviceOptionDef* pList);
const char* GetOpMachinePhaseKeyword(const DWORD* pDevOption, const DeviceOptionDef* pList);
int FindOpMachinePhaseIndex(const DeviceOptionDef* pList, const char* pszPhase);
const char* FindDeviceApiVersionList(const UiDeviceModel* pModel, const char* pszMachine);
double GetMachineDeviceApiVersion(const UiDeviceModel* pModel, const DeviceOptionDef* pList,
                                  const char* pszMachine, const char* pszPhase);
double GetDeviceApiVersion(const UiDeviceModel* pModel, const DWORD* pDevOption, const DeviceOptionDef* pList);
// 1 when the device-information password is available at this version.
int ChkDeviceApiVersion(double version);
