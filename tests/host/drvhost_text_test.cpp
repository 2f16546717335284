// Text as a new user prints it: drvhost print of the text sample through the driver, the printer's
// drawing of the job (pxldump) against the engine's drawing of the document, and the downloaded fonts
// rebuilt as font files that fontTools reads with the source faces' outlines and advances.
#include "support/fresh_state.h"
#include "support/png_compare.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

const std::string kBin = VARNEL_BIN_DIR;
const std::string kPython = "/usr/bin/python3";

class DrvhostText : public testsupport::StateTest {
protected:
    void SetUp() override {
        dir_ = state_.dir();
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name T --driver-dir " VARNEL_DRIVER_DIR " --port file:" +
                                           dir_ + "/out.prn >/dev/null 2>&1"),
                  0);
    }
    testsupport::RgbImage load(const std::string& path) {
        testsupport::RgbImage im;
        std::string err;
        EXPECT_TRUE(testsupport::read_png(path, im, &err)) << err;
        return im;
    }
    std::string dir_;
};

}  // namespace

TEST_F(DrvhostText, TheTextSamplePrintsAndDrawsAsTheEngineDrawsIt) {
    const std::string doc = VARNEL_SOURCE_DIR "/samples/print/text.txt";
    struct Case { const char* what; const char* settings; };
    // Faces of the substitution pairs would print in the printer's own fonts, which pxldump checks on the
    // trace but does not draw: the comparisons download every face.
    const Case kCases[] = {
        {"outlines", " --set oem.nTTFont=1"},
        {"bitmaps", " --set oem.nTTFont=1 --set oem.nFontDownLoad=2"},
    };
    std::string out;
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost render T " + doc + " " + dir_ + "/eng 2>&1", &out), 0) << out;
    const testsupport::RgbImage eng = load(dir_ + "/eng-1.png");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost print T " + doc + c.settings + " 2>&1", &out), 0) << out;
        EXPECT_NE(out.find("printed 1 page"), std::string::npos) << out;
        ASSERT_EQ(testsupport::run_command(kBin + "/pxldump --render " + dir_ + "/pxl " + dir_ + "/out.prn 2>&1", &out), 0)
            << out;
        EXPECT_EQ(out.find("not drawn"), std::string::npos) << out;
        const testsupport::RgbImage pxl = load(dir_ + "/pxl-1.png");
        const testsupport::ImageDiff d = testsupport::compare_images(eng, pxl);
        EXPECT_FALSE(d.sizeMismatch);
        EXPECT_EQ(d.differing, 0u) << d.text();
        EXPECT_TRUE(std::any_of(pxl.rgb.begin(), pxl.rgb.end(), [](uint8_t v) { return v != 255; }));
    }
}

TEST_F(DrvhostText, RebuiltFontsHoldTheSourceOutlinesAndAdvances) {
    std::string out;
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost print T " VARNEL_SOURCE_DIR "/samples/print/text.txt --set oem.nTTFont=1 2>&1",
                                       &out),
              0)
        << out;
    ASSERT_EQ(testsupport::run_command(kBin + "/pxldump --fonts " + dir_ + "/font " + dir_ + "/out.prn 2>&1", &out), 0) << out;
    EXPECT_NE(out.find("wrote " + dir_ + "/font-3.ttf"), std::string::npos) << out;
    ASSERT_EQ(testsupport::run_command(kPython + " -c 'import fontTools' 2>&1", &out), 0)
        << "fontTools is missing: install the Debian package fonttools";
    // Each character of a rebuilt font against the face the platform took for it.
    const std::string script =
        "import sys\n"
        "from fontTools.ttLib import TTFont\n"
        "pairs = [('font-1.ttf', 'LiberationSans-Regular.ttf', 'Hello, world'),\n"
        "         ('font-2.ttf', 'LiberationMono-Bold.ttf', 'Fixed pitch'),\n"
        "         ('font-3.ttf', 'LiberationSerif-Regular.ttf', 'Upward')]\n"
        "bad = 0\n"
        "for built, source, text in pairs:\n"
        "    b = TTFont(sys.argv[1] + '/' + built); s = TTFont('/usr/share/fonts/truetype/liberation2/' + source)\n"
        "    bc, sc = b.getBestCmap(), s.getBestCmap()\n"
        "    for ch in set(text):\n"
        "        bg, sg = b['glyf'][bc[ord(ch)]], s['glyf'][sc[ord(ch)]]\n"
        "        bg.expand(b['glyf']); sg.expand(s['glyf'])\n"
        "        same = b['hmtx'][bc[ord(ch)]][0] == s['hmtx'][sc[ord(ch)]][0]\n"
        "        same = same and bg.getCoordinates(b['glyf'])[0] == sg.getCoordinates(s['glyf'])[0]\n"
        "        if not same: print(built, repr(ch)); bad += 1\n"
        "print('differing', bad)\n";
    if (FILE* f = std::fopen((dir_ + "/check.py").c_str(), "w")) {
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    ASSERT_EQ(testsupport::run_command(kPython + " " + dir_ + "/check.py " + dir_ + " 2>&1", &out), 0) << out;
    EXPECT_NE(out.find("differing 0"), std::string::npos) << out;
}

// The README's demo letter, text in three faces among drawing and pictures.
TEST_F(DrvhostText, TheDemoLetterDrawsAsTheEngineDrawsIt) {
    const std::string doc = VARNEL_SOURCE_DIR "/samples/print/letter.txt";
    std::string out;
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost render T " + doc + " " + dir_ + "/eng 2>&1", &out), 0) << out;
    // Printer fonts are the printer's to draw, so the letter's faces are downloaded for the job alone to show
    // them; hatches keep the engine's size.
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost print T " + doc + " --set oem.nTTFont=1 --set oem.nColorPattern=0 2>&1", &out), 0) << out;
    ASSERT_EQ(testsupport::run_command(kBin + "/pxldump --render " + dir_ + "/pxl " + dir_ + "/out.prn 2>&1", &out), 0) << out;
    EXPECT_EQ(out.find("not drawn"), std::string::npos) << out;
    const testsupport::ImageDiff d = testsupport::compare_images(load(dir_ + "/eng-1.png"), load(dir_ + "/pxl-1.png"));
    EXPECT_FALSE(d.sizeMismatch);
    EXPECT_EQ(d.differing, 0u) << d.text();
}
