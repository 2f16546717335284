/*
 * Parses page texts into range arrays, sorts each array, tests the arrays against each other for
 * shared pages, then merges and formats them back into text. Both exported functions follow this
 * sequence, one over a list of entries and the other over a single buffer. The caller's texts are
 * overwritten only after the last step that can fail, and the working memory is released at one
 * common exit.
 */
#include "dproc/dialogs/perpage/page_text_normal.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr DWORD kEntryTextCch = 257;
constexpr LONG kSameTray = 32767;

// Null elements are skipped, so a zero-filled array that was only partly parsed can be released
// with its full count.
void free_ranges(PageRange** ppLists, DWORD n)
{
    if (!ppLists) return;
    for (DWORD i = 0; i < n; ++i)
        if (ppLists[i]) GlobalFree(ppLists[i]);
    GlobalFree(ppLists);
}

// Sorted, merged and formatted; *ppszText is the caller's on success.
LONG merge_and_format(PageRange* pRanges, DWORD nRanges, LPWSTR* ppszText)
{
    *ppszText = nullptr;
    DWORD n = nRanges;
    if (const LONG e = MergePageRanges(pRanges, &n)) return e;
    return FormatPageRangeText(pRanges, n, ppszText);
}

// The stored text may fill its field to the end: it is read as ending inside it.
void copy_entry_text(const ISPageListData& e, WCHAR (&out)[kEntryTextCch])
{
    std::memcpy(out, e.szPageNumber, sizeof out);
    out[kEntryTextCch - 1] = 0;
}

}  // namespace

LONG NormalizePerPageRanges(ISPageListData* pEntries, DWORD nCount, LPWSTR* ppszOverlap)
{
    if (!nCount || !ppszOverlap) return PR_BAD_ARGUMENT;
    *ppszOverlap = nullptr;
    if (!pEntries) return PR_BAD_ARGUMENT;
    // GPTR zero-fills the three arrays. The cleanup relies on that, because a null element marks
    // an entry that was not reached.
    auto** lists = static_cast<PageRange**>(GlobalAlloc(GPTR, SIZE_T(nCount) * sizeof(PageRange*)));
    auto* counts = static_cast<DWORD*>(GlobalAlloc(GPTR, SIZE_T(nCount) * sizeof(DWORD)));
    // The new texts are all made before any entry is written, so that a failure half-way leaves
    // every entry as it was.
    auto** texts = static_cast<LPWSTR*>(GlobalAlloc(GPTR, SIZE_T(nCount) * sizeof(LPWSTR)));
    LONG e = lists && counts && texts ? PR_OK : PR_NO_MEMORY;
    for (DWORD i = 0; e == PR_OK && i < nCount; ++i) {
        const ISPageListData& en = pEntries[i];
        WCHAR text[kEntryTextCch];
        copy_entry_text(en, text);
        e = ParsePageRangeText(text, en.nPrintType, en.nPaperSource, en.fgUseTabPaper != 0, &lists[i], &counts[i]);
        // A text that parses but yields no range, such as an empty one, is refused here and ends
        // the loop.
        if (e == PR_OK && !counts[i]) e = PR_BAD_ARGUMENT;
        // The ranges are put in order before both merges, the one across the lists and the later
        // one within each list.
        if (e == PR_OK) std::qsort(lists[i], counts[i], sizeof(PageRange), ComparePageRange);
    }
    if (e == PR_OK) {
        PageRange* overlap = nullptr;
        DWORD nOverlap = 0;
        e = MergePageRangeLists(lists, counts, nCount, &overlap, &nOverlap);
        // A failure to format the shared pages does not change the result: the caller can receive
        // PR_CONFLICT with a null text.
        if (e == PR_CONFLICT && overlap && nOverlap) {
            LPWSTR t = nullptr;
            if (FormatPageRangeText(overlap, nOverlap, &t) == PR_OK) *ppszOverlap = t;
        }
        if (overlap) GlobalFree(overlap);
    }
    for (DWORD i = 0; e == PR_OK && i < nCount; ++i) e = merge_and_format(lists[i], counts[i], &texts[i]);
    if (e == PR_OK) {
        for (DWORD i = 0; i < nCount; ++i) {
            WCHAR* dst = pEntries[i].szPageNumber;
            // Clearing the whole field removes the tail of a longer old text and supplies the
            // terminator, since the copy below stops after at most 256 characters.
            std::memset(dst, 0, sizeof pEntries[i].szPageNumber);
            for (DWORD c = 0; c + 1 < kEntryTextCch && texts[i][c]; ++c) dst[c] = texts[i][c];
        }
    }
    if (texts) {
        for (DWORD i = 0; i < nCount; ++i)
            if (texts[i]) GlobalFree(texts[i]);
        GlobalFree(texts);
    }
    if (counts) GlobalFree(counts);
    free_ranges(lists, lists ? nCount : 0);
    return e;
}

LONG NormalizePageRanges(LPWSTR pszText, LPWSTR* ppszOverlap)
{
    if (!ppszOverlap) return PR_BAD_ARGUMENT;
    *ppszOverlap = nullptr;
    if (!pszText) return PR_BAD_ARGUMENT;
    // Parsing works on a copy of at most 511 characters, so pszText stays untouched until the new
    // text exists.
    WCHAR text[kPageTextCch] = {};
    for (DWORD c = 0; c + 1 < kPageTextCch && pszText[c]; ++c) text[c] = pszText[c];
    PageRange* ranges = nullptr;
    DWORD n = 0;
    LONG e = ParsePageRangeText(text, 0, kSameTray, FALSE, &ranges, &n);
    if (e == PR_OK && !n) e = PR_BAD_ARGUMENT;
    if (e == PR_OK) {
        std::qsort(ranges, n, sizeof(PageRange), ComparePageRange);
        // A one-element array gives the single text the same shape as the per-entry lists, with &n
        // serving as its array of counts.
        const PageRange* one[] = {ranges};
        PageRange* overlap = nullptr;
        DWORD nOverlap = 0;
        e = MergePageRangeLists(one, &n, 1, &overlap, &nOverlap);
        if (e == PR_CONFLICT && overlap && nOverlap) {
            LPWSTR t = nullptr;
            if (FormatPageRangeText(overlap, nOverlap, &t) == PR_OK) *ppszOverlap = t;
        }
        if (overlap) GlobalFree(overlap);
    }
    LPWSTR out = nullptr;
    if (e == PR_OK) e = merge_and_format(ranges, n, &out);
    if (e == PR_OK) {
        std::memset(pszText, 0, kPageTextCch * sizeof(WCHAR));
        for (DWORD c = 0; c + 1 < kPageTextCch && out[c]; ++c) pszText[c] = out[c];
    }
    if (out) GlobalFree(out);
    if (ranges) GlobalFree(ranges);
    return e;
}
