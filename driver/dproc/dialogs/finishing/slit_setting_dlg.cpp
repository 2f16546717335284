/*
 * Runs a modal dialog that edits the slit fields of the sheet's OEMDEV in place. Each length is
 * held twice, in 0.1 mm and in 0.001 inch; kEdits ties an edit's controls to its two fields and
 * its range, and nSlitUnit picks the field shown. Typing goes through on_typed to ReadSlitEdit,
 * which stores a value only when it is in range. OK goes through CheckSlitSettings, which also
 * takes the trim choice and keeps the dialog open on a refusal. g_hTip and g_bSuppress are plain
 * globals, so they serve one open dialog at a time.
 */
#include "dproc/dialogs/finishing/slit_setting_dlg.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "dproc/services/windows/clip_test.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/frame/dialogchain/spin_edit.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/paper_catalog.h"
#include "dproc/dialogs/finishing/finish_controls.h"
#include "dproc/dialogs/finishing/finish_lengths.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/dialogs/layout/shift_values.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"

namespace {

enum : int {
    IDC_TRIM_LABEL = 3651, IDC_TRIM = 3652, IDC_SLIT = 3656,
    IDC_BOTTOM_ICON = 3673, IDC_COVER_ICON = 3665,
    IDC_MM = 3671, IDC_INCH = 3672, IDC_DEFAULT = 1032,
    DMPAPER_USER_SIZE = 256, OUT_PAPER_AS_INPUT_USER = 357,
    ENTRY_GUARD = 455, ENTRY_TOP_BOTTOM_MM = 456, ENTRY_TOP_BOTTOM_INCH = 457,
    ENTRY_TOO_LONG_MM = 464, ENTRY_TOO_LONG_INCH = 465, ENTRY_TOO_SHORT_MM = 466, ENTRY_TOO_SHORT_INCH = 467,
};
// Pairs of control id and help id, closed by a pair of zeros. A control added to the dialog needs
// a pair of its own here.
const DWORD kHelpIds[] = {3651, 12711, 3652, 12711, 3654, 12712, 3655, 12712, 3656, 12712,
                          3657, 12713, 3658, 12713, 3659, 12713, 3660, 12713,
                          3673, 12714, 3661, 12714, 3662, 12714, 3663, 12714, 3664, 12714,
                          3665, 12715, 3666, 12715, 3667, 12715, 3668, 12715, 3669, 12715,
                          3670, 12716, 3671, 12716, 3672, 12716, 1032, 9510, 0, 0};
// Ends at the 0. The two owner-drawn icons, 3665 and 3673, are not in the list.
const int kLockIds[] = {3651, 3652, 3654, 3655, 3656, 3657, 3658, 3659, 3660, 3661, 3662, 3663, 3664,
                        3666, 3667, 3668, 3669, 3670, 3671, 3672, 1032, 0};
const DlgCommonDesc kDesc{DLG_SLIT_SETTING, TRUE, g_DispSlitSetting, kLockIds, kHelpIds, 0, IDC_DEFAULT, nullptr, 0};
constexpr DWORD kHelpContext = 12710;
const ClipTestItem kClipItems[] = {
    {1, CLIP_BUTTON, nullptr, 0}, {2, CLIP_BUTTON, nullptr, 0}, {1032, CLIP_BUTTON, nullptr, 0},
    {9, CLIP_BUTTON, nullptr, 0}, {0, 0, nullptr, 0},
};

struct Edit {
    int nEdit, nSpin, nRange;
    // Byte offsets into OEMDEV of the 16-bit fields that hold the same length in the two units.
    // They are read and written through GetFinishField16 and SetFinishField16.
    DWORD dwMm, dwInch;
    LONG nMin, nMax;        // 0.1 mm
    int nEntryMm;           // the range warning's entry; the inch one follows it
};
// Indexed by SlitEdit, so the rows must keep the order top, bottom, cover difference. The top and
// bottom slits run from 8.0 to 26.0 mm and the cover difference from -1.0 to 1.0 mm. The last
// number is the millimetre warning: the top slit uses 458, and 459 when inches are shown.
const Edit kEdits[SLIT_EDITS] = {
    {3658, 3659, 3660, offsetof(OEMDEV, nTopSlitPostionMM), offsetof(OEMDEV, nTopSlitPostionInch), 80, 260, 458},
    {3662, 3663, 3664, offsetof(OEMDEV, nBottomSlitPostionMM), offsetof(OEMDEV, nBottomSlitPostionInch), 80, 260, 460},
    {3667, 3668, 3669, offsetof(OEMDEV, nBodySlitPostionMM), offsetof(OEMDEV, nBodySlitPostionInch), -10, 10, 462},
};

const int kSpins[] = {3659, 3663, 3668, 0};

HWND g_hTip;        // the dialog's own constraint tool-tip window while it is open
BOOL g_bSuppress;   // the dialog rewrites its edits: what they report is not stored

// The trim combo is optional in the dialog's template, so its presence is tested before it is
// selected or read.
bool has_trim(HWND hDlg) { return GetDlgItem(hDlg, IDC_TRIM) != nullptr; }

void select_combos(HWND hDlg, const OEMDEV* d)
{
    SelectOptionComboValue(hDlg, IDC_SLIT, d->nSlit, FALSE);
    if (has_trim(hDlg))
        SelectOptionComboValue(hDlg, IDC_TRIM, d->nSlitSelect, FALSE);
}

void show_unit_radios(HWND hDlg, LONG nUnit) { ShowFinishUnitRadios(hDlg, IDC_MM, IDC_INCH, nUnit); }
void read_unit_radios(HWND hDlg, OEMDEV* d)
{
    d->nSlitUnit = ReadFinishUnitRadios(hDlg, IDC_MM, IDC_INCH, d->nSlitUnit);
}

void show_all(HWND hDlg, PageContext ctx)
{
    // Setting an edit's text sends EN_CHANGE at once, which runs on_typed and ReadSlitEdit while
    // the loop is still going. Without the flag the rounded text would be stored back over both
    // fields, and merely showing the values could change them.
    g_bSuppress = TRUE;
    for (int i = 0; i < SLIT_EDITS; ++i)
        ShowSlitEdit(hDlg, ctx, i);
    g_bSuppress = FALSE;
}

// Both units are copied together, so the bottom pair stays as consistent as the top pair and a
// later change of unit shows equal slits.
void bottom_from_top(OEMDEV* d)
{
    d->nBottomSlitPostionMM = d->nTopSlitPostionMM;
    d->nBottomSlitPostionInch = d->nTopSlitPostionInch;
}

// What is slit, checked by the engine; a refusal puts it back.
void on_slit(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    const SHORT was = d->nSlit;
    // The choice goes into the document before the check, because the call below carries the
    // control's id but not the new value. With no row selected the field keeps its old value and
    // the check still runs.
    if (const OptionItem* r = GetOptionComboRow(hDlg, IDC_SLIT))
        d->nSlit = SHORT(r->value);
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, g_hTip, IDC_SLIT, -1, nullptr, 0))) {
        d->nSlit = was;
        SelectOptionComboValue(hDlg, IDC_SLIT, was, FALSE);
    }
    UpdateSlitCtrls(hDlg, ctx);
}

void on_trim(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    // The trim choice itself is taken at OK; a refused one only goes back to the stored value.
    const SHORT was = d->nSlitSelect;
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, g_hTip, IDC_TRIM, -1, nullptr, 0))) {
        d->nSlitSelect = was;
        SelectOptionComboValue(hDlg, IDC_TRIM, was, FALSE);
    }
    UpdateSlitCtrls(hDlg, ctx);
}

void on_unit(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    g_bSuppress = TRUE;
    // The unit has to be in the document first: SetSlitRanges and ShowSlitEdit both take it from
    // there. The lengths are not converted here; each edit simply switches to its other stored
    // field.
    read_unit_radios(hDlg, d);
    SetSlitRanges(hDlg, ctx);
    for (int i = 0; i < SLIT_EDITS; ++i)
        ShowSlitEdit(hDlg, ctx, i);
    show_unit_radios(hDlg, d->nSlitUnit);
    g_bSuppress = FALSE;
}

void on_typed(HWND hDlg, PageContext ctx, int i)
{
    const Edit& e = kEdits[i];
    WCHAR t[64] = {};
    GetDlgItemTextW(hDlg, e.nEdit, t, 64);
    FilterNumericEdit(hDlg, e.nEdit, t, TRUE, TRUE);
    // Read again because the filter is given the control as well as the text and may have changed
    // what the edit holds.
    GetDlgItemTextW(hDlg, e.nEdit, t, 64);
    // The unit comes from the radios here, while ReadSlitEdit takes it from the document. The two
    // must agree before any edit is rewritten, or the up-down gets a position in the wrong unit.
    const int unit = IsDlgButtonChecked(hDlg, IDC_MM) == BST_CHECKED ? FINISH_UNIT_MM : FINISH_UNIT_INCH;
    const LONG v = ParseFinishLength(t, unit);
    // TakeSpinSetText tells text written by the up-down from text typed by the user. Only typed
    // text has to move the up-down's position.
    if (!TakeSpinSetText(ctx))
        SendDlgItemMessageW(hDlg, e.nSpin, UDM_SETPOS32, 0, LPARAM(v));
    // The result is ignored on purpose of typing: a half-typed 1 on the way to 12 mm is below the
    // 8.0 mm minimum, so the field keeps its last good value and the complaint waits for OK.
    ReadSlitEdit(hDlg, ctx, i);
    if (i == SLIT_TOP)
        SyncPBBottomSlit(hDlg, ctx);
}

void on_default(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    FocusDlgItem(hDlg, IDC_DEFAULT);
    if (const OEMDEV* def = GetSheetDefaultDMode(ctx)) {
        // The trim choice, what is slit, the three pairs and the unit lie side by side.
        const size_t from = offsetof(OEMDEV, nSlitSelect), to = offsetof(OEMDEV, nSlitUnit) + 2;
        // The block runs from nSlitSelect through the two bytes of nSlitUnit, so it relies on the
        // order of the fields in OEMDEV. A slit field moved out of this run would keep its old
        // value, and an unrelated one moved into it would be reset too.
        std::memcpy(reinterpret_cast<BYTE*>(d) + from, reinterpret_cast<const BYTE*>(def) + from, to - from);
    }
    // bPerfectBinding is not part of the copied block, so the default's top and bottom slits may
    // differ while the document is still perfect bound. This makes them equal again before they
    // are shown.
    SyncPBBottomSlit(hDlg, ctx);
    SetSlitRanges(hDlg, ctx);
    select_combos(hDlg, d);
    // The radios are set before show_all, since on_typed, run by each rewritten edit, reads its
    // unit from them.
    show_unit_radios(hDlg, d->nSlitUnit);
    show_all(hDlg, ctx);
    DoConstraintsEx(FALSE, hDlg, g_hTip, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, DLG_SLIT_SETTING, TRUE);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    // Kept with the window before GetPageContext is called, which is given nothing but the window.
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispSlitSetting);
    CreateStopIconToolWnds(hDlg);
    g_hTip = CreateToolTipWnd(hDlg);
    g_bSuppress = FALSE;
    StoreStopIconRect(hDlg, g_StopIconTable);
    DoConstraintsEx(FALSE, hDlg, g_hTip, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, DLG_SLIT_SETTING, TRUE);
    // Taken before the bottom slit is overwritten below, so that Cancel can bring back the bottom
    // slit the document came with.
    TakeDlgBackup(ctx);
    if (d && d->bPerfectBinding)
        bottom_from_top(d);
    // Ranges come before values: UDM_SETPOS32 holds a position within the range in force, so a
    // value set first could be cut to the old range.
    SetSlitRanges(hDlg, ctx);
    FillFinishOptionCombo(hDlg, IDC_TRIM, "TrimPostion");
    FillFinishOptionCombo(hDlg, IDC_SLIT, "Slit_cb");
    if (d) {
        select_combos(hDlg, d);
        for (int i = 0; i < SLIT_EDITS; ++i)
            ShowSlitEdit(hDlg, ctx, i);
        show_unit_radios(hDlg, d->nSlitUnit);
    }
    UpdateSlitCtrls(hDlg, ctx);
    // FALSE from WM_INITDIALOG tells the system not to set the default focus itself.
    return FALSE;
}

// Returns the row of kEdits for a control id, or -1, which sends on_command on to its switch.
int edit_index(int id)
{
    for (int i = 0; i < SLIT_EDITS; ++i)
        if (kEdits[i].nEdit == id)
            return i;
    return -1;
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return FALSE;
    const WORD id = LOWORD(wParam), code = HIWORD(wParam);
    const int i = edit_index(id);
    if (i >= 0) {
        if (code == EN_CHANGE)
            on_typed(hDlg, ctx, i);
        return TRUE;
    }
    switch (id) {
    case IDC_SLIT: if (code == CBN_SELENDOK) on_slit(hDlg, ctx, d); return TRUE;
    case IDC_TRIM: if (code == CBN_SELENDOK) on_trim(hDlg, ctx, d); return TRUE;
    case IDC_MM: case IDC_INCH: if (code == BN_CLICKED) on_unit(hDlg, ctx, d); return TRUE;
    case IDOK:
        // A refusal leaves the dialog open; CheckSlitSettings has already moved the focus to the
        // edit to change.
        if (CheckSlitSettings(hDlg, ctx))
            EndDialog(hDlg, IDOK);
        return TRUE;
    case IDCANCEL: CancelDlgCommon(hDlg, ctx); return TRUE;
    case IDC_DEFAULT: on_default(hDlg, ctx, d); return TRUE;
    case DLG_HELP_BUTTON:
        OnDriverHelpButton(hDlg, GetSheetPrinter(ctx), u"Slit Dialog", kClipItems, kHelpContext);
        return TRUE;
    default: return FALSE;
    }
}

// The buffer starts zeroed, so a lookup that writes nothing counts as an absent entry, just like
// an empty text.
bool entry_present(int n)
{
    WCHAR t[MSG_ENTRY_CCH] = {};
    GetMessageStr(n, t, MSG_ENTRY_CCH);
    return t[0] != 0;
}

void focus(HWND hDlg, int id)
{
    // WM_NEXTDLGCTL with TRUE takes a window handle and lets the dialog manager move the focus.
    // That keeps the default button's border right and selects the edit's text, which a bare
    // SetFocus does not do.
    SendMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, id)), TRUE);
}

// The comparison ignores case, and a null keyword matches nothing.
bool is_one_of(LPCSTR p, std::initializer_list<const char*> keys)
{
    for (const char* k : keys)
        if (p && lstrcmpiA(p, k) == 0)
            return true;
    return false;
}

// A finished-length rule: the limit it keeps the length from crossing, 0.1 mm, and the same limit
// in 0.001 inch.
struct LengthRule {
    bool bApplies;
    bool bTooShort;   // the length falls below the limit (else it passes above it)
    LONG nLimitMm, nLimitInch;
    // The message entry whose presence decides whether the refusal is worded. The rule refuses
    // either way.
    int nGuard;
};

}  // namespace

INT_PTR CALLBACK SlitSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_DRAWITEM: {
        const auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!p)
            return FALSE;
        if (p->CtlID == IDC_SLIT || p->CtlID == IDC_TRIM) {
            DrawFinishComboItem(p);
            return TRUE;
        }
        if (p->CtlID == IDC_BOTTOM_ICON || p->CtlID == IDC_COVER_ICON) {
            ReqDrawStopInfoIcon(hDlg, LONG(p->CtlID), p, g_StopIconTable);
            return TRUE;
        }
        return FALSE;
    }
    case WM_MEASUREITEM: {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // An owner-drawn combo asks for its item height while the dialog's controls are being
        // created, before WM_INITDIALOG, so this branch must not depend on anything on_init sets
        // up.
        if (!mi || (mi->CtlID != IDC_SLIT && mi->CtlID != IDC_TRIM))
            return FALSE;
        mi->itemHeight = 16;
        return TRUE;
    }
    case WM_NOTIFY: return OnFinishSpinNotify(hDlg, lParam, kSpins, IDC_MM);
    case WM_INITDIALOG: return on_init(hDlg, lParam);
    case WM_COMMAND: return on_command(hDlg, wParam);
    default: return FALSE;
    }
}

void SetSlitRanges(HWND hDlg, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    const int unit = FinishUnitOf(d->nSlitUnit);
    for (const Edit& e : kEdits) {
        LONG lo = 0, hi = 0;
        // The limits in kEdits are in 0.1 mm; lo and hi come back in the steps of the shown unit.
        // The text limit, the up-down and the label all use this one pair, so they cannot
        // disagree.
        ConvertShiftRange(unit, &lo, &hi, e.nMin, e.nMax);
        SetFinishTextLimit(hDlg, e.nEdit, unit, lo, hi);
        SendDlgItemMessageW(hDlg, e.nSpin, UDM_SETRANGE32, WPARAM(lo), LPARAM(hi));
        WCHAR t[SHIFT_TEXT_CCH] = {};
        FormatShiftRangeText(unit, lo, hi, t);
        SetDlgItemTextW(hDlg, e.nRange, t);
    }
}

void ShowSlitEdit(HWND hDlg, PageContext ctx, int i)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d || i < 0 || i >= SLIT_EDITS)
        return;
    const Edit& e = kEdits[i];
    const int unit = FinishUnitOf(d->nSlitUnit);
    // The field of the shown unit is read as it is stored, without conversion, so switching back
    // and forth between the units adds no rounding.
    const LONG v = GetFinishField16(d, unit == FINISH_UNIT_INCH ? e.dwInch : e.dwMm);
    WCHAR t[32] = {};
    FormatFinishLength(v, unit, t, 32);
    SetDlgItemTextW(hDlg, e.nEdit, t);
    SendDlgItemMessageW(hDlg, e.nSpin, UDM_SETPOS32, 0, LPARAM(v));
}

BOOL ReadSlitEdit(HWND hDlg, PageContext ctx, int i)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d || i < 0 || i >= SLIT_EDITS)
        return FALSE;
    const Edit& e = kEdits[i];
    WCHAR t[64] = {};
    GetDlgItemTextW(hDlg, e.nEdit, t, 64);
    LONG mm = 0, inch = 0;
    // The range is passed in 0.1 mm whatever the unit of the text, and a value that fits comes
    // back in both units. A failure leaves both fields untouched.
    if (!ReadFinishLength(t, FinishUnitOf(d->nSlitUnit), e.nMin, e.nMax, &mm, &inch))
        return FALSE;
    if (!g_bSuppress) {
        SetFinishField16(d, e.dwMm, mm);
        SetFinishField16(d, e.dwInch, inch);
    }
    return TRUE;
}

void SyncPBBottomSlit(HWND hDlg, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d || !d->bPerfectBinding)
        return;
    // Only the field of the shown unit is compared, but both are copied when it differs.
    const bool differ = d->nSlitUnit != 0 ? d->nBottomSlitPostionInch != d->nTopSlitPostionInch
                                          : d->nBottomSlitPostionMM != d->nTopSlitPostionMM;
    if (differ) {
        bottom_from_top(d);
        // This rewrites the bottom edit, whose EN_CHANGE runs on_typed again. It ends there,
        // because on_typed calls this function only for the top edit.
        ShowSlitEdit(hDlg, ctx, SLIT_BOTTOM);
    }
    UpdateHintArea(hDlg, ctx, DLG_SLIT_SETTING, TRUE);
}

void UpdateSlitCtrls(HWND hDlg, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    // These four ids are the bottom slit's row. The function only turns them off, never on.
    if (d->bPerfectBinding)
        for (int id : {3661, 3662, 3663, 3664})
            EnableWndIfVisible(GetDlgItem(hDlg, id), FALSE);
    LockDlgCtrls(hDlg, ctx, kLockIds);
}

LONG GetSlitSheetLength(const OEMDEV* d)
{
    LONG D = d->sizOutPaper.cx;
    const LONG inCx = d->sizInUserDefPaperMM.cx, inCy = d->sizInUserDefPaperMM.cy;
    const LONG outCx = d->sizOutUserDefPaperMM.cx, outCy = d->sizOutUserDefPaperMM.cy;
    // A custom size has no fixed direction, so its shorter side counts: 3200 by 4500 gives 3200.
    // This branch covers output that follows a custom input size, the next one a custom output
    // size.
    if (d->nPaperSize == DMPAPER_USER_SIZE && d->nOutPaperSize == OUT_PAPER_AS_INPUT_USER)
        D = inCx < inCy ? inCx : inCy;
    if (d->nOutPaperSize == DMPAPER_USER_SIZE)
        D = outCx < outCy ? outCx : outCy;
    const dmode::PaperCatalog& cat = dmode::ProcessPaperCatalog();
    const LPCSTR O = dmode::GetOutPaperSizeKeyword(cat, d->nOutPaperSize);
    const LPCSTR P = dmode::GetPaperSizeKeyword(cat, d->nPaperSize);
    // The wide sizes are recognised by keyword. Output set to UsePaperSize names no size itself,
    // so the input paper's keyword decides then. An A3W sheet with a stored width of 3000 would
    // give 3051.
    if (is_one_of(O, {"Out11x17W", "OutA3W", "Out12x18W"}) ||
        (is_one_of(O, {"UsePaperSize"}) && is_one_of(P, {"11x17W", "A3W", "12x18W"})))
        D += 51;
    return D;
}

BOOL CheckSlitSettings(HWND hDlg, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return FALSE;
    const LONG D = GetSlitSheetLength(d);
    if (has_trim(hDlg))
        if (const OptionItem* r = GetOptionComboRow(hDlg, IDC_TRIM))
            d->nSlitSelect = SHORT(r->value);
    if (const OptionItem* r = GetOptionComboRow(hDlg, IDC_SLIT))
        d->nSlit = SHORT(r->value);
    read_unit_radios(hDlg, d);
    bool coverOnly = false;
    // Looks up the row of the stored value to get its key, because the cover-only choice is known
    // by key and not by number. The table ends at an empty key.
    for (const OptionItem* r = FindStaticOptionTable("Slit_cb"); r && r->key[0]; r = NextOption(r))
        if (r->value == d->nSlit) {
            coverOnly = std::strcmp(r->key, "Slit_CoverOnly") == 0;
            break;
        }
    const bool inch = FinishUnitOf(d->nSlitUnit) == FINISH_UNIT_INCH;
    const bool guard = entry_present(ENTRY_GUARD);

    const LONG diff = inch ? LONG(d->nTopSlitPostionInch) - d->nBottomSlitPostionInch
                           : LONG(d->nTopSlitPostionMM) - d->nBottomSlitPostionMM;
    // The top and bottom slits may differ by at most 10.0 mm, which is 393 in whole thousandths of
    // an inch. Slits of 20.0 and 9.0 mm differ by 110 and are refused.
    if ((diff < 0 ? -diff : diff) > (inch ? 393 : 100)) {
        if (guard)
            MyMessageBox(hDlg, DLG_RANGE_CAPTION, inch ? ENTRY_TOP_BOTTOM_INCH : ENTRY_TOP_BOTTOM_MM, 0, MB_ICONWARNING,
                         0, 0);
        focus(hDlg, kEdits[SLIT_TOP].nEdit);
        return FALSE;
    }
    for (int i = 0; i < SLIT_EDITS; ++i) {
        const Edit& e = kEdits[i];
        const LONG stored = GetFinishField16(d, e.dwMm);
        // The text is tested as well as the field, because text out of range was never stored.
        // With 12.0 mm in the field and 3.0 in the edit, the field alone would pass.
        if (stored >= e.nMin && stored <= e.nMax && ReadSlitEdit(hDlg, ctx, i))
            continue;
        if (guard)
            MyMessageBox(hDlg, DLG_RANGE_CAPTION, DLG_RANGE_TEXT, inch ? e.nEntryMm + 1 : e.nEntryMm, MB_ICONWARNING,
                         0, 0);
        focus(hDlg, e.nEdit);
        return FALSE;
    }
    // With the cover alone slit, the finished-length rules below do not apply.
    if (coverOnly)
        return TRUE;

    // Always in 0.1 mm, whatever unit is shown. A length of 2970 with slits of 100 and 100 leaves
    // 2770: that fits the perfect binding window of 1390 to 3070, but is too short for four
    // staples, which need 2790.
    const LONG U = D - d->nBottomSlitPostionMM - d->nTopSlitPostionMM;
    const bool slit = d->bSlit != 0, pb = slit && d->bPerfectBinding, offset = slit && d->bJobOffset;
    // Here 1 is the value of the four-staple choice, not a number of staples.
    const bool four = slit && d->bCenterStapleFold && d->nCenterStapleCount == 1;
    const LengthRule kRules[] = {
        {U < 1200, true, 1200, 4724, ENTRY_GUARD},
        {U < 1390 && pb, true, 1390, 5472, ENTRY_TOO_SHORT_MM},
        {U > 3070 && pb, false, 3070, 12087, ENTRY_TOO_LONG_MM},
        {U < 1480 && offset, true, 1480, 5827, ENTRY_TOO_SHORT_MM},
        {U < 2790 && four, true, 2790, 10984, ENTRY_TOO_SHORT_MM},
        {U > 2970 && four, false, 2970, 11693, ENTRY_TOO_LONG_MM},
    };
    // The first rule that applies is the one reported, so the order of the rows is their
    // precedence: a length below 1200 is caught by the first row for any binding.
    for (const LengthRule& r : kRules) {
        if (!r.bApplies)
            continue;
        if (entry_present(r.nGuard)) {
            // The figure shown is the sum of the two slits at which the limit is just met: the
            // most they may take when the length is too short, the least when it is too long. With
            // D 2970 and a limit of 2790 it is 180, or 18.0 mm.
            LONG value = D - r.nLimitMm;
            if (inch) {
                LONG lo = 0, dInch = 0;
                // D is turned into inches by passing it as the upper end of a range that starts at
                // 0; the lower end is not used.
                ConvertShiftRange(SHIFT_UNIT_INCH, &lo, &dInch, 0, D);
                value = dInch - r.nLimitInch;
            }
            WCHAR t[32] = {};
            FormatFinishLength(value, inch ? FINISH_UNIT_INCH : FINISH_UNIT_MM, t, 32);
            const int entry = r.bTooShort ? (inch ? ENTRY_TOO_SHORT_INCH : ENTRY_TOO_SHORT_MM)
                                          : (inch ? ENTRY_TOO_LONG_INCH : ENTRY_TOO_LONG_MM);
            MyMessageBoxStr(hDlg, DLG_RANGE_CAPTION, entry, 0, MB_ICONWARNING, t, nullptr);
        }
        focus(hDlg, kEdits[SLIT_TOP].nEdit);
        return FALSE;
    }
    return TRUE;
}
