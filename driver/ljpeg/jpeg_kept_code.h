// The size pass's entropy-coded data, kept for the write pass of the same picture that follows it, so
// that the picture is transformed once. What is kept is bounded: past the limit the size pass only
// counts, and the write pass copies what was kept and codes the rest itself from the last MCU row
// boundary kept. The write pass takes the kept data only for the same record over the same pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ljpeg/jpeg_huffman.h"
#include "ljpeg/jpeg_lanes.h"
#include "plat/types.h"

namespace jpeg {

// The most code one size pass keeps. A photograph on an A4 page at 600 dpi codes to 7 (4:2:0) to 11
// (4:4:4) megabytes at quality 95.
constexpr size_t kKeptCodeLimit = size_t(64) << 20;

// The fields of the record that decide the output, as the encoder reads them.
struct PictureKey {
    const BYTE* bits;
    uint64_t size;
    DWORD width, height;
    int bpp, quality, sampling;
    bool blueFirst;
    bool operator==(const PictureKey&) const = default;
};

// A digest of the source rows, to tell the picture the size pass saw from one changed since. Rows go
// in 128-byte blocks through 32 lanes of 32 bits, each lane a chain of steps that are one-to-one in
// its state, so that a single changed byte always changes the digest.
class SourceDigest {
public:
    explicit SourceDigest(Kernel kernel);
    void Add(const BYTE* p, size_t n);
    uint64_t Value() const;

    using BlocksFn = void (*)(uint32_t* lanes, const BYTE* p, size_t blocks);

private:
    BlocksFn blocks_;
    alignas(32) uint32_t lanes_[32];
    uint64_t length_ = 0;
};

class KeptCode {
public:
    KeptCode(const PictureKey& key, size_t limit) : key_(key), limit_(limit) {}

    // Size pass: the scan bytes of the MCU row in progress, then the end of that row.
    void Append(const BYTE* p, size_t n);
    void EndRow(DWORD nextRow, const EntropyState& st);
    void Finish(uint64_t digest, DWORD total) { digest_ = digest, total_ = total; }

    // Write pass: the scan bytes up to the start of ResumeRow, and the coder's state there.
    const PictureKey& Key() const { return key_; }
    uint64_t Digest() const { return digest_; }
    DWORD Total() const { return total_; }
    size_t Size() const { return rowEnd_; }
    DWORD ResumeRow() const { return resumeRow_; }
    const EntropyState& ResumeState() const { return resumeState_; }
    void CopyTo(BYTE* dst) const;

private:
    // Storage grows in segments, each twice the one before up to a megabyte, so that a small picture
    // takes little and a large one few allocations.
    struct Segment {
        std::unique_ptr<BYTE[]> bytes;
        size_t capacity, used;
    };
    static constexpr size_t kFirstSegment = size_t(16) << 10;
    static constexpr size_t kLargestSegment = size_t(1) << 20;
    bool Grow();

    PictureKey key_;
    size_t limit_;
    bool keeping_ = true;
    std::vector<Segment> segments_;
    size_t size_ = 0;     // bytes appended
    size_t rowEnd_ = 0;   // bytes up to the last row boundary
    DWORD resumeRow_ = 0;
    EntropyState resumeState_;
    uint64_t digest_ = 0;
    DWORD total_ = 0;
};

// One kept picture at a time, for whichever write pass asks for it first; a new size pass replaces it.
void PublishKeptCode(std::unique_ptr<KeptCode> kept);
std::unique_ptr<KeptCode> TakeKeptCode(const PictureKey& key);
void DropKeptCode();

}  // namespace jpeg
