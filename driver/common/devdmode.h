// The printer's device block: colour header and device-option array, their built-in defaults,
// and the sixteen printer-data chunks the block is stored in.
#pragma once
#include <cstddef>
#include <string>

#include "common/dev_option.h"
#include "common/devblock_chunks.h"
#include "common/printer_data.h"
#include "plat/ddi.h"
#include "plat/types.h"

#define DEVDMODE_SIZE 16104u
#define DEVDMODE_CHUNKS 16u
#define DEVDMODE_CHUNK_SIZE 1024u

#pragma pack(push, 1)
struct DevDMode {
    LONG nHeader0;                   // +0   2
    LONG nHeader1;                   // +4   7
    LONG nHeader2;                   // +8   0
    COLORINFO ColorInfo;             // +12
    DevOption Option;                // +132
    BYTE reserved_15960[140];        // +15960
    // Written by the chunk writer only: CRC-32 of bytes 0 to 16,099 as they were written. A reader
    // that finds the chunks of two different writes (a write that failed half-way) sees a
    // mismatch and treats the stored block as missing.
    DWORD dwChunkSeal;               // +16100
};
#pragma pack(pop)

static_assert(sizeof(DevDMode) == DEVDMODE_SIZE);
static_assert(offsetof(DevDMode, ColorInfo) == 12 && offsetof(DevDMode, Option) == 132);
static_assert(offsetof(DevDMode, dwChunkSeal) == DEVDMODE_SIZE - 4);
static_assert((DEVDMODE_CHUNKS - 1) * DEVDMODE_CHUNK_SIZE < DEVDMODE_SIZE &&
              DEVDMODE_CHUNKS * DEVDMODE_CHUNK_SIZE >= DEVDMODE_SIZE);
static_assert(DEVDMODE_SIZE == kDevBlockSize && DEVDMODE_CHUNKS == kDevBlockChunks &&
              offsetof(DevDMode, dwChunkSeal) == kDevBlockSealAt);

// The compiled-in device-option array; the device description's defaults are written into it
// once at start-up, after which it is read-only.
extern DevOption BuiltInDefaultDevOption;

// The default header (2, 7, 0 and the device's colour description) and the built-in array.
void ResetDevDModeImage(DevDMode* pdd);
void ResetDevOptionImage(DevOption* pdo);

// "Private DevMode01" ... "Private DevMode16" for i = 1 ... 16; false for any other number.
bool DevDModeChunkName(UINT i, WCHAR (&name)[18]);
// Bytes of chunk i: 1,024 for chunks 1-15, 744 for chunk 16, 0 for any other number.
DWORD DevDModeChunkSize(UINT i);

// Reads the sixteen chunks. ERROR_SUCCESS fills *pdd; anything else leaves it untouched:
// ERROR_FILE_NOT_FOUND when the block is not stored or its chunks come from two different
// writes (the caller takes defaults for both), ERROR_INVALID_DATA when a chunk is short or
// long, or the read error of the first chunk that failed.
DWORD ReadDevDModeChunks(const PrinterDataStore& store, DevDMode* pdd);

// Seals a copy of *pdd and writes chunks 1 to 16 in order; stops at the first failure and
// returns its error. Earlier chunks stay written, and the seal makes the mix visible to readers.
DWORD WriteDevDModeChunks(const PrinterDataStore& store, const DevDMode* pdd);

// The administrator's default array ("DefaultDevOption"): taken only when it is exactly 15,828
// bytes long; otherwise the built-in array. Returns true when the stored value was used.
bool LoadDefaultDevOption(const PrinterDataStore& store, DevOption* pdo);

// CRC-32 (the common reflected polynomial 0xEDB88320) of the bytes the seal covers.
DWORD DevDModeSealOf(const DevDMode* pdd);

// One line per field ("name=value\n"): the header, the colour description, each tray's fields
// under their settings keys ("PaperSize1" ...), then the option array. Bytes that have no name
// appear as "reserved@<offset>=<hex>" only when they are not zero. The stored device password
// is cipher text and shows only its length.
std::string DumpDevDMode(const DevDMode& dd);
