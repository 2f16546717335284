// The byte container of a recorded job: a growable byte array kept in memory, in 64 KB chunks that never
// move, or in a temporary file of the user's own. Offsets are 32 bits: a store holds less than 4 GB.
#pragma once
#include "plat/win.h"

inline constexpr SHORT kPageStoreMemory = 1;
inline constexpr SHORT kPageStoreFile = 2;
inline constexpr DWORD kPageStoreChunk = 65536;

#pragma pack(push, 1)
struct PageStore {
    SHORT nKind;                    // 1 memory, 2 temporary file
    WCHAR szFileName[MAX_PATH];     // the temporary file's full path (kind 2)
    HANDLE hFile;                   // kind 2
    BYTE** ppChunks;                // kind 1: the chunk table
    WORD nChunks;                   // kind 1
    DWORD cbCapacity;               // kind 1: nChunks x 64 KB
    DWORD cbLength;                 // one past the highest byte written
};
#pragma pack(pop)

// A new name for a job store: a folder of the temporary folder and a file in it, both named at random
// ("VARNEL_X." and "tq" followed by 16 hexadecimal digits, ".tmp"). 0 when the temporary folder is unknown or
// too long for the whole name to fit in MAX_PATH units.
BOOL MakePageStoreFileName(WCHAR out[MAX_PATH]);
// A store of the given kind (kPageStoreFile, else memory), or null with nothing left behind. A file store is
// made in a folder of its own, for its owner only, that goes with it. The id (the job's) names neither.
PageStore* PageStoreCreate(DWORD id, SHORT kind);
// Length 0. With keep the file stays open and empty, the chunks stay for reuse; without it the file is
// closed and deleted, the chunks freed. The record itself is the caller's to free after a reset without keep.
void PageStoreReset(PageStore* store, BOOL keep);
// Reset without keep and the record freed; null is ignored.
void PageStoreRelease(PageStore* store);
BOOL PageStoreGrow(PageStore* store, DWORD size);
BOOL PageStoreWrite(PageStore* store, DWORD offset, const void* bytes, DWORD count);
BOOL PageStoreRead(PageStore* store, DWORD offset, void* buffer, DWORD count, DWORD* read);
BOOL PageStoreCopy(PageStore* source, DWORD offset, PageStore* dest, DWORD destOffset, DWORD count);
