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
