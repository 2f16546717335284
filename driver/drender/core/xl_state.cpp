// Graphics-state operators behind last-value caches: a state operator goes out only when its value changed.
#include "drender/core/xl_state.h"

#include <cstring>

#include "drender/core/xl_encoder.h"
#include "plat/win.h"

using xl::Attr;
using xl::Op;

namespace {

// Replaces an owned copy; a copy that cannot be had leaves the old one and answers FALSE.
BOOL ReplaceCopy(BYTE*& slot, WORD& cbSlot, const BYTE* bytes, WORD cb) {
    // The new buffer is filled before the old one is freed, so bytes may even point into the old
    // copy. Null bytes or a zero cb allocate nothing: the slot ends up null with length 0, and
    // that still answers TRUE.
    BYTE* copy = nullptr;
    if (bytes && cb) {
        copy = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, cb));
        if (!copy) return FALSE;
        std::memcpy(copy, bytes, cb);
    }
    if (slot) GlobalFree(slot);
    slot = copy;
    cbSlot = copy ? cb : 0;
    return TRUE;
}

// Leaves null and 0 behind, so a second call on the same slot finds nothing to free.
void FreeCopy(BYTE*& slot, WORD& cb) {
    if (slot) GlobalFree(slot);
    slot = nullptr;
    cb = 0;
}

// Lengths are compared first, so memcmp reads only bytes that both sides hold. A null on either
// side is a mismatch, even when both lengths are 0.
BOOL SameCopy(const BYTE* cached, WORD cbCached, const BYTE* bytes, WORD cb) {
    return cb == cbCached && cached && bytes && std::memcmp(cached, bytes, cb) == 0;
}

}  // namespace

// The point lies 20 bytes into sideValues (56272 - 56252) and is copied bytewise, so that offset
// needs no particular alignment or type.
POINTS XlGetPageOrigin(const XlPDEV* pdev) {
    POINTS pt;
    std::memcpy(&pt, pdev->sideValues + kPageOriginInSide, sizeof pt);
    return pt;
}

// Only records the origin in the PDEV; nothing reaches the printer until XlSetPageOrigin reads it
// back and sends it.
void XlPutPageOrigin(XlPDEV* pdev, SHORT x, SHORT y) {
    const POINTS pt{x, y};
    std::memcpy(pdev->sideValues + kPageOriginInSide, &pt, sizeof pt);
}

// The markers are picked so that the next comparison fails: the setters store kinds 1 to 3, which
// 255 never equals, and 0xFFFFFFFF differs from any ROP that fits one byte.
void InvalidateStateCache(XlPDEV* pdev) {
    XlStateCacheRec& c = XlCache(pdev);
    c.bPatTxUnknown = c.bSrcTxUnknown = 255;
    c.dwLastRop = 0xFFFFFFFF;
    c.nLastPenWidth = -1;
    c.bLineCapSent = c.bLineJoinSent = 255;
    c.byLastFillMode = 255;
    c.dwClipIsPage = 0xFFFF;
    c.byLastClipMode = 255;
    c.nPatternId = 1;
    c.bBrushChanged = 1;
    c.byBrushKind = 255;
    // pBrush sits at odd offset 23 of the packed record, so FreeCopy gets references to aligned
    // locals and the results are copied back. The pen, dash and palette copies are handled the
    // same way.
    BYTE* p = c.pBrush;
    WORD cb = c.cbBrush;
    FreeCopy(p, cb);
    c.pBrush = p, c.cbBrush = cb;
    c.byPenKind = 255;
    p = c.pPen, cb = c.cbPen;
    FreeCopy(p, cb);
    c.pPen = p, c.cbPen = cb;
    c.bPenWhite = 0;
    ClearColorSpaceCache(pdev);
    c.byDashKind = 255;
    p = c.pDash, cb = c.cbDash;
    FreeCopy(p, cb);
    c.pDash = p, c.cbDash = cb;
    if (c.pWhitePatterns) GlobalFree(c.pWhitePatterns);
    c.pWhitePatterns = nullptr;
    c.nWhitePatterns = 0;
}

// Touches only the pattern numbering, so the colours, ROP and pen values already cached stay valid
// across the call.
void XlResetPagePatterns(XlPDEV* pdev) {
    XlStateCacheRec& cache = XlCache(pdev);
    cache.nPatternId = 1;
    std::memset(cache.patternCounters, 0, sizeof cache.patternCounters);
}

// Sent on every call, with no cache check. The XlSeq temporary is destroyed at the end of the
// statement and its destructor flushes, so the operator has gone to the byte sink before this
// returns; the other one-statement emitters rely on the same thing.
void XlSetPageOrigin(XlPDEV* pdev) {
    const POINTS pt = XlGetPageOrigin(pdev);
    XlSeq(pdev).SInt16XY(pt.x, pt.y).Attr(Attr::PageOrigin).Op(Op::SetPageOrigin);
}

void XlSetPageRotation(XlPDEV* pdev, SHORT angle) {
    XlSeq(pdev).SInt16(angle).Attr(Attr::PageAngle).Op(Op::SetPageRotation);
}

// Real32XY is tagged by hand because XlFixedToReal32 already yields IEEE bit patterns: 1000000
// goes out as 0x3F800000, which is 1.0.
void XlSetPageScale(XlPDEV* pdev, LONG xMillionths, LONG yMillionths) {
    XlSeq(pdev)
        .Tag(xl::Tag::Real32XY).Put32(XlFixedToReal32(xMillionths)).Put32(XlFixedToReal32(yMillionths))
        .Attr(Attr::PageScale).Op(Op::SetPageScale);
}

// Popping brings back the values in force at the matching push, which the cache never recorded.
// Forgetting everything makes the next setters send again instead of skipping a value the printer
// no longer holds.
void XlPopGS(XlPDEV* pdev) {
    InvalidateStateCache(pdev);
    XlPutOperator(pdev, Op::PopGS);
}

namespace {
void StreamOp(XlPDEV* pdev, const char* name, Op op) {
    // The count of a byte array is 16 bits, so the scan stops at 65,535 characters. A null name
    // becomes an empty array.
    const size_t n = name ? strnlen(name, 0xFFFF) : 0;
    XlSeq(pdev).UByteArray(reinterpret_cast<const BYTE*>(name), WORD(n)).Attr(Attr::StreamName).Op(op);
}
}  // namespace

void XlExecStream(XlPDEV* pdev, const char* name) { StreamOp(pdev, name, Op::ExecStream); }
void XlRemoveStream(XlPDEV* pdev, const char* name) { StreamOp(pdev, name, Op::RemoveStream); }

// Does not touch the cache; XlSelectROP clears bPatTxUnknown itself after calling this, and does
// likewise for the source mode and the ROP.
void XlSetPatternTxMode(XlPDEV* pdev, BYTE mode) {
    XlSeq(pdev).UByte(mode).Attr(Attr::TxMode).Op(Op::SetPatternTxMode);
}
void XlSetSourceTxMode(XlPDEV* pdev, BYTE mode) {
    XlSeq(pdev).UByte(mode).Attr(Attr::TxMode).Op(Op::SetSourceTxMode);
}
void XlSetROP(XlPDEV* pdev, BYTE rop3) { XlSeq(pdev).UByte(rop3).Attr(Attr::ROP3).Op(Op::SetROP); }

// A move beyond the 16-bit range goes to the range's end first and covers the rest with relative moves,
// so the cursor lands where it was asked to, never at a position wrapped to 16 bits.
void XlSetCursor(XlPDEV* pdev, LONG x, LONG y) {
    XlSeq s(pdev);
    // A coordinate equals its clamped value exactly when it fits 16 bits, so the usual case is one
    // absolute move.
    if (x == XlClamp16(x) && y == XlClamp16(y)) {
        s.SInt16XY(SHORT(x), SHORT(y)).Attr(Attr::Point).Op(Op::SetCursor);
        return;
    }
    // An axis that is in range starts at 0, not at its target; the relative moves below then cover
    // it together with the other axis.
    auto first = [](LONG v) -> LONG { return v < -32768 ? -32768 : v > 32767 ? 32767 : 0; };
    LONG cx = first(x), cy = first(y);
    s.SInt16XY(SHORT(cx), SHORT(cy)).Attr(Attr::Point).Op(Op::SetCursor);
    // Each pass moves at most 32,767 forward or 32,768 back per axis. For x = -70000 the absolute
    // move goes to -32768, then the relative moves are -32768 and -4464. An axis that has arrived
    // contributes 0.
    while (cx != x || cy != y) {
        const SHORT dx = XlClamp16(x - cx), dy = XlClamp16(y - cy);
        s.SInt16XY(dx, dy).Attr(Attr::Point).Op(Op::SetCursorRel);
        cx += dx, cy += dy;
    }
}

// Both transparency modes are set to 0 once after each invalidation, ahead of the ROP. The cache
// compares the whole DWORD although only its low byte is sent.
void XlSelectROP(XlPDEV* pdev, DWORD rop3) {
    XlStateCacheRec& c = XlCache(pdev);
    if (c.bPatTxUnknown) {
        XlSetPatternTxMode(pdev, 0);
        c.bPatTxUnknown = 0;
    }
    if (c.bSrcTxUnknown) {
        XlSetSourceTxMode(pdev, 0);
        c.bSrcTxUnknown = 0;
    }
    if (rop3 != c.dwLastRop) {
        XlSetROP(pdev, BYTE(rop3));
        c.dwLastRop = rop3;
    }
}

void XlSetFillMode(XlPDEV* pdev, BYTE mode) {
    XlStateCacheRec& c = XlCache(pdev);
    if (mode == c.byLastFillMode) return;
    XlSeq(pdev).UByte(mode).Attr(Attr::FillMode).Op(Op::SetFillMode);
    c.byLastFillMode = mode;
}

void XlSetPenWidth(XlPDEV* pdev, WORD width) {
    XlStateCacheRec& c = XlCache(pdev);
    // 65,535 shares its bits with the "unknown" marker, so it is never taken as already sent.
    if (width != 0xFFFF && SHORT(width) == c.nLastPenWidth) return;
    XlSeq(pdev).UInt16(width).Attr(Attr::PenWidth).Op(Op::SetPenWidth);
    // Widths above 32,767 are kept as negative numbers, and the test above casts the same way, so
    // 40000 is stored as -25536 and still matches itself.
    c.nLastPenWidth = SHORT(width);
}

// A count of -1 asks for a solid line, cached as kind 1 without bytes; a real dash array is kind 2
// with its bytes. Other counts below 1, or a null array, send nothing and leave the cache alone.
void XlSetLineDash(XlPDEV* pdev, const WORD* dashes, LONG count) {
    XlStateCacheRec& c = XlCache(pdev);
    if (count == -1) {
        if (c.byDashKind == 1) return;
        XlSeq(pdev).UByte(0).Attr(Attr::SolidLine).Op(Op::SetLineDash);
        StoreLineDash(pdev, 1, nullptr, 0);
        return;
    }
    // The byte length of the cached copy is 16 bits.
    if (!dashes || count <= 0 || count > 0x7FFF) return;
    // The limit above keeps this product in range: 32,767 dashes take 65,534 bytes.
    const WORD cb = WORD(count * 2);
    if (IsLineDashCached(pdev, 2, reinterpret_cast<const BYTE*>(dashes), cb)) return;
    XlSeq(pdev)
        .UInt16Array(dashes, WORD(count)).Attr(Attr::LineDashStyle)
        .UInt16(0).Attr(Attr::DashOffset)
        .Op(Op::SetLineDash);
    StoreLineDash(pdev, 2, reinterpret_cast<const BYTE*>(dashes), cb);
}

// An explicit array or a nonzero count overrides style; the built-in patterns apply only when
// dashes is null and count is 0.
void XlSetPenStyle(XlPDEV* pdev, LONG style, const WORD* dashes, LONG count) {
    if (dashes || count != 0) {
        XlSetLineDash(pdev, dashes, count);
        return;
    }
    // One row per style 1 to 4, as alternating dash and gap lengths for 600 dpi. Shorter rows are
    // zero-filled, so kCounts decides how many entries are sent.
    static const WORD kStyles[4][6] = {{60, 30}, {15, 30}, {15, 30, 60, 30}, {60, 30, 15, 30, 15, 30}};
    static const LONG kCounts[4] = {2, 2, 4, 6};
    if (style < 1 || style > 4) {
        XlSetLineDash(pdev, nullptr, -1);
        return;
    }
    // Scale in percent of 600 dpi. At 1200 dpi u is 200 and a 60 dash becomes 120; at 300 dpi u is
    // 50 and 15 becomes 7, the fraction being dropped.
    const LONG u = pdev->nResoX * 100 / 600;
    WORD scaled[6];
    for (LONG i = 0; i < kCounts[style - 1]; ++i) scaled[i] = WORD(LONG(kStyles[style - 1][i]) * u / 100);
    XlSetLineDash(pdev, scaled, kCounts[style - 1]);
}

void XlSetColorSpace(XlPDEV* pdev, BYTE space, const BYTE* palette, WORD cbPalette) {
    XlStateCacheRec& c = XlCache(pdev);
    if (palette) {
        if (IsColorSpaceCached(pdev, 2, space, palette, cbPalette)) return;
        XlSeq(pdev)
            .UByte(space).Attr(Attr::ColorSpace)
            .UByte(2).Attr(Attr::PaletteDepth)
            .UByteArray(palette, cbPalette).Attr(Attr::PaletteData)
            .Op(Op::SetColorSpace);
        StoreColorSpace(pdev, 2, space, palette, cbPalette);
        // Has to follow StoreColorSpace, which clears this flag through ClearColorSpaceCache.
        c.bPaletteNonWhite = BYTE(PaletteHasNonWhiteEntry(space, palette, cbPalette));
        return;
    }
    // Kind 1 is a plain colour space and kind 2 one with a palette, so going from a palette back
    // to the same space without one is still sent.
    if (c.byCsKind == 1 && c.byCsValue == space) return;
    XlSeq(pdev).UByte(space).Attr(Attr::ColorSpace).Op(Op::SetColorSpace);
    ClearColorSpaceCache(pdev);
    c.byCsKind = 1;
    c.byCsValue = space;
    c.bPaletteNonWhite = 0;
}

namespace {

// Pens and brushes take the same three wire forms and are cached alike; they differ in their operator,
// their "none" attribute and their cache slot.
struct SourceKind {
    Op op;
    Attr none;
    // The cached and store pair must belong to the same slot as white, because SendSource checks,
    // sends and records through these three members alone.
    BOOL (*cached)(XlPDEV*, BYTE, const BYTE*, WORD);
    void (*store)(XlPDEV*, BYTE, const BYTE*, WORD);
    BYTE XlStateCacheRec::*white;
};
const SourceKind kPenSource{Op::SetPenSource, Attr::NullPen, IsPenSourceCached, StorePenSource,
                            &XlStateCacheRec::bPenWhite};
const SourceKind kBrushSource{Op::SetBrushSource, Attr::NullBrush, IsBrushSourceCached, StoreBrushSource,
                              &XlStateCacheRec::bBrushWhite};

// Kind 1 is no source, kind 2 one gray byte, kind 3 three RGB bytes. Each branch checks the cache,
// sends, stores, and then sets the white flag; the flag comes last because StorePenSource resets
// it. A null colour without none does nothing.
void SendSource(XlPDEV* pdev, const SourceKind& k, const BYTE* colour, BOOL none) {
    XlStateCacheRec& c = XlCache(pdev);
    if (none) {
        if (k.cached(pdev, 1, nullptr, 0)) return;
        XlSeq(pdev).UByte(0).Attr(k.none).Op(k.op);
        k.store(pdev, 1, nullptr, 0);
        c.*k.white = 0;
        return;
    }
    if (!colour) return;
    // In colour mode 1 only colour[0] is read, as the gray level; otherwise three bytes must be
    // readable.
    if (pdev->pdmState->dm.oem.nColorMode == 1) {
        if (k.cached(pdev, 2, colour, 1)) return;
        XlSeq(pdev).UByte(colour[0]).Attr(Attr::GrayLevel).Op(k.op);
        k.store(pdev, 2, colour, 1);
        c.*k.white = colour[0] == 255;
        return;
    }
    if (k.cached(pdev, 3, colour, 3)) return;
    XlSeq(pdev).UByteArray(colour, 3).Attr(Attr::RGBColor).Op(k.op);
    k.store(pdev, 3, colour, 3);
    c.*k.white = colour[0] == 255 && colour[1] == 255 && colour[2] == 255;
}

}  // namespace

void XlSetPenSource(XlPDEV* pdev, const BYTE* colour, BOOL nullPen) { SendSource(pdev, kPenSource, colour, nullPen); }
void XlSetBrushSource(XlPDEV* pdev, const BYTE* colour, BOOL nullBrush) {
    SendSource(pdev, kBrushSource, colour, nullBrush);
}

void StoreBrushSource(XlPDEV* pdev, BYTE kind, const BYTE* bytes, WORD cb) {
    XlStateCacheRec& c = XlCache(pdev);
    BYTE* p = c.pBrush;
    WORD n = c.cbBrush;
    if (!ReplaceCopy(p, n, bytes, cb)) return;
    c.pBrush = p, c.cbBrush = n, c.byBrushKind = kind;
}

// Kind 0 never counts as cached, so it is always sent. Kind 1 has no bytes to compare, so the kind
// alone settles it.
BOOL IsBrushSourceCached(XlPDEV* pdev, BYTE kind, const BYTE* bytes, WORD cb) {
    const XlStateCacheRec& c = XlCache(pdev);
    if (kind != c.byBrushKind || kind == 0) return FALSE;
    if (kind == 1) return TRUE;
    return SameCopy(c.pBrush, c.cbBrush, bytes, cb);
}

void StorePenSource(XlPDEV* pdev, BYTE kind, const BYTE* bytes, WORD cb) {
    XlStateCacheRec& c = XlCache(pdev);
    BYTE* p = c.pPen;
    WORD n = c.cbPen;
    if (!ReplaceCopy(p, n, bytes, cb)) return;
    c.pPen = p, c.cbPen = n, c.byPenKind = kind;
    c.bPenWhite = 0;
}

BOOL IsPenSourceCached(XlPDEV* pdev, BYTE kind, const BYTE* bytes, WORD cb) {
    const XlStateCacheRec& c = XlCache(pdev);
    if (kind != c.byPenKind || kind == 0) return FALSE;
    if (kind == 1) return TRUE;
    return SameCopy(c.pPen, c.cbPen, bytes, cb);
}

void ClearColorSpaceCache(XlPDEV* pdev) {
    XlStateCacheRec& c = XlCache(pdev);
    c.byCsKind = c.byCsValue = 255;
    BYTE* p = c.pPalette;
    WORD n = c.cbPalette;
    FreeCopy(p, n);
    c.pPalette = p, c.cbPalette = n;
    c.bPaletteNonWhite = 0;
}

// The palette is copied before the old one is released, since ClearColorSpaceCache frees pPalette
// and palette might point there.
void StoreColorSpace(XlPDEV* pdev, BYTE kind, BYTE value, const BYTE* palette, WORD cb) {
    BYTE* copy = nullptr;
    if (palette && cb) {
        copy = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, cb));
        if (!copy) return;
        std::memcpy(copy, palette, cb);
    }
    ClearColorSpaceCache(pdev);
    XlStateCacheRec& c = XlCache(pdev);
    c.byCsKind = kind, c.byCsValue = value, c.pPalette = copy, c.cbPalette = copy ? cb : 0;
}

// The same palette bytes under another colour space are a miss, as value must match too.
BOOL IsColorSpaceCached(XlPDEV* pdev, BYTE kind, BYTE value, const BYTE* palette, WORD cb) {
    const XlStateCacheRec& c = XlCache(pdev);
    if (kind != c.byCsKind) return FALSE;
    if (kind == 1) return value == c.byCsValue;
    return value == c.byCsValue && palette && cb && SameCopy(c.pPalette, c.cbPalette, palette, cb);
}

void StoreLineDash(XlPDEV* pdev, BYTE kind, const BYTE* bytes, WORD cb) {
    XlStateCacheRec& c = XlCache(pdev);
    BYTE* p = c.pDash;
    WORD n = c.cbDash;
    if (!ReplaceCopy(p, n, bytes, cb)) return;
    c.pDash = p, c.cbDash = n, c.byDashKind = kind;
}

BOOL IsLineDashCached(XlPDEV* pdev, BYTE kind, const BYTE* bytes, WORD cb) {
    const XlStateCacheRec& c = XlCache(pdev);
    if (kind != c.byDashKind) return FALSE;
    if (kind == 1) return TRUE;
    return SameCopy(c.pDash, c.cbDash, bytes, cb);
}

// Space 2 is read as three-byte entries and the others as single bytes; a trailing partial entry
// is ignored, so 7 bytes in space 2 check only the first 6.
BOOL PaletteHasNonWhiteEntry(BYTE space, const BYTE* palette, WORD cb) {
    if (!palette || cb == 0) return FALSE;
    const WORD step = space == 2 ? 3 : 1;
    for (WORD i = 0; i + step <= cb; i += step)
        for (WORD k = 0; k < step; ++k)
            if (palette[i + k] != 255) return TRUE;
    return FALSE;
}

// Turns millionths into the bits of an IEEE single using integers only.
DWORD XlFixedToReal32(LONG value) {
    if (value == 0) return 0;
    const DWORD sign = value < 0 ? 0x80000000u : 0;
    // Widening before negating keeps the most negative LONG correct, whose magnitude does not fit
    // a LONG.
    const unsigned long long mag = value < 0 ? 0ULL - (unsigned long long)(long long)value : (unsigned long long)value;
    // Fixed point with 32 fraction bits: the integer part above, the binary expansion of the fraction below.
    const unsigned long long v = ((mag / 1000000) << 32) | (((mag % 1000000) << 32) / 1000000);
    // Ends because v is not zero: even one millionth gives 4294 here.
    int top = 63;
    while (!(v >> top)) --top;
    unsigned long long mant;
    bool cut = false;
    if (top > 23) {
        const int shift = top - 23;
        mant = v >> shift;
        cut = (v & ((1ULL << shift) - 1)) != 0;
    } else {
        mant = v << (23 - top);
    }
    // Bit 32 of v stands for 1, hence the 32, and 127 is the exponent bias. For 1500000, v is
    // 0x180000000, top is 32, exp is 127 and the result is 0x3FC00000, which is 1.5.
    int exp = top - 32 + 127;
    // Any lost bit rounds the magnitude up. For 100000 the mantissa 0xCCCCCC becomes 0xCCCCCD,
    // giving 0x3DCCCCCD. A carry out of 24 bits halves the mantissa and raises the exponent.
    if (cut && ++mant == (1ULL << 24)) mant >>= 1, ++exp;
    return sign | (DWORD(exp) << 23) | DWORD(mant & 0x7FFFFF);
}
