// The Configure page's acquisition: installed options and trays over USB or the network, then the
// device's authentication settings and the print key through the web service.
#pragma once
#include "common/sheet_state.h"
#include "common/devdmode.h"
#include "common/oemdev.h"
#include "dproc/services/device/dev_option_request.h"
#include "common/trls_session.h"

BOOL AcquireDevOptions(HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, DevOption* pDevOption, OEMDEV* pBlk,
                       SheetWorkArea* pWork, DevOptionRequest* pReq);
BOOL AcquireDevInformation(HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, DevOption* pDevOption, OEMDEV* pBlk,
                           SheetWorkArea* pWork, DevOptionRequest* pReq, BOOL* pbDeclined, BOOL* pbReset,
                           BOOL* pbAuthChanged);
double GetAcquiredDeviceApiVersion(DWORD cRows, const OptionAnswer* pRows);
BOOL IsSameOpMachine(const DevOption* pDevOption, const DevOptionRequest* pReq);
