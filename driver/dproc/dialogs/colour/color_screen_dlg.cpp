/*
 * Runs the colour adjustment dialog: two screen combos of its own and two tab pages that are
 * separate child dialogs. Opening it prepares the sheet's colour resource cache, checks the
 * constraints, takes the backup and only then builds the pages and fills the combos. A choice goes
 * through the checked store into the document block, and the combo is then set from the field
 * again. Fetching from the printer or restoring defaults changes data the pages show as well, so
 * both end by telling the pages to refresh. Page buttons whose commands arrive here are sent on to
 * their page.
 */
#include "dproc/dialogs/colour/color_screen_dlg.h"

#include <cstddef>
#include <cstring>

#include "dproc/stores/colours/color_cache.h"
#include "dproc/dialogs/colour/color_combos.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/services/windows/tab_pages.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commctrl.h"

namespace {

// IDC_DETAIL and IDC_TONE_RESTORE are buttons on the tab pages, not on this dialog; on_command
// needs their ids to pass clicks on.
enum : int {
    IDC_ACQUIRE = 3450, IDC_SCR_IMG = 3397, IDC_SCR_TXT = 3445, IDC_PLACEHOLDER = 3398, IDC_TAB = 3418,
    IDC_DEFAULT = 1032, IDC_CONSTRAINT_ICON = 1015, IDC_DETAIL = 3451, IDC_TONE_RESTORE = 3449,
};

// Without permission Default locks too: it would otherwise reset values the sheet may not change.
const int kLockIds[] = {3450, 3395, 3396, 3397, 3444, 3445, 3418, 1032, 0};
const int kStopIcons[] = {3407, 3409, 0};
// Pairs of control id and help topic, ended by 0, 0; DWORD(-1) marks a control without help.
const DWORD kHelpIds[] = {3450, 6159, 3396, 6271, 3397, 6271, 3444, 6272, 3445, 6272, 3418, DWORD(-1),
                          1015, DWORD(-1), 1069, DWORD(-1), 1032, 9510, 0, 0};
const DlgCommonDesc kDesc{DLG_COLOR_ADJUST_SCREEN, TRUE, g_DispColorAdjustScreen, kLockIds, kHelpIds, 6153, IDC_DEFAULT,
                          nullptr, 0};

HWND g_hTip = nullptr;   // the dialog's constraint tool-tip window; one such dialog is open at a time

struct ScreenCombo {
    int nId;
    OptionItem* UiDeviceModel::*list;
    SHORT OEMDEV::*field;
};
const ScreenCombo kScreens[] = {
    {IDC_SCR_IMG, &UiDeviceModel::pColAdj_ScrImage, &OEMDEV::nColAdj_ScrImage},
    {IDC_SCR_TXT, &UiDeviceModel::pColAdj_ScrTextGraph, &OEMDEV::nColAdj_ScrTextGraph},
};

// The position is the page index used elsewhere: on_command sends the detail button to 0 and the
// tone button to 1, and CreateColorSettingTabs opens on 1 for monochrome.
TabPageEntry g_Pages[2] = {
    {"ColAdj_ColSettingTab1", DLG_COLOR_CONF_TAB, ColorConfTabDlgProc, nullptr},
    {"ColAdj_ColSettingTab2", DLG_TONE_CURVE_TAB, ToneCurveTabDlgProc, nullptr},
};

PageContext context_of(HWND hDlg) { return GetPageContext(hDlg); }

HWND page_of(HWND hDlg, int i) { return GetTabPageWindow(GetDlgItem(hDlg, IDC_TAB), i); }

void select_screens(HWND hDlg, const OEMDEV* d)
{
    for (const ScreenCombo& c : kScreens) SelectOptionComboValue(hDlg, c.nId, d->*c.field, FALSE);
}

void fill_screens(HWND hDlg, const OEMDEV* d)
{
    const UiDeviceModel* m = pUiDeviceModel;
    // Without a device model the combos are filled from a null list, so the model is tested before
    // its member is read.
    for (const ScreenCombo& c : kScreens) FillOptionRowsCombo(hDlg, c.nId, m ? m->*c.list : nullptr);
    select_screens(hDlg, d);
}

void update_enable(HWND hDlg) { LockDlgCtrls(hDlg, context_of(hDlg), kLockIds); }

void refresh_pages(HWND hDlg)
{
    // A page that does not exist is skipped, so this can be called whether or not both pages were
    // created. SendMessageW returns only after the page has handled the refresh.
    for (int i = 0; i < 2; ++i)
        if (HWND h = page_of(hDlg, i)) SendMessageW(h, UM_COLOR_PAGE_REFRESH, 0, 0);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const auto ctx = reinterpret_cast<PageContext>(lParam);
    // The cache is cleared, fetched or loaded, headed and the selections checked in one step; the
    // pages take the backup again once they exist, so Cancel keeps that check either way.
    OpenColorResourceCache(hDlg, ctx);
    InitDlgCommon(kDesc, hDlg, lParam);
    CreateStopIconToolWnds(hDlg);
    g_hTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, DLG_COLOR_ADJUST_SCREEN, TRUE);
    TakeDlgBackup(ctx);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) {
        EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    CreateColorSettingTabs(hDlg, ctx);
    fill_screens(hDlg, d);
    update_enable(hDlg);
    // The focus is set here, so the function returns FALSE to keep the dialog manager from moving
    // it to the first control.
    FocusDlgItem(hDlg, IDC_ACQUIRE);
    return FALSE;
}

void on_screen(HWND hDlg, int id)
{
    const PageContext ctx = context_of(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OptionItem* row = GetOptionComboRow(hDlg, id);
    // Nothing selected in the combo means nothing to store.
    if (!d || !row) return;
    for (const ScreenCombo& c : kScreens) {
        if (c.nId != id) continue;
        // The field is a SHORT, and the store takes its length from this variable.
        const SHORT v = SHORT(row->value);
        // The combo shows the field afterwards: a refusal put the old value back, and the check itself
        // may have reset a screen the printer lacks.
        StoreCheckedField(kDesc, hDlg, ctx, g_hTip, WORD(id), &(d->*c.field), &v, sizeof v);
        SelectOptionComboValue(hDlg, id, d->*c.field, FALSE);
    }
    update_enable(hDlg);
}

void on_acquire(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    if (!AcquireColorResources(hDlg, ctx, TRUE)) return;   // the fetch has told the user
    // The order matters: the lists are saved as fetched, before the heads are filled and the
    // selections checked, and the pages refresh only after that check, so they show selections
    // that match the new lists.
    SaveColorResourceCache(ctx);
    FillColorResourceHeads(ctx);
    ValidateColorResourceSelections(ctx);
    refresh_pages(hDlg);
    if (const OEMDEV* d = GetSheetDocDMode(ctx)) fill_screens(hDlg, d);
    update_enable(hDlg);
}

void on_default(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    FocusDlgItem(hDlg, IDC_DEFAULT);
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    if (!d || !def) return;
    bool changed = false;
    for (const ScreenCombo& c : kScreens)
        if (d->*c.field != def->*c.field) {
            d->*c.field = def->*c.field;
            changed = true;
        }
    // The selections made on the two pages also belong to this dialog's defaults. The index
    // decides whether they differ, and the whole structure is copied so that the name goes with
    // it.
    for (ColorInfoName OEMDEV::*f : {&OEMDEV::ColAdj_ColConfInfo, &OEMDEV::ColAdj_ToneCrvInfo})
        if ((d->*f).nIndex != (def->*f).nIndex) {
            std::memcpy(&(d->*f), &(def->*f), sizeof(ColorInfoName));
            changed = true;
        }
    select_screens(hDlg, d);
    // With nothing changed the constraints and the hint area are still valid, so only the display
    // is brought up to date.
    if (changed) {
        DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
        UpdateHintArea(hDlg, ctx, DLG_COLOR_ADJUST_SCREEN, TRUE);
    }
    InvalidateRect(hDlg, nullptr, TRUE);
    update_enable(hDlg);
    // The pages show the two selections reset above and have no other notice of the change.
    refresh_pages(hDlg);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    // The pages' buttons, when their commands reach the dialog, go on to their pages.
    if (id == IDC_DETAIL || id == IDC_TONE_RESTORE) {
        // Rebuilt as the click the page would get from its own button, including the button's
        // window handle taken from the page. A missing page swallows the command.
        if (HWND page = page_of(hDlg, id == IDC_DETAIL ? 0 : 1))
            SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
        return TRUE;
    }
    if (code == CBN_SELENDOK && (id == IDC_SCR_IMG || id == IDC_SCR_TXT)) {
        on_screen(hDlg, id);
        return TRUE;
    }
    if (code != BN_CLICKED) return FALSE;
    switch (id) {
    case IDOK: EndDialog(hDlg, IDOK); return TRUE;
    case IDCANCEL: CancelDlgCommon(hDlg, context_of(hDlg)); return TRUE;
    case IDC_DEFAULT: on_default(hDlg); return TRUE;
    case IDC_ACQUIRE: on_acquire(hDlg); return TRUE;
    default: return FALSE;
    }
}

BOOL on_notify(HWND hDlg, const NMHDR* hdr)
{
    // Other controls notify through the same message, so only the tab control's notifications go
    // further.
    if (!hdr || hdr->idFrom != UINT_PTR(IDC_TAB)) return FALSE;
    if (hdr->code == TCN_SELCHANGING) {
        // The pages never refuse to be left: the page is only put away.
        const int cur = int(SendMessageW(hdr->hwndFrom, TCM_GETCURSEL, 0, 0));
        // At this point the tab control still reports the page being left. It is disabled as well
        // as hidden, so its controls cannot take keyboard input while another page is shown.
        if (HWND page = GetTabPageWindow(hdr->hwndFrom, cur)) {
            ShowWindow(page, SW_HIDE);
            EnableWindow(page, FALSE);
        }
        // A dialog procedure answers a notification through DWLP_MSGRESULT, and 0 lets the tab
        // change; returning TRUE makes that answer count.
        SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    if (hdr->code == TCN_SELCHANGE) {
        OnTabSelChange(hDlg, hdr);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void CreateColorSettingTabs(HWND hDlg, PageContext ctx)
{
    // Without a document block the first page is chosen, as for colour documents; only colour mode
    // 1 opens on the second.
    const OEMDEV* d = GetSheetDocDMode(ctx);
    CreateTabPages(hDlg, ctx, IDC_TAB, IDC_PLACEHOLDER, g_Pages, 2, g_DispColorAdjustScreen,
                   d && d->nColorMode == 1 ? 1 : 0);
}

INT_PTR CALLBACK ColorAdjustScreenDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r)) return r;
    switch (uMsg) {
    case WM_INITDIALOG: return on_init(hDlg, lParam);
    case WM_COMMAND: return on_command(hDlg, wParam);
    case WM_NOTIFY: return on_notify(hDlg, reinterpret_cast<const NMHDR*>(lParam));
    // Can come before WM_INITDIALOG for owner-drawn combos, so it works from lParam alone.
    case WM_MEASUREITEM: return MeasureColorComboItem(lParam);
    case WM_DRAWITEM:
        return DrawColorDlgItem(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), kStopIcons, IDC_CONSTRAINT_ICON,
                                nullptr);
    case WM_DESTROY: g_hTip = nullptr; return FALSE;
    default: return FALSE;
    }
}
