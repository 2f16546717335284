/*
 * Turns the version GetVersionExW reports into one small code, chosen by major version and then by
 * platform id or minor version.
 */
#include "duicore/os_version.h"

#include "plat/win.h"

int OsVersionCodeOf(DWORD dwMajor, DWORD dwMinor, DWORD dwPlatformId) {
    if (dwMajor == 4) {
        if (dwPlatformId == VER_PLATFORM_WIN32_NT)
            return 102;
        if (dwPlatformId == OS_PLATFORM_WIN32_WINDOWS)
            return dwMinor == 0 ? 2 : 3;
        return -1;
    }
    if (dwMajor == 5) {
        if (dwMinor == 0)
            return 103;
        // Each 5.x minor other than 0 and 2 lands on 104, not just 1.
        return dwMinor == 2 ? 105 : 104;
    }
    return -1;
}

int GetOsVersionCode() {
    OSVERSIONINFOW vi = {};
    vi.dwOSVersionInfoSize = sizeof vi;
    if (!GetVersionExW(&vi))
        return -1;
    return OsVersionCodeOf(vi.dwMajorVersion, vi.dwMinorVersion, vi.dwPlatformId);
}
