// Where a document page lands on the printed sheet: the imposition table, the sheet orientation, the page's
// origin and scale sent at the start of every page, booklet centring, and the tiles and border of a poster.
#pragma once
#include "drender/core/pdev.h"

// One row of the imposition table; orientations are 1 portrait, 2 landscape.
struct ImpositionRow {
    LONG nPages;                    // pages per side
    LONG nOrientPortrait;           // sheet orientation for a portrait page
    LONG nOrientLandscape;          // for a landscape page
    LONG nColumnsLandscape, nRowsLandscape;   // grid on a landscape sheet
    LONG nColumnsPortrait, nRowsPortrait;     // grid on a portrait sheet
};
inline constexpr ImpositionRow kImpositionRows[] = {
    {1, 1, 2, 1, 1, 1, 1},          // 1-up
    {2, 2, 1, 2, 1, 1, 2},          // 2-up
    {4, 1, 2, 2, 2, 2, 2},          // 4-up
    {6, 2, 1, 3, 2, 2, 3},          // 6-up
    {9, 1, 2, 3, 3, 3, 3},          // 9-up
    {16, 1, 2, 4, 4, 4, 4},         // 16-up
};
inline constexpr ImpositionRow kBookletRow = {2, 2, 1, 2, 1, 1, 2};

const ImpositionRow& GetImpositionRow(XlPDEV* pdev);
LONG GetPdlOrientation(XlPDEV* pdev);
LONG GetImposedOrientation(XlPDEV* pdev);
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

// The origin and scale of a page the driver does not place in a cell; the one-argument form is for the page
// being started, the sheet's cell counter giving its index.
void SendPagePlacement(XlPDEV* pdev, LONG pageIndex);
void SendPagePlacement(XlPDEV* pdev);
// The page clip back at the whole page, at the end of a placement.
void ResetPlacementClip(XlPDEV* pdev);

void GetPosterPlacement(XlPDEV* pdev, LONG* x, LONG* y, LONG* width, LONG* height);
// One tile (column, row) of a t x t poster whose page was recorded as the stream `stream`; width and height
// are those of GetPosterPlacement. FALSE, with nothing written, when the tile cannot be computed.
BOOL DrawPosterTile(XlPDEV* pdev, LONG pageIndex, const char* stream, LONG t, LONG width, LONG height, LONG column,
                    LONG row);
void DrawPageBorder(XlPDEV* pdev, LONG x, LONG y, LONG width, LONG height);

// The zoom in millionths for a percentage of the page against the zoom base.
LONG XlZoomScale(LONG percent, LONG zoomBase);
