// N-up choice tables and the accessor that picks one for a page context.
#include <cstring>

#include "dproc/model/environment/env_tests.h"
#include "dproc/model/options/option_names.h"
#include "dproc/model/sheet/nup_tables.h"

// Keeps one master list of N-up choices and hands out copies of it. Eight fixed rows fill the name
// table, the load adds the display names, and the standard and short tables are then copied from
// it again. A change to the name table must come before that copying, or the copies keep the older
// names. A page gets its table through the accessor, by context and Windows version.
NupOptionItem g_NupNameTable[NUP_ROWS + 1];
NupOptionItem g_NupStdTable[NUP_ROWS + 1];
NupOptionItem g_NupShortTables[2][NUP_SHORT_ROWS + 1];

namespace {

struct NupRow { const char* key; LONG value; DWORD stringId; };
constexpr NupRow kNupRows[NUP_ROWS] = {
    {"2up", 1, 64866}, {"4up", 2, 64867}, {"6up", 3, 64868}, {"9up", 4, 64869}, {"16up", 5, 64870},
    {"2x2", 7, 0},     {"3x3", 8, 0},     {"4x4", 9, 0},
};

void copy_rows(NupOptionItem* pDest, int nRows)
{
    std::memcpy(pDest, g_NupNameTable, sizeof(NupOptionItem) * nRows);
    // The zeroed row ends the table by its empty key, so pDest needs room for nRows + 1 rows. Five
    // rows stop at 16up and leave the poster rows out.
    std::memset(&pDest[nRows], 0, sizeof(NupOptionItem));
}

struct NupInit {
    NupInit() { ResetNupTables(); }
} g_nupInit;

}  // namespace

void ResetNupTables()
{
    std::memset(g_NupNameTable, 0, sizeof g_NupNameTable);
    for (int i = 0; i < NUP_ROWS; ++i) {
        OptionItem& h = g_NupNameTable[i].head;
        h.cb = sizeof(NupOptionItem);
        std::strcpy(h.key, kNupRows[i].key);
        h.value = kNupRows[i].value;
        g_NupNameTable[i].dwStringId = kNupRows[i].stringId;
    }
    copy_rows(g_NupStdTable, NUP_ROWS);
    copy_rows(g_NupShortTables[0], NUP_SHORT_ROWS);
    copy_rows(g_NupShortTables[1], NUP_SHORT_ROWS);
}

void LoadNupTables(WrxFile* pFile)
{
    LoadOptionNameTable(pFile, "Nup", g_NupNameTable, sizeof(NupOptionItem), 0);
    copy_rows(g_NupStdTable, NUP_ROWS);
    copy_rows(g_NupShortTables[0], NUP_SHORT_ROWS);
    copy_rows(g_NupShortTables[1], NUP_SHORT_ROWS);
}

const NupOptionItem* GetSheetNupTable(PageContext ctx)
{
    if (!ctx)
        return nullptr;
    const auto* rec = reinterpret_cast<const BYTE*>(ctx->lParam);
    if (rec && rec[0] == CONTEXT_KIND_SHEET)
        return g_NupNameTable;
    return GetWinVersionKind() == 0 ? g_NupStdTable : g_NupNameTable;
}
