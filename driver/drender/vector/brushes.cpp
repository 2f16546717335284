// GDI brushes as the PCL XL brush, and the driver's realization of them.
#include "drender/vector/brushes.h"

#include <algorithm>
#include <cstring>

#include "drender/core/ddi_handlers.h"
#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"
#include "drender/image/row_codec.h"
#include "drender/vector/patterns.h"
#include "drender/vector/vector_state.h"

using xl::Attr;
using xl::Op;

namespace {

// GDI's hatch index gives the style; the style gives the 8 x 8 cell, a 0 bit being the foreground.
const SHORT kHatchStyle[HS_DDI_MAX] = {1, 2, 4, 3, 5, 6};
// Rows are picked by style minus 1: GDI index 2 gives style 4, whose cell is kHatchRows[3].
const BYTE kHatchRows[6][8] = {
    {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},   // 1 horizontal
    {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F},   // 2 vertical
    {0x7E, 0xFC, 0xF9, 0xF3, 0xE7, 0xCF, 0x9F, 0x3F},   // 3 backward diagonal
    {0x3F, 0x9F, 0xCF, 0xE7, 0xF3, 0xF9, 0xFC, 0x7E},   // 4 forward diagonal
    {0x00, 0x00, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F},   // 5 cross
    {0x7E, 0x3C, 0x99, 0xC3, 0xC3, 0x99, 0x3C, 0x7E},   // 6 diagonal cross
};

// Realization memory need not be aligned, so the header is copied out. Changes to the copy reach
// the brush only when the caller copies it back, as XlDrvRealizeBrush does.
XlBrushRealization LoadHeader(const void* rb) {
    XlBrushRealization h;
    std::memcpy(&h, rb, sizeof h);
    return h;
}

void NullBrush(XlPDEV* pdev) { XlSetBrushSource(pdev, nullptr, TRUE); }

// The watermark pattern wins over the colour in page-end drawing. A value above 0xFFFFFF, such as
// 0xFFFFFFFF, is no colour and becomes a null brush.
void PlainColour(XlPDEV* pdev, DWORD colour, LONG ruleSet) {
    if (pdev->bPageEndDrawing && pdev->pdmState->dm.oem.WmkInfo.bBkGrnd) {
        XlSetWatermarkPattern(pdev);
        return;
    }
    if (colour > 0xFFFFFF) {
        NullBrush(pdev);
        return;
    }
    XlSetColorSpace(pdev, XlJobColourSpace(pdev), nullptr, 0);
    BYTE bytes[3];
    XlColourBytes(pdev, colour, ruleSet, bytes);
    XlSetBrushSource(pdev, bytes, FALSE);
}

// The palette holds the foreground as entry 0 and the background as entry 1, because a 0 bit in
// the cell means foreground. A gray job needs one byte per entry; otherwise each colour is split
// low byte first, so crFore 0x0000FF gives FF 00 00.
void Hatch(XlPDEV* pdev, const XlBrushRealization& h, LONG ruleSet) {
    BYTE palette[6];
    WORD cb;
    const bool gray = XlIsGrayJob(pdev);
    if (gray) {
        palette[0] = XlSnappedGray(pdev, h.crFore, ruleSet);
        palette[1] = XlSnappedGray(pdev, h.crBack, ruleSet);
        cb = 2;
    } else {
        const DWORD c[2] = {h.crFore, h.crBack};
        for (int i = 0; i < 2; ++i)
            palette[3 * i] = BYTE(c[i]), palette[3 * i + 1] = BYTE(c[i] >> 8), palette[3 * i + 2] = BYTE(c[i] >> 16);
        cb = 6;
    }
    XlSetColorSpace(pdev, XlJobColourSpace(pdev), palette, cb);
    // Style 0, stored for an unknown hatch index, stops here before it can index the table with
    // -1.
    if (h.nHatchStyle < 1 || h.nHatchStyle > 6) return;
    XlStateCacheRec& c = XlCache(pdev);
    c.bBrushChanged = 1;
    XlDownloadSmallPattern(pdev, c.nPatternId, kHatchRows[h.nHatchStyle - 1], 8, 8, 8);
    XlSeq(pdev).SInt16(c.nPatternId).Attr(Attr::PatternSelectID).Op(Op::SetBrushSource);
    c.bBrushChanged = 0;
    StoreBrushSource(pdev, 5, nullptr, 0);
    bool white = true;
    for (WORD i = 0; i < cb; ++i) white = white && palette[i] == 255;
    c.bBrushWhite = white;
}

}  // namespace

// Builds a zeroed header, fills it by kind, copies it to rb and then updates the brush cache from
// it. The size query with a null rb returns before the cache is touched.
LONG XlFillBrushRealization(XlPDEV* pdev, const XlBrushDesc& d, BYTE* rb) {
    if (!rb) return sizeof(XlBrushRealization);
    XlBrushRealization h{};
    h.cxCell = h.cyCell = 16;
    h.crFore = d.crFore, h.crBack = d.crBack;
    switch (d.nKind) {
    case kBrushNone:
        h.nKind = kBrushNone, h.nHatchStyle = -1, h.bValid = 1;
        h.crFore = h.crBack = 0xFFFFFFFF;
        break;
    case kBrushHatch:
        h.nKind = kBrushHatch, h.bValid = 1, h.cxCell = h.cyCell = 32, h.nPatternId = d.nPatternId;
        h.nHatchStyle = d.iHatch < HS_DDI_MAX ? kHatchStyle[d.iHatch] : 0;
        break;
    case kBrushPattern:
        h.nKind = kBrushPattern, h.bValid = 1, h.nPatternId = d.nPatternId;
        break;
    // Other kinds count as solid, and the header records dark or light instead of the kind passed
    // in. XlSetBrush draws both alike from crFore.
    default: {
        const DWORD c = d.crFore;
        const DWORD light = 2 * ((c >> 16) & 0xFF) + 5 * (c & 0xFF) + 9 * ((c >> 8) & 0xFF);
        h.nKind = light >= 128 ? kBrushSolidLight : kBrushSolidDark, h.bValid = 1;
        break;
    }
    }
    std::memcpy(rb, &h, sizeof h);
    XlStateCacheRec& c = XlCache(pdev);
    if (h.nPatternId == c.nPatternId && h.crFore == c.dwBrushFg && h.crBack == c.dwBrushBg) {
        c.bBrushChanged = 0;
    } else {
        c.bBrushChanged = 1;
        // Id 0 means no pattern and leaves the cached id alone: a solid brush after pattern 7
        // keeps 7 here, and so counts as changed.
        if (h.nPatternId) c.nPatternId = h.nPatternId;
        c.dwBrushFg = h.crFore, c.dwBrushBg = h.crBack;
    }
    return sizeof h;
}

// Uses the realization already attached, else asks GDI for one, which can call back into
// XlDrvRealizeBrush. When the result is false, *out is either untouched or holds a header whose
// bValid is not 1.
bool XlGetRealization(BRUSHOBJ* pbo, XlBrushRealization* out) {
    if (!pbo) return false;
    const void* rb = pbo->pvRbrush ? pbo->pvRbrush : BRUSHOBJ_pvGetRbrush(pbo);
    if (!rb) return false;
    *out = LoadHeader(rb);
    return out->bValid == 1;
}

// Gives 0 only for a null brush object or a valid header of a kind that draws nothing; a solid
// colour, or a brush without a valid header, gives 1.
LONG EnsureBrushRealized(XlPDEV*, BRUSHOBJ* pbo) {
    if (!pbo) return 0;
    if (pbo->iSolidColor != 0xFFFFFFFF) return 1;
    XlBrushRealization h;
    if (!XlGetRealization(pbo, &h)) return 1;
    switch (h.nKind) {
    case kBrushSolidDark: case kBrushSolidLight: case kBrushHatch: case kBrushPattern: return 1;
    default: return 0;
    }
}

// Looks only at a realization already attached and never starts one. The -1 for a missing one
// equals kBrushNone, so callers cannot tell the two apart.
LONG GetBrushRealizationKind(BRUSHOBJ* pbo) {
    if (!pbo || !pbo->pvRbrush) return -1;
    const XlBrushRealization h = LoadHeader(pbo->pvRbrush);
    return h.bValid == 1 ? h.nKind : -1;
}

LONG XlSetBrush(XlPDEV* pdev, BRUSHOBJ* pbo, LONG ruleSet) {
    if (!pbo) {
        NullBrush(pdev);
        return 0;
    }
    // An iSolidColor of 0xFFFFFFFF is GDI's mark for a brush that is not a solid colour, and only
    // then is GDI asked to realize it. A solid brush uses an attached realization if it has one,
    // else its colour directly.
    const BYTE* rb = static_cast<const BYTE*>(pbo->iSolidColor == 0xFFFFFFFF ? BRUSHOBJ_pvGetRbrush(pbo) : pbo->pvRbrush);
    if (!rb) {
        if (pbo->iSolidColor == 0xFFFFFFFF) {
            // A pattern brush that could not be realized has no colour to draw with.
            NullBrush(pdev);
            return 0;
        }
        PlainColour(pdev, pbo->iSolidColor, ruleSet);
        return XlCache(pdev).byBrushKind == 1 ? 0 : 1;
    }
    const XlBrushRealization h = LoadHeader(rb);
    switch (h.nKind) {
    case kBrushSolidDark: case kBrushSolidLight: PlainColour(pdev, h.crFore, ruleSet); return 1;
    case kBrushHatch: Hatch(pdev, h, ruleSet); return 1;
    // Takes rb rather than the copied header, since the pattern bits and the colour table lie
    // behind the header in that memory.
    case kBrushPattern: return XlDownloadPatternBitmap(pdev, rb, ruleSet);
    case kBrushNone:
        XlSetColorSpace(pdev, XlJobColourSpace(pdev), nullptr, 0);
        NullBrush(pdev);
        return 0;
    default: return 1;
    }
}

// ---- realization ----------------------------------------------------------------------------

namespace {

// Depths of 16 and 32 count as 24 because their pixels are stored as three bytes. The 0 for other
// formats makes XlDrvRealizeBrush refuse the pattern.
LONG FormatBits(ULONG f) {
    switch (f) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: case BMF_24BPP: case BMF_32BPP: return 24;
    default: return 0;
    }
}

// Takes the low 16 bits of iUniq, so 0x00030007 gives 7. A surface whose low bits are 0 gets -2,
// which keeps 0 for the case of no surface.
SHORT PatternIdOf(const SURFOBJ* so) {
    const SHORT id = so ? SHORT(so->iUniq & 0xFFFF) : 0;
    return so && id == 0 ? -2 : id;
}

// A temporary 8-bit grey copy of a deep pattern for a gray job; released by its owner.
struct GreyPattern {
    HSURF h = nullptr;
    SURFOBJ* so = nullptr;
    // The surface is unlocked before its bitmap is deleted. This runs on each return from
    // XlDrvRealizeBrush, so the grey bits must be copied out before then.
    ~GreyPattern() {
        if (so) EngUnlockSurface(so);
        if (h) EngDeleteSurface(h);
    }
};

}  // namespace

// Handles a hatch, then a brush without a pattern surface, then a bitmap. Each path allocates the
// realization, lets XlFillBrushRealization write the header, and the hatch and bitmap paths then
// complete that header and append the table.
BOOL XlDrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ*, XLATEOBJ* pxlo, ULONG iHatch) {
    XlPDEV* pdev = PdevOf(psoTarget);
    if (!IsValidPDEV(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool table = pxlo && (pxlo->flXlate & XO_TABLE) && pxlo->pulXlate;
    // A table of more than 256 entries translates nothing a brush can hold.
    const DWORD n = table ? std::min<ULONG>(pxlo->cEntries, 256) : 0;
    auto entry = [&](DWORD i, DWORD dflt) { return i < n ? DWORD(pxlo->pulXlate[i]) : dflt; };

    if (iHatch < HS_DDI_MAX) {
        BYTE* rb = static_cast<BYTE*>(BRUSHOBJ_pvAllocRbrush(pbo, sizeof(XlBrushRealization) + 4 * n));
        if (!rb) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        // For a hatch the foreground is table entry 1 and the background entry 0, the reverse of
        // the bitmap path below.
        XlFillBrushRealization(pdev, XlBrushDesc{kBrushHatch, iHatch, entry(1, 0), entry(0, 0), PatternIdOf(psoPattern)}, rb);
        XlBrushRealization h = LoadHeader(rb);
        // The fill zeroed these fields, so they are set afterwards. A hatch stores no bits, so its
        // table starts right at 56.
        h.nXlate = n, h.offXlate = sizeof h;
        std::memcpy(rb, &h, sizeof h);
        if (n) std::memcpy(rb + sizeof h, pxlo->pulXlate, 4 * n);
        return TRUE;
    }
    if (!psoPattern) {
        BYTE* rb = static_cast<BYTE*>(BRUSHOBJ_pvAllocRbrush(pbo, sizeof(XlBrushRealization)));
        if (!rb) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        XlFillBrushRealization(pdev, XlBrushDesc{kBrushSolidDark, 0, entry(0, 0), entry(1, 0xFFFFFF), 0}, rb);
        return TRUE;
    }

    SURFOBJ* src = psoPattern;
    const LONG w = src->sizlBitmap.cx, hgt = src->sizlBitmap.cy;
    LONG bits = FormatBits(src->iBitmapFormat);
    // The pattern is sent with 16-bit sizes: nothing larger, and nothing empty, can be a brush.
    if (!bits || w <= 0 || hgt <= 0 || w > 0xFFFF || hgt > 0xFFFF || !src->pvScan0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool deep = src->iBitmapFormat == BMF_16BPP || src->iBitmapFormat == BMF_24BPP || src->iBitmapFormat == BMF_32BPP;
    GreyPattern grey;
    // The grey copy has the pattern's size and replaces it as the source. From here on it is an
    // ordinary 8-bit bitmap, so toRgb below is false for it.
    if (deep && XlIsGrayJob(pdev)) {
        grey.h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{w, hgt}, 0, BMF_8BPP, BMF_TOPDOWN, nullptr));
        if (grey.h) grey.so = EngLockSurface(grey.h);
        if (!grey.so) return FALSE;
        const OEMDEV& oem = pdev->pdmState->dm.oem;
        const bool black = oem.bPrintBlack && oem.nPrintBlack == 1 && !pdev->bPageEndDrawing;
        const BOOL ok = black ? ConvertToGrayBlack(src, POINTL{0, 0}, SIZEL{w, hgt}, pxlo, grey.so)
                              : ConvertToGray(src, POINTL{0, 0}, SIZEL{w, hgt}, pxlo, grey.so);
        if (!ok) return FALSE;
        src = grey.so;
        bits = 8;
    }
    const bool toRgb = src->iBitmapFormat == BMF_16BPP || src->iBitmapFormat == BMF_32BPP;
    // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, which gives 32 bytes. The
    // sums are 64-bit because 65535 by 65535 such pixels need over 12 GB, which the limit below
    // must catch rather than wrap.
    const ULONGLONG stride = (ULONGLONG(w) * bits + 31) / 32 * 4;
    const ULONGLONG cbBits = stride * ULONGLONG(hgt);
    const ULONGLONG total = sizeof(XlBrushRealization) + cbBits + 4ULL * n;
    if (total > 0x7FFFFFFF) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    BYTE* rb = static_cast<BYTE*>(BRUSHOBJ_pvAllocRbrush(pbo, ULONG(total)));
    if (!rb) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    XlFillBrushRealization(pdev, XlBrushDesc{kBrushPattern, 0, entry(0, 0), n > 1 ? entry(1, 0) : 0, PatternIdOf(psoPattern)}, rb);
    XlBrushRealization h = LoadHeader(rb);
    h.nXlate = n;
    // An 8 x 8 pattern of 1 bit has 32 bytes of bits, so its table starts at 56 + 32 = 88.
    h.offXlate = DWORD(sizeof h + cbBits);
    h.cxBitmap = w, h.cyBitmap = hgt;
    BYTE* out = rb + sizeof h;
    const DWORD srcStride = DWORD(src->lDelta < 0 ? -LONGLONG(src->lDelta) : src->lDelta);
    if (toRgb) {
        // Rows are read from pvScan0 with the signed lDelta, top row first, so the stored copy is
        // top-down whichever way the source runs.
        h.iFormat = BMF_24BPP, h.fBitmap = 1;
        const LONG bpp = src->iBitmapFormat == BMF_16BPP ? 2 : 4;
        for (LONG y = 0; y < hgt; ++y) {
            const BYTE* s = static_cast<const BYTE*>(src->pvScan0) + LONGLONG(y) * src->lDelta;
            BYTE* d = out + ULONGLONG(y) * stride;
            for (LONG x = 0; x < w; ++x) {
                // Cleared first because a 16-bit pixel fills only the low two bytes.
                DWORD v = 0;
                std::memcpy(&v, s + LONGLONG(x) * bpp, size_t(bpp));
                const DWORD rgb = XLATEOBJ_iXlate(pxlo, v);
                d[3 * x] = BYTE(rgb), d[3 * x + 1] = BYTE(rgb >> 8), d[3 * x + 2] = BYTE(rgb >> 16);
            }
        }
    } else {
        h.iFormat = src->iBitmapFormat, h.fBitmap = src->lDelta > 0 ? 1 : 0;
        // Copied in memory order from the first byte of the bits, one stored row per surface row.
        const BYTE* base = static_cast<const BYTE*>(src->pvBits ? src->pvBits : src->pvScan0);
        // In a bottom-up surface pvScan0 is the top row at the highest address. With 8 rows and
        // lDelta -4 the bits begin at pvScan0 - 28.
        if (src->lDelta < 0 && !src->pvBits) base = static_cast<const BYTE*>(src->pvScan0) + LONGLONG(hgt - 1) * src->lDelta;
        // The smaller stride bounds each copy, so neither the source row nor the stored row is
        // overrun.
        for (LONG y = 0; y < hgt; ++y)
            std::memcpy(out + ULONGLONG(y) * stride, base + ULONGLONG(y) * srcStride, size_t(std::min<ULONGLONG>(stride, srcStride)));
    }
    std::memcpy(rb, &h, sizeof h);
    if (n) std::memcpy(rb + h.offXlate, pxlo->pulXlate, 4 * n);
    return TRUE;
}
