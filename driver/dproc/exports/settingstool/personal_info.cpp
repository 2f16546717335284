// SPRINST_PersonalInfoImport: a user's credentials for job security, from section "PersonalInfo" of an
// INI file in code page 1252, into the private block of the user's default and the user's own store.
#include <cstring>
#include <string>
#include <vector>

#include "common/cipher_setting.h"
#include "common/cipher_wipe.h"
#include "common/user_printer_key.h"
#include "common/user_store.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "common/ui_device_model.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/exports/settingstool/ini_lines.h"
#include "dproc/exports/settingstool/sprinst_common.h"
#include "plat/profile.h"
#include "plat/text.h"

namespace {

using namespace sprinst;

enum Key { kUserName, kUserKey, kSectionName, kSectionKey, kServer, kTree, kExpense, kExpensePass, kSecureId,
           kSecurePass, kBoxFile, kBoxNum, kKeyCount };
// Same order as Key: one index serves the names and the listed flags.
const LPCWSTR kKeyNames[kKeyCount] = {u"QxUserName", u"QxUserKey", u"QxSectionName", u"QxSectionKey",
                                      u"ServerSetting", u"TreeDomainName", u"ExpenseCode", u"ExpenseCodePassword",
                                      u"SecurePrintId", u"SecPassword", u"BoxFileName", u"BoxNum"};

// A value read for one key; wiped when it goes, since most of them are passwords.
struct Value {
    std::vector<WCHAR> text;
    // cch must be at least 1, since empty() reads the first character. The zero fill makes an
    // unread value an empty one.
    explicit Value(DWORD cch) : text(cch, 0) {}
    ~Value() { CipherWipe(text.data(), text.size() * sizeof(WCHAR)); }
    const WCHAR* c_str() const { return text.data(); }
    bool empty() const { return !text[0]; }
};

// The section's key names, each marking the key it names ignoring case. False when memory fails.
bool ReadListedKeys(LPCWSTR path, bool (&listed)[kKeyCount], DWORD* pcchList) {
    // With a null key name the profile function returns the names as a NUL-separated list closed
    // by an empty one, and cch - 2 when it had to cut it. So 258 from a 260-character buffer means
    // "try 520", while 257 is complete. A missing section gives an empty list and marks nothing.
    DWORD cch = 260;
    std::vector<WCHAR> buf;
    for (;;) {
        buf.assign(cch, 0);
        const DWORD n = GetPrivateProfileStringW(u"PersonalInfo", nullptr, u"", buf.data(), cch, path);
        if (n + 2 < cch) break;
        cch += 260;
        if (cch > (1u << 24)) return false;
    }
    for (const WCHAR* p = buf.data(); *p; p += std::char_traits<char16_t>::length(p) + 1)
        for (int k = 0; k < kKeyCount; ++k)
            if (lstrcmpiW(p, kKeyNames[k]) == 0) listed[k] = true;
    *pcchList = cch;
    // The size reached, at least 260, also serves as the buffer size for each value read later.
    return true;
}

// A text field of cch characters at byte offset `at`, cleared and then given the text cut to max.
void PutText(OEMDEV* blk, size_t at, size_t cch, const WCHAR* text, size_t max) {
    // Addressing by byte offset lets a field run past its declared member, as the department name
    // does. At least one character of the cleared field stays zero as terminator: 81 characters
    // with max 80 take 80.
    BYTE* field = reinterpret_cast<BYTE*>(blk) + at;
    std::memset(field, 0, cch * sizeof(WCHAR));
    size_t n = 0;
    while (n < max && n + 1 < cch && text[n]) ++n;
    std::memcpy(field, text, n * sizeof(WCHAR));
}

// The text's cipher into a field of cb bytes and its 16-bit length, when the cipher fits; a text that
// does not convert, does not encrypt or whose cipher is longer than the field leaves both alone.
bool PutCipher(HANDLE h, OEMDEV* blk, size_t at, size_t cb, size_t lenAt, const WCHAR* text) {
    CHAR work[1024] = {};
    // The length -1 makes n count the terminator, so 0 can only mean failure. The conversion
    // leaves the last byte of work unused.
    const int n = WideCharToMultiByte(1252, 0, text, -1, work, sizeof work - 1, nullptr, nullptr);
    DWORD cipher = n > 0 ? EncryptUIString(h, work, sizeof work) : 0;
    // EncryptUIString works in place and its result is the cipher's length, taken as failure when
    // 0. The 0x7FFF bound keeps that length positive in the SHORT stored beside the field.
    const bool fits = cipher > 0 && cipher <= cb && cipher <= 0x7FFF;
    if (fits) {
        BYTE* field = reinterpret_cast<BYTE*>(blk) + at;
        std::memset(field, 0, cb);
        std::memcpy(field, work, cipher);
        const SHORT len = SHORT(cipher);
        std::memcpy(reinterpret_cast<BYTE*>(blk) + lenAt, &len, sizeof len);
    }
    // Runs whether or not the cipher fitted, as work may still hold the password in clear.
    CipherWipe(work, sizeof work);
    return fits;
}

// An empty or refused value is skipped by the callers, so the block keeps what it held for that
// field.
bool Acceptable(const char* item, const Value& v, LONG max) {
    return !v.empty() && IsValidItemText(item, v.c_str(), max);
}

}  // namespace

// Collects the keys the section lists, loads the user's default, overlays each accepted value on
// its private block and then stores the result twice: in the user's own store and as the user's
// default. A refused value is not an error; it is passed over and the import goes on. The early
// returns before SaveUserAuthSetting drop only the working copy in dm, which Global releases.
LONG SPRINST_PersonalInfoImport(LPCSTR pszPrinter, LPCSTR pszPath) {
    WCHAR printer[kArgCch + 1], path[kArgCch + 1];
    if (const LONG st = ConvertArgs(pszPrinter, pszPath, SPRINST_READ_FAILED, printer, path)) return st;
    bool listed[kKeyCount] = {};
    DWORD cchList = 0;
    if (!ReadListedKeys(path, listed, &cchList)) return SPRINST_NO_MEMORY;
    Printer p;
    if (!p.Open(printer, 0)) return SPRINST_NO_PRINTER;
    const HANDLE h = p.h;
    Global<DEVMODEW> dm;
    OEMDEV* blk = nullptr;
    // blk is the private block belonging to dm.p: what is changed through it is stored with dm.p
    // at the end.
    if (const LONG st = GetUserDevMode(h, printer, &dm.p, &blk)) return st;
    const UiDeviceModel* m = pUiDeviceModel;
    auto read = [&](int k) {
        Value v(cchList);
        GetPrivateProfileStringW(u"PersonalInfo", kKeyNames[k], u"", v.text.data(), cchList, path);
        return v;
    };

    bool publicUser = false;
    if (listed[kUserName]) {
        Value v = read(kUserName);
        if (Acceptable("RecipientUserName", v, 80)) {
            // The comparison heeds case, so "public" is taken as an ordinary user name. For
            // "Public" the name field is left as it is.
            if (lstrcmpW(v.c_str(), u"Public") == 0) {
                publicUser = true;
                blk->nUserAuthKind = 0;
            } else {
                blk->nUserAuthKind = 1;
                PutText(blk, offsetof(OEMDEV, szAuthUserName), 81, v.c_str(), 80);
            }
        }
    }
    if (listed[kUserKey]) {
        IniLineList* lines = CreateIniLineList();
        if (!lines) return SPRINST_NO_MEMORY;
        Value v(cchList);
        // Taken from the raw line instead of through read. The value can stay empty although the
        // key is listed, for instance when a comment line stands before it in the section;
        // Acceptable then refuses it and the stored password remains.
        if (ReadIniLineFile(lines, path, 1252)) GetPersonalInfoUserKey(lines, v.text.data(), cchList);
        FreeIniLineList(lines);
        if (Acceptable("RecipientPassword", v, 64))
            PutCipher(h, blk, offsetof(OEMDEV, szAuthUserPass), 81, offsetof(OEMDEV, nAuthUserPassLen), v.c_str());
    }
    if (listed[kSectionName]) {
        Value v = read(kSectionName);
        // The 13-character department name runs on into the word behind the block's 12 characters.
        if (Acceptable("DepartmentName", v, 12)) PutText(blk, offsetof(OEMDEV, szAccountName), 13, v.c_str(), 12);
    }
    if (listed[kSectionKey]) {
        Value v = read(kSectionKey);
        if (Acceptable("DepartmentPassword", v, 8))
            PutCipher(h, blk, offsetof(OEMDEV, szAccountPass), 73, offsetof(OEMDEV, nAccountPassLen), v.c_str());
    }
    if (listed[kServer]) {
        Value v = read(kServer);
        LONG n = 0;
        bool digits = !v.empty();
        for (const WCHAR* c = v.c_str(); *c && digits; ++c) {
            digits = *c >= u'0' && *c <= u'9';
            // Adding digits stops once n passes 100, so a long number cannot overflow: "999999"
            // halts at 999 and fails the range test below. Leading zeros are harmless, "007" being
            // 7.
            if (digits && n <= 100) n = n * 10 + (*c - u'0');
        }
        if (digits && n >= 1 && n <= 20) blk->nServerSetting = SHORT(n);
    }
    // This field and the two expense fields are taken only when a device model is loaded and has
    // the feature; otherwise the listed key is ignored.
    if (listed[kTree] && m && m->bTreeDomainName) {
        Value v = read(kTree);
        if (Acceptable("TreeDomainName", v, 80)) PutText(blk, offsetof(OEMDEV, szTreeDomainName), 81, v.c_str(), 80);
    }
    if (listed[kExpense] && m && m->bExpenseCode) {
        Value v = read(kExpense);
        if (Acceptable("ExpenseCode", v, 8)) PutText(blk, offsetof(OEMDEV, szExpenseCode), 9, v.c_str(), 8);
    }
    if (listed[kExpensePass] && m && m->bExpenseCodePassword) {
        Value v = read(kExpensePass);
        if (Acceptable("ExpenseCodePassword", v, 8))
            PutCipher(h, blk, offsetof(OEMDEV, szServerPass), 73, offsetof(OEMDEV, nServerPassLen), v.c_str());
    }
    if (listed[kSecureId]) {
        Value v = read(kSecureId);
        if (Acceptable("SecurePrintId", v, 16)) PutText(blk, offsetof(OEMDEV, szSecurePrintID), 17, v.c_str(), 16);
    }
    if (listed[kSecurePass]) {
        Value v = read(kSecurePass);
        if (Acceptable("SecPassword", v, 16))
            PutCipher(h, blk, offsetof(OEMDEV, szSecurePrintPass), 73, offsetof(OEMDEV, nSecurePrintPassLen),
                      v.c_str());
    }
    if (listed[kBoxFile]) {
        Value v = read(kBoxFile);
        if (Acceptable("BoxFileName", v, 30)) PutText(blk, offsetof(OEMDEV, szBoxFileName), 31, v.c_str(), 30);
    }
    if (listed[kBoxNum]) {
        Value v = read(kBoxNum);
        if (Acceptable("BoxNum", v, 16)) PutText(blk, offsetof(OEMDEV, szBoxNumber), 17, v.c_str(), 16);
    }

    // The switches are set after all fields, from what the block now holds and not from what the
    // file supplied: a refused password still counts as present if an earlier one is stored.
    // "Public" turns authentication on without a password. A file that lists a user name but no
    // key leaves the switch alone.
    if (listed[kUserName]) {
        if (publicUser) blk->bUserAuthenticationOn = 1;
        else if (listed[kUserKey])
            blk->bUserAuthenticationOn = blk->szAuthUserName[0] && blk->nAuthUserPassLen > 0 ? 1 : 0;
    }
    // Needs both keys in the file; with just one of them the account switch keeps its state.
    if (listed[kSectionName] && listed[kSectionKey])
        blk->bAccountTrackOn = blk->szAccountName[0] && blk->nAccountPassLen > 0 ? 1 : 0;
    // Has to follow the last change to the block, the switches included.
    StoreChecksum(blk);

    Global<DevOption> option;
    option.p = static_cast<DevOption*>(GlobalAlloc(GPTR, sizeof(DevOption)));
    if (!option.p) return SPRINST_NO_MEMORY;
    // The device options are read only for the flag that preserves the output method, which
    // SaveUserAuthSetting gets through model.
    if (const LONG st = GetStoredDevOption(h, option.p)) return st;
    UserAuthModel model = {};
    model.nBoxSave = m ? m->nBoxSave : 0;
    model.bOutputMethodPreserve = option.p->nOutputMethodPreserve != 0;
    model.nDefaultOutputMethod = BuiltInDefaultOEMDev.nOutputMethod;
    if (!SaveUserAuthSetting(h, GetUserKeyVendorWord(), blk, &model)) return SPRINST_NOT_STORED;
    // The printer was opened without asking for any access, hence false here, where
    // SPRINST_SettingImport passes whether it got PRINTER_ALL_ACCESS.
    if (!StoreUserAndPrinterDefault(h, dm.p, false)) return SPRINST_NOT_STORED;
    return SPRINST_OK;
}
