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

}  // namespace
