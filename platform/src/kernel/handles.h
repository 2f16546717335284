// Kernel-object handles: one table per process, shared by every kind of object
// that CloseHandle closes (files, events, mutexes, threads, mappings, tokens).
#pragma once
#include "plat/types.h"
#include <memory>

namespace plat {

enum class Kind { File, Event, Mutex, Semaphore, Thread, Mapping, Token, FindFile, Other };

struct KObject {
    explicit KObject(Kind k) : kind(k) {}
    virtual ~KObject() = default;
    const Kind kind;
};

// Puts an object in the table and returns its new handle (never null or INVALID_HANDLE_VALUE).
HANDLE handle_insert(std::shared_ptr<KObject> obj);
// The object behind a handle if it is of the given kind, else null with ERROR_INVALID_HANDLE set.
std::shared_ptr<KObject> handle_get(HANDLE h, Kind kind);
std::shared_ptr<KObject> handle_get_any(HANDLE h);
// Removes the handle; the object lives on while other handles or callers hold it.
bool handle_remove(HANDLE h);

template <class T> std::shared_ptr<T> handle_as(HANDLE h, Kind kind) {
    return std::static_pointer_cast<T>(handle_get(h, kind));
}

// The descriptor behind a file handle, -1 when the handle is no open file. Valid while the handle is open.
int file_descriptor(HANDLE h);

}  // namespace plat
