// Huffman coding of quantised blocks (DC differences, AC runs and sizes), bits most significant first,
// a stuffed 00 after every FF byte of code.
#include "ljpeg/jpeg_huffman.h"

#include <bit>

namespace jpeg {
namespace {

// Code and length of each symbol in one word, code << 8 | length, so that a symbol costs one load.
struct PackedCodes {
    uint32_t e[256];
};

constexpr PackedCodes Pack(const HuffCodes& c) {
    PackedCodes p{};
    for (int v = 0; v < 256; ++v) p.e[v] = uint32_t(c.code[v]) << 8 | c.size[v];
    return p;
}

constexpr PackedCodes kPackedLumaDc = Pack(kLumaDcCodes), kPackedLumaAc = Pack(kLumaAcCodes);
constexpr PackedCodes kPackedChromaDc = Pack(kChromaDcCodes), kPackedChromaAc = Pack(kChromaAcCodes);

// Bits gather in a 64-bit word, left to right; each full word goes out at once when none of its
// bytes is FF (the zero-byte test on its complement), else byte by byte with the stuffing.
struct BitWriter {
    uint64_t acc;
    int free;   // bits of acc not yet filled
    BYTE* out;

    // n is at most 27 (a 16-bit code and 11 value bits).
    JPEG_INLINE void Put(uint32_t value, int n) {
        free -= n;
        if (free >= 0) {
            acc = acc << n | value;
            return;
        }
        // The word fills up inside this value: its first n + free bits complete the word, the last
        // -free bits begin the next (the bits above them leave acc before it is full again).
        acc = (acc << (n + free)) | (value >> -free);
        Word(acc);
        acc = value;
        free += 64;
    }
    JPEG_INLINE void Word(uint64_t w) {
        if (((~w - 0x0101010101010101) & w & 0x8080808080808080) == 0) {
            for (int i = 0; i < 8; ++i) out[i] = BYTE(w >> (56 - 8 * i));
            out += 8;
            return;
        }
        for (int shift = 56; shift >= 0; shift -= 8) Byte(BYTE(w >> shift));
    }
    JPEG_INLINE void Byte(BYTE b) {
        *out++ = b;
        if (b == 0xFF) *out++ = 0;
    }
};

// Bit length of a magnitude, and the bits that follow a category: negative values as value - 1.
JPEG_INLINE int Category(int32_t v) { return 32 - std::countl_zero(uint32_t(v < 0 ? -v : v)); }
JPEG_INLINE uint32_t ExtraBits(int32_t v, int n) { return uint32_t(v + (v >> 31)) & ((uint32_t(1) << n) - 1); }

JPEG_INLINE void EncodeBlock(const BlockGroup& g, int lane, const PackedCodes& dcCodes, const PackedCodes& ac,
                             int32_t& pred, BitWriter& w) {
    const int32_t dc = g.zz[0][lane];
    const int32_t diff = dc - pred;
    pred = dc;
    const int dn = Category(diff);
    const uint32_t de = dcCodes.e[dn];
    w.Put((de >> 8) << dn | ExtraBits(diff, dn), int(de & 0xFF) + dn);

    uint64_t rest = (uint64_t(g.nonzeroHi[lane]) << 32 | g.nonzeroLo[lane]) & ~uint64_t(1);
    int last = 0;
    for (; rest; rest &= rest - 1) {
        const int k = std::countr_zero(rest);
        int run = k - last - 1;
        last = k;
        for (; run >= 16; run -= 16) w.Put(ac.e[0xF0] >> 8, int(ac.e[0xF0] & 0xFF));
        const int32_t v = g.zz[k][lane];
        const int n = Category(v);
        const uint32_t e = ac.e[run * 16 + n];
        w.Put((e >> 8) << n | ExtraBits(v, n), int(e & 0xFF) + n);
    }
    if (last != 63) w.Put(ac.e[0x00] >> 8, int(ac.e[0x00] & 0xFF));
}

}  // namespace

size_t EncodeChunk(const ScanLayout& s, const ChunkBlocks& blocks, DWORD mcus, EntropyState& st, BYTE* out) {
    BitWriter w{st.acc, 64 - st.bits, out};
    const int yw = s.comp[0].h, yh = s.comp[0].v;   // luminance blocks across and down an MCU
    for (DWORD m = 0; m < mcus; ++m) {
        for (int by = 0; by < yh; ++by)
            for (int bx = 0; bx < yw; ++bx) {
                const DWORD col = m * DWORD(yw) + DWORD(bx);
                EncodeBlock(blocks.y[by * kGroupsPerRow + int(col / 8)], int(col % 8), kPackedLumaDc, kPackedLumaAc,
                            st.pred[0], w);
            }
        if (s.components == 1) continue;
        EncodeBlock(blocks.cb[m / 8], int(m % 8), kPackedChromaDc, kPackedChromaAc, st.pred[1], w);
        EncodeBlock(blocks.cr[m / 8], int(m % 8), kPackedChromaDc, kPackedChromaAc, st.pred[2], w);
    }
    st.acc = w.acc;
    st.bits = 64 - w.free;
    return size_t(w.out - out);
}

size_t DrainWholeBytes(EntropyState& st, BYTE* out) {
    BitWriter w{st.acc, 64 - st.bits, out};
    for (; st.bits >= 8; st.bits -= 8) w.Byte(BYTE(st.acc >> (st.bits - 8)));
    return size_t(w.out - out);
}

}  // namespace jpeg
