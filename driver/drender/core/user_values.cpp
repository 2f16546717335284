// The job owner's per-user registry values: the user's hive by the thread's token, the user's printer key,
// and the output values a reset PDEV reads again.
#include "drender/core/user_values.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "drender/devmodel/model_state.h"

namespace {

const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(LONG_PTR(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(LONG_PTR(-2));

// Closes the key whatever the reader does with it.
struct Key {
    HKEY h = nullptr;
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() {
        if (h) RegCloseKey(h);
    }
};

// The standard text of a SID, for when the system's conversion fails.
bool FormatSid(const BYTE* sid, DWORD cbSid, std::u16string* text) {
    if (cbSid < 8 || sid[0] != SID_REVISION || sid[1] > SID_MAX_SUB_AUTHORITIES || cbSid < 8u + 4u * sid[1])
        return false;
    char part[48];
    std::string s = "S-1-";
    const BYTE* a = sid + 2;
    if (a[0] || a[1]) {
        std::snprintf(part, sizeof part, "0x%02X%02X%02X%02X%02X%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
    } else {
        const DWORD v = (DWORD(a[2]) << 24) | (DWORD(a[3]) << 16) | (DWORD(a[4]) << 8) | a[5];
        std::snprintf(part, sizeof part, "%u", v);
    }
    s += part;
    for (BYTE i = 0; i < sid[1]; ++i) {
        DWORD sub;
        std::memcpy(&sub, sid + 8 + 4 * i, sizeof sub);
        std::snprintf(part, sizeof part, "-%u", sub);
        s += part;
    }
    text->assign(s.begin(), s.end());
    return true;
}

// SID text of the thread's user, else the process's; empty when neither token tells.
std::u16string CallerSidText() {
    HANDLE token = nullptr;
    if (!OpenThreadToken(kCurrentThread, TOKEN_QUERY, FALSE, &token)) {
        if (GetLastError() != ERROR_NO_TOKEN || !OpenProcessToken(kCurrentProcess, TOKEN_QUERY, &token)) return {};
    }
    std::u16string sid;
    DWORD cch = 0;
    if (GetTokenUserSidText(token, nullptr, &cch) == ERROR_INSUFFICIENT_BUFFER && cch) {
        std::vector<WCHAR> buf(cch);
        if (GetTokenUserSidText(token, buf.data(), &cch) == ERROR_SUCCESS) sid.assign(buf.data());
    }
    CloseHandle(token);
    return sid;
}

std::vector<BYTE> PrinterInfo1(HANDLE printer) {
    DWORD need = 0;
    if (!printer || GetPrinterW(printer, 1, nullptr, 0, &need) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
        need < sizeof(PRINTER_INFO_1W))
        return {};
    std::vector<BYTE> buf(need);
    if (!GetPrinterW(printer, 1, buf.data(), need, &need)) return {};
    return buf;
}

// A sub-key of the user's printer key, created when missing; *created tells whether it was.
HKEY OpenUserPrinterSubKey(HANDLE printer, const char16_t* sub, bool* created) {
    std::u16string path;
    if (!GetUserPrinterKeyPath(printer, &path)) return nullptr;
    path += u"\\";
    path += sub;
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (OpenUserRegistryKey(path.c_str(), &key, &disposition) != ERROR_SUCCESS) return nullptr;
    *created = disposition == REG_CREATED_NEW_KEY;
    return key;
}

// The user interface keeps the output method as one byte; a DWORD as this reader's own default would be
// refused by it, so a new value takes the byte form and both forms are read by their low byte.
void ReadOutputMethod(HANDLE printer, BYTE* out) {
    bool created = false;
    Key k;
    k.h = OpenUserPrinterSubKey(printer, u"OutputMethod", &created);
    if (!k.h) return;
    if (created) {
        const BYTE zero = 0;
        RegSetValueExW(k.h, u"OutputMethodValue", 0, REG_BINARY, &zero, 1);
    }
    BYTE data[4] = {};
    DWORD cb = sizeof data, type = 0;
    if (RegQueryValueExW(k.h, u"OutputMethodValue", nullptr, &type, data, &cb) != ERROR_SUCCESS || cb == 0 ||
        cb > sizeof data || (type != REG_DWORD && type != REG_BINARY))
        return;
    *out = data[0];
}

// A text of at most cch - 1 characters into a field of cch; a longer or mistyped value leaves the field.
void ReadText(HANDLE printer, const char16_t* sub, const char16_t* name, WCHAR* field, DWORD cch) {
    bool created = false;
    Key k;
    k.h = OpenUserPrinterSubKey(printer, sub, &created);
    if (!k.h) return;
    if (created) {
        const WCHAR empty = 0;
        RegSetValueExW(k.h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(&empty), sizeof empty);
    }
    std::vector<WCHAR> tmp(cch, 0);
    DWORD cb = cch * sizeof(WCHAR), type = 0;
    if (RegQueryValueExW(k.h, name, nullptr, &type, reinterpret_cast<BYTE*>(tmp.data()), &cb) != ERROR_SUCCESS ||
        type != REG_SZ)
        return;
    tmp[cch - 1] = 0;
    std::memcpy(field, tmp.data(), cch * sizeof(WCHAR));
}

}  // namespace

DWORD GetTokenUserSidText(HANDLE token, LPWSTR buf, DWORD* pcch) {
    if (!pcch) return ERROR_INVALID_PARAMETER;
    DWORD need = 0;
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
        if (sid < info.data() || sid >= end || !FormatSid(sid, DWORD(end - sid), &text)) return ERROR_INVALID_SID;
    }
    const DWORD cchNeed = DWORD(text.size() + 1), cchHave = *pcch;
    *pcch = cchNeed;
    if (!buf || cchHave < cchNeed) return ERROR_INSUFFICIENT_BUFFER;
    std::memcpy(buf, text.c_str(), cchNeed * sizeof(WCHAR));
    return ERROR_SUCCESS;
}

LSTATUS OpenUserRegistryKey(LPCWSTR subKey, HKEY* key, DWORD* disposition) {
    if (!key) return ERROR_INVALID_PARAMETER;
    *key = nullptr;
    const std::u16string sub = subKey ? subKey : u"";
    const std::u16string sid = CallerSidText();
    if (!sid.empty()) {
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
    const std::vector<BYTE> info = PrinterInfo1(printer);
    if (info.empty()) return FALSE;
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
    std::memset(buf, 0, kUserNameCch * sizeof(WCHAR));
    DWORD need = 0;
    if (!printer || GetPrinterDriverW(printer, nullptr, 1, nullptr, 0, &need) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || need < sizeof(DRIVER_INFO_1W))
        return FALSE;
    std::vector<BYTE> info(need);
    if (!GetPrinterDriverW(printer, nullptr, 1, info.data(), need, &need)) return FALSE;
    DRIVER_INFO_1W d1;
    std::memcpy(&d1, info.data(), sizeof d1);
    if (!d1.pName) return FALSE;
    for (DWORD n = 0; n + 1 < kUserNameCch && d1.pName[n]; ++n) buf[n] = d1.pName[n];
    return TRUE;
}

BOOL GetUserPrinterKeyPath(HANDLE printer, std::u16string* path) {
    if (!path) return FALSE;
    WCHAR name[kUserNameCch], driver[kUserNameCch];
    if (!GetPrinterNameByHandle(printer, name, kUserNameCch) || !GetDriverNameByHandle(printer, driver)) return FALSE;
    // The settings pages store these values under the printer name without a shared printer's leading
    // backslashes (which would make an empty key level); the renderer must read them where they are.
    const WCHAR* p = name;
    while (*p == u'\\') ++p;
    if (!*p || !driver[0]) return FALSE;
    *path = u"Software\\";
    *path += devmodel::VendorWord();
    *path += u"\\";
    *path += driver;
    *path += u"\\";
    *path += p;
    return TRUE;
}

void ReadUserOutputValues(HANDLE printer, OEMDEV* oem) {
    if (!oem) return;
    BYTE method = oem->nOutputMethod;
    ReadOutputMethod(printer, &method);
    oem->nOutputMethod = method;
    WCHAR fileName[31], number[17];
    std::memcpy(fileName, oem->szBoxFileName, sizeof fileName);
    std::memcpy(number, oem->szBoxNumber, sizeof number);
    ReadText(printer, u"BoxFileName", u"BoxFileNameValue", fileName, 31);
    ReadText(printer, u"BoxNumber", u"BoxNumberValue", number, 17);
    std::memcpy(oem->szBoxFileName, fileName, sizeof fileName);
    std::memcpy(oem->szBoxNumber, number, sizeof number);
}
