// Facts about the system, the user and the clock, each settable by tests and the host;
// the environment; and the C runtime's rand/srand sequence.
#pragma once
// The C library's declarations of rand and srand must be seen before the names are mapped below.
#include <cstdlib>

#include "plat/types.h"
#include "plat/error.h"

#ifndef ERROR_BUFFER_OVERFLOW
#define ERROR_BUFFER_OVERFLOW 111L
#endif

// ---- Settable facts -------------------------------------------------------------
// Text values; NULL restores the default. Numbers are decimal or 0x-prefixed hex.
enum PlatSystemFact : DWORD {
    PLATFACT_COMPUTER_NAME = 1,     // default: the host name, upper case, at most 15 characters
    PLATFACT_USER_NAME = 2,         // default: the Linux user
    PLATFACT_SYSTEM_DIRECTORY = 3,  // default: C:\Windows\system32
    PLATFACT_WINDOWS_DIRECTORY = 4, // default: C:\Windows
    PLATFACT_VERSION = 5,           // "major.minor.build"; default 10.0.19045
    PLATFACT_USER_LCID = 6,         // default 0x0409; also the user's UI language unless that is set
    PLATFACT_SYSTEM_LCID = 7,       // default 0x0409
    PLATFACT_UI_LANGUAGE = 8,       // default: the language of the user's LCID
    PLATFACT_COUNTRY = 9,           // the user's own LOCALE_ICOUNTRY over the locale's; default none
    PLATFACT_MEASURE = 10,          // the user's own LOCALE_IMEASURE ("0" metric, "1" US); default none
    PLATFACT_ACP = 11,              // the ANSI code page, as PlatSetACP
    PLATFACT_CLOCK = 12,            // "YYYY-MM-DD hh:mm:ss[.mmm]" UTC, frozen; default: the real clock
    PLATFACT_TICKS = 13,            // tick count in ms that only Sleep advances; default: the real ticks
    PLATFACT_PRINT_SERVER = 14,     // another machine's name whose queues this spooler serves as a print
                                    // server: "\\NAME\QUEUE" opens QUEUE under that name; default none
};

// FALSE with ERROR_INVALID_PARAMETER for an unknown fact or a value out of its range.
PLAT_EXPORT BOOL PlatSetSystemFact(DWORD fact, LPCWSTR value);
// Every fact back to its default.
PLAT_EXPORT void PlatResetSystemFacts();

// ---- Version --------------------------------------------------------------------
#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 0x0000001

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;   // +0
    DWORD dwMajorVersion;        // +4
    DWORD dwMinorVersion;        // +8
    DWORD dwBuildNumber;         // +12
    DWORD dwPlatformId;          // +16
    WCHAR szCSDVersion[128];     // +20
};
typedef OSVERSIONINFOW* LPOSVERSIONINFOW;
typedef OSVERSIONINFOW* POSVERSIONINFOW;
struct OSVERSIONINFOEXW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
    WORD wServicePackMajor;      // +276
    WORD wServicePackMinor;      // +278
    WORD wSuiteMask;             // +280
    BYTE wProductType;           // +282
    BYTE wReserved;              // +283
};
typedef OSVERSIONINFOEXW* LPOSVERSIONINFOEXW;
static_assert(sizeof(OSVERSIONINFOW) == 276 && offsetof(OSVERSIONINFOW, szCSDVersion) == 20);
static_assert(sizeof(OSVERSIONINFOEXW) == 284 && offsetof(OSVERSIONINFOEXW, wServicePackMajor) == 276);
static_assert(offsetof(OSVERSIONINFOEXW, wProductType) == 282);

// dwOSVersionInfoSize must be the size of one of the two records.
PLAT_EXPORT BOOL GetVersionExW(LPOSVERSIONINFOW lpVersionInformation);

// ---- Names and folders ----------------------------------------------------------
#define MAX_COMPUTERNAME_LENGTH 15
#define UNLEN 256

// Length without the terminator, or the size needed with it when uSize is too small.
PLAT_EXPORT UINT GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize);
PLAT_EXPORT UINT GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize);
// The 32-bit programs' system folder, "SysWOW64" in the Windows folder as on a 64-bit system; sized as above.
PLAT_EXPORT UINT GetSystemWow64DirectoryW(LPWSTR lpBuffer, UINT uSize);
// *nSize: in, the buffer's size; out, the length (success) or the size needed (ERROR_BUFFER_OVERFLOW).
PLAT_EXPORT BOOL GetComputerNameW(LPWSTR lpBuffer, LPDWORD nSize);
// *pcbBuffer in characters: out, the length with the terminator, or the size needed (ERROR_INSUFFICIENT_BUFFER).
PLAT_EXPORT BOOL GetUserNameW(LPWSTR lpBuffer, LPDWORD pcbBuffer);

// ---- Locale ---------------------------------------------------------------------
typedef DWORD LCTYPE;
#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define LANG_JAPANESE 0x11
#define SUBLANG_DEFAULT 0x01
#define LANGIDFROMLCID(lcid) ((WORD)(lcid))
#define PRIMARYLANGID(lgid) ((WORD)(lgid) & 0x3ff)
#define MAKELCID(lgid, srtid) ((DWORD)((((DWORD)((WORD)(srtid))) << 16) | ((DWORD)((WORD)(lgid)))))
#define LOCALE_NEUTRAL 0x0000
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_NOUSEROVERRIDE 0x80000000
#define LOCALE_RETURN_NUMBER 0x20000000
#define LOCALE_ILANGUAGE 0x00000001
#define LOCALE_ICOUNTRY 0x00000005
#define LOCALE_IDEFAULTCODEPAGE 0x0000000B
#define LOCALE_IMEASURE 0x0000000D
#define LOCALE_SDECIMAL 0x0000000E
#define LOCALE_STHOUSAND 0x0000000F
#define LOCALE_SISO639LANGNAME 0x00000059
#define LOCALE_SISO3166CTRYNAME 0x0000005A
#define LOCALE_IDEFAULTANSICODEPAGE 0x00001004

PLAT_EXPORT LCID GetUserDefaultLCID();
PLAT_EXPORT LCID GetSystemDefaultLCID();
PLAT_EXPORT LANGID GetUserDefaultLangID();
PLAT_EXPORT LANGID GetUserDefaultUILanguage();
// Characters written with the terminator (needed, when cchData is 0); 0 on failure with
// ERROR_INVALID_PARAMETER (unknown locale), ERROR_INVALID_FLAGS or ERROR_INSUFFICIENT_BUFFER.
PLAT_EXPORT int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData);

// ---- Time -----------------------------------------------------------------------
PLAT_EXPORT void GetSystemTime(LPSYSTEMTIME lpSystemTime);
PLAT_EXPORT void GetLocalTime(LPSYSTEMTIME lpSystemTime);
PLAT_EXPORT void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
PLAT_EXPORT BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
PLAT_EXPORT BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
PLAT_EXPORT DWORD GetTickCount();
PLAT_EXPORT ULONGLONG GetTickCount64();
// A test's tick clock (PLATFACT_TICKS): while it is set, Sleep moves it on instead of waiting.
// TRUE when it was set and has moved.
PLAT_EXPORT BOOL PlatAdvanceTestTicks(DWORD dwMilliseconds);

// ---- Debugger output ------------------------------------------------------------
// No debugger listens here: the texts are kept (up to 64 KiB, oldest dropped) for the tests.
PLAT_EXPORT void OutputDebugStringW(LPCWSTR lpOutputString);
PLAT_EXPORT void OutputDebugStringA(LPCSTR lpOutputString);
// Copies what was written since the last call (texts joined by newlines), clears it and returns
// its length; with a null buffer or 0 only the length is returned and nothing is cleared.
PLAT_EXPORT DWORD PlatTakeDebugOutput(LPWSTR lpBuffer, DWORD cchBuffer);
PLAT_EXPORT BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
PLAT_EXPORT BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);

// ---- Identity of the process, GUIDs ---------------------------------------------
PLAT_EXPORT DWORD GetCurrentProcessId();
PLAT_EXPORT DWORD GetCurrentThreadId();
PLAT_EXPORT HRESULT CoCreateGuid(GUID* pguid);

// ---- Environment ----------------------------------------------------------------
// COMPUTERNAME, USERNAME, windir and SystemRoot answer from the facts above; other
// names from the process environment, matched without regard to case when no exact
// name exists. Length without the terminator, or the size needed with it.
PLAT_EXPORT DWORD GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize);
// Size of the result with its terminator; the buffer is written only when it is large enough.
PLAT_EXPORT DWORD ExpandEnvironmentStringsW(LPCWSTR lpSrc, LPWSTR lpDst, DWORD nSize);

// nNumber x nNumerator / nDenominator over the 64-bit product, rounded half away from zero; -1 when the
// denominator is 0 or the result does not fit.
PLAT_EXPORT int MulDiv(int nNumber, int nNumerator, int nDenominator);

// ---- rand and srand -------------------------------------------------------------
// The driver relies on the original runtime's generator: per thread, seeded 1, the
// sequence seed * 214013 + 2531011 read as bits 16-30, range 0..32767. Code that
// includes this header and calls rand() and srand() gets it; the C library's own
// generator stays untouched for everything else in the process.
PLAT_EXPORT int PlatRand() noexcept;
PLAT_EXPORT void PlatSrand(unsigned int seed) noexcept;
namespace std {
using ::PlatRand;
using ::PlatSrand;
}
#undef RAND_MAX
#define RAND_MAX 0x7FFF
#define rand PlatRand
#define srand PlatSrand
