// Image lists: pictures of one size cut from the bitmaps they are given, each with the pixels it
// lets through when the list has a mask, drawn onto a device context on request.
#include <cstdint>
#include <mutex>
#include <set>

#include "comctl_internal.h"
#include "plat/gdi.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"
#include "plat/gdi_icon.h"

namespace {

struct Picture {
    std::vector<uint32_t> px;        // top-down 0x00RRGGBB, cx * cy
    std::vector<uint8_t> clear;      // 1 where the mask lets the background through
};

}  // namespace

struct IMAGELIST_ {
    int cx = 0, cy = 0;
    UINT flags = 0;
    std::vector<Picture> images;
    int overlay[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // by overlay number
};

namespace user {

namespace {

std::mutex g_lists_lock;
std::set<HIMAGELIST>& lists()
{
    static std::set<HIMAGELIST> s;
    return s;
}

// The list when the handle is one of ours, else null with ERROR_INVALID_HANDLE.
HIMAGELIST checked(HIMAGELIST h)
{
    std::lock_guard<std::mutex> lock(g_lists_lock);
    if (h && lists().count(h))
        return h;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

// A bitmap's pixels, top-down; false when it is not a bitmap that can be read.
bool read_pixels(HBITMAP hbm, int* cx, int* cy, std::vector<uint32_t>& out)
{
    BITMAP bm{};
    if (!hbm || GetObjectW(hbm, sizeof bm, &bm) != int(sizeof bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return false;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = bm.bmWidth;
    bi.bmiHeader.biHeight = -bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    out.assign(size_t(bm.bmWidth) * size_t(bm.bmHeight), 0);
    const HDC dc = CreateCompatibleDC(nullptr);
    const int rows = dc ? GetDIBits(dc, hbm, 0, UINT(bm.bmHeight), out.data(), &bi, DIB_RGB_COLORS) : 0;
    if (dc)
        DeleteDC(dc);
    *cx = bm.bmWidth;
    *cy = bm.bmHeight;
    return rows == bm.bmHeight;
}

uint32_t rgb_of(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Cuts the strip into pictures of the list's width; the mask's white pixels, or the pixels of
// the key colour, become clear and are blackened so that drawing can OR them over the background.
int add_strip(HIMAGELIST l, HBITMAP image, HBITMAP mask, const COLORREF* key)
{
    int w, h;
    std::vector<uint32_t> px, mpx;
    if (!read_pixels(image, &w, &h, px)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    int mw = 0, mh = 0;
    const bool haveMask = (l->flags & ILC_MASK) && mask && read_pixels(mask, &mw, &mh, mpx);
    const int n = w / l->cx;
    if (n <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    const int first = int(l->images.size());
    for (int k = 0; k < n; ++k) {
        Picture p;
        p.px.assign(size_t(l->cx) * size_t(l->cy), 0);
        p.clear.assign(p.px.size(), 0);
        for (int y = 0; y < l->cy; ++y)
            for (int x = 0; x < l->cx; ++x) {
                const size_t at = size_t(y) * size_t(l->cx) + size_t(x);
                const int sx = k * l->cx + x;
                if (y >= h) {
                    p.clear[at] = (l->flags & ILC_MASK) ? 1 : 0;
                    continue;
                }
                const uint32_t v = px[size_t(y) * size_t(w) + size_t(sx)] & 0xFFFFFF;
                bool clear = false;
                if (l->flags & ILC_MASK) {
                    if (key)
                        clear = v == rgb_of(*key);
                    else if (haveMask && sx < mw && y < mh)
                        clear = (mpx[size_t(y) * size_t(mw) + size_t(sx)] & 0xFFFFFF) != 0;
                }
                p.clear[at] = clear;
                p.px[at] = clear ? 0 : v;
            }
        l->images.push_back(std::move(p));
    }
    return first;
}

// One part of an icon (DI_MASK or DI_IMAGE) laid down alone at the list's size, read back.
bool icon_part(HICON icon, int cx, int cy, UINT part, std::vector<uint32_t>& out)
{
    const HBITMAP bm = CreateBitmap(cx, cy, 1, 32, nullptr);
    const HDC dc = bm ? CreateCompatibleDC(nullptr) : nullptr;
    bool ok = false;
    if (dc) {
        const HGDIOBJ old = SelectObject(dc, bm);
        ok = DrawIconEx(dc, 0, 0, icon, cx, cy, 0, nullptr, part) != FALSE;
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    int w = 0, h = 0;
    ok = ok && read_pixels(bm, &w, &h, out) && w == cx && h == cy;
    if (bm)
        DeleteObject(bm);
    return ok;
}

// An icon as a picture: its AND mask's white pixels are clear, the others take the icon's colour.
// Pixels an icon would invert (white mask over a coloured image) stay clear: a picture cannot invert.
bool picture_of_icon(HIMAGELIST l, HICON icon, Picture& p)
{
    std::vector<uint32_t> mask, color;
    if (!icon_part(icon, l->cx, l->cy, DI_MASK, mask) || !icon_part(icon, l->cx, l->cy, DI_IMAGE, color))
        return false;
    p.px.assign(mask.size(), 0);
    p.clear.assign(mask.size(), 0);
    for (size_t k = 0; k < mask.size(); ++k) {
        const bool clear = (mask[k] & 0xFFFFFF) != 0;
        p.clear[k] = clear && (l->flags & ILC_MASK);
        p.px[k] = clear ? 0 : color[k] & 0xFFFFFF;
    }
    return true;
}

bool blit(HDC hdc, int x, int y, int cx, int cy, const std::vector<uint32_t>& bits, DWORD rop)
{
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return StretchDIBits(hdc, x, y, cx, cy, 0, 0, cx, cy, bits.data(), &bi, DIB_RGB_COLORS, rop) != 0;
}

}  // namespace

}  // namespace user

using namespace user;

PLAT_EXPORT HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int)
{
    if (cx <= 0 || cy <= 0 || cInitial < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* l = new (std::nothrow) IMAGELIST_;
    if (!l) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    l->cx = cx;
    l->cy = cy;
    l->flags = flags;
    std::lock_guard<std::mutex> lock(g_lists_lock);
    lists().insert(l);
    return l;
}

PLAT_EXPORT BOOL ImageList_Destroy(HIMAGELIST himl)
{
    if (!checked(himl))
        return FALSE;
    {
        std::lock_guard<std::mutex> lock(g_lists_lock);
        lists().erase(himl);
    }
    delete himl;
    return TRUE;
}

PLAT_EXPORT int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask)
{
    return checked(himl) ? add_strip(himl, hbmImage, hbmMask, nullptr) : -1;
}

PLAT_EXPORT int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask)
{
    return checked(himl) ? add_strip(himl, hbmImage, nullptr, &crMask) : -1;
}

PLAT_EXPORT int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon)
{
    if (!checked(himl) || !hicon || i < -1 || i >= int(himl->images.size()))
        return -1;
    Picture p;
    if (!picture_of_icon(himl, hicon, p)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (i == -1) {
        himl->images.push_back(std::move(p));
        return int(himl->images.size()) - 1;
    }
    himl->images[i] = std::move(p);
    return i;
}

PLAT_EXPORT int ImageList_GetImageCount(HIMAGELIST himl)
{
    return checked(himl) ? int(himl->images.size()) : 0;
}

PLAT_EXPORT BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy)
{
    if (!checked(himl) || !cx || !cy)
        return FALSE;
    *cx = himl->cx;
    *cy = himl->cy;
    return TRUE;
}

PLAT_EXPORT BOOL ImageList_Remove(HIMAGELIST himl, int i)
{
    if (!checked(himl) || i < -1 || i >= int(himl->images.size()))
        return FALSE;
    if (i == -1)
        himl->images.clear();
    else
        himl->images.erase(himl->images.begin() + i);
    return TRUE;
}

PLAT_EXPORT BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle)
{
    if (!checked(himl) || !hdcDst || i < 0 || i >= int(himl->images.size())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int cx = himl->cx, cy = himl->cy;
    const bool masked = himl->flags & ILC_MASK;
    if (fStyle & ILD_MASK) {
        // The mask itself: white where the picture is clear, black where it covers.
        const Picture& p = himl->images[i];
        std::vector<uint32_t> m(p.clear.size());
        for (size_t k = 0; k < m.size(); ++k)
            m[k] = masked && p.clear[k] ? 0xFFFFFF : 0;
        return blit(hdcDst, x, y, cx, cy, m, SRCCOPY);
    }
    const auto draw = [&](const Picture& p) {
        if (!masked)
            return blit(hdcDst, x, y, cx, cy, p.px, SRCCOPY);
        std::vector<uint32_t> m(p.clear.size());
        for (size_t k = 0; k < m.size(); ++k)
            m[k] = p.clear[k] ? 0xFFFFFF : 0;
        return blit(hdcDst, x, y, cx, cy, m, SRCAND) && blit(hdcDst, x, y, cx, cy, p.px, SRCPAINT);
    };
    if (!draw(himl->images[i]))
        return FALSE;
    // An overlay named in the style is drawn over the picture, through its own mask.
    const int over = himl->overlay[(fStyle & ILD_OVERLAYMASK) >> 8];
    if ((fStyle & ILD_OVERLAYMASK) && over >= 0 && over < int(himl->images.size()))
        return draw(himl->images[over]);
    return TRUE;
}

PLAT_EXPORT BOOL ImageList_SetOverlayImage(HIMAGELIST himl, int iImage, int iOverlay)
{
    if (!checked(himl))
        return FALSE;
    if (iOverlay < 1 || iOverlay > 15 || iImage < -1 || iImage >= int(himl->images.size())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    himl->overlay[iOverlay] = iImage;
    return TRUE;
}

// Themes are not drawn here: the calls are accepted and change nothing.
PLAT_EXPORT void SetThemeAppProperties(DWORD) {}

PLAT_EXPORT HRESULT EnableThemeDialogTexture(HWND hwnd, DWORD)
{
    return IsWindow(hwnd) ? S_OK : E_INVALIDARG;
}
