// Questions the pages and the DEVMODE code ask about their surroundings: the Windows version,
// raw-only printers, the user's country, and folders.
#pragma once
#include "plat/types.h"

// 0 NT 4.0, 1 2000, 2 XP, 3 5.2, 4 anything later; -1 older systems and the non-NT platform.
int  GetWinVersionKind();
BOOL IsVistaOrLater();
BOOL IsPrinterRawOnly(HANDLE hPrinter);
int  GetUserCountryCode();

// pszDest may be pszFolder itself; it must hold the joined text.
void JoinPath(LPWSTR pszDest, LPCWSTR pszFolder, LPCWSTR pszName);
BOOL FolderExists(LPCWSTR pszFolder);
BOOL IsFolderWritable(LPCWSTR pszFolder);
