// The list view in report view: columns, rows with sub-items, item data and states. Every change
// of an item's state, a user's or code's, asks the parent (LVN_ITEMCHANGING, which may refuse)
// and reports it after (LVN_ITEMCHANGED), as code that keeps values through those side effects
// expects.
#include <algorithm>

#include "comctl_internal.h"
#include "plat/fonts.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"

namespace user {

namespace {

struct LvItem {
    std::vector<std::u16string> texts;  // by sub-item
    std::vector<bool> callback;         // text asked of the parent through LVN_GETDISPINFOW
    int image = 0;
    LPARAM param = 0;
    UINT state = 0;
    int indent = 0;
};

struct LvColumn {
    std::u16string text;
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    int subItem = 0;
};

struct ListViewState : CtrlState {
    std::vector<LvItem> items;
    std::vector<LvColumn> columns;
    DWORD exStyle = 0;
    HANDLE images[3] = {};
    HWND header = nullptr;  // over the report columns, mirroring them
    COLORREF bk = CLR_DEFAULT, text = CLR_DEFAULT, textBk = CLR_DEFAULT;  // CLR_DEFAULT: the system's
    HWND edit = nullptr;    // the label being edited
    int top = 0;            // report view: the first row shown; the rows scroll by whole rows
    int left = 0;           // report view: how far the columns are scrolled to the left, in pixels
    int wheel = 0;          // the wheel's turn not yet scrolled, less than a notch
    int editItem = -1;
    WNDPROC editProc = nullptr;
    int ownerRowHeight = 0; // owner-drawn report rows: the height the parent answered, 0 before it did
    void describe(PlatWindowState& s) const override
    {
        s.nItems = int(items.size());
        s.nSelected = -1;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].state & LVIS_SELECTED) {
                s.nSelected = int(i);
                break;
            }
    }
    bool item(int i, std::u16string& text, ULONG_PTR& data, bool& sel) const override
    {
        if (i < 0 || i >= int(items.size()))
            return false;
        text = items[i].texts.empty() ? std::u16string() : items[i].texts[0];
        data = ULONG_PTR(items[i].param);
        sel = items[i].state & LVIS_SELECTED;
        return true;
    }
};

ListViewState* lv_state(HWND h) { return state<ListViewState>(h); }

bool report_view(const Window* w) { return (w->style & LVS_TYPEMASK) == LVS_REPORT; }

// The header's height while it shows: in report view, unless the list has none or its header was
// hidden.
int header_height(const Window* w)
{
    if (!report_view(w) || (w->style & LVS_NOCOLUMNHEADER))
        return 0;
    const ListViewState* st = dynamic_cast<const ListViewState*>(w->ctrl.get());
    if (st && st->header && !(GetWindowLongPtrW(st->header, GWL_STYLE) & WS_VISIBLE))
        return 0;
    return font_char_size(w->font).cy + 8;
}

void make_header(HWND h, Window* w, ListViewState* st)
{
    const DWORD style = WS_CHILD | HDS_HORZ | ((w->style & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS) |
                        (report_view(w) && !(w->style & LVS_NOCOLUMNHEADER) ? WS_VISIBLE : 0);
    const HWND hd = CreateWindowExW(0, WC_HEADERW, nullptr, style, 0, 0, client_width(w), font_char_size(w->font).cy + 8,
                                    h, nullptr, w->inst, nullptr);
    if ((st = lv_state(h)))
        st->header = hd;
}

// Column changes reach the header as the same change of its items.
void header_item(HWND hd, UINT msg, int i, const LvColumn* col)
{
    if (!hd)
        return;
    HDITEMW it{};
    if (col) {
        it.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        it.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(col->text.c_str()));
        it.cxy = col->cx;
        it.fmt = (col->fmt & (LVCFMT_RIGHT | LVCFMT_CENTER)) | HDF_STRING;
    }
    SendMessageW(hd, msg, WPARAM(i), col ? LPARAM(&it) : 0);
}
int row_height(const Window* w)
{
    const ListViewState* st = dynamic_cast<const ListViewState*>(w->ctrl.get());
    if (st && st->ownerRowHeight > 0 && (w->style & LVS_OWNERDRAWFIXED))
        return st->ownerRowHeight;
    return font_char_size(w->font).cy + 4;
}

// An owner-drawn report list asks its parent how high its rows are, as it is made and whenever its
// font changes; the answer holds until the next such question.
void measure_owner_rows(HWND h, Window* w)
{
    if (!(w->style & LVS_OWNERDRAWFIXED) || !report_view(w))
        return;
    MEASUREITEMSTRUCT mis{ODT_LISTVIEW, UINT(w->id), 0, 0, UINT(font_char_size(w->font).cy + 4), 0};
    if (const HWND parent = notify_target(h))
        SendMessageW(parent, WM_MEASUREITEM, WPARAM(w->id), LPARAM(&mis));
    if (ListViewState* st = lv_state(h))
        st->ownerRowHeight = int(std::max<UINT>(mis.itemHeight, 1));
}

int columns_width(const ListViewState* st)
{
    int total = 0;
    for (const LvColumn& c : st->columns)
        total += c.cx;
    return total;
}

// Where item i sits in each view: report rows under the header; large icons in rows of cells of
// an icon above two lines of label; small icons in rows of cells of an icon and a label; the list
// in columns, top to bottom.
RECT item_rect(const Window* w, int i)
{
    const SIZE ch = font_char_size(w->font);
    const LONG width = std::max<LONG>(1, client_width(w));
    switch (w->style & LVS_TYPEMASK) {
    case LVS_ICON: {
        const int cx = std::max<int>(GetSystemMetrics(SM_CXICON) + 2 * ch.cx, 12 * ch.cx);
        const int cy = GetSystemMetrics(SM_CYICON) + 2 * ch.cy + 8;
        const int perRow = std::max<int>(1, width / cx);
        const int x = (i % perRow) * cx, y = (i / perRow) * cy;
        return RECT{x, y, x + cx, y + cy};
    }
    case LVS_SMALLICON:
    case LVS_LIST: {
        const int cx = GetSystemMetrics(SM_CXSMICON) + 4 + 16 * ch.cx;
        const int cy = std::max<int>(GetSystemMetrics(SM_CYSMICON), ch.cy) + 2;
        int x, y;
        if ((w->style & LVS_TYPEMASK) == LVS_SMALLICON) {
            const int perRow = std::max<int>(1, width / cx);
            x = (i % perRow) * cx;
            y = (i / perRow) * cy;
        } else {
            const int perColumn = std::max<int>(1, client_height(w) / cy);
            x = (i / perColumn) * cx;
            y = (i % perColumn) * cy;
        }
        return RECT{x, y, x + cx, y + cy};
    }
    default: {
        const ListViewState* st = dynamic_cast<const ListViewState*>(w->ctrl.get());
        const int top = header_height(w) + (i - (st ? st->top : 0)) * row_height(w);
        // A row spans its columns, moved with them when they are scrolled sideways.
        const int left = st ? st->left : 0;
        const LONG right = std::max<LONG>(width, st ? columns_width(st) : 0);
        return RECT{-left, top, right - left, top + row_height(w)};
    }
    }
}

// The rows that fit below the header in the report view; in the other views every item counts.
int count_per_page(const Window* w, int count)
{
    if (!report_view(w))
        return count;
    return std::max(0, (int(client_height(w)) - header_height(w)) / row_height(w));
}

// Scrolls the report view so that row `top` comes first, as far as the rows below it fill the list.
void scroll_to(HWND h, const Window* w, ListViewState* st, int top)
{
    const int count = int(st->items.size());
    top = std::clamp(top, 0, std::max(0, count - std::max(1, count_per_page(w, count))));
    if (!report_view(w) || top == st->top)
        return;
    st->top = top;
    InvalidateRect(h, nullptr, TRUE);
}

// The header spans the list's client width, as wide as the list becomes, and moves with the columns
// when they are scrolled sideways.
void fit_header(const Window* w, const ListViewState* st)
{
    if (st->header)
        SetWindowPos(st->header, nullptr, -st->left, 0, client_width(w) + st->left, font_char_size(w->font).cy + 8,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

// Scrolls the report view's columns sideways so that `left` pixels of them lie left of the client, as
// far as the columns reach past its right edge.
void scroll_sideways(HWND h, Window* w, ListViewState* st, int left)
{
    left = std::clamp(left, 0, std::max(0, columns_width(st) - int(client_width(w))));
    if (!report_view(w) || left == st->left)
        return;
    st->left = left;
    fit_header(w, st);
    InvalidateRect(h, nullptr, TRUE);
}

// The report view's scroll bar follows its rows: the range the items, the page the rows that fit,
// the position the top row. It shows while there are more rows than fit (never with LVS_NOSCROLL,
// nor in the other views, which do not scroll here); the header spans what the bar leaves.
// Columns wider than the list give it a horizontal bar the same way: the range the columns' width, the
// page the client's width, the position how far they are scrolled. Each bar takes room from the other's
// page, so the two are settled twice.
void sync_scroll_bar(HWND h)
{
    Window* w = win(h);
    ListViewState* st = lv_state(h);
    if (!w || !st || w->destroying)
        return;
    const bool scrolls = report_view(w) && !(w->style & LVS_NOSCROLL);
    bool changed = false;
    for (int pass = 0; pass < 2; ++pass) {
        const int count = int(st->items.size()), perPage = count_per_page(w, count);
        const bool vert = scrolls && count > perPage;
        if (vert) {
            SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, count - 1, UINT(perPage), st->top, 0};
            SetScrollInfo(h, SB_VERT, &si, FALSE);
        }
        if (vert != bool(w->style & WS_VSCROLL)) {
            ShowScrollBar(h, SB_VERT, vert);
            changed = true;
        }
        const int total = columns_width(st), width = int(client_width(w));
        const bool horz = scrolls && total > width;
        const int left = horz ? std::clamp(st->left, 0, total - width) : 0;
        if (left != st->left) {
            st->left = left;
            InvalidateRect(h, nullptr, TRUE);
        }
        if (horz) {
            SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, total - 1, UINT(width), st->left, 0};
            SetScrollInfo(h, SB_HORZ, &si, FALSE);
        }
        if (horz != bool(w->style & WS_HSCROLL)) {
            ShowScrollBar(h, SB_HORZ, horz);
            changed = true;
        }
        if (!(w = win(h)) || !(st = lv_state(h)))
            return;
    }
    // The header follows the client's width and the columns' sideways scroll.
    RECT hr{};
    if (st->header && (changed || !GetWindowRect(st->header, &hr) || hr.right - hr.left != client_width(w) + st->left))
        fit_header(w, st);
}

// A row above the first one shown is not painted: it would lie over the header.
bool scrolled_out(const Window* w, const ListViewState* st, int i) { return report_view(w) && i < st->top; }

int item_at(const Window* w, int count, POINT p)
{
    for (int i = 0; i < count; ++i) {
        const RECT r = item_rect(w, i);
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
            return i;
    }
    return -1;
}

LRESULT notify_item(HWND h, UINT code, int item, int sub, UINT newState, UINT oldState, UINT changed)
{
    NMLISTVIEW nm{};
    nm.iItem = item;
    nm.iSubItem = sub;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = changed;
    if (ListViewState* st = lv_state(h); st && item >= 0 && item < int(st->items.size()))
        nm.lParam = st->items[item].param;
    return send_notify(h, &nm.hdr, code);
}

// One item's state through the parent; false when the parent refused or the item went away.
bool change_state(HWND h, int i, UINT state, UINT mask)
{
    ListViewState* st = lv_state(h);
    if (!st || i < 0 || i >= int(st->items.size()))
        return false;
    const UINT old = st->items[i].state;
    const UINT now = (old & ~mask) | (state & mask);
    if (now == old)
        return true;
    if (notify_item(h, LVN_ITEMCHANGING, i, 0, now, old, LVIF_STATE))
        return false;
    if (!(st = lv_state(h)) || i >= int(st->items.size()))
        return false;
    st->items[i].state = now;
    InvalidateRect(h, nullptr, TRUE);
    notify_item(h, LVN_ITEMCHANGED, i, 0, now, old, LVIF_STATE);
    return true;
}

// Sets the state, keeping one focused item and, with LVS_SINGLESEL, one selected item: the others
// lose theirs first, each change notified.
bool set_state(HWND h, int i, UINT state, UINT mask)
{
    ListViewState* st = lv_state(h);
    Window* w = win(h);
    if (!st || !w)
        return false;
    UINT exclusive = 0;
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        exclusive |= LVIS_FOCUSED;
    if ((w->style & LVS_SINGLESEL) && (mask & LVIS_SELECTED) && (state & LVIS_SELECTED))
        exclusive |= LVIS_SELECTED;
    if (exclusive) {
        for (int k = 0; st && k < int(st->items.size()); ++k, st = lv_state(h))
            if (k != i && (st->items[k].state & exclusive))
                change_state(h, k, 0, exclusive);
    }
    return change_state(h, i, state, mask);
}

// The text of sub-item sub, asking the parent when the item keeps none of its own.
std::u16string item_text(HWND h, int i, int sub)
{
    ListViewState* st = lv_state(h);
    if (!st || i < 0 || i >= int(st->items.size()))
        return {};
    const LvItem& it = st->items[i];
    if (sub >= 0 && sub < int(it.callback.size()) && it.callback[sub]) {
        WCHAR buf[260] = {};
        NMLVDISPINFOW di{};
        di.item.mask = LVIF_TEXT;
        di.item.iItem = i;
        di.item.iSubItem = sub;
        di.item.lParam = it.param;
        di.item.pszText = buf;
        di.item.cchTextMax = 260;
        send_notify(h, &di.hdr, LVN_GETDISPINFOW);
        if (!di.item.pszText || di.item.pszText == LPSTR_TEXTCALLBACKW)
            return {};
        // The parent may answer with its own buffer; read no more than the caller's limit.
        std::u16string s;
        for (int k = 0; k < 259 && di.item.pszText[k]; ++k)
            s += char16_t(di.item.pszText[k]);
        return s;
    }
    return sub >= 0 && sub < int(it.texts.size()) ? it.texts[sub] : std::u16string();
}

// The item's picture, asking the parent for one given as I_IMAGECALLBACK; the parent's
// LVIF_DI_SETITEM keeps its answer.
int item_image(HWND h, int i)
{
    ListViewState* st = lv_state(h);
    if (!st || i < 0 || i >= int(st->items.size()))
        return -1;
    if (st->items[i].image != I_IMAGECALLBACK)
        return st->items[i].image;
    NMLVDISPINFOW di{};
    di.item.mask = LVIF_IMAGE;
    di.item.iItem = i;
    di.item.lParam = st->items[i].param;
    di.item.iImage = I_IMAGECALLBACK;
    send_notify(h, &di.hdr, LVN_GETDISPINFOW);
    if ((di.item.mask & LVIF_DI_SETITEM) && (st = lv_state(h)) && i < int(st->items.size()))
        st->items[i].image = di.item.iImage;
    return di.item.iImage;
}

void set_text(LvItem& it, int sub, LPCWSTR text)
{
    if (sub < 0)
        return;
    if (int(it.texts.size()) <= sub) {
        it.texts.resize(sub + 1);
        it.callback.resize(sub + 1);
    }
    it.callback[sub] = text == LPSTR_TEXTCALLBACKW;
    it.texts[sub] = (text && !it.callback[sub]) ? text_of(text) : std::u16string();
}

int compare_text(const std::u16string& a, const std::u16string& b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

int insert_item(HWND h, Window* w, ListViewState* st, const LVITEMW& src)
{
    LvItem it;
    set_text(it, 0, (src.mask & LVIF_TEXT) ? src.pszText : nullptr);
    if (src.mask & LVIF_IMAGE)
        it.image = src.iImage;
    if (src.mask & LVIF_PARAM)
        it.param = src.lParam;
    if (src.mask & LVIF_INDENT)
        it.indent = src.iIndent;
    if (st->exStyle & LVS_EX_CHECKBOXES)
        it.state = INDEXTOSTATEIMAGEMASK(1);
    // The states come through the notified path once the item is in.
    const UINT state = (src.mask & LVIF_STATE) ? (src.state & src.stateMask) : 0;
    int at = std::clamp(src.iItem, 0, int(st->items.size()));
    if (w->style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        const int dir = (w->style & LVS_SORTASCENDING) ? 1 : -1;
        at = 0;
        while (at < int(st->items.size()) && dir * compare_text(st->items[at].texts[0], it.texts[0]) <= 0)
            ++at;
    }
    st->items.insert(st->items.begin() + at, std::move(it));
    InvalidateRect(h, nullptr, TRUE);
    notify_item(h, LVN_INSERTITEM, at, 0, 0, 0, 0);
    if (state)
        set_state(h, at, state, src.stateMask);
    return at;
}

bool read_item(HWND h, ListViewState* st, LVITEMW& out)
{
    if (out.iItem < 0 || out.iItem >= int(st->items.size()))
        return false;
    if (out.mask & LVIF_TEXT) {
        const std::u16string s = item_text(h, out.iItem, out.iSubItem);
        if (!(st = lv_state(h)) || out.iItem >= int(st->items.size()))
            return false;
        if (out.pszText && out.cchTextMax > 0)
            copy_text(s, out.pszText, out.cchTextMax);
    }
    if (out.mask & LVIF_IMAGE) {
        out.iImage = item_image(h, out.iItem);
        if (!(st = lv_state(h)) || out.iItem >= int(st->items.size()))
            return false;
    }
    const LvItem& it = st->items[out.iItem];
    if (out.mask & LVIF_PARAM)
        out.lParam = it.param;
    if (out.mask & LVIF_STATE)
        out.state = it.state & out.stateMask;
    if (out.mask & LVIF_INDENT)
        out.iIndent = it.indent;
    return true;
}

bool write_item(HWND h, ListViewState* st, const LVITEMW& in)
{
    if (in.iItem < 0 || in.iItem >= int(st->items.size()))
        return false;
    LvItem& it = st->items[in.iItem];
    if (in.mask & LVIF_TEXT)
        set_text(it, in.iSubItem, in.pszText);
    if (in.iSubItem == 0) {
        if (in.mask & LVIF_IMAGE)
            it.image = in.iImage;
        if (in.mask & LVIF_PARAM)
            it.param = in.lParam;
        if (in.mask & LVIF_INDENT)
            it.indent = in.iIndent;
    }
    InvalidateRect(h, nullptr, TRUE);
    if (in.iSubItem == 0 && (in.mask & LVIF_STATE))
        return set_state(h, in.iItem, in.state, in.stateMask);
    return true;
}

void end_edit(HWND h, bool keep);

void delete_item(HWND h, int i)
{
    if (ListViewState* st = lv_state(h); st && st->editItem == i)
        end_edit(h, false);
    notify_item(h, LVN_DELETEITEM, i, 0, 0, 0, 0);
    if (ListViewState* st = lv_state(h); st && i < int(st->items.size())) {
        st->items.erase(st->items.begin() + i);
        if (Window* w = win(h))
            scroll_to(h, w, st, st->top);
    }
    InvalidateRect(h, nullptr, TRUE);
}

void toggle_check(HWND h, int i)
{
    ListViewState* st = lv_state(h);
    if (!st || !(st->exStyle & LVS_EX_CHECKBOXES) || i < 0 || i >= int(st->items.size()))
        return;
    const bool checked = (st->items[i].state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
    change_state(h, i, INDEXTOSTATEIMAGEMASK(checked ? 1 : 2), LVIS_STATEIMAGEMASK);
}

bool has_focus(HWND h, const ListViewState* st)
{
    const HWND f = GetFocus();
    return f && (f == h || (st->edit && f == st->edit));
}

// The state picture at x, centred in the height given: the state list's, or with check boxes and no
// such list a box, filled inside when checked. Answers the width it takes.
int draw_state(HDC dc, const ListViewState* st, UINT state, int x, int top, int height)
{
    const int index = int((state & LVIS_STATEIMAGEMASK) >> 12);
    const HIMAGELIST sl = HIMAGELIST(st->images[LVSIL_STATE]);
    int cx = 0, cy = 0;
    if (sl && ImageList_GetIconSize(sl, &cx, &cy)) {
        if (index > 0)
            ImageList_Draw(sl, index - 1, dc, x, top + (height - cy) / 2, ILD_NORMAL);
        return cx;
    }
    if (!(st->exStyle & LVS_EX_CHECKBOXES))
        return 0;
    const int box = std::max(5, std::min(13, height - 2));
    const int y = top + (height - box) / 2;
    const HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
    RECT r{x + 1, y, x + 1 + box, y + box};
    fill_rect(dc, r, GetSysColor(COLOR_WINDOW));
    FrameRect(dc, &r, frame);
    if (index == 2) {
        r = RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        FillRect(dc, &r, frame);
    }
    DeleteObject(frame);
    return 16;
}

// What painting an item needs besides the item: its colours, which the parent may change through
// custom draw, and whether selection and focus show.
struct ItemLook {
    COLORREF text, textBk;  // textBk CLR_NONE or CLR_DEFAULT: the list's background shows
    bool selected, focused, active;
};

void draw_label(HDC dc, const std::u16string& t, RECT r, UINT fmt, const ItemLook& look, bool highlight, bool box)
{
    if (highlight)
        fill_rect(dc, r, GetSysColor(look.active ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    else if (look.textBk != CLR_NONE && look.textBk != CLR_DEFAULT)
        fill_rect(dc, r, look.textBk);
    SetTextColor(dc, highlight && look.active ? GetSysColor(COLOR_HIGHLIGHTTEXT) : look.text);
    RECT inner{r.left + 2, r.top, r.right - 2, r.bottom};
    DrawTextW(dc, t.c_str(), int(t.size()), &inner, fmt);
    if (box)
        DrawFocusRect(dc, &r);
}

// A report row: the first column holds the state picture, the small picture (with its overlay)
// after the indent, and the label; the other columns their sub-items' texts.
void paint_row(HWND h, Window* w, HDC dc, int i, const ItemLook& look)
{
    ListViewState* st = lv_state(h);
    const RECT row = item_rect(w, i);
    const HIMAGELIST il = HIMAGELIST(st->images[LVSIL_SMALL]);
    int icx = 0, icy = 0;
    if (!il || !ImageList_GetIconSize(il, &icx, &icy))
        icx = icy = 0;
    const bool full = st->exStyle & LVS_EX_FULLROWSELECT;
    const int ncols = std::max<int>(1, int(st->columns.size()));
    // Columns lie in the header's order.
    std::vector<int> order(size_t(ncols), 0);
    for (int c = 0; c < ncols; ++c)
        order[c] = c;
    if (st->header && !st->columns.empty())
        SendMessageW(st->header, HDM_GETORDERARRAY, WPARAM(ncols), LPARAM(order.data()));
    RECT focusBox{};
    bool first = true;
    int x = row.left;
    for (int place = 0; place < ncols && (st = lv_state(h)) && i < int(st->items.size()); ++place) {
        const int c = std::clamp(order[place], 0, ncols - 1);
        const bool none = st->columns.empty();
        const int cx = none ? int(client_width(w)) : st->columns[c].cx;
        const int sub = none ? 0 : st->columns[c].subItem;
        const int fmt = none ? LVCFMT_LEFT : st->columns[c].fmt;
        RECT label{x, row.top, x + cx, row.bottom};
        x += cx;
        if (sub == 0) {
            const UINT state = st->items[i].state;
            label.left += st->items[i].indent * std::max(icx, 1);
            label.left += draw_state(dc, st, state, label.left, row.top, row.bottom - row.top);
            if (icx) {
                const int image = item_image(h, i);
                if (image >= 0)
                    ImageList_Draw(il, image, dc, label.left, row.top + (row.bottom - row.top - icy) / 2,
                                   ILD_NORMAL | (state & LVIS_OVERLAYMASK));
                label.left += icx + 2;
            }
        }
        label.left = std::min(label.left, label.right);
        const std::u16string t = item_text(h, i, sub);  // may ask the parent
        const UINT align = (fmt & LVCFMT_RIGHT) ? DT_RIGHT : (fmt & LVCFMT_CENTER) ? DT_CENTER : DT_LEFT;
        const bool highlight = look.selected && (sub == 0 || full);
        draw_label(dc, t, label, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS, look, highlight, false);
        if (sub == 0 || first)
            focusBox = sub == 0 ? label : RECT{label.left, label.top, label.left, label.bottom};
        if (full)
            focusBox = RECT{std::min(focusBox.left, label.left), row.top, std::max(focusBox.right, label.right),
                            row.bottom};
        first = false;
    }
    if (!(st = lv_state(h)))
        return;
    if (st->exStyle & LVS_EX_GRIDLINES) {
        const COLORREF grid = GetSysColor(COLOR_BTNFACE);
        fill_rect(dc, RECT{row.left, row.bottom - 1, x, row.bottom}, grid);
        int gx = row.left;
        for (const LvColumn& col : st->columns) {
            gx += col.cx;
            fill_rect(dc, RECT{gx - 1, row.top, gx, row.bottom}, grid);
        }
    }
    if (look.focused && look.active)
        DrawFocusRect(dc, &focusBox);
}

// An item of the icon views: the picture from the view's image list (the large one for icons, the
// small one otherwise) with its overlay and, before it, the state picture; the label under the icon
// in the icon view and beside it in the others.
void paint_icon_item(HWND h, Window* w, HDC dc, int i, const ItemLook& look)
{
    ListViewState* st = lv_state(h);
    const bool large = (w->style & LVS_TYPEMASK) == LVS_ICON;
    const HIMAGELIST il = HIMAGELIST(st->images[large ? LVSIL_NORMAL : LVSIL_SMALL]);
    int icx = 0, icy = 0;
    if (!il || !ImageList_GetIconSize(il, &icx, &icy))
        icx = icy = 0;
    const RECT cell = item_rect(w, i);
    const UINT state = st->items[i].state;
    const int image = item_image(h, i);
    if (!(st = lv_state(h)) || i >= int(st->items.size()))
        return;
    RECT label = cell;
    if (large) {
        const int ix = cell.left + (cell.right - cell.left - icx) / 2;
        draw_state(dc, st, state, ix - 16, cell.top + 2, std::max(icy, 16));
        if (icx && image >= 0)
            ImageList_Draw(il, image, dc, ix, cell.top + 2, ILD_NORMAL | (state & LVIS_OVERLAYMASK));
        label.top = cell.top + 2 + std::max(icy, GetSystemMetrics(SM_CYICON)) + 2;
    } else {
        int x = cell.left + 2;
        x += draw_state(dc, st, state, x, cell.top, cell.bottom - cell.top);
        if (icx && image >= 0)
            ImageList_Draw(il, image, dc, x, cell.top + (cell.bottom - cell.top - icy) / 2,
                           ILD_NORMAL | (state & LVIS_OVERLAYMASK));
        label.left = x + std::max(icx, GetSystemMetrics(SM_CXSMICON)) + 2;
    }
    const std::u16string text = item_text(h, i, 0);  // may ask the parent, which may change the list
    const UINT fmt = large ? DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS
                           : DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    // The label's own box: as wide as the text, under the icon or beside it.
    RECT box = label;
    DrawTextW(dc, text.c_str(), int(text.size()), &box, fmt | DT_CALCRECT);
    box.right += 4;
    if (large) {
        const LONG width = std::min<LONG>(box.right - box.left, label.right - label.left);
        box.left = label.left + (label.right - label.left - width) / 2;
        box.right = box.left + width;
    } else {
        box.right = std::min(box.right, label.right);
        box.top = label.top;
        box.bottom = label.bottom;
    }
    draw_label(dc, text, box, fmt, look, look.selected, look.focused && look.active);
}

LRESULT custom_draw(HWND h, NMLVCUSTOMDRAW& cd, DWORD stage, HDC dc, RECT rc, int item, UINT state, LPARAM param)
{
    cd.nmcd.dwDrawStage = stage;
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = rc;
    cd.nmcd.dwItemSpec = DWORD_PTR(item);
    cd.nmcd.uItemState = ((state & LVIS_SELECTED) ? CDIS_SELECTED : 0) | ((state & LVIS_FOCUSED) ? CDIS_FOCUS : 0);
    cd.nmcd.lItemlParam = param;
    return send_notify(h, &cd.nmcd.hdr, NM_CUSTOMDRAW);
}

// The whole list: its background, then each item, the parent asked first through custom draw
// (which may draw an item itself or change its colours).
void paint_items(HWND h, Window* w, HDC dc)
{
    ListViewState* st = lv_state(h);
    const RECT client{0, 0, LONG(client_width(w)), LONG(client_height(w))};
    if (st->bk != CLR_NONE)
        fill_rect(dc, client, color_or(st->bk, COLOR_WINDOW));
    NMLVCUSTOMDRAW cd{};
    const LRESULT pre = custom_draw(h, cd, CDDS_PREPAINT, dc, client, 0, 0, 0);
    if (pre & CDRF_SKIPDEFAULT)
        return;
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; (st = lv_state(h)) && i < int(st->items.size()); ++i) {
        if (scrolled_out(w, st, i))
            continue;
        const LvItem& it = st->items[i];
        ItemLook look{color_or(st->text, COLOR_WINDOWTEXT), st->textBk, (it.state & LVIS_SELECTED) != 0,
                      (it.state & LVIS_FOCUSED) != 0, has_focus(h, st)};
        look.selected = look.selected && (look.active || (w->style & LVS_SHOWSELALWAYS));
        LRESULT item = 0;
        if (pre & CDRF_NOTIFYITEMDRAW) {
            cd.clrText = look.text;
            cd.clrTextBk = look.textBk;
            cd.iSubItem = 0;
            item = custom_draw(h, cd, CDDS_ITEMPREPAINT, dc, item_rect(w, i), i, it.state, it.param);
            look.text = cd.clrText;
            look.textBk = cd.clrTextBk;
            if (!(st = lv_state(h)) || i >= int(st->items.size()))
                return;
        }
        if (!(item & CDRF_SKIPDEFAULT)) {
            if (report_view(w))
                paint_row(h, w, dc, i, look);
            else
                paint_icon_item(h, w, dc, i, look);
        }
        if ((item & CDRF_NOTIFYPOSTPAINT) && (st = lv_state(h)) && i < int(st->items.size()))
            custom_draw(h, cd, CDDS_ITEMPOSTPAINT, dc, item_rect(w, i), i, st->items[i].state, st->items[i].param);
    }
    if ((pre & CDRF_NOTIFYPOSTPAINT) && lv_state(h))
        custom_draw(h, cd, CDDS_POSTPAINT, dc, client, 0, 0, 0);
}

// Label editing: an edit control over the label; Enter or leaving it keeps the text when the
// parent agrees (LVN_ENDLABELEDITW answered TRUE), Escape drops it.
WNDPROC g_editClassProc = nullptr;  // the edit class's procedure, under the label editor's

void end_edit(HWND h, bool keep)
{
    ListViewState* st = lv_state(h);
    if (!st || !st->edit)
        return;
    const HWND e = st->edit;
    const int i = st->editItem;
    st->edit = nullptr;
    st->editItem = -1;
    WCHAR buf[260] = {};
    GetWindowTextW(e, buf, 260);
    const bool hadFocus = GetFocus() == e;
    DestroyWindow(e);
    if (hadFocus && IsWindow(h))
        SetFocus(h);
    if (!(st = lv_state(h)) || i < 0 || i >= int(st->items.size()))
        return;
    NMLVDISPINFOW di{};
    di.item.mask = LVIF_TEXT;
    di.item.iItem = i;
    di.item.lParam = st->items[i].param;
    di.item.pszText = keep ? buf : nullptr;
    di.item.cchTextMax = 260;
    const LRESULT agreed = send_notify(h, &di.hdr, LVN_ENDLABELEDITW);
    // A label the parent keeps itself (LPSTR_TEXTCALLBACKW) stays the parent's.
    if (keep && agreed && (st = lv_state(h)) && i < int(st->items.size()) &&
        !(!st->items[i].callback.empty() && st->items[i].callback[0])) {
        set_text(st->items[i], 0, buf);
        InvalidateRect(h, nullptr, TRUE);
    }
}

LRESULT label_edit_proc(HWND e, UINT msg, WPARAM wp, LPARAM lp)
{
    const HWND lv = GetParent(e);
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (wp == VK_RETURN || wp == VK_ESCAPE) {
            end_edit(lv, wp == VK_RETURN);
            return 0;
        }
        break;
    case WM_KILLFOCUS: {
        const LRESULT r = CallWindowProcW(g_editClassProc, e, msg, wp, lp);
        if (const ListViewState* st = lv_state(lv); st && st->edit == e)
            end_edit(lv, true);
        return r;
    }
    default:
        break;
    }
    return CallWindowProcW(g_editClassProc, e, msg, wp, lp);
}

// The rectangle of item i's label: in the report view the first column after its pictures.
RECT label_rect(HWND h, Window* w, int i)
{
    ListViewState* st = lv_state(h);
    RECT r = item_rect(w, i);
    if (!report_view(w))
        return r;
    const HIMAGELIST il = HIMAGELIST(st->images[LVSIL_SMALL]);
    int icx = 0, icy = 0;
    if (il && ImageList_GetIconSize(il, &icx, &icy))
        r.left += icx + 2;
    if (st->images[LVSIL_STATE] || (st->exStyle & LVS_EX_CHECKBOXES))
        r.left += 16;
    if (!st->columns.empty())
        r.right = std::max(r.left + 20, item_rect(w, i).left + LONG(st->columns[0].cx));
    return r;
}

HWND begin_edit(HWND h, Window* w, int i)
{
    end_edit(h, true);
    ListViewState* st = lv_state(h);
    if (!st || i < 0 || i >= int(st->items.size()))
        return nullptr;
    const std::u16string text = item_text(h, i, 0);
    if (!(st = lv_state(h)) || i >= int(st->items.size()))
        return nullptr;
    WCHAR buf[260] = {};
    copy_text(text, buf, 260);
    NMLVDISPINFOW di{};
    di.item.mask = LVIF_TEXT;
    di.item.iItem = i;
    di.item.lParam = st->items[i].param;
    di.item.pszText = buf;
    di.item.cchTextMax = 260;
    if (send_notify(h, &di.hdr, LVN_BEGINLABELEDITW) || !(st = lv_state(h)) || i >= int(st->items.size()))
        return nullptr;
    const RECT r = label_rect(h, w, i);
    const HWND e = CreateWindowExW(0, WC_EDITW, reinterpret_cast<LPCWSTR>(text.c_str()),
                                   WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r.left, r.top, r.right - r.left,
                                   r.bottom - r.top, h, nullptr, w->inst, nullptr);
    if (!e)
        return nullptr;
    SendMessageW(e, WM_SETFONT, WPARAM(w->font), FALSE);
    const auto old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&label_edit_proc)));
    if (!g_editClassProc)
        g_editClassProc = old;
    if (!(st = lv_state(h))) {
        DestroyWindow(e);
        return nullptr;
    }
    st->edit = e;
    st->editItem = i;
    SendMessageW(e, EM_SETSEL, 0, -1);
    SetFocus(e);
    return e;
}

}  // namespace

bool listview_user_select(HWND lv, int item)
{
    ListViewState* st = lv_state(lv);
    Window* w = win(lv);
    if (!st || !w || (w->style & WS_DISABLED) || item < 0 || item >= int(st->items.size()))
        return false;
    // A plain click leaves only the clicked item selected.
    for (int k = 0; (st = lv_state(lv)) && k < int(st->items.size()); ++k)
        if (k != item && (st->items[k].state & LVIS_SELECTED))
            change_state(lv, k, 0, LVIS_SELECTED);
    set_state(lv, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The row clicked shows whole.
    SendMessageW(lv, LVM_ENSUREVISIBLE, WPARAM(item), FALSE);
    NMHDR hdr{};
    send_notify(lv, &hdr, NM_CLICK);
    return true;
}

namespace {

// Lines one notch of the wheel scrolls, the system's default.
constexpr int kWheelLines = 3;

LRESULT list_view_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w;
    ListViewState* st = control_state<ListViewState>(h, &w);
    if (!st)
        return w ? DefWindowProcW(h, msg, wp, lp) : 0;
    const int count = int(st->items.size());
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_CREATE:
        make_header(h, w, st);
        measure_owner_rows(h, w);
        return 0;
    case WM_SIZE:
        fit_header(w, st);
        return DefWindowProcW(h, msg, wp, lp);
    case WM_SETFONT: {
        if (st->header)
            SendMessageW(st->header, WM_SETFONT, wp, lp);
        const LRESULT r = DefWindowProcW(h, msg, wp, lp);
        if (IsWindow(h))
            measure_owner_rows(h, w);
        return r;
    }
    case WM_NOTIFY: {
        const auto* nm = reinterpret_cast<const NMHEADERW*>(lp);
        if (!nm || !st->header || nm->hdr.hwndFrom != st->header)
            return 0;
        if (nm->hdr.code == HDN_ITEMCLICKW) {
            notify_item(h, LVN_COLUMNCLICK, -1, nm->iItem, 0, 0, 0);
            return 0;
        }
        // A column resized through the header takes the new width.
        if (nm->hdr.code == HDN_ITEMCHANGEDW && nm->pitem && (nm->pitem->mask & HDI_WIDTH) && nm->iItem >= 0 &&
            nm->iItem < int(st->columns.size())) {
            st->columns[nm->iItem].cx = nm->pitem->cxy;
            InvalidateRect(h, nullptr, TRUE);
        }
        // The header's other news goes on to the list's parent, which may refuse what is asked.
        const HWND parent = notify_target(h);
        return parent ? SendMessageW(parent, WM_NOTIFY, wp, lp) : 0;
    }
    case LVM_SETCOLUMNORDERARRAY:
    case LVM_GETCOLUMNORDERARRAY: {
        const LRESULT r = st->header ? SendMessageW(st->header, msg == LVM_SETCOLUMNORDERARRAY ? HDM_SETORDERARRAY
                                                                                             : HDM_GETORDERARRAY,
                                                    wp, lp)
                                     : FALSE;
        InvalidateRect(h, nullptr, TRUE);
        return r;
    }
    case LVM_GETSTRINGWIDTHW: {
        if (!lp)
            return 0;
        const HDC dc = GetDC(h);
        const HGDIOBJ old = SelectObject(dc, w->font ? HGDIOBJ(w->font) : GetStockObject(DEFAULT_GUI_FONT));
        const std::u16string t = text_of(reinterpret_cast<LPCWSTR>(lp));
        SIZE sz{};
        GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(t.c_str()), int(t.size()), &sz);
        SelectObject(dc, old);
        ReleaseDC(h, dc);
        return sz.cx;
    }
    case WM_LBUTTONDOWN: {
        const int x = SHORT(LOWORD(lp)), y = SHORT(HIWORD(lp));
        const int head = header_height(w);
        if (y < head) {
            // The header takes the click and tells the list which column, if it has buttons; it lies moved
            // left by the columns' sideways scroll.
            if (st->header)
                SendMessageW(st->header, WM_LBUTTONDOWN, wp, MAKELPARAM(WORD(x + st->left), WORD(y)));
            return 0;
        }
        const int row = item_at(w, count, POINT{x, y});
        if (row < 0)
            return 0;
        // A click on the label of the item that is already selected and focused edits it.
        const UINT was = st->items[row].state;
        if ((w->style & LVS_EDITLABELS) && GetFocus() == h && (was & LVIS_SELECTED) && (was & LVIS_FOCUSED) &&
            x >= label_rect(h, w, row).left) {
            begin_edit(h, w, row);
            return 0;
        }
        // The box at the start of the item, when there are check boxes, toggles without selecting.
        if ((st->exStyle & LVS_EX_CHECKBOXES) && x - item_rect(w, row).left < 16) {
            toggle_check(h, row);
            return 0;
        }
        listview_user_select(h, row);
        return 0;
    }
    case WM_KEYDOWN: {
        NMLVKEYDOWN kd{};
        kd.wVKey = WORD(wp);
        send_notify(h, &kd.hdr, LVN_KEYDOWN);
        if (!(st = lv_state(h)))
            return 0;
        int cur = int(SendMessageW(h, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
        if (wp == VK_SPACE) {
            toggle_check(h, cur);
            return 0;
        }
        if (wp == VK_F2 && (w->style & LVS_EDITLABELS)) {
            begin_edit(h, w, cur);
            return 0;
        }
        int next = cur;
        if (wp == VK_DOWN)
            next = std::min(cur + 1, count - 1);
        else if (wp == VK_UP)
            next = std::max(cur - 1, 0);
        else if (wp == VK_HOME)
            next = 0;
        else if (wp == VK_END)
            next = count - 1;
        if (next >= 0 && next != cur)
            listview_user_select(h, next);
        else if (next >= 0)
            SendMessageW(h, LVM_ENSUREVISIBLE, WPARAM(next), FALSE);
        return 0;
    }
    case WM_VSCROLL: {
        if (!report_view(w))
            return 0;
        const int perPage = std::max(1, count_per_page(w, count));
        int top = st->top;
        switch (LOWORD(wp)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= perPage; break;
        case SB_PAGEDOWN: top += perPage; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = HIWORD(wp); break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = count; break;
        default: return 0;
        }
        scroll_to(h, w, st, top);
        return 0;
    }
    case WM_HSCROLL: {
        if (!report_view(w))
            return 0;
        const int line = std::max<int>(1, font_char_size(w->font).cx), page = std::max<int>(line, client_width(w));
        int left = st->left;
        switch (LOWORD(wp)) {
        case SB_LINELEFT: left -= line; break;
        case SB_LINERIGHT: left += line; break;
        case SB_PAGELEFT: left -= page; break;
        case SB_PAGERIGHT: left += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: left = HIWORD(wp); break;
        case SB_LEFT: left = 0; break;
        case SB_RIGHT: left = columns_width(st); break;
        default: return 0;
        }
        scroll_sideways(h, w, st, left);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        if (!report_view(w))
            return 0;
        // Notches add up, so that a fine wheel's small turns scroll once they make a notch.
        st->wheel += GET_WHEEL_DELTA_WPARAM(wp);
        const int notches = st->wheel / WHEEL_DELTA;
        st->wheel -= notches * WHEEL_DELTA;
        if (notches)
            scroll_to(h, w, st, st->top - notches * kWheelLines);
        return 0;
    }
    case LVM_INSERTITEMW:
        if (!lp)
            return -1;
        return insert_item(h, w, st, *reinterpret_cast<const LVITEMW*>(lp));
    case LVM_GETITEMW:
        return lp && read_item(h, st, *reinterpret_cast<LVITEMW*>(lp));
    case LVM_SETITEMW:
        return lp && write_item(h, st, *reinterpret_cast<const LVITEMW*>(lp));
    case LVM_GETITEMTEXTW: {
        if (!lp || int(wp) < 0 || int(wp) >= count)
            return 0;
        auto* it = reinterpret_cast<LVITEMW*>(lp);
        const std::u16string s = item_text(h, int(wp), it->iSubItem);
        return it->pszText && it->cchTextMax > 0 ? copy_text(s, it->pszText, it->cchTextMax) : 0;
    }
    case LVM_SETITEMTEXTW: {
        if (!lp || int(wp) < 0 || int(wp) >= count)
            return FALSE;
        const auto* it = reinterpret_cast<const LVITEMW*>(lp);
        set_text(st->items[wp], it->iSubItem, it->pszText);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case LVM_SETITEMSTATE: {
        if (!lp)
            return FALSE;
        const auto* it = reinterpret_cast<const LVITEMW*>(lp);
        if (int(wp) == -1) {
            bool ok = true;
            for (int k = 0; (st = lv_state(h)) && k < int(st->items.size()); ++k)
                ok = change_state(h, k, it->state, it->stateMask) && ok;
            return ok;
        }
        return set_state(h, int(wp), it->state, it->stateMask);
    }
    case LVM_GETITEMSTATE:
        return int(wp) >= 0 && int(wp) < count ? LRESULT(st->items[wp].state & UINT(lp)) : 0;
    case LVM_GETNEXTITEM: {
        const UINT want = UINT(lp) & (LVNI_FOCUSED | LVNI_SELECTED);
        for (int k = std::max(-1, int(wp)) + 1; k < count; ++k) {
            const UINT s = st->items[k].state;
            if ((!(want & LVNI_FOCUSED) || (s & LVIS_FOCUSED)) && (!(want & LVNI_SELECTED) || (s & LVIS_SELECTED)))
                return k;
        }
        return -1;
    }
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(st->items.begin(), st->items.end(),
                             [](const LvItem& it) { return it.state & LVIS_SELECTED; });
    case LVM_GETITEMCOUNT:
        return count;
    case LVM_DELETEITEM:
        if (int(wp) < 0 || int(wp) >= count)
            return FALSE;
        delete_item(h, int(wp));
        return TRUE;
    case LVM_DELETEALLITEMS: {
        // A parent that answers TRUE to LVN_DELETEALLITEMS wants no LVN_DELETEITEM for each.
        const bool quiet = notify_item(h, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0) != 0;
        while ((st = lv_state(h)) && !st->items.empty()) {
            if (quiet)
                st->items.clear();
            else
                delete_item(h, int(st->items.size()) - 1);
        }
        if ((st = lv_state(h)))
            st->top = 0;
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case LVM_FINDITEMW: {
        if (!lp)
            return -1;
        const auto* fi = reinterpret_cast<const LVFINDINFOW*>(lp);
        const std::u16string want = (fi->flags & LVFI_STRING) && fi->psz ? text_of(fi->psz) : std::u16string();
        for (int k = std::max(-1, int(wp)) + 1; k < count; ++k) {
            const LvItem& it = st->items[k];
            if (fi->flags & LVFI_PARAM) {
                if (it.param == fi->lParam)
                    return k;
            } else if (fi->flags & LVFI_STRING) {
                const std::u16string& t = it.texts.empty() ? std::u16string() : it.texts[0];
                if ((fi->flags & LVFI_PARTIAL) ? t.compare(0, want.size(), want) == 0 : t == want)
                    return k;
            }
        }
        return -1;
    }
    case LVM_EDITLABELW:
        return LRESULT(begin_edit(h, w, int(wp)));
    case LVM_GETEDITCONTROL:
        return LRESULT(st->edit);
    case LVM_CANCELEDITLABEL:
        end_edit(h, false);
        return 0;
    case LVM_GETBKCOLOR:
        return color_or(st->bk, COLOR_WINDOW);
    case LVM_SETBKCOLOR:
        st->bk = COLORREF(lp);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case LVM_GETTEXTCOLOR:
        return color_or(st->text, COLOR_WINDOWTEXT);
    case LVM_SETTEXTCOLOR:
        st->text = COLORREF(lp);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case LVM_GETTEXTBKCOLOR:
        return st->textBk;
    case LVM_SETTEXTBKCOLOR:
        st->textBk = COLORREF(lp);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case LVM_SORTITEMSEX: {
        const auto cmp = reinterpret_cast<PFNLVCOMPARE>(lp);
        if (!cmp)
            return FALSE;
        // The callback compares items by their places before the sort, which it may read back
        // from the list while it works: the list changes only once the order is known.
        std::vector<int> order(count);
        for (int k = 0; k < count; ++k)
            order[k] = k;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return cmp(a, b, LPARAM(wp)) < 0; });
        if (!(st = lv_state(h)) || int(st->items.size()) != count)
            return FALSE;
        std::vector<LvItem> items;
        for (int k : order)
            items.push_back(st->items[k]);
        st->items = std::move(items);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case LVM_SORTITEMS: {
        const auto cmp = reinterpret_cast<PFNLVCOMPARE>(lp);
        if (!cmp)
            return FALSE;
        // The callback may send messages to the control; sort a copy and put it back whole.
        std::vector<LvItem> items = st->items;
        std::stable_sort(items.begin(), items.end(), [&](const LvItem& a, const LvItem& b) {
            return cmp(a.param, b.param, LPARAM(wp)) < 0;
        });
        if ((st = lv_state(h))) {
            st->items = std::move(items);
            InvalidateRect(h, nullptr, TRUE);
        }
        return TRUE;
    }
    case LVM_INSERTCOLUMNW: {
        if (!lp || int(wp) < 0)
            return -1;
        const auto* c = reinterpret_cast<const LVCOLUMNW*>(lp);
        LvColumn col;
        if ((c->mask & LVCF_TEXT) && c->pszText)
            col.text = text_of(c->pszText);
        if (c->mask & LVCF_FMT)
            col.fmt = c->fmt;
        if (c->mask & LVCF_WIDTH)
            col.cx = c->cx;
        const int at = std::min(int(wp), int(st->columns.size()));
        col.subItem = (c->mask & LVCF_SUBITEM) ? c->iSubItem : at;
        st->columns.insert(st->columns.begin() + at, std::move(col));
        header_item(st->header, HDM_INSERTITEMW, at, &st->columns[at]);
        InvalidateRect(h, nullptr, TRUE);
        return at;
    }
    case LVM_GETCOLUMNW: {
        if (!lp || int(wp) < 0 || int(wp) >= int(st->columns.size()))
            return FALSE;
        auto* c = reinterpret_cast<LVCOLUMNW*>(lp);
        const LvColumn& col = st->columns[wp];
        if ((c->mask & LVCF_TEXT) && c->pszText)
            copy_text(col.text, c->pszText, c->cchTextMax);
        if (c->mask & LVCF_FMT)
            c->fmt = col.fmt;
        if (c->mask & LVCF_WIDTH)
            c->cx = col.cx;
        if (c->mask & LVCF_SUBITEM)
            c->iSubItem = col.subItem;
        return TRUE;
    }
    case LVM_SETCOLUMNW: {
        if (!lp || int(wp) < 0 || int(wp) >= int(st->columns.size()))
            return FALSE;
        const auto* c = reinterpret_cast<const LVCOLUMNW*>(lp);
        LvColumn& col = st->columns[wp];
        if ((c->mask & LVCF_TEXT) && c->pszText)
            col.text = text_of(c->pszText);
        if (c->mask & LVCF_FMT)
            col.fmt = c->fmt;
        if (c->mask & LVCF_WIDTH)
            col.cx = c->cx;
        header_item(st->header, HDM_SETITEMW, int(wp), &col);
        return TRUE;
    }
    case LVM_DELETECOLUMN:
        if (int(wp) < 0 || int(wp) >= int(st->columns.size()))
            return FALSE;
        st->columns.erase(st->columns.begin() + wp);
        header_item(st->header, HDM_DELETEITEM, int(wp), nullptr);
        return TRUE;
    case LVM_GETCOLUMNWIDTH:
        return int(wp) >= 0 && int(wp) < int(st->columns.size()) ? st->columns[wp].cx : 0;
    case LVM_SETCOLUMNWIDTH:
        if (int(wp) < 0 || int(wp) >= int(st->columns.size()))
            return FALSE;
        if (int(SHORT(LOWORD(lp))) == LVSCW_AUTOSIZE_USEHEADER) {
            // The widest of the title and the column's texts (the first column with each row's indent
            // and picture), with the margins; the last column also takes the rest of the row.
            const std::u16string title = st->columns[wp].text;
            // The title with the header's margin either side of it and the line at the item's edge.
            int cx = int(SendMessageW(h, LVM_GETSTRINGWIDTHW, 0, LPARAM(title.c_str()))) + 6 * GetSystemMetrics(SM_CXEDGE) + 1;
            if (!(st = lv_state(h)))
                return FALSE;
            const int sub = st->columns[wp].subItem;
            int icx = 0, icy = 0;
            const HIMAGELIST il = HIMAGELIST(st->images[LVSIL_SMALL]);
            if (!il || !ImageList_GetIconSize(il, &icx, &icy))
                icx = 0;
            // One DC with the list's font for every row: measuring row by row through LVM_GETSTRINGWIDTHW
            // would realise the font once per text.
            const HDC dc = GetDC(h);
            const HGDIOBJ old = SelectObject(dc, w->font ? HGDIOBJ(w->font) : GetStockObject(DEFAULT_GUI_FONT));
            for (int i = 0; (st = lv_state(h)) && i < int(st->items.size()); ++i) {
                const int lead = sub == 0 ? st->items[i].indent * std::max(icx, 1) + (icx ? icx + 2 : 0) : 0;
                const std::u16string t = item_text(h, i, sub);
                SIZE sz{};
                GetTextExtentPoint32W(dc, t.c_str(), int(t.size()), &sz);
                cx = std::max(cx, lead + int(sz.cx) + 12);
            }
            SelectObject(dc, old);
            ReleaseDC(h, dc);
            if (size_t(wp) + 1 == st->columns.size()) {
                RECT rc{};
                GetClientRect(h, &rc);
                int left = 0;
                for (size_t c = 0; c < size_t(wp); ++c)
                    left += st->columns[c].cx;
                cx = std::max(cx, int(rc.right) - left);
            }
            if (!(st = lv_state(h)))
                return FALSE;
            st->columns[wp].cx = cx;
        } else {
            st->columns[wp].cx = std::max(0, int(SHORT(LOWORD(lp))));
        }
        header_item(st->header, HDM_SETITEMW, int(wp), &st->columns[wp]);
        return TRUE;
    case LVM_GETHEADER:
        return LRESULT(st->header);
    case LVM_GETITEMRECT: {
        if (!lp || int(wp) < 0 || int(wp) >= count)
            return FALSE;
        *reinterpret_cast<RECT*>(lp) = item_rect(w, int(wp));
        return TRUE;
    }
    case LVM_GETITEMPOSITION: {
        if (!lp || int(wp) < 0 || int(wp) >= count)
            return FALSE;
        const RECT r = item_rect(w, int(wp));
        *reinterpret_cast<POINT*>(lp) = POINT{r.left, r.top};
        return TRUE;
    }
    case LVM_GETVIEW:
        return (w->style & LVS_TYPEMASK);
    case LVM_SETVIEW: {
        if (wp > LV_VIEW_LIST)
            return -1;
        // The view is the style's type; the header shows in the report view only.
        SetWindowLongPtrW(h, GWL_STYLE, (GetWindowLongPtrW(h, GWL_STYLE) & ~LONG_PTR(LVS_TYPEMASK)) | LONG_PTR(wp));
        if ((st = lv_state(h)) && st->header)
            ShowWindow(st->header, wp == LV_VIEW_DETAILS && !(w->style & LVS_NOCOLUMNHEADER) ? SW_SHOW : SW_HIDE);
        InvalidateRect(h, nullptr, TRUE);
        return 1;
    }
    case LVM_ENSUREVISIBLE: {
        if (int(wp) < 0 || int(wp) >= count)
            return FALSE;
        const int perPage = std::max(1, count_per_page(w, count));
        if (int(wp) < st->top)
            scroll_to(h, w, st, int(wp));
        else if (int(wp) >= st->top + perPage)
            scroll_to(h, w, st, int(wp) - perPage + 1);
        return TRUE;
    }
    case LVM_SCROLL: {
        // The report view scrolls by whole rows: dy is taken to the nearest row.
        if (!report_view(w))
            return TRUE;
        const int rh = row_height(w), dy = int(lp);
        scroll_to(h, w, st, st->top + (dy >= 0 ? dy + rh / 2 : dy - rh / 2) / rh);
        if ((st = lv_state(h)) && int(wp))
            scroll_sideways(h, w, st, st->left + int(wp));
        return TRUE;
    }
    case LVM_GETTOPINDEX:
        return report_view(w) ? st->top : 0;
    case LVM_GETCOUNTPERPAGE:
        return count_per_page(w, count);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = st->exStyle;
        const DWORD mask = wp ? DWORD(wp) : ~0u;
        st->exStyle = (old & ~mask) | (DWORD(lp) & mask);
        if (st->header) {
            const LONG_PTR hs = GetWindowLongPtrW(st->header, GWL_STYLE);
            SetWindowLongPtrW(st->header, GWL_STYLE,
                              (st->exStyle & LVS_EX_HEADERDRAGDROP) ? hs | HDS_DRAGDROP : hs & ~LONG_PTR(HDS_DRAGDROP));
        }
        // Turning check boxes on gives every item an unchecked box; off takes them away.
        if ((st->exStyle ^ old) & LVS_EX_CHECKBOXES)
            for (LvItem& it : st->items)
                it.state = (it.state & ~LVIS_STATEIMAGEMASK) |
                           ((st->exStyle & LVS_EX_CHECKBOXES) ? INDEXTOSTATEIMAGEMASK(1) : 0);
        InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return st->exStyle;
    case LVM_SETIMAGELIST: {
        if (wp > LVSIL_STATE)
            return 0;
        const HANDLE old = st->images[wp];
        st->images[wp] = HANDLE(lp);
        return LRESULT(old);
    }
    case LVM_GETIMAGELIST:
        return wp <= LVSIL_STATE ? LRESULT(st->images[wp]) : 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        if (w->style & LVS_OWNERDRAWFIXED) {
            // Owner-drawn rows: the parent draws each whole row, over the list's own background.
            if (st->bk != CLR_NONE)
                fill_rect(ps.hdc, RECT{0, 0, LONG(client_width(w)), LONG(client_height(w))}, color_or(st->bk, COLOR_WINDOW));
            for (int k = 0; (st = lv_state(h)) && k < int(st->items.size()); ++k) {
                if (scrolled_out(w, st, k))
                    continue;
                RECT r;
                SendMessageW(h, LVM_GETITEMRECT, k, LPARAM(&r));
                const UINT s = st->items[k].state;
                DRAWITEMSTRUCT dis{ODT_LISTVIEW, UINT(w->id), UINT(k), ODA_DRAWENTIRE,
                                   ((s & LVIS_SELECTED) ? UINT(ODS_SELECTED) : 0u) |
                                       ((s & LVIS_FOCUSED) ? UINT(ODS_FOCUS) : 0u),
                                   h, ps.hdc, r, ULONG_PTR(st->items[k].param)};
                if (const HWND parent = notify_target(h))
                    SendMessageW(parent, WM_DRAWITEM, WPARAM(w->id), LPARAM(&dis));
            }
        } else {
            if (const HWND parent = notify_target(h))
                SendMessageW(parent, WM_CTLCOLORLISTBOX, WPARAM(ps.hdc), LPARAM(h));
            if (lv_state(h))
                paint_items(h, w, ps.hdc);
        }
        EndPaint(h, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace

// Whatever a message changed (rows, the view, the size, the top row), the scroll bar follows it.
LRESULT listview_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    const LRESULT r = list_view_proc(h, msg, wp, lp);
    if (msg != WM_PAINT && msg != WM_NCDESTROY)
        sync_scroll_bar(h);
    return r;
}

}  // namespace user
