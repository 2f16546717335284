// Media-type lists of the device's tray report, weight-unit texts and "DD-FixSetting".
#include "dproc/devmodel/media_types.h"
#include "common/entry_walk.h"

#include <cstring>

#include "plat/win.h"

MediaTypeLists* g_pMediaTypeLists;

namespace {

// The one row shape of all the lists built here. The fields before name take 46 bytes, the name 96
// and the padding 2, which makes 144; copy_row relies on the name starting at 46.
struct PlainRow {
    DWORD cb; char key[32]; LONG value; DWORD mark; WORD iconId; WCHAR name[48]; BYTE pad[2];
};
static_assert(sizeof(PlainRow) == 144);

// Counts up to the row with an empty key, which is not included; a null list counts as 0.
DWORD rows_of(const OptionItem* list)
{
    DWORD n = 0;
    for (const OptionItem* it = list; it && it->key[0]; it = NextOptionItem(it))
        ++n;
    return n;
}

// GPTR zeroes the memory, so every row not yet written has an empty key and ends the list.
PlainRow* alloc_rows(DWORD n) { return static_cast<PlainRow*>(GlobalAlloc(GPTR, SIZE_T(n) * sizeof(PlainRow))); }

void copy_row(PlainRow& to, const OptionItem& from)
{
    to.cb = sizeof to;
    // Copies 31 of the 32 bytes; the last stays zero from the allocation and terminates the key.
    std::memcpy(to.key, from.key, 31);
    to.value = from.value;
    to.iconId = OPTION_ICON_WARNING;
    // Every row shape puts its display name right after the head; the plain row's 48 units are
    // the longest any of the copied lists has in common.
    const WCHAR* name = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(&from) + 46);
    // Sources with a shorter name field must not be read past their end: a row of 112 bytes has 66
    // / 2 = 33 units, of which 32 can be text. Rows of 142 bytes or more give 47.
    const size_t cch = from.cb >= 46 + 96 ? 47 : (from.cb - 46) / 2 - 1;
    for (size_t i = 0; i < cch && name[i]; ++i)
        to.name[i] = name[i];
}

// Prepares row as the empty end, then turns it into the "unknown" choice when the section has it.
bool add_unknown(WrxFile* f, PlainRow& row, const char* section, const char* key, LONG value)
{
    std::memset(&row, 0, sizeof row);
    row.cb = sizeof row;
    row.iconId = OPTION_ICON_WARNING;
    // On failure the key is still empty, so the row stays the end of the list.
    if (!FindSectionEntryText(f, section, key, row.name))
        return false;
    std::strcpy(row.key, key);
    row.value = value;
    return true;
}

// Paper size keys left out of the media size list; the comparison is exact, including case.
constexpr const char* kSkippedSizes[] = {"UsePaperSize", "PaperSizeTwice", "UsePaperProfile", "OutPaperAuto"};

}  // namespace

// Stops at the first entry whose key matches. An entry with an empty text counts as not found, and
// name is then an empty string.
BOOL FindSectionEntryText(WrxFile* f, LPCSTR section, LPCSTR key, WCHAR name[48])
{
    std::memset(name, 0, 48 * sizeof(WCHAR));
    BOOL found = FALSE;
    WalkSectionEntries(f, section, [&](const char* k, DWORD text) {
        if (!WrxTextEqual(k, key))
            return true;
        ReadWrxStringW(f, text, name, 48);
        found = name[0] ? TRUE : FALSE;
        return false;
    });
    return found;
}

MediaTypeLists* BuildMediaTypeLists(WrxFile* f, const UiDeviceModel* m)
{
    if (!f || !m)
        return nullptr;
    auto* lists = static_cast<MediaTypeLists*>(GlobalAlloc(GPTR, sizeof(MediaTypeLists)));
    if (!lists)
        return nullptr;
    // In the order of the MTL_ indices. The orientation list has no source because its rows come
    // from kOrient.
    const OptionItem* sources[MTL_COUNT] = {m->pOutPaperSize, nullptr, m->pMediaType, m->pMediaWeight,
                                            m->pMediaColor, nullptr, m->pMediaPrePunched};
    bool ok = true;
    for (int s = 0; s < MTL_COUNT && ok; ++s) {
        if (s == MTL_UNUSED)
            continue;
        // Two rows beyond the source leave room for the unknown choice and the empty end: 10 sizes
        // need 12 rows. Orientation has three choices and an end.
        const DWORD n = s == MTL_ORIENT ? 4 : rows_of(sources[s]) + 2;
        lists->apList[s] = reinterpret_cast<OptionItem*>(alloc_rows(n));
        ok = lists->apList[s] != nullptr;
    }
    // Lists not reached are still null from the zeroed allocation, so the partly built set can be
    // freed the normal way.
    if (!ok) {
        FreeMediaTypeLists(lists);
        return nullptr;
    }
    static const struct {
        const char* section;
        const char* key;
        LONG value;
    } kUnknown[MTL_COUNT] = {
        {"MediaTypeList_Size", "MediaTypeList_Size_Unknown", -1}, {nullptr, nullptr, 0},
        {"MediaTypeList_Type", "MediaTypeList_Type_Unknown", -1}, {"MediaTypeList_Weight", "MediaTypeList_Weight_Unknown", -1},
        {"MediaTypeList_Color", "MediaTypeList_Color_Unknown", -1}, {nullptr, nullptr, 0},
        {"MediaTypeList_Hole", "MediaTypeList_Hole_Unknown", 255}};
    for (int s = 0; s < MTL_COUNT; ++s) {
        if (s == MTL_UNUSED || s == MTL_ORIENT)
            continue;
        auto* rows = reinterpret_cast<PlainRow*>(lists->apList[s]);
        DWORD out = 0;
        for (const OptionItem* it = sources[s]; it && it->key[0]; it = NextOptionItem(it)) {
            bool skip = false;
            if (s == MTL_SIZE)
                for (const char* k : kSkippedSizes)
                    skip = skip || std::strcmp(it->key, k) == 0;
            if (!skip)
                copy_row(rows[out++], *it);
        }
        // Goes right after the last copied row. If the section lacks the text, this row is the
        // end; otherwise the zeroed row behind it is.
        add_unknown(f, rows[out], kUnknown[s].section, kUnknown[s].key, kUnknown[s].value);
    }
    auto* orient = reinterpret_cast<PlainRow*>(lists->apList[MTL_ORIENT]);
    static const struct {
        const char* key;
        LONG value;
    } kOrient[] = {{"MediaTypeList_Portrait", 1}, {"MediaTypeList_Landscape", 2}, {"MediaTypeList_Orient_Unknown", -1}};
    DWORD out = 0;
    // out moves on only when a choice was found, so a missing one is overwritten by the next and
    // leaves no gap that would end the list early.
    for (const auto& o : kOrient)
        if (add_unknown(f, orient[out], "MediaTypeList_Orient", o.key, o.value))
            ++out;
    return lists;
}

void FreeMediaTypeLists(MediaTypeLists* lists)
{
    if (!lists)
        return;
    for (OptionItem* p : lists->apList)
        if (p)
            GlobalFree(p);
    GlobalFree(lists);
}

// Needs all four model settings at once; without a model the answer is FALSE.
BOOL IsMediaColorNameAvail()
{
    const UiDeviceModel* m = pUiDeviceModel;
    return m && m->nDlg_MediaType == 4 && m->bMediaColor == 1 && m->bPaperColorName == 1 && m->nDlg_DefaultMediaType == 2;
}

WeightUnitRow WeightUnitTable[12];

void ResetWeightUnitTexts() { ResetWeightUnitTable(WeightUnitTable); }

namespace {
// Resets the table during static initialisation. It must stay below WeightUnitTable so that the
// table is set up first.
struct WeightInit {
    WeightInit() { ResetWeightUnitTexts(); }
} g_weightInit;

}  // namespace

BOOL LoadWeightUnitTexts(WrxFile* f, LPCSTR section) { return LoadWeightUnitTable(f, section, WeightUnitTable); }

BOOL LoadMediaWeightUnitTexts(WrxFile* f, LPCSTR section, OptionItem* pWeights)
{
    auto* rows = reinterpret_cast<MediaWeightEntry*>(pWeights);
    // Returning true keeps the walk going through the whole section. The break leaves only the
    // unit loop, so one entry can name its unit in every weight row.
    const bool found = WalkSectionEntries(f, section, [&](const char* key, DWORD text) {
        for (MediaWeightEntry* r = rows; r && r->key[0]; ++r)
            for (int u = 0; u < 11; ++u)
                if (!std::strcmp(r->units[u].key, key)) {
                    ReadWrxStringW(f, text, r->units[u].name, 48);
                    break;
                }
        return true;
    });
    if (!found)
        return FALSE;
    // A unit without a text of its own takes the first 31 units of the row's general name, so
    // GetMediaWeightName has something to show.
    for (MediaWeightEntry* r = rows; r && r->key[0]; ++r)
        for (int u = 0; u < 11; ++u)
            if (!r->units[u].name[0])
                for (int i = 0; i < 31 && r->name[i]; ++i)
                    r->units[u].name[i] = r->name[i];
    return TRUE;
}

// The result points into row and lives only as long as it. The general name is used when the model
// has no weight units or nUnit is outside 0 to 10.
const WCHAR* GetMediaWeightName(const OptionItem* row, int nUnit)
{
    if (!row)
        return nullptr;
    const auto* w = reinterpret_cast<const MediaWeightEntry*>(row);
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m || !m->bMediaType_WeightUnit || nUnit < 0 || nUnit > 10)
        return w->name;
    return w->units[nUnit].name;
}

BOOL GetFixSettingData(HANDLE hPrinter, BYTE block[FIX_SETTING_SIZE])
{
    std::memset(block, 0, FIX_SETTING_SIZE);
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(hPrinter, u"DD-FixSetting", &type, block, FIX_SETTING_SIZE, &needed) != ERROR_SUCCESS) {
        std::memset(block, 0, FIX_SETTING_SIZE);
        return FALSE;
    }
    // A value of another size is rejected. Clearing the first four bytes sets the entry count to
    // 0, so IsInFixSettingList finds nothing in the block.
    if (needed != FIX_SETTING_SIZE) {
        std::memset(block, 0, 4);
        return FALSE;
    }
    return TRUE;
}

BOOL IsInFixSettingList(const BYTE block[FIX_SETTING_SIZE], LPCSTR name)
{
    if (!block || !name)
        return FALSE;
    DWORD count = 0;
    std::memcpy(&count, block, 4);
    // A stored count above seven names entries the block does not have.
    if (count > FIX_SETTING_ENTRIES)
        count = FIX_SETTING_ENTRIES;
    for (DWORD i = 0; i < count; ++i) {
        char entry[33] = {};
        // Entries follow the four-byte count and are 64 bytes apart, with the name in the first
        // 32: entry 2 starts at byte 132. The 33rd byte of entry terminates a name that fills its
        // field.
        std::memcpy(entry, block + 4 + 64 * i, 32);
        if (WrxTextEqual(entry, name))
            return TRUE;
    }
    return FALSE;
}
