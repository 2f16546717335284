// The job owner's per-user registry values as the renderer reads them: the user's hive is chosen by the
// calling thread's token, so a renderer serving a client in the spooler reads the client's values.
#pragma once
#include <string>

#include "dproc/dmode/oemdev.h"
#include "plat/win.h"

inline constexpr DWORD kUserNameCch = 260;

// SID text of the token's user. *pcch always receives the characters needed with the terminator.
DWORD GetTokenUserSidText(HANDLE token, LPWSTR buf, DWORD* pcch);
// Creates or opens `subKey` with full access in HKEY_USERS\<SID> of the thread's user (the process's when
// the thread does not impersonate); HKEY_CURRENT_USER when no SID can be had. Returns the registry error;
// *disposition, when asked for, tells a new key from an existing one.
LSTATUS OpenUserRegistryKey(LPCWSTR subKey, HKEY* key, DWORD* disposition = nullptr);

// pName of the printer's level-1 information, at most cch - 1 characters.
BOOL GetPrinterNameByHandle(HANDLE printer, LPWSTR buf, DWORD cch);
// pName of the printer's driver, in kUserNameCch characters.
BOOL GetDriverNameByHandle(HANDLE printer, LPWSTR buf);
// "Software\<vendor>\<driver>\<printer>" of an open printer; FALSE when a name cannot be had.
BOOL GetUserPrinterKeyPath(HANDLE printer, std::u16string* path);

// The output method, box file name and box number the user last chose, read into the job's block. A sub-key
// that does not exist yet is created with 0 or an empty text first; a value that cannot be read leaves the
// block's field as it was.
void ReadUserOutputValues(HANDLE printer, OEMDEV* oem);
