// drvhost picture, tried as a user tries it: the demo dialog saved as a PNG of the dialog's size,
// and clear failures for an unknown dialog or a path that cannot be written.
#include "support/fresh_state.h"
#include "support/png_compare.h"

#include <string>

#include <gtest/gtest.h>

namespace {

const std::string kDrvhost = std::string(VARNEL_BIN_DIR) + "/drvhost";

using DrvhostPicture = testsupport::StateTest;

TEST_F(DrvhostPicture, DemoDialogAndFailures) {
    const std::string out = state_.dir() + "/demo.png";
    std::string text;
    ASSERT_EQ(testsupport::run_command(kDrvhost + " picture demo '" + out + "' 2>&1", &text), 0) << text;
    testsupport::RgbImage img;
    std::string err;
    ASSERT_TRUE(testsupport::read_png(out, img, &err)) << err;
    EXPECT_GT(img.width, 200u);
    EXPECT_GT(img.height, 150u);

    struct Case { const char* args; int rc; const char* says; };
    const Case cases[] = {
        {"picture nosuch x.png", 2, "no dialog called 'nosuch'"},
        {"picture demo /nonexistent-dir/x.png", 1, "cannot write /nonexistent-dir/x.png"},
        {"picture demo", 2, "usage"},
    };
    for (const Case& c : cases) {
        std::string said;
        EXPECT_EQ(testsupport::run_command(kDrvhost + " " + c.args + " 2>&1", &said), c.rc) << c.args;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.args << ": " << said;
    }
}

// scripts/pictures.sh takes the build folder as a user gives it: a relative one from the repository's top, or
// an absolute one as it stands.
TEST_F(DrvhostPicture, PicturesScriptTakesAnAbsoluteBuildFolder) {
    const std::string build = std::string(VARNEL_BIN_DIR) + "/..";
    ASSERT_EQ(build[0], '/');
    const std::string out = state_.dir() + "/pictures";
    std::string said;
    ASSERT_EQ(testsupport::run_command("bash '" VARNEL_SOURCE_DIR "/scripts/pictures.sh' --out '" + out + "' '" + build +
                                           "' preferences-basics 2>&1",
                                       &said),
              0)
        << said;
    testsupport::RgbImage img;
    std::string err;
    ASSERT_TRUE(testsupport::read_png(out + "/preferences-basics.png", img, &err)) << err << "\n" << said;
    EXPECT_GT(img.width, 200u);
}

}  // namespace

namespace {

// The printer picture marks the tray asked for over the printer's outline, which stays; a tray the
// picture does not have is refused. And the whole sheet of properties takes --picture as its pages do.
TEST_F(DrvhostPicture, DevicePictureMarksATrayAndTheSheetTakesAPicture) {
    const std::string dir = state_.dir();
    std::string said;
    ASSERT_EQ(testsupport::run_command(kDrvhost + " install --name Q --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" +
                                           dir + "/job.prn' 2>&1", &said), 0) << said;
    testsupport::RgbImage plain, marked;
    std::string err;
    ASSERT_EQ(testsupport::run_command(kDrvhost + " device picture Q '" + dir + "/plain.png' 2>&1", &said), 0) << said;
    ASSERT_EQ(testsupport::run_command(kDrvhost + " device picture Q '" + dir + "/tray.png' --tray intray1 2>&1", &said), 0)
        << said;
    ASSERT_TRUE(testsupport::read_png(dir + "/plain.png", plain, &err)) << err;
    ASSERT_TRUE(testsupport::read_png(dir + "/tray.png", marked, &err)) << err;
    ASSERT_EQ(plain.rgb.size(), marked.rgb.size());
    size_t erased = 0, lit = 0;
    for (unsigned y = 0; y < plain.height; ++y)
        for (unsigned x = 0; x < plain.width; ++x) {
            const uint8_t *p = plain.at(x, y), *m = marked.at(x, y);
            if (p[0] < 64 && m[0] > 192 && m[1] > 192 && m[2] > 192) ++erased;
            if (m[2] > 192 && m[0] < 64) ++lit;
        }
    EXPECT_EQ(erased, 0u) << "the printer's lines stay";
    EXPECT_GT(lit, 100u) << "the tray is marked";
    EXPECT_EQ(testsupport::run_command(kDrvhost + " device picture Q '" + dir + "/x.png' --tray Bogus 2>&1", &said), 2);
    EXPECT_NE(said.find("the picture has no tray 'Bogus'"), std::string::npos) << said;

    ASSERT_EQ(testsupport::run_command("printf 'tab 2\\nok\\n' > '" + dir + "/ok.txt'"), 0);
    EXPECT_EQ(testsupport::run_command(kDrvhost + " properties Q --script '" + dir + "/ok.txt' --picture '" + dir +
                                           "/sheet.png' 2>&1", &said), 0) << said;
    EXPECT_NE(said.find("picture: " + dir + "/sheet.png"), std::string::npos) << said;
    testsupport::RgbImage sheet;
    ASSERT_TRUE(testsupport::read_png(dir + "/sheet.png", sheet, &err)) << err;
    EXPECT_GT(sheet.width, 400u);
}

}  // namespace
