// Path and figure operators: each writes one PCL XL operator with its points, and notes on the page that
// something was painted when blank pages are being dropped.
#pragma once
#include "drender/core/pdev.h"
#include "plat/win.h"

// Page-marks bits of the path operators.
inline constexpr DWORD kMarkCloseSubPath = 0x4, kMarkPaintPath = 0x8, kMarkBezierPath = 0x20,
                       kMarkLinePath = 0x40, kMarkBezierRelPath = 0x80, kMarkLineRelPath = 0x100,
                       kMarkRectanglePath = 0x400, kMarkRectangle = 0x1000;

// Point types of relative paths.
inline constexpr BYTE kPointSByte = 1, kPointSInt16 = 3;

// Whether the current pen and brush can leave marks on the page.
BOOL XlIsMarkingPaint(XlPDEV* pdev);

void XlNewPath(XlPDEV* pdev);
void XlPaintPath(XlPDEV* pdev);
void XlCloseSubPath(XlPDEV* pdev);
// Absolute points, pairs of x, y.
void XlLinePath(XlPDEV* pdev, DWORD n, const POINTS* points);
void XlBezierPath(XlPDEV* pdev, DWORD n, const POINTS* points);
// Deltas of point type 1 (each fits a signed byte) or 3.
void XlLineRelPath(XlPDEV* pdev, DWORD n, const POINTS* deltas, BYTE pointType);
void XlBezierRelPath(XlPDEV* pdev, DWORD n, const POINTS* deltas, BYTE pointType);
void XlRectangle(XlPDEV* pdev, SHORT left, SHORT top, SHORT right, SHORT bottom);
void XlRectanglePath(XlPDEV* pdev, SHORT left, SHORT top, SHORT right, SHORT bottom);
// A box of the page in unsigned coordinates; it marks nothing.
void XlPageRectanglePath(XlPDEV* pdev, WORD left, WORD top, WORD right, WORD bottom);
