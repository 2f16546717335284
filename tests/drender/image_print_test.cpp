// drvhost print of pictures and gradients through the built graphics library and renderer: the page-description
// commands of images reach the raster entries, and the stream passes the checker.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core_fixture.h"
#include "support/png_compare.h"

namespace {

const std::string kBin = VARNEL_BIN_DIR;
const std::string kSamples = VARNEL_SOURCE_DIR "/samples/print";

class ImagePrintTest : public testsupport::StateTest {
protected:
    void SetUp() override {
        dir_ = state_.dir();
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name Xl --driver-dir " VARNEL_DRIVER_DIR
                                           " --port file:" + dir_ + "/out.prn >/dev/null 2>&1"),
                  0);
    }
    // Prints a document written beside the samples' pictures; the checker's trace comes back in *trace.
    int Print(const std::string& text, std::string* trace) {
        const std::string doc = dir_ + "/doc.txt";
        if (FILE* f = std::fopen(doc.c_str(), "w")) {
            std::fputs(text.c_str(), f);
            std::fclose(f);
        }
        std::string out;
        const int rc = testsupport::run_command(kBin + "/drvhost print Xl " + doc + " 2>" + dir_ + "/err.txt", &out);
        if (rc == 0 && trace) {
            EXPECT_EQ(testsupport::run_command(kBin + "/pxldump " + dir_ + "/out.prn", trace), 0) << *trace;
        }
        return rc;
    }
    std::string dir_;
};

TEST_F(ImagePrintTest, TheImageSampleDrawsEachKind) {
    std::string out;
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost print Xl " + kSamples + "/images.txt 2>" + dir_ + "/err.txt", &out),
              0)
        << core_test::Slurp(dir_ + "/err.txt");
    EXPECT_EQ(core_test::Slurp(dir_ + "/err.txt"), "");
    std::string trace;
    ASSERT_EQ(testsupport::run_command(kBin + "/pxldump " + dir_ + "/out.prn", &trace), 0) << trace;
    const char* const kFeatures[] = {
        "ColorDepth=e1Bit SourceWidth=96 SourceHeight=64",                       // depth 1
        "ColorDepth=e4Bit SourceWidth=48 SourceHeight=32",                       // depth 4
        "PaletteData=[255, 255, 255, 200, 30, 30, 30, 60, 200, 20, 20, 20, 255", // the indexed PNG's own colours
        "SetROP ROP3=102\n",                                                     // srcinvert
        "SetROP ROP3=192\n",                                                     // mergecopy with the red brush
        "SetClipMode ClipMode=eEvenOdd\n",                                       // the gradient triangle's clip
        "SetClipRectangle BoundingBox=(",                                        // the clipped picture
    };
    for (const char* f : kFeatures) EXPECT_NE(trace.find(f), std::string::npos) << f << "\n" << trace;
    size_t images = 0;
    for (size_t at = trace.find("BeginImage"); at != std::string::npos; at = trace.find("BeginImage", at + 1)) ++images;
    EXPECT_EQ(images, 16u);
}

TEST_F(ImagePrintTest, BadImageAndGradientLinesAreRefused) {
    struct Case { const char* what; const char* line; const char* says; };
    const Case kCases[] = {
        {"a zero width", "image photo.png 0 0 0 10", "image FILE X Y WIDTH HEIGHT"},
        {"an unknown operation", "image photo.png 0 0 10 10 rop sideways", "image rop:"},
        {"a depth of 2", "image photo.png 0 0 10 10 depth 2", "image depth is 1, 4, 8, 16, 24 or 32"},
        {"an option without its value", "image photo.png 0 0 10 10 mask", "image options"},
        {"a mask of another size", "image photo.png 0 0 10 10 mask logo4.png", "the mask is not the picture's size"},
        {"a triangle of two vertices", "gradient triangle 0 0 red 10 10 blue", "gradient rect"},
        {"a vertex without colour", "gradient rect 0 0 red 10 10 nocolour", "gradient vertices are X Y COLOR"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The pictures are named by their full path, since the document is written elsewhere.
        std::string line = c.line;
        for (const std::string name : {" photo.png", " logo4.png"})
            if (const size_t at = line.find(name); at != std::string::npos) line.insert(at + 1, kSamples + "/");
        EXPECT_NE(Print("document \"Bad\"\npage\n" + line + "\n", nullptr), 0);
        EXPECT_NE(core_test::Slurp(dir_ + "/err.txt").find(c.says), std::string::npos) << core_test::Slurp(dir_ + "/err.txt");
    }
}

// A masked picture prints only where its mask is not white; around the ellipse the page keeps what lay beneath (a
// yellow block here), whether the picture lands at its own size or is stretched, in colour and in grey. Each page
// pixel of the picture's rectangle is checked against the picture's pixel that lands there.
TEST_F(ImagePrintTest, AMaskedPictureLeavesThePageAroundItsShape) {
    testsupport::RgbImage photo, mask;
    std::string err;
    ASSERT_TRUE(testsupport::read_png(kSamples + "/photo.png", photo, &err)) << err;
    ASSERT_TRUE(testsupport::read_png(kSamples + "/mask.png", mask, &err)) << err;
    struct Picture { const char* what; double x, y, w, h; };
    // 4.064 mm is the picture's own 96 pixels at 600 dpi.
    const Picture kPictures[] = {{"at its own size", 10, 10, 4.064, 2.709}, {"stretched", 30, 10, 40, 26.7}};
    struct Mode { const char* what; const char* set; bool grey; };
    const Mode kModes[] = {{"colour", "color", false}, {"grey", "mono", true}};
    for (const Mode& m : kModes) {
        SCOPED_TRACE(m.what);
        std::string doc = "document \"Masks\"\npaper A5\npage\npen none\nbrush yellow\nrect 5 5 80 45\n";
        for (const Picture& p : kPictures) {
            char line[160];
            std::snprintf(line, sizeof line, "image %s/photo.png %g %g %g %g mask %s/mask.png\n", kSamples.c_str(), p.x,
                          p.y, p.w, p.h, kSamples.c_str());
            doc += line;
        }
        const std::string path = dir_ + "/doc.txt";
        if (FILE* f = std::fopen(path.c_str(), "w")) {
            std::fputs(doc.c_str(), f);
            std::fclose(f);
        }
        std::string out, trace;
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost print Xl " + path + " --set color=" + m.set + " 2>" + dir_ +
                                               "/err.txt", &out),
                  0)
            << core_test::Slurp(dir_ + "/err.txt");
        ASSERT_EQ(testsupport::run_command(kBin + "/pxldump --render " + dir_ + "/page " + dir_ + "/out.prn", &trace), 0)
            << trace;
        int left = 0, top = 0;
        const size_t origin = trace.find("SetPageOrigin PageOrigin=(");
        ASSERT_NE(origin, std::string::npos);
        ASSERT_EQ(std::sscanf(trace.c_str() + origin, "SetPageOrigin PageOrigin=(%d, %d)", &left, &top), 2);
        testsupport::RgbImage page;
        ASSERT_TRUE(testsupport::read_png(dir_ + "/page-1.png", page, &err)) << err;

        auto grey = [](const uint8_t* c) { return uint8_t((30 * c[0] + 59 * c[1] + 11 * c[2]) / 100); };
        const uint8_t yellow[3] = {255, 255, 0};
        for (const Picture& p : kPictures) {
            SCOPED_TRACE(p.what);
            const long l = std::lround(p.x * 600 / 25.4), t = std::lround(p.y * 600 / 25.4);
            const long w = std::lround((p.x + p.w) * 600 / 25.4) - l, h = std::lround((p.y + p.h) * 600 / 25.4) - t;
            size_t inside = 0, outside = 0, wrong = 0;
            std::string first;
            for (long y = 0; y < h; ++y)
                for (long x = 0; x < w; ++x) {
                    // The picture's pixel that lands here: the one under the centre of the page's pixel.
                    const unsigned sx = unsigned((2 * x + 1) * long(photo.width) / (2 * w));
                    const unsigned sy = unsigned((2 * y + 1) * long(photo.height) / (2 * h));
                    const bool shows = mask.at(sx, sy)[0] != 255;
                    const uint8_t* want = shows ? photo.at(sx, sy) : yellow;
                    const uint8_t* got = page.at(unsigned(left + l + x), unsigned(top + t + y));
                    ++(shows ? inside : outside);
                    bool same = true;
                    for (int k = 0; k < 3; ++k)
                        same = same && std::abs(int(got[k]) - int(m.grey ? grey(want) : want[k])) <= 1;
                    if (!same && wrong++ == 0)
                        first = std::to_string(x) + "," + std::to_string(y) + (shows ? " inside" : " outside") + ": " +
                                std::to_string(got[0]) + " " + std::to_string(got[1]) + " " + std::to_string(got[2]);
                }
            EXPECT_GT(inside, 0u);
            EXPECT_GT(outside, 0u);
            EXPECT_EQ(wrong, 0u) << "first at " << first;
        }
    }
}

}  // namespace
