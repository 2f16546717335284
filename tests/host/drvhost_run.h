// Runs the built drvhost as a user would, its output and errors together.
#pragma once
#include <string>

#include "support/fresh_state.h"

namespace drvhosttest {

struct Result {
    int rc;
    std::string out;
};

inline Result drvhost(const std::string& args)
{
    static const std::string kDrvhost = std::string(VARNEL_BIN_DIR) + "/drvhost";
    Result r;
    r.rc = testsupport::run_command(kDrvhost + " " + args + " 2>&1", &r.out);
    return r;
}

// The same with environment settings in front of the command ("NAME=value ").
inline Result drvhost_as(const std::string& env, const std::string& args)
{
    static const std::string kDrvhost = std::string(VARNEL_BIN_DIR) + "/drvhost";
    Result r;
    r.rc = testsupport::run_command(env + kDrvhost + " " + args + " 2>&1", &r.out);
    return r;
}

}  // namespace drvhosttest
