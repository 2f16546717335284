// The Configure page's request for the device's installed options and trays, and what the
// acquisition brings back for the page to apply and store.
#pragma once
#include "dproc/services/device/device_answers.h"
#include "common/trls_api.h"
#include "plat/types.h"

struct DevOptionRequest {
    DWORD cOptions;
    OptionAnswer* pOptions;          // one row per DeviceOption row, answers filled by VARNEL_D
    DWORD cTrays;
    TrayAnswer* pTrays;              // one row per input tray but the automatic one
    DWORD bAuthMapped;               // the result of mapping the device's authentication
    DWORD bKeyFetched;
    BYTE  abKeyRecord[kTrlsEncryptionRecordBytes];   // the encryption-key record, for the page to store
};

// The origin and the key text in abKeyRecord.
inline constexpr DWORD kDevKeyOriginAt = 0, kDevKeyOriginBytes = 32, kDevKeyTextAt = 32, kDevKeyTextChars = 20;

// A fresh request for the current model; FALSE when the rows cannot be allocated (the request is then empty).
// With a device block, its tray entries are renamed after the trays asked for (CollectRequestTrays).
BOOL BuildDevOptionRequest(DevOptionRequest* pReq, DevOption* pDevOption);
// The model's input trays but the automatic one, at most 18 in the model's order: tray entry i of the
// block (when given) takes the key and value of request row i.
void CollectRequestTrays(DevOptionRequest* pReq, DevOption* pDevOption);
void FreeDevOptionRequest(DevOptionRequest* pReq);
