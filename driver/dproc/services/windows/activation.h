// VARNEL_U's own activation context. Dialogs and image lists that VARNEL_U makes run inside it, so
// that they get the common controls its manifest names whichever context the caller runs in.
#pragma once
#include "plat/actctx.h"
#include "plat/win.h"

// Made on first use from this module's manifest (resource 2); given back at detach.
void ReleaseModuleActCtx();

// Activates the module's context for the lifetime of the object. Without a context (it could
// not be made) the calls run in the caller's context, as the system's isolation-aware calls do.
class ModuleActivation {
public:
    ModuleActivation();
    ~ModuleActivation();
    ModuleActivation(const ModuleActivation&) = delete;
    ModuleActivation& operator=(const ModuleActivation&) = delete;

private:
    ULONG_PTR cookie_ = 0;
    bool active_ = false;
};
