// The default window procedure and the window-text calls built on WM_SETTEXT / WM_GETTEXT.
#include <string>
#include <vector>

#include "plat/codepage.h"
#include "user_internal.h"

namespace user {

// Runs `draw` between BeginPaint and EndPaint. The notify target gets `ctlColorMsg` with the paint
// DC first, so colours it sets on that DC are in place when `draw` runs; its reply is not used. An
// empty `draw` still completes the pair, which validates the update region.
void paint_plain(HWND h, UINT ctlColorMsg, const std::function<void(HDC)>& draw)
{
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    if (const HWND parent = notify_target(h))
        SendMessageW(parent, ctlColorMsg, WPARAM(ps.hdc), LPARAM(h));
    if (draw)
        draw(ps.hdc);
    EndPaint(h, &ps);
}

}  // namespace user

using namespace user;

PLAT_EXPORT LRESULT DefWindowProcW(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w = win(h);
    if (!w)
        return 0;
    switch (msg) {
    case WM_NCCREATE:
        return TRUE;
    case WM_SETTEXT:
        // The new text is stored before the invalidation, so the repaint that follows reads it.
        w->text = text_of(LPCWSTR(lp));
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case WM_GETTEXT:
        return copy_text(w->text, LPWSTR(lp), int(wp));
    case WM_GETTEXTLENGTH:
        return LRESULT(w->text.size());
    case WM_SETFONT:
        // Only the standard classes keep a font; an application's window keeps none by default.
        if (w->cls->system) {
            w->font = HFONT(wp);
            if (LOWORD(lp))
                InvalidateRect(h, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT:
        return w->cls->system ? LRESULT(w->font) : 0;
    case WM_CLOSE:
        DestroyWindow(h);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a WM_SYSCOMMAND wParam belong to the system and must be masked off:
        // 0xF063 & 0xFFF0 gives 0xF060, which is SC_CLOSE.
        if ((wp & 0xFFF0) == SC_CLOSE && system_command_enabled(h, SC_CLOSE))
            SendMessageW(h, WM_CLOSE, 0, 0);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const WINDOWPOS* p = reinterpret_cast<const WINDOWPOS*>(lp);
        // WM_MOVE carries the client origin, not the window corner: rc.left 100 with insets.left 3
        // sends 103. The cast to WORD keeps the low 16 bits of a negative position.
        if (p && !(p->flags & SWP_NOMOVE))
            SendMessageW(h, WM_MOVE, 0, MAKELONG(WORD(w->rc.left + w->insets.left), WORD(w->rc.top + w->insets.top)));
        // The WM_MOVE handler may have destroyed the window, so `w` is looked up again before its
        // client size is read.
        if (p && !(p->flags & SWP_NOSIZE) && (w = win(h)))
            SendMessageW(h, WM_SIZE, SIZE_RESTORED, MAKELONG(WORD(client_width(w)), WORD(client_height(w))));
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty pair validates the update region; without it the window would keep getting
        // WM_PAINT.
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_SETREDRAW:
        w->redraw = wp != 0;
        return 0;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_ACTIVATE:
        // Only a window without a parent takes the focus when it is activated.
        if (LOWORD(wp) != WA_INACTIVE && !w->parent)
            SetFocus(h);
        return 0;
    case WM_HELP:
        // Help asked of a child goes up to the window that can give it; a top-level window's
        // owner comes next.
        if (w->parent)
            return SendMessageW(w->parent, WM_HELP, wp, lp);
        if (w->owner && IsWindow(w->owner))
            return SendMessageW(w->owner, WM_HELP, wp, lp);
        return 0;
    case WM_NOTIFYFORMAT:
        return 2;  // NFR_UNICODE
    case WM_MOUSEACTIVATE:
        return 1;  // MA_ACTIVATE
    default:
        return 0;
    }
}

PLAT_EXPORT BOOL SetWindowTextW(HWND h, LPCWSTR s)
{
    if (!win_checked(h))
        return FALSE;
    return SendMessageW(h, WM_SETTEXT, 0, LPARAM(s)) ? TRUE : FALSE;
}

PLAT_EXPORT int GetWindowTextW(HWND h, LPWSTR out, int cch)
{
    // Emptied before the checks, so a bad handle still leaves the caller a terminated string.
    if (out && cch > 0)
        out[0] = 0;
    if (!win_checked(h) || !out || cch <= 0)
        return 0;
    return int(SendMessageW(h, WM_GETTEXT, WPARAM(cch), LPARAM(out)));
}

PLAT_EXPORT int GetWindowTextLengthW(HWND h)
{
    if (!win_checked(h))
        return 0;
    return int(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0));
}

PLAT_EXPORT BOOL SetWindowTextA(HWND h, LPCSTR s)
{
    if (!s)
        return SetWindowTextW(h, nullptr);
    // A length of -1 makes the count include the terminator, so "abc" gives 4 and an empty string
    // 1; 0 or less means the conversion failed.
    const int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
    if (n <= 0)
        return FALSE;
    std::vector<WCHAR> w(size_t(n), 0);
    MultiByteToWideChar(CP_ACP, 0, s, -1, w.data(), n);
    return SetWindowTextW(h, w.data());
}

PLAT_EXPORT int GetWindowTextA(HWND h, LPSTR out, int cch)
{
    if (out && cch > 0)
        out[0] = 0;
    if (!out || cch <= 0)
        return 0;
    const int len = GetWindowTextLengthW(h);
    std::vector<WCHAR> w(size_t(len) + 1, 0);
    GetWindowTextW(h, w.data(), len + 1);
    // Cut on the byte count: the caller's buffer counts bytes of the code page.
    int n = WideCharToMultiByte(CP_ACP, 0, w.data(), -1, out, cch, nullptr, nullptr);
    // A result of 0 means the text did not fit. It is converted again into a buffer with four
    // bytes per UTF-16 unit and cut there: "hello" with cch 4 gives k = min(5, 3) = 3, stores
    // "hel" and returns 3.
    if (n == 0) {
        std::vector<char> all(size_t(len) * 4 + 1, 0);
        WideCharToMultiByte(CP_ACP, 0, w.data(), -1, all.data(), int(all.size()), nullptr, nullptr);
        const std::string s(all.data());
        const size_t k = std::min(s.size(), size_t(cch - 1));
        s.copy(out, k);
        out[k] = 0;
        return int(k);
    }
    // The converted count includes the terminator, the returned length does not.
    return n - 1;
}
