// Where VARNEL_D finds VARNEL_U: beside itself, whatever its own file is called.
#pragma once
#include "plat/types.h"

// The module whose folder holds VARNEL_U (VARNEL_D itself, set at attach).
void SetDDProcDialogsModule(HMODULE hModule);
HMODULE GetDDProcDialogsModule();

// The full path of VARNEL_U.DLL in VARNEL_D's folder, terminated, in a buffer of MAX_PATH characters.
// FALSE, with an empty buffer, when VARNEL_D has no path or the result does not fit.
BOOL GetUIProcDllPath(LPWSTR pszPath);

// VARNEL_S as VARNEL_D loaded it at attach: the module of its dialogs' templates (null when missing).
void SetDDProcTemplatesModule(HMODULE hModule);
HMODULE GetDDProcTemplatesModule();
