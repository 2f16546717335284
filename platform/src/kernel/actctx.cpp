// Activation contexts: counted handles and a per-thread stack of activations, with no other effect.
#include "plat/actctx.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <set>
#include <vector>

namespace {

// Hands out activation context handles that carry nothing but a reference count, and tracks which
// one each thread has active. A handle is the address of a Context, kept in a set under g_lock so
// that it can be looked up before use. Creation gives one reference, activation and
// GetCurrentActCtx take more, and the Context is deleted when the count reaches zero. Deactivation
// finds its entry by cookie on the calling thread's own stack, so it must run on the thread that
// activated.
struct Context {
    std::atomic<long> refs{1};
};

std::mutex g_lock;
std::set<Context*>& live()
{
    static std::set<Context*> s;
    return s;
}

Context* checked(HANDLE h)
{
    std::lock_guard<std::mutex> l(g_lock);
    auto* c = static_cast<Context*>(h);
    // The set is searched by address, so h is not dereferenced; a handle that is not in it gives
    // null.
    return live().count(c) ? c : nullptr;
}

struct Activation {
    Context* ctx;
    ULONG_PTR cookie;
};
thread_local std::vector<Activation> t_stack;
std::atomic<ULONG_PTR> g_nextCookie{1};

}  // namespace

PLAT_EXPORT HANDLE CreateActCtxW(PCACTCTXW p)
{
    if (!p || p->cbSize != sizeof(ACTCTXW) ||
        (!p->lpSource && !((p->dwFlags & ACTCTX_FLAG_HMODULE_VALID) && p->hModule))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto* c = new (std::nothrow) Context;
    if (!c) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    std::lock_guard<std::mutex> l(g_lock);
    live().insert(c);
    return c;
}

PLAT_EXPORT void AddRefActCtx(HANDLE h)
{
    if (Context* c = checked(h))
        ++c->refs;
}

PLAT_EXPORT void ReleaseActCtx(HANDLE h)
{
    std::lock_guard<std::mutex> l(g_lock);
    auto* c = static_cast<Context*>(h);
    if (!live().count(c) || --c->refs > 0)
        return;
    live().erase(c);
    delete c;
}

PLAT_EXPORT BOOL ActivateActCtx(HANDLE h, ULONG_PTR* cookie)
{
    // A null context activates the process default, which is no context here.
    Context* c = h ? checked(h) : nullptr;
    if (!cookie || (h && !c)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The stack entry holds its own reference, so the context outlives a release by its creator.
    if (c)
        ++c->refs;
    *cookie = g_nextCookie++;
    t_stack.push_back(Activation{c, *cookie});
    return TRUE;
}

PLAT_EXPORT BOOL DeactivateActCtx(DWORD flags, ULONG_PTR cookie)
{
    const auto it = std::find_if(t_stack.begin(), t_stack.end(), [cookie](const Activation& a) { return a.cookie == cookie; });
    const bool top = it != t_stack.end() && it + 1 == t_stack.end();
    if (it == t_stack.end() || (!top && !(flags & DEACTIVATE_ACTCTX_FLAG_FORCE_EARLY_DEACTIVATION))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Entries above the match go too: with cookies 1, 2 and 3 stacked, forcing out 1 releases all
    // three.
    std::vector<Activation> gone(it, t_stack.end());
    t_stack.erase(it, t_stack.end());
    for (const Activation& a : gone)
        if (a.ctx)
            ReleaseActCtx(a.ctx);
    return TRUE;
}

PLAT_EXPORT BOOL GetCurrentActCtx(HANDLE* out)
{
    if (!out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *out = t_stack.empty() ? nullptr : t_stack.back().ctx;
    // The caller owns this reference and must release it.
    if (*out)
        AddRefActCtx(*out);
    return TRUE;
}
