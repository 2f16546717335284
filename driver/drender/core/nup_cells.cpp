// Pages the driver itself puts several to a sheet: the output sheet's layout, the cells, the page shifts and the
// binding values that all cells of a sheet share.
#include "drender/core/nup_cells.h"

#include <algorithm>
#include <cstring>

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

// Positions inside the PDEV's side values (which begin at 56,252).
constexpr size_t kFirstOrientationAt = 56276 - 56252, kFirstRotateAt = 56277 - 56252, kFirstBindingAt = 56280 - 56252;

template <typename T> T Get(const XlPDEV* pdev, size_t at) {
    T v;
    std::memcpy(&v, pdev->sideValues + at, sizeof v);
    return v;
}
template <typename T> void Put(XlPDEV* pdev, size_t at, T v) { std::memcpy(pdev->sideValues + at, &v, sizeof v); }

LONG ClampLong(LONGLONG v) { return LONG(std::clamp<LONGLONG>(v, INT32_MIN, INT32_MAX)); }

// A binding margin of m millimetres in pixels at dpi; a damaged negative margin shifts nothing.
LONG MarginPixels(LONG dpi, LONG mm) {
    if (dpi <= 0 || mm <= 0) return 0;
    return ClampLong((LONGLONG(dpi) * mm * 10 + 253) / 254);
}

}  // namespace

LONG GetDriverNup(const OEMDEV& oem) {
    if (!oem.bNup) return 0;
    if (oem.nNup >= 7 && oem.nNup <= 9) return 0;
    return oem.nNup;
}

namespace {

// The output paper the sheet is laid out on, in a copy of the job's paper fields (the job's own stay as
// they are): a paper the output list does not know takes the description's default output paper, and the
// output paper (a paper profile's among them) is resolved to a paper of the model by its size.
devmodel::JobPaper SheetPaper(const OEMDEV& oem, const devmodel::UiDeviceModel* model) {
    devmodel::JobPaper job = devmodel::JobPaperFromOemdev(oem);
    if (!model) return job;
    const devmodel::DefaultPaper& builtIn = devmodel::DefaultInputPaper();
    if (job.nOutPaperSize == devmodel::kOutSameAsDoc2 && !devmodel::IsCustomPaperId(job.nPaperSize) &&
        !devmodel::GetOutPaperSizeKey(model, job.nPaperSize) && builtIn.nOutPaperSize != -1) {
        job.nOutPaperSize = builtIn.nOutPaperSize;
        if (builtIn.cxOut > 0 && builtIn.cyOut > 0) job.sizOutPaper = {builtIn.cxOut, builtIn.cyOut};
    }
    LONG id = 0, width = 0, length = 0;
    devmodel::ResolveOutputPaper(model, devmodel::ProfileDefaults{}, job.nPPFIndex, job.nPPFPaper, job.sizPPFOutPaper,
                                 job.nPaperSize, job.sizPaper, job.nOutPaperSize, job.sizOutPaper, job.nPaperSize, &id,
                                 &width, &length);
    devmodel::Size32 size{width, length};
    char key[32] = {};
    // A resolved paper without a size of its own (an output chosen by id alone) takes its entry's size.
    if (size.cx <= 0 || size.cy <= 0)
        if (const devmodel::PaperEntry* e = devmodel::FindPaperEntry(model, id)) size = {e->nWidth, e->nLength};
    devmodel::FindPaperBySize(model, id, size, &size, &id, key);
    if (id > 0 && size.cx > 0 && size.cy > 0) {
        job.nOutPaperSize = SHORT(id);
        job.sizOutPaper = size;
        job.sizOutUserDefPaperMM = size;
    }
    return job;
}

}  // namespace

void CalcSheetLayout(PageGeometry* out, const DModeState* state, LONG orientation) {
    const OEMDEV& oem = state->dm.oem;
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    const devmodel::JobPaper job = SheetPaper(oem, model);
    const bool portrait = orientation == 1;
    const bool borderless = IsBorderlessJob(oem) != FALSE;

    devmodel::Size32 size{};
    LONG margin[4] = {};
    if (!devmodel::GetOutputPaperSize(model, job, &size, margin) || size.cx <= 0 || size.cy <= 0) {
        // Without an output paper the model knows, the sheet is the document's own paper.
        size = job.sizPaper;
        std::copy(job.rcMargin, job.rcMargin + 4, margin);
    }
    if (borderless) std::fill(margin, margin + 4, 0);

    PageGeometry g{};
    g.cxPaper = portrait ? size.cx : size.cy;
    g.cyPaper = portrait ? size.cy : size.cx;
    g.cxPrintable = portrait ? size.cx - margin[0] - margin[2] : size.cy - margin[1] - margin[3];
    g.cyPrintable = portrait ? size.cy - margin[1] - margin[3] : size.cx - margin[0] - margin[2];

    const LONG resoH = oem.nResoH, resoV = oem.nResoV;
    const LONG dpiW = portrait ? resoH : resoV, dpiH = portrait ? resoV : resoH;

    // Pixel margins from the output paper's own description, keyed by the horizontal resolution first.
    LONG m[4] = {};
    devmodel::PaperSizeInfo info{};
    if (!borderless && devmodel::GetOutputPaperInfo(model, job, nullptr, nullptr, &info, nullptr))
        PaperPixelMargins(info, resoH, m);
    const LONG pl = m[0], pt = m[1], pr = m[2], pb = m[3];

    // Pixel size from the sheet paper's size table, else from the paper the job prints on.
    LONG sheetId = 0;
    const devmodel::PaperEntry* entry = nullptr;
    if (devmodel::GetOutputSheetPaper(model, job, nullptr, &sheetId, nullptr, nullptr))
        entry = devmodel::FindPaperEntry(model, devmodel::IsCustomPaperId(sheetId) ? devmodel::kCustomPaper : sheetId);
    if (!entry) {
        const LONG id = devmodel::GetEffectivePaperId(model, job);
        entry = devmodel::FindPaperEntry(model, devmodel::IsCustomPaperId(id) ? devmodel::kCustomPaper : id);
    }
    LONG wpx = dpiW > 0 && g.cxPaper > 0 ? LONG(LONGLONG(dpiW) * g.cxPaper / 254) : 0;
    LONG hpx = dpiH > 0 && g.cyPaper > 0 ? LONG(LONGLONG(dpiH) * g.cyPaper / 254) : 0;
    PaperPixelSizeFromTable(entry, dpiW, dpiH, portrait, &wpx, &hpx);
    g.cxPaperPx = wpx;
    g.cyPaperPx = hpx;
    g.cxPrintablePx = portrait ? wpx - (pl + pr) : wpx - (pt + pb);
    g.cyPrintablePx = portrait ? hpx - (pt + pb) : hpx - (pl + pr);
    if (portrait) {
        g.xOffsetPx = pl, g.yOffsetPx = pt;
    } else if (oem.bLandscape270) {
        g.xOffsetPx = pt, g.yOffsetPx = pr;
    } else {
        g.xOffsetPx = pb, g.yOffsetPx = pl;
    }
    *out = g;
}

LONG GetSheetOrientationInForce(XlPDEV* pdev) {
    const XlSideValues side = LoadSideValues(pdev);
    const devmodel::JobPaper job = devmodel::JobPaperFromOemdev(JobOem(pdev));
    if (devmodel::IsDriverImposition(job) && side.wFirstOrientation != 0) return side.byOrientation == 1 ? 1 : 2;
    return GetImposedOrientation(pdev);
}

BOOL IsBackSide(const XlPDEV* pdev) { return (LoadSideValues(pdev).nSheetSide & 1) ? TRUE : FALSE; }

SheetFirstCell LoadSheetFirstCell(const XlPDEV* pdev) {
    SheetFirstCell v{};
    v.nOrientation = Get<BYTE>(pdev, kFirstOrientationAt);
    v.bRotate180 = Get<BYTE>(pdev, kFirstRotateAt);
    v.nBinding = Get<BYTE>(pdev, kFirstBindingAt);
    v.bBinding = Get<BYTE>(pdev, kFirstBindingAt + 1);
    v.nBindingUp = Get<SHORT>(pdev, kFirstBindingAt + 2);
    v.nBindingDown = Get<SHORT>(pdev, kFirstBindingAt + 4);
    v.bImgShift = Get<BYTE>(pdev, kFirstBindingAt + 6);
    v.nBindingMode = Get<BYTE>(pdev, kFirstBindingAt + 7);
    return v;
}

void StoreSheetFirstCell(XlPDEV* pdev, const SheetFirstCell& v) {
    Put(pdev, kFirstOrientationAt, v.nOrientation);
    Put(pdev, kFirstRotateAt, v.bRotate180);
    Put(pdev, kFirstBindingAt, v.nBinding);
    Put(pdev, kFirstBindingAt + 1, v.bBinding);
    Put(pdev, kFirstBindingAt + 2, v.nBindingUp);
    Put(pdev, kFirstBindingAt + 4, v.nBindingDown);
    Put(pdev, kFirstBindingAt + 6, v.bImgShift);
    Put(pdev, kFirstBindingAt + 7, v.nBindingMode);
}

void RememberSheetFirstCell(XlPDEV* pdev) {
    const OEMDEV& oem = JobOem(pdev);
    SheetFirstCell v{};
    v.nOrientation = oem.nOrientation;
    v.bRotate180 = oem.bRotate180;
    v.nBinding = oem.nBinding;
    v.bBinding = oem.bBinding;
    v.nBindingUp = oem.nBindingUp;
    v.nBindingDown = oem.nBindingDown;
    v.bImgShift = oem.bImgShift;
    v.nBindingMode = oem.nBindingMode;
    StoreSheetFirstCell(pdev, v);
}

void GetImageShift(XlPDEV* pdev, const OEMDEV& oem, LONG* dx, LONG* dy) {
    *dx = *dy = 0;
    if (!oem.bImgShift || !devmodel::GetModelFeatureFlag(1)) return;
    const ImgShiftSide& s = IsBackSide(pdev) ? oem.ImgShiftBackSide : oem.ImgShiftFronSide;
    // The amounts are distances; a damaged negative one shifts nothing rather than wrapping.
    const LONG reso = std::max<LONG>(oem.nResoH, 0);
    const LONG x = ClampLong((LONGLONG(reso) * std::max<LONG>(s.nX, 0) + 253) / 254);
    const LONG y = ClampLong((LONGLONG(reso) * std::max<LONG>(s.nY, 0) + 253) / 254);
    *dx = s.byHShift == 0 ? -x : x;
    *dy = s.byVShift == 0 ? -y : y;
}

void GetBindingMarginShift(XlPDEV* pdev, const OEMDEV& oem, LONG* dx, LONG* dy) {
    *dx = *dy = 0;
    if (!oem.bBinding) return;
    if (oem.nBindingMode == 1) {
        GetBindingShiftOffset(pdev, dx, dy);
        return;
    }
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    const devmodel::JobPaper job = devmodel::JobPaperFromOemdev(oem);
    const bool imposed = devmodel::IsDriverImposition(job) != FALSE;
    LONG code = imposed ? LoadSheetFirstCell(pdev).nBinding : oem.nBinding;
    const LONG orientation = imposed ? GetSheetOrientationInForce(pdev) : (oem.nOrientation == 1 ? 1 : 2);
    if (code == 14) code = devmodel::GetLayoutBindingEdge(devmodel::GetEffectivePaperId(model, job), orientation, job);
    code = MapBindingEdge(orientation, oem.bLandscape270 == 0, code);
    const bool back = IsBackSide(pdev) != FALSE;
    const LONG shift = MarginPixels(oem.nResoH, back ? oem.nBindingDown : oem.nBindingUp);
    const bool shrinking = !(model && model->POD_OriginalSizeToCustomPDL) || devmodel::IsBookletAutoScale(model, job);
    switch (code) {
    case 0: case 4: case 15:
        if (!back) *dx += shift;
        else if (shrinking) *dx -= shift;
        break;
    case 1: case 5: case 16:
        if (back) *dx += shift;
        else if (shrinking) *dx -= shift;
        break;
    case 2: case 6: case 17:
        if (!back) *dy += shift;
        else if (shrinking) *dy -= shift;
        break;
    case 3: case 7:
        if (back) *dy += shift;
        else if (shrinking) *dy -= shift;
        break;
    default: break;
    }
}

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
    const LONG mx = std::max(right, left), my = std::max(bottom, top);
    pdev->cxCell = (W - 2 * mx) / columns;
    pdev->cyCell = (H - 2 * my) / rows;

    PageGeometry page{};
    CalcPageGeometry(&page, nullptr, pdev->pdmState, o);
    const LONG pw = page.cxPaperPx, ph = page.cyPaperPx, pw2 = page.cxPrintablePx, ph2 = page.cyPrintablePx;
    const LONG code = devmodel::IsDriverBooklet(devmodel::JobPaperFromOemdev(oem)) ? 1 : GetDriverNup(oem);
    // A page of no size cannot be scaled into a cell; it keeps the scale it had.
    auto ratio = [](LONG cell, LONG size) { return size > 0 ? LONGLONG(cell) * 10000 / size * 100 : LONGLONG(INT32_MAX); };
    LONGLONG s = -1;
    LONG cx = 0, cy = 0;
    if (code == 1 || code == 3) {
        s = std::min(ratio(pdev->cxCell, ph), ratio(pdev->cyCell, pw));
        cx = ClampLong(LONGLONG(ph2) * (s / 100) / 10000);
        cy = ClampLong(LONGLONG(pw2) * (s / 100) / 10000);
    } else if (code == 2 || code == 4 || code == 5) {
        s = std::min(ratio(pdev->cxCell, pw), ratio(pdev->cyCell, ph));
        cx = ClampLong(LONGLONG(pw2) * (s / 100) / 10000);
        cy = ClampLong(LONGLONG(ph2) * (s / 100) / 10000);
    }
    if (s >= 0 && s < INT32_MAX) {
        pdev->nCellScale[0] = pdev->nCellScale[1] = LONG(s);
        pdev->szScaledPage.cx = cx;
        pdev->szScaledPage.cy = cy;
    }
    pdev->dxCentre = (pdev->cxCell - pdev->szScaledPage.cx) / 2;
    pdev->dyCentre = (pdev->cyCell - pdev->szScaledPage.cy) / 2;
    for (LONG i = 0; i < row.nPages && i < 16; ++i) {
        pdev->ptCell[i].x = left + (i % columns) * pdev->cxCell;
        pdev->ptCell[i].y = top + ((i / columns) % rows) * pdev->cyCell;
    }
}

namespace {

constexpr LONG kUnscaled = 1000000;

// One order table per grid and page layout, filled once from the layout's rule.
struct OrderTables {
    BYTE twoUp[2][2];               // left to right, right to left
    BYTE grid[5][4][16];            // grids 2x2, 3x3, 4x4, 2x3, 3x2; layouts other, 5, 6, 7
};
constexpr LONG kGrids[5][2] = {{2, 2}, {3, 3}, {4, 4}, {2, 3}, {3, 2}};   // columns, rows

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

LONG NupCodeOf(XlPDEV* pdev) {
    const OEMDEV& oem = JobOem(pdev);
    return devmodel::IsDriverBooklet(devmodel::JobPaperFromOemdev(oem)) ? 1 : GetDriverNup(oem);
}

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

void SendOrigin(XlPDEV* pdev, LONG x, LONG y) {
    XlPutPageOrigin(pdev, XlClamp16(x), XlClamp16(y));
    XlSetPageOrigin(pdev);
}

}  // namespace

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

void BeginCell(XlPDEV* pdev, LONG pageIndex) {
    const OEMDEV& oem = JobOem(pdev);
    if (PositionOnSheet(pageIndex, GetImpositionRow(pdev).nPages) == 0) {
        pdev->bPageOpen = 1;
        RememberSheetFirstCell(pdev);
    } else {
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
    const LONG z = GetBindingShiftScale(pdev) / 10000;
    const ImpositionRow& row = GetImpositionRow(pdev);
    const LONG p = PositionOnSheet(pageIndex, row.nPages);
    const LONG q = std::min<LONG>(CellOrderOf(pdev)[std::min<LONG>(p, 15)], 15);
    const POINTL& c0 = pdev->ptCell[0];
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
            const bool clockwise = turnsInCell == portraitPage;
            SendOrigin(pdev, clockwise ? 0 : sx, clockwise ? sy : 0);
            XlSetPageRotation(pdev, clockwise ? 90 : -90);
            std::swap(sx, sy);
        }
    }
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    if (model && model->Rotate180 == 1 && oem.bRotate180 != LoadSheetFirstCell(pdev).bRotate180) {
        SendOrigin(pdev, sx, sy);
        XlSetPageRotation(pdev, 180);
    }
}

void DrawCellBorders(XlPDEV* pdev, LONG pageIndex) {
    const OEMDEV& oem = JobOem(pdev);
    xlpage::SetPageDefaultCTM(pdev);
    const LONG z = GetBindingShiftScale(pdev);
    const ImpositionRow& imposition = GetImpositionRow(pdev);
    const LONG q = std::min<LONG>(CellOrderOf(pdev)[std::min<LONG>(PositionOnSheet(pageIndex - 1, imposition.nPages), 15)], 15);
    const POINTL& c0 = pdev->ptCell[0];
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

    if (oem.bPageBorder != 2) {
        xlpage::Rectangle(pdev, x0, y0, x1, y1);
        return;
    }
    const LONG o = GetSheetOrientationInForce(pdev);
    const LONG columns = o == 1 ? imposition.nColumnsPortrait : imposition.nColumnsLandscape;
    const LONG rows = o == 1 ? imposition.nRowsPortrait : imposition.nRowsLandscape;
    const LONG column = q % columns, row = (q / columns) % rows;
    struct Edge { bool drawn; SHORT xa, ya, xb, yb; };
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
    if (any) xlpage::PaintPath(pdev);
}
