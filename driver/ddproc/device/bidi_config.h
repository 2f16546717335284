// The device configuration query over the bidirectional library: option answers, tray papers, the wake-up wait.
#pragma once
#include "ddproc/device/bidi_client.h"
#include "ddproc/device/mib_queries.h"   // OptionAnswer

#pragma pack(push, 1)
struct DevTrayStatus {
    char szTray[32];            // +0    the caller's
    char szSize[32];            // +32
    char szFeed[32];            // +64
    char szMediaType[32];       // +96
    char szWeight[32];          // +128
    char szColor[32];           // +160
    WCHAR szColorName[128];     // +192
    char szHole[32];            // +448
    DWORD dwValue;              // +480
    WCHAR szText[128];          // +484
    char szTextA[128];          // +740
    char szWeightUnit[32];      // +868
    DWORD dwValue2;             // +900
    WCHAR szText2[128];         // +904
};
#pragma pack(pop)
static_assert(sizeof(OptionAnswer) == 64);
static_assert(sizeof(DevTrayStatus) == 1160 && offsetof(DevTrayStatus, szHole) == 448);
static_assert(offsetof(DevTrayStatus, szWeightUnit) == 868 && offsetof(DevTrayStatus, szText2) == 904);

// Everything behind the tray keyword cleared, then the unknown keyword of each paper property: what a tray
// row holds before (or without) the device's answer.
void ResetTrayStatus(DevTrayStatus& row);

struct DeviceWaitParams {
    DWORD dwSeconds;
    DWORD bResend;
    void* pWaitDialog;
    DWORD dwPollMs;
    DWORD dwMessage;
    DWORD dwResult;             // 16 cancelled, 48 timed out
};
enum : DWORD { kWaitCancelled = 16, kWaitTimedOut = 48 };

enum : DWORD {
    kBdcFlagLibVersion = 0x1, kBdcFlagCommInfo = 0x2, kBdcFlagDevName = 0x4, kBdcFlagFirmware = 0x8,
    kBdcFlagMemory = 0x10, kBdcFlagOption = 0x20, kBdcFlagInputTray = 0x40, kBdcFlagOutputTray = 0x80,
    kBdcFlagMediaPath = 0x100, kBdcFlagFinisher = 0x200,
};

struct BdcQueryArgs {
    DWORD dwFlags;
    BOOL bSkipModelCheck;
    const char* pszAddress;
    int* pDone;
    DWORD cOptions;
    OptionAnswer* pOptions;
    DWORD cTrays;
    DevTrayStatus* pTrays;
    const char* pszCommunity;
    DeviceWaitParams* pWait;
};

// The input-tray answer's layout for the model.
DWORD BdcInputTrayLevel(const BdcModel& m);
// 1 when the name answer's object identifier is the supported model's.
BOOL IsSupportedModelOid(const BdcContext* ctx);
void ApplyOptionAnswerRules(const BdcContext* ctx, BOOL bModelMatch, int pass, OptionAnswer* rows, DWORD count);
void FillTrayRows(const BdcContext* ctx, const BdcModel& m, DevTrayStatus* rows, DWORD count);
BOOL QueryDeviceConfig(const BdcEnv& env, const BdcQueryArgs& a);
// The export's whole course, the wait and the retry included.
BOOL GetPrinterInfoMib2(const BdcEnv& env, const BdcQueryArgs& a);
