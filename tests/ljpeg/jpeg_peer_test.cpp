// The encoder's output judged by libjpeg-turbo's programs: it decodes cleanly in djpeg and jpeginfo,
// its grey coded data equal cjpeg's, its colour coded data equal the library's from the same samples, its
// tables are cjpeg's, and its colour quality is cjpeg's.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ljpeg/jpeg_fixture.h"

using namespace jpegtest;

namespace {

class JpegPeer : public testsupport::StateTest {
protected:
    std::string Path(const std::string& name) const { return state_.dir() + "/" + name; }

    // cjpeg on the picture with `options`; its output, or nothing after a failed run.
    std::vector<BYTE> Cjpeg(const Picture& pic, const std::string& options) {
        const std::string in = Path(pic.channels == 1 ? "in.pgm" : "in.ppm"), out = Path("peer.jpg");
        WriteNetpbm(in, pic);
        std::remove(out.c_str());
        std::string log;
        const std::string cmd = "cjpeg " + options + " -outfile '" + out + "' '" + in + "' 2>&1";
        EXPECT_EQ(testsupport::run_command(cmd, &log), 0) << cmd << "\n" << log;
        return ReadFile(out);
    }
};

// Each Huffman table by class and id (bits and symbols), and each quantisation table by id, from
// however many DHT and DQT segments carry them.
struct Tables {
    std::map<int, std::vector<BYTE>> huff, quant;
};
Tables ReadTables(const std::vector<BYTE>& jpg) {
    Tables t;
    for (const Segment& s : Segments(jpg)) {
        size_t i = 0;
        if (s.marker == 0xC4)
            while (i + 17 <= s.body.size()) {
                size_t n = 0;
                for (int k = 1; k <= 16; ++k) n += s.body[i + k];
                if (i + 17 + n > s.body.size()) break;
                t.huff[s.body[i]] = std::vector<BYTE>(s.body.begin() + long(i) + 1, s.body.begin() + long(i + 17 + n));
                i += 17 + n;
            }
        if (s.marker == 0xDB)
            while (i + 65 <= s.body.size()) {
                t.quant[s.body[i]] = std::vector<BYTE>(s.body.begin() + long(i) + 1, s.body.begin() + long(i) + 65);
                i += 65;
            }
    }
    return t;
}

// The samples the encoder is to code, computed from the picture by the integer conversion and the
// truncating means it is specified with: Y at full resolution, Cb and Cr after downsampling.
struct Samples {
    DWORD w, h;          // luminance
    DWORD cw, ch;        // chroma
    std::vector<BYTE> y, cb, cr;
};

Samples SamplesOf(const Picture& p, int sampling) {
    Samples s{p.w, p.h, sampling == 2 ? p.w : p.w / 2, sampling == 0 ? p.h / 2 : p.h, {}, {}, {}};
    std::vector<int> cb(size_t(p.w) * p.h), cr(cb.size());
    for (DWORD y = 0; y < p.h; ++y)
        for (DWORD x = 0; x < p.w; ++x) {
            const int r = p.at(x, y, 0), g = p.at(x, y, 1), b = p.at(x, y, 2);
            s.y.push_back(BYTE((77 * r + 150 * g + 29 * b + 128) >> 8));
            cb[size_t(y) * p.w + x] = std::min(255, ((128 * b - 43 * r - 85 * g + 128) >> 8) + 128);
            cr[size_t(y) * p.w + x] = std::min(255, ((128 * r - 107 * g - 21 * b + 128) >> 8) + 128);
        }
    const DWORD sx = p.w / s.cw, sy = p.h / s.ch;
    for (DWORD y = 0; y < s.ch; ++y)
        for (DWORD x = 0; x < s.cw; ++x) {
            int sumB = 0, sumR = 0;
            for (DWORD j = 0; j < sy; ++j)
                for (DWORD i = 0; i < sx; ++i) {
                    sumB += cb[size_t(y * sy + j) * p.w + x * sx + i];
                    sumR += cr[size_t(y * sy + j) * p.w + x * sx + i];
                }
            const int shift = sx * sy == 4 ? 2 : sx * sy == 2 ? 1 : 0;
            s.cb.push_back(BYTE(sumB >> shift));
            s.cr.push_back(BYTE(sumR >> shift));
        }
    return s;
}

// The peer coding the samples it is given as they are: no conversion, no downsampling. Sides are
// whole MCUs, so that it pads nothing in its own way.
std::vector<BYTE> PeerFromSamples(const Samples& s, int sampling, int quality, std::string* why) {
#if VARNEL_HAVE_LIBJPEG
    jpeg_compress_struct c;
    detail::StrictErrors err;
    c.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = detail::Fail;
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        *why = err.text;
        jpeg_destroy_compress(&c);
        std::free(buf);
        return {};
    }
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = s.w;
    c.image_height = s.h;
    c.input_components = 3;
    c.in_color_space = JCS_YCbCr;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    c.dct_method = JDCT_ISLOW;
    c.raw_data_in = TRUE;
    c.comp_info[0].h_samp_factor = sampling == 2 ? 1 : 2;
    c.comp_info[0].v_samp_factor = sampling == 0 ? 2 : 1;
    jpeg_start_compress(&c, TRUE);
    const DWORD rows = sampling == 0 ? 16 : 8;
    for (DWORD top = 0; top < s.h; top += rows) {
        JSAMPROW y[16], cb[8], cr[8];
        for (DWORD i = 0; i < rows; ++i) y[i] = const_cast<BYTE*>(s.y.data()) + size_t(top + i) * s.w;
        for (DWORD i = 0; i < 8; ++i) {
            const size_t row = size_t(top / (s.h / s.ch) + i) * s.cw;
            cb[i] = const_cast<BYTE*>(s.cb.data()) + row;
            cr[i] = const_cast<BYTE*>(s.cr.data()) + row;
        }
        JSAMPARRAY planes[3] = {y, cb, cr};
        jpeg_write_raw_data(&c, planes, rows);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<BYTE> out(buf, buf + size);
    std::free(buf);
    return out;
#else
    (void)s, (void)sampling, (void)quality;
    *why = "libjpeg is missing: install the Debian package 'libjpeg-dev' (listed in .ci/packages) and configure again";
    return {};
#endif
}

}  // namespace

TEST_F(JpegPeer, OutputsDecodeInThePeersWithWarningsAsErrors) {
    REQUIRE_PEER("djpeg", "libjpeg-turbo-progs");
    REQUIRE_PEER("jpeginfo", "jpeginfo");
    struct Case { DWORD w, h; int bpp, quality, sampling; };
    const Case kCases[] = {{1, 1, 24, 75, 0},   {17, 9, 24, 75, 1}, {61, 37, 8, 50, 0}, {61, 37, 16, 90, 0},
                           {61, 37, 32, 30, 1}, {61, 37, 24, 1, 2}, {61, 37, 24, 100, 0}, {300, 7, 32, 95, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at " << c.bpp << ", quality " << c.quality
                                        << ", sampling " << c.sampling);
        const std::vector<BYTE> jpg = Encode(MakePicture(c.w, c.h, c.bpp == 8 ? 1 : 3, c.w + c.h), c.bpp, c.quality, c.sampling);
        ASSERT_FALSE(jpg.empty());
        const std::string file = Path("out.jpg");
        WriteFile(file, jpg);
        std::string log;
        EXPECT_EQ(testsupport::run_command("djpeg -strict -outfile /dev/null '" + file + "' 2>&1", &log), 0) << log;
        EXPECT_TRUE(log.empty()) << log;
        log.clear();
        // jpeginfo ends its line with OK, WARNING or ERROR, and exits non-zero on either of the last two.
        EXPECT_EQ(testsupport::run_command("jpeginfo -c '" + file + "' 2>&1", &log), 0) << log;
        EXPECT_NE(log.find(" OK"), std::string::npos) << log;
        EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
        Decoded d;
        std::string why;
        EXPECT_TRUE(Decode(jpg, &d, &why)) << why;
        EXPECT_EQ(d.w, int(c.w));
        EXPECT_EQ(d.h, int(c.h));
    }
}

// Same transform, same tables, same edge padding: a grey picture's coded data are the peer's byte
// for byte. Sizes not a multiple of 8 take in the padding as well.
TEST_F(JpegPeer, GreyCodedDataEqualThePeers) {
    REQUIRE_PEER("cjpeg", "libjpeg-turbo-progs");
    struct Case { DWORD w, h; int quality; };
    for (const Case& c : {Case{61, 37, 75}, Case{64, 64, 90}, Case{5, 130, 20}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", quality " << c.quality);
        const Picture pic = MakePicture(c.w, c.h, 1, c.quality);
        const std::vector<BYTE> ours = ScanData(Encode(pic, 8, c.quality, 0));
        const std::vector<BYTE> peer =
            ScanData(Cjpeg(pic, "-grayscale -dct int -baseline -quality " + std::to_string(c.quality)));
        ASSERT_FALSE(peer.empty());
        EXPECT_EQ(ours, peer) << Diff(ours, peer);
    }
}

// Colour conversion and downsampling are the encoder's own, so the peer is given the samples they
// produce, computed here from their formulas; the rest (transform, quantisation, coding, the order of
// the blocks in the MCUs) must then give the peer's coded data byte for byte, at every depth and
// sampling. Pure colours take the chroma to its ends, where Cb and Cr are limited to 255.
TEST_F(JpegPeer, ColourCodedDataEqualThePeersFromTheSameSamples) {
    Picture pic = MakePicture(208, 144, 3, 12);
    const BYTE kPure[][3] = {{0, 0, 255}, {255, 0, 0}, {0, 255, 0}, {255, 255, 255}, {0, 0, 0}, {255, 255, 0}};
    for (DWORD y = 0; y < 144; y += 9)
        for (DWORD x = y % 5; x < 208; x += 11)
            for (int c = 0; c < 3; ++c) pic.px[(size_t(y) * 208 + x) * 3 + c] = kPure[(x + y) % 6][c];
    Picture cut = pic;   // 16-bit pixels carry the top 5 bits of each sample
    for (BYTE& v : cut.px) v &= 0xF8;
    for (int bpp : {16, 24, 32})
        for (int sampling : {0, 1, 2})
            for (int quality : {95, 30}) {
                SCOPED_TRACE(testing::Message() << bpp << " bits, sampling " << sampling << ", quality " << quality);
                const Picture& p = bpp == 16 ? cut : pic;
                std::string why;
                const std::vector<BYTE> peer = ScanData(PeerFromSamples(SamplesOf(p, sampling), sampling, quality, &why));
                ASSERT_FALSE(peer.empty()) << why;
                const std::vector<BYTE> ours = ScanData(Encode(p, bpp, quality, sampling, bpp != 32));
                EXPECT_EQ(ours, peer) << Diff(ours, peer);
            }
}

// The Huffman tables are the standard's, and the quantisation tables scale as the peer scales them.
TEST_F(JpegPeer, TablesEqualThePeersAtQualities50_100_1_75) {
    REQUIRE_PEER("cjpeg", "libjpeg-turbo-progs");
    const Picture pic = MakePicture(16, 16, 3);
    for (int quality : {50, 100, 1, 75}) {
        SCOPED_TRACE(testing::Message() << "quality " << quality);
        const Tables ours = ReadTables(Encode(pic, 24, quality, 0));
        const Tables peer = ReadTables(Cjpeg(pic, "-dct int -baseline -sample 2x2 -quality " + std::to_string(quality)));
        EXPECT_EQ(ours.huff.size(), 4u);
        EXPECT_EQ(ours.quant.size(), 2u);
        EXPECT_EQ(ours.huff, peer.huff);
        EXPECT_EQ(ours.quant, peer.quant);
    }
}

// Colour conversion and downsampling are the encoder's own (truncating means), so colour pictures
// are judged by their error: within half a decibel of the peer's at the same quality and sampling.
TEST_F(JpegPeer, ColourQualityIsWithinHalfADecibelOfThePeers) {
    REQUIRE_PEER("cjpeg", "libjpeg-turbo-progs");
    const Picture pic = MakePicture(203, 131, 3, 11);
    struct Case { int sampling; const char* peerSampling; int quality; };
    const Case kCases[] = {{0, "2x2", 75}, {1, "2x1", 75}, {2, "1x1", 75}, {0, "2x2", 95}, {2, "1x1", 30}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "sampling " << c.sampling << ", quality " << c.quality);
        Decoded ours, peer;
        std::string why;
        ASSERT_TRUE(Decode(Encode(pic, 24, c.quality, c.sampling), &ours, &why)) << why;
        ASSERT_TRUE(Decode(Cjpeg(pic, std::string("-dct int -baseline -sample ") + c.peerSampling + " -quality " +
                                          std::to_string(c.quality)),
                           &peer, &why))
            << why;
        const double a = Psnr(pic, ours), b = Psnr(pic, peer);
        EXPECT_GE(a, b - 0.5) << "ours " << a << " dB, peer " << b << " dB";
        RecordProperty("psnr_" + std::to_string(c.sampling) + "_" + std::to_string(c.quality),
                       std::to_string(a) + " dB, peer " + std::to_string(b) + " dB");
    }
}
