// Operators that page placement writes around a page: graphics-state save and restore, the page's default
// coordinate system and clip, and the rectangles and sources that mask or frame a page.
#pragma once
#include "drender/core/pdev.h"

namespace xlpage {

void PushGS(XlPDEV* pdev);
void SetPageDefaultCTM(XlPDEV* pdev);
void SetClipToPage(XlPDEV* pdev);
void NewPath(XlPDEV* pdev);
void PaintPath(XlPDEV* pdev);
void RectanglePath(XlPDEV* pdev, SHORT left, SHORT top, SHORT right, SHORT bottom);
void Rectangle(XlPDEV* pdev, SHORT left, SHORT top, SHORT right, SHORT bottom);
// One straight segment from the current point.
void LinePathTo(XlPDEV* pdev, SHORT x, SHORT y);

}  // namespace xlpage
