// Page texts such as 1-3,5 as sorted lists of page ranges: parsing, merging, the pages two
// per-page rows both claim, counting and writing back. Plain functions over GlobalAlloc'd arrays
// that answer status codes; the callers turn the codes into their messages.
#pragma once
#include <cstddef>

#include "plat/win.h"

struct PageRange {
    DWORD dwFirst;     // +0
    DWORD dwLast;      // +4  not below dwFirst
    LONG  nPrintKind;  // +8  the tags a row gives every range of its text
    LONG  nSource;     // +12
    LONG  bSingle;     // +16 the row allows one page only
};
static_assert(sizeof(PageRange) == 20);
static_assert(offsetof(PageRange, nPrintKind) == 8 && offsetof(PageRange, bSingle) == 16);

enum PageRangeStatus : LONG {
    PR_OK = 0,
    PR_BAD_ARGUMENT = 2,   // also: nothing to check
    PR_EMPTY_PIECE = 3,
    PR_NO_MEMORY = 4,
    PR_CONFLICT = 5,
    PR_PAGE_TOO_HIGH = 6,
    PR_ZERO_PAGE = 7,      // 0, or a number written with a leading 0
    PR_EMPTY_NUMBER = 8,
    PR_BAD_CHAR = 9,
    PR_BAD_COMMA = 10,
    PR_BAD_DASH = 11,
    PR_TOO_MANY_PAGES = 12,
    PR_SINGLE_ONLY = 13,
};

inline constexpr DWORD kDefaultMaxPageNumber = 9999;
inline constexpr DWORD kDefaultMaxPageTotal = 9999;
// Paper sources of the five post-inserter trays, which a per-page row may feed from beside the
// document's own paper.
inline constexpr LONG kFirstPostInserterSource = 1001;
inline constexpr LONG kLastPostInserterSource = 1005;

// The highest page number a text may name and the most pages all rows may hold together; the
// callers set them before a check.
void SetPageRangeLimits(DWORD dwMaxPage, DWORD dwMaxTotal);
DWORD GetMaxPageNumber();
DWORD GetMaxPageTotal();

LONG CheckPageRangeChars(LPCWSTR pszText, LPCWSTR pszAllowed);
LONG CheckPageNumberText(LPCWSTR pszText);
// On success *ppRanges (GlobalFree) and *pnRanges hold what was parsed; an empty text succeeds and
// leaves both as the caller set them, and a failure leaves them untouched too.
LONG ParsePageRangeText(LPCWSTR pszText, LONG nPrintKind, LONG nSource, LONG bSingle, PageRange** ppRanges,
                        DWORD* pnRanges);
int ComparePageRange(const void* a, const void* b);
// On a sorted array: ranges that overlap or touch become one, in place; *pnRanges shrinks.
LONG MergePageRanges(PageRange* pRanges, DWORD* pnRanges);
// On a sorted array: PR_CONFLICT with the shared pages, sorted and merged, in *ppOut (GlobalFree);
// PR_OK with *ppOut null when no two ranges clash.
LONG FindPageRangeConflicts(const PageRange* pRanges, DWORD nRanges, PageRange** ppOut, DWORD* pnOut);
LONG MergePageRangeLists(const PageRange* const* ppLists, const DWORD* pnCounts, DWORD nLists, PageRange** ppOut,
                         DWORD* pnOut);
// *ppszText (GlobalFree) gets the ranges as "1-3,5".
LONG FormatPageRangeText(const PageRange* pRanges, DWORD nRanges, LPWSTR* ppszText);
