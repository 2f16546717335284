// The replay of a recorded job at its end: the header, the body in output order (plain pages, pages several
// to a sheet, poster tiles, booklet sheets with their fillers and covers) and the trailer, to the spooler.
#pragma once
#include "drender/core/pdev.h"
#include "drender/pagestore/page_segment.h"

// Rewrites the array in sheet order, four entries a sheet, working inward from both ends.
BOOL OrderBookletPages(PageSegment* array, LONG count, LONG binding, LONG order);
// The whole job in output order; FALSE when a recorded segment could not be read.
BOOL ReplayJob(XlPDEV* pdev);
// The end of a recorded document: the trailer committed, the job replayed unless the user refused it, the
// stores released. FALSE when the job could not be replayed.
BOOL FinishRecordedJob(XlPDEV* pdev);
