// The static class: text, icons, bitmaps, frames and owner-drawn statics.
#include "user_internal.h"
#include "plat/gdi_dc.h"

namespace user {

namespace {

struct StaticState : CtrlState {
    HANDLE image = nullptr;
};

}  // namespace

LRESULT static_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w;
    StaticState* st = control_state<StaticState>(h, &w);
    if (!st)
        return w ? DefWindowProcW(h, msg, wp, lp) : 0;
    const DWORD type = w->style & SS_TYPEMASK;
    const bool notify = w->style & SS_NOTIFY;
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Without SS_NOTIFY the mouse goes through to the window below.
        return notify ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if (notify)
            notify_parent(h, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (notify)
            notify_parent(h, STN_DBLCLK);
        return 0;
    case WM_ENABLE:
        if (notify)
            notify_parent(h, wp ? STN_ENABLE : STN_DISABLE);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_SETTEXT:
        // Image statics take their image from a resource named by the text, not the text itself.
        if (type == SS_ICON || type == SS_BITMAP || type == SS_ENHMETAFILE) {
            InvalidateRect(h, nullptr, TRUE);
            return TRUE;
        }
        return DefWindowProcW(h, msg, wp, lp);
    case STM_SETICON:
    case STM_SETIMAGE: {
        const HANDLE old = st->image;
        st->image = HANDLE(msg == STM_SETICON ? HANDLE(wp) : HANDLE(lp));
        InvalidateRect(h, nullptr, TRUE);
        return LRESULT(old);
    }
    case STM_GETICON:
    case STM_GETIMAGE:
        return LRESULT(st->image);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        if (type == SS_OWNERDRAW) {
            // The owner always gets somewhere to draw: the paint context, else the static's own.
            const HDC own = ps.hdc ? nullptr : GetDC(h);
            DRAWITEMSTRUCT dis{ODT_STATIC, UINT(w->id), 0, ODA_DRAWENTIRE,
                               (w->style & WS_DISABLED) ? UINT(ODS_DISABLED) : 0u, h, ps.hdc ? ps.hdc : own,
                               RECT{0, 0, client_width(w), client_height(w)}, 0};
            if (const HWND parent = notify_target(h))
                SendMessageW(parent, WM_DRAWITEM, WPARAM(w->id), LPARAM(&dis));
            if (own) ReleaseDC(h, own);
        } else if (type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) {
            if (const HWND parent = notify_target(h))
                SendMessageW(parent, WM_CTLCOLORSTATIC, WPARAM(ps.hdc), LPARAM(h));
        }
        EndPaint(h, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace user
