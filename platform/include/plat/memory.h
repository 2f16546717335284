// Global, local and private-heap memory as the driver allocates its records and tables.
#pragma once
#include "plat/types.h"
#include "plat/error.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_INVALID_HANDLE 0x8000
#define GMEM_LOCKCOUNT 0x00FF
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
#define LMEM_INVALID_HANDLE 0x8000
#define LMEM_LOCKCOUNT 0x00FF
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)

#define HEAP_NO_SERIALIZE 0x00000001
#define HEAP_GENERATE_EXCEPTIONS 0x00000004
#define HEAP_ZERO_MEMORY 0x00000008
#define HEAP_REALLOC_IN_PLACE_ONLY 0x00000010

#ifndef ERROR_DISCARDED
#define ERROR_DISCARDED 157L
#endif
#ifndef ERROR_NOT_LOCKED
#define ERROR_NOT_LOCKED 158L
#endif

// A fixed block's handle is its address; a moveable block's handle is a token
// that GlobalLock turns into the address. A locked moveable block never moves.
PLAT_EXPORT HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
PLAT_EXPORT LPVOID GlobalLock(HGLOBAL hMem);
PLAT_EXPORT BOOL GlobalUnlock(HGLOBAL hMem);
PLAT_EXPORT HGLOBAL GlobalFree(HGLOBAL hMem);           // NULL on success, hMem on failure
PLAT_EXPORT SIZE_T GlobalSize(HGLOBAL hMem);
PLAT_EXPORT HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);

PLAT_EXPORT HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes);
PLAT_EXPORT LPVOID LocalLock(HLOCAL hMem);
PLAT_EXPORT BOOL LocalUnlock(HLOCAL hMem);
PLAT_EXPORT HLOCAL LocalFree(HLOCAL hMem);              // NULL on success, hMem on failure
PLAT_EXPORT SIZE_T LocalSize(HLOCAL hMem);
PLAT_EXPORT HLOCAL LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags);

PLAT_EXPORT HANDLE HeapCreate(DWORD flOptions, SIZE_T dwInitialSize, SIZE_T dwMaximumSize);
PLAT_EXPORT BOOL HeapDestroy(HANDLE hHeap);
PLAT_EXPORT LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes);
PLAT_EXPORT LPVOID HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes);
PLAT_EXPORT BOOL HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem);
PLAT_EXPORT SIZE_T HeapSize(HANDLE hHeap, DWORD dwFlags, LPCVOID lpMem);   // (SIZE_T)-1 on failure
PLAT_EXPORT HANDLE GetProcessHeap();
