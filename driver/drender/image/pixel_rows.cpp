// Pixel rows on their way to the printer.
#include "drender/image/pixel_rows.h"

#include <cstdint>
#include <cstring>

#include "common/rgb_swap.h"

namespace {

ULONG Xlate(XLATEOBJ* xlate, ULONG c) { return xlate ? XLATEOBJ_iXlate(xlate, c) : c; }

void Put3(BYTE* out, ULONG c) {
    out[0] = BYTE(c);
    out[1] = BYTE(c >> 8);
    out[2] = BYTE(c >> 16);
}

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the row words expect a little-endian machine");
uint32_t Load32(const BYTE* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void Store32(BYTE* p, uint32_t v) { std::memcpy(p, &v, 4); }

}  // namespace

DWORD GetPixelConversion(XLATEOBJ* xlate, LONG bitsPerPixel, BOOL gradient) {
    if (!xlate || bitsPerPixel < 16) return 0;
    if (bitsPerPixel == 32 && gradient) return kConvDrop4th | kConvXlate;
    if (bitsPerPixel == 16) return kConvXlate;
    const ULONG a = XLATEOBJ_iXlate(xlate, 0x0000FF), b = XLATEOBJ_iXlate(xlate, 0x00FF00),
                c = XLATEOBJ_iXlate(xlate, 0xFF0000), d = XLATEOBJ_iXlate(xlate, 0xFF000000);
    if (a == 0x0000FF && b == 0x00FF00 && c == 0xFF0000 && d == 0) return bitsPerPixel == 32 ? kConvDrop4th : 0;
    if (a == 0xFF0000 && b == 0x00FF00 && c == 0x0000FF && d == 0) return kConvSwapRB | kConvXlate;
    return kConvXlate;
}

void ShiftRowBits(const BYTE* src, BYTE* out, DWORD bits, DWORD shift) {
    const DWORD cbOut = (bits + 7) / 8;
    // The source row spans the shift and the bits; its last byte is read, never the one after it.
    const DWORD cbSrc = (bits + shift + 7) / 8;
    for (DWORD i = 0; i < cbOut; ++i) {
        const BYTE next = i + 1 < cbSrc ? src[i + 1] : 0;
        out[i] = BYTE((src[i] << shift) | (next >> (8 - shift)));
    }
}

void ConvertRowToRGB(const BYTE* src, BYTE* out, XLATEOBJ* xlate, DWORD flags, LONG bitsPerPixel, DWORD count) {
    if (bitsPerPixel == 16) {
        for (DWORD i = 0; i < count; ++i, src += 2, out += 3) {
            const ULONG w = ULONG(src[0] | (src[1] << 8));
            if (xlate) {
                Put3(out, XLATEOBJ_iXlate(xlate, w));
            } else {
                out[0] = BYTE((w & 0x1F) << 3);
                out[1] = BYTE(((w >> 5) & 0x1F) << 3);
                out[2] = BYTE(((w >> 10) & 0x1F) << 3);
            }
        }
        return;
    }
    // The flags hold for the whole row: one plain loop per form, since full-page pictures pass here.
    const DWORD step = bitsPerPixel == 32 ? 4 : 3;
    // Every pixel but the last is moved as one four-byte word: its fourth byte is overwritten by the next pixel,
    // and the word read stays on the row because a further pixel follows.
    if ((flags & kConvSwapRB) && step == 3) {
        SwapRedBlue(src, out, count);
    } else if (flags & kConvSwapRB) {
        for (DWORD i = 0; i < count; ++i, src += step, out += 3) out[0] = src[2], out[1] = src[1], out[2] = src[0];
    } else if (bitsPerPixel == 32 && (flags & kConvDrop4th)) {
        for (DWORD i = 1; i < count; ++i, src += step, out += 3) Store32(out, Load32(src));
        if (count) out[0] = src[0], out[1] = src[1], out[2] = src[2];
    } else {
        for (DWORD i = 0; i < count; ++i, src += step, out += 3)
            Put3(out, Xlate(xlate, ULONG(src[0] | (src[1] << 8) | (src[2] << 16))));
    }
}

DWORD PackBitsEncode(BYTE* out, const BYTE* row, DWORD cb) {
    BYTE* const start = out;
    DWORD i = 0;
    while (i < cb) {
        DWORD run = 1;
        while (i + run < cb && run < 128 && row[i + run] == row[i]) ++run;
        if (run >= 2) {
            *out++ = BYTE(1 - int(run));
            *out++ = row[i];
            i += run;
            continue;
        }
        // A literal ends at the first byte equal to its successor; that byte still closes the literal.
        DWORD n = 0;
        while (i + n < cb && n < 128) {
            ++n;
            if (i + n < cb && row[i + n - 1] == row[i + n]) break;
        }
        *out++ = BYTE(n - 1);
        for (DWORD k = 0; k < n; ++k) *out++ = row[i + k];
        i += n;
    }
    return DWORD(out - start);
}
