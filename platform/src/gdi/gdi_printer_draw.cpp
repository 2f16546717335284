// Drawing calls on a printer DC: each becomes the engine objects a driver receives (a path, a
// brush, a clip) and goes to the driver's entry when its surface hooks the call, else to the
// engine's own. Shapes are kept in device pixels and drawn on the page, or on each band of it.
#include "gdi_objects.h"
#include "gdi_printer.h"
#include "engine/eng_internal.h"

#include "plat/enghost.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace gdi {

namespace {

// A copy of pixels handed to the driver (a source, its mask, a brush's pattern) as a surface of
// the engine, and what translates its colours to the device's.
struct Bits {
    HSURF h = nullptr;
    SURFOBJ* so = nullptr;
    HPALETTE pal = nullptr;
    XLATEOBJ* xlate = nullptr;
    Bits() = default;
    Bits(const Bits&) = delete;
    Bits& operator=(const Bits&) = delete;
    ~Bits() {
        if (xlate) EngHostDeleteXlate(xlate);
        if (pal) EngDeletePalette(pal);
        if (so) EngUnlockSurface(so);
        if (h) EngDeleteSurface(h);
    }
    bool make(LONG cx, LONG cy, ULONG format) {
        h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{cx, cy}, 0, format, BMF_TOPDOWN, nullptr));
        so = h ? EngLockSurface(h) : nullptr;
        if (!so) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return so != nullptr;
    }
    BYTE* row(LONG y) const { return static_cast<BYTE*>(so->pvScan0) + ptrdiff_t(y) * so->lDelta; }
    // The pixels at 24 bits, translated to the page's palette.
    bool colour(const ENGHOST_PAGE& pg, const SourcePixels& src) {
        if (!make(src.cx, src.cy, BMF_24BPP)) return false;
        for (LONG y = 0; y < src.cy; ++y) {
            BYTE* r = row(y);
            for (LONG x = 0; x < src.cx; ++x) {
                const ULONG v = src.px[size_t(y) * size_t(src.cx) + size_t(x)];
                r[3 * x] = BYTE(v), r[3 * x + 1] = BYTE(v >> 8), r[3 * x + 2] = BYTE(v >> 16);
            }
        }
        pal = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
        xlate = EngHostCreateXlate(pal, pg.pDevInfo->hpalDefault);
        return true;
    }
    // A bitmap's own rows as the surface's bits, and its colours as the surface's palette.
    bool own(const ENGHOST_PAGE& pg, const Bitmap& b, const std::vector<ULONG>& colors) {
        const ULONG format = b.bpp == 1 ? BMF_1BPP : b.bpp == 4 ? BMF_4BPP : b.bpp == 8 ? BMF_8BPP
                           : b.bpp == 16 ? BMF_16BPP : b.bpp == 24 ? BMF_24BPP : BMF_32BPP;
        h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{b.cx, b.cy}, b.stride, format, b.bottomUp ? 0 : BMF_TOPDOWN, b.bits));
        so = h ? EngLockSurface(h) : nullptr;
        if (!so) { SetLastError(ERROR_NOT_ENOUGH_MEMORY); return false; }
        if (b.bpp <= 8) {
            // Indices past the colours given stand for white.
            std::vector<ULONG> table;
            for (ULONG c : colors) table.push_back(to_rgb(c));
            table.resize(size_t(1) << b.bpp, RGB(255, 255, 255));
            pal = EngCreatePalette(PAL_INDEXED, ULONG(table.size()), table.data(), 0, 0, 0);
        } else if (b.bpp == 16) {
            pal = EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0x7C00, 0x03E0, 0x001F);
        } else {
            pal = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
        }
        xlate = EngHostCreateXlate(pal, pg.pDevInfo->hpalDefault);
        return true;
    }
    // One bit a pixel: set where the source shows.
    bool mask(const SourcePixels& src) {
        if (!make(src.cx, src.cy, BMF_1BPP)) return false;
        for (LONG y = 0; y < src.cy; ++y) {
            BYTE* r = row(y);
            for (LONG x = 0; x < src.cx; ++x) {
                const BYTE bit = BYTE(0x80 >> (x & 7));
                if (src.shows[size_t(y) * size_t(src.cx) + size_t(x)]) r[x >> 3] |= bit;
                else r[x >> 3] &= BYTE(~bit);
            }
        }
        return true;
    }
};

// The engine objects of one call, freed together.
struct CallObjects {
    Bits pattern;   // freed after the brushes that use it
    CLIPOBJ* clip = EngCreateClip();
    PATHOBJ* path = nullptr;
    BRUSHOBJ* fill = nullptr;
    BRUSHOBJ* pen = nullptr;         // the pen's colour, or the background beneath text
    XFORMOBJ* xform = nullptr;
    ~CallObjects() {
        EngDeleteClip(clip);
        if (path) EngDeletePath(path);
        if (fill) EngHostDeleteBrush(fill);
        if (pen) EngHostDeleteBrush(pen);
        if (xform) EngHostDeleteXform(xform);
    }
};

// What a call needs from the DC at the time it was made.
struct Attrs {
    Obj brush, pen;
    bool hasBrush = false, hasPen = false;
    LONG penPx = 0;                 // 0: a cosmetic one-pixel pen
    std::vector<FLOAT_LONG> dashes; // dashes and gaps: style units, or pixels of a geometric pen
    std::shared_ptr<const SourcePixels> pattern;   // a pattern brush's pixels in the DC's colours
    MIX mix = R2_COPYPEN | (R2_COPYPEN << 8);
    ULONG stretchMode = COLORONCOLOR;   // the DC's, handed to a driver that stretches
    bool winding = false;
    COLORREF bk = RGB(255, 255, 255);   // a hatch's gaps, unless the background is transparent
    bool clipped = false;
    std::vector<RECT> clip;
    std::shared_ptr<const ClipPath> clipPath;
};

template <class F> F entry(const ENGHOST_PAGE& pg, ULONG i) { return reinterpret_cast<F>(pg.apfn[i]); }
bool hooked(const ENGHOST_PAGE& pg, FLONG hook) { return (pg.flHooks & hook) != 0; }

// The brush of an object on the page's surface; NULL (with the error set) for a kind a driver is
// not handed here.
BRUSHOBJ* make_brush(const ENGHOST_PAGE& pg, const Attrs& a, CallObjects& co) {
    const Obj& o = a.brush;
    const HPALETTE pal = pg.pDevInfo->hpalDefault;
    if (o.style == BS_PATTERN && a.pattern) {
        if (!co.pattern.colour(pg, *a.pattern)) return nullptr;
        return EngHostCreatePatternBrush(pg.pso, co.pattern.so, co.pattern.xlate);
    }
    if (o.style == BS_SOLID) return EngHostCreateSolidBrush(pg.pso, EngHostPaletteIndex(pal, o.color), o.color);
    if (o.style == BS_HATCHED && o.hatch >= 0 && o.hatch < HS_DDI_MAX)
        return EngHostCreateHatchBrush(pg.pso, ULONG(o.hatch), EngHostPaletteIndex(pal, o.color), EngHostPaletteIndex(pal, a.bk));
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
}

// The band's part of the call's clip, in the band's pixels; false when nothing of it is on this band.
// `drawn` bounds the drawing in device pixels: an unclipped call whose drawing stays inside the
// band's surface is handed a trivial clip, else the surface's rectangle.
bool set_clip(const ENGHOST_PAGE& pg, const Attrs& a, CLIPOBJ* clip, const RECTL& drawn) {
    const RECTL surface{0, 0, pg.pso->sizlBitmap.cx, pg.pso->sizlBitmap.cy};
    // Whether the drawing reaches into a rectangle of the band: a call the clip hides wholly is not made.
    auto meets = [&](const RECTL& r) {
        return std::max(drawn.left - pg.ptlBand.x, r.left) < std::min(drawn.right - pg.ptlBand.x, r.right) &&
               std::max(drawn.top - pg.ptlBand.y, r.top) < std::min(drawn.bottom - pg.ptlBand.y, r.bottom);
    };
    if (a.clipPath) {
        PATHOBJ* path = EngCreatePath();
        const FIX bx = FIX(pg.ptlBand.x * 16), by = FIX(pg.ptlBand.y * 16);
        for (const FixFigure& f : a.clipPath->figs) {
            PATHOBJ_bMoveTo(path, POINTFIX{f.start.x - bx, f.start.y - by});
            for (const FixRun& r : f.runs) {
                std::vector<POINTFIX> pts;
                for (const POINTFIX& q : r.pts) pts.push_back(POINTFIX{q.x - bx, q.y - by});
                if (r.bezier) PATHOBJ_bPolyBezierTo(path, pts.data(), ULONG(pts.size()));
                else PATHOBJ_bPolyLineTo(path, pts.data(), ULONG(pts.size()));
            }
            PATHOBJ_bCloseFigure(path);
        }
        const BOOL ok = EngHostClipSetPath(clip, path, a.clipPath->winding ? FP_WINDINGMODE : FP_ALTERNATEMODE, &surface);
        EngDeletePath(path);
        return ok && clip->rclBounds.left < clip->rclBounds.right && meets(clip->rclBounds);
    }
    if (!a.clipped) {
        const RECTL b{drawn.left - pg.ptlBand.x, drawn.top - pg.ptlBand.y, drawn.right - pg.ptlBand.x, drawn.bottom - pg.ptlBand.y};
        if (b.left >= 0 && b.top >= 0 && b.right <= surface.right && b.bottom <= surface.bottom)
            return EngHostClipSetTrivial(clip, &surface) != FALSE;
        if (std::max(b.left, surface.left) >= std::min(b.right, surface.right) ||
            std::max(b.top, surface.top) >= std::min(b.bottom, surface.bottom))
            return false;   // nothing of it falls on this band
        return EngHostClipSetRects(clip, &surface, 1) != FALSE;
    }
    std::vector<RECTL> rects;
    for (const RECT& r : a.clip) {
        RECTL b{std::max<LONG>(r.left - pg.ptlBand.x, 0), std::max<LONG>(r.top - pg.ptlBand.y, 0), std::min<LONG>(r.right - pg.ptlBand.x, surface.right),
                std::min<LONG>(r.bottom - pg.ptlBand.y, surface.bottom)};
        if (b.left < b.right && b.top < b.bottom) rects.push_back(b);
    }
    if (std::none_of(rects.begin(), rects.end(), meets)) return false;
    return EngHostClipSetRects(clip, rects.data(), ULONG(rects.size())) != FALSE;
}

// Device pixels that hold every point of the figures, `reach` pixels round them.
RECTL figure_bounds(const std::vector<FixFigure>& figs, double reach) {
    RECTL b{LONG(1) << 30, LONG(1) << 30, -(LONG(1) << 30), -(LONG(1) << 30)};
    auto grow = [&](const POINTFIX& p) {
        const double x = p.x / 16.0, y = p.y / 16.0;
        b.left = std::min(b.left, LONG(std::floor(x - reach)));
        b.top = std::min(b.top, LONG(std::floor(y - reach)));
        b.right = std::max(b.right, LONG(std::ceil(x + reach)) + 1);
        b.bottom = std::max(b.bottom, LONG(std::ceil(y + reach)) + 1);
    };
    for (const FixFigure& f : figs) {
        grow(f.start);
        for (const FixRun& r : f.runs)
            for (const POINTFIX& p : r.pts) grow(p);
    }
    return b;
}

Attrs attrs_of(const Dc* d, const Obj* brush) {
    Attrs a;
    a.brush = brush ? *brush : *dc_brush(d);
    a.pen = *dc_pen(d);
    a.hasBrush = a.brush.style != BS_NULL;
    if (a.brush.style == BS_PATTERN && a.brush.pattern) {
        // A monochrome pattern takes the DC's colours at the time of the call, as on a bitmap.
        const Bitmap& p = *a.brush.pattern;
        auto px = std::make_shared<SourcePixels>();
        px->cx = p.cx, px->cy = p.cy;
        for (LONG y = 0; y < p.cy; ++y)
            for (LONG x = 0; x < p.cx; ++x) {
                const ULONG v = p.get(x, y);
                px->px.push_back(p.mono() ? (v ? to_px(d->st.bk) : to_px(d->st.text)) : v);
            }
        a.pattern = std::move(px);
    }
    a.hasPen = (a.pen.style & PS_STYLE_MASK) != PS_NULL;
    if ((a.pen.style & PS_TYPE_MASK) == PS_GEOMETRIC || a.pen.width > 1)
        a.penPx = std::max<LONG>(1, LONG(std::lround(a.pen.width * scale_x(d))));
    // Dashes in style units for a cosmetic pen, in multiples of the width for a geometric one; a wide
    // pen of CreatePen stays solid, as it does on the screen.
    static const LONG kStyles[5][6] = {{0}, {3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
    static const int kStyleCounts[5] = {0, 2, 2, 4, 6};
    const UINT st = a.pen.style & PS_STYLE_MASK;
    const bool geometric = (a.pen.style & PS_TYPE_MASK) == PS_GEOMETRIC;
    if (st >= 1 && st <= 4 && (geometric || a.penPx == 0))
        for (int i = 0; i < kStyleCounts[st]; ++i) {
            FLOAT_LONG v;
            if (a.penPx > 0) v.e = FLOATL(kStyles[st][i] * a.penPx);
            else v.l = kStyles[st][i];
            a.dashes.push_back(v);
        }
    // A user style: its lengths in style units for a cosmetic pen, in logical units for a geometric one.
    unsigned long long userLen = 0;
    for (DWORD len : a.pen.dashes) userLen += len;
    if (st == PS_USERSTYLE && userLen > 0)
        for (DWORD len : a.pen.dashes) {
            FLOAT_LONG v;
            if (geometric) v.e = FLOATL(len * scale_x(d));
            else v.l = LONG(len);
            a.dashes.push_back(v);
        }
    // A transparent background leaves the page alone in a hatch's gaps.
    a.mix = MIX(d->st.rop2 | ((d->st.bkMode == TRANSPARENT ? R2_NOP : d->st.rop2) << 8));
    a.bk = d->st.bk;
    a.stretchMode = ULONG(d->st.stretchMode);
    a.winding = d->st.fillMode == 2;   // WINDING
    a.clipped = d->st.clipped;
    a.clip = d->st.clip;
    a.clipPath = d->st.clipPath;
    return a;
}

BOOL play_path(const ENGHOST_PAGE& pg, const std::vector<FixFigure>& figs, const Attrs& a) {
    CallObjects o;
    // A wide pen reaches half its width past the figures' points.
    const RECTL drawn = figure_bounds(figs, a.hasPen ? a.penPx / 2.0 + 1 : 0);
    if (!set_clip(pg, a, o.clip, drawn)) return TRUE;   // the clip shows nothing of this band
    o.path = EngCreatePath();
    const FIX bx = FIX(pg.ptlBand.x * 16), by = FIX(pg.ptlBand.y * 16);
    auto at = [&](const POINTFIX& p) { return POINTFIX{p.x - bx, p.y - by}; };
    bool anyClosed = false;
    for (const FixFigure& f : figs) {
        PATHOBJ_bMoveTo(o.path, at(f.start));
        for (const FixRun& r : f.runs) {
            std::vector<POINTFIX> pts;
            for (const POINTFIX& q : r.pts) pts.push_back(at(q));
            if (pts.empty()) continue;
            if (r.bezier) PATHOBJ_bPolyBezierTo(o.path, pts.data(), ULONG(pts.size()));
            else PATHOBJ_bPolyLineTo(o.path, pts.data(), ULONG(pts.size()));
        }
        if (f.closed) { PATHOBJ_bCloseFigure(o.path); anyClosed = true; }
    }
    POINTL org{-pg.ptlBand.x, -pg.ptlBand.y};
    const FLONG mode = a.winding ? FP_WINDINGMODE : FP_ALTERNATEMODE;
    const bool fill = anyClosed && a.hasBrush;
    if (fill && !(o.fill = make_brush(pg, a, o))) return FALSE;
    LINEATTRS la{};
    std::vector<FLOAT_LONG> style = a.dashes;
    if (a.hasPen) {
        o.pen = EngHostCreateSolidBrush(pg.pso, EngHostPaletteIndex(pg.pDevInfo->hpalDefault, a.pen.color), a.pen.color);
        const XFORML id{1, 0, 0, 1, 0, 0};
        o.xform = EngHostCreateXform(&id);
        la.iJoin = JOIN_ROUND;
        la.iEndCap = ENDCAP_ROUND;
        la.eMiterLimit = 10;
        if (a.penPx > 0) { la.fl = LA_GEOMETRIC; la.elWidth.e = FLOATL(a.penPx); }
        else la.elWidth.l = 1;
        if (!style.empty()) {
            la.fl |= LA_STYLED;
            la.cstype = ULONG(style.size());
            la.pstyle = style.data();
        }
    }
    // A shape both filled and outlined goes to a driver that takes both in one call as one call.
    auto both = entry<PFN_DrvStrokeAndFillPath>(pg, INDEX_DrvStrokeAndFillPath);
    if (fill && a.hasPen && hooked(pg, HOOK_STROKEANDFILLPATH) && both)
        return both(pg.pso, o.path, o.clip, o.xform, o.pen, &la, o.fill, &org, a.mix, mode);
    // One plain one-pixel segment goes to a driver that draws lines as a line, its ends on whole pixels.
    auto line = entry<PFN_DrvLineTo>(pg, INDEX_DrvLineTo);
    if (!fill && a.hasPen && a.penPx == 0 && style.empty() && figs.size() == 1 && !figs[0].closed && figs[0].runs.size() == 1 &&
        !figs[0].runs[0].bezier && figs[0].runs[0].pts.size() == 1 && hooked(pg, HOOK_LINETO) && line) {
        auto px = [](FIX v) { return LONG(std::lround(v / 16.0)); };
        const POINTFIX p = at(figs[0].start), q = at(figs[0].runs[0].pts[0]);
        const LONG x1 = px(p.x), y1 = px(p.y), x2 = px(q.x), y2 = px(q.y);
        RECTL bounds{drawn.left - pg.ptlBand.x, drawn.top - pg.ptlBand.y, drawn.right - pg.ptlBand.x, drawn.bottom - pg.ptlBand.y};
        return line(pg.pso, o.clip, o.pen, x1, y1, x2, y2, &bounds, a.mix);
    }
    BOOL ok = TRUE;
    if (fill) {
        auto f = entry<PFN_DrvFillPath>(pg, INDEX_DrvFillPath);
        ok = hooked(pg, HOOK_FILLPATH) && f ? f(pg.pso, o.path, o.clip, o.fill, &org, a.mix, mode)
                                            : EngFillPath(pg.pso, o.path, o.clip, o.fill, &org, a.mix, mode);
    }
    if (ok && a.hasPen) {
        auto f = entry<PFN_DrvStrokePath>(pg, INDEX_DrvStrokePath);
        ok = hooked(pg, HOOK_STROKEPATH) && f ? f(pg.pso, o.path, o.clip, o.xform, o.pen, &org, &la, a.mix)
                                              : EngStrokePath(pg.pso, o.path, o.clip, o.xform, o.pen, &org, &la, a.mix);
    }
    return ok;
}

// A shaded rectangle or triangle: the driver's when its surface hooks it, else the engine's.
BOOL play_gradient(const ENGHOST_PAGE& pg, std::vector<TRIVERTEX> v, std::vector<ULONG> mesh, ULONG mode, RECTL ext, const Attrs& a) {
    CallObjects o;
    if (!set_clip(pg, a, o.clip, RECTL{ext.left, ext.top, ext.right + 1, ext.bottom + 1})) return TRUE;
    for (TRIVERTEX& t : v) t.x -= pg.ptlBand.x, t.y -= pg.ptlBand.y;
    ext.left -= pg.ptlBand.x, ext.right -= pg.ptlBand.x, ext.top -= pg.ptlBand.y, ext.bottom -= pg.ptlBand.y;
    POINTL dither{-pg.ptlBand.x, -pg.ptlBand.y};
    // The vertices' colours are red first; the translation takes them to the device's.
    XLATEOBJ* xlate = EngHostCreateXlate(nullptr, pg.pDevInfo->hpalDefault);
    auto f = entry<PFN_DrvGradientFill>(pg, INDEX_DrvGradientFill);
    const ULONG n = mode == GRADIENT_FILL_TRIANGLE ? ULONG(mesh.size() / 3) : ULONG(mesh.size() / 2);
    const BOOL ok = hooked(pg, HOOK_GRADIENTFILL) && f
                        ? f(pg.pso, o.clip, xlate, v.data(), ULONG(v.size()), mesh.data(), n, &ext, &dither, mode)
                        : EngGradientFill(pg.pso, o.clip, xlate, v.data(), ULONG(v.size()), mesh.data(), n, &ext, &dither, mode);
    EngHostDeleteXlate(xlate);
    return ok;
}

BOOL play_blt(const ENGHOST_PAGE& pg, RECT r, DWORD rop3, const Attrs& a) {
    CallObjects o;
    if (!set_clip(pg, a, o.clip, RECTL{r.left, r.top, r.right, r.bottom})) return TRUE;   // the clip shows nothing of this band
    RECTL dst{r.left - pg.ptlBand.x, r.top - pg.ptlBand.y, r.right - pg.ptlBand.x, r.bottom - pg.ptlBand.y};
    if (dst.left >= dst.right || dst.top >= dst.bottom) return TRUE;
    const BYTE code = BYTE(rop3 >> 16);
    if (eng::rop_uses_pat(code)) {
        o.fill = make_brush(pg, a, o);
        if (!o.fill) return FALSE;
    }
    POINTL org{-pg.ptlBand.x, -pg.ptlBand.y};
    const ROP4 rop4 = ROP4(code) << 8 | code;
    auto f = entry<PFN_DrvBitBlt>(pg, INDEX_DrvBitBlt);
    return hooked(pg, HOOK_BITBLT) && f ? f(pg.pso, nullptr, nullptr, o.clip, nullptr, &dst, nullptr, nullptr, o.fill, &org, rop4)
                                        : EngBitBlt(pg.pso, nullptr, nullptr, o.clip, nullptr, &dst, nullptr, nullptr, o.fill, &org, rop4);
}

// What a text call hands over besides its font and string.
struct TextRun {
    POINT at{0, 0};          // the reference point, on the baseline or at the top or bottom of the cell
    UINT valign = TA_BASELINE;
    COLORREF color = 0, bk = 0;
    std::vector<LONG> dx;   // device advances; empty: the font's own
    bool opaque = false;     // the string's box painted in `bk` beneath the glyphs
    bool glyphIndices = false;
};

BOOL play_text(const ENGHOST_PAGE& pg, PrinterDc* p, const LOGFONTW& lf, const std::u16string& text, const TextRun& run,
               const Attrs& a) {
    FONTOBJ* fo = printer_font(p, lf);
    if (!fo) return FALSE;
    // The baseline lies the font's ascender below the top of the cell (its descender above the
    // bottom), along the font's own up, which turns with its baseline.
    const IFIMETRICS* ifi = FONTOBJ_pifi(fo);
    LONG down[2] = {0, 0}, off[2] = {0, 0};
    if (run.valign == TA_TOP) down[1] = ifi->fwdWinAscender;
    else if (run.valign == TA_BOTTOM) down[1] = -LONG(ifi->fwdWinDescender);
    if (down[1]) XFORMOBJ_bApplyXform(FONTOBJ_pxoGetXform(fo), XF_LTOL, 1, down, off);
    const POINTL origin{run.at.x - pg.ptlBand.x + off[0], run.at.y - pg.ptlBand.y + off[1]};
    STROBJ* str = EngHostCreateStringEx(fo, text.data(), ULONG(text.size()), &origin, run.dx.empty() ? nullptr : run.dx.data(),
                                        run.glyphIndices ? SO_GLYPHINDEX_TEXTOUT : 0);
    if (!str) { SetLastError(ERROR_INVALID_DATA); return FALSE; }
    const RECTL box = str->rclBkGround;
    CallObjects o;
    const RECTL drawn{box.left + pg.ptlBand.x, box.top + pg.ptlBand.y, box.right + pg.ptlBand.x, box.bottom + pg.ptlBand.y};
    if (!set_clip(pg, a, o.clip, drawn)) { EngHostDeleteString(str); return TRUE; }   // nothing of it on this band
    o.fill = EngHostCreateSolidBrush(pg.pso, EngHostPaletteIndex(pg.pDevInfo->hpalDefault, run.color), run.color);
    if (run.opaque) o.pen = EngHostCreateSolidBrush(pg.pso, EngHostPaletteIndex(pg.pDevInfo->hpalDefault, run.bk), run.bk);
    RECTL cell = box;
    RECTL* opaque = run.opaque ? &cell : nullptr;
    // The underline: a bar at the font's underline position and thickness under a level baseline,
    // handed over as the call's extra rectangles (ended by an empty one).
    RECTL extra[2] = {};
    if (lf.lfUnderline && lf.lfEscapement == 0) {
        LONG in[4] = {0, -ifi->fwdUnderscorePosition, 0, ifi->fwdUnderscoreSize}, to[4] = {};
        XFORMOBJ_bApplyXform(FONTOBJ_pxoGetXform(fo), XF_LTOL, 2, in, to);
        const LONG top = origin.y + to[1], thick = std::max<LONG>(1, std::labs(to[3]));
        extra[0] = RECTL{box.left, top, box.right, top + thick};
    }
    RECTL* bars = extra[0].right > extra[0].left ? extra : nullptr;
    POINTL org{-pg.ptlBand.x, -pg.ptlBand.y};
    const MIX mix = R2_COPYPEN | (R2_COPYPEN << 8);
    auto f = entry<PFN_DrvTextOut>(pg, INDEX_DrvTextOut);
    const BOOL ok = hooked(pg, HOOK_TEXTOUT) && f ? f(pg.pso, str, fo, o.clip, bars, opaque, o.fill, o.pen, &org, mix)
                                                 : EngTextOut(pg.pso, str, fo, o.clip, bars, opaque, o.fill, o.pen, &org, mix);
    EngHostDeleteString(str);
    return ok;
}

BOOL play_copy(const ENGHOST_PAGE& pg, RECTL dst, const SourcePixels& src, RECTL from, DWORD rop3, const Attrs& a) {
    CallObjects o;
    const RECTL drawn{std::min(dst.left, dst.right), std::min(dst.top, dst.bottom), std::max(dst.left, dst.right), std::max(dst.top, dst.bottom)};
    if (!set_clip(pg, a, o.clip, drawn)) return TRUE;   // the clip shows nothing of this band
    Bits bits, mask;
    if (!bits.colour(pg, src) || (!src.shows.empty() && !mask.mask(src))) return FALSE;
    SURFOBJ* so = bits.so;
    XLATEOBJ* xlate = bits.xlate;
    dst.left -= pg.ptlBand.x, dst.right -= pg.ptlBand.x, dst.top -= pg.ptlBand.y, dst.bottom -= pg.ptlBand.y;
    const BYTE code = BYTE(rop3 >> 16);
    POINTL org{-pg.ptlBand.x, -pg.ptlBand.y};
    BOOL ok;
    const bool sameSize = dst.right - dst.left == from.right - from.left && dst.bottom - dst.top == from.bottom - from.top;
    if (sameSize) {
        if (eng::rop_uses_pat(code) && !(o.fill = make_brush(pg, a, o))) return FALSE;
        POINTL at{from.left, from.top};
        // Where the mask is clear the page keeps its pixels (D, 0xAA).
        const ROP4 rop4 = ROP4(mask.so ? 0xAA : code) << 8 | code;
        auto f = entry<PFN_DrvBitBlt>(pg, INDEX_DrvBitBlt);
        ok = hooked(pg, HOOK_BITBLT) && f ? f(pg.pso, so, mask.so, o.clip, xlate, &dst, &at, mask.so ? &at : nullptr, o.fill, &org, rop4)
                                          : EngBitBlt(pg.pso, so, mask.so, o.clip, xlate, &dst, &at, mask.so ? &at : nullptr, o.fill, &org, rop4);
    } else if (code == 0xCC) {
        auto f = entry<PFN_DrvStretchBlt>(pg, INDEX_DrvStretchBlt);
        ok = hooked(pg, HOOK_STRETCHBLT) && f ? f(pg.pso, so, nullptr, o.clip, xlate, nullptr, nullptr, &dst, &from, nullptr, a.stretchMode)
                                              : EngStretchBlt(pg.pso, so, nullptr, o.clip, xlate, nullptr, nullptr, &dst, &from, nullptr, a.stretchMode);
    } else {
        SetLastError(ERROR_NOT_SUPPORTED);   // a stretched transfer that mixes: not handed to a driver here
        ok = FALSE;
    }
    return ok;
}

BOOL play_bitmap(const ENGHOST_PAGE& pg, RECTL dst, const SourceBitmap& src, RECTL from, DWORD rop4, const Attrs& a) {
    CallObjects o;
    const RECTL drawn{std::min(dst.left, dst.right), std::min(dst.top, dst.bottom), std::max(dst.left, dst.right), std::max(dst.top, dst.bottom)};
    if (!set_clip(pg, a, o.clip, drawn)) return TRUE;   // the clip shows nothing of this band
    Bits bits, mask;
    if (!bits.own(pg, *src.bm, src.colors)) return FALSE;
    if (src.mask && !mask.own(pg, *src.mask, {})) return FALSE;
    dst.left -= pg.ptlBand.x, dst.right -= pg.ptlBand.x, dst.top -= pg.ptlBand.y, dst.bottom -= pg.ptlBand.y;
    const BYTE fore = BYTE(rop4), back = BYTE(rop4 >> 8);
    const ROP4 rop = src.mask ? ROP4(back) << 8 | fore : ROP4(fore) << 8 | fore;
    if ((eng::rop_uses_pat(fore) || (src.mask && eng::rop_uses_pat(back))) && !(o.fill = make_brush(pg, a, o))) return FALSE;
    POINTL org{-pg.ptlBand.x, -pg.ptlBand.y};
    POINTL at{from.left, from.top};
    SURFOBJ* m = src.mask ? mask.so : nullptr;
    // The DC's colour adjustment, which no call here changes from the system's default.
    COLORADJUSTMENT ca{sizeof ca, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
    const bool sameSize = dst.right - dst.left == from.right - from.left && dst.bottom - dst.top == from.bottom - from.top;
    if (sameSize) {
        auto f = entry<PFN_DrvBitBlt>(pg, INDEX_DrvBitBlt);
        return hooked(pg, HOOK_BITBLT) && f ? f(pg.pso, bits.so, m, o.clip, bits.xlate, &dst, &at, m ? &at : nullptr, o.fill, &org, rop)
                                            : EngBitBlt(pg.pso, bits.so, m, o.clip, bits.xlate, &dst, &at, m ? &at : nullptr, o.fill, &org, rop);
    }
    if (!m && fore == 0xCC) {
        auto f = entry<PFN_DrvStretchBlt>(pg, INDEX_DrvStretchBlt);
        return hooked(pg, HOOK_STRETCHBLT) && f
                   ? f(pg.pso, bits.so, nullptr, o.clip, bits.xlate, &ca, &org, &dst, &from, nullptr, a.stretchMode)
                   : EngStretchBlt(pg.pso, bits.so, nullptr, o.clip, bits.xlate, &ca, &org, &dst, &from, nullptr, a.stretchMode);
    }
    auto f = entry<PFN_DrvStretchBltROP>(pg, INDEX_DrvStretchBltROP);
    return hooked(pg, HOOK_STRETCHBLTROP) && f
               ? f(pg.pso, bits.so, m, o.clip, bits.xlate, &ca, &org, &dst, &from, &at, a.stretchMode, o.fill, rop)
               : EngStretchBltROP(pg.pso, bits.so, m, o.clip, bits.xlate, &ca, &org, &dst, &from, &at, a.stretchMode, o.fill, rop);
}

}  // namespace

BOOL printer_bitmap(Dc* d, RECTL dst, SourceBitmap src, RECTL from, DWORD rop4) {
    Attrs a = attrs_of(d, nullptr);
    return printer_play(d, [dst, src = std::move(src), from, rop4, a](const ENGHOST_PAGE& pg) {
        return play_bitmap(pg, dst, src, from, rop4, a);
    });
}

BOOL printer_copy(Dc* d, RECTL dst, SourcePixels src, RECTL from, DWORD rop3) {
    Attrs a = attrs_of(d, nullptr);
    return printer_play(d, [dst, src = std::move(src), from, rop3, a](const ENGHOST_PAGE& pg) {
        return play_copy(pg, dst, src, from, rop3, a);
    });
}

BOOL printer_text(Dc* d, const LOGFONTW& lf, std::u16string text, POINT at, UINT valign, const RECT* clipTo, std::vector<LONG> dx,
                  bool opaque, bool glyphIndices) {
    Attrs a = attrs_of(d, nullptr);
    if (clipTo) {
        const RECT all{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};
        a.clip = combine_rects(a.clipped ? a.clip : std::vector<RECT>{all}, {*clipTo}, RGN_AND);
        a.clipped = true;
        a.clipPath.reset();
    }
    std::shared_ptr<PrinterDc> p = d->printer;
    TextRun run;
    run.at = at;
    run.valign = valign;
    run.color = d->st.text;
    run.bk = d->st.bk;
    run.dx = std::move(dx);
    run.opaque = opaque;
    run.glyphIndices = glyphIndices;
    return printer_play(d, [p, lf, text = std::move(text), run = std::move(run), a](const ENGHOST_PAGE& pg) {
        return play_text(pg, p.get(), lf, text, run, a);
    });
}

FixFigure fix_figure(const std::vector<POINT>& pts, bool closed) {
    FixFigure f;
    f.closed = closed;
    if (pts.empty()) return f;
    f.start = POINTFIX{FIX(pts[0].x * 16), FIX(pts[0].y * 16)};
    FixRun r;
    for (size_t i = 1; i < pts.size(); ++i) r.pts.push_back(POINTFIX{FIX(pts[i].x * 16), FIX(pts[i].y * 16)});
    if (!r.pts.empty()) f.runs.push_back(std::move(r));
    return f;
}

BOOL printer_figures(Dc* d, std::vector<FixFigure> figs, bool fill, bool stroke) {
    Attrs a = attrs_of(d, nullptr);
    a.hasBrush = a.hasBrush && fill;
    a.hasPen = a.hasPen && stroke;
    if (fill)
        for (FixFigure& f : figs) f.closed = true;
    if ((!a.hasBrush && !a.hasPen) || figs.empty()) return TRUE;
    return printer_play(d, [figs = std::move(figs), a](const ENGHOST_PAGE& pg) { return play_path(pg, figs, a); });
}

BOOL printer_path(Dc* d, std::vector<std::vector<POINT>> figs, bool closed) {
    std::vector<FixFigure> fixed;
    for (const auto& f : figs)
        if (!f.empty()) fixed.push_back(fix_figure(f, closed));
    return printer_figures(d, std::move(fixed), closed, true);
}

BOOL printer_gradient(Dc* d, std::vector<TRIVERTEX> v, std::vector<ULONG> mesh, ULONG mode, RECTL ext) {
    Attrs a = attrs_of(d, nullptr);
    return printer_play(d, [v = std::move(v), mesh = std::move(mesh), mode, ext, a](const ENGHOST_PAGE& pg) {
        return play_gradient(pg, v, mesh, mode, ext, a);
    });
}

BOOL printer_blt(Dc* d, RECT r, DWORD rop3, const Obj* brush) {
    Attrs a = attrs_of(d, brush);
    return printer_play(d, [r, rop3, a](const ENGHOST_PAGE& pg) { return play_blt(pg, r, rop3, a); });
}

}  // namespace gdi
