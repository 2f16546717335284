// The device block's sixteen printer-data chunks: names, sizes, the seal, one reader and one writer.
#include "common/devblock_chunks.h"

#include <cstring>
#include <memory>
#include <new>

#include "plat/error.h"
#include "plat/spooler.h"

namespace {

constexpr DWORD kRegBinary = 3;  // REG_BINARY

// Works bit by bit without a table. 0u - (crc & 1u) is all ones when the low bit is set and zero
// otherwise, so the polynomial is mixed in without a branch. The register starts as all ones and
// is inverted at the end.
DWORD crc32(const BYTE* p, DWORD cb) {
    DWORD crc = 0xFFFFFFFFu;
    for (DWORD i = 0; i < cb; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The seal is copied out bytewise because a plain byte buffer promises no alignment for a DWORD.
DWORD StoredSeal(const BYTE* block) {
    DWORD v;
    std::memcpy(&v, block + kDevBlockSealAt, sizeof v);
    return v;
}

DWORD GetFromPrinter(void* ctx, LPCWSTR name, DWORD* type, BYTE* data, DWORD cb, DWORD* needed) {
    return GetPrinterDataW(static_cast<HANDLE>(ctx), const_cast<LPWSTR>(name), type, data, cb, needed);
}

}  // namespace

bool DevBlockChunkName(UINT i, WCHAR (&name)[18]) {
    if (i < 1 || i > kDevBlockChunks) return false;
    static constexpr char16_t kPrefix[] = u"Private DevMode";
    // The terminator is left out of the copy: 15 characters fill places 0 to 14, and two digits
    // follow, so i = 7 ends in "07".
    std::memcpy(name, kPrefix, sizeof kPrefix - sizeof(WCHAR));
    name[15] = WCHAR(u'0' + i / 10);
    name[16] = WCHAR(u'0' + i % 10);
    name[17] = 0;
    return true;
}

DWORD DevBlockChunkSize(UINT i) {
    if (i < 1 || i > kDevBlockChunks) return 0;
    const DWORD start = (i - 1) * kDevBlockChunkSize;
    // Chunk 16 starts at 15 * 1024 = 15360, which leaves 16104 - 15360 = 744 bytes.
    return kDevBlockSize - start < kDevBlockChunkSize ? kDevBlockSize - start : kDevBlockChunkSize;
}

DWORD DevBlockSealOf(const BYTE* block) { return block ? crc32(block, kDevBlockSealAt) : 0; }

DWORD ReadDevBlockChunks(void* ctx, PrinterValueReader get, BYTE* block) {
    if (!block || !get) return ERROR_INVALID_PARAMETER;
    // Assembled aside, so a refused block never reaches the caller's buffer.
    std::unique_ptr<BYTE[]> tmp(new (std::nothrow) BYTE[kDevBlockSize]);
    if (!tmp) return ERROR_NOT_ENOUGH_MEMORY;
    DWORD got = 0;
    for (UINT i = 1; i <= kDevBlockChunks; ++i) {
        WCHAR name[18];
        DevBlockChunkName(i, name);
        const DWORD want = DevBlockChunkSize(i);
        DWORD type = 0, needed = 0;
        // The reader is offered exactly this chunk's share, so a longer value cannot spill into
        // the next chunk's place.
        const DWORD rc = get(ctx, name, &type, tmp.get() + got, want, &needed);
        if (rc == ERROR_MORE_DATA) return ERROR_INVALID_DATA;  // a chunk longer than its share
        if (rc != ERROR_SUCCESS) return rc;
        if (needed != want) return ERROR_INVALID_DATA;          // a short chunk
        got += needed;
    }
    if (got != kDevBlockSize) return ERROR_INVALID_DATA;
    // A mismatch gives the same code as a value that does not exist, so callers handle both as one
    // case.
    if (DevBlockSealOf(tmp.get()) != StoredSeal(tmp.get())) return ERROR_FILE_NOT_FOUND;
    std::memcpy(block, tmp.get(), kDevBlockSize);
    return ERROR_SUCCESS;
}

DWORD ReadPrinterDevBlock(HANDLE printer, BYTE* block) { return ReadDevBlockChunks(printer, GetFromPrinter, block); }

DWORD WriteDevBlockChunks(void* ctx, PrinterValueWriter set, const BYTE* block) {
    if (!block || !set) return ERROR_INVALID_PARAMETER;
    // The seal goes into a private copy; the caller's block is const and keeps whatever its last
    // four bytes held.
    std::unique_ptr<BYTE[]> sealed(new (std::nothrow) BYTE[kDevBlockSize]);
    if (!sealed) return ERROR_NOT_ENOUGH_MEMORY;
    std::memcpy(sealed.get(), block, kDevBlockSize);
    const DWORD seal = DevBlockSealOf(sealed.get());
    std::memcpy(sealed.get() + kDevBlockSealAt, &seal, sizeof seal);
    DWORD off = 0;
    for (UINT i = 1; i <= kDevBlockChunks; ++i) {
        WCHAR name[18];
        DevBlockChunkName(i, name);
        const DWORD cb = DevBlockChunkSize(i);
        // The seal travels in chunk 16, the last one. If chunk 5 fails, chunks 1 to 4 are new
        // while the stored seal still belongs to the former block.
        const DWORD rc = set(ctx, name, kRegBinary, sealed.get() + off, cb);
        if (rc != ERROR_SUCCESS) return rc;
        off += cb;
    }
    return ERROR_SUCCESS;
}
