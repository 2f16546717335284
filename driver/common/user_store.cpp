// The per-user authentication and output store: sub-keys of the user's printer key, the values in
// them and the record they travel in. Stored texts and cipher lengths are untrusted: a text too long
// for its field fails its read and leaves the field empty, and every text read is terminated.
#include "common/user_store.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One sub-key of the printer key, created when missing, in the caller's own hive.
HKEY open_sub(HANDLE hPrinter, LPCWSTR pszSub) {
    // The path is the printer key plus one level, and its vendor part is the word last given to
    // SetUserKeyVendorWord. The open creates what is missing, so reading a setting for the first
    // time also leaves an empty sub-key behind.
    std::u16string path;
    if (!BuildUserPrinterKeyPath(hPrinter, &path)) return nullptr;
    path += u"\\";
    path += pszSub;
    HKEY hKey = nullptr;
    return OpenUserRegistryKey(path.c_str(), &hKey) == ERROR_SUCCESS ? hKey : nullptr;
}

// Hands the key itself to the caller, who must close it; on failure *phKey is null.
BOOL open_sub_out(HANDLE hPrinter, LPCWSTR pszSub, HKEY* phKey) {
    if (!phKey) return FALSE;
    *phKey = open_sub(hPrinter, pszSub);
    return *phKey != nullptr;
}

// Closes the key whatever the body does with it.
struct Key {
    // Takes over the handle, which may be null when the open failed. The helpers that receive h
    // test it, so callers can go on without a check of their own.
    explicit Key(HKEY k) : h(k) {}
    ~Key() {
        if (h) RegCloseKey(h);
    }
    // Two copies would close the same handle twice.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY h;
};

// Accepts a value of exactly four bytes and does not look at its type. *pValue changes only on
// success, so a default the caller put there survives a missing value.
bool read_dword(HKEY hKey, LPCWSTR pszName, DWORD* pValue) {
    DWORD v = 0, cb = sizeof v, type = 0;
    if (!hKey || RegQueryValueExW(hKey, pszName, nullptr, &type, reinterpret_cast<BYTE*>(&v), &cb) != ERROR_SUCCESS ||
        cb != sizeof v)
        return false;
    *pValue = v;
    return true;
}

bool write_dword(HKEY hKey, LPCWSTR pszName, DWORD v) {
    return hKey && RegSetValueExW(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v) == ERROR_SUCCESS;
}

// A REG_SZ into a field of cbField bytes; longer values fail and leave the field empty.
bool read_text(HKEY hKey, LPCWSTR pszName, WCHAR* pField, DWORD cbField) {
    // Clearing comes before the key test, so a null key also leaves an empty field rather than old
    // text.
    std::memset(pField, 0, cbField);
    if (!hKey) return false;
    // The query fills a temporary buffer of the field's size. A value that is too long makes it
    // fail with ERROR_MORE_DATA, and no part of that text reaches the field.
    std::vector<BYTE> tmp(cbField);
    DWORD cb = cbField, type = 0;
    if (RegQueryValueExW(hKey, pszName, nullptr, &type, tmp.data(), &cb) != ERROR_SUCCESS || type != REG_SZ)
        return false;
    std::memcpy(pField, tmp.data(), cb);
    // Registry strings may be stored without a terminator. For the 162-byte user name this sets
    // character 80, the last of 81, so a text that fills the field loses its last character.
    pField[cbField / sizeof(WCHAR) - 1] = 0;
    return true;
}

bool write_text(HKEY hKey, LPCWSTR pszName, const WCHAR* pField, DWORD cchField) {
    if (!hKey) return false;
    DWORD n = 0;
    while (n < cchField - 1 && pField[n]) ++n;
    // n stops at the first null or at cchField - 1, so a field without a terminator is not read
    // past its end. An 81-character field gives at most 80 characters, and the terminator is added
    // here.
    std::vector<WCHAR> tmp(pField, pField + n);
    tmp.push_back(0);
    return RegSetValueExW(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(tmp.data()),
                          DWORD(tmp.size() * sizeof(WCHAR))) == ERROR_SUCCESS;
}

// Cipher text through the 8-bit calls; the stored size is its length.
bool read_cipher(HKEY hKey, LPCSTR pszName, BYTE* pField, DWORD cbMax, SHORT* pLen) {
    // Field and length are reset together before anything can fail, so a failed read leaves length
    // 0 and no bytes of an earlier cipher.
    std::memset(pField, 0, cbMax);
    *pLen = 0;
    if (!hKey) return false;
    std::vector<BYTE> tmp(cbMax);
    DWORD cb = cbMax, type = 0;
    if (RegQueryValueExA(hKey, pszName, nullptr, &type, tmp.data(), &cb) != ERROR_SUCCESS || type != REG_BINARY ||
        cb > cbMax)
        return false;
    // cb now holds the stored size. An empty value is a success with length 0, and the rest of the
    // field stays zero.
    std::memcpy(pField, tmp.data(), cb);
    *pLen = SHORT(cb);
    return true;
}

// A length outside the field is a damaged block: nothing is written for it.
bool write_cipher(HKEY hKey, LPCSTR pszName, const BYTE* pField, SHORT nLen, DWORD cbMax) {
    if (!hKey || nLen < 0 || DWORD(nLen) > cbMax) return false;
    return RegSetValueExA(hKey, pszName, 0, REG_BINARY, pField, DWORD(nLen)) == ERROR_SUCCESS;
}

bool read_byte_value(HKEY hKey, LPCSTR pszName, BYTE* pValue) {
    BYTE b = 0;
    DWORD cb = 1, type = 0;
    // The stored value must be exactly one byte, so a DWORD under the same name is refused and
    // *pValue stays as it was.
    if (!hKey || RegQueryValueExA(hKey, pszName, nullptr, &type, &b, &cb) != ERROR_SUCCESS || cb != 1) return false;
    *pValue = b;
    return true;
}

bool write_byte_value(HKEY hKey, LPCSTR pszName, BYTE v) {
    return hKey && RegSetValueExA(hKey, pszName, 0, REG_BINARY, &v, 1) == ERROR_SUCCESS;
}

// When nothing is stored, nOutputMethod keeps what InitUserAuthSetting put there, the model's
// default.
bool read_output_method(HANDLE hPrinter, UserAuthSetting* pRec) {
    Key k(open_sub(hPrinter, u"OutputMethod"));
    return read_byte_value(k.h, "OutputMethodValue", &pRec->nOutputMethod);
}

bool write_output_method(HANDLE hPrinter, BYTE v) {
    Key k(open_sub(hPrinter, u"OutputMethod"));
    return write_byte_value(k.h, "OutputMethodValue", v);
}

// Gives 0 to 15 for a hex digit in either case and -1 for other characters, which the caller must
// test before using it.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

BOOL get_block(HANDLE hPrinter, LPCWSTR pszName, BYTE* pBlock) {
    if (!pBlock) return FALSE;
    Key k(open_sub(hPrinter, u"Middle Server Setting"));
    if (!k.h) return FALSE;
    std::vector<BYTE> tmp(USER_MIDDLE_SERVER_BYTES);
    DWORD cb = USER_MIDDLE_SERVER_BYTES, type = 0;
    // Only a block of the full size counts. It goes through tmp, so the caller's block is
    // untouched when the value is missing, shorter or longer.
    if (RegQueryValueExW(k.h, pszName, nullptr, &type, tmp.data(), &cb) != ERROR_SUCCESS || cb != USER_MIDDLE_SERVER_BYTES)
        return FALSE;
    std::memcpy(pBlock, tmp.data(), cb);
    return TRUE;
}

// The setters try the open twice: the key can be racing into existence from another sheet.
HKEY open_middle_server_for_write(HANDLE hPrinter) {
    HKEY h = open_sub(hPrinter, u"Middle Server Setting");
    return h ? h : open_sub(hPrinter, u"Middle Server Setting");
}

// pBlock must hold USER_MIDDLE_SERVER_BYTES bytes, as that many are stored whatever they contain.
BOOL set_block(HANDLE hPrinter, LPCWSTR pszName, const BYTE* pBlock) {
    if (!pBlock) return FALSE;
    Key k(open_middle_server_for_write(hPrinter));
    return k.h && RegSetValueExW(k.h, pszName, 0, REG_BINARY, pBlock, USER_MIDDLE_SERVER_BYTES) == ERROR_SUCCESS;
}

BOOL set_middle_dword(HANDLE hPrinter, LPCWSTR pszName, DWORD v) {
    Key k(open_middle_server_for_write(hPrinter));
    return write_dword(k.h, pszName, v);
}

BOOL get_middle_dword(HANDLE hPrinter, LPCWSTR pszName, DWORD* pValue) {
    if (!pValue) return FALSE;
    Key k(open_sub(hPrinter, u"Middle Server Setting"));
    return read_dword(k.h, pszName, pValue);
}

}  // namespace

// Each of these openers creates its sub-key when it is missing and passes ownership of the handle
// to the caller, who closes it with RegCloseKey.
BOOL OpenUserAuthKey(HANDLE h, HKEY* p) { return open_sub_out(h, u"Authentication", p); }
BOOL OpenUserAccountTrackKey(HANDLE h, HKEY* p) { return open_sub_out(h, u"AccountTrack", p); }
BOOL OpenUserSecurePrintKey(HANDLE h, HKEY* p) { return open_sub_out(h, u"SecurePrint", p); }
BOOL OpenUserOutputMethodKey(HANDLE h, HKEY* p) { return open_sub_out(h, u"OutputMethod", p); }
BOOL OpenUserBoxFileNameKey(HANDLE h, HKEY* p) { return open_sub_out(h, u"BoxFileName", p); }
BOOL OpenUserBoxNumberKey(HANDLE h, HKEY* p) { return open_sub_out(h, u"BoxNumber", p); }
BOOL OpenUserBoxNameKey(HANDLE h, HKEY* p) { return open_sub_out(h, u"BoxName", p); }
BOOL OpenUserBoxFolderNameKey(HANDLE h, HKEY* p) { return open_sub_out(h, u"BoxFolderName", p); }
BOOL OpenUserBoxFolderPasswordKey(HANDLE h, HKEY* p) { return open_sub_out(h, u"BoxFolderPassword", p); }
BOOL OpenUserPassCopyKey(HANDLE h, HKEY* p) { return open_sub_out(h, u"PassCopy", p); }
BOOL OpenUserHDDSaveKey(HANDLE h, HKEY* p) { return open_sub_out(h, u"HDDSave", p); }
BOOL OpenUserPopupDocNameDlgKey(HANDLE h, HKEY* p) { return open_sub_out(h, u"PopupDocNameDlg", p); }
BOOL OpenUserMacAddressKey(HANDLE h, HKEY* p) { return open_sub_out(h, u"MacAddress", p); }
// This and the next opener reach the same sub-key, the one that holds the InterimUI blocks and the
// update counters.
BOOL OpenMiddleServerKey(HANDLE h, HKEY* p) { return open_sub_out(h, u"Middle Server Setting", p); }
BOOL OpenMiddleServerSettingKey(HANDLE h, HKEY* p) { return open_sub_out(h, u"Middle Server Setting", p); }

// The reverse of ApplyUserAuthSetting; a field added to one belongs in the other too. It does not
// set the output method, box file name, box number or reserved bytes, so the caller clears the
// record first and fills in the first three itself.
void CopyDModeToUserAuth(UserAuthSetting* r, const OEMDEV* b) {
    r->nUserAuthKind = b->nUserAuthKind;
    std::memcpy(r->szUserName, b->szAuthUserName, sizeof r->szUserName);
    std::memcpy(r->abUserPass, b->szAuthUserPass, sizeof r->abUserPass);
    r->nUserPassLen = b->nAuthUserPassLen;
    // The record's 13-character account name spans the block's 12 and the word after them.
    std::memcpy(r->szAccountName, reinterpret_cast<const BYTE*>(b) + offsetof(OEMDEV, szAccountName),
                sizeof r->szAccountName);
    std::memcpy(r->abAccountPass, b->szAccountPass, sizeof r->abAccountPass);
    r->nAccountPassLen = b->nAccountPassLen;
    r->nServerSetting = b->nServerSetting;
    std::memcpy(r->szSecurePrintID, b->szSecurePrintID, sizeof r->szSecurePrintID);
    std::memcpy(r->abSecurePrintPass, b->szSecurePrintPass, sizeof r->abSecurePrintPass);
    r->nSecurePrintPassLen = b->nSecurePrintPassLen;
    std::memcpy(r->abCopyGuardPass, b->szCopyGuardPass, sizeof r->abCopyGuardPass);
    r->nCopyGuardPassLen = b->nCopyGuardPassLen;
    r->bAuthOption = b->bAuthOption;
    r->bHDDSave = b->bHDDSave;
    r->bPopupDocNameDlg = b->bPopupDocNameDlg;
    std::memcpy(r->szFolderName, b->szBoxName, sizeof r->szFolderName);
    std::memcpy(r->szFolderUserName, b->szBoxFolderName, sizeof r->szFolderUserName);
    std::memcpy(r->abFolderPass, b->szFolderPass, sizeof r->abFolderPass);
    r->nFolderPassLen = b->nFolderPassLen;
}

// Must run before the reads, because a value that cannot be read keeps what is set here. The
// server setting then stays 1 and the output method stays the model's default, or 0 without a
// model.
void InitUserAuthSetting(UserAuthSetting* pRec, const UserAuthModel* pModel) {
    std::memset(pRec, 0, sizeof *pRec);
    pRec->nServerSetting = 1;
    pRec->nOutputMethod = pModel ? pModel->nDefaultOutputMethod : 0;
}

BOOL ReadUserAuthentication(HANDLE hPrinter, LPCWSTR, UserAuthSetting* r) {
    Key k(open_sub(hPrinter, u"Authentication"));
    bool ok = GetUserTypeValue(k.h, r);
    // The read stands left of && so that it runs even when an earlier one failed. One missing
    // value makes the result FALSE but does not keep the others from loading.
    ok = read_text(k.h, u"UserName", r->szUserName, sizeof r->szUserName) && ok;
    ok = read_cipher(k.h, "UserPass", r->abUserPass, sizeof r->abUserPass, &r->nUserPassLen) && ok;
    DWORD v = 0;
    // The narrowing restores the sign: a stored 65535 becomes -1. If the value is missing, the
    // record keeps the setting it had.
    if (read_dword(k.h, u"UserServerSetting", &v)) r->nServerSetting = SHORT(v);
    else ok = false;
    return ok;
}

BOOL ReadUserAccountTrack(HANDLE hPrinter, LPCWSTR, UserAuthSetting* r) {
    Key k(open_sub(hPrinter, u"AccountTrack"));
    // The field is 26 bytes, so the longest name that comes back whole has 12 characters and a
    // terminator.
    bool ok = read_text(k.h, u"DepartmentName", r->szAccountName, sizeof r->szAccountName);
    ok = read_cipher(k.h, "DepartmentPass", r->abAccountPass, sizeof r->abAccountPass, &r->nAccountPassLen) && ok;
    return ok;
}

BOOL ReadUserSecurePrint(HANDLE hPrinter, LPCWSTR, UserAuthSetting* r) {
    Key k(open_sub(hPrinter, u"SecurePrint"));
    bool ok = read_text(k.h, u"ID", r->szSecurePrintID, sizeof r->szSecurePrintID);
    ok = read_cipher(k.h, "Pass", r->abSecurePrintPass, sizeof r->abSecurePrintPass, &r->nSecurePrintPassLen) && ok;
    return ok;
}

BOOL ReadUserPassCopy(HANDLE hPrinter, LPCWSTR, UserAuthSetting* r) {
    Key k(open_sub(hPrinter, u"PassCopy"));
    return read_cipher(k.h, "Pass", r->abCopyGuardPass, sizeof r->abCopyGuardPass, &r->nCopyGuardPassLen);
}

// The values of box mode 1 lie in three sub-keys: file name, box number and output method. All
// three are tried, and the result is TRUE only when all were read.
BOOL ReadUserBoxType1(HANDLE hPrinter, LPCWSTR, UserAuthSetting* r) {
    Key name(open_sub(hPrinter, u"BoxFileName"));
    Key number(open_sub(hPrinter, u"BoxNumber"));
    bool ok = read_text(name.h, u"BoxFileNameValue", r->szBoxFileName, sizeof r->szBoxFileName);
    ok = read_text(number.h, u"BoxNumberValue", r->szBoxNumber, sizeof r->szBoxNumber) && ok;
    return read_output_method(hPrinter, r) && ok;
}

// Box mode 2 uses a name, a folder name and a folder password, but shares the OutputMethod sub-key
// with mode 1.
BOOL ReadUserBoxType2(HANDLE hPrinter, LPCWSTR, UserAuthSetting* r) {
    Key name(open_sub(hPrinter, u"BoxName"));
    Key folder(open_sub(hPrinter, u"BoxFolderName"));
    Key pass(open_sub(hPrinter, u"BoxFolderPassword"));
    bool ok = read_text(name.h, u"BoxNameValue", r->szFolderName, sizeof r->szFolderName);
    ok = read_text(folder.h, u"BoxFolderNameValue", r->szFolderUserName, sizeof r->szFolderUserName) && ok;
    ok = read_cipher(pass.h, "BoxFolderPasswordValue", r->abFolderPass, sizeof r->abFolderPass, &r->nFolderPassLen) && ok;
    return read_output_method(hPrinter, r) && ok;
}

// Each value is written on its own, so after FALSE some of them may already be stored.
BOOL WriteUserAuthentication(HANDLE hPrinter, LPCWSTR, const UserAuthSetting* r) {
    Key k(open_sub(hPrinter, u"Authentication"));
    bool ok = write_dword(k.h, u"UserType", r->nUserAuthKind);
    ok = write_text(k.h, u"UserName", r->szUserName, 81) && ok;
    ok = write_cipher(k.h, "UserPass", r->abUserPass, r->nUserPassLen, sizeof r->abUserPass) && ok;
    // WORD keeps the sign from spreading into the upper half: -1 is stored as 65535 and not
    // 4294967295. ReadUserAuthentication turns it back into -1.
    ok = write_dword(k.h, u"UserServerSetting", WORD(r->nServerSetting)) && ok;
    return ok;
}

// The counts 31 and 17 are the field sizes in characters with the terminator, so at most 30 and 16
// characters are stored. They must follow the record's declaration.
BOOL WriteUserBoxType1(HANDLE hPrinter, LPCWSTR, const UserAuthSetting* r) {
    Key name(open_sub(hPrinter, u"BoxFileName"));
    Key number(open_sub(hPrinter, u"BoxNumber"));
    bool ok = write_text(name.h, u"BoxFileNameValue", r->szBoxFileName, 31);
    ok = write_text(number.h, u"BoxNumberValue", r->szBoxNumber, 17) && ok;
    return write_output_method(hPrinter, r->nOutputMethod) && ok;
}

BOOL WriteUserBoxType2(HANDLE hPrinter, LPCWSTR, const UserAuthSetting* r) {
    Key name(open_sub(hPrinter, u"BoxName"));
    Key folder(open_sub(hPrinter, u"BoxFolderName"));
    Key pass(open_sub(hPrinter, u"BoxFolderPassword"));
    bool ok = write_text(name.h, u"BoxNameValue", r->szFolderName, 257);
    ok = write_text(folder.h, u"BoxFolderNameValue", r->szFolderUserName, 257) && ok;
    ok = write_cipher(pass.h, "BoxFolderPasswordValue", r->abFolderPass, r->nFolderPassLen, sizeof r->abFolderPass) && ok;
    return write_output_method(hPrinter, r->nOutputMethod) && ok;
}

// pModel must not be null here, although InitUserAuthSetting accepts that. The forced output
// method is set after the reads so that it wins over the stored one; it changes only the record,
// neither the registry nor the result.
BOOL LoadUserBoxSetting(HANDLE hPrinter, LPCWSTR pszVendor, const UserAuthModel* pModel, UserAuthSetting* pRec) {
    // A model without a box mode reads no box or output-method value, so the record is not complete.
    BOOL box = FALSE;
    if (pModel->nBoxSave == 1) box = ReadUserBoxType1(hPrinter, pszVendor, pRec);
    else if (pModel->nBoxSave == 2) box = ReadUserBoxType2(hPrinter, pszVendor, pRec);
    // Whatever the user last chose, a printer that forces secure print gets it in every mode.
    if (pModel->bForceSecurePrint) pRec->nOutputMethod = 3;
    return box;
}

BOOL LoadUserAuthSetting(HANDLE hPrinter, LPCWSTR pszVendor, OEMDEV* pBlk, const UserAuthModel* pModel) {
    if (!pBlk || !pModel) return FALSE;
    UserAuthSetting rec;
    // The block is still unchanged at this point, and the reader needs it so: its HDD and popup
    // flags stand in for missing values.
    const BOOL result = ReadUserAuthSettingRecord(hPrinter, pszVendor, pBlk, pModel, &rec);
    // The record is applied even when the result is FALSE. Values that could not be read then
    // reach the block as the defaults or empty texts of the record.
    ApplyUserAuthSetting(pBlk, &rec);
    // Without this flag the block keeps its own output method, whatever the store holds.
    if (pModel->bOutputMethodPreserve) pBlk->nOutputMethod = rec.nOutputMethod;
    // ApplyUserAuthSetting leaves these two texts out. Only box mode 1 reads them, so in other
    // modes the block receives empty ones.
    std::memcpy(pBlk->szBoxFileName, rec.szBoxFileName, sizeof pBlk->szBoxFileName);
    std::memcpy(pBlk->szBoxNumber, rec.szBoxNumber, sizeof pBlk->szBoxNumber);
    std::memset(&rec, 0, sizeof rec);   // cipher texts do not outlive the call
    return result;
}

// Fills pRec from the store without changing the block. pBlk, pModel and pRec must all be valid,
// as none is tested here. TRUE means that each group, the box group included, and both flags were
// read.
BOOL ReadUserAuthSettingRecord(HANDLE hPrinter, LPCWSTR pszVendor, const OEMDEV* pBlk, const UserAuthModel* pModel,
                               UserAuthSetting* pRec) {
    UserAuthSetting& rec = *pRec;
    InitUserAuthSetting(&rec, pModel);
    bool ok = ReadUserAuthentication(hPrinter, pszVendor, &rec);
    ok = ReadUserAccountTrack(hPrinter, pszVendor, &rec) && ok;
    ok = ReadUserSecurePrint(hPrinter, pszVendor, &rec) && ok;
    const bool box = LoadUserBoxSetting(hPrinter, pszVendor, pModel, &rec);
    const bool copy = ReadUserPassCopy(hPrinter, pszVendor, &rec);
    bool result;
    DWORD v = 0;
    {
        Key k(open_sub(hPrinter, u"HDDSave"));
        if (read_dword(k.h, u"HDDSave", &v)) {
            rec.bHDDSave = BYTE(v);
            // This is the first assignment of result, and it gathers all the groups read so far.
            // The popup step below can only lower it to false.
            result = box && copy && ok;
        } else {
            // The block's own flag is used, so applying the record later leaves that flag as it
            // was, while the result still reports the missing value.
            rec.bHDDSave = pBlk->bHDDSave;
            result = false;
        }
    }
    {
        Key k(open_sub(hPrinter, u"PopupDocNameDlg"));
        if (read_dword(k.h, u"PopupDocNameDlg", &v)) {
            rec.bPopupDocNameDlg = BYTE(v);
        } else {
            // Same fallback as for the HDD flag; when the value is present, result is left as it
            // stands.
            rec.bPopupDocNameDlg = pBlk->bPopupDocNameDlg;
            result = false;
        }
    }
    return result;
}

// Builds a record from the block and writes it group by group. A failed write does not stop the
// later ones, so FALSE can mean a partly updated store.
BOOL SaveUserAuthSetting(HANDLE hPrinter, LPCWSTR pszVendor, const OEMDEV* pBlk, const UserAuthModel* pModel) {
    if (!pBlk || !pModel) return FALSE;
    UserAuthSetting rec;
    std::memset(&rec, 0, sizeof rec);
    CopyDModeToUserAuth(&rec, pBlk);
    // CopyDModeToUserAuth does not carry these three fields, so they are added before anything is
    // written.
    rec.nOutputMethod = pBlk->nOutputMethod;
    std::memcpy(rec.szBoxFileName, pBlk->szBoxFileName, sizeof rec.szBoxFileName);
    std::memcpy(rec.szBoxNumber, pBlk->szBoxNumber, sizeof rec.szBoxNumber);

    bool ok = WriteUserAuthentication(hPrinter, pszVendor, &rec);
    {
        Key k(open_sub(hPrinter, u"AccountTrack"));
        ok = write_text(k.h, u"DepartmentName", rec.szAccountName, 13) && ok;
        // A length below 0 or above the 73 bytes of the field is refused, and the cipher stored
        // earlier stays in place. A length of 0 is valid and stores an empty value.
        ok = write_cipher(k.h, "DepartmentPass", rec.abAccountPass, rec.nAccountPassLen, sizeof rec.abAccountPass) && ok;
    }
    {
        Key k(open_sub(hPrinter, u"SecurePrint"));
        ok = write_text(k.h, u"ID", rec.szSecurePrintID, 17) && ok;
        ok = write_cipher(k.h, "Pass", rec.abSecurePrintPass, rec.nSecurePrintPassLen, sizeof rec.abSecurePrintPass) && ok;
    }
    // Only the group of the model's box mode is saved. The output method is written inside these
    // two calls, so with another mode it is not stored either.
    if (pModel->nBoxSave == 1) ok = WriteUserBoxType1(hPrinter, pszVendor, &rec) && ok;
    else if (pModel->nBoxSave == 2) ok = WriteUserBoxType2(hPrinter, pszVendor, &rec) && ok;
    {
        Key k(open_sub(hPrinter, u"PassCopy"));
        ok = write_cipher(k.h, "Pass", rec.abCopyGuardPass, rec.nCopyGuardPassLen, sizeof rec.abCopyGuardPass) && ok;
    }
    {
        Key k(open_sub(hPrinter, u"HDDSave"));
        ok = write_dword(k.h, u"HDDSave", rec.bHDDSave) && ok;
    }
    {
        Key k(open_sub(hPrinter, u"PopupDocNameDlg"));
        ok = write_dword(k.h, u"PopupDocNameDlg", rec.bPopupDocNameDlg) && ok;
    }
    std::memset(&rec, 0, sizeof rec);
    return ok;
}

// Works on a key the caller has already opened and does not close it. A null key gives FALSE, and
// the record changes only on success.
BOOL GetUserTypeValue(HKEY hAuthKey, UserAuthSetting* pRec) {
    DWORD v = 0;
    if (!pRec || !read_dword(hAuthKey, u"UserType", &v)) return FALSE;
    // Only the low byte is kept, so a stored 258 would come back as 2.
    pRec->nUserAuthKind = BYTE(v);
    return TRUE;
}

BOOL SetUserType(HANDLE hPrinter, LPCWSTR, DWORD dwValue) {
    Key k(open_sub(hPrinter, u"Authentication"));
    return write_dword(k.h, u"UserType", dwValue);
}

// AuthType lies beside UserType in the same sub-key but is a separate value. The record has no
// field for it, so loading or saving a whole record does not touch it.
BOOL GetUserAuthType(HANDLE hPrinter, LPCWSTR, BYTE* pValue) {
    DWORD v = 0;
    Key k(open_sub(hPrinter, u"Authentication"));
    if (!pValue || !read_dword(k.h, u"AuthType", &v)) return FALSE;
    *pValue = BYTE(v);
    return TRUE;
}

BOOL SetUserAuthType(HANDLE hPrinter, LPCWSTR, DWORD dwValue) {
    Key k(open_sub(hPrinter, u"Authentication"));
    return write_dword(k.h, u"AuthType", dwValue);
}

BOOL GetUserOutputMethod(HANDLE hPrinter, LPCWSTR, BYTE* pValue) {
    Key k(open_sub(hPrinter, u"OutputMethod"));
    // *pValue is left alone when nothing valid is stored, so the caller can set a default first.
    return pValue && read_byte_value(k.h, "OutputMethodValue", pValue);
}

BOOL SetUserOutputMethod(HANDLE hPrinter, LPCWSTR, BYTE nValue) { return write_output_method(hPrinter, nValue); }

// The buffer must have room for USER_BOX_TEXT_BYTES bytes, since read_text clears that much before
// it looks at the registry. After a failed read it holds an empty text.
BOOL GetUserBoxNameValue(HANDLE hPrinter, LPCWSTR, LPWSTR pszBuf) {
    Key k(open_sub(hPrinter, u"BoxName"));
    return pszBuf && read_text(k.h, u"BoxNameValue", pszBuf, USER_BOX_TEXT_BYTES);
}

BOOL GetUserBoxFolderNameValue(HANDLE hPrinter, LPCWSTR, LPWSTR pszBuf) {
    Key k(open_sub(hPrinter, u"BoxFolderName"));
    return pszBuf && read_text(k.h, u"BoxFolderNameValue", pszBuf, USER_BOX_TEXT_BYTES);
}

BOOL SetUserBoxNameValue(HANDLE hPrinter, LPCWSTR, LPCWSTR pszText) {
    Key k(open_sub(hPrinter, u"BoxName"));
    // Text beyond the field is cut, not refused, and the call still succeeds.
    return pszText && write_text(k.h, u"BoxNameValue", pszText, USER_BOX_TEXT_BYTES / sizeof(WCHAR));
}

BOOL SetUserBoxFolderNameValue(HANDLE hPrinter, LPCWSTR, LPCWSTR pszText) {
    Key k(open_sub(hPrinter, u"BoxFolderName"));
    return pszText && write_text(k.h, u"BoxFolderNameValue", pszText, USER_BOX_TEXT_BYTES / sizeof(WCHAR));
}

BOOL GetUserBoxFolderPassValue(HANDLE hPrinter, LPCWSTR, BYTE* pBuf, DWORD cbBuf, SHORT* pLen) {
    if (!pBuf || !pLen || !cbBuf) return FALSE;
    Key k(open_sub(hPrinter, u"BoxFolderPassword"));
    // 273 is the size of the record's abFolderPass. A smaller buffer makes a longer cipher fail
    // instead of being cut: with cbBuf 100 and 120 bytes stored, the result is FALSE, *pLen is 0
    // and the 100 bytes are zero.
    const DWORD cbMax = cbBuf < 273 ? cbBuf : 273;
    return read_cipher(k.h, "BoxFolderPasswordValue", pBuf, cbMax, pLen);
}

BOOL SetUserBoxFolderPassValue(HANDLE hPrinter, LPCWSTR, const BYTE* pCipher, SHORT nLen) {
    // A null pointer is accepted only with length 0, which stores an empty password.
    if (!pCipher && nLen) return FALSE;
    Key k(open_sub(hPrinter, u"BoxFolderPassword"));
    // Gives the empty write a valid address to point at; with length 0 the byte itself is not
    // stored.
    const BYTE none = 0;
    return write_cipher(k.h, "BoxFolderPasswordValue", pCipher ? pCipher : &none, nLen, 273);
}

BOOL GetUserMacAddress(HANDLE hPrinter, LPCWSTR, LPSTR pszText) {
    if (!pszText) return FALSE;
    Key k(open_sub(hPrinter, u"MacAddress"));
    BYTE mac[6];
    DWORD cb = sizeof mac, type = 0;
    if (!k.h || RegQueryValueExW(k.h, u"MacAddressValue", nullptr, &type, mac, &cb) != ERROR_SUCCESS || cb != sizeof mac)
        return FALSE;
    // Writes 12 lowercase digits without separators, so the bytes 00 1B 2C 0A FF 07 give
    // "001b2c0aff07". The caller's buffer must hold USER_MAC_TEXT_BYTES bytes.
    std::snprintf(pszText, USER_MAC_TEXT_BYTES, "%02x%02x%02x%02x%02x%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return TRUE;
}

BOOL SetUserMacAddress(HANDLE hPrinter, LPCWSTR, LPCSTR pszText, DWORD cchText) {
    // The first 12 characters are used and need no terminator; anything after them is ignored.
    if (!pszText || cchText < 12) return FALSE;
    BYTE mac[6];
    for (int i = 0; i < 6; ++i) {
        // Two digits make one byte: "3c" gives 3 * 16 + 12 = 60. A separator such as '-' is not a
        // digit and fails the call. Parsing comes before the open, so a bad text neither creates
        // the key nor changes the stored address.
        const int hi = hex_digit(pszText[2 * i]), lo = hex_digit(pszText[2 * i + 1]);
        if (hi < 0 || lo < 0) return FALSE;
        mac[i] = BYTE(hi * 16 + lo);
    }
    Key k(open_sub(hPrinter, u"MacAddress"));
    return k.h && RegSetValueExW(k.h, u"MacAddressValue", 0, REG_BINARY, mac, sizeof mac) == ERROR_SUCCESS;
}

// InterimUI and InterimUITmp are separate values of the same size, so writing one leaves the other
// as it was.
BOOL GetInterimUI(HANDLE h, LPCWSTR, BYTE* p) { return get_block(h, u"InterimUI", p); }
BOOL GetInterimUITmp(HANDLE h, LPCWSTR, BYTE* p) { return get_block(h, u"InterimUITmp", p); }
BOOL SetInterimUI(HANDLE h, LPCWSTR, const BYTE* p) { return set_block(h, u"InterimUI", p); }
BOOL SetInterimUITmp(HANDLE h, LPCWSTR, const BYTE* p) { return set_block(h, u"InterimUITmp", p); }
BOOL GetMiddleServerUpdateCount(HANDLE h, LPCWSTR, DWORD* p) { return get_middle_dword(h, u"UpdateCount", p); }
BOOL GetMiddleServerLastUpdateCount(HANDLE h, LPCWSTR, DWORD* p) { return get_middle_dword(h, u"LastUpdateCount", p); }
BOOL SetMiddleServerUpdateFlag(HANDLE h, LPCWSTR, DWORD v) { return set_middle_dword(h, u"UpdateFlag", v); }
BOOL SetMiddleServerUpdateCount(HANDLE h, LPCWSTR, DWORD v) { return set_middle_dword(h, u"UpdateCount", v); }
BOOL SetMiddleServerLastUpdateCount(HANDLE h, LPCWSTR, DWORD v) { return set_middle_dword(h, u"LastUpdateCount", v); }
