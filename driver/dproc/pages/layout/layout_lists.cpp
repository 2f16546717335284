// The Layout page's four lists, their selectors and the page's enable rules.
#include <cstring>

#include "dproc/model/devmode/default_dmode_attach.h"
#include "common/ui_device_model.h"
#include "dproc/model/options/option_names.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/model/sheet/nup_tables.h"
#include "dproc/pages/layout/layout_page.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/dialogs/paper/entry_combos.h"
#include "dproc/frame/preview/preview_panel.h"

namespace {

// Fills the page's combo boxes from tables, selects the rows matching the sheet's document
// settings, and turns controls on or off. The combos and the settings are linked by row pointers:
// filling stores each table row's address as item data, and selecting searches those rows for the
// setting's value. A list must therefore be filled before its selection is set, and the tables
// must stay alive while the combo holds them. Filling leaves the document settings alone, but
// selecting a binding edge and updating the controls can both write to them.
const UiDeviceModel* model() { return pUiDeviceModel; }
HWND item(HWND h, int id) { return GetDlgItem(h, id); }

// The binding-position choices; a model's BindingEdge_MFP list names which are offered and with
// which texts, so the rows' names are rewritten at each filling.
OptionItem g_BindingPositions[4] = {
    {sizeof(PlainOptionItem), "AutoBinding", pages::kBindingAuto, 0, 32515, {}},
    {sizeof(PlainOptionItem), "LeftBinding", pages::kBindingLeft, 0, 32515, {}},
    {sizeof(PlainOptionItem), "RightBinding", pages::kBindingRight, 0, 32515, {}},
    {sizeof(PlainOptionItem), "TopBinding", pages::kBindingTop, 0, 32515, {}},
};

// Each set holds exactly two keys and has no terminator; FillCombinationCombo reads entries 0 and
// 1 directly.
const char* const kExcludedPortrait[] = {"TwoRepeatR_L", "TwoRepeatR_R"};
const char* const kExcludedLandscape[] = {"TwoRepeatR_U", "TwoRepeatR_D"};

// Returns null when the page has no such control, which callers use to skip filling. Index -1 sets
// the height of the selection field rather than of a list row.
HWND reset_combo(HWND hPage, int id)
{
    HWND c = item(hPage, id);
    if (!c) return nullptr;
    SendMessageW(c, CB_RESETCONTENT, 0, 0);
    SendMessageW(c, CB_SETITEMHEIGHT, WPARAM(-1), 32);
    return c;
}

// Keeps the pointer, not a copy, so the row must outlive the combo's contents. The index returned
// by the add is used because a sorted combo may not place the row last.
void add_row(HWND c, const OptionItem* row)
{
    const LRESULT i = SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row->name));
    if (i < 0) return;
    SendMessageW(c, CB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(row));
    SendMessageW(c, CB_SETITEMHEIGHT, WPARAM(i), 32);
}

// Rows of a model list, cb bytes apart, ended by a row whose key is empty.
template <typename F>
void each_row(const OptionItem* first, F f)
{
    for (const BYTE* p = reinterpret_cast<const BYTE*>(first); p;) {
        const auto* row = reinterpret_cast<const OptionItem*>(p);
        // A zero cb must also stop the walk, since the pointer would otherwise never advance.
        if (!row->cb || !row->key[0]) break;
        f(row);
        p += row->cb;
    }
}

// Gives the index of the first row with this value, or -1 if there is none; CB_SETCURSEL takes -1
// as "clear the selection".
LRESULT find_value(HWND c, LONG value)
{
    const LRESULT n = SendMessageW(c, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        const LRESULT data = SendMessageW(c, CB_GETITEMDATA, WPARAM(i), 0);
        if (data && data != CB_ERR && reinterpret_cast<const OptionItem*>(data)->value == value) return i;
    }
    return -1;
}

void select_value(HWND hPage, int id, LONG value)
{
    if (HWND c = item(hPage, id)) SendMessageW(c, CB_SETCURSEL, WPARAM(find_value(c, value)), 0);
}

void enable(HWND hPage, int id, bool on)
{
    if (HWND c = item(hPage, id)) {
        if (on)
            EnableWndIfVisible(c, TRUE);
        else
            EnableWindow(c, FALSE);
    }
}

bool keys_equal_nocase(const char* a, const char* b)
{
    // Over the longer key: a prefix does not match.
    for (; *a || *b; ++a, ++b) {
        // Folds ASCII letters only, so the result does not depend on the locale. "Left" against
        // "LeftBinding" fails at the fifth character, 0 against 'b', before either pointer passes
        // its terminator.
        const char x = (*a >= 'A' && *a <= 'Z') ? char(*a + 32) : *a;
        const char y = (*b >= 'A' && *b <= 'Z') ? char(*b + 32) : *b;
        if (x != y) return false;
    }
    return true;
}

}  // namespace

bool IsLayoutBooklet(const UiDeviceModel* m, const OEMDEV& d)
{
    return (d.nDuplex == 3 || d.nDuplex == 4) && m && m->bBookletPrint;
}

// Code 0 means either that N-up is off or that nNup is 7 to 9; callers that must tell these apart
// have to look at the raw fields.
int LayoutNupCode(const OEMDEV& d)
{
    if (!d.bNup || (d.nNup >= 7 && d.nNup <= 9)) return 0;
    return d.nNup;
}

// Orientation 1 is portrait and anything else counts as landscape. A booklet always swaps the two,
// and codes from 6 up return the input unchanged. For example, portrait with nNup 2 on gives r =
// 1: nLayoutMode 7 returns 1, while nLayoutMode 1 returns 3 - 1 = 2.
BYTE GetCombinationSheetOrientation(const UiDeviceModel* m, BYTE o, const OEMDEV& d)
{
    const bool portrait = o == 1;
    if (IsLayoutBooklet(m, d)) return portrait ? 2 : 1;
    const int n = LayoutNupCode(d);
    BYTE r;
    if (n == 1 || n == 3) {
        r = portrait ? 2 : 1;
    } else if (n >= 6 || n < 0) {
        return o;
    } else {
        r = portrait ? 1 : 2;
        // These N-up values share code 0 with N-up off, so the raw fields are tested again; they
        // skip the layout-mode flip below.
        if (d.bNup && d.nNup >= 7 && d.nNup <= 9) return r;
    }
    return d.nLayoutMode >= 7 && d.nLayoutMode <= 9 ? r : BYTE(3 - r);
}

void FillNupCombo(HWND hPage, PageContext ctx)
{
    HWND c = reset_combo(hPage, 1025);
    const NupOptionItem* t = c ? GetSheetNupTable(ctx) : nullptr;
    if (!t) return;
    const UiDeviceModel* m = model();
    for (int i = 0; i < NUP_ROWS && t[i].head.key[0]; ++i) {
        const LONG v = t[i].head.value;
        // Values 7 to 9 are offered only by models with bPoster set; without a model they are left
        // out.
        if (v >= 7 && v <= 9 && !(m && m->bPoster)) continue;
        add_row(c, &t[i].head);
    }
}

void FillCombinationCombo(HWND hPage, PageContext ctx)
{
    HWND c = reset_combo(hPage, 1031);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = model();
    if (!c || !d || !m || !m->pCombination) return;
    BYTE b = pages::GetSheetOrientation(dmode::ProcessPaperCatalog(), d->nOrientation, *d);
    // Layout modes 7 to 9 override the computed class. With nOrientation 1 and N-up off, n is 0
    // and b becomes 2, so TwoRepeatR_U and TwoRepeatR_D are dropped; with n at 1, b is 1 and the L
    // and R pair goes instead.
    if (d->nLayoutMode >= 7 && d->nLayoutMode <= 9) {
        const bool portrait = d->nOrientation == 1;
        const int n = LayoutNupCode(*d);
        if (n == 1 || n == 3)
            b = portrait ? 1 : 2;
        else if (n < 6)
            b = portrait ? 2 : 1;
        // From 6 up the sheet's own class stays.
    }
    const char* const* excluded = b == 1 ? kExcludedPortrait : kExcludedLandscape;
    each_row(m->pCombination, [&](const OptionItem* row) {
        if (std::strcmp(row->key, excluded[0]) == 0 || std::strcmp(row->key, excluded[1]) == 0) return;
        add_row(c, row);
    });
}

void FillDoubleSidesCombo(HWND hPage, PageContext)
{
    HWND c = reset_combo(hPage, 1286);
    const UiDeviceModel* m = model();
    // The combo has already been emptied here, so a model without this list leaves it blank.
    if (!c || !m || !m->pDoubleSides) return;
    each_row(m->pDoubleSides, [&](const OptionItem* row) { add_row(c, row); });
}

void FillBindingEdgeCombo(HWND hPage, PageContext ctx)
{
    HWND c = reset_combo(hPage, 1046);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = model();
    if (!c || !d) return;
    if (m && m->bBindingEdge4Bind) {
        // Any result other than 0 or 1 has no table, so the combo stays empty and disabled.
        const int land = pages::GetNupSheetLandscape(*d);
        const PlainOptionItem* t = land == 0 ? g_SectionLists.BindingEdgePortrait
                                 : land == 1 ? g_SectionLists.BindingEdgeLandscape : nullptr;
        if (!t) {
            EnableWindow(c, FALSE);
            return;
        }
        for (int i = 0; i < BINDEDGE_PRN_ROWS && t[i].head.key[0]; ++i) add_row(c, &t[i].head);
        // Undoes the disabling an earlier filling may have left behind.
        EnableWndIfVisible(c, TRUE);
        return;
    }
    if (!m || !m->pBindingEdge_MFP) return;
    each_row(m->pBindingEdge_MFP, [&](const OptionItem* row) {
        // The model decides order and text, but the stored row is the shared one, so the selected
        // value comes from g_BindingPositions. Keys with no match there are skipped.
        for (OptionItem& pos : g_BindingPositions) {
            if (!keys_equal_nocase(pos.key, row->key)) continue;
            // Clearing first removes the tail of a longer name from an earlier filling; at most 47
            // characters are then copied.
            std::memset(pos.name, 0, sizeof pos.name);
            for (int k = 0; k < 47 && row->name[k]; ++k) pos.name[k] = row->name[k];
            pos.mark = row->mark;
            add_row(c, &pos);
            break;
        }
    });
}

void SelectNupCombo(HWND hPage, PageContext ctx)
{
    // Uses raw nNup rather than LayoutNupCode, which would turn 7 to 9 into 0 and miss their rows.
    if (const OEMDEV* d = GetSheetDocDMode(ctx)) select_value(hPage, 1025, d->nNup);
}

void SelectCombinationCombo(HWND hPage, PageContext ctx)
{
    // If filling excluded the current mode's row, the combo shows no selection and nLayoutMode
    // keeps its value.
    if (const OEMDEV* d = GetSheetDocDMode(ctx)) select_value(hPage, 1031, d->nLayoutMode);
}

void SelectDoubleSidesCombo(HWND hPage, PageContext ctx)
{
    if (const OEMDEV* d = GetSheetDocDMode(ctx)) select_value(hPage, 1286, d->nDuplex);
}

// Unlike the other selectors, this one may change the document, so calling it on a stale list can
// overwrite nBinding.
void SelectBindingEdgeCombo(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    HWND c = item(hPage, 1046);
    if (!c || !d) return;
    LRESULT i = find_value(c, d->nBinding);
    if (i < 0) {
        // A binding the list does not offer is replaced by what the list shows.
        if (SendMessageW(c, CB_GETCOUNT, 0, 0) <= 0) {
            SendMessageW(c, CB_SETCURSEL, WPARAM(-1), 0);
            return;
        }
        i = SendMessageW(c, CB_GETCURSEL, 0, 0);
        // A freshly filled combo has no selection, so the first row is taken and its value stored
        // in nBinding.
        if (i < 0) i = 0;
        const LRESULT data = SendMessageW(c, CB_GETITEMDATA, WPARAM(i), 0);
        if (data && data != CB_ERR) d->nBinding = BYTE(reinterpret_cast<const OptionItem*>(data)->value);
    }
    SendMessageW(c, CB_SETCURSEL, WPARAM(i), 0);
}

void SelectLayoutCheck(HWND hPage, int id, BYTE value)
{
    if (item(hPage, id)) CheckDlgButton(hPage, id, value ? BST_CHECKED : BST_UNCHECKED);
}

// Order matters: later calls override earlier ones on the same control, as with 1052, which is
// first enabled with the binding group and then narrowed by bBinding.
void UpdateLayoutControls(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = model();
    if (!d) return;
    enable(hPage, 1124, d->bNup);
    enable(hPage, 1025, d->bNup);
    const bool booklet = IsLayoutBooklet(m, *d);
    if (!booklet) {
        for (int id : {1046, 1052, 1049}) enable(hPage, id, true);
        enable(hPage, 1128, false);
    } else {
        if (m && m->bBindingShift && d->bBinding) {
            // Booklets carry their own margin: the box is cleared without a check or change notice.
            if (item(hPage, 1288)) {
                CheckDlgButton(hPage, 1288, BST_UNCHECKED);
                d->bBinding = IsDlgButtonChecked(hPage, 1288) == BST_CHECKED ? 1 : 0;
            } else {
                d->bBinding = 0;
            }
        }
        for (int id : {1288, 1046, 1052, 1049}) enable(hPage, id, false);
        enable(hPage, 1128, true);
    }
    enable(hPage, 1031, d->bLayout);
    enable(hPage, 1052, d->bBinding && !booklet);
    enable(hPage, 1212, d->bImgShift);
    enable(hPage, 1147, d->bChapterMode);
    enable(hPage, 1035, d->bChapterMode);
    enable(hPage, 2307, d->bTABImageShift);
    EnablePrinterInfoButton(hPage, ctx);
    paperdlg::UpdateTrayPaperTypeState(hPage, ctx);
    // Must remain the last step, because the enabling above would otherwise reopen locked
    // controls. The id list ends with 0.
    if (!IsSheetPermitted(ctx)) {
        for (const int* id = kLayoutLockedIds; *id; ++id)
            if (HWND c = item(hPage, *id)) EnableWindow(c, FALSE);
    }
}
