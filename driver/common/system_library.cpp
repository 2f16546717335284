/*
 * Joins the system folder and a library name in a fixed buffer, returning null rather than
 * truncating.
 */
#include "common/system_library.h"

#include <cstring>

HMODULE LoadSystemLibrary(LPCWSTR pszName) {
    WCHAR szPath[MAX_PATH];
    const UINT n = GetSystemDirectoryW(szPath, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return nullptr;
    UINT cchName = 0;
    while (pszName[cchName])
        ++cchName;
    // Counts backslash and terminator: with n = 19, a 239-character name just fits.
    if (n + 1 + cchName + 1 > MAX_PATH)
        return nullptr;
    szPath[n] = u'\\';
    std::memcpy(szPath + n + 1, pszName, (cchName + 1) * sizeof(WCHAR));
    return LoadLibraryW(szPath);
}
