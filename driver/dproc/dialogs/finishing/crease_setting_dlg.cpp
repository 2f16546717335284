/*
 * Edits the unit, the number and the positions of up to four creases in the document's OEMDEV.
 * Each position has a millimetre and an inch field, stored as a pair by ReadCreaseEdit and shown
 * in the chosen unit by ShowCreaseEdit. The allowed ranges live in g_Ranges: SetCreaseRanges
 * derives them from paper length, count and the preceding position, so it must run again when one
 * of these changes. Writing an edit sends EN_CHANGE back into on_typed, and g_bSuppress keeps such
 * echoes from being stored while all the edits are rewritten.
 */
#include "dproc/dialogs/finishing/crease_setting_dlg.h"

#include <cstddef>
#include <cstring>

#include "dproc/services/windows/clip_test.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/frame/dialogchain/spin_edit.h"
#include "dproc/dialogs/finishing/finish_controls.h"
#include "dproc/dialogs/finishing/finish_lengths.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/dialogs/layout/shift_values.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/model/units/units.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"

namespace {

enum : int {
    IDC_UNIT_GROUP = 3704, IDC_MM = 3705, IDC_INCH = 3706, IDC_POS_GROUP = 3707, IDC_COUNT_LABEL = 3708,
    IDC_COUNT = 3709, IDC_DEFAULT = 1032,
    ENTRY_FIRST_POSITION = 468,
    // Tenths of a millimetre: 7.0 mm to 290.0 mm. g_Ranges is kept in this measure whatever unit
    // is shown.
    RANGE_MIN = 70, RANGE_MAX = 2900,
};
constexpr DWORD kNoHelp = DWORD(-1);
const DWORD kHelpIds[] = {3708, 12622, 3709, 12622, 3704, 12627, 3705, 12627, 3706, 12627, 3707, kNoHelp,
                          3710, 12623, 3711, 12623, 3712, 12623, 3713, 12623, 3726, 12623,
                          3714, 12624, 3715, 12624, 3716, 12624, 3717, 12624, 3727, 12624,
                          3718, 12625, 3719, 12625, 3720, 12625, 3721, 12625, 3728, 12625,
                          3722, 12626, 3723, 12626, 3724, 12626, 3725, 12626, 3729, 12626,
                          1032, 9510, 0, 0};
const int kLockIds[] = {3704, 3705, 3706, 3707, 3708, 3709, 3710, 3711, 3712, 3713, 3714, 3715, 3716, 3717,
                        3718, 3719, 3720, 3721, 3722, 3723, 3724, 3725, 3726, 3727, 3728, 3729, 1032, 0};
const DlgCommonDesc kDesc{DLG_CREASE_SETTING, TRUE, g_DispCreaseSetting, kLockIds, kHelpIds, 0, IDC_DEFAULT,
                          nullptr, 0};
constexpr DWORD kHelpContext = 12620;
const ClipTestItem kClipItems[] = {
    {1, CLIP_BUTTON, nullptr, 0}, {2, CLIP_BUTTON, nullptr, 0}, {1032, CLIP_BUTTON, nullptr, 0},
    {9, CLIP_BUTTON, nullptr, 0}, {0, 0, nullptr, 0},
};

// Ties one position's controls to its two OEMDEV fields, given as byte offsets. The index k is the
// same here, in g_Ranges and in the calls that take a position.
struct Position {
    int nLabel, nEdit, nSpin, nUnit, nRange;
    DWORD dwMm, dwInch;   // the field pair in OEMDEV
};
const Position kPositions[CREASE_POSITIONS] = {
    {3710, 3711, 3712, 3713, 3726, offsetof(OEMDEV, nCrease_One_Pos_MM), offsetof(OEMDEV, nCrease_One_Pos_Inch)},
    {3714, 3715, 3716, 3717, 3727, offsetof(OEMDEV, nCrease_Two_Pos_MM), offsetof(OEMDEV, nCrease_Two_Pos_Inch)},
    {3718, 3719, 3720, 3721, 3728, offsetof(OEMDEV, nCrease_Tri_Pos_MM), offsetof(OEMDEV, nCrease_Tri_Pos_Inch)},
    {3722, 3723, 3724, 3725, 3729, offsetof(OEMDEV, nCrease_For_Pos_MM), offsetof(OEMDEV, nCrease_For_Pos_Inch)},
};

// Ends at the zero; the WM_NOTIFY handler uses it to know the spins of this dialog.
const int kSpins[] = {3712, 3716, 3720, 3724, 0};

HWND g_hTip;        // the dialog's own constraint tool-tip window while it is open
BOOL g_bSuppress;   // the dialog rewrites its edits: what they report is not stored
// Shared by the reading, range and warning code and kept after the dialog closes, so on_init
// computes it anew before the edits are filled.
CreaseRange g_Ranges[CREASE_POSITIONS] = {
    {RANGE_MIN, RANGE_MAX}, {RANGE_MIN, RANGE_MAX}, {RANGE_MIN, RANGE_MAX}, {RANGE_MIN, RANGE_MAX}};

LONG min_of(LONG a, LONG b) { return a < b ? a : b; }

// The unit of what the user types: the millimetre radio, else inches.
int radio_unit(HWND hDlg) { return IsDlgButtonChecked(hDlg, IDC_MM) == BST_CHECKED ? FINISH_UNIT_MM : FINISH_UNIT_INCH; }

void show_unit_radios(HWND hDlg, LONG nUnit) { ShowFinishUnitRadios(hDlg, IDC_MM, IDC_INCH, nUnit); }
void read_unit_radios(HWND hDlg, OEMDEV* d)
{
    d->nCreaseUnit = ReadFinishUnitRadios(hDlg, IDC_MM, IDC_INCH, d->nCreaseUnit);
}

// The value the position before gives the next minimum: the typed value held within its range, or
// the stored one while the typed text is not a number.
LONG previous_position(HWND hDlg, const OEMDEV* d, int k)
{
    const Position& p = kPositions[k];
    const LONG stored = GetFinishField16(d, p.dwMm);
    if (!CheckShiftNumberText(hDlg, p.nEdit))
        return stored;
    WCHAR t[64] = {};
    GetDlgItemTextW(hDlg, p.nEdit, t, 64);
    LONG v = ParseFinishLength(t, radio_unit(hDlg));
    // Inch text is parsed in thousandths, while the ranges are in tenths of a millimetre. One
    // inch, 1000, becomes 254.
    if (radio_unit(hDlg) == FINISH_UNIT_INCH)
        MilToMm10(v, &v);
    if (v < g_Ranges[k].nMin)
        return g_Ranges[k].nMin;
    if (v > g_Ranges[k].nMax)
        return g_Ranges[k].nMax;
    // A typed value inside the range is answered from the millimetre field, not from the converted
    // text. With a range of 70 to 2900, a typed 5.0 mm is 50 and gives 70 instead.
    return stored;
}

void show_all(HWND hDlg, PageContext ctx)
{
    // on_typed reads all four edits whenever one changes. Without this flag, writing the first
    // edit would store the old texts of the other three over the values about to be shown.
    g_bSuppress = TRUE;
    for (int k = 0; k < CREASE_POSITIONS; ++k)
        ShowCreaseEdit(hDlg, ctx, k);
    g_bSuppress = FALSE;
}

void on_typed(HWND hDlg, PageContext ctx, int k)
{
    const Position& p = kPositions[k];
    WCHAR t[64] = {};
    GetDlgItemTextW(hDlg, p.nEdit, t, 64);
    FilterNumericEdit(hDlg, p.nEdit, t, TRUE, TRUE);
    // Fetched again because the filter may have changed the text in the edit.
    GetDlgItemTextW(hDlg, p.nEdit, t, 64);
    const LONG v = ParseFinishLength(t, radio_unit(hDlg));
    // The spin is moved to the typed value unless TakeSpinSetText reports that the text came from
    // the spin itself.
    if (!TakeSpinSetText(ctx))
        SendDlgItemMessageW(hDlg, p.nSpin, UDM_SETPOS32, 0, LPARAM(v));
    // Each position read may move the ranges of those after it.
    for (int i = 0; i < CREASE_POSITIONS; ++i)
        if (ReadCreaseEdit(hDlg, ctx, i))
            SetCreaseRanges(hDlg, ctx);
}

// The new count is stored first so that the constraint check finds it in the settings; a refusal
// restores both field and combo. Ranges and enabled state both depend on the count, so they are
// renewed whichever way the check went.
void on_count(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    const SHORT was = d->nCreasePos;
    if (const OptionItem* r = GetOptionComboRow(hDlg, IDC_COUNT))
        d->nCreasePos = SHORT(r->value);
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, g_hTip, IDC_COUNT, -1, nullptr, 0))) {
        d->nCreasePos = was;
        SelectOptionComboValue(hDlg, IDC_COUNT, was, FALSE);
    }
    SetCreaseRanges(hDlg, ctx);
    UpdateCreaseCtrls(hDlg, ctx);
}

void on_unit(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    // Set before the unit changes, because the edits still hold text in the old unit. A "10" left
    // over from millimetres would read as 10 inches, or 2540 tenths of a millimetre, which can lie
    // inside the range and would be stored.
    g_bSuppress = TRUE;
    read_unit_radios(hDlg, d);
    SetCreaseRanges(hDlg, ctx);
    for (int k = 0; k < CREASE_POSITIONS; ++k)
        ShowCreaseEdit(hDlg, ctx, k);
    g_bSuppress = FALSE;
}

void on_ok(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    read_unit_radios(hDlg, d);
    if (const OptionItem* r = GetOptionComboRow(hDlg, IDC_COUNT))
        d->nCreasePos = SHORT(r->value);
    const LONG n = d->nCreasePos;
    int failed = -1;
    // nCreasePos counts from 0: value 0 means one crease and 3 means four. With 2 the first three
    // edits are checked and the fourth is ignored. The first position is checked whatever the
    // count, and the lowest failing one gets the warning.
    if (!ReadCreaseEdit(hDlg, ctx, 0))
        failed = 0;
    else if (n >= 1 && n <= 3 && !ReadCreaseEdit(hDlg, ctx, 1))
        failed = 1;
    else if (n >= 2 && n <= 3 && !ReadCreaseEdit(hDlg, ctx, 2))
        failed = 2;
    else if (n == 3 && !ReadCreaseEdit(hDlg, ctx, 3))
        failed = 3;
    if (failed < 0) {
        EndDialog(hDlg, IDOK);
        return;
    }
    const int unit = FinishUnitOf(d->nCreaseUnit);
    LONG lo = 0, hi = 0;
    // The range is kept in tenths of a millimetre and converted so that the warning quotes it in
    // the unit the user sees.
    ConvertShiftRange(unit, &lo, &hi, g_Ranges[failed].nMin, g_Ranges[failed].nMax);
    // The warning texts of the four positions follow each other from 468, so the third position,
    // index 2, uses entry 470.
    ShowFinishRangeWarning(hDlg, unit, lo, hi, ENTRY_FIRST_POSITION + failed);
    SendMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, kPositions[failed].nEdit)), TRUE);
}

void on_default(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    FocusDlgItem(hDlg, IDC_DEFAULT);
    if (const OEMDEV* def = GetSheetDefaultDMode(ctx)) {
        // Lies outside the block copied below and so needs its own assignment.
        d->bCreaseSide = def->bCreaseSide;
        // The unit, the count and the four position pairs lie side by side.
        const size_t from = offsetof(OEMDEV, nCreaseUnit), to = offsetof(OEMDEV, nCrease_For_Pos_Inch) + 2;
        // One copy from the unit up to the end of the last inch field, the + 2 being that 16-bit
        // field's size. It relies on the order of these OEMDEV members: a member placed between
        // them would be reset along with them.
        std::memcpy(reinterpret_cast<BYTE*>(d) + from, reinterpret_cast<const BYTE*>(def) + from, to - from);
    }
    show_unit_radios(hDlg, d->nCreaseUnit);
    SelectOptionComboValue(hDlg, IDC_COUNT, d->nCreasePos, FALSE);
    // The edits come before the ranges, since SetCreaseRanges looks at the typed text of each
    // preceding position and would otherwise find the text from before the reset.
    show_all(hDlg, ctx);
    SetCreaseRanges(hDlg, ctx);
    UpdateCreaseCtrls(hDlg, ctx);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispCreaseSetting);
    CreateStopIconToolWnds(hDlg);
    g_hTip = CreateToolTipWnd(hDlg);
    g_bSuppress = FALSE;
    // Taken before the edits are filled, because their EN_CHANGE stores into the settings.
    TakeDlgBackup(ctx);
    SetCreaseRanges(hDlg, ctx);
    FillFinishOptionCombo(hDlg, IDC_COUNT, "Crease_cb");
    if (d) {
        // The radios are set ahead of the edits: on_typed runs while the edits are being filled
        // and parses their text by the checked radio.
        show_unit_radios(hDlg, d->nCreaseUnit);
        SelectOptionComboValue(hDlg, IDC_COUNT, d->nCreasePos, FALSE);
        for (int k = 0; k < CREASE_POSITIONS; ++k)
            ShowCreaseEdit(hDlg, ctx, k);
    }
    UpdateCreaseCtrls(hDlg, ctx);
    return FALSE;
}

// Gives -1 for an id that is not one of the position edits; on_command then goes on to its other
// controls.
int position_of_edit(int id)
{
    for (int k = 0; k < CREASE_POSITIONS; ++k)
        if (kPositions[k].nEdit == id)
            return k;
    return -1;
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return FALSE;
    const WORD id = LOWORD(wParam), code = HIWORD(wParam);
    const int k = position_of_edit(id);
    // All notifications of a position edit end here with TRUE, though only EN_CHANGE has an
    // effect.
    if (k >= 0) {
        if (code == EN_CHANGE)
            on_typed(hDlg, ctx, k);
        return TRUE;
    }
    switch (id) {
    case IDC_COUNT: if (code == CBN_SELENDOK) on_count(hDlg, ctx, d); return TRUE;
    case IDC_MM: case IDC_INCH: if (code == BN_CLICKED) on_unit(hDlg, ctx, d); return TRUE;
    case IDOK: on_ok(hDlg, ctx, d); return TRUE;
    case IDCANCEL: CancelDlgCommon(hDlg, ctx); return TRUE;
    case IDC_DEFAULT: on_default(hDlg, ctx, d); return TRUE;
    case DLG_HELP_BUTTON:
        OnDriverHelpButton(hDlg, GetSheetPrinter(ctx), u"Crease Dialog", kClipItems, kHelpContext);
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

INT_PTR CALLBACK CreaseSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_DRAWITEM: {
        const auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!p || p->CtlID != IDC_COUNT)
            return FALSE;
        DrawFinishComboItem(p);
        return TRUE;
    }
    case WM_MEASUREITEM: {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // This message reaches the dialog before WM_INITDIALOG, so the height may not depend on
        // the page context.
        if (!mi || mi->CtlID != IDC_COUNT)
            return FALSE;
        mi->itemHeight = 16;
        return TRUE;
    }
    // An up-down announces a step through WM_NOTIFY before it moves, and the shared handler gets
    // this dialog's spins and its millimetre radio.
    case WM_NOTIFY: return OnFinishSpinNotify(hDlg, lParam, kSpins, IDC_MM);
    case WM_INITDIALOG: return on_init(hDlg, lParam);
    case WM_COMMAND: return on_command(hDlg, wParam);
    default: return FALSE;
    }
}

// Gives the live array of CREASE_POSITIONS entries, not a copy; the next SetCreaseRanges changes
// what the caller sees.
const CreaseRange* GetCreaseRanges() { return g_Ranges; }

void SetCreaseRanges(HWND hDlg, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    // Back to the full range first. Positions beyond the count keep it, and so do all four when
    // there are no settings or the count is outside 0..3.
    for (CreaseRange& r : g_Ranges)
        r = {RANGE_MIN, RANGE_MAX};
    if (!d)
        return;
    const LONG L = d->sizOutPaper.cy, n = d->nCreasePos;
    if (n >= 0 && n <= 3) {
        // Paper from 240.0 mm to just under 336.0 mm limits the last crease to its length less
        // 46.0 mm. At L = 3000 the base is 2540; for other lengths it is 2900.
        const LONG base = L >= 2400 && L < 3360 ? L - 460 : RANGE_MAX;
        // Keeps 1.0 mm free for each crease that follows: with base 2540 and n = 2 the maxima are
        // 2520, 2530 and 2540.
        g_Ranges[0].nMax = min_of(base - 10 * n, RANGE_MAX);
        // Long paper raises the lowest first position: L = 4200 gives 4200 - 3300 = 900, while L =
        // 3000 stays at 70.
        g_Ranges[0].nMin = min_of(L >= 3360 && L <= 4880 ? L - 3300 : RANGE_MIN, RANGE_MAX);
        // Must run upwards, as previous_position holds the typed value within the range of k - 1,
        // which has to be final by then.
        for (LONG k = 1; k <= n; ++k) {
            g_Ranges[k].nMax = min_of(base - 10 * (n - k), RANGE_MAX);
            // At least 1.0 mm behind the crease before. If that one is held at its maximum of
            // 2520, the minimum here is 2530, which just meets the maximum.
            g_Ranges[k].nMin = min_of(previous_position(hDlg, d, int(k - 1)) + 10, RANGE_MAX);
        }
    }
    const int unit = FinishUnitOf(d->nCreaseUnit);
    for (int k = 0; k < CREASE_POSITIONS; ++k) {
        const Position& p = kPositions[k];
        LONG lo = 0, hi = 0;
        ConvertShiftRange(unit, &lo, &hi, g_Ranges[k].nMin, g_Ranges[k].nMax);
        WCHAR a[32] = {}, b[32] = {}, t[80] = {};
        FormatFinishLength(lo, unit, a, 32);
        FormatFinishLength(hi, unit, b, 32);
        SetFinishTextLimit(hDlg, p.nEdit, unit, lo, hi);
        const PlatFmtArg args[2] = {PlatFmtWStr(a), PlatFmtWStr(b)};
        PlatFormatMessageText(t, 80, u"[%s...%s]", args, 2);
        SetDlgItemTextW(hDlg, p.nRange, t);
    }
    // The spins get the full range in the shown unit, not the range of their own position;
    // ReadCreaseEdit applies the narrower one.
    LONG lo = 0, hi = 0;
    ConvertShiftRange(unit, &lo, &hi, RANGE_MIN, RANGE_MAX);
    for (const Position& p : kPositions) {
        SendDlgItemMessageW(hDlg, p.nSpin, UDM_SETRANGE32, WPARAM(lo), LPARAM(hi));
        SetDlgItemTextW(hDlg, p.nUnit, unit == FINISH_UNIT_INCH ? u"inch" : u"mm");
    }
}

// Checks the text against g_Ranges[k] as last computed, so SetCreaseRanges has to have run for the
// current count and paper. FALSE means a bad index, no settings or a refused text, and nothing is
// stored.
BOOL ReadCreaseEdit(HWND hDlg, PageContext ctx, int k)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d || k < 0 || k >= CREASE_POSITIONS)
        return FALSE;
    const Position& p = kPositions[k];
    WCHAR t[64] = {};
    GetDlgItemTextW(hDlg, p.nEdit, t, 64);
    LONG mm = 0, inch = 0;
    if (!ReadFinishLength(t, FinishUnitOf(d->nCreaseUnit), g_Ranges[k].nMin, g_Ranges[k].nMax, &mm, &inch))
        return FALSE;
    // Both units are stored together so that the pair describes the same position. While the
    // dialog rewrites its edits the check still gives its result, but the fields stay untouched.
    if (!g_bSuppress) {
        SetFinishField16(d, p.dwMm, mm);
        SetFinishField16(d, p.dwInch, inch);
    }
    return TRUE;
}

void ShowCreaseEdit(HWND hDlg, PageContext ctx, int k)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d || k < 0 || k >= CREASE_POSITIONS)
        return;
    const Position& p = kPositions[k];
    const int unit = FinishUnitOf(d->nCreaseUnit);
    // Each unit is shown from its own field, so switching the unit back and forth converts nothing
    // and adds no rounding.
    const LONG v = GetFinishField16(d, unit == FINISH_UNIT_INCH ? p.dwInch : p.dwMm);
    WCHAR t[32] = {};
    FormatFinishLength(v, unit, t, 32);
    SetDlgItemTextW(hDlg, p.nEdit, t);
    SendDlgItemMessageW(hDlg, p.nSpin, UDM_SETPOS32, 0, LPARAM(v));
}

void UpdateCreaseCtrls(HWND hDlg, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    const LONG n = d->nCreasePos;
    for (int k = 0; k < CREASE_POSITIONS; ++k) {
        const Position& p = kPositions[k];
        // The count starts at 0, so n = 1 enables positions 0 and 1. A count below 0 or above 3
        // disables all four.
        const BOOL on = n >= k && n <= 3;
        for (int id : {p.nLabel, p.nEdit, p.nSpin, p.nUnit, p.nRange})
            EnableWndIfVisible(GetDlgItem(hDlg, id), on);
    }
    // Runs after the loop, which would otherwise enable controls that the lock has just disabled.
    LockDlgCtrls(hDlg, ctx, kLockIds);
}
