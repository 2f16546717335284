// The Index Paper Setting dialog: the tab paper of each tab type of the current per-page list, with a
// picture of the sheet and its tab labels.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "common/packed_field.h"
#include "common/sheet_state.h"
#include "dproc/services/windows/clip_test.h"
#include "dproc/rules/conflicts/conflict_resolution.h"
#include "dproc/rules/conflicts/finishing_limits.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/section_readers.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/dialogs/perpage/perpage_sub_texts.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/dialogs/perpage/perpage_sub.h"
#include "plat/text.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/services/windows/window_help.h"
#include "dproc/dialogs/perpage/sub_dialog.h"
#include "dproc/dialogs/perpage/sub_drawing.h"
#include "dproc/services/windows/owner_draw.h"
#include "plat/commctrl.h"
#include "plat/gdi_draw.h"

// The work area is packed: its flag word is read and written by value.
void SetTabSpinFlag(PageContext ctx, BOOL bOn)
{
    // Bit 0 tells on_edit that the coming change of an edit was written by SpinDeltaPos and not
    // typed.
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return;
    const DWORD f = w->dwTabSpinFlags;
    w->dwTabSpinFlags = bOn ? (f | 1u) : (f & ~1u);
}

// Reads the mark and clears it in one step, so that it covers a single edit change.
BOOL TakeTabSpinFlag(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return FALSE;
    const DWORD f = w->dwTabSpinFlags;
    w->dwTabSpinFlags = f & ~1u;
    return (f & 1u) ? TRUE : FALSE;
}

// Counts outside 10 to 15 allow a gap of 20. Inside that range each further tab takes one off: 12
// tabs allow 17 on papers 1, 499 and 501, and 18 on the others.
LONG GetTabGapMax(LONG nPaperSize, LONG nNumberOfTab)
{
    if (nNumberOfTab < 10 || nNumberOfTab > 15) return 20;
    const bool letter = nPaperSize == 1 || nPaperSize == 499 || nPaperSize == 501;
    return (letter ? 29 : 30) - nNumberOfTab;
}

// Fills the spacing captions and the tab labels of the picture. Up to five tabs get one slot each;
// beyond that slots 0 to 3 hold the first two and the last two, so 12 tabs give 1/12, 2/12, 11/12
// and 12/12. draw_preview relies on this layout.
void BuildTabPaperPreviewLabels(TabPaperPreview* p, LONG nTabs)
{
    if (!p) return;
    std::memset(p, 0, sizeof *p);
    p->nTabs = DWORD(nTabs);
    static const char16_t* const kBuiltIn[4] = {u"TopSpace", u"BottomSpace", u"Gap", u"TextPostion"};
    for (int i = 0; i < 4; ++i) {
        const WCHAR* src = g_HandOn.aszTabPaperView[i][0] ? g_HandOn.aszTabPaperView[i] : kBuiltIn[i];
        // No terminator is written here: the memset above has already supplied it.
        for (int c = 0; c < 31 && src[c]; ++c) p->aszSpacing[i][c] = src[c];
    }
    // nTabs keeps the count as passed, but the labels use it bounded to 0 to 99, so a stray stored
    // count cannot make a label longer than 99/99.
    const LONG n = std::min<LONG>(std::max<LONG>(nTabs, 0), 99);
    auto label = [&](int slot, LONG tab) {
        char b[16];
        std::snprintf(b, sizeof b, "%d/%d", int(tab), int(n));
        for (int c = 0; b[c]; ++c) p->aszTab[slot][c] = WCHAR(b[c]);
    };
    if (n <= 5) {
        for (LONG i = 1; i <= n; ++i) label(int(i - 1), i);
    } else {
        label(0, 1);
        label(1, 2);
        label(2, n - 1);
        label(3, n);
    }
}

namespace {

// Pairs of control id and help context ended by a single 0, the array form WinHelp takes, where -1
// marks a control without help.
const DWORD kHelp[] = {2498, 3799, 2499, 3799, 3144, 3800, 1631, 3800, 1635, 3820, 1637, 3830, 1000, 3830,
                       1638, 3840, 1002, 3840, 1639, 3850, 1642, 3860, 1645, 3860, 1646, 3860, 1647, 3860,
                       1648, 3870, 1650, 3870, 1651, 3870, 1652, 3870, 1653, 3880, 1654, 3880, 1659, 3880,
                       1655, 3880, 1657, 3890, 1656, 3890, 1658, 3890, 1660, 3890, 1032, 9510, 1633, DWORD(-1),
                       1015, DWORD(-1), 1069, DWORD(-1), 0};
const int kLock[] = {2499, 1631, 1635, 1637, 1000, 1638, 1002, 1639, 1642, 1645, 1646, 1647, 1648, 1650, 1651,
                     1652, 1653, 1654, 1659, 1655, 1657, 1656, 1658, 1660, 1032, 0};
// The Help button is the dialog's own (its text-fit check first).
const DlgCommonDesc kDesc{DLG_PPS_TAB_PAPER_1, TRUE, g_DispTabPaperSettings, kLock, kHelp, 0, 0, nullptr, 0};
constexpr DWORD kHelpContext = 3795;
const ClipTestItem kClipItems[] = {
    {1631, CLIP_GROUP, nullptr, 0}, {1635, CLIP_GROUP, nullptr, 0}, {1639, CLIP_GROUP, nullptr, 0},
    {1637, CLIP_STATIC, nullptr, 0}, {1638, CLIP_STATIC, nullptr, 0}, {1642, CLIP_STATIC, nullptr, 0},
    {1647, CLIP_STATIC, nullptr, 0}, {1648, CLIP_STATIC, nullptr, 0}, {1652, CLIP_STATIC, nullptr, 0},
    {1653, CLIP_STATIC, nullptr, 0}, {1655, CLIP_STATIC, nullptr, 0}, {1657, CLIP_STATIC, nullptr, 0},
    {1660, CLIP_STATIC, nullptr, 0},
    {IDC_TP_SIZE, CLIP_COMBO_ITEM, u"TabPaperPaperSize Combo", 20},
    {IDC_TP_COUNT, CLIP_COMBO_ITEM, u"TabPaperNumofTab Combo", 20},
    {IDOK, CLIP_BUTTON, nullptr, 0}, {IDCANCEL, CLIP_BUTTON, nullptr, 0}, {1032, CLIP_BUTTON, nullptr, 0},
    {DLG_HELP_BUTTON, CLIP_BUTTON, nullptr, 0}, {0, 0, nullptr, 0},
};

LONG g_nTabType;                    // 0 the first tab type, 1 the second
// Allocated in on_init, freed by free_preview when OK or Cancel closes the dialog. It may be null
// after a failed allocation; draw_preview then leaves out the picture and its texts.
TabPaperPreview* g_pPreview;

// One number field of the dialog: its edit, its up-down, its range text, the message entry on_ok
// shows for a bad value, the lower bound and the place of the value in TabPaper. The upper bound
// is not stored, as the gap's changes; hi_of gives it.
struct Spacing {
    int nEdit, nSpin, nRange, nEntry;
    LONG lo;
    size_t offField;   // the record is packed: the field goes by offset
    bool bMinus;
};
// The gap's maximum is the paper's: its row is completed where it is used.
const Spacing kSpacings[] = {
    {IDC_TP_ABOVE, IDC_TP_ABOVE_SPIN, IDC_TP_ABOVE_RANGE, 60, 0, offsetof(TabPaper, nSpaceAbove), false},
    {IDC_TP_BELOW, IDC_TP_BELOW_SPIN, IDC_TP_BELOW_RANGE, 61, 0, offsetof(TabPaper, nSpaceBelow), false},
    {IDC_TP_GAP, IDC_TP_GAP_SPIN, IDC_TP_GAP_RANGE, 62, 0, offsetof(TabPaper, nGap), false},
    {IDC_TP_TEXTPOS, IDC_TP_TEXTPOS_SPIN, IDC_TP_TEXTPOS_RANGE, 63, -10, offsetof(TabPaper, nTextPosition), true},
};

// The list functions number the tab types from 1, g_nTabType from 0.
LONG type_no() { return g_nTabType == 1 ? 2 : 1; }

// Gives a copy of the shown type's record, so a change to it reaches the list only through put().
// Without a published list it gives the default record.
TabPaper current(PageContext ctx)
{
    InterSheetList* l = GetPublishedPerPageList(ctx);
    return l ? ReadTabPaper(*l, type_no()) : g_DefaultTabPaper;
}
// Without a published list the change is dropped, and current() goes on giving the default.
void put(PageContext ctx, const TabPaper& p)
{
    if (InterSheetList* l = GetPublishedPerPageList(ctx)) WriteTabPaper(*l, type_no(), p);
}

LONG gap_max(PageContext ctx)
{
    const TabPaper p = current(ctx);
    return GetTabGapMax(p.nPaperSize, p.nNumberOfTab);
}
// The gap's bound depends on the stored paper and tab count, so it must be asked for again after
// either changes. A negative lower bound marks the text position, which goes to 10; the spaces
// above and below go to 50.
LONG hi_of(const Spacing& s, PageContext ctx) { return s.nEdit == IDC_TP_GAP ? gap_max(ctx) : s.lo < 0 ? 10 : 50; }

const TabPaperEntry* paper_rows() { return reinterpret_cast<const TabPaperEntry*>(UiModelOrEmpty().pTabPaperPaperSize); }

const TabPaperEntry* paper_row(LONG code)
{
    for (const TabPaperEntry* t = paper_rows(); t && t->key[0]; ++t)
        if (t->value == code) return t;
    return nullptr;
}

// Finds the paper by its item data, so the order of the combo's rows does not matter. When no row
// has the code, the selection is cleared and the result is false.
bool select_paper_item(HWND hDlg, LONG code)
{
    HWND h = GetDlgItem(hDlg, IDC_TP_SIZE);
    const int n = int(SendMessageW(h, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        const auto* t = reinterpret_cast<const TabPaperEntry*>(SendMessageW(h, CB_GETITEMDATA, WPARAM(i), 0));
        if (t && t->value == code) {
            SendMessageW(h, CB_SETCURSEL, WPARAM(i), 0);
            return true;
        }
    }
    SendMessageW(h, CB_SETCURSEL, WPARAM(-1), 0);
    return false;
}

// A paper the model does not offer gives way to the default paper.
void rule_p(HWND hDlg, PageContext ctx)
{
    TabPaper p = current(ctx);
    if (select_paper_item(hDlg, p.nPaperSize)) return;
    // These four fields describe one paper and must change together; the tab count and the
    // spacings keep their values.
    p.nPaperSize = g_DefaultTabPaper.nPaperSize;
    p.sizPaper = g_DefaultTabPaper.sizPaper;
    p.ofsHorzTab = g_DefaultTabPaper.ofsHorzTab;
    p.lTabEdge = g_DefaultTabPaper.lTabEdge;
    put(ctx, p);
    // This search can fail too, when the model does not offer the default paper; the combo then
    // shows no selection.
    select_paper_item(hDlg, p.nPaperSize);
}

void select_count(HWND hDlg, PageContext ctx) { SelectOptionComboValue(hDlg, IDC_TP_COUNT, current(ctx).nNumberOfTab, FALSE); }

// Counts characters including the minus sign, for the edit's length limit: -10 gives 3 and 50
// gives 2. rule_r takes the longer of the two bounds, so a range of -10 to 10 admits three
// characters.
int digits(LONG v)
{
    char b[16];
    return std::snprintf(b, sizeof b, "%d", int(v));
}

void rule_r(HWND hDlg, PageContext ctx)
{
    for (const Spacing& s : kSpacings) {
        const LONG hi = hi_of(s, ctx);
        WCHAR t[64] = {};
        const PlatFmtArg args[2] = {PlatFmtInt(s.lo), PlatFmtInt(hi)};
        PlatFormatMessageText(t, 64, u"mm [%d...%d]", args, 2);
        SetDlgItemTextW(hDlg, s.nRange, t);
        SendDlgItemMessageW(hDlg, s.nEdit, EM_LIMITTEXT, WPARAM(std::max(digits(s.lo), digits(hi))), 0);
        SendDlgItemMessageW(hDlg, s.nSpin, UDM_SETRANGE32, WPARAM(s.lo), LPARAM(hi));
    }
}

void show_value(HWND hDlg, PageContext ctx, const Spacing& s)
{
    LONG v = GetPackedField<LONG>(current(ctx), s.offField);
    // The stored gap can exceed the present maximum: a gap of 20 with 15 tabs on paper 1 is shown
    // as 14. Setting the text of a single-line edit sends EN_CHANGE, the route by which on_edit
    // can store the bounded value.
    if (s.nEdit == IDC_TP_GAP) v = std::min(std::max<LONG>(v, 0), gap_max(ctx));
    SetDlgItemInt(hDlg, s.nEdit, UINT(v), TRUE);
    SendDlgItemMessageW(hDlg, s.nSpin, UDM_SETPOS32, 0, LPARAM(v));
}

void rule_v(HWND hDlg, PageContext ctx)
{
    for (const Spacing& s : kSpacings) show_value(hDlg, ctx, s);
}

// Matches the gap controls to the tab count: a single tab has no gap, so they are disabled and the
// stored gap becomes 0. The count comes from the combo and not from the record, so the combo must
// be selected first; with no row selected nothing changes.
void rule_g(HWND hDlg, PageContext ctx)
{
    const OptionItem* row = GetOptionComboRow(hDlg, IDC_TP_COUNT);
    if (!row) return;
    const std::initializer_list<int> ids = {IDC_TP_GAP_LABEL, IDC_TP_GAP, IDC_TP_GAP_RANGE, IDC_TP_GAP_SPIN};
    if (row->value == 1) {
        for (int id : ids) EnableWindow(GetDlgItem(hDlg, id), FALSE);
        TabPaper p = current(ctx);
        p.nGap = 0;
        put(ctx, p);
        SetDlgItemInt(hDlg, IDC_TP_GAP, 0, TRUE);
        SendDlgItemMessageW(hDlg, IDC_TP_GAP_SPIN, UDM_SETPOS32, 0, 0);
        return;
    }
    for (int id : ids) EnableWndIfVisible(GetDlgItem(hDlg, id), TRUE);
    // Index 2 is the gap's row, so the order of kSpacings must be kept.
    show_value(hDlg, ctx, kSpacings[2]);
}

void invalidate(HWND hDlg) { InvalidateRect(GetDlgItem(hDlg, IDC_TP_PREVIEW), nullptr, FALSE); }

void group_title(HWND hDlg, PageContext ctx)
{
    WCHAR label[DISPSTR_OUT_CCH] = {};
    GetDispStringByKey(g_DispTabPaperSettings, "TabPaperListName", label);
    WCHAR name[INTERSHEET_NAME_CCH] = {};
    if (InterSheetList* l = GetPublishedPerPageList(ctx)) std::memcpy(name, l->InterSheetListName, sizeof name);
    // The copied name may fill its whole field, so the last unit is forced to 0 before the text is
    // used.
    name[INTERSHEET_NAME_CCH - 1] = 0;
    WCHAR t[DISPSTR_OUT_CCH + 24] = {};
    const PlatFmtArg args[2] = {PlatFmtWStr(label), PlatFmtWStr(name)};
    PlatFormatMessageText(t, DISPSTR_OUT_CCH + 24, u"%s  %s", args, 2);
    SetDlgItemTextW(hDlg, IDC_TP_GROUP, t);
}

// The order matters: rule_p may replace the paper, which decides the gap's range, and the ranges
// must stand before the values, since an up-down forces a position into its current range. Callers
// run rule_g afterwards.
void show_type(HWND hDlg, PageContext ctx)
{
    rule_p(hDlg, ctx);
    select_count(hDlg, ctx);
    rule_r(hDlg, ctx);
    rule_v(hDlg, ctx);
}

void on_init(HWND hDlg, LPARAM lParam)
{
    g_nTabType = 0;
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispTabPaperSettings);
    HWND size = GetDlgItem(hDlg, IDC_TP_SIZE);
    SendMessageW(size, CB_RESETCONTENT, 0, 0);
    for (const TabPaperEntry* t = paper_rows(); t && t->key[0]; ++t) {
        WCHAR name[48];
        std::memcpy(name, t->name, sizeof name);
        name[47] = 0;
        const LRESULT i = SendMessageW(size, CB_ADDSTRING, 0, LPARAM(name));
        // The item data points into the model's own table. on_paper, select_paper_item and
        // WM_DRAWITEM read it back, so the table must stay in place while the dialog is open.
        if (i >= 0) SendMessageW(size, CB_SETITEMDATA, WPARAM(i), LPARAM(t));
    }
    HWND count = GetDlgItem(hDlg, IDC_TP_COUNT);
    SendMessageW(count, CB_RESETCONTENT, 0, 0);
    // The rows are stepped through by NextOptionItem; one that is shorter than an OptionItem or
    // has an empty key ends the walk.
    for (const OptionItem* o = FindStaticOptionTable("TabPaperNumofTab"); o && o->cb >= sizeof(OptionItem) && o->key[0];
         o = NextOptionItem(o))
        AddOptionComboRow(count, o);
    rule_p(hDlg, ctx);
    select_count(hDlg, ctx);
    const LONG setting = UiModelOrEmpty().nPPS_TabPaperSetting;
    // Only setting 2 fills the list of tab types. With other settings g_nTabType stays at 0 unless
    // that list reports a choice, and the group title names the per-page list instead.
    if (setting == 2) {
        HWND lb = GetDlgItem(hDlg, IDC_TP_TYPES);
        SendMessageW(lb, WM_SETREDRAW, FALSE, 0);
        SendMessageW(lb, LB_RESETCONTENT, 0, 0);
        for (const OptionItem* o = FindStaticOptionTable("TabIndexType"); o && o->cb >= sizeof(OptionItem) && o->key[0];
             o = NextOptionItem(o)) {
            const LRESULT i = SendMessageW(lb, LB_ADDSTRING, 0, LPARAM(o->name));
            if (i >= 0) SendMessageW(lb, LB_SETITEMDATA, WPARAM(i), LPARAM(o));
        }
        SendMessageW(lb, WM_SETREDRAW, TRUE, 0);
        const LONG n = LONG(SendMessageW(lb, LB_GETCOUNT, 0, 0));
        SendMessageW(lb, LB_SETCURSEL, WPARAM(g_nTabType < n ? g_nTabType : 0), 0);
    }
    // A mark left over from earlier would make on_edit take the first typed number for one from
    // the up-down and not move the up-down to it.
    SetTabSpinFlag(ctx, FALSE);
    for (const Spacing& s : kSpacings) {
        // SpinDeltaPos asks the up-down for its buddy to learn which edit to write to.
        SendDlgItemMessageW(hDlg, s.nSpin, UDM_SETBUDDY, WPARAM(GetDlgItem(hDlg, s.nEdit)), 0);
        SendDlgItemMessageW(hDlg, s.nSpin, UDM_SETBASE, 10, 0);
    }
    rule_r(hDlg, ctx);
    rule_v(hDlg, ctx);
    if (setting != 2) group_title(hDlg, ctx);
    g_pPreview = static_cast<TabPaperPreview*>(LocalAlloc(LPTR, sizeof(TabPaperPreview)));
    LockDlgCtrls(hDlg, ctx, kLock);
    InterSheetList* l = GetPublishedPerPageList(ctx);
    // Keeps the records of both tab types for on_cancel. rule_p has already run, so a paper it
    // replaced is part of the backup, while a gap that rule_g sets to 0 below is not and comes
    // back on Cancel.
    if (SheetWorkArea* w = GetSheetWorkArea(ctx); l && w) {
        std::memcpy(w->abTabPaperBackup, l->TabSettingData1, INTERSHEET_TAB_BYTES);
        std::memcpy(w->abTabPaperBackup + INTERSHEET_TAB_BYTES, l->TabSettingData2, INTERSHEET_TAB_BYTES);
    }
    rule_g(hDlg, ctx);
}

void free_preview()
{
    if (g_pPreview) LocalFree(g_pPreview);
    g_pPreview = nullptr;
}

// A paper or tab count chosen: a refused or warned choice puts the combo back on the record; the
// gap's range follows the new paper and count.
void after_choice(HWND hDlg, PageContext ctx, int nCombo, void (*pfnReselect)(HWND, PageContext))
{
    // The caller has already stored the choice. pfnReselect reads the record again, so the combo
    // shows what the record holds after the check and not a remembered value.
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, g_hCoverTipWnd, WORD(nCombo), -1, nullptr, 0))) pfnReselect(hDlg, ctx);
    UpdateHintArea(hDlg, ctx, DLG_PPS_TAB_PAPER_1, TRUE);
    rule_r(hDlg, ctx);
    // The new choice may have lowered the gap's maximum: on paper 9, going from 10 to 15 tabs
    // takes it from 20 to 15.
    show_value(hDlg, ctx, kSpacings[2]);
}

void on_paper(HWND hDlg, PageContext ctx)
{
    const auto* t = reinterpret_cast<const TabPaperEntry*>(
        SendDlgItemMessageW(hDlg, IDC_TP_SIZE, CB_GETITEMDATA, WPARAM(SendDlgItemMessageW(hDlg, IDC_TP_SIZE, CB_GETCURSEL, 0, 0)), 0));
    // With nothing selected the index is -1 and the item data comes back as CB_ERR, which is not
    // null, so both tests are needed.
    if (!t || LRESULT(t) == CB_ERR) return;
    TabPaper p = current(ctx);
    // The size, offset and tab edge come from the same table row as the code; rule_p replaces the
    // same four fields.
    p.nPaperSize = t->value;
    p.sizPaper = {t->params[0], t->params[1]};
    p.ofsHorzTab = t->params[2];
    p.lTabEdge = t->bShortTab;
    put(ctx, p);
    after_choice(hDlg, ctx, IDC_TP_SIZE, rule_p);
    invalidate(hDlg);
}

void on_count(HWND hDlg, PageContext ctx)
{
    const OptionItem* row = GetOptionComboRow(hDlg, IDC_TP_COUNT);
    if (!row) return;
    TabPaper p = current(ctx);
    p.nNumberOfTab = row->value;
    put(ctx, p);
    after_choice(hDlg, ctx, IDC_TP_COUNT, select_count);
    // after_choice may have put the combo back to another count, so the gap controls are set only
    // now, from the row finally selected.
    rule_g(hDlg, ctx);
    invalidate(hDlg);
}

void on_type(HWND hDlg, PageContext ctx)
{
    const LRESULT i = SendDlgItemMessageW(hDlg, IDC_TP_TYPES, LB_GETCURSEL, 0, 0);
    const auto* o = i >= 0 ? reinterpret_cast<const OptionItem*>(SendDlgItemMessageW(hDlg, IDC_TP_TYPES, LB_GETITEMDATA, WPARAM(i), 0)) : nullptr;
    if (o && LRESULT(o) != LB_ERR && o->value != g_nTabType && (o->value == 0 || o->value == 1)) {
        // Nothing has to be saved before the switch: papers, counts and valid numbers were stored
        // when they changed. A number out of range that is still in an edit is lost, as show_type
        // writes the other type's values over it.
        g_nTabType = o->value;
        show_type(hDlg, ctx);
    }
    rule_g(hDlg, ctx);
    invalidate(hDlg);
}

// The edit's number; FALSE when it holds none.
bool read_number(HWND hDlg, int id, LONG* pv)
{
    WCHAR t[16] = {};
    GetDlgItemTextW(hDlg, id, t, 16);
    const WCHAR* p = t;
    const bool minus = *p == u'-';
    if (minus) ++p;
    // Needs a digit right after the optional minus sign, so an empty edit or a lone minus fails
    // and leaves *pv untouched. Whatever follows the digits is ignored.
    if (*p < u'0' || *p > u'9') return false;
    long long v = 0;
    // Digits after the ninth are passed over without being added, so the result stays at or below
    // 999999999 and fits a LONG.
    for (; *p >= u'0' && *p <= u'9'; ++p)
        if (v < 100000000) v = v * 10 + (*p - u'0');
    *pv = LONG(minus ? -v : v);
    return true;
}

void on_edit(HWND hDlg, PageContext ctx, const Spacing& s)
{
    WCHAR t[16] = {};
    GetDlgItemTextW(hDlg, s.nEdit, t, 16);
    FilterNumericEdit(hDlg, s.nEdit, t, s.bMinus, FALSE);
    LONG v = 0;
    // Read from the edit again and not from t, because the filter may have changed the text. An
    // edit without a number, for example while it is being retyped, leaves the record alone.
    if (!read_number(hDlg, s.nEdit, &v)) return;
    // A typed number has to move the up-down along with it. After SpinDeltaPos the up-down moves
    // itself, and setting its position here as well would interfere with that step.
    if (!TakeTabSpinFlag(ctx)) SendDlgItemMessageW(hDlg, s.nSpin, UDM_SETPOS32, 0, LPARAM(v));
    // A number out of range stays visible but is not stored: typing 55 into a field that goes to
    // 50 stores the 5 and then keeps it. on_ok reports the bad number later.
    if (v < s.lo || v > hi_of(s, ctx)) return;
    TabPaper p = current(ctx);
    SetPackedField(p, s.offField, v);
    put(ctx, p);
    invalidate(hDlg);
}

void on_default(HWND hDlg, PageContext ctx)
{
    FocusDlgItem(hDlg, 1032);
    // The default goes in only when the model offers its paper. Both tab types are reset, not just
    // the one shown; otherwise the records stay and the controls are merely refreshed.
    if (paper_row(g_DefaultTabPaper.nPaperSize))
        if (InterSheetList* l = GetPublishedPerPageList(ctx)) {
            WriteTabPaper(*l, 1, g_DefaultTabPaper);
            WriteTabPaper(*l, 2, g_DefaultTabPaper);
        }
    DoConstraintsEx(FALSE, hDlg, g_hCoverTipWnd, 0, -1, nullptr, 0);
    if (UiModelOrEmpty().nPPS_TabPaperSetting == 2) {
        const LONG n = LONG(SendDlgItemMessageW(hDlg, IDC_TP_TYPES, LB_GETCOUNT, 0, 0));
        SendDlgItemMessageW(hDlg, IDC_TP_TYPES, LB_SETCURSEL, WPARAM(g_nTabType < n ? g_nTabType : 0), 0);
    } else {
        group_title(hDlg, ctx);
    }
    show_type(hDlg, ctx);
    // Comes after show_type because it reads the count combo that show_type has just selected.
    rule_g(hDlg, ctx);
    invalidate(hDlg);
}

// The display name of the tab type of that value and of that type's paper.
void conflict_line(LPWSTR pszOut, DWORD cch, const InterSheetList& l, LONG nType)
{
    WCHAR typeName[48] = {}, paperName[48] = {}, fmt[MSG_ENTRY_CCH] = {};
    for (const OptionItem* o = FindStaticOptionTable("TabIndexType"); o && o->cb >= sizeof(OptionItem) && o->key[0];
         o = NextOptionItem(o))
        if (o->value == nType - 1) {
            std::memcpy(typeName, o->name, sizeof typeName);
            typeName[47] = 0;
        }
    // A paper missing from the model's table leaves its name empty; the line is still composed.
    if (const TabPaperEntry* t = paper_row(ReadTabPaper(l, nType).nPaperSize)) {
        std::memcpy(paperName, t->name, sizeof paperName);
        paperName[47] = 0;
    }
    CopyMsgTableEntry(MSGTBL_CHG, 181, fmt, MSG_ENTRY_CCH);
    const PlatFmtArg args[2] = {PlatFmtWStr(typeName), PlatFmtWStr(paperName)};
    PlatFormatMessageText(pszOut, cch, fmt, args, 2);
}

// The question of rows whose output paper is not their tab paper; FALSE when its texts cannot be made.
bool compose_conflict_text(LONG flags, const InterSheetList& l, LPWSTR pszText, DWORD cchText, LPWSTR pszCaption,
                           DWORD cchCaption)
{
    CopyMsgTableEntry(MSGTBL_CHG, 0, pszCaption, cchCaption);
    WCHAR head[MSG_ENTRY_CCH] = {};
    CopyMsgTableEntry(MSGTBL_CHG, 1, head, MSG_ENTRY_CCH);
    size_t n = 0;
    while (n < MSG_ENTRY_CCH && head[n]) ++n;
    // Drops the last two units of the entry; an entry shorter than that becomes empty.
    head[n >= 2 ? n - 2 : 0] = 0;
    DWORD o = 0;
    for (size_t i = 0; head[i] && o + 1 < cchText; ++i) {
        // A backslash stands for a line break together with the unit after it: the four units a,
        // backslash, n, b become a, space, line feed, b. The loop keeps one unit free for the
        // terminator.
        if (head[i] == u'\\') {
            pszText[o++] = u' ';
            if (head[i + 1] && o + 1 < cchText) pszText[o++] = u'\n', ++i;
        } else {
            pszText[o++] = head[i];
        }
    }
    pszText[o] = 0;
    // The type numbers serve as the flag bits too: flags of 3 add a line for each type, flags of 2
    // a line for the second type only.
    for (LONG type : {1L, 2L}) {
        if (!(flags & type)) continue;
        WCHAR line[MSG_ENTRY_CCH + 100] = {};
        conflict_line(line, MSG_ENTRY_CCH + 100, l, type);
        if (line[0]) AppendHintText(pszText, cchText, line);
    }
    WCHAR untold[2 * MSG_ENTRY_CCH] = {};
    if (const LPCWSTR shown = ChangeQuestionText(pszText, untold, 2 * MSG_ENTRY_CCH); shown != pszText)
        lstrcpynW(pszText, shown, int(cchText));
    return pszText[0] != 0;
}

// Rows on tab paper take their type's tab size as their output size.
void apply_tab_paper_to_rows(InterSheetList& l)
{
    // Bounded by the array limit as well as by the stored count, so a damaged count cannot lead
    // past the limit.
    for (DWORD i = 0; l.pRows && i < l.ISPageListNum && i < INTERSHEET_MAX_ROWS; ++i) {
        ISPageListData& r = l.pRows[i];
        if (!r.fgUseTabPaper) continue;
        // A row's nonzero value other than 2 counts as the first tab type.
        const LONG code = ReadTabPaper(l, r.fgUseTabPaper == 2 ? 2 : 1).nPaperSize;
        SHORT out;
        // Papers 9 and 1 have output codes of their own, 500 and 499; the four codes below are
        // their own output size. A row with another tab paper keeps the output size it has.
        switch (code) {
        case 9: out = 500; break;
        case 1: out = 499; break;
        case 501: case 502: case 503: case 505: out = SHORT(code); break;
        default: continue;
        }
        std::memcpy(reinterpret_cast<BYTE*>(&r) + offsetof(ISPageListData, nOutPaperSize), &out, sizeof out);
    }
}

void on_ok(HWND hDlg, PageContext ctx)
{
    for (const Spacing& s : kSpacings) {
        LONG v = 0;
        const LONG hi = hi_of(s, ctx);
        // The edits are checked and not the record, because on_edit never stores a number out of
        // range and the record would therefore look valid. The first bad field gets the message
        // with its bounds and the focus, and the dialog stays open.
        if (!read_number(hDlg, s.nEdit, &v) || v < s.lo || v > hi) {
            MyMessageBox(hDlg, 1, 2, s.nEntry, MB_ICONWARNING, int(s.lo), int(hi));
            SetFocus(GetDlgItem(hDlg, s.nEdit));
            return;
        }
    }
    InterSheetList* l = GetPublishedPerPageList(ctx);
    // Flags tell which tab types have rows whose output paper differs from their tab paper.
    // Answering No returns to the dialog with the rows unchanged, as does a question that could
    // not be composed; Yes changes the rows and goes on to close.
    if (const LONG flags = l ? GetPerPageListPaperConflicts(pUiDeviceModel) : 0) {
        WCHAR text[2048] = {}, caption[MSG_ENTRY_CCH] = {};
        if (!compose_conflict_text(flags, *l, text, 2048, caption, MSG_ENTRY_CCH)) return;
        if (MessageBoxW(hDlg, text, caption, MB_ICONQUESTION | MB_YESNO) != IDYES) return;
        apply_tab_paper_to_rows(*l);
    }
    // Freed only on the paths that end the dialog, as the returns above leave it open and still
    // painting the preview.
    free_preview();
    EndDialog(hDlg, IDOK);
}

void on_cancel(HWND hDlg, PageContext ctx)
{
    InterSheetList* l = GetPublishedPerPageList(ctx);
    // Puts back both tab types, whichever is shown, provided there is a list and a work area as
    // on_init needed for the backup. Row output sizes need no undoing here, since
    // apply_tab_paper_to_rows runs only when OK closes the dialog.
    if (const SheetWorkArea* w = GetSheetWorkArea(ctx); l && w) {
        std::memcpy(l->TabSettingData1, w->abTabPaperBackup, INTERSHEET_TAB_BYTES);
        std::memcpy(l->TabSettingData2, w->abTabPaperBackup + INTERSHEET_TAB_BYTES, INTERSHEET_TAB_BYTES);
    }
    free_preview();
    EndDialog(hDlg, IDCANCEL);
}

// Sheet pictures by tab count, sharing one mask.
int sheet_bitmap(LONG n) { return n == 1 ? 11140 : n == 2 ? 463 : n == 3 ? 466 : n == 4 ? 467 : n == 5 ? 468 : 464; }

void draw_preview(PageContext ctx, const DRAWITEMSTRUCT* di)
{
    const LONG n = current(ctx).nNumberOfTab;
    // The labels are rebuilt from the record at each paint, so a handler only has to store its
    // change and invalidate the picture.
    if (g_pPreview) BuildTabPaperPreviewLabels(g_pPreview, n);
    // The drawing reaches the screen when c goes out of scope, after the frame has been added.
    SubCanvas c(di);
    if (!c.dc) return;
    const RECT in = {c.rc.left + 2, c.rc.top + 2, c.rc.right - 2, c.rc.bottom - 2};
    FillRect(c.dc, &in, HBRUSH(GetStockObject(WHITE_BRUSH)));
    if (g_pPreview) {
        DrawMaskedBitmap(c.dc, 465, sheet_bitmap(n), in.left, in.top);
        HFONT font = CreateBoldGuiFont(c.dc);
        HGDIOBJ old = font ? SelectObject(c.dc, font) : nullptr;
        SetTextColor(c.dc, RGB(0, 0, 0));
        SetBkMode(c.dc, TRANSPARENT);
        auto text = [&](int x, int y, const WCHAR* s) {
            int len = 0;
            while (len < 31 && s[len]) ++len;
            ExtTextOutW(c.dc, in.left + x, in.top + y, ETO_CLIPPED, &in, s, UINT(len), nullptr);
        };
        // Distance between label rows, chosen to go with the sheet picture of that count: four
        // tabs put their labels at 35, 57, 79 and 101.
        const int step = n == 2 ? 50 : n == 3 ? 30 : n == 4 ? 22 : 18;
        SIZE first{};
        int firstLen = 0;
        while (firstLen < 31 && g_pPreview->aszTab[0][firstLen]) ++firstLen;
        GetTextExtentPoint32W(c.dc, g_pPreview->aszTab[0], firstLen, &first);
        for (int row = 0; row < 5; ++row) {
            int slot = row;
            // Above five tabs, row 2 stays empty and rows 3 and 4 take slots 2 and 3: with 12
            // tabs, 1/12 and 2/12 stand at 35 and 53, 11/12 and 12/12 at 89 and 107.
            if (n > 5) {
                if (row == 2) continue;
                if (row > 2) slot = row - 1;
            }
            const WCHAR* s = g_pPreview->aszTab[slot];
            if (!s[0]) continue;
            int x = 55;
            // Two-digit labels line up on the right with the first one.
            const bool twoDigits = n >= 10 && ((n > 10 && row >= 3) || (n == 10 && row >= 4));
            // From 11 tabs on, both lower labels have a two-digit tab number; with 10 tabs only
            // the last has, as row 3 holds 9/10. own is then wider than first, so x moves left by
            // the difference.
            if (twoDigits) {
                SIZE own{};
                int len = 0;
                while (len < 31 && s[len]) ++len;
                GetTextExtentPoint32W(c.dc, s, len, &own);
                x += first.cx - own.cx;
            }
            text(x, 35 + row * step, s);
        }
        text(120, 20, g_pPreview->aszSpacing[0]);
        // A single tab has no gap to name.
        if (n != 1) text(120, n == 2 ? 70 : n == 3 ? 55 : n == 4 ? 49 : 45, g_pPreview->aszSpacing[2]);
        text(120, 116, g_pPreview->aszSpacing[1]);
        text(75, 150, g_pPreview->aszSpacing[3]);
        if (old) SelectObject(c.dc, old);
        if (font) DeleteObject(font);
    }
    DrawPreviewFrame(c.dc, &c.rc);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const PageContext ctx = GetPageContext(hDlg);
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    static const SubDlgButtons kButtons{on_ok, on_cancel, on_default, u"Tab Paper Settings Dialog", kClipItems, kHelpContext};
    // The shared buttons are tried first, so the switch below sees only the dialog's own controls.
    if (OnSubDlgButton(hDlg, ctx, id, code, kButtons)) return TRUE;
    switch (id) {
    case IDC_TP_SIZE:
        // CBN_SELENDOK comes when a choice is accepted, so moving through the open list does not
        // start the constraint checks. CB_SETCURSEL does not send it, so rule_p and select_count
        // cannot set off these handlers again.
        if (code == CBN_SELENDOK) on_paper(hDlg, ctx);
        return TRUE;
    case IDC_TP_COUNT:
        if (code == CBN_SELENDOK) on_count(hDlg, ctx);
        return TRUE;
    case IDC_TP_TYPES:
        if (code == LBN_SELCHANGE) on_type(hDlg, ctx);
        return TRUE;
    default:
        for (const Spacing& s : kSpacings)
            if (s.nEdit == id) {
                if (code == EN_CHANGE) on_edit(hDlg, ctx, s);
                return TRUE;
            }
        return FALSE;
    }
}

}  // namespace

BOOL SpinDeltaPos(HWND hDlg, PageContext ctx, const NMUPDOWN* nm)
{
    LONG lo = 0, hi = 0;
    SendMessageW(nm->hdr.hwndFrom, UDM_GETRANGE32, WPARAM(&lo), LPARAM(&hi));
    HWND buddy = HWND(SendMessageW(nm->hdr.hwndFrom, UDM_GETBUDDY, 0, 0));
    // The new position is held inside the range, whichever way round its ends are given: a step of
    // 1 at 50 in a range of 0 to 50 stays at 50.
    const LONG v = std::min(std::max<LONG>(nm->iPos + nm->iDelta, std::min(lo, hi)), std::max(lo, hi));
    // Must come before the text is set: the edit sends EN_CHANGE from within SetDlgItemInt, and
    // on_edit takes the mark there.
    SetTabSpinFlag(ctx, TRUE);
    if (buddy) SetDlgItemInt(hDlg, GetDlgCtrlID(buddy), UINT(v), TRUE);
    return TRUE;
}

INT_PTR CALLBACK TabPaperSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    // The common chain sees each message first; what it answers does not reach the switch.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &result)) return result;
    switch (uMsg) {
    // Returning 0 keeps the system from setting the default keyboard focus.
    case WM_INITDIALOG: on_init(hDlg, lParam); return 0;
    case WM_COMMAND: return on_command(hDlg, wParam);
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->code != UDN_DELTAPOS) return FALSE;
        // The up-down still moves its own position (the notification's answer stays 0).
        return SpinDeltaPos(hDlg, GetPageContext(hDlg), reinterpret_cast<const NMUPDOWN*>(lParam));
    }
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (m->CtlID != IDC_TP_SIZE && m->CtlID != IDC_TP_COUNT) return FALSE;
        m->itemHeight = 16;
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (di->CtlID == IDC_TP_PREVIEW) draw_preview(GetPageContext(hDlg), di);
        else if (di->CtlID == IDC_TP_SIZE) {
            const auto* t = reinterpret_cast<const TabPaperEntry*>(di->itemData);
            WCHAR name[48] = {};
            // An item number of -1 means the combo has no selection to draw, so the name stays
            // empty.
            if (t && int(di->itemID) >= 0) std::memcpy(name, t->name, sizeof name), name[47] = 0;
            DrawOptionComboItem(di, name);
        } else if (di->CtlID == IDC_TP_COUNT) DrawOptionComboItem(di, nullptr);
        else if (di->CtlID == 1015) DrawConstraintIcon(di);
        else return FALSE;
        return TRUE;
    }
    default: return FALSE;
    }
}
