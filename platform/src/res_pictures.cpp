// Bitmaps, icons and cursors of a module's resources: the packed pictures are checked against
// their resource's size before a pixel is read, so a damaged one fails its load.
#include "internal/res_parse.h"
#include "internal/resources.h"
#include "plat/gdi_draw.h"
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

// Icons and cursors: the chosen image's bytes, kept by the handle.
struct Icon {
    bool cursor = false;
    POINT hot{0, 0};
    LONG cx = 0, cy = 0;
    int bpp = 0;
    std::vector<BYTE> image;   // packed picture with its mask, or PNG bytes
};
std::mutex& icon_lock() { static auto* m = new std::mutex; return *m; }
std::set<Icon*>& icons() { static auto* s = new std::set<Icon*>; return *s; }

// The row nearest the wanted size, the deepest colours among equals.
const GroupRow& nearest(const std::vector<GroupRow>& rows, LONG cx, LONG cy) {
    const GroupRow* best = &rows[0];
    auto dist = [&](const GroupRow& r) { return std::abs(r.cx - cx) + std::abs(r.cy - cy); };
    for (const GroupRow& r : rows)
        if (dist(r) < dist(*best) || (dist(r) == dist(*best) && r.bpp > best->bpp)) best = &r;
    return *best;
}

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
    auto icon = std::make_unique<Icon>();
    icon->cursor = cursor;
    if (cursor) {
        if (size < 4) {
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
            return nullptr;
        }
        icon->hot = POINT{LONG(load16(p)), LONG(load16(p + 2))};
        p += 4;
        size -= 4;
    }
    static const BYTE kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && !std::memcmp(p, kPng, 8)) {
        icon->cx = r.cx;
        icon->cy = r.cy;
        icon->bpp = 32;
    } else {
        Dib d;
        if (!read_dib(p, size, true, d)) {
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
            return nullptr;
        }
        icon->cx = d.cx;
        icon->cy = d.cy;
        icon->bpp = d.bpp;
    }
    icon->image.assign(p, p + size);
    std::lock_guard<std::mutex> g(icon_lock());
    Icon* h = icon.release();
    icons().insert(h);
    return reinterpret_cast<HICON>(h);
}

bool destroy_icon(HICON h) {
    std::lock_guard<std::mutex> g(icon_lock());
    auto it = icons().find(reinterpret_cast<Icon*>(h));
    if (it == icons().end()) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return false;
    }
    delete *it;
    icons().erase(it);
    return true;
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

PLAT_EXPORT BOOL DestroyIcon(HICON hIcon) { return destroy_icon(hIcon); }
PLAT_EXPORT BOOL DestroyCursor(HCURSOR hCursor) { return destroy_icon(hCursor); }

PLAT_EXPORT BOOL GetIconInfo(HICON hIcon, ICONINFO* piconinfo) {
    if (!piconinfo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(icon_lock());
    auto it = icons().find(reinterpret_cast<Icon*>(hIcon));
    if (it == icons().end()) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    const Icon& ic = **it;
    piconinfo->fIcon = !ic.cursor;
    piconinfo->xHotspot = DWORD(ic.cursor ? ic.hot.x : ic.cx / 2);
    piconinfo->yHotspot = DWORD(ic.cursor ? ic.hot.y : ic.cy / 2);
    piconinfo->hbmMask = nullptr;
    piconinfo->hbmColor = nullptr;
    Dib d;
    if (!read_dib(ic.image.data(), ic.image.size(), true, d)) {
        // A PNG image: its shape without pixels.
        piconinfo->hbmColor = CreateBitmap(ic.cx, ic.cy, 1, 32, nullptr);
        piconinfo->hbmMask = CreateBitmap(ic.cx, ic.cy, 1, 1, nullptr);
        return TRUE;
    }
    piconinfo->hbmColor = device_bitmap(d);
    Dib m = d;
    m.bpp = 1;
    m.bits = d.andMask;
    m.stride = (size_t(d.cx) + 31) / 32 * 4;
    static const BYTE kMono[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
    m.colors = kMono;
    m.nColors = 2;
    piconinfo->hbmMask = device_bitmap(m);
    return TRUE;
}
