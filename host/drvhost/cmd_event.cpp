// drvhost event: tells a queue's configuration library what the spooler would: the queue installed, a
// client's copy refreshed, or its driver upgraded.
#include "command.h"
#include "config_library.h"
#include "error_text.h"
#include "model_files.h"

#include "plat/winddiui.h"

#include <cstdio>

namespace drvhost {
namespace {

const char kUsage[] = "event PRINTER initialize|cache-refresh|upgrade";

int event(const Args& args) {
    if (args.size() != 2) return usage_error(kUsage);
    const std::string& what = args[1];
    if (what != "initialize" && what != "cache-refresh" && what != "upgrade") return usage_error(kUsage);
    ConfigLibrary c;
    std::string err;
    // What the library stores at an event comes from its model: a damaged model file is named, not installed.
    if (!check_model_files(args[0], &err) || !open_config_library(args[0], &c, &err)) {
        std::fprintf(stderr, "drvhost event: %s\n", err.c_str());
        return 1;
    }
    BOOL ok = FALSE;
    const char* entry = what == "upgrade" ? "DrvUpgradePrinter" : "DrvPrinterEvent";
    if (what == "upgrade") {
        using UpgradeFn = BOOL (*)(DWORD, LPBYTE);
        if (const auto fn = reinterpret_cast<UpgradeFn>(c.get(entry))) {
            struct { LPWSTR pPrinterName; LPWSTR pOldDriverDirectory; } info{c.name.data(), nullptr};
            ok = fn(1, reinterpret_cast<LPBYTE>(&info));
        }
    } else {
        using EventFn = BOOL (*)(LPWSTR, INT, DWORD, LPARAM);
        if (const auto fn = reinterpret_cast<EventFn>(c.get(entry)))
            ok = fn(c.name.data(), what == "initialize" ? PRINTER_EVENT_INITIALIZE : PRINTER_EVENT_CACHE_REFRESH, 0, 0);
    }
    if (!c.get(entry)) {
        std::fprintf(stderr, "drvhost event: the configuration library has no %s\n", entry);
        return 1;
    }
    if (!ok) {
        std::fprintf(stderr, "drvhost event: %s on '%s' failed: %s\n", what.c_str(), args[0].c_str(),
                     error_text(GetLastError()).c_str());
        return 1;
    }
    std::printf("%s on '%s': done\n", what.c_str(), args[0].c_str());
    return 0;
}

const Registrar reg({"event", kUsage, event});

}  // namespace
}  // namespace drvhost
