// The My Tab arrangement dialog.
#include "dproc/morepages/mytab_arrange_dlg.h"

#include <cstring>
#include <cwchar>
#include <vector>

#include "dproc/devmodel/ui_device_model.h"
#include "dproc/dispstr/disp_string_tables.h"
#include "dproc/morepages/mytab_clones.h"
#include "dproc/morepages/mytab_store.h"
#include "dproc/morepages/page_utils.h"
#include "dproc/winutil/window_help.h"
#include "plat/commctrl.h"
#include "plat/gdi_draw.h"

namespace {

constexpr int kGroups = 822, kLeft = 824, kRight = 826, kPages = 843;
constexpr int kToLeft = 827, kToRight = 828, kDelete = 829, kUp = 830, kDown = 831, kMove = 838, kRestore = 1032;

// An entry whose table is null is passed over, so a later entry of the same section can still
// answer. Null means the section has no table, which record_of treats as a page without rows.
const DispString* page_table(const char* section)
{
    for (int i = 0; i < kDispStringLoadCount; ++i)
        if (kDispStringLoads[i].table && std::strcmp(kDispStringLoads[i].section, section) == 0)
            return kDispStringLoads[i].table;
    return nullptr;
}

// Pages are searched in table order, and only a record's first control id is compared. A match
// with an empty text does not end the search, so a later record can still supply the name.
const DispString* record_of(LONG id)
{
    for (int p = 0; p < MYTAB_PAGE_ROWS; ++p)
        for (const DispString* r = page_table(MyTabPageTable[p].pszDispSection); r && r->key[0]; ++r)
            if (r->ctrlIds[0] == id && r->text[0]) return r;
    return nullptr;
}

// Adds text at the terminator and drops each ampersand, so "&Copies" becomes "Copies". One place
// is kept for the terminator, and text that does not fit is cut.
void append(LPWSTR out, DWORD cch, LPCWSTR add)
{
    DWORD n = 0;
    while (n < cch && out[n]) ++n;
    for (; *add && n + 1 < cch; ++add)
        if (*add != u'&') out[n++] = *add;
    if (n < cch) out[n] = 0;
}

LONG data_of(HWND list, LRESULT i) { return LONG(SendMessageW(list, LB_GETITEMDATA, WPARAM(i), 0)); }

LRESULT find_data(HWND list, LONG id)
{
    const LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i)
        if (data_of(list, i) == id) return i;
    return -1;
}

// A group without a name is left out. A negative position uses LB_ADDSTRING, any other inserts
// there. The id goes into the item data, which the duplicate tests and the OK button read back;
// the text is for display only.
void add_group(HWND list, LONG id, LRESULT at = -1)
{
    WCHAR name[DISPSTR_OUT_CCH] = {};
    if (!GetMyTabItemName(id, name, DISPSTR_OUT_CCH)) return;
    const LRESULT i = SendMessageW(list, at < 0 ? LB_ADDSTRING : LB_INSERTSTRING, WPARAM(at), reinterpret_cast<LPARAM>(name));
    if (i >= 0) SendMessageW(list, LB_SETITEMDATA, WPARAM(i), id);
}

// Left values into 824, right values into 826; values that are no offered group are skipped.
void fill_columns(HWND hDlg, const MyTabContext* mt, const LONG* layout, DWORD room)
{
    HWND cols[2] = {GetDlgItem(hDlg, kLeft), GetDlgItem(hDlg, kRight)};
    for (HWND c : cols) SendMessageW(c, LB_RESETCONTENT, 0, 0);
    int col = 0;
    // A layout is a list of ids in which -1 switches to the right column and 0 ends it: 5, 9, -1,
    // 12, 0 puts 5 and 9 on the left and 12 on the right. The room limits the scan if no 0 is met.
    for (DWORD i = 0; layout && i < room && layout[i] != 0; ++i) {
        if (layout[i] == -1) {
            col = 1;
            continue;
        }
        if (MyTabLayoutColumn(mt, layout[i]) < 0) continue;
        // Both columns are searched, so a repeated id keeps its first place and a group never
        // stands in both.
        if (find_data(cols[0], layout[i]) < 0 && find_data(cols[1], layout[i]) < 0) add_group(cols[col], layout[i]);
    }
}

// The pages that have offered groups, in the filtered table's order.
std::vector<LONG> pages_of(const MyTabContext* mt)
{
    std::vector<LONG> v;
    bool start = true;
    // In the group table -2 separates pages, 0 ends the table and the first value of each page is
    // the page's own id. From 10, 11, 12, -1, 13, -2, 20, 21, 0 the result is 10 and 20.
    for (const LONG* t = mt ? mt->pGroupTable : nullptr; t && *t; ++t) {
        if (start) v.push_back(*t);
        start = *t == -2;
    }
    return v;
}

void fill_groups(HWND hDlg, const MyTabContext* mt)
{
    HWND list = GetDlgItem(hDlg, kGroups);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    const std::vector<LONG> pages = pages_of(mt);
    const LRESULT sel = SendDlgItemMessageW(hDlg, kPages, TCM_GETCURSEL, 0, 0);
    // The tabs were inserted in the order of pages_of, so the tab index is also the index into
    // this list. Without a selected tab the group list stays empty.
    if (sel < 0 || size_t(sel) >= pages.size()) return;
    bool inPage = false, atHead = false;
    for (const LONG* t = mt->pGroupTable; *t; ++t) {
        if (!inPage) {
            inPage = true;
            atHead = *t == pages[size_t(sel)];
            if (!atHead) {
                while (*t && *t != -2) ++t;
                inPage = false;
                // The skip stops on -2 or on the closing 0. On -2 the loop's own increment reaches
                // the next page's id; on 0 it would step past the end of the table, hence the
                // break.
                if (!*t) break;
            }
            continue;
        }
        if (*t == -2) break;
        // Only the first id after the page id or after a -1 is listed. For page 10 of 10, 11, 12,
        // -1, 13, -2 that gives 11 and 13, while 12 is passed over as a further member.
        if (atHead && *t > 0) add_group(list, *t);
        atHead = *t == -1;
    }
    SendMessageW(list, LB_SETCURSEL, 0, 0);
}

// The left column is asked first. The handlers clear one column's selection when the other gets
// one, so normally at most one of them answers.
HWND selected_column(HWND hDlg, LRESULT* pIndex)
{
    for (int id : {kLeft, kRight}) {
        HWND c = GetDlgItem(hDlg, id);
        const LRESULT i = SendMessageW(c, LB_GETCURSEL, 0, 0);
        if (i >= 0) {
            *pIndex = i;
            return c;
        }
    }
    return nullptr;
}

void move_entry(HWND from, LRESULT i, HWND to, LRESULT at)
{
    // The id must be read before the deletion, which takes the item data with it. The target
    // position counts in the list after the removal: moving A down in A, B, C leaves B, C, and
    // inserting at 1 gives B, A, C.
    const LONG id = data_of(from, i);
    SendMessageW(from, LB_DELETESTRING, WPARAM(i), 0);
    add_group(to, id, at);
    const LRESULT n = SendMessageW(to, LB_GETCOUNT, 0, 0);
    SendMessageW(to, LB_SETCURSEL, WPARAM(at < 0 ? n - 1 : at), 0);
}

// The two list boxes hold the arrangement while the dialog is open. The layout in the context is
// written only on OK, so Cancel has nothing to undo.
void on_command(HWND hDlg, PageContext ctx, MyTabContext* mt, int id, UINT code)
{
    HWND left = GetDlgItem(hDlg, kLeft), right = GetDlgItem(hDlg, kRight), groups = GetDlgItem(hDlg, kGroups);
    switch (id) {
    case kToLeft:
    case kToRight: {
        const LRESULT i = SendMessageW(groups, LB_GETCURSEL, 0, 0);
        const LONG g = i >= 0 ? data_of(groups, i) : 0;
        if (!g) return;
        // The selection steps on before the duplicate test, so repeated presses walk through the
        // groups even where one is already placed.
        SendMessageW(groups, LB_SETCURSEL, WPARAM(i + 1), 0);
        if (find_data(left, g) >= 0 || find_data(right, g) >= 0) return;
        HWND to = id == kToLeft ? left : right;
        add_group(to, g);
        SendMessageW(to, LB_SETCURSEL, WPARAM(SendMessageW(to, LB_GETCOUNT, 0, 0) - 1), 0);
        // Clearing the other column makes the new entry the one that delete, up and down act on.
        SendMessageW(id == kToLeft ? right : left, LB_SETCURSEL, WPARAM(-1), 0);
        InvalidateRect(groups, nullptr, TRUE);
        return;
    }
    case kDelete: {
        LRESULT i = 0;
        if (HWND c = selected_column(hDlg, &i)) {
            SendMessageW(c, LB_DELETESTRING, WPARAM(i), 0);
            const LRESULT n = SendMessageW(c, LB_GETCOUNT, 0, 0);
            // The same index now holds the following entry. After deleting the last of three, i is
            // 2 and n is 2, so entry 1 is selected; an emptied list gets -1, which means no
            // selection.
            SendMessageW(c, LB_SETCURSEL, WPARAM(i < n ? i : n - 1), 0);
        }
        return;
    }
    case kUp:
    case kDown: {
        LRESULT i = 0;
        HWND c = selected_column(hDlg, &i);
        if (!c) return;
        const LRESULT n = SendMessageW(c, LB_GETCOUNT, 0, 0);
        const LRESULT to = id == kUp ? i - 1 : i + 1;
        // The first entry cannot go up nor the last one down; entries do not cross to the other
        // column here.
        if (to < 0 || to >= n) return;
        move_entry(c, i, c, to);
        return;
    }
    case kMove: {
        LRESULT i = SendMessageW(left, LB_GETCURSEL, 0, 0);
        if (i >= 0) {
            // The entry goes to the end of the other column and the focus follows it, so pressing
            // the button again moves it back.
            move_entry(left, i, right, -1);
            SetFocus(right);
        } else if ((i = SendMessageW(right, LB_GETCURSEL, 0, 0)) >= 0) {
            move_entry(right, i, left, -1);
            SetFocus(left);
        }
        return;
    }
    case kLeft:
    case kRight: {
        HWND self = GetDlgItem(hDlg, id), other = id == kLeft ? right : left;
        // A column entered by keyboard may have no selection yet, so the caret entry is selected
        // and the buttons have something to act on.
        if (code == LBN_SETFOCUS && SendMessageW(self, LB_GETCURSEL, 0, 0) < 0)
            SendMessageW(self, LB_SETCURSEL, WPARAM(SendMessageW(self, LB_GETCARETINDEX, 0, 0)), 0);
        if (code == LBN_SETFOCUS || code == LBN_SELCHANGE) SendMessageW(other, LB_SETCURSEL, WPARAM(-1), 0);
        return;
    }
    case kRestore: {
        // Shown only: nothing is stored before OK.
        DWORD cb = 0;
        if (LONG* p = ReadDefaultMyTabLayout(&cb)) {
            // The extra element stays 0 and ends the list even if the stored default has no end
            // mark of its own.
            std::vector<LONG> v(cb / sizeof(LONG) + 1, 0);
            std::memcpy(v.data(), p, (v.size() - 1) * sizeof(LONG));
            GlobalFree(p);
            // The column lookup gets a copy of the context that points at the default layout, so
            // the layout in use is neither consulted nor changed.
            MyTabContext tmp = *mt;
            tmp.pLayout = v.data();
            HWND cols[2] = {left, right};
            for (HWND c : cols) SendMessageW(c, LB_RESETCONTENT, 0, 0);
            int col = 0;
            for (LONG x : v) {
                if (x == 0) break;
                if (x == -1) {
                    col = 1;
                    continue;
                }
                if (MyTabLayoutColumn(&tmp, x) >= 0 && find_data(left, x) < 0 && find_data(right, x) < 0)
                    add_group(cols[col], x);
            }
            fill_groups(hDlg, mt);
        }
        return;
    }
    case IDOK: {
        const DWORD room = MyTabLayoutRoom(mt);
        DWORD o = 0;
        for (HWND c : {left, right}) {
            const LRESULT n = SendMessageW(c, LB_GETCOUNT, 0, 0);
            // Two places are kept for the -1 after the left column and the closing 0. With a room
            // of 10 at most 8 ids are written, at 0 to 7, and the marks still fit at 8 and 9. Both
            // marks are written even for empty columns, so the room must be at least 2.
            for (LRESULT i = 0; i < n && o + 2 < room; ++i) mt->pLayout[o++] = data_of(c, i);
            if (c == left) mt->pLayout[o++] = -1;
        }
        mt->pLayout[o] = 0;
        // The list has to be complete with its closing 0 before it is saved.
        SaveMyTabLayout(ctx);
        EndDialog(hDlg, IDOK);
        return;
    }
    case IDCANCEL:
        EndDialog(hDlg, IDCANCEL);
        return;
    case 9:
        ShowDriverHelp(hDlg, HELP_CONTEXT, 210);
        return;
    default:
        return;
    }
}

// The groups of the selected page: selected in the highlight colours, disabled grey, the text set in
// from the left by half the dialog base width and 16 pixels for the column icon.
INT_PTR draw_group(HWND hDlg, const DRAWITEMSTRUCT* d)
{
    // An item id of -1 comes from an empty list box, which has no text to draw.
    if (!d || d->CtlID != UINT(kGroups) || d->itemID == UINT(-1)) return FALSE;
    const bool selected = (d->itemState & ODS_SELECTED) != 0;
    const bool disabled = (d->itemState & ODS_DISABLED) != 0;
    HBRUSH back = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    FillRect(d->hDC, &d->rcItem, back);
    DeleteObject(back);
    SetBkMode(d->hDC, TRANSPARENT);
    SetTextColor(d->hDC, GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    WCHAR text[DISPSTR_OUT_CCH] = {};
    // The names were added by add_group from a buffer of this same size, so they fit here.
    SendMessageW(d->hwndItem, LB_GETTEXT, d->itemID, reinterpret_cast<LPARAM>(text));
    RECT rc = d->rcItem;
    rc.left += LOWORD(GetDialogBaseUnits()) / 2 + 16;
    DrawTextW(d->hDC, text, -1, &rc, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    (void)hDlg;
    return TRUE;
}

}  // namespace

// The output is emptied first, so an id without a record gives FALSE and an empty text. Most names
// are the record's text without ampersands; a few ids get more below.
BOOL GetMyTabItemName(LONG nId, LPWSTR pszOut, DWORD cch)
{
    if (!pszOut || !cch) return FALSE;
    pszOut[0] = 0;
    const DispString* r = record_of(nId);
    if (!r) return FALSE;
    append(pszOut, cch, r->text);
    if (nId == 1178) {
        // The zoom group's text is a format of the zoom range.
        WCHAR fmt[DISPSTR_OUT_CCH];
        // The format is copied out because wsprintfW must not read its format from the buffer it
        // writes to.
        CopyDispText(fmt, DISPSTR_OUT_CCH, pszOut);
        wsprintfW(pszOut, fmt, 25, 400);
    }
    // Date/time and page number, and the combined numbering group, name what they hold.
    const LONG follow[2] = {nId == 2113 ? 2114 : nId == 2629 ? 2113 : 0, nId == 2629 ? 2114 : 0};
    // Group 2629 appends the texts of 2113 and 2114, each after a comma, and 2113 appends that of
    // 2114 alone. For other ids both slots are 0 and nothing is added.
    for (LONG f : follow)
        if (f)
            if (const DispString* n = record_of(f)) {
                append(pszOut, cch, u", ");
                append(pszOut, cch, n->text);
            }
    return TRUE;
}

INT_PTR MyTabArrangeDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_INITDIALOG) {
        // Only this message brings the page context, so it is kept with the window for the
        // messages that follow.
        SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
        auto ctx = reinterpret_cast<PageContext>(lParam);
        MyTabContext* mt = GetMyTabContext(nullptr, ctx);
        if (!mt || !mt->pLayout) return TRUE;
        fill_columns(hDlg, mt, mt->pLayout, MyTabLayoutRoom(mt));
        for (LONG page : pages_of(mt)) {
            WCHAR name[DISPSTR_OUT_CCH] = {};
            GetMyTabItemName(page, name, DISPSTR_OUT_CCH);
            TCITEMW ti{};
            ti.mask = TCIF_TEXT;
            ti.pszText = name;
            SendDlgItemMessageW(hDlg, kPages, TCM_INSERTITEMW, WPARAM(SendDlgItemMessageW(hDlg, kPages, TCM_GETITEMCOUNT, 0, 0)),
                                reinterpret_cast<LPARAM>(&ti));
        }
        // TCM_SETCURSEL sends no TCN_SELCHANGE, so the group list has to be filled by a direct
        // call for the first page.
        SendDlgItemMessageW(hDlg, kPages, TCM_SETCURSEL, 0, 0);
        fill_groups(hDlg, mt);
        return TRUE;
    }
    PageContext ctx = GetPageContext(hDlg);
    MyTabContext* mt = GetMyTabContext(nullptr, ctx);
    if (!mt || !mt->pLayout) {
        // Without a layout there is nothing to arrange or save, but both buttons must still close
        // the dialog; OK then ends it as a cancel.
        if (uMsg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    switch (uMsg) {
    case WM_COMMAND:
        on_command(hDlg, ctx, mt, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_DRAWITEM:
        return draw_group(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_NOTIFY:
        if (const auto* h = reinterpret_cast<const NMHDR*>(lParam))
            if (h->idFrom == UINT_PTR(kPages) && h->code == UINT(TCN_SELCHANGE)) fill_groups(hDlg, mt);
        return TRUE;
    default:
        return FALSE;
    }
}
