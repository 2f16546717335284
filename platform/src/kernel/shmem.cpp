// Mapping objects and their views: named ones are files under the state
// directory (mode 0600) held open by every process that uses them.
#include "plat/shmem.h"
#include "handles.h"
#include "named.h"
#include "paths.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

constexpr ULONGLONG kGranularity = 65536;  // views start on the system's allocation granularity

struct MappingObj {
    ~MappingObj() {
        if (fd < 0) return;
        if (!file.empty()) object_detach(fd, file);
        else close(fd);
    }
    int fd = -1;
    std::string file;   // empty for an unnamed mapping
    ULONGLONG size = 0;
    DWORD protect = PAGE_READWRITE;
};

// One per handle: what this handle may do with the object it shares with others.
struct MappingHandle : KObject {
    MappingHandle(std::shared_ptr<MappingObj> o, DWORD a) : KObject(Kind::Mapping), obj(std::move(o)), access(a) {}
    std::shared_ptr<MappingObj> obj;
    DWORD access;
};

struct View {
    std::shared_ptr<MappingObj> obj;  // a view keeps its mapping alive after the handles close
    size_t length;
};

struct Registry {
    std::mutex lock;
    std::map<std::u16string, std::weak_ptr<MappingObj>> named;
    std::map<const void*, View> views;
};

Registry& registry() {
    static auto* r = new Registry;
    return *r;
}

DWORD handle_access_for(DWORD protect) {
    return protect == PAGE_READWRITE ? DWORD(FILE_MAP_ALL_ACCESS) : DWORD(FILE_MAP_READ | FILE_MAP_COPY);
}

}  // namespace
}  // namespace plat

using namespace plat;

PLAT_EXPORT HANDLE CreateFileMappingW(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect, DWORD dwMaximumSizeHigh,
                                      DWORD dwMaximumSizeLow, LPCWSTR lpName) {
    // Only memory backed by the system, shared by name, is offered; the driver maps no files.
    if (hFile != INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    const DWORD protect = flProtect & 0xFF;
    const ULONGLONG size = (ULONGLONG(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
    if ((protect != PAGE_READONLY && protect != PAGE_READWRITE && protect != PAGE_WRITECOPY) ||
        (flProtect & ~DWORD(0xFF | SEC_COMMIT)) || size == 0 || size > (ULONGLONG(1) << 40)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Registry& r = registry();
    std::unique_lock<std::mutex> g(r.lock);
    std::u16string key;
    const bool isNamed = lpName && *lpName;
    if (isNamed) {
        if (!object_key(lpName, &key)) return nullptr;
        auto it = r.named.find(key);
        if (it != r.named.end()) {
            if (auto existing = it->second.lock()) {
                HANDLE h = handle_insert(std::make_shared<MappingHandle>(existing, handle_access_for(protect)));
                SetLastError(ERROR_ALREADY_EXISTS);
                return h;
            }
        }
    }
    auto obj = std::make_shared<MappingObj>();
    obj->protect = protect;
    bool fresh = true;
    if (isNamed) {
        obj->file = object_file("mapping", key);
        obj->fd = object_attach(obj->file, true, &fresh);
        if (obj->fd < 0) return nullptr;
    } else {
        obj->fd = memfd_create("plat-mapping", MFD_CLOEXEC);
        if (obj->fd < 0) {
            fail_errno();
            return nullptr;
        }
    }
    if (fresh) {
        // A new object starts zeroed, whatever an earlier one left in the file.
        // Its space is reserved now: a file only sized would fault in the first process to touch a page
        // the disk has no room for, with no word of why.
        int err = 0;
        if (ftruncate(obj->fd, 0) != 0 || ftruncate(obj->fd, off_t(size)) != 0) err = errno;
        else err = posix_fallocate(obj->fd, 0, off_t(size));
        if (err != 0) {
            DWORD e = error_from_errno(err);
            g.unlock();
            obj.reset();
            SetLastError(e);
            return nullptr;
        }
        obj->size = size;
    } else {
        // The object exists in another process: its size stands, as the system keeps the first creator's.
        struct stat st;
        if (fstat(obj->fd, &st) != 0 || st.st_size <= 0) {
            g.unlock();
            obj.reset();
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
        obj->size = ULONGLONG(st.st_size);
    }
    if (isNamed) r.named[key] = obj;
    HANDLE h = handle_insert(std::make_shared<MappingHandle>(obj, handle_access_for(protect)));
    SetLastError(fresh ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
    return h;
}

PLAT_EXPORT HANDLE OpenFileMappingW(DWORD dwDesiredAccess, BOOL, LPCWSTR lpName) {
    if (!lpName || !*lpName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::u16string key;
    if (!object_key(lpName, &key)) return nullptr;
    Registry& r = registry();
    std::unique_lock<std::mutex> g(r.lock);
    std::shared_ptr<MappingObj> obj;
    if (auto it = r.named.find(key); it != r.named.end()) obj = it->second.lock();
    if (!obj) {
        obj = std::make_shared<MappingObj>();
        obj->file = object_file("mapping", key);
        bool fresh = false;
        obj->fd = object_attach(obj->file, false, &fresh);
        if (obj->fd < 0) return nullptr;
        struct stat st;
        if (fstat(obj->fd, &st) != 0 || st.st_size <= 0) {
            g.unlock();
            obj.reset();
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
        obj->size = ULONGLONG(st.st_size);
        r.named[key] = obj;
    }
    if ((dwDesiredAccess & FILE_MAP_WRITE) && obj->protect != PAGE_READWRITE) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return handle_insert(std::make_shared<MappingHandle>(obj, dwDesiredAccess));
}

PLAT_EXPORT LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                                 DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap) {
    auto mh = handle_as<MappingHandle>(hFileMappingObject, Kind::Mapping);
    if (!mh) return nullptr;
    const bool write = dwDesiredAccess & FILE_MAP_WRITE;
    const bool copy = !write && (dwDesiredAccess & FILE_MAP_COPY);
    if (!(dwDesiredAccess & (FILE_MAP_READ | FILE_MAP_WRITE | FILE_MAP_COPY))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if ((write && (!(mh->access & FILE_MAP_WRITE) || mh->obj->protect != PAGE_READWRITE)) ||
        (!write && !(mh->access & (FILE_MAP_READ | FILE_MAP_WRITE | FILE_MAP_COPY)))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const ULONGLONG offset = (ULONGLONG(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
    if (offset % kGranularity) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    const ULONGLONG size = mh->obj->size;
    if (offset >= size || dwNumberOfBytesToMap > size - offset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const size_t length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : size_t(size - offset);
    int prot = PROT_READ | ((write || copy) ? PROT_WRITE : 0);
    void* p = mmap(nullptr, length, prot, copy ? MAP_PRIVATE : MAP_SHARED, mh->obj->fd, off_t(offset));
    if (p == MAP_FAILED) {
        SetLastError(errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : error_from_errno(errno));
        return nullptr;
    }
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    r.views[p] = View{mh->obj, length};
    return p;
}

PLAT_EXPORT BOOL UnmapViewOfFile(LPCVOID lpBaseAddress) {
    std::shared_ptr<MappingObj> dying;  // released after the registry lock: its destructor may remove a file
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> g(r.lock);
        auto it = r.views.find(lpBaseAddress);
        if (it == r.views.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        munmap(const_cast<void*>(lpBaseAddress), it->second.length);
        dying = std::move(it->second.obj);
        r.views.erase(it);
    }
    return TRUE;
}
