// The Initialize page's procedure, its access number check and its three setting dialogs.
#include "dproc/pages/initialize/init_page.h"

#include <cstddef>
#include <cstring>

#include "common/cipher_setting.h"
#include "common/cipher_wipe.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/texts/version_init_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/model/options/control_availability.h"
#include "dproc/pages/other/email_address.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/frame/presets/preset_stage.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/frame/preview/setting_summary.h"
#include "dproc/dialogs/security/auth_dlg_context.h"

namespace {

// Lets the user switch authentication, department tracking and e-mail notification on or off, type
// the access number, and open the setting dialog behind each switch. The page and its dialogs work
// on one OEMDEV block, fetched from the sheet through the page context. Clicks and typing on the
// page go into that block at once, and UpdateInitControls derives from the three flags which
// controls are enabled. The access number is judged when the page is left, and a bad one refuses
// the move. Two of the dialogs run through one procedure driven by an AuthDlgSpec table; the
// e-mail dialog has a procedure of its own.
enum : int {
    IDC_ATTEST = 1866, IDC_ATTEST_SET = 1867, IDC_DEPT = 1229, IDC_DEPT_SET = 1220, IDC_ACCESS_LABEL = 1868,
    IDC_ACCESS = 1875, IDC_ACCESS_RANGE = 1869, IDC_EMAIL = 1218, IDC_EMAIL_SET = 1233, IDC_VERSION = 1865,
    IDC_DEFAULT = 1032,
    // the dialogs
    IDC_PUBLIC = 1871, IDC_RECORDED = 1872, IDC_USER_LABEL = 1873, IDC_USER = 1874, IDC_PASS_LABEL = 1340,
    IDC_USER_PASS = 2028, IDC_DEPT_LABEL = 1876, IDC_DEPT_NAME = 1870, IDC_DEPT_PASS = 2029,
    IDC_ADDRESS_LABEL = 1879, IDC_ADDRESS = 1880,
};

HWND item(HWND h, int id) { return GetDlgItem(h, id); }
bool checked(HWND h, int id) { return IsDlgButtonChecked(h, id) == BST_CHECKED; }
void set_check(HWND h, int id, LONG v)
{
    // A control that is not on the window is skipped, so callers can pass ids without testing for
    // them first.
    if (item(h, id)) CheckDlgButton(h, id, v ? BST_CHECKED : BST_UNCHECKED);
}
void enable(HWND h, int id, bool on)
{
    if (HWND c = item(h, id)) EnableWindow(c, on ? TRUE : FALSE);
}
HWND tip() { return GetDocPageTipWnd(INIT_PAGE_ID); }

#define NO_HELP DWORD(-1)
// Pairs of control id and help context, ended by a pair of zeros. A label and its edit share a
// context, as the three access number controls do with 13050, so help on either opens the same
// topic.
const DWORD kHelpIds[] = {
    1131, 9570, 1132, 9570, 1133, 9580, 1134, 9590, IDC_ATTEST, 13010, IDC_ATTEST_SET, 13020, IDC_DEPT, 13030,
    IDC_DEPT_SET, 13040, IDC_ACCESS_LABEL, 13050, IDC_ACCESS, 13050, IDC_ACCESS_RANGE, 13050, IDC_EMAIL, 13060,
    IDC_EMAIL_SET, 13070, IDC_VERSION, 13080, 1201, 9520, 1130, 11000, IDC_DEFAULT, 9510, 1199, NO_HELP,
    1235, NO_HELP, 1123, NO_HELP, 1069, NO_HELP, 1074, NO_HELP, 1015, NO_HELP, 1016, NO_HELP, 0, 0,
};
// Ends with 0, because the loops over it stop at the first zero id. Labels such as
// IDC_ACCESS_LABEL are left out, so they keep their normal look on a locked page.
const int kLockedIds[] = {1235, 1123, 1130, 1201, 1132, 1133, 1134, IDC_ATTEST, IDC_ATTEST_SET, IDC_DEPT,
                          IDC_DEPT_SET, IDC_ACCESS, IDC_EMAIL, IDC_EMAIL_SET, IDC_VERSION, IDC_DEFAULT, 0};
const int kGroupIds[] = {IDC_ATTEST, IDC_ATTEST_SET, IDC_DEPT, IDC_DEPT_SET, IDC_ACCESS_LABEL, IDC_ACCESS,
                         IDC_ACCESS_RANGE, IDC_EMAIL, IDC_EMAIL_SET, 0};

// Copies the block to the controls, the reverse of CheckAccessNumber and on_check. It runs on
// activation, after Default, and through reselect when a change has to be shown again.
void show_fields(HWND hPage, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    if (HWND e = item(hPage, IDC_ACCESS)) {
        // Stored in the process code page, as the edit's reader and the job ticket take it.
        WCHAR text[5] = {};
        // The count stops at four bytes, so a code that fills all four without a terminator is
        // still read within bounds.
        const int cb = int(strnlen(d->szAccountCode, 4));
        // An empty code skips the conversion, since MultiByteToWideChar fails on a length of zero.
        const int cch = cb > 0 ? MultiByteToWideChar(CP_ACP, 0, d->szAccountCode, cb, text, 4) : 0;
        // With an explicit length the conversion writes no terminator, so it is set here; a failed
        // conversion gives 0 and shows an empty edit.
        text[cch > 0 ? cch : 0] = 0;
        SetWindowTextW(e, text);
    }
    set_check(hPage, IDC_ATTEST, d->bUserAuthenticationOn);
    set_check(hPage, IDC_DEPT, d->bAccountTrackOn);
    set_check(hPage, IDC_EMAIL, d->bEmailNotifyOn);
}

void reselect(HWND hPage, PageContext ctx) { show_fields(hPage, ctx); }

// Maps a check box to its flag byte. The default branch returns the e-mail flag for every other
// id, so callers must pass just the three check box ids.
BYTE* check_field(OEMDEV* d, int id)
{
    switch (id) {
    case IDC_ATTEST: return &d->bUserAuthenticationOn;
    case IDC_DEPT: return &d->bAccountTrackOn;
    default: return &d->bEmailNotifyOn;
    }
}

// The change is bracketed by BeginPageChange and EndPageChange. The first call must come before
// the flag is written, while the block still holds the old value; the span gives the flag's byte
// offset in the block and its length of 1.
void on_check(HWND hPage, PageContext ctx, int id)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    BYTE* f = check_field(d, id);
    PageChange pc;
    BeginPageChange(&pc, hPage, ctx, INIT_PAGE_ID, WORD(id), {{size_t(f - reinterpret_cast<BYTE*>(d)), 1}});
    // Both hooks must be set before EndPageChange, which receives them in the same structure: one
    // shows the stored values again, the other brings the dependent buttons in line.
    pc.pfnReselect = reselect;
    pc.pfnRefresh = UpdateInitControls;
    *f = checked(hPage, id) ? 1 : 0;
    EndPageChange(&pc);
}

void changed(HWND hPage, PageContext ctx)
{
    NotifyPageChanged(hPage, ctx);
    ClearEasySetSelection(hPage, GetSheetDocDMode(ctx));
}

void on_dialog(HWND hPage, PageContext ctx, int nTemplate)
{
    // The modal dialog keeps the page painting behind it, and draw_item passes PREVIEW_FROZEN to
    // the preview panel for as long as this flag is set. It is cleared before the result is looked
    // at, so OK and Cancel both thaw the preview.
    SetSheetPreviewFrozen(ctx, TRUE);
    const INT_PTR r = OpenTemplateDialog(hPage, nTemplate, reinterpret_cast<LPARAM>(ctx));
    SetSheetPreviewFrozen(ctx, FALSE);
    if (r == IDOK) changed(hPage, ctx);
}

void on_default(HWND hPage, PageContext ctx)
{
    if (HWND b = item(hPage, IDC_DEFAULT)) SetFocus(b);
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    if (!d || !def) return;
    // Just the four values the page itself shows are reset; names, passwords and the e-mail
    // address belong to the dialogs' own Default buttons.
    std::memcpy(d->szAccountCode, def->szAccountCode, sizeof d->szAccountCode);
    d->bUserAuthenticationOn = def->bUserAuthenticationOn;
    d->bAccountTrackOn = def->bAccountTrackOn;
    d->bEmailNotifyOn = def->bEmailNotifyOn;
    // The controls are refilled after the block is complete, and the enabling follows because it
    // reads the flags copied above.
    show_fields(hPage, ctx);
    UpdateInitControls(hPage, ctx);
    InvalidatePreview(hPage);
}

// A result of 1 tells the caller the item was painted here; a control this page does not draw
// gives 0.
INT_PTR draw_item(HWND hPage, const DRAWITEMSTRUCT* p)
{
    if (!p) return 0;
    const PageContext ctx = GetPageContext(hPage);
    switch (p->CtlID) {
    case 1015: DrawConstraintIcon(p); return 1;
    case 1123: DrawSettingSummary(p->hDC, &p->rcItem, hPage, tip()); return 1;
    case 1235:
        DrawPreviewPanel(INIT_PAGE_ID, hPage, p->hDC, &p->rcItem, ctx, IsSheetPreviewFrozen(ctx) ? PREVIEW_FROZEN : 0);
        return 1;
    default: return 0;
    }
}

void init_page(HWND hPage, PageContext ctx)
{
    SetWindowLongPtrW(hPage, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    ReplaceDlgDispStringCmn(hPage, g_DispProperty0);
    ReplaceDlgDispString(hPage, g_DispProperty13);
    StoreMyTabGroupRects(hPage, ctx, INIT_PAGE_ID);
    // Without an active My Tab the page makes its own stop icon and tool-tip windows. The tip
    // window is registered under the page id, which is where tip() looks it up later.
    if (!IsMyTabActive(ctx)) {
        CreateStopIconToolWnds(hPage);
        SetDocPageTipWnd(INIT_PAGE_ID, CreateToolTipWnd(hPage));
        StoreStopIconRect(hPage, g_StopIconTable);
    }
    // Four characters match the four bytes the access number may take. CheckAccessNumber still
    // counts bytes, since one character can need two.
    if (HWND e = item(hPage, IDC_ACCESS)) SendMessageW(e, EM_LIMITTEXT, 4, 0);
    UpdateHintArea(hPage, ctx, INIT_PAGE_ID, 1);
    // Showing and hiding has to come before UpdateInitControls, which reads the WS_VISIBLE style
    // and leaves hidden controls as they are.
    for (const int* id = kGroupIds; *id; ++id)
        if (HWND c = item(hPage, *id)) ShowWindow(c, IsMyTabItemAvailable(ctx, *id) ? SW_SHOW : SW_HIDE);
    if (!IsSheetPermitted(ctx))
        for (const int* id = kLockedIds; *id; ++id) enable(hPage, *id, false);
    UpdateInitControls(hPage, ctx);
}

void on_set_active(HWND hPage, PageContext ctx)
{
    if (HWND sheet = GetParent(hPage)) {
        const auto tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        // An lParam of 1 makes wParam a window handle rather than a direction, so the focus goes
        // to the tab control. The message is posted so that it is handled after the current
        // activation has finished.
        if (tab) PostMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), 1);
    }
    // The check runs before the fields are shown, so the controls are filled from the block as it
    // stands after the check.
    DoConstraintsEx(FALSE, hPage, tip(), 0, -1, nullptr, 0);
    UpdateHintArea(hPage, ctx, INIT_PAGE_ID, 1);
    show_fields(hPage, ctx);
    UpdateInitControls(hPage, ctx);
}

// TRUE means the page refuses to be left. The access number is tested first, so on a refusal the
// check boxes are not read and the focus returns to the edit.
BOOL leave_page(HWND hPage, PageContext ctx)
{
    if (!CheckAccessNumber(hPage, ctx, TRUE)) {
        if (HWND e = item(hPage, IDC_ACCESS)) SetFocus(e);
        SetPageMsgResult(hPage, ctx);
        return TRUE;
    }
    // The flags are read once more from the boxes that exist; a flag without a control keeps its
    // stored value.
    if (OEMDEV* d = GetSheetDocDMode(ctx))
        for (int id : {IDC_ATTEST, IDC_DEPT, IDC_EMAIL})
            if (item(hPage, id)) *check_field(d, id) = checked(hPage, id) ? 1 : 0;
    return FALSE;
}

INT_PTR on_command(HWND hPage, WPARAM wParam, LPARAM)
{
    const PageContext ctx = GetPageContext(hPage);
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case IDC_ATTEST: case IDC_DEPT: case IDC_EMAIL:
        if (code == BN_CLICKED) on_check(hPage, ctx, id);
        return 1;
    case IDC_ACCESS:
        if (code == EN_CHANGE) {
            const OEMDEV* d = GetSheetDocDMode(ctx);
            char before[sizeof d->szAccountCode] = {};
            // A copy of the old code is taken because CheckAccessNumber rewrites the field.
            // Filling the edit from the block raises EN_CHANGE as well, and the comparison below
            // keeps such a refill from counting as a user's change.
            if (d) std::memcpy(before, d->szAccountCode, sizeof before);
            CheckAccessNumber(hPage, ctx, FALSE);
            if (d && std::memcmp(before, d->szAccountCode, sizeof before) != 0) changed(hPage, ctx);
        }
        return 1;
    case IDC_ATTEST_SET:
        if (code == BN_CLICKED) on_dialog(hPage, ctx, DLG_ATTESTATION);
        return 1;
    case IDC_DEPT_SET:
        if (code == BN_CLICKED) on_dialog(hPage, ctx, DLG_DEPARTMENT);
        return 1;
    case IDC_EMAIL_SET:
        if (code == BN_CLICKED) on_dialog(hPage, ctx, DLG_EMAIL_SETTING);
        return 1;
    case 1133: case 1134:
        UpdateInitControls(hPage, ctx);
        return 1;
    case IDC_DEFAULT:
        if (code == BN_CLICKED) on_default(hPage, ctx);
        return 1;
    default:
        return 0;
    }
}

void on_preset_applied(HWND hPage, PageContext ctx) { UpdateInitControls(hPage, ctx); }

}  // namespace

BOOL CheckAccessNumber(HWND hPage, PageContext ctx, BOOL bLeaving)
{
    HWND e = item(hPage, IDC_ACCESS);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!e || !d) return TRUE;
    // Measured before the field is cleared, because the rule for leaving depends on whether a code
    // was stored beforehand. As typing stores the text at once, an edit emptied by the user
    // arrives here with a length of 0 and passes.
    const size_t stored = strnlen(d->szAccountCode, sizeof d->szAccountCode);
    WCHAR text[5] = {};
    // Five counts the terminator, so at most four characters are read.
    GetWindowTextW(e, text, 5);
    std::memset(d->szAccountCode, 0, sizeof d->szAccountCode);
    // Character by character, so that a double-byte character that would not fit the four bytes is
    // left out whole instead of leaving a lead byte alone.
    int used = 0;
    for (int i = 0; text[i]; ++i) {
        char one[4] = {};
        const int n = WideCharToMultiByte(CP_ACP, 0, &text[i], 1, one, int(sizeof one), nullptr, nullptr);
        // With "123" already stored, used is 3; a two-byte character would make 5, which is over
        // 4, so the loop ends and the code stays "123". A character that cannot be converted ends
        // it too.
        if (n <= 0 || used + n > 4) break;
        std::memcpy(d->szAccountCode + used, one, size_t(n));
        used += n;
    }
    // While typing, the result is TRUE whatever the text is, so half-typed numbers raise no
    // message.
    if (stored == 0 || !bLeaving) return TRUE;
    const size_t n = strnlen(d->szAccountCode, 5);
    long value = 0;
    // A length other than four fails at once and the loop is not entered. "12" is refused for its
    // length, "12a4" at its third character.
    bool digits = n == 4;
    for (size_t i = 0; i < n && digits; ++i) {
        digits = d->szAccountCode[i] >= '0' && d->szAccountCode[i] <= '9';
        value = value * 10 + (d->szAccountCode[i] - '0');
    }
    // Four digits cannot exceed 9999, so the lower bound decides: "0001" gives 1 and is refused,
    // "0002" gives 2 and passes.
    if (digits && value > 1 && value < 10000) return TRUE;
    WCHAR caption[MSG_ENTRY_CCH] = {}, first[MSG_ENTRY_CCH] = {}, second[MSG_ENTRY_CCH] = {};
    GetMessageStr(1, caption, MSG_ENTRY_CCH);
    GetMessageStr(2, first, MSG_ENTRY_CCH);
    GetMessageStr(246, second, MSG_ENTRY_CCH);
    ExpandNewlineEscapes(first);
    WCHAR message[290] = {};
    lstrcpynW(message, first, 290);
    // Appends up to index 288 and leaves room for the terminator in the 290 characters, so a long
    // text is cut instead of running over.
    const auto add = [&](LPCWSTR s) {
        int at = lstrlenW(message);
        for (; *s && at < 289; ++s) message[at++] = *s;
        message[at] = 0;
    };
    add(u"\n\n");
    add(second);
    MessageBoxW(hPage, message, caption, MB_OK | MB_ICONWARNING);
    return FALSE;
}

// Works out the enabled state from the block and not from the check boxes, so the flags must be
// stored before it is called. It can be called repeatedly, since it changes no setting.
void UpdateInitControls(HWND hPage, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    // Not hidden by the page itself; the page may not be shown yet.
    const auto visible = [&](int id) { return item(hPage, id) && (GetWindowLongW(item(hPage, id), GWL_STYLE) & WS_VISIBLE); };
    if (d) {
        if (visible(IDC_ATTEST_SET)) enable(hPage, IDC_ATTEST_SET, d->bUserAuthenticationOn != 0);
        // The access number edit follows the department flag together with that dialog's button.
        for (int id : {IDC_DEPT_SET, IDC_ACCESS})
            if (visible(id)) enable(hPage, id, d->bAccountTrackOn != 0);
        if (visible(IDC_EMAIL_SET)) enable(hPage, IDC_EMAIL_SET, d->bEmailNotifyOn != 0);
    }
    EnablePrinterInfoButton(hPage, ctx);
    // The lock comes last because the lines above may just have enabled some of the same controls.
    if (!IsSheetPermitted(ctx))
        for (const int* id = kLockedIds; *id; ++id) enable(hPage, *id, false);
}

// Filled by position, so an entry must stay in the slot of the member it belongs to. It hands the
// shared page procedure this file's handlers, help pairs and lock list.
const DocPageDesc kInitPageDesc = {
    INIT_PAGE_ID, INIT_PAGE_ID, INIT_HELP_CONTEXT, FALSE, nullptr, kHelpIds,
    init_page, on_command, on_set_active, leave_page, nullptr,
    draw_item, on_preset_applied, nullptr, 6, kLockedIds,
};

PLAT_EXPORT INT_PTR Prc_DocInitializeProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return RunDocPageProc(kInitPageDesc, hPage, uMsg, wParam, lParam);
}

// ---- the three setting dialogs --------------------------------------------------------------------

namespace {

const DWORD kAttestHelp[] = {IDC_PUBLIC, 13100, IDC_RECORDED, 13110, IDC_USER_LABEL, 13120, IDC_USER, 13120,
                             IDC_PASS_LABEL, 13130, IDC_USER_PASS, 13130, IDC_DEFAULT, 9510, 0, 0};
const DWORD kDeptHelp[] = {IDC_DEPT_LABEL, 13150, IDC_DEPT_NAME, 13150, IDC_PASS_LABEL, 13160, IDC_DEPT_PASS, 13160,
                           IDC_DEFAULT, 9510, 0, 0};
const DWORD kEmailHelp[] = {IDC_ADDRESS_LABEL, 1330, 1881, 1330, IDC_ADDRESS, 1330, IDC_DEFAULT, 9510, 0, 0};
// The lock and help lists of the dialogs end with zeros like those of the page. A control added to
// a dialog has to be entered in both to be locked and to have help.
const int kAttestLock[] = {IDC_PUBLIC, IDC_RECORDED, IDC_USER, IDC_USER_PASS, IDC_DEFAULT, 0};
const int kDeptLock[] = {IDC_DEPT_NAME, IDC_DEPT_PASS, IDC_DEFAULT, 0};
const int kEmailLock[] = {IDC_ADDRESS, IDC_DEFAULT, 0};

const DlgCommonDesc kAttestDesc = {DLG_ATTESTATION, FALSE, g_DispUserAuthenticationSetting, kAttestLock, kAttestHelp,
                                   13090, IDC_DEFAULT, nullptr, 0};
const DlgCommonDesc kDeptDesc = {DLG_DEPARTMENT, FALSE, g_DispAccountTrackSetting, kDeptLock, kDeptHelp,
                                 13140, IDC_DEFAULT, nullptr, 0};
const DlgCommonDesc kEmailDesc = {DLG_EMAIL_SETTING, FALSE, g_DispEmailAddressSetting, kEmailLock, kEmailHelp,
                                  13170, IDC_DEFAULT, nullptr, 0};

// The dialogs keep their own tool-tip window for the checks they run.
HWND g_hDlgTip;

// The mark of the hint area beside its text, drawn as every dialog with a hint area draws it.
BOOL draw_hint_mark(LPARAM lParam)
{
    const auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // Another control's draw request gives FALSE, so the dialog procedure reports it as not
    // handled.
    if (!p || p->CtlID != 1015) return FALSE;
    DrawConstraintIcon(p);
    return TRUE;
}

void init_dialog_common(const DlgCommonDesc& desc, HWND hDlg, PageContext ctx)
{
    // Each dialog that opens replaces the handle kept by the one before it, so the variable serves
    // one open dialog at a time.
    g_hDlgTip = CreateToolTipWnd(hDlg);
    DoConstraintsEx(FALSE, hDlg, g_hDlgTip, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, desc.nTemplateId, 1);
}

// The stored password and the edit's text, both in the password code page: 1 when they differ. The
// clear text is wiped from every buffer.
bool password_differs(HWND hDlg, int id, HANDLE hPrinter, const CHAR* pField, DWORD cbField, SHORT nLen)
{
    BYTE plain[128] = {};
    CHAR typed[128] = {};
    WCHAR text[82] = {};
    DWORD n = 0;
    // A length that is zero, negative or larger than the field is not decrypted. The stored
    // password then counts as empty, and any typed text differs from it. The last test keeps at
    // least one zero byte behind the copy.
    if (nLen > 0 && DWORD(nLen) <= cbField && cbField < sizeof plain) {
        std::memcpy(plain, pField, cbField);
        // Decryption overwrites its input, so it works on the local copy and the block keeps its
        // cipher.
        n = DecryptUIString(hPrinter, plain, DWORD(nLen), cbField);
        // Caps the count inside the field: for a field of 64 bytes a result of 64 or more becomes
        // 63. The strnlen that follows drops padding after the first zero byte.
        if (n >= cbField) n = cbField - 1;
        n = DWORD(strnlen(reinterpret_cast<const char*>(plain), n));
    }
    const int cch = GetDlgItemTextW(hDlg, id, text, 82);
    const int cb = cch > 0 ? WideCharToMultiByte(1252, 0, text, cch, typed, int(sizeof typed) - 1, nullptr, nullptr) : 0;
    // The lengths are compared first, so memcmp runs over n bytes only when both texts have that
    // length. Without it, "abc" would match a typed "abcd".
    const bool differ = DWORD(cb < 0 ? 0 : cb) != n || std::memcmp(plain, typed, n) != 0;
    CipherWipe(plain, sizeof plain);
    CipherWipe(typed, sizeof typed);
    CipherWipe(text, sizeof text);
    return differ;
}

// A password edit stored as its cipher; an emptied edit clears the field and its length, so that no
// earlier password stays behind in the block. A stored cipher this printer cannot read (set up with
// another printer's key) shows as an empty edit: left untouched, it stays as it was.
BOOL store_password(HWND hDlg, int id, HANDLE hPrinter, CHAR* pField, DWORD cbField, SHORT* pLen, int cchMax)
{
    if (GetWindowTextLengthW(item(hDlg, id)) == 0) {
        const SHORT n = *pLen;
        // Three things must hold to keep the cipher: its length fits the field, the edit was not
        // modified, and the stored text also decrypts to nothing. Typing a letter and deleting it
        // sets the modify flag, so the password is then cleared.
        if (n > 0 && DWORD(n) <= cbField && !SendMessageW(item(hDlg, id), EM_GETMODIFY, 0, 0) &&
            !password_differs(hDlg, id, hPrinter, pField, cbField, n))
            return TRUE;
        std::memset(pField, 0, cbField);
        *pLen = 0;
        return TRUE;
    }
    return StoreAuthCipher(hDlg, id, hPrinter, pField, cbField, pLen, cchMax);
}

void wipe_edit(HWND hDlg, int id)
{
    if (HWND e = item(hDlg, id)) SetWindowTextW(e, u"");
}

// What the Attestation and Department dialogs differ in: their name and password fields with the
// edits' default limits, and the attestation dialog's user kind.
struct AuthDlgSpec {
    // Fields of the block are given as byte offsets, which lets one dialog procedure serve both
    // dialogs. cchNameField counts characters, whereas cbPassField counts bytes.
    const DlgCommonDesc& desc;
    int nNameId, cchName;          // the edit and its default limit
    size_t cbNameOff, cchNameField;
    int nPassId, cchPass;
    size_t cbPassOff, cbPassField, cbLenOff;
    // The three hooks may be null, and auth_dialog and auth_show test them before each call.
    void (*pfnAfterShow)(HWND hDlg, const OEMDEV* d);
    // Commands of the dialog's own controls: TRUE when handled.
    BOOL (*pfnCommand)(HWND hDlg, PageContext ctx, OEMDEV* d, int id, UINT code);
    void (*pfnTakeDefault)(OEMDEV* d, const OEMDEV* def);
};

template <class T> T* field_at(OEMDEV* d, size_t off) { return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(d) + off); }
template <class T> const T* field_at(const OEMDEV* d, size_t off)
{
    return reinterpret_cast<const T*>(reinterpret_cast<const BYTE*>(d) + off);
}
SHORT length_at(const OEMDEV* d, size_t off)
{
    SHORT n;
    // Copied as bytes because the offset gives no promise of alignment for a SHORT.
    std::memcpy(&n, reinterpret_cast<const BYTE*>(d) + off, sizeof n);
    return n;
}

// Fills both edits from the block, then runs the hook, which sets controls that depend on the
// shown values.
void auth_show(const AuthDlgSpec& s, HWND hDlg, PageContext ctx, const OEMDEV* d)
{
    ShowAuthDlgText(hDlg, s.nNameId, field_at<BYTE>(d, s.cbNameOff), s.cchNameField);
    ShowAuthCipher(hDlg, s.nPassId, GetSheetPrinter(ctx), field_at<CHAR>(d, s.cbPassOff), DWORD(s.cbPassField),
                   length_at(d, s.cbLenOff));
    if (s.pfnAfterShow) s.pfnAfterShow(hDlg, d);
}

INT_PTR auth_dialog(const AuthDlgSpec& s, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The shared handling goes first, and a message it deals with ends here with the result it
    // left in r.
    if (RunDlgChainHead(s.desc, hDlg, uMsg, wParam, lParam, &r)) return r;
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    switch (uMsg) {
    case WM_INITDIALOG: {
        // The context comes from lParam through InitDlgCommon during this message, so the case
        // uses c and not the ctx fetched above.
        const PageContext c = InitDlgCommon(s.desc, hDlg, lParam);
        init_dialog_common(s.desc, hDlg, c);
        // The limits are set before auth_show puts text into the edits.
        SetEditItemLimit(hDlg, s.nNameId, s.cchName);
        SetEditItemLimit(hDlg, s.nPassId, s.cchPass);
        if (const OEMDEV* b = GetSheetDocDMode(c)) auth_show(s, hDlg, c, b);
        return TRUE;
    }
    case WM_DESTROY:
        // The clear password is removed from the edit however the dialog is closed.
        wipe_edit(hDlg, s.nPassId);
        return FALSE;
    case WM_DRAWITEM:
        return draw_hint_mark(lParam);
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (!d) break;
        // The dialog's own controls are offered the command first; the Department dialog has no
        // such hook.
        if (s.pfnCommand && s.pfnCommand(hDlg, ctx, d, id, code)) return TRUE;
        if ((id == s.nNameId || id == s.nPassId) && code == EN_CHANGE) {
            CheckEditItemInput(hDlg, id, id == s.nNameId ? s.cchName : s.cchPass);
            return TRUE;
        }
        if (id == IDOK) {
            // Name and password must both pass before anything is stored. A failure returns TRUE
            // with the dialog still open.
            if (!CheckEditItemValue(hDlg, s.nNameId, FALSE, 0, 0, s.cchName) ||
                !CheckEditItemValue(hDlg, s.nPassId, FALSE, 0, 0, s.cchPass))
                return TRUE;
            // The password is stored before the name because this step can fail; on a refusal the
            // name in the block is still the old one.
            if (!store_password(hDlg, s.nPassId, GetSheetPrinter(ctx), field_at<CHAR>(d, s.cbPassOff),
                                DWORD(s.cbPassField), field_at<SHORT>(d, s.cbLenOff), s.cchPass)) {
                ShowAuthCipherRefusal(hDlg, s.nPassId);
                return TRUE;
            }
            ReadAuthDlgText(hDlg, s.nNameId, field_at<BYTE>(d, s.cbNameOff), s.cchNameField, s.cchName);
            EndDialog(hDlg, IDOK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            CancelDlgCommon(hDlg, ctx);
            return TRUE;
        }
        if (id == IDC_DEFAULT && code == BN_CLICKED) {
            const OEMDEV* def = GetSheetDefaultDMode(ctx);
            if (!def) return TRUE;
            if (s.pfnTakeDefault) s.pfnTakeDefault(d, def);
            // Zeroed in full, so the comparison over cchName characters meets zeros behind the
            // shown text and not leftovers.
            WCHAR shown[82] = {};
            GetDlgItemTextW(hDlg, s.nNameId, shown, 82);
            if (std::memcmp(shown, field_at<BYTE>(def, s.cbNameOff), size_t(s.cchName) * sizeof(WCHAR)) != 0)
                std::memcpy(field_at<BYTE>(d, s.cbNameOff), field_at<BYTE>(def, s.cbNameOff),
                            s.cchNameField * sizeof(WCHAR));
            if (password_differs(hDlg, s.nPassId, GetSheetPrinter(ctx), field_at<CHAR>(def, s.cbPassOff),
                                 DWORD(s.cbPassField), length_at(def, s.cbLenOff))) {
                // Cipher and length travel together: the length says how many bytes of the field
                // are decrypted, so one without the other would be unreadable.
                std::memcpy(field_at<CHAR>(d, s.cbPassOff), field_at<CHAR>(def, s.cbPassOff), s.cbPassField);
                std::memcpy(field_at<BYTE>(d, s.cbLenOff), field_at<BYTE>(def, s.cbLenOff), sizeof(SHORT));
            }
            auth_show(s, hDlg, ctx, d);
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return FALSE;
}

void attest_after_show(HWND hDlg, const OEMDEV* d)
{
    // A kind other than 0 or 1 leaves the radio buttons as they are, though it still enables the
    // two edits below.
    if (d->nUserAuthKind == 0) CheckRadioButton(hDlg, IDC_PUBLIC, IDC_RECORDED, IDC_PUBLIC);
    else if (d->nUserAuthKind == 1) CheckRadioButton(hDlg, IDC_PUBLIC, IDC_RECORDED, IDC_RECORDED);
    for (int id : {IDC_USER, IDC_USER_PASS}) enable(hDlg, id, d->nUserAuthKind != 0);
    // The lock follows the enabling, which would otherwise open the user edits on a sheet that is
    // not permitted.
    if (!IsSheetPermitted(GetPageContext(hDlg))) LockDlgCtrls(hDlg, GetPageContext(hDlg), kAttestLock);
}

// Declared ahead because attest_command needs the table while the table holds a pointer to
// attest_command.
extern const AuthDlgSpec kAttestSpec;

BOOL attest_command(HWND hDlg, PageContext ctx, OEMDEV* d, int id, UINT code)
{
    if ((id != IDC_PUBLIC && id != IDC_RECORDED) || code != BN_CLICKED) return FALSE;
    const BYTE before = d->nUserAuthKind;
    const BYTE now = checked(hDlg, IDC_PUBLIC) ? 0 : 1;
    // When the new kind is not stored, the dialog is filled again from the block, which puts the
    // radio buttons back.
    if (!StoreCheckedField(kAttestDesc, hDlg, ctx, g_hDlgTip, WORD(id), &d->nUserAuthKind, &now, 1))
        auth_show(kAttestSpec, hDlg, ctx, d);
    // Compared with the value from before the click, so a refused choice or a click on the current
    // button does not mark the sheet as changed.
    if (d->nUserAuthKind != before) SendMessageW(GetParent(hDlg), PSM_CHANGED, 0, 0);
    attest_after_show(hDlg, d);
    return TRUE;
}

void attest_take_default(OEMDEV* d, const OEMDEV* def) { d->nUserAuthKind = def->nUserAuthKind; }

// The name edit takes 80 characters and its field has 81, which leaves one for the terminator.
const AuthDlgSpec kAttestSpec = {
    kAttestDesc, IDC_USER, 80, offsetof(OEMDEV, szAuthUserName), 81,
    IDC_USER_PASS, 64, offsetof(OEMDEV, szAuthUserPass), sizeof(OEMDEV::szAuthUserPass), offsetof(OEMDEV, nAuthUserPassLen),
    attest_after_show, attest_command, attest_take_default,
};
// No hooks are needed, since this dialog has just a name and a password.
const AuthDlgSpec kDeptSpec = {
    kDeptDesc, IDC_DEPT_NAME, 12, offsetof(OEMDEV, szAccountName), 12,
    IDC_DEPT_PASS, 8, offsetof(OEMDEV, szAccountPass), sizeof(OEMDEV::szAccountPass), offsetof(OEMDEV, nAccountPassLen),
    nullptr, nullptr, nullptr,
};

}  // namespace

INT_PTR AttestationSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return auth_dialog(kAttestSpec, hDlg, uMsg, wParam, lParam);
}

INT_PTR DepartmentSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return auth_dialog(kDeptSpec, hDlg, uMsg, wParam, lParam);
}

INT_PTR EmailSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (RunDlgChainHead(kEmailDesc, hDlg, uMsg, wParam, lParam, &r)) return r;
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    const auto show = [&](const OEMDEV* b) {
        // One character longer than the 128 copied, so an address that fills all of them is still
        // terminated.
        WCHAR text[129] = {};
        std::memcpy(text, b->szEmailAddress, 128 * sizeof(WCHAR));
        SetDlgItemTextW(hDlg, IDC_ADDRESS, text);
    };
    switch (uMsg) {
    case WM_INITDIALOG: {
        const PageContext c = InitDlgCommon(kEmailDesc, hDlg, lParam);
        init_dialog_common(kEmailDesc, hDlg, c);
        if (HWND e = item(hDlg, IDC_ADDRESS)) SendMessageW(e, EM_LIMITTEXT, 128, 0);
        if (const OEMDEV* b = GetSheetDocDMode(c)) show(b);
        return TRUE;
    }
    case WM_DRAWITEM:
        return draw_hint_mark(lParam);
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (!d) break;
        // EN_UPDATE arrives before the edit redraws, so surplus text is cut before it can be seen.
        if (id == IDC_ADDRESS && code == EN_UPDATE) {
            LimitEmailAddressText(item(hDlg, IDC_ADDRESS));
            return TRUE;
        }
        if (id == IDOK) {
            // Clearing first leaves no tail of a longer earlier address behind the new one.
            std::memset(d->szEmailAddress, 0, sizeof d->szEmailAddress);
            GetDlgItemTextW(hDlg, IDC_ADDRESS, d->szEmailAddress, 129);
            // The check reads the address from the block, so it has to follow the copy. A refusal
            // keeps the dialog open.
            if (RefuseEmailAddress(hDlg, d->bEmailNotifyOn, d->szEmailAddress, FALSE)) return TRUE;
            EndDialog(hDlg, IDOK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            CancelDlgCommon(hDlg, ctx);
            return TRUE;
        }
        if (id == IDC_DEFAULT && code == BN_CLICKED) {
            // Fills the edit alone; the block takes the default address when OK is pressed, unlike
            // the two dialogs above, whose Default writes to the block.
            if (const OEMDEV* def = GetSheetDefaultDMode(ctx)) show(def);
            if (HWND b = item(hDlg, IDC_DEFAULT)) SetFocus(b);
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return FALSE;
}
