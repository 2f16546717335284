// The scroll bar class and the scroll bars of ordinary windows. A scroll bar never moves itself on
// a user's action: it reports WM_HSCROLL / WM_VSCROLL and the parent sets the position.
#include <algorithm>

#include "user_internal.h"

namespace user {

// Keeps the range, page and position of scroll bar controls and of a window's two standard bars in
// the same ScrollValues form, and pulls the position back into range after each change to them.
// The control is driven by messages. The exported functions turn an SB_CTL request into such a
// message or a call on the control's window, and reach a standard bar directly through its window
// record. Input on the control only sends notifications, so the stored position changes when the
// receiver answers with a set call.
void ScrollValues::clamp()
{
    if (max < min)
        max = min;
    // In 64 bits: a range may span the whole of int.
    const long long span = (long long)max - min + 1;
    // The cast is exact: page is a UINT, so this branch runs only when span is smaller than a UINT
    // value.
    if ((long long)page > span)
        page = UINT(span);
    // The last position is the one where the page ends at max: range 0 to 99 with page 10 stops at
    // 90. A page of 0 lets the position reach max itself.
    const long long hi = std::max<long long>(min, page ? (long long)max - page + 1 : max);
    pos = int(std::clamp<long long>(pos, min, hi));
    track = int(std::clamp<long long>(track, min, hi));
}

namespace {

struct ScrollState : CtrlState {
    ScrollValues v;
    bool focused = false;
    int pressed = -1;  // the code a held mouse button repeats; its release ends the scroll
    void describe(PlatWindowState& s) const override { s.nSelected = v.pos; }
};

// The pointer leads into the live record, so writes take effect at once. SB_BOTH and unknown codes
// give null, which callers must handle.
ScrollValues* values(HWND h, int bar)
{
    if (bar == SB_CTL) {
        ScrollState* st = state<ScrollState>(h);
        return st ? &st->v : nullptr;
    }
    Window* w = win(h);
    if (!w)
        return nullptr;
    return bar == SB_HORZ ? &w->hscroll : bar == SB_VERT ? &w->vscroll : nullptr;
}

// Sends synchronously, so the receiver's handler, and any set call it makes, finishes before this
// returns. The message carries only the low 16 bits of the position: 70000 arrives as 4464. A
// receiver needing the full value must read it with GetScrollInfo.
void report(HWND sb, int code, int pos)
{
    const UINT msg = (GetWindowLongW(sb, GWL_STYLE) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    if (const HWND parent = notify_target(sb))
        SendMessageW(parent, msg, MAKELONG(WORD(code), WORD(pos)), LPARAM(sb));
}

// Clamps once, after all the masked fields are stored, so a new position is judged against the
// range and page that came with it. Returns the position after clamping, which may differ from the
// one requested.
int set_info(ScrollValues& v, const SCROLLINFO& si)
{
    if (si.fMask & SIF_RANGE) {
        v.min = si.nMin;
        v.max = si.nMax;
    }
    if (si.fMask & SIF_PAGE)
        v.page = si.nPage;
    if (si.fMask & SIF_POS)
        v.pos = si.nPos;
    v.clamp();
    return v.pos;
}

// Fields outside fMask keep what the caller had in them.
void get_info(const ScrollValues& v, SCROLLINFO& si)
{
    if (si.fMask & SIF_RANGE) {
        si.nMin = v.min;
        si.nMax = v.max;
    }
    if (si.fMask & SIF_PAGE)
        si.nPage = v.page;
    if (si.fMask & SIF_POS)
        si.nPos = v.pos;
    if (si.fMask & SIF_TRACKPOS)
        si.nTrackPos = v.track;
}

// Which part of the bar a point falls on: the arrows at both ends, and the page areas on either
// side of the thumb.
int part_at(HWND h, const ScrollValues& v, int along)
{
    Window* w = win(h);
    const bool vert = w->style & SBS_VERT;
    const int length = vert ? client_height(w) : client_width(w);
    // On a bar too short for two full arrows, each takes half. With length 20 and a metric of 17
    // they are 10 each, and no point reaches the page areas.
    const int arrow = std::min(GetSystemMetrics(vert ? SM_CYVSCROLL : SM_CXHSCROLL), length / 2);
    if (along < arrow)
        return SB_LINEUP;
    if (along >= length - arrow)
        return SB_LINEDOWN;
    const int track = std::max(1, length - 2 * arrow);
    const long long span = (long long)v.max - v.min + 1;
    // The thumb counts as a single dividing point here, not as a part of its own. With arrows of
    // 17, a track of 200, range 0 to 99 and position 50, it lies at 17 + 50 * 200 / 100 = 117. The
    // product is taken in 64 bits because a wide range times the track can exceed int.
    const int thumbAt = arrow + int(((long long)v.pos - v.min) * track / std::max<long long>(span, 1));
    return along < thumbAt ? SB_PAGEUP : SB_PAGEDOWN;
}

}  // namespace

LRESULT scrollbar_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w;
    ScrollState* st = control_state<ScrollState>(h, &w);
    if (!st)
        return w ? DefWindowProcW(h, msg, wp, lp) : 0;
    ScrollValues& v = st->v;
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case SBM_SETPOS: {
        // The answer is the position before the change, unlike SBM_SETSCROLLINFO, which answers
        // with the new one.
        const int old = v.pos;
        v.pos = int(wp);
        v.clamp();
        if (lp)
            InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case SBM_GETPOS:
        return v.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        // Saved before clamping, since a narrower range can move the position.
        const int old = v.pos;
        v.min = int(wp);
        v.max = int(lp);
        v.clamp();
        if (msg == SBM_SETRANGEREDRAW)
            InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case SBM_GETRANGE:
        if (wp)
            *reinterpret_cast<int*>(wp) = v.min;
        if (lp)
            *reinterpret_cast<int*>(lp) = v.max;
        return 0;
    case SBM_ENABLE_ARROWS:
        v.arrows = UINT(wp);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case SBM_SETSCROLLINFO: {
        const SCROLLINFO* si = reinterpret_cast<const SCROLLINFO*>(lp);
        if (!si)
            return v.pos;
        const int r = set_info(v, *si);
        if (wp)
            InvalidateRect(h, nullptr, TRUE);
        return r;
    }
    case SBM_GETSCROLLINFO: {
        SCROLLINFO* si = reinterpret_cast<SCROLLINFO*>(lp);
        if (!si)
            return FALSE;
        get_info(v, *si);
        return TRUE;
    }
    case WM_KEYDOWN: {
        int code = -1;
        switch (wp) {
        // Both axes' keys work whatever the bar's orientation; the style affects only which
        // message report sends.
        case VK_UP: case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN: case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
        }
        report(h, code, 0);
        return 0;
    }
    case WM_KEYUP:
        // This list must match the keys handled in WM_KEYDOWN, so that each of those scrolls is
        // closed by SB_ENDSCROLL. Auto-repeat can send several codes before that one end.
        if (wp == VK_UP || wp == VK_LEFT || wp == VK_DOWN || wp == VK_RIGHT || wp == VK_PRIOR || wp == VK_NEXT ||
            wp == VK_HOME || wp == VK_END)
            report(h, SB_ENDSCROLL, 0);
        return 0;
    case WM_LBUTTONDOWN: {
        const bool vert = w->style & SBS_VERT;
        // The cast to short restores the sign, so a coordinate of -1 does not read as 65535.
        const int along = vert ? short(HIWORD(lp)) : short(LOWORD(lp));
        st->pressed = part_at(h, v, along);
        // Capture brings the button release here even when the pointer has left the bar; without
        // it, the scroll might never be ended.
        SetCapture(h);
        report(h, st->pressed, 0);
        return 0;
    }
    case WM_LBUTTONUP:
        // SB_LINEUP is 0, so "nothing pressed" has to be negative. A release with no press before
        // it reports nothing.
        if (st->pressed >= 0) {
            st->pressed = -1;
            ReleaseCapture();
            report(h, SB_ENDSCROLL, 0);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        st->focused = msg == WM_SETFOCUS;
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    case WM_ENABLE:
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        paint_plain(h, WM_CTLCOLORSCROLLBAR);
        return 0;
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

bool scrollbar_user_drag(HWND sb, int pos)
{
    ScrollState* st = state<ScrollState>(sb);
    if (!st)
        return false;
    // The test runs on a copy, so a refused drag leaves the bar unchanged. A position out of range
    // is rejected, not adjusted: with range 0 to 99 and page 10, 95 would clamp to 90, so the call
    // returns false and sends nothing.
    ScrollValues probe = st->v;
    probe.pos = pos;
    probe.clamp();
    if (probe.pos != pos)
        return false;
    // Stored before the reports so that a handler asking for SIF_TRACKPOS gets the full value. The
    // position itself is left for the receiver to set.
    st->v.track = pos;
    report(sb, SB_THUMBTRACK, pos);
    report(sb, SB_THUMBPOSITION, pos);
    report(sb, SB_ENDSCROLL, 0);
    return true;
}

}  // namespace user

using namespace user;

PLAT_EXPORT int SetScrollInfo(HWND h, int bar, LPCSCROLLINFO si, BOOL redraw)
{
    if (bar == SB_CTL)
        return int(SendMessageW(h, SBM_SETSCROLLINFO, WPARAM(redraw), LPARAM(si)));
    ScrollValues* v = values(h, bar);
    if (!v || !si) {
        SetLastError(v ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const int r = set_info(*v, *si);
    // A window's standard bar shows while its range is more than a page and hides when the page covers
    // it, unless the caller keeps it in place (disabled) with SIF_DISABLENOSCROLL.
    if ((si->fMask & (SIF_RANGE | SIF_PAGE)) && (bar == SB_HORZ || bar == SB_VERT)) {
        // Read back after clamping, because the caller may have passed only the range or only the
        // page, and the decision needs both.
        SCROLLINFO now{sizeof now, SIF_ALL, 0, 0, 0, 0, 0};
        get_info(*v, now);
        const long long span = (long long)now.nMax - now.nMin + 1;
        // Range 0 to 99 spans 100 values, so page 99 needs the bar and page 100 does not. A page
        // of 0 needs it whenever max is above min.
        const bool need = now.nMax > now.nMin && (now.nPage == 0 || (long long)now.nPage < span);
        const bool show = need || (si->fMask & SIF_DISABLENOSCROLL);
        const Window* w = win(h);
        // Only a real change goes on to ShowScrollBar, which recomputes the insets and repaints.
        if (w && show != bool(w->style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)))
            ShowScrollBar(h, bar, show);
    }
    if (redraw)
        InvalidateRect(h, nullptr, TRUE);
    return r;
}

PLAT_EXPORT BOOL GetScrollInfo(HWND h, int bar, LPSCROLLINFO si)
{
    if (bar == SB_CTL)
        return SendMessageW(h, SBM_GETSCROLLINFO, 0, LPARAM(si)) ? TRUE : FALSE;
    ScrollValues* v = values(h, bar);
    if (!v || !si) {
        SetLastError(v ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    get_info(*v, *si);
    return TRUE;
}

PLAT_EXPORT int SetScrollPos(HWND h, int bar, int pos, BOOL redraw)
{
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    // Fetches the old position for the return value and stops early if the bar can't be read.
    // SetScrollInfo would return the new one.
    if (!GetScrollInfo(h, bar, &si))
        return 0;
    const int old = si.nPos;
    si.nPos = pos;
    SetScrollInfo(h, bar, &si, redraw);
    return old;
}

PLAT_EXPORT int GetScrollPos(HWND h, int bar)
{
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    // A result of 0 can be either a real position or a failure.
    return GetScrollInfo(h, bar, &si) ? si.nPos : 0;
}

PLAT_EXPORT BOOL SetScrollRange(HWND h, int bar, int lo, int hi, BOOL redraw)
{
    // Subtracted in 64 bits because the width itself may overflow int: -1 to 0x7FFFFFFF is one too
    // wide and is refused. Equal ends are accepted.
    if (hi < lo || (long long)hi - lo > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SCROLLINFO si{sizeof si, SIF_RANGE, lo, hi, 0, 0, 0};
    // Checked beforehand because SetScrollInfo returns a position, and its 0 on failure looks like
    // a valid one.
    if (!values(h, bar) && bar != SB_CTL) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    SetScrollInfo(h, bar, &si, redraw);
    return TRUE;
}

PLAT_EXPORT BOOL GetScrollRange(HWND h, int bar, LPINT lo, LPINT hi)
{
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(h, bar, &si))
        return FALSE;
    // Either pointer may be null, and neither target is written when the read fails.
    if (lo)
        *lo = si.nMin;
    if (hi)
        *hi = si.nMax;
    return TRUE;
}

PLAT_EXPORT BOOL ShowScrollBar(HWND h, int bar, BOOL show)
{
    Window* w = win_checked(h);
    if (!w)
        return FALSE;
    if (bar == SB_CTL) {
        ShowWindow(h, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD flags = 0;
    if (bar == SB_HORZ || bar == SB_BOTH)
        flags |= WS_HSCROLL;
    if (bar == SB_VERT || bar == SB_BOTH)
        flags |= WS_VSCROLL;
    w->style = show ? (w->style | flags) : (w->style & ~flags);
    // The insets are derived from the style bits, so they must be refreshed with them or the
    // window would keep the old layout's space for the bar.
    w->insets = nc_insets(w->style, w->exstyle);
    InvalidateRect(h, nullptr, TRUE);
    return TRUE;
}

PLAT_EXPORT BOOL EnableScrollBar(HWND h, UINT bar, UINT arrows)
{
    if (bar == SB_CTL)
        return SendMessageW(h, SBM_ENABLE_ARROWS, arrows, 0) ? TRUE : FALSE;
    bool any = false;
    for (int b : {SB_HORZ, SB_VERT})
        if (UINT(b) == bar || bar == SB_BOTH)
            if (ScrollValues* v = values(h, b)) {
                v->arrows = arrows;
                any = true;
            }
    if (!any)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return any ? TRUE : FALSE;
}
