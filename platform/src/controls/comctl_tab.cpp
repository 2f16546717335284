// The tab control: one row of tabs over a display area. A user's choice asks the parent first
// (TCN_SELCHANGING, which may refuse) and reports it after (TCN_SELCHANGE); a choice made by code
// notifies nothing. Tabs wider together than the control scroll: a pair of arrows (an up-down control,
// child id 1) stands at the right end of the row, and the chosen tab is brought into view.
#include <algorithm>

#include "comctl_internal.h"
#include "plat/fonts.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"

namespace user {

namespace {

struct TabItem {
    std::u16string text;
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
};

struct TabState : CtrlState {
    std::vector<TabItem> items;
    int cur = -1, focus = -1;
    HANDLE imageList = nullptr;
    HWND tooltips = nullptr;
    HWND ownTips = nullptr;  // made for TCS_TOOLTIPS; destroyed with the control
    int tipTools = 0;        // tools it holds, one per tab, by the tab's index
    int first = 0;           // the leftmost tab in view while the row is scrolled
    HWND arrows = nullptr;   // the scroll arrows, made when the tabs first overflow
    mutable std::vector<int> widths;  // each tab's width, measured again after any change of texts, pictures or font
    void describe(PlatWindowState& s) const override
    {
        s.nSelected = cur;
        s.nItems = int(items.size());
    }
    bool item(int i, std::u16string& text, ULONG_PTR& data, bool& sel) const override
    {
        if (i < 0 || i >= int(items.size()))
            return false;
        text = items[i].text;
        data = ULONG_PTR(items[i].param);
        sel = i == cur;
        return true;
    }
};

// Tabs run left to right along the top, each as wide as its text with a margin on both sides.
int row_height(const Window* w) { return font_char_size(w->font).cy + 8; }

// A tab with a picture from the control's image list is wider by the picture and a gap.
int picture_width(const TabState& st, int i)
{
    int cx = 0, cy = 0;
    if (st.items[i].image < 0 || !st.imageList || !ImageList_GetIconSize(HIMAGELIST(st.imageList), &cx, &cy))
        return 0;
    return cx + 4;
}

// The font the tabs are drawn in: the control's own, else the system's GUI font. The caller deletes
// it when it differs from the window's handle.
HFONT tab_font(const Window* w)
{
    return w->font ? drawing_font(w->font) : HFONT(GetStockObject(DEFAULT_GUI_FONT));
}

void release_font(const Window* w, HFONT f)
{
    if (f && f != w->font && f != HFONT(GetStockObject(DEFAULT_GUI_FONT)))
        DeleteObject(f);
}

// Each tab is as wide as its text's extent in the font it is drawn in, so that no label is cut
// however its letters run.
const std::vector<int>& tab_widths(const Window* w, const TabState& st)
{
    std::vector<int>& widths = st.widths;
    if (widths.size() == st.items.size())
        return widths;
    widths.clear();
    const HDC dc = GetDC(nullptr);
    const HFONT font = tab_font(w);
    const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    for (int i = 0; i < int(st.items.size()); ++i) {
        const std::u16string& t = st.items[i].text;
        SIZE sz{};
        GetTextExtentPoint32W(dc, t.c_str(), int(t.size()), &sz);
        widths.push_back(int(sz.cx) + 12 + picture_width(st, i));
    }
    if (old)
        SelectObject(dc, old);
    release_font(w, font);
    ReleaseDC(nullptr, dc);
    return widths;
}

// Tabs left of the first in view lie at negative x, those past the strip beyond it: the row scrolls whole.
RECT item_rect(const Window* w, const TabState& st, int i)
{
    const std::vector<int>& widths = tab_widths(w, st);
    const int first = std::min(st.first, int(widths.size()));
    int x = 2;
    for (int k = std::min(i, first); k < std::max(i, first); ++k)
        x += i < first ? -widths[k] : widths[k];
    return RECT{x, 2, x + widths[i], 2 + row_height(w)};
}

// The arrows: two square buttons side by side, as high as a tab less its top line.
SIZE arrows_size(const Window* w)
{
    const int side = row_height(w) - 2;
    return SIZE{2 * side, side};
}

bool scrolled_row(const TabState& st)
{
    const Window* a = st.arrows ? win(st.arrows) : nullptr;
    return a && (a->style & WS_VISIBLE);
}

// The part of the row that shows tabs: the whole width, or what the arrows leave of it.
LONG strip_width(const Window* w, const TabState& st)
{
    const LONG cw = client_width(w);
    return scrolled_row(st) ? std::max<LONG>(0, cw - arrows_size(w).cx - 2) : cw;
}

// The first tab from which the rest of the row fits the strip.
int last_first(const Window* w, const TabState& st)
{
    const std::vector<int>& widths = tab_widths(w, st);
    const LONG strip = strip_width(w, st);
    int n = int(widths.size()), f = n - 1, run = n ? widths[n - 1] : 0;
    while (f > 0 && 2 + run + widths[f - 1] <= strip)
        run += widths[--f];
    return std::max(f, 0);
}

// Shows the arrows while the tabs are wider together than the control and puts them on the row's scroll
// position; without them the row starts at the first tab.
void layout_row(HWND h)
{
    Window* w;
    TabState* st = control_state<TabState>(h, &w);
    if (!st)
        return;
    const std::vector<int>& widths = tab_widths(w, *st);
    LONG total = 2;
    for (int x : widths)
        total += x;
    const LONG cw = client_width(w);
    if (total <= cw) {
        if (st->arrows)
            ShowWindow(st->arrows, SW_HIDE);
        st->first = 0;
        return;
    }
    const SIZE a = arrows_size(w);
    if (!st->arrows) {
        const HWND ud = CreateWindowExW(0, UPDOWN_CLASSW, nullptr, WS_CHILD | UDS_HORZ, 0, 0, a.cx, a.cy, h,
                                        reinterpret_cast<HMENU>(1), w->inst, nullptr);
        if (!(st = control_state<TabState>(h, &w)) || !ud)
            return;
        st->arrows = ud;
    }
    const HWND arrows = st->arrows;
    MoveWindow(arrows, std::max<LONG>(0, cw - a.cx), 2, a.cx, a.cy, FALSE);
    ShowWindow(arrows, SW_SHOWNA);
    if (!(st = control_state<TabState>(h, &w)) || st->arrows != arrows)
        return;
    st->first = std::clamp(st->first, 0, last_first(w, *st));
    SendMessageW(st->arrows, UDM_SETRANGE32, 0, last_first(w, *st));
    SendMessageW(st->arrows, UDM_SETPOS32, 0, st->first);
}

// Scrolls the row so that tab i lies whole in the strip, as far as the strip holds it.
void bring_into_view(HWND h, int i)
{
    Window* w;
    TabState* st = control_state<TabState>(h, &w);
    if (!st || !scrolled_row(*st) || i < 0 || i >= int(st->items.size()))
        return;
    if (i < st->first)
        st->first = i;
    const LONG strip = strip_width(w, *st);
    while (st->first < i && item_rect(w, *st, i).right > strip)
        ++st->first;
    SendMessageW(st->arrows, UDM_SETPOS32, 0, st->first);
}

void fill(HDC dc, RECT r, int sysColor)
{
    const HBRUSH b = CreateSolidBrush(GetSysColor(sysColor));
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// The face, the frame of the display area, then each tab: framed, the current one on the window
// colour and joined to the area below, its picture at the left and its text after it; the focus box
// on the focused tab while the control has the focus.
void paint(HWND h, Window* w, HDC dc)
{
    const TabState* st = state<TabState>(h);
    const LONG cw = client_width(w), ch = client_height(w);
    fill(dc, RECT{0, 0, cw, ch}, COLOR_BTNFACE);
    const HBRUSH edge = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    const int top = 2 + row_height(w);
    if (!(w->style & TCS_BUTTONS)) {
        RECT area{0, top, cw, ch};
        FrameRect(dc, &area, edge);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    const HFONT font = tab_font(w);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    const HIMAGELIST il = HIMAGELIST(st->imageList);
    // Tabs scrolled out of the strip are cut at its ends; the arrows paint themselves beside it.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, 0, 0, strip_width(w, *st), ch);
    for (int i = 0; i < int(st->items.size()); ++i) {
        RECT r = item_rect(w, *st, i);
        const bool cur = i == st->cur;
        if (cur)
            fill(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom + 1}, COLOR_WINDOW);
        FrameRect(dc, &r, edge);
        if (cur)
            fill(dc, RECT{r.left + 1, r.bottom - 1, r.right - 1, r.bottom + 1}, COLOR_WINDOW);
        RECT text{r.left + 6, r.top, r.right - 6, r.bottom};
        if (const int pw = picture_width(*st, i)) {
            int cx = 0, cy = 0;
            ImageList_GetIconSize(il, &cx, &cy);
            ImageList_Draw(il, st->items[i].image, dc, text.left, r.top + (r.bottom - r.top - cy) / 2, ILD_NORMAL);
            text.left += pw;
        }
        const std::u16string& t = st->items[i].text;
        DrawTextW(dc, t.c_str(), int(t.size()), &text, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
        if (i == st->focus && GetFocus() == h) {
            RECT box{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
            DrawFocusRect(dc, &box);
        }
    }
    RestoreDC(dc, saved);
    SelectObject(dc, oldFont);
    release_font(w, font);
    DeleteObject(edge);
}

int hit(const Window* w, const TabState& st, POINT pt)
{
    if (pt.x >= strip_width(w, st))
        return -1;
    for (int i = 0; i < int(st.items.size()); ++i) {
        const RECT r = item_rect(w, st, i);
        if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom)
            return i;
    }
    return -1;
}

void from_item(TabItem& it, const TCITEMW& ti)
{
    if ((ti.mask & TCIF_TEXT) && ti.pszText)
        it.text = text_of(ti.pszText);
    if (ti.mask & TCIF_IMAGE)
        it.image = ti.iImage;
    if (ti.mask & TCIF_PARAM)
        it.param = ti.lParam;
    if (ti.mask & TCIF_STATE)
        it.state = (it.state & ~ti.dwStateMask) | (ti.dwState & ti.dwStateMask);
}

// The own tooltip's tools follow the tabs: one per tab over its rectangle, its text asked of the
// parent (through the control) when it shows.
void sync_tips(HWND h)
{
    Window* w;
    TabState* st = control_state<TabState>(h, &w);
    if (!st || !st->ownTips || !IsWindow(st->ownTips))
        return;
    const HWND tt = st->ownTips;
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = h;
    for (int i = 0; i < st->tipTools; ++i) {
        ti.uId = UINT_PTR(i);
        SendMessageW(tt, TTM_DELTOOLW, 0, LPARAM(&ti));
    }
    st->tipTools = 0;
    ti.lpszText = LPSTR_TEXTCALLBACKW;
    for (int i = 0; i < int(st->items.size()); ++i) {
        ti.uId = UINT_PTR(i);
        ti.rect = item_rect(w, *st, i);
        if (SendMessageW(tt, TTM_ADDTOOLW, 0, LPARAM(&ti)))
            st->tipTools = i + 1;
    }
}

// After any change of the tabs or of the control's size: the arrows and the scroll position, then the tips.
void rows_changed(HWND h)
{
    layout_row(h);
    sync_tips(h);
}

}  // namespace

bool tab_user_select(HWND tab, int item)
{
    Window* w;
    TabState* st = control_state<TabState>(tab, &w);
    if (!st || (w->style & WS_DISABLED) || item < 0 || item >= int(st->items.size()))
        return false;
    if (item == st->cur)
        return true;
    NMHDR hdr{};
    if (send_notify(tab, &hdr, TCN_SELCHANGING))
        return true;  // the parent keeps the current tab
    if (!(st = state<TabState>(tab)) || item >= int(st->items.size()))
        return false;
    st->cur = st->focus = item;
    bring_into_view(tab, item);
    sync_tips(tab);
    InvalidateRect(tab, nullptr, TRUE);
    send_notify(tab, &hdr, TCN_SELCHANGE);
    return true;
}

LRESULT tab_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w;
    TabState* st = control_state<TabState>(h, &w);
    if (!st)
        return w ? DefWindowProcW(h, msg, wp, lp) : 0;
    // The tooltip given with TCM_SETTOOLTIPS sees the mouse over the tabs, so that tips of the tabs show.
    if (msg >= WM_MOUSEMOVE && msg <= WM_MOUSEWHEEL && st->tooltips && IsWindow(st->tooltips)) {
        const MSG m{h, msg, wp, lp, 0, {}};
        SendMessageW(st->tooltips, TTM_RELAYEVENT, 0, LPARAM(&m));
        if (!(st = control_state<TabState>(h, &w)))
            return 0;
    }
    const int count = int(st->items.size());
    switch (msg) {
    case WM_CREATE:
        if (w->style & TCS_TOOLTIPS) {
            const HWND tt = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP, 0, 0, 0, 0, h,
                                            nullptr, w->inst, nullptr);
            if ((st = state<TabState>(h)))
                st->tooltips = st->ownTips = tt;
        }
        return 0;
    case WM_DESTROY:
        if (st->ownTips) {
            const HWND tt = st->ownTips;
            st->ownTips = nullptr;
            if (st->tooltips == tt)
                st->tooltips = nullptr;
            DestroyWindow(tt);
        }
        return DefWindowProcW(h, msg, wp, lp);
    case WM_SETFONT: {
        st->widths.clear();
        const LRESULT r = DefWindowProcW(h, msg, wp, lp);
        rows_changed(h);
        return r;
    }
    case WM_SIZE:
        rows_changed(h);
        return DefWindowProcW(h, msg, wp, lp);
    case WM_HSCROLL:
        // The arrows scroll the row; the chosen tab stays chosen, in view or not.
        if (HWND(lp) == st->arrows && LOWORD(wp) == SB_THUMBPOSITION) {
            st->first = std::clamp(int(SHORT(HIWORD(wp))), 0, last_first(w, *st));
            sync_tips(h);
            InvalidateRect(h, nullptr, TRUE);
        }
        return 0;
    case WM_NOTIFY: {
        // The tab tips' texts are the parent's to give.
        const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
        if (hdr && hdr->code == TTN_GETDISPINFOW)
            if (const HWND parent = notify_target(h))
                return SendMessageW(parent, WM_NOTIFY, wp, lp);
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: {
        const int i = hit(w, *st, POINT{SHORT(LOWORD(lp)), SHORT(HIWORD(lp))});
        if (i >= 0)
            tab_user_select(h, i);
        return 0;
    }
    case WM_KEYDOWN: {
        NMTCKEYDOWN kd{};
        kd.wVKey = WORD(wp);
        kd.flags = UINT(lp);
        send_notify(h, &kd.hdr, TCN_KEYDOWN);
        if (!(st = state<TabState>(h)))
            return 0;
        if (wp == VK_LEFT && st->cur > 0)
            tab_user_select(h, st->cur - 1);
        else if (wp == VK_RIGHT && st->cur + 1 < int(st->items.size()))
            tab_user_select(h, st->cur + 1);
        return 0;
    }
    case TCM_INSERTITEMW: {
        if (!lp || int(wp) < 0)
            return -1;
        const int at = std::min(int(wp), count);
        TabItem it;
        from_item(it, *reinterpret_cast<const TCITEMW*>(lp));
        st->items.insert(st->items.begin() + at, std::move(it));
        st->widths.clear();
        // The first tab is the current one; later ones keep the current tab where it was.
        if (st->cur < 0)
            st->cur = 0;
        else if (at <= st->cur)
            ++st->cur;
        InvalidateRect(h, nullptr, TRUE);
        rows_changed(h);
        return at;
    }
    case TCM_SETITEMW:
        if (int(wp) < 0 || int(wp) >= count || !lp)
            return FALSE;
        from_item(st->items[wp], *reinterpret_cast<const TCITEMW*>(lp));
        st->widths.clear();
        InvalidateRect(h, nullptr, TRUE);
        rows_changed(h);
        return TRUE;
    case TCM_GETITEMW: {
        if (int(wp) < 0 || int(wp) >= count || !lp)
            return FALSE;
        auto* ti = reinterpret_cast<TCITEMW*>(lp);
        const TabItem& it = st->items[wp];
        if ((ti->mask & TCIF_TEXT) && ti->pszText)
            copy_text(it.text, ti->pszText, ti->cchTextMax);
        if (ti->mask & TCIF_IMAGE)
            ti->iImage = it.image;
        if (ti->mask & TCIF_PARAM)
            ti->lParam = it.param;
        if (ti->mask & TCIF_STATE)
            ti->dwState = it.state & ti->dwStateMask;
        return TRUE;
    }
    case TCM_DELETEITEM: {
        if (int(wp) < 0 || int(wp) >= count)
            return FALSE;
        st->items.erase(st->items.begin() + wp);
        st->widths.clear();
        if (int(wp) == st->cur)
            st->cur = -1;
        else if (int(wp) < st->cur)
            --st->cur;
        st->focus = st->cur;
        InvalidateRect(h, nullptr, TRUE);
        rows_changed(h);
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        st->items.clear();
        st->widths.clear();
        st->cur = st->focus = -1;
        InvalidateRect(h, nullptr, TRUE);
        rows_changed(h);
        return TRUE;
    case TCM_GETITEMCOUNT:
        return count;
    case TCM_GETROWCOUNT:
        return count ? 1 : 0;
    case TCM_GETCURSEL:
        return st->cur;
    case TCM_SETCURSEL: {
        if (int(wp) < 0 || int(wp) >= count)
            return -1;
        const int old = st->cur;
        st->cur = st->focus = int(wp);
        bring_into_view(h, st->cur);
        sync_tips(h);
        InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case TCM_GETCURFOCUS:
        return st->focus;
    case TCM_SETCURFOCUS:
        if (int(wp) >= 0 && int(wp) < count)
            st->focus = int(wp);
        return 0;
    case TCM_GETITEMRECT:
        if (int(wp) < 0 || int(wp) >= count || !lp)
            return FALSE;
        *reinterpret_cast<RECT*>(lp) = item_rect(w, *st, int(wp));
        return TRUE;
    case TCM_HITTEST: {
        if (!lp)
            return -1;
        auto* ht = reinterpret_cast<TCHITTESTINFO*>(lp);
        const int i = hit(w, *st, ht->pt);
        ht->flags = i < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
        return i;
    }
    case TCM_ADJUSTRECT: {
        // The display area lies below the row of tabs inside a thin frame; wp asks the other way.
        if (!lp)
            return 0;
        RECT& r = *reinterpret_cast<RECT*>(lp);
        const int s = wp ? -1 : 1;
        r.left += s * 4;
        r.right -= s * 4;
        r.top += s * (row_height(w) + 4);
        r.bottom -= s * 4;
        return 0;
    }
    case TCM_SETIMAGELIST: {
        const HANDLE old = st->imageList;
        st->imageList = HANDLE(lp);
        st->widths.clear();
        InvalidateRect(h, nullptr, TRUE);
        rows_changed(h);  // the tabs' widths may have changed
        return LRESULT(old);
    }
    case TCM_GETIMAGELIST:
        return LRESULT(st->imageList);
    case TCM_SETTOOLTIPS:
        st->tooltips = HWND(wp);
        return 0;
    case TCM_GETTOOLTIPS:
        return LRESULT(st->tooltips);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        if (const HWND parent = notify_target(h))
            SendMessageW(parent, WM_CTLCOLORSTATIC, WPARAM(ps.hdc), LPARAM(h));
        if (state<TabState>(h))
            paint(h, w, ps.hdc);
        EndPaint(h, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace user
