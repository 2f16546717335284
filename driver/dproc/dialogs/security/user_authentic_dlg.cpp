// The Authentication / Department Setting dialog: the credentials a job carries (public or recorded
// user, user name and password, department name and password), edited on the Basics page's sheet or,
// at print time, on the job's own private block; Verify tries them on the device.
#include <cstring>

#include "common/auth_messages.h"
#include "common/cipher_wipe.h"
#include "common/user_keys.h"
#include "common/user_printer_key.h"
#include "common/user_store.h"
#include "dproc/services/windows/clip_test.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/dialogs/security/auth_dlg_context.h"
#include "dproc/dialogs/security/auth_dialogs.h"
#include "dproc/services/webservice/trls_login.h"
#include "dproc/services/windows/window_help.h"

namespace {

enum : int {
    IDC_USER_GROUP = 2172, IDC_PUBLIC = 1871, IDC_RECORDED = 1872, IDC_NAME_LOCK = 3473, IDC_NAME_LABEL = 1873,
    IDC_NAME = 1874, IDC_PASS_LOCK = 3474, IDC_PASS_LABEL = 2173, IDC_PASS = 2028, IDC_SERVER = 2174,
    IDC_DEPT_GROUP = 2175, IDC_DEPT_LABEL = 1876, IDC_DEPT = 1870, IDC_DEPT_PASS_LABEL = 2176, IDC_DEPT_PASS = 2029,
    IDC_VERIFY = 2177, IDC_CONSTRAINT_ICON = 1015,
};
// Entries of the tool-tip message table, for the marks beside a fixed user name and a fixed
// password.
constexpr int kToolChipFixedName = 349, kToolChipFixedPassword = 338;
constexpr WORD kLockMask = 198, kLockImage = 199;

constexpr DWORD kNoHelp = DWORD(-1);
const DWORD kHelpIds[] = {
    2171, 13002, 2172, 13012, 1871, 13100, 1872, 13110, 1873, 13120, 1874, 13120, 2173, 13130, 2028, 13130,
    2174, 13132, 2175, 13032, 1876, 13150, 1870, 13150, 2176, 13160, 2029, 13160, 2177, 13180, 1069, kNoHelp, 0, 0,
};
const DlgCommonDesc kDesc{IDD_USER_AUTHENTIC, FALSE, nullptr, nullptr, kHelpIds, 0, 0, nullptr, 0};

// The controls switched off when the sheet may not be edited, by the numbers of the enum above.
const int kLockedWithoutPermission[] = {2172, 1871, 1872, 1873, 1874, 2173, 2028, 2175, 1876, 1870, 2176, 2029, 2177};

// The dialog's tool-tip window; one dialog per process at a time.
HWND g_hTip;

bool user_auth_shown() { return UiModelOrEmpty().bUserAuthentication_M != 0; }

void enable_if_visible(HWND hDlg, int id, BOOL bOn) { EnableWndIfVisible(GetDlgItem(hDlg, id), bOn); }

void lock_without_permission(HWND hDlg)
{
    const PageContext ctx = GetAuthDlgPageContext(hDlg);
    // At print time there is no page context and nothing is locked here. The function only
    // disables, so it has to run after the steps that enable controls.
    if (!ctx || IsSheetPermitted(ctx))
        return;
    for (int id : kLockedWithoutPermission)
        EnableWindow(GetDlgItem(hDlg, id), FALSE);
}

// The user type as the radios show it; other stored values leave both as they are.
void set_user_type_radios(HWND hDlg, BYTE nType)
{
    if (nType == 0) {
        CheckDlgButton(hDlg, IDC_PUBLIC, BST_CHECKED);
        CheckDlgButton(hDlg, IDC_RECORDED, BST_UNCHECKED);
    } else if (nType == 1) {
        CheckDlgButton(hDlg, IDC_PUBLIC, BST_UNCHECKED);
        CheckDlgButton(hDlg, IDC_RECORDED, BST_CHECKED);
    }
}

// Hides the Public and Recorded radios and moves the name and password rows up into the freed
// space, level with the department label.
void hide_public_user_choice(HWND hDlg)
{
    RECT dept;
    if (!GetCtrlClientRect(hDlg, IDC_DEPT_LABEL, &dept))
        return;
    const int ids[] = {IDC_NAME_LABEL, IDC_NAME, IDC_PASS_LABEL, IDC_PASS};
    // -1 means no distance yet. The smallest gap wins, so the highest control lands on the
    // department label's top and the others keep their spacing. With that label at 60 and controls
    // at 90, 88, 112 and 110, the shift is 28 and they move to 62, 60, 84 and 82.
    LONG shift = -1;
    for (int id : ids) {
        RECT r;
        if (GetCtrlClientRect(hDlg, id, &r) && (shift < 0 || r.top - dept.top < shift))
            shift = r.top - dept.top;
    }
    // With no gap, or with rows already above the label, nothing moves and only the radios are
    // hidden.
    if (shift > 0) {
        for (int id : ids) {
            RECT r;
            if (GetCtrlClientRect(hDlg, id, &r))
                SetWindowPos(GetDlgItem(hDlg, id), nullptr, r.left, r.top - shift, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // The lock marks stand beside their rows' labels and go up with them. The stored rectangles
        // the check places them by go too; a mark the check already hid keeps its empty place.
        for (int id : {IDC_NAME_LOCK, IDC_PASS_LOCK}) {
            RECT r;
            if (!GetCtrlClientRect(hDlg, id, &r))
                continue;
            if (r.right > r.left && r.bottom > r.top)
                SetWindowPos(GetDlgItem(hDlg, id), nullptr, r.left, r.top - shift, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            // on_init stored the rectangles before this move; without the correction the next
            // check would put a mark back at its old height.
            if (StopIconRow* row = FindStopIconRow(g_StopIconTable, id)) {
                row->rc.top -= shift;
                row->rc.bottom -= shift;
            }
        }
    }
    ShowDlgItem(hDlg, IDC_PUBLIC, FALSE);
    ShowDlgItem(hDlg, IDC_RECORDED, FALSE);
}

bool name_fixed(const DevOption* d) { return d && IsAuthFixTarget(d) && d->nChkFixUserName != 0; }
bool password_fixed(const DevOption* d) { return d && IsAuthFixTarget(d) && d->nChkFixPassword != 0; }

// Works in layers: first what the device's authentication and the user type allow, then hardening,
// permission and the administrator's fixed fields. The later layers for the credentials only
// disable, so their order after the first must be kept. It runs again after each change of the
// user type and after the server dialog.
void update_ctrls(HWND hDlg)
{
    const DevOption* dev = GetAuthDlgDevOption(hDlg);
    const OEMDEV* blk = GetAuthDlgDocDMode(hDlg);
    const int kind = GetDevUserAuthKind(dev);
    const BOOL track = IsAuthAccountTrackOn(dev);
    const BYTE type = blk ? blk->nUserAuthKind : 0;
    const bool popup = IsAuthDlgPopup(hDlg) != FALSE;
    const UiDeviceModel& m = UiModelOrEmpty();

    for (int id : {IDC_PUBLIC, IDC_RECORDED})
        enable_if_visible(hDlg, id, kind != 0);
    // Name and password are open only for a recorded user, type 1, on a device that uses user
    // authentication.
    for (int id : {IDC_NAME_LABEL, IDC_NAME, IDC_PASS_LABEL, IDC_PASS})
        enable_if_visible(hDlg, id, kind != 0 && type == 1);
    if (m.bAuthenticationServerSetting)
        enable_if_visible(hDlg, IDC_SERVER, kind == 2 || kind == 3);
    else
        ShowDlgItem(hDlg, IDC_SERVER, FALSE);
    for (int id : {IDC_DEPT_LABEL, IDC_DEPT, IDC_DEPT_PASS_LABEL, IDC_DEPT_PASS})
        enable_if_visible(hDlg, id, track);
    if (m.bAuthenticationVerify) {
        const TRLSCom* com = GetAuthDlgTRLSCom(hDlg);
        // Verify needs both the configuration and the capabilities of the device already read,
        // besides something to verify.
        const bool cached = com && com->bConfigCached && com->bCapabilityCached;
        enable_if_visible(hDlg, IDC_VERIFY, cached && (kind != 0 || track));
    } else {
        ShowDlgItem(hDlg, IDC_VERIFY, FALSE);
    }
    if (IsAuthHardSecurityOn(dev))
        for (int id : {IDC_PASS_LABEL, IDC_PASS})
            EnableWindow(GetDlgItem(hDlg, id), FALSE);
    lock_without_permission(hDlg);
    // Without user authentication on the model there are no lock marks to handle.
    if (!user_auth_shown())
        return;
    if (type != 1) {
        // A public user has no fixed credentials to show, so at print time the tips are silenced
        // and the marks hidden. On the sheet the marks are left to the constraint check.
        if (popup) {
            if (g_hTip)
                SendMessageW(g_hTip, TTM_ACTIVATE, FALSE, 0);
            ShowDlgItem(hDlg, IDC_NAME_LOCK, FALSE);
            ShowDlgItem(hDlg, IDC_PASS_LOCK, FALSE);
        }
        return;
    }
    if (!IsAuthFixTarget(dev))
        return;
    // Tips come back on here, because a switch to public user and back has turned them off.
    if (dev->nChkFixUserName) {
        EnableWindow(GetDlgItem(hDlg, IDC_NAME_LABEL), FALSE);
        EnableWindow(GetDlgItem(hDlg, IDC_NAME), FALSE);
        if (popup) {
            if (g_hTip)
                SendMessageW(g_hTip, TTM_ACTIVATE, TRUE, 0);
            ShowDlgItem(hDlg, IDC_NAME_LOCK, TRUE);
        }
    }
    if (dev->nChkFixPassword) {
        EnableWindow(GetDlgItem(hDlg, IDC_PASS_LABEL), FALSE);
        EnableWindow(GetDlgItem(hDlg, IDC_PASS), FALSE);
        if (popup) {
            if (g_hTip)
                SendMessageW(g_hTip, TTM_ACTIVATE, TRUE, 0);
            ShowDlgItem(hDlg, IDC_PASS_LOCK, TRUE);
        }
    }
}

void add_lock_tip(HWND hDlg, int nIcon, int nEntry)
{
    WCHAR text[MSG_ENTRY_CCH] = {};
    CopyMsgTableEntry(MSGTBL_TOOLCHIP, nEntry, text, MSG_ENTRY_CCH);
    RECT r;
    // Without a text or a mark to attach it to, no tip is added.
    if (!text[0] || !GetCtrlClientRect(hDlg, nIcon, &r))
        return;
    AddToolTip(hDlg, g_hTip, text, &r, UINT_PTR(nIcon));
}

void show_user_password(HWND hDlg, const OEMDEV* blk, const DevOption* dev, HANDLE hPrinter)
{
    // At print time the password is asked anew, so the box starts empty. A password the
    // administrator fixed is the exception: its box is locked and could not be filled in by the
    // user.
    if (IsAuthDlgPopup(hDlg) && !password_fixed(dev)) {
        SetDlgItemTextW(hDlg, IDC_PASS, u"");
        return;
    }
    ShowAuthCipher(hDlg, IDC_PASS, hPrinter, blk->szAuthUserPass, sizeof blk->szAuthUserPass, blk->nAuthUserPassLen);
}

void set_popup_caption(HWND hDlg, HANDLE hPrinter)
{
    WCHAR driver[260] = {};
    if (!hPrinter || !GetDriverNameByHandle(hPrinter, driver))
        driver[0] = 0;
    // Room for the driver name, a space, the dialog's caption and the end mark. The name is cut at
    // 259 characters, and the second loop stops one short of the end, so the closing zero fits.
    WCHAR caption[260 + DISPSTR_TEXT_CCH + 2] = {};
    size_t n = 0;
    for (const WCHAR* p = driver; *p && n < 259; ++p)
        caption[n++] = *p;
    caption[n++] = u' ';
    for (const WCHAR* p = g_DispAuthenticationSetting[0].text; *p && n + 1 < sizeof caption / sizeof caption[0]; ++p)
        caption[n++] = *p;
    caption[n] = 0;
    SetWindowTextW(hDlg, caption);
}

void centre_on_desktop(HWND hDlg)
{
    RECT desk{}, r{};
    // Without a desktop to measure the dialog stays where its template put it.
    if (!GetClientRect(GetDesktopWindow(), &desk) || !GetWindowRect(hDlg, &r))
        return;
    // Half of the space left over on each axis: a dialog 500 wide on a desktop 1920 wide starts at
    // 710, and one 400 high on 1080 starts at 340.
    const int x = desk.left + ((desk.right - desk.left) - (r.right - r.left)) / 2;
    const int y = desk.top + ((desk.bottom - desk.top) - (r.bottom - r.top)) / 2;
    SetWindowPos(hDlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    // Mode and parameter are set first, because the helpers below receive nothing but the window
    // to work from.
    MarkAuthDlgMode(hDlg, lParam);
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const bool popup = IsAuthDlgPopup(hDlg) != FALSE;
    const PageContext ctx = GetAuthDlgPageContext(hDlg);
    OEMDEV* blk = GetAuthDlgDocDMode(hDlg);
    const DevOption* dev = GetAuthDlgDevOption(hDlg);
    const HANDLE hPrinter = GetAuthDlgPrinter(hDlg);
    SheetWorkArea* work = GetAuthDlgWorkBlock(hDlg);
    // Both are needed: the block to edit, and the work area for the copy that Cancel puts back.
    if (!blk || !work) {
        EndDialog(hDlg, IDCANCEL);
        return TRUE;
    }
    // Indexed by the authentication kind, so kinds 0, 1, 2 and 3 give 1, 3, 2 and 0. The table has
    // four entries, and a further kind needs one more.
    static const DWORD kAuthTypeOfKind[] = {1, 3, 2, 0};
    if (hPrinter && hPrinter != INVALID_HANDLE_VALUE)
        SetUserAuthType(hPrinter, GetUserKeyVendorWord(), kAuthTypeOfKind[GetDevUserAuthKind(dev)]);

    UpdateHintArea(hDlg, nullptr, IDD_USER_AUTHENTIC, FALSE);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispAuthenticationSetting);
    if (popup)
        set_popup_caption(hDlg, hPrinter);
    CreateStopIconToolWnds(hDlg);
    g_hTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    // The constraint check needs the sheet; at print time update_ctrls handles the marks instead.
    if (ctx) {
        DoConstraintsEx(FALSE, hDlg, g_hTip, 0, -1, nullptr, 0);
        UpdateHintArea(hDlg, ctx, IDD_USER_AUTHENTIC, FALSE);
    }
    // The same four lengths return in input_ok and have to change together with it.
    SetEditItemLimit(hDlg, IDC_NAME, 80);
    SetEditItemLimit(hDlg, IDC_PASS, 64);
    SetEditItemLimit(hDlg, IDC_DEPT, 12);
    SetEditItemLimit(hDlg, IDC_DEPT_PASS, 8);
    // Taken before the user type may be forced below, so Cancel returns the type the block came
    // with.
    std::memcpy(work->abAuthCancelCopy, blk, sizeof(OEMDEV));

    const UiDeviceModel& m = UiModelOrEmpty();
    // A model without public users knows recorded ones only. The type is set to 1 to agree with
    // the hidden radios.
    if (!m.bPublicUserAuthentication) {
        blk->nUserAuthKind = 1;
        hide_public_user_choice(hDlg);
    }
    if (popup && IsAuthFixTarget(dev)) {
        if (dev->nChkFixUserName)
            add_lock_tip(hDlg, IDC_NAME_LOCK, kToolChipFixedName);
        if (dev->nChkFixPassword)
            add_lock_tip(hDlg, IDC_PASS_LOCK, kToolChipFixedPassword);
    }
    set_user_type_radios(hDlg, blk->nUserAuthKind);
    ShowAuthDlgText(hDlg, IDC_NAME, blk->szAuthUserName, 81);
    show_user_password(hDlg, blk, dev, hPrinter);
    ShowAuthDlgText(hDlg, IDC_DEPT, blk->szAccountName, 12);
    // The department password starts empty at print time in each case; the sheet shows the stored
    // one.
    if (popup)
        SetDlgItemTextW(hDlg, IDC_DEPT_PASS, u"");
    else
        ShowAuthCipher(hDlg, IDC_DEPT_PASS, hPrinter, blk->szAccountPass, sizeof blk->szAccountPass,
                       blk->nAccountPassLen);
    lock_without_permission(hDlg);
    // The lock marks show only over what the administrator fixed; the check below shows those.
    if (popup) {
        ShowDlgItem(hDlg, IDC_NAME_LOCK, FALSE);
        ShowDlgItem(hDlg, IDC_PASS_LOCK, FALSE);
    }
    // Runs after the type and the texts are in place, since the type decides which rows are open.
    update_ctrls(hDlg);
    if (popup)
        centre_on_desktop(hDlg);
    // Comes last, so nothing above can show the user half again. The department half stays, with
    // Verify if the model has it.
    if (!user_auth_shown())
        for (int id : {IDC_USER_GROUP, IDC_PUBLIC, IDC_RECORDED, IDC_NAME_LABEL, IDC_NAME, IDC_PASS_LABEL, IDC_PASS,
                       IDC_SERVER})
            ShowDlgItem(hDlg, id, FALSE);
    return TRUE;
}

// The checks OK and Verify share; a failure has shown the rule's message.
bool input_ok(HWND hDlg)
{
    const DevOption* dev = GetAuthDlgDevOption(hDlg);
    const OEMDEV* blk = GetAuthDlgDocDMode(hDlg);
    const int kind = GetDevUserAuthKind(dev);
    // The type is read from the block, which on_user_type_click keeps in step with the radios. A
    // public user has no name or password to check.
    if (blk && blk->nUserAuthKind == 1 && kind >= 1 && kind <= 3) {
        if (!CheckEditItemValue(hDlg, IDC_NAME, FALSE, 0, 0, 80))
            return false;
        // Under hardening the password box is disabled, so its text is not checked.
        if (!IsAuthHardSecurityOn(dev) && !CheckEditItemValue(hDlg, IDC_PASS, FALSE, 0, 0, 64))
            return false;
    }
    // The department is checked for public and recorded users alike.
    if (IsAuthAccountTrackOn(dev)) {
        if (!CheckEditItemValue(hDlg, IDC_DEPT, FALSE, 0, 0, 12))
            return false;
        if (!CheckEditItemValue(hDlg, IDC_DEPT_PASS, FALSE, 0, 0, 8))
            return false;
    }
    return true;
}

// The name, the department and both passwords into the private block. Both ciphers are made before
// anything is written, so a refused password leaves the block as it was.
bool store_fields(HWND hDlg)
{
    OEMDEV* blk = GetAuthDlgDocDMode(hDlg);
    if (!blk)
        return false;
    const HANDLE hPrinter = GetAuthDlgPrinter(hDlg);
    CHAR userPass[sizeof blk->szAuthUserPass];
    CHAR deptPass[sizeof blk->szAccountPass];
    // The working copies start from the stored ciphers and lengths, and the typed passwords are
    // stored over them.
    SHORT userLen = blk->nAuthUserPassLen, deptLen = blk->nAccountPassLen;
    std::memcpy(userPass, blk->szAuthUserPass, sizeof userPass);
    std::memcpy(deptPass, blk->szAccountPass, sizeof deptPass);
    bool ok = true;
    if (!StoreAuthCipher(hDlg, IDC_PASS, hPrinter, userPass, sizeof userPass, &userLen, 80)) {
        ShowAuthCipherRefusal(hDlg, IDC_PASS);
        ok = false;
    } else if (!StoreAuthCipher(hDlg, IDC_DEPT_PASS, hPrinter, deptPass, sizeof deptPass, &deptLen, 72)) {
        ShowAuthCipherRefusal(hDlg, IDC_DEPT_PASS);
        ok = false;
    }
    // Each cipher is written together with its length, which deciphering relies on.
    if (ok) {
        ReadAuthDlgText(hDlg, IDC_NAME, blk->szAuthUserName, 81, 80);
        std::memcpy(blk->szAuthUserPass, userPass, sizeof userPass);
        blk->nAuthUserPassLen = userLen;
        ReadAuthDlgText(hDlg, IDC_DEPT, blk->szAccountName, 12, 12);
        std::memcpy(blk->szAccountPass, deptPass, sizeof deptPass);
        blk->nAccountPassLen = deptLen;
    }
    // Runs on success and on refusal, so neither path leaves the ciphers on the stack.
    CipherWipe(userPass, sizeof userPass);
    CipherWipe(deptPass, sizeof deptPass);
    return ok;
}

void notify_owner(HWND hDlg)
{
    if (HWND owner = GetParent(hDlg))
        SendMessageW(owner, PSM_CHANGED, WPARAM(hDlg), 0);
}

// Checks the input, then takes the type from the radios and stores the fields. If a password is
// refused, the type goes back too and the dialog stays open with the block unchanged.
void on_ok(HWND hDlg)
{
    OEMDEV* blk = GetAuthDlgDocDMode(hDlg);
    if (!blk || !input_ok(hDlg))
        return;
    const BYTE before = blk->nUserAuthKind;
    // Where the radios are hidden Public is unchecked, so this gives 1, as on_init set it.
    blk->nUserAuthKind = IsDlgButtonChecked(hDlg, IDC_PUBLIC) == BST_CHECKED ? 0 : 1;
    if (!store_fields(hDlg)) {
        blk->nUserAuthKind = before;
        return;
    }
    EndDialog(hDlg, IDOK);
}

// Puts the whole block back, which also undoes what Verify or the server button stored while the
// dialog was open.
void on_cancel(HWND hDlg)
{
    OEMDEV* blk = GetAuthDlgDocDMode(hDlg);
    const SheetWorkArea* work = GetAuthDlgWorkBlock(hDlg);
    if (blk && work)
        std::memcpy(blk, work->abAuthCancelCopy, sizeof(OEMDEV));
    EndDialog(hDlg, IDCANCEL);
}

// Writes the new type at once and, on the sheet, lets the constraint check refuse it. At print
// time there is no context and the choice stands unchecked.
void on_user_type_click(HWND hDlg, int nCtrlId)
{
    OEMDEV* blk = GetAuthDlgDocDMode(hDlg);
    if (!blk)
        return;
    const BYTE old = blk->nUserAuthKind;
    blk->nUserAuthKind = IsDlgButtonChecked(hDlg, IDC_PUBLIC) == BST_CHECKED ? 0 : 1;
    if (const PageContext ctx = GetAuthDlgPageContext(hDlg)) {
        if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, g_hTip, WORD(nCtrlId), -1, nullptr, 0))) {
            // Block and radios go back together; otherwise input_ok would check for one type while
            // the window shows another.
            blk->nUserAuthKind = old;
            set_user_type_radios(hDlg, old);
        }
        UpdateHintArea(hDlg, ctx, IDD_USER_AUTHENTIC, FALSE);
    }
    // Compared after a possible refusal, so the owner hears only of changes that lasted.
    if (blk->nUserAuthKind != old)
        notify_owner(hDlg);
    update_ctrls(hDlg);
}

void open_server_setting(HWND hDlg)
{
    // The typed fields go into the block before the second dialog opens on the same parameter. A
    // refused password keeps that dialog from opening.
    if (!store_fields(hDlg))
        return;
    const LPARAM param = GetWindowLongPtrW(hDlg, DWLP_USER);
    if (MyDialogBox(g_Framework.hDlgRes, hDlg, IDD_AUTH_SERVER, AuthServerDlgProc, param) == IDOK)
        notify_owner(hDlg);
    update_ctrls(hDlg);
}

// Tries the credentials on the device. They are stored first, because the login reads them from
// the block and not from the boxes; they stay there afterwards until OK or Cancel settles them.
BOOL verify(HWND hDlg)
{
    if (!input_ok(hDlg))
        return FALSE;
    if (!store_fields(hDlg))
        return TRUE;
    char error[260] = {};
    const DWORD r = VerifyDevLogin(hDlg, GetAuthDlgPrinter(hDlg), GetAuthDlgTRLSCom(hDlg), GetAuthDlgDevOption(hDlg),
                                   GetAuthDlgDocDMode(hDlg), error, sizeof error, FALSE);
    // A result without a message shows nothing. The error buffer from the login supplies detail
    // for the text and is wiped once the box is closed.
    if (const WCHAR* text = GetAuthErrorMsg(LONG(r), error)) {
        const WCHAR* caption = GetAuthMsgById(8);
        MessageBoxW(GetActiveWindow(), text, caption ? caption : u"", MB_ICONINFORMATION);
    }
    CipherWipe(error, sizeof error);
    return TRUE;
}

void clip_test(HWND hDlg)
{
    static const ClipTestItem kItems[] = {
        {2172, CLIP_GROUP, nullptr, 0},  {1871, CLIP_RADIO, nullptr, 0},  {1872, CLIP_RADIO, nullptr, 0},
        {1873, CLIP_STATIC, nullptr, 0}, {2173, CLIP_STATIC, nullptr, 0}, {2174, CLIP_BUTTON, nullptr, 0},
        {2175, CLIP_GROUP, nullptr, 0},  {1876, CLIP_STATIC, nullptr, 0}, {2176, CLIP_STATIC, nullptr, 0},
        {2177, CLIP_BUTTON, nullptr, 0}, {1, CLIP_BUTTON, nullptr, 0},    {2, CLIP_BUTTON, nullptr, 0},
        {9, CLIP_BUTTON, nullptr, 0},    {0, 0, nullptr, 0},
    };
    // If the clip test does not handle the call, the button opens the dialog's help topic.
    if (!RunClipTest(hDlg, GetAuthDlgPrinter(hDlg), u"User Authentication/Account Track Dialog", kItems))
        ShowDriverHelp(hDlg, HELP_CONTEXT, 13002);
}

INT_PTR on_command(HWND hDlg, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case IDOK:
        on_ok(hDlg);
        return 0;
    case IDCANCEL:
        on_cancel(hDlg);
        return 1;
    case DLG_HELP_BUTTON:
        clip_test(hDlg);
        return 0;
    case IDC_PUBLIC:
    case IDC_RECORDED:
        // Other notifications of the radios, such as focus changes, must not run the check.
        if (code == BN_CLICKED)
            on_user_type_click(hDlg, id);
        return 1;
    case IDC_SERVER:
        open_server_setting(hDlg);
        return 1;
    case IDC_VERIFY:
        return verify(hDlg);
    case IDC_DEPT:
    case IDC_NAME:
    case IDC_PASS:
    case IDC_DEPT_PASS:
        if (code == EN_UPDATE)
            return CheckEditItemInput(hDlg, id, id == IDC_DEPT || id == IDC_NAME ? 80 : id == IDC_PASS ? 64 : 8);
        return 0;
    default:
        return 0;
    }
}

void draw_lock(HWND hDlg, const DRAWITEMSTRUCT* item)
{
    const DevOption* dev = GetAuthDlgDevOption(hDlg);
    const OEMDEV* blk = GetAuthDlgDocDMode(hDlg);
    // A lock is drawn for a recorded user only, since a public user has no fixed name or password.
    if (!user_auth_shown() || !blk || blk->nUserAuthKind != 1)
        return;
    // Asked at each painting, so the mark follows the current options.
    const bool on = item->CtlID == UINT(IDC_NAME_LOCK) ? name_fixed(dev) : password_fixed(dev);
    if (on)
        DrawStopIconBitmap(item, kLockMask, kLockImage);
}

BOOL on_draw_item(HWND hDlg, const DRAWITEMSTRUCT* item)
{
    if (!item)
        return TRUE;
    if (item->CtlID == UINT(IDC_CONSTRAINT_ICON)) {
        DrawConstraintIcon(item);
    } else if (item->CtlID == UINT(IDC_NAME_LOCK) || item->CtlID == UINT(IDC_PASS_LOCK)) {
        // At print time the dialog draws its own lock. On the sheet the same controls are stop
        // icons, drawn by the state the constraint check left in the table.
        if (IsAuthDlgPopup(hDlg))
            draw_lock(hDlg, item);
        else
            ReqDrawStopInfoIcon(hDlg, LONG(item->CtlID), item, g_StopIconTable);
    }
    return TRUE;
}

}  // namespace

INT_PTR UserAuthenticDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // For the two help messages the procedure returns 0 even when the chain has handled them.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return uMsg == WM_HELP || uMsg == WM_CONTEXTMENU ? 0 : r;
    switch (uMsg) {
    case WM_INITDIALOG:
        on_init(hDlg, lParam);
        return 1;
    case WM_COMMAND:
        return on_command(hDlg, wParam);
    case WM_DRAWITEM:
        return on_draw_item(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_ACTIVATEAPP:
        if (wParam == 0)
            SetWindowPos(hDlg, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        return 1;
    case WM_DESTROY:
        // Clearing the handle keeps the process-wide variable from pointing at a destroyed window
        // when the next dialog opens.
        if (g_hTip) {
            DestroyWindow(g_hTip);
            g_hTip = nullptr;
        }
        return 0;
    default:
        return 0;
    }
}

// Fills the pop-up context inside the work area and runs the dialog on it. Returns 5 without a
// work area and 2 without a job block, otherwise the dialog's result. 2 is also IDCANCEL, so a
// caller cannot tell a missing block from Cancel. The work area has to stay alive until the call
// returns.
int PopupUserAuthenticDlgIn(void** ppParam, SheetWorkArea* pWork, DLGPROC pfnProc)
{
    if (!pWork)
        return 5;
    PopupDlgContext* c = &pWork->popup;
    // The zeroing also covers a null ppParam: the block pointer stays null and the function
    // returns 2 below.
    std::memset(c, 0, sizeof *c);
    c->dwTag = POPUP_DLG_TAG;
    c->dwVersion = POPUP_DLG_VERSION;
    c->cParams = 1;
    c->pWork = pWork;
    c->nParams = 4;
    if (ppParam) {
        // The array's order is fixed: job block, device options, pointer to the printer handle,
        // device connection data. All four entries must exist, though some may be null.
        c->pOemDev = ppParam[0];
        c->pDevOption = ppParam[1];
        c->phPrinter = static_cast<HANDLE*>(ppParam[2]);
        c->pTRLSCom = ppParam[3];
    }
    // Without the job's private block there is nothing to edit.
    if (!c->pOemDev)
        return 2;
    return int(MyDialogBox(g_Framework.hDlgRes, GetActiveWindow(), IDD_USER_AUTHENTIC,
                           pfnProc ? pfnProc : UserAuthenticDlgProc, reinterpret_cast<LPARAM>(c)));
}

PLAT_EXPORT int Popup_UserAuthenticDlg(void** ppParam)
{
    // GPTR gives zeroed memory at a fixed address. If the allocation fails, the null goes on to
    // PopupUserAuthenticDlgIn, which answers 5.
    auto* work = static_cast<SheetWorkArea*>(GlobalAlloc(GPTR, SHEET_WORKAREA_SIZE));
    const int r = PopupUserAuthenticDlgIn(ppParam, work, nullptr);
    if (work) {
        // The Cancel copy holds the job's ciphers.
        CipherWipe(work, SHEET_WORKAREA_SIZE);
        GlobalFree(work);
    }
    return r;
}
