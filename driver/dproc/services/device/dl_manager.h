// The maker's profile download tool, found through its App Paths registration, tested and started.
#pragma once
#include "plat/win.h"

#define DLMANAGER_PATH_CCH 520
#define DLMANAGER_DEFAULT_FILE u"ZTPROFDL.EXE"

// Full path of the tool, or the empty text (also for a configured name that is not a plain file name).
void GetDLManagerPath(LPWSTR pszPath);
PLAT_EXPORT BOOL IsInstalledDLManager();
// Starts the tool as a program of its own, never through a shell; nonzero when it started.
BOOL RunDLManager();
