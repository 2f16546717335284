// The lanes the encoder's kernels compute in: eight 32-bit lanes (one per block of a group of eight
// blocks side by side), sixteen 16-bit lanes (one per pixel of a run of sixteen) and sixteen bytes.
// VectorLanes are the compiler's vector types, which the processor's vector unit carries; PlainLanes
// hold the same values in arrays, for a compiler without vector types. Both compute the same numbers:
// only the speed differs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "plat/types.h"

#if defined(__GNUC__)
// Kernels are inlined into the caller compiled for the processor's widest vector unit, so that
// their vector code takes that unit's instructions.
#define JPEG_INLINE inline __attribute__((always_inline))
#define JPEG_HAVE_VECTOR_TYPES 1
#else
#define JPEG_INLINE inline
#endif

#if JPEG_HAVE_VECTOR_TYPES && defined(__x86_64__)
// The 256-bit vector unit: functions compiled for it run only where HaveAvx2() holds.
#define JPEG_HAVE_AVX2 1
#define JPEG_AVX2 __attribute__((target("avx2")))
#endif

namespace jpeg {

// Which code a kernel runs as; all give the same numbers.
enum class Kernel {
    Best,     // the widest vector unit the processor has
    Vector,   // the compiler's vector types on the baseline vector unit
    Plain,    // no vector types
};

#if JPEG_HAVE_AVX2
inline bool HaveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

// The build of a kernel that `kernel` asks for, among those this compiler and processor have
// (a null one is missing).
template <typename Fn>
Fn PickKernel(Kernel kernel, Fn avx2, Fn vector, Fn plain) {
#if JPEG_HAVE_AVX2
    if (kernel == Kernel::Best && HaveAvx2()) return avx2;
#endif
    (void)avx2;
    return kernel != Kernel::Plain && vector ? vector : plain;
}

// --- Plain arrays ------------------------------------------------------------------------------------

// N values of T with the operators the kernels use, lane by lane. Products and sums are taken in
// unsigned arithmetic of at least 32 bits and wrap as the vector unit's do.
template <typename T, int N>
struct PlainVec {
    T v[N];

    using Wide = std::conditional_t<(sizeof(T) < 4), uint32_t, std::make_unsigned_t<T>>;
    template <typename F>
    static JPEG_INLINE PlainVec Each(F f) {
        PlainVec r;
        for (int i = 0; i < N; ++i) r.v[i] = T(f(i));
        return r;
    }
    JPEG_INLINE T& operator[](int i) { return v[i]; }
    JPEG_INLINE T operator[](int i) const { return v[i]; }

#define JPEG_PLAIN_OP(op)                                                                                    \
    friend JPEG_INLINE PlainVec operator op(const PlainVec& a, const PlainVec& b) {                         \
        return Each([&](int i) { return Wide(a.v[i]) op Wide(b.v[i]); });                                  \
    }                                                                                                        \
    friend JPEG_INLINE PlainVec operator op(const PlainVec& a, T b) {                                       \
        return Each([&](int i) { return Wide(a.v[i]) op Wide(b); });                                       \
    }
    JPEG_PLAIN_OP(+)
    JPEG_PLAIN_OP(-)
    JPEG_PLAIN_OP(*)
    JPEG_PLAIN_OP(&)
    JPEG_PLAIN_OP(|)
    JPEG_PLAIN_OP(^)
#undef JPEG_PLAIN_OP
    // Shifts keep the type's own meaning: arithmetic for signed lanes, logical for unsigned ones.
    friend JPEG_INLINE PlainVec operator>>(const PlainVec& a, int n) { return Each([&](int i) { return a.v[i] >> n; }); }
    friend JPEG_INLINE PlainVec operator<<(const PlainVec& a, int n) {
        return Each([&](int i) { return Wide(a.v[i]) << n; });
    }
    JPEG_INLINE PlainVec& operator+=(const PlainVec& b) { return *this = *this + b; }
    JPEG_INLINE PlainVec& operator-=(T b) { return *this = *this - b; }
    JPEG_INLINE PlainVec& operator|=(const PlainVec& b) { return *this = *this | b; }
};

struct PlainLanes {
    using I32x8 = PlainVec<int32_t, 8>;
    using U32x8 = PlainVec<uint32_t, 8>;
    using U16x16 = PlainVec<uint16_t, 16>;

    static JPEG_INLINE void LoadDwords(const BYTE* p, U32x8& out) {
        out = U32x8::Each([&](int i) {
            return uint32_t(p[4 * i]) | uint32_t(p[4 * i + 1]) << 8 | uint32_t(p[4 * i + 2]) << 16 |
                   uint32_t(p[4 * i + 3]) << 24;
        });
    }
    static JPEG_INLINE void LoadWords(const BYTE* p, U16x16& out) {
        out = U16x16::Each([&](int i) { return uint16_t(p[2 * i] | p[2 * i + 1] << 8); });
    }
    // Channel kChannel of 16 pixels of kStep bytes each.
    template <int kStep, int kChannel>
    static JPEG_INLINE void LoadChannel(const BYTE* p, U16x16& out) {
        out = U16x16::Each([&](int i) { return p[kStep * i + kChannel]; });
    }
    static JPEG_INLINE void StoreBytes(const U16x16& w, BYTE* out) {
        for (int i = 0; i < 16; ++i) out[i] = BYTE(w.v[i]);
    }
    // Lane i of x[c] is sample c of the i-th block whose eight samples lie at p + 8 * i.
    static JPEG_INLINE void LoadBlockRow(const BYTE* p, I32x8 (&x)[8]) {
        for (int c = 0; c < 8; ++c) x[c] = I32x8::Each([&](int i) { return p[8 * i + c]; });
    }
    // acc |= bit in the lanes where v is not 0.
    static JPEG_INLINE void OrNonZero(const I32x8& v, uint32_t bit, I32x8& acc) {
        acc |= I32x8::Each([&](int i) { return v.v[i] ? bit : 0u; });
    }
    static JPEG_INLINE void Store(const I32x8& v, int32_t* out) { std::memcpy(out, v.v, sizeof v.v); }
    static JPEG_INLINE void Store(const U32x8& v, uint32_t* out) { std::memcpy(out, v.v, sizeof v.v); }
};

// --- Vector types ------------------------------------------------------------------------------------

#if JPEG_HAVE_VECTOR_TYPES
// kByteShuffles: the vector unit can pick any bytes of two registers in one step, so pixels are split
// into their channels by shuffles; without it the channels are gathered byte by byte.
template <bool kByteShuffles>
struct VectorLanes {
    using I32x8 = int32_t __attribute__((vector_size(32)));
    using U32x8 = uint32_t __attribute__((vector_size(32)));
    using U16x16 = uint16_t __attribute__((vector_size(32)));
    using I32x4 = int32_t __attribute__((vector_size(16)));
    using U16x8 = uint16_t __attribute__((vector_size(16)));
    using U8x16 = uint8_t __attribute__((vector_size(16)));

    // 32-byte vectors are only passed by reference: the calling convention for them by value differs
    // between the vector units, and these functions are compiled for more than one. Loads and stores
    // go through memcpy, which the compilers make single unaligned moves.
    static JPEG_INLINE U8x16 Load16(const BYTE* p) {
        U8x16 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static JPEG_INLINE void LoadWords(const BYTE* p, U16x16& out) { std::memcpy(&out, p, sizeof out); }
    static JPEG_INLINE void LoadDwords(const BYTE* p, U32x8& out) { std::memcpy(&out, p, sizeof out); }
    static JPEG_INLINE void StoreBytes(const U16x16& w, BYTE* out) {
        const U8x16 bytes = __builtin_convertvector(w, U8x16);
        std::memcpy(out, &bytes, sizeof bytes);
    }

    // Channel kChannel of 16 pixels of kStep bytes (3 or 4) each; only the pixels' own bytes are read.
    template <int kStep, int kChannel>
    static JPEG_INLINE void LoadChannel(const BYTE* p, U16x16& out) {
        if constexpr (!kByteShuffles) {
            for (int i = 0; i < 16; ++i) out[i] = p[kStep * i + kChannel];
        } else if constexpr (kStep == 3) {
            Every3<kChannel>(p, out);
        } else {
            Every4<kChannel>(p, out);
        }
    }

    // 48 bytes in three registers: the first two give the pixels whose byte lies below 32, the third
    // the rest. Unused positions of the first step repeat index 0.
    template <int C>
    static JPEG_INLINE void Every3(const BYTE* p, U16x16& out) {
        const U8x16 a = Load16(p), b = Load16(p + 16), c = Load16(p + 32);
#define JPEG_AB(i) (3 * (i) + C < 32 ? 3 * (i) + C : 0)
#define JPEG_ABC(i) (3 * (i) + C < 32 ? (i) : 3 * (i) + C - 16)
        const U8x16 ab = __builtin_shufflevector(a, b, JPEG_AB(0), JPEG_AB(1), JPEG_AB(2), JPEG_AB(3), JPEG_AB(4),
                                                 JPEG_AB(5), JPEG_AB(6), JPEG_AB(7), JPEG_AB(8), JPEG_AB(9),
                                                 JPEG_AB(10), JPEG_AB(11), JPEG_AB(12), JPEG_AB(13), JPEG_AB(14),
                                                 JPEG_AB(15));
        const U8x16 abc = __builtin_shufflevector(ab, c, JPEG_ABC(0), JPEG_ABC(1), JPEG_ABC(2), JPEG_ABC(3),
                                                  JPEG_ABC(4), JPEG_ABC(5), JPEG_ABC(6), JPEG_ABC(7), JPEG_ABC(8),
                                                  JPEG_ABC(9), JPEG_ABC(10), JPEG_ABC(11), JPEG_ABC(12),
                                                  JPEG_ABC(13), JPEG_ABC(14), JPEG_ABC(15));
#undef JPEG_AB
#undef JPEG_ABC
        out = __builtin_convertvector(abc, U16x16);
    }
    // 64 bytes in four registers: eight pixels from each pair.
    template <int C>
    static JPEG_INLINE void Every4(const BYTE* p, U16x16& out) {
        const U8x16 a = Load16(p), b = Load16(p + 16), c = Load16(p + 32), d = Load16(p + 48);
        const U8x16 ab = __builtin_shufflevector(a, b, C, 4 + C, 8 + C, 12 + C, 16 + C, 20 + C, 24 + C, 28 + C,
                                                 0, 0, 0, 0, 0, 0, 0, 0);
        const U8x16 cd = __builtin_shufflevector(c, d, C, 4 + C, 8 + C, 12 + C, 16 + C, 20 + C, 24 + C, 28 + C,
                                                 0, 0, 0, 0, 0, 0, 0, 0);
        out = __builtin_convertvector(
            __builtin_shufflevector(ab, cd, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23), U16x16);
    }

    // Interleaving steps, each one instruction of the baseline vector unit.
    static JPEG_INLINE U8x16 Bytes0(const U8x16& a, const U8x16& b) {
        return __builtin_shufflevector(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    }
    static JPEG_INLINE U8x16 Bytes8(const U8x16& a, const U8x16& b) {
        return __builtin_shufflevector(a, b, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    }
    static JPEG_INLINE U8x16 Dwords0(const U8x16& a, const U8x16& b) {
        return U8x16(__builtin_shufflevector(I32x4(a), I32x4(b), 0, 4, 1, 5));
    }
    static JPEG_INLINE U8x16 Dwords2(const U8x16& a, const U8x16& b) {
        return U8x16(__builtin_shufflevector(I32x4(a), I32x4(b), 2, 6, 3, 7));
    }
    // Bytes 0-7 (or 8-15) of v, zero-extended to 32 bits.
    template <bool kHigh>
    static JPEG_INLINE void Widen8(const U8x16& v, I32x8& out) {
        const U8x16 zero = {};
        const U16x8 w = U16x8(kHigh ? Bytes8(v, zero) : Bytes0(v, zero));
        const U16x8 zw = {};
        const I32x4 lo = I32x4(__builtin_shufflevector(w, zw, 0, 8, 1, 9, 2, 10, 3, 11));
        const I32x4 hi = I32x4(__builtin_shufflevector(w, zw, 4, 12, 5, 13, 6, 14, 7, 15));
        out = __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7);
    }
    // Lane i of x[c] is sample c of the i-th block whose eight samples lie at p + 8 * i: an 8 x 8 byte
    // transposition in three rounds of interleaving, then each column widened.
    static JPEG_INLINE void LoadBlockRow(const BYTE* p, I32x8 (&x)[8]) {
        const U8x16 v0 = Load16(p), v1 = Load16(p + 16), v2 = Load16(p + 32), v3 = Load16(p + 48);
        const U8x16 a0 = Bytes0(v0, v1), a1 = Bytes8(v0, v1);   // blocks 0 2, 1 3 by sample
        const U8x16 a2 = Bytes0(v2, v3), a3 = Bytes8(v2, v3);   // blocks 4 6, 5 7
        const U8x16 c0 = Bytes0(a0, a1), c1 = Bytes8(a0, a1);   // samples 0-3, 4-7 of blocks 0-3
        const U8x16 c2 = Bytes0(a2, a3), c3 = Bytes8(a2, a3);   // the same of blocks 4-7
        const U8x16 e0 = Dwords0(c0, c2), e1 = Dwords2(c0, c2); // samples 0 1, 2 3 of all eight
        const U8x16 e2 = Dwords0(c1, c3), e3 = Dwords2(c1, c3); // samples 4 5, 6 7
        Widen8<false>(e0, x[0]);
        Widen8<true>(e0, x[1]);
        Widen8<false>(e1, x[2]);
        Widen8<true>(e1, x[3]);
        Widen8<false>(e2, x[4]);
        Widen8<true>(e2, x[5]);
        Widen8<false>(e3, x[6]);
        Widen8<true>(e3, x[7]);
    }
    static JPEG_INLINE void OrNonZero(const I32x8& v, uint32_t bit, I32x8& acc) { acc |= (v != 0) & int32_t(bit); }
    static JPEG_INLINE void Store(const I32x8& v, int32_t* out) { std::memcpy(out, &v, sizeof v); }
    static JPEG_INLINE void Store(const U32x8& v, uint32_t* out) { std::memcpy(out, &v, sizeof v); }
};
#endif

}  // namespace jpeg
