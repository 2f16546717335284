// drvhost device usb and device address, tried as a new user tries them: a queue on a usb: port answering
// from the sample status script, the address of that queue and of a network one, and device bidi given a
// printer's name in place of an address.
#include "drvhost_run.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

using DrvhostDeviceUsb = testsupport::StateTest;

TEST_F(DrvhostDeviceUsb, SampleStatusScriptAndAddresses) {
    auto r = drvhosttest::drvhost("install --name UsbP --port usb:" VARNEL_SOURCE_DIR "/samples/devices/usb-status.ini");
    ASSERT_EQ(r.rc, 0) << r.out;
    r = drvhosttest::drvhost("device usb UsbP");
    ASSERT_EQ(r.rc, 0) << r.out;
    for (const char* says : {"status: 21 entries", "MODEL=7700", "model: supported",
                             "OpPunchKit           OpPunchKit2", "OpInTrayUnit         OpInTrayUnit1",
                             "OpZFoldUnit          DisOpZFoldUnit",
                             "InTrayLCT     size 8half11, feed MediaTypeList_Landscape, type Thick2_2nd"})
        EXPECT_NE(r.out.find(says), std::string::npos) << says << "\n" << r.out;
    // Into a file, with a driver folder whose VARNEL_D the command unloads before it exits: all of it there.
    const std::string saved = state_.dir() + "/usb.txt";
    r = drvhosttest::drvhost("device usb UsbP --driver-dir " BIDI_STANDINS_DIR " > '" + saved + "'");
    const std::string file = testsupport::read_whole_file(saved);
    EXPECT_EQ(r.rc, 0) << file;
    EXPECT_NE(file.find("OpPunchKit           OpPunchKit2"), std::string::npos) << file;

    r = drvhosttest::drvhost("device address UsbP");
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find("no network address"), std::string::npos) << r.out;

    ASSERT_EQ(drvhosttest::drvhost("install --name NetP --port tcp:127.0.0.1:9100").rc, 0);
    r = drvhosttest::drvhost("device address NetP");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("printer \"NetP\": 127.0.0.1 (from the printer's port)"), std::string::npos) << r.out;
    // A printer in place of the address: resolved first, then asked as before.
    r = drvhosttest::drvhost("device bidi NetP --driver-dir " VARNEL_DRIVER_DIR);
    EXPECT_NE(r.out.find("address 127.0.0.1"), std::string::npos) << r.out;
    r = drvhosttest::drvhost("device bidi UsbP --driver-dir " VARNEL_DRIVER_DIR);
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("has no network address"), std::string::npos) << r.out;

    r = drvhosttest::drvhost("device usb NoSuchPrinter");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("no printer \"NoSuchPrinter\""), std::string::npos) << r.out;
    EXPECT_EQ(drvhosttest::drvhost("device usb").rc, 2);
}

// The printer sheet's Configure page of a queue installed on a usb: port: Refresh (yes) reads the
// printer's trays from the status script, as device usb does; the queue removed, the device goes with it.
TEST_F(DrvhostDeviceUsb, RefreshOnThePrinterSheet) {
    ASSERT_EQ(drvhosttest::drvhost("install --name UsbP --port usb:" VARNEL_SOURCE_DIR "/samples/devices/usb-status.ini").rc,
              0);
    const std::string script = state_.dir() + "/refresh.txt";
    std::ofstream(script) << "click 1062\nanswer 6\nok\n";
    auto r = drvhosttest::drvhost("properties UsbP --sheet printer --page configure --script '" + script + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.out.find("\"Warning\""), std::string::npos) << r.out;
    for (const char* says : {"device: PaperSize1: 1 -> 9", "device: PaperSize2: 1 -> 8"})
        EXPECT_NE(r.out.find(says), std::string::npos) << says << "\n" << r.out;

    ASSERT_EQ(drvhosttest::drvhost("remove UsbP").rc, 0);
    ASSERT_EQ(drvhosttest::drvhost("install --name UsbP --port usb:" VARNEL_SOURCE_DIR "/samples/devices/usb-status.ini").rc,
              0);
    r = drvhosttest::drvhost("properties UsbP --sheet printer --page configure --script '" + script + "'");
    EXPECT_NE(r.out.find("device: PaperSize1: 1 -> 9"), std::string::npos) << r.out;
}

// Postcards to the edge on the Basics page: the option is offered only while the printer reports its postcard unit
// and the papers fit it: a 110 x 155 mm document onto a 105 x 150 mm output. The USB printer of the sample status
// script has the unit; a queue that no printer answers keeps the option off and disabled.
TEST_F(DrvhostDeviceUsb, PostcardsToTheEdgeNeedTheUnitAndPapersThatFit) {
    const std::string sizes = " --set nPaperSize=256 --set sizInUserDefPaperMM.cx=1100 --set sizInUserDefPaperMM.cy=1550"
                              " --set nOutPaperSize=256 --set sizOutUserDefPaperMM.cx=1050 --set sizOutUserDefPaperMM.cy=1500";
    const std::string papers = state_.dir() + "/papers.txt", script = state_.dir() + "/postcard.txt";
    std::ofstream(papers) << "ok\n";
    std::ofstream(script) << "click 3299\nok\n";
    const struct {
        const char* port;
        int rc;
        bool on;
    } kCases[] = {{"usb:" VARNEL_SOURCE_DIR "/samples/devices/usb-status.ini", 0, true}, {"file:/dev/null", 1, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.port);
        drvhosttest::drvhost("remove Card");
        ASSERT_EQ(drvhosttest::drvhost(std::string("install --name Card --port ") + c.port).rc, 0);
        ASSERT_EQ(drvhosttest::drvhost("properties Card" + sizes + " --script '" + papers + "'").rc, 0);
        const auto r = drvhosttest::drvhost("properties Card --page basics --script '" + script + "'");
        EXPECT_EQ(r.rc, c.rc) << r.out;
        EXPECT_EQ(r.out.find("bFullBleed_PostCard: 0 -> 1") != std::string::npos, c.on) << r.out;
    }
}

}  // namespace
