// The per-page list of rectangles that received ink, which the blank-ratio check measures at page end.
#pragma once
#include "drender/core/pdev.h"
#include "plat/win.h"

// Whether the job collects drawn rectangles at all.
bool IsDrawnAreaCollected(XlPDEV* pdev);
// Appends a rectangle to the page's list; 0 when collection is off, the rectangle is absent or no memory.
LONG AddDrawnRect(XlPDEV* pdev, const RECTL* rect);
// Clip bounds and drawing bounds meet in `out`; false when they do not meet.
bool IntersectDrawn(const RECTL& a, const RECTL& b, RECTL* out);
// The rectangle that collects an image's marks: the destination within the clip bounds; false when empty.
bool DrawnImageRect(CLIPOBJ* clip, const RECTL& dest, RECTL* out);
