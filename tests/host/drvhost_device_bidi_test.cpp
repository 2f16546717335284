// drvhost device bidi, tried as a user tries it: the sample printer's answers through VARNEL_D's exports
// and the stand-in VARNEL_B of build/driver-standins, and a clear failure where no VARNEL_B lies.
#include "drvhost_run.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

using DrvhostDeviceBidi = testsupport::StateTest;

TEST_F(DrvhostDeviceBidi, SamplePrinterThroughTheExports) {
    const std::string log = state_.dir() + "/bidi.log";
    setenv("VARNEL_B_LOG", log.c_str(), 1);
    unsetenv("VARNEL_B_SCRIPT");
    const std::string community(40, 's');
    const auto r = drvhosttest::drvhost("device bidi 192.0.2.9 --community " + community +
                                        " --driver-dir " BIDI_STANDINS_DIR);
    unsetenv("VARNEL_B_LOG");
    ASSERT_EQ(r.rc, 0) << r.out;
    for (const char* says : {"printer 192.0.2.9: answers", "OpInTrayUnit         OpInTrayUnit4",
                             "OpPunchKit           OpPunchKit2", "InTray1       OutA4 MediaTypeList_Portrait Plain",
                             "\"Office White\"", "\"Coated 120\"", "\"Banner 210x900\" 2100 x 9000",
                             "full-bleed postcards: supported", "element defaults \"Image Default\" and \"Text Default\"",
                             "MAC address: 0080C7A1B2C3"})
        EXPECT_NE(r.out.find(says), std::string::npos) << says << "\n" << r.out;
    EXPECT_EQ(r.out.find(community.substr(0, 8)), std::string::npos) << "the community is never printed";
    // The model's switches reach the library: level 4 trays and extended profiles.
    std::stringstream calls;
    calls << std::ifstream(log).rdbuf();
    EXPECT_NE(calls.str().find("level=4"), std::string::npos) << calls.str();
    EXPECT_NE(calls.str().find("BdcGetDevPaperProfileInfoEx2"), std::string::npos);
    EXPECT_NE(calls.str().find("community=" + std::string(32, 's') + " "), std::string::npos);
    EXPECT_EQ(calls.str().find(std::string(33, 's')), std::string::npos);
}

TEST_F(DrvhostDeviceBidi, FailuresSayWhy) {
    auto r = drvhosttest::drvhost("device bidi 192.0.2.9 --driver-dir " VARNEL_DRIVER_DIR);
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("no usable bidirectional library"), std::string::npos) << r.out;
    r = drvhosttest::drvhost("device bidi");
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.out.find("usage"), std::string::npos) << r.out;
}

}  // namespace
