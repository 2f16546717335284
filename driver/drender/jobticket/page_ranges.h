// Page-range texts of the per-page setting list and the chapter start pages, both renumbered for the tab
// and inserted sheets the list adds.
#pragma once
#include "common/registry_lists.h"
#include "plat/types.h"

#pragma pack(push, 1)
struct PageRangeItem {
    DWORD kind;         // the row's print type; 4 and 0 have meanings of their own
    DWORD mode;         // becomes the entry's print mode
    DWORD hasTabText;   // a tab sheet with a text
    DWORD tabIndex;     // the tab bank of the row, 0 none
    DWORD row, seq;
    DWORD first, last;  // as written
    DWORD newFirst, newLast;
};
#pragma pack(pop)
static_assert(sizeof(PageRangeItem) == 40);

inline constexpr DWORD kPageRangeTextBytes = 514;

// One range as text; returns the characters written (out holds at least 32 bytes).
int FormatPageRange(char* out, DWORD newFirst, DWORD newLast, DWORD kind, DWORD flag, bool withComma, LONG tabSetting);

// Fills texts[i] (kPageRangeTextBytes each) and modes[i] for every row, moving the rows whose ranges
// start on the front sheet to the front of `rows`. `tabSetting` is the model's PPS_TabPaperSetting.
void BuildPerPageRangeTexts(ISPageListData* rows, DWORD count, char** texts, DWORD* modes, LONG tabSetting);
// The chapter start pages of `chapter` as "%lu" joined by commas, at most `limit` bytes with the NUL;
// `rows` may be null. An empty chapter text leaves out unchanged.
void BuildChapterPageList(const ISPageListData* rows, DWORD count, const WCHAR* chapter, char* out, DWORD limit,
                          LONG tabSetting);
