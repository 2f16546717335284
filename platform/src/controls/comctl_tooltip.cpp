// The tooltip window: it keeps the tools it is given and shows the tip of one of them, as a popup
// holding the tip's text and sized for it: a tracked tool where TTM_TRACKPOSITION puts it, or the
// tool the mouse rests on (mouse messages relayed by the owner or, with TTF_SUBCLASS, taken from
// the tool's window itself) after the initial delay, until the autopop delay or a click.
#include <algorithm>
#include <map>
#include <mutex>

#include "comctl_internal.h"
#include "plat/fonts.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"

namespace user {

namespace {

struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE inst = nullptr;
    std::u16string text;
    bool callback = false;
    LPARAM param = 0;
};

struct TooltipState : CtrlState {
    std::vector<Tool> tools;
    bool active = true;
    int tracked = -1;  // the tool shown by TTM_TRACKACTIVATE
    POINT trackAt{};
    int shown = -1;    // the tool whose tip is on screen
    int pending = -1;  // the tool the mouse rests on, shown when the initial delay ends
    POINT pendingAt{};
    int maxWidth = -1;
    int delays[4] = {500, 500, 5000, 500};  // automatic, reshow, autopop, initial
    void describe(PlatWindowState& s) const override
    {
        s.nItems = int(tools.size());
        s.nSelected = active ? (tracked >= 0 ? tracked : shown) : -1;
    }
    bool item(int i, std::u16string& text, ULONG_PTR& data, bool& sel) const override
    {
        if (i < 0 || i >= int(tools.size()))
            return false;
        text = tools[i].text;
        data = ULONG_PTR(tools[i].id);
        sel = i == tracked;
        return true;
    }
};

bool size_ok(const TOOLINFOW* ti)
{
    return ti && (ti->cbSize == TTTOOLINFOW_V1_SIZE || ti->cbSize == TTTOOLINFOW_V2_SIZE ||
                  ti->cbSize == sizeof(TOOLINFOW));
}

// A tool is named by its window and id; with TTF_IDISHWND the id is itself the window.
int find_tool(const TooltipState& st, const TOOLINFOW* ti)
{
    for (size_t i = 0; i < st.tools.size(); ++i)
        if (st.tools[i].hwnd == ti->hwnd && st.tools[i].id == ti->uId)
            return int(i);
    return -1;
}

// Text given as a resource id has no string table to come from yet and is kept empty.
void set_text(Tool& t, const TOOLINFOW* ti)
{
    t.callback = ti->lpszText == LPSTR_TEXTCALLBACKW;
    t.text = (t.callback || !ti->lpszText || IS_INTRESOURCE(ti->lpszText)) ? std::u16string() : text_of(ti->lpszText);
}

// The caller's text buffer holds at least 80 characters, as the message has always assumed.
void fill(TOOLINFOW* ti, const Tool& t)
{
    ti->uFlags = t.flags;
    ti->rect = t.rect;
    ti->hinst = t.inst;
    if (t.callback)
        ti->lpszText = LPSTR_TEXTCALLBACKW;
    else if (ti->lpszText && !IS_INTRESOURCE(ti->lpszText))
        copy_text(t.text, ti->lpszText, 80);
    if (ti->cbSize >= TTTOOLINFOW_V2_SIZE)
        ti->lParam = t.param;
}

constexpr UINT_PTR kShowTimer = 1, kPopTimer = 2;

TooltipState* tip_state(HWND h) { return state<TooltipState>(h); }

// The tip's text; a callback tool's comes from its window through TTN_GETDISPINFOW.
std::u16string tip_text(HWND h, int i)
{
    TooltipState* st = tip_state(h);
    if (!st || i < 0 || i >= int(st->tools.size()))
        return {};
    const Tool t = st->tools[i];
    if (!t.callback)
        return t.text;
    NMTTDISPINFOW di{};
    di.hdr.hwndFrom = h;
    di.hdr.idFrom = t.id;
    di.hdr.code = TTN_GETDISPINFOW;
    di.lpszText = di.szText;
    di.hinst = t.inst;
    di.uFlags = int(t.flags);
    di.lParam = t.param;
    SendMessageW(t.hwnd, WM_NOTIFY, WPARAM(t.id), LPARAM(&di));
    // A string id has no string table to come from here.
    if (!di.lpszText || IS_INTRESOURCE(di.lpszText) || di.lpszText == LPSTR_TEXTCALLBACKW)
        return {};
    const int limit = di.lpszText == di.szText ? 79 : 1023;
    std::u16string out;
    for (int k = 0; k < limit && di.lpszText[k]; ++k)
        out += char16_t(di.lpszText[k]);
    return out;
}

void notify_tool(HWND h, const Tool& t, UINT code)
{
    NMHDR hdr{h, t.id, code};
    if (IsWindow(t.hwnd))
        SendMessageW(t.hwnd, WM_NOTIFY, WPARAM(t.id), LPARAM(&hdr));
}

// The popup's size for the text: its lines, each wrapped at the maximum tip width when one is set.
SIZE tip_size(HWND h, const std::u16string& text, int maxWidth)
{
    const HDC dc = GetDC(h);
    Window* w = win(h);
    const HGDIOBJ old = SelectObject(dc, w && w->font ? HGDIOBJ(w->font) : GetStockObject(DEFAULT_GUI_FONT));
    int widest = 0, lines = 0, lineHeight = 0;
    size_t from = 0;
    while (from <= text.size()) {
        size_t to = text.find(u'\n', from);
        if (to == std::u16string::npos)
            to = text.size();
        std::u16string line = text.substr(from, to - from);
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        SIZE sz{};
        GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(line.empty() ? u" " : line.c_str()),
                              int(std::max<size_t>(line.size(), 1)), &sz);
        lineHeight = std::max(lineHeight, int(sz.cy));
        if (maxWidth > 0 && sz.cx > maxWidth) {
            lines += int((sz.cx + maxWidth - 1) / maxWidth);
            widest = maxWidth;
        } else {
            ++lines;
            widest = std::max(widest, int(sz.cx));
        }
        from = to + 1;
    }
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    return SIZE{widest + 8, lines * lineHeight + 4};
}

void hide_tip(HWND h)
{
    TooltipState* st = tip_state(h);
    if (!st)
        return;
    KillTimer(h, kShowTimer);
    KillTimer(h, kPopTimer);
    st->pending = -1;
    const int was = st->shown;
    if (was < 0)
        return;
    st->shown = -1;
    const Tool t = st->tools[was];
    ShowWindow(h, SW_HIDE);
    notify_tool(h, t, TTN_POP);
}

// Shows tool i's tip with its top left corner at the screen point; an empty text shows nothing.
void show_tip(HWND h, int i, POINT at)
{
    hide_tip(h);
    const std::u16string text = tip_text(h, i);
    TooltipState* st = tip_state(h);
    if (!st || i < 0 || i >= int(st->tools.size()) || text.empty())
        return;
    st->shown = i;
    const Tool t = st->tools[i];
    SetWindowTextW(h, reinterpret_cast<LPCWSTR>(text.c_str()));
    const SIZE sz = tip_size(h, text, st->maxWidth);
    SetWindowPos(h, HWND_TOPMOST, at.x, at.y, sz.cx, sz.cy, SWP_NOACTIVATE);
    // The tool's window may place the tip itself; the tip shows after it has had its say.
    NMHDR hdr{h, t.id, TTN_SHOW};
    if (IsWindow(t.hwnd))
        SendMessageW(t.hwnd, WM_NOTIFY, WPARAM(t.id), LPARAM(&hdr));
    if (!(st = tip_state(h)) || st->shown != i)
        return;
    ShowWindow(h, SW_SHOWNOACTIVATE);
    if (!(t.flags & TTF_TRACK))
        SetTimer(h, kPopTimer, UINT(st->delays[TTDT_AUTOPOP]), nullptr);
}

// The tool under a point of a window's client area: one that is the window itself, or one whose
// rectangle of that window holds the point. Tracked tools are shown only on request.
int tool_under(const TooltipState& st, HWND wnd, POINT p)
{
    for (size_t i = 0; i < st.tools.size(); ++i) {
        const Tool& t = st.tools[i];
        if (t.flags & TTF_TRACK)
            continue;
        if ((t.flags & TTF_IDISHWND) ? HWND(t.id) == wnd
                                     : t.hwnd == wnd && p.x >= t.rect.left && p.x < t.rect.right &&
                                           p.y >= t.rect.top && p.y < t.rect.bottom)
            return int(i);
    }
    return -1;
}

bool is_mouse_message(UINT msg) { return msg >= WM_MOUSEMOVE && msg <= WM_MOUSEWHEEL; }

void relay(HWND h, const MSG& m)
{
    TooltipState* st = tip_state(h);
    if (!st || !st->active || !is_mouse_message(m.message))
        return;
    if (m.message != WM_MOUSEMOVE) {
        hide_tip(h);  // a click ends the tip
        return;
    }
    POINT p{SHORT(LOWORD(m.lParam)), SHORT(HIWORD(m.lParam))};
    const int under = tool_under(*st, m.hwnd, p);
    if (under >= 0 && (under == st->shown || under == st->pending))
        return;
    if (st->shown >= 0 && st->shown != st->tracked)
        hide_tip(h);
    if (under < 0 || !(st = tip_state(h)))
        return;
    ClientToScreen(m.hwnd, &p);
    // Below the pointer, as the tip of a resting mouse appears.
    const POINT at{p.x, p.y + 20};
    if (st->delays[TTDT_INITIAL] <= 0) {
        show_tip(h, under, at);
        return;
    }
    st->pending = under;
    st->pendingAt = at;
    SetTimer(h, kShowTimer, UINT(st->delays[TTDT_INITIAL]), nullptr);
}

// Tools with TTF_SUBCLASS: their window's procedure is wrapped so that its mouse messages reach
// every tooltip that subclassed it, before the window's own procedure sees them.
struct Subclass {
    WNDPROC orig = nullptr;
    std::vector<HWND> tips;
};
std::mutex g_sub_lock;
std::map<HWND, Subclass>& subclasses()
{
    static std::map<HWND, Subclass> m;
    return m;
}

LRESULT relay_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Subclass sub;
    {
        std::lock_guard<std::mutex> g(g_sub_lock);
        auto it = subclasses().find(hwnd);
        if (it == subclasses().end())
            return DefWindowProcW(hwnd, msg, wp, lp);
        sub = it->second;
        if (msg == WM_NCDESTROY)
            subclasses().erase(it);
    }
    if (is_mouse_message(msg)) {
        const MSG m{hwnd, msg, wp, lp, 0, {}};
        for (HWND tip : sub.tips)
            if (IsWindow(tip))
                SendMessageW(tip, TTM_RELAYEVENT, 0, LPARAM(&m));
    }
    return sub.orig ? CallWindowProcW(sub.orig, hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

HWND subclass_target(const Tool& t) { return (t.flags & TTF_IDISHWND) ? HWND(t.id) : t.hwnd; }

void subclass(HWND target, HWND tip)
{
    if (!IsWindow(target))
        return;
    {
        std::lock_guard<std::mutex> g(g_sub_lock);
        auto it = subclasses().find(target);
        if (it != subclasses().end()) {
            if (std::find(it->second.tips.begin(), it->second.tips.end(), tip) == it->second.tips.end())
                it->second.tips.push_back(tip);
            return;
        }
        subclasses()[target].tips.push_back(tip);
    }
    const auto orig = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(target, GWLP_WNDPROC, LONG_PTR(relay_proc)));
    std::lock_guard<std::mutex> g(g_sub_lock);
    subclasses()[target].orig = orig;
}

// Gives the window its procedure back once no tooltip relays from it any more.
void unsubclass(HWND target, HWND tip)
{
    WNDPROC orig = nullptr;
    {
        std::lock_guard<std::mutex> g(g_sub_lock);
        auto it = subclasses().find(target);
        if (it == subclasses().end())
            return;
        auto& tips = it->second.tips;
        tips.erase(std::remove(tips.begin(), tips.end(), tip), tips.end());
        if (!tips.empty())
            return;
        orig = it->second.orig;
        subclasses().erase(it);
    }
    if (IsWindow(target) && GetWindowLongPtrW(target, GWLP_WNDPROC) == LONG_PTR(relay_proc))
        SetWindowLongPtrW(target, GWLP_WNDPROC, LONG_PTR(orig));
}

// After a tool leaves: a window none of the remaining subclassing tools names is let go.
void release_subclass(HWND h, const TooltipState& st, const Tool& gone)
{
    if (!(gone.flags & TTF_SUBCLASS))
        return;
    const HWND target = subclass_target(gone);
    for (const Tool& t : st.tools)
        if ((t.flags & TTF_SUBCLASS) && subclass_target(t) == target)
            return;
    unsubclass(target, h);
}

}  // namespace

LRESULT tooltip_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w;
    TooltipState* st = control_state<TooltipState>(h, &w);
    if (!st)
        return w ? DefWindowProcW(h, msg, wp, lp) : 0;
    const auto* ti = reinterpret_cast<const TOOLINFOW*>(lp);
    switch (msg) {
    case TTM_ADDTOOLW: {
        if (!size_ok(ti))
            return FALSE;
        Tool t;
        t.flags = ti->uFlags;
        t.hwnd = ti->hwnd;
        t.id = ti->uId;
        t.rect = ti->rect;
        t.inst = ti->hinst;
        if (ti->cbSize >= TTTOOLINFOW_V2_SIZE)
            t.param = ti->lParam;
        set_text(t, ti);
        const bool sub = t.flags & TTF_SUBCLASS;
        const HWND target = subclass_target(t);
        const int at = find_tool(*st, ti);
        if (at >= 0)
            st->tools[at] = std::move(t);
        else
            st->tools.push_back(std::move(t));
        if (sub)
            subclass(target, h);
        return TRUE;
    }
    case TTM_DELTOOLW: {
        if (!size_ok(ti))
            return 0;
        const int at = find_tool(*st, ti);
        if (at >= 0) {
            if (st->shown == at || st->pending == at)
                hide_tip(h);
            if (!(st = tip_state(h)))
                return 0;
            const Tool gone = st->tools[at];
            st->tools.erase(st->tools.begin() + at);
            for (int* i : {&st->tracked, &st->shown})
                if (*i == at)
                    *i = -1;
                else if (*i > at)
                    --*i;
            release_subclass(h, *st, gone);
        }
        return 0;
    }
    case TTM_GETTOOLINFOW: {
        if (!size_ok(ti))
            return FALSE;
        const int at = find_tool(*st, ti);
        if (at < 0)
            return FALSE;
        fill(reinterpret_cast<TOOLINFOW*>(lp), st->tools[at]);
        return TRUE;
    }
    case TTM_SETTOOLINFOW:
    case TTM_UPDATETIPTEXTW:
    case TTM_NEWTOOLRECTW: {
        if (!size_ok(ti))
            return 0;
        const int at = find_tool(*st, ti);
        if (at < 0)
            return 0;
        Tool& t = st->tools[at];
        if (msg != TTM_UPDATETIPTEXTW)
            t.rect = ti->rect;
        if (msg == TTM_SETTOOLINFOW) {
            t.flags = ti->uFlags;
            t.inst = ti->hinst;
        }
        if (msg != TTM_NEWTOOLRECTW)
            set_text(t, ti);
        if (msg != TTM_NEWTOOLRECTW && st->shown == at) {
            // The tip on screen takes the new text and size in place.
            const std::u16string text = tip_text(h, at);
            if (!(st = tip_state(h)))
                return 0;
            SetWindowTextW(h, reinterpret_cast<LPCWSTR>(text.c_str()));
            const SIZE sz = tip_size(h, text, st->maxWidth);
            SetWindowPos(h, nullptr, 0, 0, sz.cx, sz.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    }
    case TTM_HITTESTW: {
        auto* hit = reinterpret_cast<TTHITTESTINFOW*>(lp);
        if (!hit)
            return FALSE;
        const int at = tool_under(*st, hit->hwnd, hit->pt);
        if (at < 0)
            return FALSE;
        const Tool& t = st->tools[at];
        hit->ti.hwnd = t.hwnd;
        hit->ti.uId = t.id;
        if (size_ok(&hit->ti))
            fill(&hit->ti, t);
        return TRUE;
    }
    case TTM_GETTEXTW: {
        if (!size_ok(ti))
            return 0;
        const int at = find_tool(*st, ti);
        auto* out = reinterpret_cast<TOOLINFOW*>(lp);
        if (out->lpszText && !IS_INTRESOURCE(out->lpszText) && out->lpszText != LPSTR_TEXTCALLBACKW)
            copy_text(at >= 0 ? st->tools[at].text : std::u16string(), out->lpszText, wp ? int(wp) : 80);
        return 0;
    }
    case TTM_GETTOOLCOUNT:
        return LRESULT(st->tools.size());
    case TTM_ACTIVATE:
        st->active = wp != 0;
        if (!st->active)
            hide_tip(h);
        return 0;
    case TTM_RELAYEVENT:
        if (lp)
            relay(h, *reinterpret_cast<const MSG*>(lp));
        return 0;
    case WM_TIMER:
        if (wp == kShowTimer) {
            KillTimer(h, kShowTimer);
            const int i = st->pending;
            st->pending = -1;
            if (i >= 0 && st->active)
                show_tip(h, i, st->pendingAt);
        } else if (wp == kPopTimer) {
            hide_tip(h);
        }
        return 0;
    case WM_DESTROY: {
        std::vector<HWND> targets;
        for (const Tool& t : st->tools)
            if (t.flags & TTF_SUBCLASS)
                targets.push_back(subclass_target(t));
        for (HWND t : targets)
            unsubclass(t, h);
        return DefWindowProcW(h, msg, wp, lp);
    }
    case TTM_TRACKACTIVATE: {
        // Only a TTF_TRACK tool can be tracked.
        if (!wp) {
            const bool wasShown = st->tracked >= 0 && st->shown == st->tracked;
            st->tracked = -1;
            if (wasShown)
                hide_tip(h);
            return 0;
        }
        if (!size_ok(ti))
            return 0;
        const int at = find_tool(*st, ti);
        if (at >= 0 && (st->tools[at].flags & TTF_TRACK)) {
            st->tracked = at;
            if (st->active)
                show_tip(h, at, st->trackAt);
        }
        return 0;
    }
    case TTM_TRACKPOSITION:
        st->trackAt = POINT{SHORT(LOWORD(lp)), SHORT(HIWORD(lp))};
        if (st->tracked >= 0 && st->shown == st->tracked)
            SetWindowPos(h, nullptr, st->trackAt.x, st->trackAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    case TTM_SETMAXTIPWIDTH: {
        const int old = st->maxWidth;
        st->maxWidth = int(lp);
        return old;
    }
    case TTM_GETMAXTIPWIDTH:
        return st->maxWidth;
    case TTM_SETDELAYTIME: {
        const int v = SHORT(LOWORD(lp));
        if (wp == TTDT_AUTOMATIC) {
            // One value sets all three as the original derives them.
            const int base = v < 0 ? 500 : v;
            st->delays[TTDT_INITIAL] = base;
            st->delays[TTDT_RESHOW] = base / 5;
            st->delays[TTDT_AUTOPOP] = base * 10;
        } else if (wp <= TTDT_INITIAL) {
            st->delays[wp] = v < 0 ? (wp == TTDT_AUTOPOP ? 5000 : wp == TTDT_RESHOW ? 100 : 500) : v;
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        return wp <= TTDT_INITIAL ? st->delays[wp] : 0;
    case TTM_POP:
        st->tracked = -1;
        hide_tip(h);
        return 0;
    case WM_PAINT:
        paint_plain(h, WM_CTLCOLORSTATIC);
        return 0;
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace user
