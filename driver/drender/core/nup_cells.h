// Pages the driver itself puts several to a sheet: the N-up code, the layout of the output sheet, the cells
// and their scale, the image and binding-margin shifts of a page, and the values a sheet keeps from its first cell.
#pragma once
#include "drender/core/pdev.h"

// 0 none, 1 two-up, 2 four-up, 3 six-up, 4 nine-up, 5 sixteen-up; the printer's own posters (7-9) give 0.
LONG GetDriverNup(const OEMDEV& oem);

// The output sheet's paper and printable area for an orientation (1 portrait, else landscape), in 0.1 mm and in
// device pixels, laid out as the document page's geometry is.
void CalcSheetLayout(PageGeometry* out, const DModeState* state, LONG orientation);

// The sheet orientation the printer was given for the sheet being printed: under driver imposition the one fixed
// at the sheet's BeginPage, until then (and without imposition) the imposed orientation of the job.
LONG GetSheetOrientationInForce(XlPDEV* pdev);
// The sheet side the next page falls on is a back side.
BOOL IsBackSide(const XlPDEV* pdev);

// What the first page of a sheet leaves for the sheet's other cells, in the PDEV's side values from 56,276.
struct SheetFirstCell {
    BYTE nOrientation;              // 56,276
    BYTE bRotate180;                // 56,277
    BYTE nBinding;                  // 56,280
    BYTE bBinding;                  // 56,281
    SHORT nBindingUp;               // 56,282 millimetres
    SHORT nBindingDown;             // 56,284
    BYTE bImgShift;                 // 56,286
    BYTE nBindingMode;              // 56,287
};
SheetFirstCell LoadSheetFirstCell(const XlPDEV* pdev);
void StoreSheetFirstCell(XlPDEV* pdev, const SheetFirstCell& v);
// Takes the sheet's values from the job settings of its first page.
void RememberSheetFirstCell(XlPDEV* pdev);

// Offsets in pixels that the page's image shift and binding margin add to its origin.
void GetImageShift(XlPDEV* pdev, const OEMDEV& oem, LONG* dx, LONG* dy);
void GetBindingMarginShift(XlPDEV* pdev, const OEMDEV& oem, LONG* dx, LONG* dy);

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
