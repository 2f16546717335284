// The renderer's own one-entry cache of a printer's DEVMODE per user, shared by every process that loads
// the renderer, and the reader of the printer's current DEVMODE that fills it.
#pragma once
#include <cstddef>
#include <string>

#include "plat/win.h"

inline constexpr DWORD kXlCacheDevModeBytes = 20480;
inline constexpr DWORD kXlCacheOwnerCch = 192;     // SID text and its terminator
inline constexpr DWORD kXlCachePrinterCch = 260;

// One user's entry, as every process that loads the renderer maps it.
#pragma pack(push, 1)
struct XlDModeCacheEntry {
    DWORD dwValid;                              // +0   1 once the bytes below are complete
    DWORD cbDevMode;                            // +4   dmSize + dmDriverExtra
    WCHAR szOwner[kXlCacheOwnerCch];            // +8   SID text of the user that filled it
    WCHAR szPrinter[kXlCachePrinterCch];        // +392 the queue's name
    BYTE abDevMode[kXlCacheDevModeBytes];       // +912
    DWORD dwChangeId;                           // +21392 the queue's change number when it was filled
};
#pragma pack(pop)
static_assert(offsetof(XlDModeCacheEntry, szPrinter) == 392 && offsetof(XlDModeCacheEntry, abDevMode) == 912);
static_assert(offsetof(XlDModeCacheEntry, dwChangeId) == 21392 && sizeof(XlDModeCacheEntry) == 21396);

// The printer's DEVMODE for the calling user (the per-user one, else the printer's default): at most cb
// bytes copied to buf; FALSE when none can be read.
BOOL GetPrinterDefaultDMode(HANDLE printer, BYTE* buf, DWORD cb);
// The caller's SID text; empty when the token cannot tell.
std::u16string XlCallerSid();
// Empties the calling user's entry.
void XlClearDModeCache();
// Gives back this process's views and handles; for the library's detach.
void XlReleaseDModeCache();
