// The renderer's per-user DEVMODE cache. Each user's entry is a shared section named by the user's SID,
// so no process serving one user maps another's DEVMODE; a named mutex per entry keeps a reader from
// copying while another process stores, and an entry is marked valid only once its bytes are complete.
// The renderer never empties it, so the entry keeps the queue's change number it was filled under and
// answers only while the spooler still gives that number.
#include "drender/core/dmode_check_cache.h"

#include "common/printer_change.h"

#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr DWORD kLockWaitMs = 5000;
// The pseudo handles of the calling process and thread.
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(LONG_PTR(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(LONG_PTR(-2));
constexpr DWORD kOwnerCch = kXlCacheOwnerCch;
constexpr DWORD kPrinterCch = kXlCachePrinterCch;
const WCHAR kEntryPrefix[] = u"Local\\VARNEL_X.DModeCache.";
const WCHAR kLockPrefix[] = u"Local\\VARNEL_X.DModeLock.";

using Entry = XlDModeCacheEntry;

struct Segment {
    HANDLE hMap = nullptr;
    void* pView = nullptr;
    HANDLE hLock = nullptr;
};

// The lock lives as long as the library; the table is made on first use and deleted only by
// XlReleaseDModeCache at detach, not by static destruction, as views may be in use during exit.
std::mutex g_tableLock;
std::map<std::u16string, Segment>* g_table = nullptr;

std::mutex& TableLock() { return g_tableLock; }
std::map<std::u16string, Segment>& Table() {
    if (!g_table) g_table = new std::map<std::u16string, Segment>;   // callers hold TableLock
    return *g_table;
}

Segment* EntryFor(const std::u16string& owner) {
    if (owner.empty() || owner.size() >= kOwnerCch) return nullptr;
    for (char16_t c : owner)
        if (!((c >= u'0' && c <= u'9') || c == u'-' || c == u'S')) return nullptr;
    std::lock_guard<std::mutex> g(TableLock());
    auto it = Table().find(owner);
    if (it != Table().end()) return &it->second;
    Segment s;
    s.hMap = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Entry),
                                (kEntryPrefix + owner).c_str());
    if (!s.hMap) return nullptr;
    s.pView = MapViewOfFile(s.hMap, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(Entry));
    if (!s.pView) {
        CloseHandle(s.hMap);
        return nullptr;
    }
    s.hLock = CreateMutexW(nullptr, FALSE, (kLockPrefix + owner).c_str());
    if (!s.hLock) {
        UnmapViewOfFile(s.pView);
        CloseHandle(s.hMap);
        return nullptr;
    }
    return &(Table()[owner] = s);
}

class Locked {
public:
    explicit Locked(Segment* s) : s_(s) {
        const DWORD w = WaitForSingleObject(s->hLock, kLockWaitMs);
        held_ = w == WAIT_OBJECT_0 || w == WAIT_ABANDONED;
        // A holder that died mid-store left bytes nobody may trust.
        if (w == WAIT_ABANDONED) entry()->dwValid = 0;
    }
    ~Locked() {
        if (held_) ReleaseMutex(s_->hLock);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    bool held() const { return held_; }
    Entry* entry() const { return static_cast<Entry*>(s_->pView); }

private:
    Segment* s_;
    bool held_ = false;
};

bool SameText(const WCHAR* field, DWORD cap, const WCHAR* text) {
    for (DWORD i = 0; i < cap; ++i) {
        if (field[i] != text[i]) return false;
        if (!text[i]) return true;
    }
    return false;
}

// dmSize + dmDriverExtra when the DEVMODE's own sizes are sane and within cbAvail.
DWORD DevModeBytes(const BYTE* p, size_t cbAvail) {
    if (!p || cbAvail < offsetof(DEVMODEW, dmFields)) return 0;
    WORD size, extra;
    std::memcpy(&size, p + offsetof(DEVMODEW, dmSize), 2);
    std::memcpy(&extra, p + offsetof(DEVMODEW, dmDriverExtra), 2);
    const DWORD cb = DWORD(size) + extra;
    if (size < offsetof(DEVMODEW, dmFields) || cb > cbAvail) return 0;
    return cb;
}

std::vector<BYTE> Level(HANDLE printer, DWORD level, DWORD first) {
    std::vector<BYTE> b(first);
    DWORD need = 0;
    if (GetPrinterW(printer, level, b.data(), DWORD(b.size()), &need)) {
        b.resize(need < b.size() ? need : b.size());
        return b;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || need <= b.size()) return {};
    b.assign(need, 0);
    if (!GetPrinterW(printer, level, b.data(), need, &need)) return {};
    return b;
}

}  // namespace

std::u16string XlCallerSid() {
    HANDLE token = nullptr;
    if (!OpenThreadToken(kCurrentThread, TOKEN_QUERY, TRUE, &token) &&
        !OpenProcessToken(kCurrentProcess, TOKEN_QUERY, &token))
        return {};
    std::vector<BYTE> info(256);
    DWORD need = 0;
    std::u16string sid;
    if (GetTokenInformation(token, TokenUser, info.data(), DWORD(info.size()), &need)) {
        LPWSTR text = nullptr;
        if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid, &text) && text) {
            sid = text;
            LocalFree(text);
        }
    }
    CloseHandle(token);
    return sid;
}

void XlReleaseDModeCache() {
    std::lock_guard<std::mutex> g(TableLock());
    if (!g_table) return;
    for (auto& [owner, seg] : *g_table) {
        UnmapViewOfFile(seg.pView);
        CloseHandle(seg.hMap);
        CloseHandle(seg.hLock);
    }
    delete g_table;
    g_table = nullptr;
}

void XlClearDModeCache() {
    Segment* s = EntryFor(XlCallerSid());
    if (!s) return;
    Locked lock(s);
    if (lock.held()) lock.entry()->dwValid = 0;
}

BOOL GetPrinterDefaultDMode(HANDLE printer, BYTE* buf, DWORD cb) {
    // The name keys the entry; the change number, read before the spooler's DEVMODE, tells whether the
    // entry is still what the spooler would answer. Without either the cache is neither read nor filled.
    std::u16string name;
    DWORD changeId = 0;
    if (!GetPrinterChangeStamp(printer, &name, &changeId)) name.clear();
    const std::u16string owner = XlCallerSid();
    Segment* seg = name.empty() || name.size() >= kPrinterCch ? nullptr : EntryFor(owner);
    if (seg) {
        Locked lock(seg);
        const Entry* e = lock.entry();
        if (lock.held() && e->dwValid == 1 && e->dwChangeId == changeId &&
            SameText(e->szOwner, kOwnerCch, owner.c_str()) && SameText(e->szPrinter, kPrinterCch, name.c_str()) &&
            e->cbDevMode <= kXlCacheDevModeBytes && DevModeBytes(e->abDevMode, e->cbDevMode) == e->cbDevMode) {
            if (buf && cb) std::memcpy(buf, e->abDevMode, cb < e->cbDevMode ? cb : e->cbDevMode);
            return TRUE;
        }
    }

    std::vector<BYTE> answer = Level(printer, 9, 32768);
    if (answer.empty()) return FALSE;
    const BYTE* pdm = nullptr;
    if (answer.size() >= sizeof(PRINTER_INFO_9W) && reinterpret_cast<const PRINTER_INFO_9W*>(answer.data())->pDevMode) {
        pdm = reinterpret_cast<const BYTE*>(reinterpret_cast<const PRINTER_INFO_9W*>(answer.data())->pDevMode);
    } else {
        answer = Level(printer, 8, 0);
        if (answer.size() < sizeof(PRINTER_INFO_8W)) return FALSE;
        pdm = reinterpret_cast<const BYTE*>(reinterpret_cast<const PRINTER_INFO_8W*>(answer.data())->pDevMode);
    }
    // The DEVMODE must lie wholly inside the spooler's answer.
    const BYTE* begin = answer.data();
    const BYTE* end = begin + answer.size();
    if (!pdm || pdm < begin || pdm >= end) return FALSE;
    const DWORD cbDm = DevModeBytes(pdm, size_t(end - pdm));
    if (!cbDm) return FALSE;
    if (buf && cb) std::memcpy(buf, pdm, cb < cbDm ? cb : cbDm);
    if (seg && cbDm <= kXlCacheDevModeBytes) {
        Locked lock(seg);
        if (lock.held()) {
            Entry* e = lock.entry();
            e->dwValid = 0;
            e->cbDevMode = cbDm;
            std::memset(e->szOwner, 0, sizeof e->szOwner);
            std::memcpy(e->szOwner, owner.c_str(), owner.size() * sizeof(WCHAR));
            std::memset(e->szPrinter, 0, sizeof e->szPrinter);
            std::memcpy(e->szPrinter, name.c_str(), name.size() * sizeof(WCHAR));
            std::memcpy(e->abDevMode, pdm, cbDm);
            e->dwChangeId = changeId;
            e->dwValid = 1;
        }
    }
    return TRUE;
}
