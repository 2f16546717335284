// The five raster entries of the DDI table. None lets the engine draw into the band: every call becomes an image
// or, for raster operations without source, a rectangle. The engine only renders into temporary bitmaps
// (gradients, masked stretches) and takes over when the PDEV is not ours.
#include <algorithm>
#include <cstring>

#include "drender/core/ddi_handlers.h"
#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"
#include "drender/image/image_writer.h"
#include "drender/image/mask_clip.h"
#include "drender/image/mirror.h"
#include "drender/image/surface_image.h"
#include "drender/image/temp_bitmap.h"
#include "drender/vector/clip.h"
#include "drender/vector/clip_page.h"
#include "drender/vector/path_ops.h"
#include "drender/vector/vector_state.h"

namespace {

// Steps 2 and 3 of every entry: the page has been drawn on; a band without drawing or a cancelled job ends the
// call with TRUE and nothing written.
bool Discarded(XlPDEV* pdev) {
    pdev->bPageDrawn = 1;
    const bool drawnBand = pdev->iBand >= 0 && pdev->iBand < kBandSlots && (pdev->Bands[pdev->iBand].fl & 1);
    return !drawnBand || pdev->bCancelled;
}

// The whole name, letters of either case; the stored name may lack its terminator when it fills its field.
bool IsAppName(const WCHAR* stored, size_t cap, const char16_t* want) {
    size_t i = 0;
    for (; i < cap && want[i]; ++i) {
        WCHAR x = stored[i];
        if (x >= u'a' && x <= u'z') x = WCHAR(x - 32);
        if (x != want[i]) return false;
    }
    return i == cap || stored[i] == 0;
}

// The presentation program paints a white page first; with the user's choice that first paint is dropped.
bool DropWhiteBackground(XlPDEV* pdev, BRUSHOBJ* brush, ROP4 rop4) {
    const OEMDEV& oem = JobOem(pdev);
    constexpr size_t kName = sizeof oem.szAppName / sizeof(WCHAR);
    if (!IsAppName(oem.szAppName, kName, u"POWERPNT.EXE") || oem.dwAppVersion == 12 || !oem.bPPTRmvWhiteBkg ||
        !brush || brush->iSolidColor == 0xFFFFFFFF)
        return false;
    const BYTE rop = BYTE(rop4);
    if (rop == 0xFF) return true;
    if (rop != 0x0F && rop != 0xF0) return false;
    const ULONG colour = BRUSHOBJ_ulGetBrushColor(brush);
    return (rop == 0x0F && colour == 0x000000) || (rop == 0xF0 && colour == 0xFFFFFF);
}

void Offset(RECTL* r, LONG dx, LONG dy) {
    r->left += dx, r->right += dx, r->top += dy, r->bottom += dy;
}

// The renderer's own stretch: a turned destination becomes a mirrored copy of the source.
BOOL OwnStretch(XlPDEV* pdev, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, COLORADJUSTMENT* pca, POINTL* htOrg,
                const RECTL* prclDest, const RECTL* prclSrc, BRUSHOBJ* brush, BYTE rop3) {
    if (!src || !prclDest) return FALSE;
    RECTL d = *prclDest;
    RECTL s = prclSrc ? *prclSrc : RECTL{0, 0, src->sizlBitmap.cx, src->sizlBitmap.cy};
    DWORD mirror = 0;
    // A source rectangle given turned around turns the picture as well; the two turns cancel.
    if (s.left > s.right) std::swap(s.left, s.right), mirror ^= kMirrorX;
    if (s.top > s.bottom) std::swap(s.top, s.bottom), mirror ^= kMirrorY;
    if (d.left > d.right) std::swap(d.left, d.right), mirror ^= kMirrorX;
    if (d.top > d.bottom) std::swap(d.top, d.bottom), mirror ^= kMirrorY;
    if (s.bottom - s.top == 1) mirror &= ~kMirrorY;

    TempBitmap copy;
    if (mirror) {
        BYTE* bits = MirrorBitmapBits(static_cast<const BYTE*>(src->pvBits), src->sizlBitmap.cx, src->sizlBitmap.cy,
                                      src->iBitmapFormat, src->lDelta, mirror);
        if (bits && copy.Create(src->sizlBitmap, src->iBitmapFormat, std::abs(src->lDelta), BMF_NOZEROINIT)) {
            std::memcpy(copy.so()->pvBits, bits, copy.so()->cjBits);
            if (mirror & kMirrorX) s = RECTL{src->sizlBitmap.cx - s.right, s.top, src->sizlBitmap.cx - s.left, s.bottom};
            if (mirror & kMirrorY) s = RECTL{s.left, src->sizlBitmap.cy - s.bottom, s.right, src->sizlBitmap.cy - s.top};
            src = copy.so();
        }
        if (bits) GlobalFree(bits);
    }
    const POINTL from{s.left, s.top};
    return SendSurfaceImage(pdev, clip, src, SIZEL{s.right - s.left, s.bottom - s.top}, &from, &d, xlate, pca, htOrg, 0,
                            brush, rop3, FALSE, FALSE);
}

// A point of the mesh in the 16 bits of the path operators, held at the range's end rather than wrapped.
POINTS MeshPoint(const TRIVERTEX& v) { return POINTS{XlClamp16(v.x), XlClamp16(v.y)}; }

// The gradient's own shape as the clip: its triangles or rectangles as one even-odd path.
bool MeshIsSound(ULONG nVertex, const void* mesh, ULONG nMesh, ULONG mode) {
    if (nMesh && !mesh) return false;
    for (ULONG m = 0; m < nMesh; ++m) {
        if (mode == GRADIENT_FILL_TRIANGLE) {
            const GRADIENT_TRIANGLE& t = static_cast<const GRADIENT_TRIANGLE*>(mesh)[m];
            if (t.Vertex1 >= nVertex || t.Vertex2 >= nVertex || t.Vertex3 >= nVertex) return false;
        } else if (mode == GRADIENT_FILL_RECT_H || mode == GRADIENT_FILL_RECT_V) {
            const GRADIENT_RECT& r = static_cast<const GRADIENT_RECT*>(mesh)[m];
            if (r.UpperLeft >= nVertex || r.LowerRight >= nVertex) return false;
        } else {
            return false;
        }
    }
    return true;
}

void ClipToMesh(XlPDEV* pdev, const TRIVERTEX* v, const void* mesh, ULONG nMesh, ULONG mode) {
    XlResetClip(pdev);
    XlSetClipMode(pdev, 1);
    XlNewPath(pdev);
    for (ULONG m = 0; m < nMesh; ++m) {
        if (mode == GRADIENT_FILL_TRIANGLE) {
            const GRADIENT_TRIANGLE& t = static_cast<const GRADIENT_TRIANGLE*>(mesh)[m];
            const POINTS first = MeshPoint(v[t.Vertex1]);
            XlSetCursor(pdev, first.x, first.y);
            const POINTS rest[2] = {MeshPoint(v[t.Vertex2]), MeshPoint(v[t.Vertex3])};
            XlLinePath(pdev, 2, rest);
            XlCloseSubPath(pdev);
        } else {
            const GRADIENT_RECT& r = static_cast<const GRADIENT_RECT*>(mesh)[m];
            const POINTS a = MeshPoint(v[r.UpperLeft]), b = MeshPoint(v[r.LowerRight]);
            XlRectanglePath(pdev, a.x, a.y, b.x, b.y);
        }
    }
    XlSetClipReplace(pdev);
}

// A ROP that leaves every pixel of the page as it is.
constexpr BYTE kRopDest = 0xAA;

// A masked transfer: the foreground operation where the mask is set, the background one elsewhere, each drawn
// under a clip of its own pixels. An operation that keeps the page as it is sends nothing.
BOOL MaskedBitBlt(XlPDEV* pdev, SURFOBJ* pso, SURFOBJ* src, SURFOBJ* mask, POINTL maskAt, CLIPOBJ* clip,
                  XLATEOBJ* xlate, const RECTL* target, const POINTL* srcPoint, BRUSHOBJ* brush, ROP4 rop4) {
    const SIZEL size{target->right - target->left, target->bottom - target->top};
    if (size.cx <= 0 || size.cy <= 0) return TRUE;
    const std::vector<RECTL> set = MaskRects(mask, maskAt, size);
    const POINTL at{target->left, target->top};
    const BYTE fore = BYTE(rop4), back = BYTE(rop4 >> 8);
    BOOL ok = TRUE;
    if (fore != kRopDest && !set.empty()) {
        XlSetClip(pdev, clip);
        XlClipToRects(pdev, set, at, false);
        ok = XlBitBlt(pdev, pso, src, clip, xlate, target, srcPoint, brush, fore, TRUE);
        ForgetMaskClip(pdev);
    }
    if (back != kRopDest) {
        XlSetClip(pdev, clip);
        if (!set.empty()) XlClipToRects(pdev, set, at, true);
        ok = XlBitBlt(pdev, pso, src, clip, xlate, target, srcPoint, brush, back, TRUE) && ok;
        if (!set.empty()) ForgetMaskClip(pdev);
    }
    return ok;
}

}  // namespace

BOOL XlDrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
                 POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
    XlPDEV* pdev = PdevOf(psoTrg);
    if (!IsValidPDEV(pdev))
        return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
    if (!pdev->bPageDrawn && DropWhiteBackground(pdev, pbo, rop4)) {
        pdev->bPageDrawn = 1;
        return TRUE;
    }
    if (Discarded(pdev)) return TRUE;
    if (prclTrg && IsMaskedRop(psoMask, pptlMask, rop4))
        return MaskedBitBlt(pdev, psoTrg, psoSrc, psoMask, *pptlMask, pco, pxlo, prclTrg, pptlSrc, pbo, rop4);
    return XlBitBlt(pdev, psoTrg, psoSrc, pco, pxlo, prclTrg, pptlSrc, pbo, rop4);
}

BOOL XlDrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc) {
    // A copy from the device or a device bitmap has nothing the renderer drew; the area is made white.
    if (psoSrc && psoSrc->iType != STYPE_BITMAP) {
        const ULONG white = pxlo ? XLATEOBJ_iXlate(pxlo, 0xFFFFFF) : 0xFFFFFF;
        return EngEraseSurface(psoDest, prclDest, white);
    }
    if (!psoDest) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (psoDest->iType != STYPE_DEVICE) return FALSE;
    XlPDEV* pdev = PdevOf(psoDest);
    if (!IsValidPDEV(pdev)) return EngCopyBits(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
    if (Discarded(pdev)) return TRUE;
    if (!prclDest || !pptlSrc || !psoSrc) return TRUE;
    const LONGLONG dw = LONGLONG(prclDest->right) - prclDest->left, dh = LONGLONG(prclDest->bottom) - prclDest->top;
    const SIZEL size = dw * dh == LONGLONG(psoSrc->sizlBitmap.cx) * psoSrc->sizlBitmap.cy
        ? psoSrc->sizlBitmap : SIZEL{LONG(dw), LONG(dh)};
    return SendSurfaceImage(pdev, pco, psoSrc, size, pptlSrc, prclDest, pxlo, nullptr, nullptr, 0, nullptr, 0xCC, FALSE,
                            FALSE);
}

BOOL XlDrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                     COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                     ULONG iMode) {
    XlPDEV* pdev = PdevOf(psoDest);
    if (!IsValidPDEV(pdev))
        return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode);
    if (Discarded(pdev)) return TRUE;
    return OwnStretch(pdev, psoSrc, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, nullptr, 0xCC);
}

BOOL XlDrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                        COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                        ULONG iMode, BRUSHOBJ* pbo, DWORD rop4) {
    XlPDEV* pdev = PdevOf(psoDest);
    if (!IsValidPDEV(pdev))
        return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode,
                                pbo, rop4);
    if (Discarded(pdev)) return TRUE;
    if (psoMask && prclDest) {
        const RECTL d{std::min(prclDest->left, prclDest->right), std::min(prclDest->top, prclDest->bottom),
                      std::max(prclDest->left, prclDest->right), std::max(prclDest->top, prclDest->bottom)};
        const SIZEL size{d.right - d.left, d.bottom - d.top};
        // Beside the picture, a one-bit bitmap of the pixels the call paints: the engine samples the mask for it
        // as for the picture. Only those pixels are sent; the rest of the rectangle keeps the page as it is
        // rather than the black of the picture's fill.
        TempBitmap temp, cover;
        if (temp.Create(size, BMF_24BPP, 0, BMF_TOPDOWN, true, pdev->hdev) &&
            cover.Create(size, BMF_1BPP, 0, BMF_TOPDOWN, true, pdev->hdev)) {
            // The engine draws the masked picture at the temporary bitmap's origin; the rectangles go back after.
            RECTL dest = *prclDest;
            Offset(&dest, -d.left, -d.top);
            if (pco) Offset(&pco->rclBounds, -d.left, -d.top);
            POINTL ht{}, *pht = nullptr;
            if (pptlHTOrg) {
                ht = *pptlHTOrg;
                if (pdev->ptlBand.x >= 0 && pdev->ptlBand.y >= 0) ht.x -= pdev->ptlBand.x, ht.y -= pdev->ptlBand.y;
                pht = &ht;
            }
            BOOL ok = EngStretchBltROP(temp.so(), psoSrc, psoMask, pco, pxlo, pca, pht, &dest, prclSrc, pptlMask,
                                       HALFTONE, pbo, rop4);
            auto paints = [](BYTE rop) { return DWORD(rop == kRopDest ? kRopDest : 0xFF); };
            const DWORD coverRop = paints(BYTE(rop4 >> 8)) << 8 | paints(BYTE(rop4));
            if (ok)
                ok = EngStretchBltROP(cover.so(), psoSrc, psoMask, pco, pxlo, pca, pht, &dest, prclSrc, pptlMask,
                                      HALFTONE, nullptr, coverRop);
            if (pco) Offset(&pco->rclBounds, d.left, d.top);
            if (!ok) return FALSE;
            const std::vector<RECTL> painted = MaskRects(cover.so(), POINTL{0, 0}, size);
            if (painted.empty()) return ok;
            XlSetClip(pdev, pco);
            XlClipToRects(pdev, painted, POINTL{d.left, d.top}, false);
            // The engine wrote the pixels through the call's translation already: they are the device's colours,
            // red first, and go out as they are rather than through the source's translation a second time.
            const POINTL zero{0, 0};
            SendSurfaceImage(pdev, pco, temp.so(), size, &zero, &d, nullptr, pca, pptlHTOrg, 0, nullptr, 0xCC, TRUE,
                             FALSE, TRUE);
            ForgetMaskClip(pdev);
            return ok;
        }
    }
    return OwnStretch(pdev, psoSrc, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pbo, BYTE(rop4));
}

BOOL XlDrvGradientFill(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex, ULONG nVertex, PVOID pMesh,
                       ULONG nMesh, RECTL* prclExtents, POINTL* pptlDitherOrg, ULONG ulMode) {
    XlPDEV* pdev = PdevOf(psoDest);
    if (!IsValidPDEV(pdev))
        return EngGradientFill(psoDest, pco, pxlo, pVertex, nVertex, pMesh, nMesh, prclExtents, pptlDitherOrg, ulMode);
    if (Discarded(pdev)) return TRUE;
    if (!pptlDitherOrg || !prclExtents)
        return EngGradientFill(psoDest, pco, pxlo, pVertex, nVertex, pMesh, nMesh, prclExtents, pptlDitherOrg, ulMode);
    // A mesh that names vertices it does not have is refused before anything is drawn or written.
    if (!pVertex || !MeshIsSound(nVertex, pMesh, nMesh, ulMode)) return FALSE;
    POINTL dither = *pptlDitherOrg;
    if (pdev->ptlBand.x >= 0 && pdev->ptlBand.y >= 0) dither.x -= pdev->ptlBand.x, dither.y -= pdev->ptlBand.y;

    const RECTL ext = *prclExtents;
    const SIZEL size{ext.right - ext.left, ext.bottom - ext.top};
    TempBitmap temp;
    if (size.cx <= 0 || size.cy <= 0 || size.cx > 0x1FFFFFFF ||
        !temp.Create(size, BMF_32BPP, size.cx * 4, BMF_TOPDOWN, true, pdev->hdev))
        return FALSE;
    RECTL all{0, 0, size.cx, size.cy};
    EngEraseSurface(temp.so(), &all, 0xFFFFFFFF);

    // The engine draws at the temporary bitmap's origin; every position goes back afterwards.
    auto move = [&](LONG dx, LONG dy) {
        if (pco) Offset(&pco->rclBounds, dx, dy);
        Offset(prclExtents, dx, dy);
        for (ULONG i = 0; pVertex && i < nVertex; ++i) pVertex[i].x += dx, pVertex[i].y += dy;
    };
    move(-ext.left, -ext.top);
    const BOOL ok = EngGradientFill(temp.so(), pco, pxlo, pVertex, nVertex, pMesh, nMesh, prclExtents, &dither, ulMode);
    move(ext.left, ext.top);
    if (!ok) return FALSE;

    const SIZEL sent = LONGLONG(temp.so()->sizlBitmap.cx) * temp.so()->sizlBitmap.cy == LONGLONG(size.cx) * size.cy
        ? temp.so()->sizlBitmap : size;
    ClipToMesh(pdev, pVertex, pMesh, nMesh, ulMode);
    const POINTL zero{0, 0};
    // The engine's gradient is in the device's colours, red first, like the masked picture above.
    SendSurfaceImage(pdev, nullptr, temp.so(), sent, &zero, &ext, pxlo, nullptr, nullptr, 0, nullptr, 0xCC, TRUE, TRUE,
                     TRUE);
    // The mesh path replaced whatever clip was known to be in force.
    ForgetClipCache(pdev);
    return ok;
}
