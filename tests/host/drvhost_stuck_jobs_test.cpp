// Jobs that cannot reach their port, and jobs whose drvhost dies: a file port whose pipe nobody reads fails the job,
// naming the port, once the time a queue gives its device to be selected has run out (15 seconds); a drvhost killed
// in the middle of a job leaves its spool file and its record, and the next job, on any queue, sweeps both.
#include "drvhost_run.h"

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using drvhosttest::Result;

class DrvhostStuckJobs : public testsupport::StateTest {
protected:
    void SetUp() override {
        dir_ = state_.dir();
        fifo_ = dir_ + "/printer.fifo";
        ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
        for (const std::string& q : {"Pipe --port 'file:" + fifo_ + "'", "File --port 'file:" + dir_ + "/job.prn'"})
            ASSERT_EQ(run("install --name " + q + " --driver-dir '" VARNEL_DRIVER_DIR "'").rc, 0);
        std::ofstream(dir_ + "/doc.txt") << "document \"Memo\"\npage\nrect 10 10 60 40\n";
        std::ofstream(dir_ + "/killed.txt") << "document \"Killed\"\npage\nrect 10 10 60 40\n";
    }
    // A command still running after a minute is stopped and shows as 137.
    Result run(const std::string& args) {
        return drvhosttest::drvhost_as("cd '" + dir_ + "' && timeout -s KILL 60 ", args);
    }
    std::vector<std::string> spool_files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_ + "/spool"))
            if (e.path().extension() == ".spl") names.push_back(e.path().filename().string());
        return names;
    }
    // Whether the job table holds a job of the document: its name is stored in UTF-16.
    bool recorded(const std::string& document) const {
        std::string wide;
        for (char c : document) wide += std::string{c, '\0'};
        return testsupport::read_whole_file(dir_ + "/spool/jobs.store").find(wide) != std::string::npos;
    }
    std::string dir_, fifo_;
};

TEST_F(DrvhostStuckJobs, AJobToAPipeNobodyReadsFailsNamingThePort) {
    const Result r = run("print Pipe doc.txt");
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find("the job did not reach port file:" + fifo_ + ": This operation returned because the timeout "
                         "period expired."),
              std::string::npos)
        << r.out;
    struct stat st = {};
    EXPECT_TRUE(stat(fifo_.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the pipe stays a pipe";
    EXPECT_TRUE(spool_files().empty());
    EXPECT_FALSE(recorded("Memo"));
}

TEST_F(DrvhostStuckJobs, AJobKilledMidWayIsSweptByTheNextJobOfAnyQueue) {
    // The job waits at its pipe while it is killed.
    std::string pid;
    ASSERT_EQ(testsupport::run_command("cd '" + dir_ + "' && { " VARNEL_BIN_DIR "/drvhost print Pipe killed.txt "
                                       ">/dev/null 2>&1 & echo $!; }",
                                       &pid),
              0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(std::filesystem::exists(dir_ + "/spool") && !spool_files().empty() && recorded("Killed")) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const pid_t killed = pid_t(std::stol(pid));
    ASSERT_EQ(kill(killed, SIGKILL), 0);
    // Gone once its parent, the system, has taken it back.
    while (kill(killed, 0) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(spool_files().size(), 1u);
    EXPECT_TRUE(recorded("Killed"));
    const Result r = run("print File doc.txt");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_TRUE(spool_files().empty());
    EXPECT_FALSE(recorded("Killed"));
}

}  // namespace
