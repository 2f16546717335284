// Row operations shared by the pattern and image writers.
#include "drender/image/row_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// A replacement command: count - 1 in the top three bits, the offset below, 31 meaning "more follows".
BYTE* PutCommand(BYTE* out, DWORD count, DWORD offset) {
    *out++ = BYTE(((count - 1) << 5) | std::min<DWORD>(offset, 31));
    if (offset >= 31) {
        offset -= 31;
        while (offset >= 255) *out++ = 255, offset -= 255;
        *out++ = BYTE(offset);
    }
    return out;
}

// Bit k set where the rows differ at byte k, for k < len (at most 64).
inline uint64_t DifferenceMask(const BYTE* row, const BYTE* seed, DWORD len) {
    uint64_t m = 0;
    DWORD k = 0;
#ifdef __SSE2__
    for (; k + 16 <= len; k += 16) {
        const __m128i eq = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(seed + k)));
        m |= uint64_t(~unsigned(_mm_movemask_epi8(eq)) & 0xFFFFu) << k;
    }
#endif
    for (; k < len; ++k) m |= uint64_t(row[k] != seed[k]) << k;
    return m;
}

bool NearWhiteTriple(const BYTE* p) {
    static const BYTE kWhite[6][3] = {{0xFF, 0xFF, 0xFF}, {0xFE, 0xFE, 0xFE}, {0xFF, 0xFE, 0xFF},
                                      {0xFE, 0xFE, 0xFF}, {0xFF, 0xFF, 0xFE}, {0xFE, 0xFF, 0xFE}};
    for (const auto& w : kWhite)
        if (p[0] == w[0] && p[1] == w[1] && p[2] == w[2]) return true;
    return false;
}

LONG BitsOf(ULONG format) {
    switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
    }
}

BYTE GreyOf(DWORD rgb) {   // red in the low byte
    const DWORD r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    return BYTE((59 * g + 30 * r + 11 * b) / 100);
}

BOOL Convert(SURFOBJ* src, POINTL origin, SIZEL size, XLATEOBJ* xlate, SURFOBJ* dst, bool black, bool redFirst) {
    if (!src || !dst || !src->pvScan0 || !dst->pvScan0 || dst->iBitmapFormat != BMF_8BPP) return FALSE;
    const LONG bpp = BitsOf(src->iBitmapFormat);
    if (!bpp) return FALSE;
    const bool table = xlate && (xlate->flXlate & XO_TABLE) && xlate->pulXlate;
    if (bpp <= 8 && !table) return FALSE;
    // Only the part of the rectangle that lies on both surfaces is read and written.
    const LONG x0 = std::max<LONG>(origin.x, 0), y0 = std::max<LONG>(origin.y, 0);
    const LONG x1 = std::min<LONG>({LONG(std::min<LONGLONG>(LONGLONG(origin.x) + size.cx, 0x7FFFFFFF)),
                                    src->sizlBitmap.cx, dst->sizlBitmap.cx});
    const LONG y1 = std::min<LONG>({LONG(std::min<LONGLONG>(LONGLONG(origin.y) + size.cy, 0x7FFFFFFF)),
                                    src->sizlBitmap.cy, dst->sizlBitmap.cy});
    const bool useXlate = xlate && !(xlate->flXlate & XO_TRIVIAL);
    for (LONG y = y0; y < y1; ++y) {
        const BYTE* s = static_cast<const BYTE*>(src->pvScan0) + LONGLONG(y) * src->lDelta;
        BYTE* d = static_cast<BYTE*>(dst->pvScan0) + LONGLONG(y) * dst->lDelta;
        for (LONG x = x0; x < x1; ++x) {
            DWORD rgb;
            if (bpp <= 8) {
                const DWORD bit = DWORD(x) * bpp;
                const DWORD index = (s[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                rgb = XLATEOBJ_iXlate(xlate, index);
            } else if (bpp == 16) {
                const WORD v = WORD(s[2 * x] | (s[2 * x + 1] << 8));
                if (useXlate) {
                    rgb = XLATEOBJ_iXlate(xlate, v);
                } else {
                    rgb = DWORD((v & 0x1F) << 3) | DWORD(((v >> 5) & 0x1F) << 3) << 8 | DWORD(((v >> 10) & 0x1F) << 3) << 16;
                }
            } else {
                const BYTE* p = s + DWORD(x) * (bpp / 8);
                const DWORD bgr = DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16;
                if (black && useXlate) rgb = XLATEOBJ_iXlate(xlate, bgr);
                else if (redFirst) rgb = bgr;
                else rgb = DWORD(p[2]) | DWORD(p[1]) << 8 | DWORD(p[0]) << 16;
            }
            const BYTE g = GreyOf(rgb);
            d[x] = black && g != 255 ? 0 : g;
        }
    }
    return TRUE;
}

}  // namespace

DWORD DeltaRowEncodeFirst(const BYTE* row, BYTE* out, DWORD cb) {
    BYTE* o = out;
    for (DWORD i = 0; i < cb; i += 8) {
        const DWORD n = std::min<DWORD>(8, cb - i);
        *o++ = BYTE((n - 1) << 5);
        std::copy(row + i, row + i + n, o);
        o += n;
    }
    return DWORD(o - out);
}

DWORD DeltaRowEncode(const BYTE* row, const BYTE* seed, BYTE* out, DWORD cb) {
    // Photographs change a byte here and there from one row to the next: hundreds of short commands a row. The
    // differences of 64 bytes at a time are held as a bit mask, and the runs are taken from the mask of their
    // first bytes one after the other; no command waits for the scans of the one before it.
    BYTE* o = out;
    BYTE* const outEnd = out + DeltaRowBound(cb);
    DWORD base = 0, lastEnd = 0;
    while (base < cb) {
        const DWORD len = std::min<DWORD>(64, cb - base);
        const uint64_t m = DifferenceMask(row + base, seed + base, len);
        DWORD next = base + len;
        for (uint64_t starts = m & ~(m << 1); starts; starts &= starts - 1) {
            const DWORD p = DWORD(__builtin_ctzll(starts));
            const uint64_t equalAfter = ~(m >> p);
            DWORD run = equalAfter ? DWORD(__builtin_ctzll(equalAfter)) : 64 - p;
            if (p + run == len && next < cb && run % 8) {
                // The run may go on in the next bytes: its whole commands go out, and its last part starts the
                // next window.
                run -= run % 8;
                next = base + p + run;
                starts = 0;   // the loop ends after this run
                if (!run) break;
            }
            DWORD i = base + p;
            const DWORD gap = i - lastEnd;
            if (run <= 8 && gap < 31 + 255 && i + 8 <= cb && o + 10 <= outEnd) {
                // The common command without a branch on its sizes: the offset's one extension byte is written
                // either way and kept only when needed, and eight bytes are moved whatever the run (the rest is
                // overwritten by what follows or lies past the returned length).
                o[0] = BYTE(((run - 1) << 5) | std::min<DWORD>(gap, 31));
                o[1] = BYTE(gap - 31);
                o += 1 + (gap >= 31);
                std::memcpy(o, row + i, 8);
                o += run;
                lastEnd = i + run;
                continue;
            }
            // Long runs go out eight bytes a command; near the row's or the output's end, fixed-size moves.
            for (DWORD left = run; left;) {
                const DWORD n = std::min<DWORD>(left, 8);
                const BYTE* r = row + i;
                o = PutCommand(o, n, i - lastEnd);
                if (n == 8) {
                    std::memcpy(o, r, 8);
                } else if (n >= 4) {
                    std::memcpy(o, r, 4);
                    std::memcpy(o + n - 4, r + n - 4, 4);
                } else {
                    o[0] = r[0];
                    if (n > 1) o[1] = r[1];
                    if (n > 2) o[2] = r[2];
                }
                o += n, i += n, left -= n;
                lastEnd = i;
            }
        }
        base = next;
    }
    return DWORD(o - out);
}

BOOL ConvertToGray(SURFOBJ* src, POINTL origin, SIZEL size, XLATEOBJ* xlate, SURFOBJ* dst, BOOL redFirst) {
    return Convert(src, origin, size, xlate, dst, false, redFirst != FALSE);
}

BOOL ConvertToGrayBlack(SURFOBJ* src, POINTL origin, SIZEL size, XLATEOBJ* xlate, SURFOBJ* dst) {
    return Convert(src, origin, size, xlate, dst, true, false);
}

BOOL IsRowMarked(const BYTE* row, LONG bitsPerPixel, DWORD bits) {
    if (!row) return FALSE;
    if (bitsPerPixel == 24) {
        for (DWORD i = 0; i + 24 <= bits; i += 24)
            if (!NearWhiteTriple(row + i / 8)) return TRUE;
        return FALSE;
    }
    for (DWORD i = 0; i < (bits + 7) / 8; ++i)
        if (row[i] != 0xFF && row[i] != 0xFE) return TRUE;
    return FALSE;
}

BOOL IsIndexedRowMarked(XlPDEV* pdev, const BYTE* row, DWORD cbRow, BYTE space, const BYTE* palette, DWORD cbPalette,
                        LONG kind, DWORD bits) {
    if (pdev && (pdev->fPageMarks & 0x2)) return TRUE;
    if (!row || !palette) return FALSE;
    const DWORD step = space == 2 ? 3 : 1;
    const DWORD entries = std::min<DWORD>(cbPalette / step, 256);
    bool white[256] = {};
    DWORD nWhite = 0;
    for (DWORD e = 0; e < entries; ++e) {
        const BYTE* p = palette + e * step;
        white[e] = step == 3 ? NearWhiteTriple(p) : (p[0] == 0xFF || p[0] == 0xFE);
        nWhite += white[e];
    }
    if (nWhite == entries) return FALSE;
    if (nWhite == 0) return TRUE;
    const LONG bpp = kind == 1 ? 1 : kind == 2 ? 4 : 8;
    const DWORD w = std::min<DWORD>(bits / bpp, cbRow * 8 / bpp);
    for (DWORD x = 0; x < w; ++x) {
        const DWORD bit = x * bpp;
        const DWORD index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        // A pixel beyond the palette has no colour of its own; it is taken as ink rather than dropped.
        if (index >= entries || !white[index]) return TRUE;
    }
    return FALSE;
}
