// The output sheet of the job: the imposition table, the sheet's orientation and layout, and the values a sheet
// keeps from its first page.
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

// 0 none, 1 two-up, 2 four-up, 3 six-up, 4 nine-up, 5 sixteen-up; the printer's own posters (7-9) give 0.
LONG GetDriverNup(const OEMDEV& oem);

// The output sheet's paper and printable area for an orientation (1 portrait, else landscape), in 0.1 mm and in
// device pixels, laid out as the document page's geometry is.
void CalcSheetLayout(PageGeometry* out, const DModeState* state, LONG orientation);

// The sheet orientation the printer was given for the sheet being printed: under driver imposition the one fixed
// at the sheet's BeginPage, until then (and without imposition) the imposed orientation of the job.
LONG GetSheetOrientationInForce(XlPDEV* pdev);

// Under the driver's own imposition a job is laid out in the orientation of its sheets: from the job header on,
// the job's orientation is the sheet orientation of its imposition and the page geometry is computed for it, so
// that a page that stands as its sheet's first page does is not turned in its cell, and one that does not is.
// Each PDEV turns its own orientation at its first page; the job's end turns it back.
void TurnJobToSheetOrientation(XlPDEV* pdev);
void TurnJobBackToPageOrientation(XlPDEV* pdev);
// The page's own orientation (1 portrait, 2 landscape) for an orientation the job was turned to.
LONG GetPageOwnOrientation(XlPDEV* pdev, LONG orientation);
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
