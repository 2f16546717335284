// How much of a recorded page was drawn on: its rectangles painted into a one-bit map of the printable area,
// the covered share kept in the page's segment for the blank-page question at the job's end.
#pragma once
#include "drender/core/pdev.h"

// Called when a page has been sent; TRUE unless the page map could not be deleted. The page's rectangle
// list is emptied whenever the share was measured.
BOOL ComputeBlankRatio(XlPDEV* pdev);
