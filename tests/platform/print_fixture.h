// A queue named "Rec" on the recording graphics library (whose folder also holds the configuration
// library that logs its document events), printing to a file in a fresh state folder; the drivers'
// log, the port and the files a test writes all live there.
#pragma once
#include "support/fresh_state.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace printfix {

inline const std::string kBin = VARNEL_BIN_DIR;
inline const std::string kSamples = std::string(VARNEL_SOURCE_DIR) + "/samples/print";

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RecQueueTest : public testsupport::StateTest {
protected:
    void SetUp() override {
        dir_ = state_.dir();
        log_ = dir_ + "/calls.log";
        ASSERT_EQ(testsupport::run_command(kBin + "/drvhost install --name Rec --driver-dir " + kBin + "/../recdrv --port file:" +
                                           dir_ + "/out.prn 2>/dev/null"),
                  0);
    }
    // `drvhost print Rec DOC EXTRA` with `env` before it, log and port emptied first, its
    // diagnostics in err.txt; its exit status.
    int run_print(const std::string& env, const std::string& doc, const std::string& extra = "", std::string* out = nullptr) {
        std::remove(log_.c_str());
        std::remove((dir_ + "/out.prn").c_str());
        return testsupport::run_command(env + " " + kBin + "/drvhost print Rec " + doc + " " + extra + " 2>" + dir_ + "/err.txt", out);
    }
    std::string calls() const { return slurp(log_); }
    std::string port() const { return slurp(dir_ + "/out.prn"); }
    std::string errors() const { return slurp(dir_ + "/err.txt"); }
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ + "/" + name) << text;
        return dir_ + "/" + name;
    }
    std::string dir_, log_;
};

}  // namespace printfix
