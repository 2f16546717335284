// Gives each test its own state directory, so registry, queues and named
// objects of one case never leak into the next.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

// A new empty folder under the test's temporary directory, made the process's
// PLAT_STATE_DIR for the lifetime of the object; removed afterwards.
class FreshState {
public:
    FreshState();
    ~FreshState();
    FreshState(const FreshState&) = delete;
    FreshState& operator=(const FreshState&) = delete;
    const std::string& dir() const { return dir_; }
private:
    std::string dir_;
    std::string old_;
    bool hadOld_ = false;
};

// Fixture form: every TEST_F of a suite derived from it starts from an empty state.
class StateTest : public ::testing::Test {
protected:
    FreshState state_;
};

// Runs a command line through /bin/sh and returns its exit status, stdout in *out.
int run_command(const std::string& cmd, std::string* out = nullptr);

// The whole file as bytes; empty when it cannot be read.
std::string read_whole_file(const std::string& path);

// For a child that needs a file system of its own (a full disk, a read-only folder): moves the process
// into a mount namespace whose mounts nobody else sees, and mounts a tmpfs of `size` ("64k") on the
// folder `dir` (made first), or, with an empty size, `dir` again read-only. False where the system
// allows neither; such tests skip.
bool private_mount(const std::string& dir, const char* size);

// A listening TCP socket on a free loopback port, for a test's stand-in device; -1 on failure.
int listen_loopback(int backlog, unsigned short* port);

}  // namespace testsupport

namespace testsupport {

// Second-process tests: a child body registered by name runs when the test
// program is started again with `--child NAME ARGS...`; its return is the exit code.
using ChildFn = int (*)(int argc, char** argv);
struct ChildRegistrar {
    ChildRegistrar(const char* name, ChildFn fn);
};
// Starts this test program again as the named child (same environment, so the
// same state directory) and waits for it; returns its exit code, -1 if it died.
int run_child(const std::string& name, const std::vector<std::string>& args = {}, std::string* out = nullptr);

}  // namespace testsupport
