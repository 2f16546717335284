// The two tab pages of the screens-and-profiles Color Adjustment dialog: the colour configuration,
// whose manual row opens the Color Management Detail dialog, and the tone curve.
#include <cstring>

#include "dproc/stores/colours/color_cache.h"
#include "dproc/dialogs/colour/color_combos.h"
#include "dproc/dialogs/colour/color_screen_dlg.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/services/windows/window_help.h"

namespace {

// The nIndex of the configuration that enables button 3451, which opens the detail dialog.
constexpr SHORT kManualConfig = 103;

// One page: its combo, the selection and the list it offers, and what it locks without permission.
struct PageDesc {
    DlgCommonDesc common;
    int nCombo;
    int nConstraintIcon;
    const int* pStopIcons;
    // Combos, ended by 0, whose items are drawn as resource rows.
    const int* pResources;
    // Member pointers to the selection in the document and to its list in the sheet's cache;
    // through them the same functions serve both pages.
    ColorInfoName OEMDEV::*field;
    ColorResourceList ColorResourceCache::*list;
};

// The id lists are ended by 0, and the help lists by a pair of zeros.
const int kConfLock[] = {3392, 3393, 3451, 0};
const int kConfIcons[] = {3394, 0};
const int kConfCombos[] = {3393, 0};
const DWORD kConfHelp[] = {3394, 6202, 3392, 6202, 3393, 6202, 3451, 6173, 2229, DWORD(-1), 2228, DWORD(-1), 0, 0};
const int kToneLock[] = {3447, 3448, 3449, 0};
const int kToneIcons[] = {3446, 0};
const int kToneCombos[] = {3448, 0};
const DWORD kToneHelp[] = {3446, 6990, 3447, 6990, 3448, 6990, 3449, 6174, 3453, DWORD(-1), 3452, DWORD(-1), 0, 0};

const PageDesc kConf{{DLG_COLOR_CONF_TAB, TRUE, g_DispColorAdjustScreen, kConfLock, kConfHelp, 0, 0, nullptr, 0},
                     3393, 2228, kConfIcons, kConfCombos, &OEMDEV::ColAdj_ColConfInfo, &ColorResourceCache::colorConfigs};
const PageDesc kTone{{DLG_TONE_CURVE_TAB, TRUE, g_DispColorAdjustScreen, kToneLock, kToneHelp, 0, 0, nullptr, 0},
                     3448, 3452, kToneIcons, kToneCombos, &OEMDEV::ColAdj_ToneCrvInfo, &ColorResourceCache::toneCurves};

HWND g_hConfTip = nullptr, g_hToneTip = nullptr;   // each page's constraint tool-tip window
// Pages are told apart by the address of their descriptor, so kConf and kTone must be passed by
// reference and never copied.
HWND& tip_of(const PageDesc& p) { return &p == &kConf ? g_hConfTip : g_hToneTip; }

// The combo follows the index in the document. An index the list does not have leaves the combo
// without a selection.
void select_row(HWND hPage, const PageDesc& p)
{
    if (const OEMDEV* d = GetSheetDocDMode(GetPageContext(hPage))) SelectResourceCombo(hPage, p.nCombo, (d->*p.field).nIndex);
}

void fill_and_select(HWND hPage, const PageDesc& p)
{
    SheetWorkArea* w = GetSheetWorkArea(GetPageContext(hPage));
    // The items point into the sheet's cache, so the combo has to be filled again whenever the
    // cache's rows change.
    if (w) FillResourceCombo(hPage, p.nCombo, w->colorCache.*p.list);
    select_row(hPage, p);
}

void update_enable(HWND hPage, const PageDesc& p)
{
    const PageContext ctx = GetPageContext(hPage);
    if (&p == &kConf) {
        const OEMDEV* d = GetSheetDocDMode(ctx);
        // Without a document the button is disabled, as for any configuration other than the
        // manual one.
        EnableWndIfVisible(GetDlgItem(hPage, 3451), d && d->ColAdj_ColConfInfo.nIndex == kManualConfig);
    }
    // Comes after the button's own state, so that a locked page does not end up with the button
    // enabled again.
    LockDlgCtrls(hPage, ctx, p.common.pLockIds);
}

BOOL on_init(HWND hPage, LPARAM lParam, const PageDesc& p)
{
    const PageContext ctx = InitDlgCommon(p.common, hPage, lParam);
    CreateStopIconToolWnds(hPage);
    tip_of(p) = CreateToolTipWnd(hPage);
    StoreStopIconRect(hPage, g_StopIconTable);
    DoConstraintsEx(FALSE, hPage, nullptr, 0, -1, nullptr, 0);
    UpdateHintArea(hPage, ctx, p.common.nTemplateId, TRUE);
    // Taken after the dialog checked the stored selections: Cancel keeps that check.
    TakeDlgBackup(ctx);
    // Filled after the constraint check, so the combo shows the selection as that check left it.
    fill_and_select(hPage, p);
    update_enable(hPage, p);
    return FALSE;
}

void on_change(HWND hPage, const PageDesc& p)
{
    const PageContext ctx = GetPageContext(hPage);
    OEMDEV* d = GetSheetDocDMode(ctx);
    const ColorResourceEntry* row = GetResourceComboRow(hPage, p.nCombo);
    // Without a selected row the document stays as it is.
    if (!d || !row) return;
    const ColorInfoName chosen = ResourceSelection(*row);
    StoreCheckedField(p.common, hPage, ctx, tip_of(p), WORD(p.nCombo), &(d->*p.field), &chosen, sizeof chosen);
    // Selected again from the document, so the combo shows what was really stored even if the
    // check did not keep the choice.
    select_row(hPage, p);
    update_enable(hPage, p);
}

void on_refresh(HWND hPage, const PageDesc& p)
{
    // New items first: the old ones may point to rows whose content has changed.
    fill_and_select(hPage, p);
    DoConstraintsEx(FALSE, hPage, nullptr, 0, -1, nullptr, 0);
    update_enable(hPage, p);
    InvalidateRect(hPage, nullptr, TRUE);
    // A dialog procedure hands its answer to the sender through DWLP_MSGRESULT; run_page returns
    // TRUE, so the sender gets this 1.
    SetWindowLongPtrW(hPage, DWLP_MSGRESULT, 1);
}

void on_detail(HWND hPage)
{
    const PageContext ctx = GetPageContext(hPage);
    // The preview is held while the modal dialog is open. It is released before the result is
    // tested, so that Cancel releases it too.
    SetSheetPreviewFrozen(ctx, TRUE);
    const INT_PTR r = MyDialogBox(g_Framework.hDlgRes, hPage, DLG_COLOR_CONF_DETAIL, ColorConfDetailDlgProc,
                                  reinterpret_cast<LPARAM>(ctx));
    SetSheetPreviewFrozen(ctx, FALSE);
    if (r != IDOK) return;
    NotifyPageChanged(hPage, ctx);
    // OK counts as a change by the user, so the page is reported as changed and the Easy Set
    // selection is cleared.
    if (OEMDEV* d = GetSheetDocDMode(ctx)) ClearEasySetSelection(hPage, d);
    update_enable(hPage, kConf);
}

// The printer's default tone curve, found by its name; without a filled cache no curve at all.
void on_restore(HWND hPage)
{
    const PageContext ctx = GetPageContext(hPage);
    OEMDEV* d = GetSheetDocDMode(ctx);
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!d || !w) return;
    const ColorResourceCache& c = w->colorCache;
    ColorInfoName sel;
    std::memcpy(&sel, &d->ColAdj_ToneCrvInfo, sizeof sel);
    // A selection that already has the default's name is kept with its index. If the list has no
    // row of the default's name, the selection also stays unchanged.
    if (c.bFilled) {
        if (!SameColorName(sel.szName, c.szDefaultToneCurve))
            if (const ColorResourceEntry* row = FindResourceByName(c.toneCurves, c.szDefaultToneCurve))
                sel = ResourceSelection(*row);
    } else {
        // Just the index is replaced; the name remains in the selection.
        sel.nIndex = COLOR_FIXED_INDEX;
    }
    std::memcpy(&d->ColAdj_ToneCrvInfo, &sel, sizeof sel);
    // The combo is brought in line with the index just written.
    select_row(hPage, kTone);
    update_enable(hPage, kTone);
}

INT_PTR run_page(const PageDesc& p, HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The common chain goes first, and a message it handles does not reach the page.
    if (RunDlgChainHead(p.common, hPage, uMsg, wParam, lParam, &r)) return r;
    switch (uMsg) {
    case WM_INITDIALOG: return on_init(hPage, lParam, p);
    case UM_COLOR_PAGE_SELECTED: return TRUE;
    case UM_COLOR_PAGE_REFRESH: on_refresh(hPage, p); return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        // Sent when the user accepts a list entry. CB_SETCURSEL raises no such notification, so
        // select_row does not lead back here.
        if (id == p.nCombo && code == CBN_SELENDOK) {
            on_change(hPage, p);
            return TRUE;
        }
        if (code != BN_CLICKED) return FALSE;
        // Each button belongs to one page, so the descriptor is tested along with the id.
        if (&p == &kConf && id == 3451) on_detail(hPage);
        else if (&p == &kTone && id == 3449) on_restore(hPage);
        else return FALSE;
        return TRUE;
    }
    case WM_MEASUREITEM: return MeasureColorComboItem(lParam);
    case WM_DRAWITEM:
        return DrawColorDlgItem(hPage, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), p.pStopIcons, p.nConstraintIcon,
                                p.pResources);
    // Forgets the handle so that a later opening does not start with that of a window already
    // gone.
    case WM_DESTROY: tip_of(p) = nullptr; return FALSE;
    default: return FALSE;
    }
}

}  // namespace

INT_PTR CALLBACK ColorConfTabDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return run_page(kConf, hDlg, uMsg, wParam, lParam);
}

INT_PTR CALLBACK ToneCurveTabDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return run_page(kTone, hDlg, uMsg, wParam, lParam);
}
