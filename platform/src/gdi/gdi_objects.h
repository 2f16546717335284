// Pens, brushes, bitmaps and regions behind their handles, shared by the object calls and the
// drawing calls.
#pragma once
#include "gdi_internal.h"
#include "plat/gdi_draw.h"

#include <memory>
#include <vector>

namespace gdi {

// Pixels as 0x00RRGGBB, whatever the storage: 1 bit (0 black, 1 white, or a DIB's two colours),
// 4 or 8 bits through a DIB's colour table, 16 bits of five each (red highest), 24 or 32 bits.
struct Bitmap {
    LONG cx = 0, cy = 0;
    int bpp = 32;
    LONG stride = 0;
    bool bottomUp = false;         // DIB sections with a positive height
    bool dib = false;
    std::vector<ULONG> colors;     // a DIB section's colour table (0x00RRGGBB); empty for device bitmaps
    std::vector<BYTE> own;
    BYTE* bits = nullptr;

    // A device bitmap of one bit a pixel: it takes a DC's text and background colours when copied.
    bool mono() const { return bpp == 1 && colors.empty(); }
    BYTE* line(LONG y) const { return bits + ptrdiff_t(bottomUp ? cy - 1 - y : y) * stride; }
    ULONG index(LONG x, LONG y) const {
        const BYTE* p = line(y);
        switch (bpp) {
        case 1: return (p[x >> 3] >> (7 - (x & 7))) & 1;
        case 4: return (p[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
        default: return p[x];
        }
    }
    ULONG get(LONG x, LONG y) const {
        if (bpp >= 24) {   // the common case first
            const BYTE* p = line(y) + x * (bpp / 8);
            return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16;
        }
        if (bpp <= 8) {
            const ULONG i = index(x, y);
            if (colors.empty()) return i ? 0xFFFFFFu : 0;
            return i < colors.size() ? colors[i] : 0;
        }
        const BYTE* p = line(y) + 2 * x;   // 16 bits
        const unsigned v = unsigned(p[0]) | unsigned(p[1]) << 8;
        auto c = [](unsigned f) { return ULONG((f << 3) | (f >> 2)); };
        return c((v >> 10) & 31) << 16 | c((v >> 5) & 31) << 8 | c(v & 31);
    }
    // The entry of the colour table nearest to v.
    ULONG nearest(ULONG v) const {
        ULONG best = 0, bestD = ~0u;
        for (ULONG i = 0; i < colors.size(); ++i) {
            const int dr = int((v >> 16) & 0xFF) - int((colors[i] >> 16) & 0xFF);
            const int dg = int((v >> 8) & 0xFF) - int((colors[i] >> 8) & 0xFF);
            const int db = int(v & 0xFF) - int(colors[i] & 0xFF);
            const ULONG d = ULONG(dr * dr + dg * dg + db * db);
            if (d < bestD) best = i, bestD = d;
        }
        return best;
    }
    void put(LONG x, LONG y, ULONG v) {
        BYTE* p = line(y);
        if (bpp >= 24) {
            p += x * (bpp / 8);
            p[0] = BYTE(v), p[1] = BYTE(v >> 8), p[2] = BYTE(v >> 16);
            return;
        }
        if (bpp <= 8) {
            ULONG i;
            if (colors.empty()) i = ((v & 0xFF) + ((v >> 8) & 0xFF) + ((v >> 16) & 0xFF)) >= 384 ? 1 : 0;
            else i = nearest(v);
            if (bpp == 8) { p[x] = BYTE(i); return; }
            const int sh = bpp == 1 ? 7 - (x & 7) : (x & 1) ? 0 : 4;
            BYTE& b = p[bpp == 1 ? x >> 3 : x >> 1];
            const BYTE m = BYTE(((1 << bpp) - 1) << sh);
            b = BYTE((b & ~m) | ((i << sh) & m));
            return;
        }
        const unsigned w = unsigned((v >> 19) & 31) << 10 | unsigned((v >> 11) & 31) << 5 | unsigned((v >> 3) & 31);
        p[2 * x] = BYTE(w), p[2 * x + 1] = BYTE(w >> 8);
    }
};

struct Obj {
    DWORD type = 0;                // OBJ_PEN, OBJ_BRUSH, OBJ_BITMAP, OBJ_REGION
    bool stock = false;
    // Pens and brushes.
    UINT style = 0;                // PS_ or BS_ style
    LONG width = 1;
    COLORREF color = 0;
    LONG hatch = 0;
    std::vector<DWORD> dashes;     // a user style of ExtCreatePen
    std::shared_ptr<Bitmap> pattern;
    // Bitmaps.
    std::shared_ptr<Bitmap> bm;
    // Regions: non-overlapping rectangles.
    std::vector<RECT> rects;
    // Palettes.
    std::vector<PALETTEENTRY> entries;
};

// A bitmap of cx by cy pixels, zeroed: rows end on 16 bits, or 32 for a DIB; NULL (with the error
// set) for a depth or size it cannot hold.
std::shared_ptr<Bitmap> new_bitmap(LONG cx, LONG cy, int bpp, bool dib, bool bottomUp);
std::shared_ptr<Obj> obj_of(HGDIOBJ h, DWORD type = 0);   // type 0: any
std::shared_ptr<Obj> stock_obj(int i);
HGDIOBJ stock_handle(int i);
// The DC's pen and brush, the stock ones when none was selected.
std::shared_ptr<Obj> dc_pen(const Dc* d);
std::shared_ptr<Obj> dc_brush(const Dc* d);

// The SelectObject, DeleteObject and GetObjectW cases of pens, brushes, bitmaps and regions.
HGDIOBJ select_drawing_object(Dc* d, HGDIOBJ h);
bool delete_drawing_object(HGDIOBJ h);
int get_drawing_object(HGDIOBJ h, int c, void* pv);

// The bitmap a DC draws into (NULL for the screen) and its visible rectangles in device pixels.
Bitmap* draw_target(Dc* d, std::vector<RECT>& clip);
// Device pixel of a logical point.
POINT to_dev(const Dc* d, LONG x, LONG y);

// Notes a drawing call in the DC's record when it records; calls made inside another recorded
// call (BitBlt through StretchBlt, DrawTextW through TextOutW) are not noted again.
class Recorded {
public:
    Recorded(HDC hdc, const char* name, std::initializer_list<long long> args, const WCHAR* text = nullptr, int cch = 0)
        : Recorded(hdc, name, std::vector<long long>(args), text, cch) {}
    Recorded(HDC hdc, const char* name, const std::vector<long long>& args, const WCHAR* text = nullptr, int cch = 0);
    // A call with points: their count, then each point ("Polyline 2: 0,0 5,5").
    Recorded(HDC hdc, const char* name, const POINT* pts, long long n);
    ~Recorded();
    Recorded(const Recorded&) = delete;
    Recorded& operator=(const Recorded&) = delete;
};

// Notes SelectObject in the DC's record: the kind of object and what it draws with
// ("SelectObject pen 0,1,255": style, width, colour).
void note_selection(HDC hdc, HGDIOBJ h);
// A matrix as whole thousandths, for the record.
std::vector<long long> thousandths(const XFORM& x);

// Region arithmetic on rectangle lists.
std::vector<RECT> combine_rects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode);
int region_kind(const std::vector<RECT>& r);

inline ULONG to_px(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF to_rgb(ULONG p) { return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF); }

// A system icon lives as long as the process: DestroyIcon answers TRUE and leaves it.
void MarkIconShared(HICON icon);

}  // namespace gdi
