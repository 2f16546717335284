// Page geometry of a job: paper, margins and the printable area, turned into device pixels at the job's resolution.
#include "drender/core/page_geometry.h"

#include <cstring>

#include "drender/devmodel/model_state.h"
#include "drender/devmodel/paper_queries.h"

namespace {

// Works out a page's paper size, printable area and printable origin, in 0.1 mm and in pixels,
// from the job settings and the device model. SetPdevPageGeometry drives CalcPageGeometry, which
// asks IsBorderlessJob whether margins count, converts the paper to pixels, lets the paper's own
// table override that, and only then subtracts the pixel margins. The record is built locally and
// copied out complete.
bool OneOf(LONG v, std::initializer_list<LONG> set) {
    for (LONG s : set)
        if (v == s) return true;
    return false;
}

}  // namespace

BOOL IsBorderlessJob(const OEMDEV& oem) {
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    if (!model) return FALSE;
    const LONG method = oem.nOutputMethod;
    // The method list counts here only together with bHDDSave: method 15 with nFullBleed 0 is
    // borderless when bHDDSave is 1, whereas under FullBleed 3 the method alone is enough.
    if (model->FullBleed == 1 || model->FullBleed == 2)
        return oem.nFullBleed != 0 || (OneOf(method, {15, 16, 22, 23, 24}) && oem.bHDDSave == 1);
    if (model->FullBleed == 3)
        return OneOf(method, {3, 7, 8, 15, 16, 19, 20, 21, 22, 23, 24}) || oem.nFullBleed != 0;
    return FALSE;
}

void SetPdevPageGeometry(XlPDEV* pdev, LONG orientation) {
    CalcPageGeometry(&pdev->PageGeo[0], pdev->geoExtra, pdev->pdmState, orientation == 1 ? 1 : 2);
    pdev->PageGeo[1] = pdev->PageGeo[0];
    pdev->PageGeo[2] = pdev->PageGeo[0];
}

void CalcPageGeometry(PageGeometry* geo, BYTE* extra, const DModeState* state, LONG orientation) {
    const OEMDEV& oem = state->dm.oem;
    const bool portrait = orientation == 1;
    const bool borderless = IsBorderlessJob(oem) != FALSE;
    LONG l = borderless ? 0 : oem.rcMargin.left, t = borderless ? 0 : oem.rcMargin.top;
    LONG r = borderless ? 0 : oem.rcMargin.right, b = borderless ? 0 : oem.rcMargin.bottom;
    const LONG cx = oem.sizPaper.cx, cy = oem.sizPaper.cy;
    PageGeometry g{};
    g.cxPaper = portrait ? cx : cy;
    g.cyPaper = portrait ? cy : cx;
    g.cxPrintable = portrait ? cx - l - r : cy - t - b;
    g.cyPrintable = portrait ? cy - t - b : cx - l - r;

    const LONG resoH = oem.nResoH, resoV = oem.nResoV;
    const LONG dpiW = portrait ? resoH : resoV, dpiH = portrait ? resoV : resoH;

    // Pixel margins: the paper's own table for the horizontal resolution, else its margins converted.
    LONG m[4] = {};
    const devmodel::PaperEntry* entry = devmodel::FindPaperEntry(devmodel::DeviceModel(), oem.nPaperSize);
    if (!borderless && entry) PaperPixelMargins(*entry, resoH, m);
    const LONG pl = m[0], pt = m[1], pr = m[2], pb = m[3];

    // Division by 254 turns 0.1 mm into pixels and truncates: 2100 at 600 dpi gives 1260000 / 254
    // = 4960.
    LONG wpx = LONG(DWORD(dpiW) * DWORD(g.cxPaper) / 254u), hpx = LONG(DWORD(dpiH) * DWORD(g.cyPaper) / 254u);
    PaperPixelSizeFromTable(entry, dpiW, dpiH, portrait, &wpx, &hpx);
    g.cxPaperPx = wpx;
    g.cyPaperPx = hpx;
    g.cxPrintablePx = portrait ? wpx - (pl + pr) : wpx - (pt + pb);
    g.cyPrintablePx = portrait ? hpx - (pt + pb) : hpx - (pl + pr);
    if (g.cyPrintablePx < 0) g.cyPrintablePx = 0;
    if (portrait) {
        g.xOffsetPx = pl, g.yOffsetPx = pt;
    } else if (oem.bLandscape270) {
        // Turning the page moves its edges: here the portrait top margin becomes the left offset
        // and the right margin the top one.
        g.xOffsetPx = pt, g.yOffsetPx = pr;
    } else {
        g.xOffsetPx = pb, g.yOffsetPx = pl;
    }
    *geo = g;
    // GetDocPaperMetrics passes null because it needs only the geometry.
    if (extra) std::memset(extra, 0, 16);
}

void PaperPixelSizeFromTable(const devmodel::PaperEntry* entry, LONG dpiW, LONG dpiH, bool portrait, LONG* wpx,
                             LONG* hpx) {
    if (!entry || !entry->tableA.nCount) return;
    // The scan does not stop at a match, so a later row for the same resolution wins, and width
    // and height may come from different rows when the two resolutions differ.
    for (const auto& row : entry->tableA.an) {
        if (row[0] == dpiW && row[0] != 0) *wpx = portrait ? row[1] : row[2];
        if (row[0] == dpiH && row[0] != 0) *hpx = portrait ? row[2] : row[1];
    }
}
