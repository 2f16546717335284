// Full-page pictures pass through here twice (as the application's bitmap and again towards the printer), so the
// swap moves five pixels per shuffle where the processor has one, and a word per pixel otherwise.
#include "rgb_swap.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define RGB_SWAP_SHUFFLE 1
#endif

namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the word swap expects a little-endian machine");

// Every pixel but the last as one four-byte word: its spare byte is overwritten by the next pixel, and the word read
// stays on the row because a further pixel follows.
void SwapWords(const uint8_t* src, uint8_t* out, size_t count) {
    if (!count) return;
    for (size_t i = 1; i < count; ++i, src += 3, out += 3) {
        uint32_t v;
        std::memcpy(&v, src, 4);
        v = __builtin_bswap32(v) >> 8;
        std::memcpy(out, &v, 4);
    }
    out[0] = src[2], out[1] = src[1], out[2] = src[0];
}

#ifdef RGB_SWAP_SHUFFLE
// Sixteen bytes read and written for five pixels; the sixteenth byte belongs to the next pixel, which is written
// after it, so the loop stops while at least six pixels remain.
__attribute__((target("ssse3"))) size_t SwapShuffled(const uint8_t* src, uint8_t* out, size_t count) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    size_t i = 0;
    for (; count - i >= 6; i += 5, src += 15, out += 15)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), order));
    return i;
}
#endif

}  // namespace

void SwapRedBlue(const uint8_t* src, uint8_t* out, size_t count) {
    size_t done = 0;
#ifdef RGB_SWAP_SHUFFLE
    static const bool shuffle = __builtin_cpu_supports("ssse3");
    if (shuffle && count >= 6) done = SwapShuffled(src, out, count);
#endif
    SwapWords(src + 3 * done, out + 3 * done, count - done);
}
