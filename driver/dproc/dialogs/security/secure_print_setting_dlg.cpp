// The Secure Print Setting dialog: whether secure print is forced for every job, asked in a pop-up
// at print time, and needs the ID alone or the ID and the password.
#include <cstring>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "common/registry_lists.h"
#include "dproc/model/environment/env_tests.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/dialogs/security/printer_setting_dlgs.h"
#include "dproc/dialogs/security/setting_dlg_steps.h"
#include "dproc/services/windows/window_help.h"

namespace {

enum : int {
    IDD_SECURE_PRINT = 3490, IDC_FIX_ICON = 2584, IDC_FIX = 2583, IDC_POPUP_ICON = 2586, IDC_POPUP = 2585,
    IDC_MODE_GROUP = 3491, IDC_MODE_ID = 3492, IDC_MODE_ID_PASS = 3493, IDC_DEFAULT = 1032,
};
constexpr DWORD kNoHelp = DWORD(-1);
// Pairs of control id and help topic, ended by 0, 0; kNoHelp marks controls without a topic.
const DWORD kHelpIds[] = {
    3490, 8210, 2583, 8087, 2585, 8088, 3491, 8211, 3492, 8212, 3493, 8213,
    1015, kNoHelp, 1016, kNoHelp, 1069, kNoHelp, 1032, 9510, 0, 0,
};
const DlgCommonDesc kDesc{IDD_SECURE_PRINT, FALSE, g_DispSecurePrintSetting, nullptr, kHelpIds, 8210, IDC_DEFAULT, nullptr, 0};

// Ties each check box to its field by offset. The kept values in g_Boxes use the same order, so
// entry 0 is the forcing switch and entry 1 the pop-up switch.
const DevSwitchBox kBoxes[] = {DEV_SWITCH_BOX(IDC_FIX, nFixSecurePrint), DEV_SWITCH_BOX(IDC_POPUP, nPopupUserSettingDlg)};
// The switches as the dialog found them, for Cancel; the mode is read from its radios at OK only.
DevSwitchBoxes g_Boxes{kBoxes, sizeof kBoxes / sizeof kBoxes[0], {}};
// The mode as the dialog found it. The shared switch code knows check boxes only, so this dialog
// keeps and restores the mode itself.
SHORT g_nKeptMode;
const int kIconIds[] = {IDC_FIX_ICON, IDC_POPUP_ICON, 0};
HWND g_hTip;

// Sets which controls can be used. It runs at opening, after Default and, as the callback of
// OnDevSwitchCommand, after each click on a switch.
void update_ctrls(HWND hDlg, PageContext ctx)
{
    const UiDeviceModel& m = UiModelOrEmpty();
    EnableDlgFeatureCtrl(hDlg, IDD_SECURE_PRINT, IDC_FIX, m.nFixSecurePrint != 0);
    // Comes after the feature call, which may have enabled the box; a setting the site fixed has
    // to have the last word.
    if (IsSheetSettingFixed(ctx, "FixSecurePrint"))
        EnableWindow(GetDlgItem(hDlg, IDC_FIX), FALSE);
    EnableDlgFeatureCtrl(hDlg, IDD_SECURE_PRINT, IDC_POPUP, m.bPopupUserSettingDlg && !IsPopupUserSettingLocked(ctx));
    const BOOL bMode = m.bSecurePrintModeChoice && !IsSheetSettingFixed(ctx, "SecurePrintModeChoice");
    for (int id : {IDC_MODE_GROUP, IDC_MODE_ID, IDC_MODE_ID_PASS})
        EnableWndIfVisible(GetDlgItem(hDlg, id), bMode);
}

void show_values(HWND hDlg, const DevOption& d)
{
    ShowDevSwitches(hDlg, g_Boxes, d);
    // Both radios are set, because CheckDlgButton does not clear the other one of the group. Any
    // mode other than 0 shows as ID and password.
    SetDlgCheck(hDlg, IDC_MODE_ID, d.nSecurePrintModeChoice == 0);
    SetDlgCheck(hDlg, IDC_MODE_ID_PASS, d.nSecurePrintModeChoice != 0);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const auto ctx = reinterpret_cast<PageContext>(lParam);
    DevOption* d = GetSheetDevOption(ctx);
    if (!d) {
        EndDialog(hDlg, IDCANCEL);
        return TRUE;
    }
    // Taken before a control can change the block, so Cancel returns to these values even after
    // Default or several clicks.
    KeepDevSwitches(g_Boxes, *d);
    g_nKeptMode = d->nSecurePrintModeChoice;

    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispSecurePrintSetting);
    CreateStopIconToolWnds(hDlg);
    g_hTip = CreateToolTipWnd(hDlg);
    // Has to precede the constraint check, which places the icons by the stored rectangles.
    StoreStopIconRect(hDlg, g_StopIconTable);

    const UiDeviceModel& m = UiModelOrEmpty();
    // Hidden boxes are still filled by show_values, so OK reads back a switch the model does not
    // show without turning it over.
    ShowDlgItem(hDlg, IDC_FIX, m.nFixSecurePrint != 0);
    ShowDlgItem(hDlg, IDC_FIX_ICON, m.nFixSecurePrint != 0);
    ShowDlgItem(hDlg, IDC_POPUP, m.bPopupUserSettingDlg != 0);
    ShowDlgItem(hDlg, IDC_POPUP_ICON, m.bPopupUserSettingDlg != 0);
    for (int id : {IDC_MODE_GROUP, IDC_MODE_ID, IDC_MODE_ID_PASS})
        ShowDlgItem(hDlg, id, m.bSecurePrintModeChoice != 0);
    show_values(hDlg, *d);

    DoConstraintsEx(FALSE, hDlg, g_hTip, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, IDD_SECURE_PRINT, FALSE);
    update_ctrls(hDlg, ctx);
    return TRUE;
}

// Copies the three defaults into the device options and shows them. The kept values stay as they
// were at opening, so Cancel still undoes a Default.
void on_default(HWND hDlg, PageContext ctx, DevOption* d)
{
    const DevOption* def = GetSheetDefaultDevOption(ctx);
    if (!def)
        return;
    BYTE block[FIX_SETTING_SIZE];
    // Without a block nothing counts as fixed and all three values are reset. If the block names
    // only SecurePrintModeChoice, the mode stays and the two switches take their defaults.
    const BOOL bFixed = ReadSheetFixSetting(ctx, block);
    // A setting the site fixed keeps the administrator's value.
    if (!bFixed || !IsInFixSettingList(block, "SecurePrintModeChoice"))
        d->nSecurePrintModeChoice = def->nSecurePrintModeChoice;
    if (!bFixed || !IsInFixSettingList(block, "FixSecurePrint"))
        d->nFixSecurePrint = def->nFixSecurePrint;
    d->nPopupUserSettingDlg = def->nPopupUserSettingDlg;
    show_values(hDlg, *d);
    DoConstraintsEx(FALSE, hDlg, g_hTip, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, IDD_SECURE_PRINT, FALSE);
    update_ctrls(hDlg, ctx);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const auto ctx = reinterpret_cast<PageContext>(GetWindowLongPtrW(hDlg, DWLP_USER));
    DevOption* d = GetSheetDevOption(ctx);
    if (!d)
        return FALSE;
    // The radios of the mode have no handler: only OK reads them, and Cancel puts the mode back.
    switch (LOWORD(wParam)) {
    // Writes the mode and then falls out to OnDevSwitchCommand, which reads the boxes and ends the
    // dialog. Returning here would leave the dialog open.
    case IDOK: d->nSecurePrintModeChoice = IsDlgChecked(hDlg, IDC_MODE_ID_PASS) ? 1 : 0; break;
    case IDCANCEL: d->nSecurePrintModeChoice = g_nKeptMode; break;
    case IDC_DEFAULT: on_default(hDlg, ctx, d); return TRUE;
    default: break;
    }
    return OnDevSwitchCommand(hDlg, wParam, ctx, g_Boxes, g_hTip, IDD_SECURE_PRINT, update_ctrls);
}

}  // namespace

// TRUE when the pop-up switch cannot be offered: page spooling to a remote printer on a system
// older than Vista. Popup_UserSettingSecurityDlg tests the same combination before it shows its
// warning instead of the prompt, so the two conditions belong together.
BOOL IsPopupUserSettingLocked(PageContext ctx)
{
    const UiDeviceModel& m = UiModelOrEmpty();
    const DevOption* d = GetSheetDevOption(ctx);
    if (!m.bPopupUserSettingDlg || !m.bEMFSpool || !d || !d->nEMFSpool || !IsDriverSheetContext(ctx))
        return FALSE;
    if (IsVistaOrLater())
        return FALSE;
    const HANDLE hPrinter = GetSheetPrinter(ctx);
    // Both null and INVALID_HANDLE_VALUE mean there is no printer to ask.
    return hPrinter && hPrinter != INVALID_HANDLE_VALUE && IsRemotePrinter(hPrinter);
}

INT_PTR SecurePrintSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The common chain sees each message first; what it handles never reaches the switch below.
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
