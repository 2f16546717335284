/*
 * Runs the dialog for the date, page number and numbering stamps in four template variants chosen
 * from the device model. Tables tie boxes and lists to fields of OEMDEV, so shared handlers can
 * store a change in the document block, have it checked and put the old value back on refusal.
 * After each change refresh works out the enabling from the block. The start edits are held to the
 * model's ranges, silently while typing and with a warning at OK. Formats, numbering details and,
 * on some models, the start number are edited in child dialogs, after whose OK the samples are
 * written again. Cancel relies on the backup taken during initialisation.
 */
#include "dproc/dialogs/stamps/date_time_page_edit_dlg.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/model/devmode/dmode_ops.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/model/units/page_numbers.h"
#include "dproc/dialogs/stamps/date_time_format_dlg.h"
#include "dproc/dialogs/stamps/date_time_sample.h"
#include "dproc/dialogs/stamps/numbering_dlg.h"
#include "dproc/dialogs/stamps/page_num_start_dlg.h"
#include "dproc/dialogs/stamps/stamp_dlg_state.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commctrl.h"

namespace {

enum : int {
    IDC_DATE_ON = 2237, IDC_DATE_FORMAT_LABEL = 2058, IDC_DATE_SAMPLE = 2059, IDC_DATE_EDIT = 2060,
    IDC_DATE_PAGES_LABEL = 1041, IDC_DATE_PAGES = 2238, IDC_DATE_COLOR_LABEL = 2063, IDC_DATE_COLOR = 2064,
    IDC_DATE_POS_LABEL = 2065, IDC_DATE_POS = 2066, IDC_DATE_OUTSIDE = 3733,
    IDC_PN_ON = 2239, IDC_START_PAGE_LABEL = 1604, IDC_START_PAGE = 2240, IDC_START_PAGE_SPIN = 1376,
    IDC_START_PAGE_RANGE = 1390, IDC_START_NUM_LABEL = 1606, IDC_START_NUM = 2241, IDC_START_NUM_SPIN = 1378,
    IDC_START_NUM_RANGE = 1392, IDC_PN_SAMPLE_LABEL = 2548, IDC_PN_SAMPLE = 2549, IDC_PN_SAMPLE_EDIT = 2550,
    IDC_COVER_ON = 2077, IDC_SKIP_LABEL = 2573, IDC_COVER = 1051, IDC_PN_COLOR_LABEL = 2079, IDC_PN_COLOR = 2080,
    IDC_PN_POS_LABEL = 2081, IDC_PN_POS = 2082, IDC_PN_OUTSIDE = 3734,
    IDC_NM_ON = 2602, IDC_NM_TYPE_LABEL = 1705, IDC_NM_TYPE = 1706, IDC_NM_SAMPLE_LABEL = 2604, IDC_NM_SAMPLE = 2605,
    IDC_NM_EDIT = 2606, IDC_NM_PAGES_LABEL = 2607, IDC_NM_PAGES = 2608, IDC_NM_COLOR_LABEL = 2609,
    IDC_NM_COLOR = 2610, IDC_NM_POS_LABEL = 2611, IDC_NM_POS = 2612, IDC_NM_OUTSIDE = 3735,
    IDC_DEFAULT = 1032,
};
#define MSG_START_PAGE_RANGE 97
#define MSG_START_NUM_RANGE 98
#define ICON_MARKED 32515

// Ended by 0 and shared by the four variants, so it also names controls that a given template
// lacks.
const int kLockIds[] = {2601, 1706, 2602, 2604, 2605, 2607, 2608, 2609, 2610, 2611, 2612, 2573, 1703, 2237, 2058,
                        2059, 1041, 2238, 2063, 2064, 2065, 2066, 1704, 2239, 1604, 2240, 1376, 1390, 1606, 2241,
                        1378, 1392, 2077, 1051, 2079, 2080, 2081, 2082, 1032, 0};
// Pairs of control id and help id, closed by a pair of zeros. The four arrays below differ only in
// their leading pair, which is the dialog's own.
#define HELP_TAIL                                                                                                   \
    2601, 4470, 2602, 4470, 1706, 5440, 2604, 4475, 2605, 4475, 2606, 4476, 2607, 4480, 2608, 4480, 2609, 4485,     \
        2610, 4485, 2611, 4490, 2612, 4490, 3733, 4400, 3734, 4400, 3735, 4400, 2237, 4410, 2058, 4420, 2060, 4430, \
        1041, 4440, 2238, 4440, 2063, 4450, 2064, 4450, 2065, 4460, 2066, 4460, 2239, 4500, 1604, 4510, 2240, 4510, \
        1376, 4510, 1390, 4510, 1606, 4520, 2241, 4520, 1378, 4520, 1392, 4520, 2548, 4521, 2549, 4521, 2550, 4522, \
        2077, 4530, 1051, 4530, 2573, 4530, 2079, 4540, 2080, 4540, 2081, 4550, 2082, 4550, 1032, 9510,             \
        1703, DWORD(-1), 1704, DWORD(-1), 0, 0
const DWORD kHelp1[] = {DLG_DATE_TIME_PAGE_1, 4400, HELP_TAIL};
const DWORD kHelp2[] = {DLG_DATE_TIME_PAGE_2, 4400, HELP_TAIL};
const DWORD kHelp3[] = {DLG_DATE_TIME_PAGE_3, 4400, HELP_TAIL};
const DWORD kHelp4[] = {DLG_DATE_TIME_PAGE_4, 4400, HELP_TAIL};
#undef HELP_TAIL
// Indexed by the variant number minus one, so the order of the rows must follow the variant
// numbers.
const DlgCommonDesc kDescs[4] = {
    {DLG_DATE_TIME_PAGE_1, TRUE, g_DispDateTimePageEdit1, kLockIds, kHelp1, 4400, IDC_DEFAULT, nullptr, 0},
    {DLG_DATE_TIME_PAGE_2, TRUE, g_DispDateTimePageEdit2, kLockIds, kHelp2, 4400, IDC_DEFAULT, nullptr, 0},
    {DLG_DATE_TIME_PAGE_3, TRUE, g_DispDateTimePageEdit3, kLockIds, kHelp3, 4400, IDC_DEFAULT, nullptr, 0},
    {DLG_DATE_TIME_PAGE_4, TRUE, g_DispDateTimePageEdit4, kLockIds, kHelp4, 4400, IDC_DEFAULT, nullptr, 0},
};

// Must come out as 1 to 4, because desc() uses it as an index without a test. It is worked out
// again at each call, so the device model must stay the same while the dialog is open.
int variant() { return DateTimePageVariant(pUiDeviceModel); }
const DlgCommonDesc& desc() { return kDescs[variant() - 1]; }
int tpl() { return desc().nTemplateId; }
// The start number is typed (an edit) rather than set in the page number start dialog.
bool start_num_typed() { return variant() == 2 || !pUiDeviceModel || pUiDeviceModel->nPageNumberType != 2; }
// The exact opposite of start_num_typed: true only for a model of page number type 2 outside
// variant 2. So one form of the start number is in use at any time, and without a device model it
// is the typed one.
bool pn_sample_shown() { return variant() != 2 && pUiDeviceModel && pUiDeviceModel->nPageNumberType == 2; }
// A missing device model counts as having no colour lists.
bool colour_lists_on() { return pUiDeviceModel && pUiDeviceModel->nDateTimePageColor != 0; }

PageContext context_of(HWND hDlg) { return reinterpret_cast<PageContext>(GetWindowLongPtrW(hDlg, DWLP_USER)); }
HWND tip_of(HWND hDlg)
{
    const StampDlgState* s = StampDlgStateOf(hDlg);
    return s ? s->hTip : nullptr;
}

// A field of OEMDEV of one, two or four bytes, read and written without alignment.
struct Field {
    // cb must be 1, 2 or 4; get and put treat any other size as four bytes.
    size_t off;
    BYTE cb;
};
// Offset and size are both taken from the member, so the tables follow when a field moves or
// changes between the supported widths.
#define FIELD(f) Field{offsetof(OEMDEV, f), BYTE(sizeof(OEMDEV::f))}
#define DTP(f) Field{offsetof(OEMDEV, DateTimePageNo.f), BYTE(sizeof(DateTimePageNoInfo::f))}

// A single byte is read unsigned, the wider fields signed: a byte of 0xFF gives 255, but a word of
// 0xFFFF gives -1.
LONG get(const OEMDEV* pDoc, Field f)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(pDoc) + f.off;
    if (f.cb == 1)
        return *p;
    if (f.cb == 2) {
        SHORT v;
        std::memcpy(&v, p, 2);
        return v;
    }
    LONG v;
    std::memcpy(&v, p, 4);
    return v;
}
// Stores the low bytes of v without a range test, so 300 put into a one-byte field becomes 44.
// Callers have to check the range first.
void put(OEMDEV* pDoc, Field f, LONG v)
{
    BYTE* p = reinterpret_cast<BYTE*>(pDoc) + f.off;
    if (f.cb == 1) {
        *p = BYTE(v);
    } else if (f.cb == 2) {
        const SHORT s = SHORT(v);
        std::memcpy(p, &s, 2);
    } else {
        std::memcpy(p, &v, 4);
    }
}

// A list, the field it edits, its built-in table and how its items are drawn.
enum Draw : BYTE { PLAIN, SWATCH, NM_SWATCH, POSITION };
struct List {
    int id;
    Field field;
    const char* table;
    Draw draw;
};
// A row here covers filling, showing, change handling, drawing and measuring of a list. refresh,
// on_ok and on_default name their controls and fields themselves and have to be extended
// separately.
const List kLists[] = {
    {IDC_DATE_PAGES, DTP(nDT_PagetoPrint), "DPE_DateTimePagetoPrint", PLAIN},
    {IDC_DATE_COLOR, DTP(nDT_Color), "DPE_DateTimeColor", SWATCH},
    {IDC_DATE_POS, DTP(nDT_Position), "DPE_DateTimePosition", POSITION},
    {IDC_COVER, DTP(nPN_PrintCover), nullptr, PLAIN},   // the cover table in variant 1, else the skip table
    {IDC_PN_COLOR, DTP(nPN_PrintNumColor), "DPE_PageNumColor", SWATCH},
    {IDC_PN_POS, DTP(nPN_PrintNumPos), "DPE_PageNumPosition", POSITION},
    {IDC_NM_TYPE, FIELD(nNumberingType), "NME_Type", PLAIN},
    {IDC_NM_PAGES, DTP(nNM_PagetoPrint), "DPE_Numbering_PagetoPrint", PLAIN},
    {IDC_NM_COLOR, DTP(nNM_Color), "DPE_NumberingColor", NM_SWATCH},
    {IDC_NM_POS, DTP(nNM_Position), "DPE_NumberingPosition", POSITION},
};
// Null for an id that is no list of this dialog; on_command and on_draw use that as their test.
const List* list_of(int id)
{
    for (const List& l : kLists)
        if (l.id == id)
            return &l;
    return nullptr;
}

struct Check {
    int id;
    Field field;
};
// The cover box is listed so that it is shown and dispatched like the others, but on_check gives
// it a branch of its own.
const Check kChecks[] = {
    {IDC_DATE_ON, DTP(bDateTime)},          {IDC_PN_ON, DTP(bPageNo)},
    {IDC_NM_ON, DTP(bNumbering)},           {IDC_DATE_OUTSIDE, DTP(bDT_PrintToOutside)},
    {IDC_PN_OUTSIDE, DTP(bPN_PrintToOutside)}, {IDC_NM_OUTSIDE, DTP(bNM_PrintToOutside)},
    {IDC_COVER_ON, DTP(bPN_PrintCoverCK)},
};

// The templates differ in their controls, so shared code asks for the control itself instead of
// listing variants.
bool has(HWND hDlg, int id) { return GetDlgItem(hDlg, id) != nullptr; }
bool checked(HWND hDlg, int id) { return IsDlgButtonChecked(hDlg, id) == BST_CHECKED; }

// Without a device model both start ranges are 0 to 0, and zero is then the only number accepted.
void range_start_page(LONG* lo, LONG* hi)
{
    *lo = pUiDeviceModel ? pUiDeviceModel->nPageNumStartPageMin : 0;
    *hi = pUiDeviceModel ? pUiDeviceModel->nPageNumStartPageMax : 0;
}
void range_start_num(LONG* lo, LONG* hi)
{
    *lo = pUiDeviceModel ? pUiDeviceModel->nPageNumStartNumMin : 0;
    *hi = pUiDeviceModel ? pUiDeviceModel->nPageNumStartNumMax : 0;
}

// The text read unsigned: digits only, else it lies outside every range.
bool parse_unsigned_in(HWND hDlg, int id, LONG lo, LONG hi)
{
    LONG v = 0;
    // Room for one character and the terminator, which is enough to see a leading minus.
    WCHAR sz[2] = {};
    GetDlgItemTextW(hDlg, id, sz, 2);
    return sz[0] != u'-' && ReadDlgSignedInt(hDlg, id, &v) && v >= lo && v <= hi;
}

// SetDlgItemInt makes the edit send EN_CHANGE before it returns. The guard keeps on_command from
// taking this write for typing, which would store and check the value again.
void set_int_quiet(HWND hDlg, int id, LONG v)
{
    QuietStampDlg quiet(hDlg);
    SetDlgItemInt(hDlg, id, UINT(v), TRUE);
}

void set_check(HWND hDlg, int id, LONG v) { CheckDlgButton(hDlg, id, v ? BST_CHECKED : BST_UNCHECKED); }

void fill_lists(HWND hDlg)
{
    for (const List& l : kLists) {
        const HWND h = GetDlgItem(hDlg, l.id);
        if (!h)
            continue;
        SendMessageW(h, CB_RESETCONTENT, 0, 0);
        const char* name = l.table ? l.table : variant() == 1 ? "DPE_PageNumPrintCover" : "DPE_PageNumSkipPages";
        const OptionItem* t = FindStaticOptionTable(name);
        for (const OptionItem* p = t && t->key[0] ? t : nullptr; p; p = NextOptionRow(p))
            AddOptionComboRow(h, p);
    }
}

// The lists keep the low byte of a row's value, also in two-byte fields.
void select_list(HWND hDlg, const List& l, const OEMDEV* pDoc)
{
    SelectOptionComboValue(hDlg, l.id, get(pDoc, l.field), FALSE);
}

void write_numbering_sample(HWND hDlg, const OEMDEV* pDoc)
{
    if (!has(hDlg, IDC_NM_SAMPLE))
        return;
    WCHAR sz[64] = {};
    FormatNumberingSample(pDoc, sz);
    QuietStampDlg quiet(hDlg);
    SetDlgItemTextW(hDlg, IDC_NM_SAMPLE, sz);
}

void write_pn_sample(HWND hDlg)
{
    if (pn_sample_shown())
        SetPageNumberSample(hDlg, context_of(hDlg), IDC_PN_SAMPLE);
}

void show_values(HWND hDlg, const OEMDEV* pDoc)
{
    for (const Check& c : kChecks)
        if (has(hDlg, c.id))
            set_check(hDlg, c.id, get(pDoc, c.field));
    for (const List& l : kLists)
        if (has(hDlg, l.id))
            select_list(hDlg, l, pDoc);
    // Both start values go through the quiet setter, so that filling the dialog does not count as
    // an edit.
    set_int_quiet(hDlg, IDC_START_PAGE, pDoc->DateTimePageNo.nPN_StartPage);
    if (start_num_typed())
        set_int_quiet(hDlg, IDC_START_NUM, pDoc->DateTimePageNo.nPN_StartNum);
    write_numbering_sample(hDlg, pDoc);
}

// The control follows the feature's state on the variant's template (flag off: disabled), and its
// label and companions the same way. Whether it came out enabled.
BOOL enable_feature(HWND hDlg, int id, BOOL flag, std::initializer_list<int> followers = {})
{
    // Without a feature table the flag alone decides. With one, the followers take the returned
    // state and not the flag, so a label stays in step with its control when the table decides
    // otherwise.
    BOOL on = flag;
    if (g_pFeatureTable)
        on = EnableFeatureCtrl(hDlg, tpl(), 0, id, g_pFeatureTable, flag);
    else
        EnableWndIfVisible(GetDlgItem(hDlg, id), flag);
    for (int f : followers)
        EnableWndIfVisible(GetDlgItem(hDlg, f), on);
    return on;
}
// Works on hidden controls too, unlike EnableWndIfVisible. An id missing from the template gives a
// null window, for which EnableWindow simply fails.
void disable(HWND hDlg, std::initializer_list<int> ids)
{
    for (int id : ids)
        EnableWindow(GetDlgItem(hDlg, id), FALSE);
}

void write_date_sample(HWND hDlg, const OEMDEV* pDoc)
{
    WCHAR sz[DATE_TIME_SAMPLE_CCH] = {};
    // When the record yields no sample, the previous text stays in place.
    if (has(hDlg, IDC_DATE_SAMPLE) && FormatDateTimeRecordSample(pDoc->DPE_DateTime, sz)) {
        QuietStampDlg quiet(hDlg);
        SetDlgItemTextW(hDlg, IDC_DATE_SAMPLE, sz);
    }
}

// Takes the three group switches from the block, not from their boxes, so a caller must have
// stored a new state, or put the old one back, before calling this. The cover box is the
// exception: it is read from the control, because on_check does not store its state.
void refresh(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (!pDoc)
        return;
    const int v = variant();
    const DateTimePageNoInfo& d = pDoc->DateTimePageNo;
    write_date_sample(hDlg, pDoc);

    const BOOL nm = d.bNumbering != 0;
    // Only variants 3 and 4 handle the numbering group. The type list and the outside box belong
    // to 4 and the colour list to 3; in 4 the colour stays disabled whatever the switch says.
    if (v == 3 || v == 4) {
        if (v == 4)
            enable_feature(hDlg, IDC_NM_TYPE, nm, {IDC_NM_TYPE_LABEL});
        enable_feature(hDlg, IDC_NM_SAMPLE, nm, {IDC_NM_SAMPLE_LABEL});
        enable_feature(hDlg, IDC_NM_EDIT, nm);
        enable_feature(hDlg, IDC_NM_PAGES, nm, {IDC_NM_PAGES_LABEL});
        if (v == 3)
            enable_feature(hDlg, IDC_NM_COLOR, nm, {IDC_NM_COLOR_LABEL});
        else
            disable(hDlg, {IDC_NM_COLOR, IDC_NM_COLOR_LABEL});
        enable_feature(hDlg, IDC_NM_POS, nm, {IDC_NM_POS_LABEL});
        if (v == 4)
            enable_feature(hDlg, IDC_NM_OUTSIDE, nm);
    }

    const BOOL dt = d.bDateTime != 0;
    // Variant 2 handles just the pages list of the date group, and on_ok likewise skips colour,
    // position and outside there.
    if (v == 2) {
        enable_feature(hDlg, IDC_DATE_PAGES, dt, {IDC_DATE_PAGES_LABEL});
    } else {
        enable_feature(hDlg, IDC_DATE_SAMPLE, dt, {IDC_DATE_FORMAT_LABEL});
        enable_feature(hDlg, IDC_DATE_EDIT, dt);
        enable_feature(hDlg, IDC_DATE_PAGES, dt, {IDC_DATE_PAGES_LABEL});
        if (v == 4)
            disable(hDlg, {IDC_DATE_COLOR, IDC_DATE_COLOR_LABEL});
        else
            enable_feature(hDlg, IDC_DATE_COLOR, dt, {IDC_DATE_COLOR_LABEL});
        enable_feature(hDlg, IDC_DATE_POS, dt, {IDC_DATE_POS_LABEL});
        if (v == 4)
            enable_feature(hDlg, IDC_DATE_OUTSIDE, dt);
    }

    const BOOL pn = d.bPageNo != 0;
    // In variant 2 the skip label follows the start page; in variants 3 and 4 it follows the list
    // itself, further down.
    if (v == 2)
        enable_feature(hDlg, IDC_START_PAGE, pn,
                       {IDC_START_PAGE_LABEL, IDC_START_PAGE_SPIN, IDC_START_PAGE_RANGE, IDC_SKIP_LABEL});
    else
        enable_feature(hDlg, IDC_START_PAGE, pn, {IDC_START_PAGE_LABEL, IDC_START_PAGE_SPIN, IDC_START_PAGE_RANGE});
    if (v == 1 || v == 2) {
        if (start_num_typed())
            enable_feature(hDlg, IDC_START_NUM, pn, {IDC_START_NUM_LABEL, IDC_START_NUM_SPIN, IDC_START_NUM_RANGE});
        else
            enable_feature(hDlg, IDC_PN_SAMPLE, pn, {IDC_PN_SAMPLE_LABEL, IDC_PN_SAMPLE_EDIT});
        // The cover list follows the cover box's feature; variant 2 lacks the box but not its feature.
        const BOOL cover = enable_feature(hDlg, IDC_COVER_ON, pn);
        // With page numbers on, the feature enabled and the box clear, variant 1 disables the
        // list. Variant 2 enables it in the same state, since the box is not asked there.
        EnableWndIfVisible(GetDlgItem(hDlg, IDC_COVER), cover && (v == 2 || checked(hDlg, IDC_COVER_ON)));
    } else {
        if (pn_sample_shown())
            enable_feature(hDlg, IDC_PN_SAMPLE, pn, {IDC_START_NUM_LABEL, IDC_PN_SAMPLE_EDIT});
        enable_feature(hDlg, IDC_COVER, pn, {IDC_SKIP_LABEL});
        if (v == 4)
            enable_feature(hDlg, IDC_PN_OUTSIDE, pn);
    }
    if (v == 1 || v == 3)
        enable_feature(hDlg, IDC_PN_COLOR, pn, {IDC_PN_COLOR_LABEL});
    else if (v == 4)
        disable(hDlg, {IDC_PN_COLOR, IDC_PN_COLOR_LABEL});
    if (v != 2)
        enable_feature(hDlg, IDC_PN_POS, pn, {IDC_PN_POS_LABEL});

    // The steps from here on take enabling away, so they have to follow the enable_feature calls
    // above, which would otherwise switch the same controls on again.
    LockDlgCtrls(hDlg, ctx, kLockIds);
    // The printer is asked only when the model has no page colours. on_init hides the colour
    // controls in that case, so on a mono driver they end up both hidden and disabled.
    if (!colour_lists_on() && dmode::IsMonoDriver(GetSheetPrinter(ctx), nullptr))
        disable(hDlg, {IDC_NM_COLOR_LABEL, IDC_NM_COLOR, IDC_DATE_COLOR_LABEL, IDC_DATE_COLOR, IDC_PN_COLOR_LABEL,
                       IDC_PN_COLOR});
    // Variant 4 shows the three switches only; they are set where the stamps are chosen.
    if (v == 4)
        disable(hDlg, {IDC_NM_ON, IDC_DATE_ON, IDC_PN_ON});
}

// The value itself is not passed, so callers write it to the block first and keep the old one to
// put back on refusal.
LONG check_ctrl(HWND hDlg, int id, HWND hTip, LONG nRepaint = 0)
{
    return DoConstraintsEx(FALSE, hDlg, hTip, WORD(id), -1, nullptr, nRepaint);
}
// Names no control and drops the result, so no value is put back after it; edits that can be
// refused go through check_ctrl.
void check_all(HWND hDlg) { DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0); }

// Ids without a control in the current template are passed over, so callers can name lists of
// several variants at once.
void reselect(HWND hDlg, const OEMDEV* pDoc, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (const List* l = list_of(id); l && has(hDlg, id))
            select_list(hDlg, *l, pDoc);
}

// Page number off: edits holding what OK would refuse go back to the default so that OK can pass.
void page_number_switch(HWND hDlg, OEMDEV* pDoc)
{
    const PageContext ctx = context_of(hDlg);
    pDoc->DateTimePageNo.bPageNo = checked(hDlg, IDC_PN_ON) ? 1 : 0;
    // OK tests the start edits even while page numbers are off, so text it would refuse is
    // replaced only in that state. With page numbers on, the text stays and the user gets the
    // range warning at OK.
    if (pDoc->DateTimePageNo.bPageNo)
        return;
    const OEMDEV* pDef = GetSheetDefaultDMode(ctx);
    if (!pDef)
        return;
    struct Edit {
        int id;
        Field field;
        void (*range)(LONG*, LONG*);
        bool used;
    };
    const Edit edits[] = {{IDC_START_PAGE, DTP(nPN_StartPage), range_start_page, true},
                          {IDC_START_NUM, DTP(nPN_StartNum), range_start_num, start_num_typed()}};
    for (const Edit& e : edits) {
        LONG lo = 0, hi = 0;
        e.range(&lo, &hi);
        // With a range of 1 to 999, for example, an edit holding 0, -5 or nothing goes back to the
        // default, while 12 stays as typed.
        if (!e.used || parse_unsigned_in(hDlg, e.id, lo, hi))
            continue;
        // The edit is then written from the field and not from the default block, so both hold the
        // same value even if the store narrows it.
        put(pDoc, e.field, get(pDef, e.field));
        set_int_quiet(hDlg, e.id, get(pDoc, e.field));
        check_all(hDlg);
        UpdateHintArea(hDlg, ctx, tpl(), FALSE);
        ClearEasySetSelectionFromDialog(hDlg, ctx, pDoc);
    }
}

void on_check(HWND hDlg, const Check& c)
{
    OEMDEV* pDoc = GetSheetDocDMode(context_of(hDlg));
    if (!pDoc)
        return;
    if (c.id == IDC_COVER_ON) {
        // The box is read by OK; the list's choice is taken now.
        if (const OptionItem* row = GetOptionComboRow(hDlg, IDC_COVER))
            put(pDoc, DTP(nPN_PrintCover), BYTE(row->value));
        refresh(hDlg);
        return;
    }
    // Has to be read before page_number_switch, which overwrites the switch field itself.
    const LONG old = get(pDoc, c.field);
    if (c.id == IDC_PN_ON)
        page_number_switch(hDlg, pDoc);
    else
        put(pDoc, c.field, checked(hDlg, c.id) ? 1 : 0);
    if (IsCheckRefused(check_ctrl(hDlg, c.id, tip_of(hDlg)))) {
        put(pDoc, c.field, old);
        set_check(hDlg, c.id, old);
        // For the three group switches the page and cover lists are also selected again from the
        // block, so they show what it holds after the check.
        if (c.id == IDC_DATE_ON || c.id == IDC_PN_ON || c.id == IDC_NM_ON)
            reselect(hDlg, pDoc, {IDC_NM_PAGES, IDC_DATE_PAGES, IDC_COVER});
    }
    refresh(hDlg);
}

void on_list(HWND hDlg, const List& l)
{
    OEMDEV* pDoc = GetSheetDocDMode(context_of(hDlg));
    const OptionItem* row = GetOptionComboRow(hDlg, l.id);
    // Without a chosen row nothing is stored or checked, but the enabling is still brought up to
    // date.
    if (pDoc && row) {
        const LONG old = get(pDoc, l.field);
        put(pDoc, l.field, BYTE(row->value));
        const bool type = l.id == IDC_NM_TYPE;
        // The numbering type is checked without a tooltip window. On refusal it brings back the
        // page and cover lists as well as its own selection.
        if (IsCheckRefused(check_ctrl(hDlg, l.id, type ? nullptr : tip_of(hDlg)))) {
            put(pDoc, l.field, old);
            select_list(hDlg, l, pDoc);
            if (type)
                reselect(hDlg, pDoc, {IDC_NM_PAGES, IDC_DATE_PAGES, IDC_COVER});
        }
    }
    refresh(hDlg);
}

// Typing shows no message: a text that is no number in range leaves the field as it was.
void on_start_edit(HWND hDlg, int id)
{
    const PageContext ctx = context_of(hDlg);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    WCHAR sz[32] = {};
    GetDlgItemTextW(hDlg, id, sz, 32);
    FilterNumericEdit(hDlg, id, sz, FALSE, FALSE);
    const bool page = id == IDC_START_PAGE;
    // Where the start number is set in the child dialog, this edit is not in use and must not
    // write nPN_StartNum.
    if (!pDoc || (!page && !start_num_typed()))
        return refresh(hDlg);
    LONG lo = 0, hi = 0, v = 0;
    page ? range_start_page(&lo, &hi) : range_start_num(&lo, &hi);
    const Field f = page ? DTP(nPN_StartPage) : DTP(nPN_StartNum);
    // The number is read from the control again and not from sz, so it is what the filter left
    // there. If it is out of range, edit and block differ until OK, where read_start warns.
    if (ReadDlgSignedInt(hDlg, id, &v) && v >= lo && v <= hi) {
        const LONG old = get(pDoc, f);
        put(pDoc, f, v);
        // The check's own write of the edit brings this notice once more: it is not checked again.
        SheetWorkArea* w = GetSheetWorkArea(ctx);
        if (w && (w->dwStateFlags & 0x80)) {
            // The value has been stored by now; only the check is left out. Clearing the bit makes
            // the next typed change be checked again.
            w->dwStateFlags &= ~DWORD(0x80);
        } else if (IsCheckRefused(check_ctrl(hDlg, id, tip_of(hDlg), page ? IDC_START_PAGE_SPIN : 0))) {
            put(pDoc, f, old);
            // Written quietly, so that putting the old number back does not start another check.
            set_int_quiet(hDlg, id, old);
        }
    }
    refresh(hDlg);
}

void on_date_edit(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    // The format dialog picks its record by this value, so it has to be set before the dialog
    // opens. A value left over from the copy-protect stamp would make it edit that stamp's record
    // instead.
    if (SheetWorkArea* w = GetSheetWorkArea(ctx))
        w->DateTimeEditTarget = DATE_TIME_TARGET_DATE_STAMP;
    // After OK, refresh also writes the date sample again from the changed record.
    if (MyDialogBox(g_Framework.hDlgRes, hDlg, DLG_DATE_TIME_FORMAT, DateTimeFormatDlgProc, LPARAM(ctx)) == IDOK)
        refresh(hDlg);
}

void on_page_num_start(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    LONG lo = 0, hi = 0;
    range_start_num(&lo, &hi);
    // The child dialog is handed nothing but the context, so its range has to be stored there
    // before it opens.
    SetPageNumStartRange(ctx, lo, hi);
    if (MyDialogBox(g_Framework.hDlgRes, hDlg, DLG_PAGE_NUM_START, PageNumStartNumDlgProc, LPARAM(ctx)) != IDOK)
        return;
    check_all(hDlg);
    // Shown again from the block after the check, and quietly, because nobody typed here.
    if (const OEMDEV* pDoc = GetSheetDocDMode(ctx))
        set_int_quiet(hDlg, IDC_START_PAGE, pDoc->DateTimePageNo.nPN_StartPage);
    write_pn_sample(hDlg);
    refresh(hDlg);
}

void on_numbering(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    if (OpenNumberingOnSheet(ctx, hDlg, NumberingEditDlgProc) != IDOK)
        return;
    // The check runs first so that the sample shows the block as the check left it. Unlike the
    // date sample, this one is not rewritten by refresh.
    check_all(hDlg);
    if (const OEMDEV* pDoc = GetSheetDocDMode(ctx))
        write_numbering_sample(hDlg, pDoc);
    refresh(hDlg);
}

// A list's choice into its field; false (focus on the list) without one.
bool read_list(HWND hDlg, OEMDEV* pDoc, int id)
{
    const List* l = list_of(id);
    const OptionItem* row = GetOptionComboRow(hDlg, id);
    if (!l || !row) {
        FocusDlgItem(hDlg, id);
        return false;
    }
    put(pDoc, l->field, BYTE(row->value));
    return true;
}
// A box's state; 0 where the template lacks the box.
void read_box(HWND hDlg, OEMDEV* pDoc, int id, Field f) { put(pDoc, f, has(hDlg, id) && checked(hDlg, id) ? 1 : 0); }

// The start edits at OK: a number within the range, else the range warning.
bool read_start(HWND hDlg, OEMDEV* pDoc, int id, Field f, void (*range)(LONG*, LONG*), int nMsg)
{
    LONG lo = 0, hi = 0, v = 0;
    range(&lo, &hi);
    // Text that is no number and a number outside the range get the same warning, which is given
    // both ends of the range. The field keeps its value and the caller must stop.
    if (!ReadDlgSignedInt(hDlg, id, &v) || v < lo || v > hi) {
        MyMessageBox(hDlg, DLG_RANGE_CAPTION, DLG_RANGE_TEXT, nMsg, MB_ICONWARNING, int(lo), int(hi));
        FocusDlgItem(hDlg, id);
        return false;
    }
    put(pDoc, f, v);
    return true;
}

// Reads the numbering, date and page number groups in turn and returns at the first control it
// cannot accept, leaving the dialog open. Fields stored before that point stay in the block, and
// Cancel can still undo them through the backup from on_init.
void on_ok(HWND hDlg)
{
    OEMDEV* pDoc = GetSheetDocDMode(context_of(hDlg));
    if (!pDoc) {
        EndDialog(hDlg, IDCANCEL);
        return;
    }
    const int v = variant();
    if (v == 3 || v == 4) {
        read_box(hDlg, pDoc, IDC_NM_ON, DTP(bNumbering));
        // A type list hidden by its switch keeps the field; it could never be chosen.
        const bool typeShown = v == 4 && IsWindowVisible(GetDlgItem(hDlg, IDC_NM_TYPE));
        // The tests stop at the first list without a choice, so only that one takes the focus.
        if ((typeShown && !read_list(hDlg, pDoc, IDC_NM_TYPE)) || !read_list(hDlg, pDoc, IDC_NM_PAGES) ||
            !read_list(hDlg, pDoc, IDC_NM_COLOR) || !read_list(hDlg, pDoc, IDC_NM_POS))
            return;
        read_box(hDlg, pDoc, IDC_NM_OUTSIDE, DTP(bNM_PrintToOutside));
    }
    read_box(hDlg, pDoc, IDC_DATE_ON, DTP(bDateTime));
    if (!read_list(hDlg, pDoc, IDC_DATE_PAGES))
        return;
    if (v != 2) {
        if (!read_list(hDlg, pDoc, IDC_DATE_COLOR) || !read_list(hDlg, pDoc, IDC_DATE_POS))
            return;
        read_box(hDlg, pDoc, IDC_DATE_OUTSIDE, DTP(bDT_PrintToOutside));
    }
    // Must come before the start edits are read: with page numbers off it replaces unusable text,
    // which read_start would otherwise still find and warn about.
    page_number_switch(hDlg, pDoc);
    if (!read_start(hDlg, pDoc, IDC_START_PAGE, DTP(nPN_StartPage), range_start_page, MSG_START_PAGE_RANGE))
        return;
    if (start_num_typed() &&
        !read_start(hDlg, pDoc, IDC_START_NUM, DTP(nPN_StartNum), range_start_num, MSG_START_NUM_RANGE))
        return;
    // Variant 2 has no cover box, so 0 is stored there, yet the list below still needs a choice.
    read_box(hDlg, pDoc, IDC_COVER_ON, DTP(bPN_PrintCoverCK));
    if (!read_list(hDlg, pDoc, IDC_COVER))
        return;
    if (v != 2) {
        if (!read_list(hDlg, pDoc, IDC_PN_COLOR) || !read_list(hDlg, pDoc, IDC_PN_POS))
            return;
        read_box(hDlg, pDoc, IDC_PN_OUTSIDE, DTP(bPN_PrintToOutside));
    }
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
    // The formats, fonts and numbering counts belong to the dialogs this one opens.
    const Field always[] = {DTP(bDateTime),       DTP(nDT_PagetoPrint), DTP(nDT_Color),        DTP(nDT_Position),
                            DTP(bPageNo),         DTP(nPN_StartPage),   DTP(bNumbering),       DTP(nNM_PagetoPrint),
                            DTP(nNM_Color),       DTP(nNM_Position),    DTP(bPN_PrintCoverCK), DTP(nPN_PrintCover),
                            DTP(nPN_PrintNumColor), DTP(nPN_PrintNumPos)};
    // Copied field by field, because DateTimePageNo also holds values that this dialog must leave
    // alone.
    for (const Field& f : always)
        put(pDoc, f, get(pDef, f));
    if (start_num_typed())
        put(pDoc, DTP(nPN_StartNum), get(pDef, DTP(nPN_StartNum)));
    // The dialog handles these four settings as live controls only in variant 4, so a reset in
    // another variant leaves their fields untouched.
    if (variant() == 4)
        for (const Field& f : {FIELD(nNumberingType), DTP(bDT_PrintToOutside), DTP(bPN_PrintToOutside),
                               DTP(bNM_PrintToOutside)})
            put(pDoc, f, get(pDef, f));
    // Has to run before refresh, which reads the cover box from the control and would otherwise
    // enable the cover list by its old state.
    show_values(hDlg, pDoc);
    write_pn_sample(hDlg);
    refresh(hDlg);
}

// The range labels are formats of the description's with the range's two ends.
void write_range_labels(HWND hDlg)
{
    LONG lo = 0, hi = 0;
    range_start_page(&lo, &hi);
    WriteStampRangeLabel(hDlg, desc().pDispTable, IDC_START_PAGE_RANGE, lo, hi);
    range_start_num(&lo, &hi);
    WriteStampRangeLabel(hDlg, desc().pDispTable, IDC_START_NUM_RANGE, lo, hi);
}

// The text limit holds back typing only; text set by the program is not cut. UDM_SETRANGE32
// carries the full LONG limits, where UDM_SETRANGE would be held to 16 bits.
void limit_edit(HWND hDlg, int id, int spin, void (*range)(LONG*, LONG*))
{
    LONG lo = 0, hi = 0;
    range(&lo, &hi);
    SendDlgItemMessageW(hDlg, id, EM_LIMITTEXT, WPARAM(GetRangeDigitCount(lo, hi)), 0);
    SendDlgItemMessageW(hDlg, spin, UDM_SETBASE, 10, 0);
    SendDlgItemMessageW(hDlg, spin, UDM_SETRANGE32, WPARAM(lo), LPARAM(hi));
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = context_of(hDlg);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, desc().pDispTable);
    // Has to follow the text replacement, which would otherwise put the bare formats over the
    // finished labels.
    write_range_labels(hDlg);
    CreateStopIconToolWnds(hDlg);
    if (StampDlgState* s = StampDlgStateOf(hDlg))
        s->hTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    check_all(hDlg);
    UpdateHintArea(hDlg, ctx, tpl(), FALSE);
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (!pDoc) {
        EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    // Taken after check_all, so Cancel returns to the block as that check left it, and before the
    // controls are filled, so no user edit can get into the backup.
    TakeDlgBackup(ctx);
    limit_edit(hDlg, IDC_START_PAGE, IDC_START_PAGE_SPIN, range_start_page);
    limit_edit(hDlg, IDC_START_NUM, IDC_START_NUM_SPIN, range_start_num);
    fill_lists(hDlg);
    show_values(hDlg, pDoc);
    write_pn_sample(hDlg);
    refresh(hDlg);
    const int v = variant();
    // Variant 1 carries both forms of the start number, the typed edit with its spin and the
    // sample with its button. The form the model does not use is hidden.
    if (v == 1) {
        if (start_num_typed())
            for (int id : {IDC_PN_SAMPLE_LABEL, IDC_PN_SAMPLE, IDC_PN_SAMPLE_EDIT})
                ShowDlgItem(hDlg, id, FALSE);
        else
            for (int id : {IDC_START_NUM_LABEL, IDC_START_NUM, IDC_START_NUM_SPIN, IDC_START_NUM_RANGE})
                ShowDlgItem(hDlg, id, FALSE);
    }
    // on_ok tests the visibility of the type list, so hiding it here is also what keeps the stored
    // numbering type unchanged on such a model.
    if (v == 4 && !(pUiDeviceModel && pUiDeviceModel->bNumberDlg_Type))
        for (int id : {int(IDC_NM_TYPE_LABEL), int(IDC_NM_TYPE), 2539})
            ShowDlgItem(hDlg, id, FALSE);
    // The lists are hidden but keep their rows. on_ok still reads them in the variants that use
    // them, and the selection made by show_values carries the stored colour through.
    if (!colour_lists_on())
        for (int id : {IDC_DATE_COLOR_LABEL, IDC_DATE_COLOR, IDC_PN_COLOR_LABEL, IDC_PN_COLOR, IDC_NM_COLOR_LABEL,
                       IDC_NM_COLOR})
            ShowDlgItem(hDlg, id, FALSE);
    return TRUE;
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (code == CBN_SELENDOK) {
        if (const List* l = list_of(id)) {
            on_list(hDlg, *l);
            return TRUE;
        }
        return FALSE;
    }
    if (code == EN_CHANGE && (id == IDC_START_PAGE || id == IDC_START_NUM)) {
        // A quiet notice comes from the dialog's own write of a value that is already in the
        // block, so it is swallowed.
        if (!IsStampDlgQuiet(hDlg))
            on_start_edit(hDlg, id);
        return TRUE;
    }
    if (code != BN_CLICKED)
        return FALSE;
    // Boxes are found through their table first, which leaves the switch below with just the push
    // buttons.
    for (const Check& c : kChecks)
        if (c.id == id) {
            on_check(hDlg, c);
            return TRUE;
        }
    switch (id) {
    case IDOK: on_ok(hDlg); return TRUE;
    case IDCANCEL: CancelDlgCommon(hDlg, context_of(hDlg)); return TRUE;
    case IDC_DEFAULT: on_default(hDlg); return TRUE;
    case IDC_DATE_EDIT: on_date_edit(hDlg); return TRUE;
    case IDC_PN_SAMPLE_EDIT: on_page_num_start(hDlg); return TRUE;
    case IDC_NM_EDIT: on_numbering(hDlg); return TRUE;
    default: return FALSE;
    }
}

BOOL on_draw(HWND hDlg, const DRAWITEMSTRUCT* p)
{
    if (!p)
        return FALSE;
    const List* l = list_of(int(p->CtlID));
    // An owner-drawn control that is not in the list table is passed on as a stop or info icon.
    if (!l) {
        ReqDrawStopInfoIcon(hDlg, LONG(p->CtlID), p, g_StopIconTable);
        return TRUE;
    }
    // Windows sends an item id of -1 for a combo without a current item. There is no row data to
    // read then, and just the focus is drawn.
    if (p->itemID == UINT(-1)) {
        DrawOwnerItemFocus(p);
        return TRUE;
    }
    // Each row carries a pointer to its option table entry as item data, so the table must outlive
    // the list.
    const auto* row = reinterpret_cast<const OptionItem*>(p->itemData);
    if (l->draw == PLAIN || !row) {
        DrawOptionComboItem(p, nullptr);
        return TRUE;
    }
    FillOwnerItemBack(p);
    WCHAR name[49] = {};
    CopyDispText(name, 49, row->name);
    // The picture argument steps by two from the row's value: 1 gives 0, 2 gives 2 and 3 gives 4.
    // Positions are tested first, so a row's mark matters only in the colour lists, where the
    // system icon takes the place of the swatch.
    if (l->draw == POSITION)
        DrawOwnerItemBitmap32Text(p, 1064, 1065, int(2 * row->value - 2), name);
    else if (row->mark)
        DrawOwnerItemSysIconText(p, ICON_MARKED, name);
    else
        DrawOwnerItemBitmapText(p, OWNER_ITEM_NO_ICON_COLUMN, StampColourSwatchId(l->draw == NM_SWATCH, row->value),
                                1063, 0, name, 16, 16);
    if (p->itemState & ODS_FOCUS)
        DrawOwnerItemFocus(p);
    return TRUE;
}

// Zero means the id is no list of this dialog, and WM_MEASUREITEM is then left unhandled. Rows
// with a swatch are 20 high, leaving room around the 16 by 16 picture.
UINT item_height(int id)
{
    const List* l = list_of(id);
    if (!l)
        return 0;
    return l->draw == POSITION ? 32 : l->draw == PLAIN ? 16 : 20;
}

}  // namespace

// The two code sets differ in start and order. Date and page number colours count from 1 and
// numbering colours from 0, with blue before green in the latter: code 2 is red in the first set
// but blue in the second. A code outside its set gives black instead of reading past the table.
UINT StampColourSwatchId(BOOL bNumberingCodes, LONG nCode)
{
    enum : UINT { BLACK = 1068, RED = 1072, GREEN = 1070, BLUE = 1067, YELLOW = 1073, MAGENTA = 1071, CYAN = 1069 };
    static const UINT kDate[] = {BLACK, RED, GREEN, BLUE, YELLOW, MAGENTA, CYAN};
    static const UINT kNumbering[] = {BLACK, RED, BLUE, GREEN, YELLOW, MAGENTA, CYAN};
    if (!bNumberingCodes)
        return nCode >= 1 && nCode <= 7 ? kDate[nCode - 1] : BLACK;
    return nCode >= 0 && nCode <= 6 ? kNumbering[nCode] : BLACK;
}

// Takes the same row that desc() uses inside the dialog, so the opened template and its
// description match as long as the device model does not change.
int DateTimePageEditTemplateId() { return kDescs[DateTimePageVariant(pUiDeviceModel) - 1].nTemplateId; }

// The context travels as the dialog's parameter to on_init, which keeps it in DWLP_USER for the
// other handlers.
INT_PTR OpenDateTimePageEditOnSheet(PageContext ctx, HWND hOwner, DLGPROC pfnProc)
{
    return MyDialogBox(g_Framework.hDlgRes, hOwner, DateTimePageEditTemplateId(), pfnProc,
                       reinterpret_cast<LPARAM>(ctx));
}

INT_PTR CALLBACK DateTimePageEditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (RunDlgChainHead(desc(), hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_COMMAND:
        return on_command(hDlg, wParam);
    case WM_DRAWITEM:
        return on_draw(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM:
        // Windows can ask for the height while the dialog is still being created, before
        // WM_INITDIALOG has stored the context, so the answer depends on the control id alone.
        if (auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam); mi && item_height(int(mi->CtlID))) {
            mi->itemHeight = item_height(int(mi->CtlID));
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        DropStampDlgState(hDlg);
        return FALSE;
    default:
        return FALSE;
    }
}
