// The header control: a row of titled, sized items. With HDS_BUTTONS a click on an item is
// reported to the parent (HDN_ITEMCLICKW); the list view keeps one over its report columns.
#include <algorithm>

#include "comctl_internal.h"

namespace user {

namespace {

// One column of the header. It keeps no position: the left edge is the sum of the widths before
// it, so changing cxy shifts the later items by itself.
struct HdItem {
    std::u16string text;
    int cxy = 0;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM param = 0;
    int image = 0;
};

struct HeaderState : CtrlState {
    std::vector<HdItem> items;
    int margin = -1;  // the bitmap margin; -1 until set: three edges
    void describe(PlatWindowState& s) const override { s.nItems = int(items.size()); }
    // Reports one item for inspection, false when the index is out of range. sel is false because
    // a header has no selected item.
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

// Copies just the fields named in the mask, so the same code fills a new item and changes an old
// one. A resource id or the callback marker in pszText is no readable string and leaves the text
// alone; a negative width becomes 0.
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

// The reverse of write: the caller's mask picks the fields, and text needs a buffer with room.
void read(const HdItem& it, HDITEMW& out)
{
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
}

// Each item covers its left edge but not its right. With widths 50, 0 and 30, x = 50 gives item 2,
// as an empty item cannot be hit; x = 80 gives -1.
int item_at(const HeaderState& st, int x)
{
    int left = 0;
    for (int i = 0; i < int(st.items.size()); ++i) {
        if (x >= left && x < left + st.items[i].cxy)
            return i;
        left += st.items[i].cxy;
    }
    return -1;
}

}  // namespace

LRESULT header_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w;
    HeaderState* st = control_state<HeaderState>(h, &w);
    if (!st)
        return w ? DefWindowProcW(h, msg, wp, lp) : 0;
    // Taken before the message changes the list, so it is the old count that bounds the indices
    // below.
    const int count = int(st->items.size());
    switch (msg) {
    case HDM_GETITEMCOUNT:
        return count;
    case HDM_INSERTITEMW: {
        if (!lp || int(wp) < 0)
            return -1;
        HdItem it;
        write(it, *reinterpret_cast<const HDITEMW*>(lp));
        // An index past the end appends: with 3 items, 10 becomes 3.
        const int at = std::min(int(wp), count);
        st->items.insert(st->items.begin() + at, std::move(it));
        InvalidateRect(h, nullptr, TRUE);
        return at;
    }
    case HDM_DELETEITEM:
        if (int(wp) < 0 || int(wp) >= count)
            return FALSE;
        st->items.erase(st->items.begin() + int(wp));
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case HDM_GETITEMW:
        if (!lp || int(wp) < 0 || int(wp) >= count)
            return FALSE;
        read(st->items[wp], *reinterpret_cast<HDITEMW*>(lp));
        return TRUE;
    case HDM_SETITEMW:
        if (!lp || int(wp) < 0 || int(wp) >= count)
            return FALSE;
        write(st->items[wp], *reinterpret_cast<const HDITEMW*>(lp));
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case HDM_GETITEMRECT: {
        if (!lp || int(wp) < 0 || int(wp) >= count)
            return FALSE;
        int left = 0;
        for (int i = 0; i < int(wp); ++i)
            left += st->items[i].cxy;
        *reinterpret_cast<RECT*>(lp) = RECT{left, 0, left + st->items[wp].cxy, client_height(w)};
        return TRUE;
    }
    case HDM_SETBITMAPMARGIN: {
        // Reads the old margin before it is replaced. While unset it follows the edge metric, so
        // an edge of 2 gives 6; the clamp below means a set margin never returns to that state.
        const int old = st->margin < 0 ? 3 * GetSystemMetrics(SM_CXEDGE) : st->margin;
        st->margin = std::max(0, int(wp));
        return old;
    }
    case HDM_GETBITMAPMARGIN:
        return st->margin < 0 ? 3 * GetSystemMetrics(SM_CXEDGE) : st->margin;
    case WM_LBUTTONDOWN: {
        // SHORT keeps the sign of a position left of the window: 0xFFFF becomes -1 and hits no
        // item.
        const int i = item_at(*st, SHORT(LOWORD(lp)));
        if (i < 0 || !(w->style & HDS_BUTTONS) || (w->style & WS_DISABLED))
            return 0;
        NMHEADERW nm{};
        // Filled before the send, because the parent reads the item from this struct during the
        // call.
        nm.iItem = i;
        nm.iButton = 0;
        send_notify(h, &nm.hdr, HDN_ITEMCLICKW);
        return 0;
    }
    case WM_PAINT:
        paint_plain(h, WM_CTLCOLORSTATIC);
        return 0;
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace user
