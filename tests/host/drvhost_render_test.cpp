// drvhost render: the engine's own drawing of a page description at the job's geometry, and its
// agreement with pxldump's drawing of the job the driver makes of the same document.
#include "support/fresh_state.h"
#include "support/png_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
        // The driver's defaults enlarge fill patterns fourfold for the device; the engine draws them as they are.
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost print R " + doc + " --set oem.nColorPattern=0 2>/dev/null", &out), 0)
            << out;
        ASSERT_EQ(testsupport::run_command(kBin + "/pxldump --render " + dir_ + "/pxl " + dir_ + "/out.prn 2>&1", &out), 0) << out;
    }
    std::string dir_;
};

// Millimetres from the printable area to device pixels at 600 dpi, 4.2 mm (99 pixels) in.
unsigned px(double mm) { return unsigned(std::lround(mm * 600 / 25.4)) + 99; }

// The smallest box holding every pixel that `ink` takes for its colour; x1 < x0 when there is none.
struct InkBox { unsigned x0, y0, x1, y1; };
template <typename Ink>
InkBox ink_box(const testsupport::RgbImage& im, Ink ink) {
    InkBox b{im.width, im.height, 0, 0};
    for (unsigned y = 0; y < im.height; ++y)
        for (unsigned x = 0; x < im.width; ++x)
            if (ink(im.at(x, y))) b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
    return b;
}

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

// The whole shapes sample, every page: what the printer draws from the driver's job is what the engine draws
// from the document, but within two pixels of an edge.
TEST_F(DrvhostRender, DriverJobOfTheShapesSampleMatchesTheEngine) {
    render_both(VARNEL_SOURCE_DIR "/samples/print/shapes.txt");
    int page = 1;
    for (; std::FILE* f = std::fopen((dir_ + "/eng-" + std::to_string(page) + ".png").c_str(), "rb"); ++page) {
        std::fclose(f);
        SCOPED_TRACE(page);
        const testsupport::ImageDiff d = testsupport::compare_images(load(dir_ + "/eng-" + std::to_string(page) + ".png"),
                                                                     load(dir_ + "/pxl-" + std::to_string(page) + ".png"));
        EXPECT_FALSE(d.sizeMismatch);
        EXPECT_EQ(d.differing, 0u) << d.text();
    }
    EXPECT_EQ(page - 1, 3);
}

// One drawing feature a document, so that a failure names the feature: the printer's drawing of the
// driver's job agrees with the engine's drawing of the document but for pixels next to an edge.
TEST_F(DrvhostRender, EachDrawingFeatureOfTheJobMatchesTheEngine) {
    // A picture of four 8 x 8 cells, big enough that its inside is no edge.
    if (FILE* f = std::fopen((dir_ + "/cells.ppm").c_str(), "wb")) {
        std::fputs("P6 16 16 255\n", f);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                static const uint8_t kCells[4][3] = {{255, 0, 0}, {255, 255, 255}, {0, 0, 255}, {0, 160, 0}};
                std::fwrite(kCells[(y / 8) * 2 + x / 8], 1, 3, f);
            }
        std::fclose(f);
    }
    struct Case { const char* feature; std::string body; };
    const Case cases[] = {
        {"fill rules", "brush green\npen none\nfill winding\npolygon 10 10 30 60 50 10 5 40 55 40\n"
                       "fill alternate\npolygon 60 10 80 60 100 10 55 40 105 40\n"},
        {"clip rectangle", "clip rect 20 20 60 60\nbrush magenta\npen none\nellipse 0 0 80 80\n"},
        {"clip polygon", "clip polygon 70 20 110 20 90 60\nbrush blue\npen none\npolygon 60 10 120 10 120 70 60 70\n"},
        {"hatch brushes", "pen 0.5 blue\nbrush hatch horizontal red\nrect 10 10 40 30\nbrush hatch vertical red\nrect 50 10 80 30\n"
                          "brush hatch fdiagonal red\nrect 90 10 120 30\nbrush hatch bdiagonal green\nrect 10 40 40 60\n"
                          "brush hatch cross green\nrect 50 40 80 60\nbrush hatch diagcross green\nrect 90 40 120 60\n"},
        {"picture brush", "pen 0.3 black\nbrush pattern " + dir_ + "/cells.ppm\nrect 10 10 60 40\npolygon 70 10 120 10 95 60\n"},
        {"wide pens", "brush none\npen 2 red\npolyline 10 10 60 60 110 10\npen 3 blue\nline 10 80 120 90\n"},
        // The one-pixel pen's dashes are counted along the major axis on the engine and along the line
        // on a printer: they agree on horizontal and vertical lines only.
        {"dashed pens", "pen 0 black dash\nline 10 10 120 10\npen 0 black dot\nline 10 15 120 15\npen 0 black dashdot\n"
                        "line 10 18 10 70\npen 1 blue dashdot\nline 10 22 120 22\npen 1.5 red dashdotdot\nline 10 30 120 30\n"
                        "pen 1 green dash\nbrush none\npolygon 20 40 60 40 60 80 20 80\n"},
        // Filled only: a printer strokes with a few raster operations and draws an XOR outline as a copy.
        {"XOR mix", "brush black\npen none\npolygon 10 40 120 40 120 50 10 50\nbrush green\nmix xorpen\n"
                    "polygon 30 30 90 30 90 60 30 60\nmix nop\npolygon 95 30 115 30 115 60 95 60\n"},
        // A sparse hatch: the diagonal cross leaves no pixel far enough from an edge to tell.
        {"transparent hatch", "brush yellow\npen none\npolygon 10 10 120 10 120 60 10 60\npen 0.3 black\n"
                              "brush hatch cross red\nrect 20 20 60 50\nbackground transparent\nrect 70 20 110 50\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feature);
        render_both(write_doc("paper A5\npage\n" + c.body));
        const testsupport::RgbImage eng = load(dir_ + "/eng-1.png"), pxl = load(dir_ + "/pxl-1.png");
        const testsupport::ImageDiff d = testsupport::compare_images(eng, pxl);
        EXPECT_FALSE(d.sizeMismatch);
        EXPECT_EQ(d.differing, 0u) << d.text();
        // Something was drawn: a blank page on both sides would agree too.
        EXPECT_TRUE(std::any_of(pxl.rgb.begin(), pxl.rgb.end(), [](uint8_t v) { return v != 255; }));
    }
}

// A zoom past the fit of the output paper: the page is clipped to the output sheet's printable area, so that
// a rectangle running past that area's edge stops there and leaves the sheet's margin white.
TEST_F(DrvhostRender, AZoomedPageStopsAtThePrintableEdgeOfItsSheet) {
    // A5 on A4 fits at 141 %; at 200 % the rectangle from 80 mm runs off the A4 sheet to the right.
    const std::string doc = write_doc("paper A5\npage\npen none\nbrush black\nrect 80 10 135 20\n");
    std::string out;
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost print R " + doc +
                                           " --set oem.bScaleAuto=0 --set oem.nScale=200 --set oem.nOutPaperSize=9"
                                           " --set oem.sizOutPaper.cx=2100 --set oem.sizOutPaper.cy=2970 2>&1",
                                       &out),
              0)
        << out;
    ASSERT_EQ(testsupport::run_command(kBin + "/pxldump --render " + dir_ + "/pxl " + dir_ + "/out.prn 2>&1", &out), 0) << out;
    const testsupport::RgbImage im = load(dir_ + "/pxl-1.png");
    ASSERT_EQ(im.width, 4960u) << "an A4 sheet at 600 dpi";
    // The rectangle's band is 10 to 20 mm down the page, 20 to 40 mm at 200 %: 571 to 1043 pixels on the sheet.
    const unsigned y = 800;
    auto black = [&](unsigned x) { return im.at(x, y)[0] < 128; };
    EXPECT_TRUE(black(4500)) << "inside the printable area";
    // The sheet's printable area ends 99 pixels before its edge, at 4861.
    EXPECT_FALSE(black(4880)) << "past the printable edge";
    EXPECT_FALSE(black(4940)) << "in the sheet's margin";
}

// A form laid under the pages lands where it was drawn on every sheet, the job's first one too.
TEST_F(DrvhostRender, AnOverlayFormLiesWhereItWasDrawnOnEverySheet) {
    std::string out;
    const std::string form = dir_ + "/mark.frm";
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost print R " +
                                           write_doc("paper A4\npage\npen none\nbrush black\nrect 20 30 40 50\n") +
                                           " --form-create " + form + " --set oem.nOverlay_Switch_op=1 2>&1",
                                       &out),
              0)
        << out;
    const size_t listed = out.find("listed as Form");
    ASSERT_NE(listed, std::string::npos) << out;
    const int number = std::atoi(out.c_str() + listed + 14);
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost print R " + write_doc("paper A4\npage\npage\n") +
                                           " --set oem.nOverlay_Switch_op=2 --set oem.nOverlay=2 --set oem.nFormListPos=" +
                                           std::to_string(number - 1) + " 2>&1",
                                       &out),
              0)
        << out;
    ASSERT_EQ(testsupport::run_command(kBin + "/pxldump --render " + dir_ + "/ov " + dir_ + "/out.prn 2>&1", &out), 0) << out;
    for (int sheet = 1; sheet <= 2; ++sheet) {
        SCOPED_TRACE("sheet " + std::to_string(sheet));
        const InkBox b = ink_box(load(dir_ + "/ov-" + std::to_string(sheet) + ".png"),
                                 [](const uint8_t* p) { return p[0] < 128 && p[1] < 128 && p[2] < 128; });
        EXPECT_NEAR(b.x0, px(20), 2);
        EXPECT_NEAR(b.y0, px(30), 2);
        EXPECT_NEAR(b.x1, px(40), 2);
        EXPECT_NEAR(b.y1, px(50), 2);
    }
}

// Two pages to a sheet: the sample draws the watermark in the page's cell, so it is the one-up page's
// watermark at the cell's scale, whole and inside the first cell.
TEST_F(DrvhostRender, TheWatermarkOfATwoUpPageIsWholeInItsCell) {
    auto red = [](const uint8_t* p) { return p[0] > 150 && p[1] < 100 && p[2] < 100; };
    InkBox boxes[2];
    unsigned sheetWidth = 0;
    const char* const kLayouts[] = {"", " --set oem.bNup=1 --set oem.nNup=1"};
    for (int i = 0; i < 2; ++i) {
        std::string out;
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost print R " VARNEL_SOURCE_DIR "/samples/print/minimal.txt"
                                               " --set oem.bWmk=1 --set oem.nTTFont=1" + std::string(kLayouts[i]) + " 2>&1",
                                           &out),
                  0)
            << out;
        ASSERT_EQ(testsupport::run_command(kBin + "/pxldump --render " + dir_ + "/wm " + dir_ + "/out.prn 2>&1", &out), 0)
            << out;
        const testsupport::RgbImage im = load(dir_ + "/wm-1.png");
        boxes[i] = ink_box(im, red);
        ASSERT_LE(boxes[i].x0, boxes[i].x1) << "no watermark on the sheet";
        sheetWidth = im.width;
    }
    // The sample's Letter page goes into half a landscape Letter sheet at 62.76 %.
    const double scale = 0.6276;
    EXPECT_NEAR((boxes[1].x1 - boxes[1].x0) / scale, boxes[0].x1 - boxes[0].x0, 12) << "the watermark's width";
    EXPECT_NEAR((boxes[1].y1 - boxes[1].y0) / scale, boxes[0].y1 - boxes[0].y0, 12) << "the watermark's height";
    EXPECT_LT(boxes[1].x1, sheetWidth / 2) << "the watermark leaves the first cell";
}

// A grey job prints each colour at its grey level, pictures the engine draws for the driver (a masked picture,
// gradients) as well as the document's own: the grey job is the colour job's picture turned grey.
TEST_F(DrvhostRender, AGreyJobPrintsTheGreyOfEachColour) {
    testsupport::RgbImage pages[2];
    const char* const kModes[] = {"", " --set color=mono"};
    for (int i = 0; i < 2; ++i) {
        std::string out;
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost print R " VARNEL_SOURCE_DIR "/samples/print/images.txt" +
                                               std::string(kModes[i]) + " 2>&1",
                                           &out),
                  0)
            << out;
        ASSERT_EQ(testsupport::run_command(kBin + "/pxldump --render " + dir_ + "/im " + dir_ + "/out.prn 2>&1", &out), 0)
            << out;
        pages[i] = load(dir_ + "/im-1.png");
    }
    struct Probe { double x, y; const char* what; };
    const Probe kProbes[] = {
        {30, 20, "the plain picture's sky"},          {54, 86.5, "the sun of the masked picture"},
        {40, 105, "the hill of the masked picture"},   {12, 140, "the red end of a gradient"},
        {88, 140, "its blue end"},                     {140, 127, "the yellow end of a vertical gradient"},
        {50, 215, "the blue corner of a gradient triangle"},
    };
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(p.what);
        const uint8_t* c = pages[0].at(px(p.x), px(p.y));
        const uint8_t* g = pages[1].at(px(p.x), px(p.y));
        EXPECT_NEAR(g[0], (30 * c[0] + 59 * c[1] + 11 * c[2]) / 100, 4)
            << "colour " << int(c[0]) << "," << int(c[1]) << "," << int(c[2]);
    }
}
