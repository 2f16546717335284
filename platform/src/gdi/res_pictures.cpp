// Bitmaps, icons and cursors of a module's resources: the packed pictures are checked against
// their resource's size before a pixel is read, so a damaged one fails its load.
#include "gdi_objects.h"
#include "resources/res_parse.h"
#include "resources/resources.h"
#include "plat/gdi_draw.h"
#include "plat/gdi_icon.h"
#include "plat/window.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <set>
#include <vector>

using namespace plat::res;

namespace {

// A device bitmap of the picture: monochrome pictures stay monochrome, the others take the
// display's 32 bits, as the system's own loader makes them.
HBITMAP device_bitmap(const Dib& d) {
    const bool mono = d.bpp == 1;
    // Device rows run top down and end on a 16-bit boundary.
    const size_t stride = mono ? (size_t(d.cx) + 15) / 16 * 2 : size_t(d.cx) * 4;
    std::vector<BYTE> rows(stride * size_t(d.cy), 0);
    for (LONG y = 0; y < d.cy; ++y) {
        BYTE* row = rows.data() + size_t(y) * stride;
        for (LONG x = 0; x < d.cx; ++x) {
            const ULONG v = dib_pixel(d, x, y);
            if (mono) {
                if (((v & 0xFF) + ((v >> 8) & 0xFF) + ((v >> 16) & 0xFF)) >= 384) row[x >> 3] |= BYTE(0x80 >> (x & 7));
            } else {
                std::memcpy(row + 4 * size_t(x), &v, 4);
            }
        }
    }
    return CreateBitmap(d.cx, d.cy, 1, mono ? 1 : 32, rows.data());
}

// The row nearest the wanted size, the deepest colours among equals.
const GroupRow& nearest(const std::vector<GroupRow>& rows, LONG cx, LONG cy) {
    const GroupRow* best = &rows[0];
    auto dist = [&](const GroupRow& r) { return std::abs(r.cx - cx) + std::abs(r.cy - cy); };
    for (const GroupRow& r : rows)
        if (dist(r) < dist(*best) || (dist(r) == dist(*best) && r.bpp > best->bpp)) best = &r;
    return *best;
}

// The mask of an icon image as a monochrome bitmap.
HBITMAP mask_bitmap(const Dib& d) {
    Dib m = d;
    m.bpp = 1;
    m.bits = d.andMask;
    m.stride = (size_t(d.cx) + 31) / 32 * 4;
    static const BYTE kMono[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
    m.colors = kMono;
    m.nColors = 2;
    return device_bitmap(m);
}

// Icons and cursors are made as the window system's own icons (CreateIconIndirect), so that
// DrawIconEx, GetIconInfo and DestroyIcon treat them like any other.
HICON load_icon(HINSTANCE inst, LPCWSTR name, bool cursor, LONG cx, LONG cy) {
    DWORD cb = 0;
    const BYTE* dir = plat::res::find_bytes(inst, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON, &cb);
    if (!dir) return nullptr;
    std::vector<GroupRow> rows;
    if (!read_group(dir, cb, cursor, rows)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    const GroupRow& r = nearest(rows, cx, cy);
    DWORD size = 0;
    const BYTE* p = plat::res::find_bytes(inst, MAKEINTRESOURCEW(r.id), cursor ? RT_CURSOR : RT_ICON, &size);
    if (!p) return nullptr;
    ICONINFO info{!cursor, 0, 0, nullptr, nullptr};
    if (cursor) {
        if (size < 4) {
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
            return nullptr;
        }
        info.xHotspot = load16(p);
        info.yHotspot = load16(p + 2);
        p += 4;
        size -= 4;
    }
    static const BYTE kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && !std::memcmp(p, kPng, 8)) {
        // A PNG image: its shape without pixels.
        info.hbmColor = CreateBitmap(r.cx, r.cy, 1, 32, nullptr);
        info.hbmMask = CreateBitmap(r.cx, r.cy, 1, 1, nullptr);
    } else {
        Dib d;
        if (!read_dib(p, size, true, d)) {
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
            return nullptr;
        }
        info.hbmColor = device_bitmap(d);
        info.hbmMask = mask_bitmap(d);
    }
    if (!cursor) {
        BITMAP bm{};
        GetObjectW(info.hbmColor, sizeof bm, &bm);
        info.xHotspot = DWORD(bm.bmWidth / 2);
        info.yHotspot = DWORD(bm.bmHeight / 2);
    }
    const HICON icon = CreateIconIndirect(&info);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return icon;
}

// The system's icons are painted here, shape by shape, at the size asked for: the warning a yellow
// triangle with "!", the error a red disc with a cross, question and information blue discs, the others
// a window. A pixel is (colour, opaque).
struct IconPixel { ULONG bgr; bool opaque; };

IconPixel system_icon_pixel(uintptr_t id, double u, double v) {
    constexpr ULONG kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xD02828, kBlue = 0x2860D0, kYellow = 0xF0C828;
    const auto within = [](double a, double b, double r) { return a * a + b * b <= r * r; };
    const double du = u - 0.5, dv = v - 0.5;
    switch (id) {
    case 32513: {   // error
        if (!within(du, dv, 0.46)) return {0, false};
        const bool cross = within(du, dv, 0.28) && (std::fabs(du - dv) < 0.07 || std::fabs(du + dv) < 0.07);
        return {cross ? kWhite : kRed, true};
    }
    case 32514:     // question
    case 32516: {   // information
        if (!within(du, dv, 0.46)) return {0, false};
        bool mark;
        if (id == 32516) {
            mark = within(du, v - 0.28, 0.07) || (std::fabs(du) < 0.06 && v > 0.40 && v < 0.76);
        } else {
            const double ar = std::hypot(du, v - 0.38);
            const bool arc = ar >= 0.10 && ar <= 0.19 && (v < 0.38 || du > 0);
            mark = arc || (std::fabs(du) < 0.05 && v >= 0.50 && v < 0.64) || within(du, v - 0.76, 0.06);
        }
        return {mark ? kWhite : kBlue, true};
    }
    case 32515: {   // warning
        const auto inside = [&](double grow) {
            return v <= 0.92 + grow && v >= 0.06 - grow && std::fabs(du) <= (v - 0.06) / 0.86 * 0.46 + grow;
        };
        if (!inside(0)) return {0, false};
        const bool edge = !inside(-0.06);
        const bool bang = (std::fabs(du) < 0.05 && v > 0.32 && v < 0.66) || within(du, v - 0.78, 0.055);
        return {edge || bang ? kBlack : kYellow, true};
    }
    default: {      // application, logo, shield: a window with its title bar
        if (u < 0.06 || u > 0.94 || v < 0.12 || v > 0.88) return {0, false};
        const bool frame = u < 0.10 || u > 0.90 || v < 0.16 || v > 0.84;
        return {frame ? kBlack : v < 0.28 ? kBlue : kWhite, true};
    }
    }
}

HICON paint_system_icon(uintptr_t id, LONG cx, LONG cy) {
    const size_t colorStride = size_t(cx) * 4, maskStride = (size_t(cx) + 15) / 16 * 2;
    std::vector<BYTE> color(colorStride * size_t(cy), 0), mask(maskStride * size_t(cy), 0);
    for (LONG y = 0; y < cy; ++y)
        for (LONG x = 0; x < cx; ++x) {
            const IconPixel p = system_icon_pixel(id, (x + 0.5) / cx, (y + 0.5) / cy);
            if (!p.opaque) {
                mask[size_t(y) * maskStride + size_t(x >> 3)] |= BYTE(0x80 >> (x & 7));
                continue;
            }
            std::memcpy(color.data() + size_t(y) * colorStride + 4 * size_t(x), &p.bgr, 4);
        }
    ICONINFO info{TRUE, DWORD(cx / 2), DWORD(cy / 2), CreateBitmap(cx, cy, 1, 1, mask.data()),
                  CreateBitmap(cx, cy, 1, 32, color.data())};
    const HICON icon = info.hbmMask && info.hbmColor ? CreateIconIndirect(&info) : nullptr;
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    return icon;
}

// One shared icon per ordinal and size, made at its first load.
HICON system_icon(LPCWSTR name, LONG cx, LONG cy) {
    const uintptr_t id = uintptr_t(name);
    if (!IS_INTRESOURCE(name) || id < 32512 || id > 32518) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    if (cx <= 0 || cy <= 0 || cx > 256 || cy > 256) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    static std::mutex lock;
    static std::map<std::tuple<uintptr_t, LONG, LONG>, HICON> made;
    std::lock_guard<std::mutex> g(lock);
    HICON& icon = made[{id, cx, cy}];
    if (!icon) {
        icon = paint_system_icon(id, cx, cy);
        if (icon) gdi::MarkIconShared(icon);
    }
    return icon;
}

}  // namespace

PLAT_EXPORT HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
    DWORD cb = 0;
    const BYTE* p = plat::res::find_bytes(hInstance, lpBitmapName, RT_BITMAP, &cb);
    if (!p) return nullptr;
    Dib d;
    if (!read_dib(p, cb, false, d)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return device_bitmap(d);
}

PLAT_EXPORT HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
    if (!hInstance) return system_icon(lpIconName, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    return load_icon(hInstance, lpIconName, false, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
}

PLAT_EXPORT HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
    if (fuLoad & LR_LOADFROMFILE) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    switch (type) {
    case IMAGE_BITMAP:
        return LoadBitmapW(hInst, name);
    case IMAGE_ICON:
    case IMAGE_CURSOR: {
        const bool cursor = type == IMAGE_CURSOR;
        if (!cx) cx = GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON);
        if (!cy) cy = GetSystemMetrics(cursor ? SM_CYCURSOR : SM_CYICON);
        if (!hInst && !cursor) return system_icon(name, cx, cy);
        return load_icon(hInst, name, cursor, cx, cy);
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HCURSOR load_module_cursor(HINSTANCE inst, LPCWSTR name) {
    return load_icon(inst, name, true, GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR));
}

PLAT_EXPORT BOOL DestroyCursor(HCURSOR hCursor) { return DestroyIcon(hCursor); }
