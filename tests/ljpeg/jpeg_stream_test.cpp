// The stream the encoder writes: its segments in order, the components and sampling it declares,
// the MCUs it pads at the edges, and the quality-scaled tables.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ljpeg/jpeg_fixture.h"

using namespace jpegtest;

namespace {

std::vector<BYTE> Markers(const std::vector<Segment>& segs) {
    std::vector<BYTE> m;
    for (const Segment& s : segs) m.push_back(s.marker);
    return m;
}

// A picture whose every pixel is (x, y) of `src` with x and y limited to the source's size.
Picture Replicated(const Picture& src, DWORD w, DWORD h) {
    Picture p{w, h, src.channels, std::vector<BYTE>(size_t(w) * h * src.channels)};
    for (DWORD y = 0; y < h; ++y)
        for (DWORD x = 0; x < w; ++x)
            for (int c = 0; c < src.channels; ++c)
                p.px[(size_t(y) * w + x) * src.channels + c] = src.at(x < src.w ? x : src.w - 1, y < src.h ? y : src.h - 1, c);
    return p;
}

}  // namespace

TEST(JpegStream, OnePixelAtFourTwoZeroIsOneFullMcuInTheStandardSegments) {
    Picture pic{1, 1, 3, {200, 40, 90}};
    const std::vector<BYTE> jpg = Encode(pic, 24, 90, 0);
    const auto segs = Segments(jpg);
    EXPECT_EQ(Markers(segs), (std::vector<BYTE>{0xD8, 0xE0, 0xC4, 0xDB, 0xC0, 0xDA}));
    ASSERT_EQ(segs.size(), 6u);
    const std::vector<BYTE> kApp0 = {'J', 'F', 'I', 'F', 0, /* 1.01 */ 1, 1, /* units */ 0, /* density 1 x 1 */ 0, 1, 0, 1,
                                     /* no thumbnail */ 0, 0};
    EXPECT_EQ(segs[1].body, kApp0);
    EXPECT_EQ(segs[2].body.size() + 2, 418u);   // the length field counts itself
    EXPECT_EQ(segs[3].body.size() + 2, 132u);
    const std::vector<BYTE> kSof0 = {8, /* height */ 0, 1, /* width */ 0, 1, 3, /* Y 2x2 table 0 */ 1, 0x22, 0,
                                     /* Cb */ 2, 0x11, 1, /* Cr */ 3, 0x11, 1};
    EXPECT_EQ(segs[4].body, kSof0);
    const std::vector<BYTE> kSos = {3, 1, 0x00, 2, 0x11, 3, 0x11, /* Ss Se AhAl */ 0, 63, 0};
    EXPECT_EQ(segs[5].body, kSos);
    EXPECT_EQ(jpg[jpg.size() - 2], 0xFF);
    EXPECT_EQ(jpg.back(), 0xD9);

    // The MCU holds 256 copies of the pixel: the same data as a 16 x 16 picture of that colour.
    const std::vector<BYTE> full = Encode(Replicated(pic, 16, 16), 24, 90, 0);
    EXPECT_EQ(ScanData(jpg), ScanData(full));
    EXPECT_FALSE(ScanData(jpg).empty());

    Decoded d;
    std::string why;
    ASSERT_TRUE(Decode(jpg, &d, &why)) << why;
    ASSERT_EQ(d.px.size(), 3u);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(d.px[c], pic.px[c], 4) << "channel " << c;
}

// Columns past the width repeat the row's last pixel and rows past the height the last row: the
// coded data of 17 x 9 at 4:2:2 (2 MCUs of 16 x 8 per row, 2 MCU rows) is that of the 32 x 16
// picture so extended.
TEST(JpegStream, EdgeMcusRepeatTheLastColumnAndRow) {
    struct Case { DWORD w, h; int sampling, bpp; BYTE yFactors; };
    const Case kCases[] = {{17, 9, 1, 24, 0x21}, {17, 9, 0, 32, 0x22}, {9, 17, 2, 16, 0x11}, {13, 3, 2, 8, 0x11}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " sampling " << c.sampling << " at " << c.bpp);
        const int mcuW = c.bpp == 8 || c.sampling == 2 ? 8 : 16, mcuH = c.bpp == 8 || c.sampling != 0 ? 8 : 16;
        const Picture pic = MakePicture(c.w, c.h, c.bpp == 8 ? 1 : 3, 5);
        const Picture padded = Replicated(pic, (c.w + mcuW - 1) / mcuW * mcuW, (c.h + mcuH - 1) / mcuH * mcuH);
        const std::vector<BYTE> jpg = Encode(pic, c.bpp, 75, c.sampling);
        const std::vector<BYTE> ref = Encode(padded, c.bpp, 75, c.sampling);
        EXPECT_EQ(ScanData(jpg), ScanData(ref)) << Diff(ScanData(jpg), ScanData(ref));
        const auto segs = Segments(jpg);
        const Segment* sof = Find(segs, 0xC0);
        ASSERT_NE(sof, nullptr);
        EXPECT_EQ(sof->body[1] << 8 | sof->body[2], int(c.h));
        EXPECT_EQ(sof->body[3] << 8 | sof->body[4], int(c.w));
        EXPECT_EQ(sof->body[7], c.yFactors);
    }
}

TEST(JpegStream, GreyIgnoresSamplingAndPixelOrder) {
    const Picture pic = MakePicture(21, 11, 1, 3);
    const std::vector<BYTE> bits = ToBitmap(pic, 8, false);
    const std::vector<BYTE> expected = EncodeBoth(Record(bits, pic.w, pic.h, 8, 70, 2, 1));
    const auto segs = Segments(expected);
    EXPECT_EQ(Markers(segs), (std::vector<BYTE>{0xD8, 0xE0, 0xC4, 0xDB, 0xC0, 0xDA}));
    ASSERT_EQ(segs.size(), 6u);
    EXPECT_EQ(segs[2].body.size() + 2, 210u);
    EXPECT_EQ(segs[3].body.size() + 2, 67u);
    EXPECT_EQ(segs[4].body, (std::vector<BYTE>{8, 0, 11, 0, 21, 1, /* grey */ 1, 0x11, 0}));
    EXPECT_EQ(segs[5].body, (std::vector<BYTE>{1, 1, 0x00, 0, 63, 0}));
    for (int sampling : {0, 1, 2})
        for (int order : {0, 1, 9}) {
            SCOPED_TRACE(testing::Message() << "sampling " << sampling << ", order " << order);
            const std::vector<BYTE> jpg = EncodeBoth(Record(bits, pic.w, pic.h, 8, 70, sampling, order));
            EXPECT_EQ(jpg, expected) << Diff(jpg, expected);
        }
}

// The DQT values as a decoder reads them (natural order), at the qualities that show the scaling rule.
TEST(JpegStream, QualityScalesTheTables) {
    const Picture pic = MakePicture(8, 8, 3);
    struct Case { int quality; unsigned lumaDc, chromaDc, lumaLast, all; };
    const Case kCases[] = {
        {50, 16, 17, 99, 0},     // the standard's tables unchanged
        {100, 1, 1, 1, 1},       // scale 0: every value becomes 1
        {1, 255, 255, 255, 255}, // scale 5000: every value is limited to 255
        {75, 8, 9, 50, 0},       // scale 50: (16 x 50 + 50) / 100 = 8
        {25, 32, 34, 198, 0},    // scale 200
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "quality " << c.quality);
        Decoded d;
        std::string why;
        ASSERT_TRUE(Decode(Encode(pic, 24, c.quality, 2), &d, &why)) << why;
        ASSERT_EQ(d.quantCount, 2);
        EXPECT_EQ(d.quant[0][0], c.lumaDc);
        EXPECT_EQ(d.quant[1][0], c.chromaDc);
        EXPECT_EQ(d.quant[0][63], c.lumaLast);
        for (int t = 0; t < 2 && c.all; ++t)
            for (int k = 0; k < 64; ++k) EXPECT_EQ(d.quant[t][k], c.all) << "table " << t << " value " << k;
    }
}

TEST(JpegStream, SamplingIsDeclaredAsAsked) {
    const Picture pic = MakePicture(40, 24, 3);
    struct Case { int sampling; int yh, yv; };
    for (const Case& c : {Case{0, 2, 2}, Case{1, 2, 1}, Case{2, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << "sampling " << c.sampling);
        Decoded d;
        std::string why;
        ASSERT_TRUE(Decode(Encode(pic, 24, 75, c.sampling), &d, &why)) << why;
        EXPECT_EQ(d.comps, 3);
        EXPECT_EQ(d.hs[0], c.yh);
        EXPECT_EQ(d.vs[0], c.yv);
        EXPECT_EQ(d.hs[1] * 16 + d.vs[1], 0x11);
        EXPECT_EQ(d.hs[2] * 16 + d.vs[2], 0x11);
    }
}

// The first row in memory is the bottom of the picture: a bitmap whose first memory row is dark
// decodes with a dark last row.
TEST(JpegStream, TheFirstRowInMemoryIsTheBottomRow) {
    Picture pic = MakePicture(16, 16, 3);
    for (BYTE& v : pic.px) v = 250;
    for (DWORD x = 0; x < 16; ++x)
        for (int c = 0; c < 3; ++c) pic.px[(15 * 16 + x) * 3 + c] = 0;   // bottom row, top-down index 15
    Decoded d;
    std::string why;
    ASSERT_TRUE(Decode(Encode(pic, 24, 95, 2), &d, &why)) << why;
    EXPECT_LT(d.px[(15 * 16 + 8) * 3], 40);
    EXPECT_GT(d.px[(0 * 16 + 8) * 3], 210);
}
