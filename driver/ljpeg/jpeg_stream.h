// The encoder's output sink: one kind writes into the caller's buffer, the other only counts, and
// both advance by the same rules so that the count of the size pass is the length of the write pass.
#pragma once

#include <cstdint>
#include <cstring>

#include "plat/types.h"

namespace jpeg {

// kWrite false: the counting stream. It is bounded by the largest size the record can report, so a
// picture whose code would not fit in 32 bits fails the size pass as it would fail the write pass.
template <bool kWrite>
class JpegStream {
public:
    JpegStream(BYTE* dst, DWORD cap) : dst_(kWrite ? dst : nullptr), cap_(kWrite && !dst ? 0 : cap) {}

    bool PutByte(BYTE b) { return PutBytes(&b, 1); }
    bool PutWord(WORD w) {   // big-endian, as every 16-bit field of the stream
        const BYTE b[2] = {BYTE(w >> 8), BYTE(w)};
        return PutBytes(b, 2);
    }
    bool PutBytes(const BYTE* p, size_t n) {
        return Put(n, [&](BYTE* at) { std::memcpy(at, p, n); });
    }
    // n bytes that fill(at) writes at the current position, if they fit.
    template <typename Fill>
    bool Put(size_t n, Fill fill) {
        if (cap_ - pos_ < n) return false;
        if constexpr (kWrite) fill(dst_ + pos_);
        pos_ += n;
        return true;
    }
    uint64_t Position() const { return pos_; }

private:
    BYTE* dst_;
    uint64_t cap_;
    uint64_t pos_ = 0;
};

}  // namespace jpeg
