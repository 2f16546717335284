// LoadOptionNameTable, FilterOptionTableByWrx and the range pairs of the edit fields.
#include <algorithm>
#include <cstring>

#include "dproc/model/options/option_names.h"
#include "plat/win.h"

namespace {

// Applies a section of a WRX file to an option table in place. LoadOptionNameTable follows the
// entry chain and renames the rows whose keys match, while FilterOptionTableByWrx follows the
// index table through IndexWalk and also cuts the table down to the section's keys, in index
// order. Both step through rows cbRow bytes apart that begin with an OptionItem, and stop at the
// row with an empty key, so a table must have that row.
OptionItem* row_at(void* pTable, DWORD cbRow, DWORD i)
{
    return reinterpret_cast<OptionItem*>(static_cast<BYTE*>(pTable) + SIZE_T(cbRow) * i);
}

// Entries of a section in index order, bounded by what the file can hold.
struct IndexWalk {
    WrxFile* f;
    WrxList list{};
    DWORD count = 0;
};

bool open_index(WrxFile* f, DWORD dwSection, IndexWalk& w)
{
    w.f = f;
    if (!ReadWrxListHeader(f, dwSection + sizeof(WrxSection), &w.list))
        return false;
    w.count = w.list.dwCount;
    // Testing dwTable first keeps the unsigned subtraction from wrapping. An image of 1000 bytes
    // with its table at 960 allows 10 offsets at most.
    if (f->pbImage)
        w.count = w.list.dwTable < f->cbImage ? std::min<DWORD>(w.count, (f->cbImage - w.list.dwTable) / 4) : 0;
    return true;
}

bool index_entry(const IndexWalk& w, DWORD i, WrxEntry* e, char (&key)[32])
{
    DWORD dwRecord = 0;
    std::memset(e, 0, sizeof *e);
    std::memset(key, 0, sizeof key);
    if (!ReadWrxDword(w.f, w.list.dwTable + 4 * i, &dwRecord) || !dwRecord)
        return false;
    ReadWrxEntry(w.f, dwRecord, e);
    ReadWrxStringA(w.f, e->dwKey, key, sizeof key);
    return true;
}

}  // namespace

void SetOptionItemText(WrxFile* pFile, const WrxEntry& entry, OptionItem* pRow, int /*nKind*/)
{
    // Copied whole from a zeroed buffer, so no tail of a longer old name stays.
    WCHAR name[48] = {};
    if (ReadWrxStringW(pFile, entry.dwTextW, name, 48))   // an empty text keeps the name
        std::memcpy(pRow->name, name, sizeof name);
}

BOOL LoadOptionNameTable(WrxFile* pFile, LPCSTR pszSection, void* pTable, DWORD cbRow, int nKind)
{
    const DWORD dwSection = FindWrxSection(pFile, pszSection);
    if (!dwSection)
        return FALSE;
    WrxSection sec = {};
    WrxList list = {};
    if (!pTable || cbRow < sizeof(OptionItem) || !ReadWrxSectionHeader(pFile, dwSection, &sec) ||
        !ReadWrxListHeader(pFile, dwSection + sizeof sec, &list))
        return TRUE;
    DWORD count = list.dwCount;
    if (pFile->pbImage && count > pFile->cbImage / sizeof(WrxEntry))
        count = pFile->cbImage / sizeof(WrxEntry);
    DWORD dwEntry = sec.dwFirstEntry;
    // The count limits the steps, so a chain that loops back still ends.
    for (DWORD i = 0; i < count && dwEntry; ++i) {
        WrxEntry e = {};
        if (!ReadWrxEntry(pFile, dwEntry, &e))
            break;
        dwEntry = e.dwNext;
        char key[32] = {};
        ReadWrxStringA(pFile, e.dwKey, key, sizeof key);
        for (DWORD r = 0;; ++r) {
            OptionItem* row = row_at(pTable, cbRow, r);
            if (!row->key[0])
                break;
            if (WrxTextEqual(row->key, key)) {
                SetOptionItemText(pFile, e, row, nKind);
                break;
            }
        }
    }
    return TRUE;
}

BOOL FilterOptionTableByWrx(WrxFile* pFile, LPCSTR pszSection, void* pTable, DWORD cbRow, int nKind, BOOL bOrderedOnly)
{
    const DWORD dwSection = FindWrxSection(pFile, pszSection);
    if (!dwSection)
        return FALSE;
    WrxSection sec = {};
    ReadWrxSectionHeader(pFile, dwSection, &sec);
    if (bOrderedOnly && !(sec.dwFlags & WRX_SECTION_APPLIES))
        return FALSE;
    if (!pTable || cbRow < sizeof(OptionItem))
        return TRUE;
    DWORD n = 0;
    while (row_at(pTable, cbRow, n)->key[0])
        ++n;
    IndexWalk w;
    if (!open_index(pFile, dwSection, w))
        return TRUE;
    // Each index place gives at most one row, so the result fits k rows even when a key repeats.
    const DWORD k = std::min(n, w.count);
    // An empty index leaves the table whole instead of emptying it.
    if (k == 0)
        return TRUE;
    // Rows can change their order, and building in place would overwrite ones still to be looked
    // up.
    BYTE* work = static_cast<BYTE*>(GlobalAlloc(GPTR, SIZE_T(k + 1) * cbRow));
    if (!work)
        return TRUE;
    DWORD out = 0;
    for (DWORD i = 0; i < k; ++i) {
        WrxEntry e;
        char key[32];
        if (!index_entry(w, i, &e, key))
            continue;
        for (DWORD r = 0; r < n; ++r) {
            OptionItem* row = row_at(pTable, cbRow, r);
            if (WrxTextEqual(row->key, key)) {
                SetOptionItemText(pFile, e, row, nKind);
                std::memcpy(work + SIZE_T(out) * cbRow, row, cbRow);
                ++out;
                break;
            }
        }
    }
    // Clearing k + 1 rows sets the new end row. With 5 rows, 3 index places and one unknown key,
    // rows 0 and 1 are filled and row 2 ends the list.
    std::memset(pTable, 0, SIZE_T(k + 1) * cbRow);
    std::memcpy(pTable, work, SIZE_T(out) * cbRow);
    GlobalFree(work);
    return TRUE;
}

BOOL ReadWrxRangePair(WrxFile* pFile, LPCSTR pszSection, LONG* pMin, LONG* pMax)
{
    const DWORD dwSection = FindWrxSection(pFile, pszSection);
    if (!dwSection)
        return FALSE;
    LONG t[3] = {0, 0, 0};
    // The first number read is the maximum and the second the minimum.
    ReadWrxRange(pFile, dwSection + sizeof(WrxSection) + sizeof(WrxList), t);
    *pMin = t[1];
    *pMax = t[0];
    return TRUE;
}
