// The picture of a control as the platform paints it for a person to look at: an owner-drawn control's
// items drawn by its parent as the control's own painting asks, and nothing at all when the template
// leaves the control to itself. A reference drawing may stand in for the parent's, so that a test
// compares what the page shows with what it should show, pixel by pixel.
#pragma once
#include <functional>
#include <vector>

#include "plat/picture.h"
#include "plat/win.h"

namespace controlpicture {

using Draw = std::function<void(const DRAWITEMSTRUCT&)>;

struct Stand {
    HWND parent = nullptr;
    UINT id = 0;
    WNDPROC proc = nullptr;
    const Draw* draw = nullptr;
};
inline Stand g_stand;

inline LRESULT CALLBACK standing_in(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    const auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
    if (msg == WM_DRAWITEM && h == g_stand.parent && p && p->CtlID == g_stand.id) {
        (*g_stand.draw)(*p);
        return TRUE;
    }
    return CallWindowProcW(g_stand.proc, h, msg, wp, lp);
}

// The control's pixels, row by row; with draw given, draw paints its items in the parent's place.
inline std::vector<COLORREF> Picture(HWND c, const Draw& draw = {})
{
    RECT r{};
    GetWindowRect(c, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    if (draw) {
        g_stand = Stand{GetParent(c), UINT(GetDlgCtrlID(c)), nullptr, &draw};
        g_stand.proc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(g_stand.parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&standing_in)));
    }
    PlatPaintWindowPicture(c, dc);
    if (draw) SetWindowLongPtrW(g_stand.parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_stand.proc));
    std::vector<COLORREF> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return px;
}

}  // namespace controlpicture
