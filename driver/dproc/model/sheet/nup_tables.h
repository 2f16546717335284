// The N-up choice tables: the name table filled from the description's "Nup" section, and the
// pages' standard and short tables copied from it.
#pragma once
#include "common/ui_device_model.h"
#include "dproc/model/sheet/page_context.h"

#pragma pack(push, 1)
struct NupOptionItem {
    OptionItem head;
    DWORD dwStringId;   // the common property sheet's text for the choice; 0 for the poster rows
};
#pragma pack(pop)
static_assert(sizeof(NupOptionItem) == 146);

#define NUP_ROWS       8   // 2up, 4up, 6up, 9up, 16up, 2x2, 3x3, 4x4
#define NUP_SHORT_ROWS 5   // 2up to 16up
extern NupOptionItem g_NupNameTable[NUP_ROWS + 1];
extern NupOptionItem g_NupStdTable[NUP_ROWS + 1];
extern NupOptionItem g_NupShortTables[2][NUP_SHORT_ROWS + 1];

void ResetNupTables();
// The attach step: names from the section, then the copies.
void LoadNupTables(WrxFile* pFile);

// The name table for a sheet; for a host, the standard table on NT 4.0. Null for a null context.
const NupOptionItem* GetSheetNupTable(PageContext ctx);
