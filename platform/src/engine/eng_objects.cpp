// The object services a driver calls on what the engine hands it: clip regions, brushes and
// their realization, colour translation and transforms; and the host's constructors for them.
#include "eng_internal.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace eng {

namespace {

// Unions rectangles into bands of equal height with sorted, disjoint spans, top to bottom.
// One sweep down the sorted tops: a band looks only at the rectangles that cross it, so a clip path
// of a million one-row spans costs their sort, not a scan of all of them for every band.
std::vector<RECTL> band_union(const std::vector<RECTL>& in) {
    std::vector<RECTL> rs;
    std::vector<LONG> ys;
    for (const RECTL& r : in)
        if (r.left < r.right && r.top < r.bottom) {
            // Only rectangles with area get in, so an empty one adds neither a span nor a band
            // edge.
            rs.push_back(r);
            ys.push_back(r.top);
            ys.push_back(r.bottom);
        }
    std::sort(ys.begin(), ys.end());
    // The distinct edges cut the plane into bands. {0,0,10,10} and {5,5,15,15} give edges 0, 5,
    // 10, 15 and so three bands: 0-5 with span 0-10, 5-10 with span 0-15, 10-15 with span 5-15.
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // A clip path's rows come in order already.
    auto higher = [](const RECTL& a, const RECTL& b) { return a.top < b.top; };
    if (!std::is_sorted(rs.begin(), rs.end(), higher)) std::sort(rs.begin(), rs.end(), higher);
    std::vector<RECTL> out;
    std::vector<RECTL> active;   // the rectangles that cross the band: top at or above it, bottom below its top
    std::vector<std::pair<LONG, LONG>> iv, merged;
    size_t next = 0, prevStart = 0, prevEnd = 0;
    for (size_t b = 0; b + 1 < ys.size(); ++b) {
        const LONG ya = ys[b], yb = ys[b + 1];
        // Bottoms are exclusive, so a rectangle that ends at ya has no row in this band and must
        // leave before the spans are gathered.
        active.erase(std::remove_if(active.begin(), active.end(), [&](const RECTL& r) { return r.bottom <= ya; }),
                     active.end());
        while (next < rs.size() && rs[next].top <= ya) active.push_back(rs[next++]);
        // Every top and bottom is a band edge, so what crosses ya reaches yb.
        iv.clear();
        for (const RECTL& r : active) iv.emplace_back(r.left, r.right);
        // With the spans sorted by left edge, each one can only join the last merged span. Spans
        // that merely touch join too: 0-5 and 5-9 become 0-9, which keeps neighbours in a band
        // apart by at least one pixel.
        std::sort(iv.begin(), iv.end());
        merged.clear();
        for (auto& v : iv) {
            if (!merged.empty() && v.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, v.second);
            else
                merged.push_back(v);
        }
        // A band equal to the one just above it only lengthens that one.
        bool same = prevEnd > prevStart && prevEnd - prevStart == merged.size() && out[prevStart].bottom == ya;
        for (size_t k = 0; same && k < merged.size(); ++k)
            same = out[prevStart + k].left == merged[k].first && out[prevStart + k].right == merged[k].second;
        // prevStart stays where it is, so a third equal band is compared with the lengthened one
        // and extends it again.
        if (same) {
            for (size_t k = prevStart; k < prevEnd; ++k) out[k].bottom = yb;
            continue;
        }
        // A gap between rectangles comes here with nothing merged and leaves prevStart equal to
        // prevEnd. The band below the gap then finds nothing to lengthen, even if its spans are
        // those above the gap.
        prevStart = out.size();
        for (auto& v : merged) out.push_back(RECTL{v.first, ya, v.second, yb});
        prevEnd = out.size();
    }
    return out;
}

// Starts from the first rectangle and not from zeros, which would pull the origin into the bounds.
// An empty list gives the zero rectangle, which contains no point.
RECTL bounds_of(const std::vector<RECTL>& rs) {
    if (rs.empty()) return RECTL{0, 0, 0, 0};
    RECTL b = rs[0];
    for (const RECTL& r : rs) {
        b.left = std::min(b.left, r.left); b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right); b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

// Common end of the rectangle and path setters: bounds and complexity are derived from the list
// here so that they agree with it. The new iUniq tells a driver that caches by it that the clip
// has changed, and the enumeration goes back to the start. The saved path is left to the callers.
void set_region(Clip* c, std::vector<RECTL> rects) {
    c->rects = std::move(rects);
    c->co.iUniq = next_uniq();
    c->co.rclBounds = bounds_of(c->rects);
    if (c->rects.size() == 1) {
        c->co.iDComplexity = DC_RECT;
        c->co.iFComplexity = FC_RECT;
    } else {
        // An empty region stays complex: there is nothing to enumerate and nothing passes.
        c->co.iDComplexity = DC_COMPLEX;
        c->co.iFComplexity = c->rects.size() <= 4 ? FC_RECT4 : FC_COMPLEX;
    }
    c->co.iMode = TC_RECTANGLES;
    c->co.fjOptions = 0;
    c->eNext = 0;
}

}  // namespace

// Returns what may be drawn: the clip cut to both the requested bounds and the surface, whose
// pixels run from 0,0 to its size. An empty result means there is nothing to draw.
std::vector<RECTL> clip_rects(const SURFOBJ* so, CLIPOBJ* pco, const RECTL& bounds) {
    RECTL base = ordered(bounds);
    std::vector<RECTL> out;
    if (!intersect(base, RECTL{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy})) return out;
    if (!pco || pco->iDComplexity == DC_TRIVIAL) { out.push_back(base); return out; }
    if (pco->iDComplexity == DC_RECT) {
        RECTL r = base;
        if (intersect(r, pco->rclBounds)) out.push_back(r);
        return out;
    }
    Clip* c = clips().find(pco);
    // A complex clip that the registry does not know has no rectangle list to read, so its bounds
    // stand in for the region.
    if (!c) {
        RECTL r = base;
        if (intersect(r, pco->rclBounds)) out.push_back(r);
        return out;
    }
    // Each rectangle is taken by value because intersect narrows its first argument; a reference
    // would cut the clip's own region down to this one call's bounds.
    for (RECTL r : c->rects)
        if (intersect(r, base)) out.push_back(r);
    return out;
}

// ok_ is set only for a solid colour or a pattern with readable bits; a null brush or a missing
// pattern returns before that. The reader keeps pointers into the brush and its pattern surface,
// so it must not outlive them.
BrushReader::BrushReader(BRUSHOBJ* pbo, const POINTL* org) {
    if (!pbo) return;
    if (org) { ox_ = org->x; oy_ = org->y; }
    // 0xFFFFFFFF in iSolidColor marks a brush that is not solid. Any other value is the target
    // colour itself and needs no lookup.
    if (pbo->iSolidColor != 0xFFFFFFFF) { solid_ = pbo->iSolidColor; ok_ = true; return; }
    Brush* b = brushes().find(pbo);
    Surface* pat = b ? surface_of(b->pattern) : nullptr;
    if (!pat || !has_bits(&pat->so)) return;
    pat_ = &pat->so;
    xl_ = &b->xlate;
    hatch_ = b->iHatch < HS_DDI_MAX;
    isSolid_ = false;
    ok_ = true;
}

bool BrushReader::background(LONG x, LONG y) const {
    if (!hatch_) return false;
    const LONG w = pat_->sizlBitmap.cx, h = pat_->sizlBitmap.cy;
    return get_pixel(pat_, ((x - ox_) % w + w) % w, ((y - oy_) % h + h) % h) == 0;   // entry 0: the background
}

ULONG BrushReader::at(LONG x, LONG y) const {
    if (isSolid_) return solid_;
    const LONG w = pat_->sizlBitmap.cx, h = pat_->sizlBitmap.cy;
    // In C++ a remainder takes the sign of the dividend, so the second step brings points left of
    // or above the origin back into the tile. For x - ox_ = -3 and a width of 8: -3 % 8 is -3,
    // plus 8 is 5, and 5 % 8 stays 5.
    const LONG px = ((x - ox_) % w + w) % w, py = ((y - oy_) % h + h) % h;
    const ULONG v = get_pixel(pat_, px, py);
    // An empty table means that the pattern's pixels are used as target colours directly. With a
    // table, a pixel value beyond its end reads as 0.
    return xl_->empty() ? v : (v < xl_->size() ? (*xl_)[v] : 0);
}

}  // namespace eng

using namespace eng;

// ---- clips -------------------------------------------------------------------------------------

PLAT_EXPORT CLIPOBJ* EngCreateClip() {
    // A new clip is trivial and lets everything pass until one of the setters gives it a region.
    Clip* c = clips().add(std::make_unique<Clip>());
    c->co.iUniq = next_uniq();
    c->co.iDComplexity = DC_TRIVIAL;
    c->co.iMode = TC_RECTANGLES;
    return &c->co;
}

PLAT_EXPORT VOID EngDeleteClip(CLIPOBJ* pco) { clips().remove(pco); }

PLAT_EXPORT BOOL EngHostClipSetTrivial(CLIPOBJ* pco, const RECTL* prclBounds) {
    Clip* c = clips().find(pco);
    if (!c || !prclBounds) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    // The rectangle serves the bounds and enumeration; clip_rects and EngHostClipContains let a
    // trivial clip pass without testing against it.
    c->rects.assign(1, ordered(*prclBounds));
    c->path.clear();
    c->co.iUniq = next_uniq();
    c->co.rclBounds = c->rects[0];
    c->co.iDComplexity = DC_TRIVIAL;
    c->co.iFComplexity = FC_RECT;
    c->co.iMode = TC_RECTANGLES;
    c->eNext = 0;
    return TRUE;
}

// A count of zero is valid, even with a null array, and makes an empty region that lets nothing
// pass. The rectangles may overlap and come in any order: band_union makes them disjoint, so a
// driver that enumerates them does not paint a pixel twice.
PLAT_EXPORT BOOL EngHostClipSetRects(CLIPOBJ* pco, const RECTL* prcl, ULONG cRects) {
    Clip* c = clips().find(pco);
    if (!c || (cRects && !prcl)) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    std::vector<RECTL> in;
    for (ULONG i = 0; i < cRects; ++i) in.push_back(ordered(prcl[i]));
    c->path.clear();
    set_region(c, band_union(in));
    return TRUE;
}

PLAT_EXPORT BOOL EngHostClipSetPath(CLIPOBJ* pco, PATHOBJ* ppo, FLONG flMode, const RECTL* prclLimit) {
    Clip* c = clips().find(pco);
    Path* p = paths().find(ppo);
    if (!c || !p || !prclLimit) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    const RECTL limit = ordered(*prclLimit);
    // The region is the path's pixel coverage within the limit. Any mode other than FP_WINDINGMODE
    // fills by the alternate rule, where each edge crossed switches between inside and outside.
    set_region(c, path_region(flatten(p->subs), flMode == FP_WINDINGMODE, limit));
    // The figures are kept with their curves, before flattening, so that CLIPOBJ_ppoGetPath can
    // hand back the path and not the outline of its pixel rows.
    c->path = p->subs;
    // Must follow set_region, which derives this field from the rectangle count alone.
    c->co.iFComplexity = FC_COMPLEX;
    return TRUE;
}

// Right and bottom edges are outside, as in the rectangle lists. A null clip passes every point,
// and a complex clip unknown to the registry is judged by its bounds, in line with clip_rects.
PLAT_EXPORT BOOL EngHostClipContains(CLIPOBJ* pco, LONG x, LONG y) {
    if (!pco || pco->iDComplexity == DC_TRIVIAL) return TRUE;
    const RECTL& b = pco->rclBounds;
    if (x < b.left || x >= b.right || y < b.top || y >= b.bottom) return FALSE;
    if (pco->iDComplexity == DC_RECT) return TRUE;
    Clip* c = clips().find(pco);
    if (!c) return TRUE;
    for (const RECTL& r : c->rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return TRUE;
    return FALSE;
}

PLAT_EXPORT ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit) {
    Clip* c = clips().find(pco);
    if (!c || iType != CT_RECTANGLES) { SetLastError(ERROR_INVALID_PARAMETER); return 0xFFFFFFFF; }
    // A trivial or rectangular clip gets its bounds as a list of one, so that CLIPOBJ_bEnum can
    // walk every clip in the same way.
    if (c->co.iDComplexity != DC_COMPLEX) c->rects.assign(1, c->co.rclBounds);
    // The region is kept right-down; other directions reorder bands and spans within a band.
    std::vector<RECTL>& r = c->rects;
    // Sorts the clip's own list, and the order stays after the enumeration. That is why the
    // default direction sorts as well: an earlier enumeration may have left the list reversed.
    // Rectangles of one band share their top, so comparing tops and then lefts keeps bands
    // together.
    auto byBand = [&](bool up, bool left) {
        std::stable_sort(r.begin(), r.end(), [&](const RECTL& a, const RECTL& b) {
            if (a.top != b.top) return up ? a.top > b.top : a.top < b.top;
            return left ? a.left > b.left : a.left < b.left;
        });
    };
    switch (iDirection) {
    case CD_LEFTDOWN: byBand(false, true); break;
    case CD_RIGHTUP: byBand(true, false); break;
    case CD_LEFTUP: byBand(true, true); break;
    default: byBand(false, false); break;
    }
    c->eNext = 0;
    c->eLimit = cLimit;
    c->eAll = bAll != FALSE;
    // The count is given in full if all were asked for, if there is no limit, or if it fits. With
    // cLimit 4 and bAll false, 4 rectangles return 4, but 10 return 0xFFFFFFFF for more than the
    // limit.
    return c->eAll || cLimit == 0 || r.size() <= cLimit ? ULONG(r.size()) : 0xFFFFFFFF;
}

PLAT_EXPORT BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
    Clip* c = clips().find(pco);
    if (!c || !pul || cj < sizeof(ULONG)) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    ENUMRECTS* er = reinterpret_cast<ENUMRECTS*>(pul);
    // The buffer starts with the count, and only whole rectangles are written after it. With a
    // 4-byte count and 16-byte rectangles, 44 bytes have room for (44 - 4) / 16 = 2.
    const size_t room = (cj - sizeof(ULONG)) / sizeof(RECTL);
    ULONG n = 0;
    while (n < room && c->eNext < c->rects.size()) er->arcl[n++] = c->rects[c->eNext++];
    er->c = n;
    // TRUE says that more rectangles are waiting, so the last batch comes with FALSE. A caller has
    // to use the rectangles of each call before it looks at the result.
    return c->eNext < c->rects.size();
}

// The result is a new path in the path registry, separate from the clip; it lives until
// EngDeletePath. A clip set from a path returns that path, any other the outlines of its
// rectangles.
PLAT_EXPORT PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
    Clip* c = clips().find(pco);
    if (!c) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
    auto p = std::make_unique<Path>();
    if (!c->path.empty()) {
        p->subs = c->path;
    } else {
        // Only a complex clip is sure to hold its shape in the list: a new trivial clip has an
        // empty one, so the others are outlined from their bounds.
        std::vector<RECTL> rs = c->co.iDComplexity == DC_COMPLEX ? c->rects : std::vector<RECTL>{c->co.rclBounds};
        for (const RECTL& r : rs) {
            SubPath s;
            // Path coordinates are 28.4 fixed point, so a pixel edge is multiplied by 16: 3
            // becomes 48.
            s.pts = {POINTFIX{r.left * 16, r.top * 16}, POINTFIX{r.right * 16, r.top * 16},
                     POINTFIX{r.right * 16, r.bottom * 16}, POINTFIX{r.left * 16, r.bottom * 16}};
            // The flags have one entry less than the points, since the first point only starts the
            // figure. Three lines are drawn and closing the figure supplies the fourth side.
            s.bez.assign(3, 0);
            s.closed = true;
            p->subs.push_back(std::move(s));
        }
    }
    ULONG curves = 0;
    bool bez = false;
    for (const SubPath& s : p->subs) {
        curves += ULONG(s.bez.size()) + (s.closed ? 1 : 0);
        for (BYTE b : s.bez) bez |= b != 0;
    }
    p->po.cCurves = curves;
    p->po.fl = bez ? PO_BEZIERS : 0;
    return &paths().add(std::move(p))->po;
}

// ---- colour translation ------------------------------------------------------------------------

PLAT_EXPORT XLATEOBJ* EngHostCreateXlate(HPALETTE hpalSrc, HPALETTE hpalDst) {
    Palette* src = hpalSrc ? palettes().find(hpalSrc) : nullptr;
    Palette* dst = hpalDst ? palettes().find(hpalDst) : nullptr;
    // A null handle stands for plain RGB on that side, but a handle that is given and not found is
    // an error and not taken as RGB.
    if ((hpalSrc && !src) || (hpalDst && !dst)) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
    auto x = std::make_unique<Xlate>();
    x->srcRgb = !src;
    x->dstRgb = !dst;
    // The palettes are copied, so the translation goes on working after the caller changes or
    // deletes them.
    if (src) x->src = *src;
    if (dst) x->dst = *dst;
    x->xo.iUniq = next_uniq();
    x->xo.iSrcType = USHORT(src ? src->iMode : PAL_RGB);
    x->xo.iDstType = USHORT(dst ? dst->iMode : PAL_RGB);
    // Colours pass unchanged when both sides are RGB, or when both palettes have the same mode and
    // masks. Indexed palettes are kept out, because an equal mode says nothing about their
    // entries.
    const bool sameKind = (!src && !dst) || (src && dst && src->iMode == dst->iMode && src->iMode != PAL_INDEXED &&
                                             src->flRed == dst->flRed && src->flGreen == dst->flGreen &&
                                             src->flBlue == dst->flBlue) ||
                          (!src && dst && dst->iMode == PAL_RGB) || (src && !dst && src->iMode == PAL_RGB);
    if (sameKind) {
        x->xo.flXlate = XO_TRIVIAL;
    } else if (src && src->iMode == PAL_INDEXED) {
        // Each source entry is matched to the destination once, here. Without a table, as from RGB
        // to an indexed palette, XLATEOBJ_iXlate converts each colour when asked.
        for (ULONG c : src->colors) x->table.push_back(palette_index(dst, c));
        x->xo.flXlate = XO_TABLE;
        x->xo.cEntries = ULONG(x->table.size());
        // Points into the vector's own storage, which stays put when the Xlate moves into the
        // registry. The table must not grow after this.
        x->xo.pulXlate = x->table.data();
    }
    if (dst && dst->iMode == PAL_INDEXED && dst->colors.size() == 2) x->xo.flXlate |= XO_TO_MONO;
    return &xlates().add(std::move(x))->xo;
}

PLAT_EXPORT VOID EngHostDeleteXlate(XLATEOBJ* pxlo) { xlates().remove(pxlo); }

PLAT_EXPORT ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
    if (!pxlo || (pxlo->flXlate & XO_TRIVIAL)) return iColor;
    if (pxlo->flXlate & XO_TABLE) {
        if (!pxlo->pulXlate || iColor >= pxlo->cEntries) return 0;
        return pxlo->pulXlate[iColor];
    }
    // Neither trivial nor by table: the colour goes through RGB, from the source palette to a
    // COLORREF and from there to the destination's index.
    Xlate* x = xlates().find(pxlo);
    if (!x) return iColor;
    const COLORREF rgb = palette_color(x->srcRgb ? nullptr : &x->src, iColor);
    return palette_index(x->dstRgb ? nullptr : &x->dst, rgb);
}

PLAT_EXPORT ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal) {
    Xlate* x = xlates().find(pxlo);
    if (!x || (iPal != XO_SRCPALETTE && iPal != XO_DESTPALETTE)) { SetLastError(ERROR_INVALID_PARAMETER); return 0; }
    const Palette& p = iPal == XO_SRCPALETTE ? x->src : x->dst;
    const bool rgb = iPal == XO_SRCPALETTE ? x->srcRgb : x->dstRgb;
    // Only an indexed palette has entries to give; RGB and mask palettes return 0 without an
    // error.
    if (rgb || p.iMode != PAL_INDEXED) return 0;
    // Without a buffer the call returns the number of entries, so that a caller can size one and
    // call again.
    if (!pPal) return ULONG(p.colors.size());
    const ULONG n = std::min<ULONG>(cPal, ULONG(p.colors.size()));
    for (ULONG i = 0; i < n; ++i) pPal[i] = p.colors[i];
    return n;
}

// ---- brushes -----------------------------------------------------------------------------------

namespace {

Brush* new_brush(SURFOBJ* psoTarget) {
    auto b = std::make_unique<Brush>();
    b->target = surface_of(psoTarget);
    // Each brush starts out as not solid; the solid constructor then writes its colour over this
    // mark.
    b->bo.iSolidColor = 0xFFFFFFFF;
    return brushes().add(std::move(b));
}

// An engine-owned copy of a pattern, so that the brush outlives what it was made from.
HSURF copy_pattern(const SURFOBJ* src) {
    SIZEL sz = src->sizlBitmap;
    HBITMAP h = EngCreateBitmap(sz, 0, src->iBitmapFormat, BMF_TOPDOWN, nullptr);
    if (!h) return nullptr;
    SURFOBJ* d = &surface_of(reinterpret_cast<HSURF>(h))->so;
    // Rows are packed and rounded up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2.
    // Copying row by row lets the two bitmaps differ in stride.
    const size_t rowBytes = (size_t(sz.cx) * format_bpp(src->iBitmapFormat) + 7) / 8;
    for (LONG y = 0; y < sz.cy; ++y) std::memcpy(row(d, y), row(src, y), rowBytes);
    return reinterpret_cast<HSURF>(h);
}

// Hatches in 8 x 8 cells, drawn as a clear bit is the foreground; the brush's table is handed over
// background first, as a driver reads a hatch's colours (entry 1 the foreground, entry 0 the background),
// so the cell bits are inverted on their way into the pattern. The lines run through the cell's first
// row and column, where the diagonals start too: a printer's hatch cell puts its lines there as well,
// so a page drawn here and the same page printed show their hatches in step.
const BYTE kHatch[HS_DDI_MAX][8] = {
    {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},   // HS_HORIZONTAL
    {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F},   // HS_VERTICAL
    {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE},   // HS_FDIAGONAL
    {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F},   // HS_BDIAGONAL
    {0x00, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F},   // HS_CROSS
    {0x7E, 0xBD, 0xDB, 0xE7, 0xE7, 0xDB, 0xBD, 0x7E},   // HS_DIAGCROSS
};

}  // namespace

PLAT_EXPORT BRUSHOBJ* EngHostCreateSolidBrush(SURFOBJ* psoTarget, ULONG iSolidColor, COLORREF rgb) {
    Brush* b = new_brush(psoTarget);
    b->bo.iSolidColor = iSolidColor;
    // The mask clears the top byte, so a recorded colour can never equal 0xFFFFFFFF, which
    // BRUSHOBJ_ulGetBrushColor takes as no colour recorded.
    b->rgb = rgb & 0xFFFFFF;
    return &b->bo;
}

PLAT_EXPORT BRUSHOBJ* EngHostCreatePatternBrush(SURFOBJ* psoTarget, SURFOBJ* psoPattern, XLATEOBJ* pxlo) {
    if (!has_bits(psoPattern)) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
    // The copy is made before the brush, so a failure here leaves no half-made brush in the
    // registry.
    HSURF pat = copy_pattern(psoPattern);
    if (!pat) return nullptr;
    Brush* b = new_brush(psoTarget);
    b->pattern = pat;
    if (pxlo && !(pxlo->flXlate & XO_TRIVIAL) && format_bpp(psoPattern->iBitmapFormat) <= 8) {
        // One entry for every value a pixel can hold, 16 for a 4-bit pattern, so BrushReader can
        // index the table with the raw pixel.
        const ULONG n = 1u << format_bpp(psoPattern->iBitmapFormat);
        for (ULONG i = 0; i < n; ++i) b->xlate.push_back(XLATEOBJ_iXlate(pxlo, i));
    } else if (pxlo && !(pxlo->flXlate & XO_TRIVIAL)) {
        // Deep patterns are translated once, so that drawing reads target colours directly.
        SURFOBJ* so = &surface_of(pat)->so;
        // Works on the brush's copy, never on the caller's pattern. The brush's table stays empty,
        // which tells BrushReader not to translate a second time.
        for (LONG y = 0; y < so->sizlBitmap.cy; ++y)
            for (LONG x = 0; x < so->sizlBitmap.cx; ++x) put_pixel(so, x, y, XLATEOBJ_iXlate(pxlo, get_pixel(so, x, y)));
    }
    return &b->bo;
}

PLAT_EXPORT BRUSHOBJ* EngHostCreateHatchBrush(SURFOBJ* psoTarget, ULONG iHatch, ULONG iFore, ULONG iBack) {
    if (iHatch >= HS_DDI_MAX) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
    HBITMAP h = EngCreateBitmap(SIZEL{8, 8}, 4, BMF_1BPP, BMF_TOPDOWN, nullptr);
    if (!h) return nullptr;
    SURFOBJ* so = &surface_of(reinterpret_cast<HSURF>(h))->so;
    // The 0x00 row of HS_HORIZONTAL becomes 0xFF, eight pixels of value 1, which the table below
    // turns into the foreground.
    for (LONG y = 0; y < 8; ++y) row(so, y)[0] = BYTE(~kHatch[iHatch][y]);
    Brush* b = new_brush(psoTarget);
    b->pattern = reinterpret_cast<HSURF>(h);
    b->iHatch = iHatch;
    // The order matters: BrushReader::background takes pixel value 0 as the background.
    b->xlate = {iBack, iFore};
    return &b->bo;
}

PLAT_EXPORT VOID EngHostDeleteBrush(BRUSHOBJ* pbo) {
    Brush* b = brushes().find(pbo);
    if (!b) return;
    // The pattern surface belongs to the brush and goes first, while the brush still holds its
    // handle.
    if (b->pattern) EngDeleteSurface(b->pattern);
    brushes().remove(pbo);
}

PLAT_EXPORT PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
    Brush* b = brushes().find(pbo);
    if (!b || !cj) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
    // The brush owns this memory: it is zeroed, released when the brush goes, and replaced by a
    // later call, so a driver must neither free it nor keep an older pointer.
    b->rbrush.reset(new (std::nothrow) BYTE[cj]());
    if (!b->rbrush) { SetLastError(ERROR_NOT_ENOUGH_MEMORY); return nullptr; }
    b->bo.pvRbrush = b->rbrush.get();
    return b->rbrush.get();
}

// Realizes once: a brush the driver refused stays unrealized for the rest of its life.
PLAT_EXPORT PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
    Brush* b = brushes().find(pbo);
    if (!b) return pbo ? pbo->pvRbrush : nullptr;
    if (b->bo.pvRbrush) return b->bo.pvRbrush;
    if (b->realizeTried) return nullptr;
    // Set before the driver is called, so that a driver asking for the realization from within its
    // own callback gets null and does not start a second one.
    b->realizeTried = true;
    // The target is looked up again because the surface may have been deleted since the brush was
    // made.
    Surface* target = b->target && surfaces().find(b->target) ? b->target : nullptr;
    auto realize = target && target->device
                       ? reinterpret_cast<PFN_DrvRealizeBrush>(target->device->fn[INDEX_DrvRealizeBrush])
                       : nullptr;
    if (!realize) return nullptr;
    HSURF pattern = b->pattern;
    HSURF temp = nullptr;
    if (!pattern) {
        // A solid brush is offered to the driver as an 8 x 8 pattern of its colour.
        const ULONG fmt = format_bpp(target->so.iBitmapFormat) ? target->so.iBitmapFormat : BMF_24BPP;
        temp = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{8, 8}, 0, fmt, BMF_TOPDOWN, nullptr));
        if (!temp) return nullptr;
        SURFOBJ* so = &surface_of(temp)->so;
        RECTL all{0, 0, 8, 8};
        EngEraseSurface(so, &all, b->bo.iSolidColor);
        pattern = temp;
    }
    XLATEOBJ table{};
    table.iUniq = next_uniq();
    if (b->xlate.empty()) {
        table.flXlate = XO_TRIVIAL;
    } else {
        // The driver gets a copy kept in the brush, so the entries last beyond this call. The
        // XLATEOBJ around them is a local and does not.
        b->realizeTable = b->xlate;
        table.flXlate = XO_TABLE;
        table.cEntries = ULONG(b->realizeTable.size());
        table.pulXlate = b->realizeTable.data();
    }
    // The driver is expected to call BRUSHOBJ_pvAllocRbrush from here, which fills in pvRbrush.
    // HS_DDI_MAX as the last argument says that the brush is no hatch.
    const BOOL ok = realize(&b->bo, &target->so, &surface_of(pattern)->so, nullptr, &table,
                            b->iHatch < HS_DDI_MAX ? b->iHatch : ULONG(HS_DDI_MAX));
    if (temp) EngDeleteSurface(temp);
    if (!ok) {
        // A refusal also drops whatever the driver had allocated before it failed, so no partial
        // realization is handed out later.
        b->bo.pvRbrush = nullptr;
        b->rbrush.reset();
    }
    return b->bo.pvRbrush;
}

PLAT_EXPORT ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo) {
    if (!pbo || pbo->iSolidColor == 0xFFFFFFFF) return 0xFFFFFFFF;
    Brush* b = brushes().find(pbo);
    return b && b->rgb != 0xFFFFFFFF ? b->rgb : pbo->iSolidColor;
}

// ---- transforms --------------------------------------------------------------------------------

PLAT_EXPORT XFORMOBJ* EngHostCreateXform(const XFORML* pxf) {
    if (!pxf) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
    auto x = std::make_unique<Xform>();
    x->xf = *pxf;
    return &xforms().add(std::move(x))->xo;
}

PLAT_EXPORT VOID EngHostDeleteXform(XFORMOBJ* pxo) { xforms().remove(pxo); }

PLAT_EXPORT ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
    Xform* x = xforms().find(pxo);
    // An unknown or null object counts as the identity, so the caller still gets a usable matrix.
    const XFORML id{1, 0, 0, 1, 0, 0};
    const XFORML& f = x ? x->xf : id;
    if (pxform) *pxform = f;
    // Tested from the most general kind down, and the first match wins: a scale of 2 with an
    // offset is GX_SCALE, while GX_OFFSET means unit scale.
    if (f.eM12 != 0 || f.eM21 != 0) return GX_GENERAL;
    if (f.eM11 != 1 || f.eM22 != 1) return GX_SCALE;
    if (f.eDx != 0 || f.eDy != 0) return GX_OFFSET;
    return GX_IDENTITY;
}

PLAT_EXPORT BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut) {
    Xform* x = xforms().find(pxo);
    if (!x || (cPoints && (!pvIn || !pvOut)) || iMode > XF_INV_FXTOL) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    const XFORML& f = x->xf;
    const double det = double(f.eM11) * f.eM22 - double(f.eM12) * f.eM21;
    const bool inverse = iMode == XF_INV_LTOL || iMode == XF_INV_FXTOL;
    // Only the inverse divides by the determinant; a matrix that flattens everything onto a line
    // can still be applied forwards.
    if (inverse && det == 0) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    const LONG* in = static_cast<const LONG*>(pvIn);
    // Results are gathered here and copied at the end, so input and output may be the same array.
    std::vector<LONG> out(size_t(cPoints) * 2);
    for (ULONG i = 0; i < cPoints; ++i) {
        double px = in[2 * i], py = in[2 * i + 1], rx, ry;
        if (iMode == XF_INV_FXTOL) { px /= 16; py /= 16; }
        if (!inverse) {
            rx = px * f.eM11 + py * f.eM21 + f.eDx;
            ry = px * f.eM12 + py * f.eM22 + f.eDy;
        } else {
            // Undoes the offset first, then applies the inverse matrix. With eM11 = 2, eM22 = 4,
            // eDx = 10 and no shear, x = 16 gives ux = 6 and 6 * 4 / 8 = 3; forwards, 3 * 2 + 10
            // is 16 again.
            const double ux = px - f.eDx, uy = py - f.eDy;
            rx = (ux * f.eM22 - uy * f.eM21) / det;
            ry = (uy * f.eM11 - ux * f.eM12) / det;
        }
        // Scaled to 28.4 before rounding, so the fraction survives: 2.5 becomes 40. Rounding first
        // would leave whole pixels only.
        if (iMode == XF_LTOFX) { rx *= 16; ry *= 16; }
        out[2 * i] = LONG(std::lround(rx));
        out[2 * i + 1] = LONG(std::lround(ry));
    }
    if (cPoints) std::memcpy(pvOut, out.data(), out.size() * sizeof(LONG));
    return TRUE;
}
