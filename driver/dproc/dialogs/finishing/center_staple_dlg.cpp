/*
 * Edits the staple count, the square fold and its intensity in the document's OEMDEV. The
 * intensity has three linked controls with the edit as the source: ReadCrushingIntensity checks
 * and stores its number, typing then moves the track bar, and moving the track bar goes through
 * the up-down to the edit. Changes are stored as they are made, so on_init takes a backup before
 * it fills the controls. UpdateCenterStapleCtrls brings the enabled state in line after a change
 * of count or fold and after Default.
 */
#include "dproc/dialogs/finishing/center_staple_dlg.h"

#include "dproc/services/windows/clip_test.h"
#include "dproc/rules/conflicts/finishing_limits.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/dialogs/finishing/finish_controls.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/model/units/page_numbers.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"

namespace {

enum : int {
    IDC_COUNT_LABEL = 3601, IDC_COUNT = 3602, IDC_FOLD = 3603, IDC_INTENSITY_LABEL = 3604, IDC_TRACK = 3605,
    IDC_TRACK_MIN = 3606, IDC_TRACK_ZERO = 3607, IDC_TRACK_MAX = 3608, IDC_INTENSITY = 3609, IDC_INTENSITY_SPIN = 3610,
    IDC_FOLD_ICON = 3614, IDC_DEFAULT = 1032,
    INTENSITY_MIN = -2, INTENSITY_MAX = 2,
    ENTRY_INTENSITY_RANGE = 455,
};
// Pairs of control id and help id, closed by a zero pair; the intensity controls share one help
// id.
const DWORD kHelpIds[] = {3601, 12611, 3602, 12611, 3603, 12612, 3604, 12613, 3605, 12613, 3606, 12613,
                          3607, 12613, 3608, 12613, 3609, 12613, 3610, 12613, 1032, 9510, 0, 0};
// Ends at the zero. UpdateCenterStapleCtrls passes the same list to the lock step.
const int kLockIds[] = {3601, 3602, 3603, 3614, 3604, 3605, 3606, 3607, 3608, 3609, 3610, 1032, 0};
// The Help button runs through the text-fit check first, so the chain head leaves it alone.
const DlgCommonDesc kDesc{DLG_CENTER_STAPLE, TRUE, g_DispSetCenterStaple, kLockIds, kHelpIds, 0, IDC_DEFAULT,
                          nullptr, 0};
constexpr DWORD kHelpContext = 12610;
const ClipTestItem kClipItems[] = {
    {1, CLIP_BUTTON, nullptr, 0}, {2, CLIP_BUTTON, nullptr, 0}, {1032, CLIP_BUTTON, nullptr, 0},
    {9, CLIP_BUTTON, nullptr, 0}, {0, 0, nullptr, 0},
};
const int kIntensityGroup[] = {IDC_INTENSITY_LABEL, IDC_TRACK, IDC_TRACK_MIN, IDC_TRACK_ZERO, IDC_TRACK_MAX,
                               IDC_INTENSITY, IDC_INTENSITY_SPIN};

HWND g_hTip;   // the dialog's own constraint tool-tip window while it is open

OptionItem* count_rows() { return FindStaticOptionTable("CenterStapleCount"); }

void show_intensity(HWND hDlg, const OEMDEV* d)
{
    // The edit's change moves the track bar to the written number. The up-down writes its position
    // back into the edit held within its range: a damaged stored value would be replaced unseen, so
    // it stays in the edit for OK to refuse.
    const LONG v = d->nSquareFoldSpin;
    // The TRUE makes the number signed, so the cast value -2 is written as "-2" and not as a huge
    // positive number. A stored 5 is written too, but the range test below keeps it from the
    // up-down.
    SetDlgItemInt(hDlg, IDC_INTENSITY, UINT(v), TRUE);
    if (v >= INTENSITY_MIN && v <= INTENSITY_MAX)
        SendDlgItemMessageW(hDlg, IDC_INTENSITY_SPIN, UDM_SETPOS32, 0, LPARAM(v));
}

// The new count is stored before the constraint check runs, as the check is not handed the value.
// If it is refused, both the field and the combo go back to the former count, so that they cannot
// differ.
void on_count(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    const SHORT was = d->nCenterStapleCount;
    if (const OptionItem* r = GetOptionComboRow(hDlg, IDC_COUNT))
        d->nCenterStapleCount = SHORT(r->value);
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, g_hTip, IDC_COUNT, -1, nullptr, 0))) {
        d->nCenterStapleCount = was;
        SelectOptionComboValue(hDlg, IDC_COUNT, was, FALSE);
    }
    UpdateCenterStapleCtrls(hDlg, ctx);
}

void on_intensity_typed(HWND hDlg, PageContext ctx, const OEMDEV* d)
{
    WCHAR t[64] = {};
    GetDlgItemTextW(hDlg, IDC_INTENSITY, t, 64);
    // Runs before the number is read, because the filter may change the text in the edit.
    FilterNumericEdit(hDlg, IDC_INTENSITY, t, TRUE, FALSE);
    // The track bar moves only for a number that was accepted: typing 5 leaves both the stored
    // intensity and the bar where they were. TBM_SETPOS sends no WM_HSCROLL, so this does not come
    // back as a track bar move.
    if (ReadCrushingIntensity(hDlg, ctx))
        SendDlgItemMessageW(hDlg, IDC_TRACK, TBM_SETPOS, TRUE, LPARAM(LONG(d->nSquareFoldSpin)));
}

// Fold and count are stored first, then the intensity decides whether the dialog closes. On a
// refusal it stays open with those two already in the settings, where Cancel can still undo them.
void on_ok(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    d->bSquareFold = IsDlgButtonChecked(hDlg, IDC_FOLD) == BST_CHECKED ? 1 : 0;
    if (const OptionItem* r = GetOptionComboRow(hDlg, IDC_COUNT))
        d->nCenterStapleCount = SHORT(r->value);
    if (ReadCrushingIntensity(hDlg, ctx)) {
        EndDialog(hDlg, IDOK);
        return;
    }
    WCHAR probe[MSG_ENTRY_CCH] = {};
    GetMessageStr(ENTRY_INTENSITY_RANGE, probe, MSG_ENTRY_CCH);
    // The box is shown only when the message table has a text for the entry; the focus goes back
    // to the edit in either case.
    if (probe[0])
        MyMessageBox(hDlg, DLG_RANGE_CAPTION, DLG_RANGE_TEXT, ENTRY_INTENSITY_RANGE, MB_ICONWARNING, INTENSITY_MIN,
                     INTENSITY_MAX);
    // WM_NEXTDLGCTL with a window handle lets the dialog manager move the focus, which also
    // selects the edit's text and keeps the default button right; SetFocus would do neither.
    SendMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, IDC_INTENSITY)), TRUE);
}

// Copies just the three fields this dialog edits. Without default settings nothing is copied, and
// the controls are written again from the current values.
void on_default(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    FocusDlgItem(hDlg, IDC_DEFAULT);
    if (const OEMDEV* def = GetSheetDefaultDMode(ctx)) {
        d->nCenterStapleCount = def->nCenterStapleCount;
        d->bSquareFold = def->bSquareFold;
        d->nSquareFoldSpin = def->nSquareFoldSpin;
    }
    SelectOptionComboValue(hDlg, IDC_COUNT, d->nCenterStapleCount, FALSE);
    CheckDlgButton(hDlg, IDC_FOLD, d->bSquareFold ? BST_CHECKED : BST_UNCHECKED);
    show_intensity(hDlg, d);
    UpdateCenterStapleCtrls(hDlg, ctx);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispSetCenterStaple);
    StoreStopIconRect(hDlg, g_StopIconTable);
    CreateStopIconToolWnds(hDlg);
    g_hTip = CreateToolTipWnd(hDlg);
    DoConstraintsEx(FALSE, hDlg, g_hTip, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, DLG_CENTER_STAPLE, TRUE);
    // Taken before the controls are filled: writing the intensity edit sends EN_CHANGE, whose
    // handler stores into the settings.
    TakeDlgBackup(ctx);

    // TBM_SETRANGE packs both ends into signed 16-bit halves. -2 becomes 0xFFFE in the low word,
    // which the track bar reads as -2 again.
    SendDlgItemMessageW(hDlg, IDC_TRACK, TBM_SETRANGE, TRUE, MAKELPARAM(WORD(SHORT(INTENSITY_MIN)), INTENSITY_MAX));
    CenterLabelOnSliderZero(hDlg, IDC_TRACK, IDC_TRACK_ZERO);
    SendDlgItemMessageW(hDlg, IDC_INTENSITY, EM_LIMITTEXT, WPARAM(GetRangeDigitCount(INTENSITY_MIN, INTENSITY_MAX)), 0);
    SendDlgItemMessageW(hDlg, IDC_INTENSITY_SPIN, UDM_SETRANGE32, WPARAM(LONG(INTENSITY_MIN)), LPARAM(INTENSITY_MAX));

    // Comes before the filling of the combo, whose drawn rows show the mark.
    MarkFourCenterStaple(ctx);
    FillFinishOptionCombo(hDlg, IDC_COUNT, "CenterStapleCount");
    if (d) {
        SelectOptionComboValue(hDlg, IDC_COUNT, d->nCenterStapleCount, FALSE);
        CheckDlgButton(hDlg, IDC_FOLD, d->bSquareFold ? BST_CHECKED : BST_UNCHECKED);
        show_intensity(hDlg, d);
    }
    UpdateCenterStapleCtrls(hDlg, ctx);
    return FALSE;
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    // Without document settings no command is handled, so the handlers below may use d without a
    // test.
    if (!d)
        return FALSE;
    const WORD id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    // Other notifications of the combo are also answered with TRUE, but nothing is done for them.
    case IDC_COUNT: if (code == CBN_SELENDOK) on_count(hDlg, ctx, d); return TRUE;
    case IDC_FOLD:
        if (code == BN_CLICKED) {
            d->bSquareFold = IsDlgButtonChecked(hDlg, IDC_FOLD) == BST_CHECKED ? 1 : 0;
            UpdateCenterStapleCtrls(hDlg, ctx);
        }
        return TRUE;
    case IDC_INTENSITY: if (code == EN_CHANGE) on_intensity_typed(hDlg, ctx, d); return TRUE;
    case IDOK: on_ok(hDlg, ctx, d); return TRUE;
    case IDCANCEL: CancelDlgCommon(hDlg, ctx); return TRUE;
    case IDC_DEFAULT: on_default(hDlg, ctx, d); return TRUE;
    case DLG_HELP_BUTTON:
        OnDriverHelpButton(hDlg, GetSheetPrinter(ctx), u"CenterStaple Dialog", kClipItems, kHelpContext);
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

INT_PTR CALLBACK CenterStapleDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_DRAWITEM: {
        const auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!p)
            return FALSE;
        if (p->CtlID == IDC_COUNT) {
            DrawFinishComboItem(p);
            return TRUE;
        }
        if (p->CtlID == IDC_FOLD_ICON) {
            ReqDrawStopInfoIcon(hDlg, LONG(p->CtlID), p, g_StopIconTable);
            return TRUE;
        }
        return FALSE;
    }
    // An owner-drawn combo of fixed height asks for its item height before WM_INITDIALOG, when no
    // page context is stored yet; the answer therefore uses a constant.
    case WM_MEASUREITEM: {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (!mi || mi->CtlID != IDC_COUNT)
            return FALSE;
        mi->itemHeight = 16;
        return TRUE;
    }
    case WM_HSCROLL:
        // An up-down can send scroll messages too, so the sender is compared with the track bar.
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(hDlg, IDC_TRACK)) {
            const LONG pos = LONG(SendDlgItemMessageW(hDlg, IDC_TRACK, TBM_GETPOS, 0, 0));
            // The position is not stored from here directly. The up-down has to write it into the
            // edit, from which ReadCrushingIntensity on the next line takes it.
            SendDlgItemMessageW(hDlg, IDC_INTENSITY_SPIN, UDM_SETPOS32, 0, LPARAM(pos));
            ReadCrushingIntensity(hDlg, GetPageContext(hDlg));
            return TRUE;
        }
        return FALSE;
    case WM_INITDIALOG: return on_init(hDlg, lParam);
    case WM_COMMAND: return on_command(hDlg, wParam);
    default: return FALSE;
    }
}

// The text must be a signed number and lie in the range before the field is touched; 3 is refused
// and the last good value stays. Callers use the result: on_ok keeps the dialog open on FALSE, and
// typing leaves the track bar alone.
BOOL ReadCrushingIntensity(HWND hDlg, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    BOOL ok = FALSE;
    const LONG v = LONG(GetDlgItemInt(hDlg, IDC_INTENSITY, &ok, TRUE));
    if (!d || !ok || v < INTENSITY_MIN || v > INTENSITY_MAX)
        return FALSE;
    d->nSquareFoldSpin = SHORT(v);
    return TRUE;
}

void UpdateCenterStapleCtrls(HWND hDlg, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    for (int id : kIntensityGroup)
        EnableWndIfVisible(GetDlgItem(hDlg, id), d->bSquareFold != 0);
    // Has to come last: the loop above enables the group whenever the square fold is on and would
    // undo a lock set earlier.
    LockDlgCtrls(hDlg, ctx, kLockIds);
}

// The mark lives in two places, the feature table's option and the row with the display name, and
// both get the same value. These tables outlive the dialog, so 0 is written as well as 1.
void MarkFourCenterStaple(PageContext ctx)
{
    const LimitContext c = LimitContextOf(ctx);
    // The || binds before the ?:, so either of the two length tests is enough to give 1.
    const DWORD mark = IsFourStapleOffShort(c) || IsFourStapleOffLong(c) ? 1 : 0;
    if (OptionItem* o = FindFeatureOption(u"CenterStapleCount", "FourCenterStaple"))
        o->mark = mark;
    // The combo draws the rows that carry the display names: they show the same mark.
    for (const OptionItem* r = count_rows(); r && r->key[0]; r = NextOption(r))
        if (WrxTextEqual(r->key, "FourCenterStaple"))
            const_cast<OptionItem*>(r)->mark = mark;
}
