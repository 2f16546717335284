// drvhost print of pictures and gradients through the built graphics library and renderer: the page-description
// commands of images reach the raster entries, and the stream passes the checker.
#include <cstdio>
#include <string>

#include "core_fixture.h"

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

}  // namespace
