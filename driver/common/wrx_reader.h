// Reader of the WRX printer-description files: records as stored, and random-access reads of them.
#pragma once
#include <cstddef>
#include <cstring>

#include "plat/types.h"

// Texts are read up to these many characters; destinations hold one more for the terminator.
#define WRX_MAX_STRINGA      290
#define WRX_MAX_STRINGW      290
#define WRX_MAX_LONGSTRINGW  450

// The section record's bit for "this section's list applies to the model".
#define WRX_SECTION_APPLIES  0x100

// ReadWrxFile's result for a failing read call in file mode.
#define WRX_READ_ERROR       0xFFFFFFFFu

#pragma pack(push, 1)

struct WrxFileHeader {           // at offset 0
    DWORD dwReserved;            // +0
    DWORD dwChainLimit;          // +4  every section record lies below this offset
};
static_assert(sizeof(WrxFileHeader) == 8);

struct WrxSection {              // first one at offset 8, each names the next
    char  szName[32];            // +0  at most 31 characters and the NUL
    DWORD dwFirstEntry;          // +32 start of the section's WrxEntry chain
    DWORD dwReserved1;           // +36
    DWORD dwReserved2;           // +40
    DWORD dwFlags;               // +44 WRX_SECTION_APPLIES
    DWORD dwNext;                // +48
};
static_assert(sizeof(WrxSection) == 52);
static_assert(offsetof(WrxSection, dwFirstEntry) == 32 && offsetof(WrxSection, dwFlags) == 44);
static_assert(offsetof(WrxSection, dwNext) == 48);

struct WrxList {                 // at section + 52
    DWORD dwCount;               // +0
    DWORD dwDefault;             // +4  record of the default choice; its first DWORD is the key's offset
    DWORD dwTable;               // +8  dwCount record offsets, in list order
};
static_assert(sizeof(WrxList) == 12);

struct WrxRange {                // at section + 64
    BYTE  abReserved1[12];       // +0
    BYTE  abReserved2[12];       // +12
    BYTE  abReserved3[12];       // +24
    LONG  lMin;                  // +36
    LONG  lMax;                  // +40
    LONG  lDefault;              // +44
};
static_assert(sizeof(WrxRange) == 48);
static_assert(offsetof(WrxRange, lMin) == 36 && offsetof(WrxRange, lDefault) == 44);

struct WrxEntry {                // texts of a section, chained
    DWORD dwKey;                 // +0  8-bit key
    DWORD dwTextA;               // +4  8-bit text
    DWORD dwTextW;               // +8  UTF-16 text
    DWORD dwNext;                // +12
};
static_assert(sizeof(WrxEntry) == 16);

struct WrxOptionRecord {         // one choice of most lists
    DWORD dwKey;                 // +0
    DWORD dwReserved1;           // +4
    DWORD dwName;                // +8  UTF-16 display name
    LONG  lValue;                // +12 the number the private DEVMODE stores
    char  szExtra[128];          // +16 NUL-padded
    DWORD dwReserved2;           // +144
};
static_assert(sizeof(WrxOptionRecord) == 148);
static_assert(offsetof(WrxOptionRecord, lValue) == 12 && offsetof(WrxOptionRecord, szExtra) == 16);

struct WrxPairBlock {            // the record of a switch section
    DWORD dwCount;               // +0
    DWORD dwReserved;            // +4
    DWORD dwFirstPair;           // +8  pair i at dwFirstPair + i * sizeof(WrxPair)
};
static_assert(sizeof(WrxPairBlock) == 12);

struct WrxPair {
    char szKey[32];              // +0
    char szText[32];             // +32
};
static_assert(sizeof(WrxPair) == 64);

struct WrxOutPaperRecord {       // "OutPaperSize"
    DWORD dwKey;                 // +0
    DWORD dwReserved1;           // +4
    DWORD dwName;                // +8
    DWORD dwReserved2;           // +12
    LONG  lValue;                // +16 output paper size code
    DWORD dwReserved3;           // +20
    LONG  lWidth;                // +24 low 16 bits used
    LONG  lLength;               // +28 low 16 bits used
    BYTE  abReserved4[276];      // +32
    DWORD dwName2;               // +308
    LONG  alExtra[3];            // +312
};
static_assert(sizeof(WrxOutPaperRecord) == 324);
static_assert(offsetof(WrxOutPaperRecord, lValue) == 16 && offsetof(WrxOutPaperRecord, dwName2) == 308);

// Where a 1,136-byte "PaperSize" record names the sheet it halves into (id, width, length, three 32-bit
// numbers): at 440, or, in the layout whose 440 holds the renderer's feed flags and which leaves them clear, at
// 484. The settings side reads both layouts by this one rule.
inline size_t WrxPaperHalfAt(const BYTE* pRecord)
{
    BYTE at440[12];
    std::memcpy(at440, pRecord + 440, sizeof at440);
    for (BYTE b : at440)
        if (b) return 440;
    return 484;
}

struct WrxInTrayRecord {         // "InTray", "ALL_InTray", "MediaType", "Collate"
    DWORD dwKey;                 // +0
    DWORD dwReserved1;           // +4
    DWORD dwName;                // +8
    LONG  lValue;                // +12 tray or media code
    DWORD dwReserved2;           // +16
    DWORD dwReserved3;           // +20
    LONG  lFlag;                 // +24
    char  szExtra[128];          // +28
};
static_assert(sizeof(WrxInTrayRecord) == 156);
static_assert(offsetof(WrxInTrayRecord, lFlag) == 24 && offsetof(WrxInTrayRecord, szExtra) == 28);

struct WrxResolutionRecord {     // "Resolution"
    DWORD dwKey;                 // +0
    DWORD dwReserved1;           // +4
    DWORD dwName;                // +8
    DWORD dwReserved2;           // +12
    DWORD dwReserved3;           // +16
    LONG  lResoH;                // +20
    LONG  lResoV;                // +24
    LONG  lResoHV;               // +28 stored as nResoHV
    LONG  lBitsPerPixel;         // +32 1 or 24; anything else means 24
};
static_assert(sizeof(WrxResolutionRecord) == 36);
static_assert(offsetof(WrxResolutionRecord, lResoH) == 20 && offsetof(WrxResolutionRecord, lBitsPerPixel) == 32);

// The command file (VARNEL_M.WRX) chains shorter section records with a shorter list header.
struct WrxCmdSection {
    char  szName[32];            // +0
    DWORD dwFirstEntry;          // +32 WrxEntry chain of text sections such as "Version"
    DWORD dwNext;                // +36
};
static_assert(sizeof(WrxCmdSection) == 40);

struct WrxCmdList {              // at section + 40
    DWORD dwCount;               // +0
    DWORD dwTable;               // +4  dwCount entry offsets
};
static_assert(sizeof(WrxCmdList) == 8);

#pragma pack(pop)

struct WrxSectionIndex;

// One open file. The image holds the whole file; without it every read goes to the file.
struct WrxFile {
    HANDLE hFile;
    WCHAR  szPath[MAX_PATH + 1];
    BYTE*  pbImage;
    DWORD  cbImage;
    // The sections of an opened file's image by name, made when it is opened: a model is looked up by
    // section name thousands of times, and the chain is hundreds of sections long. Null for a context
    // built around an image by its caller, which then walks the chain.
    WrxSectionIndex* pSections;
};

WrxFile* OpenWrxFile(LPCWSTR pszPath);
// The same for a path in the ANSI code page.
WrxFile* OpenWrxFileA(LPCSTR pszPath);
void     CloseWrxFile(WrxFile* pFile);

// Copies up to cbLength bytes at dwOffset; returns the count, 0 at or past the end,
// WRX_READ_ERROR when a read call of the file fails.
DWORD ReadWrxFile(WrxFile* pFile, void* pDest, DWORD cbLength, DWORD dwOffset);

DWORD FindWrxSection(WrxFile* pFile, LPCSTR pszName);

BOOL ReadWrxSectionHeader(WrxFile* pFile, DWORD dwOffset, WrxSection* pDest);
BOOL ReadWrxListHeader(WrxFile* pFile, DWORD dwOffset, WrxList* pDest);
BOOL ReadWrxDword(WrxFile* pFile, DWORD dwOffset, DWORD* pDest);
BOOL ReadWrxBlock(WrxFile* pFile, DWORD dwOffset, DWORD cbLength, void* pDest);
BOOL ReadWrxEntry(WrxFile* pFile, DWORD dwOffset, WrxEntry* pDest);
BOOL ReadWrxOptionRecord(WrxFile* pFile, DWORD dwOffset, WrxOptionRecord* pDest);
BOOL ReadWrxOutPaperRecord(WrxFile* pFile, DWORD dwOffset, WrxOutPaperRecord* pDest);
BOOL ReadWrxInTrayRecord(WrxFile* pFile, DWORD dwOffset, WrxInTrayRecord* pDest);
BOOL ReadWrxResolutionRecord(WrxFile* pFile, DWORD dwOffset, WrxResolutionRecord* pDest);

// plMaxMinDefault receives {maximum, minimum, default}, and only when the whole record was read.
BOOL ReadWrxRange(WrxFile* pFile, DWORD dwOffset, LONG plMaxMinDefault[3]);

// The string readers take the capacity of their destination in characters, terminator included:
// callers keep slots smaller than the file's limits, and a text is cut to the slot rather than
// written past it. A destination of WRX_MAX_STRINGA + 1 (or ..W + 1) holds every text whole.
BOOL ReadWrxStringA(WrxFile* pFile, DWORD dwOffset, LPSTR pszDest, DWORD cchDest);
BOOL ReadWrxStringW(WrxFile* pFile, DWORD dwOffset, LPWSTR pszDest, DWORD cchDest);
BOOL ReadWrxLongStringW(WrxFile* pFile, DWORD dwOffset, LPWSTR pszDest, DWORD cchDest);

BOOL GetWrxDefaultKey(WrxFile* pFile, LPCSTR pszSection, LPSTR pszDest, DWORD cbDest);

// A record count larger than the file could hold (or than any allocation should take) marks a
// damaged section: it counts as missing.
BOOL WrxRecordCountFits(WrxFile* pFile, const WrxList& list);
// The section's list header and record count; FALSE when the section is missing or damaged.
BOOL OpenWrxRecordList(WrxFile* pFile, LPCSTR pszSection, WrxList* pList, DWORD* pdwCount, DWORD* pdwSectionAt = nullptr);
// The offset of record i of an open list; 0 when the table cannot be read there.
DWORD WrxRecordAt(WrxFile* pFile, const WrxList& list, DWORD i);

LONG ParseDecimalA(LPCSTR psz);
