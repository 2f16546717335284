// The header/footer preset rows over the model's option list. The rows are 145 bytes apart, so every
// field is copied in and out rather than read in place.
#include <cstring>

#include "dproc/model/options/static_option_names.h"
#include "dproc/model/options/header_footer_presets.h"

namespace {

constexpr char kSection[] = "HFE_SelectDevSetting";
constexpr size_t kNameBytes = kHeaderFooterPresetNameCch * sizeof(WCHAR);

DWORD row_size(const BYTE* table)
{
    DWORD cb = 0;
    std::memcpy(&cb, table + offsetof(OptionItem, cb), sizeof cb);
    return cb;
}

// Row i of a table of preset rows; null past the table's end row or for rows too short to hold
// the mark.
BYTE* row_of(OptionItem* table, int i)
{
    if (!table || i < 0 || i >= kHeaderFooterPresetRows) return nullptr;
    auto* base = reinterpret_cast<BYTE*>(table);
    const DWORD cb = row_size(base);
    if (cb <= kHeaderFooterPresetMarkAt) return nullptr;
    for (int r = 0; r < i; ++r)
        if (!base[size_t(r) * cb + offsetof(OptionItem, key)]) return nullptr;
    return base + size_t(i) * cb;
}

bool in_use(const BYTE* row) { return row && row[offsetof(OptionItem, key)] != 0; }

}  // namespace

BOOL GetHeaderFooterPreset(int i, HeaderFooterPreset* pOut)
{
    const BYTE* row = row_of(FindStaticOptionTable(kSection), i);
    if (!row || !pOut) return FALSE;
    pOut->bInUse = in_use(row) ? 1 : 0;
    std::memcpy(pOut->szName, row + kHeaderFooterPresetNameAt, kNameBytes);
    pOut->szName[kHeaderFooterPresetNameCch - 1] = 0;
    pOut->bFromDevice = row[kHeaderFooterPresetMarkAt];
    return TRUE;
}

void RestoreHeaderFooterPresets()
{
    OptionItem* table = FindStaticOptionTable(kSection);
    OptionItem* copy = GetStaticOptionCopy(kSection);
    if (!table || !copy || row_size(reinterpret_cast<BYTE*>(table)) != row_size(reinterpret_cast<BYTE*>(copy)))
        return;
    // The copy is the whole table as named, so its rows bound the table's, also past a row whose key
    // was cleared since.
    const DWORD cb = row_size(reinterpret_cast<BYTE*>(copy));
    for (int i = 0; i < kHeaderFooterPresetRows; ++i) {
        const BYTE* kept = row_of(copy, i);
        if (!kept) break;
        BYTE* row = reinterpret_cast<BYTE*>(table) + size_t(i) * cb;
        std::memcpy(row + kHeaderFooterPresetNameAt, kept + kHeaderFooterPresetNameAt, kNameBytes);
        row[kHeaderFooterPresetMarkAt] = kept[kHeaderFooterPresetMarkAt];
    }
}

BOOL SetDevHeaderFooterPreset(int i, const WCHAR* pszName)
{
    BYTE* row = row_of(FindStaticOptionTable(kSection), i);
    if (!in_use(row)) return FALSE;
    WCHAR name[kHeaderFooterPresetNameCch] = {};
    for (int k = 0; pszName && k < kHeaderFooterPresetNameCch - 1 && pszName[k]; ++k) name[k] = pszName[k];
    std::memcpy(row + kHeaderFooterPresetNameAt, name, kNameBytes);
    row[kHeaderFooterPresetMarkAt] = 1;
    return TRUE;
}
