// Raster patterns defined on the printer for brushes.
#include "drender/vector/patterns.h"

#include <algorithm>
#include <cstring>

#include "drender/core/nup_cells.h"
#include "drender/core/page_placement.h"
#include "drender/core/xl_encoder.h"
#include "drender/core/xl_page_ops.h"
#include "drender/core/xl_state.h"
#include "drender/devmodel/model_state.h"
#include "drender/image/row_codec.h"
#include "drender/vector/brush_realization.h"
#include "drender/vector/vector_state.h"

using xl::Attr;
using xl::Op;

namespace {

// Holds a size within 16 bits instead of letting it wrap: 20000 * 4 gives 65535, not 14464.
WORD Size16(LONGLONG v) { return WORD(std::clamp<LONGLONG>(v, 0, 0xFFFF)); }

// Frees its GlobalAlloc blocks however the download ends.
struct Blocks {
    BYTE* p[4] = {};
    ~Blocks() {
        for (BYTE* b : p)
            if (b) GlobalFree(b);
    }
    // Refuses a size of zero or one above 2 GB, so a true result means a usable block. The
    // destructor frees it on each way out of the download.
    bool Alloc(int i, ULONGLONG cb) {
        if (cb == 0 || cb > 0x7FFFFFFF) return false;
        p[i] = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, SIZE_T(cb)));
        return p[i] != nullptr;
    }
};

// Without a device model the type is 0, which takes the cell pattern and leaves the page matrix
// alone.
LONG WatermarkDrawType() {
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    return model ? model->Watermark_DrawType : 0;
}

bool DeviceNup(const OEMDEV& oem) { return oem.bNup && oem.nNup >= 7 && oem.nNup <= 9; }

}  // namespace

// Opens a pattern definition; rows must follow through ReadRastPattern and then EndRastPattern
// closes it. The source size is in pattern pixels, the destination size is what they cover on the
// page.
void XlBeginRastPattern(XlPDEV* pdev, SHORT id, WORD srcWidth, WORD srcHeight, WORD dstWidth, WORD dstHeight,
                        LONG pixelFormat, BYTE colorMapping) {
    XlSeq(pdev)
        .UByte(colorMapping).Attr(Attr::ColorMapping)
        .UByte(XlColorDepthOf(pixelFormat)).Attr(Attr::ColorDepth)
        .UInt16(srcWidth).Attr(Attr::SourceWidth)
        .UInt16(srcHeight).Attr(Attr::SourceHeight)
        .UInt16XY(dstWidth, dstHeight).Attr(Attr::DestinationSize)
        .SInt16(id).Attr(Attr::PatternDefineID)
        .UByte(1).Attr(Attr::PatternPersistence)
        .Op(Op::BeginRastPattern);
    // The cache takes kind 5 already here, before the pattern is selected; XlIsMarkingPaint relies
    // on it to look the id up among the white patterns.
    StoreBrushSource(pdev, 5, nullptr, 0);
}

void XlBeginBrushPattern(XlPDEV* pdev, WORD width, WORD height, LONG pixelFormat, BYTE colorMapping) {
    // With the colour pattern option each pattern pixel covers 4 x 4 device pixels, so an 8 x 8
    // pattern repeats every 32.
    const LONG k = pdev->pdmState->dm.oem.nColorPattern ? 4 : 1;
    XlBeginRastPattern(pdev, XlCache(pdev).nPatternId, width, height, Size16(LONGLONG(width) * k),
                       Size16(LONGLONG(height) * k), pixelFormat, colorMapping);
}

void XlReadRastPattern(XlPDEV* pdev, const BYTE* data, WORD startLine, WORD blockHeight, WORD cbData, BYTE compression) {
    XlSeq(pdev)
        .UInt16(startLine).Attr(Attr::StartLine)
        .UInt16(blockHeight).Attr(Attr::BlockHeight)
        .UByte(compression == 254 ? 3 : compression).Attr(Attr::CompressMode)
        .Op(Op::ReadRastPattern)
        .DataLength(cbData)
        .Bytes(data, cbData);
}

// Closes the definition and selects the cache's current id as the brush, so the pattern must have
// been begun under that same id, as XlBeginBrushPattern does.
void XlEndRastPattern(XlPDEV* pdev) {
    XlSeq(pdev)
        .Op(Op::EndRastPattern)
        .SInt16(XlCache(pdev).nPatternId).Attr(Attr::PatternSelectID)
        .Op(Op::SetBrushSource);
    // Whether a pattern is white is told by the tracked list, so a white flag left by an earlier
    // solid brush must not stand.
    XlCache(pdev).bBrushWhite = 0;
}

void XlDownloadSmallPattern(XlPDEV* pdev, SHORT id, const BYTE* bytes, DWORD count, WORD width, WORD height) {
    if (!bytes || height == 0) return;
    const WORD k = pdev->pdmState->dm.oem.nColorPattern ? 4 : 1;
    XlBeginRastPattern(pdev, id, width, height, Size16(LONG(width) * k), Size16(LONG(height) * k), 1, 1);
    XlSeq(pdev)
        .UInt16(0).Attr(Attr::StartLine)
        .UInt16(height).Attr(Attr::BlockHeight)
        .UByte(0).Attr(Attr::CompressMode)
        .Op(Op::ReadRastPattern);
    // Rows arrive packed, but uncompressed rows go out padded to 4 bytes. 8 bytes for a height of
    // 8 give 1 byte a row, padded to 4, and 32 bytes of data. Unlike XlEndRastPattern, this leaves
    // the pattern unselected.
    const DWORD m = count / height;
    const DWORD padded = (m + 3) / 4 * 4;
    static const BYTE kZeros[4] = {};
    XlSeq s(pdev);
    // Data of 256 bytes or more cannot be said with the one-byte length.
    s.DataLength(padded * height);
    for (WORD r = 0; r < height; ++r) s.Bytes(bytes + DWORD(r) * m, m).Bytes(kZeros, padded - m);
    s.Op(Op::EndRastPattern);
}

// Adds an id to the list of white patterns or takes it out. It returns 1 when the list is as
// asked, also if it was before, and 0 for id 0, a full list or no memory.
LONG TrackPatternId(XlPDEV* pdev, SHORT id, BOOL add) {
    if (id == 0) return 0;
    XlStateCacheRec& c = XlCache(pdev);
    // An index equal to the count means not found.
    WORD at = c.nWhitePatterns;
    for (WORD i = 0; i < c.nWhitePatterns; ++i)
        if (c.pWhitePatterns && c.pWhitePatterns[i] == id) at = i;
    const bool present = at < c.nWhitePatterns;
    if (add == present) return 1;
    if (add && c.nWhitePatterns == 0xFFFF) return 0;
    const WORD n = WORD(add ? c.nWhitePatterns + 1 : c.nWhitePatterns - 1);
    SHORT* list = nullptr;
    if (n) {
        list = static_cast<SHORT*>(GlobalAlloc(GMEM_FIXED, n * sizeof(SHORT)));
        if (!list) return 0;
        WORD k = 0;
        for (WORD i = 0; i < c.nWhitePatterns; ++i)
            if (i != at) list[k++] = c.pWhitePatterns[i];
        if (add) list[k] = id;
    }
    // The old list goes only once the new one is filled, so a failed allocation leaves it intact.
    // Removing the last id leaves a null list with a count of 0.
    if (c.pWhitePatterns) GlobalFree(c.pWhitePatterns);
    c.pWhitePatterns = list;
    c.nWhitePatterns = n;
    return 1;
}

// Sends a realized brush bitmap as a delta-row pattern: checks and allocations first, then colour
// space and palette, the rows in blocks, and last the white-pattern tracking and selection. It
// returns 0 only before anything is written.
LONG XlDownloadPatternBitmap(XlPDEV* pdev, const BYTE* rb, LONG ruleSet) {
    XlBrushRealization h;
    std::memcpy(&h, rb, sizeof h);
    const LONG bpp = h.iFormat == BMF_1BPP ? 1 : h.iFormat == BMF_4BPP ? 4 : h.iFormat == BMF_8BPP ? 8 : 24;
    const LONG pixelFormat = h.iFormat == BMF_1BPP ? 1 : h.iFormat == BMF_4BPP ? 2 : h.iFormat == BMF_8BPP ? 3 : 5;
    const LONG w = h.cxBitmap, rows = h.cyBitmap;
    if (w <= 0 || rows <= 0 || w > 0xFFFF || rows > 0xFFFF) return 0;
    // raw is the bytes a row really uses, stride its 32-bit aligned distance in the bitmap. 10
    // pixels at 24 bits give 30 and 32. Only raw bytes are encoded.
    const DWORD raw = DWORD((ULONGLONG(w) * bpp + 7) / 8);
    const DWORD stride = DWORD((ULONGLONG(w) * bpp + 31) / 32 * 4);
    // A row longer than a block's 16-bit length cannot be sent at all.
    if (DeltaRowBound(raw) + 2 > 0xFFFF) return 0;
    const DWORD* table = h.nXlate ? reinterpret_cast<const DWORD*>(rb + h.offXlate) : nullptr;
    const bool indexed = table && bpp <= 8;
    const BYTE mapping = indexed ? 1 : 0;

    // Everything is allocated before BeginRastPattern, so a failure leaves no pattern half defined.
    Blocks buf;
    const DWORD entries = bpp <= 8 ? 1u << bpp : 0;
    const DWORD step = XlIsGrayJob(pdev) ? 1 : 3;
    if (!buf.Alloc(0, 0xFFFF) || !buf.Alloc(1, DeltaRowBound(raw)) || !buf.Alloc(2, raw) ||
        (indexed && !buf.Alloc(3, entries * step)))
        return 0;
    BYTE* block = buf.p[0];
    BYTE* encoded = buf.p[1];
    BYTE* seed = buf.p[2];
    BYTE* palette = buf.p[3];

    if (indexed) {
        for (DWORD j = 0; j < entries; ++j) {
            // Palette entries beyond the colour table are white, so the palette is always complete
            // for its depth.
            DWORD c = 0xFFFFFF;
            std::memcpy(&c, j < h.nXlate ? reinterpret_cast<const BYTE*>(table + j) : reinterpret_cast<const BYTE*>(&c), 4);
            XlColourBytes(pdev, c, ruleSet, palette + j * step);
        }
        XlSetColorSpace(pdev, XlJobColourSpace(pdev), palette, WORD(entries * step));
    } else if (bpp <= 8) {
        XlSetColorSpace(pdev, XlJobColourSpace(pdev), nullptr, 0);
    } else {
        // Direct colour under a palette left by an earlier hatch would be read through that palette.
        XlSetColorSpace(pdev, 2, nullptr, 0);
    }
    XlBeginBrushPattern(pdev, WORD(w), WORD(rows), pixelFormat, mapping);

    const bool topDown = h.fBitmap & 1;
    const BYTE* bits = rb + sizeof h;
    const bool track = pdev->pdmState->dm.oem.bStopBlankPaper != 0;
    bool marked = false;
    // At a stride of 32 a block holds at most 2047 rows; a stride above 65532 still gets one row a
    // block.
    const DWORD maxRows = std::max<DWORD>(1, 0xFFFC / stride);
    DWORD cb = 0, inBlock = 0, sent = 0;
    auto flush = [&]() {
        if (!inBlock) return;
        XlReadRastPattern(pdev, block, WORD(sent), WORD(inBlock), WORD(cb), 254);
        sent += inBlock;
        inBlock = 0, cb = 0;
    };
    for (LONG y = 0; y < rows; ++y) {
        // A bottom-up bitmap stores its last row first, while the printer takes rows from the top.
        const BYTE* row = bits + ULONGLONG(topDown ? y : rows - 1 - y) * stride;
        // Row 0 has no row above and is encoded without a seed; each later row is encoded as its
        // difference from the one before.
        const DWORD n = y == 0 ? DeltaRowEncodeFirst(row, encoded, raw) : DeltaRowEncode(row, seed, encoded, raw);
        std::memcpy(seed, row, raw);
        // A block closes early when the encoded rows, longer than raw ones at worst, would not fit.
        if (inBlock == maxRows || cb + 2 + n > 0xFFFF) flush();
        // Each row is preceded by its encoded length, low byte first: 300 goes out as 2C 01.
        block[cb] = BYTE(n), block[cb + 1] = BYTE(n >> 8);
        std::memcpy(block + cb + 2, encoded, n);
        cb += 2 + n;
        ++inBlock;
        // The first marked row settles the question, so the rows after it are no longer examined.
        if (track && !marked)
            marked = indexed ? IsIndexedRowMarked(pdev, row, raw, XlJobColourSpace(pdev), palette, entries * step,
                                                  pixelFormat, DWORD(w) * bpp) != FALSE
                             : IsRowMarked(row, bpp, DWORD(w) * bpp) != FALSE;
    }
    // Taken before the flush, which resets inBlock to 0.
    const bool partial = inBlock != 0 && inBlock < maxRows;
    flush();
    // A pattern with marks is also removed from the list, so an id used again does not keep the
    // verdict on its former bitmap.
    if (track) TrackPatternId(pdev, XlCache(pdev).nPatternId, !marked);
    XlEndRastPattern(pdev);
    if (partial) XlCache(pdev).bBrushChanged = 0;
    return 1;
}

// Defines a 16 x 16 one-bit pattern in the watermark's colour and selects it as the brush. Bit 0
// reads the first palette entry, the colour, and bit 1 the second, white.
void XlSetWatermarkPattern(XlPDEV* pdev) {
    const OEMDEV& oem = pdev->pdmState->dm.oem;
    const DWORD colour = DWORD(oem.WmkInfo.crColor);
    const LONG drawType = WatermarkDrawType();
    BYTE palette[6];
    if (XlIsGrayJob(pdev)) {
        palette[0] = XlGrayOf(colour), palette[1] = 255;
        XlSetColorSpace(pdev, 1, palette, 2);
    } else {
        palette[0] = BYTE(colour), palette[1] = BYTE(colour >> 8), palette[2] = BYTE(colour >> 16);
        palette[3] = palette[4] = palette[5] = 255;
        XlSetColorSpace(pdev, 2, palette, 6);
    }
    // For draw type 3 the pattern is defined under the default page matrix; the matching branch
    // after XlEndRastPattern puts the origin and scale back, so the two conditions must stay the
    // same.
    if (drawType == 3 && !DeviceNup(oem)) {
        xlpage::SetPageDefaultCTM(pdev);
        XlSetPageScale(pdev, 1000000, 1000000);
    }
    XlBeginRastPattern(pdev, XlCache(pdev).nPatternId, 16, 16, 16, 16, 1, 1);
    if (drawType != 2) {
        // Four rows of F0 F0, four of 0F 0F, twice: 4 x 4 cells of the colour (bit 0) and white (bit 1).
        BYTE data[44];
        DWORD k = 0;
        for (int group = 0; group < 4; ++group) {
            const BYTE v = group % 2 ? 0x0F : 0xF0;
            // A row length of 3, then a delta-row command that replaces two bytes at offset 0. The
            // three zero lengths after it repeat that row, so four groups of 5 + 6 bytes fill
            // data's 44 exactly.
            const BYTE cmd[5] = {3, 0, 0x20, v, v};
            std::memcpy(data + k, cmd, 5), k += 5;
            for (int e = 0; e < 3; ++e) data[k++] = 0, data[k++] = 0;
        }
        XlReadRastPattern(pdev, data, 0, 16, WORD(k), 3);
    } else {
        // 16 rows of two bytes, each padded to 4, make 64 bytes; all bits are 0, so the whole
        // pattern is the colour.
        static const BYTE kSolid[64] = {};
        XlReadRastPattern(pdev, kSolid, 0, 16, 64, 0);
    }
    XlEndRastPattern(pdev);
    if (drawType == 3 && !DeviceNup(oem)) {
        LONG c;
        if (GetDriverNup(oem)) {
            c = oem.bScaleAuto ? pdev->nCellScale[0] : XlZoomScale(oem.nScale, GetZoomBase(pdev));
        } else if (oem.bScaleAuto) {
            LONG x = 1000000, y = 1000000;
            GetFitScale(pdev, &x, &y);
            // The smaller of the two fits serves both axes, which keeps the proportions and stays
            // within the tighter one.
            c = std::min(x, y);
        } else {
            c = XlZoomScale(oem.nScale, GetZoomBase(pdev));
        }
        // Binding mode 1 replaces whichever scale was chosen above.
        if (oem.nBindingMode == 1) c = GetBindingShiftScale(pdev);
        XlSetPageOrigin(pdev);
        XlSetPageScale(pdev, c, c);
    }
    // Mode 1 is transparent in PCL XL, so the white cells let what is already on the page show
    // through.
    XlSetPatternTxMode(pdev, 1);
    XlSetSourceTxMode(pdev, 1);
}
