// drvhost device web, tried as a user tries it: a queue installed from build/driver-standins, whose
// stand-in device web service answers as the sample device; the print key is stored, never shown.
#include "drvhost_run.h"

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
