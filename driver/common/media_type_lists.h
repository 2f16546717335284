// The lists with which the device reports the paper in each tray, built from a model's option lists
// and the description's "unknown" entries. VARNEL_U and VARNEL_D each build their own from their
// own model, through a view of the five lists the build reads.
#pragma once
#include "common/feature_model.h"
#include "common/wrx_reader.h"
#include "plat/types.h"

enum MediaTypeListSlot { MTL_SIZE, MTL_ORIENT, MTL_TYPE, MTL_WEIGHT, MTL_COLOR, MTL_UNUSED, MTL_HOLE, MTL_COUNT };

// One 144-byte row of a reported list; a list ends at the row with the empty key.
struct MediaListRow {
    DWORD cb;
    char  key[32];
    LONG  value;
    DWORD mark;
    WORD  iconId;
    WCHAR name[48];
    BYTE  pad[2];
};
static_assert(sizeof(MediaListRow) == 144);

// The lists are the UI's plain option rows (OptionItem, 144 bytes as cb states), laid out as
// MediaListRow; VARNEL_U reads them with its own row type, VARNEL_D through MediaListRows.
struct OptionItem;
struct MediaTypeLists {
    OptionItem* apList[MTL_COUNT];   // slot MTL_UNUSED stays null
};
inline const MediaListRow* MediaListRows(const MediaTypeLists* pLists, MediaTypeListSlot slot)
{
    return pLists ? reinterpret_cast<const MediaListRow*>(pLists->apList[slot]) : nullptr;
}

// The model's lists the build copies, each seen by its rows' common head and walked by its rows'
// own size; a null list is empty. Slots MTL_ORIENT and MTL_UNUSED are not read.
struct MediaTypeSources {
    const devmodel::OptionHead* lists[MTL_COUNT];
};

// Null without a file or when memory runs out.
MediaTypeLists* BuildMediaTypeLists(WrxFile* pFile, const MediaTypeSources& sources);
void FreeMediaTypeLists(MediaTypeLists* pLists);
// The entry's text (at most 47 characters) when the section names the key (case ignored) with a
// text that is not empty; name is emptied first.
BOOL FindSectionEntryText(WrxFile* pFile, LPCSTR pszSection, LPCSTR pszKey, WCHAR name[48]);
