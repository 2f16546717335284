// Mirrored copies of a bitmap's pixels.
#include "drender/image/mirror.h"

#include <cstdlib>
#include <cstring>

#include "drender/image/image_writer.h"

namespace {

DWORD GetBits(const BYTE* row, LONG x, LONG bpp) {
    const DWORD bit = DWORD(x) * DWORD(bpp);
    return (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
}

void PutBits(BYTE* row, LONG x, LONG bpp, DWORD v) {
    const DWORD bit = DWORD(x) * DWORD(bpp), sh = 8 - bpp - bit % 8;
    const BYTE mask = BYTE(((1u << bpp) - 1) << sh);
    row[bit / 8] = BYTE((row[bit / 8] & ~mask) | ((v << sh) & mask));
}

}  // namespace

BYTE* MirrorBitmapBits(const BYTE* bits, LONG width, LONG height, ULONG format, LONG lDelta, DWORD flags) {
    const LONG bpp = BitsOfFormat(format);
    if (!bits || !bpp || !(flags & (kMirrorX | kMirrorY)) || width <= 0) return nullptr;
    const ULONGLONG stride = ULONGLONG(std::llabs(LONGLONG(lDelta))), rows = ULONGLONG(std::llabs(LONGLONG(height)));
    if (!rows || stride * rows > 0x7FFFFFFF || ULONGLONG(width) * bpp > stride * 8) return nullptr;
    BYTE* out = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, SIZE_T(stride * rows)));
    if (!out) return nullptr;
    // Memory row k of the copy is the picture's row rows-1-k (bottom-up); a top-down source has it at
    // memory row rows-1-k, a bottom-up one at k, and a vertical mirror exchanges the two.
    const bool bottomUp = lDelta < 0;
    const bool forwards = bottomUp != bool(flags & kMirrorY);
    for (ULONGLONG k = 0; k < rows; ++k) {
        const BYTE* in = bits + (forwards ? k : rows - 1 - k) * stride;
        BYTE* to = out + k * stride;
        if (!(flags & kMirrorX)) {
            std::memcpy(to, in, SIZE_T(stride));
            continue;
        }
        // Pixels are mirrored within the picture's width, so that the pad at the row's end stays there and the
        // mirrored picture starts at the row's first pixel.
        std::memcpy(to, in, SIZE_T(stride));
        if (bpp >= 8) {
            const LONG cb = bpp / 8;
            for (LONG x = 0; x < width; ++x) std::memcpy(to + LONGLONG(x) * cb, in + LONGLONG(width - 1 - x) * cb, cb);
        } else {
            for (LONG x = 0; x < width; ++x) PutBits(to, x, bpp, GetBits(in, width - 1 - x, bpp));
        }
    }
    return out;
}
