// The User Authentication Settings dialog: whether the credentials are verified with the device before
// a job prints, whether the authentication dialog pops up at print time, and whether users may change
// a fixed user name or password.
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/dialogs/security/printer_setting_dlgs.h"
#include "dproc/dialogs/security/setting_dlg_steps.h"
#include "dproc/services/windows/window_help.h"

namespace {

enum : int {
    IDD_AUTHENTIC = 3467, IDC_VERIFY_ICON = 2534, IDC_VERIFY = 2189, IDC_POPUP_ICON = 2535, IDC_POPUP = 2190,
    IDC_USER_ICON = 3470, IDC_USER_GROUP = 3469, IDC_FIX_NAME = 3471, IDC_FIX_PASSWORD = 3472,
    IDC_DEFAULT = 1032,
};
constexpr DWORD kNoHelp = DWORD(-1);
// Pairs of control ID and help topic up to 0, 0; IDs paired with kNoHelp have no topic.
const DWORD kHelpIds[] = {
    3467, 8301, 3468, 8304, 3469, 8305, 2189, 8082, 2190, 8084, 3471, 8302, 3472, 8303,
    1015, kNoHelp, 1016, kNoHelp, 1069, kNoHelp, 1032, 9510, 0, 0,
};
const DlgCommonDesc kDesc{IDD_AUTHENTIC, FALSE, g_DispAuthenticSetting, nullptr, kHelpIds, 8301, IDC_DEFAULT, nullptr, 0};

// Pairs each check box with its switch in DevOption. Opening, Default and the shared command
// handler go through this one table, so a new switch needs its row here and, for Default, a line
// in on_default.
const DevSwitchBox kBoxes[] = {
    DEV_SWITCH_BOX(IDC_VERIFY, nVerifyAuthentic), DEV_SWITCH_BOX(IDC_POPUP, nPopupAuthenticDlg),
    DEV_SWITCH_BOX(IDC_FIX_NAME, nChkFixUserName), DEV_SWITCH_BOX(IDC_FIX_PASSWORD, nChkFixPassword),
};
// The switches as the dialog found them, for Cancel.
DevSwitchBoxes g_Boxes{kBoxes, sizeof kBoxes / sizeof kBoxes[0], {}};
const int kIconIds[] = {IDC_VERIFY_ICON, IDC_POPUP_ICON, IDC_USER_ICON, 0};

// Enables everything first and then disables what the fix setting names, so a control that is no
// longer fixed comes back. When the fix setting cannot be read, all five stay enabled.
void update_ctrls(HWND hDlg, PageContext ctx)
{
    for (int id : {IDC_VERIFY, IDC_POPUP, IDC_USER_GROUP, IDC_FIX_NAME, IDC_FIX_PASSWORD})
        EnableWndIfVisible(GetDlgItem(hDlg, id), TRUE);
    BYTE block[FIX_SETTING_SIZE];
    if (!ReadSheetFixSetting(ctx, block))
        return;
    if (IsInFixSettingList(block, "ChkFixUserName"))
        EnableWindow(GetDlgItem(hDlg, IDC_FIX_NAME), FALSE);
    if (IsInFixSettingList(block, "ChkFixPassword"))
        EnableWindow(GetDlgItem(hDlg, IDC_FIX_PASSWORD), FALSE);
}

// Runs in a set order: constraints, hint area, then the enabled states, so update_ctrls has the
// last word on the boxes.
void recheck(HWND hDlg, PageContext ctx)
{
    DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, IDD_AUTHENTIC, FALSE);
    update_ctrls(hDlg, ctx);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const auto ctx = reinterpret_cast<PageContext>(lParam);
    DevOption* d = GetSheetDevOption(ctx);
    // Without a device block there is nothing to edit, and the dialog ends as cancelled.
    if (!d) {
        EndDialog(hDlg, IDCANCEL);
        return TRUE;
    }
    // Kept before anything below can change the switches, since Cancel goes back to these values.
    KeepDevSwitches(g_Boxes, *d);

    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispAuthenticSetting);
    CreateStopIconToolWnds(hDlg);
    CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);

    const UiDeviceModel* m = pUiDeviceModel;
    if (!m || !m->bVerifyAuthentic) {
        ShowDlgItem(hDlg, IDC_VERIFY, FALSE);
        ShowDlgItem(hDlg, IDC_VERIFY_ICON, FALSE);
    }
    // Without the model's fixed name and password the lower group is hidden; its switches keep their values.
    const BOOL bFixGroup = m && m->bFixUserNamePassword;
    for (int id : {IDC_USER_GROUP, IDC_USER_ICON, IDC_FIX_NAME, IDC_FIX_PASSWORD})
        ShowDlgItem(hDlg, id, bFixGroup);
    ShowDevSwitches(hDlg, g_Boxes, *d);
    recheck(hDlg, ctx);
    return TRUE;
}

// Puts the sheet's default switches back, except a fixed user name or password switch, which keeps
// its value. Without a default block nothing changes.
void on_default(HWND hDlg, PageContext ctx, DevOption* d)
{
    const DevOption* def = GetSheetDefaultDevOption(ctx);
    if (!def)
        return;
    BYTE block[FIX_SETTING_SIZE];
    const BOOL bFixed = ReadSheetFixSetting(ctx, block);
    d->nVerifyAuthentic = def->nVerifyAuthentic;
    d->nPopupAuthenticDlg = def->nPopupAuthenticDlg;
    // block is filled only when bFixed is true, so bFixed has to be tested first; the
    // short-circuit keeps unread bytes from being searched.
    if (!bFixed || !IsInFixSettingList(block, "ChkFixUserName"))
        d->nChkFixUserName = def->nChkFixUserName;
    if (!bFixed || !IsInFixSettingList(block, "ChkFixPassword"))
        d->nChkFixPassword = def->nChkFixPassword;
    ShowDevSwitches(hDlg, g_Boxes, *d);
    recheck(hDlg, ctx);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const auto ctx = reinterpret_cast<PageContext>(GetWindowLongPtrW(hDlg, DWLP_USER));
    DevOption* d = GetSheetDevOption(ctx);
    if (!d)
        return FALSE;
    // Only the Default button is handled here; the other commands go to the shared switch handler,
    // which is given update_ctrls so the enabled states can follow.
    if (LOWORD(wParam) == IDC_DEFAULT) {
        on_default(hDlg, ctx, d);
        return TRUE;
    }
    return OnDevSwitchCommand(hDlg, wParam, ctx, g_Boxes, nullptr, IDD_AUTHENTIC, update_ctrls);
}

}  // namespace

INT_PTR UserAuthenticSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // Messages the shared chain handles end here with its result; the switch below gets the rest.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_DRAWITEM:
        return DrawSettingDlgItem(hDlg, lParam, kIconIds);
    case WM_COMMAND:
        return on_command(hDlg, wParam);
    default:
        return FALSE;
    }
}
