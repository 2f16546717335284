// Drawing of a page description's items with the engine's objects: clip, brushes, pen, paths and
// bitmaps made from millimetres at the target's resolution, handed to the target's calls.
#include "engine_draw.h"
#include "print_image.h"
#include "queue_text.h"
#include "common/rgb_swap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>

namespace drvhost {

namespace {

// The ROP4 of a pattern block transfer under a mix: each binary rop (R2_..., a truth table over pen and
// destination) becomes the ternary rop that ignores the source; a block transfer has no mask, so both
// bytes carry the foreground's.
ROP4 pattern_rop4(MIX mix) {
    // Binary rops are numbered from 1, so mix - 1 is the truth table itself: bit 2 * pen +
    // destination. In a ternary rop's index i, bit 2 is the pattern, bit 1 the source and bit 0
    // the destination; the loop leaves bit 1 out of the lookup. R2_COPYPEN (13) gives t = 1100
    // binary, the loop sets bits 4 to 7, and the result is 0xF0F0, a plain pattern copy.
    const ULONG t = ((mix & 0xFF) - 1) & 0xF;
    ULONG r = 0;
    for (ULONG i = 0; i < 8; ++i) r |= ((t >> ((i >> 2) * 2 + (i & 1))) & 1) << i;
    return r | r << 8;
}

// Objects of one drawing call, released when it returns.
struct CallObjects {
    // The clip is made with the struct, the other members only when a drawing needs them, which is
    // why the destructor deletes the clip without a test. Brushes are released before the
    // translation and the bitmap a pattern brush was made with. The struct owns bare handles, so a
    // copy of it would release them twice.
    CLIPOBJ* clip = EngCreateClip();
    PATHOBJ* path = nullptr;
    BRUSHOBJ* fill = nullptr;
    BRUSHOBJ* pen = nullptr;
    XLATEOBJ* xlate = nullptr;
    XFORMOBJ* xform = nullptr;
    HSURF bitmap = nullptr;
    ~CallObjects() {
        EngDeleteClip(clip);
        if (path) EngDeletePath(path);
        if (fill) EngHostDeleteBrush(fill);
        if (pen) EngHostDeleteBrush(pen);
        if (xlate) EngHostDeleteXlate(xlate);
        if (xform) EngHostDeleteXform(xform);
        if (bitmap) EngDeleteSurface(bitmap);
    }
};

// Cuts a down to its overlap with b. Right and bottom are exclusive: 0..10 against 10..20 leaves
// 10..10, which counts as empty. a is changed even when the answer is false, so callers that still
// need the rectangle pass a copy.
bool intersect_rect(RECTL& a, const RECTL& b) {
    a.left = std::max(a.left, b.left);
    a.top = std::max(a.top, b.top);
    a.right = std::min(a.right, b.right);
    a.bottom = std::min(a.bottom, b.bottom);
    return a.left < a.right && a.top < a.bottom;
}

// A picture as a top-down 24-bit engine bitmap, blue first as bitmaps store it.
HSURF picture_bitmap(const Picture& pic) {
    HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{LONG(pic.width), LONG(pic.height)}, 0, BMF_24BPP,
                                                      BMF_TOPDOWN, nullptr));
    if (!h) return nullptr;
    SURFOBJ* so = EngLockSurface(h);
    for (uint32_t y = 0; y < pic.height; ++y) {
        // Rows are found through lDelta, not width * 3, because the engine pads each row to a
        // multiple of four bytes: a picture 5 pixels wide has 15 bytes a row in pic.rgb and 16 in
        // the bitmap.
        BYTE* row = static_cast<BYTE*>(so->pvScan0) + ptrdiff_t(y) * so->lDelta;
        const uint8_t* src = pic.rgb.data() + size_t(y) * pic.width * 3;
        for (uint32_t x = 0; x < pic.width; ++x) {
            row[3 * x] = src[3 * x + 2];
            row[3 * x + 1] = src[3 * x + 1];
            row[3 * x + 2] = src[3 * x];
        }
    }
    EngUnlockSurface(so);
    return h;
}

// A picture as a source bitmap at the depth asked (see picture_depth), top-down or bottom-up, with the
// palette its pixels are read by. `err` says why a picture whose pixels were left in its file gives no bitmap.
HSURF source_bitmap(Picture& pic, int depth, bool bottomUp, HPALETTE* srcPal, std::string* err) {
    // The format follows the depth that picture_depth settles on, not the depth asked for; a depth
    // outside the list becomes 24 bits. The caller owns both the bitmap and the palette, and
    // *srcPal is set only on success.
    const PictureDepth pd = picture_depth(pic, depth);
    ULONG format = pd.depth == 1 ? BMF_1BPP : pd.depth == 4 ? BMF_4BPP : pd.depth == 8 ? BMF_8BPP
                 : pd.depth == 16 ? BMF_16BPP : pd.depth == 32 ? BMF_32BPP : BMF_24BPP;
    // Deep rows are written whole, their padding zeroed: the engine need not zero a page first.
    HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{LONG(pic.width), LONG(pic.height)}, 0, format,
                                                      (bottomUp ? 0 : BMF_TOPDOWN) | (pd.depth >= 16 ? BMF_NOZEROINIT : 0),
                                                      nullptr));
    if (!h) return nullptr;
    SURFOBJ* so = EngLockSurface(h);
    // The same address formula serves both directions: in a bottom-up bitmap pvScan0 is still the
    // top row and lDelta is negative. The row size handed over is therefore the absolute value.
    const bool ok = write_picture_rows(pic, pd, [so](uint32_t y) { return static_cast<BYTE*>(so->pvScan0) + ptrdiff_t(y) * so->lDelta; },
                                       size_t(std::abs(so->lDelta)), err);
    EngUnlockSurface(so);
    if (!ok) {
        EngDeleteSurface(h);
        return nullptr;
    }
    // The palette describes the bitmap just written. Up to 8 bits it is a colour table, at 16 bits
    // five bits each of red, green and blue, and above that blue-first bytes. The caller needs it
    // to build the translation to the device's colours.
    if (pd.depth <= 8) {
        std::vector<ULONG> colors = pd.colors;
        // The table must have an entry for each index the depth can hold, so missing ones are
        // filled with white: 3 colours at 4 bits become 16 entries, 13 of them white.
        colors.resize(size_t(1) << pd.depth, RGB(255, 255, 255));
        *srcPal = EngCreatePalette(PAL_INDEXED, ULONG(colors.size()), colors.data(), 0, 0, 0);
    } else if (pd.depth == 16) {
        *srcPal = EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0x7C00, 0x03E0, 0x001F);
    } else {
        *srcPal = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
    }
    return h;
}

// A mask picture as one-bit rows: 1 where the picture is not white, the pixels that show the image.
HSURF mask_bitmap(const Picture& pic) {
    // Created without BMF_NOZEROINIT, unlike the deep bitmaps of source_bitmap: the loop below
    // only sets bits, so the rows have to start as zeros.
    HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{LONG(pic.width), LONG(pic.height)}, 0, BMF_1BPP,
                                                      BMF_TOPDOWN, nullptr));
    if (!h) return nullptr;
    SURFOBJ* so = EngLockSurface(h);
    for (uint32_t y = 0; y < pic.height; ++y) {
        BYTE* row = static_cast<BYTE*>(so->pvScan0) + ptrdiff_t(y) * so->lDelta;
        for (uint32_t x = 0; x < pic.width; ++x) {
            const uint8_t* p = pic.rgb.data() + (size_t(y) * pic.width + x) * 3;
            // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte 1. A
            // pixel counts as white only when all three channels are 255, so a nearly white one
            // still shows the image.
            if (p[0] != 255 || p[1] != 255 || p[2] != 255) row[x / 8] |= BYTE(0x80 >> (x % 8));
        }
    }
    EngUnlockSurface(so);
    return h;
}


}  // namespace

// Draws on the target's own surface. No mask surface is passed, so the rop has to carry the same
// code in both bytes; draw_item sends masked pictures through stretch_blt_rop instead.
BOOL EngineTarget::bit_blt(SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst, POINTL* from, BRUSHOBJ* brush,
                           POINTL* org, ROP4 rop) {
    return EngBitBlt(so, src, nullptr, clip, xlate, dst, from, nullptr, brush, org, rop);
}

// Takes no rop, so it can only copy the source. draw_item uses it for rop 0xCC without a mask and
// sends other scaled transfers to stretch_blt_rop.
BOOL EngineTarget::stretch_blt(SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, COLORADJUSTMENT* ca, POINTL* ht, RECTL* dst,
                               RECTL* srcRect, ULONG mode) {
    return EngStretchBlt(so, src, nullptr, clip, xlate, ca, ht, dst, srcRect, nullptr, mode);
}

BOOL EngineTarget::stretch_blt_rop(SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, COLORADJUSTMENT* ca,
                                   POINTL* ht, RECTL* dst, RECTL* srcRect, POINTL* maskAt, ULONG mode, BRUSHOBJ* brush,
                                   DWORD rop4) {
    return EngStretchBltROP(so, src, mask, clip, xlate, ca, ht, dst, srcRect, maskAt, mode, brush, rop4);
}

BOOL EngineTarget::gradient_fill(CLIPOBJ* clip, XLATEOBJ* xlate, TRIVERTEX* v, ULONG nv, PVOID mesh, ULONG nmesh,
                                 RECTL* bounds, POINTL* dither, ULONG mode) {
    return EngGradientFill(so, clip, xlate, v, nv, mesh, nmesh, bounds, dither, mode);
}

BOOL EngineTarget::fill_path(PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* org, MIX mix, FLONG mode) {
    return EngFillPath(so, path, clip, brush, org, mix, mode);
}

BOOL EngineTarget::stroke_path(PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* pen, POINTL* org, LINEATTRS* la, MIX mix) {
    return EngStrokePath(so, path, clip, xform, pen, org, la, mix);
}

// The parameters stand in another order than in EngTextOut: extra and opaque come after the mix
// here but before the brushes there. Keep the two lists matched when either changes.
BOOL EngineTarget::text_out(STROBJ* str, FONTOBJ* font, CLIPOBJ* clip, BRUSHOBJ* fore, POINTL* org, MIX mix,
                            RECTL* extra, RECTL* opaque, BRUSHOBJ* back) {
    return EngTextOut(so, str, font, clip, extra, opaque, fore, back, org, mix);
}

// Returns the cached font for the specification or creates it. The cache keeps ownership, and the
// pointer is good until clear(). A font that cannot be created is not remembered, so the next item
// with the same specification tries again.
FONTOBJ* FontCache::font_for(const FontSpec& f) {
    char key[320];
    // Underline is left out of the key because it does not change the font: draw_text_item draws
    // the bar itself. %g keeps six significant digits, so sizes or angles that differ only beyond
    // that share one font.
    std::snprintf(key, sizeof key, "%s|%g|%d|%d|%g|%d", f.face.c_str(), f.size, f.bold, f.italic, f.angle, f.charset);
    for (const auto& [k, fo] : fonts_)
        if (k == key) return fo;
    LOGFONTW lf{};
    // A negative height asks for the size of the em rather than of the whole cell. 12 points at
    // 600 dpi give 12 * 600 / 72 = 100, so lfHeight is -100.
    lf.lfHeight = -LONG(std::lround(f.size * dpiY_ / 72.0));
    lf.lfWeight = f.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = f.italic ? 1 : 0;
    // Angles go in as tenths of a degree: 90 degrees becomes 900. Escapement and orientation are
    // set alike, so the letters turn with their baseline.
    lf.lfEscapement = lf.lfOrientation = LONG(std::lround(f.angle * 10));
    lf.lfCharSet = BYTE(f.charset);
    const std::u16string face = to_u16(f.face);
    // At most 31 units of the name are copied. The structure was zeroed above, so the last unit
    // remains as the terminator.
    std::memcpy(lf.lfFaceName, face.data(), std::min<size_t>(face.size(), LF_FACESIZE - 1) * sizeof(WCHAR));
    FONTOBJ* fo = EngHostCreateFont(hdev_, &lf, dpiX_, dpiY_);
    if (fo) fonts_.emplace_back(key, fo);
    return fo;
}

// Empties the list as well as deleting the fonts, so that font_for cannot hand out a deleted one.
// Pointers it returned earlier are dead after this.
void FontCache::clear() {
    for (const auto& kf : fonts_) EngHostDeleteFont(kf.second);
    fonts_.clear();
}

// Draws one text item on one band. False means the item could not be prepared: no font, or no
// layout. A driver that refuses the call is reported and recorded in t.refused, yet the result is
// true, as is that of an empty text or one outside the band.
bool draw_text_item(EngineTarget& t, FontCache& fonts, const Item& it, Band band, std::string* err) {
    const std::string where = "line " + std::to_string(it.line) + ": ";
    FONTOBJ* fo = fonts.font_for(it.font);
    if (!fo) { if (err) *err = where + "no font for '" + it.font.face + "' (error " + std::to_string(GetLastError()) + ")"; return false; }
    const std::u16string text = it.glyphIndices ? it.glyphUnits : to_u16(it.text);
    if (text.empty()) return true;
    const IFIMETRICS* ifi = FONTOBJ_pifi(fo);
    // The item's point is the top of the text, while the engine places a string by its baseline.
    // The ascender is carried through the font's transform into device pixels and added to the
    // point; both components are used because the offset need not be vertical.
    LONG down[2] = {0, ifi->fwdWinAscender}, off[2] = {0, 0};
    XFORMOBJ_bApplyXform(FONTOBJ_pxoGetXform(fo), XF_LTOL, 1, down, off);
    // Millimetres become pixels of the page, then of the band. 25.4 mm at 600 dpi is pixel 600; in
    // a band that starts at 512 it is 88.
    const POINTL origin{LONG(std::lround(it.pts[0] * t.dpiX / 25.4)) - band.x + off[0],
                        LONG(std::lround(it.pts[1] * t.dpiY / 25.4)) - band.y + off[1]};
    // Given spacing is along the baseline, in the device's pixels across (as ExtTextOut's widths are).
    std::vector<LONG> dx;
    for (size_t i = 0; i < text.size() && !it.spacing.empty(); ++i)
        dx.push_back(LONG(std::lround(it.spacing[it.spacing.size() == 1 ? 0 : std::min(i, it.spacing.size() - 1)] * t.dpiX / 25.4)));
    // From here str has to be released by hand, since CallObjects does not hold it. That is why a
    // text outside the band only clears the draw flag below instead of returning.
    STROBJ* str = EngHostCreateStringEx(fo, text.data(), ULONG(text.size()), &origin, dx.empty() ? nullptr : dx.data(),
                                        it.glyphIndices ? SO_GLYPHINDEX_TEXTOUT : 0);
    if (!str) { if (err) *err = where + "the text cannot be laid out"; return false; }
    CallObjects o;
    const RECTL surface{0, 0, t.so->sizlBitmap.cx, t.so->sizlBitmap.cy};
    // Tests a copy of the string's background rectangle, because intersect_rect alters its
    // argument. Text wholly inside the surface gets the trivial clip; text that crosses an edge is
    // clipped to the whole surface, not to the overlap.
    RECTL inside = str->rclBkGround;
    bool draw = true;
    if (inside.left >= 0 && inside.top >= 0 && inside.right <= surface.right && inside.bottom <= surface.bottom)
        EngHostClipSetTrivial(o.clip, &surface);
    else if (!intersect_rect(inside, surface))
        draw = false;   // nothing of it falls on this band
    else
        EngHostClipSetRects(o.clip, &surface, 1);
    if (draw) {
        // Text takes its colour from the pen, and black when the item has no pen.
        const COLORREF color = it.pen.none ? RGB(0, 0, 0) : it.pen.color;
        o.fill = EngHostCreateSolidBrush(t.so, EngHostPaletteIndex(t.pal, color), color);
        POINTL org{-band.x, -band.y};
        const MIX mix = R2_COPYPEN | (R2_COPYPEN << 8);
        // The underline bar: the font's underline position and thickness under a horizontal baseline.
        RECTL extra[2] = {};
        // The font's underline position is negative below the baseline, hence the minus sign. The
        // bar is at least one pixel thick, so it survives at small sizes. It spans the string's
        // background rectangle, and the zeroed second entry of extra ends the list the driver
        // reads.
        if (it.font.underline && it.font.angle == 0) {
            LONG in[4] = {0, -ifi->fwdUnderscorePosition, 0, ifi->fwdUnderscoreSize}, at[4] = {};
            XFORMOBJ_bApplyXform(FONTOBJ_pxoGetXform(fo), XF_LTOL, 2, in, at);
            const LONG top = origin.y + at[1], thick = std::max<LONG>(1, std::labs(at[3]));
            extra[0] = RECTL{str->rclBkGround.left, top, str->rclBkGround.right, top + thick};
        }
        BRUSHOBJ* back = nullptr;
        if (it.textBox) back = EngHostCreateSolidBrush(t.so, EngHostPaletteIndex(t.pal, it.textBoxColor), it.textBoxColor);
        RECTL box = str->rclBkGround;
        // The text box needs both its rectangle and its brush, so the two are passed or left null
        // together. The brush is not held by CallObjects and is deleted right after the call.
        const BOOL drawn = t.text_out(str, fo, o.clip, o.fill, &org, mix, extra[0].right > extra[0].left ? extra : nullptr,
                                      back ? &box : nullptr, back);
        if (back) EngHostDeleteBrush(back);
        if (!drawn) {
            std::fprintf(stderr, "drvhost %s: %sTextOut failed\n", t.who, where.c_str());
            if (t.refused) t.refused->push_back(where + "TextOut");
        }
    }
    EngHostDeleteString(str);
    return true;
}

// Four cubic curves approximate the ellipse in the box, whose corners may come in any order: a
// start point, then three points for each quarter. k is the usual control distance for a quarter
// circle. For the box 0,0 to 100,50 the curve starts at 100,25, has controls near 100,38.8 and
// 77.6,50, and reaches 50,50.
EllipseCurve ellipse_curve(double x1, double y1, double x2, double y2) {
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    const double rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
    const double k = 0.5522847498;
    // The last entry repeats the first, so the curve ends exactly where it began.
    const double unit[13][2] = {{1, 0},  {1, k},  {k, 1},  {0, 1},   {-k, 1}, {-1, k}, {-1, 0},
                                {-1, -k}, {-k, -1}, {0, -1}, {k, -1}, {1, -k}, {1, 0}};
    EllipseCurve e{};
    for (int i = 0; i < 13; ++i) {
        // Offsets of 0 and 1 keep the centre and the radius exactly as they are.
        e.x[i] = unit[i][0] == 0 ? cx : unit[i][0] == 1 ? cx + rx : unit[i][0] == -1 ? cx - rx : cx + unit[i][0] * rx;
        e.y[i] = unit[i][1] == 0 ? cy : unit[i][1] == 1 ? cy + ry : unit[i][1] == -1 ? cy - ry : cy + unit[i][1] * ry;
    }
    return e;
}

// Draws one item other than text on one band. The clip is settled before pictures are loaded, so
// an item found to miss the band returns true without reading its files. False means a picture,
// mask or brush could not be made, not that the driver refused a call.
bool draw_item(EngineTarget& t, const Item& it, Band band, std::string* err) {
    const std::string where = "line " + std::to_string(it.line) + ": ";
    const double sx = t.dpiX / 25.4, sy = t.dpiY / 25.4;
    auto X = [&](double mm) { return mm * sx - band.x; };
    auto Y = [&](double mm) { return mm * sy - band.y; };
    // Path points are fixed-point numbers with four fraction bits: 10.5 pixels become 168. Paths
    // thus keep sixteenths of a pixel, while the rectangles of block transfers are rounded to
    // whole ones.
    auto fx = [](double px) { return FIX(std::lround(px * 16)); };
    const RECTL surface{0, 0, t.so->sizlBitmap.cx, t.so->sizlBitmap.cy};
    CallObjects o;

    // Bounds of the drawing in device pixels, the pen's reach included.
    const double reach = it.pen.none || it.kind == Item::Image || it.kind == Item::Gradient ? 0 : it.pen.width * sx / 2 + 1;
    // Starts inside out, so that the first point given to grow sets all four sides.
    RECTL bounds{LONG(1) << 30, LONG(1) << 30, -(LONG(1) << 30), -(LONG(1) << 30)};
    // Rounds outwards and makes right and bottom exclusive. With a reach of 1, a point at x =
    // 100.2 covers 99 up to but not including 102.
    auto grow = [&](double x, double y) {
        bounds.left = std::min(bounds.left, LONG(std::floor(x - reach)));
        bounds.top = std::min(bounds.top, LONG(std::floor(y - reach)));
        bounds.right = std::max(bounds.right, LONG(std::ceil(x + reach)) + 1);
        bounds.bottom = std::max(bounds.bottom, LONG(std::ceil(y + reach)) + 1);
    };
    if (it.kind == Item::Image) {
        // An image holds a corner, a width and a height, not two corners, so the opposite corner
        // is a sum. A negative size needs no special case, because grow takes minimum and maximum.
        grow(X(it.pts[0]), Y(it.pts[1]));
        grow(X(it.pts[0] + it.pts[2]), Y(it.pts[1] + it.pts[3]));
    } else {
        // The control points of a curve are counted too. The curve stays within their hull, so the
        // bounds may be too large but not too small.
        for (size_t i = 0; i + 1 < it.pts.size(); i += 2) grow(X(it.pts[i]), Y(it.pts[i + 1]));
    }

    // The clip the call carries: the user's clip within the surface, or trivial when the
    // drawing lies inside the surface anyway.
    if (it.clip.kind == ClipSpec::None) {
        // A copy again: bounds itself must stay uncut, since the gradient and line calls below are
        // given it.
        RECTL inside = bounds;
        if (bounds.left >= 0 && bounds.top >= 0 && bounds.right <= surface.right && bounds.bottom <= surface.bottom)
            EngHostClipSetTrivial(o.clip, &surface);
        else if (!intersect_rect(inside, surface))
            return true;   // nothing of it falls on this band
        else
            EngHostClipSetRects(o.clip, &surface, 1);
    } else if (it.clip.kind == ClipSpec::Rect) {
        // The two corners may come in either order. The clip is cut to the surface, and one that
        // misses it ends the item.
        RECTL r{LONG(std::lround(X(std::min(it.clip.pts[0], it.clip.pts[2])))), LONG(std::lround(Y(std::min(it.clip.pts[1], it.clip.pts[3])))),
                LONG(std::lround(X(std::max(it.clip.pts[0], it.clip.pts[2])))), LONG(std::lround(Y(std::max(it.clip.pts[1], it.clip.pts[3]))))};
        if (!intersect_rect(r, surface)) return true;
        EngHostClipSetRects(o.clip, &r, 1);
    } else {
        PATHOBJ* cp = EngCreatePath();
        PATHOBJ_bMoveTo(cp, POINTFIX{fx(X(it.clip.pts[0])), fx(Y(it.clip.pts[1]))});
        std::vector<POINTFIX> rest;
        for (size_t i = 2; i + 1 < it.clip.pts.size(); i += 2) rest.push_back(POINTFIX{fx(X(it.clip.pts[i])), fx(Y(it.clip.pts[i + 1]))});
        PATHOBJ_bPolyLineTo(cp, rest.data(), ULONG(rest.size()));
        PATHOBJ_bCloseFigure(cp);
        EngHostClipSetPath(o.clip, cp, it.clip.winding ? FP_WINDINGMODE : FP_ALTERNATEMODE, &surface);
        EngDeletePath(cp);
        // A clip path with no width left inside the surface hides the whole item.
        if (o.clip->rclBounds.left >= o.clip->rclBounds.right) return true;
    }

    const HPALETTE pal = t.pal;
    // A transparent background leaves the page alone where a hatch has no line.
    const MIX mix = MIX(it.mix) | (MIX(it.transparent ? R2_NOP : it.mix) << 8);
    // Brushes are aligned to the page's origin as seen from this band: for a band at y = 512 that
    // is -512. Without this, hatches and patterns would start afresh in each band and show seams.
    POINTL org{-band.x, -band.y};
    // Only closed shapes are filled; a brush on a line or curve is ignored. An image's brush is
    // handled apart, as the pattern of its rop.
    const bool hasFill = it.brush.kind != BrushSpec::None && (it.kind == Item::Rect || it.kind == Item::Polygon || it.kind == Item::Ellipse);
    const bool hasPen = !it.pen.none && it.kind != Item::Image;
    if (hasFill) {
        switch (it.brush.kind) {
        case BrushSpec::Solid:
            o.fill = EngHostCreateSolidBrush(t.so, EngHostPaletteIndex(pal, it.brush.color), it.brush.color);
            break;
        case BrushSpec::Hatch:
            o.fill = EngHostCreateHatchBrush(t.so, it.brush.hatch, EngHostPaletteIndex(pal, it.brush.color),
                                             EngHostPaletteIndex(pal, it.brush.back));
            break;
        case BrushSpec::Pattern: {
            Picture pic;
            std::string perr;
            if (!load_picture(it.brush.file, pic, &perr)) { if (err) *err = where + perr; return false; }
            // picture_bitmap stores blue first, so the translation to the device starts from a
            // PAL_BGR palette. That palette is needed only while the translation is made; the
            // bitmap stays in o until the drawing is over.
            o.bitmap = picture_bitmap(pic);
            HPALETTE bgr = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
            o.xlate = EngHostCreateXlate(bgr, pal);
            EngDeletePalette(bgr);
            SURFOBJ* ps = EngLockSurface(o.bitmap);
            o.fill = EngHostCreatePatternBrush(t.so, ps, o.xlate);
            EngUnlockSurface(ps);
            break;
        }
        default: break;
        }
        if (!o.fill) { if (err) *err = where + "the brush cannot be made"; return false; }
    }
    LINEATTRS la{};
    // Dashes and gaps: multiples of the pen's width for wide pens, style units for the one-pixel pen.
    static const LONG kStyles[5][6] = {{0}, {3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
    static const ULONG kStyleCounts[5] = {0, 2, 2, 4, 6};
    // la.pstyle will point into this array, so it has to live as long as la, up to the stroke call
    // at the end.
    FLOAT_LONG style[6];
    if (hasPen) {
        o.pen = EngHostCreateSolidBrush(t.so, EngHostPaletteIndex(pal, it.pen.color), it.pen.color);
        // The path is built in device pixels already, so the pen's transform is the identity.
        const XFORML id{1, 0, 0, 1, 0, 0};
        o.xform = EngHostCreateXform(&id);
        la.iJoin = JOIN_ROUND;
        la.iEndCap = ENDCAP_ROUND;
        la.eMiterLimit = 10;
        if (it.pen.width > 0) {
            la.fl = LA_GEOMETRIC;
            // Whole device units, as an application's pen takes its width in whole logical units.
            la.elWidth.e = FLOATL(std::max(1L, std::lround(it.pen.width * sx)));
        } else {
            la.elWidth.l = 1;
        }
        // A style outside the table is drawn solid.
        const int s = it.pen.style >= 0 && it.pen.style < 5 ? it.pen.style : 0;
        if (kStyleCounts[s]) {
            for (ULONG i = 0; i < kStyleCounts[s]; ++i) {
                // The union member must match the pen: floats for a geometric pen, integers for a
                // cosmetic one. A 0.5 mm pen at 600 dpi is 12 pixels wide, so style 1 gives dashes
                // of 36 and gaps of 12.
                if (la.fl & LA_GEOMETRIC) style[i].e = FLOATL(kStyles[s][i]) * la.elWidth.e;
                else style[i].l = kStyles[s][i];
            }
            // This flag also keeps a dashed one-pixel line away from the line_to call below, which
            // is given no LINEATTRS and is taken only while la.fl is 0.
            la.fl |= LA_STYLED;
            la.cstype = kStyleCounts[s];
            la.pstyle = style;
        }
    }

    auto report = [&](const char* call, BOOL ok) {
        // The engine goes on with the document when a driver refuses one drawing call.
        if (!ok) {
            std::fprintf(stderr, "drvhost %s: %s%s failed\n", t.who, where.c_str(), call);
            if (t.refused) t.refused->push_back(where + call);
        }
        return true;
    };

    if (it.kind == Item::Image) {
        Picture pic;
        std::string perr;
        if (!load_picture(it.file, pic, &perr, true)) { if (err) *err = where + perr; return false; }
        HPALETTE srcPal = nullptr;
        // Cleared so that an empty perr after source_bitmap means it gave no reason, and the
        // general message is used.
        perr.clear();
        o.bitmap = source_bitmap(pic, it.depth, it.bottomUp, &srcPal, &perr);
        if (!o.bitmap) {
            if (err) *err = where + (perr.empty() ? it.file + ": the source bitmap cannot be made" : perr);
            return false;
        }
        o.xlate = EngHostCreateXlate(srcPal, pal);
        EngDeletePalette(srcPal);
        Picture maskPic;
        HSURF maskBits = nullptr;
        if (!it.mask.empty()) {
            if (!load_picture(it.mask, maskPic, &perr)) { if (err) *err = where + perr; return false; }
            // One source rectangle serves both picture and mask, so their sizes have to agree.
            if (maskPic.width != pic.width || maskPic.height != pic.height) {
                if (err) *err = where + it.mask + ": the mask is not the picture's size";
                return false;
            }
            maskBits = mask_bitmap(maskPic);
        }
        SURFOBJ* src = EngLockSurface(o.bitmap);
        SURFOBJ* mask = maskBits ? EngLockSurface(maskBits) : nullptr;
        // A negative width or height turns the destination around: the picture is mirrored into it.
        RECTL dst{LONG(std::lround(X(it.pts[0]))), LONG(std::lround(Y(it.pts[1]))),
                  LONG(std::lround(X(it.pts[0] + it.pts[2]))), LONG(std::lround(Y(it.pts[1] + it.pts[3])))};
        RECTL srcRect{0, 0, LONG(pic.width), LONG(pic.height)};
        // The high half of a ternary rop is its result where the pattern is 1, the low half where
        // it is 0. Equal halves mean the pattern does not matter: 0xCC needs no brush, 0xC0 does.
        const bool readsPattern = ((it.rop >> 4) & 0x0F) != (it.rop & 0x0F);
        if (readsPattern && it.brush.kind == BrushSpec::Solid)
            o.fill = EngHostCreateSolidBrush(t.so, EngHostPaletteIndex(pal, it.brush.color), it.brush.color);
        // The low byte applies where the mask is 1, the high byte where it is 0, and 0xAA leaves
        // the destination alone. A plain copy is 0xAACC with a mask and 0xCCCC without.
        const DWORD rop4 = mask ? 0xAA00 | it.rop : (it.rop << 8) | it.rop;
        // Neutral values: gammas of 1.0, full black to white range, no shift of contrast,
        // brightness or tint.
        COLORADJUSTMENT ca{sizeof ca, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
        POINTL ht{0, 0}, from{0, 0};
        BOOL ok;
        // A mirrored picture has a negative extent here, so it does not count as the same size and
        // goes to a stretching call.
        const bool sameSize = dst.right - dst.left == srcRect.right && dst.bottom - dst.top == srcRect.bottom;
        if (sameSize && !mask) {
            ok = t.bit_blt(src, o.clip, o.xlate, &dst, &from, o.fill, &org, rop4);
            report("BitBlt", ok);
        } else if (it.rop == 0xCC && !mask) {
            ok = t.stretch_blt(src, o.clip, o.xlate, &ca, &ht, &dst, &srcRect, HALFTONE);
            report("StretchBlt", ok);
        } else {
            ok = t.stretch_blt_rop(src, mask, o.clip, o.xlate, &ca, &ht, &dst, &srcRect, &from, HALFTONE, o.fill, rop4);
            report("StretchBltROP", ok);
        }
        // Surfaces are unlocked before they are deleted. The mask is deleted here, the picture by
        // o after the return.
        if (mask) EngUnlockSurface(mask);
        if (maskBits) EngDeleteSurface(maskBits);
        EngUnlockSurface(src);
        return true;
    }

    if (it.kind == Item::Gradient) {
        std::vector<TRIVERTEX> v;
        // One vertex for each colour, so pts must hold two numbers per colour. Channels widen to
        // 16 bits by a shift: 255 becomes 0xFF00.
        for (size_t i = 0; i < it.colors.size(); ++i) {
            const COLORREF c = it.colors[i];
            v.push_back(TRIVERTEX{LONG(std::lround(X(it.pts[2 * i]))), LONG(std::lround(Y(it.pts[2 * i + 1]))),
                                  COLOR16(GetRValue(c) << 8), COLOR16(GetGValue(c) << 8), COLOR16(GetBValue(c) << 8), 0});
        }
        GRADIENT_TRIANGLE tri{0, 1, 2};
        GRADIENT_RECT gr{0, 1};
        void* mesh = it.gradientMode == GRADIENT_FILL_TRIANGLE ? static_cast<void*>(&tri) : static_cast<void*>(&gr);
        // Takes off the extra pixel that grow adds at the right and bottom: a vertex at x = 100
        // gives a right bound of 101 and an extent that ends at 100.
        RECTL ext{bounds.left, bounds.top, bounds.right - 1, bounds.bottom - 1};
        // The engine hands gradients a translation from red-first colours to the device's.
        o.xlate = EngHostCreateXlate(nullptr, pal);
        const BOOL ok = t.gradient_fill(o.clip, o.xlate, v.data(), ULONG(v.size()), mesh, 1, &ext, &org, it.gradientMode);
        return report("GradientFill", ok);
    }

    // An unbordered rectangle is a pattern block transfer, as GDI sends it.
    if (it.kind == Item::Rect && !hasPen) {
        if (!hasFill) return true;
        RECTL r{LONG(std::lround(X(std::min(it.pts[0], it.pts[2])))), LONG(std::lround(Y(std::min(it.pts[1], it.pts[3])))),
                LONG(std::lround(X(std::max(it.pts[0], it.pts[2])))), LONG(std::lround(Y(std::max(it.pts[1], it.pts[3]))))};
        const BOOL ok = t.bit_blt(nullptr, o.clip, nullptr, &r, nullptr, o.fill, &org, pattern_rop4(mix));
        return report("BitBlt", ok);
    }
    if (!hasPen && !hasFill) return true;

    // A single cosmetic line goes to DrvLineTo when the driver hooks it.
    if (it.kind == Item::Line && la.fl == 0 && t.takes_line_to()) {
        RECTL b = bounds;
        const BOOL ok = t.line_to(
            o.clip, o.pen, LONG(std::lround(X(it.pts[0]))), LONG(std::lround(Y(it.pts[1]))),
            LONG(std::lround(X(it.pts[2]))), LONG(std::lround(Y(it.pts[3]))), &b, mix);
        return report("LineTo", ok);
    }

    o.path = EngCreatePath();
    // The index counts numbers, not points: i is the position of an x and i + 1 that of its y, so
    // the loops below step by two.
    auto P = [&](size_t i) { return POINTFIX{fx(X(it.pts[i])), fx(Y(it.pts[i + 1]))}; };
    switch (it.kind) {
    case Item::Rect: {
        PATHOBJ_bMoveTo(o.path, P(0));
        POINTFIX q[3] = {POINTFIX{fx(X(it.pts[2])), fx(Y(it.pts[1]))}, P(2), POINTFIX{fx(X(it.pts[0])), fx(Y(it.pts[3]))}};
        PATHOBJ_bPolyLineTo(o.path, q, 3);
        PATHOBJ_bCloseFigure(o.path);
        break;
    }
    case Item::Ellipse: {
        const EllipseCurve e = ellipse_curve(X(it.pts[0]), Y(it.pts[1]), X(it.pts[2]), Y(it.pts[3]));
        PATHOBJ_bMoveTo(o.path, POINTFIX{fx(e.x[0]), fx(e.y[0])});
        POINTFIX q[12];
        for (int i = 0; i < 12; ++i) q[i] = POINTFIX{fx(e.x[i + 1]), fx(e.y[i + 1])};
        PATHOBJ_bPolyBezierTo(o.path, q, 12);
        PATHOBJ_bCloseFigure(o.path);
        break;
    }
    case Item::Bezier: {
        PATHOBJ_bMoveTo(o.path, P(0));
        std::vector<POINTFIX> q;
        // After the start point the engine takes points in threes, two controls and an end, so pts
        // must hold 1 + 3n points.
        for (size_t i = 2; i + 1 < it.pts.size(); i += 2) q.push_back(P(i));
        PATHOBJ_bPolyBezierTo(o.path, q.data(), ULONG(q.size()));
        break;
    }
    default: {
        // One figure, or for a polygon with holes one closed figure per part.
        std::vector<size_t> starts{0};
        // Figures hold positions in pts where further parts begin. With 14 numbers and a figure at
        // 8, starts is 0, 8, 14: four points, then three.
        starts.insert(starts.end(), it.figures.begin(), it.figures.end());
        starts.push_back(it.pts.size());
        for (size_t f = 0; f + 1 < starts.size(); ++f) {
            PATHOBJ_bMoveTo(o.path, P(starts[f]));
            std::vector<POINTFIX> q;
            for (size_t i = starts[f] + 2; i + 1 < starts[f + 1]; i += 2) q.push_back(P(i));
            PATHOBJ_bPolyLineTo(o.path, q.data(), ULONG(q.size()));
            // A polyline stays open; a closing edge would otherwise be stroked.
            if (it.kind == Item::Polygon) PATHOBJ_bCloseFigure(o.path);
        }
        break;
    }
    }
    const FLONG fillMode = it.winding ? FP_WINDINGMODE : FP_ALTERNATEMODE;
    auto fillPath = [&]() {
        return t.fill_path(o.path, o.clip, o.fill, &org, mix, fillMode);
    };
    auto strokePath = [&]() {
        return t.stroke_path(o.path, o.clip, o.xform, o.pen, &org, &la, mix);
    };
    if (hasFill && hasPen) {
        if (t.takes_stroke_and_fill())
            return report("StrokeAndFillPath", t.stroke_and_fill_path(o.path, o.clip, o.xform, o.pen, &la, o.fill, &org, mix, fillMode));
        // The fill comes first so that the border lies on top of it. The stroke is tried even when
        // the fill was refused.
        report("FillPath", fillPath());
        return report("StrokePath", strokePath());
    }
    if (hasFill) return report("FillPath", fillPath());
    return report("StrokePath", strokePath());
}

}  // namespace drvhost
