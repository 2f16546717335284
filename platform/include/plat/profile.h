// Initialisation files: "[section]" headers and "key=value" lines, names compared without regard
// to letter case. Read as UTF-16 behind its mark, UTF-8 behind its mark, or else the ANSI code
// page; written back in the form they were read (new files in the ANSI code page).
#pragma once
#include "plat/types.h"

// lpAppName null: every section name; lpKeyName null: every key of the section; each name
// zero-terminated and the list ended by a second zero. A list that does not fit is cut and the
// result is nSize - 2; a value that does not fit is cut and the result is nSize - 1. A missing
// section or key copies lpDefault (trailing blanks removed).
PLAT_EXPORT DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                           LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName);
PLAT_EXPORT DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                           LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
// Every "key=value" line of the section (a line without '=' as it stands), blanks around the '='
// removed and quotes kept, each zero-terminated and the list ended by a second zero; comments and
// empty lines are left out. A list that does not fit is cut and the result is nSize - 2; a missing
// file or section gives an empty list.
PLAT_EXPORT DWORD GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize,
                                            LPCWSTR lpFileName);
PLAT_EXPORT DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize,
                                            LPCSTR lpFileName);
// The value's leading decimal number (one sign allowed); nDefault when the key is missing.
PLAT_EXPORT UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName);
// lpString null removes the key, lpKeyName null the whole section. The file is replaced whole,
// so a failed write leaves the previous file.
PLAT_EXPORT BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                            LPCWSTR lpFileName);
