// Page texts of a per-page list, or a single page text, checked together and rewritten in their
// normal form: ascending, merged ranges written "%d-%d" or "%d" and separated by commas. The page
// limits are the range services' own; the caller sets them before each call.
#pragma once
#include "common/registry_lists.h"
#include "dproc/model/units/page_ranges.h"

inline constexpr DWORD kPageTextCch = 512;   // the single text's buffer: 511 characters and a terminator

// PR_OK rewrites every entry's szPageNumber in normal form. PR_CONFLICT leaves in *ppszOverlap a new
// text (GlobalFree) naming the pages two entries both claim. Any other result, and any failure,
// leaves every page text as it was and *ppszOverlap null.
LONG NormalizePerPageRanges(ISPageListData* pEntries, DWORD nCount, LPWSTR* ppszOverlap);

// The same for one text of kPageTextCch units, tagged as a plain entry of the document's tray.
LONG NormalizePageRanges(LPWSTR pszText, LPWSTR* ppszOverlap);
