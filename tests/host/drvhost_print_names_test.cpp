// drvhost print as a new user runs it: a document named with a quote and a line break prints, and its job
// trailer names it in one cleaned line; private settings are set by their names or refused with a reason.
#include "support/fresh_state.h"

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

const std::string kBin = std::string(VARNEL_BIN_DIR);

struct Result {
    int rc;
    std::string out;
};
Result run(const std::string& cmd) {
    Result r;
    r.rc = testsupport::run_command(cmd + " 2>&1", &r.out);
    return r;
}

class DrvhostPrintNames : public testsupport::StateTest {
protected:
    void SetUp() override {
        prn_ = state_.dir() + "/job.prn";
        const Result r = run(kBin + "/drvhost install --name P --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + prn_ + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
    }
    // Prints a one-page document whose first line is `documentLine`.
    Result Print(const std::string& documentLine, const std::string& sets = "") {
        const std::string doc = state_.dir() + "/doc.txt";
        std::ofstream(doc) << documentLine << "\npage\npen none\nbrush black\nrect 20 20 40 40\n";
        return run(kBin + "/drvhost print P '" + doc + "' " + sets);
    }
    // The PJL lines of the printed job, as the dumper shows them.
    std::string PjlLines() {
        std::string out, lines;
        testsupport::run_command(kBin + "/pxldump '" + prn_ + "'", &out);
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);)
            if (l.rfind("PJL ", 0) == 0) lines += l + "\n";
        return lines;
    }
    std::string prn_;
};

TEST_F(DrvhostPrintNames, AQuoteAndALineBreakInTheNameGiveOneCleanedEojLine) {
    const Result r = Print(R"(document "Q3 \"final\" report\r\nsecond line")");
    ASSERT_EQ(r.rc, 0) << r.out;
    const std::string pjl = PjlLines();
    // The name ends at its line feed when the job starts; the CR before it becomes a space.
    EXPECT_NE(pjl.find("PJL @PJL EOJ NAME = \"Q3 'final' report \"\n"), std::string::npos) << pjl;
    size_t eoj = 0;
    for (size_t at = pjl.find("EOJ"); at != std::string::npos; at = pjl.find("EOJ", at + 1)) ++eoj;
    EXPECT_EQ(eoj, 1u) << pjl;
}

TEST_F(DrvhostPrintNames, NameEscapes) {
    struct Case { const char* line; int rc; const char* seen; };
    const Case kCases[] = {
        {R"(document "tab\x09and\\slash")", 0, "PJL @PJL EOJ NAME = \"tab and\\slash\"\n"},
        {R"(document "bad \q escape")", 1, "unknown escape \\q"},
        {R"(document "half \x4")", 1, "\\x needs two hexadecimal digits"},
        {R"(document "open)", 1, "no closing quote"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        const Result r = Print(c.line);
        EXPECT_EQ(r.rc, c.rc) << r.out;
        if (c.rc == 0) {
            EXPECT_NE(PjlLines().find(c.seen), std::string::npos) << PjlLines();
        } else {
            EXPECT_NE(r.out.find(c.seen), std::string::npos) << r.out;
        }
    }
}

TEST_F(DrvhostPrintNames, PrivateSettingsByName) {
    struct Case { const char* set; int rc; const char* message; };
    const Case kCases[] = {
        {"--set oem.nCopies=3", 0, ""},
        {"--set oem.PTInfoAuto.tcPaperColorName=Ivory", 0, ""},
        {"--set oem.szEasySetName=Office", 2, "private setting 'szEasySetName' cannot be set by name"},
        {"--set oem.nNoSuchField=1", 2, "unknown private setting 'nNoSuchField'"},
        {"--set oem.nCopies=-1", 2, "'-1' is no value for private setting 'nCopies'"},
        {"--set oem.nOrientation=300", 2, "'300' is no value for private setting 'nOrientation'"},
        {"--set oem.nCopies=two", 2, "'two' is no value"},
        {"--set oem.szPDL=PCL", 2, "private setting 'szPDL' cannot be set by name"},
        {"--set oem.nCopies", 2, "needs =VALUE"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.set);
        const Result r = Print("document \"settings\"", c.set);
        EXPECT_EQ(r.rc, c.rc) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
    // A setting given by name reaches the job: two-up printing changes the pages sent.
    auto dump = [&] {
        std::string out;
        testsupport::run_command(kBin + "/pxldump '" + prn_ + "'", &out);
        return out;
    };
    ASSERT_EQ(Print("document \"settings\"").rc, 0);
    const std::string plain = dump();
    ASSERT_EQ(Print("document \"settings\"", "--set oem.bNup=1").rc, 0);
    EXPECT_NE(dump(), plain);
}

}  // namespace
