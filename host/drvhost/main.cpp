// drvhost: plays the operating system's part for the driver (spooler, graphics
// engine, application) from the command line.
#include "command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace drvhost {

namespace {
std::vector<Command>& table() {
    static std::vector<Command> t;
    return t;
}
}  // namespace

Registrar::Registrar(const Command& c) { table().push_back(c); }
const std::vector<Command>& commands() { return table(); }

std::string take_option(Args& args, const std::string& name) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == name && i + 1 < args.size()) {
            std::string v = args[i + 1];
            args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
            return v;
        }
        if (args[i].rfind(name + "=", 0) == 0) {
            std::string v = args[i].substr(name.size() + 1);
            args.erase(args.begin() + long(i));
            return v;
        }
    }
    return {};
}

bool take_flag(Args& args, const std::string& name) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            args.erase(args.begin() + long(i));
            return true;
        }
    }
    return false;
}

std::string driver_dir(Args& args) {
    std::string d = take_option(args, "--driver-dir");
    if (!d.empty()) return d;
    if (const char* env = std::getenv("VARNEL_DRIVER_DIR"); env && *env) return env;
    return VARNEL_DEFAULT_DRIVER_DIR;
}

int usage_error(const char* usage) {
    // The command is the usage's first word: "device bidi ..." is explained under `drvhost help device`.
    const std::string name(usage, std::strcspn(usage, " \n"));
    std::fprintf(stderr, "usage: drvhost %s\n(drvhost help %s shows an example)\n", usage, name.c_str());
    return 2;
}

}  // namespace drvhost

static void print_help() {
    std::printf("usage: drvhost COMMAND [ARGS]\n\ncommands:\n");
    for (const auto& c : drvhost::commands()) std::printf("  %s\n", c.usage);
    std::printf("\ndrvhost help COMMAND shows one command with an example\n");
    std::printf("\nexit codes:\n"
                "  0  done (check: no rule holds)\n"
                "  1  failed: no such printer, a damaged model file, a file that cannot be read or written, a job or\n"
                "     dialog that did not complete, a script step that could not act (check: a rule holds)\n"
                "  2  not understood: a usage error, or a value the printer or the command does not take\n");
}

int main(int argc, char** argv) {
    // A printed document's pictures and bitmaps are megabytes each and come one after another: keeping such blocks
    // in the heap lets the next picture reuse the pages of the last instead of faulting in fresh ones every time.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    if (argc >= 3 && (!std::strcmp(argv[1], "help") || !std::strcmp(argv[1], "--help"))) {
        if (argc > 3) {
            std::fprintf(stderr, "usage: drvhost help [COMMAND]\n");
            return 2;
        }
        return drvhost::command_help(argv[2]);
    }
    if (argc < 2 || !std::strcmp(argv[1], "help") || !std::strcmp(argv[1], "--help")) {
        print_help();
        return argc < 2 ? 2 : 0;
    }
    drvhost::Args args(argv + 2, argv + argc);
    for (const auto& c : drvhost::commands()) {
        if (!std::strcmp(c.name, argv[1])) return c.run(args);
    }
    std::fprintf(stderr, "drvhost: unknown command '%s' (drvhost help lists the commands)\n", argv[1]);
    return 2;
}
