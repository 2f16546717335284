// ScrollWindowEx over the window functions: children move, the uncovered strip is invalidated.
#include "plat/scroll_window.h"

#include <algorithm>
#include <vector>

// Shifts the child windows by the offset, then works out one rectangle for the uncovered part and
// delivers it in whichever forms the caller asked for: a rectangle, a region, an invalidation. The
// return value says only whether that rectangle is empty.
int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate,
                   LPRECT prcUpdate, UINT flags)
{
    if (!IsWindow(hWnd)) return RGN_ERROR;
    RECT area;
    GetClientRect(hWnd, &area);
    if (prcScroll) area = *prcScroll;
    RECT clip = area;
    if (prcClip) {
        clip.left = std::max(clip.left, prcClip->left), clip.top = std::max(clip.top, prcClip->top);
        clip.right = std::min(clip.right, prcClip->right), clip.bottom = std::min(clip.bottom, prcClip->bottom);
    }
    if (flags & SW_SCROLLCHILDREN) {
        // Collected first: moving a child must not change the walk.
        std::vector<HWND> kids;
        for (HWND c = GetWindow(hWnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) kids.push_back(c);
        for (HWND c : kids) {
            RECT rc;
            GetWindowRect(c, &rc);
            // GetWindowRect answers in screen coordinates, while SetWindowPos places a child in
            // its parent's client coordinates; the rectangle converts as two points.
            MapWindowPoints(nullptr, hWnd, reinterpret_cast<POINT*>(&rc), 2);
            const bool inside = rc.left < area.right && rc.right > area.left && rc.top < area.bottom && rc.bottom > area.top;
            // Without prcScroll every child moves, even one outside the client area. With it, a
            // child that merely touches the edge stays put.
            if (!prcScroll || inside)
                SetWindowPos(c, nullptr, rc.left + dx, rc.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // The strip the move uncovered, inside the clip.
    RECT upd = clip;
    // With a clip from 0 to 100, dy = 10 leaves 0 to 10 and dy = -10 leaves 90 to 100; min and max
    // stop a larger move at the clip's edge.
    if (dy > 0) upd.bottom = std::min(clip.bottom, clip.top + dy);
    else if (dy < 0) upd.top = std::max(clip.top, clip.bottom + dy);
    if (dx > 0) upd.right = std::min(clip.right, clip.left + dx);
    else if (dx < 0) upd.left = std::max(clip.left, clip.right + dx);
    // Neither branch above trims anything for a zero move, so the whole clip would otherwise count
    // as uncovered.
    if (dx == 0 && dy == 0) upd = RECT{};
    if (prcUpdate) *prcUpdate = upd;
    if (hrgnUpdate) {
        HRGN r = CreateRectRgnIndirect(&upd);
        CombineRgn(hrgnUpdate, r, nullptr, RGN_COPY);
        DeleteObject(r);
    }
    if (flags & SW_INVALIDATE) InvalidateRect(hWnd, &upd, (flags & SW_ERASE) ? TRUE : FALSE);
    return upd.right > upd.left && upd.bottom > upd.top ? SIMPLEREGION : NULLREGION;
}
