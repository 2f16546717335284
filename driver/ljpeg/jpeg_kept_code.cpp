// Keeping the size pass's code for the write pass, and the digest that ties it to the pixels.
#include "ljpeg/jpeg_kept_code.h"

#include <cstring>
#include <mutex>
#include <new>

namespace jpeg {
namespace {

// Each step is one-to-one in the lane's state (an exclusive or, a product by an odd number, a
// rotation), and the rotation brings the product's high bits back to the low ones.
template <class L>
JPEG_INLINE void DigestBlocksWith(uint32_t* lanes, const BYTE* p, size_t blocks) {
    using U = typename L::U32x8;
    U h[4];
    // The lanes are worked on in local vectors and stored back after the last block, so the chain
    // carries on from one call to the next.
    for (int i = 0; i < 4; ++i) L::LoadDwords(reinterpret_cast<const BYTE*>(lanes + 8 * i), h[i]);
    for (; blocks; --blocks, p += 128)
        for (int i = 0; i < 4; ++i) {
            U w;
            L::LoadDwords(p + 32 * i, w);
            const U m = (h[i] ^ w) * 0x9E3779B1u;
            // Rotates left by 15; the lanes are unsigned, so the right shift brings in zeros.
            h[i] = (m << 15) | (m >> 17);
        }
    for (int i = 0; i < 4; ++i) L::Store(h[i], lanes + 8 * i);
}

void DigestBlocksPlain(uint32_t* lanes, const BYTE* p, size_t blocks) { DigestBlocksWith<PlainLanes>(lanes, p, blocks); }

#if JPEG_HAVE_VECTOR_TYPES
void DigestBlocksVector(uint32_t* lanes, const BYTE* p, size_t blocks) {
    DigestBlocksWith<VectorLanes<false>>(lanes, p, blocks);
}
#else
constexpr SourceDigest::BlocksFn DigestBlocksVector = nullptr;
#endif

#if JPEG_HAVE_AVX2
JPEG_AVX2 void DigestBlocksAvx2(uint32_t* lanes, const BYTE* p, size_t blocks) {
    DigestBlocksWith<VectorLanes<true>>(lanes, p, blocks);
}
#else
constexpr SourceDigest::BlocksFn DigestBlocksAvx2 = nullptr;
#endif

// One-to-one in either argument while the other is held, so a difference in one lane pair survives
// the later steps.
inline uint64_t Mix(uint64_t h, uint64_t w) {
    h = (h ^ w) * 0x9E3779B97F4A7C15;
    return h ^ h >> 29;
}

std::mutex g_keptLock;
std::unique_ptr<KeptCode> g_kept;

}  // namespace

SourceDigest::SourceDigest(Kernel kernel)
    : blocks_(PickKernel<BlocksFn>(kernel, DigestBlocksAvx2, DigestBlocksVector, DigestBlocksPlain)) {
    // Distinct nonzero starts: from 0, a lane fed zero words would stay 0.
    for (int i = 0; i < 32; ++i) lanes_[i] = 0x9E3779B9u * uint32_t(i + 1);
}

void SourceDigest::Add(const BYTE* p, size_t n) {
    blocks_(lanes_, p, n / 128);
    // A tail is padded with zeros to a full block: for n = 300, two blocks go first, then 44 bytes
    // from p + 256. Each call pads its own tail, so equal digests need the same bytes split into
    // the same calls.
    if (const size_t tail = n % 128) {
        BYTE last[128] = {};
        std::memcpy(last, p + n - tail, tail);
        blocks_(lanes_, last, 1);
    }
    // The length tells real trailing zeros from padding.
    length_ += n;
}

uint64_t SourceDigest::Value() const {
    uint64_t h = length_;
    for (int i = 0; i < 32; i += 2) h = Mix(h, uint64_t(lanes_[i]) | uint64_t(lanes_[i + 1]) << 32);
    return h;
}

bool KeptCode::Grow() {
    // A failed allocation only ends the keeping: the write pass codes the rest itself.
    const size_t before = segments_.empty() ? kFirstSegment / 2 : segments_.back().capacity;
    // Capacities run 16 KiB, 32 KiB and so on to 1 MiB, then stay there.
    const size_t capacity = before < kLargestSegment ? 2 * before : kLargestSegment;
    std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[capacity]);
    if (!bytes) return false;
    try {
        segments_.push_back({std::move(bytes), capacity, 0});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void KeptCode::Append(const BYTE* p, size_t n) {
    if (!keeping_) return;
    // size_ never exceeds limit_, so the subtraction cannot wrap. A piece that does not fit is
    // refused whole, and keeping ends for good.
    if (n > limit_ - size_) {
        keeping_ = false;
        return;
    }
    while (n) {
        if ((segments_.empty() || segments_.back().used == segments_.back().capacity) && !Grow()) {
            keeping_ = false;
            return;
        }
        Segment& last = segments_.back();
        // A piece may straddle segments: with 384 bytes free and n = 1000, 384 go here and 616
        // into the next.
        const size_t take = last.capacity - last.used < n ? last.capacity - last.used : n;
        std::memcpy(last.bytes.get() + last.used, p, take);
        last.used += take;
        p += take;
        n -= take;
        size_ += take;
    }
}

// Size, row and coder state move together, so they describe the same boundary even after keeping
// stops in mid-row.
void KeptCode::EndRow(DWORD nextRow, const EntropyState& st) {
    if (!keeping_) return;
    rowEnd_ = size_;
    resumeRow_ = nextRow;
    resumeState_ = st;
}

// dst needs room for Size() bytes; those appended after the last boundary are left out.
void KeptCode::CopyTo(BYTE* dst) const {
    size_t left = rowEnd_;
    for (const Segment& segment : segments_) {
        const size_t take = segment.used < left ? segment.used : left;
        std::memcpy(dst, segment.bytes.get(), take);
        dst += take;
        left -= take;
    }
}

void PublishKeptCode(std::unique_ptr<KeptCode> kept) {
    // Declared outside the locked block, so the replaced picture is freed after the lock is
    // released.
    std::unique_ptr<KeptCode> old;
    {
        const std::lock_guard<std::mutex> lock(g_keptLock);
        old = std::move(g_kept);
        g_kept = std::move(kept);
    }
}

std::unique_ptr<KeptCode> TakeKeptCode(const PictureKey& key) {
    const std::lock_guard<std::mutex> lock(g_keptLock);
    // A mismatch leaves the kept picture in place; a match empties the slot, so a second taker
    // gets null.
    if (!g_kept || !(g_kept->Key() == key)) return nullptr;
    return std::move(g_kept);
}

void DropKeptCode() { PublishKeptCode(nullptr); }

}  // namespace jpeg
