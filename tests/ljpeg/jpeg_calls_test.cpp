// Jpeg_EncodeStart as the renderer calls it: the refusals, the two passes and their sizes, the bounds
// of the destination and of the source, and the record's fields that the encoder reads or ignores.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "ljpeg/jpeg_fixture.h"

using namespace jpegtest;

namespace {

bool SameRecord(const JpegEncodeInfo& a, const JpegEncodeInfo& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(JpegCalls, RefusalsComeInTheirOrderAndKeepTheRecord) {
    const Picture pic = MakePicture(8, 8, 3);
    const std::vector<BYTE> bits = ToBitmap(pic, 24, true);
    struct Case { const char* what; void (*spoil)(JpegEncodeInfo&); BYTE mode; WORD status; };
    const Case kCases[] = {
        {"width 0",                     [](JpegEncodeInfo& r) { r.nWidth = 0; },                     1, 0x2030},
        {"height 0",                    [](JpegEncodeInfo& r) { r.nHeight = 0; },                    0, 0x2030},
        {"width above 16 bits",         [](JpegEncodeInfo& r) { r.nWidth = 65536; },                 1, 0x2030},
        {"height above 16 bits",        [](JpegEncodeInfo& r) { r.nHeight = 70000; },                0, 0x2030},
        {"width with the top bit set",  [](JpegEncodeInfo& r) { r.nWidth = -8; },                    1, 0x2030},
        {"quality 0",                   [](JpegEncodeInfo& r) { r.bQuality = 0; },                   1, 0x2F00},
        {"quality 101",                 [](JpegEncodeInfo& r) { r.bQuality = 101; },                 0, 0x2F00},
        {"sampling 3",                  [](JpegEncodeInfo& r) { r.bSampling = 3; },                  1, 0x2F00},
        {"sampling 3 at 8 bits",        [](JpegEncodeInfo& r) { r.bSampling = 3; r.nBitsPerPixel = 8; }, 1, 0x2F00},
        {"12 bits per pixel",           [](JpegEncodeInfo& r) { r.nBitsPerPixel = 12; },             1, 0x21A0},
        {"0 bits per pixel",            [](JpegEncodeInfo& r) { r.nBitsPerPixel = 0; },              0, 0x21A0},
        {"mode 2",                      [](JpegEncodeInfo&) {},                                      2, 0x2F00},
        {"mode 255",                    [](JpegEncodeInfo&) {},                                      255, 0x2F00},
        // The order: size before quality before depth before mode.
        {"size and quality",            [](JpegEncodeInfo& r) { r.nHeight = 0; r.bQuality = 0; },    1, 0x2030},
        {"quality and depth",           [](JpegEncodeInfo& r) { r.bQuality = 200; r.nBitsPerPixel = 1; }, 1, 0x2F00},
        {"depth and mode",              [](JpegEncodeInfo& r) { r.nBitsPerPixel = 4; },              7, 0x21A0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        JpegEncodeInfo rec = Record(bits, pic.w, pic.h, 24, 75, 0, 1);
        BYTE dst[64];
        rec.pvDst = dst;
        rec.cbDst = 0x1234;   // neither a capacity that fits nor the size a success would leave
        c.spoil(rec);
        const JpegEncodeInfo before = rec;
        ASSERT_NE(Encoder(), nullptr);
        EXPECT_EQ(Encoder()(&rec, JpegEncodeMode(c.mode)), c.status);
        EXPECT_TRUE(SameRecord(rec, before));
    }
}

TEST(JpegCalls, SizePassEqualsWritePassForEveryDepthAndSampling) {
    const Picture colour = MakePicture(37, 21, 3, 4), grey = MakePicture(37, 21, 1, 4);
    for (int bpp : {8, 16, 24, 32})
        for (int sampling : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << bpp << " bits, sampling " << sampling);
            const Picture& pic = bpp == 8 ? grey : colour;
            const std::vector<BYTE> bits = ToBitmap(pic, bpp, true);
            const std::vector<BYTE> jpg = EncodeBoth(Record(bits, pic.w, pic.h, bpp, 60, sampling, 1));
            ASSERT_FALSE(jpg.empty());
            EXPECT_EQ(jpg[0], 0xFF);
            EXPECT_EQ(jpg.back(), 0xD9);
            // A roomier buffer holds the same bytes and reports their number, not its capacity.
            std::vector<BYTE> roomy(jpg.size() + 100, 0xA5);
            JpegEncodeInfo rec = Record(bits, pic.w, pic.h, bpp, 60, sampling, 1);
            rec.pvDst = roomy.data();
            rec.cbDst = DWORD(roomy.size());
            ASSERT_EQ(Encoder()(&rec, JpegWritePass), 0);
            EXPECT_EQ(rec.cbDst, jpg.size());
            EXPECT_EQ(std::vector<BYTE>(roomy.begin(), roomy.begin() + long(jpg.size())), jpg);
        }
}

TEST(JpegCalls, TheSizePassNeitherReadsNorWritesTheDestination) {
    const Picture pic = MakePicture(20, 20, 3);
    const std::vector<BYTE> bits = ToBitmap(pic, 24, true);
    JpegEncodeInfo rec = Record(bits, pic.w, pic.h, 24, 75, 1, 1);
    std::vector<BYTE> dst(16, 0xA5);
    rec.pvDst = dst.data();
    rec.cbDst = 3;   // a capacity no stream fits in: the size pass does not look at it
    ASSERT_EQ(Encoder()(&rec, JpegSizePass), 0);
    EXPECT_EQ(rec.cbDst, EncodeBoth(Record(bits, pic.w, pic.h, 24, 75, 1, 1)).size());
    EXPECT_EQ(dst, std::vector<BYTE>(16, 0xA5));
}

// Every capacity short of the counted size fails with the status of the part that did not fit,
// writes nothing past the capacity, and leaves size 0 in the record. Lengths from the stream's layout.
TEST(JpegCalls, EveryShortCapacityFailsWithThePartThatDidNotFit) {
    struct Image { const char* what; Picture pic; int bpp; };
    const Image kImages[] = {{"colour 1 x 1", MakePicture(1, 1, 3), 24}, {"grey 9 x 3", MakePicture(9, 3, 1), 8}};
    for (const Image& img : kImages) {
        SCOPED_TRACE(img.what);
        const std::vector<BYTE> bits = ToBitmap(img.pic, img.bpp, true);
        const JpegEncodeInfo base = Record(bits, img.pic.w, img.pic.h, img.bpp, 75, 0, 1);
        const size_t size = EncodeBoth(base).size();
        ASSERT_GT(size, 0u);
        const size_t comps = img.bpp == 8 ? 1 : 3;
        // SOI, APP0, DHT, DQT, SOF0, SOS: marker plus length field plus body.
        struct Part { size_t end; WORD status; };
        std::vector<Part> parts;
        size_t end = 2;
        parts.push_back({end, 0x2005});
        parts.push_back({end += 18, 0x2095});
        parts.push_back({end += comps == 1 ? 212 : 420, 0x2045});
        parts.push_back({end += comps == 1 ? 69 : 134, 0x2055});
        parts.push_back({end += 2 + 8 + 3 * comps, 0x2075});
        parts.push_back({end += 2 + 6 + 2 * comps, 0x2085});
        for (size_t cap = 0; cap < size; ++cap) {
            SCOPED_TRACE(testing::Message() << "capacity " << cap << " of " << size);
            // Counted first, as the renderer does: what the size pass keeps does not fit either.
            JpegEncodeInfo counted = base;
            ASSERT_EQ(Encoder()(&counted, JpegSizePass), 0);
            std::vector<BYTE> dst(cap + 32, 0xA5);
            JpegEncodeInfo rec = base;
            rec.pvDst = dst.data();
            rec.cbDst = DWORD(cap);
            const WORD status = Encoder()(&rec, JpegWritePass);
            if (cap >= size - 2) {
                EXPECT_EQ(status, 0x2005);   // only EOI is missing
            } else if (cap >= end) {
                EXPECT_TRUE(status == 0x2080 || status == 0x2085) << std::hex << status;
            } else {
                for (const Part& p : parts)
                    if (cap < p.end) {
                        EXPECT_EQ(status, p.status) << std::hex << status;
                        break;
                    }
            }
            EXPECT_EQ(rec.cbDst, 0u);
            EXPECT_EQ(std::vector<BYTE>(dst.begin() + long(cap), dst.end()), std::vector<BYTE>(32, 0xA5));
        }
    }
}

TEST(JpegCalls, ANullDestinationHoldsNothing) {
    const Picture pic = MakePicture(4, 4, 3);
    const std::vector<BYTE> bits = ToBitmap(pic, 24, true);
    JpegEncodeInfo rec = Record(bits, pic.w, pic.h, 24, 75, 0, 1);
    rec.pvDst = nullptr;
    rec.cbDst = 100000;
    EXPECT_EQ(Encoder()(&rec, JpegWritePass), 0x2005);
    EXPECT_EQ(rec.cbDst, 0u);
}

// A source row whose bytes pass the source size fails the scan before it is read. The first MCU row
// reads the top row, which is the last in memory.
TEST(JpegCalls, ASourceShortOfItsLastRowFails) {
    struct Case { const char* what; DWORD w, h; int bpp; long shortBy; WORD status; };
    const Case kCases[] = {
        {"16 wide at 24 bits, a byte short", 16, 5, 24, 1, 0x2085},
        {"grey, a byte short", 8, 9, 8, 1, 0x2085},
        {"3 wide at 24 bits, the last row's padding missing", 3, 4, 24, 3, 0},
        {"3 wide at 24 bits, a pixel byte missing", 3, 4, 24, 4, 0x2085},
        {"no source bytes at all", 16, 16, 32, 16 * 16 * 4, 0x2085},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const Picture pic = MakePicture(c.w, c.h, c.bpp == 8 ? 1 : 3);
        const std::vector<BYTE> bits = ToBitmap(pic, c.bpp, true);
        const std::vector<BYTE> shortBits(bits.begin(), bits.end() - c.shortBy);
        for (JpegEncodeMode mode : {JpegSizePass, JpegWritePass}) {
            JpegEncodeInfo rec = Record(shortBits, c.w, c.h, c.bpp, 75, 0, 1);
            std::vector<BYTE> dst(100000);
            rec.pvDst = dst.data();
            rec.cbDst = DWORD(dst.size());
            EXPECT_EQ(Encoder()(&rec, mode), c.status);
            if (c.status) {
                EXPECT_EQ(rec.cbDst, 0u);
            }
        }
    }
}

// The largest sides fit the frame header; offsets into the source beyond 4 GB are computed as such,
// so a picture of 65535 x 65535 over a small source fails instead of reading a wrapped-around row.
TEST(JpegCalls, SidesUpTo65535AreCarriedAndLargeOffsetsBounded) {
    std::vector<BYTE> wide(65536, 0x80), tall(4 * 65535, 0x40);
    struct Case { DWORD w, h; std::vector<BYTE>* bits; };
    for (const Case& c : {Case{65535, 1, &wide}, Case{1, 65535, &tall}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const std::vector<BYTE> jpg = EncodeBoth(Record(*c.bits, c.w, c.h, 8, 50, 0, 0));
        const auto segs = Segments(jpg);
        const Segment* sof = Find(segs, 0xC0);
        ASSERT_NE(sof, nullptr);
        EXPECT_EQ(sof->body[1] << 8 | sof->body[2], int(c.h));
        EXPECT_EQ(sof->body[3] << 8 | sof->body[4], int(c.w));
    }
    std::vector<BYTE> small(1 << 20, 0);
    JpegEncodeInfo rec = Record(small, 65535, 65535, 32, 50, 0, 1);
    EXPECT_EQ(Encoder()(&rec, JpegSizePass), 0x2085);
}

// The stride field is not read (rows are 32-bit aligned), and a negative size, as the renderer
// writes it for a surface used in place, bounds the source by its magnitude.
TEST(JpegCalls, StrideFieldAndSignOfTheSizeChangeNothing) {
    const Picture pic = MakePicture(23, 19, 3);
    const std::vector<BYTE> bits = ToBitmap(pic, 24, true);
    const std::vector<BYTE> expected = EncodeBoth(Record(bits, pic.w, pic.h, 24, 80, 0, 1));
    ASSERT_FALSE(expected.empty());
    const INT stride = INT(Stride(pic.w, 24)), size = INT(bits.size());
    struct Case { INT stride, size; WORD status; };
    // 23 pixels take 69 of the 72 bytes of a row: 4 bytes less cuts the top row's last pixel.
    for (const Case& c : {Case{-stride, -size, 0}, Case{0, size, 0}, Case{7, size, 0}, Case{-stride, -(size - 4), 0x2085}}) {
        SCOPED_TRACE(testing::Message() << "stride " << c.stride << ", size " << c.size);
        JpegEncodeInfo rec = Record(bits, pic.w, pic.h, 24, 80, 0, 1);
        rec.nStride = c.stride;
        rec.cbSrc = c.size;
        if (c.status) {
            EXPECT_EQ(Encoder()(&rec, JpegSizePass), c.status);
            continue;
        }
        const std::vector<BYTE> jpg = EncodeBoth(rec);
        EXPECT_EQ(jpg, expected) << Diff(jpg, expected);
    }
}

// Both pixel orders and every depth of the same picture give the same bytes: 32 bits ignore the fourth
// byte, 16 bits widen 5-bit fields (so the picture is first cut to 5 bits), any order other than 1
// is red first.
TEST(JpegCalls, PixelOrdersAndDepthsOfOnePictureGiveTheSameBytes) {
    Picture pic = MakePicture(33, 17, 3, 9);
    for (BYTE& v : pic.px) v &= 0xF8;
    for (int sampling : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "sampling " << sampling);
        const std::vector<BYTE> expected = Encode(pic, 24, 85, sampling, false);
        ASSERT_FALSE(expected.empty());
        struct Case { int bpp; bool blueFirst; int order; BYTE filler; };
        const Case kCases[] = {{24, true, 1, 0}, {24, false, 2, 0}, {24, false, 255, 0}, {32, true, 1, 0xEE},
                               {32, false, 0, 0x11}, {16, true, 1, 0}, {16, false, 0, 0}};
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message() << c.bpp << " bits, order " << c.order);
            const std::vector<BYTE> bits = ToBitmap(pic, c.bpp, c.blueFirst, c.filler);
            const std::vector<BYTE> jpg = EncodeBoth(Record(bits, pic.w, pic.h, c.bpp, 85, sampling, c.order));
            EXPECT_EQ(jpg, expected) << Diff(jpg, expected);
        }
    }
}

// A 16-bit pixel's top bit is not part of the colour.
TEST(JpegCalls, TheTopBitOfA16BitPixelIsIgnored) {
    const Picture pic = MakePicture(16, 16, 3, 2);
    std::vector<BYTE> bits = ToBitmap(pic, 16, true);
    const std::vector<BYTE> expected = EncodeBoth(Record(bits, pic.w, pic.h, 16, 75, 2, 1));
    for (size_t i = 1; i < bits.size(); i += 2) bits[i] |= 0x80;
    EXPECT_EQ(EncodeBoth(Record(bits, pic.w, pic.h, 16, 75, 2, 1)), expected);
}
