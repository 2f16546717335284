// The clip operators and the page clip.
#include "drender/vector/clip_page.h"

#include <algorithm>

#include "drender/core/nup_cells.h"
#include "drender/core/page_placement.h"
#include "drender/core/xl_encoder.h"
#include "drender/core/xl_page_ops.h"
#include "drender/core/xl_state.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/model_state.h"
#include "drender/devmodel/paper_queries.h"
#include "drender/vector/path_ops.h"

using xl::Attr;
using xl::Op;

namespace {

// Writes the PCL XL clip operators and works out the page clip that other clips start from.
// XlResetClip chooses between the imposed extent, the device's own page clip and the scaled
// printable extent; XlIntersectPrintableArea then cuts a new clip to the matching extent. They
// share dwClipIsPage in the state cache: XlResetClip sends nothing while it is set, and
// XlClipToPageBox and XlSetClipReplace clear it.
const OEMDEV& Oem(const XlPDEV* pdev) { return pdev->pdmState->dm.oem; }
devmodel::JobPaper Job(const XlPDEV* pdev) { return devmodel::JobPaperFromOemdev(Oem(pdev)); }
bool DriverImposes(const XlPDEV* pdev) { return devmodel::IsDriverImposition(Job(pdev)) != FALSE; }
bool DeviceNup(const OEMDEV& oem) { return oem.bNup && oem.nNup >= 7 && oem.nNup <= 9; }

// Clamps instead of wrapping: -5 becomes 0 and 70000 becomes 65535.
WORD Box16(LONG v) { return WORD(std::clamp<LONG>(v, 0, 0xFFFF)); }

// The page's extent under driver imposition: the printable extent, shrunk by the zoom unless the page is
// fitted to its cell.
void ImposedExtent(XlPDEV* pdev, LONG* w, LONG* h) {
    GetPrintableExtent(pdev, w, h);
    if (Oem(pdev).bScaleAuto) return;
    // The zoom in percent of its base: with nScale 200 and a base of 100, z is 200 and a width of
    // 4800 shrinks to 2400. A z of 0 or less leaves the extent as it is.
    const LONGLONG z = LONGLONG(Oem(pdev).nScale) * 100 / GetZoomBase(pdev);
    if (z <= 0) return;
    *w = LONG(std::min<LONGLONG>(LONGLONG(*w) * 100 / z, 0x7FFFFFFF));
    *h = LONG(std::min<LONGLONG>(LONGLONG(*h) * 100 / z, 0x7FFFFFFF));
}

// The output paper is the document's own size: the original-size rule, or an output paper of the page's size.
bool OutputIsPageSize(XlPDEV* pdev) {
    if (devmodel::IsOutputSizeOriginal(devmodel::DeviceModel(), Job(pdev))) return true;
    PageGeometry sheet{};
    CalcSheetLayout(&sheet, pdev->pdmState, GetSheetOrientationInForce(pdev));
    const PageGeometry& page = pdev->PageGeo[2];
    return sheet.cxPaper == page.cxPaper && sheet.cyPaper == page.cyPaper;
}

}  // namespace

// Leaves dwClipIsPage and the cut to the printable area to the caller, unlike XlClipToPageBox.
void XlSetClipRectangle(XlPDEV* pdev, SHORT left, SHORT top, SHORT right, SHORT bottom) {
    XlSeq(pdev)
        .SInt16Box(left, top, right, bottom).Attr(Attr::BoundingBox)
        .UByte(0).Attr(Attr::ClipRegion)
        .Op(Op::SetClipRectangle);
}

void XlClipToPageBox(XlPDEV* pdev, WORD right, WORD bottom) {
    XlSeq(pdev)
        .Tag(xl::Tag::UInt16Box).Put16(0).Put16(0).Put16(right).Put16(bottom).Attr(Attr::BoundingBox)
        .UByte(0).Attr(Attr::ClipRegion)
        .Op(Op::SetClipRectangle);
    XlCache(pdev).dwClipIsPage = 0;
    XlIntersectPrintableArea(pdev);
}

void XlSetClipReplace(XlPDEV* pdev) {
    XlSeq(pdev).UByte(0).Attr(Attr::ClipRegion).Op(Op::SetClipReplace);
    XlCache(pdev).dwClipIsPage = 0;
    XlIntersectPrintableArea(pdev);
}

void XlSetClipIntersect(XlPDEV* pdev, BYTE region) {
    XlSeq(pdev).UByte(region).Attr(Attr::ClipRegion).Op(Op::SetClipIntersect);
}

void XlSetClipMode(XlPDEV* pdev, BYTE mode) {
    XlStateCacheRec& c = XlCache(pdev);
    if (c.byLastClipMode == mode) return;
    XlSeq(pdev).UByte(mode).Attr(Attr::ClipMode).Op(Op::SetClipMode);
    c.byLastClipMode = mode;
}

void XlResetClip(XlPDEV* pdev) {
    XlStateCacheRec& c = XlCache(pdev);
    if (c.dwClipIsPage) return;
    c.dwClipIsPage = 1;
    const OEMDEV& oem = Oem(pdev);
    LONG w = 0, h = 0;
    if (DriverImposes(pdev)) {
        ImposedExtent(pdev, &w, &h);
        XlClipToPageBox(pdev, Box16(w), Box16(h));
    } else if (OutputIsPageSize(pdev) && oem.bScaleAuto && !DeviceNup(oem)) {
        xlpage::SetClipToPage(pdev);
    } else {
        GetScaledPrintableExtent(pdev, &w, &h);
        XlClipToPageBox(pdev, Box16(w), Box16(h));
    }
    // The box above cleared the flag on its way; the page clip is what is in force now.
    c.dwClipIsPage = 1;
}

void XlIntersectPrintableArea(XlPDEV* pdev) {
    LONG w = 0, h = 0;
    if (DriverImposes(pdev)) {
        ImposedExtent(pdev, &w, &h);
    } else {
        if (OutputIsPageSize(pdev) && Oem(pdev).bScaleAuto) return;
        GetScaledPrintableExtent(pdev, &w, &h);
    }
    // The intersect operator works with the current path, so the rectangle must be made the path
    // first.
    XlPageRectanglePath(pdev, 0, 0, Box16(w), Box16(h));
    XlSetClipIntersect(pdev);
}

void GetPrintableExtent(XlPDEV* pdev, LONG* width, LONG* height) {
    const PageGeometry& g = pdev->PageGeo[2];
    const LONG right = g.cxPaperPx - g.cxPrintablePx - g.xOffsetPx;
    const LONG bottom = g.cyPaperPx - g.cyPrintablePx - g.yOffsetPx;
    // The larger margin is taken off both sides, which keeps the area centred. Paper 5000,
    // printable 4700 and offset 100 leave 200 on the right, so the width is 5000 - 400 = 4600.
    LONG w = g.cxPaperPx - 2 * std::max(g.xOffsetPx, right);
    LONG h = g.cyPaperPx - 2 * std::max(g.yOffsetPx, bottom);
    const OEMDEV& oem = Oem(pdev);
    const LONG code = GetDriverNup(oem);
    if (code == 1 || code == 3 || devmodel::IsDriverBooklet(Job(pdev))) std::swap(w, h);
    *width = w, *height = h;
}

void GetScaledPrintableExtent(XlPDEV* pdev, LONG* width, LONG* height) {
    const PageGeometry& g = pdev->PageGeo[2];
    LONG w = g.cxPrintablePx, h = g.cyPrintablePx;
    *width = w, *height = h;
    const OEMDEV& oem = Oem(pdev);
    // These cases keep the plain printable extent set above; the tests on w and h also protect the
    // divisions by them further down.
    if (oem.bScaleAuto || OutputIsPageSize(pdev) || oem.nScale <= 0 || w <= 0 || h <= 0) return;
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    const bool booklet = oem.nDuplex == 3 || oem.nDuplex == 4 || (model && model->BookletCentering && oem.bMusenToji);
    if (booklet && !devmodel::IsDriverBooklet(Job(pdev))) return;
    PageGeometry sheet{};
    CalcSheetLayout(&sheet, pdev->pdmState, GetSheetOrientationInForce(pdev));
    if (g.cxPaperPx <= 0 || g.cyPaperPx <= 0) return;
    // The rounded percentage at which the page's paper fills the sheet: 7000 over 5000 gives 140.
    // A scale up to that still fits, so the extent stays unreduced.
    const LONGLONG fit = std::min((LONGLONG(sheet.cxPaperPx) * 100 + g.cxPaperPx / 2) / g.cxPaperPx,
                                  (LONGLONG(sheet.cyPaperPx) * 100 + g.cyPaperPx / 2) / g.cyPaperPx);
    if (fit >= oem.nScale) return;
    // The part of the page that fills the sheet's printable area once scaled. If the width is the
    // tighter side, with w 4800 and 6720 on the sheet, m is 14000; at nScale 200 the width becomes
    // 6720 * 10000 / 20000 = 3360.
    const LONGLONG m = std::min(LONGLONG(sheet.cxPrintablePx) * 10000 / w, LONGLONG(sheet.cyPrintablePx) * 10000 / h);
    const LONGLONG z = LONGLONG(oem.nScale) * 100;
    *width = LONG(std::clamp<LONGLONG>(LONGLONG(w) * m / 10000 * 10000 / z, 0, 0x7FFFFFFF));
    *height = LONG(std::clamp<LONGLONG>(LONGLONG(h) * m / 10000 * 10000 / z, 0, 0x7FFFFFFF));
}
