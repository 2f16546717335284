// A stretch of recorded bytes in a page store with the settings of the page that produced it, and the
// job's two segment lists in the PDEV (header and trailer; one entry per recorded page).
#pragma once
#include <cstddef>

#include "drender/core/page_params.h"
#include "drender/core/pdev.h"
#include "drender/pagestore/page_store.h"

inline constexpr LONG kSegJobHeader = 1;
inline constexpr LONG kSegJobTrailer = 2;

// Byte for byte what the printer-interface library reads: the page number at 4, the drawn share at 540.
#pragma pack(push, 1)
struct PageSegment {
    LONG nKind;                     // job segments: 1 header, 2 trailer; pages: position counted from 1
    DWORD nPage;                    // the job's page counter when committed
    PageStore* pStore;              // null for a blank filler
    LONG nStart;
    LONG nLength;
    PageParams params;
};
#pragma pack(pop)
static_assert(sizeof(PageSegment) == 544 && offsetof(PageSegment, params) == 24);
static_assert(offsetof(PageSegment, params) + offsetof(PageParams, rDrawnShare) == 540);

void PageSegmentInit(PageSegment* seg, LONG kind, PageStore* store, const PageParams* params);
// A new segment over the same bytes, or over a copy of them appended to `dest` when one is given.
PageSegment* PageSegmentClone(const PageSegment* seg, PageStore* dest, DWORD page);
// A new array of count + 1 entries whose last is the clone of `seg`; the old array is freed. Null, with the
// old array untouched, on failure.
PageSegment* PageSegmentAppend(PageSegment* array, LONG count, const PageSegment* seg, PageStore* dest, DWORD page);

// The lists in the PDEV's segment bytes: header and trailer, and the recorded pages.
struct SegmentList {
    PageSegment* p;
    LONG n;
};
SegmentList JobSegments(const XlPDEV* pdev);
SegmentList PageSegments(const XlPDEV* pdev);
void SetJobSegments(XlPDEV* pdev, SegmentList list);
void SetPageSegments(XlPDEV* pdev, SegmentList list);
// Whether a header segment was committed (the trailer is then the second job segment).
BOOL HasHeaderSegment(const XlPDEV* pdev);
void SetHeaderSegment(XlPDEV* pdev, BOOL set);
