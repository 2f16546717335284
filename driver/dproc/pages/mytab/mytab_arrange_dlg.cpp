// The My Tab arrangement dialog.
#include "dproc/pages/mytab/mytab_arrange_dlg.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <map>
#include <vector>

#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/environment/env_tests.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/pages/mytab/icon_button.h"
#include "dproc/pages/mytab/mytab_clones.h"
#include "dproc/stores/mytab/mytab_store.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commctrl.h"
#include "plat/gdi_draw.h"
#include "plat/gdi_icon.h"

namespace {

// Lets the user choose which setting groups stand in the left and right columns of My Tab. The
// layout is a list of ids with -1 between the columns and 0 at the end; it is spread over two list
// boxes, edited there, and joined again and saved at OK, so Cancel has nothing to undo. A third
// list shows the groups of the page chosen on a tab control. Each list entry carries its group id
// as item data, and values that cannot be listed are remembered per dialog window until it is
// destroyed.
constexpr int kGroups = 822, kLeft = 824, kRight = 826, kPages = 843;
constexpr int kToLeft = 827, kToRight = 828, kDelete = 829, kUp = 830, kDown = 831, kMove = 838, kRestore = 1032;
constexpr int kGroupsHolder = 851, kColumnsHolder = 852, kMyTabTab = 844;
constexpr int kLeftLabel = 823, kRightLabel = 825, kLeftIcon = 845, kRightIcon = 846;
constexpr UINT kMyTabTabIcon = 920, kInLeftIcon = 925, kInRightIcon = 926;
constexpr int kGroupItemHeight = 13;

// The dialog's rows of the My Tab help table.
const DWORD kHelpIds[] = {
    843, DWORD(-1), 844, DWORD(-1), 821, 211, 822, 211, 827, 212, 828, 213, 823, 214, 824, 214, 845, 214,
    825, 215, 826, 215, 846, 215, 830, 216, 831, 217, 838, 218, 829, 219, 1032, 9510, 0, 0,
};

// The buttons drawn with an icon at their left; 829 is drawn by its owner too (before XP), without one.
struct IconButton {
    int id;
    UINT icon;
};
// Also the list of buttons that is_icon_button accepts. The 0 of 829 means text without an icon,
// and it also keeps that button out of the style change in init_controls.
constexpr IconButton kIconButtons[] = {
    {kToLeft, 922}, {kToRight, 922}, {kUp, 921}, {kDown, 922}, {kMove, 923}, {kDelete, 0},
};

// The lists and their labels live inside the statics 851 and 852 once the dialog has opened.
HWND item(HWND hDlg, int id)
{
    // GetDlgItem finds direct children only, so the dialog is tried first and then each holder.
    // The same call therefore works before and after the lists are moved.
    if (HWND c = GetDlgItem(hDlg, id)) return c;
    for (int holder : {kGroupsHolder, kColumnsHolder})
        if (HWND h = GetDlgItem(hDlg, holder))
            if (HWND c = GetDlgItem(h, id)) return c;
    return nullptr;
}

// Finds a page's string table by its section name. Entries without a table are skipped before the
// name is compared, and the result is null when none matches.
const DispString* page_table(const char* section)
{
    for (int i = 0; i < kDispStringLoadCount; ++i)
        if (kDispStringLoads[i].table && std::strcmp(kDispStringLoads[i].section, section) == 0)
            return kDispStringLoads[i].table;
    return nullptr;
}

// Searches the pages in table order and returns the first record whose first control id matches
// and whose text is not empty. A record with an empty key ends each table.
const DispString* record_of(LONG id)
{
    for (int p = 0; p < MYTAB_PAGE_ROWS; ++p)
        for (const DispString* r = page_table(MyTabPageTable[p].pszDispSection); r && r->key[0]; ++r)
            if (r->ctrlIds[0] == id && r->text[0]) return r;
    return nullptr;
}

// A page is named by the first record of its table, its caption: some pages (Other) give that record no
// control id, and a tab without a name would be a sliver nobody can read.
void page_name(LONG page, LPWSTR out, DWORD cch)
{
    out[0] = 0;
    for (int p = 0; p < MYTAB_PAGE_ROWS; ++p)
        if (MyTabPageTable[p].nTemplateId == page)
            if (const DispString* r = page_table(MyTabPageTable[p].pszDispSection); r && r->key[0] && r->text[0]) {
                CopyDispText(out, cch, r->text);
                return;
            }
    // Reached when the page's table is missing or its first record has no text. The page number is
    // then looked up like a group id, and the name stays empty if that fails too.
    GetMyTabItemName(page, out, cch);
}

// Adds text behind what the buffer holds, leaving out each & and keeping one place for the
// terminator. With room for 4, "ab" plus "&cd" becomes "abc". On an empty buffer it serves as a
// copy without the menu marks.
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

// A negative position appends, any other inserts there. An id without a name adds nothing and
// returns false, which fill_columns uses to keep the value aside. The id goes into the item data,
// from which the other functions read it back.
bool add_group(HWND list, LONG id, LRESULT at = -1)
{
    WCHAR name[DISPSTR_OUT_CCH] = {};
    if (!GetMyTabItemName(id, name, DISPSTR_OUT_CCH)) return false;
    const LRESULT i = SendMessageW(list, at < 0 ? LB_ADDSTRING : LB_INSERTSTRING, WPARAM(at), reinterpret_cast<LPARAM>(name));
    if (i >= 0) SendMessageW(list, LB_SETITEMDATA, WPARAM(i), id);
    return i >= 0;
}

// A value of the layout the columns could not list (a group without a name, or one the model does not
// offer): the user cannot see it, so the dialog cannot have meant to remove it, and OK puts it back
// after the value that stood before it in its column (0: at the column's start).
struct Unlisted {
    LONG id;
    int col;
    LONG after;
};
// Keyed by dialog window. fill_columns starts the entry afresh each time, layout_of reads it and
// WM_DESTROY removes it, so a later window with the same handle does not inherit old values.
std::map<HWND, std::vector<Unlisted>> g_unlisted;

// Left values into 824, right values into 826; values that are no offered group, or have no name, are
// not listed but kept for OK.
void fill_columns(HWND hDlg, const MyTabContext* mt, const LONG* layout, DWORD room)
{
    HWND cols[2] = {item(hDlg, kLeft), item(hDlg, kRight)};
    for (HWND c : cols) SendMessageW(c, LB_RESETCONTENT, 0, 0);
    std::vector<Unlisted>& unlisted = g_unlisted[hDlg];
    unlisted.clear();
    std::vector<LONG> seen;
    int col = 0;
    LONG before = 0;
    // Stops at the 0 terminator or at the room given, whichever comes first; a null layout leaves
    // both columns empty.
    for (DWORD i = 0; layout && i < room && layout[i] != 0; ++i) {
        const LONG v = layout[i];
        if (v == -1) {
            col = 1;
            before = 0;
            continue;
        }
        // A repeated id keeps its first place. The later copy is dropped and is not remembered as
        // unlisted either.
        if (std::find(seen.begin(), seen.end(), v) != seen.end()) continue;
        seen.push_back(v);
        if (MyTabLayoutColumn(mt, v) < 0 || !add_group(cols[col], v)) unlisted.push_back({v, col, before});
        // Set for unlisted values too, so that neighbours form a chain. In the layout 10, 20, 30
        // with 20 and 30 unlisted, 20 is kept as standing after 10 and 30 as standing after 20.
        before = v;
    }
}

// The layout OK stores: the columns as shown, with the values they could not list put back.
std::vector<LONG> layout_of(HWND hDlg)
{
    std::vector<LONG> cols[2];
    for (int c = 0; c < 2; ++c) {
        HWND list = item(hDlg, c ? kRight : kLeft);
        const LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) cols[c].push_back(data_of(list, i));
    }
    auto it = g_unlisted.find(hDlg);
    if (it != g_unlisted.end())
        for (const Unlisted& u : it->second) {
            // A value that a column now shows is not put back, which would store it twice.
            if (std::find(cols[0].begin(), cols[0].end(), u.id) != cols[0].end() ||
                std::find(cols[1].begin(), cols[1].end(), u.id) != cols[1].end())
                continue;
            std::vector<LONG>& c = cols[u.col];
            // The values return in layout order, so one that stood after another unlisted value
            // finds it already in place. If the value before it has been deleted or moved to the
            // other column, it goes to the end of its own column.
            auto at = u.after ? std::find(c.begin(), c.end(), u.after) : c.begin();
            c.insert(at == c.end() ? at : (u.after ? at + 1 : at), u.id);
        }
    std::vector<LONG> v = cols[0];
    // The separator is stored even when a column is empty, since the reader needs it to tell right
    // from left.
    v.push_back(-1);
    v.insert(v.end(), cols[1].begin(), cols[1].end());
    return v;
}

// The pages that have offered groups, in the filtered table's order.
std::vector<LONG> pages_of(const MyTabContext* mt)
{
    std::vector<LONG> v;
    bool start = true;
    // The table holds one run per page: the page id, its values, then -2, with 0 ending the whole.
    // The first value and each one after a -2 is therefore a page id. The order matters, because
    // the tabs are inserted in it and fill_groups uses the tab index to find the page.
    for (const LONG* t = mt ? mt->pGroupTable : nullptr; t && *t; ++t) {
        if (start) v.push_back(*t);
        start = *t == -2;
    }
    return v;
}

void fill_groups(HWND hDlg, const MyTabContext* mt)
{
    HWND list = item(hDlg, kGroups);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    const std::vector<LONG> pages = pages_of(mt);
    const LRESULT sel = SendDlgItemMessageW(hDlg, kPages, TCM_GETCURSEL, 0, 0);
    // With no tab selected or no pages the list stays empty. A null context gives no pages, so the
    // table is not read past this point without one.
    if (sel < 0 || size_t(sel) >= pages.size()) return;
    bool inPage = false, atHead = false;
    for (const LONG* t = mt->pGroupTable; *t; ++t) {
        if (!inPage) {
            inPage = true;
            atHead = *t == pages[size_t(sel)];
            if (!atHead) {
                while (*t && *t != -2) ++t;
                inPage = false;
                // Leaves before the loop's own step, which would otherwise move past the final 0.
                if (!*t) break;
            }
            continue;
        }
        if (*t == -2) break;
        // Lists the first value after the page id and each value directly after a -1; the others
        // belong to the group before them. A run of 201, -1, 5, 6, -1, 7, -2 shows 5 and 7.
        if (atHead && *t > 0) add_group(list, *t);
        atHead = *t == -1;
    }
    SendMessageW(list, LB_SETCURSEL, 0, 0);
}

// The left column wins if both have a selection. The command handler clears the other column when
// one gains the focus or a selection, so normally one at most has it. The index is left unset when
// the result is null.
HWND selected_column(HWND hDlg, LRESULT* pIndex)
{
    for (int id : {kLeft, kRight}) {
        HWND c = item(hDlg, id);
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
    const LONG id = data_of(from, i);
    // The id must be read before this line, as deleting the entry discards its item data. The
    // target index counts the list after the deletion: moving entry 1 down to 2 puts it behind its
    // former neighbour.
    SendMessageW(from, LB_DELETESTRING, WPARAM(i), 0);
    add_group(to, id, at);
    const LRESULT n = SendMessageW(to, LB_GETCOUNT, 0, 0);
    SendMessageW(to, LB_SETCURSEL, WPARAM(at < 0 ? n - 1 : at), 0);
}

void on_command(HWND hDlg, PageContext ctx, MyTabContext* mt, int id, UINT code)
{
    HWND left = item(hDlg, kLeft), right = item(hDlg, kRight), groups = item(hDlg, kGroups);
    switch (id) {
    case kToLeft:
    case kToRight: {
        const LRESULT i = SendMessageW(groups, LB_GETCURSEL, 0, 0);
        const LONG g = i >= 0 ? data_of(groups, i) : 0;
        if (!g) return;
        // The selection advances before the test for a group already placed, so pressing the
        // button repeatedly steps through the page's groups.
        SendMessageW(groups, LB_SETCURSEL, WPARAM(i + 1), 0);
        // Keeps a group from standing in both columns or twice in one.
        if (find_data(left, g) >= 0 || find_data(right, g) >= 0) return;
        HWND to = id == kToLeft ? left : right;
        add_group(to, g);
        SendMessageW(to, LB_SETCURSEL, WPARAM(SendMessageW(to, LB_GETCOUNT, 0, 0) - 1), 0);
        SendMessageW(id == kToLeft ? right : left, LB_SETCURSEL, WPARAM(-1), 0);
        InvalidateRect(groups, nullptr, TRUE);
        return;
    }
    case kDelete: {
        LRESULT i = 0;
        if (HWND c = selected_column(hDlg, &i)) {
            SendMessageW(c, LB_DELETESTRING, WPARAM(i), 0);
            const LRESULT n = SendMessageW(c, LB_GETCOUNT, 0, 0);
            // Selects the entry that moved up, or the new last one: deleting index 2 of 3 selects
            // 1. With the column empty the index is -1, which clears the selection, so repeated
            // deletes need no new click.
            SendMessageW(c, LB_SETCURSEL, WPARAM(i < n ? i : n - 1), 0);
            InvalidateRect(groups, nullptr, TRUE);   // the group's column mark goes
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
        // The first entry cannot go up nor the last one down; the order stays as it is.
        if (to < 0 || to >= n) return;
        move_entry(c, i, c, to);
        return;
    }
    case kMove: {
        LRESULT i = SendMessageW(left, LB_GETCURSEL, 0, 0);
        if (i >= 0) {
            move_entry(left, i, right, -1);
            // The focus follows the entry. The list's focus notification then comes back through
            // the case below, which clears the selection of the column it left.
            SetFocus(right);
        } else if ((i = SendMessageW(right, LB_GETCURSEL, 0, 0)) >= 0) {
            move_entry(right, i, left, -1);
            SetFocus(left);
        }
        InvalidateRect(groups, nullptr, TRUE);   // the moved group's column mark changes
        return;
    }
    case kLeft:
    case kRight: {
        HWND self = item(hDlg, id), other = id == kLeft ? right : left;
        // A column reached by the keyboard gets its caret entry selected, so the buttons have
        // something to act on. Setting a selection by message sends no selection notification, so
        // the two lists do not set each other off.
        if (code == LBN_SETFOCUS && SendMessageW(self, LB_GETCURSEL, 0, 0) < 0)
            SendMessageW(self, LB_SETCURSEL, WPARAM(SendMessageW(self, LB_GETCARETINDEX, 0, 0)), 0);
        if (code == LBN_SETFOCUS || code == LBN_SELCHANGE) SendMessageW(other, LB_SETCURSEL, WPARAM(-1), 0);
        return;
    }
    case kRestore: {
        // Shown only: nothing is stored before OK.
        DWORD cb = 0;
        if (LONG* p = ReadDefaultMyTabLayout(&cb)) {
            // One element more than was read, left at 0 as the terminator. For 12 bytes of default
            // layout that is 4 elements, 3 of them copied. The block that was read is freed here.
            std::vector<LONG> v(cb / sizeof(LONG) + 1, 0);
            std::memcpy(v.data(), p, (v.size() - 1) * sizeof(LONG));
            GlobalFree(p);
            // A shallow copy whose layout points at the default values, so that the column lookup
            // in fill_columns gets the list being shown and not the current one. The real context
            // stays as it was until OK.
            MyTabContext tmp = *mt;
            tmp.pLayout = v.data();
            fill_columns(hDlg, &tmp, v.data(), DWORD(v.size()));
            fill_groups(hDlg, mt);
        }
        return;
    }
    case IDOK: {
        const DWORD room = MyTabLayoutRoom(mt);
        DWORD o = 0;
        for (LONG v : layout_of(hDlg))
            if (v == -1 || o + 2 < room) mt->pLayout[o++] = v;
        mt->pLayout[o] = 0;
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

// The groups of the selected page: selected in the highlight colours, disabled grey, the mark of the
// column a group stands in, the text set in from the left by half the dialog base width and 16 pixels.
INT_PTR draw_group(HWND hDlg, const DRAWITEMSTRUCT* d)
{
    // Also turns away the call an empty list makes to show its focus, which has item id -1 and no
    // text to fetch.
    if (!d || d->CtlID != UINT(kGroups) || d->itemID == UINT(-1)) return FALSE;
    const int half = LOWORD(GetDialogBaseUnits()) / 2;
    const bool selected = (d->itemState & ODS_SELECTED) != 0;
    const bool disabled = (d->itemState & ODS_DISABLED) != 0;
    HBRUSH back = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    FillRect(d->hDC, &d->rcItem, back);
    DeleteObject(back);
    SetBkMode(d->hDC, TRANSPARENT);
    SetTextColor(d->hDC, GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    WCHAR text[DISPSTR_OUT_CCH] = {};
    SendMessageW(d->hwndItem, LB_GETTEXT, d->itemID, reinterpret_cast<LPARAM>(text));
    UINT mark = 0;
    // The columns are searched by the displayed text, which they get from the same naming function
    // as this list. That is why the commands that add, delete or transfer an entry invalidate the
    // group list.
    if (SendMessageW(item(hDlg, kLeft), LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text)) >= 0)
        mark = kInLeftIcon;
    else if (SendMessageW(item(hDlg, kRight), LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text)) >= 0)
        mark = kInRightIcon;
    if (mark)
        if (HANDLE icon = LoadImageW(g_Framework.hDlgRes, MAKEINTRESOURCEW(mark), IMAGE_ICON, 14, 11, 0)) {
            const int y = (d->rcItem.top + d->rcItem.bottom - 11) / 2;
            DrawIconEx(d->hDC, d->rcItem.left + half, y, static_cast<HICON>(icon), 14, 11, 0, nullptr, DI_NORMAL);
            DestroyIcon(static_cast<HICON>(icon));
        }
    RECT rc = d->rcItem;
    // The text starts at the same place with or without a mark. At a base width of 8, half is 4:
    // the icon covers 4 to 18 and the text begins at 20.
    rc.left += half + 16;
    DrawTextW(d->hDC, text, -1, &rc, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    return TRUE;
}

UINT icon_of(int id)
{
    for (const IconButton& b : kIconButtons)
        if (b.id == id) return b.icon;
    return 0;
}

// Kept apart from icon_of because an icon of 0 is valid for 829 and cannot stand for "not in the
// table".
bool is_icon_button(int id)
{
    for (const IconButton& b : kIconButtons)
        if (b.id == id) return true;
    return false;
}

// The statics that hold the lists hand their children's messages to the dialog, and let the column
// labels show the dialog's background through.
LRESULT CALLBACK holder_proc(HWND h, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_NOTIFY:
    case WM_CTLCOLORLISTBOX:
        // The lists now have the static as their parent and send their notifications there.
        // Without this the dialog would get no commands or draw requests from them.
        return SendMessageW(GetParent(h), uMsg, wParam, lParam);
    case WM_CTLCOLORSTATIC:
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    default:
        break;
    }
    // The static's former procedure, which make_holder left in the window's user data; messages
    // not handled above still need it.
    const auto prev = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(h, GWLP_USERDATA));
    return prev ? CallWindowProcW(prev, h, uMsg, wParam, lParam) : DefWindowProcW(h, uMsg, wParam, lParam);
}

// Moves a control into a holder static without moving it on the screen.
void move_into(HWND hDlg, HWND holder, int id)
{
    HWND c = GetDlgItem(hDlg, id);
    if (!c || !holder) return;
    RECT r{};
    // The screen position is taken before the parent changes, because the control's coordinates
    // are relative to its parent and would then mean another place.
    GetWindowRect(c, &r);
    POINT at{r.left, r.top};
    SetParent(c, holder);
    MapWindowPoints(nullptr, holder, &at, 1);
    SetWindowPos(c, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void make_holder(HWND hDlg, int holderId, std::initializer_list<int> ids)
{
    HWND holder = GetDlgItem(hDlg, holderId);
    if (!holder) return;
    for (int id : ids) move_into(hDlg, holder, id);
    // The old procedure is saved before the new one is set, so no message finds the slot empty. It
    // may run once per holder: a second run would save holder_proc as its own predecessor and
    // recurse without end.
    SetWindowLongPtrW(holder, GWLP_USERDATA, GetWindowLongPtrW(holder, GWLP_WNDPROC));
    SetWindowLongPtrW(holder, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(holder_proc));
}

void init_controls(HWND hDlg)
{
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispMyTabSetting);
    // From XP on the icon buttons are drawn by custom draw; before, by their owner.
    if (GetWinVersionKind() >= 2)
        for (const IconButton& b : kIconButtons)
            if (b.icon)
                if (HWND c = GetDlgItem(hDlg, b.id)) {
                    const LONG style = GetWindowLongW(c, GWL_STYLE);
                    // Clearing the type bits leaves an ordinary push button, which sends
                    // custom-draw notifications in place of owner-draw requests.
                    if ((style & BS_TYPEMASK) == BS_OWNERDRAW) SetWindowLongW(c, GWL_STYLE, style & ~LONG(BS_TYPEMASK));
                }
    // Must precede the move into the holder, since this call reaches direct children of the dialog
    // only.
    SendDlgItemMessageW(hDlg, kGroups, LB_SETITEMHEIGHT, 0, kGroupItemHeight);
    make_holder(hDlg, kGroupsHolder, {kGroups});
    make_holder(hDlg, kColumnsHolder, {kLeftLabel, kLeft, kRightLabel, kRight, kLeftIcon, kRightIcon});
}

// The single tab of 844: My Tab's name (the first record of its page's strings) with its icon.
void init_mytab_tab(HWND hDlg)
{
    HWND tab = GetDlgItem(hDlg, kMyTabTab);
    if (!tab) return;
    if (HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR8 | ILC_MASK, 1, 0)) {
        if (HANDLE icon = LoadImageW(g_Framework.hDlgRes, MAKEINTRESOURCEW(kMyTabTabIcon), IMAGE_ICON, 16, 16, 0)) {
            ImageList_AddIcon(images, static_cast<HICON>(icon));
            // The image list keeps its own copy of the picture, so the loaded icon can go at once.
            // The list itself is not freed by the tab control; WM_DESTROY does that.
            DestroyIcon(static_cast<HICON>(icon));
        }
        SendMessageW(tab, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    }
    WCHAR name[DISPSTR_OUT_CCH] = {};
    if (const DispString* t = page_table("Property_MT1"); t && t->key[0]) append(name, DISPSTR_OUT_CCH, t->text);
    TCITEMW ti{};
    ti.mask = TCIF_TEXT | TCIF_IMAGE;
    ti.pszText = name;
    ti.iImage = 0;
    SendMessageW(tab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ti));
}

}  // namespace

// Help for a point on the My Tab tab is the help of the column label or icon there.
HWND MyTabArrangeHelpTarget(HWND hDlg, const HELPINFO* info)
{
    HWND target = static_cast<HWND>(info->hItemHandle);
    if (info->iCtrlId != kMyTabTab) return target;
    for (int id : {kLeftLabel, kLeftIcon, kRightLabel, kRightIcon}) {
        HWND c = item(hDlg, id);
        RECT r{};
        // Both the rectangle and the mouse position are screen coordinates. The right and bottom
        // edges do not count, so adjoining controls cannot both match.
        if (c && GetWindowRect(c, &r) && info->MousePos.x >= r.left && info->MousePos.x < r.right &&
            info->MousePos.y >= r.top && info->MousePos.y < r.bottom)
            return c;
    }
    return target;
}

namespace {

// Messages that need no My Tab context.
bool common_message(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, INT_PTR* pResult)
{
    switch (uMsg) {
    case WM_HELP:
        if (const auto* info = reinterpret_cast<const HELPINFO*>(lParam))
            ShowDriverHelp(MyTabArrangeHelpTarget(hDlg, info), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(kHelpIds));
        *pResult = TRUE;
        return true;
    case WM_CONTEXTMENU:
        ShowDriverHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(kHelpIds));
        *pResult = TRUE;
        return true;
    case WM_CTLCOLORSTATIC:
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        *pResult = reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
        return true;
    case WM_DESTROY:
        g_unlisted.erase(hDlg);
        // The children still exist at this message, so the tab can be reached. Setting a null
        // image list returns the former one, which is then destroyed.
        if (HWND tab = GetDlgItem(hDlg, kMyTabTab))
            if (auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(tab, TCM_SETIMAGELIST, 0, 0)))
                ImageList_Destroy(images);
        *pResult = FALSE;
        return true;
    case WM_DRAWITEM:
        if (const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam); d && d->CtlType == ODT_BUTTON) {
            *pResult = is_icon_button(int(d->CtlID)) && OwnerDrawIconButton(d, icon_of(int(d->CtlID)));
            return true;
        }
        *pResult = draw_group(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return true;
    case WM_NOTIFY:
        if (const auto* h = reinterpret_cast<const NMHDR*>(lParam);
            h && h->code == UINT(NM_CUSTOMDRAW) && is_icon_button(int(h->idFrom))) {
            // A dialog procedure's return value says only that the message was handled, so the
            // custom-draw answer has to travel in the message result slot.
            SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, CustomDrawIconButton(h, icon_of(int(h->idFrom))));
            *pResult = TRUE;
            return true;
        }
        // Other notifications, such as a change of tab, go on to the part of the procedure that
        // has the context.
        return false;
    default:
        return false;
    }
}

}  // namespace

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
        // The name is copied out first because wsprintf must not read its format from the buffer
        // it is writing.
        CopyDispText(fmt, DISPSTR_OUT_CCH, pszOut);
        wsprintfW(pszOut, fmt, 25, 400);
    }
    // Date/time and page number, and the combined numbering group, name what they hold.
    const LONG follow[2] = {nId == 2113 ? 2114 : nId == 2629 ? 2113 : 0, nId == 2629 ? 2114 : 0};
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
        SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
        auto ctx = reinterpret_cast<PageContext>(lParam);
        init_controls(hDlg);
        init_mytab_tab(hDlg);
        MyTabContext* mt = GetMyTabContext(nullptr, ctx);
        // The dialog still opens when there is no layout, with its lists empty.
        if (!mt || !mt->pLayout) return TRUE;
        fill_columns(hDlg, mt, mt->pLayout, MyTabLayoutRoom(mt));
        for (LONG page : pages_of(mt)) {
            WCHAR name[DISPSTR_OUT_CCH] = {};
            page_name(page, name, DISPSTR_OUT_CCH);
            TCITEMW ti{};
            ti.mask = TCIF_TEXT;
            ti.pszText = name;
            // Inserting at the current count appends, which keeps each tab's index equal to its
            // page's index in pages_of.
            SendDlgItemMessageW(hDlg, kPages, TCM_INSERTITEMW, WPARAM(SendDlgItemMessageW(hDlg, kPages, TCM_GETITEMCOUNT, 0, 0)),
                                reinterpret_cast<LPARAM>(&ti));
        }
        SendDlgItemMessageW(hDlg, kPages, TCM_SETCURSEL, 0, 0);
        // Selecting a tab by message sends no change notification, so the first page's groups are
        // filled in here, after the selection they depend on.
        fill_groups(hDlg, mt);
        return TRUE;
    }
    INT_PTR result = FALSE;
    if (common_message(hDlg, uMsg, wParam, lParam, &result)) return result;
    PageContext ctx = GetPageContext(hDlg);
    MyTabContext* mt = GetMyTabContext(nullptr, ctx);
    if (!mt || !mt->pLayout) {
        // Without a context no command can be carried out, but OK and Cancel must still close the
        // dialog. Both end it as cancelled, since nothing was stored.
        if (uMsg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    switch (uMsg) {
    case WM_COMMAND:
        on_command(hDlg, ctx, mt, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_NOTIFY:
        if (const auto* h = reinterpret_cast<const NMHDR*>(lParam))
            if (h->idFrom == UINT_PTR(kPages) && h->code == UINT(TCN_SELCHANGE)) fill_groups(hDlg, mt);
        return TRUE;
    default:
        return FALSE;
    }
}
