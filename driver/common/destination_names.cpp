// Destination-profile names: the built-in rows of each kind and their load from the description.
#include "common/destination_names.h"

#include <cstring>

#include "common/default_dmode_tables.h"
#include "common/feature_model.h"

// Fills the small name table of one destination kind, first from compiled-in rows and then from
// the description file. ResetDestinationTable has to run before LoadDestinationTable, because
// loading accepts only keys already in the table and takes their values from there. A key dropped
// by one load can return only after another reset. Kinds are 1, 2 and 4, so 3 yields a null
// section, which both functions check for.
LPCSTR DestinationSection(int kind)
{
    return kind == 1 ? "Text_Destination" : kind == 2 ? "Img_Destination" : kind == 4 ? "Graph_Destination" : nullptr;
}

void ResetDestinationTable(int kind, MediaListRow (&rows)[DEST_NAME_ROWS + 1])
{
    // Clearing all rows also ends the copied keys with a null and leaves the extra last row empty
    // as an end mark.
    std::memset(rows, 0, sizeof rows);
    const LPCSTR section = DestinationSection(kind);
    const dmode::BuiltInOption* r = section ? dmode::FindBuiltInOptionTable(section) : nullptr;
    for (int i = 0; r && r[i].key && i < DEST_NAME_ROWS; ++i) {
        rows[i].cb = sizeof(MediaListRow);
        std::strncpy(rows[i].key, r[i].key, sizeof rows[i].key - 1);
        rows[i].value = r[i].value;
        rows[i].iconId = devmodel::kOptionIcon;
    }
}

BOOL LoadDestinationTable(WrxFile* f, int kind, MediaListRow (&rows)[DEST_NAME_ROWS + 1])
{
    const LPCSTR section = DestinationSection(kind);
    if (!section)
        return FALSE;
    const DWORD dwSection = FindWrxSection(f, section);
    WrxList list = {};
    if (!dwSection || !ReadWrxListHeader(f, dwSection + sizeof(WrxSection), &list))
        return FALSE;
    // The old rows are copied because an entry may match a row at another position, which would
    // already be cleared or overwritten. The copy comes after the early returns, which leave the
    // table alone.
    MediaListRow saved[DEST_NAME_ROWS + 1];
    std::memcpy(saved, rows, sizeof saved);
    std::memset(rows, 0, sizeof rows);
    // The table has two rows: entries past them are ignored.
    for (DWORD i = 0; i < list.dwCount && i < DEST_NAME_ROWS; ++i) {
        DWORD dwRecord = 0;
        WrxEntry e = {};
        char key[32] = {};
        if (!ReadWrxDword(f, list.dwTable + 4 * i, &dwRecord) || !dwRecord || !ReadWrxEntry(f, dwRecord, &e))
            break;
        ReadWrxStringA(f, e.dwKey, key, sizeof key);
        for (const MediaListRow& r : saved) {
            // The additional byte ends a key that fills all 32 bytes.
            char k[33] = {};
            std::memcpy(k, r.key, 32);
            if (!k[0] || !devmodel::EqualNoCase(k, key))
                continue;
            rows[i] = r;
            rows[i].cb = sizeof(MediaListRow);
            rows[i].iconId = devmodel::kOptionIcon;
            WCHAR name[48] = {};
            if (ReadWrxStringW(f, e.dwTextW, name, 48))
                std::memcpy(rows[i].name, name, sizeof name);
            break;
        }
    }
    return TRUE;
}
