// Scrolling a window's contents, with or without its child windows.
#pragma once
#include "plat/gdi_draw.h"
#include "plat/window.h"

#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATE     0x0002
#define SW_ERASE          0x0004

// Moves the contents by (dx, dy). Our windows keep no pixels between paints, so scrolling is moving
// the children that lie in the scrolled rectangle (SW_SCROLLCHILDREN) and invalidating the uncovered
// area (SW_INVALIDATE, erased with SW_ERASE). Returns SIMPLEREGION, or RGN_ERROR for a bad window.
PLAT_EXPORT int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate,
                               LPRECT prcUpdate, UINT flags);
