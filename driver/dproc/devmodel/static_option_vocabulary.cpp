// Lookups in the compiled-in option vocabulary.
#include "dproc/devmodel/static_option_vocabulary.h"
#include "dproc/devmodel/ui_device_model.h"

// A null section gets no table, and null slots in a table's section list are skipped.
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
    // The rows carry no count: a null key ends them, so each table needs that end row.
    for (const VocabRow* r = table->rows; r->key; ++r)
        if (WrxTextEqual(r->key, key))
            return r;
    return nullptr;
}

const VocabRow* FindVocabValue(const VocabTable* table, LONG value)
{
    if (!table)
        return nullptr;
    // When several rows share a value, the first in table order is returned.
    for (const VocabRow* r = table->rows; r->key; ++r)
        if (r->value == value)
            return r;
    return nullptr;
}
