// Block transfers on engine bitmaps: bit-block transfer with ROP4, copy, stretching,
// gradients and painting a clip region.
#include "eng_internal.h"

#include <algorithm>
#include <cstdio>

using namespace eng;

namespace {

// Writes the reason to stderr and sets the last error, then returns false, so a caller can refuse
// its arguments with a single return statement.
bool fail(const char* fn, const char* why) {
    std::fprintf(stderr, "%s: %s\n", fn, why);
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

// A null translation leaves the value as it is, for source and target that share their indices.
ULONG xlate(XLATEOBJ* pxlo, ULONG v) { return pxlo ? XLATEOBJ_iXlate(pxlo, v) : v; }

// Coordinates are the mask's own. A place outside the mask reads as 0, so the background rop
// applies there instead of the read running past the bitmap.
bool mask_bit(const SURFOBJ* mask, LONG x, LONG y) {
    if (x < 0 || y < 0 || x >= mask->sizlBitmap.cx || y >= mask->sizlBitmap.cy) return false;
    return get_pixel(mask, x, y) != 0;
}

}  // namespace

// Checks what the two rops will read, then works pixel by pixel through the clip rectangles,
// combining brush, source and target with rop3. Arguments that neither rop needs may be null. TRUE
// also comes back when clipping leaves nothing to draw.
PLAT_EXPORT BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                           RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                           ROP4 rop4) {
    const char* fn = "EngBitBlt";
    if (!has_bits(psoTrg) || !prclTrg) return fail(fn, "no target bitmap or rectangle");
    // The low byte is the rop where the mask bit is 1, the next byte where it is 0. For example,
    // 0xAACC copies the source under 1 bits and keeps the target under 0 bits.
    const BYTE fg = BYTE(rop4), bg = BYTE(rop4 >> 8);
    // With equal bytes, as in 0xCCCC, the mask could not change the result, so it is neither
    // required nor read.
    const bool useMask = fg != bg;
    // The background rop counts only when a mask can select it. 0xCC depends on the source, while
    // 0xF0 gives the same result for either source bit and needs none.
    const bool needSrc = rop_uses_src(fg) || (useMask && rop_uses_src(bg));
    const bool needPat = rop_uses_pat(fg) || (useMask && rop_uses_pat(bg));
    if (needSrc && (!has_bits(psoSrc) || !pptlSrc)) return fail(fn, "the rop reads a source that is missing");
    if (useMask && (!has_bits(psoMask) || psoMask->iBitmapFormat != BMF_1BPP || !pptlMask))
        return fail(fn, "the rop4 needs a one-bit mask");
    BrushReader brush(pbo, pptlBrush);
    if (needPat && !brush.valid()) return fail(fn, "the rop reads a brush that is missing");

    // Reversed edges are swapped, not mirrored: left 10 and right 4 become 4 to 10, and the source
    // is still read left to right.
    const RECTL dst = ordered(*prclTrg);
    // rop3 complements whole 32-bit words, so bits above the pixel's depth can come out set.
    // Inverting a one-bit 0 gives 0xFFFFFFFF, which the mask cuts to 1.
    const ULONG fmask = format_mask(psoTrg->iBitmapFormat);
    // A source that is the target itself is read before anything is written.
    std::vector<int64_t> snap;   // -1 where the source has no pixel
    // The bits are compared, not the SURFOBJ pointers, so two surface objects over the same memory
    // count as one. needSrc comes first because psoSrc may be null without it.
    const bool same = needSrc && psoSrc->pvBits == psoTrg->pvBits;
    const LONG w = dst.right - dst.left;
    // Maps a target pixel to the source by its offset from the corner of the whole target
    // rectangle, so clipping does not shift the image. With dst.left 10 and a source x of 3,
    // target x 12 reads source x 5.
    auto srcAt = [&](LONG x, LONG y, bool& ok) -> ULONG {
        const LONG sx = pptlSrc->x + (x - dst.left), sy = pptlSrc->y + (y - dst.top);
        ok = sx >= 0 && sy >= 0 && sx < psoSrc->sizlBitmap.cx && sy < psoSrc->sizlBitmap.cy;
        return ok ? get_pixel(psoSrc, sx, sy) : 0;
    };
    if (same) {
        // Covers the whole rectangle before clipping, row by row with width w; the drawing loop
        // below must index it the same way.
        snap.resize(size_t(w) * size_t(dst.bottom - dst.top), -1);
        for (LONG y = dst.top; y < dst.bottom; ++y)
            for (LONG x = dst.left; x < dst.right; ++x) {
                bool ok;
                const ULONG v = srcAt(x, y, ok);
                // The 64-bit entries keep a pixel value of 0xFFFFFFFF apart from the -1 that marks
                // a missing one.
                if (ok) snap[size_t(y - dst.top) * size_t(w) + size_t(x - dst.left)] = v;
            }
    }
    // The rectangles lie within both the surface and dst, which keeps the snapshot index and the
    // pixel writes in range.
    for (const RECTL& r : clip_rects(psoTrg, pco, dst)) {
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x) {
                ULONG s = 0;
                if (needSrc) {
                    bool ok = true;
                    if (same) {
                        const int64_t v = snap[size_t(y - dst.top) * size_t(w) + size_t(x - dst.left)];
                        ok = v >= 0;
                        s = ULONG(v);
                    } else {
                        s = srcAt(x, y, ok);
                    }
                    if (!ok) continue;   // nothing to read there: the target keeps its pixel
                    // Translated before the rop, so that source, brush and target are all combined
                    // as values of the target's format.
                    s = xlate(pxlo, s);
                }
                const BYTE rop = useMask ? (mask_bit(psoMask, pptlMask->x + (x - dst.left), pptlMask->y + (y - dst.top)) ? fg : bg) : fg;
                const ULONG p = needPat ? brush.at(x, y) : 0;
                // The target is read only when this pixel's rop depends on it; otherwise the 0 has
                // no effect on the result.
                const ULONG d = rop_uses_dst(rop) ? get_pixel(psoTrg, x, y) : 0;
                put_pixel(psoTrg, x, y, rop3(rop, p, s, d) & fmask);
            }
    }
    return TRUE;
}

// A plain copy through EngBitBlt. 0xCCCC has equal bytes and reads only the source, so the mask,
// the brush and their origins can be null.
PLAT_EXPORT BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                             POINTL* pptlSrc) {
    return EngBitBlt(psoDest, psoSrc, nullptr, pco, pxlo, prclDest, pptlSrc, nullptr, nullptr, nullptr, 0xCCCC);
}

PLAT_EXPORT BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                               POINTL* pptlMask, ULONG iMode) {
    return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode,
                            nullptr, psoMask ? 0xCCAA : 0xCCCC);
}

// COLORONCOLOR (and the two monochrome modes) take the nearest source pixel. HALFTONE
// averages the source pixels that fall on a target pixel when shrinking into 24 or 32 bits,
// which is what the print path asks of it; elsewhere it samples like COLORONCOLOR.
PLAT_EXPORT BOOL EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                  XLATEOBJ* pxlo, COLORADJUSTMENT* /*pca*/, POINTL* /*pptlHTOrg*/, RECTL* prclDest,
                                  RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4) {
    const char* fn = "EngStretchBltROP";
    if (!has_bits(psoDest) || !prclDest || !prclSrc) return fail(fn, "no target bitmap or rectangles");
    if (!has_bits(psoSrc)) return fail(fn, "no source bitmap");
    if (iMode < BLACKONWHITE || iMode > HALFTONE) return fail(fn, "unknown stretching mode");
    const BYTE fg = BYTE(rop4), bg = BYTE(rop4 >> 8);
    const bool useMask = fg != bg;
    if (useMask && (!has_bits(psoMask) || psoMask->iBitmapFormat != BMF_1BPP))
        return fail(fn, "the rop4 needs a one-bit mask");
    BrushReader brush(pbo, nullptr);
    if ((rop_uses_pat(fg) || (useMask && rop_uses_pat(bg))) && !brush.valid())
        return fail(fn, "the rop reads a brush that is missing");

    // The image is mirrored only when exactly one of the two rectangles is reversed; two reversals
    // cancel out. This must be worked out before ordered() drops the direction.
    const bool mirrorX = (prclDest->left > prclDest->right) != (prclSrc->left > prclSrc->right);
    const bool mirrorY = (prclDest->top > prclDest->bottom) != (prclSrc->top > prclSrc->bottom);
    const RECTL d = ordered(*prclDest), s = ordered(*prclSrc);
    const int64_t dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
    // An empty rectangle is a success with nothing to draw, and leaving here keeps the divisions
    // by dw and dh below from dividing by zero.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return TRUE;
    const ULONG fmask = format_mask(psoDest->iBitmapFormat);
    const ULONG dbpp = format_bpp(psoDest->iBitmapFormat);
    // Averaging works byte by byte, so it needs a target whose bytes are whole colour channels.
    // Shrinking on one axis is enough to turn it on.
    const bool average = iMode == HALFTONE && dbpp >= 24 && (sw > dw || sh > dh);
    const LONG scx = psoSrc->sizlBitmap.cx, scy = psoSrc->sizlBitmap.cy;
    // A source rectangle may reach past its bitmap; the nearest edge pixel is then repeated,
    // unlike EngBitBlt, which leaves the target alone there.
    auto clampX = [&](int64_t v) { return LONG(std::clamp<int64_t>(v, 0, scx - 1)); };
    auto clampY = [&](int64_t v) { return LONG(std::clamp<int64_t>(v, 0, scy - 1)); };

    for (const RECTL& r : clip_rects(psoDest, pco, d)) {
        for (LONG y = r.top; y < r.bottom; ++y) {
            // Counted from the full target rectangle rather than the clip rectangle, so each pixel
            // samples the same source place however the clip is cut.
            const int64_t fy = mirrorY ? (d.bottom - 1 - y) : (y - d.top);
            // Takes the source row under the centre of the target row. Shrinking 4 rows to 2 gives
            // 1*4/4 = 1 and 3*4/4 = 3, so rows 1 and 3 are read.
            const int64_t syN = s.top + (2 * fy + 1) * sh / (2 * dh);
            // The source rows that the target row touches, start rounded down and end rounded up.
            // Shrinking 5 rows to 2 gives rows 0 to 2 and then 2 to 4, so the middle row counts in
            // both.
            const int64_t sy0 = s.top + fy * sh / dh, sy1 = std::max(sy0 + 1, s.top + ((fy + 1) * sh + dh - 1) / dh);
            for (LONG x = r.left; x < r.right; ++x) {
                const int64_t fx = mirrorX ? (d.right - 1 - x) : (x - d.left);
                const int64_t sxN = s.left + (2 * fx + 1) * sw / (2 * dw);
                ULONG sv;
                if (average) {
                    const int64_t sx0 = s.left + fx * sw / dw, sx1 = std::max(sx0 + 1, s.left + ((fx + 1) * sw + dw - 1) / dw);
                    uint64_t acc[4] = {0, 0, 0, 0}, n = 0;
                    for (int64_t yy = sy0; yy < sy1; ++yy)
                        for (int64_t xx = sx0; xx < sx1; ++xx) {
                            // Translation comes before the sum: source values may be palette
                            // indices, whose average would mean nothing.
                            const ULONG v = xlate(pxlo, get_pixel(psoSrc, clampX(xx), clampY(yy)));
                            for (int k = 0; k < 4; ++k) acc[k] += (v >> (8 * k)) & 0xFF;
                            ++n;
                        }
                    sv = 0;
                    // Adding n / 2 rounds to nearest: bytes 10 and 13 give (23 + 1) / 2 = 12.
                    for (int k = 0; k < 4; ++k) sv |= ULONG((acc[k] + n / 2) / n) << (8 * k);
                } else {
                    sv = xlate(pxlo, get_pixel(psoSrc, clampX(sxN), clampY(syN)));
                }
                BYTE rop = fg;
                if (useMask) {
                    // The mask is looked up at the nearest source sample, as an offset from the
                    // source rectangle's corner, even when the colour is averaged. Without
                    // pptlMask the offset starts at the mask's corner.
                    const LONG mx = LONG((pptlMask ? pptlMask->x : 0) + (sxN - s.left));
                    const LONG my = LONG((pptlMask ? pptlMask->y : 0) + (syN - s.top));
                    rop = mask_bit(psoMask, mx, my) ? fg : bg;
                }
                const ULONG p = rop_uses_pat(rop) ? brush.at(x, y) : 0;
                const ULONG dv = rop_uses_dst(rop) ? get_pixel(psoDest, x, y) : 0;
                put_pixel(psoDest, x, y, rop3(rop, p, sv, dv) & fmask);
            }
        }
    }
    return TRUE;
}

// Applies the brush to the target over the clip region, with the mix turned into a ternary rop. No
// source takes part, so rop3 gets 0 for it.
PLAT_EXPORT BOOL EngPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
    if (!has_bits(pso)) return fail("EngPaint", "no target bitmap");
    // R2_COPYPEN, 13, becomes 0xF0, which is the brush alone.
    const BYTE rop = mix_to_rop3(mix);
    BrushReader brush(pbo, pptlBrushOrg);
    // A mix that ignores the brush works without one; the loop then passes 0 as the pattern.
    if (rop_uses_pat(rop) && !brush.valid()) return fail("EngPaint", "no brush");
    const RECTL all{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
    const ULONG fmask = format_mask(pso->iBitmapFormat);
    // Without a clip, or with a trivial one, the whole surface is painted; otherwise the clip's
    // own bounds limit the work.
    for (const RECTL& r : clip_rects(pso, pco, pco && pco->iDComplexity != DC_TRIVIAL ? pco->rclBounds : all))
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x)
                put_pixel(pso, x, y, rop3(rop, brush.valid() ? brush.at(x, y) : 0, 0, get_pixel(pso, x, y)) & fmask);
    return TRUE;
}

// ---- gradients -----------------------------------------------------------------------------------

namespace {

// Keeps the high byte of each 16-bit channel, so 0x8000 becomes 0x80. Values outside 0 to 0xFFFF
// are clamped first, so they cannot wrap round.
COLORREF rgb16(int64_t r, int64_t g, int64_t b) {
    auto c = [](int64_t v) { return BYTE(std::clamp<int64_t>(v, 0, 0xFFFF) >> 8); };
    return RGB(c(r), c(g), c(b));
}

// The sign tells on which side of the line from a to b the point lies, and swapping a and b flips
// it. px and py must be given in doubled coordinates, like the vertices inside.
int64_t edge(const TRIVERTEX& a, const TRIVERTEX& b, int64_t px, int64_t py) {
    // Twice the signed area, with the pixel centre in half-pixel units.
    return (int64_t(b.x) * 2 - a.x * 2) * (py - int64_t(a.y) * 2) - (int64_t(b.y) * 2 - a.y * 2) * (px - int64_t(a.x) * 2);
}

}  // namespace

// Rectangles get one precomputed colour per column or row; triangles get a weighted colour at each
// pixel. Both are cut to the extents and the clip, and an empty mesh with a known mode succeeds.
PLAT_EXPORT BOOL EngGradientFill(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex,
                                 ULONG nVertex, PVOID pMesh, ULONG nMesh, RECTL* prclExtents,
                                 POINTL* /*pptlDitherOrg*/, ULONG ulMode) {
    const char* fn = "EngGradientFill";
    if (!has_bits(psoDest) || (nMesh && (!pVertex || !pMesh))) return fail(fn, "no target bitmap, vertices or mesh");
    RECTL ext = prclExtents ? ordered(*prclExtents) : RECTL{0, 0, psoDest->sizlBitmap.cx, psoDest->sizlBitmap.cy};
    const ULONG fmask = format_mask(psoDest->iBitmapFormat);
    if (ulMode == GRADIENT_FILL_RECT_H || ulMode == GRADIENT_FILL_RECT_V) {
        const GRADIENT_RECT* gr = static_cast<const GRADIENT_RECT*>(pMesh);
        for (ULONG m = 0; m < nMesh; ++m) {
            // Indices are checked entry by entry, so the entries before a bad one are already
            // painted when the call fails.
            if (gr[m].UpperLeft >= nVertex || gr[m].LowerRight >= nVertex) return fail(fn, "vertex index out of range");
            TRIVERTEX a = pVertex[gr[m].UpperLeft], b = pVertex[gr[m].LowerRight];
            const bool horiz = ulMode == GRADIENT_FILL_RECT_H;
            // The colour runs from the vertex nearer the left (or top) edge to the other.
            if (horiz ? a.x > b.x : a.y > b.y) std::swap(a, b);
            // The swap above settles only the gradient's axis; the other may still be reversed,
            // hence ordered().
            RECTL box = ordered(RECTL{a.x, a.y, b.x, b.y});
            // Cuts box but not a and b, which still set the colours. A box that survives has some
            // width and height, so span is at least 1.
            if (!intersect(box, ext)) continue;
            const int64_t span = horiz ? int64_t(b.x) - a.x : int64_t(b.y) - a.y;
            // The colour follows one axis only: each column's (or row's) surface value is worked out
            // once, not at every pixel of a band hundreds of pixels long.
            const LONG from = horiz ? box.left : box.top;
            std::vector<ULONG> along(size_t(horiz ? box.right - box.left : box.bottom - box.top));
            for (size_t i = 0; i < along.size(); ++i) {
                // Measured from the vertex, not from the cut box. With a.x 10, b.x 20 and the box
                // starting at 14, the first t is 4; red from 0 to 0xFF00 is then 0x6600, stored as
                // 0x66.
                const int64_t t = int64_t(from) + int64_t(i) - (horiz ? a.x : a.y);
                const COLORREF c = rgb16(a.Red + (int64_t(b.Red) - a.Red) * t / span,
                                         a.Green + (int64_t(b.Green) - a.Green) * t / span,
                                         a.Blue + (int64_t(b.Blue) - a.Blue) * t / span);
                along[i] = rgb_to_surface(psoDest, pxlo, c) & fmask;
            }
            for (const RECTL& r : clip_rects(psoDest, pco, box))
                for (LONG y = r.top; y < r.bottom; ++y)
                    for (LONG x = r.left; x < r.right; ++x)
                        put_pixel(psoDest, x, y, along[size_t((horiz ? x : y) - from)]);
        }
        return TRUE;
    }
    if (ulMode != GRADIENT_FILL_TRIANGLE) return fail(fn, "unknown mode");
    const GRADIENT_TRIANGLE* gt = static_cast<const GRADIENT_TRIANGLE*>(pMesh);
    for (ULONG m = 0; m < nMesh; ++m) {
        if (gt[m].Vertex1 >= nVertex || gt[m].Vertex2 >= nVertex || gt[m].Vertex3 >= nVertex)
            return fail(fn, "vertex index out of range");
        const TRIVERTEX& v1 = pVertex[gt[m].Vertex1];
        const TRIVERTEX& v2 = pVertex[gt[m].Vertex2];
        const TRIVERTEX& v3 = pVertex[gt[m].Vertex3];
        // The 1 is added because right and bottom are exclusive. The box only limits the search;
        // the edge tests below decide which pixels are inside.
        RECTL box{std::min({v1.x, v2.x, v3.x}), std::min({v1.y, v2.y, v3.y}), std::max({v1.x, v2.x, v3.x}) + 1,
                  std::max({v1.y, v2.y, v3.y}) + 1};
        // Zero means the three vertices lie on one line; skipping those also prevents a division
        // by zero below. The sign gives the winding.
        const int64_t area = edge(v1, v2, int64_t(v3.x) * 2, int64_t(v3.y) * 2);
        if (area == 0 || !intersect(box, ext)) continue;
        for (const RECTL& r : clip_rects(psoDest, pco, box))
            for (LONG y = r.top; y < r.bottom; ++y)
                for (LONG x = r.left; x < r.right; ++x) {
                    // The pixel centre in doubled coordinates: x 3 becomes 7, that is 3.5.
                    const int64_t px = int64_t(x) * 2 + 1, py = int64_t(y) * 2 + 1;
                    // Each vertex is weighted by the edge opposite it, and the weights add up to
                    // area. For vertices (0,0), (4,0), (0,4), pixel (0,0) gets 48, 8 and 8 out of
                    // 64.
                    int64_t w1 = edge(v2, v3, px, py), w2 = edge(v3, v1, px, py), w3 = edge(v1, v2, px, py);
                    // Flipping the signs lets one inside test serve both windings.
                    if (area < 0) { w1 = -w1; w2 = -w2; w3 = -w3; }
                    // A centre exactly on an edge counts as inside, so where two triangles share
                    // that edge the later one sets the pixel.
                    if (w1 < 0 || w2 < 0 || w3 < 0) continue;
                    const int64_t A = area < 0 ? -area : area;
                    const COLORREF c = rgb16((w1 * v1.Red + w2 * v2.Red + w3 * v3.Red) / A,
                                             (w1 * v1.Green + w2 * v2.Green + w3 * v3.Green) / A,
                                             (w1 * v1.Blue + w2 * v2.Blue + w3 * v3.Blue) / A);
                    put_pixel(psoDest, x, y, rgb_to_surface(psoDest, pxlo, c) & fmask);
                }
    }
    return TRUE;
}

// ---- text ----------------------------------------------------------------------------------------

namespace {
// Combines the brush with the target inside the clip. It reads the brush at each pixel without
// checking it, so callers must test valid() first.
void fill_rect(SURFOBJ* pso, CLIPOBJ* pco, const RECTL& r, const BrushReader& brush, BYTE rop) {
    const ULONG fmask = format_mask(pso->iBitmapFormat);
    for (const RECTL& c : clip_rects(pso, pco, r))
        for (LONG y = c.top; y < c.bottom; ++y)
            for (LONG x = c.left; x < c.right; ++x)
                put_pixel(pso, x, y, rop3(rop, brush.at(x, y), 0, get_pixel(pso, x, y)) & fmask);
}
}  // namespace

// The opaque box, the glyphs in the foreground brush, then the extra rectangles (underline,
// strike-out) of a string.
PLAT_EXPORT BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                            RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
    if (!has_bits(pso)) return fail("EngTextOut", "no target bitmap");
    if (prclOpaque && pboOpaque) {
        BrushReader back(pboOpaque, pptlOrg);
        if (!back.valid()) return fail("EngTextOut", "no opaque brush");
        // The box is drawn before the glyphs, which it would otherwise cover. 0xF0 copies the
        // brush whatever the mix says.
        fill_rect(pso, pco, ordered(*prclOpaque), back, 0xF0);
    }
    if (pstro && pfo && pstro->cGlyphs) {
        BrushReader fore(pboFore, pptlOrg);
        if (!fore.valid()) return fail("EngTextOut", "no foreground brush");
        const BYTE rop = mix_to_rop3(mix);
        const ULONG fmask = format_mask(pso->iBitmapFormat);
        // Restarts the enumeration, so the string is drawn from its first glyph even if it was
        // partly enumerated before.
        STROBJ_vEnumStart(pstro);
        BOOL more;
        do {
            ULONG c = 0;
            GLYPHPOS* gp = nullptr;
            // The return value says whether more batches follow, so the batch delivered along with
            // a false is still drawn.
            more = STROBJ_bEnum(pstro, &c, &gp);
            for (ULONG i = 0; i < c; ++i) {
                GLYPHDATA* gd = nullptr;
                HGLYPH hg = gp[i].hg;
                // Glyphs are fetched one at a time, so one without a bitmap is left out and the
                // rest of the string still appears.
                if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)) != 1 || !gd) continue;
                const GLYPHBITS* gb = gd->gdf.pgb;
                // The glyph's own origin offset is added to its position to find the bitmap's
                // top-left corner on the surface.
                const LONG x0 = gp[i].ptl.x + gb->ptlOrigin.x, y0 = gp[i].ptl.y + gb->ptlOrigin.y;
                const LONG pitch = (gb->sizlBitmap.cx + 31) / 32 * 4;
                const RECTL box{x0, y0, x0 + gb->sizlBitmap.cx, y0 + gb->sizlBitmap.cy};
                for (const RECTL& r : clip_rects(pso, pco, box))
                    for (LONG y = r.top; y < r.bottom; ++y) {
                        const BYTE* row = gb->aj + ptrdiff_t(y - y0) * pitch;
                        // The leftmost pixel is the top bit of its byte: offset 10 is byte 1, mask
                        // 0x20. Clear bits leave the target untouched.
                        for (LONG x = r.left; x < r.right; ++x)
                            if (row[(x - x0) >> 3] & (0x80 >> ((x - x0) & 7)))
                                put_pixel(pso, x, y, rop3(rop, fore.at(x, y), 0, get_pixel(pso, x, y)) & fmask);
                    }
            }
        } while (more);
    }
    // Drawn even when the string has no glyphs, with the foreground brush and the same mix.
    if (prclExtra && pboFore) {
        BrushReader fore(pboFore, pptlOrg);
        if (!fore.valid()) return fail("EngTextOut", "no foreground brush");
        // The list ends with a rectangle of all zeros.
        for (const RECTL* r = prclExtra; r->left || r->top || r->right || r->bottom; ++r)
            fill_rect(pso, pco, ordered(*r), fore, mix_to_rop3(mix));
    }
    return TRUE;
}
