// The request and answer records that VARNEL_U hands to VARNEL_D's device queries, and the
// export types of those queries, looked up by name at each call.
#pragma once
#include <cstddef>

#include "dproc/services/device/dev_custom_paper.h"
#include "common/devdmode.h"
#include "plat/types.h"

#pragma pack(push, 1)
struct OptionAnswer {
    char szOption[32];             // +0  the DeviceOption row's key
    char szAnswer[32];             // +32 the device's keyword, written by VARNEL_D
};
struct TrayAnswer {
    char  szTray[32];              // +0   set by the request
    char  szPaperSize[32];         // +32
    char  szOrientation[32];       // +64
    char  szMediaType[32];         // +96
    char  szWeight[32];            // +128
    char  szColor[32];             // +160
    WCHAR szColorName[128];        // +192
    char  szPunch[32];             // +448
    BYTE  reserved_480[4];         // +480
    WCHAR szLoadedEntryName[128];  // +484 the registered paper loaded in the tray, NUL-terminated
    char  szCustomPaper[128];      // +740
    char  szWeightUnit[32];        // +868
    WORD  wProfileNo;              // +900
    WORD  reserved_902;            // +902
    WCHAR szProfileName[128];      // +904
};
#pragma pack(pop)
static_assert(sizeof(OptionAnswer) == 64);
static_assert(sizeof(TrayAnswer) == 1160 && offsetof(TrayAnswer, szPunch) == 448);
static_assert(offsetof(TrayAnswer, szLoadedEntryName) == 484);
static_assert(offsetof(TrayAnswer, szCustomPaper) == 740 && offsetof(TrayAnswer, szWeightUnit) == 868);
static_assert(offsetof(TrayAnswer, wProfileNo) == 900 && offsetof(TrayAnswer, szProfileName) == 904);

// Filled by the caller, passed through unread; VARNEL_D writes the result.
struct DeviceWaitParams {
    DWORD dwSeconds;               // "SNMP-MIBResendTime", 7 by default
    DWORD bEnabled;                // "SNMP-MIBResend"
    void* pWaitDialog;             // the caller's WaitDialog
    DWORD dwPollMs;                // 500
    DWORD dwMessage;               // MessageStr 550
    DWORD dwResult;                // 16 cancelled, 48 timed out
};

// Where the fields of an input-tray record lie in the device block.
enum : DWORD {
    TRAYREC_KEY = 0, TRAYREC_SOURCE = 32, TRAYREC_SIZE = 36, TRAYREC_ORIENT = 38, TRAYREC_TYPE = 40,
    TRAYREC_WEIGHT = 42, TRAYREC_COLOR = 44, TRAYREC_PUNCH = 46, TRAYREC_WEIGHT_UNIT = 304,
    TRAYREC_PROFILE_NO = 306, TRAYREC_PROFILE_NAME = 308, TRAYREC_COLOR_NAME = 564,
};
static_assert(offsetof(TraySetting, szTrayKey) == TRAYREC_KEY && offsetof(TraySetting, nTrayValue) == TRAYREC_SOURCE);
static_assert(offsetof(TraySetting, nPaperSize) == TRAYREC_SIZE && offsetof(TraySetting, nWeightUnit) == TRAYREC_WEIGHT_UNIT);
static_assert(offsetof(TraySetting, nPaperProfileNo) == TRAYREC_PROFILE_NO);
static_assert(offsetof(TraySetting, szPaperProfileName) == TRAYREC_PROFILE_NAME);
static_assert(offsetof(TraySetting, szMediaColorName) == TRAYREC_COLOR_NAME);

typedef void* UsbStatusList;
typedef BOOL (*PFN_DDProc_GetPrinterIPAddress)(LPCWSTR pszPrinter, const DevOption* pDevOption, char* pszAddress,
                                               DWORD cbAddress, DWORD* pcbNeeded);
typedef UsbStatusList (*PFN_DDProc_GetPrinterStatus_USB)(HANDLE hPrinter);
typedef void (*PFN_DDProc_DeletePrinterStatus_USB)(UsbStatusList pList);
typedef BOOL (*PFN_DDProc_IsSupportModel_USB)(HANDLE hPrinter, UsbStatusList pList);
typedef BOOL (*PFN_DDProc_IsEnableBdcLib)();
typedef BOOL (*PFN_DDProc_OptionRequest_USB)(HANDLE hPrinter, UsbStatusList pList, DWORD cRows, OptionAnswer* pRows);
typedef BOOL (*PFN_DDProc_InputTrayStatus_USB)(HANDLE hPrinter, UsbStatusList pList, DWORD cRows, TrayAnswer* pRows);
typedef BOOL (*PFN_DDProc_GetPrinterInfo_MIB2)(DWORD dwGroups, BOOL bQuery, const char* pszAddress, int* pDone,
                                               DWORD cOptions, OptionAnswer* pOptions, DWORD cTrays,
                                               TrayAnswer* pTrays, const char* pszCommunity, DeviceWaitParams* pWait);
typedef BOOL (*PFN_MIB_IsAccessOK)(const char* pszHost, const char* pszCommunity);
typedef BOOL (*PFN_DDProc_InfinitePaperStatus)(const char* pszAddress, int* pCount, DevCustomPaperItem* pItems,
                                               const char* pszCommunity);
