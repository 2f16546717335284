// Version, printer, country and folder tests.
#include <cstring>
#include <vector>

#include "dproc/model/environment/env_tests.h"
#include "plat/win.h"

int GetWinVersionKind()
{
    // The structure must state its own size before the call. Major 5 with a minor above 2 counts
    // as later, so 5.3 gives 4, while 3.51 gives -1.
    OSVERSIONINFOW vi = {};
    vi.dwOSVersionInfoSize = sizeof vi;
    if (!GetVersionExW(&vi) || vi.dwPlatformId != VER_PLATFORM_WIN32_NT)
        return -1;
    if (vi.dwMajorVersion == 4)
        return 0;
    if (vi.dwMajorVersion == 5)
        return vi.dwMinorVersion == 0 ? 1 : vi.dwMinorVersion == 1 ? 2 : vi.dwMinorVersion == 2 ? 3 : 4;
    return vi.dwMajorVersion > 5 ? 4 : -1;
}

BOOL IsVistaOrLater()
{
    OSVERSIONINFOW vi = {};
    vi.dwOSVersionInfoSize = sizeof vi;
    return GetVersionExW(&vi) && vi.dwPlatformId == VER_PLATFORM_WIN32_NT && vi.dwMajorVersion > 5;
}

BOOL IsPrinterRawOnly(HANDLE hPrinter)
{
    DWORD cb = 0;
    // This first call is expected to fail and only report the size needed. A size below the fixed
    // structure means the query itself failed.
    GetPrinterW(hPrinter, 5, nullptr, 0, &cb);
    if (cb < sizeof(PRINTER_INFO_5W))
        return FALSE;
    std::vector<BYTE> buf;
    try {
        buf.resize(cb);
    } catch (...) {
        return FALSE;
    }
    if (!GetPrinterW(hPrinter, 5, buf.data(), cb, &cb))
        return FALSE;
    PRINTER_INFO_5W pi;
    // The strings of the copy still point into buf, so they last no longer than it does.
    std::memcpy(&pi, buf.data(), sizeof pi);
    return (pi.Attributes & PRINTER_ATTRIBUTE_RAW_ONLY) != 0;
}

int GetUserCountryCode()
{
    WCHAR sz[16] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, sz, 16) <= 0)
        return 0;
    int n = 0;
    // The bound on n ends the loop after at most six digits, so the number cannot overflow.
    for (const WCHAR* p = sz; *p >= u'0' && *p <= u'9' && n < 100000; ++p)
        n = n * 10 + (*p - u'0');
    return n;
}

void JoinPath(LPWSTR pszDest, LPCWSTR pszFolder, LPCWSTR pszName)
{
    if (!pszDest || !pszFolder || !pszName)
        return;
    const int len = lstrlenW(pszFolder);
    // Source and destination may be the same buffer; the folder text is then already in place.
    if (pszDest != pszFolder)
        std::memmove(pszDest, pszFolder, (SIZE_T(len) + 1) * sizeof(WCHAR));
    int at = len;
    if (len > 1 && pszDest[len - 1] != u'\\')
        pszDest[at++] = u'\\';
    // The name overwrites the folder's terminator or follows the added backslash: "C:\tmp" gains
    // one, "C:\" keeps its own.
    std::memmove(pszDest + at, pszName, (SIZE_T(lstrlenW(pszName)) + 1) * sizeof(WCHAR));
}

BOOL FolderExists(LPCWSTR pszFolder)
{
    if (!pszFolder || !pszFolder[0])
        return FALSE;
    // The 8 extra characters cover a backslash, "*.*" and the terminator.
    std::vector<WCHAR> pattern(SIZE_T(lstrlenW(pszFolder)) + 8);
    JoinPath(pattern.data(), pszFolder, u"*.*");
    WIN32_FIND_DATAW fd;
    const HANDLE h = FindFirstFileW(pattern.data(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        FindClose(h);
        return TRUE;
    }
    // A folder whose listing is denied still exists.
    return GetLastError() == ERROR_ACCESS_DENIED;
}

BOOL IsFolderWritable(LPCWSTR pszFolder)
{
    if (!pszFolder)
        return FALSE;
    // A backslash, a 12-character test name and the terminator need 14 of the 16 extra characters.
    std::vector<WCHAR> path(SIZE_T(lstrlenW(pszFolder)) + 16);
    // The test file is made only where no file of its name is: a file of the folder is never
    // emptied or deleted by the test. A name in use moves the test to the next one.
    const WCHAR* const names[] = {u"~wr@tst~.tmp", u"~wr@tst1.tmp", u"~wr@tst2.tmp", u"~wr@tst3.tmp"};
    for (const WCHAR* name : names) {
        JoinPath(path.data(), pszFolder, name);
        // CREATE_NEW fails on an existing file, and delete-on-close removes the new one with its
        // handle.
        const HANDLE h = CreateFileW(path.data(), GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            return TRUE;
        }
        // Only a name in use is worth another try; any other error ends the test. Four names in
        // use also give FALSE.
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            return FALSE;
    }
    return FALSE;
}
