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

// A network queue on the stand-ins holds what the sample printer reports in the sample model's own words: its
// options (the feed unit, the punch kit, the stapler), the machine that names the device web service, and the A4
// and A3 papers of trays 1 and 2 with their weight, colour and punching. Installing the queue asks the printer
// already; Refresh on the printer sheet's Configure page (yes) asks again and keeps them, and the device web
// service it reaches stores the printer's own authentication. The stored stapler answers DC_STAPLE.
TEST_F(DrvhostDeviceBidi, RefreshOnThePrinterSheetTakesWhatThePrinterReports) {
    unsetenv("VARNEL_B_SCRIPT");
    ASSERT_EQ(drvhosttest::drvhost("install --name Net --ip 192.0.2.9 --driver-dir " BIDI_STANDINS_DIR
                                   " --port file:" + state_.dir() + "/net.prn").rc,
              0);
    const std::string script = state_.dir() + "/refresh.txt";
    std::ofstream(script) << "click 1062\nanswer 6\nok\n";
    auto r = drvhosttest::drvhost("properties Net --sheet printer --page configure --script '" + script + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.out.find("\"Warning\""), std::string::npos) << r.out;
    // The machine names an interface version, so the device web service is asked too: the printer
    // authenticates users itself (AuthType 3).
    EXPECT_NE(r.out.find("\\Authentication\\AuthType: (none) -> 3"), std::string::npos) << r.out;

    const std::string file = state_.dir() + "/settings.ini";
    ASSERT_EQ(drvhosttest::drvhost("settings export Net '" + file + "'").rc, 0);
    std::stringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    // The rows in the model's order: OpInTrayUnit (6), OpPunchKit (7), OpStaplerUnit (8) from the printer,
    // DevAccountTrack (13) on from the web service's account track; then the trays' papers.
    for (const char* stored : {"Option6=4\r\n", "Option7=2\r\n", "Option8=1\r\n", "Option13=1\r\n", "PaperSize1=9\r\n",
                               "PaperSize2=8\r\n", "PaperColor2=2\r\n", "PaperPrePunched2=1\r\n"})
        EXPECT_NE(text.str().find(stored), std::string::npos) << stored << "\n" << text.str();
    r = drvhosttest::drvhost("caps Net DC_STAPLE");
    EXPECT_NE(r.out.find("DC_STAPLE (30): 1"), std::string::npos) << r.out;
}

// The printer's own custom paper (a banner 210 mm wide and 900 mm long) is offered on the Basics page after a
// refresh; chosen there, the job is printed on it, not on the paper chosen before. The sample model keeps the
// dialog's papers in the printer's record, so the banner's size comes from the page's list.
TEST_F(DrvhostDeviceBidi, APrinterPaperChosenOnTheBasicsPagePrintsAtItsSize) {
    unsetenv("VARNEL_B_SCRIPT");
    const std::string dir = state_.dir();
    ASSERT_EQ(drvhosttest::drvhost("install --name Net --ip 192.0.2.9 --driver-dir " BIDI_STANDINS_DIR
                                   " --port file:" + dir + "/net.prn").rc,
              0);
    std::ofstream(dir + "/refresh.txt") << "click 1062\nanswer 6\nok\n";
    ASSERT_EQ(drvhosttest::drvhost("properties Net --sheet printer --page configure --script '" + dir + "/refresh.txt'").rc,
              0);
    // The Basics page lists the model's papers (its own custom size last), then the printer's.
    std::ofstream(dir + "/banner.txt") << "select 1000 10\nok\n";
    auto r = drvhosttest::drvhost("properties Net --page basics --script '" + dir + "/banner.txt'");
    ASSERT_EQ(r.rc, 0) << r.out;
    ASSERT_NE(r.out.find("setting: nPaperSize: 1 -> 521"), std::string::npos) << r.out;
    std::ofstream(dir + "/doc.txt") << "document \"D\"\npage\nline 10 10 100 10\n";
    r = drvhosttest::drvhost("print Net '" + dir + "/doc.txt'");
    ASSERT_EQ(r.rc, 0) << r.out;
    std::string trace;
    ASSERT_EQ(testsupport::run_command(std::string(VARNEL_BIN_DIR) + "/pxldump '" + dir + "/net.prn'", &trace), 0);
    EXPECT_NE(trace.find("CUSTOMPAPERNAME = \"Banner 210x900\""), std::string::npos) << trace.substr(0, 3000);
    EXPECT_NE(trace.find("CustomMediaSize=(2100, 9000)"), std::string::npos) << trace.substr(0, 3000);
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
