// Per-test state directories and a small command runner.
#include "support/fresh_state.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace testsupport {

FreshState::FreshState() {
    namespace fs = std::filesystem;
    if (const char* old = std::getenv("PLAT_STATE_DIR")) {
        old_ = old;
        hadOld_ = true;
    }
    std::string tmpl = (fs::temp_directory_path() / "varnel-state-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        ADD_FAILURE() << "cannot make a state directory";
        return;
    }
    dir_ = tmpl;
    setenv("PLAT_STATE_DIR", dir_.c_str(), 1);
}

FreshState::~FreshState() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    if (hadOld_) setenv("PLAT_STATE_DIR", old_.c_str(), 1);
    else unsetenv("PLAT_STATE_DIR");
}

int run_command(const std::string& cmd, std::string* out) {
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    int status = pclose(p);
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
