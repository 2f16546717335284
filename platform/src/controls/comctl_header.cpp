// The header control: a row of titled, sized items, laid out in an order of their own. With
// HDS_BUTTONS a click on an item is reported to the parent (HDN_ITEMCLICKW); a divider dragged
// with the mouse resizes the item before it, and with HDS_DRAGDROP an item dragged elsewhere
// moves there, each step asked of the parent first. The list view keeps one over its report
// columns.
#include <algorithm>

#include "comctl_internal.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"

namespace user {

namespace {

// One item, named in messages and notifications by its index in HeaderState::items; where it
// stands on screen is held apart, in HeaderState::order.
struct HdItem {
    std::u16string text;
    // Width in pixels, never negative: write() raises a negative value to 0.
    int cxy = 0;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM param = 0;
    int image = 0;
};

// What the mouse is doing since the button went down.
enum class Press { none, item, track, drag };

// The control's state, kept per window. A parent called through a notification may delete items or
// destroy the window, so a pointer to this is fetched again with state() after a call that reaches
// the parent.
struct HeaderState : CtrlState {
    std::vector<HdItem> items;
    // Holds every index of items exactly once. Inserting, deleting and reordering must keep that,
    // because the erase(find(...)) calls assume the index is found.
    std::vector<int> order;  // item indexes, left to right
    int margin = -1;         // the bitmap margin; -1 until set: three edges
    HANDLE images = nullptr;
    // Goes from none to track on a divider, or from none to item and then drag on an item with
    // HDS_DRAGDROP; end_press or a lost capture sets it back to none.
    Press press = Press::none;
    int pressed = -1;        // the item pressed, tracked or dragged
    int downX = 0;
    int trackWidth = 0;
    void describe(PlatWindowState& s) const override { s.nItems = int(items.size()); }
    // Answers false for an index out of range. A header has no selection, so sel comes back false.
    bool item(int i, std::u16string& text, ULONG_PTR& data, bool& sel) const override
    {
        if (i < 0 || i >= int(items.size()))
            return false;
        text = items[i].text;
        data = ULONG_PTR(items[i].param);
        sel = false;
        return true;
    }
};

constexpr int kDividerSlop = 4;  // pixels either side of a divider that grab it
constexpr int kDragStart = 5;    // pixels the mouse moves before a press becomes a drag

// Copies only the fields named in the mask. A resource id or LPSTR_TEXTCALLBACKW in place of a
// string leaves the text as it was. HDI_ORDER is not handled here, since the order belongs to the
// whole header: the callers apply it.
void write(HdItem& it, const HDITEMW& in)
{
    if ((in.mask & HDI_TEXT) && in.pszText && !IS_INTRESOURCE(in.pszText) && in.pszText != LPSTR_TEXTCALLBACKW)
        it.text = text_of(in.pszText);
    if (in.mask & HDI_WIDTH)
        it.cxy = std::max(0, in.cxy);
    if (in.mask & HDI_FORMAT)
        it.fmt = in.fmt;
    if (in.mask & HDI_LPARAM)
        it.param = in.lParam;
    if (in.mask & HDI_IMAGE)
        it.image = in.iImage;
}

// The reverse of order[place]: with the order {2, 0, 1}, item 0 is at place 1. Answers -1 for an
// index not in the order.
int place_of(const HeaderState& st, int i)
{
    const auto it = std::find(st.order.begin(), st.order.end(), i);
    return it == st.order.end() ? -1 : int(it - st.order.begin());
}

// Fills the fields the caller's mask asks for; the text needs a buffer with a positive cchTextMax.
// Index i must already be checked.
void read(const HeaderState& st, int i, HDITEMW& out)
{
    const HdItem& it = st.items[i];
    if ((out.mask & HDI_TEXT) && out.pszText && out.cchTextMax > 0)
        copy_text(it.text, out.pszText, out.cchTextMax);
    if (out.mask & HDI_WIDTH)
        out.cxy = it.cxy;
    if (out.mask & HDI_FORMAT)
        out.fmt = it.fmt;
    if (out.mask & HDI_LPARAM)
        out.lParam = it.param;
    if (out.mask & HDI_IMAGE)
        out.iImage = it.image;
    if (out.mask & HDI_ORDER)
        out.iOrder = place_of(st, i);
}

// Item i's left edge: the widths of the items before it in the order.
int left_of(const HeaderState& st, int i)
{
    int left = 0;
    for (int k : st.order) {
        if (k == i)
            break;
        left += st.items[k].cxy;
    }
    return left;
}

// Each item covers its left edge but not its right one, so neighbours never both match and a
// zero-width item is never found. Answers -1 left of the first item or past the last.
int item_at(const HeaderState& st, int x)
{
    int left = 0;
    for (int k : st.order) {
        if (x >= left && x < left + st.items[k].cxy)
            return k;
        left += st.items[k].cxy;
    }
    return -1;
}

// The item whose right divider is at x, the rightmost when dividers meet (a zero-width item).
int divider_at(const HeaderState& st, int x)
{
    int right = 0, found = -1;
    for (int k : st.order) {
        right += st.items[k].cxy;
        // With widths 50, 0 and 30 the dividers lie at 50, 50 and 80. At x = 52 both the first and
        // second item match and the second is kept, so an item shrunk to nothing can be pulled
        // open again.
        if (x >= right - kDividerSlop && x <= right + kDividerSlop)
            found = k;
    }
    return found;
}

// Sends a header notification and returns the parent's answer; the callers that ask permission
// take nonzero as a refusal. The parent gets the caller's own HDITEMW and can write to it, and it
// is null for news that carries no item data.
LRESULT notify(HWND h, UINT code, int i, int button, HDITEMW* it)
{
    NMHEADERW nm{};
    nm.iItem = i;
    nm.iButton = button;
    nm.pitem = it;
    return send_notify(h, &nm.hdr, code);
}

// Changes item i as `in` says, asking the parent first; false when it refused.
bool change_item(HWND h, int i, const HDITEMW& in)
{
    // The parent is shown a copy, so what it writes there does not alter the change that is
    // applied.
    HDITEMW copy = in;
    if (notify(h, HDN_ITEMCHANGINGW, i, 0, &copy))
        return false;
    // The parent may have destroyed the header or deleted items while it was asked, so both the
    // state and the index are checked again.
    HeaderState* st = state<HeaderState>(h);
    if (!st || i >= int(st->items.size()))
        return false;
    write(st->items[i], in);
    InvalidateRect(h, nullptr, TRUE);
    // The copy is refreshed, as the parent may have written to it during the first notification.
    copy = in;
    notify(h, HDN_ITEMCHANGEDW, i, 0, &copy);
    return true;
}

void set_order(HeaderState& st, const int* order, int n)
{
    st.order.assign(order, order + n);
}

void fill(HDC dc, RECT r, COLORREF c)
{
    const HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// The face, then each item: its picture (HDF_IMAGE) at the left after the bitmap margin, or right
// after its text with HDF_BITMAP_ON_RIGHT, its text aligned as its format says, and a divider.
void paint(HWND h, Window* w, HDC dc)
{
    HeaderState* st = state<HeaderState>(h);
    const int height = client_height(w);
    fill(dc, RECT{0, 0, LONG(client_width(w)), LONG(height)}, GetSysColor(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    const HGDIOBJ oldFont = SelectObject(dc, w->font ? HGDIOBJ(w->font) : GetStockObject(DEFAULT_GUI_FONT));
    // An unset margin is worked out on each use: with edges 2 pixels wide it is 6.
    const int margin = st->margin < 0 ? 3 * GetSystemMetrics(SM_CXEDGE) : st->margin;
    const HIMAGELIST il = HIMAGELIST(st->images);
    int icx = 0, icy = 0;
    if (!il || !ImageList_GetIconSize(il, &icx, &icy))
        icx = icy = 0;
    int left = 0;
    for (int k : st->order) {
        const HdItem& it = st->items[k];
        RECT r{left, 0, left + it.cxy, height};
        left += it.cxy;
        // The divider is the item's last pixel column; the text box below stops one pixel earlier
        // to leave it free.
        fill(dc, RECT{r.right - 1, 0, r.right, height}, GetSysColor(COLOR_BTNSHADOW));
        RECT text{r.left + margin, 0, r.right - 1 - margin, height};
        // Without an image list, or one whose size cannot be read, icx is 0 and the item is drawn
        // as text alone.
        const bool picture = (it.fmt & HDF_IMAGE) && icx && it.image >= 0;
        // For an item 100 wide at 0 with margin 6 and a 16-pixel picture, the picture goes at 6
        // and the text starts at 6 + 16 + 6 = 28.
        if (picture && !(it.fmt & HDF_BITMAP_ON_RIGHT)) {
            ImageList_Draw(il, it.image, dc, text.left, (height - icy) / 2, ILD_NORMAL);
            text.left += icx + margin;
        }
        // The room is taken off before the text is drawn, so that a long title ends in an ellipsis
        // instead of running under the picture.
        if (picture && (it.fmt & HDF_BITMAP_ON_RIGHT))
            text.right -= icx + margin;
        const UINT align = (it.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                           : (it.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                                      : DT_LEFT;
        const UINT fmt = align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
        DrawTextW(dc, it.text.c_str(), int(it.text.size()), &text, fmt);
        if (picture && (it.fmt & HDF_BITMAP_ON_RIGHT)) {
            // Right after the text as it lies.
            RECT ext = text;
            DrawTextW(dc, it.text.c_str(), int(it.text.size()), &ext, fmt | DT_CALCRECT);
            // The measured width is capped at the box, since a shortened title takes no more than
            // that.
            LONG tw = std::min(ext.right - ext.left, text.right - text.left);
            LONG tx = align == DT_RIGHT    ? text.right - tw
                      : align == DT_CENTER ? text.left + (text.right - text.left - tw) / 2
                                           : text.left;
            // In an item 100 wide at 0 with margin 6, a left-aligned text of 30 puts a 16-pixel
            // picture at 6 + 30 + 6 = 42. The limit, here 100 - 1 - 16 = 83, keeps it off the
            // divider, and the next line keeps it from starting left of the item.
            const int x = std::min<int>(tx + tw + margin, r.right - 1 - icx);
            ImageList_Draw(il, it.image, dc, std::max<int>(x, r.left), (height - icy) / 2, ILD_NORMAL);
        }
    }
    SelectObject(dc, oldFont);
}

// The press is cleared before the capture is released, because ReleaseCapture sends
// WM_CAPTURECHANGED back into header_proc, which then finds nothing to cancel.
void end_press(HWND h, HeaderState* st)
{
    st->press = Press::none;
    st->pressed = -1;
    if (GetCapture() == h)
        ReleaseCapture();
}

}  // namespace

LRESULT header_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w;
    HeaderState* st = control_state<HeaderState>(h, &w);
    if (!st)
        return w ? DefWindowProcW(h, msg, wp, lp) : 0;
    const int count = int(st->items.size());
    // Signed, because a captured mouse can be left of the window and give a negative x. It has
    // meaning only in the mouse messages.
    const int x = SHORT(LOWORD(lp));
    switch (msg) {
    case HDM_GETITEMCOUNT:
        return count;
    case HDM_INSERTITEMW: {
        if (!lp || int(wp) < 0)
            return -1;
        const auto& in = *reinterpret_cast<const HDITEMW*>(lp);
        HdItem it;
        write(it, in);
        const int at = std::min(int(wp), count);
        st->items.insert(st->items.begin() + at, std::move(it));
        // Indexes at or after the new item move up by one before it joins the order. Inserting at
        // 1 into the order {2, 0, 1} first gives {3, 0, 2}, then {3, 1, 0, 2} when no HDI_ORDER is
        // given.
        for (int& k : st->order)
            k += k >= at;
        const int place = (in.mask & HDI_ORDER) ? std::clamp(in.iOrder, 0, count) : std::min(at, count);
        st->order.insert(st->order.begin() + place, at);
        InvalidateRect(h, nullptr, TRUE);
        return at;
    }
    case HDM_DELETEITEM:
        if (int(wp) < 0 || int(wp) >= count)
            return FALSE;
        st->items.erase(st->items.begin() + int(wp));
        st->order.erase(std::find(st->order.begin(), st->order.end(), int(wp)));
        // Closes the gap in the indexes: deleting item 0 from the order {2, 0, 1} leaves {2, 1},
        // which becomes {1, 0}.
        for (int& k : st->order)
            k -= k > int(wp);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case HDM_GETITEMW:
        if (!lp || int(wp) < 0 || int(wp) >= count)
            return FALSE;
        read(*st, int(wp), *reinterpret_cast<HDITEMW*>(lp));
        return TRUE;
    case HDM_SETITEMW: {
        if (!lp || int(wp) < 0 || int(wp) >= count)
            return FALSE;
        const auto& in = *reinterpret_cast<const HDITEMW*>(lp);
        if (!change_item(h, int(wp), in))
            return FALSE;
        // change_item has called the parent, so the state is fetched again before the order is
        // touched. The place is clamped after the item is taken out, so the largest one puts it
        // last.
        if ((in.mask & HDI_ORDER) && (st = state<HeaderState>(h)) && int(wp) < int(st->items.size())) {
            st->order.erase(std::find(st->order.begin(), st->order.end(), int(wp)));
            st->order.insert(st->order.begin() + std::clamp(in.iOrder, 0, int(st->order.size())), int(wp));
        }
        return TRUE;
    }
    case HDM_GETITEMRECT: {
        if (!lp || int(wp) < 0 || int(wp) >= count)
            return FALSE;
        const int left = left_of(*st, int(wp));
        *reinterpret_cast<RECT*>(lp) = RECT{left, 0, left + st->items[wp].cxy, client_height(w)};
        return TRUE;
    }
    case HDM_SETIMAGELIST: {
        // Only the handle is stored; the header does not destroy the old list but hands it back to
        // the caller.
        const HANDLE old = st->images;
        st->images = HANDLE(lp);
        InvalidateRect(h, nullptr, TRUE);
        return LRESULT(old);
    }
    case HDM_GETIMAGELIST:
        return LRESULT(st->images);
    case HDM_GETORDERARRAY: {
        // The caller's count must match exactly, as the array is filled with one int per item.
        if (!lp || int(wp) != count)
            return FALSE;
        std::copy(st->order.begin(), st->order.end(), reinterpret_cast<int*>(lp));
        return TRUE;
    }
    case HDM_SETORDERARRAY: {
        if (!lp || int(wp) != count)
            return FALSE;
        // Every item exactly once.
        const int* o = reinterpret_cast<const int*>(lp);
        // Sorted, a valid order reads 0, 1, 2 and so on: {2, 0, 1} passes, while {0, 0, 2} fails
        // at k = 1 and changes nothing.
        std::vector<int> sorted(o, o + count);
        std::sort(sorted.begin(), sorted.end());
        for (int k = 0; k < count; ++k)
            if (sorted[k] != k)
                return FALSE;
        set_order(*st, o, count);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case HDM_ORDERTOINDEX:
        // With the order {2, 0, 1}, place 0 gives item 2; a place out of range is returned
        // unchanged.
        return int(wp) >= 0 && int(wp) < count ? st->order[wp] : int(wp);
    case HDM_SETBITMAPMARGIN: {
        const int old = st->margin < 0 ? 3 * GetSystemMetrics(SM_CXEDGE) : st->margin;
        st->margin = std::max(0, int(wp));
        return old;
    }
    case HDM_GETBITMAPMARGIN:
        return st->margin < 0 ? 3 * GetSystemMetrics(SM_CXEDGE) : st->margin;
    case WM_LBUTTONDOWN: {
        if (w->style & WS_DISABLED)
            return 0;
        // Dividers are tried before items, so a press within the slop of one resizes and is not
        // taken as a click.
        const int div = divider_at(*st, x);
        if (div >= 0) {
            HDITEMW it{};
            it.mask = HDI_WIDTH;
            it.cxy = st->items[div].cxy;
            if (notify(h, HDN_BEGINTRACKW, div, 0, &it) || !(st = state<HeaderState>(h)))
                return 0;
            st->press = Press::track;
            st->pressed = div;
            st->trackWidth = st->items[div].cxy;
            SetCapture(h);
            return 0;
        }
        const int i = item_at(*st, x);
        if (i < 0)
            return 0;
        if (w->style & HDS_DRAGDROP) {
            // A press that may become a drag: the click waits for the button to come up.
            st->press = Press::item;
            st->pressed = i;
            st->downX = x;
            SetCapture(h);
            return 0;
        }
        // Without HDS_DRAGDROP there is no drag to wait for, so the click is reported as the
        // button goes down.
        if (w->style & HDS_BUTTONS)
            notify(h, HDN_ITEMCLICKW, i, 0, nullptr);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        // The second press of a double click comes here in place of WM_LBUTTONDOWN, so it starts
        // no tracking. Away from a divider it does nothing.
        const int div = divider_at(*st, x);
        if (div >= 0)
            notify(h, HDN_DIVIDERDBLCLICKW, div, 0, nullptr);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (st->press == Press::track) {
            HDITEMW it{};
            it.mask = HDI_WIDTH;
            // The width follows the pointer from the item's left edge: with that edge at 50, x =
            // 130 gives 80 and x = 30 gives 0.
            it.cxy = std::max(0, x - left_of(*st, st->pressed));
            const int i = st->pressed;
            if (notify(h, HDN_TRACKW, i, 0, &it)) {
                // The parent stopped the tracking where it was.
                if ((st = state<HeaderState>(h)))
                    end_press(h, st);
                return 0;
            }
            if (!(st = state<HeaderState>(h)))
                return 0;
            st->trackWidth = it.cxy;
            // With HDS_FULLDRAG the item is resized as the mouse moves, at the width the parent
            // may have adjusted in HDN_TRACKW; otherwise the new width waits for the button to
            // come up.
            if (w->style & HDS_FULLDRAG)
                change_item(h, i, it);
            return 0;
        }
        // Pressed at 40, the mouse may wander from 36 to 44 and still click; at 35 or 45 the drag
        // is offered to the parent. If it refuses, the press ends and the release reports no
        // click.
        if (st->press == Press::item && std::abs(x - st->downX) >= kDragStart) {
            if (notify(h, HDN_BEGINDRAG, st->pressed, 0, nullptr)) {
                if ((st = state<HeaderState>(h)))
                    end_press(h, st);
                return 0;
            }
            if ((st = state<HeaderState>(h)))
                st->press = Press::drag;
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        // Both are read first, since end_press resets them.
        const Press press = st->press;
        const int i = st->pressed;
        end_press(h, st);
        if (press == Press::track) {
            HDITEMW it{};
            it.mask = HDI_WIDTH;
            it.cxy = std::max(0, x - left_of(*st, i));
            notify(h, HDN_ENDTRACKW, i, 0, &it);
            // The width applied is the one left in `it` after HDN_ENDTRACKW, so the parent can
            // adjust it there; change_item then asks once more.
            if ((st = state<HeaderState>(h)) && i < int(st->items.size()))
                change_item(h, i, it);
        } else if (press == Press::item) {
            if (w->style & HDS_BUTTONS)
                notify(h, HDN_ITEMCLICKW, i, 0, nullptr);
        } else if (press == Press::drag) {
            // Dropped over an item: it takes that item's place; past the last, the last place.
            const int over = item_at(*st, x);
            HDITEMW it{};
            it.mask = HDI_ORDER;
            // The place is counted with the dragged item still in the order. Dragging item 0 onto
            // item 2 in {0, 1, 2} gives place 2; taking 0 out leaves {1, 2}, and putting it back
            // at 2 gives {1, 2, 0}.
            it.iOrder = over >= 0 ? place_of(*st, over) : (x < 0 ? 0 : count - 1);
            if (!notify(h, HDN_ENDDRAG, i, 0, &it) && (st = state<HeaderState>(h)) && i < int(st->items.size())) {
                st->order.erase(std::find(st->order.begin(), st->order.end(), i));
                st->order.insert(st->order.begin() + std::clamp(it.iOrder, 0, int(st->order.size())), i);
                InvalidateRect(h, nullptr, TRUE);
            }
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Another window took the capture: the press is dropped with no notification, and no width
        // or order is applied.
        if (HWND(lp) != h && st->press != Press::none) {
            st->press = Press::none;
            st->pressed = -1;
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        // The parent may prepare the DC, but its answer is not used, and paint() sets the text
        // colour and background mode itself afterwards.
        if (const HWND parent = notify_target(h))
            SendMessageW(parent, WM_CTLCOLORSTATIC, WPARAM(ps.hdc), LPARAM(h));
        // The parent may have destroyed the header in that call, so painting needs the state
        // again, while EndPaint runs either way to match BeginPaint.
        if ((st = state<HeaderState>(h)))
            paint(h, w, ps.hdc);
        EndPaint(h, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace user
