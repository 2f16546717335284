#include "duicore/docevent/user_handover.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/cipher_setting.h"
#include "common/device_option_table.h"
#include "common/edit_item_rule.h"
#include "common/printer_key_name.h"
#include "common/user_printer_key.h"
#include "common/user_store.h"
#include "duicore/core_model.h"
#include "duicore/docevent/job_identifier.h"
#include "duicore/docevent/private_escape.h"
#include "duicore/docevent/ui_instance.h"
#include "duicore/model_messages.h"
#include "duicore/ui_library.h"
#include "duicore/user_settings.h"

namespace {

constexpr DWORD kDoSecurePrintPass = 15254;   // 16-bit: the job needs a secure-print password
constexpr LONG kSecureIdMissingMessage = 480;

void copy_bytes(BYTE* out, DWORD outAt, const OEMDEV* pBlk, DWORD from, DWORD cb) {
    std::memcpy(out + outAt, reinterpret_cast<const BYTE*>(pBlk) + from, cb);
}

// UTF-16 text of at most cchMax characters, terminated inside the target field.
void copy_text(BYTE* out, DWORD outAt, const OEMDEV* pBlk, DWORD from, DWORD cchMax) {
    const BYTE* src = reinterpret_cast<const BYTE*>(pBlk) + from;
    for (DWORD i = 0; i < cchMax; ++i) {
        WCHAR c;
        std::memcpy(&c, src + 2 * i, 2);
        if (!c) break;
        std::memcpy(out + outAt + 2 * i, &c, 2);
    }
}

// GetCompanyName of the VARNEL_U bound at attach: the vendor of the registry path. False when missing.
bool company_name(WCHAR (&name)[260]) {
    const HMODULE h = GetUiProcLibrary();
    auto get = h ? reinterpret_cast<BOOL (*)(LPWSTR, DWORD)>(GetProcAddress(h, "GetCompanyName")) : nullptr;
    if (!get) return false;
    name[0] = 0;
    get(name, 260);
    name[259] = 0;
    return true;
}

// A model that keeps no output method per user (no box mode) leaves the job the one it was given, as the pages
// do: the record would otherwise turn every job, a secure one too, into a normal one.
UserAuthModel model_for(HANDLE hPrinter, const BYTE* devOption, BYTE jobOutputMethod) {
    const BOOL force = g_pCoreDeviceModel &&
        devmodel::MustForceSecurePrintFor(g_pCoreDeviceModel, devOption, g_pCoreDeviceOptions, hPrinter);
    return CoreUserAuthModel(force, FALSE, jobOutputMethod);
}

struct Key {
    HKEY h = nullptr;
    ~Key() {
        if (h) RegCloseKey(h);
    }
};

LSTATUS set_value(HKEY h, LPCWSTR name, DWORD type, const void* data, DWORD cb) {
    if (!h) return ERROR_INVALID_HANDLE;
    return RegSetValueExW(h, name, 0, type, static_cast<const BYTE*>(data), cb);
}

LSTATUS set_dword(HKEY h, LPCWSTR name, DWORD v) { return set_value(h, name, REG_DWORD, &v, 4); }

// The hand-over values that carry the user's name, passwords and settings. The renderer keeps what it was
// sent, so the registry keeps them no longer than until then, and never past the DC.
constexpr const WCHAR* kHandOverSecrets[] = {u"UserAuth", u"UserAuth_MiddleServer", u"UserSettingInfo"};

// The spooler's number of the job whose STARTDOC saved the secrets in the key; absent until the spooler has made
// the job. A process killed mid-job never reaches its DELETEDC, so the next STARTDOC asks the spooler instead.
constexpr WCHAR kHandOverJob[] = u"HandOverSpoolJob";

// The DC that saved the secrets in the key: its process and its handle. A process may make and delete other DCs of
// the same printer while a job waits for its first page (an information context for measuring), and another
// process may print on the printer as well; only the DC that saved a set may forget it.
constexpr WCHAR kHandOverOwner[] = u"HandOverOwner";

#pragma pack(push, 1)
struct HandOverOwner {
    DWORD dwProcess;
    ULONGLONG qwDc;
};
#pragma pack(pop)
static_assert(sizeof(HandOverOwner) == 12);

HandOverOwner owner_of(HDC hdc) {
    return HandOverOwner{GetCurrentProcessId(), ULONGLONG(reinterpret_cast<ULONG_PTR>(hdc))};
}

bool saved_by(HKEY h, HDC hdc) {
    HandOverOwner stored{}, mine = owner_of(hdc);
    return ReadExactValue(h, kHandOverOwner, &stored, sizeof stored) && std::memcmp(&stored, &mine, sizeof mine) == 0;
}

void forget_secrets(HKEY h) {
    for (LPCWSTR name : kHandOverSecrets) RegDeleteValueW(h, name);
    RegDeleteValueW(h, kHandOverJob);
    RegDeleteValueW(h, kHandOverOwner);
}

// Only a spooler that answers that it has no such job makes the job gone; a spooler that cannot be asked leaves
// the values to their own job's end.
bool spool_job_gone(HANDLE hPrinter, DWORD nJobId) {
    DWORD cb = 0;
    SetLastError(ERROR_SUCCESS);
    if (GetJobW(hPrinter, nJobId, 1, nullptr, 0, &cb)) return false;
    return GetLastError() == ERROR_INVALID_PARAMETER;
}

void forget_stale_secrets(HKEY h, HANDLE hPrinter) {
    DWORD job = 0;
    if (ReadExactValue(h, kHandOverJob, &job, 4) && job && spool_job_gone(hPrinter, job)) forget_secrets(h);
}

// Sends a value read from the key and, once the renderer has it, deletes it there. False when the escape failed.
bool hand_over(HKEY h, HDC hdc, ULONG escape, LPCWSTR name, void* data, DWORD cb) {
    if (!ReadExactValue(h, name, data, cb)) return true;
    const bool sent = PrivateEscape(hdc, escape, data, cb, nullptr, 0) > 0;
    std::memset(data, 0, cb);
    if (sent) RegDeleteValueW(h, name);
    return sent;
}

}  // namespace

void BuildUserAuth(const OEMDEV* pBlk, BYTE* out) {
    std::memset(out, 0, kUserAuthBytes);
    copy_bytes(out, 0, pBlk, 17420, 1);
    copy_text(out, 1, pBlk, 17422, 80);
    copy_bytes(out, 163, pBlk, 17584, 81);
    copy_bytes(out, 244, pBlk, 17666, 2);
    copy_text(out, 246, pBlk, 17668, 12);
    copy_bytes(out, 272, pBlk, 17694, 73);
    copy_bytes(out, 345, pBlk, 17768, 2);
    copy_bytes(out, 347, pBlk, 8302, 2);
    copy_text(out, 349, pBlk, 8304, 80);
    copy_text(out, 511, pBlk, 8466, 8);
    copy_bytes(out, 529, pBlk, 8484, 73);
    copy_bytes(out, 602, pBlk, 8558, 2);
}

LONG DevOptAuthTypeOf(const BYTE* devOption) {
    const devmodel::DeviceOptionTable* t = g_pCoreDeviceOptions;
    if (!t || !t->pRows) return -1;
    for (const devmodel::DeviceOptionDef* r = t->pRows; r->szKey[0]; ++r) {
        if (std::strcmp(r->szKey, "DevUserAuthentication") != 0) continue;
        LONG pos = -1;
        devmodel::DeviceOptionChoice(devOption, r->nIndex, &pos);
        return pos;
    }
    return -1;
}

BOOL OpenJobUserRegKey(HANDLE hPrinter, HKEY* phKey) {
    *phKey = nullptr;
    WCHAR printer[kUserKeyNameCch], driver[kUserKeyNameCch], keyName[kUserKeyNameCch];
    if (!GetPrinterNameByHandle(hPrinter, printer, kUserKeyNameCch) || !GetDriverNameByHandle(hPrinter, driver))
        return FALSE;
    // The printer's name alone, never the job's computer: STARTDOC saves before the spooler has a job, and the
    // first page and the DC's end must find what it saved.
    if (GetPrinterKeyName(printer, nullptr, keyName, kUserKeyNameCch) != ERROR_SUCCESS) {
        const WCHAR* p = printer;
        while (*p == u'\\') ++p;
        const std::u16string plain(p);
        const size_t n = std::min<size_t>(plain.size(), kUserKeyNameCch - 1);
        plain.copy(keyName, n);
        keyName[n] = 0;
    }
    std::u16string path = u"Software\\";
    path += GetUserKeyVendorWord();
    path += u"\\";
    path += driver;
    path += u"\\";
    path += keyName;
    return OpenUserRegistryKey(path.c_str(), phKey) == ERROR_SUCCESS;
}

int SendUserSettingRecord(HANDLE hPrinter, HDC hdc) {
    WCHAR vendor[260];
    if (!company_name(vendor)) return 1;
    JobRecord rec;
    if (!rec.Read(hdc)) return 1;
    UserAuthSetting setting;
    const UserAuthModel model = model_for(hPrinter, rec.devOption(), rec.oem()->nOutputMethod);
    ReadUserAuthSettingRecord(hPrinter, vendor, rec.oem(), &model, &setting);
    PrivateEscape(hdc, ESC_USER_SETTING, &setting, sizeof setting, nullptr, 0);
    std::memset(&setting, 0, sizeof setting);
    return 1;
}

int RunUserSettingPopup(HANDLE hPrinter, HDC hdc) {
    JobRecord rec;
    if (!rec.Read(hdc)) return -1;
    if (!g_pCoreDeviceModel || g_pCoreDeviceModel->BoxSave != 2) return 1;
    UiInstance ui;
    if (!ui) return 5;
    OEMDEV* oem = rec.oem();
    // The input rule of the box folder name's edit field, in the layout both libraries share: its minimum
    // length is what a stored name has to reach.
    LONG minLength = 0;
    if (auto rule = ui.Find<const EditItemRule* (*)(LONG)>("Prc_GetTBLimitInfo")) {
        if (const EditItemRule* r = rule(3763)) minLength = r->nMinLen;
    }
    WCHAR folder[USER_BOX_TEXT_BYTES / 2] = {};
    const bool stored = GetUserBoxFolderNameValue(hPrinter, GetUserKeyVendorWord(), folder) != 0;
    folder[USER_BOX_TEXT_BYTES / 2 - 1] = 0;
    const BYTE method = oem->nOutputMethod;
    if (method != 7 && method != 8 && !(method >= 19 && method <= 21)) return 1;
    LONG len = 0;
    while (folder[len]) ++len;
    if (g_pCoreDeviceModel->BoxFolderName_Default || (stored && len >= minLength)) return 1;
    auto popup = ui.Find<int (*)(void*)>("Popup_UserSettingDlgT2");
    if (!popup) return 2;
    HANDLE holder[1] = {hPrinter};
    void* param[3] = {oem, rec.devOption(), holder};
    const int result = popup(param);
    if (result == 1) {
        SetUserBoxNameValue(hPrinter, GetUserKeyVendorWord(), oem->szBoxName);
        SetUserBoxFolderNameValue(hPrinter, GetUserKeyVendorWord(), oem->szBoxFolderName);
        SetUserBoxFolderPassValue(hPrinter, GetUserKeyVendorWord(), reinterpret_cast<const BYTE*>(oem->szFolderPass),
                                  oem->nFolderPassLen);
    }
    return result;
}

BOOL IsSecurePrintDataMissing(HANDLE hPrinter, const BYTE* devOption, const OEMDEV* pBlk) {
    const devmodel::UiDeviceModel* m = g_pCoreDeviceModel;
    if (!m || !m->PopupUserSettingDlg || DevOptionWord(devOption, kDoPopupUserSettingDlg) != 0) return FALSE;
    if (!devmodel::MustForceSecurePrintFor(m, devOption, g_pCoreDeviceOptions, hPrinter) && pBlk->nOutputMethod != 3)
        return FALSE;
    if (m->SecurePrintId && pBlk->szSecurePrintID[0] == 0) return TRUE;
    if (DevOptionWord(devOption, kDoSecurePrintPass) == 0) return FALSE;
    // The stored length is checked against the field before the text is decrypted in a copy.
    BYTE plain[sizeof pBlk->szSecurePrintPass + 1] = {};
    const SHORT n = pBlk->nSecurePrintPassLen;
    if (n <= 0 || size_t(n) > sizeof pBlk->szSecurePrintPass) return TRUE;
    std::memcpy(plain, pBlk->szSecurePrintPass, size_t(n));
    const DWORD cch = DecryptUIString(hPrinter, plain, DWORD(n), sizeof plain);
    const bool empty = cch == 0 || plain[0] == 0;
    std::memset(plain, 0, sizeof plain);
    return empty ? TRUE : FALSE;
}

int RunSecureSettingPopup(HANDLE hPrinter, HDC hdc) {
    JobRecord rec;
    if (!rec.Read(hdc)) return -1;
    UiInstance ui;
    if (!ui) return 5;
    OEMDEV* oem = rec.oem();
    BYTE* devOption = rec.devOption();
    bool show = false;
    if (DevOptionWord(devOption, kDoPopupUserSettingDlg) == 1) {
        if (oem->nOutputMethod == 3) {
            show = true;
        } else if (g_pCoreDeviceModel &&
                   devmodel::MustForceSecurePrintFor(g_pCoreDeviceModel, devOption, g_pCoreDeviceOptions, hPrinter)) {
            oem->nOutputMethod = 3;
            show = true;
        }
    } else if (IsSecurePrintDataMissing(hPrinter, devOption, oem)) {
        oem->nOutputMethod = 3;
        show = true;
    }
    // A secure job that no prompt asks the ID of is refused: the printer could not hold it for its user, and
    // sent as a normal job it would print a confidential document in the open tray.
    if (!show && oem->nOutputMethod == 3 && g_pCoreDeviceModel && g_pCoreDeviceModel->SecurePrintId &&
        oem->szSecurePrintID[0] == 0) {
        const std::u16string text = ModelMessage(kSecureIdMissingMessage), caption = ModelMessage(8);
        MessageBoxW(GetActiveWindow(), text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
        return 2;
    }
    if (!show) return 5;
    auto popup = ui.Find<int (*)(void*)>("Popup_UserSettingSecurityDlg");
    if (!popup) return 2;
    HANDLE holder[1] = {hPrinter};
    void* param[3] = {oem, devOption, holder};
    const int result = popup(param);
    if (result == 1) PrivateEscape(hdc, ESC_SECURE_OEMDEV, oem, sizeof(OEMDEV), nullptr, 0);
    return result;
}

LSTATUS SaveJobHandOver(HANDLE hPrinter, HDC hdc) {
    WCHAR vendor[260];
    if (!company_name(vendor)) return ERROR_PROC_NOT_FOUND;
    JobRecord rec;
    if (!rec.Read(hdc)) return ERROR_NOT_READY;
    BYTE userAuth[kUserAuthBytes];
    BuildUserAuth(rec.oem(), userAuth);
    std::vector<BYTE> middle(kMiddleServerBytes, 0);
    if (!GetInterimUITmp(hPrinter, vendor, middle.data())) std::fill(middle.begin(), middle.end(), 0);

    Key key;
    if (OpenJobUserRegKey(hPrinter, &key.h)) {
        forget_stale_secrets(key.h, hPrinter);
        RegDeleteValueW(key.h, kHandOverJob);   // the set written now has no spooler job yet
        const HandOverOwner mine = owner_of(hdc);
        set_value(key.h, kHandOverOwner, REG_BINARY, &mine, sizeof mine);
    }
    const bool wroteAuth = set_value(key.h, u"UserAuth", REG_BINARY, userAuth, kUserAuthBytes) == ERROR_SUCCESS;
    const bool wroteMiddle =
        set_value(key.h, u"UserAuth_MiddleServer", REG_BINARY, middle.data(), kMiddleServerBytes) == ERROR_SUCCESS;
    set_dword(key.h, u"UserAuthSet", wroteAuth || wroteMiddle ? 1 : 0);
    std::memset(userAuth, 0, sizeof userAuth);

    bool wroteSetting = false;
    if (PrivateEscapeQuery(hdc, ESC_CANCEL_FLAG2) == 0) {
        UserAuthSetting setting;
        std::memset(&setting, 0, sizeof setting);
        CopyDModeToUserAuth(&setting, rec.oem());
        setting.nOutputMethod = rec.oem()->nOutputMethod;
        const UserAuthModel model = model_for(hPrinter, rec.devOption(), rec.oem()->nOutputMethod);
        LoadUserBoxSetting(hPrinter, vendor, &model, &setting);
        wroteSetting = set_value(key.h, u"UserSettingInfo", REG_BINARY, &setting, sizeof setting) == ERROR_SUCCESS;
        std::memset(&setting, 0, sizeof setting);
    }
    set_dword(key.h, u"UserSettingSet", wroteSetting ? 1 : 0);
    set_value(key.h, u"DriverJobId", REG_BINARY, CurrentJobId, kJobIdBytes);
    set_dword(key.h, u"DevOptAuthType", DWORD(DevOptAuthTypeOf(rec.devOption())));
    const BOOL fixed = g_pCoreDeviceModel && devmodel::MustForceSecurePrintFor(g_pCoreDeviceModel, rec.devOption(),
                                                                                g_pCoreDeviceOptions, hPrinter);
    return set_dword(key.h, u"FixSecuerePrintFlag", fixed ? 1 : 0);
}

int RestoreJobHandOver(HANDLE hPrinter, HDC hdc) {
    WCHAR vendor[260];
    if (!company_name(vendor)) return 1;
    JobRecord rec;
    if (!rec.Read(hdc)) return 1;
    Key key;
    if (!OpenJobUserRegKey(hPrinter, &key.h)) return 1;
    // The key holds one set per user and printer: a set another DC saved since this one's STARTDOC belongs to
    // that DC's job. This job then keeps what its STARTDOC gave the renderer rather than take another job's user,
    // department and identifier, and the other job finds its own set at its own first page.
    if (!saved_by(key.h, hdc)) return 1;
    DWORD flag = 0;
    if (ReadExactValue(key.h, u"UserAuthSet", &flag, 4) && flag) {
        BYTE userAuth[kUserAuthBytes];
        if (!hand_over(key.h, hdc, ESC_USER_AUTH, u"UserAuth", userAuth, kUserAuthBytes)) return 1;
        std::vector<BYTE> middle(kMiddleServerBytes);
        if (!hand_over(key.h, hdc, ESC_MIDDLE_SERVER, u"UserAuth_MiddleServer", middle.data(), kMiddleServerBytes))
            return 1;
    }
    flag = 0;
    if (ReadExactValue(key.h, u"UserSettingSet", &flag, 4) && flag) {
        UserAuthSetting setting;
        if (!hand_over(key.h, hdc, ESC_USER_SETTING, u"UserSettingInfo", &setting, sizeof setting)) return 1;
    }
    char jobId[kJobIdBytes];
    if (ReadExactValue(key.h, u"DriverJobId", jobId, kJobIdBytes)) {
        jobId[kJobIdBytes - 1] = 0;
        if (PrivateEscape(hdc, ESC_JOB_ID, jobId, kJobIdBytes, nullptr, 0) <= 0) return 1;
    }
    if (g_pCoreDeviceModel && g_pCoreDeviceModel->EMFSpool && DevOptionWord(rec.devOption(), kDoEmfSpool)) {
        DWORD type;
        if (ReadExactValue(key.h, u"DevOptAuthType", &type, 4) && PrivateEscapeValue(hdc, ESC_DEV_OPT_AUTH_TYPE, type) <= 0)
            return 1;
    }
    DWORD fixed;
    if (ReadExactValue(key.h, u"FixSecuerePrintFlag", &fixed, 4)) PrivateEscapeValue(hdc, ESC_FIX_SECURE_PRINT, fixed);
    return 1;
}

void ClaimJobHandOver(HANDLE hPrinter, HDC hdc, DWORD nJobId) {
    Key key;
    if (!nJobId || !OpenJobUserRegKey(hPrinter, &key.h) || !saved_by(key.h, hdc)) return;
    bool saved = false;
    for (LPCWSTR name : kHandOverSecrets)
        saved = saved || RegQueryValueExW(key.h, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    if (saved) set_dword(key.h, kHandOverJob, nJobId);
}

void ForgetJobHandOver(HANDLE hPrinter, HDC hdc) {
    Key key;
    if (OpenJobUserRegKey(hPrinter, &key.h) && saved_by(key.h, hdc)) forget_secrets(key.h);
}
