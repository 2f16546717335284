// The two tab pages of the image shift dialogs of kinds 2 and 3: the pages interval of both sides,
// then the precise pages interval with its High Precision box and the outside offset (with its
// target in kind 3). A page refuses to be left while a field holds an invalid text.
#include <cstring>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/dialogs/layout/image_shift_dlg.h"
#include "dproc/model/units/page_numbers.h"
#include "dproc/services/windows/tab_pages.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/model/units/units.h"
#include "plat/gdi_icon.h"
#include "dproc/services/windows/window_help.h"

namespace {

constexpr LONG kNone = 99999;   // no finer value remembered

enum : int {
    IDC_HINT_ICON = 1015, IDC_PRECISION = 3378, IDC_TARGET_LABEL = 3751, IDC_TARGET = 3752,
    IDC_BACK_TARGET_LABEL = 3753, IDC_BACK_TARGET = 3754, ITEM_HEIGHT = 16,
};

// A PLAIN field reads and writes its own value pair. KIND3_OFFSET takes its range and number of
// decimals from the target, and BACK_OFFSET_COPY is not parsed into a value: its stored pair comes
// from the front offset.
enum Special : BYTE { PLAIN, KIND3_OFFSET, BACK_OFFSET_COPY };

// One row drives one edit field with its spin and range text. A spin id of 0 means the field has
// no spin, so code that sends spin messages to offset fields tests for it first.
struct PageEdit {
    int edit, spin, rangeText;
    ShiftFieldRef f;
    int range;
    LONG mult;   // the kind-3 intervals compare 0.01-mm values with a range stated in 0.1 mm
    BYTE scale;
    BOOL minus;
    // Base number of the range warning: on_leave adds the unit to it for kind 2 and passes it
    // unchanged for kind 3.
    int entry;
    Special special;
};

const ShiftFieldRef kFrontI = SHIFT_FIELD(ImgShiftFronSide, nInterval, nInterval_Inch);
const ShiftFieldRef kBackI = SHIFT_FIELD(ImgShiftBackSide, nInterval, nInterval_Inch);
const ShiftFieldRef kFrontI2 = SHIFT_FIELD(ImgShiftFronSide, nInterval2, nInterval2_Inch);
const ShiftFieldRef kBackI2 = SHIFT_FIELD(ImgShiftBackSide, nInterval2, nInterval2_Inch);
const ShiftFieldRef kFrontO = SHIFT_FIELD(ImgShiftFronSide, nOffset, nOffset_Inch);
const ShiftFieldRef kBackO = SHIFT_FIELD(ImgShiftBackSide, nOffset, nOffset_Inch);
// The zero in cbInch is also a mark: format_value tests it to tell the kind-3 back offset from the
// kind-2 one, so giving this field an inch part would change its display.
const ShiftFieldRef kFrontO3 = {kFrontO.dwMm, 0, 0};   // kind 3 keeps no inch companion of the offset
const ShiftFieldRef kBackO3 = {kBackO.dwMm, 0, 0};

// The row order is fixed, because copy_interval_to_back, on_edit and on_show take row 1 of a first
// tab as the back interval.
const PageEdit kPod1[] = {
    {1366, 1373, 1387, kFrontI, ISR_MFP_FRONT_I, 1, SHIFT_COARSE, TRUE, 44, PLAIN},
    {1369, 1375, 1389, kBackI, ISR_MFP_BACK_I, 1, SHIFT_COARSE, TRUE, 44, PLAIN},
};
// On a second tab row 2 must be the back interval and row 3 the back offset, as other methods
// index them directly. The front offset also has to precede row 3, because on_leave walks the rows
// in order and must store the front value before copying it.
const PageEdit kPod2[] = {
    {3384, 3386, 3388, kFrontI2, ISR_POD_FRONT_I, 1, SHIFT_PRECISE, TRUE, 44, PLAIN},
    {1368, 1374, 1388, kFrontO, ISR_MFP_FRONT_O, 1, SHIFT_COARSE, FALSE, 46, PLAIN},
    {3385, 3387, 3389, kBackI2, ISR_POD_BACK_I, 1, SHIFT_PRECISE, TRUE, 44, PLAIN},
    {1371, 0, 1391, kBackO, ISR_MFP_BACK_O, 1, SHIFT_COARSE, TRUE, 46, BACK_OFFSET_COPY},
};
// The factor 10 brings the table's limits to the 0.01 mm of these values: a table limit of 30
// becomes 300, which is 3.00 mm.
const PageEdit kPod21[] = {
    {1366, 1373, 1387, kFrontI, ISR_MFP_FRONT_I, 10, SHIFT_PRECISE, TRUE, 44, PLAIN},
    {1369, 1375, 1389, kBackI, ISR_MFP_BACK_I, 10, SHIFT_PRECISE, TRUE, 44, PLAIN},
};
const PageEdit kPod22[] = {
    {3384, 3386, 3388, kFrontI2, ISR_POD_FRONT_I, 1, SHIFT_PRECISE, TRUE, 44, PLAIN},
    {1368, 1374, 1388, kFrontO3, ISR_MFP_FRONT_O, 1, SHIFT_COARSE, FALSE, 46, KIND3_OFFSET},
    {3385, 3387, 3389, kBackI2, ISR_POD_BACK_I, 1, SHIFT_PRECISE, TRUE, 44, PLAIN},
    {1371, 0, 1391, kBackO3, ISR_NONE, 1, SHIFT_COARSE, TRUE, 46, BACK_OFFSET_COPY},
};
// The limits of a kind-3 offset for a single target, 0 to 50.00 mm.
constexpr ShiftRange kSingleOffset{0, 5000};   // 0.01 mm

struct PageDesc {
    int templateId;
    int kind;
    bool second;
    const PageEdit* edits;
    int nEdits;
    const int* stops;
};
const int kStops1[] = {3161, 3162, 3391, 0};
const int kStops31[] = {3161, 3162, 3391, 3458, 0};
const int kStops2[] = {3163, 3164, 3382, 3383, 3390, 3458, 0};
// The order matters in two places: the four exported procedures pick their page by position, and
// page_index uses the same position to find the page's tool-tip window.
const PageDesc kPages[] = {
    {DLG_SHIFT_POD_TAB1, 2, false, kPod1, 2, kStops1},
    {DLG_SHIFT_POD_TAB2, 2, true, kPod2, 4, kStops2},
    {DLG_SHIFT_POD2_TAB1, 3, false, kPod21, 2, kStops31},
    {DLG_SHIFT_POD2_TAB2, 3, true, kPod22, 4, kStops2},
};

HWND g_hPageTips[4];   // each page's constraint tool-tip window

// Without a device model this returns an empty static one, so callers can read a member without
// testing the pointer; on_show then finds no target rows and leaves the combo empty.
const UiDeviceModel& model()
{
    static const UiDeviceModel kModelNone{};
    return pUiDeviceModel ? *pUiDeviceModel : kModelNone;
}

// Works by address, so the argument must be a reference to an element of kPages itself; a copy of
// a row would give a meaningless index.
int page_index(const PageDesc& p) { return int(&p - kPages); }
PageContext ctx_of(HWND hPage) { return GetPageContext(hPage); }
OEMDEV* doc(HWND hPage) { return GetSheetDocDMode(ctx_of(hPage)); }
// The flag is kept in the front side's block but governs both sides. A missing document counts as
// precision off.
BOOL precision(const OEMDEV* d) { return d && d->ImgShiftFronSide.bImgShiftPOD_Precision; }
BOOL target_all(const OEMDEV* d) { return d && d->ImgShiftFronSide.bImgShiftPOD_Pageset == 1; }
HWND owner(HWND hPage) { return GetParent(hPage); }

// Returns null for an id that is not one of the page's edit fields, which is how page_proc tells
// edit notifications from those of other controls.
const PageEdit* find_edit(const PageDesc& p, int id)
{
    for (int i = 0; i < p.nEdits; ++i)
        if (p.edits[i].edit == id)
            return &p.edits[i];
    return nullptr;
}

// The field's range in its millimetre unit.
ShiftRange range_of(const PageEdit& e, const OEMDEV* d)
{
    // The kind-3 offset is set up in 0.01 mm; for all pages its reader holds it to the outside-offset
    // range, which the model gives in 0.1 mm, so the field shows, steps and takes the same range.
    if (e.special == KIND3_OFFSET && target_all(d)) {
        // The product is formed in 64 bits and then held to the 32-bit range: a limit of 300
        // becomes 3000, while 300000000 ends at 0x7FFFFFFF instead of wrapping to a negative
        // number.
        const ShiftRange o = g_ImgShiftRanges[ISR_MFP_FRONT_O];
        auto hundredths = [](LONG v) {
            const LONGLONG x = LONGLONG(v) * 10;
            return LONG(x > 0x7FFFFFFF ? 0x7FFFFFFF : x < -0x7FFFFFFF ? -0x7FFFFFFF : x);
        };
        return {hundredths(o.nMin), hundredths(o.nMax)};
    }
    if (e.special == KIND3_OFFSET)
        return kSingleOffset;
    // This row has no entry in the range table, so it must return before ISR_NONE is used as an
    // index below.
    if (e.special == BACK_OFFSET_COPY && e.range == ISR_NONE)
        return kSingleOffset;
    const ShiftRange r = g_ImgShiftRanges[e.range];
    auto scaled = [&](LONG v) {
        const LONGLONG x = LONGLONG(v) * e.mult;
        return LONG(x > 0x7FFFFFFF ? 0x7FFFFFFF : x < -0x7FFFFFFF ? -0x7FFFFFFF : x);
    };
    return {scaled(r.nMin), scaled(r.nMax)};
}

// The unit a page shows in: kind 2 the owner's radio, kind 3 millimetres.
int show_unit(const PageDesc& p, HWND hPage) { return p.kind == 3 ? SHIFT_UNIT_MM : ShiftShownUnit(owner(hPage), doc(hPage)); }

// Produces the text and the matching spin position together. The position counts in the last digit
// shown, so one spin step changes that digit: a stored 1234 for target all shows as 12.3 with
// position 123, and for a single target as 12.34 with position 1234.
void format_value(const PageEdit& e, const OEMDEV* d, int unit, LONG v, LPWSTR t, int cch, LONG* pPos)
{
    // The kind-3 offsets (no inch companion) show by the target: one decimal for all, two for single.
    if (e.special == KIND3_OFFSET || (e.special == BACK_OFFSET_COPY && e.f.cbInch == 0)) {
        if (target_all(d)) {
            FormatFixed1(v / 10, t, cch);
            *pPos = v / 10;
        } else {
            FormatFixed2(v, t, cch);
            *pPos = v;
        }
        return;
    }
    // A precise field hides its last digit while High Precision is off, so its position drops that
    // digit too: 1234 gives 123. on_spin multiplies by 10 again on the way back.
    FormatShiftValue(v, unit, e.scale, precision(d), t, cch);
    *pPos = e.scale == SHIFT_PRECISE && !precision(d) ? v / 10 : v;
}

// The value may come from a different field than the row's own, which lets a back field display
// the front value. Setting the text of a single-line edit raises EN_UPDATE, so on_edit runs for
// this field before the call returns.
void show_field(HWND hPage, const PageEdit& e, const ShiftFieldRef& from, int unit)
{
    const OEMDEV* d = doc(hPage);
    if (!d)
        return;
    WCHAR t[32] = {};
    LONG pos = 0;
    format_value(e, d, unit, GetShiftValue(d, from, unit), t, 32, &pos);
    SetDlgItemTextW(hPage, e.edit, t);
    // Precise fields use the 32-bit message, with the whole position in lParam. Coarse ones use
    // the 16-bit message, which carries a signed position in the low word, so it must lie within
    // -32768 to 32767.
    if (e.spin)
        SendDlgItemMessageW(hPage, e.spin, e.scale == SHIFT_PRECISE ? UDM_SETPOS32 : UDM_SETPOS, 0,
                            e.scale == SHIFT_PRECISE ? LPARAM(pos) : MAKELPARAM(WORD(SHORT(pos)), 0));
}

void show_edit(const PageDesc& p, HWND hPage, const PageEdit& e)
{
    show_field(hPage, e, e.f, show_unit(p, hPage));
}

// Returns 1 after storing the value pair and 0 when the text cannot be taken; in that case the
// document keeps its previous value. Callers that check input, such as on_leave, rely on this
// difference.
int read_edit(const PageDesc& p, HWND hPage, const PageEdit& e, BOOL bClamp)
{
    OEMDEV* d = doc(hPage);
    if (!d)
        return 0;
    WCHAR t[64] = {};
    GetDlgItemTextW(hPage, e.edit, t, 64);
    if (e.special == KIND3_OFFSET) {
        if (!t[0])
            return 0;
        const BOOL all = target_all(d);
        // For target all the value is compared in 0.1 mm with the unscaled table range and stored
        // times 10: 12.3 reads as 1230, is checked as 123 and is stored as 1230. For a single
        // target 12.34 reads as 12340 and is checked and stored as 1234.
        const LONG v = all ? ParseDecimalX100(t) / 10 : ParseDecimalX1000(t) / 10;
        const ShiftRange r = all ? g_ImgShiftRanges[ISR_MFP_FRONT_O] : kSingleOffset;
        if (v < r.nMin || v > r.nMax)
            return 0;
        SetShiftPair(d, e.f, all ? v * 10 : v, 0);
        return 1;
    }
    const ShiftRange r = range_of(e, d);
    // Clamping is requested for kind 2 when the caller asks for it, which on_show does during a
    // unit switch. Typing and leaving pass FALSE, so an out-of-range text is not pulled to a limit
    // behind the user's back.
    const ShiftReadRule rule{ShiftReadUnit(d), e.scale,        precision(d),  r.nMin, r.nMax,
                             p.kind == 2 && bClamp, g_nShiftUnitSwitch, p.kind == 2};
    LONG mm = 0, inch = 0;
    if (!ReadShiftText(t, rule, &mm, &inch))
        return 0;
    SetShiftPair(d, e.f, mm, inch);
    return 1;
}

// Copies the stored pair and not the text on the screen. While the front field holds an invalid
// text, the back offset therefore follows the last front value that could be read.
void copy_front_offset(HWND hPage)
{
    if (OEMDEV* d = doc(hPage))
        CopyShiftPair(d, kBackO, kFrontO);
}

// Formats both limits as the field itself would show them and allows as many characters as the
// longer text has. Limits of 0.00 and 50.00 give 5 characters; with a negative lower limit the
// sign is counted as well.
void format_limit(const PageEdit& e, const OEMDEV* d, int unit, LONG lo, LONG hi, HWND hPage)
{
    WCHAR a[32] = {}, b[32] = {};
    LONG pos = 0;
    format_value(e, d, unit, lo, a, 32, &pos);
    format_value(e, d, unit, hi, b, 32, &pos);
    const int la = lstrlenW(a), lb = lstrlenW(b);
    SendDlgItemMessageW(hPage, e.edit, EM_LIMITTEXT, WPARAM(la > lb ? la : lb), 0);
}

// Sets the text limit, spin range and range text of the page's fields. All three depend on unit,
// High Precision and target, so on_precision and on_target call this again after changing the
// flag.
void set_up_fields(const PageDesc& p, HWND hPage)
{
    const OEMDEV* d = doc(hPage);
    if (!d)
        return;
    const int unit = show_unit(p, hPage);
    const BOOL on = precision(d);
    for (int i = 0; i < p.nEdits; ++i) {
        const PageEdit& e = p.edits[i];
        const ShiftRange r = range_of(e, d);
        LONG lo = 0, hi = 0;
        ConvertShiftRange(e.special == KIND3_OFFSET ? SHIFT_UNIT_MM : unit, &lo, &hi, r.nMin, r.nMax);
        format_limit(e, d, unit, lo, hi, hPage);
        WCHAR t[SHIFT_TEXT_CCH] = {};
        if (e.special == KIND3_OFFSET || (p.kind == 3 && e.special == BACK_OFFSET_COPY)) {
            const BOOL all = target_all(d);
            // The spin range must count in the same steps as the position from format_value: for
            // target all an upper limit of 3000 becomes 300. UDM_SETRANGE expects the maximum in
            // the low word and the minimum in the high word. The range text below still gets the
            // undivided limits.
            if (e.spin)
                SendDlgItemMessageW(hPage, e.spin, UDM_SETRANGE, 0,
                                    MAKELPARAM(WORD(SHORT(all ? hi / 10 : hi)), WORD(SHORT(all ? lo / 10 : lo))));
            FormatMmRangeText(lo, hi, t, !all);
        } else if (e.scale == SHIFT_PRECISE) {
            // With High Precision off a step is ten stored units, so an upper limit of 300 becomes
            // 30 here, in line with the position that format_value reports.
            const LONG div = on ? 1 : 10;
            SendDlgItemMessageW(hPage, e.spin, UDM_SETRANGE32, WPARAM(lo / div), LPARAM(hi / div));
            if (p.kind == 3)
                FormatMmRangeText(lo, hi, t, on);
            else
                FormatPreciseRangeText(d, unit, lo, hi, t);
        } else {
            if (e.spin)
                SendDlgItemMessageW(hPage, e.spin, UDM_SETRANGE, 0, MAKELPARAM(WORD(SHORT(hi)), WORD(SHORT(lo))));
            FormatShiftRangeText(unit, lo, hi, t);
        }
        SetDlgItemTextW(hPage, e.rangeText, t);
    }
}

// The result says whether the control ended up enabled. With a feature table that is the table's
// answer, without one the request itself; update_enable passes it on so that the neighbouring
// controls follow the edit.
BOOL feature_on(HWND hPage, int templateId, int id, BOOL bOn)
{
    if (g_pFeatureTable)
        return EnableFeatureCtrl(hPage, templateId, 0, id, g_pFeatureTable, bOn);
    EnableWndIfVisible(GetDlgItem(hPage, id), bOn);
    return bOn;
}

void enable_ids(HWND hPage, std::initializer_list<int> ids, BOOL bOn)
{
    for (int id : ids)
        EnableWndIfVisible(GetDlgItem(hPage, id), bOn);
}

void update_enable(const PageDesc& p, HWND hPage)
{
    const OEMDEV* d = doc(hPage);
    if (!d)
        return;
    // The back interval can be edited in its own right when nDuplex is 1 or when the back side is
    // not set to follow the front automatically.
    const BOOL backFree = d->nDuplex == 1 || d->bImgShiftBackAuto == 0;
    if (!p.second) {
        // In kind 3 High Precision also locks this field, because on_edit then overwrites the back
        // interval with the front one. On the first tab of kind 2 the flag has no such effect.
        const BOOL on = (p.kind == 2 || !precision(d)) && backFree;
        const BOOL e = feature_on(hPage, p.templateId, 1369, on);
        enable_ids(hPage, {1603, 1375, 1389}, e);
        return;
    }
    // The back offset and its target just mirror the front side, so they stay disabled in every
    // state. The test skips ids that the page's template does not have.
    for (int id : {1605, 1371, 1391, int(IDC_BACK_TARGET_LABEL), int(IDC_BACK_TARGET)})
        if (HWND h = GetDlgItem(hPage, id))
            EnableWindow(h, FALSE);
    // On the second tab High Precision makes the back interval follow the front in both kinds, so
    // the field is locked there regardless of the kind.
    enable_ids(hPage, {3381, 3385, 3387, 3389}, !precision(d) && backFree);
}

void repaint(HWND hPage) { InvalidateRect(hPage, nullptr, TRUE); }

// The finer digit behind a coarser text survives switching the finer display off and on.
void reformat_precise(HWND hPage, int id, BOOL bFiner, int unit, LONG* pMm, LONG* pInch)
{
    WCHAR t[64] = {};
    GetDlgItemTextW(hPage, id, t, 64);
    if (!t[0])
        return;
    WCHAR out[32] = {};
    if (unit == SHIFT_UNIT_INCH) {
        // The same scheme in units of 0.0001 inch: 0.1234 is remembered as 1234 and shown as
        // 0.123; read back as 1230 it still agrees in its first digits, so 1234 returns.
        LONG v = ParseDecimalX10000(t);
        if (bFiner) {
            if (*pInch == kNone)
                *pInch = v;
            else if (v / 10 == *pInch / 10)
                v = *pInch;
            FormatFixed4(v, out, 32);
        } else {
            *pInch = v;
            FormatFixed4As3(v, out, 32);
        }
    } else {
        // Going coarser, 12.34 is remembered as 1234 and shown as 12.3. Going finer, 12.3 gives x
        // = 12300, and 12300 / 100 equals 1234 / 10, so 12.34 returns. If the user typed 12.5
        // meanwhile, 125 differs from 123 and the field shows 12.50.
        const LONG x = ParseDecimalX1000(t);
        LONG v = x / 10;
        if (bFiner) {
            if (*pMm == kNone)
                *pMm = v;
            else if (x / 100 == *pMm / 10)
                v = *pMm;
            FormatFixed2(v, out, 32);
        } else {
            *pMm = v;
            FormatFixed2As1(v, out, 32);
        }
    }
    // The new text comes back through EN_UPDATE to on_edit, which reads it into the document. The
    // callers must therefore have switched the flag before, so that it is read under the new
    // rules.
    SetDlgItemTextW(hPage, id, out);
}

// Takes the front interval from the document, so the front field has to be read first. It copies
// whether or not the back side follows automatically.
void copy_interval_to_back(const PageDesc& p, HWND hPage)
{
    OEMDEV* d = doc(hPage);
    if (!d)
        return;
    const PageEdit& back = p.second ? p.edits[2] : p.edits[1];
    CopyShiftPair(d, back.f, p.second ? kFrontI2 : kFrontI);
    show_field(hPage, back, back.f, show_unit(p, hPage));
}

// ---- page messages -------------------------------------------------------------------------

void on_show(const PageDesc& p, HWND hPage)
{
    const PageContext ctx = ctx_of(hPage);
    OEMDEV* d = doc(hPage);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!d)
        return;
    if (w)
        (p.second ? w->ImgShiftTab2Shown : w->ImgShiftTab1Shown) = 1;
    for (int i = 0; i < p.nEdits; ++i)
        if (p.edits[i].spin)
            SendDlgItemMessageW(hPage, p.edits[i].spin, UDM_SETBASE, 10, 0);
    // During a unit switch the fields' texts are read, with clamping, before the code below
    // replaces them in the unit now shown. The back offset is not parsed but copied, after the
    // front offset has been stored.
    if (p.kind == 2 && g_nShiftUnitSwitch) {
        for (int i = 0; i < p.nEdits; ++i)
            if (p.edits[i].special == PLAIN)
                read_edit(p, hPage, p.edits[i], TRUE);
        if (p.second)
            copy_front_offset(hPage);
    }
    // Ranges come before values, because an up-down control pulls a position outside its current
    // range to the nearest limit.
    set_up_fields(p, hPage);
    const int unit = show_unit(p, hPage);
    if (!p.second) {
        show_edit(p, hPage, p.edits[0]);
        // While High Precision ties the back interval to the front, the back field displays the
        // front value instead of its own stored one. The second tab does the same below.
        if (p.kind == 3 && precision(d))
            show_field(hPage, p.edits[1], kFrontI, unit);
        else
            show_edit(p, hPage, p.edits[1]);
    } else {
        show_edit(p, hPage, p.edits[0]);
        show_edit(p, hPage, p.edits[1]);
        show_field(hPage, p.edits[2], precision(d) ? kFrontI2 : p.edits[2].f, unit);
        show_field(hPage, p.edits[3], p.kind == 3 ? kFrontO3 : kFrontO, unit);
    }
    if (GetDlgItem(hPage, IDC_PRECISION))
        CheckDlgButton(hPage, IDC_PRECISION, precision(d) ? BST_CHECKED : BST_UNCHECKED);
    DoConstraintsEx(FALSE, hPage, g_hPageTips[page_index(p)], 0, -1, nullptr, 0);
    if (p.kind == 3 && p.second) {
        HWND hCombo = GetDlgItem(hPage, IDC_TARGET);
        SendMessageW(hCombo, CB_RESETCONTENT, 0, 0);
        int sel = -1;
        const OptionItem* rows = model().pImageShiftPOD_PageSet;
        // The rows are records of varying size: cb gives the number of bytes to the next one, and
        // an empty key ends the list.
        for (const OptionItem* r = rows; r && r->key[0];
             r = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(r) + r->cb)) {
            const int i = int(SendMessageW(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r->name)));
            // The item keeps a pointer to its row, which on_target and draw_target_row read later,
            // so the model's table must outlive the combo's contents.
            SendMessageW(hCombo, CB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(r));
            // The first row with the stored value wins. If none matches, sel stays -1, which
            // clears the selection and empties the back target text.
            if (r->value == d->ImgShiftFronSide.bImgShiftPOD_Pageset && sel < 0)
                sel = i;
            // A size of 0 would step to the same record for ever, so the list ends after this row.
            if (r->cb == 0)
                break;
        }
        SendMessageW(hCombo, CB_SETCURSEL, WPARAM(sel), 0);
        const auto* row = sel >= 0 ? reinterpret_cast<const OptionItem*>(SendMessageW(hCombo, CB_GETITEMDATA, WPARAM(sel), 0))
                                   : nullptr;
        SetDlgItemTextW(hPage, IDC_BACK_TARGET, row ? row->name : u"");
    }
    update_enable(p, hPage);
    repaint(hPage);
}

// Returns 1 to hold the user on the page and 0 to let the change go on. The check stops at the
// first bad field, warns and puts the focus there; rows before it have already been stored.
LRESULT on_leave(const PageDesc& p, HWND hPage)
{
    OEMDEV* d = doc(hPage);
    if (!d)
        return 0;
    const int unit = ShiftReadUnit(d);
    for (int i = 0; i < p.nEdits; ++i) {
        const PageEdit& e = p.edits[i];
        bool ok;
        if (e.special == BACK_OFFSET_COPY) {
            copy_front_offset(hPage);
            ok = CheckShiftNumberText(hPage, e.edit) != FALSE;
        } else {
            ok = read_edit(p, hPage, e, FALSE) && CheckShiftNumberText(hPage, e.edit);
        }
        if (ok)
            continue;
        ShiftRange r = range_of(e, d);
        if (e.special == KIND3_OFFSET)
            r = g_ImgShiftRanges[ISR_MFP_FRONT_O];
        LONG lo = 0, hi = 0;
        int entry = e.entry;
        // The table range of the first tab's intervals is already in 0.1 mm and is taken unscaled,
        // while ranges in 0.01 mm are divided: 5000 becomes 500. The front offset was replaced by
        // its table range just above and needs neither.
        if (p.kind == 3) {
            // Millimetres only; the ranges go to the warning in 0.1 mm.
            if (e.mult == 10)
                r = g_ImgShiftRanges[e.range];
            else if (e.scale == SHIFT_PRECISE || e.special == BACK_OFFSET_COPY)
                r = {r.nMin / 10, r.nMax / 10};
            lo = r.nMin;
            hi = r.nMax;
        } else {
            ConvertShiftRange(unit, &lo, &hi, r.nMin, r.nMax);
            // The warning for a precise field drops the last digit of the limits, except with High
            // Precision in inches, where all digits are kept.
            if (e.scale == SHIFT_PRECISE && !(precision(d) && unit == SHIFT_UNIT_INCH)) {
                lo /= 10;
                hi /= 10;
            }
            entry += unit;
        }
        ShowShiftRangeWarning(hPage, d, lo, hi, entry);
        FocusDlgItem(hPage, e.edit);
        return 1;
    }
    return 0;
}

LONG spin_pos(LPCWSTR t, void* pv)
{
    const auto* a = static_cast<const LONG*>(pv);   // unit, scale, precision, kind-3 offset, all
    // Must agree with the positions from format_value: 12.3 for target all gives 12300 / 100 =
    // 123, and 12.34 for a single target gives 12340 / 10 = 1234.
    if (a[3])
        return a[4] ? ParseDecimalX1000(t) / 100 : ParseDecimalX1000(t) / 10;
    return ShiftSpinPosition(t, int(a[0]), BYTE(a[1]), a[2]);
}

void edit_update(const PageDesc& p, HWND hPage, const PageEdit& e)
{
    const OEMDEV* d = doc(hPage);
    if (!d)
        return;
    // The order of these five values is the layout that spin_pos reads by index, so both have to
    // change together.
    LONG a[5] = {ShiftReadUnit(d), e.scale, precision(d), e.special == KIND3_OFFSET, target_all(d)};
    ShiftEditFilter(hPage, ctx_of(hPage), e.edit, e.spin, e.minus, spin_pos, a, e.scale == SHIFT_PRECISE);
    // Runs after the filter, so it sees the filtered text. The result is ignored on purpose of
    // typing: a half-typed number leaves the stored value as it was, and on_leave does the
    // refusing.
    read_edit(p, hPage, e, FALSE);
}

void on_edit(const PageDesc& p, HWND hPage, const PageEdit& e)
{
    OEMDEV* d = doc(hPage);
    if (!d)
        return;
    const PageContext ctx = ctx_of(hPage);
    if (e.special == BACK_OFFSET_COPY) {
        WCHAR t[64] = {};
        GetDlgItemTextW(hPage, e.edit, t, 64);
        FilterNumericEdit(hPage, e.edit, t, TRUE, TRUE);
        copy_front_offset(hPage);
        return;
    }
    edit_update(p, hPage, e);
    const int unit = ShiftReadUnit(d);
    const int hintId = p.kind == 3 ? p.templateId : DLG_IMAGE_SHIFT_MFP;
    if (e.edit == 1366 || e.edit == 3384) {
        const PageEdit& back = p.second ? p.edits[2] : p.edits[1];
        const ShiftFieldRef& front = e.f;
        if (d->bImgShiftBackAuto == 1) {
            // The back field is rewritten when its stored value differs from the front one, so its
            // text is not replaced without need.
            if (GetShiftValue(d, back.f, unit) != GetShiftValue(d, front, unit)) {
                CopyShiftPair(d, back.f, front);
                show_field(hPage, back, back.f, show_unit(p, hPage));
            }
            UpdateHintArea(hPage, ctx, hintId, TRUE);
        }
        // High Precision ties back to front even when automatic following is off. The first tab of
        // kind 2 is left out, which matches the field that update_enable leaves editable.
        if ((p.second || p.kind == 3) && precision(d)) {
            CopyShiftPair(d, back.f, front);
            show_field(hPage, back, back.f, show_unit(p, hPage));
        }
    } else if (e.edit == 1368) {
        // Shows the front offset in the back field; the EN_UPDATE this raises reaches the copy
        // branch above, which brings the stored back offset into line.
        show_field(hPage, p.edits[3], p.kind == 3 ? kFrontO3 : kFrontO, show_unit(p, hPage));
        if (d->bImgShiftBackAuto == 1)
            UpdateHintArea(hPage, ctx, hintId, TRUE);
    }
}

void on_precision(const PageDesc& p, HWND hPage)
{
    OEMDEV* d = doc(hPage);
    SheetWorkArea* w = GetSheetWorkArea(ctx_of(hPage));
    if (!d || !w)
        return;
    const BYTE old = d->ImgShiftFronSide.bImgShiftPOD_Precision;
    d->ImgShiftFronSide.bImgShiftPOD_Precision = IsDlgButtonChecked(hPage, IDC_PRECISION) == BST_CHECKED ? 1 : 0;
    // The check needs the new flag in the document, so the flag is written first and both it and
    // the box are put back on a refusal. The steps below run either way and use whichever value
    // stands.
    if (IsCheckRefused(DoConstraintsEx(FALSE, hPage, g_hPageTips[page_index(p)], IDC_PRECISION, -1, nullptr, 0))) {
        d->ImgShiftFronSide.bImgShiftPOD_Precision = old;
        CheckDlgButton(hPage, IDC_PRECISION, old ? BST_CHECKED : BST_UNCHECKED);
    }
    UpdateHintArea(hPage, ctx_of(hPage), p.templateId, TRUE);
    set_up_fields(p, hPage);
    const int id = p.second ? 3384 : 1366;
    reformat_precise(hPage, id, precision(d), ShiftReadUnit(d), &w->PreciseIntervalMm, &w->PreciseIntervalInch);
    // Has to follow the reformatting, since that is what stores the front interval this copies.
    copy_interval_to_back(p, hPage);
    update_enable(p, hPage);
    repaint(hPage);
}

void on_target(const PageDesc& p, HWND hPage)
{
    OEMDEV* d = doc(hPage);
    SheetWorkArea* w = GetSheetWorkArea(ctx_of(hPage));
    if (!d || !w)
        return;
    HWND hCombo = GetDlgItem(hPage, IDC_TARGET);
    const int sel = int(SendMessageW(hCombo, CB_GETCURSEL, 0, 0));
    const auto* row = sel >= 0 ? reinterpret_cast<const OptionItem*>(SendMessageW(hCombo, CB_GETITEMDATA, WPARAM(sel), 0))
                               : nullptr;
    if (!row)
        return;
    const BYTE old = d->ImgShiftFronSide.bImgShiftPOD_Pageset;
    d->ImgShiftFronSide.bImgShiftPOD_Pageset = BYTE(row->value);
    if (IsCheckRefused(DoConstraintsEx(FALSE, hPage, g_hPageTips[page_index(p)], IDC_TARGET, -1, nullptr, 0))) {
        d->ImgShiftFronSide.bImgShiftPOD_Pageset = old;
        // After a refusal the combo still shows the new choice, so the row with the old value is
        // looked up and selected again. row moves along with it, because its name becomes the back
        // target text below.
        const int n = int(SendMessageW(hCombo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            const auto* r = reinterpret_cast<const OptionItem*>(SendMessageW(hCombo, CB_GETITEMDATA, WPARAM(i), 0));
            if (r && r->value == old) {
                SendMessageW(hCombo, CB_SETCURSEL, WPARAM(i), 0);
                row = r;
                break;
            }
        }
    }
    UpdateHintArea(hPage, ctx_of(hPage), p.templateId, TRUE);
    set_up_fields(p, hPage);
    // Target all shows one decimal, target single two: the hidden digit comes back as for precision.
    LONG unusedInch = kNone;
    // With the unit fixed to millimetres the inch argument is not touched. A single offset of
    // 12.34 shows as 12.3 for target all and returns as 12.34 if the visible digits were not
    // changed.
    reformat_precise(hPage, 1368, !target_all(d), SHIFT_UNIT_MM, &w->PreciseOffsetMm, &unusedInch);
    SetDlgItemTextW(hPage, IDC_BACK_TARGET, row->name);
    update_enable(p, hPage);
    repaint(hPage);
}

void on_spin(const PageDesc& p, HWND hPage, const NMUPDOWN* nm)
{
    const OEMDEV* d = doc(hPage);
    if (!d)
        return;
    // The notification is matched to its row by the spin's window handle; one from any other
    // up-down control is ignored.
    const PageEdit* e = nullptr;
    for (int i = 0; i < p.nEdits; ++i)
        if (p.edits[i].spin && GetDlgItem(hPage, p.edits[i].spin) == nm->hdr.hwndFrom)
            e = &p.edits[i];
    if (!e)
        return;
    const BOOL r32 = e->scale == SHIFT_PRECISE;
    const LONG v = ShiftSpinTarget(nm->hdr.hwndFrom, nm, r32);
    WCHAR t[32] = {};
    // v counts in the last digit shown, as in format_value, so each branch formats it on that
    // scale. With High Precision off, a precise position of 123 is passed on as 1230.
    if (e->special == KIND3_OFFSET)
        (target_all(d) ? FormatFixed1 : FormatFixed2)(v, t, 32);
    else if (e->scale == SHIFT_PRECISE && !precision(d))
        FormatShiftValue(v * 10, ShiftReadUnit(d), SHIFT_PRECISE, FALSE, t, 32);
    else
        FormatShiftValue(v, ShiftReadUnit(d), e->scale, precision(d), t, 32);
    SetSpinBuddyText(nm->hdr.hwndFrom, ctx_of(hPage), t);
}

void draw_target_row(const DRAWITEMSTRUCT* di)
{
    // An item id of -1 means the combo has no item to draw, so itemData holds no row.
    if (di->itemID == UINT(-1))
        return;
    const auto* row = reinterpret_cast<const OptionItem*>(di->itemData);
    const bool selected = (di->itemState & ODS_SELECTED) != 0;
    if (HBRUSH br = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW))) {
        FillRect(di->hDC, &di->rcItem, br);
        DeleteObject(br);
    }
    RECT rc = di->rcItem;
    if (row && row->mark) {
        // An icon loaded with a null instance is a shared system icon and must not be destroyed
        // here, unlike the brush above.
        if (HICON h = LoadIconW(nullptr, MAKEINTRESOURCEW(OPTION_ICON_WARNING)))
            DrawIconEx(di->hDC, rc.left, rc.top, h, ITEM_HEIGHT, ITEM_HEIGHT, 0, nullptr, DI_NORMAL);
    }
    // The space for the icon is left free on rows without a mark too, so the names line up.
    rc.left += ITEM_HEIGHT + 2;
    if (row) {
        SetBkMode(di->hDC, TRANSPARENT);
        SetTextColor(di->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        DrawTextW(di->hDC, row->name, -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    if (di->itemState & ODS_FOCUS)
        DrawFocusRect(di->hDC, &di->rcItem);
}

BOOL on_init(const PageDesc& p, HWND hPage, LPARAM lParam)
{
    SetWindowLongPtrW(hPage, DWLP_USER, lParam);
    const PageContext ctx = ctx_of(hPage);
    // Clears the remembered digits when the second tab is created, so that digits from an earlier
    // run are not brought back.
    if (p.second)
        if (SheetWorkArea* w = GetSheetWorkArea(ctx))
            w->PreciseIntervalMm = w->PreciseIntervalInch = w->PreciseOffsetMm = w->PreciseOffsetInch = kNone;
    ReplaceDlgDispStringCmn(hPage, g_DispProperty0);
    // Record 0 captions the owner; a page takes only its controls' texts.
    const DispString* table = p.kind == 3 ? g_DispSetImgShiftPOD2 : g_DispSetImgShiftPOD;
    // The table serves both tabs, so an id that belongs to the other page yields a null handle and
    // is passed over. A record whose first id is 0 ends the table, and records without text leave
    // their controls as they are.
    for (const DispString* r = table + 1; r->ctrlIds[0] != 0; ++r)
        for (int i = 0; i < DISPSTR_MAX_IDS && r->ctrlIds[i] != 0 && r->text[0]; ++i)
            if (HWND hCtrl = r->ctrlIds[i] > 0 ? GetDlgItem(hPage, r->ctrlIds[i]) : nullptr)
                SetWindowTextW(hCtrl, r->text);
    CreateStopIconToolWnds(hPage);
    // Must come before the constraint check below, which is handed this window.
    g_hPageTips[page_index(p)] = CreateToolTipWnd(hPage);
    StoreStopIconRect(hPage, g_StopIconTable);
    DoConstraintsEx(FALSE, hPage, g_hPageTips[page_index(p)], 0, -1, nullptr, 0);
    UpdateHintArea(hPage, ctx, p.templateId, TRUE);
    // Copies the label after the display strings were applied, so the back label gets the final
    // text.
    if (p.kind == 3 && p.second) {
        WCHAR t[64] = {};
        GetDlgItemTextW(hPage, IDC_TARGET_LABEL, t, 64);
        SetDlgItemTextW(hPage, IDC_BACK_TARGET_LABEL, t);
    }
    // FALSE keeps the dialog manager from moving the focus into the page.
    return FALSE;
}

INT_PTR page_proc(const PageDesc& p, HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const DlgCommonDesc chain{p.templateId, p.kind == 3 && p.second, nullptr, nullptr, nullptr, 0, 0, nullptr, 0};
    INT_PTR r = 0;
    // The common chain sees a message first and may finish it. Help and context-menu messages
    // bypass it and end as unhandled, so default processing passes them to the parent window.
    if (uMsg != WM_HELP && uMsg != WM_CONTEXTMENU && RunDlgChainHead(chain, hPage, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_DRAWITEM: {
        const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!di)
            return FALSE;
        if (int(di->CtlID) == IDC_HINT_ICON)
            DrawConstraintIcon(di);
        else if (int(di->CtlID) == IDC_TARGET)
            draw_target_row(di);
        else
            ReqDrawStopInfoIcon(hPage, LONG(di->CtlID), di, g_StopIconTable);
        return TRUE;
    }
    case WM_MEASUREITEM:
        // For a fixed-height owner-drawn combo this message arrives before WM_INITDIALOG, so the
        // answer must not depend on anything on_init prepares.
        if (auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam); mi && int(mi->CtlID) == IDC_TARGET) {
            mi->itemHeight = ITEM_HEIGHT;
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY:
        if (const auto* hdr = reinterpret_cast<const NMHDR*>(lParam); hdr && hdr->code == UDN_DELTAPOS) {
            on_spin(p, hPage, reinterpret_cast<const NMUPDOWN*>(lParam));
            // A dialog procedure returns a notification's result through DWLP_MSGRESULT; 0 lets
            // the up-down control carry out its change.
            SetWindowLongPtrW(hPage, DWLP_MSGRESULT, 0);
            return TRUE;
        }
        return FALSE;
    case WM_INITDIALOG:
        return on_init(p, hPage, lParam);
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (const PageEdit* e = find_edit(p, id)) {
            // Other notifications from these edits are reported as handled without any action.
            if (code == EN_UPDATE)
                on_edit(p, hPage, *e);
            return TRUE;
        }
        if (id == IDC_PRECISION && code == BN_CLICKED) {
            on_precision(p, hPage);
            return TRUE;
        }
        if (id == IDC_TARGET && code == CBN_SELENDOK && p.kind == 3) {
            on_target(p, hPage);
            return TRUE;
        }
        return FALSE;
    }
    case UM_TABPAGE_SHOW:
        on_show(p, hPage);
        return TRUE;
    case UM_TABPAGE_LEAVE:
        // The nonzero result of on_leave reaches the sender through DWLP_MSGRESULT; the TRUE below
        // just says that the message was handled.
        SetWindowLongPtrW(hPage, DWLP_MSGRESULT, on_leave(p, hPage));
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// The index ties each procedure to its template in kPages, so reordering that table means changing
// these four lines as well.
INT_PTR ImgShiftPodTab1Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return page_proc(kPages[0], h, m, w, l); }
INT_PTR ImgShiftPodTab2Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return page_proc(kPages[1], h, m, w, l); }
INT_PTR ImgShiftPod2Tab1Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return page_proc(kPages[2], h, m, w, l); }
INT_PTR ImgShiftPod2Tab2Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return page_proc(kPages[3], h, m, w, l); }
