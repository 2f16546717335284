// The list box class, and the "ComboLBox" list that a combo box drops down. LBN_SELCHANGE comes
// only from the user's actions, never from LB_SETCURSEL or LB_SETSEL; an owner-drawn list's
// selection change is drawn with ODA_SELECT either way.
#include <algorithm>
#include <cstring>

#include "plat/gdi_dc.h"
#include "user_internal.h"

namespace user {

namespace {

// Keeps a list box's items and selection and answers its window messages; the list that a combo
// box drops down runs through the same code. A message enters through listbox_proc, list_proc
// changes the ListState kept on the window record, and the scroll bar is then brought into line
// with the result. Mouse clicks and scripted picks meet in listbox_user_select, so both draw and
// report a selection the same way. Owner-draw, compare, measure and delete requests, as well as
// notifications, are sent to another window whose code may destroy this one. For that reason
// ListState pointers are looked up again after such calls, and null means the list is gone.
struct LbItem {
    std::u16string text;
    ULONG_PTR data = 0;
    bool selected = false;
    UINT height = 0;
};

// Hangs on the window record and is made by control_state on the first message. The
// single-selection choice lives in cur alone; the selected flags of the items count only when
// multi() is true.
struct ListState : CtrlState {
    explicit ListState(const Window* w)
        : itemHeight(UINT(font_char_size(nullptr).cy)), style(w->style), scrolls(w->style & WS_VSCROLL)
    {
    }
    std::vector<LbItem> items;
    int cur = -1;      // single selection: the selected item; multiple: the focus (caret) item
    // The item last picked or set as anchor, -1 for none. A user's pick in an LBS_MULTIPLESEL list
    // leaves it alone.
    int anchor = -1;
    // Index of the item in the first visible row; row positions are worked out from it.
    int top = 0;
    // Height of a row in pixels, taken from the font, from the owner's WM_MEASUREITEM answer or
    // from LB_SETITEMHEIGHT. Divisions by it go through max(..., 1), as an owner may answer 0.
    UINT itemHeight;
    bool focused = false;
    HWND combo = nullptr;  // the combo box a "ComboLBox" belongs to
    LCID locale = 0x0409;
    int horizontalExtent = 0;
    // A copy of the window's style, refreshed at the start of each message, so that helpers which
    // get only the state can test it.
    DWORD style;
    std::vector<int> tabStops;   // dialog units; empty: every 32
    // Has to be remembered here because the WS_VSCROLL bit of the window tells only whether the
    // bar shows at the moment.
    bool scrolls;                // made with a vertical scroll bar, shown while the items need it
    int askedHeight = -1;        // the height the list was given, before it kept only whole rows

    bool multi() const { return style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
    void describe(PlatWindowState& s) const override
    {
        s.nItems = int(items.size());
        s.nSelected = cur;
    }
    // False for an index outside the list, with the outputs left untouched. The selection comes
    // from the flag in a multiple-selection list and from cur otherwise.
    bool item(int i, std::u16string& t, ULONG_PTR& d, bool& sel) const override
    {
        if (i < 0 || size_t(i) >= items.size())
            return false;
        t = items[size_t(i)].text;
        d = items[size_t(i)].data;
        sel = multi() ? items[size_t(i)].selected : i == cur;
        return true;
    }
};

bool owner_draw(DWORD style) { return style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
// An owner-drawn list without LBS_HASSTRINGS keeps no text: the value passed when an item is added
// becomes its data, and finding and reading items work on that value.
bool has_strings(DWORD style) { return !owner_draw(style) || (style & LBS_HASSTRINGS); }

// Owner-draw messages of a combo box's list go to the combo box's parent in the combo box's name.
struct Owner {
    HWND target;
    UINT type;
    UINT id;
    HWND item;
};
Owner owner_of(HWND h, const ListState* st)
{
    if (st->combo) {
        // The combo box may already be gone while its list still lives; the target is then null.
        Window* c = win(st->combo);
        return Owner{c ? notify_target(st->combo) : nullptr, ODT_COMBOBOX, c ? UINT(c->id) : 0, st->combo};
    }
    Window* w = win(h);
    return Owner{notify_target(h), ODT_LISTBOX, w ? UINT(w->id) : 0, h};
}

// Reports a list box event to the parent. The state must still be live, so callers look it up
// again after anything that ran foreign code.
void notify(HWND h, const ListState* st, int code)
{
    // A combo box's list reports to its combo box through the combo box's own code paths.
    if (st->combo)
        return;
    // Focus changes are reported even without LBS_NOTIFY; the other codes need that style.
    if (code == LBN_SETFOCUS || code == LBN_KILLFOCUS || (st->style & LBS_NOTIFY))
        notify_parent(h, code);
}

char16_t lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// Orders by UTF-16 unit with only A to Z folded, and a text that is the start of another comes
// first: "Ab" against "abc" gives -1. The list's locale plays no part here; it is only passed on
// in WM_COMPAREITEM.
int compare_text(const std::u16string& a, const std::u16string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (lower(a[i]) != lower(b[i]))
            return lower(a[i]) < lower(b[i]) ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool prefix_of(const std::u16string& s, const std::u16string& p)
{
    if (p.size() > s.size())
        return false;
    for (size_t i = 0; i < p.size(); ++i)
        if (lower(s[i]) != lower(p[i]))
            return false;
    return true;
}

// Negative when a sorts before b. Without texts the owner decides through WM_COMPAREITEM, so this
// can run foreign code. Index -1 stands for an item that is not in the list yet.
int compare_items(HWND h, ListState* st, const LbItem& a, int ia, const LbItem& b, int ib)
{
    if (has_strings(st->style))
        return compare_text(a.text, b.text);
    const Owner o = owner_of(h, st);
    COMPAREITEMSTRUCT cis{o.type, o.id, o.item, UINT(ia), a.data, UINT(ib), b.data, st->locale};
    return int(SendMessageW(o.target, WM_COMPAREITEM, WPARAM(o.id), LPARAM(&cis)));
}

UINT measure(HWND h, ListState* st, UINT index, ULONG_PTR data)
{
    const Owner o = owner_of(h, st);
    // The height starts out as the present row height, so an owner that leaves the structure alone
    // changes nothing.
    MEASUREITEMSTRUCT mis{o.type, o.id, index, 0, st->itemHeight, data};
    SendMessageW(o.target, WM_MEASUREITEM, WPARAM(o.id), LPARAM(&mis));
    return mis.itemHeight;
}

// Adds an item at index at, or at the end for -1, and returns its index. With sorted set the
// position passed in is replaced by the one found by comparing.
LRESULT insert(HWND h, ListState* st, int at, LPARAM lp, bool sorted)
{
    LbItem it;
    if (has_strings(st->style))
        it.text = text_of(LPCWSTR(lp));
    else
        it.data = ULONG_PTR(lp);
    const int count = int(st->items.size());
    if (at < -1 || at > count)
        return LB_ERR;
    if (at == -1)
        at = count;
    if (sorted) {
        at = count;
        // The new item goes before the first one it is less than, so equal items keep the order
        // they were added in: "pear" added to "apple", "Pear" lands at index 2.
        for (int i = 0; i < count; ++i)
            if (compare_items(h, st, it, -1, st->items[size_t(i)], i) < 0) {
                at = i;
                break;
            }
        if (!(st = state<ListState>(h)))
            return LB_ERR;
    }
    it.height = st->itemHeight;
    if (st->style & LBS_OWNERDRAWVARIABLE) {
        it.height = measure(h, st, UINT(at), it.data);
        if (!(st = state<ListState>(h)))
            return LB_ERR;
    }
    // Running out of memory becomes an LBN_ERRSPACE notification and an LB_ERRSPACE result, so
    // that no exception leaves the window procedure.
    try {
        st->items.insert(st->items.begin() + at, std::move(it));
    } catch (const std::bad_alloc&) {
        notify(h, st, LBN_ERRSPACE);
        return LB_ERRSPACE;
    }
    // Keeps cur on the same item: with cur 3, an insertion at 3 or before makes it 4. A cur of -1
    // is below any position and stays.
    if (st->cur >= at)
        ++st->cur;
    InvalidateRect(h, nullptr, TRUE);
    return at;
}

// Tells the owner that item i is going away, while the item is still in the list. A list that is
// not owner-drawn sends this only for items with nonzero data, which the owner may have to free.
void send_delete(HWND h, ListState* st, int i)
{
    const LbItem& it = st->items[size_t(i)];
    if (!owner_draw(st->style) && !it.data)
        return;
    const Owner o = owner_of(h, st);
    DELETEITEMSTRUCT dis{o.type, o.id, UINT(i), o.item, it.data};
    // The list may be emptied as part of its own destruction, when the target can already be gone.
    if (o.target && IsWindow(o.target))
        SendMessageW(o.target, WM_DELETEITEM, WPARAM(o.id), LPARAM(&dis));
}

// Returns the number of items left, or LB_ERR for a bad index.
LRESULT remove(HWND h, ListState* st, int i)
{
    if (i < 0 || size_t(i) >= st->items.size())
        return LB_ERR;
    send_delete(h, st, i);
    // The owner may have destroyed the list or shortened it while it answered WM_DELETEITEM, so
    // both the state and the index are tested again before the erase.
    if (!(st = state<ListState>(h)) || size_t(i) >= st->items.size())
        return LB_ERR;
    st->items.erase(st->items.begin() + i);
    // In a single-selection list the selection goes with its item. In a multiple-selection list
    // cur is the caret, which stays at the same index and so falls on the next item; the clamp
    // below moves it back if the last item went.
    if (st->cur == i && !st->multi())
        st->cur = -1;
    else if (st->cur > i)
        --st->cur;
    if (st->cur >= int(st->items.size()))
        st->cur = int(st->items.size()) - 1;
    if (st->anchor >= int(st->items.size()))
        st->anchor = -1;
    st->top = std::min(st->top, std::max(0, int(st->items.size()) - 1));
    InvalidateRect(h, nullptr, TRUE);
    return LRESULT(st->items.size());
}

// The items stay in place until each has been reported, so the indexes the owner sees are the ones
// it knows. If the owner destroys the list midway, the rest is dropped.
void reset(HWND h, ListState* st)
{
    for (int i = 0; st && size_t(i) < st->items.size(); ++i) {
        send_delete(h, st, i);
        st = state<ListState>(h);
    }
    if (!st)
        return;
    st->items.clear();
    st->cur = st->anchor = -1;
    st->top = 0;
    InvalidateRect(h, nullptr, TRUE);
}

// Searches from the item after start, wraps round and tests start itself last: with 5 items and
// start 3 the order is 4, 0, 1, 2, 3. A start of -1 or out of range begins at item 0. Without
// texts, exact makes no difference and the data must be equal.
LRESULT find(const ListState* st, int start, LPARAM lp, bool exact)
{
    const int n = int(st->items.size());
    if (!n)
        return LB_ERR;
    if (start < -1 || start >= n)
        start = -1;
    const std::u16string s = has_strings(st->style) ? text_of(LPCWSTR(lp)) : std::u16string();
    for (int k = 1; k <= n; ++k) {
        const int i = (start + k) % n;
        const LbItem& it = st->items[size_t(i)];
        const bool hit = has_strings(st->style) ? (exact ? compare_text(it.text, s) == 0 : prefix_of(it.text, s))
                                                : it.data == ULONG_PTR(lp);
        if (hit)
            return i;
    }
    return LB_ERR;
}

// Counts whole rows only: a client height of 100 with rows of 16 gives 6. The result is at least
// 1, so paging always moves and a tiny list still has a row to scroll to.
int visible_rows(HWND h, const ListState* st)
{
    Window* w = win(h);
    return std::max<int>(1, w ? client_height(w) / int(std::max<UINT>(st->itemHeight, 1)) : 1);
}

// Scrolls by the least amount that shows item i: with 4 rows and top 0, item 5 makes top 2, which
// puts it in the last row. Only top changes; the caller repaints.
void ensure_visible(HWND h, ListState* st, int i)
{
    const int rows = visible_rows(h, st);
    if (i < st->top)
        st->top = i;
    else if (i >= st->top + rows)
        st->top = i - rows + 1;
}

// The scroll bar follows the rows: its range the items, its page the rows that show, its position
// the top row. It shows only while there are more items than rows, unless LBS_DISABLENOSCROLL keeps
// it in place with nothing to scroll.
void sync_scroll_bar(HWND h)
{
    Window* w = win(h);
    ListState* st = state<ListState>(h);
    if (!w || !st || !st->scrolls || w->destroying)
        return;
    const int count = int(st->items.size()), rows = visible_rows(h, st);
    // The range ends at the last index and the page is the number of rows, so 10 items in 4 rows
    // give 0 to 9 with page 4. The furthest position is then 6, where the last item sits in the
    // bottom row.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, count - 1), UINT(rows), st->top, 0};
    SetScrollInfo(h, SB_VERT, &si, FALSE);
    const bool show = count > rows || (w->style & LBS_DISABLENOSCROLL);
    if (show != bool(w->style & WS_VSCROLL))
        ShowScrollBar(h, SB_VERT, show);
}

// Without LBS_NOINTEGRALHEIGHT a list keeps only whole rows: its height is cut to the last row that
// fits in the height it was given. Rows of their own heights, and a combo box's list, keep theirs.
bool integral(const Window* w)
{
    return !(w->style & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE | LBS_COMBOBOX));
}

int whole_rows_height(const Window* w, const ListState* st, int height)
{
    const int frame = int(w->insets.top + w->insets.bottom), ih = int(std::max<UINT>(st->itemHeight, 1));
    const int inside = height - frame;
    // With a frame of 4 and rows of 16, a height of 110 leaves 106 inside, room for 6 rows, and
    // becomes 100. A height too small for one row is left as it is.
    return inside >= ih ? frame + inside / ih * ih : height;
}

// Sizes the list again from the height it was given, for rows of a new height.
void keep_whole_rows(HWND h)
{
    Window* w = win(h);
    ListState* st = state<ListState>(h);
    if (!w || !st || !integral(w))
        return;
    // Working from the asked height keeps repeated changes from shrinking the list. Asked for 110
    // and cut to 100 as above, a change to rows of 13 gives 108; starting from 100 it would give
    // only 95.
    if (st->askedHeight < 0)
        st->askedHeight = int(w->rc.bottom - w->rc.top);
    // Passes the uncut height on purpose: the cutting happens in WM_WINDOWPOSCHANGING, which this
    // call sends.
    SetWindowPos(h, nullptr, 0, 0, int(w->rc.right - w->rc.left), st->askedHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int item_at(HWND h, const ListState* st, int y)
{
    (void)h;
    // With top 3 and rows of 16, y = 40 is item 5. The test for a negative y below is needed
    // because division rounds toward zero, so -5 would otherwise count as the top row.
    const int i = st->top + y / int(std::max<UINT>(st->itemHeight, 1));
    return (y < 0 || i >= int(st->items.size())) ? -1 : i;
}

// Selects as the user does with the mouse or the keyboard; the caller sends LBN_SELCHANGE.
void user_pick(ListState* st, int i, bool toggle)
{
    if (st->style & LBS_NOSEL)
        return;
    if (st->style & LBS_MULTIPLESEL) {
        if (toggle)
            st->items[size_t(i)].selected = !st->items[size_t(i)].selected;
    } else if (st->style & LBS_EXTENDEDSEL) {
        for (LbItem& it : st->items)
            it.selected = false;
        st->items[size_t(i)].selected = true;
        st->anchor = i;
    } else {
        st->anchor = i;
    }
    st->cur = i;
}

}  // namespace

std::vector<int> list_tab_stops(HWND h, int nMaxWidth)
{
    const ListState* st = state<ListState>(h);
    if (!st || !(st->style & LBS_USETABSTOPS))
        return {};
    return tab_stop_pixels(h, st->tabStops, nMaxWidth);
}

namespace {

void paint(HWND h, ListState* st)
{
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    Window* w = win(h);
    const Owner o = owner_of(h, st);
    if (owner_draw(st->style) && o.target) {
        const int rows = visible_rows(h, st);
        for (int i = st->top; i < int(st->items.size()) && i < st->top + rows; ++i) {
            const LbItem& it = st->items[size_t(i)];
            const bool sel = st->multi() ? it.selected : i == st->cur;
            // Rows are placed relative to top: item 5 with top 3 and rows of 16 covers y 32 to 48.
            const LONG y = LONG(i - st->top) * LONG(st->itemHeight);
            DRAWITEMSTRUCT dis{o.type, o.id, UINT(i), ODA_DRAWENTIRE,
                               UINT((sel ? ODS_SELECTED : 0) | (st->focused && i == st->cur ? ODS_FOCUS : 0)), h,
                               ps.hdc, RECT{0, y, client_width(w), y + LONG(st->itemHeight)}, it.data};
            SendMessageW(o.target, WM_DRAWITEM, WPARAM(o.id), LPARAM(&dis));
            if (!(st = state<ListState>(h)))
                return;
        }
    } else if (o.target) {
        SendMessageW(o.target, WM_CTLCOLORLISTBOX, WPARAM(ps.hdc), LPARAM(h));
    }
    EndPaint(h, &ps);
}

// A single-selection owner-drawn list box redraws the items whose selection changed with ODA_SELECT,
// as the documented control does, so that owners may act on the change as it is drawn.
ListState* draw_selection_change(HWND h, ListState* st, int old)
{
    // Must be called after cur has changed, with its former value in old. The result replaces the
    // caller's pointer; null means the owner destroyed the list while drawing.
    if (!st || st->combo || st->multi() || !owner_draw(st->style) || old == st->cur)
        return st;
    const Owner o = owner_of(h, st);
    Window* w = win(h);
    if (!o.target || !w)
        return st;
    // Held in a local because the owner's code may change the selection during the first message.
    // The old item is drawn first, without ODS_SELECTED, then the new one with it; an index of -1
    // is skipped.
    const int now = st->cur;
    for (const int i : {old, now}) {
        if (!st || i < 0 || size_t(i) >= st->items.size())
            continue;
        const LONG y = LONG(i - st->top) * LONG(st->itemHeight);
        HDC hdc = GetDC(h);
        DRAWITEMSTRUCT dis{o.type, o.id, UINT(i), ODA_SELECT, UINT(i == now ? ODS_SELECTED : 0), h, hdc,
                           RECT{0, y, client_width(w), y + LONG(st->itemHeight)}, st->items[size_t(i)].data};
        SendMessageW(o.target, WM_DRAWITEM, WPARAM(o.id), LPARAM(&dis));
        ReleaseDC(h, hdc);
        st = state<ListState>(h);
    }
    return st;
}

// Handles the message itself; scroll bar upkeep is left to listbox_proc. Cases that send messages
// or move the focus look st up again before going on, and w and count describe the list as it was
// when the message came in.
LRESULT list_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w;
    ListState* st = control_state<ListState>(h, &w);
    if (!st)
        return w ? DefWindowProcW(h, msg, wp, lp) : 0;
    st->style = w->style;
    const int count = int(st->items.size());
    const auto valid = [&](WPARAM i) { return int(i) >= 0 && int(i) < count; };
    switch (msg) {
    case WM_CREATE: {
        const CREATESTRUCTW* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
        // Set before the measuring below, so that WM_MEASUREITEM goes out in the combo box's name.
        // The creation parameter carries the combo box's handle.
        if ((w->style & LBS_COMBOBOX) && cs->lpCreateParams)
            st->combo = HWND(cs->lpCreateParams);
        if (w->style & LBS_OWNERDRAWFIXED)
            st->itemHeight = measure(h, st, 0, 0);
        keep_whole_rows(h);
        return 0;
    }
    case WM_WINDOWPOSCHANGING: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        if (pos && !(pos->flags & SWP_NOSIZE) && integral(w)) {
            // Notes the full height before cutting it, so that a later change of the row height
            // can start from it.
            st->askedHeight = pos->cy;
            pos->cy = whole_rows_height(w, st, pos->cy);
        }
        return DefWindowProcW(h, msg, wp, lp);
    }
    case WM_DESTROY:
        // The owner gets its WM_DELETEITEM messages here, while the list's state can still be
        // looked up.
        reset(h, st);
        return 0;
    case WM_SETFONT: {
        // In an LBS_OWNERDRAWFIXED list the owner has set the row height, so a new font does not
        // replace it.
        if (!(w->style & LBS_OWNERDRAWFIXED))
            st->itemHeight = UINT(font_char_size(HFONT(wp)).cy);
        const LRESULT r = DefWindowProcW(h, msg, wp, lp);
        keep_whole_rows(h);
        return r;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
        return insert(h, st, -1, lp, w->style & LBS_SORT);
    case LB_INSERTSTRING:
        return insert(h, st, int(wp), lp, false);
    case LB_DELETESTRING:
        return remove(h, st, int(wp));
    case LB_RESETCONTENT:
        reset(h, st);
        return 0;
    case LB_GETCOUNT:
        return count;
    case LB_SETCURSEL:
        if (st->multi())
            return LB_ERR;
        if (int(wp) == -1) {
            const int old = st->cur;
            st->cur = -1;
            if ((st = draw_selection_change(h, st, old)))
                InvalidateRect(h, nullptr, TRUE);
            return LB_ERR;  // as documented: -1 clears the selection and reports LB_ERR
        }
        if (!valid(wp))
            return LB_ERR;
        {
            const int old = st->cur;
            st->cur = st->anchor = int(wp);
            if (!(st = draw_selection_change(h, st, old)))
                return LRESULT(wp);
        }
        ensure_visible(h, st, st->cur);
        InvalidateRect(h, nullptr, TRUE);
        return LRESULT(wp);
    case LB_GETCURSEL:
        // In a multiple-selection list this is the caret item, with 0 standing in when there is no
        // caret yet; an empty list gives LB_ERR.
        if (st->multi())
            return count ? std::max(st->cur, 0) : LB_ERR;
        return st->cur;
    case LB_SETSEL:
        if (!st->multi())
            return LB_ERR;
        // The index is in lp and the new state in wp. Index -1 sets or clears all items and leaves
        // the caret where it is.
        if (int(lp) == -1) {
            for (LbItem& it : st->items)
                it.selected = wp != 0;
        } else if (int(lp) >= 0 && int(lp) < count) {
            st->items[size_t(lp)].selected = wp != 0;
            st->cur = int(lp);
        } else {
            return LB_ERR;
        }
        InvalidateRect(h, nullptr, TRUE);
        return LB_OKAY;
    case LB_GETSEL:
        if (!valid(wp))
            return LB_ERR;
        return st->multi() ? (st->items[wp].selected ? 1 : 0) : (int(wp) == st->cur ? 1 : 0);
    case LB_GETSELCOUNT: {
        if (!st->multi())
            return LB_ERR;
        return LRESULT(std::count_if(st->items.begin(), st->items.end(), [](const LbItem& i) { return i.selected; }));
    }
    case LB_GETSELITEMS: {
        if (!st->multi())
            return LB_ERR;
        int* out = reinterpret_cast<int*>(lp);
        int n = 0;
        for (int i = 0; i < count && n < int(wp); ++i)
            if (st->items[size_t(i)].selected)
                out[n++] = i;
        return n;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
        if (!st->multi())
            return LB_ERR;
        int first, last;
        bool sel;
        // The plain form packs both ends into lp as 16-bit values. The EX form takes full
        // integers, and their order tells what to do: 3, 7 selects items 3 to 7, while 7, 3 clears
        // them.
        if (msg == LB_SELITEMRANGE) {
            first = LOWORD(lp);
            last = HIWORD(lp);
            sel = wp != 0;
        } else {
            first = int(wp);
            last = int(lp);
            sel = first <= last;
            if (!sel)
                std::swap(first, last);
        }
        for (int i = std::max(first, 0); i <= last && i < count; ++i)
            st->items[size_t(i)].selected = sel;
        InvalidateRect(h, nullptr, TRUE);
        return LB_OKAY;
    }
    case LB_GETTEXT:
        if (!valid(wp) || !lp)
            return LB_ERR;
        if (has_strings(w->style)) {
            const std::u16string& t = st->items[wp].text;
            // The message carries no buffer size, so the caller must provide room for the text and
            // its terminator; LB_GETTEXTLEN gives the length without the terminator.
            t.copy(reinterpret_cast<LPWSTR>(lp), t.size());
            reinterpret_cast<LPWSTR>(lp)[t.size()] = 0;
            return LRESULT(t.size());
        }
        std::memcpy(reinterpret_cast<void*>(lp), &st->items[wp].data, sizeof(ULONG_PTR));
        return sizeof(ULONG_PTR);
    case LB_GETTEXTLEN:
        if (!valid(wp))
            return LB_ERR;
        return has_strings(w->style) ? LRESULT(st->items[wp].text.size()) : LRESULT(sizeof(ULONG_PTR));
    case LB_GETITEMDATA:
        return valid(wp) ? LRESULT(st->items[wp].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!valid(wp))
            return LB_ERR;
        st->items[wp].data = ULONG_PTR(lp);
        return TRUE;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return find(st, int(wp), lp, msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        const LRESULT i = find(st, int(wp), lp, false);
        if (i == LB_ERR)
            return LB_ERR;
        if (st->multi())
            st->items[size_t(i)].selected = true;
        st->cur = st->anchor = int(i);
        ensure_visible(h, st, int(i));
        InvalidateRect(h, nullptr, TRUE);
        return i;
    }
    case LB_GETTOPINDEX:
        return st->top;
    case LB_SETTOPINDEX:
        if (count && !valid(wp))
            return LB_ERR;
        st->top = int(wp);
        InvalidateRect(h, nullptr, TRUE);
        return LB_OKAY;
    case LB_GETITEMRECT: {
        // An empty list still answers for index 0, which gives callers the place and height of a
        // first row.
        if (!lp || (!valid(wp) && !(count == 0 && wp == 0)))
            return LB_ERR;
        const LONG y = (LONG(wp) - st->top) * LONG(st->itemHeight);
        *reinterpret_cast<RECT*>(lp) = RECT{0, y, client_width(w), y + LONG(st->itemHeight)};
        return 1;
    }
    case LB_SETITEMHEIGHT:
        // Accepts heights from 1 to 255. In an LBS_OWNERDRAWVARIABLE list a valid index changes
        // that item alone; otherwise the common height changes and the list is fitted to whole
        // rows again.
        if (HIWORD(lp) || LOWORD(lp) == 0 || LOWORD(lp) > 255)
            return LB_ERR;
        if ((w->style & LBS_OWNERDRAWVARIABLE) && valid(wp)) {
            st->items[wp].height = LOWORD(lp);
        } else {
            st->itemHeight = LOWORD(lp);
            keep_whole_rows(h);
        }
        InvalidateRect(h, nullptr, TRUE);
        return LB_OKAY;
    case LB_GETITEMHEIGHT:
        if ((w->style & LBS_OWNERDRAWVARIABLE) && count) {
            if (!valid(wp))
                return LB_ERR;
            return st->items[wp].height;
        }
        return st->itemHeight;
    case LB_SETCARETINDEX:
        if (!valid(wp))
            return LB_ERR;
        st->cur = int(wp);
        return LB_OKAY;
    case LB_GETCARETINDEX:
        return st->cur;
    case LB_SETANCHORINDEX:
        if (!valid(wp))
            return LB_ERR;
        st->anchor = int(wp);
        return 0;
    case LB_GETANCHORINDEX:
        return st->anchor;
    case LB_ITEMFROMPOINT: {
        // The cast keeps the sign of the coordinate. Below the last row of a 5-item list the
        // answer is item 4 with 1 in the high word; on a row the high word is 0.
        const int y = short(HIWORD(lp));
        const int i = item_at(h, st, y);
        return i < 0 ? MAKELONG(WORD(std::max(count - 1, 0)), 1) : MAKELONG(WORD(i), 0);
    }
    case LB_SETLOCALE: {
        const LCID old = st->locale;
        st->locale = LCID(wp);
        return old;
    }
    case LB_GETLOCALE:
        return st->locale;
    case LB_INITSTORAGE:
        // Only reserves memory and adds no items; the cap keeps a huge request from claiming it
        // all at once.
        st->items.reserve(std::min<size_t>(st->items.size() + wp, 100000));
        return LRESULT(st->items.capacity());
    case LB_SETHORIZONTALEXTENT:
        st->horizontalExtent = int(wp);
        return 0;
    case LB_GETHORIZONTALEXTENT:
        return st->horizontalExtent;
    case LB_SETTABSTOPS: {
        if (!(st->style & LBS_USETABSTOPS))
            return FALSE;
        return store_tab_stops(h, st->tabStops, wp, lp);
    }
    case LB_SETCOLUMNWIDTH:
        return 0;
    case LB_SETCOUNT:
    case LB_DIR:
    case LB_ADDFILE:
        return LB_ERR;  // no data-less lists and no file system listings here
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A combo box keeps the focus while its list is clicked.
        SetFocus(st->combo ? st->combo : h);
        // Moving the focus sends messages to other windows, whose code may destroy this list.
        if (!(st = state<ListState>(h)))
            return 0;
        const int i = item_at(h, st, short(HIWORD(lp)));
        if (i < 0)
            return 0;
        if (st->combo)
            return 0;  // a dropped list picks on release
        listbox_user_select(h, i, msg == WM_LBUTTONDBLCLK);
        return 0;
    }
    case WM_LBUTTONUP:
        if (st->combo) {
            const int i = item_at(h, st, short(HIWORD(lp)));
            if (i >= 0)
                combobox_user_select(st->combo, i);
        }
        return 0;
    case WM_KEYDOWN: {
        if ((w->style & LBS_WANTKEYBOARDINPUT) && !st->combo) {
            const LRESULT r = SendMessageW(notify_target(h), WM_VKEYTOITEM, MAKELONG(WORD(wp), WORD(st->cur)), LPARAM(h));
            // An answer of -2 says that the parent has dealt with the key, so the list does
            // nothing more.
            if (r == -2 || !(st = state<ListState>(h)))
                return 0;
        }
        int i = st->cur;
        switch (wp) {
        case VK_UP: case VK_LEFT: i = std::max(0, i - 1); break;
        case VK_DOWN: case VK_RIGHT: i = std::min(count - 1, i + 1); break;
        case VK_PRIOR: i = std::max(0, i - visible_rows(h, st)); break;
        // With 10 items, 4 rows and cur 2 this gives 6. With nothing selected it counts from item
        // 0 and gives 4.
        case VK_NEXT: i = std::min(count - 1, std::max(i, 0) + visible_rows(h, st)); break;
        case VK_HOME: i = 0; break;
        case VK_END: i = count - 1; break;
        case VK_SPACE:
            if ((w->style & LBS_MULTIPLESEL) && st->cur >= 0) {
                user_pick(st, st->cur, true);
                notify(h, st, LBN_SELCHANGE);
            }
            return 0;
        default: return 0;
        }
        // In an empty list the keys above yield 0 or -1, so the count is tested as well as the
        // index.
        if (count == 0 || i < 0)
            return 0;
        // A multiple-selection list moves only its caret, yet reports every arrow key.
        if (w->style & LBS_MULTIPLESEL) {
            st->cur = i;
        } else {
            const int old = st->cur;
            user_pick(st, i, false);
            if (!(st = draw_selection_change(h, st, old)))
                return 0;
        }
        ensure_visible(h, st, i);
        InvalidateRect(h, nullptr, TRUE);
        notify(h, st, LBN_SELCHANGE);
        return 0;
    }
    case WM_CHAR: {
        if ((w->style & LBS_WANTKEYBOARDINPUT) && !has_strings(w->style)) {
            SendMessageW(notify_target(h), WM_CHARTOITEM, MAKELONG(WORD(wp), WORD(st->cur)), LPARAM(h));
            return 0;
        }
        if (!has_strings(w->style) || count == 0)
            return 0;
        // Starting after the current item makes a repeated key step through the matches: in
        // "Anna", "Bob", "Alan" with Anna current, "a" goes to Alan and then back to Anna. The
        // temporary string lives until find returns.
        const LRESULT i = find(st, st->cur, LPARAM(std::u16string(1, char16_t(wp)).c_str()), false);
        if (i == LB_ERR)
            return 0;
        const int old = st->cur;
        user_pick(st, int(i), false);
        if (!(st = draw_selection_change(h, st, old)))
            return 0;
        ensure_visible(h, st, int(i));
        InvalidateRect(h, nullptr, TRUE);
        notify(h, st, LBN_SELCHANGE);
        return 0;
    }
    case WM_SETFOCUS:
        st->focused = true;
        InvalidateRect(h, nullptr, FALSE);
        notify(h, st, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        st->focused = false;
        InvalidateRect(h, nullptr, FALSE);
        notify(h, st, LBN_KILLFOCUS);
        return 0;
    case WM_PAINT:
        paint(h, st);
        return 0;
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace

// Whatever a message changed (items, the top row, the size or the rows' height), the scroll bar
// follows it.
LRESULT listbox_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    const LRESULT r = list_proc(h, msg, wp, lp);
    // Painting changes nothing the bar depends on, and WM_NCDESTROY is the last message a window
    // gets. In the other cases sync_scroll_bar looks the window up itself, as the message may have
    // destroyed it.
    if (msg != WM_PAINT && msg != WM_NCDESTROY)
        sync_scroll_bar(h);
    return r;
}

// The differences of a dropped list come from its LBS_COMBOBOX style and from the combo handle in
// its state, not from a procedure of its own.
LRESULT combolbox_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return listbox_proc(h, msg, wp, lp); }

// Picks item i as a click does: draw the change, scroll to it, then report it. False means there
// was no such list or item; a list destroyed by its owner during the drawing still counts as
// picked.
bool listbox_user_select(HWND h, int i, bool dblclk)
{
    ListState* st = state<ListState>(h);
    if (!st || i < 0 || size_t(i) >= st->items.size())
        return false;
    const int old = st->cur;
    user_pick(st, i, true);
    if (!(st = draw_selection_change(h, st, old)))
        return true;
    ensure_visible(h, st, i);
    InvalidateRect(h, nullptr, TRUE);
    // Needed here because a script calls this function directly, without passing through
    // listbox_proc. It comes before the notification, so the parent finds the bar up to date.
    sync_scroll_bar(h);
    notify(h, st, LBN_SELCHANGE);
    // The parent may destroy the list in answer to LBN_SELCHANGE, so the state is looked up once
    // more before LBN_DBLCLK follows.
    if (dblclk && (st = state<ListState>(h)))
        notify(h, st, LBN_DBLCLK);
    return true;
}

}  // namespace user
