// Per-test state directories and a small command runner.
#include "support/fresh_state.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// The earlier PLAT_STATE_DIR is saved before anything can fail, because the destructor restores it
// on every path. When no directory can be made, dir_ stays empty, the variable is left as it was
// and the test is marked failed.
FreshState::FreshState() {
    namespace fs = std::filesystem;
    if (const char* old = std::getenv("PLAT_STATE_DIR")) {
        old_ = old;
        hadOld_ = true;
    }
    std::string tmpl = (fs::temp_directory_path() / "varnel-state-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so tmpl holds the real path afterwards.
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
    // hadOld_ tells a variable that was set but empty from one that was not set.
    if (hadOld_) setenv("PLAT_STATE_DIR", old_.c_str(), 1);
    else unsetenv("PLAT_STATE_DIR");
}

int listen_loopback(int backlog, unsigned short* port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // sin_port is still 0 here, so bind picks a free port and getsockname reads it back into a.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, backlog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(fd);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return fd;
}

std::string read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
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
    // A command ended by a signal gives -1, as does a failed popen, which leaves *out untouched.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool private_mount(const std::string& dir, const char* size) {
    // Being static, this runs once per process. Without MS_PRIVATE, later mounts could propagate
    // back to the parent namespace.
    static const bool alone = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    if (!alone) return false;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (size && *size) return mount("tmpfs", dir.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
    // The first bind call ignores MS_RDONLY, so a remount has to apply it.
    return mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace testsupport
