/*
 * Edits the split flag with its section count, the spread flag and the adhesive flag of the
 * document block. Opening runs the constraint check, sets up the controls from the device model,
 * fills them from the block and then takes the backup. A checkbox click stores its flag subject to
 * a constraint check, shows the old state again when refused, and ends in update_ctrls, which
 * works out the enabled controls afresh. The count can change by typing or by the spin arrows; a
 * mark set on the arrow path keeps the edit's update handler from moving the spin a second time.
 */
#include "dproc/dialogs/layout/print_type_detail_dlg.h"

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/spin_edit.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/frame/pageparts/staple_punch_positions.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/model/units/page_numbers.h"
#include "dproc/services/windows/window_help.h"

namespace {

enum : int {
    IDD_PRINT_TYPE = 234,
    // The hiding loop in on_init runs from IDC_SPLIT_ICON, 3738, to IDC_UNIT_RANGE, 3743, so these
    // six ids must stay consecutive with no foreign control among them.
    IDC_SPLIT_ICON = 3738, IDC_SPLIT = 3739, IDC_UNIT_LABEL = 3740, IDC_UNIT = 3741, IDC_UNIT_SPIN = 3742,
    IDC_UNIT_RANGE = 3743, IDC_SPREAD_ICON = 3744, IDC_SPREAD = 3745, IDC_ADHESIVE_ICON = 2209, IDC_ADHESIVE = 1230,
    IDC_DEFAULT = 1032,
};
constexpr int kRangeWarning = 50;   // MessageStr entry of the section count's range
constexpr LONG kUnitMinAbsent = 1, kUnitMaxAbsent = 9999;

constexpr DWORD kNoHelp = DWORD(-1);
const DWORD kHelpIds[] = {1069, kNoHelp, 1032, 9510, 0, 0};
// Ends with 0. The list serves twice: through kDesc, and directly in update_ctrls after controls
// have been enabled.
const int kLockIds[] = {IDC_SPLIT, IDC_UNIT_LABEL, IDC_UNIT, IDC_UNIT_RANGE, IDC_SPREAD, IDC_ADHESIVE, 0};
const DlgCommonDesc kDesc{IDD_PRINT_TYPE, FALSE, g_DispPrintTypeDetail, kLockIds, kHelpIds, 2120, IDC_DEFAULT, nullptr, 0};

// The dialog's own tool-tip window, for its opening check and Default.
HWND g_hPrintTypeTip;

// The section count's range; 1 to 9999 when the model has no "BookletSplit_Unit" section.
void unit_range(LONG* pMin, LONG* pMax)
{
    const RangeLimit* r = FindRangeLimit("BookletSplit_Unit");
    // A 0 to 0 row counts as no row; taken literally it would accept no count but 0.
    if (!r || (r->nMin == 0 && r->nMax == 0)) {
        *pMin = kUnitMinAbsent;
        *pMax = kUnitMaxAbsent;
        return;
    }
    *pMin = r->nMin;
    *pMax = r->nMax;
}

bool checked(HWND hDlg, int id) { return IsDlgButtonChecked(hDlg, id) == BST_CHECKED; }
void check(HWND hDlg, int id, BOOL on) { CheckDlgButton(hDlg, id, on ? BST_CHECKED : BST_UNCHECKED); }

void update_ctrls(HWND hDlg, PageContext ctx)
{
    const UiDeviceModel& m = UiModelOrEmpty();
    EnableDlgFeatureCtrl(hDlg, IDD_PRINT_TYPE, IDC_SPLIT, TRUE);
    // Reads the box and not the field, so a caller that restores a refused flag must set the box
    // before calling update_ctrls.
    const BOOL split = checked(hDlg, IDC_SPLIT);
    for (int id : {IDC_UNIT_LABEL, IDC_UNIT, IDC_UNIT_RANGE})
        EnableWndIfVisible(GetDlgItem(hDlg, id), split);
    if (m.bPrintTypeDetail && m.bBookSpread)
        EnableDlgFeatureCtrl(hDlg, IDD_PRINT_TYPE, IDC_SPREAD, TRUE);
    if (m.bAdhesiveBind)
        EnableDlgFeatureCtrl(hDlg, IDD_PRINT_TYPE, IDC_ADHESIVE, TRUE);
    // The lock pass comes last so that the enabling above cannot override it.
    LockDlgCtrls(hDlg, ctx, kLockIds);
}

void show_unit(HWND hDlg, SHORT v)
{
    // Setting the text can send EN_UPDATE at once, so on_unit_update may run inside this call.
    // Callers therefore put the count into the block first.
    SetDlgItemInt(hDlg, IDC_UNIT, UINT(LONG(v)), TRUE);
    SendDlgItemMessageW(hDlg, IDC_UNIT_SPIN, UDM_SETPOS32, 0, v);
}

// The typed section count, stored when it lies in the range; FALSE and nothing stored otherwise.
BOOL read_unit(HWND hDlg, OEMDEV* d)
{
    BOOL ok = FALSE;
    const UINT v = GetDlgItemInt(hDlg, IDC_UNIT, &ok, FALSE);
    LONG lo, hi;
    unit_range(&lo, &hi);
    // The unsigned comparison comes before the casts: 3000000000 is above 9999 and is refused
    // here, while as a LONG it would be negative. Text that is not a number leaves ok FALSE.
    if (!ok || !d || v > UINT(hi) || LONG(v) < lo || LONG(v) > hi)
        return FALSE;
    d->nBookletSplitUnit = SHORT(v);
    return TRUE;
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    const PageContext ctx = InitDlgCommon(kDesc, hDlg, lParam);
    CreateStopIconToolWnds(hDlg);
    g_hPrintTypeTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    // Runs before the boxes are filled, so they show the block as the check leaves it.
    DoConstraintsEx(FALSE, hDlg, g_hPrintTypeTip, 0, -1, nullptr, 0);

    const UiDeviceModel& m = UiModelOrEmpty();
    if (m.bBookletSplit) {
        LONG lo, hi;
        unit_range(&lo, &hi);
        // The length limit follows the range but does not replace the check in read_unit: with 1
        // to 9999 a typed 0 fits the length and is still out of range.
        SendDlgItemMessageW(hDlg, IDC_UNIT, EM_LIMITTEXT, WPARAM(GetRangeDigitCount(lo, hi)), 0);
        SendDlgItemMessageW(hDlg, IDC_UNIT_SPIN, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, IDC_UNIT)), 0);
        SendDlgItemMessageW(hDlg, IDC_UNIT_SPIN, UDM_SETBASE, 10, 0);
        SendDlgItemMessageW(hDlg, IDC_UNIT_SPIN, UDM_SETRANGE32, WPARAM(lo), LPARAM(hi));
        WCHAR text[64];
        // With the fallback range the label reads "[1...9999]".
        const PlatFmtArg args[2] = {PlatFmtInt(lo), PlatFmtInt(hi)};
        PlatFormatMessageText(text, 64, u"[%d...%d]", args, 2);
        SetDlgItemTextW(hDlg, IDC_UNIT_RANGE, text);
    } else {
        for (int id = IDC_SPLIT_ICON; id <= IDC_UNIT_RANGE; ++id) {
            ShowDlgItem(hDlg, id, FALSE);
            EnableWindow(GetDlgItem(hDlg, id), FALSE);
        }
    }
    if (!m.bBookSpread)
        ShowDlgItem(hDlg, IDC_SPREAD, FALSE);
    if (!m.bAdhesiveBind)
        ShowDlgItem(hDlg, IDC_ADHESIVE, FALSE);

    if (const OEMDEV* d = GetSheetDocDMode(ctx)) {
        check(hDlg, IDC_SPLIT, d->bBookletSplit);
        check(hDlg, IDC_SPREAD, d->bBookSpread);
        check(hDlg, IDC_ADHESIVE, d->bMusenToji);
        show_unit(hDlg, d->nBookletSplitUnit);
    }
    // A mark left over from filling the controls would make the first typed count skip moving the
    // spin.
    ClearSpinSetText(ctx);
    update_ctrls(hDlg, ctx);
    // Cancel returns to the block as the opening check left it.
    TakeDlgBackup(ctx);
    return FALSE;
}

void on_unit_update(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    // With split off, edit updates neither store a count nor move the spin.
    if (d->bBookletSplit != 1)
        return;
    BOOL ok = FALSE;
    const UINT v = GetDlgItemInt(hDlg, IDC_UNIT, &ok, FALSE);
    // TakeSpinSetText stands first in the condition so that the mark is used up even when the text
    // is not a number. After an arrow click the up-down moves itself, so no position is sent.
    if (!TakeSpinSetText(ctx) && ok)
        SendDlgItemMessageW(hDlg, IDC_UNIT_SPIN, UDM_SETPOS32, 0, LPARAM(v));
    // The result is ignored because half-typed numbers are normal. With a range of 10 to 50,
    // typing 20 passes through 2, which is not stored; the field keeps its last good count until
    // the 0 arrives.
    read_unit(hDlg, d);
    update_ctrls(hDlg, ctx);
}

void on_split(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    const BYTE was = d->bBookletSplit;
    d->bBookletSplit = checked(hDlg, IDC_SPLIT);
    // Unchecked over a bad count, the count goes back to the default so that OK can pass.
    if (!d->bBookletSplit && !read_unit(hDlg, d)) {
        if (const OEMDEV* def = GetSheetDefaultDMode(ctx))
            d->nBookletSplitUnit = def->nBookletSplitUnit;
        // The split flag is already 0 here, so on_unit_update ignores the EN_UPDATE this text
        // causes. With no default block the stored count is shown again.
        show_unit(hDlg, d->nBookletSplitUnit);
    }
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, nullptr, IDC_SPLIT, -1, nullptr, 0))) {
        d->bBookletSplit = was;
        check(hDlg, IDC_SPLIT, was);
    }
    update_ctrls(hDlg, ctx);
}

void on_spread(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    const BYTE v = checked(hDlg, IDC_SPREAD);
    // FALSE means the new value was not accepted, so the box is set back from the field.
    if (!StoreCheckedField(kDesc, hDlg, ctx, nullptr, IDC_SPREAD, &d->bBookSpread, &v, 1))
        check(hDlg, IDC_SPREAD, d->bBookSpread);
    update_ctrls(hDlg, ctx);
}

void on_adhesive(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    const BYTE was = d->bMusenToji;
    d->bMusenToji = checked(hDlg, IDC_ADHESIVE);
    const LONG r = DoConstraintsEx(FALSE, hDlg, nullptr, IDC_ADHESIVE, -1, nullptr, 0);
    SetStaplePunchPosAvail(hDlg, ctx, 0);
    if (IsCheckRefused(r)) {
        d->bMusenToji = was;
        check(hDlg, IDC_ADHESIVE, was);
    }
    // This second check runs once the flag is settled, with control id 0 and the tip window
    // g_hFinishTipWnd.
    DoConstraintsEx(FALSE, hDlg, g_hFinishTipWnd, 0, -1, nullptr, 0);
    // The sheet learns of adhesive binding at once: the Finish page's choices depend on it.
    if (d->bMusenToji != was) {
        NotifyPageChanged(hDlg, ctx);
        ClearEasySetSelection(hDlg, d);
    }
    update_ctrls(hDlg, ctx);
}

BOOL on_ok(HWND hDlg, OEMDEV* d)
{
    d->bBookletSplit = checked(hDlg, IDC_SPLIT);
    // Only a count the user can see and mend is checked: without the section controls a stored
    // count outside the range stays as stored instead of keeping OK from closing.
    if (UiModelOrEmpty().bBookletSplit && !read_unit(hDlg, d)) {
        LONG lo, hi;
        unit_range(&lo, &hi);
        WCHAR a[16], b[16];
        const PlatFmtArg aa[1] = {PlatFmtInt(lo)}, ab[1] = {PlatFmtInt(hi)};
        PlatFormatMessageText(a, 16, u"%d", aa, 1);
        PlatFormatMessageText(b, 16, u"%d", ab, 1);
        ShowRangeWarning(hDlg, IDC_UNIT, kRangeWarning, a, b);
        return TRUE;
    }
    d->bBookSpread = checked(hDlg, IDC_SPREAD);
    d->bMusenToji = checked(hDlg, IDC_ADHESIVE);
    EndDialog(hDlg, IDOK);
    return TRUE;
}

void on_default(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    FocusDlgItem(hDlg, IDC_DEFAULT);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    if (!def)
        return;
    // All four fields are set before any control changes, since show_unit can make on_unit_update
    // read the edit back into the block.
    d->bBookletSplit = def->bBookletSplit;
    d->nBookletSplitUnit = def->nBookletSplitUnit;
    d->bBookSpread = def->bBookSpread;
    d->bMusenToji = def->bMusenToji;
    check(hDlg, IDC_SPLIT, d->bBookletSplit);
    check(hDlg, IDC_SPREAD, d->bBookSpread);
    check(hDlg, IDC_ADHESIVE, d->bMusenToji);
    show_unit(hDlg, d->nBookletSplitUnit);
    DoConstraintsEx(FALSE, hDlg, g_hPrintTypeTip, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, IDD_PRINT_TYPE, FALSE);
    update_ctrls(hDlg, ctx);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return FALSE;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDC_UNIT:
        if (code == EN_UPDATE)
            on_unit_update(hDlg, ctx, d);
        return TRUE;
    case IDC_SPLIT:
        if (code == BN_CLICKED) on_split(hDlg, ctx, d);
        return TRUE;
    case IDC_SPREAD:
        if (code == BN_CLICKED) on_spread(hDlg, ctx, d);
        return TRUE;
    case IDC_ADHESIVE:
        if (code == BN_CLICKED) on_adhesive(hDlg, ctx, d);
        return TRUE;
    case IDOK: return on_ok(hDlg, d);
    case IDCANCEL: CancelDlgCommon(hDlg, ctx); return TRUE;
    case IDC_DEFAULT: on_default(hDlg, ctx, d); return TRUE;
    default: return FALSE;
    }
}

BOOL on_notify(HWND hDlg, const NMHDR* nm)
{
    if (!nm || nm->idFrom != IDC_UNIT_SPIN || nm->code != UDN_DELTAPOS)
        return TRUE;
    const auto* ud = reinterpret_cast<const NMUPDOWN*>(nm);
    // UDN_DELTAPOS arrives before the up-down moves, so the new count is worked out from iPos and
    // iDelta instead of being read from the control.
    const LONG v = StepSpin(GetDlgItem(hDlg, IDC_UNIT_SPIN), ud->iPos, ud->iDelta);
    // Must come before the text is set: the EN_UPDATE that follows is handled at once and takes
    // the mark.
    SetSpinSetText(GetPageContext(hDlg));
    SetDlgItemInt(hDlg, IDC_UNIT, UINT(v), TRUE);
    return TRUE;
}

}  // namespace

INT_PTR PrintTypeDetailDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG: return on_init(hDlg, lParam);
    case WM_COMMAND: return on_command(hDlg, wParam);
    case WM_NOTIFY: return on_notify(hDlg, reinterpret_cast<const NMHDR*>(lParam));
    case WM_DRAWITEM:
        if (const auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            p && (p->CtlID == IDC_ADHESIVE_ICON || p->CtlID == IDC_SPLIT_ICON || p->CtlID == IDC_SPREAD_ICON)) {
            ReqDrawStopInfoIcon(hDlg, LONG(p->CtlID), p, g_StopIconTable);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}
