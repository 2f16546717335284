#include "common/user_printer_key.h"

#include <cstring>

namespace {

const WCHAR kDefaultVendor[] = u"Halvane";
WCHAR g_szVendor[USER_KEY_VENDOR_CCH] = u"Halvane";

// Room for names longer than a key name, so that those are refused rather than cut.
constexpr DWORD kPrinterNameRoom = 4 * kUserKeyNameCch;

}  // namespace

void SetUserKeyVendorWord(LPCWSTR pszVendor) {
    const WCHAR* src = pszVendor && *pszVendor ? pszVendor : kDefaultVendor;
    size_t n = 0;
    while (n < USER_KEY_VENDOR_CCH - 1 && src[n]) ++n;
    std::memcpy(g_szVendor, src, n * sizeof(WCHAR));
    g_szVendor[n] = 0;
}

LPCWSTR GetUserKeyVendorWord() { return g_szVendor; }

BOOL BuildUserPrinterKeyPath(HANDLE hPrinter, std::u16string* pPath) {
    if (!pPath) return FALSE;
    WCHAR driver[kUserKeyNameCch];
    std::u16string name(kPrinterNameRoom, u'\0');
    if (!GetPrinterNameByHandle(hPrinter, name.data(), kPrinterNameRoom) || !GetDriverNameByHandle(hPrinter, driver))
        return FALSE;
    // A shared printer's leading backslashes would make an empty key level; the server and queue
    // names become two levels instead.
    const WCHAR* part = name.c_str();
    while (*part == u'\\') ++part;
    const std::u16string p(part);
    if (p.empty() || p.size() >= kUserKeyNameCch) return FALSE;
    *pPath = u"Software\\" + std::u16string(g_szVendor) + u"\\" + driver + u"\\" + p;
    return TRUE;
}

BOOL OpenUserPrinterKey(HANDLE hPrinter, HKEY* phKey) {
    std::u16string path;
    if (!phKey || !BuildUserPrinterKeyPath(hPrinter, &path)) return FALSE;
    return OpenUserRegistryKey(path.c_str(), phKey) == ERROR_SUCCESS;
}
