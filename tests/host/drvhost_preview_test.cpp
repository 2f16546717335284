// drvhost properties --preview, run as a user runs it: each view of the panel saved as a picture of the
// panel's size, the drawing calls on request, and bad requests refused.
#include <string>

#include <gtest/gtest.h>

#include "drvhost_run.h"
#include "support/png_compare.h"

namespace {

using drvhosttest::drvhost;
using drvhosttest::Result;

class DrvhostPreview : public testsupport::StateTest {
protected:
    void SetUp() override
    {
        const Result r = drvhost("install --name P --driver-dir '" VARNEL_DRIVER_DIR "' --port file:/dev/null --ip 192.0.2.9");
        ASSERT_EQ(r.rc, 0) << r.out;
    }
};

TEST_F(DrvhostPreview, EachViewIsSavedAndRecorded)
{
    const std::string dir = state_.dir();
    const struct {
        std::string args;
        unsigned width, height;
        const char* call;   // a drawing call the record shows
    } cases[] = {
        {"printer", 318, 268, "BitBlt 2,2,640,264"},   // the 640-pixel picture, scrolled to its centre
        // The sample chooses its colour mode in a combo, so its quality page shows the paper view too:
        // composed off-screen and copied in one piece.
        {"quality", 318, 268, "BitBlt 0,0,318,268"},
        {"paper --set bNup=1 --set nNup=2 --set nPageLayout=4", 318, 268, "BitBlt 0,0,318,268"},
        {"summary", 318, 148, "BitBlt 0,0,318,148"},
        {"watermark --set bWmk=1 --set WmkInfo.szWmkStr=DRAFT --set WmkInfo.wSize=300", 200, 260,
         "\"DRAFT\""},
    };
    for (const auto& c : cases) {
        const std::string png = dir + "/view.png";
        const Result r = drvhost("properties P --preview " + c.args + " --picture '" + png + "' --record");
        ASSERT_EQ(r.rc, 0) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find("written to " + png), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.call), std::string::npos) << c.args << "\n" << r.out;
        testsupport::RgbImage img;
        std::string err;
        ASSERT_TRUE(testsupport::read_png(png, img, &err)) << err;
        EXPECT_EQ(img.width, c.width) << c.args;
        EXPECT_EQ(img.height, c.height) << c.args;
    }
    const Result quiet = drvhost("properties P --preview summary --picture '" + dir + "/s.png'");
    EXPECT_EQ(quiet.rc, 0);
    EXPECT_EQ(quiet.out.find("BitBlt"), std::string::npos) << "calls only with --record";
}

TEST_F(DrvhostPreview, BadRequestsAreRefused)
{
    const std::string png = "'" + state_.dir() + "/x.png'";
    const struct {
        std::string args;
        int rc;
        const char* text;
    } cases[] = {
        {"properties P --preview sheet --picture " + png, 2, "not a view of the panel"},
        {"properties P --preview printer", 2, "usage:"},
        {"properties P --preview printer --set NoSuchField=1 --picture " + png, 2, "unknown private setting 'NoSuchField'"},
        {"properties Nobody --preview printer --picture " + png, 1, "no queue Nobody"},
    };
    for (const auto& c : cases) {
        const Result r = drvhost(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.text), std::string::npos) << c.args << "\n" << r.out;
    }
}

}  // namespace
