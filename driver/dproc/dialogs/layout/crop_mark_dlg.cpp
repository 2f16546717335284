/*
 * Edits the crop mark fields of the sheet's document block through three combos, three number
 * fields and a check box. Two tables, kFields and kCombos, tie the controls to their fields, and
 * the handlers loop over them or look up a row instead of treating the controls one by one.
 * Numbers are held in tenths and shown with one decimal. Changes go into the document while the
 * dialog is open, which lets the preview draw them at once; OK validates everything again, and
 * Cancel relies on the backup taken in on_init. The arrows and the edits talk through a flag on
 * the page context, so that a step by the arrows is not taken for typing.
 */
#include "dproc/dialogs/layout/crop_mark_dlg.h"

#include <algorithm>
#include <cstring>

#include "common/sheet_state.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/dialogs/layout/crop_mark_preview.h"
#include "common/section_readers.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/frame/dialogchain/spin_edit.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/model/units/page_numbers.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"

namespace {

// The ids of the Y field jump from 2650 to 2661, so a spin or range label cannot be computed from
// its edit; kFields names them one by one.
enum : int {
    IDD_CROP_MARK = 225,
    IDC_PREVIEW = 2670,
    IDC_POSITION_LABEL = 2634, IDC_POSITION = 2635,
    IDC_CORNER_ICON = 2638, IDC_CORNER_LABEL = 2636, IDC_CORNER = 2637,
    IDC_LENGTH_ICON = 2643, IDC_LENGTH_LABEL = 2639, IDC_LENGTH = 2640, IDC_LENGTH_SPIN = 2641, IDC_LENGTH_RANGE = 2642,
    IDC_OFFSET_ICON = 3462, IDC_OFFSET_GROUP = 2644,
    IDC_X_LABEL = 2645, IDC_X = 2646, IDC_X_SPIN = 2647, IDC_X_RANGE = 2648,
    IDC_Y_LABEL = 2649, IDC_Y = 2650, IDC_Y_SPIN = 2661, IDC_Y_RANGE = 2662,
    IDC_IMPOSITION_ICON = 2665, IDC_IMPOSITION_LABEL = 2663, IDC_IMPOSITION = 2664,
    IDC_DUPLEX_ICON = 2667, IDC_DUPLEX = 2666,
    IDC_DEFAULT = 1032,
};
constexpr int kComboItemHeight = 16;

constexpr DWORD kNoHelp = DWORD(-1);
// Pairs of control id and help id, closed by a pair of zeros. The parts of one setting share a
// topic: the X label, edit, arrows and range go to the same one as the offset group.
const DWORD kHelpIds[] = {
    2634, 40003, 2635, 40003, 2636, 40004, 2637, 40004, 2638, 40004,
    2639, 40005, 2640, 40005, 2641, 40005, 2642, 40005, 2643, 40005,
    3462, 40006, 2644, 40006, 2645, 40006, 2646, 40006, 2647, 40006, 2648, 40006,
    2649, 40007, 2650, 40007, 2661, 40007, 2662, 40007,
    2663, 40008, 2664, 40008, 2665, 40008, 2666, 40009, 2667, 40009,
    1015, kNoHelp, 1069, kNoHelp, 1032, 9510, 0, 0,
};
const DlgCommonDesc kDesc{IDD_CROP_MARK, TRUE, g_DispCropMark, nullptr, kHelpIds, 40002, IDC_DEFAULT, nullptr, 0};

// The three numeric fields: their edit, up-down and range label, the model's range and the warning.
struct NumField {
    int     nEdit, nSpin, nRange, nWarning;
    size_t  offset;                 // the SHORT in OEMDEV
    // Pointers to members rather than values, so the limits are read from the current device model
    // each time they are used.
    LONG UiDeviceModel::*pMin;
    LONG UiDeviceModel::*pMax;
    // Whether the edit's filter lets a minus sign through; the length does not take one.
    bool    bSigned;
};
// The order matters to the user: on_ok checks the rows from the top and warns about the first bad
// one, so the length comes before X and X before Y.
const NumField kFields[] = {
    {IDC_LENGTH, IDC_LENGTH_SPIN, IDC_LENGTH_RANGE, 604, offsetof(OEMDEV, nCM_CornerLength),
     &UiDeviceModel::nCMCornerLengthMin, &UiDeviceModel::nCMCornerLengthMax, false},
    {IDC_X, IDC_X_SPIN, IDC_X_RANGE, 605, offsetof(OEMDEV, nCM_OffsetX), &UiDeviceModel::nCMOffsetXMin,
     &UiDeviceModel::nCMOffsetXMax, true},
    {IDC_Y, IDC_Y_SPIN, IDC_Y_RANGE, 606, offsetof(OEMDEV, nCM_OffsetY), &UiDeviceModel::nCMOffsetYMin,
     &UiDeviceModel::nCMOffsetYMax, true},
};

// The three option combos and the field each stores.
struct ComboField {
    int    nCombo;
    size_t offset;   // the SHORT in OEMDEV
};
const ComboField kCombos[] = {
    {IDC_POSITION, offsetof(OEMDEV, nCM_Position)},
    {IDC_CORNER, offsetof(OEMDEV, nCM_CornerType)},
    {IDC_IMPOSITION, offsetof(OEMDEV, nCM_WithImposition)},
};

// Ends with 0, like the icon list below, so a new id has to go in before it.
const int kLockIds[] = {2634, 2635, 2636, 2637, 2639, 2640, 2641, 2642, 2644, 2645, 2646, 2647, 2648, 2649, 2650,
                        2661, 2662, 2663, 2664, 2666, 2670, 1032, 0};
const int kIconIds[] = {IDC_CORNER_ICON, IDC_LENGTH_ICON, IDC_IMPOSITION_ICON, IDC_DUPLEX_ICON, IDC_OFFSET_ICON, 0};

// The dialog keeps a tool-tip window of its own for its change checks.
HWND g_hCropTip;

// Gives StoreCheckedField an address to write through. The offset must be that of a SHORT in
// OEMDEV, as nothing here checks it.
SHORT& field(OEMDEV* d, size_t offset) { return *reinterpret_cast<SHORT*>(reinterpret_cast<BYTE*>(d) + offset); }
// Copies the bytes, so reading does not depend on how the field is aligned in the block.
SHORT get(const OEMDEV* d, size_t offset)
{
    SHORT v;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(d) + offset, sizeof v);
    return v;
}
// Stores without a range check; read_number tests the limits before it calls this.
void put(OEMDEV* d, size_t offset, SHORT v) { std::memcpy(reinterpret_cast<BYTE*>(d) + offset, &v, sizeof v); }

// Finds the row by its edit or by its arrows, because on_command arrives with the first id and
// on_spin with the second. Null for other controls.
const NumField* num_field(int nEdit)
{
    for (const NumField& f : kFields)
        if (f.nEdit == nEdit || f.nSpin == nEdit)
            return &f;
    return nullptr;
}

// The positions come from a fixed table, while the corner types and imposition choices depend on
// the device model. The result may be null, which fill_combo takes as an empty list.
const OptionItem* combo_rows(int nCombo)
{
    const UiDeviceModel& m = UiModelOrEmpty();
    switch (nCombo) {
    case IDC_POSITION: return FindStaticOptionTable("CM_Position");
    case IDC_CORNER: return m.pCM_CornerType;
    case IDC_IMPOSITION: return m.pCM_WithImposition;
    default: return nullptr;
    }
}

void fill_combo(HWND hDlg, int nCombo)
{
    const HWND h = GetDlgItem(hDlg, nCombo);
    SendMessageW(h, CB_RESETCONTENT, 0, 0);
    for (const OptionItem* it = combo_rows(nCombo); it && it->key[0]; it = NextOptionItem(it))
        AddOptionComboRow(h, it);
}

// A combo keeps its row's low byte in the field; an unknown value leaves no selection.
void select_value(HWND hDlg, int nCombo, SHORT v) { SelectOptionComboValue(hDlg, nCombo, v, TRUE); }

// Shows a value in tenths, so 125 appears as 12.5 while the arrows take the plain 125. Changing
// the edit's text raises EN_CHANGE, so on_edit_change can run before the arrows are set here.
void show_number(HWND hDlg, const NumField& f, SHORT v)
{
    WCHAR text[32];
    FormatFixed1(v, text, 32);
    SetDlgItemTextW(hDlg, f.nEdit, text);
    SendDlgItemMessageW(hDlg, f.nSpin, UDM_SETPOS32, 0, v);
}

void show_values(HWND hDlg, const OEMDEV& d)
{
    for (const ComboField& c : kCombos)
        select_value(hDlg, c.nCombo, get(&d, c.offset));
    CheckDlgButton(hDlg, IDC_DUPLEX, d.bCM_WithDuplex ? BST_CHECKED : BST_UNCHECKED);
    for (const NumField& f : kFields)
        show_number(hDlg, f, get(&d, f.offset));
}

// Position 2 puts no marks at the corners, as PlanCropMarkPreview also shows, so the corner type
// and length are disabled for it. Locking comes last so that the enabling above cannot undo it.
void update_ctrls(HWND hDlg, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    const BOOL corner = d && d->nCM_Position != 2;
    for (int id : {IDC_CORNER_LABEL, IDC_CORNER, IDC_LENGTH_LABEL, IDC_LENGTH, IDC_LENGTH_SPIN, IDC_LENGTH_RANGE})
        EnableWndIfVisible(GetDlgItem(hDlg, id), corner);
    LockDlgCtrls(hDlg, ctx, kLockIds);
}

// The label's format from the dialog's texts, filled with the two ends of the range.
void set_range_text(HWND hDlg, const NumField& f, LONG nMin, LONG nMax)
{
    WCHAR lo[32], hi[32];
    FormatFixed1(nMin, lo, 32);
    FormatFixed1(nMax, hi, 32);
    // The edit accepts as many characters as the longer end of the range. With ends shown as -12.5
    // and 12.5 the limit is 5, which leaves room for the sign.
    const int limit = std::max(lstrlenW(lo), lstrlenW(hi));
    SendDlgItemMessageW(hDlg, f.nEdit, EM_LIMITTEXT, WPARAM(limit), 0);
    const DispString* rec = nullptr;
    // The label's text is found by searching the id lists of the records. Both the records and
    // their ids end at an empty entry, and the search stops with the record that names this label.
    for (const DispString* r = g_DispCropMark; r->key[0] && !rec; ++r)
        for (int i = 0; i < DISPSTR_MAX_IDS && r->ctrlIds[i]; ++i)
            if (r->ctrlIds[i] == f.nRange)
                rec = r;
    WCHAR text[DISPSTR_TEXT_CCH] = {};
    if (rec) {
        const PlatFmtArg args[2] = {PlatFmtWStr(lo), PlatFmtWStr(hi)};
        // A failed format leaves the label empty rather than showing part of a text.
        if (FAILED(PlatFormatMessageText(text, DISPSTR_TEXT_CCH, rec->text, args, 2)))
            text[0] = 0;
    }
    SetDlgItemTextW(hDlg, f.nRange, text);
}

// The typed number when its text is well formed and inside the model's range; it is stored and the
// picture redrawn. FALSE otherwise, nothing stored.
BOOL read_number(HWND hDlg, PageContext ctx, const NumField& f)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    WCHAR text[65] = {};
    GetDlgItemTextW(hDlg, f.nEdit, text, 65);
    // The empty text is tested separately because CheckCropNumberText accepts it.
    if (!d || !text[0] || !CheckCropNumberText(text))
        return FALSE;
    // Hundredths cut down to tenths: 12.5 gives 1250 and then 125, and 12.57 also ends as 125.
    const LONG v = ParseDecimalX100(text) / 10;
    const UiDeviceModel& m = UiModelOrEmpty();
    // Both limits are allowed values. The test is made on the LONG before the cast to SHORT below,
    // since 70000, for example, would otherwise wrap to 4464 and might look valid.
    if (v < m.*f.pMin || v > m.*f.pMax)
        return FALSE;
    put(d, f.offset, SHORT(v));
    InvalidatePreview(hDlg);
    return TRUE;
}

void range_warning(HWND hDlg, const NumField& f)
{
    const UiDeviceModel& m = UiModelOrEmpty();
    WCHAR lo[32], hi[32];
    FormatFixed1(m.*f.pMin, lo, 32);
    FormatFixed1(m.*f.pMax, hi, 32);
    ShowRangeWarning(hDlg, f.nEdit, f.nWarning, lo, hi);
}

// The order of the steps counts. The constraint check may change the document, so it comes before
// the backup and before the controls are filled. The ranges and combo rows are set up before
// show_values, which needs them to place the arrows and find the rows.
BOOL on_init(HWND hDlg, LPARAM lParam)
{
    const PageContext ctx = InitDlgCommon(kDesc, hDlg, lParam);
    CreateStopIconToolWnds(hDlg);
    g_hCropTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, IDD_CROP_MARK, FALSE);
    // Cancel returns to the block as the opening check left it.
    TakeDlgBackup(ctx);
    // A flag left set from earlier would make the first typed change skip the arrows.
    ClearSpinSetText(ctx);

    const UiDeviceModel& m = UiModelOrEmpty();
    for (const NumField& f : kFields) {
        SendDlgItemMessageW(hDlg, f.nSpin, UDM_SETBASE, 10, 0);
        // The limits are in tenths too, so one step of the position is 0.1. They must be set
        // before a position, because the up-down control clamps positions to its range.
        SendDlgItemMessageW(hDlg, f.nSpin, UDM_SETRANGE32, WPARAM(m.*f.pMin), LPARAM(m.*f.pMax));
        set_range_text(hDlg, f, m.*f.pMin, m.*f.pMax);
    }
    for (const ComboField& c : kCombos)
        fill_combo(hDlg, c.nCombo);
    if (const OEMDEV* d = GetSheetDocDMode(ctx))
        show_values(hDlg, *d);
    update_ctrls(hDlg, ctx);
    return FALSE;
}

void on_combo(HWND hDlg, PageContext ctx, const ComboField& c)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OptionItem* row = GetOptionComboRow(hDlg, c.nCombo);
    if (!d || !row)
        return;   // a list without a selection stores nothing
    const SHORT v = LOBYTE(row->value);
    // The field is changed through its address, and a refusal is shown by selecting the document's
    // value again. The controls are updated either way, since the position decides whether the
    // corner fields are usable.
    if (!StoreCheckedField(kDesc, hDlg, ctx, g_hCropTip, WORD(c.nCombo), &field(d, c.offset), &v, sizeof v))
        select_value(hDlg, c.nCombo, get(d, c.offset));
    update_ctrls(hDlg, ctx);
    InvalidatePreview(hDlg);
}

// Runs for typing and for text set by the program. The text is read a second time because the
// filter may have rewritten it.
void on_edit_change(HWND hDlg, PageContext ctx, const NumField& f)
{
    WCHAR text[65] = {};
    GetDlgItemTextW(hDlg, f.nEdit, text, 65);
    FilterNumericEdit(hDlg, f.nEdit, text, f.bSigned, TRUE);
    GetDlgItemTextW(hDlg, f.nEdit, text, 65);
    // Typed text moves the arrows to match, 12.5 to position 125. When on_spin wrote the text, the
    // up-down control is about to move by itself, so its position is left alone and the flag is
    // used up.
    if (!TakeSpinSetText(ctx))
        SendDlgItemMessageW(hDlg, f.nSpin, UDM_SETPOS32, 0, ParseDecimalX100(text) / 10);
    // A result of FALSE is ignored on purpose: half-typed text such as a lone minus leaves the
    // last good value in the document, and the warning waits for OK.
    read_number(hDlg, ctx, f);
    update_ctrls(hDlg, ctx);
    // The arrows are drawn again without erasing what lies behind them.
    ValidateCtrlRect(GetSheetWorkArea(ctx), hDlg, f.nSpin);
    InvalidateRect(GetDlgItem(hDlg, f.nSpin), nullptr, FALSE);
}

// Closes the dialog only when the three combos have a selection and the three numbers pass. A
// missing selection takes the focus; a bad number brings up its range warning.
BOOL on_ok(HWND hDlg, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return TRUE;
    for (const ComboField& c : kCombos)
        if (!GetOptionComboRow(hDlg, c.nCombo)) {
            FocusDlgItem(hDlg, c.nCombo);
            return TRUE;
        }
    d->bCM_WithDuplex = IsDlgButtonChecked(hDlg, IDC_DUPLEX) == BST_CHECKED;
    // Each number is stored as soon as it passes, so when Y fails, the length and X are already in
    // the document while the dialog stays open.
    for (const NumField& f : kFields)
        if (!read_number(hDlg, ctx, f)) {
            range_warning(hDlg, f);
            return TRUE;
        }
    EndDialog(hDlg, IDOK);
    return TRUE;
}

void on_default(HWND hDlg, PageContext ctx)
{
    FocusDlgItem(hDlg, IDC_DEFAULT);
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    if (!d || !def)
        return;
    bool changed = false;
    for (size_t off : {offsetof(OEMDEV, nCM_Position), offsetof(OEMDEV, nCM_CornerType),
                       offsetof(OEMDEV, nCM_WithImposition), offsetof(OEMDEV, nCM_CornerLength),
                       offsetof(OEMDEV, nCM_OffsetX), offsetof(OEMDEV, nCM_OffsetY)}) {
        // The comparison has to come before the copy, or the two would always be equal. The flag
        // gathers the differences so that the constraint check below runs just when the defaults
        // changed something.
        changed = changed || get(d, off) != get(def, off);
        put(d, off, get(def, off));
    }
    changed = changed || d->bCM_WithDuplex != def->bCM_WithDuplex;
    d->bCM_WithDuplex = def->bCM_WithDuplex;
    show_values(hDlg, *d);
    if (changed) {
        DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
        UpdateHintArea(hDlg, ctx, IDD_CROP_MARK, FALSE);
    }
    update_ctrls(hDlg, ctx);
    InvalidatePreview(hDlg);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const PageContext ctx = GetPageContext(hDlg);
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    for (const ComboField& c : kCombos)
        if (id == c.nCombo) {
            if (code == CBN_SELENDOK)
                on_combo(hDlg, ctx, c);
            return TRUE;
        }
    // num_field also matches the arrows' id, so the id is compared with the edit again.
    if (const NumField* f = num_field(id); f && id == f->nEdit) {
        if (code == EN_CHANGE)
            on_edit_change(hDlg, ctx, *f);
        return TRUE;
    }
    switch (id) {
    case IDC_DUPLEX:
        if (code == BN_CLICKED) {
            OEMDEV* d = GetSheetDocDMode(ctx);
            const BYTE v = IsDlgButtonChecked(hDlg, IDC_DUPLEX) == BST_CHECKED;
            // The picture is not redrawn here, because PlanCropMarkPreview does not read this
            // flag.
            if (d && !StoreCheckedField(kDesc, hDlg, ctx, g_hCropTip, IDC_DUPLEX, &d->bCM_WithDuplex, &v, 1))
                CheckDlgButton(hDlg, IDC_DUPLEX, d->bCM_WithDuplex ? BST_CHECKED : BST_UNCHECKED);
            update_ctrls(hDlg, ctx);
        }
        return TRUE;
    case IDOK: return on_ok(hDlg, ctx);
    case IDCANCEL: CancelDlgCommon(hDlg, ctx); return TRUE;
    case IDC_DEFAULT: on_default(hDlg, ctx); return TRUE;
    default: return FALSE;
    }
}

BOOL on_spin(HWND hDlg, const NMHDR* nm)
{
    const NumField* f = nm ? num_field(int(nm->idFrom)) : nullptr;
    if (!f || nm->code != UDN_DELTAPOS)
        return FALSE;
    const auto* ud = reinterpret_cast<const NMUPDOWN*>(nm);
    // The notification comes before the control moves, so the new value is worked out from the old
    // position and the step.
    const LONG v = StepSpin(GetDlgItem(hDlg, f->nSpin), ud->iPos, ud->iDelta);
    // Must be set before the text: EN_CHANGE arrives during SetDlgItemTextW, and on_edit_change
    // looks for the flag there.
    SetSpinSetText(GetPageContext(hDlg));
    WCHAR text[32];
    FormatFixed1(v, text, 32);
    SetDlgItemTextW(hDlg, f->nEdit, text);
    return TRUE;
}

BOOL on_draw(HWND hDlg, const DRAWITEMSTRUCT* p)
{
    if (!p)
        return FALSE;
    switch (p->CtlID) {
    case IDC_POSITION:
    case IDC_CORNER:
    case IDC_IMPOSITION:
        DrawOptionComboItem(p, nullptr);
        return TRUE;
    case IDC_PREVIEW:
        DrawCropMarkPreview(p->hDC, &p->rcItem, GetPageContext(hDlg));
        return TRUE;
    default:
        for (const int* id = kIconIds; *id; ++id)
            if (UINT(*id) == p->CtlID) {
                ReqDrawStopInfoIcon(hDlg, *id, p, g_StopIconTable);
                return TRUE;
            }
        return FALSE;
    }
}

}  // namespace

// Looks at the start of the text only. It accepts -5 and .5 but refuses a lone minus or point,
// --5, -.5 and ..5. Null is refused, while empty text passes and is left to the caller.
BOOL CheckCropNumberText(LPCWSTR psz)
{
    if (!psz)
        return FALSE;
    while (*psz == u' ')
        ++psz;
    // The characters that may not follow a leading sign or point; the end of the text counts as
    // one, which catches a sign or point standing alone.
    auto stops = [](WCHAR c) { return c == 0 || c == u'-' || c == u'.'; };
    if (*psz == u'-') {
        if (stops(psz[1]))
            return FALSE;
        ++psz;
    }
    if (*psz == u'.' && stops(psz[1]))
        return FALSE;
    return TRUE;
}

INT_PTR CropMarkDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG: return on_init(hDlg, lParam);
    case WM_COMMAND: return on_command(hDlg, wParam);
    // The notifications not claimed by the chain come here, and on_spin filters out those that are
    // not a step of one of the three arrows.
    case WM_NOTIFY: return on_spin(hDlg, reinterpret_cast<const NMHDR*>(lParam));
    case WM_MEASUREITEM:
        if (auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            mi && (mi->CtlID == IDC_POSITION || mi->CtlID == IDC_CORNER || mi->CtlID == IDC_IMPOSITION)) {
            mi->itemHeight = kComboItemHeight;
            return TRUE;
        }
        return FALSE;
    case WM_DRAWITEM: return on_draw(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    default: return FALSE;
    }
}
