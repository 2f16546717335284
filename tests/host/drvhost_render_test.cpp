// drvhost render: the engine's own drawing of a page description at the job's geometry, and its
// agreement with pxldump's drawing of the job the driver makes of the same document.
#include "support/fresh_state.h"
#include "support/png_compare.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

const std::string kBin = VARNEL_BIN_DIR;

class DrvhostRender : public testsupport::StateTest {
protected:
    void SetUp() override {
        dir_ = state_.dir();
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name R --driver-dir " VARNEL_DRIVER_DIR " --port file:" + dir_ +
                                           "/out.prn >/dev/null 2>&1"),
                  0);
    }
    std::string write_doc(const std::string& text) {
        const std::string doc = dir_ + "/doc.txt";
        if (FILE* f = std::fopen(doc.c_str(), "w")) {
            std::fputs(text.c_str(), f);
            std::fclose(f);
        }
        return doc;
    }
    testsupport::RgbImage load(const std::string& path) {
        testsupport::RgbImage im;
        std::string err;
        EXPECT_TRUE(testsupport::read_png(path, im, &err)) << err;
        return im;
    }
    // Both drawings of one document: the engine's, and pxldump's of the driver's job.
    void render_both(const std::string& doc) {
        std::string out;
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost render R " + doc + " " + dir_ + "/eng 2>&1", &out), 0) << out;
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost print R " + doc + " 2>/dev/null", &out), 0) << out;
        ASSERT_EQ(testsupport::run_command(kBin + "/pxldump --render " + dir_ + "/pxl " + dir_ + "/out.prn 2>&1", &out), 0) << out;
    }
    std::string dir_;
};

// Millimetres from the printable area to device pixels at 600 dpi, 4.2 mm (99 pixels) in.
unsigned px(double mm) { return unsigned(std::lround(mm * 600 / 25.4)) + 99; }

}  // namespace

TEST_F(DrvhostRender, DrawsTheShapesSampleWithTheEngine) {
    std::string out;
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost render R " VARNEL_SOURCE_DIR "/samples/print/shapes.txt " + dir_ + "/s 2>&1", &out), 0)
        << out;
    struct Probe { int page; double x, y; uint32_t rgb; const char* what; };
    const Probe probes[] = {
        {1, 35, 35, 0xFFD000, "the yellow block"},
        {1, 50, 101, 0x008000, "the centre of the star under the winding rule"},
        {1, 140, 101, 0xFFFFFF, "the hollow centre under the alternate rule"},
        {1, 150, 180, 0x00FFFF, "inside the ellipse"},
        {1, 100, 250, 0xFFFFFF, "below every shape"},
        {2, 60, 60, 0xFF00FF, "the clipped ellipse"},
        {2, 110, 60, 0xFFFFFF, "between the clip rectangle and the clip triangle"},
    };
    const testsupport::RgbImage pages[2] = {load(dir_ + "/s-1.png"), load(dir_ + "/s-2.png")};
    for (const testsupport::RgbImage& p : pages) {
        EXPECT_EQ(p.width, 4960u);   // A4 at 600 dpi, whole pixels
        EXPECT_EQ(p.height, 7015u);
    }
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        const uint8_t* c = pages[p.page - 1].at(px(p.x), px(p.y));
        EXPECT_EQ(uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2], p.rgb);
    }
}

TEST_F(DrvhostRender, PagesHaveTheJobsSizeInEachOrientation) {
    struct Case { const char* what; const char* doc; unsigned w, h; };
    // A small paper keeps the pictures small: the sanitizer build draws them too.
    const Case cases[] = {
        {"A5 portrait", "paper A5\npage\n", 3496, 4960},
        {"A5 landscape", "paper A5\norientation landscape\npage\n", 4960, 3496},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        render_both(write_doc(c.doc));
        const testsupport::RgbImage eng = load(dir_ + "/eng-1.png"), pxl = load(dir_ + "/pxl-1.png");
        EXPECT_EQ(eng.width, c.w);
        EXPECT_EQ(eng.height, c.h);
        const testsupport::ImageDiff d = testsupport::compare_images(eng, pxl);
        EXPECT_FALSE(d.sizeMismatch) << eng.width << " x " << eng.height << " against " << pxl.width << " x " << pxl.height;
        EXPECT_EQ(d.differing, 0u) << d.text();
    }
}

// Enabled once the driver draws shapes: until then its job carries empty pages.
TEST_F(DrvhostRender, DISABLED_DriverJobOfTheShapesSampleMatchesTheEngine) {
    render_both(VARNEL_SOURCE_DIR "/samples/print/shapes.txt");
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const testsupport::ImageDiff d = testsupport::compare_images(load(dir_ + "/eng-" + std::to_string(page) + ".png"),
                                                                     load(dir_ + "/pxl-" + std::to_string(page) + ".png"));
        EXPECT_FALSE(d.sizeMismatch);
        EXPECT_EQ(d.differing, 0u) << d.text();
    }
}
