/*
 * Turns the calling user into a registry path and opens keys there, and reads names and fixed-size
 * values for the code that builds such paths. The SID text comes from the thread or process token
 * and becomes the first level under HKEY_USERS; if it cannot be had, the openers use
 * HKEY_CURRENT_USER. Windows queries of unknown size run twice, first to learn the size and then
 * to fill a buffer of that size. No state is kept between calls, and a key that was opened belongs
 * to the caller.
 */
#include "common/user_keys.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// These are the pseudo handles GetCurrentProcess and GetCurrentThread return; they are not closed.
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(LONG_PTR(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(LONG_PTR(-2));
}  // namespace

BOOL FormatSidText(const void* sid, DWORD cbSid, std::u16string* text) {
    const auto* b = static_cast<const BYTE*>(sid);
    // A SID is 8 bytes of revision, count and authority, then 4 bytes for each sub-authority. With
    // a count of 2 at least 16 bytes are needed, and the count is checked before the loop below
    // relies on it.
    if (!b || !text || cbSid < 8 || b[0] != SID_REVISION || b[1] > SID_MAX_SUB_AUTHORITIES ||
        cbSid < 8u + 4u * b[1])
        return FALSE;
    char part[48];
    std::string s = "S-1-";
    const BYTE* a = b + 2;
    // The authority is a 48-bit big-endian number. It is printed in hex only when its top two
    // bytes are in use; otherwise the low four bytes hold it all, so 00 00 00 00 00 05 gives "5".
    if (a[0] || a[1]) {
        std::snprintf(part, sizeof part, "0x%02X%02X%02X%02X%02X%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
    } else {
        const DWORD v = (DWORD(a[2]) << 24) | (DWORD(a[3]) << 16) | (DWORD(a[4]) << 8) | a[5];
        std::snprintf(part, sizeof part, "%u", unsigned(v));
    }
    s += part;
    for (BYTE i = 0; i < b[1]; ++i) {
        DWORD sub;
        // Sub-authorities are in the machine's byte order, unlike the authority, and the copy
        // avoids an unaligned read.
        std::memcpy(&sub, b + 8 + 4 * size_t(i), sizeof sub);
        std::snprintf(part, sizeof part, "-%u", unsigned(sub));
        s += part;
    }
    text->assign(s.begin(), s.end());
    return TRUE;
}

DWORD GetTokenUserSidText(HANDLE token, LPWSTR buf, DWORD* pcch) {
    if (!pcch) return ERROR_INVALID_PARAMETER;
    DWORD need = 0;
    // The size query is expected to fail with ERROR_INSUFFICIENT_BUFFER; another error is a real
    // one and goes back to the caller.
    if (!GetTokenInformation(token, TokenUser, nullptr, 0, &need) && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return GetLastError();
    if (need < sizeof(TOKEN_USER)) return ERROR_INVALID_DATA;
    std::vector<BYTE> info(need);
    if (!GetTokenInformation(token, TokenUser, info.data(), need, &need)) return GetLastError();
    TOKEN_USER tu;
    std::memcpy(&tu, info.data(), sizeof tu);
    if (!IsValidSid(tu.User.Sid)) return ERROR_INVALID_SID;
    std::u16string text;
    LPWSTR converted = nullptr;
    if (ConvertSidToStringSidW(tu.User.Sid, &converted) && converted) {
        text = converted;
        LocalFree(converted);
    } else {
        // The SID lies inside the answer; only the bytes after it there can belong to it.
        const BYTE* sid = static_cast<const BYTE*>(tu.User.Sid);
        const BYTE* end = info.data() + info.size();
        if (sid < info.data() || sid >= end || !FormatSidText(sid, DWORD(end - sid), &text)) return ERROR_INVALID_SID;
    }
    // Both counts are in characters with the terminator. The caller's capacity is saved before
    // *pcch is overwritten, so a call with a null buffer learns the size and a second one fits.
    const DWORD cchNeed = DWORD(text.size() + 1), cchHave = *pcch;
    *pcch = cchNeed;
    if (!buf || cchHave < cchNeed) return ERROR_INSUFFICIENT_BUFFER;
    std::memcpy(buf, text.c_str(), cchNeed * sizeof(WCHAR));
    return ERROR_SUCCESS;
}

DWORD GetCallerSidText(std::u16string* sid) {
    HANDLE token = nullptr;
    if (!OpenThreadToken(kCurrentThread, TOKEN_QUERY, FALSE, &token)) {
        // Only a thread without a token falls back to the process. Other errors are returned, so
        // an impersonating thread is not given the SID of the process.
        if (GetLastError() != ERROR_NO_TOKEN) return GetLastError();
        if (!OpenProcessToken(kCurrentProcess, TOKEN_QUERY, &token)) return GetLastError();
    }
    DWORD cch = 0;
    DWORD e = GetTokenUserSidText(token, nullptr, &cch);
    if (e == ERROR_INSUFFICIENT_BUFFER && cch) {
        std::vector<WCHAR> buf(cch);
        e = GetTokenUserSidText(token, buf.data(), &cch);
        if (e == ERROR_SUCCESS) sid->assign(buf.data());
    }
    CloseHandle(token);
    return e;
}

LSTATUS OpenUserRegistryKey(LPCWSTR subKey, HKEY* key) { return OpenUserRegistryKeyEx(subKey, key, nullptr); }

LSTATUS OpenExistingUserRegistryKey(LPCWSTR subKey, HKEY* key) {
    if (!key) return ERROR_INVALID_PARAMETER;
    *key = nullptr;
    const std::u16string sub = subKey ? subKey : u"";
    std::u16string sid;
    if (GetCallerSidText(&sid) == ERROR_SUCCESS && !sid.empty()) {
        // An empty subKey opens the root of the hive; adding the backslash then would leave a path
        // with an empty last level.
        const std::u16string path = sub.empty() ? sid : sid + u"\\" + sub;
        return RegOpenKeyExW(HKEY_USERS, path.c_str(), 0, KEY_READ, key);
    }
    return RegOpenKeyExW(HKEY_CURRENT_USER, sub.c_str(), 0, KEY_READ, key);
}

LSTATUS OpenUserRegistryKeyEx(LPCWSTR subKey, HKEY* key, DWORD* disposition) {
    if (!key) return ERROR_INVALID_PARAMETER;
    *key = nullptr;
    const std::u16string sub = subKey ? subKey : u"";
    std::u16string sid;
    if (GetCallerSidText(&sid) == ERROR_SUCCESS && !sid.empty()) {
        const std::u16string path = sub.empty() ? sid : sid + u"\\" + sub;
        return RegCreateKeyExW(HKEY_USERS, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                               key, disposition);
    }
    return RegCreateKeyExW(HKEY_CURRENT_USER, sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, key, disposition);
}

BOOL GetPrinterNameByHandle(HANDLE printer, LPWSTR buf, DWORD cch) {
    if (!buf || !cch) return FALSE;
    buf[cch - 1] = 0;
    DWORD need = 0;
    if (!printer || GetPrinterW(printer, 1, nullptr, 0, &need) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
        need < sizeof(PRINTER_INFO_1W))
        return FALSE;
    // pName points into this buffer, so it must live until the name has been copied out.
    std::vector<BYTE> info(need);
    if (!GetPrinterW(printer, 1, info.data(), need, &need)) return FALSE;
    PRINTER_INFO_1W i1;
    std::memcpy(&i1, info.data(), sizeof i1);
    if (!i1.pName) return FALSE;
    DWORD n = 0;
    for (; n + 1 < cch && i1.pName[n]; ++n) buf[n] = i1.pName[n];
    buf[n] = 0;
    return TRUE;
}

BOOL GetDriverNameByHandle(HANDLE printer, LPWSTR buf) {
    if (!buf) return FALSE;
    // Clearing the whole buffer supplies the terminator, as the loop below stops one character
    // short of the end.
    std::memset(buf, 0, kUserKeyNameCch * sizeof(WCHAR));
    DWORD need = 0;
    if (!printer || GetPrinterDriverW(printer, nullptr, 1, nullptr, 0, &need) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || need < sizeof(DRIVER_INFO_1W))
        return FALSE;
    std::vector<BYTE> info(need);
    if (!GetPrinterDriverW(printer, nullptr, 1, info.data(), need, &need)) return FALSE;
    DRIVER_INFO_1W d1;
    std::memcpy(&d1, info.data(), sizeof d1);
    if (!d1.pName) return FALSE;
    for (DWORD n = 0; n + 1 < kUserKeyNameCch && d1.pName[n]; ++n) buf[n] = d1.pName[n];
    return TRUE;
}

bool ReadExactValue(HKEY key, LPCWSTR name, void* out, DWORD cb) {
    std::vector<BYTE> tmp(cb);
    DWORD got = cb, type = 0;
    // The type is not looked at, only the size. Reading into tmp keeps a failed query from
    // touching out.
    if (RegQueryValueExW(key, name, nullptr, &type, tmp.data(), &got) != ERROR_SUCCESS || got != cb) return false;
    std::memcpy(out, tmp.data(), cb);
    return true;
}
