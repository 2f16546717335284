// Page segments and the segment lists the PDEV keeps.
#include "drender/pagestore/page_segment.h"

#include <cstring>

namespace {

// Inside the PDEV's segment bytes (56,224): the job list and its count, then the page list and its count.
constexpr size_t kJobListAt = 0, kJobCountAt = 8, kPageListAt = 16, kPageCountAt = 24;
// The header-segment flag sits among the side values (56,279).
constexpr size_t kHeaderSegAt = 56279 - 56252;

template <typename T> T Get(const BYTE* base, size_t at) {
    T v;
    std::memcpy(&v, base + at, sizeof v);
    return v;
}
template <typename T> void Put(BYTE* base, size_t at, T v) { std::memcpy(base + at, &v, sizeof v); }

// The clone's bytes: copied to the end of `dest`, or the same stretch of the same store.
bool FillClone(const PageSegment* seg, PageStore* dest, DWORD page, PageSegment* out) {
    std::memcpy(out, seg, sizeof *out);
    out->nPage = page;
    if (!dest) return true;
    const DWORD at = dest->cbLength;
    // The record keeps start and length as signed 32-bit values: a store they cannot address fails the copy.
    if (seg->nLength < 0 || at > DWORD(0x7FFFFFFF - seg->nLength)) return false;
    if (seg->nLength > 0 &&
        !PageStoreCopy(seg->pStore, DWORD(seg->nStart), dest, at, DWORD(seg->nLength)))
        return false;
    out->pStore = dest;
    out->nStart = LONG(at);
    return true;
}

}  // namespace

void PageSegmentInit(PageSegment* seg, LONG kind, PageStore* store, const PageParams* params) {
    seg->nKind = kind;
    seg->pStore = store;
    seg->nStart = 0;
    seg->nLength = store ? LONG(store->cbLength) : 0;
    if (params) std::memcpy(&seg->params, params, sizeof seg->params);
    else std::memset(&seg->params, 0, sizeof seg->params);
}

PageSegment* PageSegmentClone(const PageSegment* seg, PageStore* dest, DWORD page) {
    if (!seg) return nullptr;
    auto* out = static_cast<PageSegment*>(GlobalAlloc(GPTR, sizeof(PageSegment)));
    if (!out) return nullptr;
    if (!FillClone(seg, dest, page, out)) {
        GlobalFree(out);
        return nullptr;
    }
    return out;
}

PageSegment* PageSegmentAppend(PageSegment* array, LONG count, const PageSegment* seg, PageStore* dest, DWORD page) {
    if (!seg || count < 0) return nullptr;
    if (!array && count == 0) return PageSegmentClone(seg, dest, page);
    if (!array || count == 0) return nullptr;
    // The bytes go first: a copy that fails leaves the list as it was.
    PageSegment last;
    if (!FillClone(seg, dest, page, &last)) return nullptr;
    // Every entry is written below: the block needs no zero fill.
    auto* grown = static_cast<PageSegment*>(GlobalAlloc(GMEM_FIXED, (size_t(count) + 1) * sizeof(PageSegment)));
    if (!grown) return nullptr;
    std::memcpy(grown, array, size_t(count) * sizeof(PageSegment));
    GlobalFree(array);
    grown[count] = last;
    return grown;
}

SegmentList JobSegments(const XlPDEV* pdev) {
    return {Get<PageSegment*>(pdev->segments, kJobListAt), Get<LONG>(pdev->segments, kJobCountAt)};
}
SegmentList PageSegments(const XlPDEV* pdev) {
    return {Get<PageSegment*>(pdev->segments, kPageListAt), Get<LONG>(pdev->segments, kPageCountAt)};
}
void SetJobSegments(XlPDEV* pdev, SegmentList list) {
    Put(pdev->segments, kJobListAt, list.p);
    Put(pdev->segments, kJobCountAt, list.n);
}
void SetPageSegments(XlPDEV* pdev, SegmentList list) {
    Put(pdev->segments, kPageListAt, list.p);
    Put(pdev->segments, kPageCountAt, list.n);
}
BOOL HasHeaderSegment(const XlPDEV* pdev) { return pdev->sideValues[kHeaderSegAt] != 0; }
void SetHeaderSegment(XlPDEV* pdev, BOOL set) { pdev->sideValues[kHeaderSegAt] = set ? 1 : 0; }
