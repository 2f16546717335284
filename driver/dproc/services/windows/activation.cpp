// The module's activation context, made once and shared by every thread of the process (the
// wait dialog runs on its own thread).
#include "dproc/services/windows/activation.h"

#include <mutex>

#include "dproc/model/module/framework_state.h"

namespace {

#define MODULE_MANIFEST_ID 2

std::mutex g_lock;
HANDLE g_hActCtx = nullptr;
bool g_bTried = false;

HMODULE own_module()
{
    if (g_Framework.hInstance)
        return g_Framework.hInstance;
    HMODULE h = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&own_module), &h);
    return h;
}

// A failure is not tried again: the system's isolation-aware calls fall back to the caller's
// context for good, too.
HANDLE module_context()
{
    std::lock_guard<std::mutex> l(g_lock);
    if (!g_bTried) {
        g_bTried = true;
        ACTCTXW ac{};
        ac.cbSize = sizeof ac;
        ac.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID;
        ac.lpResourceName = MAKEINTRESOURCEW(MODULE_MANIFEST_ID);
        ac.hModule = own_module();
        const HANDLE h = CreateActCtxW(&ac);
        g_hActCtx = h == INVALID_HANDLE_VALUE ? nullptr : h;
    }
    return g_hActCtx;
}

}  // namespace

void ReleaseModuleActCtx()
{
    std::lock_guard<std::mutex> l(g_lock);
    if (g_hActCtx)
        ReleaseActCtx(g_hActCtx);
    g_hActCtx = nullptr;
    g_bTried = false;
}

ModuleActivation::ModuleActivation()
{
    if (const HANDLE h = module_context())
        active_ = ActivateActCtx(h, &cookie_) != FALSE;
}

ModuleActivation::~ModuleActivation()
{
    if (active_)
        DeactivateActCtx(0, cookie_);
}
