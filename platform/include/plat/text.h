// UTF-16 and 8-bit string functions, wsprintf, the bounded string functions and
// the formatter for format texts that come from data files.
#pragma once
#include <cstdarg>

#include "plat/types.h"
#include "plat/error.h"

#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

// Lengths and copies. Null strings count as empty; the n forms always terminate.
PLAT_EXPORT int lstrlenW(LPCWSTR lpString);
PLAT_EXPORT int lstrlenA(LPCSTR lpString);
PLAT_EXPORT LPWSTR lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2);
PLAT_EXPORT LPWSTR lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength);
PLAT_EXPORT LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
PLAT_EXPORT LPWSTR lstrcatW(LPWSTR lpString1, LPCWSTR lpString2);

// Word-sort comparisons as the user sees text ordered: -1, 0 or 1. The A forms
// read their text in the ANSI code page.
PLAT_EXPORT int lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2);
PLAT_EXPORT int lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2);
PLAT_EXPORT int lstrcmpA(LPCSTR lpString1, LPCSTR lpString2);
PLAT_EXPORT int lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2);

// The C runtime's comparisons: A to Z fold to lower case, everything else by value.
PLAT_EXPORT int _wcsicmp(const WCHAR* string1, const WCHAR* string2);
PLAT_EXPORT int _wcsnicmp(const WCHAR* string1, const WCHAR* string2, size_t count);
PLAT_EXPORT int _stricmp(const char* string1, const char* string2);
PLAT_EXPORT int _strnicmp(const char* string1, const char* string2, size_t count);

// Leading white space and one sign, then decimal digits; out of range saturates.
PLAT_EXPORT int _wtoi(const WCHAR* str);
PLAT_EXPORT LONG _wtol(const WCHAR* str);

// Any output may be null; each component is cut to its _MAX_ size, terminator included.
PLAT_EXPORT void _wsplitpath(const WCHAR* path, WCHAR* drive, WCHAR* dir, WCHAR* fname, WCHAR* ext);

// A pointer whose upper bits are zero is one character, converted and returned in the low word.
PLAT_EXPORT LPWSTR CharUpperW(LPWSTR lpsz);
PLAT_EXPORT LPWSTR CharLowerW(LPWSTR lpsz);
PLAT_EXPORT DWORD CharUpperBuffW(LPWSTR lpsz, DWORD cchLength);

// wsprintf: %[-][#][0][width][.precision][size]type with size h, l, ll, I64 or w and type
// c C d i u x X o p s S; %s takes the function's own width, %hs 8-bit, %ls UTF-16, %S
// the other width; %d is 32 bits even with l. No floating point. Output is at most
// 1024 units with the terminator; the result is the count written without it.
PLAT_EXPORT int wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...);
PLAT_EXPORT int wvsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, va_list arglist);
PLAT_EXPORT int wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...);
PLAT_EXPORT int wvsprintfA(LPSTR lpOut, LPCSTR lpFmt, va_list arglist);

// Bounded forms: they never write past the buffer, always terminate it (when it has
// room for anything) and report a cut text with STRSAFE_E_INSUFFICIENT_BUFFER.
#define STRSAFE_MAX_CCH 2147483647
#define STRSAFE_E_INSUFFICIENT_BUFFER ((HRESULT)0x8007007AL)
#define STRSAFE_E_INVALID_PARAMETER ((HRESULT)0x80070057L)
#define STRSAFE_E_END_OF_FILE ((HRESULT)0x80070026L)

PLAT_EXPORT HRESULT StringCchPrintfW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszFormat, ...);
PLAT_EXPORT HRESULT StringCchVPrintfW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszFormat, va_list argList);
PLAT_EXPORT HRESULT StringCbPrintfW(LPWSTR pszDest, size_t cbDest, LPCWSTR pszFormat, ...);
PLAT_EXPORT HRESULT StringCchCopyW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszSrc);
PLAT_EXPORT HRESULT StringCchCatW(LPWSTR pszDest, size_t cchDest, LPCWSTR pszSrc);
PLAT_EXPORT HRESULT StringCchLengthW(LPCWSTR psz, size_t cchMax, size_t* pcchLength);

// Format texts read from data files (message texts, labels) are never trusted: only
// conversions whose argument is supplied and of the right kind are substituted, in
// order; any other % conversion, and every one past the last argument, is copied as
// written. An integer conversion takes an integer argument (a 64-bit one only with
// %I64 or %ll), %s and its forms a string of either width, %c a character; %p is
// never substituted. Same rules and results as StringCchPrintfW otherwise.
enum PlatFmtKind : DWORD {
    PLATFMT_INT = 1,
    PLATFMT_UINT = 2,
    PLATFMT_INT64 = 3,
    PLATFMT_UINT64 = 4,
    PLATFMT_WSTR = 5,
    PLATFMT_STR = 6,
    PLATFMT_WCHAR = 7,
};
struct PlatFmtArg {
    DWORD kind;   // PlatFmtKind
    union {
        INT i;
        UINT u;
        LONGLONG i64;
        ULONGLONG u64;
        LPCWSTR wsz;
        LPCSTR sz;
        WCHAR wch;
    } v;
};
static_assert(sizeof(PlatFmtArg) == 16);

inline PlatFmtArg PlatFmtInt(INT x) { PlatFmtArg a{}; a.kind = PLATFMT_INT; a.v.i = x; return a; }
inline PlatFmtArg PlatFmtUInt(UINT x) { PlatFmtArg a{}; a.kind = PLATFMT_UINT; a.v.u = x; return a; }
inline PlatFmtArg PlatFmtInt64(LONGLONG x) { PlatFmtArg a{}; a.kind = PLATFMT_INT64; a.v.i64 = x; return a; }
inline PlatFmtArg PlatFmtUInt64(ULONGLONG x) { PlatFmtArg a{}; a.kind = PLATFMT_UINT64; a.v.u64 = x; return a; }
inline PlatFmtArg PlatFmtWStr(LPCWSTR x) { PlatFmtArg a{}; a.kind = PLATFMT_WSTR; a.v.wsz = x; return a; }
inline PlatFmtArg PlatFmtStr(LPCSTR x) { PlatFmtArg a{}; a.kind = PLATFMT_STR; a.v.sz = x; return a; }
inline PlatFmtArg PlatFmtWChar(WCHAR x) { PlatFmtArg a{}; a.kind = PLATFMT_WCHAR; a.v.wch = x; return a; }

PLAT_EXPORT HRESULT PlatFormatMessageText(LPWSTR pszDest, size_t cchDest, LPCWSTR pszFormat,
                                          const PlatFmtArg* args, size_t cArgs);
