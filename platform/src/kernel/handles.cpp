// The process's kernel-object handle table and CloseHandle.
#include "handles.h"
#include "plat/error.h"

#include <mutex>
#include <unordered_map>

namespace plat {
namespace {

struct Table {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<KObject>> objects;
    // Values start high and step by 4, as the system's do, so that a small
    // integer or a pointer mistaken for a handle is not found.
    uintptr_t next = 0x1000;
};

Table& table() {
    static Table* t = new Table;  // outlives every static destructor that may still close handles
    return *t;
}

}  // namespace

HANDLE handle_insert(std::shared_ptr<KObject> obj) {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.lock);
    uintptr_t v = t.next;
    t.next += 4;
    t.objects.emplace(v, std::move(obj));
    return reinterpret_cast<HANDLE>(v);
}

std::shared_ptr<KObject> handle_get_any(HANDLE h) {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
    if (it == t.objects.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

std::shared_ptr<KObject> handle_get(HANDLE h, Kind kind) {
    auto obj = handle_get_any(h);
    if (obj && obj->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return obj;
}

bool handle_remove(HANDLE h) {
    std::shared_ptr<KObject> dying;  // destroyed outside the lock: a destructor may close handles
    {
        Table& t = table();
        std::lock_guard<std::mutex> g(t.lock);
        auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
        if (it == t.objects.end()) return false;
        dying = std::move(it->second);
        t.objects.erase(it);
    }
    return true;
}

}  // namespace plat

PLAT_EXPORT BOOL CloseHandle(HANDLE hObject) {
    if (!plat::handle_remove(hObject)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
