// The compiled-in option vocabulary: every option key of the features whose values the data file
// does not carry, with the number the private DEVMODE stores for it.
#pragma once
#include <cstddef>

#include "plat/types.h"

struct VocabRow {
    const char* key;        // null ends a table
    LONG        value;
    WORD        extra;      // N-up: the row's image id; copy-protect: 1 for a stamp held in the machine
    const char* objectKeys[3];  // colour-profile tables: the text, image and graphics option of the choice
    BYTE        bDownloaded;    // colour-profile tables: a profile downloaded to the device
};

struct VocabTable {
    const char*     sections[2];   // the data-file sections that name the table; null where none does
    const VocabRow* rows;
    size_t          cRows;
    WORD            cbSpacing;     // 240 for the list-view column tables, 144 otherwise
};

extern const VocabTable kVocabTables[];
extern const size_t cVocabTables;

// The first table that the section names; null when no table carries that name.
const VocabTable* FindVocabTable(const char* section);
// First row with the key (letter case ignored); null when the table has none.
const VocabRow* FindVocabKey(const VocabTable* table, const char* key);
// First row with the value; null when none.
const VocabRow* FindVocabValue(const VocabTable* table, LONG value);

// The rows lookups see: the table's own, or the device-stamp vocabulary that replaced them.
const VocabRow* VocabRows(const VocabTable* table);
// Models whose copy-protect stamps are held by the device (CopyProtect 256) use the device-stamp
// vocabulary in the copy-protect tables; FALSE puts the tables' own rows back.
void SetCopyProtectVocabulary(BOOL bDeviceStamps);
