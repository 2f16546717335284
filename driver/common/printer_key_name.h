// The printer component of the per-user key paths that print-time code, watermarks, forms and the per-page
// lists use, shared by the settings library, the renderer and the printer-interface library.
#pragma once
#include "common/user_keys.h"

// Leading backslashes skipped; a client-side-rendering name ("CSR|server\\printer") becomes the server,
// a backslash and the printer's "Printer Driver" key name; a name of another computer gets that computer's
// name in front, once. Returns a Win32 error code: ERROR_INVALID_PARAMETER for no name or a "CSR|" name
// without a backslash, ERROR_INSUFFICIENT_BUFFER when the result does not fit cch characters.
DWORD GetPrinterKeyName(LPCWSTR name, LPCWSTR computer, LPWSTR out, DWORD cch);
// GetPrinterKeyName with this computer's name in front when the job comes from another machine; out holds
// kUserKeyNameCch characters.
DWORD GetJobPrinterKeyName(LPCWSTR name, LPCWSTR machine, LPWSTR out);
