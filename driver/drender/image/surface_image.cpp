// A drawing call's bitmap as an image, and the bit-block transfer.
#include "drender/image/surface_image.h"

#include <algorithm>
#include <cstdlib>

#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"
#include "drender/image/image_writer.h"
#include "drender/image/row_codec.h"
#include "drender/image/temp_bitmap.h"
#include "drender/vector/brushes.h"
#include "drender/vector/clip.h"
#include "drender/vector/drawn_area.h"
#include "drender/vector/path_ops.h"
#include "drender/vector/pens.h"
#include "drender/vector/vector_state.h"

namespace {

// The source as grey levels in an 8-bit bitmap of its own size, pixels at their own positions.
bool GreyCopy(SURFOBJ* src, POINTL origin, SIZEL size, XLATEOBJ* xlate, bool black, bool redFirst,
              TempBitmap* grey) {
    // The grey bitmap takes the size of the whole source, not of the rectangle, because the
    // conversion writes each pixel at the x and y it was read from. Callers can therefore keep
    // using the same origin.
    if (!grey->Create(src->sizlBitmap, BMF_8BPP, 0, BMF_TOPDOWN)) return false;
    // No byte order is needed here: only 255, 255, 255 gives level 255, and it reads the same from
    // either end. One component at 254 already gives level 254, which turns black.
    if (black) return ConvertToGrayBlack(src, origin, size, xlate, grey->so());
    return ConvertToGray(src, origin, size, xlate, grey->so(), redFirst ? TRUE : FALSE);
}

// The size the engine reduces a large JPEG source to; false when it stays as it is.
bool JpegReduction(XlPDEV* pdev, SIZEL size, SIZEL* out) {
    if (JobOem(pdev).nCompressMode != 5 || pdev->nImageCompress != 2 || size.cx < 1024 || size.cy < 1024)
        return false;
    // 3000 x 1500 is halved to 1500 x 750; 1600 x 1200 has its longer side brought down to 1024
    // and becomes 1024 x 768.
    if (size.cx >= 2048 || size.cy >= 2048) {
        *out = SIZEL{size.cx / 2, size.cy / 2};
    } else if (size.cx >= size.cy) {
        *out = SIZEL{1024, LONG(LONGLONG(size.cy) * 1024 / size.cx)};
    } else {
        *out = SIZEL{LONG(LONGLONG(size.cx) * 1024 / size.cy), 1024};
    }
    return true;
}

}  // namespace

// The byte holds one result bit per combination of pattern, source and destination. Bits 2, 3, 6
// and 7 (source set) are laid over bits 0, 1, 4 and 5 (source clear), and a difference means the
// source matters: 0xCC compares 0x33 with 0 and reads it, 0xF0 compares 0x30 with 0x30 and does
// not.
bool RopReadsSource(BYTE rop3) { return ((rop3 >> 2) & 0x33) != (rop3 & 0x33); }

BOOL SendSurfaceImage(XlPDEV* pdev, CLIPOBJ* clip, SURFOBJ* src, SIZEL size, const POINTL* origin, const RECTL* dest,
                      XLATEOBJ* xlate, COLORADJUSTMENT* pca, POINTL* htOrg, ULONG, BRUSHOBJ* brush, DWORD rop3,
                      BOOL noClip, BOOL gradient, BOOL redFirst) {
    if (!src || !dest) return FALSE;
    const bool grey = XlIsGrayJob(pdev);
    const bool black = ImagePrintBlack(pdev, gradient);
    if (!noClip) XlSetClip(pdev, clip);
    XlSetBrush(pdev, brush, 0);
    XlSelectROP(pdev, rop3);
    XlSetPen(pdev, nullptr, nullptr, nullptr, 0);
    XlSetFillMode(pdev, 0);

    RECTL d = *dest;
    POINTL from = origin ? *origin : POINTL{0, 0};
    SURFOBJ flipped;
    bool swapped = false;
    if (d.left > d.right) std::swap(d.left, d.right), swapped = true;
    if (d.top > d.bottom) {
        std::swap(d.top, d.bottom);
        swapped = true;
        // Read upside down: the scan start at the last row, rows going up, and the origin mirrored with them
        // so that the same rectangle of the picture is read.
        flipped = *src;
        flipped.pvScan0 = static_cast<BYTE*>(src->pvScan0) + LONGLONG(src->sizlBitmap.cy - 1) * src->lDelta;
        flipped.lDelta = -src->lDelta;
        // With 100 rows in the source, 20 rows from row 10 start at row 70 of the flipped view,
        // which is row 29 of the original.
        from.y = src->sizlBitmap.cy - from.y - size.cy;
        src = &flipped;
    }
    const ULONG dw = ULONG(d.right - d.left), dh = ULONG(d.bottom - d.top);

    TempBitmap copy;
    SURFOBJ* sent = src;
    SIZEL sentSize = size;
    POINTL sentFrom = from;
    SIZEL reduced;
    // Decided by pixel count: 800 x 600 onto 400 x 300 is shrunk first, onto 1600 x 1200 it goes
    // out as it is. Swapped edges rule out this shrinking, but not the JPEG reduction.
    const bool enlarge = ULONG(dw * dh) >= ULONG(ULONG(size.cx) * ULONG(size.cy)) || swapped;
    const bool jpegReduce = JpegReduction(pdev, size, &reduced);
    if (!enlarge || jpegReduce) {
        const SIZEL to = jpegReduce ? reduced : SIZEL{LONG(dw), LONG(dh)};
        // The copy keeps the source's format, and the stretch gets no translation and drops rows
        // and columns rather than blending them, so palette indices stay valid and xlate still
        // applies afterwards.
        if (!copy.Create(to, src->iBitmapFormat, 0, BMF_TOPDOWN)) return FALSE;
        RECTL into{0, 0, to.cx, to.cy};
        RECTL fromRect{from.x, from.y, LONG(LONGLONG(from.x) + size.cx), LONG(LONGLONG(from.y) + size.cy)};
        if (!EngStretchBlt(copy.so(), src, nullptr, nullptr, nullptr, pca, htOrg, &into, &fromRect, nullptr,
                           COLORONCOLOR))
            return FALSE;
        sent = copy.so();
        sentSize = to;
        // The copy holds the rectangle alone, so the old origin would point at the wrong pixels.
        sentFrom = POINTL{0, 0};
    }

    const LONG bits = BitsOfFormat(sent->iBitmapFormat);
    if (grey && bits >= 16) {
        TempBitmap greyBits;
        if (!GreyCopy(sent, sentFrom, sentSize, xlate, black, redFirst != FALSE, &greyBits)) return FALSE;
        return SendImage(pdev, clip, greyBits.so(), sentSize, sentFrom, d, xlate, FALSE, gradient);
    }
    return SendImage(pdev, clip, sent, sentSize, sentFrom, d, xlate, FALSE, gradient);
}

BOOL XlBitBlt(XlPDEV* pdev, SURFOBJ*, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, const RECTL* target,
              const POINTL* srcPoint, BRUSHOBJ* brush, ROP4 rop4, BOOL noClip) {
    const bool grey = XlIsGrayJob(pdev);
    const bool black = ImagePrintBlack(pdev, FALSE);
    if (!noClip) XlSetClip(pdev, clip);
    EnsureBrushRealized(pdev, brush);
    // The low byte is the foreground operation, so 0xCCCC becomes 0xCC.
    const BYTE rop3 = BYTE(rop4);
    const bool withSource = RopReadsSource(rop3);
    XlSetBrush(pdev, brush, !withSource && target && black ? 1 : 0);
    XlSelectROP(pdev, rop3);
    XlSetFillMode(pdev, 0);

    if (!withSource) {
        if (!target) return TRUE;
        XlSetPen(pdev, nullptr, nullptr, nullptr, 0);
        XlRectangle(pdev, XlClamp16(target->left), XlClamp16(target->top), XlClamp16(target->right),
                    XlClamp16(target->bottom));
        RECTL drawn;
        if (IsDrawnAreaCollected(pdev) && XlIsMarkingPaint(pdev) && DrawnImageRect(clip, *target, &drawn))
            AddDrawnRect(pdev, &drawn);
        return TRUE;
    }
    // The clip, brush and raster operation are already set when this fails.
    if (!src || !target) return FALSE;
    const SIZEL size{target->right - target->left, target->bottom - target->top};
    const POINTL from = srcPoint ? *srcPoint : POINTL{0, 0};
    // Indexed sources keep their pixels even in a grey job and go out with xlate.
    if (!grey || BitsOfFormat(src->iBitmapFormat) <= 8) return SendImage(pdev, clip, src, size, from, *target, xlate, TRUE, FALSE);
    const OEMDEV& oem = JobOem(pdev);
    TempBitmap greyBits;
    if (!GreyCopy(src, from, size, xlate, oem.bPrintBlack && oem.nPrintBlack == 1, false, &greyBits)) return FALSE;
    return SendImage(pdev, clip, greyBits.so(), size, from, *target, xlate, TRUE, FALSE);
}
