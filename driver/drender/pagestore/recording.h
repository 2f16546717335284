// Recording a job's pages into the page store instead of the spooler, so that they can go out at the job's
// end in another order: the decision at the job header, the committed header, page and trailer segments,
// and the release of the stores.
#pragma once
#include "drender/core/pdev.h"
#include "drender/pagestore/page_store.h"

// Whether the job settings need the pages recorded; *fontsPerPage tells whether each recorded page must
// download its own fonts (every reason but the blank-ratio question).
BOOL IsRecordingNeeded(XlPDEV* pdev, BOOL* fontsPerPage);
// A form is being created from the job (the overlay dialog's own creation switch).
BOOL IsFormCreation(XlPDEV* pdev);
// At the job header, before it is written: switches recording on when needed and makes the two stores.
// A store that cannot be made fails the job rather than record into bytes that nothing prints.
void BeginJobRecording(XlPDEV* pdev);
// Everything recorded since the last commit becomes the job's header (1) or trailer (2) segment.
BOOL CommitJobSegment(XlPDEV* pdev, LONG kind);
// The side counter after a recorded page that ends a sheet side.
void AdvanceSheetSide(XlPDEV* pdev);
// The end of a recorded page; perSheet is the pages a side takes under driver imposition, 0 without it.
void RecordPageEnd(XlPDEV* pdev, LONG perSheet);
// Bytes recorded after the last page ended belong to that page.
void AppendToLastPage(XlPDEV* pdev);
// At the job's end, before the trailer: a page started but never sent is recorded as it stands.
void EndRecordingAtJobEnd(XlPDEV* pdev, LONG perSheet);
// Frees the stores (the job store's file is deleted) and the segment lists, and ends recording.
void ReleaseRecording(XlPDEV* pdev);
