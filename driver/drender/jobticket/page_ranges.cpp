// Page ranges of the per-page list as the printer expects them, and the chapter pages after the same
// renumbering. Page texts are typed by users: a range with a side that is no number of pages is dropped.
#include "drender/jobticket/page_ranges.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr DWORD kFrontKind = 4;
constexpr int kMaxChapterChars = 511;

// Ranges "a-b" or "n" between commas; both sides decimal digits (leading blanks allowed) of at most
// 32 bits. Anything else ("1-", "-5", "x", 99999999999) is no range and is skipped like an empty one.
bool ParseSide(const WCHAR* p, const WCHAR* end, DWORD* value) {
    while (p < end && *p == u' ') ++p;
    if (p == end) return false;
    // The limit is tested after each digit, so v is at most 32 bits wide before the next
    // multiplication and cannot overflow 64 bits. 4294967295 is accepted, 4294967296 is not.
    ULONGLONG v = 0;
    for (; p < end; ++p) {
        if (*p < u'0' || *p > u'9') return false;
        v = v * 10 + ULONGLONG(*p - u'0');
        if (v > 0xFFFFFFFFull) return false;
    }
    *value = DWORD(v);
    return true;
}

// Calls fn for each well-formed range in typed order: "1-3,x,5" gives (1,3) and (5,5). The sides
// are not compared, so "5-2" arrives as (5,2) and the callers must cope with it. The text ends at
// a NUL or at cchMax, whichever comes first.
template <typename Fn>
void ForEachRange(const WCHAR* text, size_t cchMax, Fn fn) {
    size_t n = 0;
    while (n < cchMax && text[n]) ++n;
    const WCHAR* p = text;
    const WCHAR* const end = text + n;
    while (p < end) {
        const WCHAR* comma = std::find(p, end, u',');
        // Searched only up to the comma; otherwise "3,5-7" would take the dash of the second range
        // for the first.
        const WCHAR* dash = std::find(p, comma, u'-');
        DWORD first = 0, last = 0;
        const bool ok = dash == comma ? ParseSide(p, comma, &first) && (last = first, true)
                                      : ParseSide(p, dash, &first) && ParseSide(dash + 1, comma, &last);
        if (ok) fn(first, last);
        p = comma == end ? end : comma + 1;
    }
}

bool HasTabText(const ISPageListData& r) { return r.fgUseTabPaper != 0 && r.TabText_szText[0] != 0; }

// Makes one item per range, row after row, which BuildPerPageRangeTexts relies on to find the
// items of a row side by side. The range is stored twice: the first pair keeps the typed pages for
// sorting, the second is shifted by the renumbering. The print type is also stored twice, as the
// kind, which stays, and as the mode, which may become 1.
std::vector<PageRangeItem> CollectRangeItems(const ISPageListData* rows, DWORD count) {
    std::vector<PageRangeItem> items;
    for (DWORD i = 0; i < count; ++i) {
        const ISPageListData& r = rows[i];
        DWORD seq = 0;
        ForEachRange(r.szPageNumber, 257, [&](DWORD first, DWORD last) {
            items.push_back({DWORD(r.nPrintType), DWORD(r.nPrintType), HasTabText(r) ? 1u : 0u, DWORD(r.fgUseTabPaper),
                             i, seq++, first, last, first, last});
        });
    }
    return items;
}

// On equal pages the front kind sorts first, then the other nonzero kinds, and kind 0 last.
int KindRank(DWORD kind) { return kind == kFrontKind ? 0 : kind != 0 ? 1 : 2; }

// The last page decides before the first one, so 5-5 sorts ahead of 2-9. The typed pages are
// compared, not the renumbered ones.
bool CompareRangeItems(const PageRangeItem* a, const PageRangeItem* b) {
    if (a->last != b->last) return a->last < b->last;
    if (a->first != b->first) return a->first < b->first;
    if (KindRank(a->kind) != KindRank(b->kind)) return KindRank(a->kind) < KindRank(b->kind);
    return a->row < b->row;
}

// Every item with tab text takes a page number of its own, and the ranges behind it move up by
// one. Kind 0 is handled in a first pass, the front kind in a second that starts from the numbers
// already shifted, so the passes cannot be swapped or merged.
void RenumberInserts(std::vector<PageRangeItem*>& ord) {
    for (size_t i = 0; i < ord.size(); ++i) {
        PageRangeItem& it = *ord[i];
        if (it.kind != 0 || !it.hasTabText) continue;
        // The item moves behind its page while a later one starting on the same page stays: with s
        // = 3 the item becomes 4-4, a later 3-3 stays and a later 5-5 becomes 6-6.
        const DWORD s = it.newFirst;
        it.newFirst = s + 1;
        it.newLast += 1;
        it.mode = 1;
        for (size_t j = i + 1; j < ord.size(); ++j) {
            if (ord[j]->newFirst > s) ++ord[j]->newFirst;
            if (ord[j]->newLast > s) ++ord[j]->newLast;
        }
    }
    for (size_t i = 0; i < ord.size(); ++i) {
        PageRangeItem& it = *ord[i];
        if (it.kind != kFrontKind) continue;
        const DWORD s = it.newFirst;
        // A front item without tab text refers to the page before: typed 1 becomes 0, which is
        // printed as F. With tab text the lines below take the step back, so the item keeps its
        // number and the others make room.
        --it.newFirst;
        --it.newLast;
        if (!it.hasTabText) continue;
        it.newFirst = s;
        ++it.newLast;
        it.mode = 1;
        // Starts at the first item with the same typed first page, which may sort before this one
        // because its last page is smaller. The search ends at this item at the latest.
        size_t from = 0;
        while (from < ord.size() && ord[from]->first != it.first) ++from;
        for (size_t j = from; j < ord.size(); ++j) {
            if (ord[j] == &it) continue;
            if (ord[j]->newFirst >= s) ++ord[j]->newFirst;
            if (ord[j]->newLast >= s) ++ord[j]->newLast;
        }
    }
}

// The variant for tabSetting 2 works in one pass and goes by tabIndex instead of the tab text.
// Later items starting on s itself also move here: a kind 0 item at page 3 becomes 4-4, and a
// later 3-3 becomes 4-4 as well.
void RenumberInsertsTabBank(std::vector<PageRangeItem*>& ord) {
    for (size_t i = 0; i < ord.size(); ++i) {
        PageRangeItem& it = *ord[i];
        if (it.kind == kFrontKind && it.tabIndex == 0) {
            --it.newFirst;
            --it.newLast;
        } else if ((it.kind == 0 || it.kind == kFrontKind) && it.tabIndex != 0) {
            const DWORD s = it.newFirst;
            if (it.kind == 0) {
                it.newFirst = s + 1;
                ++it.newLast;
            }
            it.mode = 1;
            for (size_t j = i + 1; j < ord.size(); ++j) {
                if (ord[j]->newFirst >= s) ++ord[j]->newFirst;
                if (ord[j]->newLast >= s) ++ord[j]->newLast;
            }
        }
    }
}

// Sorts and renumbers the items in place; false when memory runs out.
bool OrderAndRenumber(std::vector<PageRangeItem>& items, LONG tabSetting, std::vector<PageRangeItem*>* order) {
    std::vector<PageRangeItem*>& ord = *order;
    ord.reserve(items.size());
    // Only pointers are sorted, so `items` keeps its row order. It must not grow or be reallocated
    // while `order` is in use.
    for (PageRangeItem& it : items) ord.push_back(&it);
    std::stable_sort(ord.begin(), ord.end(), CompareRangeItems);
    if (tabSetting == 2)
        RenumberInsertsTabBank(ord);
    else
        RenumberInserts(ord);
    return true;
}

// Must stay the same test as `front` in FormatPageRange, or rows would be moved to the front
// without an F in their text, or the reverse.
bool IsFrontItem(const PageRangeItem& it, LONG tabSetting) {
    if (tabSetting == 2) return it.tabIndex == 0 && it.kind == kFrontKind && it.newFirst == 0;
    return it.newFirst <= (it.hasTabText && it.kind == kFrontKind ? 1u : 0u);
}

// The ranges of `n` items of one row joined by commas into one slot.
void FormatRow(const PageRangeItem* items, size_t n, char* text, DWORD* mode, LONG tabSetting) {
    // Appends to what the slot holds, so the slot must be a terminated string on entry.
    size_t used = std::strlen(text);
    for (size_t k = 0; k < n; ++k) {
        const PageRangeItem& it = items[k];
        char range[48];
        const DWORD flag = tabSetting == 2 ? it.tabIndex : it.hasTabText;
        const int cch = FormatPageRange(range, it.newFirst, it.newLast, it.kind, flag, used > 0, tabSetting);
        // Skips just this range; a shorter one after it may still fit. The extra 1 is for the NUL.
        if (used + size_t(cch) + 1 > kPageRangeTextBytes) continue;   // a range that does not fit is left out
        std::memcpy(text + used, range, size_t(cch) + 1);
        used += size_t(cch);
    }
    if (n > 0) *mode = items[0].mode;
}

}  // namespace

// Pages 0-0 give "F", 0-3 gives "F-3", and 4-4 with a comma gives ",4". `out` must have room for
// 48 bytes. `flag` is the tabIndex for tabSetting 2 and otherwise tells whether there is tab text,
// which lets a front item on page 1 count as F too.
int FormatPageRange(char* out, DWORD newFirst, DWORD newLast, DWORD kind, DWORD flag, bool withComma, LONG tabSetting) {
    const char* comma = withComma ? "," : "";
    const bool front = tabSetting == 2 ? flag == 0 && kind == kFrontKind && newFirst == 0
                                       : newFirst <= (flag && kind == kFrontKind ? 1u : 0u);
    int n;
    if (newFirst == newLast)
        n = front ? std::snprintf(out, 48, "%sF", comma) : std::snprintf(out, 48, "%s%u", comma, unsigned(newFirst));
    else
        n = front ? std::snprintf(out, 48, "%sF-%u", comma, unsigned(newLast))
                  : std::snprintf(out, 48, "%s%u-%u", comma, unsigned(newFirst), unsigned(newLast));
    return n;
}

void BuildPerPageRangeTexts(ISPageListData* rows, DWORD count, char** texts, DWORD* modes, LONG tabSetting) {
    if (!rows || !texts || !modes || count == 0) return;
    try {
        std::vector<PageRangeItem> items = CollectRangeItems(rows, count);
        std::vector<PageRangeItem*> order;
        OrderAndRenumber(items, tabSetting, &order);

        // Items of each row (the item array is in row order) and the rows that start on the front sheet.
        std::vector<size_t> firstItem(count, items.size()), itemCount(count, 0), frontCount(count, 0);
        for (size_t k = 0; k < items.size(); ++k) {
            const DWORD r = items[k].row;
            // A row without a valid range keeps a count of 0 and a first index past the end, so
            // that index may be used only after the count was tested.
            if (itemCount[r]++ == 0) firstItem[r] = k;
        }
        std::vector<DWORD> frontRows;
        for (DWORD r = 0; r < count; ++r)
            for (size_t k = 0; k < itemCount[r]; ++k)
                if (IsFrontItem(items[firstItem[r] + k], tabSetting)) {
                    frontRows.push_back(r);
                    frontCount[r] = itemCount[r] - k;
                    break;
                }

        // Slot i belongs to row i of the reordered rows: the front rows first, the others in their order.
        std::vector<DWORD> newOrder(frontRows);
        // With four rows of which only row 2 is a front row, the order becomes 2, 0, 1, 3.
        for (DWORD r = 0; r < count; ++r)
            if (frontCount[r] == 0) newOrder.push_back(r);
        for (DWORD slot = 0; slot < count; ++slot) {
            const DWORD r = newOrder[slot];
            const size_t n = frontCount[r] ? frontCount[r] : itemCount[r];
            if (n) FormatRow(&items[firstItem[r]], n, texts[slot], &modes[slot], tabSetting);
        }
        // The caller's rows are put in slot order as well, so that rows[i], texts[i] and modes[i]
        // belong together afterwards. The copy is needed because assigning in place would
        // overwrite rows still to be read.
        if (!frontRows.empty()) {
            std::vector<ISPageListData> moved(rows, rows + count);
            for (DWORD slot = 0; slot < count; ++slot) rows[slot] = moved[newOrder[slot]];
        }
    } catch (const std::bad_alloc&) {
        // Nothing is produced: the slots stay empty and the modes 0.
    }
}

void BuildChapterPageList(const ISPageListData* rows, DWORD count, const WCHAR* chapter, char* out, DWORD limit,
                          LONG tabSetting) {
    if (!chapter || !chapter[0] || !out) return;
    try {
        std::vector<PageRangeItem> items;
        std::vector<PageRangeItem*> order;
        // Without rows nothing is shifted, and the chapter pages are still written out.
        if (rows && count) {
            items = CollectRangeItems(rows, count);
            OrderAndRenumber(items, tabSetting, &order);
        }
        std::vector<std::pair<ULONGLONG, ULONGLONG>> pairs;   // (first, last), wide enough for the shifts
        ForEachRange(chapter, kMaxChapterChars, [&](DWORD first, DWORD last) { pairs.push_back({first, last}); });
        std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second < b.second : a.first < b.first;
        });
        std::vector<ULONGLONG> unmarked;
        for (const PageRangeItem* it : order) {
            if ((it->kind != 0 && it->kind != kFrontKind) || !it->hasTabText) continue;
            // Each tab text item takes page s, so chapter pages above s move up and s itself is
            // left out. With s = 4 the chapter "2-5" becomes 2-6 and is written as "2,3,5,6".
            const ULONGLONG s = it->newFirst;
            for (auto& p : pairs) {
                if (p.first > s) ++p.first;
                if (p.second > s) ++p.second;
            }
            unmarked.push_back(s);
        }
        // The items come in order of their typed last page, not of newFirst, and binary_search
        // needs ascending values.
        std::sort(unmarked.begin(), unmarked.end());
        // The marked pages, walked range by range instead of through a map of every page up to the last.
        std::vector<std::pair<ULONGLONG, ULONGLONG>> spans;
        // Drops reversed ranges and page 0: "7-4" vanishes and "0-3" becomes 1-3.
        for (const auto& p : pairs)
            if (p.second >= 1 && p.first <= p.second) spans.push_back({std::max<ULONGLONG>(p.first, 1), p.second});
        std::sort(spans.begin(), spans.end());
        std::memset(out, 0, limit);
        DWORD used = 0;
        ULONGLONG next = 1;   // the lowest page not yet written
        for (const auto& sp : spans) {
            // Starting at `next` writes overlapping ranges once: after 2-5, the range 4-8 adds
            // only 6, 7 and 8. The 64-bit counter lets the loop end even when the last page is the
            // highest 32-bit number.
            for (ULONGLONG page = std::max(sp.first, next); page <= sp.second; ++page) {
                next = page + 1;
                if (std::binary_search(unmarked.begin(), unmarked.end(), page)) continue;
                char text[32];
                const int cch = std::snprintf(text, sizeof text, used ? ",%llu" : "%llu", (unsigned long long)page);
                // Stops before a number that would not fit whole. The byte kept free is still zero
                // from the memset and ends the text.
                if (used + DWORD(cch) + 1 > limit) return;
                std::memcpy(out + used, text, size_t(cch));
                used += DWORD(cch);
            }
        }
    } catch (const std::bad_alloc&) {
        if (limit) out[0] = 0;
    }
}
