// Row shapes of the model's choice lists beyond the plain row, the input-tray table, and the
// readers of the sections with special rows.
#pragma once
#include "common/ui_device_model.h"

#pragma pack(push, 1)

struct ExtraOptionItem {          // with extra: 240 bytes
    DWORD cb; char key[32]; LONG value; DWORD mark; WORD iconId;
    WCHAR name[32];
    char  extra[128];
    BYTE  abPad[2];
};
static_assert(sizeof(ExtraOptionItem) == 240);

struct ExtraLongOptionItem {      // with extra, long name: 272 bytes
    DWORD cb; char key[32]; LONG value; DWORD mark; WORD iconId;
    WCHAR name[48];
    char  extra[128];
    BYTE  abPad[2];
};
static_assert(sizeof(ExtraLongOptionItem) == 272);

struct ParamOptionItem {          // with extra and parameters: 288 bytes
    DWORD cb; char key[32]; LONG value; DWORD mark; WORD iconId;
    WCHAR name[32];
    char  extra[128];
    LONG  params[12];
    BYTE  abPad[2];
};
static_assert(sizeof(ParamOptionItem) == 288);

struct LongestOptionItem {        // with extra, longest name: 304 bytes
    DWORD cb; char key[32]; LONG value; DWORD mark; WORD iconId;
    WCHAR name[64];
    char  extra[128];
    BYTE  abPad[2];
};
static_assert(sizeof(LongestOptionItem) == 304);

struct TrayOptionItem {           // 256 bytes
    DWORD cb; char key[32]; LONG value; DWORD mark; WORD iconId;
    WCHAR name[32];
    char  extra[128];
    BYTE  abZero[18];
};
static_assert(sizeof(TrayOptionItem) == 256);

struct TrayMediaEntry {           // 112 bytes
    DWORD cb; char key[32]; LONG value; DWORD mark; WORD iconId;
    WCHAR name[32];
    BYTE  abPad[2];
};
static_assert(sizeof(TrayMediaEntry) == 112);

struct ResolutionEntry {          // 120 bytes
    DWORD cb; char key[32]; LONG value; DWORD mark; WORD iconId;
    WCHAR name[32];
    SHORT nResoH, nResoV, nResoHV, nBitDepth;
    BYTE  abPad[2];
};
static_assert(sizeof(ResolutionEntry) == 120);

struct CollateEntry {             // 180 bytes
    DWORD cb; char key[32]; LONG value; DWORD mark; WORD iconId;
    DWORD dwEnable;
    char  textA[64];
    char  textB[64];
    BYTE  abPad[2];
};
static_assert(sizeof(CollateEntry) == 180);

struct TabPaperEntry {            // 192 bytes
    DWORD cb; char key[32]; LONG value; DWORD mark; WORD iconId;
    char  paperKey[32];
    WCHAR name[48];
    LONG  params[3];
    LONG  bShortTab;
    BYTE  abPad[2];
};
static_assert(sizeof(TabPaperEntry) == 192);

struct OutPaperEntry {            // 444 bytes
    DWORD cb; char key[32]; LONG value; DWORD mark; WORD iconId;
    WCHAR name[48], nameCopy[48];
    WCHAR name2[48], name2Copy[48];
    LONG  params[3];
    BYTE  abPad[2];
};
static_assert(sizeof(OutPaperEntry) == 444);

struct PBCoverSizeEntry {         // 600 bytes
    DWORD cb; char key[32]; LONG value; DWORD mark; WORD iconId;
    WCHAR name[72];
    WCHAR nameCopy[64];
    SHORT nValue16;
    BYTE  abZero[600 - 46 - 144 - 128 - 2];
};
static_assert(sizeof(PBCoverSizeEntry) == 600);

struct WeightUnitColumn {
    char  key[32];
    WCHAR name[48];
};
struct MediaWeightEntry {         // 1,648 bytes
    DWORD cb; char key[32]; LONG value; DWORD mark; WORD iconId;
    WCHAR name[32];
    WeightUnitColumn units[11];
    char  extra[128];
    BYTE  abPad[2];
};
static_assert(sizeof(MediaWeightEntry) == 1648);

struct PaperBlock6 { BYTE ab[72]; };
struct PaperEntry {               // 1,684 bytes; value = paper id
    DWORD cb; char key[32]; LONG value; DWORD mark; WORD iconId;
    WCHAR name[48], nameCopy[48];
    WCHAR name2[48], name2Copy[48];
    char  textA[128];
    char  textB[32];
    LONG  nWidth, nLength;
    LONG  bBlockA; PaperBlock6 blockA;
    LONG  bPairB; LONG pairB[2];
    LONG  margins[4];
    BYTE  resoMargins[120];
    LONG  furtherMargins[4];
    LONG  bMargins, bResoMargins, bFurtherMargins;
    LONG  halfId, halfWidth, halfLength;
    LONG  bHalfValid;
    char  halfKey[32];
    LONG  halfParams[3];
    char  halfText[128];
    char  halfTextA[64];
    char  halfTextB[64];
    LONG  bBlockE; PaperBlock6 blockE;
    LONG  countries[47];
    LONG  bLink2Valid;
    char  link2Key[32];
    LONG  link2Params[4];
    PaperBlock6 blockF;
    char  link2Text[128];
    BYTE  abPad[2];
};
static_assert(sizeof(PaperEntry) == 1684);

#pragma pack(pop)

// One row of the compiled-in input-tray table.
struct InTrayTableRow {
    char  key[32];
    SHORT nTrayCode;      // what the DEVMODE stores for the tray
    WORD  wTrayNumber;
    char  extra[128];     // the tray's source name, from "ALL_InTray"
    char  columns[9][32]; // FCoverTray, BCoverTray, SeparatePageTray, OHPIntTray, PIFrontCover,
                          // PIBackCover, PerPageListPaperSrc, cover tray, BannerPageTray
};
static_assert(sizeof(InTrayTableRow) == 452);

#define IN_TRAY_TABLE_ROWS 22
// 22 rows and the empty end row; "ALL_InTray" changes codes and texts at load.
extern InTrayTableRow InTrayTable[IN_TRAY_TABLE_ROWS + 1];
// Puts the table back to its compiled-in content; every model load starts from it.
void ResetInTrayTable();

BOOL GetTrayValueByListKey(LPCSTR pszList, LPCSTR pszKey, SHORT* pnCode);
BOOL GetCoverTrayNumber(LPCSTR pszKey, WORD* pwTrayNumber, char extra[128]);
BOOL ReadRangeSection(WrxFile* pFile, LPCSTR pszSection, LONG out[3]);


// The section readers with their own row shapes, in the loader's order.
void ReadFeatureSectionLists(WrxFile* pFile, UiDeviceModel* pModel);

// The next row of a list, stepping by its row size.
inline const OptionItem* NextOptionItem(const OptionItem* it)
{
    return reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(it) + it->cb);
}

// Every key of the compiled-in tables the readers take values from, with its section.
void ForEachReaderStaticKey(void (*fn)(void* ctx, const char* section, const char* key, LONG value), void* ctx);
