/*
 * Drives three colour dialogs with one procedure, run, each described by a constant Member of
 * control ids, field offsets, texts and switches. Each slider row ties a slider, an edit and a
 * spin control to one 16-bit field of the sheet's OEMDEV: typing updates the field and the slider,
 * moving the slider updates the edit and the field. Changes go into the document at once, so OK
 * only checks the texts, while Cancel relies on the backup kept at initialisation and released at
 * WM_DESTROY. The page context must be in DWLP_USER before a handler asks for the document.
 */
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "dproc/dialogs/colour/color_adjust_dlg.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/dialogs/copyprotect/copy_guard_dlgs.h"
#include "dproc/dialogs/copyprotect/copy_protect_settings.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/frame/dialogchain/own_backup.h"
#include "dproc/model/devmode/dmode_ops.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/dialogs/stamps/date_time_sample.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commctrl.h"

namespace {

enum : int { IDC_DEFAULT = 1032 };
constexpr int kColorItemHeight = 20;
constexpr LONG kContrastMin = -2, kContrastMax = 2;
constexpr int kMsgDensityRange = 94, kMsgContrastRange = 95;
constexpr LONG kKindRepeatableStamp = 4;

// One slider row: label, slider, edit, spin, then the minimum, zero and maximum labels.
struct SliderRow {
    int label, slider, edit, spin, minLabel, zeroLabel, maxLabel;
    const char* minKey;
    const char* maxKey;
};

struct Member {
    DlgCommonDesc desc;
    DispString* texts;
    // colorCheckId is the control id given to the constraint check and need not be that of the
    // list: kUnauthCopy checks as 2157 while its list is 2092.
    int colorLabel, colorList, colorCheckId;
    const char* colorTable;
    CopyColorDraw draw;
    size_t colorField, densityField;
    SliderRow density;
    SliderRow contrast;        // label 0: none
    int stopIcons[2];          // 0: none
    bool ownTip;               // the constraint check gets the dialog's own tool-tip window
    bool initCheck;            // the constraint check runs at initialisation
    const int* kindLocks;      // disabled while the kind is repeatable stamp, ended by 0
};

#define FIELD(f) offsetof(OEMDEV, f)
// Offset and size come from the field itself, so the spans follow a change of its type or place in
// OEMDEV.
#define SPAN(f) DlgFieldSpan{DWORD(offsetof(OEMDEV, f)), DWORD(sizeof(OEMDEV::f))}

const int kCPLocks[] = {2091, 2092, 2093, 2094, 2095, 2096, 2097, 2098, 2099, 2100, 2101, 2102, 2120, 2121, 1032, 0};
const int kSSLocks[] = {2104, 2105, 2106, 2108, 2109, 2110, 2111, 2112, 1032, 0};
const int kCGLocks[] = {3211, 3212, 3214, 3215, 3216, 3217, 3218, 3219, 3220, 3222,
                        3223, 3224, 3225, 3226, 3227, 3228, 1032, 0};
// The seven controls of the contrast row of kCopyGuard. They also stand in kCGLocks, so a changed
// id has to be changed in both.
const int kCGKindLocks[] = {3222, 3223, 3224, 3225, 3226, 3227, 3228, 0};

// Pairs of control id and help topic, ended by a pair of zeros.
const DWORD kCPHelp[] = {2091, 4932, 2092, 4932, 2093, 5810, 2094, 5810, 2095, 5810, 2096, 5810, 2097, 5810,
                         2098, 5810, 2099, 5820, 2100, 5820, 2101, 5820, 2102, 5820, 2120, 5820, 2121, 5820,
                         1032, 9510, 0,    0};
const DWORD kSSHelp[] = {2104, 4972, 2105, 4972, 2106, 5860, 2108, 5860, 2109, 5860, 2110, 5860,
                         2111, 5860, 2112, 5860, 1032, 9510, 0,    0};
const DWORD kCGHelp[] = {3211, 4933, 3212, 4933, 3214, 5811, 3215, 5811, 3216, 5811, 3217, 5811, 3219, 5811,
                         3220, 5811, 3222, 5821, 3223, 5821, 3224, 5821, 3225, 5821, 3226, 5821, 3228, 5821,
                         1032, 9510, 0,    0};

// Shared by kUnauthCopy and kCopyGuard, which edit the same three fields. The length is written as
// a number in each desc, so adding a span here means raising the 3 in both.
const DlgFieldSpan kCPDefaults[] = {SPAN(nCPE_CP_Color), SPAN(nCPE_CP_Density), SPAN(nCPE_CP_Contrast)};
const DlgFieldSpan kSSDefaults[] = {SPAN(nCPE_SS_Color), SPAN(nCPE_SS_Density)};

// Stands for a missing contrast row. The zero label is what the other functions test before they
// touch the row's controls.
const SliderRow kNoRow{0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

const Member kUnauthCopy{
    {DLG_CP_COLOR, TRUE, g_DispCPEColorSetting, kCPLocks, kCPHelp, 5800, IDC_DEFAULT, kCPDefaults, 3},
    g_DispCPEColorSetting, 2091, 2092, 2157, "CPE_CP_Color", CP_COLOR_BASIC,
    FIELD(nCPE_CP_Color), FIELD(nCPE_CP_Density),
    {2093, 2094, 2095, 2096, 2097, 2568, 2098, "CPE_CP_Density_Light", "CPE_CP_Density_Dark"},
    {2099, 2100, 2101, 2102, 2120, 2569, 2121, "CPE_CP_Contrast_Min", "CPE_CP_Contrast_Max"},
    {0, 0}, true, false, nullptr};

const Member kPatternString{
    {DLG_SS_COLOR, TRUE, g_DispSSColorSetting, kSSLocks, kSSHelp, 5850, IDC_DEFAULT, kSSDefaults, 2},
    g_DispSSColorSetting, 2104, 2105, 2105, "CPE_SS_Color", CP_COLOR_BASIC_NOICON,
    FIELD(nCPE_SS_Color), FIELD(nCPE_SS_Density),
    {2106, 2108, 2109, 2110, 2111, 2570, 2112, "CPE_SS_Density_Light", "CPE_SS_Density_Dark"},
    kNoRow, {0, 0}, false, false, nullptr};

// In the density row the minimum label is 3219 and the zero label 3218, so the ids do not ascend
// in the order of the SliderRow members; in the contrast row they do.
const Member kCopyGuard{
    {DLG_CG_COLOR, TRUE, g_DispCSEColorSetting, kCGLocks, kCGHelp, 5801, IDC_DEFAULT, kCPDefaults, 3},
    g_DispCSEColorSetting, 3211, 3212, 3200, "CSE_CP_Color", CP_COLOR_BASIC,
    FIELD(nCPE_CP_Color), FIELD(nCPE_CP_Density),
    {3214, 3215, 3216, 3217, 3219, 3218, 3220, "CSE_CP_Density_Light", "CSE_CP_Density_Dark"},
    {3222, 3223, 3224, 3225, 3226, 3227, 3228, "CSE_CP_Contrast_Min", "CSE_CP_Contrast_Max"},
    {3213, 3221}, true, true, kCGKindLocks};

#undef SPAN
#undef FIELD

PageContext ctx_of(HWND h) { return reinterpret_cast<PageContext>(GetWindowLongPtrW(h, DWLP_USER)); }
// The dialog's own tool-tip window is kept in the window's user data.
HWND tip_of(const Member& m, HWND h)
{
    return m.ownTip ? reinterpret_cast<HWND>(GetWindowLongPtrW(h, GWLP_USERDATA)) : nullptr;
}

SHORT get_short(const OEMDEV* d, size_t off)
{
    SHORT v;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(d) + off, sizeof v);
    return v;
}
// The value is cut to 16 bits, so callers pass only numbers that read_row has accepted.
void set_short(OEMDEV* d, size_t off, LONG v)
{
    const SHORT s = SHORT(v);
    std::memcpy(reinterpret_cast<BYTE*>(d) + off, &s, sizeof s);
}

// The row is recognised by its address. Pass a reference to the density or contrast inside m: a
// copy of the density row would be given the contrast range here and the contrast field in
// field_of.
void range_of(const Member& m, const SliderRow& r, LONG* pMin, LONG* pMax)
{
    if (&r == &m.density) {
        GetCopyDensityRange(r.edit, pMin, pMax);
    } else {
        *pMin = kContrastMin;
        *pMax = kContrastMax;
    }
}

size_t field_of(const Member& m, const SliderRow& r)
{
    // Only the density field differs between dialogs; contrast is the same OEMDEV field wherever
    // the row exists.
    return &r == &m.density ? m.densityField : offsetof(OEMDEV, nCPE_CP_Contrast);
}

// Judges the text in the edit, not the document. For contrast "-2" passes and "3" fails, but the 3
// may already be in *pv, so use the result only when this returns true.
bool read_row(const Member& m, HWND hDlg, const SliderRow& r, LONG* pv)
{
    WCHAR sz[16] = {};
    GetDlgItemTextW(hDlg, r.edit, sz, 16);
    LONG lo = 0, hi = 0;
    range_of(m, r, &lo, &hi);
    return ParseWholeNumber(sz, pv) && *pv >= lo && *pv <= hi;
}

void setup_row(const Member& m, HWND hDlg, const SliderRow& r)
{
    LONG lo = 0, hi = 0;
    range_of(m, r, &lo, &hi);
    // Two characters hold a sign and one digit. An entry such as "10" also fits and is left to the
    // range test.
    SendDlgItemMessageW(hDlg, r.edit, EM_LIMITTEXT, 2, 0);
    if (SendDlgItemMessageW(hDlg, r.spin, UDM_GETBASE, 0, 0) != 10)
        SendDlgItemMessageW(hDlg, r.spin, UDM_SETBASE, 10, 0);
    SendDlgItemMessageW(hDlg, r.spin, UDM_SETRANGE32, WPARAM(lo), LPARAM(hi));
    // The first message does not redraw and the second does, so the slider is painted once with
    // both limits in place.
    SendDlgItemMessageW(hDlg, r.slider, TBM_SETRANGEMIN, FALSE, lo);
    SendDlgItemMessageW(hDlg, r.slider, TBM_SETRANGEMAX, TRUE, hi);
    // Only the density limits are looked up at run time, so only their labels get numbers here;
    // the contrast limits are constants.
    if (&r == &m.density) {
        SetDlgItemDispNumber(hDlg, r.minKey, int(std::strlen(r.minKey)), m.texts, int(lo), r.minLabel, TRUE);
        SetDlgItemDispNumber(hDlg, r.maxKey, int(std::strlen(r.maxKey)), m.texts, int(hi), r.maxLabel, FALSE);
        CenterLabelOnSliderZero(hDlg, r.slider, r.zeroLabel);
    }
}

void show_row(HWND hDlg, const SliderRow& r, LONG v)
{
    SendDlgItemMessageW(hDlg, r.spin, UDM_SETPOS32, 0, v);
    WCHAR sz[16] = {};
    char a[16];
    // Sixteen characters suffice for any 32-bit value: "-2147483648" takes eleven and the
    // terminator. The widening below is a plain cast, which is enough for digits and a minus sign.
    std::snprintf(a, sizeof a, "%ld", long(v));
    for (int i = 0; a[i]; ++i)
        sz[i] = WCHAR(a[i]);
    // Setting the text raises EN_CHANGE, so on_edit_change runs inside this call and stores v if
    // it lies in the range.
    SetDlgItemTextW(hDlg, r.edit, sz);
    // TBM_SETPOS sends no WM_HSCROLL, so this does not call on_slider in turn.
    SendDlgItemMessageW(hDlg, r.slider, TBM_SETPOS, TRUE, v);
}

void show_values(const Member& m, HWND hDlg, const OEMDEV* d)
{
    SelectOptionComboValue(hDlg, m.colorList, LONG(get_short(d, m.colorField)), FALSE);
    show_row(hDlg, m.density, get_short(d, m.densityField));
    if (m.contrast.label)
        show_row(hDlg, m.contrast, d->nCPE_CP_Contrast);
}

void enable(const Member& m, HWND hDlg)
{
    const PageContext ctx = ctx_of(hDlg);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    // This step also enables controls, namely for every kind but the repeatable stamp. It
    // therefore comes before LockDlgCtrls; run afterwards, it would open controls which that call
    // had locked.
    if (m.kindLocks && d)
        for (const int* id = m.kindLocks; *id; ++id)
            EnableWindow(GetDlgItem(hDlg, *id), d->nCSE_CopyProtectOp != kKindRepeatableStamp);
    LockDlgCtrls(hDlg, ctx, m.desc.pLockIds);
    // The colour list never shows: its row is chosen elsewhere.
    for (int id : {m.colorLabel, m.colorList})
        EnableWindow(GetDlgItem(hDlg, id), FALSE);
}

BOOL on_init(const Member& m, HWND hDlg, LPARAM lParam)
{
    // Has to come first: ctx_of reads the context from here, on the next line and in the later
    // handlers.
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = ctx_of(hDlg);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, m.texts);
    if (m.stopIcons[0])
        StoreStopIconRect(hDlg, g_StopIconTable);
    CreateStopIconToolWnds(hDlg);
    const HWND hTip = CreateToolTipWnd(hDlg);
    // Must precede the opening check, where tip_of reads the handle back.
    if (m.ownTip)
        SetWindowLongPtrW(hDlg, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hTip));
    if (m.initCheck)
        DoConstraintsEx(FALSE, hDlg, tip_of(m, hDlg), 0, -1, nullptr, 0);
    // The backup must exist before the rows are set up and filled, because from then on an
    // EN_CHANGE writes into the document.
    KeepOwnBackup(hDlg, ctx);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) {
        EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    const HWND hList = GetDlgItem(hDlg, m.colorList);
    SendMessageW(hList, CB_RESETCONTENT, 0, 0);
    const OptionItem* t = FindStaticOptionTable(m.colorTable);
    // A missing table and one whose first key is empty both give an empty list. The first row
    // needs this test of its own, as NextOptionRow is asked only after a row has been added.
    for (const OptionItem* r = t && t->key[0] ? t : nullptr; r; r = NextOptionRow(r))
        AddOptionComboRow(hList, r);
    setup_row(m, hDlg, m.density);
    if (m.contrast.label)
        setup_row(m, hDlg, m.contrast);
    show_values(m, hDlg, d);
    enable(m, hDlg);
    ShowDlgItem(hDlg, m.colorLabel, FALSE);
    ShowDlgItem(hDlg, m.colorList, FALSE);
    return TRUE;
}

const SliderRow* row_of_edit(const Member& m, int id)
{
    if (id == m.density.edit)
        return &m.density;
    // The label test keeps id 0 from matching kNoRow, whose edit is 0 too.
    if (m.contrast.label && id == m.contrast.edit)
        return &m.contrast;
    return nullptr;
}

// A value typed is stored once it is a number of the range; until then nothing changes.
void on_edit_change(const Member& m, HWND hDlg, const SliderRow& r)
{
    WCHAR sz[16] = {};
    GetDlgItemTextW(hDlg, r.edit, sz, 16);
    // The buffer is not used after this; read_row fetches the text again and so sees the edit as
    // the filter left it.
    FilterNumericEdit(hDlg, r.edit, sz, TRUE, FALSE);
    LONG v = 0;
    OEMDEV* d = GetSheetDocDMode(ctx_of(hDlg));
    if (!d || !read_row(m, hDlg, r, &v))
        return;
    set_short(d, field_of(m, r), v);
    // Only the slider follows. Rewriting the edit here would raise EN_CHANGE again and disturb the
    // caret while the user types.
    SendDlgItemMessageW(hDlg, r.slider, TBM_SETPOS, TRUE, v);
}

void on_slider(const Member& m, HWND hDlg, HWND hSlider)
{
    // The loop takes pointers to the rows inside m, since range_of and field_of compare addresses.
    for (const SliderRow* r : {&m.density, &m.contrast}) {
        if (!r->label || GetDlgItem(hDlg, r->slider) != hSlider)
            continue;
        const LONG pos = LONG(SendMessageW(hSlider, TBM_GETPOS, 0, 0));
        show_row(hDlg, *r, pos);
        LONG v = 0;
        // The value is read back from the edit that show_row has just filled, so a slider position
        // passes the same range test as typed text.
        if (OEMDEV* d = GetSheetDocDMode(ctx_of(hDlg)); d && read_row(m, hDlg, *r, &v))
            set_short(d, field_of(m, *r), v);
        return;
    }
}

void on_color(const Member& m, HWND hDlg)
{
    OEMDEV* d = GetSheetDocDMode(ctx_of(hDlg));
    const OptionItem* r = GetOptionComboRow(hDlg, m.colorList);
    if (!d || !r)
        return;
    // Only the low byte of the row's value is stored: 0x0103 would become 3.
    const SHORT v = SHORT(r->value & 0xFF);
    SHORT* field = reinterpret_cast<SHORT*>(reinterpret_cast<BYTE*>(d) + m.colorField);
    // When the value is not stored, the list goes back to the colour that the document still
    // holds.
    if (!StoreCheckedField(m.desc, hDlg, ctx_of(hDlg), tip_of(m, hDlg), WORD(m.colorCheckId), field, &v, sizeof v))
        SelectOptionComboValue(hDlg, m.colorList, LONG(get_short(d, m.colorField)), FALSE);
    enable(m, hDlg);
}

// A row whose text is no number of its range keeps the dialog open, with its range message when
// the message has a text.
bool check_row(const Member& m, HWND hDlg, const SliderRow& r, int nMsg)
{
    LONG v = 0;
    if (read_row(m, hDlg, r, &v))
        return true;
    LONG lo = 0, hi = 0;
    range_of(m, r, &lo, &hi);
    // Starts out empty, so a message number without a text shows no box; the focus still goes to
    // the edit.
    WCHAR text[MSG_ENTRY_CCH] = {};
    GetMessageStr(nMsg, text, MSG_ENTRY_CCH);
    if (text[0])
        MyMessageBox(hDlg, DLG_RANGE_CAPTION, DLG_RANGE_TEXT, nMsg, MB_OK | MB_ICONWARNING, int(lo), int(hi));
    FocusDlgItem(hDlg, r.edit);
    return false;
}

// The colour list is hidden, so its selection is not asked for: the colour keeps its value.
void on_ok(const Member& m, HWND hDlg)
{
    // on_edit_change ignores text it cannot accept, so an edit may show "9" while the document
    // still holds the last valid value. Checking the texts here keeps OK from closing on such a
    // difference.
    if (!check_row(m, hDlg, m.density, kMsgDensityRange))
        return;
    if (m.contrast.label && !check_row(m, hDlg, m.contrast, kMsgContrastRange))
        return;
    EndDialog(hDlg, IDOK);
}

void on_default(const Member& m, HWND hDlg)
{
    const PageContext ctx = ctx_of(hDlg);
    FocusDlgItem(hDlg, IDC_DEFAULT);
    // Resets the fields listed in the desc's spans; the controls are then refreshed from the
    // document, which also removes an invalid text.
    DefaultDlgFields(m.desc, ctx);
    if (const OEMDEV* d = GetSheetDocDMode(ctx))
        show_values(m, hDlg, d);
    enable(m, hDlg);
}

INT_PTR run(const Member& m, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    if (RunDlgChainHead(m.desc, hDlg, uMsg, wParam, lParam, &result))
        return result;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(m, hDlg, lParam);
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (code == EN_CHANGE) {
            if (const SliderRow* r = row_of_edit(m, id))
                on_edit_change(m, hDlg, *r);
            return TRUE;
        }
        if (id == m.colorList && code == CBN_SELENDOK) {
            on_color(m, hDlg);
            return TRUE;
        }
        if (code != BN_CLICKED)
            return FALSE;
        switch (id) {
        case IDOK: on_ok(m, hDlg); return TRUE;
        case IDCANCEL: CancelWithOwnBackup(hDlg, ctx_of(hDlg)); return TRUE;
        case IDC_DEFAULT: on_default(m, hDlg); return TRUE;
        default: return FALSE;
        }
    }
    case WM_HSCROLL:
        // lParam is 0 when the message comes from a window's own scroll bar and not from a
        // control.
        if (lParam)
            on_slider(m, hDlg, reinterpret_cast<HWND>(lParam));
        return FALSE;
    case WM_MEASUREITEM:
        if (auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam); mi && mi->CtlID == UINT(m.colorList)) {
            mi->itemHeight = kColorItemHeight;
            return TRUE;
        }
        return FALSE;
    case WM_DRAWITEM:
        if (auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) {
            if (p->CtlID == UINT(m.colorList)) {
                DrawCopyColorItem(p, m.draw);
                return TRUE;
            }
            // Empty slots are 0 and must not be taken for a control.
            for (int id : m.stopIcons)
                if (id && p->CtlID == UINT(id)) {
                    ReqDrawStopInfoIcon(hDlg, id, p, g_StopIconTable);
                    return TRUE;
                }
        }
        return FALSE;
    case WM_DESTROY:
        // Reached after OK, after Cancel and after the early end in on_init, so the backup is
        // released on each of these ways out.
        ReleaseOwnBackup(hDlg);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

// The rule counts only if it has both bounds and they are in order. With a minimum of -3 and no
// maximum, the -3 is dropped as well and the range is -1 to 1.
void GetCopyDensityRange(int nEditId, LONG* pMin, LONG* pMax)
{
    const EditItemRule* r = GetEditItemRule(nEditId);
    if (r && r->nMinValue != EDIT_NO_BOUND && r->nMaxValue != EDIT_NO_BOUND && r->nMinValue <= r->nMaxValue) {
        *pMin = r->nMinValue;
        *pMax = r->nMaxValue;
        return;
    }
    *pMin = -1;
    *pMax = 1;
}

INT_PTR CALLBACK UnauthCopyColorDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return run(kUnauthCopy, hDlg, uMsg, wParam, lParam);
}

INT_PTR CALLBACK PatternStringColorDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return run(kPatternString, hDlg, uMsg, wParam, lParam);
}

INT_PTR CALLBACK CopyGuardColorDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return run(kCopyGuard, hDlg, uMsg, wParam, lParam);
}
