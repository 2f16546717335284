// Code pages: the ANSI code page and conversions between 8-bit text and UTF-16.
#pragma once
#include "plat/types.h"
#include "plat/error.h"

typedef const CHAR* LPCCH;
typedef const WCHAR* LPCWCH;
typedef CHAR* LPCH;
typedef WCHAR* LPWCH;

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_SYMBOL 42
#define CP_UTF7 65000
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400

PLAT_EXPORT UINT GetACP();
PLAT_EXPORT UINT GetOEMCP();

// Sets the process's ANSI code page, as the installed system locale would.
// Accepts 1252, 932 and 65001; anything else fails with ERROR_INVALID_PARAMETER.
PLAT_EXPORT BOOL PlatSetACP(UINT codePage);

// Both return the number of units written (or needed, when the output size is 0),
// counting the terminator when the input length is -1; 0 on failure with
// ERROR_INVALID_PARAMETER, ERROR_INVALID_FLAGS, ERROR_INSUFFICIENT_BUFFER or
// ERROR_NO_UNICODE_TRANSLATION. Code pages: CP_ACP, CP_THREAD_ACP, CP_OEMCP when it
// is one of these, 1252, 932, CP_UTF8 and CP_SYMBOL.
PLAT_EXPORT int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                                    LPWSTR lpWideCharStr, int cchWideChar);
PLAT_EXPORT int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                                    LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar,
                                    LPBOOL lpUsedDefaultChar);

PLAT_EXPORT BOOL IsDBCSLeadByte(BYTE TestChar);
PLAT_EXPORT BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar);
