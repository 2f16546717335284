// The rules that decide which of a job's credentials reach the device, and when. Every deciphered
// secret lives in a buffer of this file that is wiped as soon as the login call returns.
#include <cstring>

#include "common/cipher_setting.h"
#include "common/cipher_wipe.h"
#include "common/user_store.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/model_lookups.h"
#include "common/ui_device_model.h"
#include "dproc/services/webservice/device_api_version.h"
#include "dproc/services/webservice/middle_server_form.h"
#include "dproc/services/webservice/security_steps.h"
#include "dproc/services/webservice/trls_login.h"
#include "dproc/services/webservice/update_check.h"
#include "dproc/services/wait/wait_dialog.h"
#include "plat/win.h"

namespace {

// Turns the credentials in a job's block into a device login. LoginWithJobCredentials extracts
// user and department as UTF-8, blanks what the device options do not ask for, opens the access
// and hands the rest to TRLSSessionLogin, which picks one of three login forms. VerifyDevLogin
// wraps this in a complete trial run: resolve the address, build a session, run the update check
// where needed, log in and report the result. Credentials and StoredAnswers wipe themselves on
// destruction, so early returns need no cleanup of their own.
constexpr DWORD kUserCch = 81, kUserUtf8 = 242, kPassField = 81, kPassUtf8 = 242;
constexpr DWORD kDeptCch = 13, kDeptUtf8 = 38, kDeptPassField = 73, kDeptPassUtf8 = 218;
// Byte offsets into the job's block, which follow from the field sizes: 17422 + 81 * 2 = 17584 for
// the user password, whose 81 bytes end at 17665, so its 16-bit length sits on the next even
// offset, 17666. The department fields repeat the pattern: 17668 + 13 * 2 = 17694, then 73 bytes
// and the length at 17768.
constexpr DWORD kAtUserName = 17422, kAtUserPass = 17584, kAtUserPassLen = 17666, kAtDeptName = 17668,
                kAtDeptPass = 17694, kAtDeptPassLen = 17768;

// Cuts a UTF-8 text to at most cbMax bytes without splitting a character.
void cut_utf8(char* psz, size_t cbMax)
{
    size_t n = std::strlen(psz);
    if (n <= cbMax)
        return;
    n = cbMax;
    // Steps back while the first byte to be dropped is a continuation byte. With cbMax 2, the
    // bytes 61 C3 A9 are cut at 1, leaving 61, because A9 belongs to the character begun by C3.
    while (n > 0 && (BYTE(psz[n]) & 0xC0) == 0x80)
        --n;
    std::memset(psz + n, 0, std::strlen(psz + n));
}

// UTF-16 text of at most cch units (terminator included) of the block, as UTF-8 of at most cbMax bytes.
void wide_field_to_utf8(const BYTE* pBlk, DWORD at, DWORD cch, char* pOut, size_t cbMax)
{
    // One unit less than the field is copied into a zeroed buffer, so a field without a terminator
    // still ends. cch must not exceed kUserCch, and pOut must hold cbMax + 1 bytes.
    WCHAR w[kUserCch] = {};
    std::memcpy(w, pBlk + at, (cch - 1) * sizeof(WCHAR));
    std::memset(pOut, 0, cbMax + 1);
    char tmp[kUserCch * 3 + 1] = {};
    if (WideCharToMultiByte(CP_UTF8, 0, w, -1, tmp, sizeof tmp - 1, nullptr, nullptr) > 0) {
        cut_utf8(tmp, cbMax);
        std::memcpy(pOut, tmp, std::strlen(tmp));
    }
}

// A stored password cipher of the block, deciphered to code page 1252 and then UTF-8.
void cipher_field_to_utf8(HANDLE hPrinter, const BYTE* pBlk, DWORD at, DWORD field, DWORD lenAt, char* pOut, size_t cbMax)
{
    std::memset(pOut, 0, cbMax + 1);
    SHORT len;
    std::memcpy(&len, pBlk + lenAt, 2);
    // A length that is zero, negative or larger than the field yields an empty password. Nothing
    // has been deciphered yet, so this return has nothing to wipe.
    if (len <= 0 || DWORD(len) > field)
        return;
    BYTE plain[kPassField + 1] = {};
    std::memcpy(plain, pBlk + at, field);
    DWORD cch = DecryptUIString(hPrinter, plain, DWORD(len), field);
    // Keeps the terminator inside the field: for the 81-byte user password at most 80 characters
    // remain, which need at most 240 bytes of UTF-8 and so fit the 242 allowed.
    if (cch >= field)
        cch = field - 1;
    plain[cch] = 0;
    WCHAR w[kPassField + 1] = {};
    char tmp[kPassField * 3 + 1] = {};
    if (MultiByteToWideChar(1252, 0, reinterpret_cast<const char*>(plain), -1, w, kPassField + 1) > 0 &&
        WideCharToMultiByte(CP_UTF8, 0, w, -1, tmp, sizeof tmp - 1, nullptr, nullptr) > 0) {
        cut_utf8(tmp, cbMax);
        std::memcpy(pOut, tmp, std::strlen(tmp));
    }
    // All three buffers held the password in some encoding, and this point is reached whether or
    // not the conversion worked.
    CipherWipe(plain, sizeof plain);
    CipherWipe(w, sizeof w);
    CipherWipe(tmp, sizeof tmp);
}

// The members start uninitialised; the conversion helpers zero each field before filling it, so
// all four must run before the struct is read.
struct Credentials {
    char user[kUserUtf8 + 1], password[kPassUtf8 + 1], department[kDeptUtf8 + 1], departmentPassword[kDeptPassUtf8 + 1];
    ~Credentials() { CipherWipe(this, sizeof *this); }
    void clear_user() { std::memset(user, 0, sizeof user), CipherWipe(password, sizeof password); }
    void clear_department() { std::memset(department, 0, sizeof department), CipherWipe(departmentPassword, sizeof departmentPassword); }
};

// The stored answers and their item list, both released when the login is done.
struct StoredAnswers {
    BYTE block[USER_MIDDLE_SERVER_BYTES];
    TRLSLoginItems* items = nullptr;
    ~StoredAnswers() { FreeTRLSLoginItems(items); CipherWipe(block, sizeof block); }
};

// Decides whether the job's server number counts. Without a device option, a device model or its
// server setting the answer is no, and LoginWithJobCredentials then sends 0.
bool server_authentication(const DevOption* pDev)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!pDev || !m || !m->bAuthenticationServerSetting)
        return false;
    return IsDevOptionValue(pDev->dwDeviceOptionIndex, "DevUserAuthentication", "DevUserAuthentic_InterSV") ||
           IsDevOptionValue(pDev->dwDeviceOptionIndex, "DevUserAuthentication", "DevUserAuthentic_GeneralSV");
}

}  // namespace

// Tries the forms in a fixed order: anonymous, stored item list, then user record. An anonymous
// request on a device without that capability falls through to the other two, and the item list
// takes precedence over the user and department texts, which are then not sent.
BOOL TRLSSessionLogin(TRLSContext* pCtx, BOOL bAnonymous, BOOL bRecordedUser, const char* pszUser,
                      const char* pszPassword, const char* pszDepartment, const char* pszDepartmentPassword,
                      WORD wServer, const BYTE* pEntries, TRLSLoginItems* pItems)
{
    if (!pCtx)
        return FALSE;
    if (bAnonymous && pCtx->capability.bAnonymous)
        return CallTRLSLogin(pCtx, nullptr, nullptr, nullptr);
    if (pItems && pEntries)
        return CallTRLSLogin(pCtx, nullptr, pEntries + kEntName, pItems);
    static const char kEmpty[] = "";
    TRLSLoginRecord rec = {};
    // Exactly 1 gives kind 0; any other value, not just zero, gives kind 2.
    rec.dwKind = bRecordedUser == 1 ? 0 : 2;
    rec.pszUser = pszUser ? pszUser : kEmpty;
    rec.pszPassword = pszPassword ? pszPassword : kEmpty;
    rec.pszDepartment = pszDepartment ? pszDepartment : kEmpty;
    rec.pszDepartmentPassword = pszDepartmentPassword ? pszDepartmentPassword : kEmpty;
    rec.wServer = wServer;
    rec.pszReserved = kEmpty;
    const BOOL ok = CallTRLSLogin(pCtx, &rec, nullptr, nullptr);
    // The record holds pointers only, so this wipes those; the texts belong to the caller and are
    // wiped by its Credentials.
    CipherWipe(&rec, sizeof rec);
    return ok;
}

BOOL LoginWithJobCredentials(BOOL bPrintStart, TRLSContext* pCtx, HANDLE hPrinter, const OEMDEV* pBlk,
                             const DevOption* pDevOption, BOOL bMiddleServer)
{
    if (!pCtx || !pBlk)
        return FALSE;
    const BYTE* blk = reinterpret_cast<const BYTE*>(pBlk);
    Credentials c;
    wide_field_to_utf8(blk, kAtUserName, kUserCch, c.user, kUserUtf8);
    cipher_field_to_utf8(hPrinter, blk, kAtUserPass, kPassField, kAtUserPassLen, c.password, kPassUtf8);
    wide_field_to_utf8(blk, kAtDeptName, kDeptCch, c.department, kDeptUtf8);
    cipher_field_to_utf8(hPrinter, blk, kAtDeptPass, kDeptPassField, kAtDeptPassLen, c.departmentPassword, kDeptPassUtf8);
    WORD server;
    std::memcpy(&server, blk + offsetof(OEMDEV, nServerSetting), 2);
    const BYTE userType = pBlk->nUserAuthKind;

    StoredAnswers answers;
    const BYTE* entries = nullptr;
    if (bMiddleServer && userType == 1) {
        // Missing answers end the attempt before any library call, leaving dwLastResult untouched.
        // If the answers exist but yield no item list, entries stays null and the login uses the
        // user record.
        if (!GetInterimUITmp(hPrinter, nullptr, answers.block))
            return FALSE;
        answers.items = BuildTRLSLoginItems(hPrinter, answers.block);
        if (answers.items)
            entries = answers.block;
    }

    const BOOL userAuth = pDevOption && IsDevUserAuthOn(pDevOption->dwDeviceOptionIndex, nullptr);
    const BOOL track = pDevOption && IsDevAccountTrackOn(pDevOption->dwDeviceOptionIndex, nullptr);
    if (!server_authentication(pDevOption))
        server = 0;

    if (bPrintStart) {
        // With account tracking alone, the kind of user no longer matters. A userType of 2 becomes
        // 1 here, the user texts are cleared, and the department goes out in a record of kind 0.
        BOOL recorded = userType;
        if (!userAuth && track)
            recorded = 1;
        if (!(recorded == 1 && userAuth))
            c.clear_user();
        if (!track)
            c.clear_department();
        if (!OpenTRLSAccess(pCtx))
            return FALSE;
        return TRLSSessionLogin(pCtx, FALSE, recorded, c.user, c.password, c.department, c.departmentPassword, server,
                                entries, answers.items);
    }

    // This path depends on the capability, so CallTRLSGetAuthCapability must have filled it
    // before; the print-start path above does not read it.
    const BOOL anonymous = pCtx->capability.bAnonymous != 0;
    if (anonymous || !userAuth)
        c.clear_user();
    if (!track)
        c.clear_department();
    if (anonymous) {
        if (!OpenTRLSAccess(pCtx))
            return FALSE;
        // The same capability flag led here, so TRLSSessionLogin takes its anonymous form and
        // sends none of these texts.
        return TRLSSessionLogin(pCtx, TRUE, FALSE, c.user, c.password, c.department, c.departmentPassword, server,
                                nullptr, nullptr);
    }
    // Without anonymous access, any other kind of user is turned away before the access is opened.
    if (userType != 1)
        return FALSE;
    if (!OpenTRLSAccess(pCtx))
        return FALSE;
    return TRLSSessionLogin(pCtx, FALSE, TRUE, c.user, c.password, c.department, c.departmentPassword, server, entries,
                            answers.items);
}

// Returns 0 for an accepted login, 1 when nothing could be verified, and otherwise the library's
// last result.
DWORD VerifyDevLogin(HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, const DevOption* pDevOption, const OEMDEV* pBlk,
                     char* pszError, DWORD cbError, BOOL bMiddleServer)
{
    // Cleared first, so the early returns leave an empty message.
    if (pszError && cbError)
        std::memset(pszError, 0, cbError);
    WaitScope wait(hPrinter);
    char szAddress[DEV_ADDRESS_CB] = {};
    // Without an address nothing was verified: the result must not read as an accepted login.
    if (ResolveDeviceAddress(FALSE, hPrinter, nullptr, pDevOption, nullptr, szAddress) != 0)
        return 1;
    SetMiddleServerUpdateFlag(hPrinter, nullptr, 0);
    // Every way out sets the flag back: a check left at 0 would skip the middle server's next refresh.
    struct FlagBack { HANDLE h; ~FlagBack() { SetMiddleServerUpdateFlag(h, nullptr, 1); } } flagBack{hPrinter};
    const double version = DeviceApiVersionOf(pDevOption);
    if (version != 0)
        wait.Start(hOwner);
    Session s(version, pCom, szAddress);
    if (!s)
        return 1;
    if (!IsForDriverPathOpen(s.ctx) && !RunTRLSUpdateCheck(s.ctx, pCom, hPrinter))
        return s.ctx->dwLastResult;
    // TRUE selects the print-start rules, so the trial follows the same choice of credentials as a
    // job that starts printing.
    const BOOL loggedIn = LoginWithJobCredentials(TRUE, s.ctx, hPrinter, pBlk, pDevOption, bMiddleServer);
    // Copies at most cbError - 1 bytes and never more than 259: a 64-byte buffer receives up to
    // 63, and the zeroing above supplies the terminator.
    if (pszError && cbError)
        std::memcpy(pszError, s.ctx->szLastError, strnlen(s.ctx->szLastError, cbError - 1 < 259 ? cbError - 1 : 259));
    // No login made (a middle-server user without stored answers) has verified nothing either.
    return !loggedIn && s.ctx->dwLastResult == 0 ? 1 : s.ctx->dwLastResult;
}
