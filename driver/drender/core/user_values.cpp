// The job owner's per-user registry values: the user's hive by the thread's token, the user's printer key,
// and the output values a reset PDEV reads again.
#include "drender/core/user_values.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/stored_count.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/model_state.h"

namespace {

// A sub-key of the user's printer key, created when missing; *created tells whether it was.
HKEY OpenUserPrinterSubKey(HANDLE printer, const char16_t* sub, bool* created) {
    std::u16string path;
    if (!GetUserPrinterKeyPath(printer, &path)) return nullptr;
    path += u"\\";
    path += sub;
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (OpenUserRegistryKeyEx(path.c_str(), &key, &disposition) != ERROR_SUCCESS) return nullptr;
    *created = disposition == REG_CREATED_NEW_KEY;
    return key;
}

// The user interface keeps the output method as one byte; a DWORD as this reader's own default would be
// refused by it, so a new value takes the byte form and both forms are read by their low byte.
void ReadOutputMethod(HANDLE printer, BYTE* out) {
    bool created = false;
    UserKey k;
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
    UserKey k;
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
    // An output method the administrator fixed is not the user's to choose.
    devmodel::ApplyFixedOutputMethod(&method, printer);
    oem->nOutputMethod = method;
    WCHAR fileName[31], number[17];
    std::memcpy(fileName, oem->szBoxFileName, sizeof fileName);
    std::memcpy(number, oem->szBoxNumber, sizeof number);
    ReadText(printer, u"BoxFileName", u"BoxFileNameValue", fileName, 31);
    ReadText(printer, u"BoxNumber", u"BoxNumberValue", number, 17);
    std::memcpy(oem->szBoxFileName, fileName, sizeof fileName);
    std::memcpy(oem->szBoxNumber, number, sizeof number);
}

namespace {

// A value of at most `cb` bytes; FALSE when it is missing or larger.
bool ValueFits(HKEY key, LPCWSTR name, DWORD cb) {
    std::vector<BYTE> tmp(cb ? cb : 1);
    DWORD got = cb, type = 0;
    return RegQueryValueExW(key, name, nullptr, &type, tmp.data(), &got) == ERROR_SUCCESS;
}

void EnsureValue(HANDLE printer, const char16_t* sub, const char16_t* name, DWORD cbRead, DWORD type,
                 const void* data, DWORD cb) {
    bool created = false;
    UserKey k;
    k.h = OpenUserPrinterSubKey(printer, sub, &created);
    if (!k.h || ValueFits(k.h, name, cbRead)) return;
    RegSetValueExW(k.h, name, 0, type, static_cast<const BYTE*>(data), cb);
}

std::u16string Numbered(const char16_t* stem, DWORD n) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", n);
    std::u16string s = stem;
    for (const char* p = digits; *p; ++p) s += char16_t(*p);
    return s;
}

// At most cb bytes into out (zero-filled first); FALSE when missing or larger.
bool ReadAtMost(HKEY key, LPCWSTR name, void* out, DWORD cb) {
    std::vector<BYTE> tmp(cb, 0);
    DWORD got = cb, type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, tmp.data(), &got) != ERROR_SUCCESS) return false;
    std::memset(out, 0, cb);
    std::memcpy(out, tmp.data(), got);
    return true;
}

template <size_t N> void Terminate(WCHAR (&text)[N]) { text[N - 1] = 0; }

BOOL ReadPaperProfileDefault(HANDLE printer, const char16_t* name, DWORD* value) {
    if (!value) return FALSE;
    WCHAR printerName[kUserNameCch], driver[kUserNameCch];
    if (!GetPrinterNameByHandle(printer, printerName, kUserNameCch) || !GetDriverNameByHandle(printer, driver))
        return FALSE;
    const WCHAR* p = printerName;
    while (*p == u'\\') ++p;
    const std::u16string path = std::u16string(u"Software\\") + devmodel::VendorWord() + u"\\" + driver + u"\\" + p +
                                u"\\PaperProfileDefault";
    UserKey k;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &k.h) != ERROR_SUCCESS) return FALSE;
    DWORD v = 0;
    if (!ReadExactValue(k.h, name, &v, sizeof v)) return FALSE;
    *value = v;
    return TRUE;
}

}  // namespace

void EnsureUserBoxValues(HANDLE printer) {
    static const WCHAR kEmpty[] = u"";
    static const WCHAR kNoName[] = u"NoName";
    EnsureValue(printer, u"BoxName", u"BoxNameValue", 514, REG_SZ, kEmpty, sizeof kEmpty);
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    if (model && model->BoxFolderName_Default)
        EnsureValue(printer, u"BoxFolderName", u"BoxFolderNameValue", 514, REG_SZ, kNoName, sizeof kNoName);
    else
        EnsureValue(printer, u"BoxFolderName", u"BoxFolderNameValue", 514, REG_SZ, kEmpty, sizeof kEmpty);
    EnsureValue(printer, u"BoxFolderPassword", u"BoxFolderPasswordValue", 274, REG_BINARY, kEmpty, 0);
}

HKEY OpenInterSheetListKey(LPCWSTR machine, LPCWSTR printer, LPCWSTR driver, LONG list) {
    if (!printer || !driver || !driver[0]) return nullptr;
    while (*printer == u'\\') ++printer;
    WCHAR resolved[kUserNameCch];
    if (GetJobPrinterKeyName(printer, machine, resolved) != ERROR_SUCCESS) return nullptr;
    char number[16];
    std::snprintf(number, sizeof number, "%d", list);
    std::u16string path = std::u16string(u"Software\\") + devmodel::VendorWord() + u"\\" + driver + u"\\" + resolved +
                          u"\\InterSheetList";
    for (const char* p = number; *p; ++p) path += char16_t(*p);
    HKEY key = nullptr;
    return OpenUserRegistryKey(path.c_str(), &key) == ERROR_SUCCESS ? key : nullptr;
}

InterSheetList* LoadJobInterSheetList(LPCWSTR machine, LPCWSTR printer, LPCWSTR driver, LONG list) {
    auto* header = static_cast<InterSheetList*>(GlobalAlloc(GPTR, sizeof(InterSheetList)));
    if (!header) return nullptr;
    UserKey k;
    k.h = OpenInterSheetListKey(machine, printer, driver, list);
    if (!k.h) return header;
    WCHAR name[INTERSHEET_NAME_CCH] = {};
    if (ReadAtMost(k.h, u"InterSheetListName", name, sizeof name)) {
        Terminate(name);
        std::memcpy(header->InterSheetListName, name, sizeof name);
    }
    DWORD count = 0;
    // A stored count beyond what a list can hold is damage; only the rows a list can have are looked for.
    ReadStoredCount(k.h, u"ISPageListNum", INTERSHEET_MAX_ROWS, &count);
    if (count) {
        auto* rows = static_cast<ISPageListData*>(GlobalAlloc(GPTR, size_t(count) * sizeof(ISPageListData)));
        if (!rows) {
            GlobalFree(header);
            return nullptr;
        }
        DWORD kept = 0;
        for (DWORD i = 0; i < count; ++i) {
            if (!ReadExactValue(k.h, Numbered(u"ISPageListData", i + 1).c_str(), &rows[kept], sizeof *rows)) break;
            WORD mark;
            std::memcpy(&mark, reinterpret_cast<const BYTE*>(&rows[kept]) + 1936, sizeof mark);
            if (mark != 0) continue;   // a row the settings pages rejected
            TerminateRowTexts(rows[kept]);
            ++kept;
        }
        std::memset(&rows[kept], 0, (count - kept) * sizeof *rows);
        std::memcpy(&header->ISPageListNum, &kept, sizeof kept);
        if (kept) {
            std::memcpy(&header->pRows, &rows, sizeof rows);
        } else {
            GlobalFree(rows);
        }
    }
    ReadAtMost(k.h, u"TabSettingData1", header->TabSettingData1, sizeof header->TabSettingData1);
    ReadAtMost(k.h, u"TabSettingData2", header->TabSettingData2, sizeof header->TabSettingData2);
    return header;
}

BOOL GetOutPaperSizeDefault(HANDLE printer, DWORD* value) {
    return ReadPaperProfileDefault(printer, u"OutPaperSizeValue", value);
}
BOOL GetFeedDirectionDefault(HANDLE printer, DWORD* value) {
    return ReadPaperProfileDefault(printer, u"FeedDirectionValue", value);
}
BOOL GetOutCustomPaperWidthDefault(HANDLE printer, DWORD* value) {
    return ReadPaperProfileDefault(printer, u"OutCustomPaperSizeWidthValue", value);
}
BOOL GetOutCustomPaperHeightDefault(HANDLE printer, DWORD* value) {
    return ReadPaperProfileDefault(printer, u"OutCustomPaperSizeHeightValue", value);
}
