// drvhost options: what `print --set` accepts for a queue, each key with its allowed values and
// the queue's current value, from the queue's own driver.
#include "command.h"
#include "model_files.h"
#include "print_settings_check.h"

#include <cstdio>

namespace drvhost {
namespace {

const char kUsage[] = "options PRINTER   (what print --set accepts, and the queue's current values)";

int options(const Args& args) {
    if (args.size() != 1) return usage_error(kUsage);
    std::vector<SettingOffer> offers;
    std::string err;
    if (!check_model_files(args[0], &err) || !offered_settings(args[0], &offers, &err)) {
        std::fprintf(stderr, "drvhost options: %s\n", err.c_str());
        return 1;
    }
    std::printf("settings of '%s' for print --set KEY=VALUE (current value in brackets)\n", args[0].c_str());
    for (const SettingOffer& o : offers)
        std::printf("  %-12s %s  [%s]\n", o.key.c_str(), o.allowed().c_str(), o.current.c_str());
    return 0;
}

const Registrar kRegistrar({"options", kUsage, options});

}  // namespace
}  // namespace drvhost
