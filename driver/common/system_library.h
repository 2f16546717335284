// Libraries of the system, loaded by their full path in the system folder.
#pragma once
#include "plat/win.h"

// A library of the system, asked for by the system folder's path so that a file of the same name in
// the current or the program's folder is never loaded in its place.
HMODULE LoadSystemLibrary(LPCWSTR pszName);
