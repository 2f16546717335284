// The cross-process per-user DEVMODE cache. Each user has an entry of their own, named by their
// SID, so no process serving one user ever maps another user's DEVMODE; a named mutex per entry
// keeps a filler in one process from rewriting the entry while a reader in another copies it; a
// shared clear counter lets one call empty every user's entry at once. The entry outlives any one
// process, so it also keeps the queue's change number it was filled under: whatever another process
// stores in the spooler meanwhile, without a word to this library, makes it a miss.
#include "dproc/model/devmode/level9_cache.h"

#include "common/driver_dmode.h"

#include <cstring>
#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace {

constexpr DWORD kLockWaitMs = 5000;   // a filler holds the lock for one copy; longer means a stuck peer
const WCHAR kEntryPrefix[] = u"Local\\VARNEL_U.Level9Cache.";
const WCHAR kLockPrefix[] = u"Local\\VARNEL_U.Level9Lock.";
const WCHAR kClearName[] = u"Local\\VARNEL_U.Level9Clear";

struct Segment {
    HANDLE hMap = nullptr;
    void* pView = nullptr;
    HANDLE hLock = nullptr;   // null for the clear counter
};

struct Table {
    std::mutex lock;
    std::map<std::u16string, Segment> segments;
};

// Made on first use and deleted only by ReleaseLevel9Cache at detach, not by static
// destruction, which may run while views are still in use at exit.
std::atomic<Table*> g_table{nullptr};

Table& table() {
    Table* t = g_table.load(std::memory_order_acquire);
    if (!t) {
        Table* fresh = new Table;
        if (g_table.compare_exchange_strong(t, fresh, std::memory_order_acq_rel)) t = fresh;
        else delete fresh;
    }
    return *t;
}

bool map_segment(const std::u16string& name, DWORD cb, Segment* pSeg) {
    HANDLE hMap = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, cb, name.c_str());
    if (!hMap) return false;
    void* pView = MapViewOfFile(hMap, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, cb);
    if (!pView) {
        // Also the answer when an existing object is smaller than an entry: it is not ours.
        CloseHandle(hMap);
        return false;
    }
    pSeg->hMap = hMap;
    pSeg->pView = pView;
    return true;
}

// The caller's entry and its lock; null when the owner text cannot name an object.
Segment* entry_for(const std::u16string& owner) {
    if (owner.empty() || owner.size() >= LEVEL9_CACHE_OWNER_CCH) return nullptr;
    for (char16_t c : owner)
        if (!((c >= u'0' && c <= u'9') || c == u'-' || c == u'S')) return nullptr;
    Table& t = table();
    std::lock_guard<std::mutex> g(t.lock);
    const std::u16string& key = owner;
    auto it = t.segments.find(key);
    if (it != t.segments.end()) return &it->second;
    Segment seg;
    if (!map_segment(kEntryPrefix + owner, sizeof(Level9Cache), &seg)) return nullptr;
    seg.hLock = CreateMutexW(nullptr, FALSE, (kLockPrefix + owner).c_str());
    if (!seg.hLock) {
        UnmapViewOfFile(seg.pView);
        CloseHandle(seg.hMap);
        return nullptr;
    }
    return &(t.segments[key] = seg);
}

volatile LONG* clear_counter() {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.lock);
    const std::u16string key = u"clear";
    auto it = t.segments.find(key);
    if (it == t.segments.end()) {
        Segment seg;
        if (!map_segment(kClearName, sizeof(LONG), &seg)) return nullptr;
        it = t.segments.emplace(key, seg).first;
    }
    return static_cast<volatile LONG*>(it->second.pView);
}

DWORD read_clear_count(volatile LONG* p) { return DWORD(InterlockedCompareExchange(p, 0, 0)); }

// Holds the entry's lock; an entry whose last holder died mid-copy is emptied before use.
class EntryLock {
public:
    explicit EntryLock(Segment* s) : seg_(s) {
        const DWORD w = WaitForSingleObject(s->hLock, kLockWaitMs);
        held_ = w == WAIT_OBJECT_0 || w == WAIT_ABANDONED;
        if (w == WAIT_ABANDONED) entry()->dwValid = 0;
    }
    ~EntryLock() {
        if (held_) ReleaseMutex(seg_->hLock);
    }
    EntryLock(const EntryLock&) = delete;
    EntryLock& operator=(const EntryLock&) = delete;
    bool held() const { return held_; }
    Level9Cache* entry() const { return static_cast<Level9Cache*>(seg_->pView); }

private:
    Segment* seg_;
    bool held_ = false;
};

bool same_text(const WCHAR* field, size_t cap, const WCHAR* text) {
    size_t i = 0;
    for (; i < cap; ++i) {
        if (field[i] != text[i]) return false;
        if (!text[i]) return true;
    }
    return false;   // no terminator inside the field: not a text we wrote
}

}  // namespace

BOOL IsCacheableDevMode(const void* pDevMode, DWORD cb) {
    constexpr DWORD kMinPublic = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
    if (!pDevMode || cb < kMinPublic || cb > LEVEL9_CACHE_DEVMODE_BYTES) return FALSE;
    WORD dmSize, dmDriverExtra;
    std::memcpy(&dmSize, static_cast<const BYTE*>(pDevMode) + offsetof(DEVMODEW, dmSize), sizeof dmSize);
    std::memcpy(&dmDriverExtra, static_cast<const BYTE*>(pDevMode) + offsetof(DEVMODEW, dmDriverExtra),
                sizeof dmDriverExtra);
    return dmSize >= kMinPublic && dmSize <= sizeof(DEVMODEW) && DWORD(dmSize) + dmDriverExtra == cb;
}

BOOL Level9CacheLookup(LPCWSTR pszPrinter, const std::u16string& owner, DWORD dwChangeId,
                       std::vector<BYTE>* pDevMode) {
    if (!pszPrinter) return FALSE;
    volatile LONG* clear = clear_counter();
    Segment* seg = entry_for(owner);
    if (!clear || !seg) return FALSE;
    EntryLock lock(seg);
    if (!lock.held()) return FALSE;
    Level9Cache* e = lock.entry();
    if (e->dwValid != 1 || e->dwClearCount != read_clear_count(clear) || e->dwChangeId != dwChangeId ||
        !same_text(e->szOwner, LEVEL9_CACHE_OWNER_CCH, owner.c_str()) ||
        !same_text(e->szPrinter, LEVEL9_CACHE_PRINTER_CCH, pszPrinter) || !IsCacheableDevMode(e->abDevMode, e->cbDevMode)) {
        return FALSE;
    }
    // The entry lives in memory every process of this user can write; what it holds is checked as any
    // stored DEVMODE is, and one that fails is dropped rather than served again.
    if (CheckDriverDMode(e->abDevMode, e->cbDevMode, kOemModelTag, TRUE) != DMODE_OK) {
        e->dwValid = 0;
        return FALSE;
    }
    if (pDevMode) pDevMode->assign(e->abDevMode, e->abDevMode + e->cbDevMode);
    return TRUE;
}

DWORD Level9CacheClearCount() {
    volatile LONG* clear = clear_counter();
    return clear ? read_clear_count(clear) : 0;
}

void Level9CacheStore(LPCWSTR pszPrinter, const std::u16string& owner, DWORD dwChangeId, const void* pDevMode,
                      DWORD cb, DWORD dwClearCount) {
    if (!pszPrinter || !IsCacheableDevMode(pDevMode, cb)) return;
    size_t nameLen = 0;
    while (nameLen < LEVEL9_CACHE_PRINTER_CCH && pszPrinter[nameLen]) ++nameLen;
    if (nameLen >= LEVEL9_CACHE_PRINTER_CCH) return;
    volatile LONG* clear = clear_counter();
    Segment* seg = entry_for(owner);
    if (!clear || !seg) return;
    EntryLock lock(seg);
    if (!lock.held()) return;
    Level9Cache* e = lock.entry();
    e->dwValid = 0;
    std::memset(e->szOwner, 0, sizeof e->szOwner);
    std::memcpy(e->szOwner, owner.c_str(), owner.size() * sizeof(WCHAR));
    std::memset(e->szPrinter, 0, sizeof e->szPrinter);
    std::memcpy(e->szPrinter, pszPrinter, nameLen * sizeof(WCHAR));
    std::memcpy(e->abDevMode, pDevMode, cb);
    e->cbDevMode = cb;
    e->dwClearCount = dwClearCount;
    e->dwChangeId = dwChangeId;
    e->dwValid = 1;
}

void Level9CacheClear() {
    if (volatile LONG* clear = clear_counter()) InterlockedIncrement(clear);
}

void ReleaseLevel9Cache() {
    // Detach runs under the loader lock: no other thread of this library is inside the cache.
    Table* t = g_table.exchange(nullptr, std::memory_order_acq_rel);
    if (!t) return;
    {
        std::lock_guard<std::mutex> g(t->lock);
        for (auto& [key, seg] : t->segments) {
            UnmapViewOfFile(seg.pView);
            CloseHandle(seg.hMap);
            if (seg.hLock) CloseHandle(seg.hLock);
        }
    }
    delete t;
}
