// Bitmaps, icons and cursors of a module's resources: the packed pictures are checked against
// their resource's size before a pixel is read, so a damaged one fails its load.
#include "internal/res_parse.h"
#include "internal/resources.h"
#include "plat/gdi_draw.h"
#include "plat/gdi_icon.h"
#include "plat/window.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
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
