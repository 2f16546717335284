// The progress bar: a position inside a range, moved by code only; it notifies nothing.
#include <algorithm>

#include "comctl_internal.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"

namespace user {

namespace {

// Keeps a position within a range and paints it as a bar, driven wholly by window messages. Each
// window has its own state, which the procedure fetches anew for each message. Every change of
// position goes through set(), which clamps in 64 bits, so the position stays in the range; with a
// reversed range it rests on low. Cases that move the position leave the switch by break, to share
// one repaint and return the old position; the others return directly.
struct ProgressState : CtrlState {
    int low = 0, high = 100, pos = 0, step = 10;
    UINT state = PBST_NORMAL;
    COLORREF bar = CLR_DEFAULT, bk = CLR_DEFAULT;
    void describe(PlatWindowState& s) const override { s.nSelected = pos; }
    void set(long long v) { pos = int(std::clamp<long long>(v, low, std::max(low, high))); }
};

}  // namespace

LRESULT progress_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w;
    ProgressState* st = control_state<ProgressState>(h, &w);
    if (!st)
        return w ? DefWindowProcW(h, msg, wp, lp) : 0;
    const int old = st->pos;
    switch (msg) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        // The old range is packed into 16 bits a side, so limits outside 0 to 65535 come back cut
        // to their low words.
        const LRESULT prev = MAKELONG(WORD(st->low), WORD(st->high));
        if (msg == PBM_SETRANGE) {
            st->low = WORD(LOWORD(lp));
            st->high = WORD(HIWORD(lp));
        } else {
            st->low = int(wp);
            st->high = int(lp);
        }
        // The old position may lie outside the new range: 80 becomes 50 when the range shrinks to
        // 0..50.
        st->set(st->pos);
        InvalidateRect(h, nullptr, TRUE);
        return prev;
    }
    case PBM_GETRANGE:
        if (lp) {
            auto* r = reinterpret_cast<PBRANGE*>(lp);
            r->iLow = st->low;
            r->iHigh = st->high;
        }
        return wp ? st->low : st->high;
    case PBM_SETPOS:
        st->set(int(wp));
        break;
    case PBM_DELTAPOS:
        // The sum is widened first, so a large delta cannot overflow int before set() clamps it.
        st->set((long long)st->pos + int(wp));
        break;
    case PBM_SETSTEP: {
        const int prev = st->step;
        st->step = int(wp);
        return prev;
    }
    case PBM_GETSTEP:
        return st->step;
    case PBM_STEPIT: {
        // Stepping past the end starts again from the beginning.
        long long next = (long long)st->pos + st->step;
        // With range 0..100, 95 plus a step of 10 gives 105, which wraps to 0 + (105 - 100 - 1) =
        // 4. A step longer than the range can still land outside, and set() then clamps it.
        if (next > st->high)
            next = st->low + (next - st->high - 1);
        else if (next < st->low)
            next = st->high - (st->low - next - 1);
        st->set(next);
        break;
    }
    case PBM_GETPOS:
        return st->pos;
    case PBM_SETBARCOLOR: {
        const COLORREF prev = st->bar;
        st->bar = COLORREF(lp);
        return prev;
    }
    case PBM_GETBARCOLOR:
        return st->bar;
    case PBM_SETBKCOLOR: {
        const COLORREF prev = st->bk;
        st->bk = COLORREF(lp);
        return prev;
    }
    case PBM_GETBKCOLOR:
        return st->bk;
    case PBM_SETMARQUEE:
        return TRUE;
    case PBM_SETSTATE: {
        const UINT prev = st->state;
        if (wp >= PBST_NORMAL && wp <= PBST_PAUSED)
            st->state = UINT(wp);
        return prev;
    }
    case PBM_GETSTATE:
        return st->state;
    case WM_PAINT: {
        // The filled part is the position's share of the range, from the left (from the bottom when
        // the bar stands), over the background and inside a thin frame.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r{};
        GetClientRect(h, &r);
        fill_rect(dc, r, color_or(st->bk, COLOR_BTNFACE));
        const long long span = (long long)st->high - st->low;
        RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        // An empty or reversed range draws no bar, which also keeps the divisions below from
        // dividing by zero.
        if (span > 0 && in.right > in.left && in.bottom > in.top) {
            const bool standing = (GetWindowLongW(h, GWL_STYLE) & PBS_VERTICAL) != 0;
            const long long done = (long long)st->pos - st->low;
            // Multiplying before dividing keeps the fraction: position 25 of 0..100 in 200 pixels
            // fills 50.
            if (standing) in.top = LONG(in.bottom - (in.bottom - in.top) * done / span);
            else in.right = LONG(in.left + (in.right - in.left) * done / span);
            // The error and paused states override a bar colour set by the program.
            const COLORREF bar = st->state == PBST_ERROR ? RGB(218, 38, 38)
                                 : st->state == PBST_PAUSED ? RGB(218, 203, 38)
                                 : st->bar == CLR_DEFAULT ? RGB(6, 176, 37) : st->bar;
            if (in.right > in.left && in.bottom > in.top) fill_rect(dc, in, bar);
        }
        HBRUSH edge = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
        FrameRect(dc, &r, edge);
        DeleteObject(edge);
        EndPaint(h, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
    if (st->pos != old)
        InvalidateRect(h, nullptr, TRUE);
    return old;
}

}  // namespace user
