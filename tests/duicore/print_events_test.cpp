// drvhost print --events and --script with the built driver: the events and escapes of a job as a new user
// sees them, and a cancel answered by the VARNEL_U stand-in that ends the spool job before it reaches the port.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/fresh_state.h"

namespace {

const std::string kBin = VARNEL_BIN_DIR;
const std::string kDriver = VARNEL_DRIVER_DIR;
const std::string kSamples = std::string(VARNEL_SOURCE_DIR) + "/samples/print";

class PrintEventsTest : public testsupport::StateTest {
protected:
    void SetUp() override { dir_ = state_.dir(); }
    int Run(const std::string& args, std::string* out) {
        return testsupport::run_command(kBin + "/drvhost " + args + " 2>&1", out);
    }
    std::string dir_;
};

TEST_F(PrintEventsTest, EventsListTheJobsEventsAndEscapes) {
    std::string out;
    ASSERT_EQ(Run("install --name P --port file:" + dir_ + "/out.prn", &out), 0) << out;
    ASSERT_EQ(Run("print P " + kSamples + "/minimal.txt --events", &out), 0) << out;
    // STARTDOC checks the forms and hands over the identifier and the date, STARTDOCPOST asks the cancel flag
    // twice, the first page reads the record and sends again what STARTDOC saved of the user's values, DELETEDC
    // releases the per-page list.
    for (const char* line : {"event STARTDOC in=8 out=0\n  escape 0x10001 in=0 out=67824 -> 1\n"
                             "  escape 0x10001 in=0 out=67824 -> 1\n  escape 0x30007 in=27 out=0 -> 1\n"
                             "  escape 0x30011 in=9 out=0 -> 1\n",
                             "event STARTDOCPOST in=4 out=0\n  escape 0x40003 in=0 out=4 -> 1\n  escape 0x40012 in=0 out=4 -> 1\n",
                             "event STARTPAGE in=0 out=0\n  escape 0x10001 in=0 out=67824 -> 1\n"
                             "  escape 0x10001 in=0 out=67824 -> 1\n  escape 0x20015 in=903 out=0 -> 1\n"
                             "  escape 0x40005 in=4472 out=0 -> 1\n  escape 0x2000F in=2248 out=0 -> 1\n"
                             "  escape 0x30007 in=27 out=0 -> 1\n  escape 0x20016 in=4 out=0 -> 1\n"
                             "  escape 0x30019 in=4 out=0 -> 1\n",
                             "event DELETEDC in=0 out=0\n  escape 0x2000E in=0 out=0 -> 1\n", "printed 1 page of 'Minimal'"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    EXPECT_NE(testsupport::read_whole_file(dir_ + "/out.prn").find("@PJL"), std::string::npos);
    // Without the option nothing of it is shown.
    ASSERT_EQ(Run("print P " + kSamples + "/minimal.txt", &out), 0) << out;
    EXPECT_EQ(out.find("event "), std::string::npos) << out;
}

TEST_F(PrintEventsTest, ScriptLinesAreChecked) {
    std::string out;
    ASSERT_EQ(Run("install --name P --port file:" + dir_ + "/out.prn", &out), 0) << out;
    struct Case {
        const char* script;
        int status;
    } cases[] = {
        {"box maybe\n", 2},
        {"Popup_UserAuthenticDlg\n", 2},
        {"Popup_UserAuthenticDlg two\n", 2},
        {"box yes extra\n", 2},
        {"# answers\nbox yes\nbox 7\n  # OK\nPopup_UserAuthenticDlg 1\n\n", 0},
        // A '#' after a step is the step's own word, not a comment.
        {"Popup_UserAuthenticDlg 1 # OK\n", 2},
    };
    for (const Case& c : cases) {
        std::ofstream(dir_ + "/answers") << c.script;
        EXPECT_EQ(Run("print P " + kSamples + "/minimal.txt --script " + dir_ + "/answers", &out), c.status) << c.script << out;
        if (c.status) {
            EXPECT_NE(out.find("answers:"), std::string::npos) << out;
        }
    }
    EXPECT_NE(Run("print P " + kSamples + "/minimal.txt --script " + dir_ + "/missing", &out), 0);
}

TEST_F(PrintEventsTest, ACancelAnsweredInTheScriptEndsTheJob) {
    // The built driver with the VARNEL_U stand-in beside VARNEL_C.
    const std::string drv = dir_ + "/driver";
    std::string out;
    ASSERT_EQ(testsupport::run_command("mkdir -p " + drv + " && cp " + kDriver + "/VARNEL_C.DLL " + kDriver + "/*.WRX " + drv +
                                       " && for f in G X F J R S D; do ln -s " + kDriver + "/VARNEL_$f.DLL " + drv +
                                       "/; done && cp " + kBin + "/../uistub/VARNEL_U.DLL " + drv + "/", &out), 0) << out;
    ASSERT_EQ(Run("install --name P --driver-dir " + drv + " --port file:" + dir_ + "/out.prn", &out), 0) << out;
    std::ofstream(dir_ + "/answers") << "CheckEnvelopeFusingUnitDepend 2\n";
    EXPECT_NE(Run("print P " + kSamples + "/minimal.txt --events --script " + dir_ + "/answers", &out), 0) << out;
    EXPECT_NE(out.find("  escape 0x40002 in=0 out=0 -> 1\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("event STARTPAGE"), std::string::npos) << out;
    EXPECT_EQ(testsupport::read_whole_file(dir_ + "/out.prn"), "");
    // Answered OK, the same job prints.
    std::ofstream(dir_ + "/answers") << "CheckEnvelopeFusingUnitDepend 1\n";
    EXPECT_EQ(Run("print P " + kSamples + "/minimal.txt --script " + dir_ + "/answers", &out), 0) << out;
    EXPECT_NE(testsupport::read_whole_file(dir_ + "/out.prn").find("@PJL"), std::string::npos);
}

}  // namespace

// The job's watermark as a user sets it: the stamp's text goes out inside each page, before its end.
TEST_F(PrintEventsTest, TheWatermarkStampIsOnEveryPage) {
    std::string out;
    ASSERT_EQ(Run("install --name P --port file:" + dir_ + "/out.prn", &out), 0) << out;
    std::ofstream(dir_ + "/two.txt") << "document \"Two\"\npage\nbrush black\nrect 20 20 40 40\npage\nrect 30 30 60 60\n";
    // The new printer lists the model's watermarks; the job names "Draft", the second, in its own face and size.
    ASSERT_EQ(Run("print P " + dir_ + "/two.txt --set oem.bWmk=1 --set oem.wWmkListPos=1 --set oem.WmkInfo.szWmkTitle=Draft "
                  "--set oem.WmkInfo.szWmkStr=DRAFT --set \"oem.WmkInfo.szFontName=DejaVu Sans\" "
                  "--set oem.WmkInfo.wSize=48", &out), 0) << out;
    ASSERT_EQ(testsupport::run_command(kBin + "/pxldump " + dir_ + "/out.prn", &out), 0);
    const std::string stamp = "Text TextData=[68, 82, 65, 70, 84]";
    size_t from = 0;
    for (int page = 0; page < 2; ++page) {
        const size_t begin = out.find("BeginPage", from), text = out.find(stamp, from), end = out.find("EndPage", from);
        ASSERT_NE(text, std::string::npos) << out;
        EXPECT_LT(begin, text);
        EXPECT_LT(text, end);
        from = end + 1;
    }
    EXPECT_EQ(out.find(stamp, from), std::string::npos);
}
