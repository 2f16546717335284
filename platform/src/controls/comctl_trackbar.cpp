// The track bar: unlike a scroll bar it moves its own thumb on a user's action, then reports the
// move with WM_HSCROLL / WM_VSCROLL. Positions set by code report nothing.
#include <algorithm>

#include "comctl_internal.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"

namespace user {

namespace {

struct TrackState : CtrlState {
    int min = 0, max = 100, pos = 0;
    int line = 1, page = 20;
    int selStart = 0, selEnd = 0;
    std::vector<int> tics;
    int freq = 1;  // TBS_AUTOTICKS: a tick every this many positions
    HWND buddyLeft = nullptr, buddyRight = nullptr;
    bool dragging = false;
    void describe(PlatWindowState& s) const override { s.nSelected = pos; }
    int clamp(long long v) const { return int(std::clamp<long long>(v, min, std::max(min, max))); }
};

void report(HWND h, int code, int pos)
{
    Window* w = win(h);
    if (!w)
        return;
    const bool thumb = code == TB_THUMBPOSITION || code == TB_THUMBTRACK;
    if (const HWND parent = notify_target(h))
        SendMessageW(parent, (w->style & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL,
                     MAKELONG(WORD(code), WORD(thumb ? pos : 0)), LPARAM(h));
}

constexpr long long kMaxAutoTicks = 65536;

// TBS_AUTOTICKS keeps a tick every freq positions inside the range, as the range changes.
void auto_ticks(const Window* w, TrackState* st)
{
    if (!(w->style & TBS_AUTOTICKS))
        return;
    st->tics.clear();
    const int step = std::max(1, st->freq);
    // A range of millions would keep millions of ticks, far more than a control has pixels: past
    // kMaxAutoTicks there are none but the ends.
    if (((long long)st->max - st->min) / step > kMaxAutoTicks)
        return;
    for (long long v = (long long)st->min + step; v < st->max; v += step)
        st->tics.push_back(int(v));
}

void user_move(HWND h, TrackState* st, int code, long long to)
{
    const int old = st->pos;
    st->pos = st->clamp(to);
    if (st->pos != old)
        InvalidateRect(h, nullptr, TRUE);
    report(h, code, st->pos);
}

// The thumb's centre runs from kThumbEnd to the length less kThumbEnd: its half width and a
// small gap keep it inside the control at both ends.
constexpr int kThumbAlong = 11;
constexpr int kThumbGap = 2;
constexpr int kThumbEnd = kThumbAlong / 2 + kThumbGap;

struct Channel {
    bool vert;
    int first, span, across;
};

Channel channel_of(const Window* w)
{
    const bool vert = (w->style & TBS_VERT) != 0;
    const int length = vert ? client_height(w) : client_width(w);
    return {vert, kThumbEnd, std::max(0, length - 2 * kThumbEnd), vert ? client_width(w) : client_height(w)};
}

RECT oriented(const Channel& c, int along0, int along1, int across0, int across1)
{
    return c.vert ? RECT{across0, along0, across1, along1} : RECT{along0, across0, along1, across1};
}

// Tick marks run beside the thumb: below (right of) it by default, above (left of) it with TBS_TOP,
// on both sides with TBS_BOTH, none with TBS_NOTICKS. The thumb leaves them their room.
constexpr int kTickLength = 4;
constexpr int kTickRoom = kTickLength + 1;

struct TickSides {
    bool before, after;  // above / left of the thumb, below / right of it
};

TickSides tick_sides(DWORD style)
{
    if (style & TBS_NOTICKS)
        return {false, false};
    if (style & TBS_BOTH)
        return {true, true};
    return {(style & TBS_TOP) != 0, (style & TBS_TOP) == 0};
}

int along_of(const Channel& c, const TrackState& st, int pos)
{
    return c.first + (st.max > st.min ? int(((long long)pos - st.min) * c.span / ((long long)st.max - st.min)) : 0);
}

RECT thumb_rect(const Window* w, const TrackState& st)
{
    const Channel c = channel_of(w);
    const TickSides t = tick_sides(w->style);
    const int along0 = along_of(c, st, st.pos) - kThumbAlong / 2;
    const int across0 = kThumbGap + (t.before ? kTickRoom : 0);
    const int across1 = std::max(across0 + 1, c.across - kThumbGap - (t.after ? kTickRoom : 0));
    return oriented(c, along0, along0 + kThumbAlong, across0, across1);
}

// The background, the sunken channel the thumb slides along (the selection range lit in it with
// TBS_ENABLESELRANGE), a tick at both ends and at every tick the control keeps, and the raised thumb,
// pointed toward its ticks when they lie on one side.
void paint(const Window* w, const TrackState& st, HDC dc)
{
    const Channel c = channel_of(w);
    const RECT client{0, 0, client_width(w), client_height(w)};
    fill_rect(dc, client, GetSysColor(COLOR_BTNFACE));
    const RECT thumb = thumb_rect(w, st);
    const int mid = c.vert ? (thumb.left + thumb.right) / 2 : (thumb.top + thumb.bottom) / 2;
    const RECT channel = oriented(c, kThumbGap, c.first + c.span + kThumbEnd - kThumbGap, mid - 2, mid + 2);
    fill_rect(dc, channel, GetSysColor(COLOR_WINDOW));
    if ((w->style & TBS_ENABLESELRANGE) && st.selEnd > st.selStart) {
        const int a = along_of(c, st, std::clamp(st.selStart, st.min, st.max)),
                  b = along_of(c, st, std::clamp(st.selEnd, st.min, st.max));
        fill_rect(dc, oriented(c, a, b + 1, mid - 1, mid + 1), GetSysColor(COLOR_HIGHLIGHT));
    }
    draw_edge(dc, channel, false);

    const TickSides sides = tick_sides(w->style);
    std::vector<int> at{st.min, st.max};
    at.insert(at.end(), st.tics.begin(), st.tics.end());
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    std::vector<bool> drawn(size_t(c.first + c.span + 1), false);
    for (const int v : at) {
        const int a = along_of(c, st, std::clamp(v, st.min, st.max));
        if (a < 0 || size_t(a) >= drawn.size() || drawn[size_t(a)])
            continue;  // ticks closer than a pixel fall on one another
        drawn[size_t(a)] = true;
        if (sides.before)
            fill_rect(dc, oriented(c, a, a + 1, kThumbGap, kThumbGap + kTickLength), ink);
        if (sides.after)
            fill_rect(dc, oriented(c, a, a + 1, c.across - kThumbGap - kTickLength, c.across - kThumbGap), ink);
    }

    // The thumb: a raised box, its end toward the ticks drawn to a point.
    const bool pointed = sides.before != sides.after;
    const int tip = pointed ? kThumbAlong / 2 : 0;
    RECT body = thumb;
    if (pointed) {
        LONG& end = c.vert ? (sides.after ? body.right : body.left) : (sides.after ? body.bottom : body.top);
        end += sides.after ? -tip : tip;
    }
    const int dark = (w->style & WS_DISABLED) ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW;
    fill_rect(dc, body, GetSysColor(COLOR_BTNFACE));
    draw_edge(dc, body, true);
    if (!pointed)
        return;
    // The point, one line of the body's width narrowing to the tip.
    const int half = kThumbAlong / 2;
    const int start = c.vert ? (sides.after ? body.right - 1 : body.left) : (sides.after ? body.bottom - 1 : body.top);
    const int centre = c.vert ? (thumb.top + thumb.bottom) / 2 : (thumb.left + thumb.right) / 2;
    for (int k = 0; k <= tip; ++k) {
        const int across = start + (sides.after ? k : -k);
        const int w0 = centre - half + k, w1 = centre + half - k + 1;
        if (w1 <= w0)
            break;
        fill_rect(dc, oriented(c, w0, w1, across, across + 1), GetSysColor(COLOR_BTNFACE));
        // Light on the side that faces up or left, dark on the other.
        fill_rect(dc, oriented(c, w0, w0 + 1, across, across + 1), GetSysColor(COLOR_BTNHIGHLIGHT));
        fill_rect(dc, oriented(c, w1 - 1, w1, across, across + 1), GetSysColor(dark));
    }
}

// Where along the channel a click fell, as a position.
int pos_at(const Window* w, const TrackState& st, int along)
{
    const Channel c = channel_of(w);
    return st.clamp(st.min + (long long)(along - c.first) * ((long long)st.max - st.min) / std::max(1, c.span));
}

}  // namespace

bool trackbar_user_drag(HWND tb, int pos)
{
    Window* w;
    TrackState* st = control_state<TrackState>(tb, &w);
    if (!st || (w->style & WS_DISABLED) || pos < st->min || pos > st->max)
        return false;
    user_move(tb, st, TB_THUMBTRACK, pos);
    if ((st = state<TrackState>(tb)))
        user_move(tb, st, TB_THUMBPOSITION, pos);
    report(tb, TB_ENDTRACK, 0);
    return true;
}

LRESULT trackbar_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w;
    TrackState* st = control_state<TrackState>(h, &w);
    if (!st)
        return w ? DefWindowProcW(h, msg, wp, lp) : 0;
    switch (msg) {
    case WM_CREATE:
        auto_ticks(w, st);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        switch (wp) {
        case VK_LEFT:
        case VK_UP:
            user_move(h, st, TB_LINEUP, (long long)st->pos - st->line);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            user_move(h, st, TB_LINEDOWN, (long long)st->pos + st->line);
            break;
        case VK_PRIOR:
            user_move(h, st, TB_PAGEUP, (long long)st->pos - st->page);
            break;
        case VK_NEXT:
            user_move(h, st, TB_PAGEDOWN, (long long)st->pos + st->page);
            break;
        case VK_HOME:
            user_move(h, st, TB_TOP, st->min);
            break;
        case VK_END:
            user_move(h, st, TB_BOTTOM, st->max);
            break;
        default:
            return 0;
        }
        return 0;
    case WM_KEYUP:
        if (wp == VK_LEFT || wp == VK_UP || wp == VK_RIGHT || wp == VK_DOWN || wp == VK_PRIOR || wp == VK_NEXT ||
            wp == VK_HOME || wp == VK_END)
            report(h, TB_ENDTRACK, 0);
        return 0;
    case WM_LBUTTONDOWN: {
        // A click beside the thumb pages toward the click.
        const int along = (w->style & TBS_VERT) ? SHORT(HIWORD(lp)) : SHORT(LOWORD(lp));
        const int at = pos_at(w, *st, along);
        if (at < st->pos)
            user_move(h, st, TB_PAGEUP, std::max<long long>(at, (long long)st->pos - st->page));
        else if (at > st->pos)
            user_move(h, st, TB_PAGEDOWN, std::min<long long>(at, (long long)st->pos + st->page));
        return 0;
    }
    case WM_LBUTTONUP:
        report(h, TB_ENDTRACK, 0);
        return 0;
    case TBM_GETPOS:
        return st->pos;
    case TBM_SETPOS:
        st->pos = st->clamp(int(lp));
        if (wp)
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    case TBM_SETPOSNOTIFY:
        st->pos = st->clamp(int(lp));
        InvalidateRect(h, nullptr, TRUE);
        report(h, TB_THUMBPOSITION, st->pos);
        return 0;
    case TBM_GETRANGEMIN:
        return st->min;
    case TBM_GETRANGEMAX:
        return st->max;
    case TBM_SETRANGE:
        st->min = SHORT(LOWORD(lp));
        st->max = SHORT(HIWORD(lp));
        st->pos = st->clamp(st->pos);
        st->page = std::max(1, (st->max - st->min) / 5);
        auto_ticks(w, st);
        if (wp)
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
        (msg == TBM_SETRANGEMIN ? st->min : st->max) = int(lp);
        st->pos = st->clamp(st->pos);
        st->page = std::max(1, (st->max - st->min) / 5);
        auto_ticks(w, st);
        if (wp)
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    case TBM_SETLINESIZE: {
        const int old = st->line;
        st->line = int(lp);
        return old;
    }
    case TBM_GETLINESIZE:
        return st->line;
    case TBM_GETTHUMBRECT:
        if (lp)
            *reinterpret_cast<RECT*>(lp) = thumb_rect(w, *st);
        return 0;
    case TBM_SETPAGESIZE: {
        const int old = st->page;
        st->page = int(lp);
        return old;
    }
    case TBM_GETPAGESIZE:
        return st->page;
    case TBM_SETTIC:
        if (int(lp) < st->min || int(lp) > st->max)
            return FALSE;
        st->tics.insert(std::upper_bound(st->tics.begin(), st->tics.end(), int(lp)), int(lp));
        return TRUE;
    case TBM_SETTICFREQ:
        st->freq = std::max(1, int(wp));
        auto_ticks(w, st);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case TBM_GETTIC:
        return wp < st->tics.size() ? st->tics[wp] : -1;
    case TBM_GETNUMTICS:
        // The two ends count as tics.
        return (w->style & TBS_NOTICKS) ? 0 : LRESULT(st->tics.size() + 2);
    case TBM_CLEARTICS:
        st->tics.clear();
        return 0;
    case TBM_SETSEL:
        st->selStart = SHORT(LOWORD(lp));
        st->selEnd = SHORT(HIWORD(lp));
        return 0;
    case TBM_SETSELSTART:
        st->selStart = int(lp);
        return 0;
    case TBM_SETSELEND:
        st->selEnd = int(lp);
        return 0;
    case TBM_GETSELSTART:
        return st->selStart;
    case TBM_GETSELEND:
        return st->selEnd;
    case TBM_CLEARSEL:
        st->selStart = st->selEnd = 0;
        return 0;
    case TBM_SETBUDDY: {
        HWND& slot = wp ? st->buddyLeft : st->buddyRight;
        const HWND old = slot;
        slot = HWND(lp);
        return LRESULT(old);
    }
    case TBM_GETBUDDY:
        return LRESULT(wp ? st->buddyLeft : st->buddyRight);
    case WM_PAINT:
        paint_plain(h, WM_CTLCOLORSTATIC, [&](HDC dc) {
            if ((w = win(h)) && (st = state<TrackState>(h)))
                paint(w, *st, dc);
        });
        return 0;
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace user
