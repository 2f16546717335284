// A job printed from a chosen tray, as a user chooses it: the tray reaches the job header and the page,
// and the paper type the Paper Setting dialog gave that tray goes with the page.
#include "support/fresh_state.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

const std::string kBin = std::string(VARNEL_BIN_DIR);

class DrvhostTrayJob : public testsupport::StateTest {
protected:
    void SetUp() override {
        prn_ = state_.dir() + "/job.prn";
        std::string out;
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name P --driver-dir '" VARNEL_DRIVER_DIR
                                                     "' --port 'file:" + prn_ + "' 2>&1", &out), 0) << out;
    }
    // Prints the minimal sample with the given settings and returns the checker's trace of the job.
    std::string print(const std::string& sets) {
        std::string out, trace;
        EXPECT_EQ(testsupport::run_command(kBin + "/drvhost print P '" VARNEL_SOURCE_DIR "/samples/print/minimal.txt' " +
                                               sets + " 2>&1", &out), 0) << out;
        EXPECT_EQ(testsupport::run_command(kBin + "/pxldump '" + prn_ + "' 2>&1", &trace), 0) << trace;
        return trace;
    }
    std::string prn_;
};

TEST_F(DrvhostTrayJob, EveryWayOfChoosingATrayPrintsFromIt) {
    struct Case {
        const char* what;
        const char* sets;        // drvhost print --set ...
        const char* properties;  // stored first with drvhost properties --set, or nullptr
        const char* pjl;
        const char* source;
    };
    const Case cases[] = {
        {"no choice", "", nullptr, "@PJL SET MEDIASOURCE = AUTO", "MediaSource=eAutoSelect"},
        {"private field of the job", "--set oem.nDefaultSource=258", nullptr, "@PJL SET MEDIASOURCE = TRAY2",
         "MediaSource=eLowerCassette"},
        {"public field of the job", "--set source=259", nullptr, "@PJL SET MEDIASOURCE = TRAY3",
         "MediaSource=eThirdCassette"},
        {"stored user setting", "", "nDefaultSource=257", "@PJL SET MEDIASOURCE = TRAY1",
         "MediaSource=eUpperCassette"},
        {"the job's public field over the stored setting", "--set source=4", "nDefaultSource=257",
         "@PJL SET MEDIASOURCE = MANUALFEED", "MediaSource=eManualFeed"},
        {"a tray the model lacks keeps the stored one", "--set source=300", "nDefaultSource=258",
         "@PJL SET MEDIASOURCE = TRAY2", "MediaSource=eLowerCassette"},
    };
    const std::string ok = state_.dir() + "/ok.txt";
    std::ofstream(ok) << "ok\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out;
        const std::string stored = c.properties ? c.properties : "nDefaultSource=7";
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost properties P --set " + stored + " --script '" + ok + "' 2>&1",
                                           &out),
                  0)
            << out;
        const std::string trace = print(c.sets);
        EXPECT_NE(trace.find(c.pjl), std::string::npos) << trace;
        EXPECT_NE(trace.find(c.source), std::string::npos) << trace;
    }
}

TEST_F(DrvhostTrayJob, ThePaperTypeSetForATrayGoesWithPagesFromThatTray) {
    EXPECT_EQ(print("--set oem.nDefaultSource=258").find("MediaType=\"Glossy\""), std::string::npos);
    // Tray 2 (the second row) gets the fourth paper type, Glossy.
    const std::string script = state_.dir() + "/trays.txt";
    std::ofstream(script) << "select 1848 1\nselect 1003 4\nok\n";
    std::string out;
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost properties P --dialog PaperSettingDlgProc --script '" + script +
                                           "' 2>&1", &out), 0) << out;
    EXPECT_NE(out.find("PTInfoEach[1].nPaperType2: 1 -> 5"), std::string::npos) << out;

    std::string trace = print("--set oem.nDefaultSource=258");
    EXPECT_NE(trace.find("MediaSource=eLowerCassette"), std::string::npos) << trace;
    EXPECT_NE(trace.find("MediaType=\"Glossy\""), std::string::npos) << trace;
    // Another tray keeps its own paper.
    trace = print("--set oem.nDefaultSource=257");
    EXPECT_NE(trace.find("MediaSource=eUpperCassette"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("MediaType=\"Glossy\""), std::string::npos) << trace;
}

}  // namespace
