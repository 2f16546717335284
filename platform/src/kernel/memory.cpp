// Global, local and private-heap memory over the C allocator, with every live block on record.
#include "plat/memory.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <set>

namespace {

// Blocks are kept on record so that a stale or foreign handle is refused with an
// error instead of corrupting the allocator, as the original's handle checks do.
struct GlobalBlock {
    void* data;
    size_t size;
    bool moveable;
    unsigned locks;
};

// Requests at this size or above cannot be real; they fail cleanly rather than
// reaching the allocator with a wrapped size.
constexpr SIZE_T kMaxBlock = SIZE_T(1) << 46;

std::mutex& global_mutex() { static std::mutex m; return m; }
// Ordered maps, so that a block that moves changes its key without allocating.
std::map<void*, GlobalBlock>& global_blocks() {
    static auto* blocks = new std::map<void*, GlobalBlock>;   // outlives static destructors
    return *blocks;
}

void* raw_alloc(size_t n, bool zero) {
    // A zero-byte block still gets an address of its own.
    return zero ? std::calloc(n ? n : 1, 1) : std::malloc(n ? n : 1);
}

GlobalBlock* find_block(HGLOBAL h) {
    auto& blocks = global_blocks();
    auto it = blocks.find(h);
    return it == blocks.end() ? nullptr : &it->second;
}

// False when the record itself cannot be kept; no exception leaves the platform.
bool remember(void* handle, const GlobalBlock& b) {
    try {
        std::lock_guard<std::mutex> lock(global_mutex());
        global_blocks().emplace(handle, b);
        return true;
    } catch (...) {
        return false;
    }
}

HGLOBAL global_alloc(UINT uFlags, SIZE_T dwBytes) {
    if (dwBytes >= kMaxBlock) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const bool zero = (uFlags & GMEM_ZEROINIT) != 0;
    if (!(uFlags & GMEM_MOVEABLE)) {
        void* p = raw_alloc(dwBytes, zero);
        if (!p) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        if (!remember(p, GlobalBlock{p, dwBytes, false, 0})) {
            std::free(p);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        return p;
    }
    // A moveable block's handle is a token of its own so that it can never be
    // mistaken for the address of the data.
    void* token = std::malloc(1);
    void* data = dwBytes ? raw_alloc(dwBytes, zero) : nullptr;
    if (!token || (dwBytes && !data)) {
        std::free(token);
        std::free(data);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (!remember(token, GlobalBlock{data, dwBytes, true, 0})) {
        std::free(token);
        std::free(data);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return token;
}

LPVOID global_lock(HGLOBAL h) {
    std::lock_guard<std::mutex> lock(global_mutex());
    GlobalBlock* b = find_block(h);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (b->moveable) {
        if (!b->data) {
            // A zero-sized moveable block has no memory to hand out.
            SetLastError(ERROR_DISCARDED);
            return nullptr;
        }
        if (b->locks < GMEM_LOCKCOUNT) ++b->locks;
    }
    return b->data;
}

BOOL global_unlock(HGLOBAL h) {
    std::lock_guard<std::mutex> lock(global_mutex());
    GlobalBlock* b = find_block(h);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A fixed block has no lock count: it is never left locked.
    if (!b->moveable) {
        SetLastError(NO_ERROR);
        return FALSE;
    }
    if (b->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    --b->locks;
    if (b->locks == 0) {
        SetLastError(NO_ERROR);
        return FALSE;
    }
    return TRUE;
}

HGLOBAL global_free(HGLOBAL h) {
    if (!h) return nullptr;
    GlobalBlock b;
    {
        std::lock_guard<std::mutex> lock(global_mutex());
        GlobalBlock* found = find_block(h);
        if (!found) {
            SetLastError(ERROR_INVALID_HANDLE);
            return h;
        }
        b = *found;
        global_blocks().erase(h);
    }
    // A locked moveable block is freed all the same, as the original does.
    std::free(b.data);
    if (b.moveable) std::free(h);
    return nullptr;
}

SIZE_T global_size(HGLOBAL h) {
    std::lock_guard<std::mutex> lock(global_mutex());
    GlobalBlock* b = find_block(h);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return b->size;
}

HGLOBAL global_realloc(HGLOBAL h, SIZE_T dwBytes, UINT uFlags) {
    std::lock_guard<std::mutex> lock(global_mutex());
    GlobalBlock* b = find_block(h);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (uFlags & GMEM_MODIFY) return h;   // only the attributes change, and none is kept apart
    if (dwBytes >= kMaxBlock) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const bool zero = (uFlags & GMEM_ZEROINIT) != 0;
    if (dwBytes <= b->size && (dwBytes || !b->moveable)) {
        // Shrinking happens in place; the block keeps its address.
        b->size = dwBytes;
        return h;
    }
    // A fixed block, or a locked moveable one, may only move when the caller says so;
    // otherwise growing in place is impossible here and the call fails as the original
    // does when the neighbouring memory is taken.
    const bool mayMove = b->moveable ? (b->locks == 0 || (uFlags & GMEM_MOVEABLE)) : (uFlags & GMEM_MOVEABLE) != 0;
    if (!mayMove) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (b->moveable && dwBytes == 0) {
        std::free(b->data);
        b->data = nullptr;
        b->size = 0;
        return h;
    }
    void* p = std::realloc(b->data, dwBytes ? dwBytes : 1);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (zero && dwBytes > b->size) std::memset(static_cast<BYTE*>(p) + b->size, 0, dwBytes - b->size);
    b->size = dwBytes;
    if (b->moveable) {
        b->data = p;
        return h;
    }
    auto node = global_blocks().extract(h);
    node.key() = p;
    node.mapped().data = p;
    global_blocks().insert(std::move(node));
    return p;
}

// A private heap: its blocks and, when it was created with a maximum, the bytes in use.
struct Heap {
    std::mutex m;
    std::map<void*, size_t> blocks;
    size_t maximum = 0;   // 0: grows as needed
    size_t used = 0;
};

std::mutex& heaps_mutex() { static std::mutex m; return m; }
std::set<Heap*>& heaps() {
    static auto* all = new std::set<Heap*>;
    return *all;
}
// The process heap lives in static storage and is never destroyed, so that code running
// at exit can still free into it.
Heap* process_heap() {
    alignas(Heap) static unsigned char storage[sizeof(Heap)];
    static Heap* h = new (storage) Heap;
    return h;
}

Heap* find_heap(HANDLE h) {
    if (h == process_heap()) return process_heap();
    std::lock_guard<std::mutex> lock(heaps_mutex());
    auto it = heaps().find(static_cast<Heap*>(h));
    return it == heaps().end() ? nullptr : *it;
}

}  // namespace

PLAT_EXPORT HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) { return global_alloc(uFlags, dwBytes); }
PLAT_EXPORT LPVOID GlobalLock(HGLOBAL hMem) { return global_lock(hMem); }
PLAT_EXPORT BOOL GlobalUnlock(HGLOBAL hMem) { return global_unlock(hMem); }
PLAT_EXPORT HGLOBAL GlobalFree(HGLOBAL hMem) { return global_free(hMem); }
PLAT_EXPORT SIZE_T GlobalSize(HGLOBAL hMem) { return global_size(hMem); }
PLAT_EXPORT HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) { return global_realloc(hMem, dwBytes, uFlags); }

// Local memory is the same memory as global memory on this system, with the same flag values.
PLAT_EXPORT HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes) { return global_alloc(uFlags, uBytes); }
PLAT_EXPORT LPVOID LocalLock(HLOCAL hMem) { return global_lock(hMem); }
PLAT_EXPORT BOOL LocalUnlock(HLOCAL hMem) { return global_unlock(hMem); }
PLAT_EXPORT HLOCAL LocalFree(HLOCAL hMem) { return global_free(hMem); }
PLAT_EXPORT SIZE_T LocalSize(HLOCAL hMem) { return global_size(hMem); }
PLAT_EXPORT HLOCAL LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags) { return global_realloc(hMem, uBytes, uFlags); }

PLAT_EXPORT HANDLE HeapCreate(DWORD /*flOptions*/, SIZE_T dwInitialSize, SIZE_T dwMaximumSize) {
    if (dwMaximumSize && dwInitialSize > dwMaximumSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Heap* h = new (std::nothrow) Heap;
    if (!h) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    h->maximum = dwMaximumSize;
    try {
        std::lock_guard<std::mutex> lock(heaps_mutex());
        heaps().insert(h);
    } catch (...) {
        delete h;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return h;
}

PLAT_EXPORT BOOL HeapDestroy(HANDLE hHeap) {
    Heap* h = find_heap(hHeap);
    if (!h || h == process_heap()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> lock(heaps_mutex());
        heaps().erase(h);
    }
    // Destroying a heap releases every block still in it.
    for (auto& [p, n] : h->blocks) std::free(p);
    delete h;
    return TRUE;
}

PLAT_EXPORT LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes) {
    Heap* h = find_heap(hHeap);
    if (!h) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(h->m);
    if (dwBytes >= kMaxBlock || (h->maximum && dwBytes > h->maximum - h->used)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* p = raw_alloc(dwBytes, (dwFlags & HEAP_ZERO_MEMORY) != 0);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    try {
        h->blocks.emplace(p, dwBytes);
    } catch (...) {
        std::free(p);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    h->used += dwBytes;
    return p;
}

PLAT_EXPORT LPVOID HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes) {
    Heap* h = find_heap(hHeap);
    if (!h) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(h->m);
    auto it = h->blocks.find(lpMem);
    if (!lpMem || it == h->blocks.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const size_t old = it->second;
    if (dwBytes >= kMaxBlock || (h->maximum && dwBytes > old && dwBytes - old > h->maximum - h->used)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (dwBytes <= old) {
        it->second = dwBytes;
        h->used -= old - dwBytes;
        return lpMem;
    }
    if (dwFlags & HEAP_REALLOC_IN_PLACE_ONLY) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* p = std::realloc(lpMem, dwBytes);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (dwFlags & HEAP_ZERO_MEMORY) std::memset(static_cast<BYTE*>(p) + old, 0, dwBytes - old);
    auto node = h->blocks.extract(it);
    node.key() = p;
    node.mapped() = dwBytes;
    h->blocks.insert(std::move(node));
    h->used += dwBytes - old;
    return p;
}

PLAT_EXPORT BOOL HeapFree(HANDLE hHeap, DWORD /*dwFlags*/, LPVOID lpMem) {
    Heap* h = find_heap(hHeap);
    if (!h) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!lpMem) return TRUE;
    std::lock_guard<std::mutex> lock(h->m);
    auto it = h->blocks.find(lpMem);
    if (it == h->blocks.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    h->used -= it->second;
    h->blocks.erase(it);
    std::free(lpMem);
    return TRUE;
}

PLAT_EXPORT SIZE_T HeapSize(HANDLE hHeap, DWORD /*dwFlags*/, LPCVOID lpMem) {
    Heap* h = find_heap(hHeap);
    if (!h) {
        SetLastError(ERROR_INVALID_HANDLE);
        return SIZE_T(-1);
    }
    std::lock_guard<std::mutex> lock(h->m);
    auto it = h->blocks.find(const_cast<LPVOID>(lpMem));
    if (it == h->blocks.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SIZE_T(-1);
    }
    return it->second;
}

PLAT_EXPORT HANDLE GetProcessHeap() { return process_heap(); }
