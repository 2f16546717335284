/*
 * Classifies a printer by probing the local registry for its queue key, without calling the
 * spooler.
 */
#include "common/remote_printer.h"

#include <string>

#include "common/user_keys.h"

BOOL PrinterNameIsRemote(LPCWSTR pszPrinter) {
    if (!pszPrinter) return FALSE;
    size_t n = 0;
    while (n < kUserKeyNameCch - 1 && pszPrinter[n]) ++n;
    std::u16string name(pszPrinter, n);
    // A backslash would split the name into subkeys; \\srv\q1 is looked up as ,,srv,q1.
    for (auto& c : name)
        if (c == u'\\') c = u',';
    const std::u16string path = u"System\\CurrentControlSet\\Control\\Print\\Printers\\" + name;
    HKEY hKey = nullptr;
    const LSTATUS e = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &hKey);
    if (e == ERROR_SUCCESS) RegCloseKey(hKey);
    return e == ERROR_FILE_NOT_FOUND;
}
