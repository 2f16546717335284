// Where a document page lands on the printed sheet: the imposition table, the sheet orientation, the page's
// origin and scale sent at the start of every page, booklet centring, and the tiles and border of a poster.
#pragma once
#include "drender/core/pdev.h"
#include "drender/core/sheet_layout.h"

// params: a page set-up block as the page store keeps it (520 bytes).
BOOL IsLongEdgeBindingFor(BOOL onlyFlag, LONG orientation, const BYTE* params);
LONG MapBindingEdge(LONG orientation, BOOL swap, LONG code);

// Size in 0.1 mm and margins (left, top, right, bottom) in 0.1 mm of a document paper.
BOOL GetDocPaperMetrics(XlPDEV* pdev, LONG paperId, SIZEL* size, LONG margins[4]);
LONG GetZoomBase(XlPDEV* pdev);
void GetFitScale(XlPDEV* pdev, LONG* x, LONG* y);
void GetPageShift(XlPDEV* pdev, LONG pageIndex, LONG* x1, LONG* y1, LONG* x2, LONG* y2);
void ComputePageOrigin(XlPDEV* pdev, LONG pageIndex);
LONG GetBindingShiftScale(XlPDEV* pdev);
void GetBindingShiftOffset(XlPDEV* pdev, LONG* x, LONG* y);
void GetBookletCentring(XlPDEV* pdev, LONG* x, LONG* y);

// The origin, scale and page clip of a page the driver does not place in a cell (a poster's page keeps its
// clip); the one-argument form is for the page being started, the sheet's cell counter giving its index.
void SendPagePlacement(XlPDEV* pdev, LONG pageIndex);
// The origin SendPagePlacement sends for such a page, kept in ptPageOrigin without sending it.
void ComputePlacedPageOrigin(XlPDEV* pdev, LONG pageIndex);
void SendPagePlacement(XlPDEV* pdev);

void GetPosterPlacement(XlPDEV* pdev, LONG* x, LONG* y, LONG* width, LONG* height);
// One tile (column, row) of a t x t poster whose page was recorded as the stream `stream`; width and height
// are those of GetPosterPlacement. FALSE, with nothing written, when the tile cannot be computed.
BOOL DrawPosterTile(XlPDEV* pdev, LONG pageIndex, const char* stream, LONG t, LONG width, LONG height, LONG column,
                    LONG row);
void DrawPageBorder(XlPDEV* pdev, LONG x, LONG y, LONG width, LONG height);

// The zoom in millionths for a percentage of the page against the zoom base.
LONG XlZoomScale(LONG percent, LONG zoomBase);

// Offsets in pixels that the page's image shift and binding margin add to its origin.
void GetImageShift(XlPDEV* pdev, const OEMDEV& oem, LONG* dx, LONG* dy);
void GetBindingMarginShift(XlPDEV* pdev, const OEMDEV& oem, LONG* dx, LONG* dy);
