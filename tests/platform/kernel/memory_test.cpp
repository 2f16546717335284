// Global, local and heap memory: flags, lock counts, resizing and refused handles.
#include "plat/memory.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Returns true for a length of zero, since there is no byte to object to.
bool all_zero(const void* p, size_t n) {
    const BYTE* b = static_cast<const BYTE*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i]) return false;
    return true;
}

// A false zeroed field means the contents are not checked, not that they must differ from zero.
struct AllocCase { const char* what; UINT flags; bool moveable; bool zeroed; };
const AllocCase kGlobalFlags[] = {
    {"GMEM_FIXED",    GMEM_FIXED,    false, false},
    {"GPTR",          GPTR,          false, true},
    {"GMEM_MOVEABLE", GMEM_MOVEABLE, true,  false},
    {"GHND",          GHND,          true,  true},
};

}  // namespace

TEST(GlobalMemory, FlagsGiveFixedOrMoveableZeroedBlocks) {
    for (const AllocCase& c : kGlobalFlags) {
        SCOPED_TRACE(c.what);
        for (int round = 0; round < 2; ++round) {   // the second round reuses freed memory
            HGLOBAL h = GlobalAlloc(c.flags, 4000);
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(GlobalSize(h), SIZE_T(4000));
            BYTE* p = static_cast<BYTE*>(GlobalLock(h));
            ASSERT_NE(p, nullptr);
            // A fixed block's handle is its address, so locking returns the handle itself. A
            // moveable block's handle must differ from the address.
            EXPECT_EQ(p == h, !c.moveable);
            if (c.zeroed) { EXPECT_TRUE(all_zero(p, 4000)); }
            // Dirtying the block matters for the second round: if this memory is handed out again,
            // a zeroed flag passes only when the allocator really clears it.
            std::memset(p, 0xA5, 4000);
            GlobalUnlock(h);
            // GlobalFree reports success with null and failure by returning the handle.
            EXPECT_EQ(GlobalFree(h), nullptr);
        }
    }
}

TEST(GlobalMemory, MoveableLockCountsNest) {
    HGLOBAL h = GlobalAlloc(GHND, 16);
    ASSERT_NE(h, nullptr);
    void* a = GlobalLock(h);
    void* b = GlobalLock(h);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(GlobalUnlock(h));               // still locked once
    // A FALSE from GlobalUnlock can mean either that the last lock is gone or that there was none.
    // The marker value shows that the call itself sets NO_ERROR in the first case.
    SetLastError(1234);
    EXPECT_FALSE(GlobalUnlock(h));              // now unlocked
    EXPECT_EQ(GetLastError(), DWORD(NO_ERROR));
    EXPECT_FALSE(GlobalUnlock(h));              // not locked at all
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_LOCKED));
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, RefusesUnknownAndFreedHandles) {
    HGLOBAL h = GlobalAlloc(GPTR, 8);
    ASSERT_EQ(GlobalFree(h), nullptr);
    int local = 0;
    // One handle is stale and the other is an address the allocator did not hand out. Each
    // function must report both as unknown through its own failure value.
    for (HGLOBAL bad : {h, static_cast<HGLOBAL>(&local)}) {
        SetLastError(0);
        EXPECT_EQ(GlobalFree(bad), bad);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        EXPECT_EQ(GlobalLock(bad), nullptr);
        EXPECT_EQ(GlobalSize(bad), SIZE_T(0));
        EXPECT_EQ(GlobalReAlloc(bad, 16, GMEM_MOVEABLE), nullptr);
    }
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
    // This is the largest possible size, so adding any bookkeeping to it would wrap around. The
    // request must fail cleanly with an error.
    EXPECT_EQ(GlobalAlloc(GPTR, ~SIZE_T(0)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
}

TEST(GlobalMemory, ReAllocKeepsContentsAndZeroesGrowth) {
    struct Case { const char* what; UINT allocFlags; UINT reFlags; bool lockFirst; bool succeeds; };
    const Case cases[] = {
        {"moveable unlocked grows",          GHND, GMEM_ZEROINIT,                 false, true},
        {"moveable locked may not move",     GHND, GMEM_ZEROINIT,                 true,  false},
        {"moveable locked allowed to move",  GHND, GMEM_ZEROINIT | GMEM_MOVEABLE, true,  true},
        {"fixed stays in place unless told", GPTR, GMEM_ZEROINIT,                 false, false},
        {"fixed allowed to move",            GPTR, GMEM_ZEROINIT | GMEM_MOVEABLE, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HGLOBAL h = GlobalAlloc(c.allocFlags, 8);
        BYTE* p = static_cast<BYTE*>(GlobalLock(h));
        std::memcpy(p, "ABCDEFGH", 8);
        // When lockFirst is set the lock stays held across the resize, which forbids a move unless
        // GMEM_MOVEABLE is passed.
        if (!c.lockFirst) GlobalUnlock(h);
        // Growing from 8 to 100000 bytes is meant to need a new address, so the flags decide
        // whether it succeeds.
        HGLOBAL h2 = GlobalReAlloc(h, 100000, c.reFlags);
        EXPECT_EQ(h2 != nullptr, c.succeeds);
        // A failed resize leaves the old block valid and still owned by the caller, so the size,
        // contents and release are checked on whichever handle is live.
        HGLOBAL live = h2 ? h2 : h;
        EXPECT_EQ(GlobalSize(live), SIZE_T(h2 ? 100000 : 8));
        BYTE* q = static_cast<BYTE*>(GlobalLock(live));
        EXPECT_EQ(std::memcmp(q, "ABCDEFGH", 8), 0);
        if (h2) { EXPECT_TRUE(all_zero(q + 8, 100000 - 8)); }
        // The lock taken just above is still held for moveable blocks; freeing must succeed
        // anyway.
        EXPECT_EQ(GlobalFree(live), nullptr);
    }
}

TEST(GlobalMemory, ShrinkingKeepsTheAddress) {
    HGLOBAL h = GlobalAlloc(GPTR, 64);
    // Flags of 0 give no permission to move, yet shrinking a fixed block succeeds because it can
    // stay where it is.
    EXPECT_EQ(GlobalReAlloc(h, 10, 0), h);
    EXPECT_EQ(GlobalSize(h), SIZE_T(10));
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(LocalMemory, SharesTheGlobalContract) {
    HLOCAL h = LocalAlloc(LHND, 32);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(LocalSize(h), SIZE_T(32));
    void* p = LocalLock(h);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(all_zero(p, 32));
    // There was a single lock, so this unlock brings the count to zero and returns FALSE, as in
    // the global case.
    EXPECT_FALSE(LocalUnlock(h));
    EXPECT_EQ(LocalFree(h), nullptr);
    EXPECT_EQ(LocalFree(h), h);
    HLOCAL f = LocalAlloc(LPTR, 5);
    EXPECT_EQ(LocalLock(f), f);
    EXPECT_EQ(LocalFree(f), nullptr);
}

TEST(HeapMemory, PrivateHeapAllocatesResizesAndFreesAll) {
    // A maximum size of 0 makes a heap that can grow.
    HANDLE heap = HeapCreate(0, 0, 0);
    ASSERT_NE(heap, nullptr);
    BYTE* p = static_cast<BYTE*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 36016));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(all_zero(p, 36016));
    EXPECT_EQ(HeapSize(heap, 0, p), SIZE_T(36016));
    p[0] = 7;
    // On success p must not be used again. The zero flag covers the added part, bytes 36016 to
    // 49999, while the old contents are kept.
    BYTE* q = static_cast<BYTE*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, p, 50000));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q[0], 7);
    EXPECT_TRUE(all_zero(q + 36016, 50000 - 36016));
    // Growing in place is refused here, and the block must keep its address and its size of 50000.
    EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, q, 60000), nullptr);
    EXPECT_EQ(HeapSize(heap, 0, q), SIZE_T(50000));
    // Blocks left behind go with the heap.
    HeapAlloc(heap, 0, 100);
    EXPECT_TRUE(HeapDestroy(heap));
    EXPECT_EQ(HeapAlloc(heap, 0, 8), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST(HeapMemory, RefusesForeignBlocksAndHonoursMaximum) {
    HANDLE a = HeapCreate(0, 0, 0);
    HANDLE limited = HeapCreate(0, 0, 1000);
    void* p = HeapAlloc(a, 0, 10);
    EXPECT_FALSE(HeapFree(limited, 0, p));             // not a block of this heap
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // Failure is SIZE_T(-1) because 0 is a valid block size, as the last test shows.
    EXPECT_EQ(HeapSize(limited, 0, p), SIZE_T(-1));
    EXPECT_TRUE(HeapFree(a, 0, p));
    EXPECT_FALSE(HeapFree(a, 0, p));                   // twice
    EXPECT_TRUE(HeapFree(a, 0, nullptr));

    // The limit of 1000 counts requested bytes: 800 + 300 is refused, while 800 + 200 fits
    // exactly. After the 800 are freed, 200 + 700 = 900 fits again.
    void* x = HeapAlloc(limited, 0, 800);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(HeapAlloc(limited, 0, 300), nullptr);
    EXPECT_NE(HeapAlloc(limited, 0, 200), nullptr);
    EXPECT_TRUE(HeapFree(limited, 0, x));
    EXPECT_NE(HeapAlloc(limited, 0, 700), nullptr);

    // The process heap is shared by the whole program, so a request to destroy it must fail.
    EXPECT_FALSE(HeapDestroy(GetProcessHeap()));
    EXPECT_TRUE(HeapDestroy(a));
    // The blocks of 200 and 700 bytes are still allocated; destroying the heap succeeds and takes
    // them along.
    EXPECT_TRUE(HeapDestroy(limited));
    EXPECT_FALSE(HeapDestroy(a));
}

TEST(HeapMemory, ProcessHeapIsUsable) {
    HANDLE heap = GetProcessHeap();
    EXPECT_EQ(heap, GetProcessHeap());
    // A request for zero bytes gives a real pointer rather than null, and it has to be freed like
    // any other block.
    void* p = HeapAlloc(heap, HEAP_ZERO_MEMORY, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(HeapSize(heap, 0, p), SIZE_T(0));
    EXPECT_TRUE(HeapFree(heap, 0, p));
}
