// The clip operators and the page clip: the clip back at the page (or the scaled printable area), and its
// intersection with the printable area.
#pragma once
#include "drender/core/pdev.h"
#include "plat/win.h"

void XlSetClipRectangle(XlPDEV* pdev, SHORT left, SHORT top, SHORT right, SHORT bottom);
void XlClipToPageBox(XlPDEV* pdev, WORD right, WORD bottom);
void XlSetClipReplace(XlPDEV* pdev);
// region 0 eInterior, 1 eExterior (the latter under the even-odd clip mode).
void XlSetClipIntersect(XlPDEV* pdev, BYTE region = 0);
// 0 eNonZeroWinding, 1 eEvenOdd; sent only when it changed.
void XlSetClipMode(XlPDEV* pdev, BYTE mode);
// The clip back at the page; nothing while it is known to be there.
void XlResetClip(XlPDEV* pdev);
void XlIntersectPrintableArea(XlPDEV* pdev);

// The printable extent in pixels of the page geometry, the margins taken evenly on both sides.
void GetPrintableExtent(XlPDEV* pdev, LONG* width, LONG* height);
// The printable size of the page geometry, reduced where a zoom above the fit would run off the sheet.
void GetScaledPrintableExtent(XlPDEV* pdev, LONG* width, LONG* height);
