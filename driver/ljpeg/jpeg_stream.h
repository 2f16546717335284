// The encoder's output sink: one kind writes into the caller's buffer, the other only counts, and
// both advance by the same rules so that the count of the size pass is the length of the write pass.
#pragma once

#include <cstdint>
#include <cstring>

#include "plat/types.h"

namespace jpeg {

// The most bytes one block's code can take: DC (11-bit code + 11 bits), 63 AC coefficients of at most
// 16 + 10 bits, 7 pending bits from the block before, every byte doubled by a stuffed 00.
constexpr size_t kMaxBlockCode = 2 * ((11 + 11 + 63 * (16 + 10) + 7 + 7) / 8);

// kWrite false: the counting stream. It is bounded by the largest size the record can report, so a
// picture whose code would not fit in 32 bits fails the size pass as it would fail the write pass.
template <bool kWrite>
class JpegStream {
public:
    JpegStream(BYTE* dst, DWORD cap) : dst_(kWrite ? dst : nullptr), cap_(kWrite && !dst ? 0 : cap) {}

    bool PutByte(BYTE b) {
        if (cap_ - pos_ < 1) return false;
        if constexpr (kWrite) dst_[pos_] = b;
        ++pos_;
        return true;
    }
    bool PutWord(WORD w) {   // big-endian, as every 16-bit field of the stream
        if (cap_ - pos_ < 2) return false;
        if constexpr (kWrite) {
            dst_[pos_] = BYTE(w >> 8);
            dst_[pos_ + 1] = BYTE(w);
        }
        pos_ += 2;
        return true;
    }
    bool PutBytes(const BYTE* p, size_t n) {
        if (cap_ - pos_ < n) return false;
        if constexpr (kWrite) std::memcpy(dst_ + pos_, p, n);
        pos_ += n;
        return true;
    }
    uint64_t Position() const { return pos_; }

    // Where a block's code is assembled: straight in the destination while a whole block surely fits,
    // else in the scratch buffer, whose bytes Commit appends only if they fit.
    BYTE* BlockSpace() {
        if constexpr (kWrite) {
            if (cap_ - pos_ >= kMaxBlockCode) return dst_ + pos_;
        }
        return scratch_;
    }
    bool Commit(const BYTE* start, size_t n) {
        if (start == scratch_) return PutBytes(scratch_, n);
        pos_ += n;
        return true;
    }

    // The entropy coder's pending bits, kept with the sink as they belong to its byte position.
    uint64_t bitAcc = 0;
    int bitCount = 0;

private:
    BYTE* dst_;
    uint64_t cap_;
    uint64_t pos_ = 0;
    BYTE scratch_[kMaxBlockCode];
};

}  // namespace jpeg
