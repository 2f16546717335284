// The Acquisition Setting dialog of the Configure page: whether the device's configuration is acquired
// automatically, from which device, with which SNMP read community and device information password.
#include <cstring>

#include "common/cipher_setting.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/devmode/snmp_community.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/webservice/device_api_version.h"
#include "dproc/dialogs/security/printer_setting_dlgs.h"
#include "dproc/services/webservice/security_steps.h"
#include "dproc/dialogs/security/setting_dlg_steps.h"
#include "dproc/services/windows/window_help.h"

namespace {

enum : int {
    IDD_ACQUISITION = 154, IDC_AUTO = 1851, IDC_DEST_GROUP = 1853, IDC_DEST_PORT = 1852, IDC_DEST_NAME = 1855,
    IDC_ADDRESS = 1857, IDC_COMMUNITY_ICON = 3477, IDC_COMMUNITY_LABEL = 3475, IDC_COMMUNITY = 3476,
    IDC_PASSWORD_ICON = 3283, IDC_PASSWORD_LABEL = 3281, IDC_PASSWORD = 3282, IDC_DEFAULT = 1032,
};
// Characters without the terminator: 63 fills the 64-character szIPAddress exactly.
enum : LONG { kAddressLimit = 63, kPasswordLimit = 31, kCommunityLimit = 63 };
// The two values of nDestCustomize that have a radio button here.
constexpr BYTE DEST_PRINTED_PORT = 0, DEST_ADDRESS = 2;
enum : int { MSG_CAPTION = 1, MSG_NOT_ENTERED = 3, MSG_NO_ADDRESS = 150, MSG_COMMUNITY_NOT_STORED = 151 };
// The hint area the auto-acquisition change refreshes.
constexpr LONG kAutoHintId = 107;

const DWORD kHelpIds[] = {
    1851, 14010, 1853, 14020, 1852, 14030, 1855, 14060, 1857, 14070, 3281, 14080, 3282, 14080,
    3475, 14090, 3476, 14090, 1032, 9510, 0, 0,
};
// The null field list with count 0 means no spans are described for Default;
// OnAcquisitionSettingDefault resets the values itself.
const DlgCommonDesc kDesc{IDD_ACQUISITION, FALSE, g_DispAcquisitionSetting, nullptr, kHelpIds, 14000, IDC_DEFAULT, nullptr, 0};

// The device block's values as the dialog found them; the texts are kept in the work area.
struct Kept {
    SHORT nAutoAcquisition;
    BYTE nDestCustomize;
    WCHAR szIPAddress[64];
    BOOL bDefaultTaken;   // Default emptied the community since the dialog opened
};
// Cleared and refilled at each opening. Cancel writes the first three values back, and OK consults
// bDefaultTaken.
Kept g_Kept;

struct Ctx {
    PageContext ctx;
    DevOption* d;
    SheetWorkArea* w;
};
// Looks the blocks up again for each message instead of caching them. Either pointer may be null,
// so callers test both before use.
Ctx context_of(HWND hDlg)
{
    const auto ctx = reinterpret_cast<PageContext>(GetWindowLongPtrW(hDlg, DWLP_USER));
    return {ctx, GetSheetDevOption(ctx), GetSheetWorkArea(ctx)};
}

// Without a loaded device model both optional items count as not shown.
BOOL password_shown() { return pUiDeviceModel && pUiDeviceModel->bTRLSDriverUserPassword; }
BOOL community_shown() { return pUiDeviceModel && pUiDeviceModel->nSnmpSetting != 0; }

// The texts are fixed-size fields that a store may have filled to the brim: copies stop at their end.
void copy_text(WCHAR* pDest, const WCHAR* pSrc, size_t cch)
{
    // Takes at most cch - 1 characters and always terminates: with cch 64, a full source gives 63
    // characters and the zero. cch must be at least 1, or cch - 1 wraps round.
    size_t n = 0;
    while (n < cch - 1 && pSrc[n])
        ++n;
    std::memcpy(pDest, pSrc, n * sizeof(WCHAR));
    pDest[n] = 0;
}
BOOL same_text(const WCHAR* a, const WCHAR* b, size_t cch)
{
    // Two fields that agree through all cch characters are equal even if neither has a terminator.
    for (size_t i = 0; i < cch; ++i) {
        if (a[i] != b[i])
            return FALSE;
        if (!a[i])
            return TRUE;
    }
    return TRUE;
}
void wipe_text(WCHAR* p, size_t cch) { CipherWipe(p, cch * sizeof(WCHAR)); }

void ShowAutoAcquisition(HWND hDlg, const DevOption& d) { SetDlgCheck(hDlg, IDC_AUTO, d.nAutoAcquisition != 0); }

// A value other than 0 or 2 leaves both buttons as they are.
void ShowAcquisitionDestination(HWND hDlg, const DevOption& d)
{
    if (d.nDestCustomize == DEST_PRINTED_PORT) {
        SetDlgCheck(hDlg, IDC_DEST_PORT, TRUE);
        SetDlgCheck(hDlg, IDC_DEST_NAME, FALSE);
    } else if (d.nDestCustomize == DEST_ADDRESS) {
        SetDlgCheck(hDlg, IDC_DEST_PORT, FALSE);
        SetDlgCheck(hDlg, IDC_DEST_NAME, TRUE);
    }
}

SHORT ReadAutoAcquisition(HWND hDlg) { return IsDlgChecked(hDlg, IDC_AUTO) ? 1 : 0; }

void EnableAcquisitionAddress(HWND hDlg, const DevOption& d)
{
    // The address can be edited only while it is the chosen destination, so this runs after each
    // step that may change nDestCustomize.
    EnableWndIfVisible(GetDlgItem(hDlg, IDC_ADDRESS), d.nDestCustomize == DEST_ADDRESS);
}

void show_texts(HWND hDlg, const DevOption& d, const SheetWorkArea& w)
{
    // One buffer serves all three texts, so SHEET_DEV_PASSWORD_CCH must not be smaller than 64 or
    // SHEET_COMMUNITY_CCH.
    WCHAR sz[SHEET_DEV_PASSWORD_CCH];
    copy_text(sz, d.szIPAddress, 64);
    SetDlgItemTextW(hDlg, IDC_ADDRESS, sz);
    copy_text(sz, w.szDevPassword, SHEET_DEV_PASSWORD_CCH);
    SetDlgItemTextW(hDlg, IDC_PASSWORD, sz);
    copy_text(sz, w.szCommunity, SHEET_COMMUNITY_CCH);
    SetDlgItemTextW(hDlg, IDC_COMMUNITY, sz);
    // The buffer has held the password and the community in the clear, so it is wiped before the
    // stack space is given up.
    wipe_text(sz, SHEET_DEV_PASSWORD_CCH);
}

BOOL InitAcquisitionSettingDlg(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const Ctx c = context_of(hDlg);
    // Without both blocks there is nothing to edit; the dialog closes as cancelled before g_Kept
    // or a backup is touched.
    if (!c.d || !c.w) {
        EndDialog(hDlg, IDCANCEL);
        return TRUE;
    }
    g_Kept = {};
    g_Kept.nAutoAcquisition = c.d->nAutoAcquisition;
    g_Kept.nDestCustomize = c.d->nDestCustomize;
    copy_text(g_Kept.szIPAddress, c.d->szIPAddress, 64);
    // The backups serve twice: Cancel restores from them, and OK compares the typed community with
    // its backup to see whether it must be stored.
    copy_text(c.w->szCommunityBackup, c.w->szCommunity, SHEET_COMMUNITY_CCH);
    copy_text(c.w->szDevPasswordBackup, c.w->szDevPassword, SHEET_DEV_PASSWORD_CCH);

    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispAcquisitionSetting);
    CreateStopIconToolWnds(hDlg);
    CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);

    // Needs both the model's switch and a version check that answers exactly 1. If only the check
    // fails, the password stays visible but is greyed out below.
    c.w->bDevPasswordAllowed = password_shown() && ChkDeviceApiVersion(DeviceApiVersionOf(c.d)) == 1;
    for (int id : {IDC_PASSWORD_ICON, IDC_PASSWORD_LABEL, IDC_PASSWORD})
        ShowDlgItem(hDlg, id, password_shown());
    if (password_shown() && !c.w->bDevPasswordAllowed) {
        EnableWindow(GetDlgItem(hDlg, IDC_PASSWORD_LABEL), FALSE);
        EnableWindow(GetDlgItem(hDlg, IDC_PASSWORD), FALSE);
    }
    for (int id : {IDC_COMMUNITY_ICON, IDC_COMMUNITY_LABEL, IDC_COMMUNITY})
        ShowDlgItem(hDlg, id, community_shown());

    ShowAutoAcquisition(hDlg, *c.d);
    ShowAcquisitionDestination(hDlg, *c.d);
    show_texts(hDlg, *c.d, *c.w);

    SetEditItemLimit(hDlg, IDC_ADDRESS, kAddressLimit);
    if (password_shown())
        SetEditItemLimit(hDlg, IDC_PASSWORD, kPasswordLimit);
    if (community_shown())
        SetEditItemLimit(hDlg, IDC_COMMUNITY, kCommunityLimit);

    DoConstraintsEx(TRUE, hDlg, nullptr, 0, -1, nullptr, 0);
    // Comes after the constraint run, so the address box finally follows the destination whatever
    // that run did to the controls.
    EnableAcquisitionAddress(hDlg, *c.d);
    return TRUE;
}

void OnAutoAcquisitionClicked(HWND hDlg, const Ctx& c)
{
    // The click is written first, because the check receives only the control's id, and is taken
    // back on refusal.
    const SHORT nOld = c.d->nAutoAcquisition;
    c.d->nAutoAcquisition = ReadAutoAcquisition(hDlg);
    if (IsChangeRefused(DoConstraintsEx(FALSE, hDlg, nullptr, IDC_AUTO, -1, nullptr, 0))) {
        c.d->nAutoAcquisition = nOld;
        ShowAutoAcquisition(hDlg, *c.d);
    }
    UpdateHintArea(hDlg, c.ctx, kAutoHintId, FALSE);
    // Compared after a possible rollback, so a refused click does not report a change to the
    // owner.
    if (c.d->nAutoAcquisition != nOld)
        NotifyOwnerChanged(hDlg);
    EnableAcquisitionAddress(hDlg, *c.d);
}

void OnAcquisitionDestinationClicked(HWND hDlg, const Ctx& c, int nCtrlId)
{
    const BYTE nOld = c.d->nDestCustomize;
    // If neither button is checked the old value stands, so a value with no button of its own is
    // not replaced by chance.
    c.d->nDestCustomize = IsDlgChecked(hDlg, IDC_DEST_PORT) ? DEST_PRINTED_PORT
                        : IsDlgChecked(hDlg, IDC_DEST_NAME) ? DEST_ADDRESS
                                                             : nOld;
    if (IsChangeRefused(DoConstraintsEx(FALSE, hDlg, nullptr, WORD(nCtrlId), -1, nullptr, 0))) {
        c.d->nDestCustomize = nOld;
        ShowAcquisitionDestination(hDlg, *c.d);
    }
    if (c.d->nDestCustomize != nOld)
        NotifyOwnerChanged(hDlg);
    EnableAcquisitionAddress(hDlg, *c.d);
}

void OnAcquisitionSettingOK(HWND hDlg, const Ctx& c)
{
    // All input checks come before the first store, so a rejected entry leaves the printer and
    // both blocks as they were. Items that are not shown are not checked.
    if (!CheckEditItemValue(hDlg, IDC_ADDRESS, FALSE, 0, 0, kAddressLimit))
        return;
    if (community_shown() && !CheckEditItemValue(hDlg, IDC_COMMUNITY, FALSE, 0, 0, kCommunityLimit))
        return;
    if (password_shown() && !CheckEditItemValue(hDlg, IDC_PASSWORD, FALSE, 0, 0, kPasswordLimit))
        return;
    WCHAR szAddress[64] = {};
    // An address is required only when it is the destination; with the printer's port chosen an
    // empty box passes.
    if (c.d->nDestCustomize == DEST_ADDRESS) {
        GetDlgItemTextW(hDlg, IDC_ADDRESS, szAddress, 64);
        if (!szAddress[0]) {
            MyMessageBox(hDlg, MSG_CAPTION, MSG_NOT_ENTERED, MSG_NO_ADDRESS, MB_ICONWARNING, 0, 0);
            FocusDlgItem(hDlg, IDC_ADDRESS);
            return;
        }
    }

    // The community is stored before anything else: one that cannot be stored keeps the dialog open,
    // and nothing of it is kept in the clear.
    WCHAR szCommunity[SHEET_COMMUNITY_CCH] = {};
    // Read even when the box is hidden: it still holds the text show_texts put there, which then
    // compares equal to the backup.
    GetDlgItemTextW(hDlg, IDC_COMMUNITY, szCommunity, SHEET_COMMUNITY_CCH);
    // The second condition covers a community that was already empty at opening, for instance
    // because the stored one could not be read. After Default an empty box must still delete the
    // printer's value, though the texts are equal.
    const BOOL bCommunityChanged = !same_text(szCommunity, c.w->szCommunityBackup, SHEET_COMMUNITY_CCH) ||
                                   (g_Kept.bDefaultTaken && !szCommunity[0]);
    const HANDLE hPrinter = GetSheetPrinter(c.ctx);
    // Without a usable printer handle the store is skipped, and the community is kept in the work
    // area only.
    if (bCommunityChanged && hPrinter && hPrinter != INVALID_HANDLE_VALUE &&
        StoreSnmpCommunity(hPrinter, szCommunity) != ERROR_SUCCESS) {
        wipe_text(szCommunity, SHEET_COMMUNITY_CCH);
        MyMessageBox(hDlg, MSG_CAPTION, MSG_NOT_ENTERED, MSG_COMMUNITY_NOT_STORED, MB_ICONWARNING, 0, 0);
        FocusDlgItem(hDlg, IDC_COMMUNITY);
        return;
    }

    // Nothing from here on can fail, so the blocks are updated together and the dialog closes.
    c.d->nAutoAcquisition = ReadAutoAcquisition(hDlg);
    c.d->nDestCustomize = IsDlgChecked(hDlg, IDC_DEST_PORT) ? DEST_PRINTED_PORT : DEST_ADDRESS;
    GetDlgItemTextW(hDlg, IDC_ADDRESS, c.d->szIPAddress, 64);
    GetDlgItemTextW(hDlg, IDC_PASSWORD, c.w->szDevPassword, SHEET_DEV_PASSWORD_CCH);
    copy_text(c.w->szCommunity, szCommunity, SHEET_COMMUNITY_CCH);
    wipe_text(szCommunity, SHEET_COMMUNITY_CCH);
    EndDialog(hDlg, IDOK);
}

void OnAcquisitionSettingCancel(HWND hDlg, const Ctx& c)
{
    c.d->nAutoAcquisition = g_Kept.nAutoAcquisition;
    c.d->nDestCustomize = g_Kept.nDestCustomize;
    // Clears the whole field first, so no tail of a longer address stays behind the terminator of
    // the restored one.
    std::memset(c.d->szIPAddress, 0, sizeof c.d->szIPAddress);
    copy_text(c.d->szIPAddress, g_Kept.szIPAddress, 64);
    // The printer's own value needs no undoing: once OK has stored a community it goes straight on
    // to close the dialog.
    copy_text(c.w->szCommunity, c.w->szCommunityBackup, SHEET_COMMUNITY_CCH);
    copy_text(c.w->szDevPassword, c.w->szDevPasswordBackup, SHEET_DEV_PASSWORD_CCH);
    EndDialog(hDlg, IDCANCEL);
}

void OnAcquisitionSettingDefault(HWND hDlg, const Ctx& c)
{
    FocusDlgItem(hDlg, IDC_DEFAULT);
    // Without a default block the destination and address stay, but the two texts below are
    // emptied all the same.
    if (const DevOption* def = GetSheetDefaultDevOption(c.ctx)) {
        c.d->nAutoAcquisition = def->nAutoAcquisition;
        c.d->nDestCustomize = def->nDestCustomize;
        std::memcpy(c.d->szIPAddress, def->szIPAddress, sizeof c.d->szIPAddress);
    }
    wipe_text(c.w->szDevPassword, SHEET_DEV_PASSWORD_CCH);
    wipe_text(c.w->szCommunity, SHEET_COMMUNITY_CCH);
    // Lets OK tell a deliberately emptied community from one that was empty all along. The backups
    // are untouched, so Cancel can still bring the old texts back.
    g_Kept.bDefaultTaken = TRUE;
    ShowAutoAcquisition(hDlg, *c.d);
    ShowAcquisitionDestination(hDlg, *c.d);
    show_texts(hDlg, *c.d, *c.w);
    DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, c.ctx, IDD_ACQUISITION, FALSE);
    EnableAcquisitionAddress(hDlg, *c.d);
}

BOOL OnAcquisitionSettingCommand(HWND hDlg, WPARAM wParam)
{
    const Ctx c = context_of(hDlg);
    // Tested once for all commands, so the handlers below use both pointers without testing them.
    if (!c.d || !c.w)
        return FALSE;
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    switch (id) {
    case IDOK: OnAcquisitionSettingOK(hDlg, c); return TRUE;
    case IDCANCEL: OnAcquisitionSettingCancel(hDlg, c); return TRUE;
    case IDC_DEFAULT: OnAcquisitionSettingDefault(hDlg, c); return TRUE;
    case IDC_AUTO:
        if (code != BN_CLICKED) return FALSE;
        OnAutoAcquisitionClicked(hDlg, c);
        return TRUE;
    case IDC_DEST_PORT:
    case IDC_DEST_NAME:
        if (code != BN_CLICKED) return FALSE;
        OnAcquisitionDestinationClicked(hDlg, c, id);
        return TRUE;
    case IDC_ADDRESS:
        // EN_UPDATE arrives before the changed text is drawn, so the input is checked as it is
        // typed.
        if (code != EN_UPDATE) return FALSE;
        CheckEditItemInput(hDlg, id, kAddressLimit);
        return TRUE;
    case IDC_PASSWORD:
        if (code != EN_UPDATE || !password_shown()) return FALSE;
        CheckEditItemInput(hDlg, id, kPasswordLimit);
        return TRUE;
    case IDC_COMMUNITY:
        if (code != EN_UPDATE || !community_shown()) return FALSE;
        CheckEditItemInput(hDlg, id, kCommunityLimit);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

DWORD StoreSnmpCommunity(HANDLE hPrinter, LPCWSTR pszCommunity)
{
    // An empty community is stored by deleting the value. If there was none to delete, the wanted
    // state already holds and counts as success.
    if (!pszCommunity || !pszCommunity[0]) {
        const DWORD err = DeletePrinterDataW(hPrinter, u"SNMPReadCommunityName");
        return err == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : err;
    }
    // The 1252 text and then its cipher, in place.
    CHAR ab[kSnmpCommunityBytes - 1] = {};
    BOOL bLost = FALSE;
    // The flag stops lookalike characters from being substituted, so one that code page 1252
    // lacks, such as a Cyrillic letter, sets bLost. One byte is held back, so the last stays zero;
    // text that does not fit returns 0.
    const int n = WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, pszCommunity, -1, ab, int(sizeof ab) - 1, nullptr,
                                      &bLost);
    DWORD err = ERROR_SUCCESS;
    if (n <= 0 || bLost) {
        // Another community than the one typed would be stored, or none that fits.
        err = ERROR_NO_UNICODE_TRANSLATION;
    } else {
        // Encrypts the whole zero-padded buffer, not just the text, so the input size is the same
        // for every community.
        const DWORD cb = EncryptUIString(hPrinter, ab, sizeof ab);
        if (cb == 0) {
            err = GetLastError();
            // Nothing was stored, so a last error of 0 must not reach the caller as success.
            if (err == ERROR_SUCCESS)
                err = ERROR_INVALID_DATA;
        } else {
            err = SetPrinterDataW(hPrinter, u"SNMPReadCommunityName", REG_BINARY, reinterpret_cast<LPBYTE>(ab), cb);
        }
    }
    // Reached on every path that filled the buffer, since after a failed conversion or encryption
    // it may still hold clear text.
    CipherWipe(ab, sizeof ab);
    return err;
}

void LoadSheetSnmpCommunity(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!w)
        return;
    // Emptied first, so each early return or failed read leaves an empty community and not the
    // previous one.
    wipe_text(w->szCommunity, SHEET_COMMUNITY_CCH);
    const HANDLE hPrinter = GetSheetPrinter(ctx);
    if (!hPrinter || hPrinter == INVALID_HANDLE_VALUE)
        return;
    BYTE ab[kSnmpCommunityBytes];
    DWORD cb = 0;
    if (ReadSnmpCommunityName(hPrinter, ab, &cb)) {
        const DWORD cbPlain = DecryptUIString(hPrinter, ab, cb, kSnmpCommunityBytes - 1);
        // The plain text may be zero-padded, so its length ends at the first zero or at 64 bytes:
        // a six-letter community gives 6. A failed decryption that returns 0 gives 0, and the
        // field stays empty.
        const int n = int(strnlen(reinterpret_cast<const char*>(ab), cbPlain < 64 ? cbPlain : 64));
        // n leaves out the terminator, so the conversion writes none; the wiped field supplies it,
        // and one character is held back for it.
        if (n > 0)
            MultiByteToWideChar(1252, 0, reinterpret_cast<LPCSTR>(ab), n, w->szCommunity, SHEET_COMMUNITY_CCH - 1);
    }
    CipherWipe(ab, sizeof ab);
}

INT_PTR AcquisitionSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The shared chain sees each message first; when it reports one as handled, its result is
    // returned and the switch below is skipped.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_DRAWITEM: {
        const auto* pItem = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // The community's icon is drawn as the password's: both stand in the constraint engine's table.
        if (!pItem || (pItem->CtlID != UINT(IDC_PASSWORD_ICON) && pItem->CtlID != UINT(IDC_COMMUNITY_ICON)))
            return FALSE;
        ReqDrawStopInfoIcon(hDlg, LONG(pItem->CtlID), pItem, g_StopIconTable);
        return TRUE;
    }
    case WM_INITDIALOG:
        return InitAcquisitionSettingDlg(hDlg, lParam);
    case WM_COMMAND:
        return OnAcquisitionSettingCommand(hDlg, wParam);
    default:
        return FALSE;
    }
}
