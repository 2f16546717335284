// Lookups in the compiled-in option vocabulary.
#include "dproc/model/devicemodel/static_option_vocabulary.h"

#include <cstring>

#include "common/ui_device_model.h"

namespace {

// Rows that replace a table's own for this process: the copy-protect tables of models whose
// device keeps its own stamps take that vocabulary instead. Indexed like kVocabTables.
const VocabRow* g_override[256];

const VocabRow* rows_of(const VocabTable* t)
{
    // The pointer difference is the table's index, so t has to point into kVocabTables; the entry
    // for kT104 gives 104.
    const size_t i = size_t(t - kVocabTables);
    // Two bounds are checked because the override array has 256 slots whatever the table count; an
    // empty slot falls back to the table's own rows.
    return i < cVocabTables && i < 256 && g_override[i] ? g_override[i] : t->rows;
}

// Compares letter case exactly, unlike FindVocabTable, and skips the null section slots.
const VocabTable* table_with_section(const char* section)
{
    for (size_t i = 0; i < cVocabTables; ++i)
        for (const char* s : kVocabTables[i].sections)
            if (s && std::strcmp(s, section) == 0)
                return &kVocabTables[i];
    return nullptr;
}

// Reaches tables that no section names through their first row, so the CPDE keys in kPairs must
// stay first in their tables.
const VocabTable* table_starting_with(const char* key)
{
    for (size_t i = 0; i < cVocabTables; ++i)
        if (std::strcmp(kVocabTables[i].rows[0].key, key) == 0)
            return &kVocabTables[i];
    return nullptr;
}

}  // namespace

void SetCopyProtectVocabulary(BOOL bDeviceStamps)
{
    static const struct {
        const char* cpeSection;
        const char* cpdeFirstKey;
    } kPairs[] = {
        {"CPE_StringTYPE3_op", "CPDE_String1"}, {"CPE_TextSize", "CPDE_TextSize_Small"},
        {"CPE_TextAngle", "CPDE_TextAngle_P45"}, {"CPE_CP_Effect", "CPDE_EmbossText"},
        {"CPE_CP_Placement", "CPDE_Front"}, {"CPE_CP_Pattern", "CPDE_Pattern1"}, {"CPE_CP_Color", "CPDE_Black"},
    };
    for (const auto& p : kPairs) {
        const VocabTable* cpe = table_with_section(p.cpeSection);
        const VocabTable* cpde = table_starting_with(p.cpdeFirstKey);
        // When either table is not found the pair is skipped and its slot keeps what it had.
        if (cpe && cpde && size_t(cpe - kVocabTables) < sizeof g_override / sizeof g_override[0])
            g_override[cpe - kVocabTables] = bDeviceStamps ? cpde->rows : nullptr;
    }
}

const VocabRow* VocabRows(const VocabTable* table)
{
    return table ? rows_of(table) : nullptr;
}

const VocabTable* FindVocabTable(const char* section)
{
    if (!section)
        return nullptr;
    for (size_t i = 0; i < cVocabTables; ++i)
        for (const char* s : kVocabTables[i].sections)
            if (s && WrxTextEqual(s, section))
                return &kVocabTables[i];
    return nullptr;
}

const VocabRow* FindVocabKey(const VocabTable* table, const char* key)
{
    if (!table || !key)
        return nullptr;
    // Walks to the null key and not to cRows: with the override on, kT104 still counts 16 while
    // kT121 ends after 9 rows.
    for (const VocabRow* r = rows_of(table); r->key; ++r)
        if (WrxTextEqual(r->key, key))
            return r;
    return nullptr;
}

const VocabRow* FindVocabValue(const VocabTable* table, LONG value)
{
    if (!table)
        return nullptr;
    // Equal values resolve to the earlier row: in kT104 the value 3 gives CPE_Invalid, not
    // CPE_MachineSetting3.
    for (const VocabRow* r = rows_of(table); r->key; ++r)
        if (r->value == value)
            return r;
    return nullptr;
}
