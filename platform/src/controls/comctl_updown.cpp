// The up-down control: a pair of arrows that steps a position inside a range, optionally shown
// as the text of a buddy window (an edit field), whose own EN_CHANGE then reaches the dialog.
#include <algorithm>
#include <climits>

#include "comctl_internal.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"

namespace user {

namespace {

// Keeps a position inside a range and moves it by clicks, arrow keys and UDM_ messages, all of
// which enter through updown_proc. With UDS_SETBUDDYINT and a live buddy, the buddy's text is the
// working copy: read_buddy parses it into pos before a step, a set or a query, and show_pos writes
// the result back. step offers the change to the parent before storing it, then reports it as a
// scroll message. The range may run either way, so code that needs its ends takes the smaller and
// larger of lower and upper.
struct UpDownState : CtrlState {
    int lower = 100, upper = 0;  // the control's own default: the up arrow counts down
    int pos = 0;
    int base = 10;
    HWND buddy = nullptr;
    std::vector<UDACCEL> accel{UDACCEL{0, 1}};
    void describe(PlatWindowState& s) const override { s.nSelected = pos; }
};

// Takes a long long so that a sum such as position plus delta is clamped before it is narrowed to
// int. With lower 100 and upper 0, 130 becomes 100.
int clamp_pos(const UpDownState& st, long long v)
{
    return int(std::clamp<long long>(v, std::min(st.lower, st.upper), std::max(st.lower, st.upper)));
}

std::u16string format_pos(int v, int base, bool thousands)
{
    std::u16string digits;
    if (base == 16) {
        // Hex shows the 32-bit pattern and no sign: -1 becomes 0xFFFFFFFF.
        unsigned u = unsigned(v);
        do {
            digits.insert(digits.begin(), char16_t(u"0123456789ABCDEF"[u % 16]));
            u /= 16;
        } while (u);
        return u"0x" + digits;
    }
    // Widened before negating, because -INT_MIN does not fit in an int.
    long long m = v < 0 ? -(long long)v : v;
    int n = 0;
    do {
        // n counts the digits already written from the right, so 1234567 becomes 1,234,567, and
        // testing n keeps a comma from ending the text.
        if (thousands && n && n % 3 == 0)
            digits.insert(digits.begin(), u',');
        digits.insert(digits.begin(), char16_t(u'0' + m % 10));
        m /= 10;
        ++n;
    } while (m);
    return v < 0 ? u"-" + digits : digits;
}

// The buddy's text as a number of the control's base; false for text that is none.
bool parse_pos(const std::u16string& s, int base, int* out)
{
    size_t i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool neg = false;
    if (base == 10 && i < s.size() && s[i] == u'-') {
        neg = true;
        ++i;
    }
    // The 0x prefix is optional, but alone it is no number, since digits stays 0.
    if (base == 16 && i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X'))
        i += 2;
    long long v = 0;
    int digits = 0;
    // Commas are skipped after the first digit without checking their grouping, so "1,2" reads as
    // 12. Any other foreign character ends the loop and is judged below.
    for (; i < s.size(); ++i) {
        const char16_t c = s[i];
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else if (base == 10 && c == u',' && digits)
            continue;
        else
            break;
        v = v * base + d;
        // Checked after each digit, which also keeps the next multiplication well within long
        // long.
        if (v > (long long)UINT_MAX)
            return false;
        ++digits;
    }
    while (i < s.size() && s[i] == u' ')
        ++i;
    // Rejects text without digits and text with leftovers, such as "12ab" in base 10.
    if (!digits || i != s.size())
        return false;
    *out = base == 16 ? int(unsigned(v)) : int(neg ? -v : v);
    // Base 16 accepts any 32-bit pattern, so 0xFFFFFFFF gives -1; in base 10, 3000000000 passes
    // the loop's limit but fails here. *out is already written by then, so callers must ignore it
    // on false.
    return base == 16 || (neg ? -v >= INT_MIN : v <= INT_MAX);
}

bool buddy_int(const Window* w, const UpDownState& st) { return (w->style & UDS_SETBUDDYINT) && IsWindow(st.buddy); }

void show_pos(const Window* w, const UpDownState& st)
{
    if (buddy_int(w, st))
        SetWindowTextW(st.buddy, reinterpret_cast<LPCWSTR>(
                                     format_pos(st.pos, st.base, !(w->style & UDS_NOTHOUSANDS)).c_str()));
}

// The position as the buddy shows it now (the user may have typed there); false when it shows
// no number.
bool read_buddy(const Window* w, UpDownState& st)
{
    // Without a buddy to read, the stored position stands and counts as success.
    if (!buddy_int(w, st))
        return true;
    WCHAR buf[64] = {};
    GetWindowTextW(st.buddy, buf, 64);
    int v;
    if (!parse_pos(text_of(buf), st.base, &v))
        return false;
    // Typed text outside the range is clamped in pos only; the buddy keeps showing it until
    // show_pos runs.
    st.pos = clamp_pos(st, v);
    return true;
}

// Sits beside the buddy and takes its width from it, as UDS_ALIGNRIGHT / UDS_ALIGNLEFT ask.
void align_to_buddy(HWND h, const Window* w, const UpDownState& st)
{
    if (!(w->style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)))
        return;
    Window* b = win(st.buddy);
    // Both windows are placed from the same coordinates, which only works when they share a
    // parent.
    if (!b || b->parent != w->parent)
        return;
    const int width = w->rc.right - w->rc.left;
    // A copy, because the first MoveWindow changes the buddy's own rectangle. With the buddy at
    // 10..110 and a control 16 wide, right alignment gives the buddy 10..94 and the control
    // 94..110.
    RECT r = b->rc;
    const int height = r.bottom - r.top;
    if (w->style & UDS_ALIGNRIGHT) {
        MoveWindow(st.buddy, r.left, r.top, std::max<int>(0, r.right - r.left - width), height, TRUE);
        MoveWindow(h, r.right - width, r.top, width, height, TRUE);
    } else {
        MoveWindow(st.buddy, r.left + width, r.top, std::max<int>(0, r.right - r.left - width), height, TRUE);
        MoveWindow(h, r.left, r.top, width, height, TRUE);
    }
}

// The message carries only the low 16 bits of the position; UDM_GETPOS32 gives a parent the whole
// value.
void report(HWND h, const Window* w, int code, int pos)
{
    if (const HWND parent = notify_target(h))
        SendMessageW(parent, (w->style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL, MAKELONG(WORD(code), WORD(pos)),
                     LPARAM(h));
}

// One press of an arrow: the parent may refuse or change the step through UDN_DELTAPOS.
void step(HWND h, bool up)
{
    Window* w;
    UpDownState* st = control_state<UpDownState>(h, &w);
    if (!st || (w->style & WS_DISABLED))
        return;
    // The result is ignored on purpose: if the buddy shows no number, the step starts from the
    // last known position.
    read_buddy(w, *st);
    const long long inc = st->accel.empty() ? 1 : st->accel.front().nInc;
    // Up moves towards upper, whichever end is larger: with the default 100 to 0, up gives -1.
    const int dir = (st->upper >= st->lower) == up ? 1 : -1;
    long long target = st->pos + dir * inc;
    const int lo = std::min(st->lower, st->upper), hi = std::max(st->lower, st->upper);
    // Wrapping lands on the opposite end and drops the excess. In 0..100, 98 plus 5 wraps to 0;
    // without UDS_WRAP it stops at 100.
    if (target < lo || target > hi)
        target = (w->style & UDS_WRAP) ? (target < lo ? hi : lo) : std::clamp<long long>(target, lo, hi);
    // A step that changes nothing, as at the end of the range, sends no notification.
    if (target == st->pos)
        return;
    NMUPDOWN nm{};
    nm.iPos = st->pos;
    nm.iDelta = int(target - st->pos);
    if (send_notify(h, &nm.hdr, UDN_DELTAPOS))
        return;
    // The parent's handler may have destroyed the control, so both pointers are fetched again
    // before use.
    if (!(w = win(h)) || !(st = state<UpDownState>(h)))
        return;
    // The parent may have edited either field, so the sum is clamped again; it does not wrap here.
    st->pos = clamp_pos(*st, (long long)nm.iPos + nm.iDelta);
    show_pos(w, *st);
    report(h, w, SB_THUMBPOSITION, st->pos);
}

}  // namespace

LRESULT updown_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w;
    UpDownState* st = control_state<UpDownState>(h, &w);
    if (!st)
        return w ? DefWindowProcW(h, msg, wp, lp) : 0;
    switch (msg) {
    case WM_CREATE:
        if (w->style & UDS_AUTOBUDDY) {
            // The preceding window in z-order becomes the buddy, so it has to exist before this
            // control is created.
            st->buddy = GetWindow(h, GW_HWNDPREV);
            align_to_buddy(h, w, *st);
        }
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: {
        const bool horz = w->style & UDS_HORZ;
        const int along = horz ? SHORT(LOWORD(lp)) : SHORT(HIWORD(lp));
        const int half = (horz ? client_width(w) : client_height(w)) / 2;
        // Up is the top half, or the right half with UDS_HORZ. At height 20, y 9 steps up and y 10
        // steps down.
        step(h, horz ? along >= half : along < half);
        return 0;
    }
    case WM_LBUTTONUP:
        report(h, w, SB_ENDSCROLL, st->pos);
        return 0;
    case WM_KEYDOWN:
        if (!(w->style & UDS_ARROWKEYS))
            return 0;
        if (wp == VK_UP || wp == VK_RIGHT)
            step(h, true);
        else if (wp == VK_DOWN || wp == VK_LEFT)
            step(h, false);
        return 0;
    case WM_KEYUP:
        if ((w->style & UDS_ARROWKEYS) && (wp == VK_UP || wp == VK_DOWN || wp == VK_LEFT || wp == VK_RIGHT))
            report(h, w, SB_ENDSCROLL, st->pos);
        return 0;
    case UDM_SETRANGE:
        // The upper limit is in the low word. The position is not clamped to the new range until
        // something next sets or reads it through clamp_pos.
        st->upper = SHORT(LOWORD(lp));
        st->lower = SHORT(HIWORD(lp));
        return 0;
    case UDM_GETRANGE:
        return MAKELONG(WORD(st->upper), WORD(st->lower));
    case UDM_SETRANGE32:
        st->lower = int(wp);
        st->upper = int(lp);
        return 0;
    case UDM_GETRANGE32:
        if (wp)
            *reinterpret_cast<int*>(wp) = st->lower;
        if (lp)
            *reinterpret_cast<int*>(lp) = st->upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        // Read first, so that the old position returned includes what the user typed.
        read_buddy(w, *st);
        const int old = st->pos;
        st->pos = clamp_pos(*st, msg == UDM_SETPOS ? SHORT(LOWORD(lp)) : int(lp));
        show_pos(w, *st);
        return msg == UDM_SETPOS ? LRESULT(WORD(old)) : LRESULT(old);
    }
    case UDM_GETPOS: {
        const bool ok = read_buddy(w, *st);
        // A high word of 1 marks unreadable buddy text; the low word then still holds the last
        // known position.
        return MAKELONG(WORD(st->pos), ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
        const bool ok = read_buddy(w, *st);
        // The flag reports failure, so TRUE means the buddy's text was no number.
        if (lp)
            *reinterpret_cast<BOOL*>(lp) = ok ? FALSE : TRUE;
        return st->pos;
    }
    case UDM_SETBUDDY: {
        const HWND old = st->buddy;
        st->buddy = HWND(wp);
        align_to_buddy(h, w, *st);
        return LRESULT(old);
    }
    case UDM_GETBUDDY:
        return LRESULT(st->buddy);
    case UDM_SETACCEL: {
        // Refusing an empty table leaves the previous one in force.
        if (!lp || !wp)
            return FALSE;
        const auto* a = reinterpret_cast<const UDACCEL*>(lp);
        st->accel.assign(a, a + wp);
        return TRUE;
    }
    case UDM_GETACCEL: {
        if (lp && wp) {
            auto* a = reinterpret_cast<UDACCEL*>(lp);
            const size_t n = std::min<size_t>(wp, st->accel.size());
            std::copy_n(st->accel.begin(), n, a);
        }
        // Returns the full count even when fewer entries were copied, so a caller can ask for the
        // size first.
        return LRESULT(st->accel.size());
    }
    case UDM_SETBASE: {
        if (wp != 10 && wp != 16)
            return 0;
        const int old = st->base;
        st->base = int(wp);
        // Rewritten at once, because the old text would be parsed in the new base: "10" would read
        // as 16.
        show_pos(w, *st);
        return old;
    }
    case UDM_GETBASE:
        return st->base;
    case WM_PAINT: {
        // Two raised buttons splitting the control, up over down (left beside right with UDS_HORZ),
        // each with its arrow, grey while the control is disabled.
        paint_plain(h, WM_CTLCOLORSCROLLBAR, [&](HDC dc) {
            if (!(w = win(h)))
                return;
            const bool horz = w->style & UDS_HORZ;
            const LONG cw = client_width(w), ch = client_height(w);
            // Both halves share the edge at size / 2, the same split WM_LBUTTONDOWN tests, so an
            // odd height of 21 gives 0..10 and 10..21 without a gap.
            const RECT halves[2] = {horz ? RECT{0, 0, cw / 2, ch} : RECT{0, 0, cw, ch / 2},
                                    horz ? RECT{cw / 2, 0, cw, ch} : RECT{0, ch / 2, cw, ch}};
            const COLORREF ink = GetSysColor((w->style & WS_DISABLED) ? COLOR_BTNSHADOW : COLOR_BTNTEXT);
            for (int i = 0; i < 2; ++i) {
                fill_rect(dc, halves[i], GetSysColor(COLOR_BTNFACE));
                draw_edge(dc, halves[i], true);
                draw_arrow(dc, halves[i], horz ? (i ? VK_RIGHT : VK_LEFT) : (i ? VK_DOWN : VK_UP), ink);
            }
        });
        return 0;
    }
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace user
