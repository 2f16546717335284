// The print-start exports' helpers that other device queries share.
#pragma once
#include "common/devdmode.h"
#include "common/oemdev.h"
#include "common/trls_session.h"

// The job needs the print encryption key: secure print, user authentication, account track, or the
// model's copy protect of type 2 chosen with its second operation.
BOOL IsEncryptionKeyWanted(const OEMDEV* pBlk, const DevOption* pDevOption);
// The driver's web-service password from printer data "TrellisDrvUserPass"; empty unless the model
// allows it. The caller wipes the buffer.
void GetDriverUserPassword(HANDLE hPrinter, char szOut[73]);
// The device's MAC address (the user's stored one, else asked and stored) and, unless unknown,
// five Wake-on-LAN requests.
void WakeDevice(HANDLE hPrinter, const char* pszAddress, const char* pszCommunity);

PLAT_EXPORT BOOL Bidi_PrintStart_GetAuthCapability(HANDLE hPrinter, LPCWSTR pszPrinter, TRLSCom* pCom,
                                                   BYTE* pDevOption, char* pszAddress, DWORD cbAddress);
PLAT_EXPORT BOOL Bidi_PrintStart_IsCommunicate(HANDLE hPrinter, BYTE* pDevOption, TRLSCom* pCom,
                                               const char* pszAddress, int* pAuthType);
PLAT_EXPORT int Bidi_PrintStart_VerifyAndEncryptKey(HANDLE hPrinter, const char* pszAddress, TRLSCom* pCom,
                                                    OEMDEV* pBlk, BYTE* pDevOption, char* pszError, DWORD cbError,
                                                    int bMiddleServer);
PLAT_EXPORT BOOL Bidi_PrintStart_GetEncryptionKey(HANDLE hPrinter, const char* pszAddress, TRLSCom* pCom,
                                                  OEMDEV* pBlk, BYTE* pDevOption);
