// Where a document page lands on the printed sheet: its origin and scale, sent at the start of every page, the
// booklet centring, and the tiles and border of a poster.
#include "drender/core/page_placement.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include "drender/core/side_values.h"
#include "drender/core/sheet_layout.h"
#include "drender/core/page_geometry.h"
#include "drender/core/xl_encoder.h"
#include "drender/core/xl_page_ops.h"
#include "drender/core/xl_state.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/model_state.h"
#include "drender/devmodel/paper_queries.h"
#include "drender/vector/clip_page.h"

namespace {

constexpr LONG kUnscaled = 1000000;

devmodel::JobPaper Job(XlPDEV* pdev) { return devmodel::JobPaperFromOemdev(JobOem(pdev)); }
bool Imposed(XlPDEV* pdev) { return devmodel::IsDriverImposition(Job(pdev)) != FALSE; }
LONG Orientation12(LONG o) { return o == 1 ? 1 : 2; }
LONG ClampLong(LONGLONG v) { return LONG(std::clamp<LONGLONG>(v, INT32_MIN, INT32_MAX)); }

// A binding margin of m millimetres in pixels at dpi; a damaged negative margin shifts nothing.
LONG MarginPixels(LONG dpi, LONG mm) {
    if (dpi <= 0 || mm <= 0) return 0;
    return ClampLong((LONGLONG(dpi) * mm * 10 + 253) / 254);
}

// The ratio in millionths of a sheet length to a page length, whole percent hundredths first as the printer's
// scale is figured; a page of no length is not scaled.
LONGLONG FitRatio(LONG sheet, LONG page) {
    if (page <= 0 || sheet <= 0) return kUnscaled;
    return LONGLONG(sheet) * 10000 / page * 100;
}

// The binding edge a page is shifted or shrunk toward, and the orientation it was judged in.
LONG MappedBindingEdge(XlPDEV* pdev, LONG* orientationOut) {
    const OEMDEV& oem = JobOem(pdev);
    const devmodel::JobPaper job = Job(pdev);
    const bool imposed = devmodel::IsDriverImposition(job) != FALSE;
    LONG code = imposed ? LoadSheetFirstCell(pdev).nBinding : oem.nBinding;
    const LONG orientation = imposed ? GetSheetOrientationInForce(pdev) : Orientation12(oem.nOrientation);
    if (code == 14)
        code = devmodel::GetLayoutBindingEdge(devmodel::GetEffectivePaperId(devmodel::DeviceModel(), job), orientation,
                                              job);
    if (orientationOut) *orientationOut = orientation;
    return MapBindingEdge(orientation, oem.bLandscape270 == 0, code);
}

LONG BindingMarginMm(XlPDEV* pdev) {
    const OEMDEV& oem = JobOem(pdev);
    return std::max<LONG>(IsBackSide(pdev) ? oem.nBindingDown : oem.nBindingUp, 0);
}

// The binding values a cell takes from its sheet's first cell, put back when the cell is done.
class SheetBindingScope {
public:
    SheetBindingScope(XlPDEV* pdev, const SheetFirstCell& first) : oem_(JobOem(pdev)) {
        saved_ = {oem_.nBinding, oem_.bBinding, oem_.nBindingUp, oem_.nBindingDown, oem_.bImgShift, oem_.nBindingMode};
        oem_.nBinding = first.nBinding;
        oem_.bBinding = first.bBinding;
        oem_.nBindingUp = first.nBindingUp;
        oem_.nBindingDown = first.nBindingDown;
        oem_.bImgShift = first.bImgShift;
        oem_.nBindingMode = first.nBindingMode;
    }
    ~SheetBindingScope() {
        oem_.nBinding = saved_.nBinding;
        oem_.bBinding = saved_.bBinding;
        oem_.nBindingUp = saved_.nBindingUp;
        oem_.nBindingDown = saved_.nBindingDown;
        oem_.bImgShift = saved_.bImgShift;
        oem_.nBindingMode = saved_.nBindingMode;
    }
    SheetBindingScope(const SheetBindingScope&) = delete;
    SheetBindingScope& operator=(const SheetBindingScope&) = delete;

private:
    struct Saved { BYTE nBinding, bBinding; SHORT nBindingUp, nBindingDown; BYTE bImgShift, nBindingMode; };
    OEMDEV& oem_;
    Saved saved_{};
};

// The output paper taken as the document's own while the origin of an original-size job is worked out.
class DocPaperAsOutputScope {
public:
    explicit DocPaperAsOutputScope(OEMDEV& oem) : oem_(oem), id_(oem.nOutPaperSize), size_(oem.sizOutPaper) {
        oem_.nOutPaperSize = oem_.nPaperSize;
        oem_.sizOutPaper = oem_.sizPaper;
    }
    ~DocPaperAsOutputScope() {
        oem_.nOutPaperSize = id_;
        oem_.sizOutPaper = size_;
    }
    DocPaperAsOutputScope(const DocPaperAsOutputScope&) = delete;
    DocPaperAsOutputScope& operator=(const DocPaperAsOutputScope&) = delete;

private:
    OEMDEV& oem_;
    SHORT id_;
    SIZE16 size_;
};

// The page set-up block's fields, at their places in the block.
void ApplyParamsTo(OEMDEV& oem, const BYTE* p) {
    auto i16 = [p](size_t at) { SHORT v; std::memcpy(&v, p + at, sizeof v); return v; };
    oem.nPaperSize = i16(0);
    oem.sizPaper.cx = i16(2);
    oem.sizPaper.cy = i16(4);
    oem.nOutPaperSize = i16(6);
    oem.sizOutPaper.cx = i16(8);
    oem.sizOutPaper.cy = i16(10);
    oem.nMediaType = i16(12);
    oem.nDefaultSource = i16(14);
    oem.nOrientation = p[16];
    oem.nScale = i16(18);
    oem.nBinding = p[20];
    oem.bBinding = p[21];
    oem.nBindingUp = i16(22);
    oem.nBindingDown = i16(24);
    oem.bNup = p[26];
    oem.nNup = p[27];
    oem.nDuplex = p[28];
    oem.bRotate180 = p[29];
    oem.nPageLayout = p[30];
    oem.bPageBorder = p[31];
    oem.bImgShift = p[32];
}

}  // namespace

BOOL IsLongEdgeBindingFor(BOOL onlyFlag, LONG orientation, const BYTE* params) {
    if (onlyFlag || !params) return FALSE;
    const auto oem = std::make_unique<OEMDEV>();   // zeroed
    ApplyParamsTo(*oem, params);
    return devmodel::IsBindingOnLongEdge(orientation, devmodel::JobPaperFromOemdev(*oem));
}

LONG MapBindingEdge(LONG orientation, BOOL swap, LONG code) {
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    // A swap is what a feed rotation of 0 means.
    return XlBindingEdgeCode(code, orientation == 1, model && model->BindingEdge, swap ? 0 : 1);
}

BOOL GetDocPaperMetrics(XlPDEV* pdev, LONG paperId, SIZEL* size, LONG margins[4]) {
    *size = {0, 0};
    std::fill(margins, margins + 4, 0);
    const OEMDEV& oem = JobOem(pdev);
    const bool custom = (paperId & 0x1000) != 0 || (paperId >= 512 && paperId <= 541);
    if (custom || paperId == devmodel::kCustomPaper) {
        *size = {oem.sizPaper.cx, oem.sizPaper.cy};
        // The printable area at the job's resolution, back in 0.1 mm.
        PageGeometry g{};
        CalcPageGeometry(&g, nullptr, pdev->pdmState, 1);
        const LONG px[4] = {g.xOffsetPx, g.yOffsetPx, g.cxPaperPx - g.cxPrintablePx - g.xOffsetPx,
                            g.cyPaperPx - g.cyPrintablePx - g.yOffsetPx};
        const LONG dpi[4] = {oem.nResoH, oem.nResoV, oem.nResoH, oem.nResoV};
        for (int i = 0; i < 4; ++i)
            margins[i] = dpi[i] > 0 ? ClampLong((LONGLONG(px[i]) * 2540 / dpi[i] + 9) / 10) : 0;
        return TRUE;
    }
    const devmodel::PaperEntry* e = devmodel::FindPaperEntry(devmodel::DeviceModel(), paperId);
    if (!e) return FALSE;
    *size = {e->nWidth, e->nLength};
    std::memcpy(margins, e->nMargin, sizeof e->nMargin);
    return TRUE;
}

LONG GetZoomBase(XlPDEV* pdev) {
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    const devmodel::JobPaper job = Job(pdev);
    if (devmodel::IsOutputSizeOriginal(model, job) || !devmodel::IsDriverImposition(job)) return 100;
    devmodel::Size32 out{};
    LONG outMargin[4] = {};
    SIZEL doc{};
    LONG docMargin[4] = {};
    if (!devmodel::GetOutputPaperSize(model, job, &out, outMargin) ||
        !GetDocPaperMetrics(pdev, JobOem(pdev).nPaperSize, &doc, docMargin))
        return 100;
    const LONGLONG ow = LONGLONG(out.cx) - outMargin[0] - outMargin[2], oh = LONGLONG(out.cy) - outMargin[1] - outMargin[3];
    const LONGLONG dw = LONGLONG(doc.cx) - docMargin[0] - docMargin[2], dh = LONGLONG(doc.cy) - docMargin[1] - docMargin[3];
    // Every caller divides by the base: papers without a printable area keep the page at its own size.
    if (ow <= 0 || oh <= 0 || dw <= 0 || dh <= 0) return 100;
    const LONGLONG cx = (ow * 1000 / dw + 5) / 10, cy = (oh * 1000 / dh + 5) / 10;
    const LONGLONG base = std::min(cx, cy);
    return base >= 1 ? ClampLong(base) : 100;
}

void GetFitScale(XlPDEV* pdev, LONG* x, LONG* y) {
    PageGeometry sheet{};
    CalcSheetLayout(&sheet, pdev->pdmState, GetImposedOrientation(pdev));
    const PageGeometry& page = pdev->PageGeo[2];
    const LONGLONG s = std::min(FitRatio(sheet.cxPrintablePx, page.cxPrintablePx),
                                FitRatio(sheet.cyPrintablePx, page.cyPrintablePx));
    *x = *y = ClampLong(s);
}

void GetPageShift(XlPDEV* pdev, LONG pageIndex, LONG* x1, LONG* y1, LONG* x2, LONG* y2) {
    const ImpositionRow& row = GetImpositionRow(pdev);
    OEMDEV& oem = JobOem(pdev);
    if (Imposed(pdev) && row.nPages > 1) {
        const LONG p = ((pageIndex % row.nPages) + row.nPages) % row.nPages;
        if (p != 0) {
            const SheetBindingScope scope(pdev, LoadSheetFirstCell(pdev));
            GetImageShift(pdev, oem, x1, y1);
            GetBindingMarginShift(pdev, oem, x2, y2);
            return;
        }
        SheetFirstCell first = LoadSheetFirstCell(pdev);
        first.nBinding = oem.nBinding;
        first.bBinding = oem.bBinding;
        first.nBindingUp = oem.nBindingUp;
        first.nBindingDown = oem.nBindingDown;
        first.bImgShift = oem.bImgShift;
        first.nBindingMode = oem.nBindingMode;
        StoreSheetFirstCell(pdev, first);
    }
    GetImageShift(pdev, oem, x1, y1);
    GetBindingMarginShift(pdev, oem, x2, y2);
}

void ComputePageOrigin(XlPDEV* pdev, LONG pageIndex) {
    LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GetPageShift(pdev, pageIndex, &x1, &y1, &x2, &y2);
    const PageGeometry& geo = pdev->PageGeo[2];
    XlPutPageOrigin(pdev, XlClamp16(ClampLong(LONGLONG(geo.xOffsetPx) + x1 + x2)),
                    XlClamp16(ClampLong(LONGLONG(geo.yOffsetPx) + y1 + y2)));
}

LONG GetBindingShiftScale(XlPDEV* pdev) {
    const OEMDEV& oem = JobOem(pdev);
    if (!oem.bBinding || oem.nBindingMode != 1) return kUnscaled;
    LONG orientation = 1;
    const XlBindingSide side = XlBindingSideOf(MappedBindingEdge(pdev, &orientation), FALSE);
    const LONG m = BindingMarginMm(pdev) * 10;
    const LONG mw = side.axis == 1 ? m : 0, mh = side.axis == 2 ? m : 0;
    PageGeometry sheet{};
    CalcSheetLayout(&sheet, pdev->pdmState, orientation);
    // A margin as wide as the printable area would leave no page; it shrinks the page to a sliver instead of
    // turning the scale to zero or below.
    auto scale = [](LONG p, LONG shrink) -> LONGLONG {
        if (p <= 0) return kUnscaled;
        shrink = std::min(shrink, p - 1);
        return ((LONGLONG(p) - shrink) * kUnscaled + p / 2) / p;
    };
    return ClampLong(std::min(scale(sheet.cxPrintable, mw), scale(sheet.cyPrintable, mh)));
}

void GetBindingShiftOffset(XlPDEV* pdev, LONG* x, LONG* y) {
    *x = *y = 0;
    const OEMDEV& oem = JobOem(pdev);
    LONG orientation = 1;
    const XlBindingSide side = XlBindingSideOf(MappedBindingEdge(pdev, &orientation), IsBackSide(pdev));
    const LONG rx = orientation == 1 ? oem.nResoH : oem.nResoV, ry = orientation == 1 ? oem.nResoV : oem.nResoH;
    const LONG m = BindingMarginMm(pdev);
    auto shift = [m](LONG r) { return r > 0 ? ClampLong((LONGLONG(r) * m * 10 + 253) / 254) : 0; };
    const LONG s = GetBindingShiftScale(pdev) / 10000;
    PageGeometry sheet{};
    CalcSheetLayout(&sheet, pdev->pdmState, orientation);
    LONG cx = ClampLong((LONGLONG(sheet.cxPrintablePx) - LONGLONG(s) * sheet.cxPrintablePx / 100) / 2);
    LONG cy = ClampLong((LONGLONG(sheet.cyPrintablePx) - LONGLONG(s) * sheet.cyPrintablePx / 100) / 2);
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    if (model && (model->POD_OriginalSizeToPDL || model->POD_OriginalSizeToCustomPDL) &&
        !devmodel::IsBookletAutoScale(model, Job(pdev)))
        cx = cy = 0;
    // The shrunk page moves to its bound edge when that edge is where its coordinates start, and is centred
    // along it.
    if (side.axis == 1) *x = side.bStartEdge ? shift(rx) : 0, *y = cy;
    if (side.axis == 2) *x = cx, *y = side.bStartEdge ? shift(ry) : 0;
}

void GetBookletCentring(XlPDEV* pdev, LONG* x, LONG* y) {
    const LONG o = GetSheetOrientationInForce(pdev);
    PageGeometry sheet{};
    CalcSheetLayout(&sheet, pdev->pdmState, o);
    const ImpositionRow& row = GetImpositionRow(pdev);
    const LONG columns = o == 1 ? row.nColumnsPortrait : row.nColumnsLandscape;
    const LONG rows = o == 1 ? row.nRowsPortrait : row.nRowsLandscape;
    PageGeometry page{};
    CalcPageGeometry(&page, nullptr, pdev->pdmState, o);
    const LONG scale = JobOem(pdev).nScale;
    pdev->szScaledPage.cx = ClampLong(LONGLONG(page.cxPrintablePx) * scale / 100);
    pdev->szScaledPage.cy = ClampLong(LONGLONG(page.cyPrintablePx) * scale / 100);
    const LONG W = sheet.cxPaperPx, H = sheet.cyPaperPx;
    const LONG mx = std::max(W - sheet.cxPrintablePx - sheet.xOffsetPx, sheet.xOffsetPx);
    const LONG my = std::max(H - sheet.cyPrintablePx - sheet.yOffsetPx, sheet.yOffsetPx);
    *x = mx + ((W - 2 * mx) / columns - pdev->szScaledPage.cx) / 2;
    *y = my + ((H - 2 * my) / rows - pdev->szScaledPage.cy) / 2;
}

void ComputePlacedPageOrigin(XlPDEV* pdev, LONG pageIndex) {
    OEMDEV& oem = JobOem(pdev);
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    {
        const devmodel::JobPaper job = Job(pdev);
        const bool original = devmodel::IsOriginalSizeToPDL(model, job) || devmodel::IsOriginalSizeToCustomPDL(model, job);
        std::unique_ptr<DocPaperAsOutputScope> docPaper;
        if (original) docPaper = std::make_unique<DocPaperAsOutputScope>(oem);
        ComputePageOrigin(pdev, pageIndex);
    }
    const bool printerBooklet = (oem.nDuplex == 3 || oem.nDuplex == 4) && !devmodel::IsDriverBooklet(Job(pdev));
    if (model && model->BookletCentering && (printerBooklet || oem.bMusenToji == 1) && !oem.bScaleAuto) {
        LONG x = 0, y = 0;
        GetBookletCentring(pdev, &x, &y);
        XlPutPageOrigin(pdev, XlClamp16(x), XlClamp16(y));
    }
}

void SendPagePlacement(XlPDEV* pdev, LONG pageIndex) {
    const OEMDEV& oem = JobOem(pdev);
    ComputePlacedPageOrigin(pdev, pageIndex);
    XlSetPageOrigin(pdev);
    if (oem.bScaleAuto) {
        LONG x = kUnscaled, y = kUnscaled;
        GetFitScale(pdev, &x, &y);
        XlSetPageScale(pdev, x, y);
    } else {
        const LONG s = XlZoomScale(oem.nScale, GetZoomBase(pdev));
        XlSetPageScale(pdev, s, s);
    }
    if (oem.nBindingMode == 1) {
        const LONG s = GetBindingShiftScale(pdev);
        XlSetPageScale(pdev, s, s);
    }
    // The clip in force was set against the page's old scale: a zoom would let drawing past the printable
    // area reach the sheet. A poster's tiles clip themselves.
    if (!(oem.bNup && oem.nNup >= 7 && oem.nNup <= 9)) {
        XlCache(pdev).dwClipIsPage = 0;
        XlResetClip(pdev);
    }
}

void SendPagePlacement(XlPDEV* pdev) { SendPagePlacement(pdev, pdev->nCellCounter); }

void GetPosterPlacement(XlPDEV* pdev, LONG* x, LONG* y, LONG* width, LONG* height) {
    const PageGeometry& page = pdev->PageGeo[2];
    if (Imposed(pdev)) {
        *x = page.xOffsetPx, *y = page.yOffsetPx;
        *width = page.cxPrintablePx, *height = page.cyPrintablePx;
        return;
    }
    PageGeometry sheet{};
    CalcSheetLayout(&sheet, pdev->pdmState, GetImposedOrientation(pdev));
    const LONGLONG e = std::min(FitRatio(sheet.cxPrintablePx, page.cxPrintablePx),
                                FitRatio(sheet.cyPrintablePx, page.cyPrintablePx)) / 100;
    const LONG W = sheet.cxPaperPx, H = sheet.cyPaperPx;
    *width = ClampLong(LONGLONG(page.cxPrintablePx) * e / 10000);
    *height = ClampLong(LONGLONG(page.cyPrintablePx) * e / 10000);
    const LONGLONG mx = e * std::max(W - sheet.cxPrintablePx - sheet.xOffsetPx, sheet.xOffsetPx) / 10000;
    const LONGLONG my = e * std::max(H - sheet.cyPrintablePx - sheet.yOffsetPx, sheet.yOffsetPx) / 10000;
    *x = ClampLong(mx + (W - 2 * mx - *width) / 2);
    *y = ClampLong(my + (H - 2 * my - *height) / 2);
}

BOOL DrawPosterTile(XlPDEV* pdev, LONG pageIndex, const char* stream, LONG t, LONG width, LONG height, LONG column,
                    LONG row) {
    // t times a million must stay a 32-bit scale; a tile outside the poster has nothing to show.
    if (!stream || t < 1 || t > 2147 || column < 0 || column >= t || row < 0 || row >= t) return FALSE;
    const OEMDEV& oem = JobOem(pdev);
    LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GetPageShift(pdev, pageIndex, &x1, &y1, &x2, &y2);
    const LONGLONG shiftX = LONGLONG(x1) + x2, shiftY = LONGLONG(y1) + y2;
    LONGLONG c, d, sx, sy;
    if (oem.bScaleAuto) {
        LONG fx = kUnscaled, fy = kUnscaled;
        GetFitScale(pdev, &fx, &fy);
        const LONGLONG zx = LONGLONG(t) * (fx / 100), zy = LONGLONG(t) * (fy / 100);
        if (zx <= 0 || zy <= 0) return FALSE;
        c = LONGLONG(width) * 10000 / zx;
        d = LONGLONG(height) * 10000 / zy;
        sx = shiftX * 10000 / zx;
        sy = shiftY * 10000 / zx;
    } else {
        const LONGLONG z = LONGLONG(oem.nScale) * 100 / GetZoomBase(pdev) * t;
        if (z <= 0) return FALSE;
        c = LONGLONG(width) * 100 / z;
        d = LONGLONG(height) * 100 / z;
        sx = shiftX * 100 / z;
        sy = shiftY * 100 / z;
    }
    // Tile sizes and shifts are page coordinates of 16 bits.
    const LONG tc = XlClamp16(ClampLong(c)), td = XlClamp16(ClampLong(d));
    const LONG tsx = XlClamp16(ClampLong(sx)), tsy = XlClamp16(ClampLong(sy));

    xlpage::PushGS(pdev);
    XlSetPageScale(pdev, t * kUnscaled, t * kUnscaled);
    XlPutPageOrigin(pdev, XlClamp16(-column * tc), XlClamp16(-row * td));
    XlSetPageOrigin(pdev);
    // The page runs in a state of its own, so that the frame below is drawn in the tile's coordinates
    // whatever the page does to them.
    xlpage::PushGS(pdev);
    XlExecStream(pdev, stream);
    XlPopGS(pdev);
    // The page's own operators ran in between: nothing sent before it is known to hold any more.
    InvalidateStateCache(pdev);

    // Everything of the page outside this tile is painted white; both rectangles are page units of the
    // enlarged page, so they must be drawn with the tile's scale and origin, not the sheet's.
    static const BYTE kWhite[3] = {255, 255, 255};
    XlSetColorSpace(pdev, oem.nColorMode == 1 ? 1 : 2, nullptr, 0);
    XlSetBrushSource(pdev, kWhite, FALSE);
    XlSelectROP(pdev, 0xF0);
    XlSetFillMode(pdev, 1);
    xlpage::NewPath(pdev);
    XlSetPenSource(pdev, kWhite, FALSE);
    xlpage::RectanglePath(pdev, 0, 0, XlClamp16(tc * t - 1), XlClamp16(td * t - 1));
    const LONG left = column * tc - tsx, top = row * td - tsy;
    xlpage::RectanglePath(pdev, XlClamp16(left), XlClamp16(top), XlClamp16(tc + left - 1), XlClamp16(td + top - 1));
    xlpage::PaintPath(pdev);
    XlPopGS(pdev);
    return TRUE;
}

void DrawPageBorder(XlPDEV* pdev, LONG x, LONG y, LONG width, LONG height) {
    const OEMDEV& oem = JobOem(pdev);
    if (!oem.nPosterMarginLine) return;
    static const BYTE kBlack[3] = {0, 0, 0};
    xlpage::PushGS(pdev);
    xlpage::SetClipToPage(pdev);
    // The placement is in sheet pixels: the page's own origin and scale, in force here, must not add to it.
    xlpage::SetPageDefaultCTM(pdev);
    XlPutPageOrigin(pdev, XlClamp16(x), XlClamp16(y));
    XlSetPageOrigin(pdev);
    XlSetColorSpace(pdev, oem.nColorMode == 1 ? 1 : 2, nullptr, 0);
    XlSetFillMode(pdev, 0);
    XlSetPenSource(pdev, kBlack, FALSE);
    XlSetBrushSource(pdev, nullptr, TRUE);
    xlpage::Rectangle(pdev, 0, 0, XlClamp16(ClampLong(LONGLONG(width) - 1)), XlClamp16(ClampLong(LONGLONG(height) - 1)));
    xlpage::PaintPath(pdev);
    XlPopGS(pdev);
}

LONG XlZoomScale(LONG percent, LONG zoomBase) {
    if (zoomBase <= 0 || percent <= 0) return kUnscaled;
    return ClampLong(LONGLONG(percent) * 100 / zoomBase * 10000);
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
    const bool back = IsBackSide(pdev) != FALSE;
    // BeginPage lengthens the paper by the margin, which lands on the page's right or bottom: a page bound
    // there keeps its place, one bound on its left or top moves off that edge by the margin. No shift goes
    // back toward the origin: it would push the page's left or top off the paper.
    const XlBindingSide side = XlBindingSideOf(MapBindingEdge(orientation, oem.bLandscape270 == 0, code), back);
    if (!side.bStartEdge) return;
    const LONG shift = MarginPixels(oem.nResoH, back ? oem.nBindingDown : oem.nBindingUp);
    (side.axis == 1 ? *dx : *dy) += shift;
}
