// The printer's device block: colour header and device-option array, their built-in defaults,
// and the sixteen printer-data chunks the block is stored in.
#pragma once
#include <cstddef>
#include <string>

#include "common/devblock_chunks.h"
#include "dproc/dmode/printer_data.h"
#include "plat/ddi.h"
#include "plat/types.h"

#define DEVOPTION_SIZE 15828u
#define DEVDMODE_SIZE 16104u
#define DEVDMODE_TRAYS 18u
#define DEVDMODE_DEVICE_OPTIONS 64u
#define DEVDMODE_CHUNKS 16u
#define DEVDMODE_CHUNK_SIZE 1024u

#pragma pack(push, 1)
struct TraySetting {                 // one input tray; trays are numbered 1-18 in settings keys
    BYTE reserved_0[36];             // +0
    SHORT nPaperSize;                // +36  "PaperSize%d"
    SHORT nPaperDir;                 // +38  "PaperDir%d"
    SHORT nPaperType;                // +40  "PaperType%d"
    SHORT nPaperWeight;              // +42  "PaperWeight%d"
    SHORT nPaperColor;               // +44  "PaperColor%d"
    BYTE nPaperPrePunched;           // +46  "PaperPrePunched%d"
    BYTE reserved_47[259];           // +47  kept as stored; the pages that edit them own them
    SHORT nTrayValue;                // +306 −2 by default
    BYTE reserved_308[256];          // +308
    WCHAR szMediaColorName[128];     // +564
};

// The array member bears the record's own name, so the record is named another way inside.
typedef TraySetting TraySettingRecord;

struct DevOption {
    TraySettingRecord TraySetting[DEVDMODE_TRAYS];  // +0
    SHORT nEncryptionKey;                      // +14760 1 when szDevPassword is of the encrypted kind
    CHAR szDevPassword[73];                    // +14762 cipher text, not text
    BYTE reserved_14835;                       // +14835
    SHORT nDevPasswordLen;                     // +14836
    BYTE nViewmark;                            // +14838
    BYTE reserved_14839;                       // +14839
    SHORT nAutoAcquisition;                    // +14840
    BYTE nDestCustomize;                       // +14842
    BYTE reserved_14843;                       // +14843
    WCHAR szIPAddress[64];                     // +14844
    DWORD dwDeviceOptionCount;                 // +14972 at most 64
    DWORD dwDeviceOptionIndex[DEVDMODE_DEVICE_OPTIONS];  // +14976 entry i belongs to list row i
    SHORT nEMFSpool;                           // +15232
    SHORT nDisplayConstMsg;                    // +15234
    SHORT nUseServerForm;                      // +15236
    SHORT nFirstSheetAll;                      // +15238
    SHORT nHardSecurityMode;                   // +15240
    SHORT nVerifyAuthentic;                    // +15242
    SHORT nPopupAuthenticDlg;                  // +15244
    SHORT nConfirmFaxNumber;                   // +15246
    SHORT nFixSecurePrint;                     // +15248
    SHORT nPopupUserSettingDlg;                // +15250
    SHORT nOutputMethodPreserve;               // +15252
    SHORT nSecurePrintModeChoice;              // +15254
    SHORT nChkFixUserName;                     // +15256
    SHORT nChkFixPassword;                     // +15258
    BYTE abPageValues[40];                     // +15260 printer-wide values of the My Tab and Settings pages
    BYTE nDevWeightUnit;                       // +15300 0-10
    BYTE reserved_15301;                       // +15301
    SHORT nOverlayShared;                      // +15302
    WCHAR szSharedOverlayFolder[260];          // +15304
    DWORD dwSharedOverlayState;                // +15824 17 writable, 1 read-only, 0 otherwise
};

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

static_assert(sizeof(TraySetting) == 820);
static_assert(offsetof(TraySetting, nPaperSize) == 36 && offsetof(TraySetting, nPaperPrePunched) == 46);
static_assert(offsetof(TraySetting, nTrayValue) == 306 && offsetof(TraySetting, szMediaColorName) == 564);
static_assert(sizeof(DevOption) == DEVOPTION_SIZE);
static_assert(offsetof(DevOption, nEncryptionKey) == 14760);
static_assert(offsetof(DevOption, szDevPassword) == 14762);
static_assert(offsetof(DevOption, nDevPasswordLen) == 14836);
static_assert(offsetof(DevOption, nViewmark) == 14838);
static_assert(offsetof(DevOption, nAutoAcquisition) == 14840);
static_assert(offsetof(DevOption, nDestCustomize) == 14842);
static_assert(offsetof(DevOption, szIPAddress) == 14844);
static_assert(offsetof(DevOption, dwDeviceOptionCount) == 14972);
static_assert(offsetof(DevOption, dwDeviceOptionIndex) == 14976);
static_assert(offsetof(DevOption, nEMFSpool) == 15232);
static_assert(offsetof(DevOption, nChkFixPassword) == 15258);
static_assert(offsetof(DevOption, abPageValues) == 15260);
static_assert(offsetof(DevOption, nDevWeightUnit) == 15300);
static_assert(offsetof(DevOption, nOverlayShared) == 15302);
static_assert(offsetof(DevOption, szSharedOverlayFolder) == 15304);
static_assert(offsetof(DevOption, dwSharedOverlayState) == 15824);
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
