// The compiled-in tables the default builder translates default keys through: the option
// tables of the table-lookup steps, and the input-tray table's key columns.
#pragma once
#include "plat/types.h"

namespace dmode {

struct BuiltInOption {
    const char* key;
    LONG value;
    BYTE bRegistered;   // copy-protect stamps: a stamp registered in the device
};

// The option table of a section, ended by a row with a null key; null for a section without one.
const BuiltInOption* FindBuiltInOptionTable(LPCSTR section);

// The position (0-10) of a weight-unit key among the eleven WeightUnit_ keys, compared exactly.
bool FindWeightUnit(LPCSTR key, BYTE* pIndex);

// Tray lists of the input-tray table, in column order.
enum class TrayList : BYTE {
    FCoverTray, BCoverTray, SeparatePageTray, OHPIntTray, PIFrontCover, PIBackCover,
    PerPageListPaperSrc, CoverTray, BannerPageTray,
};
struct InTrayRow {
    const char* key;
    SHORT code;
    WORD number;
    const char* columns[9];   // "" where the tray is not in that list
};
// All rows, the automatic tray first.
const InTrayRow* InTrayRows(UINT* pc);

// The tray code the named list gives a key; false for an unknown list name or key. pCodes, when
// given, holds the loaded code of each row in place of the compiled-in one.
bool GetTrayValueByListKey(LPCSTR listName, LPCSTR key, SHORT* pCode, const SHORT* pCodes = nullptr);

}  // namespace dmode
