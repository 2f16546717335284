// The single values under the user's "Middle Server Setting" key that the form cache keeps beside it.
#include "dproc/services/webservice/middle_server_form.h"
#include "common/user_store.h"
#include "plat/win.h"

namespace {

// Reads and writes four-byte flags, and deletes values by name, under the registry key that
// OpenMiddleServerKey opens for a printer. Getters go through read_exact and the setters through
// replace. Each call opens the key, does its work and closes it again, so no handle outlives a
// call. A key that cannot be opened fails the call, except that GetMiddleServerUpdateFlag then
// answers 1.
bool read_exact(HANDLE hPrinter, LPCWSTR pszName, DWORD* pValue)
{
    HKEY hKey;
    if (!OpenMiddleServerKey(hPrinter, &hKey))
        return false;
    DWORD v = 0, cb = sizeof v, type = 0;
    // The size decides and the type is ignored, so RenewalFlag, written as REG_BINARY, and
    // ResetFlag, written as REG_DWORD, share this reader. A longer value fails with
    // ERROR_MORE_DATA; a two-byte one succeeds with cb 2 and is refused by the size test.
    const LONG rc = RegQueryValueExW(hKey, pszName, nullptr, &type, reinterpret_cast<BYTE*>(&v), &cb);
    RegCloseKey(hKey);
    // A value of any other size is not ours to interpret.
    if (rc != ERROR_SUCCESS || cb != sizeof v)
        return false;
    if (pValue)
        *pValue = v;
    return true;
}

BOOL replace(HANDLE hPrinter, LPCWSTR pszName, DWORD type, DWORD v)
{
    HKEY hKey;
    if (!OpenMiddleServerKey(hPrinter, &hKey))
        return FALSE;
    RegDeleteValueW(hKey, pszName);
    const LONG rc = RegSetValueExW(hKey, pszName, 0, type, reinterpret_cast<const BYTE*>(&v), sizeof v);
    RegCloseKey(hKey);
    return rc == ERROR_SUCCESS;
}

}  // namespace

BOOL GetMiddleServerRenewalFlag(HANDLE h, DWORD* p) { return read_exact(h, u"RenewalFlag", p); }
BOOL SetMiddleServerRenewalFlag(HANDLE h, DWORD v) { return replace(h, u"RenewalFlag", REG_BINARY, v); }
BOOL GetMiddleServerResetFlag(HANDLE h, DWORD* p) { return read_exact(h, u"ResetFlag", p); }
BOOL SetMiddleServerResetFlag(HANDLE h, DWORD v) { return replace(h, u"ResetFlag", REG_DWORD, v); }

DWORD GetMiddleServerUpdateFlag(HANDLE hPrinter)
{
    DWORD v = 1;
    return read_exact(hPrinter, u"UpdateFlag", &v) ? v : 1;
}

BOOL DeleteMiddleServerValue(HANDLE hPrinter, LPCWSTR pszName)
{
    HKEY hKey;
    if (!OpenMiddleServerKey(hPrinter, &hKey))
        return FALSE;
    const LONG rc = RegDeleteValueW(hKey, pszName);
    RegCloseKey(hKey);
    return rc == ERROR_SUCCESS;
}
