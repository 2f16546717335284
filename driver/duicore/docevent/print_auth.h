// Print-time authentication at STARTDOC: the device's authentication type, the authentication dialog of
// VARNEL_U (or the middle server's), the verification of the credentials with the device, the print
// encryption key, and the blocks handed to the renderer afterwards.
#pragma once
#include "common/oemdev.h"
#include "plat/win.h"

struct TRLSCom;

// VARNEL_U's print-start exports as VARNEL_C calls them.
using PrintStartGetAuthCapabilityFn = BOOL (*)(HANDLE hPrinter, LPCWSTR pszPrinter, TRLSCom* pCom, BYTE* pDevOption,
                                               char* pszAddress, DWORD cbAddress);
using PrintStartIsCommunicateFn = BOOL (*)(HANDLE hPrinter, BYTE* pDevOption, TRLSCom* pCom, const char* pszAddress,
                                           int* pAuthType);
using PrintStartVerifyFn = int (*)(HANDLE hPrinter, const char* pszAddress, TRLSCom* pCom, OEMDEV* pBlk,
                                   BYTE* pDevOption, char* pszError, DWORD cbError, int bMiddleServer);
using PrintStartGetEncryptionKeyFn = BOOL (*)(HANDLE hPrinter, const char* pszAddress, TRLSCom* pCom, OEMDEV* pBlk,
                                              BYTE* pDevOption);
// Popup_UserAuthenticDlg and Popup_MiddleServerAuthenticDlg; 1 for OK.
using PopupAuthenticDlgFn = int (*)(void** pParam);
// CheckEnvelopeFusingUnitDepend: 1 fits, 2 cancel.
using CheckEnvelopeFn = int (*)(BYTE* pDevOption, OEMDEV* pBlk, int nFlag);

// Copies the per-user "InterimUI" to "InterimUITmp" when the model uses a middle server and the value holds
// exactly one record.
void CopyInterimUI(HANDLE hPrinter);

// 1 authenticated or nothing to do, 2 cancelled, 5 VARNEL_U cannot be loaded, -1 no job record.
int RunPrintAuthentication(HANDLE hPrinter, HDC hdc, TRLSCom* pCom, char* pszAddress /* 64 bytes */);
// 1 or 2. The printer handle's vendor name is the store's own vendor word.
int AuthenticateAtPrintStart(TRLSCom* pCom, BYTE* pDevOption, HMODULE hUi, HANDLE hPrinter, OEMDEV* pBlk);

// The device address for verification: the port's address, the one typed in the device options, or empty.
void GetDeviceAddressText(HANDLE hPrinter, const BYTE* pDevOption, char* pszOut /* 260 bytes */);
// The device's authentication type by the capability text: 1 None, 2 Server, 3 Device, 4 MiddleServer, else 0.
int DeviceAuthTypeOf(const TRLSCom* pCom);
