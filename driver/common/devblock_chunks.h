// The printer's device block in its sixteen printer-data chunks, and the seal that tells a block of one
// write from the chunks of two: one reader and one writer for every library that keeps or reads the block.
#pragma once
#include "plat/types.h"

inline constexpr DWORD kDevBlockSize = 16104;
inline constexpr UINT kDevBlockChunks = 16;
inline constexpr DWORD kDevBlockChunkSize = 1024;
// The block's last four bytes: CRC-32 of every byte before them, written by the chunk writer only.
inline constexpr DWORD kDevBlockSealAt = kDevBlockSize - 4;
static_assert((kDevBlockChunks - 1) * kDevBlockChunkSize < kDevBlockSize &&
              kDevBlockChunks * kDevBlockChunkSize >= kDevBlockSize);

// Printer data as the spooler's GetPrinterDataW and SetPrinterDataW answer for one printer.
using PrinterValueReader = DWORD (*)(void* ctx, LPCWSTR name, DWORD* type, BYTE* data, DWORD cb, DWORD* needed);
using PrinterValueWriter = DWORD (*)(void* ctx, LPCWSTR name, DWORD type, const BYTE* data, DWORD cb);

// "Private DevMode01" ... "Private DevMode16" for i = 1 ... 16; false for any other number.
bool DevBlockChunkName(UINT i, WCHAR (&name)[18]);
// Bytes of chunk i: 1,024 for chunks 1-15, 744 for chunk 16, 0 for any other number.
DWORD DevBlockChunkSize(UINT i);
// CRC-32 (the common reflected polynomial 0xEDB88320) of the bytes the seal covers.
DWORD DevBlockSealOf(const BYTE* block);

// Reads the sixteen chunks into block (kDevBlockSize bytes). ERROR_SUCCESS fills it; anything else leaves
// it as it was: ERROR_FILE_NOT_FOUND when the block is not stored or its chunks come from two different
// writes, ERROR_INVALID_DATA when a chunk is short or long, or the read error of the first chunk that failed.
DWORD ReadDevBlockChunks(void* ctx, PrinterValueReader get, BYTE* block);
// The same through GetPrinterDataW on an open printer.
DWORD ReadPrinterDevBlock(HANDLE printer, BYTE* block);

// Seals a copy of the block and writes chunks 1 to 16 in order; stops at the first failure and returns
// its error. Earlier chunks stay written, and the seal makes the mix visible to readers.
DWORD WriteDevBlockChunks(void* ctx, PrinterValueWriter set, const BYTE* block);
