// drvhost remove: takes a queue away; the driver's record stays installed.
#include "command.h"
#include "queue_text.h"

#include "plat/spooler.h"

#include <cstdio>

namespace drvhost {
namespace {

const char kUsage[] = "remove NAME";

int remove(const Args& args) {
    if (args.size() != 1) return usage_error(kUsage);
    if (!PlatRemovePrinter(to_u16(args[0]).c_str())) {
        std::fprintf(stderr, "drvhost remove: cannot remove '%s': %s\n", args[0].c_str(),
                     spool_error(GetLastError()).c_str());
        return 1;
    }
    std::printf("removed printer '%s'\n", args[0].c_str());
    return 0;
}

const Registrar reg({"remove", kUsage, remove});

}  // namespace
}  // namespace drvhost
