/*
 * Builds the printer part of a key path in the caller's buffer. GetJobPrinterKeyName compares the
 * job's machine with this computer and passes a prefix, or null, to GetPrinterKeyName. That one
 * copies the name, puts the prefix in front, or, for a "CSR|" name, reads the last part from the
 * registry.
 */
#include "common/printer_key_name.h"

#include <cstring>
#include <string>

namespace {

constexpr WCHAR kCsrPrefix[] = u"CSR|";
constexpr size_t kCsrPrefixCch = 4;

size_t Length(LPCWSTR s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

// Does not look for the end of s itself, so callers compare lengths first.
bool StartsWith(LPCWSTR s, LPCWSTR prefix, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (s[i] != prefix[i]) return false;
    return true;
}

}  // namespace

DWORD GetPrinterKeyName(LPCWSTR name, LPCWSTR computer, LPWSTR out, DWORD cch) {
    if (!name || !out || !cch) return ERROR_INVALID_PARAMETER;
    while (*name == u'\\') ++name;
    const size_t n = Length(name);
    const bool csr = n >= kCsrPrefixCch && StartsWith(name, kCsrPrefix, kCsrPrefixCch);
    if (!csr) {
        const size_t c = computer ? Length(computer) : 0;
        // The backslash test keeps a longer computer name from matching: with computer "PC1",
        // "PC1\Laser" is copied as it is, while "PC10\Laser" becomes "PC1\PC10\Laser".
        if (!computer || (n > c && StartsWith(name, computer, c) && name[c] == u'\\')) {
            if (n + 1 > cch) return ERROR_INSUFFICIENT_BUFFER;
            std::memcpy(out, name, (n + 1) * sizeof(WCHAR));
            return ERROR_SUCCESS;
        }
        // The 2 covers the backslash and the terminator: "PC1" and "Laser" need 3 + 5 + 2 = 10
        // characters.
        if (c + n + 2 > cch) return ERROR_INSUFFICIENT_BUFFER;
        std::memcpy(out, computer, c * sizeof(WCHAR));
        out[c] = u'\\';
        std::memcpy(out + c + 1, name, (n + 1) * sizeof(WCHAR));
        return ERROR_SUCCESS;
    }
    const std::u16string rest(name + kCsrPrefixCch);
    const size_t slash = rest.find(u'\\');
    if (slash == std::u16string::npos) return ERROR_INVALID_PARAMETER;
    // Room for server, backslash and terminator; this also keeps the size computed for the query
    // below from wrapping under zero.
    if (slash + 2 > cch) return ERROR_INSUFFICIENT_BUFFER;
    const std::u16string server = rest.substr(0, slash), printer = rest.substr(slash + 1);
    const std::u16string path =
        u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\Client Side Rendering Print "
        u"Provider\\Servers\\" + server + u"\\Printers\\" + printer;
    HKEY key = nullptr;
    if (const LSTATUS e = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key)) return DWORD(e);
    std::memcpy(out, server.c_str(), server.size() * sizeof(WCHAR));
    const size_t used = server.size() + 1;
    out[used - 1] = u'\\';
    out[used] = 0;
    // One character stays for a terminator the stored text may lack.
    DWORD cb = DWORD((cch - used - 1) * sizeof(WCHAR)), type = 0;
    const LSTATUS e = RegQueryValueExW(key, u"Printer Driver", nullptr, &type, reinterpret_cast<BYTE*>(out + used), &cb);
    RegCloseKey(key);
    if (e != ERROR_SUCCESS || type != REG_SZ) {
        // The query may have written here, so a failure leaves just the server and its backslash.
        out[used] = 0;
        return e != ERROR_SUCCESS ? DWORD(e) : DWORD(ERROR_INVALID_DATA);
    }
    out[used + cb / sizeof(WCHAR)] = 0;
    return ERROR_SUCCESS;
}

DWORD GetJobPrinterKeyName(LPCWSTR name, LPCWSTR machine, LPWSTR out) {
    WCHAR computer[kUserKeyNameCch] = {};
    DWORD cch = kUserKeyNameCch;
    const bool haveComputer = GetComputerNameW(computer, &cch) != FALSE;
    bool other = false;
    // Without a machine name or a computer name nothing can be compared, and the printer name gets
    // no prefix.
    if (machine && haveComputer) {
        const size_t m = Length(machine), c = Length(computer);
        other = m != c || !StartsWith(machine, computer, c);
    }
    return GetPrinterKeyName(name, other ? computer : nullptr, out, kUserKeyNameCch);
}
