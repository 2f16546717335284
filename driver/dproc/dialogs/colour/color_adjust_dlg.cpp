/*
 * Runs a dialog with up to three numeric rows, each a label, slider, edit and up-down control tied
 * to one signed byte of the job's OEMDEV. The edit is the hub: loading a row or moving its slider
 * ends in the edit's text, which is parsed, checked against the model's range and then stored.
 * Values therefore reach the document while the user works, and OK only checks the texts again.
 * Opening sets ranges before values, then runs the constraints and last the permission lock. The
 * density row's functions are also exported for a second dialog that uses the same control ids.
 */
#include "dproc/dialogs/colour/color_adjust_dlg.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/units/page_numbers.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commctrl.h"

namespace {

enum : int { IDC_SEPARATOR = 1069, IDC_DEFAULT = 1032, IDC_HELP_BUTTON = 9, IDC_DENSITY_UNIT = 2366 };
// Indexes into Row::ids, so the order here must match the columns of kRows. ELEMENTS is the count.
enum Element { LABEL, SLIDER, MIN_LABEL, MAX_LABEL, CENTRE, EDIT, SPIN, UNIT, ELEMENTS };
enum RowIndex { DENSITY, BRIGHTNESS, CONTRAST, ROWS };

struct Row {
    int ids[ELEMENTS];
    size_t offset;          // the signed 8-bit field of OEMDEV
    int nRangeEntry;        // the MessageStr entry of its range warning
};
// Indexed by RowIndex: the rows must stay in the order density, brightness, contrast.
const Row kRows[ROWS] = {
    {{2357, 2363, 2358, 2359, 2362, 2360, 2361, 2366}, offsetof(OEMDEV, nMonoDensity), 79},
    {{1452, 1733, 1456, 1457, 2364, 1453, 1454, 1455}, offsetof(OEMDEV, nMonoBrightness), 80},
    {{1458, 1734, 1462, 1463, 2365, 1459, 1460, 1461}, offsetof(OEMDEV, nMonoContrast), 81},
};

// Pairs of control id and help number, ended by a pair of zeros.
const DWORD kHelpIds[] = {
    2357, 6201, 2363, 6201, 2358, 6201, 2359, 6201, 2362, 6201, 2360, 6201, 2361, 6201, 2366, DWORD(-1),
    1452, 6200, 1733, 6200, 1456, 6200, 1457, 6200, 2364, 6200, 1453, 6200, 1454, 6200, 1455, 6200,
    1458, 6210, 1734, 6210, 1462, 6210, 1463, 6210, 2365, 6210, 1459, 6210, 1460, 6210, 1461, 6210,
    1032, 9510, 1069, DWORD(-1), 0, 0,
};
// Offset and size in bytes of the fields behind the three rows. The count at the end of kDesc must
// follow this list.
const DlgFieldSpan kDefaultFields[] = {
    {offsetof(OEMDEV, nMonoDensity), 1}, {offsetof(OEMDEV, nMonoBrightness), 1}, {offsetof(OEMDEV, nMonoContrast), 1},
};
const DlgCommonDesc kDesc{DLG_COLOR_ADJUST, FALSE, g_DispColorAdjustT1, nullptr, kHelpIds, 6152, IDC_DEFAULT,
                          kDefaultFields, 3};

struct Range {
    LONG min, max;
};

// A model without one of the range sections has 0...0 there: only 0 is accepted.
Range range_of(int row)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m)
        return {0, 0};
    switch (row) {
    case DENSITY: return {m->nDnstDensityMin, m->nDnstDensityMax};
    case BRIGHTNESS: return {m->nBrightnessMin, m->nBrightnessMax};
    default: return {m->nContrastMin, m->nContrastMax};
    }
}

// Without a model the dialog takes type 1, brightness and contrast.
LONG dialog_type() { return pUiDeviceModel ? pUiDeviceModel->nDlg_ColorAdjustType : 1; }

// Type 1 shows brightness and contrast, type 2 density alone, and other types show all three rows.
bool row_shown(int row, LONG type)
{
    if (type == 1)
        return row != DENSITY;
    if (type == 2)
        return row == DENSITY;
    return true;
}

PageContext context_of(HWND hDlg) { return reinterpret_cast<PageContext>(GetWindowLongPtrW(hDlg, DWLP_USER)); }

// The int8_t cast restores the sign: a stored byte 0xFE reads as -2, not 254.
int8_t field_of(const OEMDEV* pDoc, int row) { return int8_t(reinterpret_cast<const BYTE*>(pDoc)[kRows[row].offset]); }
// Just the low byte is kept, so a value has to lie within -128 to 127 to be read back unchanged.
void set_field(OEMDEV* pDoc, int row, LONG v) { reinterpret_cast<BYTE*>(pDoc)[kRows[row].offset] = BYTE(int8_t(v)); }

bool parse_int_body(LPCWSTR psz, LONG* pv)
{
    size_t i = 0;
    const bool neg = psz[0] == u'-';
    if (neg)
        ++i;
    // An empty text or a lone minus sign is no number.
    if (!psz[i])
        return false;
    long long v = 0;
    for (; psz[i]; ++i) {
        // The limit is tested before the next digit is added: v is at most 100000000 here, so the
        // result is at most 1000000009, which still fits a 32-bit LONG.
        if (psz[i] < u'0' || psz[i] > u'9' || v > 100000000)
            return false;
        v = v * 10 + (psz[i] - u'0');
    }
    *pv = LONG(neg ? -v : v);
    return true;
}

// The row's edit read as a value in its range.
bool read_row(HWND hDlg, int row, LONG* pv)
{
    WCHAR sz[64] = {};
    GetDlgItemTextW(hDlg, kRows[row].ids[EDIT], sz, 64);
    const Range r = range_of(row);
    // The parsed number is written to pv before the range test. With a range of -3 to 3, "12"
    // returns false and leaves 12 in pv, so callers may use it only after true.
    return ParseWholeNumber(sz, pv) && *pv >= r.min && *pv <= r.max;
}

void write_number(HWND hDlg, int id, const char* fmt, LONG v)
{
    char sz[24];
    std::snprintf(sz, sizeof sz, fmt, int(v));
    WCHAR w[24] = {};
    for (int i = 0; sz[i] && i < 23; ++i)
        w[i] = WCHAR(sz[i]);
    SetDlgItemTextW(hDlg, id, w);
}

// A missing control gives an all-zero rectangle.
RECT screen_rect(HWND hDlg, int id)
{
    RECT rc{};
    if (HWND h = GetDlgItem(hDlg, id))
        GetWindowRect(h, &rc);
    return rc;
}

// Moves a control to a point of the dialog's client area given in screen coordinates, keeping its size.
void place_at(HWND hDlg, int id, LONG left, LONG top)
{
    HWND h = GetDlgItem(hDlg, id);
    if (!h)
        return;
    RECT rc{};
    GetWindowRect(h, &rc);
    // SetWindowPos takes a child's position in its parent's client coordinates, hence the
    // conversion.
    POINT pt{left, top};
    ScreenToClient(hDlg, &pt);
    SetWindowPos(h, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Puts each control of one row where its counterpart in the other row stands at this moment. The
// target row itself is not moved.
void move_row_to(HWND hDlg, int from, int to)
{
    for (int e = 0; e < ELEMENTS; ++e) {
        const RECT target = screen_rect(hDlg, kRows[to].ids[e]);
        // The centre labels stay centred over their own slider: they take only the top.
        const LONG left = e == CENTRE ? screen_rect(hDlg, kRows[from].ids[e]).left : target.left;
        place_at(hDlg, kRows[from].ids[e], left, target.top);
    }
}

// The rows the type leaves out give their height back: the buttons move up and the dialog shrinks.
void compact_layout(HWND hDlg, LONG type)
{
    RECT dlg{};
    GetWindowRect(hDlg, &dlg);
    // Both distances are measured before anything moves: the space below OK, and the bottom of the
    // lowest row in the full layout.
    const LONG margin = dlg.bottom - screen_rect(hDlg, IDOK).bottom;
    const LONG lastBottom = screen_rect(hDlg, kRows[CONTRAST].ids[CENTRE]).bottom;
    if (type == 1) {
        // Contrast has to go first, because it takes the place brightness still holds. In the
        // other order both rows would end up on the density row.
        move_row_to(hDlg, CONTRAST, BRIGHTNESS);
        move_row_to(hDlg, BRIGHTNESS, DENSITY);
    }
    // The height to give back is how far the lowest visible row now lies above the old lowest one.
    // With rows 40 pixels apart, type 1 gives 40, type 2 gives 80, and a layout with all rows
    // gives 0.
    const int last = row_shown(CONTRAST, type) ? CONTRAST : DENSITY;
    LONG shift = lastBottom - screen_rect(hDlg, kRows[last].ids[CENTRE]).bottom;
    if (shift < 0)
        shift = 0;
    for (int id : {int(IDC_SEPARATOR), int(IDOK), int(IDCANCEL), int(IDC_HELP_BUTTON), int(IDC_DEFAULT)}) {
        const RECT rc = screen_rect(hDlg, id);
        place_at(hDlg, id, rc.left, rc.top - shift);
    }
    // OK has already moved up by the shift, so adding the old margin below it shortens the dialog
    // by the same amount.
    const LONG height = screen_rect(hDlg, IDOK).bottom + margin - dlg.top;
    SetWindowPos(hDlg, nullptr, 0, 0, dlg.right - dlg.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void load_row(HWND hDlg, const OEMDEV* pDoc, int row)
{
    const LONG v = field_of(pDoc, row);
    SendDlgItemMessageW(hDlg, kRows[row].ids[SPIN], UDM_SETPOS32, 0, v);
    // Changing the text raises EN_CHANGE, and on_edit_change then moves the slider, which is why
    // the slider is not set here.
    write_number(hDlg, kRows[row].ids[EDIT], "%d", v);
}

void load_rows(HWND hDlg, const OEMDEV* pDoc)
{
    for (int row = 0; row < ROWS; ++row) load_row(hDlg, pDoc, row);
}

void setup_row(HWND hDlg, int row)
{
    const Row& r = kRows[row];
    const Range rg = range_of(row);
    // The edit takes no more characters than the range calls for.
    SendDlgItemMessageW(hDlg, r.ids[EDIT], EM_LIMITTEXT, WPARAM(GetRangeDigitCount(rg.min, rg.max)), 0);
    SendDlgItemMessageW(hDlg, r.ids[SPIN], UDM_SETRANGE32, WPARAM(rg.min), LPARAM(rg.max));
    SendDlgItemMessageW(hDlg, r.ids[SLIDER], TBM_SETRANGEMIN, FALSE, rg.min);
    // Only the second range message asks for a redraw, so the slider is painted once with both
    // ends set.
    SendDlgItemMessageW(hDlg, r.ids[SLIDER], TBM_SETRANGEMAX, TRUE, rg.max);
    SendDlgItemMessageW(hDlg, r.ids[SLIDER], TBM_SETTICFREQ, 1, 0);
    SendDlgItemMessageW(hDlg, r.ids[SLIDER], TBM_SETPAGESIZE, 0, 1);
    SendDlgItemMessageW(hDlg, r.ids[SLIDER], TBM_SETLINESIZE, 0, 1);
    write_number(hDlg, r.ids[MIN_LABEL], "%d", rg.min);
    // The upper end is shown with a plus sign: a maximum of 3 reads "+3".
    write_number(hDlg, r.ids[MAX_LABEL], "+%d", rg.max);
    // A single acceleration step of 1 from second 0: holding the arrow down never makes the value
    // jump by more.
    UDACCEL accel{0, 1};
    SendDlgItemMessageW(hDlg, r.ids[SPIN], UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
}

// After opening and after Default. Without permission the rows and Default are locked: Default would
// otherwise reset values the user may not change.
void final_pass(HWND hDlg, PageContext ctx)
{
    ShowDlgItem(hDlg, IDC_DENSITY_UNIT, FALSE);
    // The unit text is hidden in either case; the lock below is for sheets without permission.
    if (IsSheetPermitted(ctx))
        return;
    for (const Row& r : kRows)
        for (int id : r.ids)
            if (HWND h = GetDlgItem(hDlg, id))
                EnableWindow(h, FALSE);
    if (HWND h = GetDlgItem(hDlg, IDC_DEFAULT))
        EnableWindow(h, FALSE);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    const PageContext ctx = InitDlgCommon(kDesc, hDlg, lParam);
    UpdateHintArea(hDlg, ctx, DLG_COLOR_ADJUST, TRUE);
    // With no document to edit, the dialog closes at once as if cancelled.
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (!pDoc) {
        EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    const LONG type = dialog_type();
    compact_layout(hDlg, type);
    for (int row = 0; row < ROWS; ++row)
        if (!row_shown(row, type))
            for (int id : kRows[row].ids) {
                // The rows left out are disabled as well as hidden.
                ShowDlgItem(hDlg, id, FALSE);
                EnableWindow(GetDlgItem(hDlg, id), FALSE);
            }
    // Ranges come before values, since the up-down control and the slider limit a position to the
    // range they have at that time. Hidden rows are prepared too.
    for (int row = 0; row < ROWS; ++row) setup_row(hDlg, row);
    load_rows(hDlg, pDoc);
    DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
    // Runs after the constraint check, so the lock is applied on top of whatever that check did to
    // the controls.
    final_pass(hDlg, ctx);
    return FALSE;
}

// The edit's text, cut at the first character that cannot be part of a number; a value in range is
// stored and moves the slider, anything else stores nothing.
void on_edit_change(HWND hDlg, int row)
{
    const Row& r = kRows[row];
    WCHAR sz[64] = {};
    GetDlgItemTextW(hDlg, r.ids[EDIT], sz, 64);
    FilterNumericEdit(hDlg, r.ids[EDIT], sz, TRUE, FALSE);
    LONG v = 0;
    OEMDEV* pDoc = GetSheetDocDMode(context_of(hDlg));
    // read_row fetches the text again because the filter may have shortened it, which leaves sz
    // out of date. While the user has typed only "-", the last valid value stays in the document.
    if (!pDoc || !read_row(hDlg, row, &v))
        return;
    set_field(pDoc, row, v);
    SendDlgItemMessageW(hDlg, r.ids[SLIDER], TBM_SETPOS, TRUE, v);
}

void on_slider(HWND hDlg, HWND hSlider)
{
    for (int row = 0; row < ROWS; ++row) {
        const Row& r = kRows[row];
        // WM_HSCROLL brings the slider's window handle and no control id, so the row is found by
        // comparing handles.
        if (GetDlgItem(hDlg, r.ids[SLIDER]) != hSlider)
            continue;
        const LRESULT pos = SendMessageW(hSlider, TBM_GETPOS, 0, 0);
        // The position goes through the up-down control into the edit, and read_row below takes it
        // from there.
        SendDlgItemMessageW(hDlg, r.ids[SPIN], UDM_SETPOS32, 0, LPARAM(pos));
        LONG v = 0;
        if (OEMDEV* pDoc = GetSheetDocDMode(context_of(hDlg)); pDoc && read_row(hDlg, row, &v))
            set_field(pDoc, row, v);
        return;
    }
}

// The first row of the checked set whose text is not a value of its range is reported.
bool check_row(HWND hDlg, OEMDEV* pDoc, int row)
{
    LONG v = 0;
    if (read_row(hDlg, row, &v)) {
        set_field(pDoc, row, v);
        return true;
    }
    const Range rg = range_of(row);
    // The warning names both ends of the range, and the focus then goes to the faulty edit so that
    // the user can correct it.
    MyMessageBox(hDlg, DLG_RANGE_CAPTION, DLG_RANGE_TEXT, kRows[row].nRangeEntry, MB_ICONWARNING, int(rg.min),
                 int(rg.max));
    FocusDlgItem(hDlg, kRows[row].ids[EDIT]);
    return false;
}

void on_ok(HWND hDlg)
{
    OEMDEV* pDoc = GetSheetDocDMode(context_of(hDlg));
    if (!pDoc) {
        EndDialog(hDlg, IDCANCEL);
        return;
    }
    // The && stops at the first row that fails, so the user gets one warning at a time and the
    // dialog stays open.
    const bool ok = dialog_type() == 2 ? check_row(hDlg, pDoc, DENSITY)
                                       : check_row(hDlg, pDoc, BRIGHTNESS) && check_row(hDlg, pDoc, CONTRAST);
    if (ok)
        EndDialog(hDlg, IDOK);
}

void on_default(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    if (HWND h = GetDlgItem(hDlg, IDC_DEFAULT); h && GetFocus() != h)
        FocusDlgItem(hDlg, IDC_DEFAULT);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const OEMDEV* pDef = GetSheetDefaultDMode(ctx);
    if (!pDoc || !pDef)
        return;
    bool differed = false;
    for (int row = 0; row < ROWS; ++row) {
        // The comparison must come before the store, which makes both fields equal. Rows that are
        // not shown are reset as well.
        differed |= field_of(pDoc, row) != field_of(pDef, row);
        set_field(pDoc, row, field_of(pDef, row));
    }
    load_rows(hDlg, pDoc);
    // Constraints and hints depend on the values, so they are run again only when a value really
    // changed.
    if (differed) {
        DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
        UpdateHintArea(hDlg, ctx, DLG_COLOR_ADJUST, TRUE);
    }
    final_pass(hDlg, ctx);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (code == EN_CHANGE) {
        for (int row = 0; row < ROWS; ++row)
            if (kRows[row].ids[EDIT] == id) {
                on_edit_change(hDlg, row);
                return TRUE;
            }
        return FALSE;
    }
    // BN_CLICKED is 0, the code that Enter and Esc also bring with IDOK and IDCANCEL, so both keys
    // are handled below.
    if (code != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDOK: on_ok(hDlg); return TRUE;
    case IDCANCEL: CancelDlgCommon(hDlg, context_of(hDlg)); return TRUE;
    case IDC_DEFAULT: on_default(hDlg); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

bool ParseWholeNumber(LPCWSTR psz, LONG* pv) { return psz && pv && parse_int_body(psz, pv); }

void SetupMonoDensityControls(HWND hDlg) { setup_row(hDlg, DENSITY); }

void ShowMonoDensity(HWND hDlg, const OEMDEV* pDoc)
{
    if (pDoc) load_row(hDlg, pDoc, DENSITY);
}

void OnMonoDensityEditChange(HWND hDlg) { on_edit_change(hDlg, DENSITY); }

// The search covers all three rows, but a slider id the dialog does not have gives a null handle
// and cannot match a real hSlider.
void OnMonoDensitySlider(HWND hDlg, HWND hSlider) { on_slider(hDlg, hSlider); }

INT_PTR CALLBACK ColorAdjustDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The common chain sees each message first; one it handles ends here with its result.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_COMMAND:
        return on_command(hDlg, wParam);
    case WM_HSCROLL:
        // A null lParam means a scroll bar of the dialog itself and not a slider.
        if (lParam)
            on_slider(hDlg, reinterpret_cast<HWND>(lParam));
        return FALSE;
    default:
        return FALSE;
    }
}
