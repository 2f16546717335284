// The model's list of factory presets ("EasySet": key and file name, a default record) and each
// one's display texts from its "EasySetName_<key>" section.
#pragma once
#include <cstddef>

#include "common/wrx_reader.h"
#include "plat/win.h"

// The display texts of one "EasySet" entry, from its "EasySetName_<key>" section.
struct FactoryPresetText {
    CHAR szKey[260];         // +0
    WCHAR szName[32];        // +260 at most 31 characters
    WCHAR szComment[256];    // +324 unescaped; readers take at most 255 units
};
static_assert(sizeof(FactoryPresetText) == 836);
static_assert(offsetof(FactoryPresetText, szName) == 260 && offsetof(FactoryPresetText, szComment) == 324);

struct FactoryPresetTable {
    DWORD nCount;
    FactoryPresetText* pRows;   // in the section's order
};

inline constexpr DWORD kFactoryCommentReadMax = 2047;

// Null only when memory runs out; a missing or damaged "EasySet" section gives an empty table.
FactoryPresetTable* LoadFactoryPresetTable(WrxFile* pFile);
void FreeFactoryPresetTable(FactoryPresetTable* pTable);
void ReadFactoryPresetText(WrxFile* pFile, FactoryPresetText* pRow);
// The model's comment text into the 256 units of a row: \n is CR LF, \\ one backslash, \r
// nothing, a backslash before anything else that character; a final backslash stays.
void UnescapeFactoryComment(const WCHAR* pszText, size_t cchText, WCHAR (&szOut)[256]);

// The list itself, for walking its entries in order; FALSE when it is missing or damaged.
BOOL OpenFactoryList(WrxFile* pFile, WrxList* pList, DWORD* pCount);
// Entry i: its record offset (compared with the list's default record), key and file name.
BOOL ReadFactoryListEntry(WrxFile* pFile, const WrxList& list, DWORD i, DWORD* pRecord, char (&key)[260],
                          WCHAR (&file)[MAX_PATH + 1]);
