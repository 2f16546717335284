// The text form of a user's SID, the name of that user's hive under HKEY_USERS. The settings library
// and the renderer both open per-user keys there, for the user a job belongs to.
#pragma once
#include <string>

#include "plat/win.h"

// The standard text of a SID read from at most cbSid bytes; FALSE when they do not hold a whole SID.
BOOL FormatSidText(const void* sid, DWORD cbSid, std::u16string* text);
// SID text of the token's user. *pcch always receives the characters needed with the terminator.
DWORD GetTokenUserSidText(HANDLE token, LPWSTR buf, DWORD* pcch);
// SID text of the caller: the thread's token when it impersonates, else the process's.
DWORD GetCallerSidText(std::u16string* sid);
