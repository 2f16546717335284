// The device's tray-report lists: the model's rows copied into plain rows, each list ended by its
// "unknown" choice when the description names it.
#include "common/media_type_lists.h"

#include <cstring>

#include "common/entry_walk.h"
#include "plat/win.h"

namespace {

using PlainRow = MediaListRow;
using Head = devmodel::OptionHead;

// A model list is walked by its rows' own size; a row claiming less than its head ends it.
template <class Fn>
void for_each_row(const Head* list, Fn fn)
{
    for (const Head* r = list; r && r->szKey[0] && r->cbRow >= sizeof(Head);
         r = reinterpret_cast<const Head*>(reinterpret_cast<const BYTE*>(r) + r->cbRow))
        fn(*r);
}

DWORD rows_of(const Head* list)
{
    DWORD n = 0;
    for_each_row(list, [&](const Head&) { ++n; });
    return n;
}

PlainRow* alloc_rows(DWORD n) { return static_cast<PlainRow*>(GlobalAlloc(GPTR, SIZE_T(n) * sizeof(PlainRow))); }

void copy_row(PlainRow& to, const Head& from)
{
    to.cb = sizeof to;
    std::memcpy(to.key, from.szKey, 31);
    to.value = from.nValue;
    to.iconId = devmodel::kOptionIcon;
    // Every row shape puts its display name right after the head; the plain row's 48 units are
    // the longest any of the copied lists has in common.
    const WCHAR* name = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(&from) + 46);
    const size_t cch = from.cbRow >= 46 + 96 ? 47 : (from.cbRow - 46) / 2 - 1;
    for (size_t i = 0; i < cch && name[i]; ++i)
        to.name[i] = name[i];
}

// Prepares row as the empty end, then turns it into the "unknown" choice when the section has it.
bool add_unknown(WrxFile* f, PlainRow& row, const char* section, const char* key, LONG value)
{
    std::memset(&row, 0, sizeof row);
    row.cb = sizeof row;
    row.iconId = devmodel::kOptionIcon;
    if (!FindSectionEntryText(f, section, key, row.name))
        return false;
    std::strcpy(row.key, key);
    row.value = value;
    return true;
}

constexpr const char* kSkippedSizes[] = {"UsePaperSize", "PaperSizeTwice", "UsePaperProfile", "OutPaperAuto"};

}  // namespace

BOOL FindSectionEntryText(WrxFile* f, LPCSTR section, LPCSTR key, WCHAR name[48])
{
    std::memset(name, 0, 48 * sizeof(WCHAR));
    BOOL found = FALSE;
    WalkSectionEntries(f, section, [&](const char* k, DWORD text) {
        if (!devmodel::EqualNoCase(k, key))
            return true;
        ReadWrxStringW(f, text, name, 48);
        found = name[0] ? TRUE : FALSE;
        return false;
    });
    return found;
}

MediaTypeLists* BuildMediaTypeLists(WrxFile* f, const MediaTypeSources& sources)
{
    if (!f)
        return nullptr;
    auto* lists = static_cast<MediaTypeLists*>(GlobalAlloc(GPTR, sizeof(MediaTypeLists)));
    if (!lists)
        return nullptr;
    bool ok = true;
    for (int s = 0; s < MTL_COUNT && ok; ++s) {
        if (s == MTL_UNUSED)
            continue;
        const DWORD n = s == MTL_ORIENT ? 4 : rows_of(sources.lists[s]) + 2;
        lists->apList[s] = reinterpret_cast<OptionItem*>(alloc_rows(n));
        ok = lists->apList[s] != nullptr;
    }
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
        PlainRow* rows = reinterpret_cast<PlainRow*>(lists->apList[s]);
        DWORD out = 0;
        for_each_row(sources.lists[s], [&](const Head& it) {
            bool skip = false;
            if (s == MTL_SIZE)
                for (const char* k : kSkippedSizes)
                    skip = skip || std::strncmp(it.szKey, k, sizeof it.szKey) == 0;
            if (!skip)
                copy_row(rows[out++], it);
        });
        add_unknown(f, rows[out], kUnknown[s].section, kUnknown[s].key, kUnknown[s].value);
    }
    PlainRow* orient = reinterpret_cast<PlainRow*>(lists->apList[MTL_ORIENT]);
    static const struct {
        const char* key;
        LONG value;
    } kOrient[] = {{"MediaTypeList_Portrait", 1}, {"MediaTypeList_Landscape", 2}, {"MediaTypeList_Orient_Unknown", -1}};
    DWORD out = 0;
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

