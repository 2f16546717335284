// The image writer: one PCL XL image per call, rows compressed one by one and gathered into ReadImage blocks.
#include "drender/image/image_writer.h"

#include <algorithm>
#include <cstring>

#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"
#include "drender/devmodel/model_state.h"
#include "drender/image/image_jpeg.h"
#include "drender/image/pixel_rows.h"
#include "drender/image/row_codec.h"
#include "drender/vector/drawn_area.h"
#include "drender/vector/vector_state.h"

namespace {

// Work buffers of one image; freed together whatever way the image ends.
struct ImageBuffers {
    BYTE* p[4] = {};
    ~ImageBuffers() {
        for (BYTE* b : p)
            if (b) GlobalFree(b);
    }
    // GlobalAlloc's zero fill is relied on later: rows write only their own bytes, so the pad up
    // to the four-byte boundary stays zero when it is compressed. A size of zero or one beyond 31
    // bits counts as failure.
    bool Alloc(int i, ULONGLONG cb) {
        if (cb == 0 || cb > 0x7FFFFFFF) return false;
        p[i] = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, SIZE_T(cb)));
        return p[i] != nullptr;
    }
};

// The block of rows gathered for one ReadImage.
struct Block {
    XlPDEV* pdev;
    BYTE* data;
    DWORD cb = 0;
    WORD first = 0, rows = 0;
    BYTE mode = 0;
    // Moves the start line past the rows just sent, so blocks follow each other without gaps:
    // after blocks of 5 and 3 rows the next starts at row 8. An empty block sends nothing.
    void Send() {
        if (rows) XlReadImage(pdev, data, first, rows, cb, mode);
        first = WORD(first + rows);
        rows = 0;
        cb = 0;
    }
};

// Without a translation the index itself is the level: 0x80 gives 0x80 on a grey job and 0x808080
// in colour. An index beyond the table, or a translation without one, gives white.
DWORD PaletteEntry(XLATEOBJ* xlate, DWORD i, bool grey) {
    if (!xlate) return grey ? i : i * 0x010101;
    if (!xlate->pulXlate || i >= xlate->cEntries) return 0xFFFFFF;
    return xlate->pulXlate[i];
}

}  // namespace

bool DeltaRowAllowed() {
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    const SHORT major = model ? model->PDLType[0] : 0, minor = model ? model->PDLType[1] : 0;
    // Only a minor number of zero with a major of 2 or less is refused: 2.0 fails, 2.1 and 3.0
    // pass. A missing model reads as 0.0 and fails too.
    return major > 2 || minor != 0;
}

bool ImagePrintBlack(XlPDEV* pdev, BOOL gradient) {
    const OEMDEV& oem = JobOem(pdev);
    if (!oem.bPrintBlack || pdev->bPageEndDrawing) return false;
    // Plain images need the setting to be exactly 1, while a gradient accepts every nonzero value
    // unless the form or overlay test below excludes it.
    if (!gradient) return oem.nPrintBlack == 1;
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    const LONG dlg = model ? model->Overlay_DlgType : 0;
    const bool formOrOverlay =
        (dlg == 1 && (oem.bCreateForm || oem.bOverlay)) ||
        (dlg == 2 && (oem.nOverlay_Switch_op == 1 || oem.nOverlay_Switch_op == 4 || oem.nOverlay_Switch_op == 2));
    return !formOrOverlay;
}

LONG BitsOfFormat(ULONG format) {
    switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    // MirrorBitmapBits takes the 0 as a refusal; SendImage returns FALSE for such a format before
    // using it.
    default: return 0;
    }
}

LONG ImageCompressMode(XlPDEV* pdev, LONG w, LONG h, BOOL noJpeg) {
    const LONG job = JobOem(pdev).nCompressMode;
    const bool delta = DeltaRowAllowed();
    LONG m = pdev->nImageCompress;
    if (m == -1) {
        m = 1;
    } else if (m == 2) {
        const LONG s = pdev->nJpegSampling;
        if (s >= 0 && s <= 2) {
            // The smallest side JPEG is used for, by sampling: 0 needs 16 x 16, 1 needs 16 x 8, 2
            // needs 8 x 8.
            const LONG bw = s == 2 ? 8 : 16, bh = s == 0 ? 16 : 8;
            if (w < bw || h < bh) m = h < bh ? 1 : 3;
            // Runs after the size test and overrides it: a 600 x 4 image gets 1 above and 3 here.
            // With job mode 5 a narrow image keeps what the size test left.
            if (job != 5 && w < 1280) m = 3;
        } else {
            m = 3;
        }
        if (m == 3 && !delta) m = 1;
    }
    if (noJpeg && job != 5) m = delta ? 3 : 1;
    return m;
}

BOOL SendImage(XlPDEV* pdev, CLIPOBJ* clip, SURFOBJ* pso, SIZEL size, POINTL origin, const RECTL& dest,
               XLATEOBJ* xlate, BOOL noJpeg, BOOL gradient) {
    if (!pso || !pso->pvScan0) return FALSE;
    LONGLONG reqW = size.cx, reqH = size.cy;
    // Columns left of the bitmap are cut from the width: 100 pixels from column -10 become 90 from
    // column 0. The sums are 64-bit, so extreme origins cannot overflow.
    if (origin.x < 0) reqW += origin.x, origin.x = 0;
    if (origin.y < 0) reqH += origin.y, origin.y = 0;
    const LONGLONG w = std::min<LONGLONG>(LONGLONG(pso->sizlBitmap.cx) - origin.x, reqW);
    const LONGLONG h = std::min<LONGLONG>(LONGLONG(pso->sizlBitmap.cy) - origin.y, reqH);
    LONG mode = ImageCompressMode(pdev, LONG(std::clamp<LONGLONG>(w, 0, 0x7FFFFFFF)),
                                  LONG(std::clamp<LONGLONG>(h, 0, 0x7FFFFFFF)), noJpeg);
    // Nothing of the request lies on the bitmap, which counts as success with nothing written.
    if (w < 1 || h < 1) return TRUE;
    // The image header carries both sides in 16 bits; a larger image is refused, not cut.
    if (w > 0xFFFF || h > 0xFFFF) return FALSE;

    LONG kind, srcBits = BitsOfFormat(pso->iBitmapFormat), outBits;
    switch (pso->iBitmapFormat) {
    case BMF_1BPP: kind = kKind1Bit, outBits = 1; break;
    case BMF_4BPP: kind = kKind4Bit, outBits = 4; break;
    case BMF_8BPP: kind = kKind8Bit, outBits = 8; break;
    case BMF_16BPP: case BMF_24BPP: case BMF_32BPP: kind = kKindRGB, outBits = 24; break;
    default: return FALSE;
    }
    const bool indexed = kind != kKindRGB;
    // An indexed image whose translation has no table goes out without a palette, and its rows are
    // then judged for marks by their raw bits.
    const bool withPalette = indexed && (!xlate || (xlate->flXlate & XO_TABLE));

    const ULONGLONG rowBits = ULONGLONG(outBits) * ULONGLONG(w);
    // Ten 24-bit pixels make 240 bits: 30 bytes in cbRow and 32 in cbPadded. Delta rows are
    // encoded over the first length, run-length and raw rows over the second.
    const DWORD cbRow = DWORD((rowBits + 7) / 8), cbPadded = DWORD((rowBits + 31) / 32 * 4);
    const BYTE* firstRow = static_cast<const BYTE*>(pso->pvScan0) + LONGLONG(origin.y) * pso->lDelta +
                           (ULONGLONG(origin.x) * srcBits) / 8;
    // Nonzero only for one-bit and four-bit sources: column 13 at one bit starts at byte 1 with a
    // shift of 5.
    const DWORD shift = DWORD((ULONGLONG(origin.x) * srcBits) % 8);
    DWORD conv = GetPixelConversion(xlate, srcBits, gradient) | (shift ? kConvShift : 0);

    // The image starts at the destination's corner; a clip reaching beyond the destination does not move it.
    const RECTL at = dest;

    const bool grey = XlIsGrayJob(pdev);
    const BYTE space = grey ? 1 : 2;
    BYTE palette[256 * 3];
    WORD cbPalette = 0;
    if (withPalette) {
        const DWORD entries = kind == kKind1Bit ? 2 : kind == kKind4Bit ? 16 : 256;
        const bool black = ImagePrintBlack(pdev, FALSE);
        for (DWORD i = 0; i < entries; ++i) {
            const DWORD c = PaletteEntry(xlate, i, grey);
            if (grey) {
                BYTE g = xlate ? XlGrayOf(c) : BYTE(c);
                if (black && g != 255) g = 0;
                palette[cbPalette++] = g;
            } else {
                palette[cbPalette++] = BYTE(c), palette[cbPalette++] = BYTE(c >> 8), palette[cbPalette++] = BYTE(c >> 16);
            }
        }
    }

    // A row may be compressed straight from the source only when its padded length stays on the source row.
    const LONGLONG srcRowEnd = LONGLONG(std::abs(LONGLONG(pso->lDelta))) - LONGLONG(ULONGLONG(origin.x) * srcBits / 8);
    // PackBits and raw rows read cbPadded bytes. In a 32-pixel one-bit bitmap with 4-byte rows,
    // column 8 leaves 3 bytes for a padded length of 4, so the row is copied.
    const bool inPlace = indexed && !shift && LONGLONG(cbPadded) <= srcRowEnd;

    // Buffers before any byte of the image goes out, so that a failure leaves no half image.
    const DWORD rowsPerBlock = cbPadded < 32767 ? (65532 / cbPadded) / 2 : 1;
    // The second bound makes room for any single encoded row, so a row always fits once the block
    // has been sent. For 6000-byte rows, 65532 / 6000 / 2 gives 5 rows and a first bound of 60000
    // bytes.
    const ULONGLONG cbBlock = std::max<ULONGLONG>(ULONGLONG(rowsPerBlock) * cbPadded * 2,
                                                  ULONGLONG(DeltaRowBound(cbRow)) + 2 + PackBitsBound(cbPadded));
    ImageBuffers buf;
    if (!buf.Alloc(0, cbPadded) || !buf.Alloc(1, cbBlock) ||
        !buf.Alloc(2, std::max<ULONGLONG>(ULONGLONG(cbPadded) * 6, DeltaRowBound(cbRow) + PackBitsBound(cbPadded))) ||
        !buf.Alloc(3, cbPadded))
        return FALSE;
    // The loop may trade rowBuf and seed; buf.p keeps the original pointers, so each buffer is
    // still freed once.
    BYTE *rowBuf = buf.p[0], *encoded = buf.p[2], *seed = buf.p[3];

    if (withPalette) {
        XlSetColorSpace(pdev, space, palette, cbPalette);
    } else {
        // Deep images use colour space 2 even on a grey job, because their rows go out as three
        // bytes a pixel.
        XlSetColorSpace(pdev, indexed ? space : 2, nullptr, 0);
    }
    if (kind == kKindRGB) {
        // Even with mode 2, JPEG is tried only under job mode 5 or for a bottom-up source
        // (negative lDelta).
        if (mode == 2 && (JobOem(pdev).nCompressMode == 5 || pso->lDelta < 0)) {
            XlSetCursor(pdev, at.left, at.top);
            if (SendImageJpeg(pdev, pso, origin, SIZEL{LONG(w), LONG(h)}, srcBits, kind, 0, dest, conv,
                              pdev->nJpegQuality, pdev->nJpegSampling, clip))
                return TRUE;
        }
        // JPEG was wanted but not made: the lossless form that the printer reads best.
        if (mode == 2) mode = DeltaRowAllowed() ? 3 : 1;
    }

    XlSetCursor(pdev, at.left, at.top);
    // The 16-bit casts lose nothing, since larger sides were refused above.
    XlBeginImage(pdev, WORD(w), WORD(h), kind, withPalette ? 1 : 0, dest);

    const OEMDEV& oem = JobOem(pdev);
    const bool collect = IsDrawnAreaCollected(pdev);
    bool imageMarked = false, lastWasDelta = false;
    Block block{pdev, buf.p[1]};
    for (LONGLONG y = 0; y < h; ++y) {
        const BYTE* src = firstRow + y * pso->lDelta;
        const BYTE* row = rowBuf;
        if (indexed) {
            if (shift) {
                ShiftRowBits(src, rowBuf, DWORD(rowBits), shift);
            } else if (inPlace) {
                row = src;
            } else {
                // Copies cbRow bytes only, leaving the buffer's zero pad in place of whatever
                // follows in the source.
                std::memcpy(rowBuf, src, cbRow);
            }
        } else if (srcBits == 24 && !conv) {
            std::memcpy(rowBuf, src, cbRow);
        } else {
            ConvertRowToRGB(src, rowBuf, xlate, conv, srcBits, DWORD(w));
        }

        // Scanning stops as soon as neither feature needs it: the page flag is already set, and
        // this image is already known to be marked.
        const bool wantMarks = (oem.bStopBlankPaper && !(pdev->fPageMarks & 0x2)) || (collect && !imageMarked);
        if (wantMarks) {
            // Deep rows reach this point as 24-bit RGB whatever the source's depth.
            const BOOL marked = withPalette
                ? IsIndexedRowMarked(pdev, row, cbRow, space, palette, cbPalette, kind, DWORD(rowBits))
                : IsRowMarked(row, outBits, DWORD(rowBits));
            if (marked) {
                if (oem.bStopBlankPaper) pdev->fPageMarks |= 0x2;
                if (collect) imageMarked = true;
            }
        }

        BYTE rowMode;
        DWORD cbOut = 0;
        const BYTE* out = encoded;
        bool deltaDone = false;
        if (mode != 1) {
            // A delta row's length word is 16 bits; a longer encoding goes out as run length or raw instead.
            const DWORD n = (y == 0 || !lastWasDelta) ? DeltaRowEncodeFirst(row, encoded + 2, cbRow)
                                                      : DeltaRowEncode(row, seed, encoded + 2, cbRow);
            if (n <= 0xFFFF) {
                // The length goes low byte first and excludes itself: 300 is written as 2C 01, and
                // 302 bytes go out.
                encoded[0] = BYTE(n), encoded[1] = BYTE(n >> 8);
                cbOut = n + 2;
                rowMode = kCompressDeltaRow;
                // A converted row becomes the next seed by trading buffers (both zero past cbRow) rather than by
                // a copy of a page-wide row.
                if (row == rowBuf && !indexed) std::swap(rowBuf, seed);
                else std::memcpy(seed, row, cbRow);
                deltaDone = true;
            }
        }
        if (!deltaDone) {
            // Also the fallback for an overlong delta row, whose bytes it overwrites. Eight bytes
            // with no equal neighbours would take nine, so they go out raw; an equal length stays
            // run length.
            const DWORD n = PackBitsEncode(encoded, row, cbPadded);
            if (n > cbPadded) {
                out = row, cbOut = cbPadded, rowMode = kCompressNone;
            } else {
                cbOut = n, rowMode = kCompressRLE;
            }
        }
        // A row sent as run length or raw does not update the seed, so the next delta row must be
        // encoded as a first row instead of against stale bytes.
        lastWasDelta = deltaDone;
        // One ReadImage carries a single compression mode, so a change of mode closes the block
        // early, as do a full row count or too little room. The test on rows lets the first row
        // set the mode without sending an empty block.
        if (block.rows && (block.rows == rowsPerBlock || rowMode != block.mode || block.cb + cbOut > cbBlock))
            block.Send();
        block.mode = rowMode;
        std::memcpy(block.data + block.cb, out, cbOut);
        block.cb += cbOut;
        ++block.rows;
    }
    // The last, usually partial block has to go out before the image is closed.
    block.Send();
    XlEndImage(pdev);

    RECTL drawn;
    // The area is added once per image, after the rows, and only if one of them held a mark; an
    // all-white image adds nothing.
    if (imageMarked && DrawnImageRect(clip, dest, &drawn)) AddDrawnRect(pdev, &drawn);
    return TRUE;
}
