// Sibling paths: every library and data file is looked for in the folder of the module that asks.
#include "common/module_path.h"
#include "plat/win.h"

BOOL BuildSiblingPath(HMODULE hModule, LPCWSTR pszName, LPWSTR pszPath, DWORD cchPath)
{
    if (!pszPath || cchPath == 0)
        return FALSE;
    pszPath[0] = 0;
    WCHAR szModule[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameW(hModule, szModule, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH)
        return FALSE;
    DWORD cut = n;
    while (cut > 0 && szModule[cut - 1] != u'\\' && szModule[cut - 1] != u'/' && szModule[cut - 1] != u':')
        --cut;
    DWORD cchName = 0;
    while (pszName[cchName])
        ++cchName;
    if (cut + cchName + 1 > cchPath)
        return FALSE;
    for (DWORD i = 0; i < cut; ++i)
        pszPath[i] = szModule[i];
    for (DWORD i = 0; i <= cchName; ++i)
        pszPath[cut + i] = pszName[i];
    return TRUE;
}
