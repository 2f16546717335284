/*
 * Runs a modal dialog for the front and back binding margins, their unit and the binding mode,
 * editing the sheet's OEMDEV in place. A margin is held twice, in whole millimetres and in
 * hundredths of an inch; kFront and kBack tie each side's controls to its fields. Typed text and
 * up-down steps both arrive as EN_CHANGE in on_edit_change, which stores values in range through
 * read_edit. OK reads the controls again and refuses a margin out of range. When bBindingSame is 1
 * the back margin is a copy of the front one.
 */
#include "dproc/dialogs/layout/binding_margin_dlg.h"

#include <algorithm>

#include "dproc/services/windows/clip_test.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/dialogs/layout/crop_mark_preview.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/spin_edit.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/model/units/page_numbers.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/services/windows/window_help.h"

namespace {

enum : int {
    IDD_BINDING = 117,
    IDC_MODE_GROUP = 1410, IDC_PICTURE = 1591, IDC_PARALLEL = 1242, IDC_STRETCH = 1243,
    IDC_FRONT_LABEL = 1343, IDC_FRONT = 1362, IDC_FRONT_SPIN = 1364, IDC_FRONT_RANGE = 1347,
    IDC_BACK_LABEL = 1345, IDC_BACK = 1365, IDC_BACK_SPIN = 1367, IDC_BACK_RANGE = 1348,
    IDC_ICON = 1399, IDC_SAME = 1423, IDC_UNIT_GROUP = 1409, IDC_MM = 1240, IDC_INCH = 1241, IDC_DEFAULT = 1032,
};
constexpr LONG kAbsentMax = 50;   // millimetres, where the model names no range
constexpr int kWarningMm = 40, kWarningInch = 41;

constexpr DWORD kNoHelp = DWORD(-1);
const DWORD kHelpIds[] = {1410, 2340, 1591, 2340, 1242, 2340, 1243, 2340, 1343, 2300, 1362, 2300, 1364, 2300,
                          1347, 2300, 1345, 2310, 1399, 2310, 1365, 2310, 1367, 2310, 1348, 2310, 1423, 2320,
                          1409, 2330, 1240, 2330, 1241, 2330, 1069, kNoHelp, 1032, 9510, 0, 0};
const int kLockIds[] = {1410, 1242, 1243, 1343, 1362, 1364, 1347, 1345, 1365, 1367, 1348, 1423, 1409, 1240, 1241,
                        1032, 0};
// The descriptor carries no lock list; on_init applies kLockIds itself once the controls have been
// set up.
const DlgCommonDesc kDesc{IDD_BINDING, FALSE, g_DispSetBindShift, nullptr, kHelpIds, 0, IDC_DEFAULT, nullptr, 0};
constexpr DWORD kHelpContext = 2290;
const ClipTestItem kClipItems[] = {
    {IDC_MODE_GROUP, CLIP_GROUP, nullptr, 0}, {IDC_UNIT_GROUP, CLIP_GROUP, nullptr, 0},
    {IDC_PARALLEL, CLIP_RADIO, nullptr, 0}, {IDC_STRETCH, CLIP_RADIO, nullptr, 0},
    {IDC_MM, CLIP_RADIO, nullptr, 0}, {IDC_INCH, CLIP_RADIO, nullptr, 0},
    {IDC_FRONT_LABEL, CLIP_STATIC, nullptr, 0}, {IDC_FRONT_RANGE, CLIP_STATIC, nullptr, 0},
    {IDC_BACK_LABEL, CLIP_STATIC, nullptr, 0}, {IDC_BACK_RANGE, CLIP_STATIC, nullptr, 0},
    {IDC_SAME, CLIP_CHECK, nullptr, 0},
    {IDOK, CLIP_BUTTON, nullptr, 0}, {IDCANCEL, CLIP_BUTTON, nullptr, 0},
    {IDC_DEFAULT, CLIP_BUTTON, nullptr, 0}, {DLG_HELP_BUTTON, CLIP_BUTTON, nullptr, 0},
    {0, 0, nullptr, 0},
};

// One side's controls, fields and range section.
struct Side {
    int nEdit, nSpin, nRange;
    // Pointers to the side's two fields for the same margin. read_edit writes both together: the
    // one of the shown unit as typed, the other converted from it.
    SHORT OEMDEV::*pMm;
    SHORT OEMDEV::*pInch;
    const char* section;
};
const Side kFront{IDC_FRONT, IDC_FRONT_SPIN, IDC_FRONT_RANGE, &OEMDEV::nBindingUp, &OEMDEV::nBindingUp_Inch,
                  "BindShift_Front"};
const Side kBack{IDC_BACK, IDC_BACK_SPIN, IDC_BACK_RANGE, &OEMDEV::nBindingDown, &OEMDEV::nBindingDown_Inch,
                 "BindShift_Back"};

// The dialog's tool-tip window, passed to every check while it is open.
HWND g_hBindingTip;

struct Range { LONG lo, hi; };

// The side's range in millimetres, or in hundredths of an inch with the ends rounded inwards.
Range range_of(const Side& s, bool inch)
{
    Range r{0, kAbsentMax};
    // A section whose two ends are both 0 counts as naming no range, and the default of 0 to 50 mm
    // stays.
    if (const RangeLimit* lim = FindRangeLimit(s.section); lim && (lim->nMin || lim->nMax))
        r = {lim->nMin, lim->nMax};
    if (inch)
        r = {(r.lo * 1000 + 253) / 254, r.hi * 1000 / 254};
    return r;
}

// Any value but 0 counts as inches.
bool in_inch(const OEMDEV* d) { return d->byBindingUnit != 0; }
void check(HWND hDlg, int id, BOOL on) { CheckDlgButton(hDlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool checked(HWND hDlg, int id) { return IsDlgButtonChecked(hDlg, id) == BST_CHECKED; }

void format_inch(LONG v, LPWSTR out, int cch) { FormatFixed2(v, out, cch); }

void set_ranges(HWND hDlg, const OEMDEV* d)
{
    for (const Side* s : {&kFront, &kBack}) {
        const Range r = range_of(*s, in_inch(d));
        WCHAR lo[32], hi[32], label[64];
        if (in_inch(d)) {
            format_inch(r.lo, lo, 32);
            format_inch(r.hi, hi, 32);
            // Splits the hundredths into whole inches and two decimals, so 196 prints as 1.96. The
            // remainder of a negative number is negative in C++, and std::abs keeps its sign out
            // of the decimals.
            const PlatFmtArg a[4] = {PlatFmtInt(r.lo / 100), PlatFmtInt(std::abs(r.lo % 100)), PlatFmtInt(r.hi / 100),
                                     PlatFmtInt(std::abs(r.hi % 100))};
            PlatFormatMessageText(label, 64, u"inch [%d.%02d...%d.%02d]", a, 4);
        } else {
            const PlatFmtArg a1[1] = {PlatFmtInt(r.lo)}, a2[1] = {PlatFmtInt(r.hi)}, a[2] = {PlatFmtInt(r.lo), PlatFmtInt(r.hi)};
            PlatFormatMessageText(lo, 32, u"%d", a1, 1);
            PlatFormatMessageText(hi, 32, u"%d", a2, 1);
            PlatFormatMessageText(label, 64, u"mm [%d...%d]", a, 2);
        }
        // The edit takes as many characters as the longer of the two ends needs; 0 to 50 mm allows
        // two. EM_LIMITTEXT holds back typing only, not text set by the program.
        SendDlgItemMessageW(hDlg, s->nEdit, EM_LIMITTEXT, WPARAM(std::max(lstrlenW(lo), lstrlenW(hi))), 0);
        SendDlgItemMessageW(hDlg, s->nSpin, UDM_SETRANGE32, WPARAM(r.lo), LPARAM(r.hi));
        SetDlgItemTextW(hDlg, s->nRange, label);
    }
}

void show_edit(HWND hDlg, const OEMDEV* d, const Side& s)
{
    const LONG v = in_inch(d) ? d->*s.pInch : d->*s.pMm;
    if (in_inch(d)) {
        WCHAR text[32];
        format_inch(v, text, 32);
        SetDlgItemTextW(hDlg, s.nEdit, text);
    } else {
        SetDlgItemInt(hDlg, s.nEdit, UINT(v), TRUE);
    }
    // The up-down steps from its own position and not from the text, so it has to be set along
    // with the edit.
    SendDlgItemMessageW(hDlg, s.nSpin, UDM_SETPOS32, 0, v);
}

// The side's edit stored in both units; out of range it is refused, or held at the nearer end.
BOOL read_edit(HWND hDlg, OEMDEV* d, const Side& s, bool clamp)
{
    WCHAR text[261] = {};
    GetDlgItemTextW(hDlg, s.nEdit, text, 261);
    // An empty edit is refused even when clamping is asked for: there is no value to hold at an
    // end, and the fields keep what they had.
    if (!text[0])
        return FALSE;
    const Range r = range_of(s, in_inch(d));
    LONG v;
    if (in_inch(d)) {
        v = ParseDecimalX100(text);
    } else {
        BOOL ok = FALSE;
        v = LONG(GetDlgItemInt(hDlg, s.nEdit, &ok, TRUE));
        if (!ok)
            return FALSE;
    }
    if (v < r.lo || v > r.hi) {
        // Refusing leaves both fields as they were, which suits typing and OK. Clamping is for a
        // change of unit, where the value has to be carried over.
        if (!clamp)
            return FALSE;
        v = std::clamp(v, r.lo, r.hi);
    }
    if (in_inch(d)) {
        // The typed value is stored exactly and the other unit is derived from it. Typing 25 mm
        // stores 25 and 98; typing 0.98 inch stores 98 and 25.
        d->*s.pInch = SHORT(v);
        d->*s.pMm = BindingInchToMm(v);
    } else {
        d->*s.pMm = SHORT(v);
        d->*s.pInch = BindingMmToInch(v);
    }
    return TRUE;
}

void update_ctrls(HWND hDlg, const OEMDEV* d)
{
    if (d->nDuplex == 1) {
        // Printed on one side, the sheet has no back margin to set, so the back row and the check
        // box that links the sides are both disabled.
        for (int id : {IDC_BACK_LABEL, IDC_BACK, IDC_BACK_SPIN, IDC_BACK_RANGE, IDC_SAME})
            EnableWindow(GetDlgItem(hDlg, id), FALSE);
        return;
    }
    EnableWndIfVisible(GetDlgItem(hDlg, IDC_SAME), TRUE);
    // The back row can be edited only while the two sides are set separately.
    for (int id : {IDC_BACK_LABEL, IDC_BACK, IDC_BACK_SPIN, IDC_BACK_RANGE})
        EnableWndIfVisible(GetDlgItem(hDlg, id), d->bBindingSame == 0);
}

// Copies both units, so the back pair matches the front whichever unit is shown next.
void copy_front_to_back(OEMDEV* d)
{
    d->nBindingDown = d->nBindingUp;
    d->nBindingDown_Inch = d->nBindingUp_Inch;
}

void show_all(HWND hDlg, const OEMDEV* d)
{
    // Ranges are set before values, because UDM_SETPOS32 holds the position within the range in
    // force.
    set_ranges(hDlg, d);
    show_edit(hDlg, d, kFront);
    show_edit(hDlg, d, kBack);
    check(hDlg, IDC_MM, !in_inch(d));
    check(hDlg, IDC_INCH, in_inch(d));
    check(hDlg, IDC_SAME, d->bBindingSame);
    check(hDlg, IDC_PARALLEL, d->nBindingMode == 0);
    check(hDlg, IDC_STRETCH, d->nBindingMode != 0);
    update_ctrls(hDlg, d);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    const PageContext ctx = InitDlgCommon(kDesc, hDlg, lParam);
    CreateStopIconToolWnds(hDlg);
    g_hBindingTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    DoConstraintsEx(FALSE, hDlg, g_hBindingTip, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, IDD_BINDING, FALSE);
    TakeDlgBackup(ctx);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return FALSE;
    // One-sided printing has one margin: the back takes the front's, which Cancel undoes.
    if (d->nDuplex == 1) {
        d->bBindingSame = 1;
        copy_front_to_back(d);
    }
    // A flag left set from before would make on_edit_change take the first text change for an
    // up-down step and skip moving the up-down's position.
    ClearSpinSetText(ctx);
    for (const Side* s : {&kFront, &kBack}) {
        SendDlgItemMessageW(hDlg, s->nSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, s->nEdit)), 0);
        SendDlgItemMessageW(hDlg, s->nSpin, UDM_SETBASE, 10, 0);
    }
    show_all(hDlg, d);
    // Comes after show_all, whose update_ctrls enables controls that the lock may have to disable
    // again.
    LockDlgCtrls(hDlg, ctx, kLockIds);
    return FALSE;
}

void on_edit_change(HWND hDlg, PageContext ctx, OEMDEV* d, const Side& s)
{
    WCHAR text[261] = {};
    GetDlgItemTextW(hDlg, s.nEdit, text, 261);
    FilterNumericEdit(hDlg, s.nEdit, text, FALSE, in_inch(d));
    GetDlgItemTextW(hDlg, s.nEdit, text, 261);
    // In millimetres the hundredths are rounded to a whole number in two steps: 12 is parsed as
    // 1200, becomes 120, then 125 / 10 gives 12.
    const LONG v = in_inch(d) ? ParseDecimalX100(text) : (ParseDecimalX100(text) / 10 + 5) / 10;
    if (!TakeSpinSetText(ctx))
        SendDlgItemMessageW(hDlg, s.nSpin, UDM_SETPOS32, 0, v);
    // The result is ignored, so text that is out of range while being typed stays in the edit and
    // is not stored. Clamping here would store an end of the range for a number not yet finished.
    read_edit(hDlg, d, s, false);
    // With linked sides the text is repeated in the back edit, whose own EN_CHANGE then stores the
    // back margin through this function. The sides are told apart by address, so callers must pass
    // kFront itself and not a copy; the test also stops the back edit from echoing further.
    if (&s == &kFront && d->bBindingSame == 1)
        SetDlgItemTextW(hDlg, IDC_BACK, text);
}

void range_warning(HWND hDlg, const OEMDEV* d, const Side& s)
{
    const Range r = range_of(s, in_inch(d));
    WCHAR lo[32], hi[32];
    if (in_inch(d)) {
        format_inch(r.lo, lo, 32);
        format_inch(r.hi, hi, 32);
    } else {
        const PlatFmtArg a1[1] = {PlatFmtInt(r.lo)}, a2[1] = {PlatFmtInt(r.hi)};
        PlatFormatMessageText(lo, 32, u"%d", a1, 1);
        PlatFormatMessageText(hi, 32, u"%d", a2, 1);
    }
    ShowRangeWarning(hDlg, s.nEdit, in_inch(d) ? kWarningInch : kWarningMm, lo, hi);
}

void on_unit(HWND hDlg, PageContext ctx, OEMDEV* d, int id)
{
    // Both edits are read while byBindingUnit still names the old unit, because their texts are in
    // that unit. After the switch the same digits would be taken for the new one.
    read_edit(hDlg, d, kFront, true);
    read_edit(hDlg, d, kBack, true);
    const BYTE was = d->byBindingUnit;
    d->byBindingUnit = checked(hDlg, IDC_MM) ? 0 : 1;
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, g_hBindingTip, WORD(id), -1, nullptr, 0))) {
        // A refused change is undone in the field and in the radios, which the click has already
        // moved. The edits are shown again below in either case.
        d->byBindingUnit = was;
        check(hDlg, IDC_MM, was == 0);
        check(hDlg, IDC_INCH, was != 0);
    }
    UpdateHintArea(hDlg, ctx, IDD_BINDING, FALSE);
    set_ranges(hDlg, d);
    show_edit(hDlg, d, kFront);
    show_edit(hDlg, d, kBack);
    // The converted value can lie just outside the new range, so it is read once more with
    // clamping and shown again. 50 mm is stored as 197 hundredths, but the inch range ends at 196;
    // the edit goes from 1.97 to 1.96.
    read_edit(hDlg, d, kFront, true);
    read_edit(hDlg, d, kBack, true);
    show_edit(hDlg, d, kFront);
    show_edit(hDlg, d, kBack);
    update_ctrls(hDlg, d);
}

void on_mode(HWND hDlg, PageContext ctx, OEMDEV* d, int id)
{
    const BYTE was = d->nBindingMode;
    d->nBindingMode = checked(hDlg, IDC_PARALLEL) ? 0 : 1;
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, g_hBindingTip, WORD(id), -1, nullptr, 0))) {
        d->nBindingMode = was;
        check(hDlg, IDC_PARALLEL, was == 0);
        check(hDlg, IDC_STRETCH, was != 0);
    }
    UpdateHintArea(hDlg, ctx, IDD_BINDING, FALSE);
    update_ctrls(hDlg, d);
    // on_draw picks the bitmap from nBindingMode, so the picture stays at the old mode until it is
    // repainted.
    InvalidateRect(GetDlgItem(hDlg, IDC_PICTURE), nullptr, TRUE);
}

void on_same(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    const BYTE v = checked(hDlg, IDC_SAME);
    // The check box already shows the new state, so when the value is not taken it is set back
    // from the field.
    if (!StoreCheckedField(kDesc, hDlg, ctx, g_hBindingTip, IDC_SAME, &d->bBindingSame, &v, 1))
        check(hDlg, IDC_SAME, d->bBindingSame);
    // Tests the field and not the check box, since the field holds the outcome of the check.
    // Linking overwrites the back margin; unlinking leaves it equal to the front until it is
    // edited.
    if (d->bBindingSame == 1)
        copy_front_to_back(d);
    show_edit(hDlg, d, kBack);
    update_ctrls(hDlg, d);
}

void on_default(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    FocusDlgItem(hDlg, IDC_DEFAULT);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    if (!def)
        return;
    d->nBindingMode = def->nBindingMode;
    d->bBindingSame = def->bBindingSame;
    d->nBindingUp = def->nBindingUp;
    d->nBindingDown = def->nBindingDown;
    d->byBindingUnit = def->byBindingUnit;
    // Only the millimetre margins are taken from the defaults, and the inch fields are derived
    // from them, so the two always match: a default of 10 mm gives 39, or 0.39 inch.
    d->nBindingUp_Inch = BindingMmToInch(d->nBindingUp);
    d->nBindingDown_Inch = BindingMmToInch(d->nBindingDown);
    if (d->bBindingSame == 1)
        copy_front_to_back(d);
    show_all(hDlg, d);
    DoConstraintsEx(FALSE, hDlg, g_hBindingTip, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, IDD_BINDING, FALSE);
    update_ctrls(hDlg, d);
}

BOOL on_ok(HWND hDlg, OEMDEV* d)
{
    // The unit goes into the document before the edits are read, because read_edit and
    // range_warning interpret and word the values by it.
    d->byBindingUnit = checked(hDlg, IDC_MM) ? 0 : 1;
    d->bBindingSame = checked(hDlg, IDC_SAME);
    if (!read_edit(hDlg, d, kFront, false)) {
        range_warning(hDlg, d, kFront);
        // Returning without EndDialog keeps the dialog open after the warning.
        return TRUE;
    }
    // With linked sides the back edit is not read at all, so whatever text it holds cannot block
    // OK.
    if (d->bBindingSame == 1) {
        copy_front_to_back(d);
    } else if (!read_edit(hDlg, d, kBack, false)) {
        range_warning(hDlg, d, kBack);
        return TRUE;
    }
    d->nBindingMode = checked(hDlg, IDC_PARALLEL) ? 0 : 1;
    EndDialog(hDlg, IDOK);
    return TRUE;
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return FALSE;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDC_FRONT:
    case IDC_BACK:
        // The conditional yields kFront or kBack itself, not a copy, which the address test in
        // on_edit_change needs.
        if (code == EN_CHANGE) on_edit_change(hDlg, ctx, d, id == IDC_FRONT ? kFront : kBack);
        return TRUE;
    case IDC_MM:
    case IDC_INCH:
        if (code == BN_CLICKED) on_unit(hDlg, ctx, d, id);
        return TRUE;
    case IDC_PARALLEL:
    case IDC_STRETCH:
        if (code == BN_CLICKED) on_mode(hDlg, ctx, d, id);
        return TRUE;
    case IDC_SAME:
        if (code == BN_CLICKED) on_same(hDlg, ctx, d);
        return TRUE;
    case IDOK: return on_ok(hDlg, d);
    case IDCANCEL: CancelDlgCommon(hDlg, ctx); return TRUE;
    case IDC_DEFAULT: on_default(hDlg, ctx, d); return TRUE;
    case DLG_HELP_BUTTON:
        OnDriverHelpButton(hDlg, GetSheetPrinter(ctx), u"Binding Margin Settings Dialog", kClipItems, kHelpContext);
        return TRUE;
    default: return FALSE;
    }
}

BOOL on_spin(HWND hDlg, const NMHDR* nm)
{
    if (!nm || nm->code != UDN_DELTAPOS || (nm->idFrom != IDC_FRONT_SPIN && nm->idFrom != IDC_BACK_SPIN))
        return FALSE;
    const PageContext ctx = GetPageContext(hDlg);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return FALSE;
    const Side& s = nm->idFrom == IDC_FRONT_SPIN ? kFront : kBack;
    const auto* ud = reinterpret_cast<const NMUPDOWN*>(nm);
    const LONG v = StepSpin(GetDlgItem(hDlg, s.nSpin), ud->iPos, ud->iDelta);
    // The flag has to be set before the text: setting the text sends EN_CHANGE at once, and
    // on_edit_change takes the flag there. That same path stores the new margin, so nothing is
    // written to the document here.
    SetSpinSetText(ctx);
    if (in_inch(d)) {
        WCHAR text[32];
        format_inch(v, text, 32);
        SetDlgItemTextW(hDlg, s.nEdit, text);
    } else {
        SetDlgItemInt(hDlg, s.nEdit, UINT(v), TRUE);
    }
    return TRUE;
}

// The picture of the mode by the sheet's orientation and its binding edge: (image, mask).
void picture_of(const OEMDEV& d, WORD* pImage, WORD* pMask)
{
    const dmode::PaperCatalog& cat = dmode::ProcessPaperCatalog();
    const bool portrait = pages::GetSheetOrientation(cat, d.nOrientation, d) == 1;
    const BYTE e = pages::GetBindingEdge(cat, d.nOrientation, d);
    const bool stretch = d.nBindingMode == 1;
    // The same edge code can stand for different columns in the two orientations: 16 is column 1
    // in portrait and 3 otherwise. Codes not listed fall into column 0. A portrait sheet with edge
    // 6 in stretch mode takes column 2, the pair 1032 and 1044.
    int col;
    if (portrait)
        col = (e == 1 || e == 16) ? 1 : (e == 6 || e == 17) ? 2 : e == 7 ? 3 : 0;
    else
        col = (e == 2 || e == 17) ? 1 : e == 3 ? 2 : (e == 5 || e == 16) ? 3 : 0;
    // [portrait][stretch][column]: image, mask.
    static const WORD kPairs[2][2][4][2] = {
        {{{1027, 1039}, {1029, 1041}, {1076, 1077}, {1028, 1040}},
         {{1033, 1045}, {1035, 1047}, {1080, 1081}, {1034, 1046}}},
        {{{1024, 1036}, {1025, 1037}, {1026, 1038}, {1074, 1075}},
         {{1030, 1042}, {1031, 1043}, {1032, 1044}, {1078, 1079}}},
    };
    *pImage = kPairs[portrait][stretch][col][0];
    *pMask = kPairs[portrait][stretch][col][1];
}

BOOL on_draw(HWND hDlg, const DRAWITEMSTRUCT* p)
{
    if (!p)
        return FALSE;
    if (p->CtlID == IDC_ICON) {
        ReqDrawStopInfoIcon(hDlg, IDC_ICON, p, g_StopIconTable);
        return TRUE;
    }
    if (p->CtlID != IDC_PICTURE)
        return FALSE;
    // Without a document nothing is painted, but the message still counts as handled.
    if (const OEMDEV* d = GetSheetDocDMode(GetPageContext(hDlg))) {
        WORD image, mask;
        picture_of(*d, &image, &mask);
        BlitMaskedBitmap(p->hDC, image, mask, p->rcItem.left, p->rcItem.top);
    }
    return TRUE;
}

}  // namespace

// One millimetre is 1000 / 254 hundredths of an inch, and adding 127, half the divisor, rounds a
// value from 0 up to the nearest: 50 gives 50127 / 254, that is 197. The result must fit a SHORT.
SHORT BindingMmToInch(LONG nMm) { return SHORT((nMm * 1000 + 127) / 254); }
// Rounds first to tenths of a millimetre and then to whole ones: 100 gives 25450 / 100 = 254, then
// 259 / 10 = 25. Several inch values share one millimetre value, 196 and 197 both giving 50, so a
// trip through millimetres can change the inches.
SHORT BindingInchToMm(LONG nInch) { return SHORT(((nInch * 254 + 50) / 100 + 5) / 10); }

INT_PTR BindingMarginDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The shared dialog code sees each message first; when it has dealt with one, r holds the
    // answer and the switch below is skipped.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG: return on_init(hDlg, lParam);
    case WM_COMMAND: return on_command(hDlg, wParam);
    case WM_NOTIFY: return on_spin(hDlg, reinterpret_cast<const NMHDR*>(lParam));
    case WM_DRAWITEM: return on_draw(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    default: return FALSE;
    }
}
