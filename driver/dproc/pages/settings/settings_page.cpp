// The printer sheet's Settings page: the printer-wide switches of the device-option block and the
// administrator's dialogs (user authentication, secure print, My Tab, custom papers, shared forms).
#include "dproc/pages/settings/settings_page.h"

#include <cstddef>
#include <cstring>
#include <memory>

#include "common/user_printer_key.h"
#include "common/user_store.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/services/device/dev_custom_paper.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "common/registry_lists.h"
#include "dproc/model/environment/env_tests.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/frame/dialogchain/dialog_table.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/sheet/host_tree.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/pages/mytab/mytab_setting_dlg.h"
#include "dproc/stores/mytab/mytab_store.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/services/sheet/page_services.h"
#include "dproc/dialogs/security/setting_dlg_steps.h"
#include "dproc/services/sheet/setting_tests.h"
#include "dproc/services/windows/window_help.h"

namespace {

// Runs a property page whose check boxes mirror 16-bit switches of the sheet's DevOption block,
// with buttons that open further dialogs. A message goes first to the hook, then to the preview
// panel, then to the handlers here, which find the sheet through the context kept in DWLP_USER.
// Activation checks the block and shows it in the boxes, a click changes one switch and has it
// checked, and leaving the page copies the boxes back. Apply then writes the stores that lie
// outside the block. The preservation state and the custom paper flag are shared by the pages of
// the process.
typedef INT_PTR (*DDProcDlgProcFn)(int, HWND, UINT, WPARAM, LPARAM, BOOL*);

enum : int {
    IDC_PICTURE = 1104, IDC_EMF_ICON = 2503, IDC_EMF = 2266, IDC_CONST_MSG = 1106, IDC_SERVER_FORM = 1238,
    IDC_FIRST_SHEET = 1864, IDC_HARD_SECURITY = 1863, IDC_PRESERVE_ICON = 3464, IDC_PRESERVE = 3465,
    IDC_SHARED_ICON = 3286, IDC_SHARED = 3287, IDC_FOLDER = 3288, IDC_AUTHENTIC = 3466, IDC_SECURE_ICON = 3494,
    IDC_SECURE = 3489, IDC_MYTAB = 860, IDC_CUSTOM_PAPER = 1232,
    DLG_AUTHENTIC = 3467, DLG_SECURE = 3490, DLG_SHARED_FOLDER = 221,
};
constexpr DWORD kNoHelp = DWORD(-1);
// Pairs of control id and help topic, ended by a pair of zeros. The table goes to ShowDriverHelp
// as a bare address without a length, so the closing pair has to stay.
const DWORD kHelpIds[] = {
    IDC_EMF, 8040, IDC_CONST_MSG, 8050, IDC_SERVER_FORM, 8060, IDC_CUSTOM_PAPER, 8070, IDC_FIRST_SHEET, 8075,
    IDC_HARD_SECURITY, 8080, IDC_SHARED, 8089, IDC_FOLDER, 8091, IDC_AUTHENTIC, 8096, IDC_MYTAB, 8200,
    IDC_SECURE, 8214, IDC_PRESERVE, 8215, 1083, 8010, 1200, kNoHelp, IDC_PICTURE, kNoHelp, 1015, kNoHelp,
    1016, kNoHelp, 0, 0,
};
const int kIconIds[] = {IDC_EMF_ICON, IDC_PRESERVE_ICON, IDC_SHARED_ICON, IDC_SECURE_ICON, 0};

// Ties each check box to the offset of its field. Showing, clicking and leaving the page all walk
// this table, so a new switch needs a row here and its id among the cases of on_command; with the
// case alone the click would find no row and change nothing.
const DevSwitchBox kSwitches[] = {
    DEV_SWITCH_BOX(IDC_EMF, nEMFSpool),
    DEV_SWITCH_BOX(IDC_CONST_MSG, nDisplayConstMsg),
    DEV_SWITCH_BOX(IDC_SERVER_FORM, nUseServerForm),
    DEV_SWITCH_BOX(IDC_FIRST_SHEET, nFirstSheetAll),
    DEV_SWITCH_BOX(IDC_HARD_SECURITY, nHardSecurityMode),
    DEV_SWITCH_BOX(IDC_PRESERVE, nOutputMethodPreserve),
    DEV_SWITCH_BOX(IDC_SHARED, nOverlayShared),
};

// Per process, as the sheets of a process share the page procedure.
SHORT g_nPreserveAtInit = 0;
// Set once on_init has loaded g_DevCustomPaperList, so that a second page of the process uses the
// list already there. WM_DESTROY clears it, and the next page to start loads the list again.
BOOL g_bCustomPaperListLoaded = FALSE;

bool in_sheet(PageContext ctx) { return IsDriverSheetContext(ctx) != FALSE; }

// The context's lParam may point to records of several kinds, told apart by their first byte; only
// the sheet kind may be read as a SheetState. A null context, another kind or an empty printer
// name counts as no administrator.
bool sheet_admin(PageContext ctx)
{
    const auto* rec = ctx ? reinterpret_cast<const BYTE*>(ctx->lParam) : nullptr;
    if (!rec || rec[0] != CONTEXT_KIND_SHEET) return false;
    const auto* s = reinterpret_cast<const SheetState*>(rec);
    return s->szPrinterName[0] && HasPrinterAdminAccess(s->szPrinterName);
}

// Both a null handle and INVALID_HANDLE_VALUE mean that no printer is open, and such a sheet
// counts as local.
bool remote_printer(PageContext ctx)
{
    const HANDLE h = GetSheetPrinter(ctx);
    return h && h != INVALID_HANDLE_VALUE && IsRemotePrinter(h);
}

// The open right that fits the printer: the remote pair, the administered one, or the users'.
BYTE mytab_open_right(PageContext ctx)
{
    const UiDeviceModel& m = UiModelOrEmpty();
    // The remote test comes first, so on a remote printer the client right decides even for an
    // administrator.
    if (remote_printer(ctx)) return m.byMyTab_Open_Client;
    return sheet_admin(ctx) ? m.byMyTab_Open : m.byMyTab_Open_User;
}

// The same condition under which on_init hides the server-form box.
bool server_std_items_hidden(PageContext ctx) { return !in_sheet(ctx) && IsSheetStdItemsShown(ctx); }

// Derives visibility and enabling from the model, the block and the user's rights. The order
// matters, as a later rule overrides an earlier one. It runs on activation and after each handled
// click, because a click may change the preservation or sharing switch it reads.
void apply_enable_rules(HWND hPage, PageContext ctx)
{
    const UiDeviceModel& m = UiModelOrEmpty();
    const DevOption* d = GetSheetDevOption(ctx);
    if (!d) return;
    if (in_sheet(ctx)) {
        ShowDlgItem(hPage, IDC_EMF_ICON, m.bEMFSpool != 0);
        ShowDlgItem(hPage, IDC_EMF, m.bEMFSpool != 0);
        if (m.bEMFSpool) EnableWindow(GetDlgItem(hPage, IDC_EMF), sheet_admin(ctx));
    } else {
        ShowDlgItem(hPage, IDC_EMF, FALSE);
    }
    if (d->nOutputMethodPreserve) {
        EnableWndIfVisible(GetDlgItem(hPage, IDC_SECURE), TRUE);
        // Secure print fixed by the printer: on a server's printer before Vista the spooling must stay as it is.
        const bool fixed = m.nFixSecurePrint && d->nFixSecurePrint;
        // All four conditions must hold. On a remote printer before Vista with both secure-print
        // flags set, the spool box is disabled even for an administrator; on Vista or later lock
        // is false and sheet_admin alone decides.
        const bool lock = in_sheet(ctx) && remote_printer(ctx) && !IsVistaOrLater() && fixed;
        EnableWndIfVisible(GetDlgItem(hPage, IDC_EMF), !lock && sheet_admin(ctx));
    }
    EnableWndIfVisible(GetDlgItem(hPage, IDC_FOLDER), d->nOverlayShared != 0);
    // Has to stay last: without permission to change the device options, it disables controls that
    // the rules above may just have enabled.
    if (!IsSheetDevPermitted(ctx))
        for (int id : {IDC_EMF, IDC_CONST_MSG, IDC_SERVER_FORM, IDC_MYTAB, IDC_CUSTOM_PAPER, IDC_SECURE, IDC_SHARED,
                       IDC_FOLDER, IDC_PRESERVE, IDC_AUTHENTIC})
            EnableWindow(GetDlgItem(hPage, id), FALSE);
}

void show_switches(HWND hPage, PageContext ctx, const DevOption& d)
{
    for (const DevSwitchBox& b : kSwitches) {
        if (b.nCtrlId == IDC_SERVER_FORM && server_std_items_hidden(ctx)) continue;
        SetDlgCheck(hPage, b.nCtrlId, GetDevSwitch(d, b.off) != 0);
    }
}

// Checks the block as a whole: control id 0 is passed because no single switch was clicked,
// whereas change_whole_block_switch passes the id of its box. The hint is refreshed afterwards so
// that it follows the checked state.
void recheck_page(HWND hPage, PageContext ctx)
{
    DoConstraintsEx(FALSE, hPage, nullptr, 0, -1, nullptr, 0);
    UpdateHintArea(hPage, ctx, SETTINGS_PAGE_ID, FALSE);
}

void on_init(HWND hPage, PageContext ctx)
{
    SetWindowLongPtrW(hPage, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    ReplaceDlgDispStringCmn(hPage, g_DispProperty0);
    ReplaceDlgDispString(hPage, g_DispProperty11);
    CreateStopIconToolWnds(hPage);
    CreateToolTipWnd(hPage);
    StoreStopIconRect(hPage, g_StopIconTable);
    UpdateHintArea(hPage, ctx, SETTINGS_PAGE_ID, FALSE);

    const UiDeviceModel& m = UiModelOrEmpty();
    if (IsSheetStdItemsShown(ctx) && !in_sheet(ctx)) ShowDlgItem(hPage, IDC_SERVER_FORM, FALSE);
    if (!in_sheet(ctx)) ShowDlgItem(hPage, IDC_CUSTOM_PAPER, FALSE);
    if (!m.bFirstSheetAll) ShowDlgItem(hPage, IDC_FIRST_SHEET, FALSE);
    if (!m.bHardSecurityMode) ShowDlgItem(hPage, IDC_HARD_SECURITY, FALSE);
    // One button serves three model features, so it goes only when the model has none of them.
    if (!m.nFixSecurePrint && !m.bPopupUserSettingDlg && !m.bSecurePrintModeChoice) ShowDlgItem(hPage, IDC_SECURE, FALSE);
    ShowDlgItem(hPage, IDC_SECURE_ICON, FALSE);
    if (m.bSetCustomPaper_Device && !g_bCustomPaperListLoaded) {
        LoadDevCustomPaperList(GetSheetPrinter(ctx), &g_DevCustomPaperList);
        g_bCustomPaperListLoaded = TRUE;
    }
    for (int id : {IDC_SHARED_ICON, IDC_SHARED, IDC_FOLDER}) ShowDlgItem(hPage, id, m.bOverlay_Shared != 0);
    for (int id : {IDC_PRESERVE_ICON, IDC_PRESERVE}) ShowDlgItem(hPage, id, m.bOutputMethodPreserve != 0);
    // Only the value 1 shows the button; any other right hides it, as does a model without My Tab
    // management.
    ShowDlgItem(hPage, IDC_MYTAB, m.bMyTab_Management && mytab_open_right(ctx) == 1);

    // Also records the preservation switch as it stands now, which StoreSettingsPageStores later
    // compares with.
    LoadSettingsPageStores(ctx);
}

// The folder check and the constraint check work on the block and may change it, so they run
// before the boxes are filled. The enable rules come after that, as they read the same fields.
// Without a block nothing is shown or checked.
void on_set_active(HWND hPage, PageContext ctx)
{
    DevOption* d = GetSheetDevOption(ctx);
    if (!d) return;
    SetFocus(hPage);
    // The picture beside the switches is the printer's, as on the Configure page.
    SetPreviewScrollRange(SETTINGS_PAGE_ID, hPage, 0, ctx, TRUE);
    CheckOverlaySharedFolder(d);
    recheck_page(hPage, ctx);
    show_switches(hPage, ctx, *d);
    apply_enable_rules(hPage, ctx);
    LoadMyTabManagement(ctx, 1, nullptr);
}

// Copies the box states without a constraint check. A property sheet sends PSN_KILLACTIVE to the
// active page before PSN_APPLY, so the block is up to date when on_apply runs. Values are reduced
// to 1 or 0: a stored 2 is shown as checked and comes back as 1.
void on_kill_active(HWND hPage, PageContext ctx)
{
    DevOption* d = GetSheetDevOption(ctx);
    if (!d) return;
    for (const DevSwitchBox& b : kSwitches)
        SetDevSwitch(*d, b.off, IsDlgChecked(hPage, b.nCtrlId) ? 1 : 0);
}

void on_apply(PageContext ctx)
{
    // Comes before the notice to the host, since it may still put the user's output method into
    // the document's DEVMODE.
    StoreSettingsPageStores(ctx);
    NotifySheetHostApply(ctx);
}

// PSM_CHANGED marks the page as changed, which enables the sheet's Apply button.
void tell_sheet(HWND hPage) { SendMessageW(GetParent(hPage), PSM_CHANGED, reinterpret_cast<WPARAM>(hPage), 0); }

// A switch whose check may change other fields: a refusal (100) puts the whole block back, a declined
// warning (101) only the switch.
void change_whole_block_switch(HWND hPage, PageContext ctx, const DevSwitchBox& box)
{
    DevOption* d = GetSheetDevOption(ctx);
    // Must be taken before the folder dialog and the switch change below. It serves both as the
    // state to return to and as the measure of whether anything changed.
    const auto copy = std::make_unique<DevOption>(*d);
    const SHORT nOld = GetDevSwitch(*d, box.off);
    const bool on = IsDlgChecked(hPage, box.nCtrlId);
    // Only turning the sharing switch from off to on asks for a folder; turning it off goes
    // straight to the check. Any result but OK clears the box and returns with the switch at 0,
    // without a constraint check or a notice to the sheet.
    if (box.nCtrlId == IDC_SHARED && on && !nOld) {
        BeginSharedFolderSwitch(ctx);
        const INT_PTR r = OpenTemplateDialog(hPage, DLG_SHARED_FOLDER, reinterpret_cast<LPARAM>(ctx));
        EndSharedFolderSwitch(ctx, r);
        if (r != IDOK) {
            SetDlgCheck(hPage, box.nCtrlId, FALSE);
            return;
        }
    }
    SetDevSwitch(*d, box.off, on ? 1 : 0);
    const LONG r = DoConstraintsEx(FALSE, hPage, nullptr, WORD(box.nCtrlId), -1, nullptr, 0);
    UndoRefusedSwitch(d, *copy, box.off, r);
    // Shows what the block holds after the undo, since the box still has the state the user
    // clicked.
    if (r == CHECK_REFUSED_NO || r == CHECK_WARNED) SetDlgCheck(hPage, box.nCtrlId, GetDevSwitch(*d, box.off) != 0);
    UpdateHintArea(hPage, ctx, SETTINGS_PAGE_ID, FALSE);
    // The comparison covers the whole block, so fields changed by the check and a folder chosen in
    // the dialog count as well. After a refusal the block equals the copy again and the sheet is
    // not told.
    if (std::memcmp(copy.get(), d, sizeof *d) != 0) tell_sheet(hPage);
}

// A null procedure means that the dialog is opened by its template id alone. Only a dialog closed
// with OK marks the page as changed.
void open_and_tell(HWND hPage, PageContext ctx, int nTemplateId, DLGPROC pfnProc)
{
    const INT_PTR r = pfnProc ? MyDialogBox(g_Framework.hDlgRes, hPage, nTemplateId, pfnProc, reinterpret_cast<LPARAM>(ctx))
                              : OpenTemplateDialog(hPage, nTemplateId, reinterpret_cast<LPARAM>(ctx));
    if (r == IDOK) tell_sheet(hPage);
}

// Handles button clicks only; other notifications and unknown ids return FALSE. The block is
// tested for null here, which change_whole_block_switch relies on.
INT_PTR on_command(HWND hPage, WPARAM wParam)
{
    const PageContext ctx = GetPageContext(hPage);
    DevOption* d = GetSheetDevOption(ctx);
    if (!d || HIWORD(wParam) != BN_CLICKED) return FALSE;
    const int id = LOWORD(wParam);
    switch (id) {
    // The check of these three may alter other fields, so they take the path that can restore the
    // whole block; the four below go through ChangeDevSwitch.
    case IDC_EMF:
    case IDC_PRESERVE:
    case IDC_SHARED:
        for (const DevSwitchBox& b : kSwitches)
            if (b.nCtrlId == id) change_whole_block_switch(hPage, ctx, b);
        break;
    case IDC_CONST_MSG:
    case IDC_SERVER_FORM:
    case IDC_FIRST_SHEET:
    case IDC_HARD_SECURITY:
        for (const DevSwitchBox& b : kSwitches)
            if (b.nCtrlId == id) ChangeDevSwitch(hPage, ctx, b, nullptr, SETTINGS_PAGE_ID);
        break;
    case IDC_FOLDER: {
        // Keeps the folder as it was, so that choosing the same one again with OK does not mark
        // the page as changed. The comparison comes after the recheck and thus also catches a
        // change made by the check.
        WCHAR before[sizeof d->szSharedOverlayFolder / sizeof(WCHAR)];
        std::memcpy(before, d->szSharedOverlayFolder, sizeof before);
        if (OpenTemplateDialog(hPage, DLG_SHARED_FOLDER, reinterpret_cast<LPARAM>(ctx)) == IDOK) {
            recheck_page(hPage, ctx);
            if (std::memcmp(before, d->szSharedOverlayFolder, sizeof before) != 0) tell_sheet(hPage);
        }
        break;
    }
    case IDC_MYTAB:
        open_and_tell(hPage, ctx, DLG_MYTAB_SETTING, MyTabSettingDlgProc);
        break;
    case IDC_AUTHENTIC:
        open_and_tell(hPage, ctx, DLG_AUTHENTIC, nullptr);
        break;
    case IDC_SECURE:
        open_and_tell(hPage, ctx, DLG_SECURE, nullptr);
        break;
    case IDC_CUSTOM_PAPER: {
        const bool t2 = UiModelOrEmpty().nDeviceCustomPaperDlgOpen == 2;
        const DialogProcRow* row = FindDialogProcByName(t2 ? "CustomPaperT2DlgProc" : "CustomPaperDlgProc");
        // When the dialog table has no row for the name, template 210 is opened without a
        // procedure, which sends open_and_tell to OpenTemplateDialog.
        const int tid = row ? row->nTemplateId : 210;
        open_and_tell(hPage, ctx, tid, row ? row->pfnProc : nullptr);
        break;
    }
    default:
        return FALSE;
    }
    apply_enable_rules(hPage, ctx);
    return TRUE;
}

// The result 0 accepts the activation, lets the page be left and reports the apply as successful.
INT_PTR on_notify(HWND hPage, const NMHDR* pHdr)
{
    if (!pHdr) return 0;
    const PageContext ctx = GetPageContext(hPage);
    switch (pHdr->code) {
    case UINT(PSN_SETACTIVE):
        on_set_active(hPage, ctx);
        return 0;
    case UINT(PSN_KILLACTIVE):
        on_kill_active(hPage, ctx);
        return 0;
    case UINT(PSN_APPLY):
        on_apply(ctx);
        return 0;
    case UINT(PSN_HELP):
        ShowDriverHelp(hPage, HELP_CONTEXT, SETTINGS_HELP_CONTEXT);
        return 0;
    default:
        return 0;
    }
}

}  // namespace

void BeginSharedFolderSwitch(PageContext ctx)
{
    if (DevOption* d = GetSheetDevOption(ctx)) d->nOverlayShared = 1;
}

void EndSharedFolderSwitch(PageContext ctx, INT_PTR nResult)
{
    DevOption* d = GetSheetDevOption(ctx);
    // Writes 0 and not an earlier value, so the pair suits only a switch that was off before
    // BeginSharedFolderSwitch.
    if (d && nResult != IDOK) d->nOverlayShared = 0;
}

void LoadSettingsPageStores(PageContext ctx)
{
    LoadMyTabManagement(ctx, 1, nullptr);
    if (const DevOption* d = GetSheetDevOption(ctx)) g_nPreserveAtInit = d->nOutputMethodPreserve;
}

// Acts on the output method only if the preservation switch differs from the recorded state.
// Started at 0 and applied at 1, it saves the document's method for the user and records 1, so a
// second apply saves nothing. Applied at 0 again, it takes the user's saved method back into the
// document. The My Tab values are stored in either case.
void StoreSettingsPageStores(PageContext ctx)
{
    DevOption* d = GetSheetDevOption(ctx);
    OEMDEV* doc = GetSheetDocDMode(ctx);
    const HANDLE h = GetSheetPrinter(ctx);
    if (d && doc && d->nOutputMethodPreserve != g_nPreserveAtInit) {
        if (d->nOutputMethodPreserve) {
            SetUserOutputMethod(h, GetUserKeyVendorWord(), doc->nOutputMethod);
        } else {
            // Read into a local, so that a failed read leaves the document's method as it is.
            BYTE method = doc->nOutputMethod;
            if (GetUserOutputMethod(h, GetUserKeyVendorWord(), &method)) doc->nOutputMethod = method;
        }
        // Makes the applied state the new base; without it each further apply would repeat the
        // transfer.
        g_nPreserveAtInit = d->nOutputMethodPreserve;
    }
    StoreMyTabManagement(ctx, 1);
}

// The copy must date from before the switch was written. Say a click sets a switch from 0 to 1 and
// its check alters a second field: CHECK_REFUSED_NO returns both to their old values, while
// CHECK_WARNED returns the switch to 0 and keeps the second field's new value.
void UndoRefusedSwitch(DevOption* pDev, const DevOption& before, size_t offSwitch, LONG nResult)
{
    if (!pDev) return;
    if (nResult == CHECK_REFUSED_NO)
        *pDev = before;
    else if (nResult == CHECK_WARNED)
        SetDevSwitch(*pDev, offSwitch, GetDevSwitch(before, offSwitch));
}

PLAT_EXPORT INT_PTR Prc_PrnSettingsProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Stored before the hook runs, so that the context can be read from the window even if the
    // hook takes WM_INITDIALOG and on_init is not reached.
    if (uMsg == WM_INITDIALOG) SetWindowLongPtrW(hPage, DWLP_USER, lParam);
    if (const auto hook = reinterpret_cast<DDProcDlgProcFn>(g_DDProc.apfn[DDP_DDProc_DlgProc])) {
        BOOL bHandled = FALSE;
        const INT_PTR r = hook(SETTINGS_PAGE_ID, hPage, uMsg, wParam, lParam, &bHandled);
        // The flag decides and not the result, as 0 is a valid answer to a handled message. A
        // handled message reaches neither the preview panel nor the handlers below.
        if (bHandled) return r;
    }
    PreviewPanelProc(SETTINGS_PAGE_ID, hPage, uMsg, wParam, lParam);
    switch (uMsg) {
    case WM_INITDIALOG:
        on_init(hPage, reinterpret_cast<PageContext>(lParam));
        return TRUE;
    case WM_COMMAND:
        return on_command(hPage, wParam);
    case WM_NOTIFY:
        return on_notify(hPage, reinterpret_cast<const NMHDR*>(lParam));
    case WM_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // The picture is painted by the preview panel; other owner-drawn items go to the icon
        // drawing with the ids of kIconIds, a list ended by 0.
        if (d && d->CtlID == UINT(IDC_PICTURE)) {
            DrawPreviewPanel(SETTINGS_PAGE_ID, hPage, d->hDC, &d->rcItem, GetPageContext(hPage), 0);
            return TRUE;
        }
        return DrawSettingDlgItem(hPage, lParam, kIconIds);
    }
    case WM_HELP:
        if (const auto* info = reinterpret_cast<const HELPINFO*>(lParam))
            ShowDriverHelp(static_cast<HWND>(info->hItemHandle), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(kHelpIds));
        return TRUE;
    case WM_CONTEXTMENU:
        ShowDriverHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(kHelpIds));
        return TRUE;
    case WM_DESTROY:
        // Lets the next page read the list from its own printer, which may be a different one.
        if (UiModelOrEmpty().bSetCustomPaper_Device) g_bCustomPaperListLoaded = FALSE;
        return 0;
    default:
        return 0;
    }
}
