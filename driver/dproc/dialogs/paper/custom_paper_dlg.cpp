/*
 * Lets the user add, change and delete custom paper sizes and commits them to the printer on OK.
 * Both dialog procedures enter run(), which passes messages to the on_ handlers; the t2 flag
 * selects the variant. The handlers work on g.list, built from the sheet's working record: edits
 * go into the selected entry as they are typed, and write_back turns the list into the record
 * again. Before another entry is selected or added, validate and confirm_entry decide whether the
 * current one may stand. Sizes are held in microns and limits in tenths of a millimetre, hence the
 * many factors of 100.
 */
#include "dproc/dialogs/paper/custom_paper_dlg.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "common/builtin_defaults.h"
#include "common/locale_numbers.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/dialogs/paper/custom_paper_list.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/services/device/dev_custom_paper.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/device_caps.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/stores/papers/paper_profiles.h"
#include "dproc/frame/preview/preview_panel.h"
#include "plat/commctrl.h"

using dmode::CustomPaperData;
using dmode::CustomPaperEntry;
using namespace custompaper;
using namespace userpaper;

namespace {

const DWORD kHelpIds[] = {IDC_CP_LABEL, 8100, IDC_CP_LIST, 8100, IDC_CP_REFRESH, 8180, IDC_CP_STOP, 8110,
                          IDC_CP_ADD, 8110, IDC_CP_DELETE, 8120, IDC_CP_GROUP, 8130, IDC_CP_NAME_LABEL, 8140,
                          IDC_CP_NAME, 8140, IDC_CP_WIDTH_LABEL, 8150, IDC_CP_WIDTH, 8150, IDC_CP_WIDTH_SPIN, 8150,
                          IDC_CP_WIDTH_RANGE, 8150, IDC_CP_LENGTH_LABEL, 8160, IDC_CP_LENGTH, 8160,
                          IDC_CP_LENGTH_SPIN, 8160, IDC_CP_LENGTH_RANGE, 8160, IDC_CP_UNIT, 8170, IDC_CP_MM, 8170,
                          IDC_CP_INCH, 8170, IDC_CP_ICON, DWORD(-1), IDC_CP_HINT, DWORD(-1), 1069, DWORD(-1), 0};
const DlgCommonDesc kDesc = {DLG_CUSTOM_PAPER, FALSE, g_DispCustomPaper, nullptr, kHelpIds, 8090, 0, nullptr, 0};

// These three arrays are indexed by the dimension d used throughout: 0 for the width, 1 for the
// length.
const int kEdit[2] = {IDC_CP_WIDTH, IDC_CP_LENGTH};
const int kSpin[2] = {IDC_CP_WIDTH_SPIN, IDC_CP_LENGTH_SPIN};
const int kRange[2] = {IDC_CP_WIDTH_RANGE, IDC_CP_LENGTH_RANGE};

// One Custom Paper Setting dialog is open at a time. The list box's lines mirror `list`.
struct State {
    // Set once in on_init. With it device entries may be deleted, a deletion goes into the working
    // record at once, and Refresh runs the profile dialog instead of asking the device.
    bool t2 = false;
    HWND hTip = nullptr;
    int nSel = -1;                       // the entry whose fields the edits show
    // TRUE only while on_unit runs. They tell store_dim that the texts changed because of the
    // unit, so the exact size must not be replaced by the rounded one on display.
    BOOL bClickMM = FALSE, bClickInch = FALSE;
    // Custom entries first, device entries behind them. An index here is also the line number in
    // the list box, so both are always changed together.
    std::vector<CustomPaperEntry> list;
    UINT nCustom = 0;                    // the first entries of the list are the custom ones
};
State g;

const UiDeviceModel* model() { return pUiDeviceModel; }
bool device_model() { return model() && model()->bSetCustomPaper_Device; }
// Chooses the finer display steps: tenths of a millimetre instead of whole ones, thousandths of an
// inch instead of hundredths.
bool fine() { return IsFineUnitModel(model()); }

UserPaperLimits limits()
{
    UserPaperLimits lim{};
    // Without a model in the process catalog a bare catalog that holds just the UI model is asked
    // instead.
    if (dmode::ProcessPaperCatalog().pModel) {
        dmode::GetCustomPaperLimits(dmode::ProcessPaperCatalog(), &lim.min, &lim.max);
    } else {
        dmode::PaperCatalog bare;
        bare.pModel = model();
        dmode::GetCustomPaperLimits(bare, &lim.min, &lim.max);
    }
    return lim;
}
// The result is in tenths of a millimetre; multiply by 100 before comparing it with an entry's
// size.
LONGLONG lim_of(const UserPaperLimits& l, int d, bool max) { return max ? (d ? l.max.cy : l.max.cx) : (d ? l.min.cy : l.min.cx); }

// Null when nothing is selected. The pointer goes into the vector, so it must not be used after an
// insert or erase on g.list.
CustomPaperEntry* sel_entry() { return g.nSel >= 0 && size_t(g.nSel) < g.list.size() ? &g.list[size_t(g.nSel)] : nullptr; }
bool is_device(int i) { return i >= 0 && UINT(i) >= g.nCustom; }
// Device entries are read-only on the models that list the device's papers.
bool read_only(int i) { return is_device(i) && device_model(); }
LONG dim_of(const CustomPaperEntry& e, int d) { return d ? e.nLength : e.nWidth; }
// With no entry to ask, the locale's measuring system decides.
bool inch_of(const CustomPaperEntry* e) { return e ? e->nUnit == 1 : IsUSMeasureLocale() != 0; }

void line_of(const CustomPaperEntry& e, LPWSTR out) { FormatCustomPaperLine(e, fine(), limits(), out); }

void fill_list(HWND hDlg, PageContext ctx)
{
    // Emptied before refilling so that line i stays entry i. For the same reason the list box must
    // not sort its lines.
    SendDlgItemMessageW(hDlg, IDC_CP_LIST, LB_RESETCONTENT, 0, 0);
    const CustomPaperData* rec = CustomPaperWorkRecord(ctx);
    g.list = rec ? EntriesOf(*rec, &g.nCustom) : std::vector<CustomPaperEntry>{};
    if (!rec) g.nCustom = 0;
    // The device entries stand behind the custom ones, so cutting the list at nCustom drops
    // exactly those.
    if (!device_model()) g.list.resize(g.nCustom);
    for (const CustomPaperEntry& e : g.list) {
        WCHAR line[kLineCch];
        line_of(e, line);
        SendDlgItemMessageW(hDlg, IDC_CP_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    }
}

void refresh_line(HWND hDlg, int i)
{
    if (i < 0 || size_t(i) >= g.list.size()) return;
    WCHAR line[kLineCch];
    line_of(g.list[size_t(i)], line);
    // A list box has no message to replace a line's text, so the line is deleted and inserted
    // again at the same place. That loses the selection, which is why it is set anew.
    SendDlgItemMessageW(hDlg, IDC_CP_LIST, LB_DELETESTRING, WPARAM(i), 0);
    SendDlgItemMessageW(hDlg, IDC_CP_LIST, LB_INSERTSTRING, WPARAM(i), reinterpret_cast<LPARAM>(line));
    SendDlgItemMessageW(hDlg, IDC_CP_LIST, LB_SETCURSEL, WPARAM(i), 0);
    g.nSel = i;
}

void select(HWND hDlg, int i)
{
    // An index of -1 clears the selection. LB_SETCURSEL sends no LBN_SELCHANGE, so on_sel_change
    // does not run and the caller has to call show_entry itself.
    SendDlgItemMessageW(hDlg, IDC_CP_LIST, LB_SETCURSEL, WPARAM(i), 0);
    g.nSel = i;
}

void show_ranges(HWND hDlg)
{
    const UserPaperLimits lim = limits();
    // The ranges are given in the unit of the selected entry, so they are refreshed on a unit
    // switch as well as on a change of entry.
    const int code = DisplayCode(inch_of(sel_entry()), fine());
    for (int d = 0; d < 2; ++d) SetDimensionRange(hDlg, kRange[d], kEdit[d], kSpin[d], lim, d, code);
}

// With nothing selected the radios name the unit the range texts are given in, the locale's.
void show_radios(HWND hDlg)
{
    const bool inch = inch_of(sel_entry());
    CheckDlgButton(hDlg, IDC_CP_MM, inch ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(hDlg, IDC_CP_INCH, inch ? BST_CHECKED : BST_UNCHECKED);
}

void show_name(HWND hDlg)
{
    const CustomPaperEntry* e = sel_entry();
    SetDlgItemTextW(hDlg, IDC_CP_NAME, e ? e->szName : u"");
}

// The shown value of a dimension in its display unit.
LONGLONG shown_value(const CustomPaperEntry& e, int d, int code)
{
    const LONGLONG w = dim_of(e, d);
    const UserPaperLimits lim = limits();
    switch (code) {
    // Adds half a step before dividing: 209500 microns show as 210 mm, 209499 as 209.
    case UPD_MM: return (w + 500) / 1000;
    case UPD_MM_TENTHS: return (w + 50) / 100;
    default: {
        const bool f = code == UPD_INCH_1000;
        const LONGLONG lo = lim_of(lim, d, false), hi = lim_of(lim, d, true);
        // A size at or beyond a limit is shown as that limit. With a lower limit of 900 tenths,
        // 90000 microns or less take this branch, as 900 * 100 >= 90000.
        if (lo * 100 >= w) return InchUp(lo, f);
        if (w < hi * 100) return InchFromMicrons(w, f);
        return InchDown(hi, f);
    }
    }
}

void show_dim(HWND hDlg, int d)
{
    const CustomPaperEntry* e = sel_entry();
    if (!e) {
        SetDlgItemTextW(hDlg, kEdit[d], u"");
        return;
    }
    const int code = DisplayCode(e->nUnit == 1, fine());
    const LONGLONG v = shown_value(*e, d, code);
    WCHAR text[48];
    FormatDisplay(v, code, text, 48);
    // The spin control takes a 32-bit position, so the 64-bit value is cut to the int range first.
    SendDlgItemMessageW(hDlg, kSpin[d], UDM_SETPOS32, 0, LPARAM(LONG(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v)));
    // Setting the text raises EN_CHANGE, so on_dim_change runs inside this call and stores what
    // the edit now shows, unless the entry is read-only.
    SetDlgItemTextW(hDlg, kEdit[d], text);
}

void enable(HWND hDlg, int id, bool on) { EnableWindow(GetDlgItem(hDlg, id), on ? TRUE : FALSE); }

void set_read_only(HWND hDlg, bool ro)
{
    // Edits have a read-only state in which their text can still be selected and copied; spins and
    // radios have none and are disabled instead.
    for (int id : {IDC_CP_NAME, IDC_CP_WIDTH, IDC_CP_LENGTH})
        SendDlgItemMessageW(hDlg, id, EM_SETREADONLY, ro ? TRUE : FALSE, 0);
    for (int id : {IDC_CP_WIDTH_SPIN, IDC_CP_LENGTH_SPIN, IDC_CP_MM, IDC_CP_INCH}) enable(hDlg, id, !ro);
}

UINT count_custom() { return g.nCustom; }

void update_buttons(HWND hDlg, PageContext ctx)
{
    // Device entries do not count towards the maximum. On the other models fill_list has already
    // cut them off, so the list's size is the number of custom entries.
    const bool full = device_model() ? count_custom() >= kMaxCustomEntries : g.list.size() >= kMaxCustomEntries;
    enable(hDlg, IDC_CP_ADD, !full);
    ShowWindow(GetDlgItem(hDlg, IDC_CP_STOP), full ? SW_SHOW : SW_HIDE);
    const bool any = !g.list.empty();
    // The second variant may delete device entries too; otherwise those are barred as read-only.
    enable(hDlg, IDC_CP_DELETE, any && (g.t2 || !read_only(g.nSel)) && g.nSel >= 0);
    enable(hDlg, IDOK, true);
    enable(hDlg, IDC_CP_REFRESH, true);
    enable(hDlg, IDC_CP_LIST, any);
    enable(hDlg, IDC_CP_LABEL, any);
    // Comes last because it overrides the enabling above. An entry without a name holds the user
    // on it: Add, OK, Refresh and the list stay off until a name is typed, while Delete and Cancel
    // remain as ways out.
    if (IsWindowEnabled(GetDlgItem(hDlg, IDC_CP_NAME)) && sel_entry() && IsBlankName(sel_entry()->szName)) {
        for (int id : {int(IDC_CP_ADD), int(IDOK), int(IDC_CP_REFRESH), int(IDC_CP_LABEL), int(IDC_CP_LIST)}) enable(hDlg, id, false);
    }
    UpdateHintArea(hDlg, ctx, DLG_CUSTOM_PAPER, FALSE);
}

void show_entry(HWND hDlg, PageContext ctx)
{
    // g.nSel must already name the entry to show. The functions below read it, and the EN_CHANGE
    // messages they raise store into the same entry.
    show_ranges(hDlg);
    show_radios(hDlg);
    show_name(hDlg);
    show_dim(hDlg, 0);
    show_dim(hDlg, 1);
    const bool any = sel_entry() != nullptr;
    for (int id : {IDC_CP_NAME_LABEL, IDC_CP_NAME, IDC_CP_WIDTH_LABEL, IDC_CP_WIDTH, IDC_CP_WIDTH_SPIN,
                   IDC_CP_LENGTH_LABEL, IDC_CP_LENGTH, IDC_CP_LENGTH_SPIN, IDC_CP_MM, IDC_CP_INCH})
        EnableWndIfVisible(GetDlgItem(hDlg, id), any ? TRUE : FALSE);
    // Must follow the loop, which would otherwise enable the spins and radios of a read-only entry
    // again.
    if (any) set_read_only(hDlg, read_only(g.nSel));
    update_buttons(hDlg, ctx);
    InvalidatePreview(hDlg);
}

// The storing step of a size edit. 1 when it stored.
int store_dim(HWND hDlg, int d)
{
    CustomPaperEntry* e = sel_entry();
    if (!e || read_only(g.nSel)) return 0;
    WCHAR text[261] = {};
    GetDlgItemTextW(hDlg, kEdit[d], text, 261);
    // An emptied field counts as 0 while it is being edited; validate refuses an empty length
    // later.
    if (!text[0]) text[0] = u'0', text[1] = 0;
    const UserPaperLimits lim = limits();
    const LONGLONG lo = lim_of(lim, d, false), hi = lim_of(lim, d, true);
    const bool inch = e->nUnit == 1, f = fine();
    const int code = DisplayCode(inch, f);
    LONGLONG w;
    if (g.bClickMM || g.bClickInch) {
        // A unit switch only pulls a size outside the limits onto the nearer one.
        if (lo == 0 && hi == 0) return 0;
        // The bounds are compared in the unit on display. A size within them returns 0 and keeps
        // its exact microns: 210000 reads about 8.27 inch, and parsing that text back would give
        // 210058.
        LONGLONG dlo = 0, dhi = 0;
        DisplayBounds(lim, d, code, &dlo, &dhi);
        const LONGLONG v = code == UPD_MM ? ParseScaled(text, 0) : code == UPD_MM_TENTHS ? ParseScaled(text, 1)
                                                                                           : ParseScaled(text, f ? 3 : 2);
        if (v < dlo) w = lo * 100;
        else if (v > dhi) w = hi * 100;
        else return 0;
    } else if (inch) {
        // Only the upper limit is applied here. A value that is too small is stored as typed, so
        // the first digits of a longer number are not overwritten; validate judges it later.
        w = MicronsFromInch(ParseScaled(text, f ? 3 : 2), f);
        if (hi > 0 && w > hi * 100) w = hi * 100;
    } else if (f) {
        // One decimal is kept: 88.9 is read as 889 tenths and stored as 88900 microns.
        w = ParseScaled(text, 1) * 100;
    } else {
        // The text is in whole millimetres, the limits and the snapped result are in tenths, and
        // the factor brings the result to microns.
        w = SnapWholeMm(ParseScaled(text, 0), LONG(lo), LONG(hi)) * 100;
    }
    // Cut to the 32-bit range before the casts to LONG below.
    w = w < INT_MIN ? INT_MIN : w > INT_MAX ? INT_MAX : w;
    // The printable area keeps its distance to the far edge.
    if (d == 0) {
        // Taken before nWidth changes. With a width of 210000 and a right edge at 206000 the
        // margin is 4000, so a new width of 200000 moves the edge to 196000.
        const LONGLONG margin = LONGLONG(e->nWidth) - e->nPrintRight;
        e->nPrintRight = LONG(std::clamp<LONGLONG>(w - margin, INT_MIN, INT_MAX));
        e->nWidth = LONG(w);
    } else {
        const LONGLONG margin = LONGLONG(e->nLength) - e->nPrintBottom;
        e->nPrintBottom = LONG(std::clamp<LONGLONG>(w - margin, INT_MIN, INT_MAX));
        e->nLength = LONG(w);
    }
    return 1;
}

void on_name_change(HWND hDlg, PageContext ctx)
{
    CustomPaperEntry* e = sel_entry();
    if (!e || read_only(g.nSel)) return;
    WCHAR text[64] = {};
    GetDlgItemTextW(hDlg, IDC_CP_NAME, text, 64);
    // Cleared as a whole so that a shorter name leaves no characters of the longer one behind it.
    std::memset(e->szName, 0, sizeof e->szName);
    for (UINT i = 0; i < kNameChars && text[i]; ++i) e->szName[i] = text[i];
    const int keep = g.nSel;
    refresh_line(hDlg, keep);
    update_buttons(hDlg, ctx);
}

void on_dim_change(HWND hDlg, PageContext ctx, int d)
{
    CustomPaperEntry* e = sel_entry();
    if (!e) return;
    const int code = DisplayCode(e->nUnit == 1, fine());
    // Checked before the text is read, so that what is stored below is the text as this check
    // leaves it.
    CheckEditItemInputEx(hDlg, kEdit[d], TRUE, 2, code);
    WCHAR text[261] = {};
    GetDlgItemTextW(hDlg, kEdit[d], text, 261);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    // With the flag set the spin's position is left as it is, and the flag is cleared so that it
    // covers one change only. A typed text moves the spin along, so the next arrow click starts
    // from the typed value.
    if (w && (w->UserPaperFlags & UPF_SPIN_WROTE)) {
        w->UserPaperFlags &= ~UPF_SPIN_WROTE;
    } else {
        const LONGLONG pos = SpinValueOfText(text, code);
        SendDlgItemMessageW(hDlg, kSpin[d], UDM_SETPOS32, 0, LPARAM(LONG(pos < INT_MIN ? INT_MIN : pos > INT_MAX ? INT_MAX : pos)));
    }
    // The list line is rebuilt only when a size was stored; a read-only entry keeps its line.
    if (store_dim(hDlg, d)) refresh_line(hDlg, g.nSel);
    update_buttons(hDlg, ctx);
}

void on_unit(HWND hDlg, PageContext ctx, int id)
{
    CustomPaperEntry* e = sel_entry();
    if (!e || read_only(g.nSel)) return;
    (id == IDC_CP_MM ? g.bClickMM : g.bClickInch) = TRUE;
    const SHORT old = e->nUnit;
    // The unit is read from the radios, which must already show the click, and written before the
    // check. A refusal puts back both the entry's unit and the radios.
    e->nUnit = IsDlgButtonChecked(hDlg, IDC_CP_MM) == BST_CHECKED ? 0 : 1;
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, g.hTip, WORD(id), -1, nullptr, 0))) {
        e->nUnit = old;
        show_radios(hDlg);
    }
    UpdateHintArea(hDlg, ctx, DLG_CUSTOM_PAPER, FALSE);
    refresh_line(hDlg, g.nSel);
    show_ranges(hDlg);
    // Shown, stored and shown again: the first pass puts the size into the new unit, store_dim
    // pulls it inside the limits if it lies outside, and the second pass displays the result.
    show_dim(hDlg, 0);
    show_dim(hDlg, 1);
    store_dim(hDlg, 0);
    store_dim(hDlg, 1);
    show_dim(hDlg, 0);
    show_dim(hDlg, 1);
    refresh_line(hDlg, g.nSel);
    update_buttons(hDlg, ctx);
    // Cleared last because the EN_CHANGE messages raised by show_dim above also reach store_dim.
    // Without the flags those calls would replace the exact size by the rounded text.
    g.bClickMM = g.bClickInch = FALSE;
}

void focus(HWND hDlg, int id)
{
    if (id) SetFocus(GetDlgItem(hDlg, id));
}

// The display names of both paper tables of the model, which no custom paper may take.
std::vector<LPCWSTR> model_paper_names()
{
    // Holds pointers to the catalog's own names, not copies, so the result is for use while the
    // catalog stays unchanged.
    std::vector<LPCWSTR> names;
    const dmode::PaperCatalog& cat = dmode::ProcessPaperCatalog();
    for (const dmode::PaperRow& p : cat.papers) names.push_back(p.szName);
    for (const dmode::OutPaperRow& p : cat.outPapers) names.push_back(p.szName);
    return names;
}

// The remembered entry's fields as OK, a selection change, Add and Refresh need them. 0 and the
// control to focus when it fails (0 when the failing check focused one itself).
int validate(HWND hDlg, PageContext ctx, int* pFocus)
{
    *pFocus = 0;
    CustomPaperEntry* e = sel_entry();
    // Nothing selected, or an entry the user cannot edit, counts as valid.
    if (!e || read_only(g.nSel)) return 1;
    WCHAR name[64] = {};
    GetDlgItemTextW(hDlg, IDC_CP_NAME, name, 64);
    name[kNameChars] = 0;
    const std::vector<LPCWSTR> modelNames = model_paper_names();
    std::vector<BYTE> buf;
    std::vector<FORM_INFO_1W> forms;
    std::vector<LPCWSTR> formNames;
    // The printer's form names are compared only when the standard items are not shown. If the
    // forms cannot be listed, the name list stays empty and no form blocks the name.
    const bool askForms = !IsSheetStdItemsShown(ctx);
    if (askForms && dmode::EnumPrinterForms(GetSheetPrinter(ctx), &buf, &forms))
        for (const FORM_INFO_1W& f : forms) formNames.push_back(f.pName);
    const NameContext nc{&g.list, g.nCustom, device_model(), &modelNames, askForms ? &formNames : nullptr,
                         CustomPaperWorkRecord(ctx)};
    // A blank name and a taken one lead to the same message.
    if (IsBlankName(name) || !IsCustomPaperNameFree(nc, g.nSel, name)) {
        MyMessageBoxStr(hDlg, CPM_CAPTION, CPM_NAME_TAKEN, 0, MB_OK | MB_ICONWARNING, name, nullptr);
        *pFocus = IDC_CP_NAME;
        return 0;
    }
    // Uses the sizes stored in the entry, not the texts. The call below is made for its message;
    // the refusal is already decided here.
    if (model() && model()->bPaper_L_LargerThan_W && e->nLength < e->nWidth) {
        CheckLengthNotBelowWidth(hDlg, model(), e->nWidth, e->nLength);
        *pFocus = IDC_CP_WIDTH;
        return 0;
    }
    const int code = DisplayCode(e->nUnit == 1, fine());
    if (!CheckEditItemValue(hDlg, IDC_CP_NAME, FALSE, 0, 0, 31)) return 0;
    if (!CheckEditItemValue(hDlg, IDC_CP_WIDTH, TRUE, 2, code, 0)) return 0;
    WCHAR text[261] = {};
    GetDlgItemTextW(hDlg, IDC_CP_LENGTH, text, 261);
    const UserPaperLimits lim = limits();
    LONGLONG lo = 0, hi = 0;
    // The length is judged in display units, the same in which the user reads the range.
    DisplayBounds(lim, 1, code, &lo, &hi);
    const LONGLONG v = code == UPD_MM ? ParseScaled(text, 0) : code == UPD_MM_TENTHS ? ParseScaled(text, 1)
                                                                                       : ParseScaled(text, fine() ? 3 : 2);
    // An empty text is refused by itself, whatever value it would parse to.
    if (text[0] && v >= lo && v <= hi) return 1;
    ShowUserPaperRangeError(hDlg, lim, 1, e->nUnit == 1, fine());
    *pFocus = IDC_CP_LENGTH;
    return 0;
}

// The long-length question and the constraint check of the remembered entry. 1: it may stand.
int confirm_entry(HWND hDlg)
{
    CustomPaperEntry* e = sel_entry();
    if (!e) return 1;
    // Width and length are handed over in tenths, the width also in inches. The question may
    // change the width through the pointer.
    LONGLONG width = e->nWidth / 100, widthInch = InchFromMicrons(e->nWidth, fine());
    if (!ConfirmLongLengthWidth(hDlg, model(), e->nLength / 100, &width, &widthInch)) return 0;
    // Written back only if it really changed, so the part below a tenth survives: 210058 microns
    // are passed as 2100, and if 2100 comes back the entry keeps 210058.
    if (width != e->nWidth / 100) {
        const LONGLONG margin = LONGLONG(e->nWidth) - e->nPrintRight;
        e->nWidth = LONG(width * 100);
        e->nPrintRight = LONG(std::clamp<LONGLONG>(e->nWidth - margin, INT_MIN, INT_MAX));
    }
    // The engine sees the size in 0.1 mm; what it leaves alone keeps its exact value.
    const LONG oldW = e->nWidth, oldL = e->nLength;
    // From here until the end the entry holds tenths instead of microns, so each way out has to
    // convert it back.
    const LONG tenthsW = oldW / 100, tenthsL = oldL / 100;
    e->nWidth = tenthsW, e->nLength = tenthsL;
    const LONG r = DoConstraintsEx(FALSE, hDlg, g.hTip, IDC_CP_LENGTH, -1, nullptr, 0);
    if (r == 100) {
        e->nWidth = oldW, e->nLength = oldL;
        return 0;
    }
    // With 199 and an untouched 2100 the original 210058 returns; a width the check changed to
    // 2000 becomes 200000 microns.
    e->nWidth = r == 199 && e->nWidth == tenthsW ? oldW : LONG(std::clamp<LONGLONG>(LONGLONG(e->nWidth) * 100, INT_MIN, INT_MAX));
    e->nLength = r == 199 && e->nLength == tenthsL ? oldL : LONG(std::clamp<LONGLONG>(LONGLONG(e->nLength) * 100, INT_MIN, INT_MAX));
    return 1;
}

bool guard_remembered(HWND hDlg, PageContext ctx)
{
    // Without a selection there is nothing to hold the user back.
    if (g.nSel < 0) return true;
    int f = 0;
    if (validate(hDlg, ctx, &f)) return true;
    focus(hDlg, f);
    // The list box may already have moved to the line just clicked, so the mark is set back to the
    // entry that failed.
    SendDlgItemMessageW(hDlg, IDC_CP_LIST, LB_SETCURSEL, WPARAM(g.nSel), 0);
    return false;
}

void on_sel_change(HWND hDlg, PageContext ctx)
{
    // Read first, because refresh_line sets the box's selection back to the old entry.
    const int now = int(SendDlgItemMessageW(hDlg, IDC_CP_LIST, LB_GETCURSEL, 0, 0));
    if (!guard_remembered(hDlg, ctx)) return;
    if (g.nSel >= 0) {
        if (!confirm_entry(hDlg)) {
            focus(hDlg, IDC_CP_WIDTH);
            SendDlgItemMessageW(hDlg, IDC_CP_LIST, LB_SETCURSEL, WPARAM(g.nSel), 0);
            return;
        }
        // confirm_entry may have changed the size, so the line is rebuilt before the entry is
        // left.
        refresh_line(hDlg, g.nSel);
    }
    select(hDlg, now);
    show_entry(hDlg, ctx);
}

void on_add(HWND hDlg, PageContext ctx)
{
    if (!guard_remembered(hDlg, ctx)) return;
    if (g.nSel >= 0 && !is_device(g.nSel)) {
        if (!confirm_entry(hDlg)) {
            focus(hDlg, IDC_CP_WIDTH);
            return;
        }
        refresh_line(hDlg, g.nSel);
    }
    // Checked here as well, not only through the disabled button, so the list cannot grow past the
    // maximum.
    if (count_custom() >= kMaxCustomEntries || (!device_model() && g.list.size() >= kMaxCustomEntries)) return;
    CustomPaperEntry e{};
    if (const CustomPaperEntry* s = sel_entry()) {
        // The new entry starts as a copy of the selected one, with its size, printable area and
        // unit. The copy is made before the insert below, which invalidates the pointer.
        e = *s;
    } else {
        const OEMDEV& def = BuiltInDefaultOEMDev;
        e.nWidth = LONG(def.sizInUserDefPaperMM.cx) * 100;
        e.nLength = LONG(def.sizInUserDefPaperMM.cy) * 100;
        const LONG* m = model() ? model()->UserPaperMargins : nullptr;
        // The model's margins stand in the order left, top, right, bottom, in tenths: a right
        // margin of 42 puts the edge 4200 microns inside the width. Without a model the printable
        // area is the whole sheet.
        e.nPrintLeft = m ? m[0] * 100 : 0;
        e.nPrintTop = m ? m[1] * 100 : 0;
        e.nPrintRight = e.nWidth - (m ? m[2] * 100 : 0);
        e.nPrintBottom = e.nLength - (m ? m[3] * 100 : 0);
        e.nUnit = IsUSMeasureLocale() ? 1 : 0;
    }
    // The name is not copied, so the user has to give one; until then update_buttons keeps Add and
    // OK off.
    std::memset(e.szName, 0, sizeof e.szName);
    e.nId = NextCustomId(g.list);
    // Goes behind the last custom entry and before the first device one. With 3 custom and 5
    // device entries it becomes index 3 and the device entries move to 4 to 8.
    const int at = int(g.nCustom);
    g.list.insert(g.list.begin() + at, e);
    ++g.nCustom;
    WCHAR line[kLineCch];
    line_of(e, line);
    SendDlgItemMessageW(hDlg, IDC_CP_LIST, LB_INSERTSTRING, WPARAM(at), reinterpret_cast<LPARAM>(line));
    select(hDlg, at);
    // The list has grown: the check shows the stop icon beside Add, with its reason, once it is full.
    DoConstraintsEx(FALSE, hDlg, g.hTip, 0, -1, nullptr, 0);
    show_entry(hDlg, ctx);
    focus(hDlg, IDC_CP_NAME);
}

// The working record written back from the list.
void write_back(PageContext ctx)
{
    if (CustomPaperData* rec = CustomPaperWorkRecord(ctx)) WriteCustomPaperList(g.list, g.nCustom, rec);
}

void on_delete(HWND hDlg, PageContext ctx)
{
    const CustomPaperEntry* e = sel_entry();
    if (!e) return;
    // Copied before the erase below. The zeroed extra character ends the name even if it fills the
    // whole field.
    WCHAR name[kNameChars + 1] = {};
    std::memcpy(name, e->szName, kNameChars * sizeof(WCHAR));
    if (MyMessageBoxStr(hDlg, CPM_DELETE_CAPTION, CPM_DELETE_TEXT, CPM_DELETE_FORM, MB_ICONQUESTION | MB_YESNO, name,
                        nullptr) == IDNO)
        return;
    const int at = g.nSel;
    // Only a custom entry lowers the count; lowering it for a device entry would turn the last
    // custom entry into a device one.
    if (UINT(at) < g.nCustom) --g.nCustom;
    g.list.erase(g.list.begin() + at);
    SendDlgItemMessageW(hDlg, IDC_CP_LIST, LB_DELETESTRING, WPARAM(at), 0);
    if (g.t2) write_back(ctx);
    // The entry that moves into the gap is selected, or the new last one: deleting index 1 of 4
    // selects 1, deleting index 3 selects 2, and deleting the only entry gives -1.
    const int next = g.list.empty() ? -1 : at < int(g.list.size()) ? at : int(g.list.size()) - 1;
    select(hDlg, next);
    DoConstraintsEx(FALSE, hDlg, g.hTip, 0, -1, nullptr, 0);
    show_entry(hDlg, ctx);
    // With an empty list both Delete and the list box are disabled, so the focus has to go
    // elsewhere for the keyboard to keep working.
    if (next < 0) {
        focus(hDlg, IDC_CP_ADD);
    } else {
        focus(hDlg, IDC_CP_LIST);
        select(hDlg, next);
    }
}

void reload(HWND hDlg, PageContext ctx)
{
    fill_list(hDlg, ctx);
    select(hDlg, g.list.empty() ? -1 : 0);
    show_entry(hDlg, ctx);
}

void on_refresh(HWND hDlg, PageContext ctx)
{
    if (!guard_remembered(hDlg, ctx)) return;
    CustomPaperData* rec = CustomPaperWorkRecord(ctx);
    if (!rec) return;
    if (!g.t2) {
        if (RefreshDeviceCustomPapers(hDlg, ctx) != 0) return;
        // The list goes into the record first, because reload rebuilds g.list from the record and
        // would otherwise drop edits made since the dialog opened.
        write_back(ctx);
        dmode::AppendModelUserPapers(dmode::ProcessPaperCatalog(), rec, g_DevCustomPaperList);
        reload(hDlg, ctx);
        return;
    }
    if (!paperdlg::AcquirePaperProfiles(hDlg, ctx, TRUE)) return;
    // Written back for the same reason before the profile dialog runs. If that is cancelled, the
    // list on screen stays as it is.
    write_back(ctx);
    if (MyDialogBox(g_Framework.hDlgRes, hDlg, 3002, CustomPaperProfileDlgProc, reinterpret_cast<LPARAM>(ctx)) ==
        IDCANCEL)
        return;
    reload(hDlg, ctx);
}

// An entry OK would write as it stands although the checks of a selection change would refuse it: no name or
// one that is taken, a length below the width where that is barred, or a size outside the limits.
bool entry_refused(PageContext ctx, int i)
{
    const CustomPaperEntry& e = g.list[size_t(i)];
    // The shown entry is left out because on_ok has already put it through validate.
    if (read_only(i) || i == g.nSel) return false;
    const std::vector<LPCWSTR> modelNames = model_paper_names();
    // Printer forms are not compared here; validate does that for the entry it is called on.
    const NameContext nc{&g.list, g.nCustom, device_model(), &modelNames, nullptr, CustomPaperWorkRecord(ctx)};
    WCHAR name[kNameChars + 1] = {};
    std::memcpy(name, e.szName, kNameChars * sizeof(WCHAR));
    const UserPaperLimits lim = limits();
    return IsBlankName(name) || !IsCustomPaperNameFree(nc, i, name) ||
           (model() && model()->bPaper_L_LargerThan_W && e.nLength < e.nWidth) ||
           !SizeWithinLimits(e.nWidth, lim.min.cx, lim.max.cx) || !SizeWithinLimits(e.nLength, lim.min.cy, lim.max.cy);
}

void on_ok(HWND hDlg, PageContext ctx)
{
    int f = 0;
    if (g.nSel >= 0 && !validate(hDlg, ctx, &f)) {
        focus(hDlg, f);
        return;
    }
    // Every entry is checked, not only the one shown: the one refused is shown with its message.
    for (int i = 0; i < int(g.list.size()); ++i) {
        if (!entry_refused(ctx, i)) continue;
        select(hDlg, i);
        show_entry(hDlg, ctx);
        // Showing an entry can store its size anew through EN_CHANGE, so validate has the last
        // word. If it passes, the scan goes on with this entry selected.
        if (!validate(hDlg, ctx, &f)) {
            focus(hDlg, f);
            return;
        }
    }
    if (g.nSel >= 0 && !read_only(g.nSel)) {
        // Name and sizes are taken from the edits once more, so that what is confirmed and
        // committed is what they show.
        on_name_change(hDlg, ctx);
        store_dim(hDlg, 0);
        store_dim(hDlg, 1);
    }
    if (g.nSel >= 0 && !is_device(g.nSel)) {
        if (!confirm_entry(hDlg)) {
            focus(hDlg, IDC_CP_WIDTH);
            return;
        }
        // confirm_entry may have changed the size. The edits are brought up to date first, because
        // store_dim reads them.
        show_dim(hDlg, 0);
        show_dim(hDlg, 1);
        store_dim(hDlg, 0);
        store_dim(hDlg, 1);
        UpdateHintArea(hDlg, ctx, DLG_CUSTOM_PAPER, FALSE);
    }
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    CustomPaperData* rec = CustomPaperWorkRecord(ctx);
    // Without the sheet's work area there is no record to commit, so the dialog closes as
    // cancelled.
    if (!w || !rec) {
        EndDialog(hDlg, IDCANCEL);
        return;
    }
    write_back(ctx);
    // Stays all zero when no opening record is held; in that case the plan leaves the forms alone
    // too.
    CustomPaperData opening{};
    if (w->bCustomPaperOpeningHeld) std::memcpy(&opening, w->abCustomPaperOpening, sizeof opening);
    CommitPlan plan{!IsSheetStdItemsShown(ctx) && w->bCustomPaperOpeningHeld != 0, g.t2, 0};
    if (!g.t2 && model()) {
        if (plan.bForms && g_pDeviceOptionDef && pUiDeviceModel)
            dmode::ApplyOpMachineWidth(GetSheetDevOption(ctx), g_pDeviceOptionDef, pUiDeviceModel);
        // The printable width is in tenths and the plan takes microns: 2970 becomes 297000, capped
        // at the largest int.
        if (model()->nCustomPaperType == 3 && model()->nPrintableWidth > 0)
            plan.nPrintableWidthUm = LONG(std::min<LONGLONG>(LONGLONG(model()->nPrintableWidth) * 100, INT_MAX));
    }
    const HANDLE h = GetSheetPrinter(ctx);
    int refused = -1;
    if (CommitCustomPapers(h, opening, *rec, plan, &refused) != ERROR_SUCCESS) {
        // Nothing was changed: the record and the forms stay as they were, and so does the dialog.
        if (refused >= 0 && refused < int(g.list.size())) {
            WCHAR name[kNameChars + 1] = {};
            std::memcpy(name, g.list[size_t(refused)].szName, kNameChars * sizeof(WCHAR));
            MyMessageBoxStr(hDlg, CPM_WARN_CAPTION, CPM_FORM_REFUSED, 0, MB_OK | MB_ICONWARNING, name, nullptr);
            select(hDlg, refused);
            show_entry(hDlg, ctx);
        } else {
            MyMessageBox(hDlg, CPM_WARN_CAPTION, CPM_SAVE_FAILED, 0, MB_OK | MB_ICONWARNING, 0, 0);
        }
        return;
    }
    // From here no entry is selected, so a late EN_CHANGE finds nothing to store into.
    g.nSel = -1;
    // Dropped only after a successful commit. A failed one leaves it held, so that a second OK can
    // still compare with the record as it was on opening.
    w->bCustomPaperOpeningHeld = 0;
    if (!g.t2 && device_model()) SaveDevCustomPaperList(h);
    EndDialog(hDlg, IDOK);
}

void on_cancel(HWND hDlg, PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    // Puts the global device list back to the copy taken by on_init, so a Refresh followed by
    // Cancel leaves no trace in it. The condition matches the one under which that copy is made.
    if (!g.t2 && device_model() && w) std::memcpy(&g_DevCustomPaperList, w->abDevCustomPaperSave, sizeof g_DevCustomPaperList);
    if (w) w->bCustomPaperOpeningHeld = 0;
    EndDialog(hDlg, IDCANCEL);
}

BOOL on_init(HWND hDlg, LPARAM lParam, bool t2)
{
    // The state outlives a dialog, so it is reset before any control can send a message that uses
    // it.
    g = State{};
    g.t2 = t2;
    const PageContext ctx = InitDlgCommon(kDesc, hDlg, lParam);
    CreateStopIconToolWnds(hDlg);
    g.hTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (w) {
        // A flag left over from earlier would make on_dim_change skip moving the spin at its first
        // change.
        w->UserPaperFlags &= ~UPF_SPIN_WROTE;
        CustomPaperData* rec = CustomPaperWorkRecord(ctx);
        // A missing or unreadable value opens an empty list.
        dmode::GetPrinterCustomPaperData(PrinterDataOf(GetSheetPrinter(ctx)), rec);
        // The record as stored names the forms to delete at OK; the list shows only what OK may write back.
        std::memcpy(w->abCustomPaperOpening, rec, sizeof *rec);
        w->bCustomPaperOpeningHeld = 1;
        // Runs after the opening copy is taken, so that copy keeps the entries this step may
        // remove or alter.
        SanitiseCustomPaperRecord(rec, limits());
    }
    const INT tabs = 200;
    SendDlgItemMessageW(hDlg, IDC_CP_LIST, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabs));
    // The same limit of 31 is used in validate and in the EN_UPDATE check; the three have to
    // agree.
    SetEditItemLimit(hDlg, IDC_CP_NAME, 31);
    for (int d = 0; d < 2; ++d) {
        SendDlgItemMessageW(hDlg, kSpin[d], UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, kEdit[d])), 0);
        SendDlgItemMessageW(hDlg, kSpin[d], UDM_SETBASE, 10, 0);
    }
    if (device_model() && !t2 && w) {
        // Must come before fill_list, which reads the device entries from the record. The copy
        // made next is what on_cancel restores.
        dmode::AppendModelUserPapers(dmode::ProcessPaperCatalog(), CustomPaperWorkRecord(ctx), g_DevCustomPaperList);
        std::memcpy(w->abDevCustomPaperSave, &g_DevCustomPaperList, sizeof g_DevCustomPaperList);
    }
    if (!device_model()) ShowWindow(GetDlgItem(hDlg, IDC_CP_REFRESH), SW_HIDE);
    fill_list(hDlg, ctx);
    select(hDlg, g.list.empty() ? -1 : 0);
    show_entry(hDlg, ctx);
    // Run once the list is filled, so that a list already full on opening shows its stop icon.
    DoConstraintsEx(FALSE, hDlg, g.hTip, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, DLG_CUSTOM_PAPER, FALSE);
    // FALSE tells Windows not to set the default focus itself.
    return FALSE;
}

INT_PTR run(bool t2, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r)) return r;
    // Handled before the context is fetched, because on_init obtains it from InitDlgCommon.
    if (uMsg == WM_INITDIALOG) return on_init(hDlg, lParam, t2);
    const PageContext ctx = GetPageContext(hDlg);
    switch (uMsg) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDC_CP_NAME && code == EN_UPDATE) {
            // EN_UPDATE arrives before EN_CHANGE, so the name is checked before on_name_change
            // stores it. In the second variant the names of device entries are not held to 31
            // characters.
            if (!t2 || !is_device(g.nSel)) CheckEditItemInput(hDlg, IDC_CP_NAME, 31);
            return TRUE;
        }
        if (id == IDC_CP_NAME && code == EN_CHANGE) { on_name_change(hDlg, ctx); return TRUE; }
        if ((id == IDC_CP_WIDTH || id == IDC_CP_LENGTH) && code == EN_CHANGE) {
            on_dim_change(hDlg, ctx, id == IDC_CP_WIDTH ? 0 : 1);
            return TRUE;
        }
        if (id == IDC_CP_LIST && code == LBN_SELCHANGE) { on_sel_change(hDlg, ctx); return TRUE; }
        // List and edit notifications are dealt with above; from here on only button clicks count.
        if (code != BN_CLICKED) return FALSE;
        switch (id) {
        case IDC_CP_MM:
        case IDC_CP_INCH: on_unit(hDlg, ctx, id); return TRUE;
        case IDC_CP_ADD: on_add(hDlg, ctx); return TRUE;
        case IDC_CP_DELETE: on_delete(hDlg, ctx); return TRUE;
        case IDC_CP_REFRESH: on_refresh(hDlg, ctx); return TRUE;
        case IDOK: on_ok(hDlg, ctx); return TRUE;
        case IDCANCEL: on_cancel(hDlg, ctx); return TRUE;
        default: return FALSE;
        }
    }
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->code == UDN_DELTAPOS && (hdr->idFrom == UINT_PTR(kSpin[0]) || hdr->idFrom == UINT_PTR(kSpin[1]))) {
            SheetWorkArea* w = GetSheetWorkArea(ctx);
            // Stands in when there is no work area, so the spin handler has somewhere to write its
            // flags; they are then lost.
            DWORD scratch = 0;
            return OnUserPaperSpin(hDlg, reinterpret_cast<const NMUPDOWN*>(lParam), IDC_CP_MM, fine(),
                                   w ? &w->UserPaperFlags : &scratch);
        }
        return FALSE;
    }
    case WM_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!d) return FALSE;
        if (d->CtlID == UINT(IDC_CP_ICON)) DrawConstraintIcon(d);
        else if (d->CtlID == UINT(IDC_CP_STOP)) ReqDrawStopInfoIcon(hDlg, IDC_CP_STOP, d, g_StopIconTable);
        else return FALSE;
        return TRUE;
    }
    case WM_DESTROY:
        // The state is a global, so the list's memory would otherwise be kept after the dialog has
        // closed.
        g.list.clear();
        g.list.shrink_to_fit();
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

dmode::CustomPaperData* CustomPaperWorkRecord(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    // A typed view of the bytes inside the sheet's work area, not a copy: writing through it
    // changes the working record, and it is valid only as long as that area. Callers have to
    // expect null.
    return w ? reinterpret_cast<CustomPaperData*>(w->abCustomPaperWork) : nullptr;
}

INT_PTR CALLBACK CustomPaperDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return run(false, hDlg, uMsg, wParam, lParam);
}

INT_PTR CALLBACK CustomPaperT2DlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return run(true, hDlg, uMsg, wParam, lParam);
}

DLGPROC CustomPaperDlgProcOfModel()
{
    // Only the value 2 selects the second variant; any other value, or no model, gives the plain
    // dialog.
    return model() && model()->nDeviceCustomPaperDlgOpen == 2 ? CustomPaperT2DlgProc : CustomPaperDlgProc;
}
