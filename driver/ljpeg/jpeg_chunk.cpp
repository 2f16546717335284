// One chunk of an MCU row from the caller's pixels to quantised blocks: colour conversion, edge padding,
// chroma downsampling, then the transform of every group of eight blocks. The same source is compiled
// once per kind of lanes, and once more for the widest vector unit, which is picked at run time.
#include <cstring>

#include "ljpeg/jpeg_layout.h"

namespace jpeg {
namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel words and sample pairs are read as little-endian");

// Y, Cb and Cr of 16 pixels. Every sum stays within 16 bits: Y's weights add up to 256, and the chroma
// sums are taken with 127 x 256 added, which keeps them at or above 0 and takes 127 off their quotient.
template <class L, int kBpp, bool kBlueFirst>
JPEG_INLINE void ConvertRun(const BYTE* p, BYTE* y, BYTE* cb, BYTE* cr) {
    using U = typename L::U16x16;
    U r, g, b;
    if constexpr (kBpp == 16) {
        U w;
        L::LoadWords(p, w);
        const U lo = (w & 31) << 3, mid = ((w >> 5) & 31) << 3, hi = ((w >> 10) & 31) << 3;
        if constexpr (kBlueFirst) {
            r = hi, b = lo;
        } else {
            r = lo, b = hi;
        }
        g = mid;
    } else {
        constexpr int kStep = kBpp / 8;
        L::template LoadChannel<kStep, kBlueFirst ? 2 : 0>(p, r);
        L::template LoadChannel<kStep, 1>(p, g);
        L::template LoadChannel<kStep, kBlueFirst ? 0 : 2>(p, b);
    }
    L::StoreBytes((r * 77 + g * 150 + b * 29 + 128) >> 8, y);
    const U u = (((b * 128 + 32640) - (r * 43 + g * 85)) >> 8) + 1;
    const U v = (((r * 128 + 32640) - (g * 107 + b * 21)) >> 8) + 1;
    L::StoreBytes(u - (u >> 8), cb);   // 256 is limited to 255
    L::StoreBytes(v - (v >> 8), cr);
}

// The first `valid` pixels of a source row; runs of 16 read only pixels of the row, the last short run
// goes through a copy.
template <class L, int kBpp, bool kBlueFirst>
JPEG_INLINE void ConvertRow(const BYTE* src, DWORD valid, BYTE* y, BYTE* cb, BYTE* cr) {
    constexpr int kStep = kBpp / 8;
    DWORD i = 0;
    for (; i + 16 <= valid; i += 16) ConvertRun<L, kBpp, kBlueFirst>(src + i * kStep, y + i, cb + i, cr + i);
    if (i < valid) {
        BYTE tail[16 * kStep] = {};
        std::memcpy(tail, src + i * kStep, (valid - i) * kStep);
        ConvertRun<L, kBpp, kBlueFirst>(tail, y + i, cb + i, cr + i);
    }
}

// The chunk's rows at full resolution. Columns past the picture repeat its last pixel and rows past it
// its last row, and as conversion is per pixel, repeating the converted samples is the same.
template <class L, int kBpp, bool kBlueFirst>
JPEG_INLINE void FetchRows(const ScanLayout& s, DWORD x0, DWORD y0, DWORD cols, ChunkSamples& c) {
    const SourceImage& src = s.src;
    const DWORD valid = src.width - x0 < cols ? src.width - x0 : cols;
    const int planes = kBpp == 8 ? 1 : 3;
    BYTE(*const plane[3])[kChunkPixels] = {c.y, c.cb, c.cr};
    for (int j = 0; j < s.mcuH; ++j) {
        if (y0 + DWORD(j) >= src.height) {
            for (int p = 0; p < planes; ++p) std::memcpy(plane[p][j], plane[p][j - 1], cols);
            continue;
        }
        const BYTE* row = src.Row(y0 + DWORD(j)) + uint64_t(x0) * (kBpp / 8);
        if constexpr (kBpp == 8) {
            std::memcpy(c.y[j], row, valid);
        } else {
            ConvertRow<L, kBpp, kBlueFirst>(row, valid, c.y[j], c.cb[j], c.cr[j]);
        }
        for (int p = 0; p < planes; ++p) std::memset(plane[p][j] + valid, plane[p][j][valid - 1], cols - valid);
    }
}

// Truncated means of horizontal pairs, and of vertical pairs of those when `below` is given: a pair of
// bytes read as one little-endian word holds the left sample low and the right one high.
template <class L>
JPEG_INLINE void Downsample(const BYTE* row, const BYTE* below, DWORD cols, BYTE* out) {
    using U = typename L::U16x16;
    for (DWORD i = 0; i < cols; i += 32) {
        U a, sum;
        L::LoadWords(row + i, a);
        sum = (a & 0xFF) + (a >> 8);
        if (below) {
            U b;
            L::LoadWords(below + i, b);
            sum = sum + (b & 0xFF) + (b >> 8);
        }
        L::StoreBytes(sum >> (below ? 2 : 1), out + i / 2);
    }
}

template <class L>
JPEG_INLINE void TransformChunkWith(const ScanLayout& s, DWORD x0, DWORD y0, ChunkSamples& c, ChunkBlocks& b) {
    const DWORD paddedWidth = s.mcusPerRow * DWORD(s.mcuW);
    const DWORD cols = paddedWidth - x0 < DWORD(kChunkPixels) ? paddedWidth - x0 : DWORD(kChunkPixels);
    switch (s.src.bpp * 2 + (s.src.blueFirst ? 1 : 0)) {
    case 16: case 17: FetchRows<L, 8, false>(s, x0, y0, cols, c); break;
    case 32: FetchRows<L, 16, false>(s, x0, y0, cols, c); break;
    case 33: FetchRows<L, 16, true>(s, x0, y0, cols, c); break;
    case 48: FetchRows<L, 24, false>(s, x0, y0, cols, c); break;
    case 49: FetchRows<L, 24, true>(s, x0, y0, cols, c); break;
    case 64: FetchRows<L, 32, false>(s, x0, y0, cols, c); break;
    default: FetchRows<L, 32, true>(s, x0, y0, cols, c); break;
    }

    // The groups to transform, each eight blocks of one plane's block row.
    struct Job { const BYTE* rows; size_t pitch; int table; BlockGroup* out; };
    Job jobs[2 * kGroupsPerRow + 2 * kGroupsPerRow];
    int n = 0;
    const DWORD groups = (cols + 63) / 64, halfGroups = (cols / 2 + 63) / 64;
    for (int by = 0; by < s.mcuH / 8; ++by)
        for (DWORD g = 0; g < groups; ++g) jobs[n++] = {c.y[8 * by] + 64 * g, kChunkPixels, 0, &b.y[by * kGroupsPerRow + g]};
    if (s.components == 3) {
        if (s.sampling == 2) {
            for (DWORD g = 0; g < groups; ++g) {
                jobs[n++] = {c.cb[0] + 64 * g, kChunkPixels, 1, &b.cb[g]};
                jobs[n++] = {c.cr[0] + 64 * g, kChunkPixels, 1, &b.cr[g]};
            }
        } else {
            for (int j = 0; j < 8; ++j) {
                const int top = s.sampling == 0 ? 2 * j : j;
                const bool both = s.sampling == 0;
                Downsample<L>(c.cb[top], both ? c.cb[top + 1] : nullptr, cols, c.cbHalf[j]);
                Downsample<L>(c.cr[top], both ? c.cr[top + 1] : nullptr, cols, c.crHalf[j]);
            }
            for (DWORD g = 0; g < halfGroups; ++g) {
                jobs[n++] = {c.cbHalf[0] + 64 * g, kChunkPixels / 2, 1, &b.cb[g]};
                jobs[n++] = {c.crHalf[0] + 64 * g, kChunkPixels / 2, 1, &b.cr[g]};
            }
        }
    }
    for (int i = 0; i < n; ++i) TransformGroup<L>(jobs[i].rows, jobs[i].pitch, s.quant[jobs[i].table], *jobs[i].out);
}

void TransformChunkPlain(const ScanLayout& s, DWORD x0, DWORD y0, ChunkSamples& c, ChunkBlocks& b) {
    TransformChunkWith<PlainLanes>(s, x0, y0, c, b);
}

#if JPEG_HAVE_VECTOR_TYPES
void TransformChunkVector(const ScanLayout& s, DWORD x0, DWORD y0, ChunkSamples& c, ChunkBlocks& b) {
    TransformChunkWith<VectorLanes<false>>(s, x0, y0, c, b);
}
#else
constexpr TransformChunkFn TransformChunkVector = nullptr;
#endif

#if JPEG_HAVE_AVX2
JPEG_AVX2 void TransformChunkAvx2(const ScanLayout& s, DWORD x0, DWORD y0, ChunkSamples& c, ChunkBlocks& b) {
    TransformChunkWith<VectorLanes<true>>(s, x0, y0, c, b);
}
#else
constexpr TransformChunkFn TransformChunkAvx2 = nullptr;
#endif

}  // namespace

TransformChunkFn ChooseTransform(Kernel kernel) {
    return PickKernel<TransformChunkFn>(kernel, TransformChunkAvx2, TransformChunkVector, TransformChunkPlain);
}

}  // namespace jpeg
