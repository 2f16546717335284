// Jpeg_EncodeStart with records made of the input: any sizes, depths, qualities, samplings, orders,
// modes, source sizes and capacities. Source and destination are allocated to exactly the sizes the
// record gives, so any read or write past them is caught; the size pass must equal the write pass.
// Now and then the picture goes again through another kernel with little of the size pass's code
// kept for the write pass, which must give the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ljpeg/jpeg_encode.h"
#include "ljpeg/jpeg_encoder.h"

namespace {

struct Input {
    const uint8_t* p;
    size_t n;
    uint32_t Take(int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v = v << 8 | (n ? (--n, *p++) : 0);
        return v;
    }
};

constexpr WORD kDepths[] = {8, 16, 24, 32};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    const uint32_t flags = in.Take(1);
    JpegEncodeInfo rec{};
    // Mostly small pictures, which encode quickly; now and then any 32-bit side.
    rec.nWidth = INT(flags & 1 ? in.Take(4) : 1 + in.Take(1) % 96);
    rec.nHeight = INT(flags & 2 ? in.Take(4) : 1 + in.Take(1) % 96);
    const uint32_t depth = in.Take(1);
    rec.nBitsPerPixel = depth < 240 ? kDepths[depth % 4] : WORD(depth);
    rec.bQuality = BYTE(in.Take(1));
    rec.bSampling = BYTE(in.Take(1) % 4);
    rec.bSwapRB = BYTE(in.Take(1));
    const BYTE mode = flags & 4 ? BYTE(in.Take(1)) : BYTE((flags >> 3) & 1);
    rec.nStride = INT(in.Take(4));

    // The source: as many bytes as the rows need, fewer by what the input says, at most 4 MB.
    const uint64_t stride = (uint64_t(uint32_t(rec.nWidth)) * rec.nBitsPerPixel + 31) / 32 * 4;
    uint64_t need = stride * uint32_t(rec.nHeight);
    const uint32_t shortBy = flags & 16 ? in.Take(2) : 0;
    need = need > shortBy ? need - shortBy : 0;
    if (need > (4u << 20)) need = 4u << 20;
    std::unique_ptr<BYTE[]> src(need ? new BYTE[need] : nullptr);
    const size_t given = need < in.n ? size_t(need) : in.n;
    if (need) {
        std::memset(src.get(), 0x5A, size_t(need));
        std::memcpy(src.get(), in.p, given);
    }
    in.p += given;
    in.n -= given;
    rec.pvSrc = src.get();
    rec.cbSrc = flags & 32 ? -INT(need) : INT(need);

    rec.cbDst = 0xDEADBEEF;   // no capacity in a size pass; a null destination has none in a write pass
    const JpegEncodeInfo before = rec;
    const WORD counted = Jpeg_EncodeStart(&rec, JpegEncodeMode(mode));
    if (counted == kJpegBadSize || counted == kJpegBadParameter || counted == kJpegBadDepth) {
        if (std::memcmp(&rec, &before, sizeof rec) != 0) std::abort();   // a refusal keeps the record
        return 0;
    }
    if (counted) {
        if (rec.cbDst != 0) std::abort();   // an encoding failure reports size 0
        return 0;
    }
    if (mode != JpegSizePass) return 0;   // a write pass into no buffer cannot succeed
    const DWORD cb = rec.cbDst;
    // The exact capacity succeeds with the counted length, a smaller one (as the input says) fails.
    const DWORD less = flags & 64 ? 1 + in.Take(2) % cb : 0;
    std::unique_ptr<BYTE[]> dst(new BYTE[cb - less]);
    rec.pvDst = dst.get();
    rec.cbDst = cb - less;
    const WORD written = Jpeg_EncodeStart(&rec, JpegWritePass);
    if (less ? (written == 0 || rec.cbDst != 0) : (written != 0 || rec.cbDst != cb)) std::abort();
    if (less || !(flags & 128)) return 0;

    const jpeg::EncoderOptions options{in.Take(2), jpeg::Kernel(in.Take(1) % 3)};
    JpegEncodeInfo again = before;
    if (jpeg::EncodeStart(&again, JpegSizePass, options) != 0 || again.cbDst != cb) std::abort();
    std::unique_ptr<BYTE[]> other(new BYTE[cb]);
    again.pvDst = other.get();
    if (jpeg::EncodeStart(&again, JpegWritePass, options) != 0 || again.cbDst != cb) std::abort();
    if (std::memcmp(other.get(), dst.get(), cb) != 0) std::abort();
    return 0;
}
