// Page texts as sorted page ranges, and the pages that two per-page rows both claim.
#include "dproc/model/units/page_ranges.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "common/ui_device_model.h"

namespace {

// Parses page texts into ranges, finds pages that two rows may not share, and writes ranges back
// as text. ParsePageRangeText yields ranges in text order; MergePageRangeLists joins several such
// lists, sorts the copy, and passes it to FindPageRangeConflicts before counting pages. Results
// are built in a RangeArray and handed over as GlobalAlloc blocks that the caller must free. The
// two limits here are shared by all callers and apply from the next call after SetPageRangeLimits.
DWORD g_dwMaxPage = kDefaultMaxPageNumber;
DWORD g_dwMaxTotal = kDefaultMaxPageTotal;

constexpr WCHAR kDigits[] = u"0123456789";
constexpr WCHAR kRangeChars[] = u"0123456789-,";

bool IsIn(WCHAR c, const WCHAR* set)
{
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

// A growing array of ranges; capacity doubles so a long text costs no quadratic copying.
class RangeArray {
public:
    ~RangeArray()
    {
        if (p_) GlobalFree(p_);
    }
    // On false the ranges already held stay intact, since the old block is freed only after the
    // copy.
    bool Add(const PageRange& r)
    {
        if (n_ == cap_) {
            const DWORD cap = cap_ ? cap_ * 2 : 8;
            // Refuses a capacity that wrapped on doubling or whose byte size would not fit SIZE_T.
            if (cap < cap_ || SIZE_T(cap) > SIZE_T(-1) / sizeof(PageRange)) return false;
            auto* p = static_cast<PageRange*>(GlobalAlloc(GPTR, SIZE_T(cap) * sizeof(PageRange)));
            if (!p) return false;
            if (p_) {
                std::memcpy(p, p_, SIZE_T(n_) * sizeof(PageRange));
                GlobalFree(p_);
            }
            p_ = p;
            cap_ = cap;
        }
        p_[n_++] = r;
        return true;
    }
    DWORD Count() const { return n_; }
    PageRange* Data() { return p_; }
    // Ownership passes to the caller and the array starts afresh, so the destructor has nothing
    // left to free. Null when nothing was added.
    PageRange* Release()
    {
        PageRange* p = p_;
        p_ = nullptr;
        n_ = cap_ = 0;
        return p;
    }
private:
    PageRange* p_ = nullptr;
    DWORD n_ = 0;
    DWORD cap_ = 0;
};

// The number of cch digits; a value past the highest page stops the sum there, so a long run of
// digits cannot wrap back into the allowed range.
LONG ReadPageNumber(const WCHAR* p, size_t cch, DWORD* pValue)
{
    ULONGLONG v = 0;
    for (size_t i = 0; i < cch; ++i) {
        // The test after each digit keeps v at or below the limit before the next multiplication,
        // so 64 bits suffice.
        v = v * 10 + DWORD(p[i] - u'0');
        if (v > g_dwMaxPage) return PR_PAGE_TOO_HIGH;
    }
    if (v == 0) return PR_ZERO_PAGE;
    *pValue = DWORD(v);
    return PR_OK;
}

// One number text of an item, checked as CheckPageNumberText checks a whole text.
LONG ParseNumber(const WCHAR* p, size_t cch, DWORD* pValue)
{
    if (cch == 0) return PR_EMPTY_NUMBER;
    for (size_t i = 0; i < cch; ++i)
        if (!IsIn(p[i], kDigits)) return p[i] == u',' ? PR_BAD_COMMA : p[i] == u'-' ? PR_BAD_DASH : PR_BAD_CHAR;
    // A leading zero is refused whatever follows it: "05" is an error, not page 5.
    if (p[0] == u'0') return PR_ZERO_PAGE;
    return ReadPageNumber(p, cch, pValue);
}

// A conflict table row: kind class of i, of j, source class of i, of j.
struct ClassTuple {
    BYTE ki, kj, si, sj;
};
// Pairs that may not share a page while overlap is off. The lookup is ordered, so a mixed pair
// such as 1 and 2 needs a row for each order; a pair without a row may share.
constexpr ClassTuple kOverlapOff[] = {
    {2, 1, 1, 1}, {2, 2, 2, 2}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 1, 1, 1}, {1, 2, 1, 1}, {3, 3, 2, 2}, {3, 3, 1, 1},
};
// With overlap on, kind classes 1 and 2 no longer clash with each other, while two rows of class 3
// clash whatever their sources.
constexpr ClassTuple kOverlapOn[] = {
    {2, 2, 2, 2}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 1, 1, 1}, {3, 3, 2, 2}, {3, 3, 2, 1}, {3, 3, 1, 2}, {3, 3, 1, 1},
};

BYTE KindClass(LONG kind) { return kind == 0 ? 1 : kind == 4 ? 3 : 2; }
BYTE SourceClass(LONG source)
{
    return source >= kFirstPostInserterSource && source <= kLastPostInserterSource ? 2 : 1;
}

bool InTable(const ClassTuple& t, bool overlapOn)
{
    const ClassTuple* rows = overlapOn ? kOverlapOn : kOverlapOff;
    const size_t n = overlapOn ? std::size(kOverlapOn) : std::size(kOverlapOff);
    for (size_t i = 0; i < n; ++i)
        if (rows[i].ki == t.ki && rows[i].kj == t.kj && rows[i].si == t.si && rows[i].sj == t.sj) return true;
    return false;
}

bool IsConflict(const PageRange& a, const PageRange& b)
{
    // A missing model reads as setting 0, so the branch for setting 2 can use the pointer
    // untested.
    const LONG type = pUiDeviceModel ? pUiDeviceModel->nPPS_TabPaperSetting : 0;
    const ClassTuple t{KindClass(a.nPrintKind), KindClass(b.nPrintKind), SourceClass(a.nSource), SourceClass(b.nSource)};
    // Under these settings only rows alike in both kind class and source class clash.
    if (type == 0 || type == 1) return t.ki == t.kj && t.si == t.sj;
    if (type == 2) {
        // Two single-page rows of plain or tab kinds may share their page.
        if (t.ki != 2 && a.bSingle && t.kj != 2 && b.bSingle) return false;
        return InTable(t, pUiDeviceModel->bPPSInsertOverrap != 0);
    }
    // With a setting other than 0, 1 or 2 each overlap is a conflict.
    return true;
}

}  // namespace

void SetPageRangeLimits(DWORD dwMaxPage, DWORD dwMaxTotal)
{
    g_dwMaxPage = dwMaxPage;
    g_dwMaxTotal = dwMaxTotal;
}

DWORD GetMaxPageNumber() { return g_dwMaxPage; }
DWORD GetMaxPageTotal() { return g_dwMaxTotal; }

LONG CheckPageRangeChars(LPCWSTR pszText, LPCWSTR pszAllowed)
{
    if (!pszText || !pszAllowed) return PR_BAD_ARGUMENT;
    if (!pszText[0]) return PR_EMPTY_NUMBER;
    for (const WCHAR* p = pszText; *p; ++p) {
        if (IsIn(*p, pszAllowed)) continue;
        // The comma and dash codes arise only when the allowed set lacks those characters, as the
        // digits-only set does.
        return *p == u',' ? PR_BAD_COMMA : *p == u'-' ? PR_BAD_DASH : PR_BAD_CHAR;
    }
    return PR_OK;
}

LONG CheckPageNumberText(LPCWSTR pszText)
{
    if (!pszText) return PR_BAD_ARGUMENT;
    if (!pszText[0]) return PR_EMPTY_NUMBER;
    if (const LONG e = CheckPageRangeChars(pszText, kDigits)) return e;
    return pszText[0] == u'0' ? PR_ZERO_PAGE : PR_OK;
}

// Splits the text at commas and each item at its first dash. Ranges are neither sorted nor merged.
// The outputs are written only on success with at least one range; an empty text returns PR_OK and
// leaves them alone, so callers must initialise them.
LONG ParsePageRangeText(LPCWSTR pszText, LONG nPrintKind, LONG nSource, LONG bSingle, PageRange** ppRanges,
                        DWORD* pnRanges)
{
    if (!pszText || !ppRanges || !pnRanges) return PR_BAD_ARGUMENT;
    if (!pszText[0]) return PR_OK;
    // The whole text is scanned first, so a foreign character wins over an earlier fault in
    // structure: ",x" reports the x.
    if (const LONG e = CheckPageRangeChars(pszText, kRangeChars); e == PR_BAD_CHAR) return e;

    RangeArray out;
    const WCHAR* p = pszText;
    while (*p) {
        const WCHAR* end = p;
        while (*end && *end != u',') ++end;
        if (*end == u',') {
            if (bSingle) return PR_SINGLE_ONLY;
            if (end == p) return PR_BAD_COMMA;
        }
        const WCHAR* dash = p;
        while (dash < end && *dash != u'-') ++dash;
        if (dash < end && bSingle) return PR_SINGLE_ONLY;
        DWORD a = 0, b = 0;
        // An item such as "-5" has no digits before its dash and gives PR_EMPTY_NUMBER; "1-2-3"
        // fails on its second dash in the next call.
        if (const LONG e = ParseNumber(p, size_t(dash - p), &a)) return e;
        if (dash < end) {
            if (const LONG e = ParseNumber(dash + 1, size_t(end - dash - 1), &b)) return e;
        } else {
            b = a;
        }
        // A reversed item is put in order: "9-3" is stored as 3 to 9.
        const PageRange r{a < b ? a : b, a < b ? b : a, nPrintKind, nSource, bSingle};
        if (!out.Add(r)) return PR_NO_MEMORY;
        // Steps over the comma; a text ending in one leaves p at the terminator, which ends the
        // loop.
        p = *end ? end + 1 : end;
    }
    *pnRanges = out.Count();
    *ppRanges = out.Release();
    return PR_OK;
}

// Order for qsort by first page, then last; kind and source play no part. Comparing avoids a
// difference of unsigned values that an int could not hold.
int ComparePageRange(const void* a, const void* b)
{
    const auto* x = static_cast<const PageRange*>(a);
    const auto* y = static_cast<const PageRange*>(b);
    if (x->dwFirst != y->dwFirst) return x->dwFirst < y->dwFirst ? -1 : 1;
    if (x->dwLast != y->dwLast) return x->dwLast < y->dwLast ? -1 : 1;
    return 0;
}

// Merges in place and needs input sorted by first page. Adjacent ranges count as touching: 1-3 and
// 4-6 become 1-6. The surviving record keeps its own kind and source. The sum is taken in 64 bits
// so that the highest page number plus one does not wrap to 0.
LONG MergePageRanges(PageRange* pRanges, DWORD* pnRanges)
{
    if (!pnRanges || (*pnRanges && !pRanges)) return PR_BAD_ARGUMENT;
    DWORD n = *pnRanges;
    if (n < 2) return PR_OK;
    // The test uses i before the decrement, so the walk starts at the last but one range and ends
    // with index 0.
    for (DWORD i = n - 1; i-- > 0;) {
        // A range that reaches past its neighbour may swallow several, so the merged one is tried
        // against its new neighbour again before the walk moves on.
        while (i + 1 < n && ULONGLONG(pRanges[i + 1].dwFirst) <= ULONGLONG(pRanges[i].dwLast) + 1) {
            PageRange& e = pRanges[i];
            const PageRange& l = pRanges[i + 1];
            if (l.dwFirst < e.dwFirst) e.dwFirst = l.dwFirst;
            if (l.dwLast > e.dwLast) e.dwLast = l.dwLast;
            // Closes the gap left by the absorbed range: with n = 5 and i = 1, two records move
            // down.
            std::memmove(&pRanges[i + 1], &pRanges[i + 2], SIZE_T(n - i - 2) * sizeof(PageRange));
            --n;
            std::memset(&pRanges[n], 0, sizeof(PageRange));
        }
    }
    *pnRanges = n;
    return PR_OK;
}

// Tests every pair of rows and returns PR_CONFLICT with the shared pages as a sorted, merged list.
// The input stays unchanged. A single range returns before the outputs are touched.
LONG FindPageRangeConflicts(const PageRange* pRanges, DWORD nRanges, PageRange** ppOut, DWORD* pnOut)
{
    if (!pRanges || !ppOut || !pnOut || !nRanges) return PR_BAD_ARGUMENT;
    if (nRanges == 1) return PR_OK;
    RangeArray out;
    for (DWORD i = 0; i < nRanges; ++i)
        for (DWORD j = i + 1; j < nRanges; ++j) {
            const PageRange& a = pRanges[i];
            const PageRange& b = pRanges[j];
            // Ranges must truly overlap: 1-5 and 6-9 share no page.
            if (a.dwLast < b.dwFirst || b.dwLast < a.dwFirst || !IsConflict(a, b)) continue;
            // The later start and the earlier end bound the overlap: 3-8 and 5-12 share 5-8. Kind
            // and source are 0 because the pages belong to both rows.
            const PageRange shared{a.dwFirst > b.dwFirst ? a.dwFirst : b.dwFirst,
                                   a.dwLast < b.dwLast ? a.dwLast : b.dwLast, 0, 0, 0};
            if (!out.Add(shared)) return PR_NO_MEMORY;
        }
    if (!out.Count()) {
        *ppOut = nullptr;
        *pnOut = 0;
        return PR_OK;
    }
    DWORD n = out.Count();
    std::qsort(out.Data(), n, sizeof(PageRange), ComparePageRange);
    MergePageRanges(out.Data(), &n);
    *pnOut = n;
    *ppOut = out.Release();
    return PR_CONFLICT;
}

LONG MergePageRangeLists(const PageRange* const* ppLists, const DWORD* pnCounts, DWORD nLists, PageRange** ppOut,
                         DWORD* pnOut)
{
    if (!ppLists || !pnCounts || !nLists || !ppOut || !pnOut) return PR_BAD_ARGUMENT;
    ULONGLONG total = 0;
    for (DWORD l = 0; l < nLists; ++l) {
        if (pnCounts[l] && !ppLists[l]) return PR_BAD_ARGUMENT;
        total += pnCounts[l];
    }
    // Lists that are all empty count as a bad argument, not as an empty success.
    if (!total) return PR_BAD_ARGUMENT;
    // Keeps the total within the DWORD index used below and the byte size within SIZE_T.
    if (total > 0xFFFFFFFFull || total > SIZE_T(-1) / sizeof(PageRange)) return PR_NO_MEMORY;
    auto* all = static_cast<PageRange*>(GlobalAlloc(GPTR, SIZE_T(total) * sizeof(PageRange)));
    if (!all) return PR_NO_MEMORY;
    DWORD at = 0;
    for (DWORD l = 0; l < nLists; ++l) {
        if (!pnCounts[l]) continue;
        std::memcpy(all + at, ppLists[l], SIZE_T(pnCounts[l]) * sizeof(PageRange));
        at += pnCounts[l];
    }
    std::qsort(all, at, sizeof(PageRange), ComparePageRange);
    *ppOut = nullptr;
    *pnOut = 0;
    // The outputs are cleared beforehand because this call leaves them unwritten for a single
    // range.
    LONG e = FindPageRangeConflicts(all, at, ppOut, pnOut);
    if (e == PR_OK) {
        ULONGLONG pages = 0;
        // Pages are counted per range, so permitted overlaps count twice: 1-3 and 3-5 make 6. The
        // total is checked only when no conflict was found.
        for (DWORD i = 0; i < at; ++i) pages += ULONGLONG(all[i].dwLast) - all[i].dwFirst + 1;
        if (pages > g_dwMaxTotal) e = PR_TOO_MANY_PAGES;
    }
    GlobalFree(all);
    return e;
}

// On success the caller owns the text and frees it with GlobalFree; on failure the output pointer
// is left as it was.
LONG FormatPageRangeText(const PageRange* pRanges, DWORD nRanges, LPWSTR* ppszText)
{
    if (!pRanges || !nRanges || !ppszText) return PR_BAD_ARGUMENT;
    constexpr size_t kPieceMax = 15;
    WCHAR* text = nullptr;
    size_t len = 0, cap = 0;
    for (DWORD i = 0; i < nRanges; ++i) {
        const PageRange& r = pRanges[i];
        char piece[32];
        const int n = r.dwFirst == r.dwLast
                          ? std::snprintf(piece, sizeof piece, "%s%u", i ? "," : "", unsigned(r.dwFirst))
                          : std::snprintf(piece, sizeof piece, "%s%u-%u", i ? "," : "", unsigned(r.dwFirst),
                                          unsigned(r.dwLast));
        // A piece that does not fit its 15 characters would be written cut short: it counts as none.
        if (n <= 0 || size_t(n) > kPieceMax) {
            if (text) GlobalFree(text);
            return PR_EMPTY_PIECE;
        }
        if (len + size_t(n) + 1 > cap) {
            // Adding n to the doubled capacity means one growth step is enough for the piece and
            // its terminator.
            const size_t grown = (cap ? cap * 2 : 64) + size_t(n);
            auto* t = static_cast<WCHAR*>(GlobalAlloc(GPTR, grown * sizeof(WCHAR)));
            if (!t) {
                if (text) GlobalFree(text);
                return PR_NO_MEMORY;
            }
            if (text) {
                std::memcpy(t, text, len * sizeof(WCHAR));
                GlobalFree(text);
            }
            text = t;
            cap = grown;
        }
        for (int k = 0; k < n; ++k) text[len++] = WCHAR(piece[k]);
        text[len] = 0;
    }
    *ppszText = text;
    return PR_OK;
}
