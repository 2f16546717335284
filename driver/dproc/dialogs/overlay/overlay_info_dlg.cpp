/*
 * Runs the modal dialog where the user picks an overlay form, the pages it goes on and its
 * placement. Three templates share the code and are told apart by the controls they hold: forms on
 * the printer, forms on the host with text details, and host forms with a second list and a
 * details table. OpenOverlayInfoOnSheet sets the current entries in the sheet work area, then the
 * dialog procedure sends messages to handlers that edit the document in place. Changed settings
 * pass the constraint check before the page is told. List edits are saved at once, so Cancel
 * cannot undo them.
 */
#include "dproc/dialogs/overlay/overlay_info_dlg.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/user_keys.h"
#include "common/user_printer_key.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/section_readers.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/services/device/dl_manager.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/dialogs/overlay/form_manage_dlg.h"
#include "dproc/dialogs/overlay/form_file_dialog.h"
#include "dproc/frame/presets/sheet_lists.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commctrl.h"

namespace {

// One id set serves the three templates, so an id may have no control in the open dialog. Code
// that touches such a control tests GetDlgItem first or works on a known kind of dialog.
enum : int {
    IDC_GRP_SELECT = 2122, IDC_FORMS = 1326, IDC_IMPORT = 1277, IDC_DELETE = 1278, IDC_GRP_PRINT = 2123,
    IDC_PAGES_LABEL = 1271, IDC_PAGES = 1272, IDC_PLACE_LABEL = 1274, IDC_PLACE = 1275, IDC_INFO_LABEL = 1435,
    IDC_INFO = 1436, IDC_ENABLE_2P = 3168, IDC_FORMS_2P = 3169, IDC_DETAILS = 3170, IDC_STOP_212 = 3289,
    IDC_MANAGE = 1143, IDC_DL_MANAGER = 1210, IDC_STOP_1 = 1192, IDC_STOP_2 = 1197, IDC_DEFAULT = 1032,
};
// Values of the document's nOverlay that change a heading or a row's text in the two-page dialog.
enum : int { kOvlAllPage = 2, kOvlFirstPage = 3 };
// The order is fixed twice: these index the label texts in g_HandOn, and the first seven also
// index FormDetails::values. The last two are column headings and have no slot in values.
enum : int { kLabelName, kLabelFile, kLabelFolder, kLabelPaper, kLabelOrient, kLabelColor, kLabelReso,
             kLabelFirstPage, kLabelOtherPages };

// Pairs of control id and help id, closed by a pair of zeros. A new control needs both numbers, or
// the pairs after it shift.
const DWORD kHelpIds[] = {
    2122, 4052, 1326, 4053, 2123, 4022, 1435, 4100, 1436, 4100, 1278, 4070, 1277, 4060, 1271, 4030, 1272, 4030,
    1274, 4040, 1275, 4040, 1143, 4142, 1210, 4144, 1032, 4130, 3168, 4150, 3169, 4054, 3170, 4101,
    1069, DWORD(-1), 1437, 4110, 1438, 4120, 0, 0,
};
// Every control but OK, Cancel and Help: the step list names the first twelve, the edge cases all of them.
const int kLockIds[] = {2122, 1326, 1435, 1436, 1278, 1277, 2123, 1271, 1272, 1274, 1275, 1032,
                        3168, 3169, 3170, 1143, 1210, 0};
// Serves both host templates; it differs from kDevDesc in the template id alone. The shared lock
// and help lists therefore name controls of all three templates.
const DlgCommonDesc kHostDesc{DLG_OVERLAY_INFO_HOST, TRUE, g_DispOverlayInfo, kLockIds, kHelpIds, 4010,
                              IDC_DEFAULT, nullptr, 0};
const DlgCommonDesc kDevDesc{DLG_OVERLAY_INFO_DEV, TRUE, g_DispOverlayInfo, kLockIds, kHelpIds, 4010,
                             IDC_DEFAULT, nullptr, 0};

// The one tool-tip window of each open dialog, handed to every check it runs.
struct OpenDlg {
    // Key of the entry: the tool-tip is looked up by dialog handle.
    HWND hDlg;
    HWND hTip;
};
// on_init adds an entry and WM_DESTROY takes it out. It is a list, so several dialogs can be open,
// each with its own tool-tip.
std::vector<OpenDlg> g_open;

HWND tip_of(HWND hDlg)
{
    // Before on_init has added the dialog the search ends in null, so a check run that early would
    // get no tool-tip window.
    for (const OpenDlg& o : g_open)
        if (o.hDlg == hDlg)
            return o.hTip;
    return nullptr;
}

PageContext ctx_of(HWND hDlg) { return GetPageContext(hDlg); }
// The kind of dialog is not stored but read from its controls. The Manage button must therefore
// stay unique to the printer template, and the details list below to the two-page one.
bool is_dev(HWND hDlg) { return GetDlgItem(hDlg, IDC_MANAGE) != nullptr; }
bool is_212(HWND hDlg) { return GetDlgItem(hDlg, IDC_DETAILS) != nullptr; }
const DlgCommonDesc& desc_of(HWND hDlg) { return is_dev(hDlg) ? kDevDesc : kHostDesc; }

// Checks the change made through one control; the new value must already be in the document.
// Callers that can roll back pass the result to IsCheckRefused. Calls elsewhere with id 0 name no
// single control.
LONG check(HWND hDlg, int id) { return DoConstraintsEx(FALSE, hDlg, tip_of(hDlg), WORD(id), -1, nullptr, 0); }

std::u16string narrow_to_wide(const char* s, size_t cb)
{
    // The field may fill its array without a closing zero, so the length is bounded by cb before
    // anything is copied.
    std::string cut(s, strnlen(s, cb));
    if (cut.empty())
        return {};
    // A code page conversion gives at most one wide character per byte, so the byte count is room
    // enough.
    std::vector<WCHAR> w(cut.size() + 1);
    // With an explicit length no terminator is written, so n is the exact number of characters. A
    // failed conversion gives 0 and an empty string.
    const int n = MultiByteToWideChar(CP_ACP, 0, cut.c_str(), int(cut.size()), w.data(), int(w.size()));
    return n > 0 ? std::u16string(w.data(), size_t(n)) : std::u16string();
}

const WCHAR* label(int i) { return g_HandOn.aszOvlInfoLabel[i]; }

const OptionItem* pages_table() { return FindStaticOptionTable("Ovl_Pages"); }
const OptionItem* placement_table() { return FindStaticOptionTable("Ovl_Placement"); }

// Rows are stepped with NextOptionItem rather than by array index, and an empty key ends the
// table. A null table gives null.
const OptionItem* row_by_key(const OptionItem* t, const char* key)
{
    for (; t && t->key[0]; t = NextOptionItem(t))
        if (lstrcmpiA(t->key, key) == 0)
            return t;
    return nullptr;
}

// The item data is the pointer to the table row that fill_combo stored, so value, name, icon and
// mark are reached from the index. CB_ERR, from an empty selection or a failed read, becomes null.
const OptionItem* combo_row(HWND hDlg, int id, LRESULT i)
{
    if (i == CB_ERR)
        return nullptr;
    const LRESULT d = SendDlgItemMessageW(hDlg, id, CB_GETITEMDATA, WPARAM(i), 0);
    return d == CB_ERR ? nullptr : reinterpret_cast<const OptionItem*>(d);
}

const OptionItem* combo_sel(HWND hDlg, int id)
{
    return combo_row(hDlg, id, SendDlgItemMessageW(hDlg, id, CB_GETCURSEL, 0, 0));
}

// Stores the row's address as item data, so the table must outlive the combo. The guard ends the
// walk after 64 rows even if no empty key turns up.
void fill_combo(HWND hDlg, int id, const OptionItem* t, bool stopAtZero)
{
    SendDlgItemMessageW(hDlg, id, CB_RESETCONTENT, 0, 0);
    for (int guard = 0; t && t->key[0] && guard < 64; ++guard, t = NextOptionItem(t)) {
        // Ovl_FirstPageOnly (value 0) ends the pages list: no document chooses it here.
        if (stopAtZero && t->value == 0)
            break;
        // The returned index is used for the item data, as a sorted combo may insert the row
        // somewhere other than the end. Both error codes are negative.
        const LRESULT i = SendDlgItemMessageW(hDlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t->name));
        if (i >= 0)
            SendDlgItemMessageW(hDlg, id, CB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(t));
    }
}

void select_combo(HWND hDlg, int id, LONG value)
{
    // Finds the row by value, not by index. If no row has the value, pick stays -1 and the
    // selection is cleared; combo_sel then gives null and on_ok will not close the dialog.
    const LRESULT n = SendDlgItemMessageW(hDlg, id, CB_GETCOUNT, 0, 0);
    LRESULT pick = -1;
    for (LRESULT i = 0; i < n && pick < 0; ++i)
        if (const OptionItem* r = combo_row(hDlg, id, i); r && r->value == value)
            pick = i;
    SendDlgItemMessageW(hDlg, id, CB_SETCURSEL, WPARAM(pick), 0);
}

void refill_pages(HWND hDlg, const OEMDEV* d)
{
    // Refilling drops the selection, so it is set again from the document afterwards.
    fill_combo(hDlg, IDC_PAGES, pages_table(), true);
    select_combo(hDlg, IDC_PAGES, d->nOverlay);
}

// pFormList is untyped: it holds a FormList for the host dialogs and a DevFormList for the printer
// dialog. Call this one or dev_list according to is_dev, since nothing here can detect a wrong
// cast.
FormList* host_list(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    return w ? static_cast<FormList*>(w->pFormList) : nullptr;
}

DevFormList* dev_list(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    return w ? static_cast<DevFormList*>(w->pFormList) : nullptr;
}

// The two chosen entries are borrowed pointers into the form list, FormListEntry on the host and
// DevFormEntry on the printer. Whoever removes an entry must replace or clear them.
void* current(PageContext ctx) { SheetWorkArea* w = GetSheetWorkArea(ctx); return w ? w->OvlCurrentForm : nullptr; }
void* second(PageContext ctx) { SheetWorkArea* w = GetSheetWorkArea(ctx); return w ? w->OvlSecondForm : nullptr; }
void set_current(PageContext ctx, void* e) { if (SheetWorkArea* w = GetSheetWorkArea(ctx)) w->OvlCurrentForm = e; }
void set_second(PageContext ctx, void* e) { if (SheetWorkArea* w = GetSheetWorkArea(ctx)) w->OvlSecondForm = e; }
// Records that the stored list differs from the one the dialog opened with; on_cancel reads it to
// choose how to close.
void mark_list_changed(PageContext ctx) { if (SheetWorkArea* w = GetSheetWorkArea(ctx)) w->OvlFormListChanged = 1; }

LRESULT list_count(HWND hDlg, int id) { return SendDlgItemMessageW(hDlg, id, LB_GETCOUNT, 0, 0); }
LRESULT list_sel(HWND hDlg, int id) { return SendDlgItemMessageW(hDlg, id, LB_GETCURSEL, 0, 0); }
// Gives the list entry behind a row. LB_GETCURSEL reports no selection as -1, which yields null
// here, so callers can pass its result straight in.
void* list_data(HWND hDlg, int id, LRESULT i)
{
    if (i < 0)
        return nullptr;
    const LRESULT d = SendDlgItemMessageW(hDlg, id, LB_GETITEMDATA, WPARAM(i), 0);
    return d == LB_ERR ? nullptr : reinterpret_cast<void*>(d);
}

// Compares entry addresses, so it still finds the form after a refill has changed the row numbers.
// A null or absent entry clears the selection.
void select_data(HWND hDlg, int id, const void* data)
{
    const LRESULT n = list_count(hDlg, id);
    LRESULT pick = -1;
    for (LRESULT i = 0; i < n && pick < 0; ++i)
        if (data && list_data(hDlg, id, i) == data)
            pick = i;
    SendDlgItemMessageW(hDlg, id, LB_SETCURSEL, WPARAM(pick), 0);
}

void add_item(HWND hDlg, int id, const std::u16string& text, void* data)
{
    const LRESULT i = SendDlgItemMessageW(hDlg, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (i >= 0)
        SendDlgItemMessageW(hDlg, id, LB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(data));
}

// Rows follow the order that FormListEntryAt counts in, shared forms before own ones. Row numbers
// are saved as document positions, so this order and that count must change together.
void fill_host_lists(HWND hDlg, PageContext ctx)
{
    const FormList* list = host_list(ctx);
    for (int id : {IDC_FORMS, IDC_FORMS_2P}) {
        if (!GetDlgItem(hDlg, id))
            continue;
        SendDlgItemMessageW(hDlg, id, LB_RESETCONTENT, 0, 0);
        // The boxes were emptied first, so a missing list leaves them empty instead of showing old
        // rows whose entries may be gone.
        if (!list)
            continue;
        for (FormListEntry* head : {list->pSharedHead, list->pOwnHead})
            for (FormListEntry* e = head; e; e = e->pNext)
                add_item(hDlg, id, FormListItemText(e), e);
    }
}

void fill_dev_list(HWND hDlg, PageContext ctx)
{
    SendDlgItemMessageW(hDlg, IDC_FORMS, LB_RESETCONTENT, 0, 0);
    if (const DevFormList* list = dev_list(ctx))
        for (DevFormEntry* e = list->pHead; e; e = e->pNext)
            if (e->bRegistered)
                add_item(hDlg, IDC_FORMS, DevFormItemText(e), e);
}

bool checked(HWND hDlg, int id) { return IsDlgButtonChecked(hDlg, id) == BST_CHECKED; }

// The details of one form: its header read again from the file, the values by label.
struct FormDetails {
    // Indexed by kLabelName to kLabelReso, 0 to 6. Values that are not known stay empty.
    std::u16string values[7];
};

FormDetails details_of(const FormListEntry* e)
{
    FormDetails d;
    if (!e || !e->pszPath)
        return d;
    // File and folder come from the path alone and are set before the header is read, so they show
    // even for an unreadable file. C:\forms\a.frm gives the file a.frm and the folder C:\forms; a
    // path without a slash has no folder.
    const std::u16string path = e->pszPath;
    const size_t slash = path.find_last_of(u"\\/");
    d.values[kLabelFile] = slash == std::u16string::npos ? path : path.substr(slash + 1);
    d.values[kLabelFolder] = slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
    FormFileHeader h{};
    // A header that cannot be read leaves the form's own values empty; the entry stays.
    if (!ReadFormFileHeader(e->pszPath, &h))
        return d;
    d.values[kLabelName] = FormDisplayName(h);
    const LONG width = h.nPaperWidth, length = h.nPaperLength;
    const UiDeviceModel* m = pUiDeviceModel;
    const PaperEntry* custom = nullptr;
    bool found = false;
    // Width and length must both match exactly, without tolerance or swapping. The first row with
    // value 256, DMPAPER_USER, is remembered and names the paper when no size fits.
    for (const auto* p = m ? reinterpret_cast<const PaperEntry*>(m->pPaperSize) : nullptr; p && p->key[0]; ++p) {
        if (p->nWidth == width && p->nLength == length) {
            d.values[kLabelPaper] = p->name;
            found = true;
            break;
        }
        if (p->value == 256 && !custom)
            custom = p;
    }
    if (!found && custom)
        d.values[kLabelPaper] = custom->name;
    const WORD orient = h.wOrientation, color = h.wColor, reso = h.wResolution;
    // Values other than 1 and 2 leave the row blank, here and for the colour below.
    d.values[kLabelOrient] = orient == 1 ? u"Portrait" : orient == 2 ? u"Landscape" : u"";
    d.values[kLabelColor] = color == 1 ? u"Grayscale" : color == 2 ? u"Color" : u"";
    char dpi[16];
    // The largest WORD gives "65535 dpi", 9 characters, so the buffer is ample. The text is plain
    // ASCII and can be widened one character at a time.
    std::snprintf(dpi, sizeof dpi, "%u dpi", unsigned(reso));
    d.values[kLabelReso] = std::u16string(dpi, dpi + std::strlen(dpi));
    return d;
}

bool color_row_shown() { return pUiDeviceModel && pUiDeviceModel->bOverlayInfoColor; }

// The labels of the detail rows, in order; the colour row only on models that show it.
std::vector<int> detail_rows()
{
    // The text details, the table and the tab stop all take their rows from here, so they agree on
    // which rows exist and in what order.
    std::vector<int> v = {kLabelName, kLabelFile, kLabelFolder, kLabelPaper, kLabelOrient};
    if (color_row_shown())
        v.push_back(kLabelColor);
    v.push_back(kLabelReso);
    return v;
}

void show_edit_details(HWND hDlg, PageContext ctx)
{
    const auto* e = static_cast<const FormListEntry*>(current(ctx));
    std::u16string text;
    // Without a chosen form the text stays empty and clears what was shown before.
    if (e) {
        const FormDetails d = details_of(e);
        for (int r : detail_rows()) {
            // The tab puts the value at the stop that set_tab_stop measured from the widest label.
            text += std::u16string(label(r)) + u"\t" + d.values[r] + u"\r\n";
            // Adds an empty line between where the file lies and what its header says.
            if (r == kLabelFolder)
                text += u"\r\n";
        }
    }
    SetDlgItemTextW(hDlg, IDC_INFO, text.c_str());
}

int string_width(HWND hList, const WCHAR* s)
{
    return int(SendMessageW(hList, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(s)));
}

// Inserts or updates a column with the same data. The caller decides by whether the table has
// columns yet, since updating a column that does not exist does nothing.
void set_column(HWND hList, int i, int width, const WCHAR* heading, bool insert)
{
    LVCOLUMNW col{};
    col.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    col.cx = width;
    col.pszText = const_cast<LPWSTR>(heading);
    col.iSubItem = i;
    SendMessageW(hList, insert ? LVM_INSERTCOLUMNW : LVM_SETCOLUMNW, WPARAM(i), reinterpret_cast<LPARAM>(&col));
}

int column_count(HWND hList)
{
    // The list view has no message for its column count, so the header control is asked.
    const HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0));
    return hHeader ? int(SendMessageW(hHeader, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

// Heading of the first value column. nOverlay 3 takes the name of the Ovl_FirstPageOnly row; 2
// with two-page printing on takes the first-page label; otherwise the name comes from the table
// row with that value. If the special row is missing, 3 also ends in the table search.
std::u16string first_heading(const OEMDEV* d, bool twoPage)
{
    const OptionItem* t = pages_table();
    if (d->nOverlay == kOvlFirstPage)
        if (const OptionItem* only = row_by_key(t, "Ovl_FirstPageOnly"))
            return only->name;
    if (d->nOverlay == kOvlAllPage && twoPage)
        return label(kLabelFirstPage);
    for (; t && t->key[0]; t = NextOptionItem(t))
        if (t->value == d->nOverlay)
            return t->name;
    return {};
}

void show_list_details(HWND hDlg, PageContext ctx)
{
    const HWND hList = GetDlgItem(hDlg, IDC_DETAILS);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!hList || !d)
        return;
    // Checked before the heading and the column widths are built, as both read settings that the
    // rules cover.
    DoConstraintsEx(FALSE, hDlg, tip_of(hDlg), 0, -1, nullptr, 0);
    const HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0));
    SendMessageW(hList, LVM_DELETEALLITEMS, 0, 0);
    const auto* first = static_cast<const FormListEntry*>(current(ctx));
    if (!first) {
        // Column 0 is deleted again and again because the others move down after each deletion.
        // With no columns left, the next form shown takes the insert path below.
        for (int n = column_count(hList); n > 0; --n)
            SendMessageW(hList, LVM_DELETECOLUMN, 0, 0);
        if (hHeader)
            ShowWindow(hHeader, SW_HIDE);
        // The empty table takes the dialog's face colour and loses its header and scroll bar, so
        // it blends into the dialog until a form is chosen.
        SendMessageW(hList, LVM_SETBKCOLOR, 0, LPARAM(GetSysColor(COLOR_BTNFACE)));
        ShowScrollBar(hList, SB_HORZ, FALSE);
        return;
    }
    const std::vector<int> rows = detail_rows();
    int labelWidth = 0;
    for (int r : rows)
        labelWidth = std::max(labelWidth, string_width(hList, label(r)) + 12);
    RECT rc{};
    GetClientRect(hList, &rc);
    // Kept from going negative when the labels are wider than the control. With 401 pixels and
    // labels of 100, rest is 301, which splits into columns of 150 and 151.
    const int rest = std::max(0, int(rc.right - rc.left) - labelWidth);
    const bool twoPage = checked(hDlg, IDC_ENABLE_2P);
    const bool insert = column_count(hList) == 0;
    const std::u16string heading1 = first_heading(d, twoPage);
    set_column(hList, 0, labelWidth, u"", insert);
    set_column(hList, 1, twoPage ? rest / 2 : rest, heading1.c_str(), insert);
    // With two-page off the third column stays at width 0, so its cells can still be filled and
    // switching needs no insertion or removal.
    set_column(hList, 2, twoPage ? rest - rest / 2 : 0, twoPage ? label(kLabelOtherPages) : u"", insert);
    if (hHeader)
        ShowWindow(hHeader, SW_SHOW);
    SendMessageW(hList, LVM_SETBKCOLOR, 0, LPARAM(GetSysColor(COLOR_WINDOW)));
    const FormDetails one = details_of(first);
    // details_of returns empty values for a null entry, so a missing second form gives blank
    // cells.
    const FormDetails two = details_of(static_cast<const FormListEntry*>(second(ctx)));
    int at = 0;
    for (int r : rows) {
        LVITEMW it{};
        it.mask = LVIF_TEXT;
        it.iItem = at;
        it.pszText = const_cast<LPWSTR>(label(r));
        const int i = int(SendMessageW(hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
        // The row number advances after a successful insert, so a failed one leaves no gap.
        if (i < 0)
            continue;
        ++at;
        for (int c = 1; c <= 2; ++c) {
            LVITEMW sub{};
            sub.iSubItem = c;
            // The string lives until the end of the function and the list view copies the text, so
            // the pointer need not last longer.
            sub.pszText = const_cast<LPWSTR>((c == 1 ? one : two).values[r].c_str());
            SendMessageW(hList, LVM_SETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&sub));
        }
    }
    SendMessageW(hList, LVM_ENSUREVISIBLE, 0, FALSE);
}

void show_details(HWND hDlg, PageContext ctx)
{
    // The printer dialog has no details control, and its entries are not FormListEntry, so it must
    // stop before the casts in the two functions below.
    if (is_dev(hDlg))
        return;
    if (is_212(hDlg))
        show_list_details(hDlg, ctx);
    else
        show_edit_details(hDlg, ctx);
}

void lock_if_needed(HWND hDlg, PageContext ctx) { LockDlgCtrls(hDlg, ctx, kLockIds); }

// Without forms there is nothing to place, so the selection controls are disabled. The second list
// also needs the two-page box checked, and a shared form cannot be deleted from here.
void update_buttons(HWND hDlg, PageContext ctx)
{
    const bool any = list_count(hDlg, IDC_FORMS) > 0;
    for (int id : {IDC_GRP_SELECT, IDC_FORMS, IDC_PAGES_LABEL, IDC_PAGES, IDC_PLACE_LABEL, IDC_PLACE, IDC_ENABLE_2P})
        if (HWND h = GetDlgItem(hDlg, id))
            EnableWndIfVisible(h, any);
    if (HWND h = GetDlgItem(hDlg, IDC_FORMS_2P))
        EnableWndIfVisible(h, any && checked(hDlg, IDC_ENABLE_2P));
    bool shared = false;
    // The cast below holds for host dialogs alone; the printer dialog's current entry has another
    // type.
    if (!is_dev(hDlg))
        if (const auto* e = static_cast<const FormListEntry*>(current(ctx)))
            shared = e->bShared != 0;
    if (HWND h = GetDlgItem(hDlg, IDC_DELETE))
        EnableWindow(h, any && !shared);
    // Must come last: the lines above enable controls by the state of the list, and a locked
    // dialog has to override them.
    lock_if_needed(hDlg, ctx);
}

void page_changed(HWND hDlg, PageContext ctx)
{
    // For a modal dialog GetParent returns the owner, here the window that opened it.
    const HWND hPage = GetParent(hDlg);
    if (!hPage)
        return;
    NotifyPageChanged(hPage, ctx);
    // Only the page that opened the dialog holds the preset combo; another owner has no page context.
    if (GetPageContext(hPage) == ctx)
        ClearEasySetSelection(hPage, GetSheetDocDMode(ctx));
}

void redraw_preview(HWND hDlg) { InvalidatePreview(GetParent(hDlg)); }

// Pages after a change of the 2-page setting: the Pages combo shows other names then.
void reset_2p(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    d->bEnable2p = 0;
    DoConstraintsEx(FALSE, hDlg, tip_of(hDlg), 0, -1, nullptr, 0);
    // The box takes the document's value after the check, not a plain 0, since the check works on
    // the same document and may settle the setting differently.
    CheckDlgButton(hDlg, IDC_ENABLE_2P, d->bEnable2p ? BST_CHECKED : BST_UNCHECKED);
    refill_pages(hDlg, d);
    (void)ctx;
}

// Turns the selected rows into the positions kept in the document, with -1 for none. Selecting a
// row changes the work area pointers but not these positions, so this must run before the dialog
// closes with OK and after rows move.
void store_selections(HWND hDlg, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    const LRESULT sel = list_sel(hDlg, IDC_FORMS);
    d->nFormListPos = SHORT(sel < 0 ? -1 : sel);
    if (!is_212(hDlg))
        return;
    const LRESULT sel2 = list_sel(hDlg, IDC_FORMS_2P);
    d->nFormListPos2p = SHORT(sel2 < 0 ? -1 : sel2);
    // Two-page printing needs a second form; without one the setting is switched off.
    if (sel2 < 0)
        reset_2p(hDlg, ctx, d);
}

// The chosen form as the list's storage holds it; a form whose file went away moves the choice.
void check_chosen_form(HWND hDlg, PageContext ctx)
{
    FormList* list = host_list(ctx);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!list || !d)
        return;
    bool valid = false;
    // Stored values are named from 1 while positions start at 0, so position 0 reads "Form1".
    if (list->hKey && d->nFormListPos >= 0) {
        char name[24];
        std::snprintf(name, sizeof name, "Form%d", int(d->nFormListPos) + 1);
        const std::u16string value(name, name + std::strlen(name));
        WCHAR path[1041] = {};
        // The size given is one character less than the zeroed buffer, so the path stays
        // terminated even when the registry value has no closing zero. A longer value makes the
        // query fail and the form counts as invalid.
        DWORD type = 0, cb = sizeof path - sizeof(WCHAR);
        FormFileHeader h;
        valid = RegQueryValueExW(list->hKey, value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(path), &cb) ==
                    ERROR_SUCCESS &&
                type == REG_SZ && path[0] && ReadFormFileHeader(path, &h);
    }
    if (!valid) {
        const SHORT oldPos = d->nFormListPos;
        const BYTE oldOn = d->bOverlay;
        // With no own form left the overlay is switched off and the position becomes -1; otherwise
        // the choice falls back to position 0.
        if (!list->pOwnHead) {
            d->bOverlay = 0;
            d->nFormListPos = -1;
        } else {
            d->nFormListPos = 0;
        }
        // An invalid choice that already had these values changes nothing, so the page is not
        // marked as changed.
        if (d->nFormListPos != oldPos || d->bOverlay != oldOn)
            page_changed(hDlg, ctx);
    }
    SaveFormList(list);
}

void set_tab_stop(HWND hDlg)
{
    const HWND hEdit = GetDlgItem(hDlg, IDC_INFO);
    if (!hEdit)
        return;
    HDC hdc = GetDC(hEdit);
    if (!hdc)
        return;
    // Measured in the edit's own font, as the labels will be drawn. The old font goes back into
    // the context before it is released.
    const HGDIOBJ old = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageW(hEdit, WM_GETFONT, 0, 0)));
    int widest = 0;
    for (int r : detail_rows()) {
        SIZE sz{};
        GetTextExtentPoint32W(hdc, label(r), lstrlenW(label(r)), &sz);
        widest = std::max(widest, int(sz.cx));
    }
    SelectObject(hdc, old);
    ReleaseDC(hEdit, hdc);
    const int base = LOWORD(GetDialogBaseUnits());
    // Tab stops are counted in dialog units, four to one average character width. A widest label
    // of 60 pixels with a base of 8 gives 60 * 4 / 8 + 4 = 34; the added 4 keeps a gap before the
    // value.
    INT stop = (base ? widest * 4 / base : widest) + 4;
    SendMessageW(hEdit, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
}

// Order matters: the tool-tip is registered before the first constraint check, the choice is
// repaired before the backup is taken, and the lists are filled before selections are made in
// them.
BOOL on_init(HWND hDlg, LPARAM lParam)
{
    const PageContext ctx = InitDlgCommon(desc_of(hDlg), hDlg, lParam);
    OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    // Every later step reads the document or the work area, so without either the dialog closes as
    // cancelled.
    if (!d || !w) {
        EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    CreateStopIconToolWnds(hDlg);
    g_open.push_back({hDlg, CreateToolTipWnd(hDlg)});
    StoreStopIconRect(hDlg, g_StopIconTable);
    // Reset for each opening, so Cancel reacts to imports and deletions of this run and not of an
    // earlier one.
    w->OvlFormListChanged = 0;
    if (is_212(hDlg)) {
        // The table has no columns until a form is shown, so its header is hidden at first.
        if (HWND hHeader = reinterpret_cast<HWND>(SendDlgItemMessageW(hDlg, IDC_DETAILS, LVM_GETHEADER, 0, 0)))
            ShowWindow(hHeader, SW_HIDE);
    } else if (!is_dev(hDlg)) {
        set_tab_stop(hDlg);
    }
    if (!is_dev(hDlg)) {
        if (w->pFormList) {
            check_chosen_form(hDlg, ctx);
            // Cancel must not bring back a position that points at a form no longer there.
            TakeDlgBackup(ctx);
        }
        fill_host_lists(hDlg, ctx);
        fill_combo(hDlg, IDC_PAGES, pages_table(), true);
        fill_combo(hDlg, IDC_PLACE, placement_table(), false);
        select_data(hDlg, IDC_FORMS, current(ctx));
        if (is_212(hDlg)) {
            select_data(hDlg, IDC_FORMS_2P, second(ctx));
            CheckDlgButton(hDlg, IDC_ENABLE_2P, d->bEnable2p ? BST_CHECKED : BST_UNCHECKED);
        }
        select_combo(hDlg, IDC_PAGES, d->nOverlay);
        select_combo(hDlg, IDC_PLACE, d->nFormLaying);
    } else {
        fill_dev_list(hDlg, ctx);
        fill_combo(hDlg, IDC_PAGES, pages_table(), true);
        select_data(hDlg, IDC_FORMS, current(ctx));
        select_combo(hDlg, IDC_PAGES, d->nOverlay);
        // A manager that is not installed leaves the button greyed; a model without the feature
        // has it hidden at the end of this function.
        if (!IsInstalledDLManager())
            EnableWindow(GetDlgItem(hDlg, IDC_DL_MANAGER), FALSE);
        DoConstraintsEx(FALSE, hDlg, tip_of(hDlg), 0, -1, nullptr, 0);
    }
    update_buttons(hDlg, ctx);
    show_details(hDlg, ctx);
    DoConstraintsEx(FALSE, hDlg, tip_of(hDlg), 0, -1, nullptr, 0);
    lock_if_needed(hDlg, ctx);
    if (!pUiDeviceModel || !pUiDeviceModel->bPrinterOverlay_DLMgr)
        if (HWND h = GetDlgItem(hDlg, IDC_DL_MANAGER)) {
            ShowWindow(h, SW_HIDE);
            EnableWindow(h, FALSE);
        }
    // FALSE tells the dialog manager not to set the focus itself.
    return FALSE;
}

void on_form_sel(HWND hDlg, PageContext ctx, int id)
{
    void* e = list_data(hDlg, id, list_sel(hDlg, id));
    // With no row selected the earlier choice stays in the work area.
    if (!e)
        return;
    // Records the entry but not the position in the document; store_selections does that on OK,
    // import or delete.
    if (id == IDC_FORMS)
        set_current(ctx, e);
    else
        set_second(ctx, e);
    if (is_dev(hDlg))
        return;
    show_details(hDlg, ctx);
    check(hDlg, id);
    update_buttons(hDlg, ctx);
}

// Writes the new value first, because the check judges the document, then puts the old one back if
// the check refuses it.
void on_combo(HWND hDlg, PageContext ctx, int id)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OptionItem* row = combo_sel(hDlg, id);
    if (!d || !row)
        return;
    BYTE& field = id == IDC_PAGES ? d->nOverlay : d->nFormLaying;
    const BYTE old = field;
    field = BYTE(row->value);
    if (IsCheckRefused(check(hDlg, id))) {
        field = old;
        select_combo(hDlg, id, old);
    }
    // Compared after the check, so a refused change, or picking the same row again, does not mark
    // the page as changed.
    if (field != old)
        page_changed(hDlg, ctx);
    // The table's heading follows the pages setting; the placement appears nowhere in the details.
    if (id == IDC_PAGES)
        show_details(hDlg, ctx);
    update_buttons(hDlg, ctx);
    redraw_preview(hDlg);
}

void on_2p(HWND hDlg, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    const BYTE old = d->bEnable2p;
    d->bEnable2p = checked(hDlg, IDC_ENABLE_2P) ? 1 : 0;
    // As in on_combo, the document is changed before the check. On refusal the box has to be reset
    // too, since the click has already flipped it.
    if (IsCheckRefused(check(hDlg, IDC_ENABLE_2P))) {
        d->bEnable2p = old;
        CheckDlgButton(hDlg, IDC_ENABLE_2P, old ? BST_CHECKED : BST_UNCHECKED);
    }
    if (d->bEnable2p != old) {
        refill_pages(hDlg, d);
        page_changed(hDlg, ctx);
    }
    show_details(hDlg, ctx);
    update_buttons(hDlg, ctx);
    redraw_preview(hDlg);
}

void on_import(HWND hDlg, PageContext ctx)
{
    FormList* list = host_list(ctx);
    // GPTR gives zeroed memory, so fields that are not set below start out empty.
    FormFileNameRequest* req = static_cast<FormFileNameRequest*>(GlobalAlloc(GPTR, sizeof(FormFileNameRequest)));
    if (list && req) {
        // The request keeps pointers to these arrays, so they must stay in scope until
        // GetFormFileName has returned. Without a printer handle the names stay empty.
        WCHAR printer[kUserKeyNameCch] = {}, driver[kUserKeyNameCch] = {};
        const HANDLE h = GetSheetPrinter(ctx);
        if (h && h != INVALID_HANDLE_VALUE) {
            GetPrinterNameByHandle(h, printer, kUserKeyNameCch);
            GetDriverNameByHandle(h, driver);
        }
        req->mode = 1;
        req->pszVendor = GetUserKeyVendorWord();
        req->pszPrinter = printer;
        req->pszDriver = driver;
        req->hOwner = hDlg;
        // Offers the selected form's path and name as the starting values; both copies are cut to
        // the length given.
        if (const auto* sel = static_cast<const FormListEntry*>(list_data(hDlg, IDC_FORMS, list_sel(hDlg, IDC_FORMS)))) {
            lstrcpynW(req->szPath, sel->pszPath, 260);
            lstrcpynW(req->szFormName, FormDisplayName(sel->header).c_str(), 64);
        }
        if (GetFormFileName(req)) {
            mark_list_changed(ctx);
            FormListEntry* found = nullptr;
            // A file already in the list is selected instead of added twice. Paths are compared
            // without regard to case, shared forms before own ones.
            for (FormListEntry* head : {list->pSharedHead, list->pOwnHead})
                for (FormListEntry* e = head; e && !found; e = e->pNext)
                    if (lstrcmpiW(e->pszPath, req->szPath) == 0)
                        found = e;
            if (found) {
                select_data(hDlg, IDC_FORMS, found);
                store_selections(hDlg, ctx);
                set_current(ctx, found);
                show_details(hDlg, ctx);
            } else if (FormListEntry* added = AddFormFile(list, req->szPath)) {
                // Refilling clears the second list's selection, so its entry is remembered and
                // selected again by address.
                void* keep2 = list_data(hDlg, IDC_FORMS_2P, list_sel(hDlg, IDC_FORMS_2P));
                fill_host_lists(hDlg, ctx);
                if (GetDlgItem(hDlg, IDC_FORMS_2P))
                    select_data(hDlg, IDC_FORMS_2P, keep2);
                // The last row is taken as the new form, which fits a list showing own forms after
                // shared ones with the new entry at their end.
                SendDlgItemMessageW(hDlg, IDC_FORMS, LB_SETCURSEL, WPARAM(list_count(hDlg, IDC_FORMS) - 1), 0);
                store_selections(hDlg, ctx);
                set_current(ctx, added);
                // The first import also supplies the form for the other pages, so the second
                // choice is not left empty.
                if (!second(ctx))
                    set_second(ctx, added);
                show_details(hDlg, ctx);
            }
            // The work area may have gained a second form above, so the list is brought in line
            // with it.
            if (GetDlgItem(hDlg, IDC_FORMS_2P))
                select_data(hDlg, IDC_FORMS_2P, second(ctx));
            SaveFormList(list);
        }
    }
    if (req)
        GlobalFree(req);
    page_changed(hDlg, ctx);
    update_buttons(hDlg, ctx);
    redraw_preview(hDlg);
}

void on_delete(HWND hDlg, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const LRESULT sel = list_sel(hDlg, IDC_FORMS);
    void* entry = list_data(hDlg, IDC_FORMS, sel);
    if (!d || !entry)
        return;
    // Decides the type of the entry behind the row; each cast below depends on it.
    const bool dev = is_dev(hDlg);
    std::u16string name, title;
    if (dev) {
        const auto* e = static_cast<const DevFormEntry*>(entry);
        name = narrow_to_wide(e->szName, sizeof e->szName);
        title = narrow_to_wide(e->szFormName, sizeof e->szFormName);
    } else {
        const auto* e = static_cast<const FormListEntry*>(entry);
        name = details_of(e).values[kLabelFile];
        title = FormDisplayName(e->header);
    }
    // Nothing has been changed up to this point, so any answer but Yes leaves both list and
    // document as they were.
    if (MyMessageBoxStr(hDlg, 5, 6, 310, MB_ICONQUESTION | MB_YESNO, name.c_str(), title.c_str()) != IDYES)
        return;
    mark_list_changed(ctx);
    if (dev) {
        DevFormList* list = dev_list(ctx);
        RemoveDevFormEntry(list, static_cast<DevFormEntry*>(entry));
        SendDlgItemMessageW(hDlg, IDC_FORMS, LB_DELETESTRING, WPARAM(sel), 0);
        SaveDevFormList(list);
    } else {
        FormList* list = host_list(ctx);
        if (GetDlgItem(hDlg, IDC_FORMS_2P)) {
            const LRESULT n = list_count(hDlg, IDC_FORMS_2P);
            // The second list holds a pointer to the same entry, so its row has to go as well.
            for (LRESULT i = 0; i < n; ++i)
                if (list_data(hDlg, IDC_FORMS_2P, i) == entry) {
                    SendDlgItemMessageW(hDlg, IDC_FORMS_2P, LB_DELETESTRING, WPARAM(i), 0);
                    break;
                }
        }
        // Cleared while the entry still exists, so the work area does not keep a pointer to a
        // removed form.
        if (second(ctx) == entry)
            set_second(ctx, nullptr);
        RemoveFormFile(list, static_cast<FormListEntry*>(entry));
        SendDlgItemMessageW(hDlg, IDC_FORMS, LB_DELETESTRING, WPARAM(sel), 0);
        SaveFormList(list);
    }
    // The choice falls to the first row and two-page printing is reset. With forms A, B and C and
    // B chosen in both lists, deleting B selects A in both, and the stored positions become 0 and
    // 0.
    if (list_count(hDlg, IDC_FORMS) > 0) {
        SendDlgItemMessageW(hDlg, IDC_FORMS, LB_SETCURSEL, 0, 0);
        if (is_212(hDlg)) {
            if (list_sel(hDlg, IDC_FORMS_2P) < 0) {
                SendDlgItemMessageW(hDlg, IDC_FORMS_2P, LB_SETCURSEL, 0, 0);
                set_second(ctx, list_data(hDlg, IDC_FORMS_2P, 0));
            }
            reset_2p(hDlg, ctx, d);
        }
        FocusDlgItem(hDlg, IDC_FORMS);
        set_current(ctx, list_data(hDlg, IDC_FORMS, 0));
        show_details(hDlg, ctx);
    } else {
        if (dev) {
            // With no printer form left the document must not go on naming one, so the file name
            // is cleared and the source type returns to its default.
            std::memset(d->szOvlFname_PS, 0, sizeof d->szOvlFname_PS);
            if (const OEMDEV* def = GetSheetDefaultDMode(ctx))
                d->dwOvlSrcType = def->dwOvlSrcType;
        } else {
            set_second(ctx, nullptr);
        }
        set_current(ctx, nullptr);
        show_details(hDlg, ctx);
        // Focus moves before update_buttons disables Delete, so it does not stay on a dead
        // control. It goes to the button that can bring in new forms.
        FocusDlgItem(hDlg, dev ? IDC_MANAGE : IDC_IMPORT);
    }
    // Runs after the rows and selections have settled, since it saves row numbers.
    store_selections(hDlg, ctx);
    page_changed(hDlg, ctx);
    update_buttons(hDlg, ctx);
    redraw_preview(hDlg);
}

void on_manage(HWND hDlg, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const int tid = pUiDeviceModel && pUiDeviceModel->nPrinterOverlay_MgrType == 2 ? DLG_MANAGE_FORM_2 : DLG_MANAGE_FORM;
    if (OpenTemplateDialog(hDlg, tid, reinterpret_cast<LPARAM>(ctx)) != IDOK || !d)
        return;
    // The other dialog may have changed any entry, so the rows are rebuilt and the choice is found
    // again by address; if it is gone, nothing is selected.
    fill_dev_list(hDlg, ctx);
    select_data(hDlg, IDC_FORMS, current(ctx));
    select_combo(hDlg, IDC_PAGES, d->nOverlay);
    SaveDevFormList(dev_list(ctx));
    page_changed(hDlg, ctx);
    update_buttons(hDlg, ctx);
    redraw_preview(hDlg);
}

void on_dl_manager(HWND hDlg)
{
    if (!RunDLManager()) {
        WCHAR caption[MSG_ENTRY_CCH] = {}, text[MSG_ENTRY_CCH] = {};
        GetMessageStr(8, caption, MSG_ENTRY_CCH);
        GetMessageStr(410, text, MSG_ENTRY_CCH);
        // The message text holds its line breaks as escapes, which must be expanded before it is
        // shown.
        ExpandNewlineEscapes(text);
        MessageBoxW(hDlg, text, caption, MB_ICONWARNING);
    }
    redraw_preview(hDlg);
}

void on_default(HWND hDlg, PageContext ctx)
{
    FocusDlgItem(hDlg, IDC_DEFAULT);
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    if (!d || !def)
        return;
    // Worked out before the values are overwritten. Only pages, placement and two-page printing
    // are reset; the chosen forms stay.
    const bool changed = d->nOverlay != def->nOverlay || d->nFormLaying != def->nFormLaying ||
                         d->bEnable2p != def->bEnable2p;
    d->nOverlay = def->nOverlay;
    d->nFormLaying = def->nFormLaying;
    d->bEnable2p = def->bEnable2p;
    if (GetDlgItem(hDlg, IDC_ENABLE_2P))
        CheckDlgButton(hDlg, IDC_ENABLE_2P, d->bEnable2p ? BST_CHECKED : BST_UNCHECKED);
    select_combo(hDlg, IDC_PLACE, d->nFormLaying);
    update_buttons(hDlg, ctx);
    if (changed) {
        // The check comes before the refill, so the combo shows the pages value as it stands
        // afterwards.
        DoConstraintsEx(FALSE, hDlg, tip_of(hDlg), 0, -1, nullptr, 0);
        refill_pages(hDlg, d);
        show_details(hDlg, ctx);
        page_changed(hDlg, ctx);
    }
    redraw_preview(hDlg);
}

void on_ok(HWND hDlg, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) {
        EndDialog(hDlg, IDCANCEL);
        return;
    }
    store_selections(hDlg, ctx);
    const OptionItem* pages = combo_sel(hDlg, IDC_PAGES);
    const OptionItem* place = is_dev(hDlg) ? nullptr : combo_sel(hDlg, IDC_PLACE);
    // A combo without a selected row keeps the dialog open, so no undefined value reaches the
    // document. The printer dialog has no placement combo and is excused from that half.
    if (!pages || (!is_dev(hDlg) && !place))
        return;
    d->nOverlay = BYTE(pages->value);
    if (place)
        d->nFormLaying = BYTE(place->value);
    EndDialog(hDlg, IDOK);
}

void on_cancel(HWND hDlg, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OEMDEV* b = GetSheetDocDModeBackup(ctx);
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    // Once the list has changed, a full restore would be wrong: after deleting row 0, the old
    // position 1 names a different form. So the three settings alone come back from the backup,
    // and IDOK makes the opener take over the new list.
    if (!d || !b || !w || !w->OvlFormListChanged) {
        CancelDlgCommon(hDlg, ctx);
        return;
    }
    // The stored list already changed: the page takes it, with the choices as they were.
    d->nOverlay = b->nOverlay;
    d->nFormLaying = b->nFormLaying;
    d->bEnable2p = b->bEnable2p;
    EndDialog(hDlg, IDOK);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const PageContext ctx = ctx_of(hDlg);
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if ((id == IDC_FORMS || id == IDC_FORMS_2P) && code == LBN_SELCHANGE) {
        on_form_sel(hDlg, ctx, id);
        return TRUE;
    }
    // CBN_SELENDOK arrives when the user accepts a row, even the same one, and not while browsing;
    // on_combo sorts out whether anything changed.
    if ((id == IDC_PAGES || id == IDC_PLACE) && code == CBN_SELENDOK) {
        on_combo(hDlg, ctx, id);
        return TRUE;
    }
    // BN_CLICKED is 0, which is also the code that Enter and Esc arrive with as IDOK and IDCANCEL.
    if (code != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDC_ENABLE_2P: on_2p(hDlg, ctx); return TRUE;
    case IDC_IMPORT: on_import(hDlg, ctx); return TRUE;
    case IDC_DELETE: on_delete(hDlg, ctx); return TRUE;
    case IDC_MANAGE: on_manage(hDlg, ctx); return TRUE;
    case IDC_DL_MANAGER: on_dl_manager(hDlg); return TRUE;
    case IDC_DEFAULT: on_default(hDlg, ctx); return TRUE;
    case IDOK: on_ok(hDlg, ctx); return TRUE;
    case IDCANCEL: on_cancel(hDlg, ctx); return TRUE;
    default: return FALSE;
    }
}

void draw_form_item(HWND hDlg, const DRAWITEMSTRUCT* p)
{
    WCHAR text[600] = {};
    // An item id of -1 means an empty list, where there is no text to fetch.
    if (p->itemID != UINT(-1)) {
        const LRESULT n = SendMessageW(p->hwndItem, LB_GETTEXTLEN, p->itemID, 0);
        // The length leaves out the terminator, so a text of up to 599 characters fits; a longer
        // one is drawn as blank rather than overrunning the buffer.
        if (n >= 0 && n < LRESULT(sizeof text / sizeof text[0]))
            SendMessageW(p->hwndItem, LB_GETTEXT, p->itemID, reinterpret_cast<LPARAM>(text));
    }
    const auto* e = static_cast<const FormListEntry*>(list_data(hDlg, int(p->CtlID), LRESULT(p->itemID)));
    // Models with shared overlays draw one of two pictures by whether the form is shared; the
    // others draw the text without an icon.
    if (pUiDeviceModel && pUiDeviceModel->bOverlay_Shared == 1 && e)
        DrawOwnerItemBitmapText(p, OWNER_ITEM_NO_ICON_COLUMN, 482, 483, e->bShared ? 0 : 1, text, 16, 16);
    else
        DrawOwnerItemSysIconText(p, 0, text);
}

// The item's background first (the highlight under a selected item, whose text is drawn in the
// highlight text colour), then its content, then the focus rectangle.
template <typename F>
void draw_item(const DRAWITEMSTRUCT* p, F&& content)
{
    if (p->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        FillOwnerItemBack(p);
        content();
    }
    // ODA_FOCUS comes when an item gains the focus and when it loses it. A full redraw needs the
    // rectangle only if the item has the focus.
    if ((p->itemAction & ODA_FOCUS) || ((p->itemAction & ODA_DRAWENTIRE) && (p->itemState & ODS_FOCUS)))
        DrawOwnerItemFocus(p);
}

BOOL on_draw(HWND hDlg, const DRAWITEMSTRUCT* p)
{
    if (!p)
        return FALSE;
    switch (int(p->CtlID)) {
    case 1015:
        DrawConstraintIcon(p);
        return TRUE;
    case IDC_STOP_1:
    case IDC_STOP_2:
    case IDC_STOP_212:
        ReqDrawStopInfoIcon(hDlg, LONG(p->CtlID), p, g_StopIconTable);
        return TRUE;
    case IDC_PAGES:
    case IDC_PLACE: {
        // An id of -1 stands for a combo with nothing selected; its text is then empty.
        const OptionItem* row = p->itemID == UINT(-1) ? nullptr : combo_row(hDlg, int(p->CtlID), LRESULT(p->itemID));
        const WCHAR* text = row ? row->name : u"";
        // In the two-page dialog the row with value 3 is drawn under the name that first_heading
        // uses for it, so combo and table agree. The stored row and its value are unchanged.
        if (row && is_212(hDlg) && p->CtlID == IDC_PAGES && row->value == kOvlFirstPage)
            if (const OptionItem* only = row_by_key(pages_table(), "Ovl_FirstPageOnly"))
                text = only->name;
        draw_item(p, [&] { DrawOwnerItemSysIconText(p, row && row->mark ? row->iconId : 0, text); });
        return TRUE;
    }
    case IDC_FORMS:
    case IDC_FORMS_2P:
        draw_item(p, [&] { draw_form_item(hDlg, p); });
        return TRUE;
    default:
        return FALSE;
    }
}

// A dialog procedure's own return value says just that the message was handled; the answer for the
// list view goes through DWLP_MSGRESULT. For LVN_ITEMCHANGING an answer of 1 forbids the change.
INT_PTR on_notify(HWND hDlg, const NMHDR* h)
{
    if (!h || h->idFrom != UINT_PTR(IDC_DETAILS))
        return FALSE;
    if (h->code == LVN_ITEMCHANGING) {
        // The details are shown, never chosen.
        SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 1);
        return TRUE;
    }
    if (h->code != NM_CUSTOMDRAW)
        return FALSE;
    // Cell colours need three steps: the list must be told at the start to report items, and for
    // each item to report its cells. Colours set for one cell carry over to the next, so the value
    // columns set CLR_DEFAULT explicitly.
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(h));
    LRESULT r = CDRF_DODEFAULT;
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
        r = CDRF_NOTIFYITEMDRAW;
    else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
        r = CDRF_NOTIFYSUBITEMDRAW;
    else if (cd->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
        // The label column lies on the dialog's colour; the values keep the list's own.
        cd->clrTextBk = cd->iSubItem == 0 ? GetSysColor(COLOR_BTNFACE) : CLR_DEFAULT;
        cd->clrText = cd->iSubItem == 0 ? GetSysColor(COLOR_BTNTEXT) : CLR_DEFAULT;
    }
    SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, r);
    return TRUE;
}

}  // namespace

// Type 0 selects the dialog for forms on the printer; otherwise the soft overlay type selects the
// plain or the two-page host dialog. Without a device model the plain host dialog is used.
int OverlayInfoTemplateId()
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (m && m->nOverlay_DlgType == 0)
        return DLG_OVERLAY_INFO_DEV;
    return m && m->nSoftOverlay_DlgType == 2 ? DLG_OVERLAY_INFO_HOST2 : DLG_OVERLAY_INFO_HOST;
}

// Counts through the shared forms and on into the own ones. With two shared and three own forms,
// position 3 drops to 1 after the shared ones and to 0 after the first own form, so the second own
// form is returned. Past the end gives null.
FormListEntry* FormListEntryAt(const FormList* list, LONG nPos)
{
    if (!list || nPos < 0)
        return nullptr;
    for (FormListEntry* head : {list->pSharedHead, list->pOwnHead})
        for (FormListEntry* e = head; e; e = e->pNext)
            if (nPos-- == 0)
                return e;
    return nullptr;
}

std::u16string FormDisplayName(const FormFileHeader& header)
{
    // The narrow name wins when it is not empty; the wide field is the fallback.
    std::u16string s = narrow_to_wide(header.szFormName, sizeof header.szFormName);
    if (!s.empty())
        return s;
    // Zeroed and one character longer than 64, so a wide field of up to 64 characters without a
    // terminator still ends properly.
    WCHAR wide[65] = {};
    std::memcpy(wide, header.szWideFormName, sizeof header.szWideFormName);
    return wide;
}

std::u16string FormListItemText(const FormListEntry* e)
{
    if (!e || !e->pszPath)
        return {};
    const std::u16string path = e->pszPath;
    const size_t slash = path.find_last_of(u"\\/");
    const std::u16string file = slash == std::u16string::npos ? path : path.substr(slash + 1);
    const std::u16string name = FormDisplayName(e->header);
    // A form file a.frm named Logo gives "a.frm (Logo)"; without a name just "a.frm".
    return name.empty() ? file : file + u" (" + name + u")";
}

std::u16string OvlLocationName(LONG nNumber)
{
    const OptionItem* t = pUiDeviceModel ? pUiDeviceModel->pOvlForm_Location : nullptr;
    // The walk also ends at a row whose stated size is smaller than OptionItem, or after 256 rows,
    // so a malformed table cannot keep it going. An unknown number gives an empty text.
    for (int guard = 0; t && t->key[0] && t->cb >= sizeof(OptionItem) && guard < 256; ++guard, t = NextOptionItem(t))
        if (t->value == nNumber)
            return t->name;
    return {};
}

std::u16string DevFormItemText(const DevFormEntry* e)
{
    if (!e)
        return {};
    const std::u16string name = narrow_to_wide(e->szName, sizeof e->szName);
    const std::u16string overlay = narrow_to_wide(e->szFormName, sizeof e->szFormName);
    const std::u16string where = OvlLocationName(e->nNumber);
    // An entry X with form name Y at location Z reads "X (Y) Z", and "X Z" when the form has no
    // name.
    return overlay.empty() ? name + u" " + where : name + u" (" + overlay + u") " + where;
}

INT_PTR OpenOverlayInfoOnSheet(PageContext ctx, HWND hOwner, DLGPROC pfnProc)
{
    // Must come first, as the code below reads the lists it loads into the work area.
    LoadSheetLists(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    const int tid = OverlayInfoTemplateId();
    if (w && d) {
        // The template decides which type pFormList is cast to, so both must come from the same
        // choice.
        if (tid == DLG_OVERLAY_INFO_DEV) {
            auto* list = static_cast<DevFormList*>(w->pFormList);
            DevFormEntry* pick = nullptr;
            LONG n = d->nFormListPos;
            for (DevFormEntry* e = list ? list->pHead : nullptr; e && !pick; e = e->pNext)
                if (e->bRegistered && n-- == 0)
                    pick = e;
            w->OvlCurrentForm = pick;
            w->OvlSecondForm = nullptr;
        } else {
            auto* list = static_cast<FormList*>(w->pFormList);
            const DevOption* dev = GetSheetDevOption(ctx);
            const UiDeviceModel* m = pUiDeviceModel;
            // Shared forms are scanned before the positions are resolved, because they come first
            // in the numbering; resolving earlier would point at other forms.
            if (list && dev && m && m->bOverlay_Shared == 1 && dev->nOverlayShared == 1 &&
                (dev->dwSharedOverlayState & 1)) {
                WCHAR folder[MAX_PATH + 1] = {};
                std::memcpy(folder, dev->szSharedOverlayFolder, sizeof dev->szSharedOverlayFolder);
                ScanSharedFormFolder(list, folder);
            }
            w->OvlCurrentForm = FormListEntryAt(list, d->nFormListPos);
            w->OvlSecondForm = FormListEntryAt(list, d->nFormListPos2p);
        }
    }
    // The context travels as the init parameter and reaches on_init through WM_INITDIALOG.
    return MyDialogBox(g_Framework.hDlgRes, hOwner, tid, pfnProc, reinterpret_cast<LPARAM>(ctx));
}

INT_PTR CALLBACK OverlayInfoDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The shared chain sees each message first and may finish it with a result of its own; the
    // switch below gets the rest.
    if (RunDlgChainHead(desc_of(hDlg), hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_COMMAND:
        return on_command(hDlg, wParam);
    case WM_NOTIFY:
        return on_notify(hDlg, reinterpret_cast<const NMHDR*>(lParam));
    case WM_DRAWITEM:
        return on_draw(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM:
        // Owner-drawn combos are measured before WM_INITDIALOG, when the dialog has no context
        // yet, so this uses nothing but the message data.
        if (auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            mi && (mi->CtlID == IDC_PAGES || mi->CtlID == IDC_PLACE)) {
            mi->itemHeight = 16;
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        // Removes the entry with the window, so a later dialog that receives the same handle value
        // does not find an old tool-tip.
        for (size_t i = 0; i < g_open.size(); ++i)
            if (g_open[i].hDlg == hDlg) {
                g_open.erase(g_open.begin() + std::ptrdiff_t(i));
                break;
            }
        return FALSE;
    default:
        return FALSE;
    }
}
