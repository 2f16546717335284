// What other platform services (resources, the engine's module loading) need
// to know about a module that LoadLibraryW handed out.
#pragma once
#include "plat/types.h"
#include <string>

namespace plat {

struct ModuleView {
    std::string path;        // absolute file name
    void* dl = nullptr;      // dlopen handle
    bool datafile = false;   // loaded for its resources only; DllMain never ran
};

// The module behind an HMODULE (null: the host program); false, with
// ERROR_MOD_NOT_FOUND set, if h is not a module loaded at the moment.
bool module_view(HMODULE h, ModuleView* out);

}  // namespace plat
