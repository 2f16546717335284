// PPM pictures in a page description: the header is read from the file's first bytes and the pixels
// straight into place, so headers and pixels on either side of those first bytes must read alike.
#include "support/fresh_state.h"

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

const std::string kBin = VARNEL_BIN_DIR;

class DrvhostPpm : public testsupport::StateTest {
protected:
    void SetUp() override {
        dir_ = state_.dir();
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name P --driver-dir " VARNEL_DRIVER_DIR
                                           " --port file:" + dir_ + "/out.prn >/dev/null 2>&1"),
                  0);
    }
    // Prints a page with the picture; the job's bytes, or the command's messages when it fails.
    bool print(const std::string& picture, std::string& out) {
        const std::string pic = dir_ + "/pic.ppm", doc = dir_ + "/doc.txt";
        std::ofstream(pic, std::ios::binary) << picture;
        // A 24-bit source reads the file in bands; other depths read it whole first.
        std::ofstream(doc) << "document \"Pictures\"\npage\nimage " << pic << " 10 10 30 20\nimage " << pic
                           << " 50 10 30 20 depth 8\nimage " << pic << " 90 10 30 20 bottomup\n";
        if (testsupport::run_command(kBin + "/drvhost print P " + doc + " 2>&1", &out) != 0) return false;
        std::ifstream job(dir_ + "/out.prn", std::ios::binary);
        std::stringstream s;
        s << job.rdbuf();
        out = s.str();
        return true;
    }
    std::string dir_;
};

TEST_F(DrvhostPpm, HeadersAndPixelsReadAlikeOnEitherSideOfTheFirstBytes) {
    // 7,200 pixel bytes run past the first 4,096 bytes; 300 do not; 2,000 x 70 is read in several bands and a part.
    for (const auto& [w, h] : {std::pair{60, 40}, std::pair{10, 6}, std::pair{2000, 70}}) {
        std::string pixels, ascii;
        for (int i = 0; i < w * h * 3; ++i) {
            pixels += char((i * 37 + i / 90) & 0xFF);
            ascii += std::to_string(uint8_t(pixels.back())) + (i % 12 == 11 ? "\n" : " ");
        }
        const std::string sides = std::to_string(w) + " " + std::to_string(h);
        std::string want;
        ASSERT_TRUE(print("P6\n" + sides + "\n255\n" + pixels, want)) << want;
        struct Case { const char* what; std::string file; };
        const Case kCases[] = {
            {"one line", "P6 " + sides + " 255\n" + pixels},
            {"comment past the first bytes", "P6\n#" + std::string(5000, 'x') + "\n" + sides + " 255\n" + pixels},
            {"width across the first bytes' end", "P6\n#" + std::string(4090, 'x') + "\n" + sides + "\n255\n" + pixels},
            {"white space after the maximum just past them",
             "P6\n#" + std::string(4087 - int(sides.size()), 'x') + "\n" + sides + "\n255\n" + pixels},
            {"comment between the numbers", "P6\n" + std::to_string(w) + "\n# rows\n" + std::to_string(h) + " 255\n" + pixels},
            {"text samples", "P3\n" + sides + "\n255\n" + ascii},
        };
        for (const Case& c : kCases) {
            SCOPED_TRACE(::testing::Message() << w << " wide, " << c.what);
            std::string got;
            ASSERT_TRUE(print(c.file, got)) << got;
            EXPECT_TRUE(got == want);
        }
        struct Bad { const char* what; std::string file, says; };
        const Bad kBad[] = {
            {"a byte short", "P6\n" + sides + "\n255\n" + pixels.substr(1), "PPM pixel data cut short"},
            {"a byte short after a long comment", "P6\n#" + std::string(5000, 'x') + "\n" + sides + " 255\n" + pixels.substr(1),
             "PPM pixel data cut short"},
            {"no maximum", "P6\n" + sides + "\n", "damaged PPM header"},
            {"16-bit samples", "P6\n" + sides + "\n65535\n" + pixels + pixels, "only PPM with 8-bit samples"},
        };
        for (const Bad& c : kBad) {
            SCOPED_TRACE(::testing::Message() << w << " wide, " << c.what);
            std::string got;
            EXPECT_FALSE(print(c.file, got));
            EXPECT_NE(got.find(c.says), std::string::npos) << got;
        }
    }
}

}  // namespace
