// Icons: an AND mask and a colour image (or, for a monochrome icon, one mask bitmap twice the
// icon's height holding both), kept as the icon's own copies and drawn by DrawIconEx.
#include "gdi_objects.h"
#include "engine/eng_internal.h"

#include "plat/gdi_icon.h"

#include <memory>

namespace gdi {

namespace {

constexpr int kIconSize = 32;   // the system's icon size, as DI_DEFAULTSIZE asks for it

struct Icon {
    BOOL fIcon = TRUE;
    DWORD xHotspot = 0, yHotspot = 0;
    HBITMAP mask = nullptr, color = nullptr;
    LONG cx = 0, cy = 0;   // the icon's size: the mask's, half its height when there is no colour image
    bool shared = false;   // a system icon, never destroyed
};

eng::Registry<Icon>& icons() { static eng::Registry<Icon> r; return r; }

BOOL bad() { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }

// A copy of a bitmap with its size, depth and pixels; NULL when it is not one.
HBITMAP copy_bitmap(HBITMAP src, BITMAP* info) {
    BITMAP bm{};
    if (!src || GetObjectW(src, sizeof bm, &bm) != int(sizeof bm)) return nullptr;
    HBITMAP dst = CreateBitmap(bm.bmWidth, bm.bmHeight, 1, bm.bmBitsPixel == 1 ? 1 : 32, nullptr);
    if (!dst) return nullptr;
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, src), oldTo = SelectObject(to, dst);
    BitBlt(to, 0, 0, bm.bmWidth, bm.bmHeight, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    if (info) *info = bm;
    return dst;
}

void free_icon(Icon* ic) {
    if (ic->mask) DeleteObject(ic->mask);
    if (ic->color) DeleteObject(ic->color);
}

}  // namespace

void MarkIconShared(HICON icon) {
    if (Icon* ic = icons().find(icon)) ic->shared = true;
}

}  // namespace gdi

using namespace gdi;

PLAT_EXPORT HICON CreateIconIndirect(const ICONINFO* piconinfo) {
    if (!piconinfo || !piconinfo->hbmMask) { bad(); return nullptr; }
    auto ic = std::make_unique<Icon>();
    ic->fIcon = piconinfo->fIcon;
    ic->xHotspot = piconinfo->xHotspot;
    ic->yHotspot = piconinfo->yHotspot;
    BITMAP mask{}, color{};
    ic->mask = copy_bitmap(piconinfo->hbmMask, &mask);
    if (!ic->mask) { bad(); return nullptr; }
    if (piconinfo->hbmColor) {
        ic->color = copy_bitmap(piconinfo->hbmColor, &color);
        if (!ic->color) { free_icon(ic.get()); bad(); return nullptr; }
        ic->cx = color.bmWidth;
        ic->cy = color.bmHeight;
    } else {
        // Both halves of a monochrome icon are needed.
        if (mask.bmHeight < 2) { free_icon(ic.get()); bad(); return nullptr; }
        ic->cx = mask.bmWidth;
        ic->cy = mask.bmHeight / 2;
    }
    return reinterpret_cast<HICON>(icons().add(std::move(ic)));
}

PLAT_EXPORT BOOL DestroyIcon(HICON hIcon) {
    Icon* ic = icons().find(hIcon);
    if (!ic) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    if (ic->shared) return TRUE;
    free_icon(ic);
    icons().remove(ic);
    return TRUE;
}

PLAT_EXPORT BOOL GetIconInfo(HICON hIcon, ICONINFO* piconinfo) {
    Icon* ic = icons().find(hIcon);
    if (!ic) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    if (!piconinfo) return bad();
    // The caller owns the bitmaps it is given.
    ICONINFO out{ic->fIcon, ic->xHotspot, ic->yHotspot, copy_bitmap(ic->mask, nullptr), nullptr};
    if (ic->color) out.hbmColor = copy_bitmap(ic->color, nullptr);
    *piconinfo = out;
    return TRUE;
}

PLAT_EXPORT BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                            HBRUSH hbrFlickerFreeDraw, UINT diFlags) {
    (void)istepIfAniCur;   // no icon here has more than one frame
    const Recorded rec(hdc, "DrawIconEx", {xLeft, yTop, cxWidth, cyWidth, diFlags});
    Icon* ic = icons().find(hIcon);
    if (!ic || !dc_of(hdc)) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    if (cxWidth < 0 || cyWidth < 0 || !(diFlags & DI_NORMAL)) return bad();
    const int cx = cxWidth ? cxWidth : (diFlags & DI_DEFAULTSIZE) ? kIconSize : ic->cx;
    const int cy = cyWidth ? cyWidth : (diFlags & DI_DEFAULTSIZE) ? kIconSize : ic->cy;
    // Flicker-free drawing composes the icon over the brush off screen and copies it over once.
    HDC target = hdc;
    int x = xLeft, y = yTop;
    HBITMAP off = nullptr;
    HGDIOBJ oldOff = nullptr;
    if (hbrFlickerFreeDraw) {
        target = CreateCompatibleDC(hdc);
        off = CreateBitmap(cx, cy, 1, 32, nullptr);
        if (!target || !off) {
            if (target) DeleteDC(target);
            if (off) DeleteObject(off);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        oldOff = SelectObject(target, off);
        const RECT all{0, 0, cx, cy};
        FillRect(target, &all, hbrFlickerFreeDraw);
        x = y = 0;
    }
    // A monochrome mask lays its 0 bits down black and its 1 bits white.
    const COLORREF text = SetTextColor(target, RGB(0, 0, 0)), bk = SetBkColor(target, RGB(255, 255, 255));
    HDC src = CreateCompatibleDC(nullptr);
    // Mask and image must sample the same source pixels, or the image lands beside its hole.
    const int stretch = SetStretchBltMode(target, COLORONCOLOR);
    const bool both = (diFlags & DI_NORMAL) == DI_NORMAL;
    HGDIOBJ old = SelectObject(src, ic->mask);
    if (diFlags & DI_MASK) StretchBlt(target, x, y, cx, cy, src, 0, 0, ic->cx, ic->cy, both ? SRCAND : SRCCOPY);
    if (diFlags & DI_IMAGE) {
        const DWORD rop = both ? SRCINVERT : SRCCOPY;
        if (ic->color) {
            SelectObject(src, ic->color);
            StretchBlt(target, x, y, cx, cy, src, 0, 0, ic->cx, ic->cy, rop);
        } else {
            StretchBlt(target, x, y, cx, cy, src, 0, ic->cy, ic->cx, ic->cy, rop);
        }
    }
    SelectObject(src, old);
    DeleteDC(src);
    SetTextColor(target, text);
    SetBkColor(target, bk);
    SetStretchBltMode(target, stretch);
    if (off) {
        BitBlt(hdc, xLeft, yTop, cx, cy, target, 0, 0, SRCCOPY);
        SelectObject(target, oldOff);
        DeleteObject(off);
        DeleteDC(target);
    }
    return TRUE;
}
