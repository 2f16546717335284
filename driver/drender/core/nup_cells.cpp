// Pages the driver itself puts several to a sheet: the cells, their scale, order, origins, turns and borders.
#include "drender/core/nup_cells.h"

#include <algorithm>
#include <cstring>

#include "drender/core/sheet_layout.h"
#include "drender/core/side_values.h"
#include "drender/core/page_geometry.h"
#include "drender/core/page_placement.h"
#include "drender/core/xl_encoder.h"
#include "drender/core/xl_page_ops.h"
#include "drender/core/xl_state.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/model_state.h"
#include "drender/devmodel/paper_queries.h"

namespace {

// Saturates instead of wrapping: an oversized coordinate lands on the LONG limit on its own side
// rather than changing sign.
LONG ClampLong(LONGLONG v) { return LONG(std::clamp<LONGLONG>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// Leaves the cell size, scale, centring and cell origins in the PDEV, where BeginCell,
// SetCellOrigin and DrawCellBorders read them, so it has to run before those. The row's column and
// row counts are divisors here and must not be zero.
void ComputeCells(XlPDEV* pdev) {
    OEMDEV& oem = JobOem(pdev);
    // The paper queries reach the printer through the handle kept in the private block.
    oem.hPrinter = pdev->hPrinter;
    const LONG o = GetSheetOrientationInForce(pdev);
    PageGeometry sheet{};
    CalcSheetLayout(&sheet, pdev->pdmState, o);
    const LONG W = sheet.cxPaperPx, H = sheet.cyPaperPx, left = sheet.xOffsetPx, top = sheet.yOffsetPx;
    const LONG right = W - sheet.cxPrintablePx - left, bottom = H - sheet.cyPrintablePx - top;
    const ImpositionRow& row = GetImpositionRow(pdev);
    const LONG columns = o == 1 ? row.nColumnsPortrait : row.nColumnsLandscape;
    const LONG rows = o == 1 ? row.nRowsPortrait : row.nRowsLandscape;
    // The grid is sized as if both opposite margins were as wide as the larger one, though it
    // starts at the left and top margins. With W 5000, left 100, right 200 and two columns, a cell
    // is (5000 - 400) / 2 = 2300 wide and the grid ends at 4700, inside the printable limit of
    // 4800.
    const LONG mx = std::max(right, left), my = std::max(bottom, top);
    pdev->cxCell = (W - 2 * mx) / columns;
    pdev->cyCell = (H - 2 * my) / rows;

    PageGeometry page{};
    CalcPageGeometry(&page, nullptr, pdev->pdmState, o);
    const LONG pw = page.cxPaperPx, ph = page.cyPaperPx, pw2 = page.cxPrintablePx, ph2 = page.cyPrintablePx;
    const LONG code = devmodel::IsDriverBooklet(devmodel::JobPaperFromOemdev(oem)) ? 1 : GetDriverNup(oem);
    // A page of no size cannot be scaled into a cell; it keeps the scale it had.
    auto ratio = [](LONG cell, LONG size) { return size > 0 ? LONGLONG(cell) * 10000 / size * 100 : LONGLONG(INT32_MAX); };
    // Stays -1 for a code outside 1 to 5, which leaves the PDEV's earlier scale and page size
    // untouched below.
    LONGLONG s = -1;
    LONG cx = 0, cy = 0;
    // These pages lie on their side in the cell, so the page height is measured against the cell
    // width and the page width against the cell height.
    if (code == 1 || code == 3) {
        s = std::min(ratio(pdev->cxCell, ph), ratio(pdev->cyCell, pw));
        cx = ClampLong(LONGLONG(ph2) * (s / 100) / 10000);
        cy = ClampLong(LONGLONG(pw2) * (s / 100) / 10000);
    } else if (code == 2 || code == 4 || code == 5) {
        // The tighter direction decides, so the whole paper fits. A cell 2300 wide for a page 4600
        // wide gives 5000 * 100 = 500000, one half; a printable width of 4400 then becomes 4400 *
        // 5000 / 10000 = 2200.
        s = std::min(ratio(pdev->cxCell, pw), ratio(pdev->cyCell, ph));
        cx = ClampLong(LONGLONG(pw2) * (s / 100) / 10000);
        cy = ClampLong(LONGLONG(ph2) * (s / 100) / 10000);
    }
    // INT32_MAX comes out when neither side of the page has a size; one usable side is enough to
    // set the scale.
    if (s >= 0 && s < INT32_MAX) {
        pdev->nCellScale[0] = pdev->nCellScale[1] = LONG(s);
        pdev->szScaledPage.cx = cx;
        pdev->szScaledPage.cy = cy;
    }
    // What is centred is the scaled printable area, not the paper: 2200 in a cell of 2300 leaves
    // 50 on each side.
    pdev->dxCentre = (pdev->cxCell - pdev->szScaledPage.cx) / 2;
    pdev->dyCentre = (pdev->cyCell - pdev->szScaledPage.cy) / 2;
    // Cells are numbered row by row from the top left, the numbering the order tables refer to.
    // The limit of 16 matches the largest grid, 4x4.
    for (LONG i = 0; i < row.nPages && i < 16; ++i) {
        pdev->ptCell[i].x = left + (i % columns) * pdev->cxCell;
        pdev->ptCell[i].y = top + ((i / columns) % rows) * pdev->cyCell;
    }
}

namespace {

// Page scales count in millionths, so this is a factor of one.
constexpr LONG kUnscaled = 1000000;

// One order table per grid and page layout, filled once from the layout's rule.
struct OrderTables {
    BYTE twoUp[2][2];               // left to right, right to left
    BYTE grid[5][4][16];            // grids 2x2, 3x3, 4x4, 2x3, 3x2; layouts other, 5, 6, 7
};
constexpr LONG kGrids[5][2] = {{2, 2}, {3, 3}, {4, 4}, {2, 3}, {3, 2}};   // columns, rows

// Each entry maps a page's position on the sheet to a cell number. On 2 columns by 3 rows,
// position 1 goes to cell 1 in slot 0 (along the row), 2 in slot 1 (down the left column), 0 in
// slot 2 (along the row from the right) and 3 in slot 3 (down the right column). Entries past the
// grid's last cell stay 0.
constexpr OrderTables MakeOrderTables() {
    OrderTables t{};
    t.twoUp[0][0] = 0, t.twoUp[0][1] = 1;
    t.twoUp[1][0] = 1, t.twoUp[1][1] = 0;
    for (int g = 0; g < 5; ++g) {
        const LONG nc = kGrids[g][0], nr = kGrids[g][1];
        for (LONG k = 0; k < nc * nr; ++k) {
            t.grid[g][0][k] = BYTE(k);
            t.grid[g][1][k] = BYTE((k % nr) * nc + k / nr);
            t.grid[g][2][k] = BYTE((k / nc) * nc + (nc - 1 - k % nc));
            t.grid[g][3][k] = BYTE((k % nr) * nc + (nc - 1 - k / nr));
        }
    }
    return t;
}
constexpr OrderTables kOrders = MakeOrderTables();

LONG LayoutSlot(LONG layout) { return layout == 5 ? 1 : layout == 6 ? 2 : layout == 7 ? 3 : 0; }

// A booklet counts as code 1 whatever N-up the settings hold, the same choice ComputeCells makes;
// the two must agree or the scale and the order would belong to different grids.
LONG NupCodeOf(XlPDEV* pdev) {
    const OEMDEV& oem = JobOem(pdev);
    return devmodel::IsDriverBooklet(devmodel::JobPaperFromOemdev(oem)) ? 1 : GetDriverNup(oem);
}

// The second modulo keeps a negative index in range: with 4 pages, -1 gives 3, the last cell.
// DrawCellBorders passes such an index when the 16-bit cell counter has wrapped to 0.
LONG PositionOnSheet(LONG pageIndex, LONG pages) { return pages > 0 ? ((pageIndex % pages) + pages) % pages : 0; }

// The order of the job as it stands, never a table kept from an imposition of another size.
const BYTE* CellOrderOf(XlPDEV* pdev) {
    return GetCellOrder(NupCodeOf(pdev), JobOem(pdev).nPageLayout, GetSheetOrientationInForce(pdev));
}

// The page's image and binding shifts, added to an origin.
POINTL Shifted(XlPDEV* pdev, LONG pageIndex, LONGLONG x, LONGLONG y) {
    LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GetPageShift(pdev, pageIndex, &x1, &y1, &x2, &y2);
    return {ClampLong(x + x1 + x2), ClampLong(y + y1 + y2)};
}

// An origin is relative to the one in force, so successive calls add up until the page's default
// matrix is restored.
void SendOrigin(XlPDEV* pdev, LONG x, LONG y) {
    XlPutPageOrigin(pdev, XlClamp16(x), XlClamp16(y));
    XlSetPageOrigin(pdev);
}

}  // namespace

// The result points into constant tables and must not be written through. Unknown layouts fall
// back to left to right, row by row.
const BYTE* GetCellOrder(LONG nupCode, LONG pageLayout, LONG sheetOrientation) {
    switch (nupCode) {
    case 1: return kOrders.twoUp[pageLayout == 1 || pageLayout == 3 ? 1 : 0];
    case 2: return kOrders.grid[0][LayoutSlot(pageLayout)];
    case 3: return kOrders.grid[sheetOrientation == 1 ? 3 : 4][LayoutSlot(pageLayout)];
    case 4: return kOrders.grid[1][LayoutSlot(pageLayout)];
    case 5: return kOrders.grid[2][LayoutSlot(pageLayout)];
    default: return kOrders.grid[0][0];
    }
}

// The index counts from 0: StartPageOutput passes the cell counter before raising it. Codes
// without a driver grid send nothing and still answer TRUE.
BOOL PlaceImposedPage(XlPDEV* pdev, LONG pageIndex) {
    OEMDEV& oem = JobOem(pdev);
    const LONG code = NupCodeOf(pdev);
    if (code < 1 || code > 5) return TRUE;
    // The sheet's paper queries may settle the output paper; the job keeps the one it asked for.
    const SHORT outPaper = oem.nOutPaperSize;
    const SIZE16 outSize = oem.sizOutPaper, outUser = oem.sizOutUserDefPaperMM;
    ComputeCells(pdev);
    oem.nOutPaperSize = outPaper;
    oem.sizOutPaper = outSize;
    oem.sizOutUserDefPaperMM = outUser;
    pdev->pCellOrder = const_cast<BYTE*>(CellOrderOf(pdev));
    BeginCell(pdev, pageIndex);
    return TRUE;
}

// Origin and turns go out before the scales, because SetCellOrigin works in unscaled sheet units.
// The scales then multiply: cell, zoom, binding.
void BeginCell(XlPDEV* pdev, LONG pageIndex) {
    const OEMDEV& oem = JobOem(pdev);
    if (PositionOnSheet(pageIndex, GetImpositionRow(pdev).nPages) == 0) {
        pdev->bPageOpen = 1;
        RememberSheetFirstCell(pdev);
    } else {
        // The previous cell's origin, turn and scales are still in force and would otherwise add
        // to this cell's.
        xlpage::SetPageDefaultCTM(pdev);
        XlSetPageScale(pdev, kUnscaled, kUnscaled);
    }
    SetCellOrigin(pdev, pageIndex);
    XlSetPageScale(pdev, pdev->nCellScale[0], pdev->nCellScale[0]);
    if (!oem.bScaleAuto) {
        const LONG s = XlZoomScale(oem.nScale, GetZoomBase(pdev));
        XlSetPageScale(pdev, s, s);
    }
    if (oem.nBindingMode == 1) {
        const LONG s = GetBindingShiftScale(pdev);
        XlSetPageScale(pdev, s, s);
    }
    // The cell's clip is the caller's to put back at the page (XlResetClip), as after SendPagePlacement.
    XlCache(pdev).dwClipIsPage = 0;
}

void SetCellOrigin(XlPDEV* pdev, LONG pageIndex) {
    const OEMDEV& oem = JobOem(pdev);
    // Whole percent: 900000 becomes 90.
    const LONG z = GetBindingShiftScale(pdev) / 10000;
    const ImpositionRow& row = GetImpositionRow(pdev);
    const LONG p = PositionOnSheet(pageIndex, row.nPages);
    const LONG q = std::min<LONG>(CellOrderOf(pdev)[std::min<LONG>(p, 15)], 15);
    const POINTL& c0 = pdev->ptCell[0];
    // Distances shrink towards the first cell's corner, which itself stays put. With c0.x 100,
    // cell x 2500, centring 50 and z 90, x is 2450 * 90 / 100 + 100 = 2305.
    const LONGLONG x = (LONGLONG(pdev->ptCell[q].x) + pdev->dxCentre - c0.x) * z / 100 + c0.x;
    const LONGLONG y = (LONGLONG(pdev->ptCell[q].y) + pdev->dyCentre - c0.y) * z / 100 + c0.y;
    const POINTL origin = Shifted(pdev, pageIndex, x, y);
    SendOrigin(pdev, origin.x, origin.y);

    LONG sx = ClampLong(LONGLONG(pdev->szScaledPage.cx) * z / 100);
    LONG sy = ClampLong(LONGLONG(pdev->szScaledPage.cy) * z / 100);
    const LONG code = NupCodeOf(pdev);
    const bool portraitPage = oem.nOrientation == 1;
    if (GetSheetOrientationInForce(pdev) != (portraitPage ? 1 : 2)) {
        // Pages that turn in their cell (two-up, six-up, booklets) turn the other way from those that turn
        // with the sheet; the origin moves to the corner the turned page starts from.
        const bool turnsInCell = code == 1 || code == 3;
        if (turnsInCell || code == 2 || code == 4 || code == 5) {
            // A 90 turn starts from (0, sy) and a -90 turn from (sx, 0), so the turned page covers
            // the same rectangle. The extents are swapped afterwards because the 180 turn below
            // measures along the turned axes.
            const bool clockwise = turnsInCell == portraitPage;
            SendOrigin(pdev, clockwise ? 0 : sx, clockwise ? sy : 0);
            XlSetPageRotation(pdev, clockwise ? 90 : -90);
            std::swap(sx, sy);
        }
    }
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    // The turn is relative to the sheet's first cell: only a page whose flag differs from the
    // remembered one is turned, about the opposite corner of its area.
    if (model && model->Rotate180 == 1 && oem.bRotate180 != LoadSheetFirstCell(pdev).bRotate180) {
        SendOrigin(pdev, sx, sy);
        XlSetPageRotation(pdev, 180);
    }
}

// Runs at page end, when the counter has already moved past the page, hence pageIndex - 1. Fill
// mode, raster operation and clip are left changed; StartPageOutput sets them again for the next
// page.
void DrawCellBorders(XlPDEV* pdev, LONG pageIndex) {
    const OEMDEV& oem = JobOem(pdev);
    xlpage::SetPageDefaultCTM(pdev);
    const LONG z = GetBindingShiftScale(pdev);
    const ImpositionRow& imposition = GetImpositionRow(pdev);
    const LONG q = std::min<LONG>(CellOrderOf(pdev)[std::min<LONG>(PositionOnSheet(pageIndex - 1, imposition.nPages), 15)], 15);
    const POINTL& c0 = pdev->ptCell[0];
    // Corners are taken relative to the first cell, since the origin moves there next; the scale
    // sent after it then shrinks the borders together with the cells.
    const SHORT x0 = XlClamp16(pdev->ptCell[q].x - c0.x), y0 = XlClamp16(pdev->ptCell[q].y - c0.y);
    const SHORT x1 = XlClamp16(LONG(x0) + pdev->cxCell), y1 = XlClamp16(LONG(y0) + pdev->cyCell);

    const POINTL origin = Shifted(pdev, pageIndex - 1, c0.x, c0.y);
    SendOrigin(pdev, origin.x, origin.y);
    XlSetPageScale(pdev, z, z);

    static const BYTE kBlack[3] = {0, 0, 0};
    XlSetColorSpace(pdev, oem.nColorMode == 1 ? 1 : 2, nullptr, 0);
    XlSetBrushSource(pdev, nullptr, TRUE);
    XlSelectROP(pdev, 0xF0);
    xlpage::SetClipToPage(pdev);
    XlSetFillMode(pdev, 1);
    XlSetPenStyle(pdev, 0, nullptr, 0);
    XlSetPenWidth(pdev, 2);
    XlSetPenSource(pdev, kBlack, FALSE);

    // Value 2 draws only the lines between cells; other values frame the whole cell.
    if (oem.bPageBorder != 2) {
        xlpage::Rectangle(pdev, x0, y0, x1, y1);
        return;
    }
    const LONG o = GetSheetOrientationInForce(pdev);
    const LONG columns = o == 1 ? imposition.nColumnsPortrait : imposition.nColumnsLandscape;
    const LONG rows = o == 1 ? imposition.nRowsPortrait : imposition.nRowsLandscape;
    const LONG column = q % columns, row = (q / columns) % rows;
    struct Edge { bool drawn; SHORT xa, ya, xb, yb; };
    // In a 2x2 grid, cell 0 gets its right and lower edges and cell 3 its left and upper ones.
    // Neighbours both draw their common line, so it appears even if one of them stays empty.
    const Edge edges[] = {
        {column > 0, x0, y0, x0, y1},
        {column < columns - 1, x1, y0, x1, y1},
        {row > 0, x0, y0, x1, y0},
        {row < rows - 1, x0, y1, x1, y1},
    };
    bool any = false;
    for (const Edge& e : edges) {
        if (!e.drawn) continue;
        // The page's own path is still the current one: the edges start a path of their own.
        if (!any) xlpage::NewPath(pdev);
        XlSetCursor(pdev, e.xa, e.ya);
        xlpage::LinePathTo(pdev, e.xb, e.yb);
        any = true;
    }
    // A grid of one cell has no inner edges; no path was begun, so there is none to paint.
    if (any) xlpage::PaintPath(pdev);
}
