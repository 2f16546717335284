// The operating-system code that the sheet and event code consult for the old systems' special cases.
#pragma once
#include "plat/types.h"

#define OS_PLATFORM_WIN32_WINDOWS 1   // the older platform id

// 102 NT 4.0, 2 and 3 the older platform's 4.0 and 4.x, 103 5.0, 104 5.1, 105 5.2; -1 for everything
// else, every system from 6.0 on included.
int OsVersionCodeOf(DWORD dwMajor, DWORD dwMinor, DWORD dwPlatformId);
int GetOsVersionCode();
