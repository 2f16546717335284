// Device installation: the list of the machine's devices and their registry keys.
// The devices are the instance keys under HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum, three
// levels deep (enumerator, device id, instance); a device's own key (DIREG_DEV) is the subkey
// "Device Parameters" of its instance key. Tests describe a machine's devices by writing those keys.
#pragma once
#include "plat/types.h"
#include "plat/registry.h"

typedef void* HDEVINFO;

#define DIGCF_DEFAULT 0x00000001
#define DIGCF_PRESENT 0x00000002
#define DIGCF_ALLCLASSES 0x00000004
#define DIGCF_PROFILE 0x00000008
#define DIGCF_DEVICEINTERFACE 0x00000010

#define SPDRP_DEVICEDESC 0x00000000
#define SPDRP_HARDWAREID 0x00000001
#define SPDRP_ENUMERATOR_NAME 0x00000016

#define DICS_FLAG_GLOBAL 0x00000001
#define DICS_FLAG_CONFIGSPECIFIC 0x00000002
#define DIREG_DEV 0x00000001
#define DIREG_DRV 0x00000002

struct SP_DEVINFO_DATA {
    DWORD cbSize;
    GUID ClassGuid;
    DWORD DevInst;
    ULONG_PTR Reserved;
};
typedef SP_DEVINFO_DATA* PSP_DEVINFO_DATA;
static_assert(sizeof(SP_DEVINFO_DATA) == 32 && offsetof(SP_DEVINFO_DATA, Reserved) == 24);

// INVALID_HANDLE_VALUE when a class is asked for without DIGCF_ALLCLASSES (no device has a class
// here) or the list cannot be made.
PLAT_EXPORT HDEVINFO SetupDiGetClassDevsW(const GUID* ClassGuid, LPCWSTR Enumerator, HWND hwndParent, DWORD Flags);
// FALSE with ERROR_NO_MORE_ITEMS past the last device.
PLAT_EXPORT BOOL SetupDiEnumDeviceInfo(HDEVINFO DeviceInfoSet, DWORD MemberIndex, PSP_DEVINFO_DATA DeviceInfoData);
// Only SPDRP_ENUMERATOR_NAME is known (REG_SZ); a buffer too small gives ERROR_INSUFFICIENT_BUFFER
// with the size needed in RequiredSize.
PLAT_EXPORT BOOL SetupDiGetDeviceRegistryPropertyW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                                   DWORD Property, LPDWORD PropertyRegDataType, LPBYTE PropertyBuffer,
                                                   DWORD PropertyBufferSize, LPDWORD RequiredSize);
// INVALID_HANDLE_VALUE when the key does not exist; only DIREG_DEV keys are kept here.
PLAT_EXPORT HKEY SetupDiOpenDevRegKey(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData, DWORD Scope,
                                      DWORD HwProfile, DWORD KeyType, REGSAM samDesired);
PLAT_EXPORT BOOL SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet);
