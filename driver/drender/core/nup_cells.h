// Pages the driver itself puts several to a sheet: the cells and their scale, order, origins and borders.
#pragma once
#include "drender/core/pdev.h"
#include "drender/core/page_placement.h"
#include "drender/core/sheet_layout.h"

// Cell grid, cell size, the scale of a page in its cell, its scaled size, centring and the cell origins.
void ComputeCells(XlPDEV* pdev);

// The order in which pages fill the cells: entry k is the cell (numbered row by row from the top left) of the
// k-th page of a sheet. Two-up and driver booklets have a grid of 2 x 1; six-up one of 2 x 3 on a portrait sheet.
const BYTE* GetCellOrder(LONG nupCode, LONG pageLayout, LONG sheetOrientation);

// Places page `pageIndex` of the job in its cell; TRUE. Pages the driver does not impose are left alone. The
// caller then puts the page clip back at the cell's page (XlResetClip).
BOOL PlaceImposedPage(XlPDEV* pdev, LONG pageIndex);
void BeginCell(XlPDEV* pdev, LONG pageIndex);
void SetCellOrigin(XlPDEV* pdev, LONG pageIndex);
// The border of the cell of the page before `pageIndex`: the whole cell, or with bPageBorder 2 only the edges
// it shares with other cells.
void DrawCellBorders(XlPDEV* pdev, LONG pageIndex);
