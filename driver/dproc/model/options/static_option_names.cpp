// The writable option-name tables over the compiled-in vocabulary, and the copies the load makes.
#include <cstring>
#include <vector>

#include "dproc/model/options/static_option_names.h"

namespace {

// Rows longer than the plain 144 bytes: their extra fields belong to the pages that read them.
struct RowSize {
    const char* section;
    DWORD cb;
};
constexpr RowSize kRowSizes[] = {
    {"ServerSetting", 145},        {"HFE_SelectDevSetting", 145}, {"CPDE_String", 146},
    {"CPE_StringTYPE3_op", 146},   {"CSE_String", 146},           {"CPDE_Pattern", 146},
    {"CPE_CP_Pattern", 146},       {"CSE_CP_Pattern", 146},       {"ColAdj_SimulationProf", 241},
};

// Tables that no section of the vocabulary names, found by their first key.
struct Alias {
    const char* section;
    const char* firstKey;
};
constexpr Alias kAliases[] = {
    {"DPE_PageNumPrintCover", "DPE_PageNumPrintFBCover"},
    {"CM_CornerType", "CM_CornerType_1"},
    {"CM_WithImposition", "CM_WithImposition_Auto"},
    // The five-row page-number format table of the stamp dialogs other than types 3 and 4.
    {"DPE_PN_PageNumFormat#5", "DPE_PN_PageNum_Pn"},
    // The binding-edge table of every edge, which the per-orientation tables are cut from.
    {"BindingEdge#All", "LongEdgeLeft"},
};

// Tables whose rows the dialogs rebuild at run time: room for that many rows before the end row.
struct RowRoom {
    const char* section;
    size_t nRows;
};
constexpr RowRoom kRowRooms[] = {
    {"PerPageTabPosition", 16},   // the follow-on row and one row per tab, at most 15
};

constexpr const char* kCopies[] = {"HFE_SelectDevSetting", "CPE_StringTYPE3_op", "CSE_String"};

struct Store {
    std::vector<std::vector<BYTE>> tables;   // one per vocabulary table, rows + 1 end row
    std::vector<DWORD> cb;
    std::vector<BYTE> copies[sizeof kCopies / sizeof kCopies[0]];
};

Store& store()
{
    static Store s;
    return s;
}

DWORD row_size(const VocabTable& t)
{
    for (const char* sec : t.sections)
        for (const RowSize& r : kRowSizes)
            if (sec && std::strcmp(sec, r.section) == 0)
                return r.cb;
    return t.cbSpacing;
}

void fill(size_t i, const VocabRow* rows)
{
    Store& s = store();
    size_t n = 0;
    while (rows[n].key)
        ++n;
    const DWORD cb = s.cb[i];
    size_t room = n;
    for (const RowRoom& r : kRowRooms)
        for (const char* sec : kVocabTables[i].sections)
            if (sec && std::strcmp(sec, r.section) == 0 && r.nRows > room) room = r.nRows;
    s.tables[i].assign((room + 1) * cb, 0);
    for (size_t r = 0; r < n; ++r) {
        auto* it = reinterpret_cast<OptionItem*>(s.tables[i].data() + r * cb);
        it->cb = cb;
        std::strncpy(it->key, rows[r].key, sizeof it->key - 1);
        it->value = rows[r].value;
        if (cb == 146)   // the copy-protect machine-stamp mark, behind the plain row
            std::memcpy(reinterpret_cast<BYTE*>(it) + 144, &rows[r].extra, sizeof(WORD));
    }
}

struct Init {
    Init() { ResetStaticOptionNames(); }
} g_init;

}  // namespace

OptionItem* GetStaticOptionTable(size_t i)
{
    Store& s = store();
    return i < s.tables.size() ? reinterpret_cast<OptionItem*>(s.tables[i].data()) : nullptr;
}

DWORD StaticOptionRowSize(size_t i)
{
    return i < store().cb.size() ? store().cb[i] : 0;
}

OptionItem* FindStaticOptionTable(const char* section, int nth)
{
    if (!section)
        return nullptr;
    for (size_t i = 0; i < cVocabTables; ++i)
        for (const char* sec : kVocabTables[i].sections)
            if (sec && WrxTextEqual(sec, section) && nth-- == 0)
                return GetStaticOptionTable(i);
    for (const Alias& a : kAliases)
        if (WrxTextEqual(a.section, section))
            for (size_t i = 0; i < cVocabTables; ++i)
                if (!kVocabTables[i].sections[0] && std::strcmp(kVocabTables[i].rows[0].key, a.firstKey) == 0 &&
                    nth-- == 0)
                    return GetStaticOptionTable(i);
    return nullptr;
}

OptionItem* GetStaticOptionCopy(const char* section)
{
    for (size_t c = 0; c < sizeof kCopies / sizeof kCopies[0]; ++c)
        if (section && WrxTextEqual(kCopies[c], section) && !store().copies[c].empty())
            return reinterpret_cast<OptionItem*>(store().copies[c].data());
    return nullptr;
}

// Refills the vocabulary tables from the rows lookups see now (the copy-protect tables follow the
// device-stamp vocabulary of the model) and empties the copies.
void RefillStaticOptionTables()
{
    Store& s = store();
    s.tables.resize(cVocabTables);
    s.cb.resize(cVocabTables);
    for (size_t i = 0; i < cVocabTables; ++i) {
        s.cb[i] = row_size(kVocabTables[i]);
        fill(i, VocabRows(&kVocabTables[i]));
    }
    for (auto& c : s.copies)
        c.clear();
}

void CopyStaticOptionTable(const char* section)
{
    Store& s = store();
    for (size_t c = 0; c < sizeof kCopies / sizeof kCopies[0]; ++c) {
        if (!WrxTextEqual(kCopies[c], section))
            continue;
        for (size_t i = 0; i < cVocabTables; ++i)
            if (FindStaticOptionTable(section) == GetStaticOptionTable(i))
                s.copies[c] = s.tables[i];
    }
}

void ResetStaticOptionNames()
{
    RefillStaticOptionTables();
}

size_t StaticOptionTableRoom(const char* section)
{
    const OptionItem* t = FindStaticOptionTable(section);
    if (!t) return 0;
    for (size_t i = 0; i < cVocabTables; ++i)
        if (GetStaticOptionTable(i) == t) return store().tables[i].size() / store().cb[i] - 1;
    return 0;
}
