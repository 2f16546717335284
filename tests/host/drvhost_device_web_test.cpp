// drvhost device web, tried as a user tries it: a queue installed from build/driver-standins, whose
// stand-in device web service answers as the sample device; the print key is stored, never shown.
#include "drvhost_run.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

using DrvhostDeviceWeb = testsupport::StateTest;

TEST_F(DrvhostDeviceWeb, SampleDeviceThroughThePrintStartExports) {
    unsetenv("VARNEL_O_SCRIPT");
    ASSERT_EQ(drvhosttest::drvhost("install --name Web --driver-dir " BIDI_STANDINS_DIR).rc, 0);
    auto r = drvhosttest::drvhost("device web Web 192.0.2.7 --driver-dir " BIDI_STANDINS_DIR);
    ASSERT_EQ(r.rc, 0) << r.out;
    // The queue's own options neither authenticate nor track accounts: a plain job wants no key.
    for (const char* says : {"device: answered at 192.0.2.7", "authentication: on the device",
                             "account track: AccountPassword", "print key stored: no"})
        EXPECT_NE(r.out.find(says), std::string::npos) << says << "\n" << r.out;
    r = drvhosttest::drvhost("device web Web 192.0.2.7 --secure-print --driver-dir " BIDI_STANDINS_DIR);
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("print key stored: yes"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Sample-Print-Key"), std::string::npos) << "the key is never printed";
}

// The printer sheet opened on the stand-in device, with the sample's wait for a sleeping printer on: the
// sheet's start reaches the web service and takes the device's authentication (by the machine) as the model's
// choice, and OK stores it.
TEST_F(DrvhostDeviceWeb, PrinterSheetTakesTheDevicesAuthentication) {
    unsetenv("VARNEL_O_SCRIPT");
    ASSERT_EQ(drvhosttest::drvhost("install --name Web --driver-dir " BIDI_STANDINS_DIR " --ip 127.0.0.1").rc, 0);
    const std::string ok = state_.dir() + "/ok.txt", settings = state_.dir() + "/web.ini";
    std::ofstream(ok) << "ok\n";
    auto r = drvhosttest::drvhost("properties Web --sheet printer --page configure --script '" + ok + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    r = drvhosttest::drvhost("settings export Web '" + settings + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    const std::string stored = testsupport::read_whole_file(settings);
    EXPECT_NE(stored.find("Option3=3"), std::string::npos) << stored;
}

TEST_F(DrvhostDeviceWeb, FailuresSayWhy) {
    ASSERT_EQ(drvhosttest::drvhost("install --name Plain --driver-dir " VARNEL_DRIVER_DIR).rc, 0);
    auto r = drvhosttest::drvhost("device web Plain 192.0.2.7 --driver-dir " VARNEL_DRIVER_DIR);
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("no answer"), std::string::npos) << r.out;
    r = drvhosttest::drvhost("device web Missing 192.0.2.7 --driver-dir " BIDI_STANDINS_DIR);
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("no printer named Missing"), std::string::npos) << r.out;
    r = drvhosttest::drvhost("device web Web");
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.out.find("usage"), std::string::npos) << r.out;
}

}  // namespace
