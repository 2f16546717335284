// Window state: enabling, showing, focus, activation and capture; geometry; the update flag.
#include <algorithm>
#include <atomic>

#include "plat/sysinfo.h"
#include "user_internal.h"

namespace user {

namespace {

// Keeps the focus, active and capture windows in thread-local handles beside one process-wide
// foreground handle, and carries out changes to a window's state, rectangle and update flag.
// Focus, activation and capture are stored before the messages that report them, so handlers see
// the new state. Stored handles can outlive their windows, which is why the getters check them
// with IsWindow. Window procedures may destroy windows, so pointers are fetched again by handle
// before further use. A window's rc is relative to its parent's client area, or to the screen
// without a parent, and its insets separate rc from the client area.
struct ThreadInput {
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
};
thread_local ThreadInput t_input;
std::atomic<HWND> g_foreground{nullptr};

bool mine(const Window* w) { return w->tid == GetCurrentThreadId(); }

// Climbs the parent links and does not follow owners. The result is null when h, or a parent on
// the way, no longer exists.
HWND root_of(HWND h)
{
    Window* w = win(h);
    while (w && w->parent)
        w = win(w->parent);
    return w ? w->h : nullptr;
}

void activate(HWND h)
{
    const HWND old = t_input.active;
    if (old == h)
        return;
    // Stored before either message, so a handler that activates h again returns at the comparison
    // above. A null h only deactivates the old window, and g_foreground then keeps its value.
    t_input.active = h;
    if (Window* ow = win(old))
        call_proc(ow, WM_ACTIVATE, MAKELONG(WA_INACTIVE, 0), LPARAM(h));
    // Looked up only now, because the old window's handler may have destroyed h.
    if (Window* nw = win(h)) {
        g_foreground = h;
        call_proc(nw, WM_ACTIVATE, MAKELONG(WA_ACTIVE, 0), LPARAM(old));
    }
}

}  // namespace

HWND focus() { return t_input.focus && IsWindow(t_input.focus) ? t_input.focus : nullptr; }

HWND set_focus(HWND h)
{
    const HWND old = focus();
    if (h == old)
        return old;
    // Stored before WM_KILLFOCUS, so that the check below can tell whether a handler made a nested
    // change.
    t_input.focus = h;
    if (Window* ow = win(old))
        call_proc(ow, WM_KILLFOCUS, WPARAM(h), 0);
    // A handler of WM_KILLFOCUS may have moved the focus elsewhere.
    if (t_input.focus != h)
        return old;
    if (Window* nw = win(h))
        call_proc(nw, WM_SETFOCUS, WPARAM(old), 0);
    return old;
}

// Works out how far each side of the client area lies inside the window rectangle. The frame
// styles exclude one another in the order tested, while the edge styles add to them: with a border
// metric of 1 and an edge metric of 2, WS_BORDER with WS_EX_CLIENTEDGE gives 3 on each side.
RECT nc_insets(DWORD style, DWORD exstyle)
{
    int b = 0;
    if ((style & WS_DLGFRAME) || (exstyle & WS_EX_DLGMODALFRAME))
        b = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_THICKFRAME)
        b = GetSystemMetrics(SM_CXFRAME);
    else if (style & WS_BORDER)
        b = GetSystemMetrics(SM_CXBORDER);
    if (exstyle & WS_EX_CLIENTEDGE)
        b += GetSystemMetrics(SM_CXEDGE);
    if (exstyle & WS_EX_STATICEDGE)
        b += GetSystemMetrics(SM_CXBORDER);
    RECT r{b, b, b, b};
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the whole mask is compared. A test for
    // nonzero would give a caption to a window with only a border.
    if ((style & WS_CAPTION) == WS_CAPTION)
        r.top += GetSystemMetrics(SM_CYCAPTION);
    if (style & WS_VSCROLL)
        r.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        r.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return r;
}

// Calls client_origin for the parent, which calls back here, until a window without a parent ends
// the recursion. A child at left 10 in a top-level window at left 100 with a left inset of 3 lands
// at 113.
RECT screen_rect(const Window* w)
{
    RECT r = w->rc;
    if (w->parent) {
        if (Window* p = win(w->parent)) {
            const POINT o = client_origin(p);
            r.left += o.x;
            r.right += o.x;
            r.top += o.y;
            r.bottom += o.y;
        }
    }
    return r;
}

POINT client_origin(const Window* w)
{
    const RECT r = screen_rect(w);
    return POINT{r.left + w->insets.left, r.top + w->insets.top};
}

LONG client_width(const Window* w)
{
    // A window 4 wide with insets of 3 on both sides would come out as -2, so the result stops at
    // zero.
    return std::max<LONG>(0, w->rc.right - w->rc.left - w->insets.left - w->insets.right);
}

LONG client_height(const Window* w)
{
    return std::max<LONG>(0, w->rc.bottom - w->rc.top - w->insets.top - w->insets.bottom);
}

}  // namespace user

using namespace user;

// ---- Enabling and showing -------------------------------------------------------------

PLAT_EXPORT BOOL EnableWindow(HWND h, BOOL enable)
{
    Window* w = win_checked(h);
    if (!w)
        return FALSE;
    // This is the return value: TRUE means the window was disabled before the call, not that the
    // call succeeded.
    const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (bool(enable) == !wasDisabled)
        return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // Focus is dropped if h or a descendant holds it, but capture only if h itself does. Both
        // send messages whose handlers may destroy h, hence the new lookup before WM_ENABLE.
        if (const HWND f = focus(); f && (f == h || IsChild(h, f)))
            set_focus(nullptr);
        if (GetCapture() == h)
            ReleaseCapture();
    }
    if ((w = win(h))) {
        call_proc(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
        InvalidateRect(h, nullptr, TRUE);
    }
    return wasDisabled;
}

PLAT_EXPORT BOOL IsWindowEnabled(HWND h)
{
    Window* w = win(h);
    return w && !(w->style & WS_DISABLED);
}

PLAT_EXPORT BOOL ShowWindow(HWND h, int cmd)
{
    Window* w = win_checked(h);
    if (!w)
        return FALSE;
    const BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    const bool show = cmd != SW_HIDE;
    if (bool(was) != show) {
        // Sent before the style bit changes, so the handler still sees the old visibility.
        call_proc(w, WM_SHOWWINDOW, show, 0);
        if (!(w = win(h)))
            return was;
        if (show) {
            w->style |= WS_VISIBLE;
            InvalidateRect(h, nullptr, TRUE);
        } else {
            w->style &= ~WS_VISIBLE;
            // Focus moves to the parent, or to no window when a top-level window is hidden.
            if (const HWND f = focus(); f && (f == h || IsChild(h, f)))
                set_focus(w->parent);
        }
    }
    if (!(w = win(h)))
        return was;
    // Showing a top-level window makes it the active one, unless the command says otherwise. A plain show of a
    // window already shown changes nothing: a dialog that shows itself again whenever it is activated or
    // deactivated would otherwise take the activation back and forth with another window for ever.
    if (!w->parent && mine(w)) {
        // A hidden window shown with SW_SHOW has was FALSE and is activated. One already visible
        // is activated by SW_SHOWNORMAL but not by SW_SHOW.
        if (show && !(was && cmd == SW_SHOW) && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE &&
            cmd != SW_SHOWMINNOACTIVE && !(w->exstyle & WS_EX_NOACTIVATE))
            activate(h);
        else if (!show && t_input.active == h)
            activate(w->owner && IsWindow(w->owner) ? w->owner : nullptr);
    }
    return was;
}

// The window and all its ancestors must have WS_VISIBLE. A handle that no longer resolves, here or
// on the way up, gives FALSE.
PLAT_EXPORT BOOL IsWindowVisible(HWND h)
{
    Window* w = win(h);
    while (w) {
        if (!(w->style & WS_VISIBLE))
            return FALSE;
        if (!w->parent)
            return TRUE;
        w = win(w->parent);
    }
    return FALSE;
}

// ---- Focus, activation, capture ------------------------------------------------------

PLAT_EXPORT HWND SetFocus(HWND h)
{
    if (h) {
        Window* w = win_checked(h);
        if (!w)
            return nullptr;
        if (!mine(w)) {
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return nullptr;
        }
        const HWND root = root_of(h);
        // The top-level window is activated first, so WM_ACTIVATE comes before the focus messages.
        // Its handler may destroy h, which the next test catches.
        if (root != t_input.active)
            activate(root);
        if (!IsWindow(h))
            return nullptr;
    }
    return set_focus(h);
}

PLAT_EXPORT HWND GetFocus() { return focus(); }

PLAT_EXPORT HWND GetActiveWindow() { return IsWindow(t_input.active) ? t_input.active : nullptr; }

PLAT_EXPORT HWND SetActiveWindow(HWND h)
{
    const HWND old = GetActiveWindow();
    if (h && !win_checked(h))
        return nullptr;
    // A child cannot be active itself, so its top-level window is activated in its place.
    activate(h ? root_of(h) : nullptr);
    return old;
}

PLAT_EXPORT HWND GetForegroundWindow()
{
    const HWND h = g_foreground.load();
    return IsWindow(h) ? h : nullptr;
}

PLAT_EXPORT BOOL SetForegroundWindow(HWND h)
{
    Window* w = win_checked(h);
    if (!w)
        return FALSE;
    // Stored here as well as in activate, which is skipped for another thread's window and returns
    // early for one already active.
    g_foreground = root_of(h);
    if (mine(w))
        activate(root_of(h));
    return TRUE;
}

PLAT_EXPORT HWND SetCapture(HWND h)
{
    const HWND old = GetCapture();
    t_input.capture = h;
    if (old && old != h)
        SendMessageW(old, WM_CAPTURECHANGED, 0, LPARAM(h));
    return old;
}

PLAT_EXPORT BOOL ReleaseCapture()
{
    const HWND old = GetCapture();
    // Cleared before the message, so a handler that calls ReleaseCapture again finds no holder and
    // the recursion ends.
    t_input.capture = nullptr;
    if (old)
        SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

PLAT_EXPORT HWND GetCapture() { return IsWindow(t_input.capture) ? t_input.capture : nullptr; }

// ---- Geometry -----------------------------------------------------------------------

PLAT_EXPORT BOOL GetWindowRect(HWND h, LPRECT r)
{
    Window* w = win_checked(h);
    if (!w || !r)
        return FALSE;
    *r = screen_rect(w);
    return TRUE;
}

PLAT_EXPORT BOOL GetClientRect(HWND h, LPRECT r)
{
    Window* w = win_checked(h);
    if (!w || !r)
        return FALSE;
    *r = RECT{0, 0, client_width(w), client_height(w)};
    return TRUE;
}

PLAT_EXPORT int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT n)
{
    POINT a{0, 0}, b{0, 0};
    if (from) {
        Window* w = win_checked(from);
        if (!w)
            return 0;
        a = client_origin(w);
    }
    if (to) {
        Window* w = win_checked(to);
        if (!w)
            return 0;
        b = client_origin(w);
    }
    // A null window stands for the screen with origin 0,0. Going from client origin (113, 50) to
    // (100, 20) adds 13 and 30 to each point.
    const LONG dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; pts && i < n; ++i) {
        pts[i].x += dx;
        pts[i].y += dy;
    }
    // Two windows with the same origin give a result of 0, so the last error is cleared to tell
    // that from failure.
    SetLastError(ERROR_SUCCESS);
    return MAKELONG(WORD(SHORT(dx)), WORD(SHORT(dy)));
}

PLAT_EXPORT BOOL ScreenToClient(HWND h, LPPOINT p)
{
    Window* w = win_checked(h);
    if (!w || !p)
        return FALSE;
    const POINT o = client_origin(w);
    p->x -= o.x;
    p->y -= o.y;
    return TRUE;
}

PLAT_EXPORT BOOL ClientToScreen(HWND h, LPPOINT p)
{
    Window* w = win_checked(h);
    if (!w || !p)
        return FALSE;
    const POINT o = client_origin(w);
    p->x += o.x;
    p->y += o.y;
    return TRUE;
}

PLAT_EXPORT BOOL SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags)
{
    Window* w = win_checked(h);
    if (!w)
        return FALSE;
    WINDOWPOS wp{h, after, x, y, cx, cy, flags};
    // Fields the caller asked to ignore are filled from the current rectangle. The handler below
    // then sees real values, and rc can be built from wp without testing these flags again.
    if (flags & SWP_NOMOVE) {
        wp.x = w->rc.left;
        wp.y = w->rc.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = w->rc.right - w->rc.left;
        wp.cy = w->rc.bottom - w->rc.top;
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        call_proc(w, WM_WINDOWPOSCHANGING, 0, LPARAM(&wp));
        if (!(w = win(h)))
            return FALSE;
    }
    const RECT before = w->rc;
    // Position and size come from wp, not the parameters, because the WM_WINDOWPOSCHANGING handler
    // may have changed them. A negative size becomes zero.
    w->rc = RECT{wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0)};
    // A window put back where it was is not repainted, as a control drawing itself from its own paint
    // (moving its window into place first) relies on.
    const bool moved = before.left != w->rc.left || before.top != w->rc.top || before.right != w->rc.right ||
                       before.bottom != w->rc.bottom;
    // set_long changes the style bits without touching the insets, so this flag is what brings the
    // client area into line with a new frame.
    if (flags & SWP_FRAMECHANGED)
        w->insets = nc_insets(w->style, w->exstyle);
    if (!(flags & SWP_NOZORDER)) {
        // A top-level window placed over or out of the topmost band carries that in its extended style.
        if (!w->parent && after == HWND_TOPMOST)
            w->exstyle |= WS_EX_TOPMOST;
        else if (!w->parent && after == HWND_NOTOPMOST)
            w->exstyle &= ~DWORD(WS_EX_TOPMOST);
        std::lock_guard<std::recursive_mutex> g(table_lock());
        std::vector<HWND>* sibs = nullptr;
        std::vector<HWND> top;
        if (Window* p = w->parent ? win(w->parent) : nullptr)
            sibs = &p->children;
        if (sibs) {
            sibs->erase(std::remove(sibs->begin(), sibs->end(), h), sibs->end());
            if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST)
                sibs->insert(sibs->begin(), h);
            else if (after == HWND_BOTTOM)
                sibs->push_back(h);
            else {
                // h has already been taken out, so it goes directly behind after: with children A,
                // B, C, placing A after B gives B, A, C. If after is not a sibling, h goes last.
                auto it = std::find(sibs->begin(), sibs->end(), after);
                sibs->insert(it == sibs->end() ? sibs->end() : it + 1, h);
            }
        }
    }
    // Only the style bit changes here, without the WM_SHOWWINDOW and activation of ShowWindow.
    if (flags & SWP_SHOWWINDOW)
        w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW) {
        w->style &= ~WS_VISIBLE;
        if (const HWND f = focus(); f && (f == h || IsChild(h, f)))
            set_focus(w->parent);
    }
    if (!(w = win(h)))
        return TRUE;
    if (!(flags & SWP_NOREDRAW) && (moved || (flags & (SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_HIDEWINDOW))))
        InvalidateRect(h, nullptr, TRUE);
    call_proc(w, WM_WINDOWPOSCHANGED, 0, LPARAM(&wp));
    return TRUE;
}

PLAT_EXPORT BOOL MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL repaint)
{
    return SetWindowPos(h, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

PLAT_EXPORT BOOL AdjustWindowRectEx(LPRECT r, DWORD style, BOOL menu, DWORD exstyle)
{
    if (!r) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Scroll bars are left out of the frame, as callers add their size themselves. With insets of
    // 3 and a caption of 20, a client area of 0, 0, 200, 100 becomes -3, -23, 203, 103.
    const RECT in = nc_insets(style & ~(WS_VSCROLL | WS_HSCROLL), exstyle);
    r->left -= in.left;
    r->top -= in.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
    r->right += in.right;
    r->bottom += in.bottom;
    return TRUE;
}

// ---- Update flag and painting -----------------------------------------------------------

PLAT_EXPORT BOOL InvalidateRect(HWND h, const RECT*, BOOL)
{
    if (!h)
        return TRUE;
    Window* w = win_checked(h);
    if (!w)
        return FALSE;
    // The flag stands for the whole client area, so the rectangle passed in plays no part. While
    // redraw is off the flag stays as it is.
    if (w->redraw)
        w->invalid = true;
    return TRUE;
}

PLAT_EXPORT BOOL ValidateRect(HWND h, const RECT*)
{
    Window* w = win_checked(h);
    if (!w)
        return FALSE;
    w->invalid = false;
    return TRUE;
}

PLAT_EXPORT BOOL GetUpdateRect(HWND h, LPRECT r, BOOL)
{
    Window* w = win_checked(h);
    if (!w)
        return FALSE;
    if (r)
        *r = w->invalid ? RECT{0, 0, client_width(w), client_height(w)} : RECT{0, 0, 0, 0};
    return w->invalid ? TRUE : FALSE;
}

PLAT_EXPORT BOOL UpdateWindow(HWND h)
{
    Window* w = win_checked(h);
    if (!w)
        return FALSE;
    if (w->invalid && IsWindowVisible(h)) {
        // Cleared before WM_PAINT, so that an invalidation made late in the handler, after
        // BeginPaint, is kept for the next update. A window that is not visible keeps its flag
        // instead.
        w->invalid = false;
        call_proc(w, WM_PAINT, 0, 0);
    }
    return TRUE;
}

PLAT_EXPORT BOOL RedrawWindow(HWND h, const RECT* r, HRGN, UINT flags)
{
    if (flags & RDW_INVALIDATE)
        InvalidateRect(h, r, (flags & RDW_ERASE) ? TRUE : FALSE);
    // Children are handled before the window's own update, from a copy of the list, since painting
    // may create or destroy children.
    if (flags & RDW_ALLCHILDREN)
        if (Window* w = win(h))
            for (HWND c : std::vector<HWND>(w->children))
                RedrawWindow(c, nullptr, nullptr, flags);
    if (flags & RDW_UPDATENOW)
        UpdateWindow(h);
    return TRUE;
}

// Device contexts come with the drawing issue; until then painting validates and draws nothing.
PLAT_EXPORT HDC BeginPaint(HWND h, PAINTSTRUCT* ps)
{
    Window* w = win_checked(h);
    if (!w || !ps)
        return nullptr;
    *ps = PAINTSTRUCT{};
    ps->rcPaint = RECT{0, 0, client_width(w), client_height(w)};
    w->invalid = false;
    ps->hdc = picture_dc(h);
    return ps->hdc;
}

PLAT_EXPORT BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }
