// The accurate integer forward DCT (the Loeffler-Ligtenberg-Moschytz factorisation with 13-bit
// constants). Decoders built on the same arithmetic reproduce its coefficients exactly, which is
// what lets a grey image's coded data be compared byte for byte with another encoder's.
#include "ljpeg/jpeg_fdct.h"

namespace jpeg {
namespace {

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

constexpr int32_t Descale(int32_t x, int n) { return (x + (int32_t(1) << (n - 1))) >> n; }

// One 8-point transform over d[0], d[step], ... d[7 * step]; `pass` 1 is the row pass, 2 the column pass.
template <int kPass>
inline void Transform8(int32_t* d, int step) {
    const int32_t tmp0 = d[0] + d[7 * step], tmp7 = d[0] - d[7 * step];
    const int32_t tmp1 = d[1 * step] + d[6 * step], tmp6 = d[1 * step] - d[6 * step];
    const int32_t tmp2 = d[2 * step] + d[5 * step], tmp5 = d[2 * step] - d[5 * step];
    const int32_t tmp3 = d[3 * step] + d[4 * step], tmp4 = d[3 * step] - d[4 * step];

    // Even part.
    const int32_t tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;
    const int32_t tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
    constexpr int kOddShift = kPass == 1 ? kConstBits - kPass1Bits : kConstBits + kPass1Bits;
    if constexpr (kPass == 1) {
        d[0] = (tmp10 + tmp11) * (1 << kPass1Bits);
        d[4 * step] = (tmp10 - tmp11) * (1 << kPass1Bits);
    } else {
        d[0] = Descale(tmp10 + tmp11, kPass1Bits);
        d[4 * step] = Descale(tmp10 - tmp11, kPass1Bits);
    }
    const int32_t z1e = (tmp12 + tmp13) * k0_541196100;
    d[2 * step] = Descale(z1e + tmp13 * k0_765366865, kOddShift);
    d[6 * step] = Descale(z1e - tmp12 * k1_847759065, kOddShift);

    // Odd part.
    const int32_t z1 = tmp4 + tmp7, z2 = tmp5 + tmp6, z3 = tmp4 + tmp6, z4 = tmp5 + tmp7;
    const int32_t z5 = (z3 + z4) * k1_175875602;
    const int32_t t4 = tmp4 * k0_298631336, t5 = tmp5 * k2_053119869;
    const int32_t t6 = tmp6 * k3_072711026, t7 = tmp7 * k1_501321110;
    const int32_t m1 = -z1 * k0_899976223, m2 = -z2 * k2_562915447;
    const int32_t m3 = -z3 * k1_961570560 + z5, m4 = -z4 * k0_390180644 + z5;
    d[7 * step] = Descale(t4 + m1 + m3, kOddShift);
    d[5 * step] = Descale(t5 + m2 + m4, kOddShift);
    d[3 * step] = Descale(t6 + m2 + m3, kOddShift);
    d[1 * step] = Descale(t7 + m1 + m4, kOddShift);
}

}  // namespace

void ForwardDct(const BYTE* samples, int stride, int32_t out[64]) {
    for (int y = 0; y < 8; ++y) {
        const BYTE* s = samples + y * stride;
        int32_t* row = out + y * 8;
        for (int x = 0; x < 8; ++x) row[x] = int32_t(s[x]) - 128;
        Transform8<1>(row, 1);
    }
    for (int x = 0; x < 8; ++x) Transform8<2>(out + x, 8);
}

}  // namespace jpeg
