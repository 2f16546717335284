// The forward 8x8 DCT and the quantisation, eight blocks at a time: the accurate integer form of the
// Loeffler-Ligtenberg-Moschytz factorisation with 13-bit constants, one block per lane, so that every
// step is the same operation on all eight and no block's samples need moving between lanes.
#pragma once

#include <cstdint>

#include "ljpeg/jpeg_lanes.h"
#include "ljpeg/jpeg_tables.h"

namespace jpeg {

// One quantisation table: its values as DQT carries them, and per coefficient (natural order) what
// divides a magnitude m by the divisor d = value x 8 rounding to nearest: (m + d / 2) / d is taken as
// ((m + half) >> 3) / value, and the division by value as a product and a shift that is exact for
// every quotient below 2^13, far more than a magnitude of 8-bit samples reaches.
struct QuantTable {
    BYTE value[64];       // zigzag order
    int32_t half[64];     // d / 2
    int32_t mult[64];     // ceil(2^shift / value)
    int32_t shift[64];    // 15 + floor(log2(value))
};

// Eight blocks' quantised coefficients, the blocks in the lanes.
struct BlockGroup {
    alignas(32) int32_t zz[64][8];   // [zigzag index][block]
    uint32_t nonzeroLo[8];           // per block, bit k set when zz[k] is not 0, for k below 32
    uint32_t nonzeroHi[8];           // and bit k - 32 for the others
};

namespace fdct {

constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;   // extra precision kept between the row and the column pass

// The factors times 2^13, rounded.
constexpr int32_t k0_298631336 = 2446;
constexpr int32_t k0_390180644 = 3196;
constexpr int32_t k0_541196100 = 4433;
constexpr int32_t k0_765366865 = 6270;
constexpr int32_t k0_899976223 = 7373;
constexpr int32_t k1_175875602 = 9633;
constexpr int32_t k1_501321110 = 12299;
constexpr int32_t k1_847759065 = 15137;
constexpr int32_t k1_961570560 = 16069;
constexpr int32_t k2_053119869 = 16819;
constexpr int32_t k2_562915447 = 20995;
constexpr int32_t k3_072711026 = 25172;

template <int kBits, typename V>
JPEG_INLINE void Descale(const V& x, V& out) {
    out = (x + (int32_t(1) << (kBits - 1))) >> kBits;
}

// One 8-point transform; kPass 1 is the row pass (2 bits of precision kept), 2 the column pass.
template <int kPass, typename V>
JPEG_INLINE void Transform8(const V (&d)[8], V (&out)[8]) {
    const V tmp0 = d[0] + d[7], tmp7 = d[0] - d[7];
    const V tmp1 = d[1] + d[6], tmp6 = d[1] - d[6];
    const V tmp2 = d[2] + d[5], tmp5 = d[2] - d[5];
    const V tmp3 = d[3] + d[4], tmp4 = d[3] - d[4];

    // Even part.
    const V tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;
    const V tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
    constexpr int kOddShift = kPass == 1 ? kConstBits - kPass1Bits : kConstBits + kPass1Bits;
    if constexpr (kPass == 1) {
        out[0] = (tmp10 + tmp11) << kPass1Bits;
        out[4] = (tmp10 - tmp11) << kPass1Bits;
    } else {
        Descale<kPass1Bits>(V(tmp10 + tmp11), out[0]);
        Descale<kPass1Bits>(V(tmp10 - tmp11), out[4]);
    }
    const V z1e = (tmp12 + tmp13) * k0_541196100;
    Descale<kOddShift>(V(z1e + tmp13 * k0_765366865), out[2]);
    Descale<kOddShift>(V(z1e - tmp12 * k1_847759065), out[6]);

    // Odd part.
    const V z1 = tmp4 + tmp7, z2 = tmp5 + tmp6, z3 = tmp4 + tmp6, z4 = tmp5 + tmp7;
    const V z5 = (z3 + z4) * k1_175875602;
    const V t4 = tmp4 * k0_298631336, t5 = tmp5 * k2_053119869;
    const V t6 = tmp6 * k3_072711026, t7 = tmp7 * k1_501321110;
    const V m1 = z1 * -k0_899976223, m2 = z2 * -k2_562915447;
    const V m3 = z3 * -k1_961570560 + z5, m4 = z4 * -k0_390180644 + z5;
    Descale<kOddShift>(V(t4 + m1 + m3), out[7]);
    Descale<kOddShift>(V(t5 + m2 + m4), out[5]);
    Descale<kOddShift>(V(t6 + m2 + m3), out[3]);
    Descale<kOddShift>(V(t7 + m1 + m4), out[1]);
}

// (|c| + d / 2) / d with the sign of c.
template <typename V>
JPEG_INLINE void Quantise(const V& c, int32_t half, int32_t mult, int32_t shift, V& out) {
    const V sign = c >> 31;
    const V magnitude = (c ^ sign) - sign;
    const V q = (((magnitude + half) >> 3) * mult) >> shift;
    out = (q ^ sign) - sign;
}

}  // namespace fdct

// Eight blocks side by side: row y of block i is the 8 samples at rows + y * pitch + 8 * i. The samples
// are not level-shifted first: the shift by 128 changes only the sums that make the DC coefficient,
// and by exactly 64 x 128 there, so it is taken off that coefficient alone.
template <class L>
JPEG_INLINE void TransformGroup(const BYTE* rows, size_t pitch, const QuantTable& q, BlockGroup& out) {
    using V = typename L::I32x8;
    V rowOut[8][8];   // [y][u]
    for (int y = 0; y < 8; ++y) {
        V x[8];
        L::LoadBlockRow(rows + y * pitch, x);
        fdct::Transform8<1>(x, rowOut[y]);
    }
    V lo = {}, hi = {};
    for (int u = 0; u < 8; ++u) {
        const V column[8] = {rowOut[0][u], rowOut[1][u], rowOut[2][u], rowOut[3][u],
                             rowOut[4][u], rowOut[5][u], rowOut[6][u], rowOut[7][u]};
        V coef[8];
        fdct::Transform8<2>(column, coef);
        if (u == 0) coef[0] -= 64 * 128;
        for (int v = 0; v < 8; ++v) {
            const int n = v * 8 + u, k = kZigzagIndex[n];
            V qv;
            fdct::Quantise(coef[v], q.half[n], q.mult[n], q.shift[n], qv);
            L::Store(qv, out.zz[k]);
            if (k < 32) {
                L::OrNonZero(qv, uint32_t(1) << k, lo);
            } else {
                L::OrNonZero(qv, uint32_t(1) << (k - 32), hi);
            }
        }
    }
    L::Store(lo, reinterpret_cast<int32_t*>(out.nonzeroLo));
    L::Store(hi, reinterpret_cast<int32_t*>(out.nonzeroHi));
}

}  // namespace jpeg
