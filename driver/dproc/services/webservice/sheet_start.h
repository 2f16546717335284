// The device query when a printer is initialised and when its property sheets open, and the
// authentication refresh before the authentication dialog.
#pragma once
#include "common/sheet_state.h"
#include "common/devdmode.h"
#include "common/oemdev.h"
#include "dproc/services/webservice/security_steps.h"
#include "common/trls_session.h"

inline constexpr DWORD kAcquireAllGroups = 887, kAcquireNoLists = 3;
inline constexpr LONG kResultWebServiceFailed = 15;

// The acquisition's wait parameters: the model's resend switch and time, the dialog when one is shown.
DeviceWaitParams MakeDeviceWaitParams(WaitDialog* pDialog);
// The driver's password of the sheet in code page 1252, or empty.
void SheetDriverPassword(const SheetWorkArea* pWork, char szOut[73]);

BOOL PrinterEventWebServiceStep(double version, TRLSCom* pCom, HANDLE hPrinter, const char* pszAddress, OEMDEV* pBlk,
                                DevOption* pDevOption);
BOOL DocSheetWebServiceStep(double version, const char* pszDriverPassword, TRLSCom* pCom, HANDLE hPrinter,
                            const char* pszAddress, DevOption* pDevOption, SheetWorkArea* pWork, OEMDEV* pBlk);
BOOL DevSheetWebServiceStep(double version, const char* pszDriverPassword, TRLSCom* pCom, HANDLE hPrinter,
                            const char* pszAddress, DevOption* pDevOption, SheetWorkArea* pWork, OEMDEV* pBlk,
                            BOOL* pbReached, BOOL* pbKeyStored);
void RefreshDevAuthSetting(HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, DevOption* pDevOption, SheetWorkArea* pWork,
                           OEMDEV* pBlk);

PLAT_EXPORT LONG Bidi_PrnterEvent_Initialize(HANDLE hPrinter, LPCWSTR pszPrinter, TRLSCom* pCom, OEMDEV* pBlk,
                                             DevOption* pDevOption);
PLAT_EXPORT int Bidi_DocumentPropertySheets_Init(HANDLE hPrinter, LPCWSTR pszPrinter, TRLSCom* pCom,
                                                 DevOption* pDevOption, SheetWorkArea* pWork, OEMDEV* pBlk);
PLAT_EXPORT int Bidi_DevicePropertySheets_Init(HANDLE hPrinter, LPCWSTR pszPrinter, TRLSCom* pCom,
                                               DevOption* pDevOption, SheetWorkArea* pWork, OEMDEV* pBlk,
                                               int* pbTraysChangedOrReached, int* pbOptionsChanged, int* pbKeyStored);
PLAT_EXPORT BOOL Bidi_DocumentEvent_CreateDC();
