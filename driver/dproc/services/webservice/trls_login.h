// Logging in to the device with the credentials a private document block carries, or with the
// middle-server answers the user stored, and the login test behind the Verify buttons.
#pragma once
#include "common/devdmode.h"
#include "common/oemdev.h"
#include "common/trls_session.h"

// One of the three forms of TRLSLogin; 1 logged in.
BOOL TRLSSessionLogin(TRLSContext* pCtx, BOOL bAnonymous, BOOL bRecordedUser, const char* pszUser,
                      const char* pszPassword, const char* pszDepartment, const char* pszDepartmentPassword,
                      WORD wServer, const BYTE* pEntries, TRLSLoginItems* pItems);

// Print-start rules (bPrintStart 1) or sheet-time rules (0); bMiddleServer is IsDevAuthInterServer of the caller.
BOOL LoginWithJobCredentials(BOOL bPrintStart, TRLSContext* pCtx, HANDLE hPrinter, const OEMDEV* pBlk,
                             const DevOption* pDevOption, BOOL bMiddleServer);

// The middle server's item list from a stored entry block (InterimUITmp, USER_MIDDLE_SERVER_BYTES);
// null when a text cannot be copied.
TRLSLoginItems* BuildTRLSLoginItems(HANDLE hPrinter, const BYTE* pEntries);
void FreeTRLSLoginItems(TRLSLoginItems* pItems);
// The date-time answer of a deciphered entry as seven comma-separated fields; the length written
// into pszOut (at least kLoginDateTimeTextBytes).
inline constexpr DWORD kLoginDateTimeTextBytes = 64;
int FormatLoginDateTimeItem(const BYTE* pEntry, char* pszOut);

// The session's result code (0 success), its error text copied into pszError (cbError bytes).
DWORD VerifyDevLogin(HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, const DevOption* pDevOption, const OEMDEV* pBlk,
                     char* pszError, DWORD cbError, BOOL bMiddleServer);
