// A queue's configuration library, loaded as the spooler loads it, for the commands that call its exports.
#pragma once
#include "plat/win.h"

#include <string>

namespace drvhost {

struct ConfigLibrary {
    HMODULE lib = nullptr;
    std::u16string name;   // the queue
    ~ConfigLibrary() { if (lib) FreeLibrary(lib); }
    FARPROC get(const char* fn) const { return lib ? GetProcAddress(lib, fn) : nullptr; }
};

// Loads the configuration library of the queue's driver; false with `err` saying what failed.
bool open_config_library(const std::string& printer, ConfigLibrary* c, std::string* err);
// VARNEL_U.DLL from the configuration library's folder, for its host entries; null when it cannot be
// loaded. The folder (with its separator) goes to dir.
HMODULE load_ui_library(const ConfigLibrary& c, std::u16string* dir);

}  // namespace drvhost
