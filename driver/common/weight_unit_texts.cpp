// The weight-unit text table: its keys and its load from a description section.
#include "common/weight_unit_texts.h"

#include <cstring>

#include "common/entry_walk.h"

// Builds each unit's two keys from one shared suffix, then fills the texts by matching section
// entries against those keys. The reset must run first, because the load compares with the text
// keys it wrote.
void ResetWeightUnitTable(WeightUnitRow (&table)[WEIGHT_UNIT_COUNT + 1])
{
    static const char* const kSuffix[WEIGHT_UNIT_COUNT] = {
        "g_m2", "kg_46x1000", "kg_Ax1000", "kg_Bx1000", "kg_kikux1000", "Lb_Bondx500", "Lb_Bookx500",
        "Lb_Brstlx500", "Lb_Cvrxl500", "Lb_Indexx500", "Lb_Tagx500"};
    std::memset(table, 0, sizeof table);
    // The longest key, "WeightUnitTxt_kg_kikux1000", takes 27 of the 32 bytes with its NUL.
    for (int u = 0; u < WEIGHT_UNIT_COUNT; ++u) {
        std::strcpy(table[u].unitKey, "WeightUnit_");
        std::strcat(table[u].unitKey, kSuffix[u]);
        std::strcpy(table[u].textKey, "WeightUnitTxt_");
        std::strcat(table[u].textKey, kSuffix[u]);
    }
}

BOOL LoadWeightUnitTable(WrxFile* f, LPCSTR section, WeightUnitRow (&table)[WEIGHT_UNIT_COUNT + 1])
{
    return WalkSectionEntries(f, section, [&](const char* key, DWORD text) {
        // An empty text leaves the row unchanged; a long one is cut to 47 characters.
        for (int u = 0; u < WEIGHT_UNIT_COUNT; ++u)
            if (!std::strcmp(table[u].textKey, key))
                ReadWrxStringW(f, text, table[u].text, 48);
        return true;
    }) ? TRUE : FALSE;
}
