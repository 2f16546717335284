// Paths of the files and libraries that sit beside a module.
#pragma once
#include "plat/types.h"

// Drive and folder of hModule's file, then pszName. FALSE when the module has no path or the
// result does not fit cchPath units.
BOOL BuildSiblingPath(HMODULE hModule, LPCWSTR pszName, LPWSTR pszPath, DWORD cchPath);
