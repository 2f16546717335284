// A recorded segment's bytes sent on from its page store.
#pragma once
#include "drender/core/pdev.h"
#include "drender/pagestore/page_segment.h"

// A segment's bytes to the end of `dest`, or to the spool buffer without one; 0 when they cannot be read.
BOOL CopySegmentOut(XlPDEV* pdev, const PageSegment* seg, BYTE* buffer, PageStore* dest);
// A user stream of the segment's bytes behind the stream header; EndStream only once all were written.
BOOL DefineStreamFromSegment(XlPDEV* pdev, const PageSegment* seg, const char* name, BYTE* buffer);
