// drvhost print run twice at once to one queue, as two users would: each job reaches the port
// whole, one after the other in the order they were submitted.
#include "plat/win.h"
#include "support/fresh_state.h"

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

const std::string kBin = VARNEL_BIN_DIR;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Pages of different shapes make a mixed job fail the checker, and enough of them keep both
// writers busy at once.
struct Doc {
    const char* name;
    std::string text;
    int pages;
    const char* orientation;
};
std::string pages(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "page\n";
    return s;
}
const Doc kDocs[] = {
    {"portrait", "document \"Portrait\"\npaper A4\n" + pages(60), 60, "ePortraitOrientation"},
    {"landscape", "document \"Landscape\"\npaper Letter\norientation landscape\n" + pages(45), 45,
     "eLandscapeOrientation"},
};

struct PrintRun {
    int rc = -1;
    std::string out;
    DWORD job = 0;
};

// Starts both prints together and waits for both.
std::vector<PrintRun> print_both(const std::string& dir) {
    std::vector<PrintRun> runs(std::size(kDocs));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string doc = dir + "/" + kDocs[i].name + ".txt";
        std::ofstream(doc) << kDocs[i].text;
        threads.emplace_back([&, i, doc] {
            runs[i].rc = testsupport::run_command(kBin + "/drvhost print Q '" + doc + "' 2>&1", &runs[i].out);
            std::smatch m;
            if (std::regex_search(runs[i].out, m, std::regex("as job ([0-9]+)"))) runs[i].job = DWORD(std::stoul(m[1]));
        });
    }
    for (auto& t : threads) t.join();
    return runs;
}

// The checker's trace of a job, and which document it is (-1: neither, or not a valid job).
int which_doc(const std::string& dir, const std::string& bytes, std::string* trace) {
    const std::string path = dir + "/received.prn";
    std::ofstream(path, std::ios::binary) << bytes;
    if (testsupport::run_command(kBin + "/pxldump '" + path + "' 2>&1", trace) != 0) return -1;
    for (size_t i = 0; i < std::size(kDocs); ++i) {
        int pages = 0;
        for (size_t at = 0; (at = trace->find("BeginPage", at)) != std::string::npos; ++at) ++pages;
        if (pages == kDocs[i].pages && trace->find(kDocs[i].orientation) != std::string::npos) return int(i);
    }
    return -1;
}

using DrvhostPrintJobs = testsupport::StateTest;

TEST_F(DrvhostPrintJobs, TwoPrintsAtOnceToAFilePortLeaveTheLaterJobWhole) {
    const std::string out = state_.dir() + "/out.prn";
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name Q --driver-dir '" VARNEL_DRIVER_DIR
                                       "' --port 'file:" + out + "' >/dev/null 2>&1"),
              0);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<PrintRun> runs = print_both(state_.dir());
        for (const PrintRun& r : runs) {
            ASSERT_EQ(r.rc, 0) << r.out;
            ASSERT_NE(r.job, 0u) << r.out;
        }
        // The file holds what the device received last: the job submitted last.
        const int last = runs[0].job > runs[1].job ? 0 : 1;
        std::string trace;
        EXPECT_EQ(which_doc(state_.dir(), read_file(out), &trace), last) << trace;
    }
}

TEST_F(DrvhostPrintJobs, TwoPrintsAtOnceReachADeviceOneAfterTheOtherInSubmissionOrder) {
    unsigned short port = 0;
    int lfd = testsupport::listen_loopback(4, &port);
    ASSERT_GE(lfd, 0);
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name Q --driver-dir '" VARNEL_DRIVER_DIR
                                       "' --port tcp:127.0.0.1:" + std::to_string(port) +
                                       " >/dev/null 2>&1"),
              0);
    // The device takes one connection at a time, as a printer's raw port does.
    std::vector<std::string> received;
    std::thread device([&] {
        for (size_t k = 0; k < std::size(kDocs); ++k) {
            int c = accept(lfd, nullptr, nullptr);
            if (c < 0) return;
            std::string job;
            char buf[8192];
            for (ssize_t n; (n = read(c, buf, sizeof buf)) > 0;) job.append(buf, size_t(n));
            close(c);
            received.push_back(job);
        }
    });
    const std::vector<PrintRun> runs = print_both(state_.dir());
    device.join();
    close(lfd);
    for (const PrintRun& r : runs) {
        ASSERT_EQ(r.rc, 0) << r.out;
        ASSERT_NE(r.job, 0u) << r.out;
    }
    ASSERT_EQ(received.size(), std::size(kDocs));
    const int first = runs[0].job < runs[1].job ? 0 : 1;
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("connection " + std::to_string(k));
        std::string trace;
        EXPECT_EQ(which_doc(state_.dir(), received[size_t(k)], &trace), k == 0 ? first : 1 - first) << trace;
    }
}

// A print that fails after it started (a picture missing on page 2) sends nothing: the port's
// file keeps the previous job, and the message names the job.
TEST_F(DrvhostPrintJobs, AFailedPrintLeavesThePreviousJobInPlace) {
    const std::string out = state_.dir() + "/out.prn";
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name Q --driver-dir '" VARNEL_DRIVER_DIR
                                       "' --port 'file:" + out + "' >/dev/null 2>&1"),
              0);
    const std::string good = state_.dir() + "/good.txt", bad = state_.dir() + "/bad.txt";
    std::ofstream(good) << "document \"Good\"\npage\n";
    std::ofstream(bad) << "document \"Bad\"\npage\npage\nimage " << state_.dir() << "/missing.png 0 0 10 10\n";
    std::string said;
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost print Q '" + good + "' 2>&1", &said), 0) << said;
    const std::string before = read_file(out);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(testsupport::run_command(kBin + "/drvhost print Q '" + bad + "' 2>&1", &said), 1) << said;
    EXPECT_NE(said.find("not sent: page 2: "), std::string::npos) << said;
    EXPECT_NE(said.find("missing.png"), std::string::npos) << said;
    EXPECT_TRUE(read_file(out) == before);
}

// A port that cannot take the job: the message names the job, the port and the system's reason.
TEST_F(DrvhostPrintJobs, APortThatCannotTakeTheJobIsNamed) {
    const std::string out = state_.dir() + "/no/such/folder/out.prn";
    ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name Q --driver-dir '" VARNEL_DRIVER_DIR
                                       "' --port 'file:" + out + "' >/dev/null 2>&1"),
              0);
    const std::string doc = state_.dir() + "/doc.txt";
    std::ofstream(doc) << "document \"One\"\npage\n";
    std::string said;
    EXPECT_EQ(testsupport::run_command(kBin + "/drvhost print Q '" + doc + "' 2>&1", &said), 1) << said;
    EXPECT_NE(said.find("the job did not reach port file:" + out +
                        ": The system cannot find the path specified. (error 3)"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("job 1"), std::string::npos) << said;
}

}  // namespace
