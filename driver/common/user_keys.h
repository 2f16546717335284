// The user's own keys as the settings library and the renderer both open them: the hive under HKEY_USERS
// named by the SID text of the user a job belongs to, and the printer and driver names the keys carry.
#pragma once
#include <string>

#include "plat/win.h"

// The standard text of a SID read from at most cbSid bytes; FALSE when they do not hold a whole SID.
BOOL FormatSidText(const void* sid, DWORD cbSid, std::u16string* text);
// SID text of the token's user. *pcch always receives the characters needed with the terminator.
DWORD GetTokenUserSidText(HANDLE token, LPWSTR buf, DWORD* pcch);
// SID text of the caller: the thread's token when it impersonates, else the process's.
DWORD GetCallerSidText(std::u16string* sid);

// Creates or opens `subKey` with full access in HKEY_USERS\<SID> of the thread's user (the process's when
// the thread does not impersonate); HKEY_CURRENT_USER when no SID can be had. Returns the registry error;
// *disposition, when asked for, tells a new key from an existing one.
LSTATUS OpenUserRegistryKeyEx(LPCWSTR subKey, HKEY* key, DWORD* disposition);
LSTATUS OpenUserRegistryKey(LPCWSTR subKey, HKEY* key);
// The same key opened for reading only when it exists.
LSTATUS OpenExistingUserRegistryKey(LPCWSTR subKey, HKEY* key);

// Capacity of the printer and driver name buffers below, terminator included.
inline constexpr DWORD kUserKeyNameCch = 260;
// The printer's name by its handle, cut to cch - 1 characters.
BOOL GetPrinterNameByHandle(HANDLE printer, LPWSTR buf, DWORD cch);
// The driver's name by the printer's handle into kUserKeyNameCch characters.
BOOL GetDriverNameByHandle(HANDLE printer, LPWSTR buf);

// A registry value of exactly cb bytes into out; anything else (missing, shorter, longer) leaves out alone.
bool ReadExactValue(HKEY key, LPCWSTR name, void* out, DWORD cb);
