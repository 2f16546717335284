// Profile download tool. The file name comes from the device description; it names a file in the
// registered folder and nothing else, so a name with a separator or a dot-only name is refused.
#include <cstring>

#include "dproc/services/device/dl_manager.h"
#include "dproc/model/options/option_names.h"

namespace {

// Locates the download tool, tells whether it is there and starts it. GetDLManagerPath takes the
// configured file name or the default, checks it, and joins it to the folder stored under the
// tool's App Paths key. An empty path is the one sign of failure, and the other two functions rest
// on it.
bool plain_file_name(LPCWSTR psz)
{
    if (!psz[0] || lstrcmpW(psz, u".") == 0 || lstrcmpW(psz, u"..") == 0)
        return false;
    for (; *psz; ++psz)
        if (*psz == u'\\' || *psz == u'/' || *psz == u':')
            return false;
    return true;
}

}  // namespace

void GetDLManagerPath(LPWSTR pszPath)
{
    // Set first so that every early return leaves the empty text. The caller's buffer must hold
    // DLMANAGER_PATH_CCH characters.
    pszPath[0] = 0;
    WCHAR szFile[257] = {};
    char szAnsi[257] = {};
    // The setting may fill its 256 bytes without a terminator; the extra byte supplies it.
    std::memcpy(szAnsi, g_DescriptionSettings.szDLManagerFile, 256);
    if (szAnsi[0])
        MultiByteToWideChar(CP_ACP, 0, szAnsi, -1, szFile, 257);
    if (!szFile[0])
        lstrcpynW(szFile, DLMANAGER_DEFAULT_FILE, 257);
    if (!plain_file_name(szFile))
        return;
    WCHAR szKey[400] = u"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
    const int used = lstrlenW(szKey);
    // The prefix is 64 characters and the name at most 256, so the key fits in 400 uncut.
    lstrcpynW(szKey + used, szFile, 400 - used);
    HKEY hKey;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, szKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return;
    // One unit more than the value may fill: a stored text without its terminator still ends.
    WCHAR szFolder[DLMANAGER_PATH_CCH + 1] = {};
    DWORD cb = DLMANAGER_PATH_CCH * sizeof(WCHAR), type = 0;
    if (RegQueryValueExW(hKey, u"Path", nullptr, &type, reinterpret_cast<LPBYTE>(szFolder), &cb) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        int n = lstrlenW(szFolder);
        const int cchFile = lstrlenW(szFile);
        const bool slash = n > 0 && szFolder[n - 1] == u'\\';
        // The strict comparison leaves room for the terminator. A folder of 8 characters without a
        // backslash and the 12-character default name make 8 + 1 + 12 = 21.
        if (n + (slash ? 0 : 1) + cchFile < DLMANAGER_PATH_CCH) {
            std::memcpy(pszPath, szFolder, n * sizeof(WCHAR));
            if (!slash)
                pszPath[n++] = u'\\';
            std::memcpy(pszPath + n, szFile, (cchFile + 1) * sizeof(WCHAR));
        }
    }
    RegCloseKey(hKey);
}

PLAT_EXPORT BOOL IsInstalledDLManager()
{
    WCHAR szPath[DLMANAGER_PATH_CCH] = {};
    GetDLManagerPath(szPath);
    if (!szPath[0])
        return FALSE;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(szPath, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(h);
    return TRUE;
}

BOOL RunDLManager()
{
    if (!IsInstalledDLManager())
        return FALSE;
    WCHAR szPath[DLMANAGER_PATH_CCH] = {};
    GetDLManagerPath(szPath);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // The path goes in as the application name with no command line, so spaces in the folder
    // cannot split it.
    const BOOL ok = CreateProcessW(szPath, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    if (ok) {
        // Closing these handles does not end the tool; it runs on independently.
        if (pi.hThread)
            CloseHandle(pi.hThread);
        if (pi.hProcess)
            CloseHandle(pi.hProcess);
    }
    return ok;
}
