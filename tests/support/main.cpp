// Test programs' main: runs GoogleTest, or a registered child body when started as a second process.
#include "support/fresh_state.h"

#include <cstring>
#include <map>
#include <unistd.h>

namespace testsupport {

namespace {
// The map is built on first call, so a ChildRegistrar at namespace scope in another source can
// register before main, whatever the initialisation order.
std::map<std::string, ChildFn>& children() {
    static std::map<std::string, ChildFn> m;
    return m;
}
}  // namespace

ChildRegistrar::ChildRegistrar(const char* name, ChildFn fn) { children()[name] = fn; }

static std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        // A single-quoted shell string cannot hold a quote, so it is closed, escaped and reopened:
        // a'b becomes 'a'\''b'.
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

int run_child(const std::string& name, const std::vector<std::string>& args, std::string* out) {
    char self[4096];
    // readlink writes no terminator; the byte held back leaves room for it.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return -1;
    self[n] = 0;
    std::string cmd = quote(self) + " --child " + quote(name);
    for (const auto& a : args) cmd += " " + quote(a);
    return run_command(cmd, out);
}

}  // namespace testsupport

int main(int argc, char** argv) {
    if (argc >= 3 && !std::strcmp(argv[1], "--child")) {
        auto& m = testsupport::children();
        auto it = m.find(argv[2]);
        if (it == m.end()) return 127;
        // The body gets only its own arguments: argv[0] is the first of them, not the program.
        return it->second(argc - 3, argv + 3);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
