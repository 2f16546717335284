// drvhost print of a two-page job with copies, as a user asks for them: the printer is told to collate only
// when the user chose collation (the Basics page's Collate box, which `--set collate` sets), and every page
// goes out with the job's copy count.
#include "support/fresh_state.h"

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const std::string kBin = VARNEL_BIN_DIR;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DrvhostCollate : public testsupport::StateTest {
protected:
    void SetUp() override {
        dir_ = state_.dir();
        std::string out;
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name C --driver-dir '" VARNEL_DRIVER_DIR
                                                  "' --port 'file:" + dir_ + "/job.prn' 2>&1", &out), 0) << out;
        std::ofstream(dir_ + "/two.txt") << "document \"Two\"\npage\npen none\nbrush black\nrect 20 20 40 40\npage\n";
    }
    // The job's COLLATE line ("ON", "OFF", or "" without one) and the PageCopies of each EndPage.
    void print(const std::string& sets, std::string* collate, std::vector<int>* copies) {
        std::string out;
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost print C '" + dir_ + "/two.txt' " + sets + " 2>&1", &out), 0)
            << out;
        const std::string job = read_file(dir_ + "/job.prn");
        std::smatch m;
        *collate = std::regex_search(job, m, std::regex("@PJL SET COLLATE = (ON|OFF)\r\n")) ? m[1].str() : "";
        std::string trace;
        ASSERT_EQ(testsupport::run_command(kBin + "/pxldump '" + dir_ + "/job.prn' 2>&1", &trace), 0) << trace;
        copies->clear();
        const std::regex endPage("EndPage PageCopies=([0-9]+)");
        for (std::sregex_iterator it(trace.begin(), trace.end(), endPage), end; it != end; ++it)
            copies->push_back(std::stoi((*it)[1].str()));
    }
    std::string dir_;
};

TEST_F(DrvhostCollate, TheUsersChoiceOfCollationReachesThePrinter) {
    // What a print would use, as `options` shows it, is what the job says: the sample's user collates.
    std::string options;
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost options C 2>&1", &options), 0) << options;
    EXPECT_TRUE(std::regex_search(options, std::regex("collate +off, on +\\[on\\]"))) << options;
    struct Case {
        const char* what;
        const char* sets;   // behind --set copies=N
        int copies;
        const char* collate;
    };
    const Case kCases[] = {
        {"three copies, the user's own choice", "", 3, "ON"},
        {"three copies, collated", "--set collate=on", 3, "ON"},
        {"three copies, collation turned off", "--set collate=off", 3, "OFF"},
        {"three copies, the Collate box already off", "--set oem.bCollate=0", 3, "OFF"},
        {"three copies, collation turned on over the box", "--set oem.bCollate=0 --set collate=on", 3, "ON"},
        {"three copies, collation turned off over the box", "--set oem.bCollate=1 --set collate=off", 3, "OFF"},
        {"one copy, collated", "--set collate=on", 1, "ON"},
        {"one copy, not collated", "--set collate=off", 1, "OFF"},
    };
    std::string jobs[2];
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string collate;
        std::vector<int> copies;
        print("--set copies=" + std::to_string(c.copies) + " " + c.sets, &collate, &copies);
        EXPECT_EQ(collate, c.collate);
        // Collated or not, each page is sent with the job's copies: the COLLATE line tells the printer whether
        // they go out as sets or page by page.
        EXPECT_EQ(copies, std::vector<int>(2, c.copies));
        if (c.copies == 3) jobs[std::string(c.collate) == "ON"] = read_file(dir_ + "/job.prn");
    }
    EXPECT_NE(jobs[0], jobs[1]) << "a collated and an uncollated job differ";
}

}  // namespace
