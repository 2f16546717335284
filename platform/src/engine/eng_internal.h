// The graphics engine's own records behind the objects it hands out, and the pixel and
// raster-operation helpers that every drawing service shares.
#pragma once
#include "plat/ddi.h"

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace eng {

// ---- objects ---------------------------------------------------------------------------------

struct Device {
    DHPDEV dhpdev = nullptr;
    PVOID fn[128] = {};
};

struct Palette {
    ULONG iMode = 0;
    std::vector<ULONG> colors;      // PAL_INDEXED: 0x00RRGGBB as RGBQUAD bytes B, G, R
    FLONG flRed = 0, flGreen = 0, flBlue = 0;
};

struct Surface {
    SURFOBJ so{};                   // first, so that a SURFOBJ* is the surface
    std::unique_ptr<BYTE[]> owned;  // bits the engine allocated
    FLONG hooks = 0;
    BOOL banding = FALSE;
    Device* device = nullptr;
    int locks = 0;
    LONG styleX = 1, styleY = 1, styleDen = 1;   // GDIINFO's style step: one pixel per style unit unless told
};

// A path: points in 28.4 with per-point flags, split into sub-paths at enumeration.
struct SubPath {
    std::vector<POINTFIX> pts;      // first point is the move-to
    std::vector<BYTE> bez;          // per point after the first: 1 when it belongs to a Bézier run
    bool closed = false;
};
struct Path {
    PATHOBJ po{};
    std::vector<SubPath> subs;
    // Enumeration state: sub-path, and index of the next point within it.
    size_t eSub = 0, ePt = 0;
    std::vector<POINTFIX> eBuf;
};

// A region: sorted, non-overlapping rectangles.
struct Clip {
    CLIPOBJ co{};
    std::vector<RECTL> rects;
    std::vector<SubPath> path;      // the path a path clip came from (CLIPOBJ_ppoGetPath)
    size_t eNext = 0;
    ULONG eLimit = 0;
    bool eAll = true;
};

struct Brush {
    BRUSHOBJ bo{};
    COLORREF rgb = 0xFFFFFFFF;
    Surface* target = nullptr;
    HSURF pattern = nullptr;        // engine-owned copy
    std::vector<ULONG> xlate;       // pattern index -> target index (empty: identity)
    ULONG iHatch = HS_DDI_MAX;
    std::unique_ptr<BYTE[]> rbrush;
    bool realizeTried = false;
    std::vector<ULONG> realizeTable;  // the table handed to DrvRealizeBrush
};

struct Xlate {
    XLATEOBJ xo{};
    std::vector<ULONG> table;
    Palette src, dst;               // by value: the palettes may go before the translation
    bool srcRgb = true, dstRgb = true;
};

struct Xform {
    XFORMOBJ xo{};
    XFORML xf{};
};

// Live objects, so that a stale or foreign pointer is refused instead of followed.
template <class T> class Registry {
public:
    T* add(std::unique_ptr<T> p) {
        std::lock_guard<std::mutex> g(m_);
        live_.push_back(std::move(p));
        return live_.back().get();
    }
    T* find(const void* p) {
        std::lock_guard<std::mutex> g(m_);
        for (auto& q : live_) if (q.get() == p) return q.get();
        return nullptr;
    }
    bool remove(const void* p) {
        std::lock_guard<std::mutex> g(m_);
        for (auto it = live_.begin(); it != live_.end(); ++it)
            if (it->get() == p) { live_.erase(it); return true; }
        return false;
    }
private:
    std::mutex m_;
    std::vector<std::unique_ptr<T>> live_;
};

Registry<Device>& devices();
Registry<Palette>& palettes();
Registry<Surface>& surfaces();
Registry<Path>& paths();
Registry<Clip>& clips();
Registry<Brush>& brushes();
Registry<Xlate>& xlates();
Registry<Xform>& xforms();

ULONG next_uniq();
Surface* surface_of(SURFOBJ* pso);
Surface* surface_of(HSURF h);

// ---- pixels ----------------------------------------------------------------------------------

inline ULONG format_bpp(ULONG f) {
    switch (f) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
    }
}
inline ULONG format_mask(ULONG f) {
    const ULONG b = format_bpp(f);
    return b >= 32 ? 0xFFFFFFFFu : ((1u << b) - 1);
}
// Whether the engine can read and write the surface's pixels itself.
inline bool has_bits(const SURFOBJ* so) {
    return so && so->pvScan0 && format_bpp(so->iBitmapFormat) && so->sizlBitmap.cx > 0 && so->sizlBitmap.cy > 0;
}
inline BYTE* row(const SURFOBJ* so, LONG y) {
    return static_cast<BYTE*>(so->pvScan0) + ptrdiff_t(y) * so->lDelta;
}
ULONG get_pixel(const SURFOBJ* so, LONG x, LONG y);
void put_pixel(SURFOBJ* so, LONG x, LONG y, ULONG v);

// ---- raster operations -----------------------------------------------------------------------

inline ULONG rop3(BYTE rop, ULONG p, ULONG s, ULONG d) {
    ULONG r = 0;
    for (int i = 0; i < 8; ++i)
        if ((rop >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r;
}
inline bool rop_uses_src(BYTE r) { return ((r >> 2) & 0x33) != (r & 0x33); }
inline bool rop_uses_pat(BYTE r) { return ((r >> 4) & 0x0F) != (r & 0x0F); }
inline bool rop_uses_dst(BYTE r) { return ((r >> 1) & 0x55) != (r & 0x55); }
// A mix's foreground binary rop (R2_...) as the ternary rop with the brush as pattern.
inline BYTE mix_to_rop3(MIX mix) {
    const ULONG t = (MIX_FOREGROUND(mix) - 1) & 0xF;
    BYTE r = 0;
    for (int i = 0; i < 8; ++i)
        if ((t >> (((i >> 2) << 1) | (i & 1))) & 1) r |= BYTE(1u << i);
    return r;
}

// The background rop of a mix, for a hatch's background; a mix without one uses its foreground's.
inline BYTE mix_to_back_rop3(MIX mix) { return mix_to_rop3(((mix >> 8) & 0xFF) ? (mix >> 8) & 0xFF : mix); }

// ---- rectangles and clipping -----------------------------------------------------------------

inline bool intersect(RECTL& a, const RECTL& b) {
    a.left = a.left > b.left ? a.left : b.left;
    a.top = a.top > b.top ? a.top : b.top;
    a.right = a.right < b.right ? a.right : b.right;
    a.bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    return a.left < a.right && a.top < a.bottom;
}
inline RECTL ordered(const RECTL& r) {
    RECTL o = r;
    if (o.left > o.right) std::swap(o.left, o.right);
    if (o.top > o.bottom) std::swap(o.top, o.bottom);
    return o;
}
// The rectangles of the surface that `pco` lets through inside `bounds`, in top-down order.
std::vector<RECTL> clip_rects(const SURFOBJ* so, CLIPOBJ* pco, const RECTL& bounds);

// ---- brushes ---------------------------------------------------------------------------------

// Reads a brush as colour indices of its target: solid, or a tiled pattern.
class BrushReader {
public:
    BrushReader(BRUSHOBJ* pbo, const POINTL* org);
    bool valid() const { return ok_; }
    ULONG at(LONG x, LONG y) const;
    // Whether (x, y) falls on a hatch's background, where the mix's background rop applies.
    bool background(LONG x, LONG y) const;
private:
    bool hatch_ = false;
    bool ok_ = false;
    ULONG solid_ = 0;
    bool isSolid_ = true;
    const SURFOBJ* pat_ = nullptr;
    const std::vector<ULONG>* xl_ = nullptr;
    LONG ox_ = 0, oy_ = 0;
};

// ---- spans of filled paths -------------------------------------------------------------------

struct Span { LONG y, x0, x1; };    // pixels x0 .. x1-1 of row y
// Flattens the sub-paths (Béziers into lines) into closed polygons of 28.4 points.
std::vector<std::vector<POINTFIX>> flatten(const std::vector<SubPath>& subs);
// Pixels whose centres lie inside the polygons under the fill mode, within `limit` (a path far
// larger than the surface costs no more than the surface).
std::vector<Span> fill_spans(const std::vector<std::vector<POINTFIX>>& polys, bool winding, const RECTL& limit);
// The same row by row, top to bottom, each row's spans sorted and apart, without holding them all:
// a large clip path has millions. `row` gets the row, its spans and whether they are those of the row
// above (then found without scanning again, and carrying the row they were first found on).
void scan_rows(const std::vector<std::vector<POINTFIX>>& polys, bool winding, const RECTL& limit,
               const std::function<void(LONG, const std::vector<Span>&, bool)>& row);
// The region of those pixels within `limit` as bands: rectangles of equal rows, sorted and apart,
// each band as tall as the rows alike to it.
std::vector<RECTL> path_region(const std::vector<std::vector<POINTFIX>>& polys, bool winding, const RECTL& limit);

// ---- colours ---------------------------------------------------------------------------------

COLORREF palette_color(const Palette* pal, ULONG i);     // null: COLORREF values
ULONG palette_index(const Palette* pal, COLORREF rgb);   // null: COLORREF values
// A colour of the RGB space as an index of the surface, through the translation when one is given.
ULONG rgb_to_surface(const SURFOBJ* so, XLATEOBJ* pxlo, COLORREF rgb);

}  // namespace eng
