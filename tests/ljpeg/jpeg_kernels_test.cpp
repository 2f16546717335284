// The encoder's kernels (the widest vector unit, the baseline vector unit, plain arrays) give the same
// bytes: each is chosen on some processor or compiler, and the pictures here reach every depth,
// sampling and edge, and the extreme samples where a lane could overflow.
#include <vector>

#include <gtest/gtest.h>

#include "ljpeg/jpeg_encoder.h"
#include "ljpeg/jpeg_fixture.h"

using namespace jpegtest;

namespace {

// A write pass alone into a roomy buffer: nothing kept, every block transformed by `kernel`.
std::vector<BYTE> EncodeWith(const std::vector<BYTE>& bits, const Picture& pic, int bpp, int quality, int sampling,
                             jpeg::Kernel kernel) {
    JpegEncodeInfo rec = Record(bits, pic.w, pic.h, bpp, quality, sampling, 1);
    std::vector<BYTE> out(200000 + size_t(pic.w) * pic.h * 8);
    rec.pvDst = out.data();
    rec.cbDst = DWORD(out.size());
    const jpeg::EncoderOptions options{0, kernel};
    EXPECT_EQ(jpeg::EncodeStart(&rec, JpegWritePass, options), 0);
    out.resize(rec.cbDst);
    return out;
}

// Every sample 0 or 255 at random: the largest coefficients, of either sign.
Picture Extremes(DWORD w, DWORD h, int channels) {
    Picture p = MakePicture(w, h, channels);
    unsigned lcg = 99;
    for (BYTE& v : p.px) {
        lcg = lcg * 1103515245u + 12345;
        v = (lcg >> 17) & 1 ? 255 : 0;
    }
    return p;
}

}  // namespace

TEST(JpegKernels, EveryKernelGivesTheSameBytes) {
    struct Case { const char* what; Picture pic; int quality; };
    const Case kCases[] = {
        {"shading, 300 x 37", MakePicture(300, 37, 3, 6), 90},
        {"extremes, 70 x 19", Extremes(70, 19, 3), 100},
        {"extremes, 64 x 16", Extremes(64, 16, 3), 1},
        {"one pixel", MakePicture(1, 1, 3, 2), 75},
    };
    for (const Case& c : kCases)
        for (int bpp : {8, 16, 24, 32})
            for (int sampling : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message() << c.what << ", " << bpp << " bits, sampling " << sampling);
                Picture pic = c.pic;
                if (bpp == 8) {
                    pic.channels = 1;
                    pic.px.resize(size_t(pic.w) * pic.h);
                }
                const std::vector<BYTE> bits = ToBitmap(pic, bpp, true);
                const std::vector<BYTE> plain = EncodeWith(bits, pic, bpp, c.quality, sampling, jpeg::Kernel::Plain);
                ASSERT_GT(plain.size(), 2u);
                for (jpeg::Kernel k : {jpeg::Kernel::Vector, jpeg::Kernel::Best}) {
                    const std::vector<BYTE> jpg = EncodeWith(bits, pic, bpp, c.quality, sampling, k);
                    EXPECT_EQ(jpg, plain) << "kernel " << int(k) << ": " << Diff(jpg, plain);
                }
            }
}
