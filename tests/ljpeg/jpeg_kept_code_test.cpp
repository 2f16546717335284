// The size pass keeps its code for the write pass that follows it. The write pass must give the bytes
// it gives alone, whatever part was kept, and must not take code kept for another record or for
// pixels changed since; calls on different threads must not take each other's code.
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ljpeg/jpeg_encoder.h"
#include "ljpeg/jpeg_fixture.h"

using namespace jpegtest;

namespace {

constexpr DWORD kWidth = 611, kHeight = 75;   // 5 MCU rows at 4:2:0, the last one short

WORD Call(JpegEncodeInfo& rec, JpegEncodeMode mode, size_t keptLimit = jpeg::kKeptCodeLimit) {
    return jpeg::EncodeStart(&rec, mode, jpeg::EncoderOptions{keptLimit, jpeg::Kernel::Best});
}

// A write pass into a roomy buffer; with limit 0 it takes no kept code and is the reference.
std::vector<BYTE> Write(JpegEncodeInfo rec, size_t keptLimit = jpeg::kKeptCodeLimit) {
    std::vector<BYTE> out(4 << 20);
    rec.pvDst = out.data();
    rec.cbDst = DWORD(out.size());
    EXPECT_EQ(Call(rec, JpegWritePass, keptLimit), 0);
    out.resize(rec.cbDst);
    return out;
}
std::vector<BYTE> WriteAlone(const JpegEncodeInfo& rec) { return Write(rec, 0); }

// The protocol with `keptLimit`; the bytes of the write pass into exactly the counted size.
std::vector<BYTE> BothPasses(JpegEncodeInfo rec, size_t keptLimit) {
    rec.pvDst = nullptr;
    rec.cbDst = 0;
    EXPECT_EQ(Call(rec, JpegSizePass, keptLimit), 0);
    std::vector<BYTE> out(rec.cbDst);
    rec.pvDst = out.data();
    EXPECT_EQ(Call(rec, JpegWritePass, keptLimit), 0);
    EXPECT_EQ(rec.cbDst, out.size());
    return out;
}

}  // namespace

// Nothing kept, the first row only, part of a row (only whole rows are kept), all but the last row,
// and everything: the write pass copies what was kept and codes the rest, with the same result.
TEST(JpegKeptCode, TheWritePassGivesItsOwnBytesWhateverWasKept) {
    const Picture pic = MakePicture(kWidth, kHeight, 3, 8);
    for (int sampling : {0, 2}) {
        const std::vector<BYTE> bits = ToBitmap(pic, 24, true);
        const JpegEncodeInfo rec = Record(bits, kWidth, kHeight, 24, 92, sampling, 1);
        const std::vector<BYTE> alone = WriteAlone(rec);
        const size_t code = alone.size() - 620;   // about the scan's length
        for (size_t limit : {size_t(1), code / 5, code / 5 + 7, code / 2, code - code / 8, code + 1000, jpeg::kKeptCodeLimit}) {
            SCOPED_TRACE(testing::Message() << "sampling " << sampling << ", limit " << limit << " of " << code);
            const std::vector<BYTE> jpg = BothPasses(rec, limit);
            EXPECT_EQ(jpg, alone) << Diff(jpg, alone);
        }
    }
}

// A changed byte anywhere in the pixels (the first, the last, one in the middle of the first row the
// scan reads) makes the write pass code the picture as it is now; padding bytes are no pixels.
TEST(JpegKeptCode, PixelsChangedAfterTheSizePassAreCodedAsTheyAreNow) {
    const Picture pic = MakePicture(kWidth, kHeight, 3, 3);
    const size_t stride = Stride(kWidth, 24), top = size_t(kHeight - 1) * stride;
    struct Case { const char* what; size_t offset; bool pixel; };
    const Case kCases[] = {{"first byte", 0, true},
                           {"last pixel byte", top + kWidth * 3 - 1, true},
                           {"middle of the top row", top + 700, true},
                           {"padding of a row", stride - 1, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> bits = ToBitmap(pic, 24, true);
        const JpegEncodeInfo rec = Record(bits, kWidth, kHeight, 24, 80, 0, 1);
        const std::vector<BYTE> before = WriteAlone(rec);
        JpegEncodeInfo counted = rec;
        ASSERT_EQ(Call(counted, JpegSizePass), 0);
        bits[c.offset] ^= 0x40;
        const std::vector<BYTE> after = Write(rec);
        EXPECT_EQ(after, WriteAlone(rec));
        EXPECT_EQ(after != before, c.pixel);
    }
}

// Code kept for one record is not taken by another that reads the same pixels differently.
TEST(JpegKeptCode, AnotherRecordDoesNotTakeTheKeptCode) {
    const Picture pic = MakePicture(64, 48, 3, 5);
    const std::vector<BYTE> bits = ToBitmap(pic, 24, true);
    const JpegEncodeInfo base = Record(bits, 64, 48, 24, 70, 0, 1);
    struct Case { const char* what; void (*change)(JpegEncodeInfo&); };
    const Case kCases[] = {
        {"quality", [](JpegEncodeInfo& r) { r.bQuality = 71; }},
        {"sampling", [](JpegEncodeInfo& r) { r.bSampling = 1; }},
        {"pixel order", [](JpegEncodeInfo& r) { r.bSwapRB = 0; }},
        {"depth", [](JpegEncodeInfo& r) { r.nBitsPerPixel = 16; r.nWidth = 32; }},
    };
    const std::vector<BYTE> own = WriteAlone(base);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        JpegEncodeInfo other = base;
        c.change(other);
        const std::vector<BYTE> expected = WriteAlone(other);
        ASSERT_NE(expected, own);
        JpegEncodeInfo counted = base;
        ASSERT_EQ(Call(counted, JpegSizePass), 0);
        EXPECT_EQ(Write(other), expected);
        EXPECT_EQ(Write(base), own);
    }
}

// Two threads, each with its own picture, each through both passes again and again: a write pass may
// find the other thread's code kept, and must leave it.
TEST(JpegKeptCode, CallsOnTwoThreadsKeepTheirOwnCode) {
    const Picture a = MakePicture(200, 40, 3, 1), b = MakePicture(200, 40, 3, 2);
    const std::vector<BYTE> bitsA = ToBitmap(a, 24, true), bitsB = ToBitmap(b, 24, true);
    const JpegEncodeInfo recA = Record(bitsA, 200, 40, 24, 85, 0, 1), recB = Record(bitsB, 200, 40, 24, 85, 0, 1);
    const std::vector<BYTE> wantA = WriteAlone(recA), wantB = WriteAlone(recB);
    int wrongA = 0, wrongB = 0;
    auto run = [](const JpegEncodeInfo& rec, const std::vector<BYTE>& want, int& wrong) {
        for (int i = 0; i < 40; ++i) {
            JpegEncodeInfo r = rec;
            if (Call(r, JpegSizePass) != 0 || r.cbDst != want.size()) {
                ++wrong;
                continue;
            }
            std::vector<BYTE> out(r.cbDst);
            r.pvDst = out.data();
            if (Call(r, JpegWritePass) != 0 || out != want) ++wrong;
        }
    };
    std::thread ta(run, std::cref(recA), std::cref(wantA), std::ref(wrongA));
    std::thread tb(run, std::cref(recB), std::cref(wantB), std::ref(wrongB));
    ta.join();
    tb.join();
    EXPECT_EQ(wrongA, 0);
    EXPECT_EQ(wrongB, 0);
}
