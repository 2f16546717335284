// drvhost's command table: each command lives in its own file and registers here.
#pragma once
#include <string>
#include <vector>

namespace drvhost {

using Args = std::vector<std::string>;
// Returns the process exit code: 0 on success, 2 for a usage error, 1 for any other failure.
using CommandFn = int (*)(const Args& args);

struct Command {
    const char* name;
    const char* usage;    // one line, shown by `drvhost help`
    CommandFn run;
};

// Adds a command at static initialisation; see the bottom of each command file.
struct Registrar {
    explicit Registrar(const Command& c);
};

const std::vector<Command>& commands();

// Value of `--name VALUE` in args (and removes both), or empty.
std::string take_option(Args& args, const std::string& name);
bool take_flag(Args& args, const std::string& name);
// The driver folder: --driver-dir, else VARNEL_DRIVER_DIR, else the build's folder.
std::string driver_dir(Args& args);
// Prints the usage and where its example is; returns 2.
int usage_error(const char* usage);
// `drvhost help NAME`: the command's usage, an example and its page of the docs.
int command_help(const std::string& name);

}  // namespace drvhost
