// The per-user DEVMODE cache shared by every process that loads the UI library: one printer's
// DEVMODE per user, kept in shared memory that only that user's entry name reaches, behind a
// cross-process lock, and checked again on every hit, against the queue's change number too.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "plat/win.h"

#define LEVEL9_CACHE_DEVMODE_BYTES 20480u
#define LEVEL9_CACHE_OWNER_CCH 192u       // SID text and its terminator
#define LEVEL9_CACHE_PRINTER_CCH 260u

#pragma pack(push, 1)
struct Level9Cache {
    DWORD dwValid;                                // +0   1 while the entry holds a DEVMODE
    DWORD dwClearCount;                           // +4   the clear counter when it was filled
    DWORD cbDevMode;                              // +8   dmSize + dmDriverExtra of the entry
    DWORD dwChangeId;                             // +12  the queue's change number when it was filled
    WCHAR szOwner[LEVEL9_CACHE_OWNER_CCH];        // +16  SID text of the user that filled it
    WCHAR szPrinter[LEVEL9_CACHE_PRINTER_CCH];    // +400 the queue's name, as the spooler gives it
    BYTE  abDevMode[LEVEL9_CACHE_DEVMODE_BYTES];  // +920
};
#pragma pack(pop)
static_assert(offsetof(Level9Cache, dwChangeId) == 12 && offsetof(Level9Cache, szOwner) == 16);
static_assert(offsetof(Level9Cache, szPrinter) == 400 && offsetof(Level9Cache, abDevMode) == 920);

// True when a DEVMODE's own sizes describe exactly cb bytes that a cache entry can hold.
BOOL IsCacheableDevMode(const void* pDevMode, DWORD cb);

// Copies the whole DEVMODE out when the caller's entry holds this printer as it was under this change
// number; false on a miss, and whenever the entry cannot be reached or fails its checks. An entry that
// fails the DEVMODE validity rule is dropped.
BOOL Level9CacheLookup(LPCWSTR pszPrinter, const std::u16string& owner, DWORD dwChangeId,
                       std::vector<BYTE>* pDevMode);
// The clear counter, read before asking the spooler: a clear that comes between that read and the
// store then leaves the stored entry empty.
DWORD Level9CacheClearCount();
// Fills the caller's entry with a DEVMODE read after the queue's change number was; DEVMODEs that fail
// IsCacheableDevMode are left out.
void Level9CacheStore(LPCWSTR pszPrinter, const std::u16string& owner, DWORD dwChangeId, const void* pDevMode,
                      DWORD cb, DWORD dwClearCount);
// Empties every user's entry: each takes the clear counter it was filled under.
void Level9CacheClear();
// Gives back this process's views and handles; for the library's detach.
void ReleaseLevel9Cache();
