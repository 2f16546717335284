// The output sheet of the job: the imposition table, the sheet's orientation and layout, and the values a sheet
// keeps from its first page. Below the page placement and the cells, which both read it.
#include "drender/core/sheet_layout.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "drender/core/page_geometry.h"
#include "drender/core/side_values.h"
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

bool Imposed(XlPDEV* pdev) { return devmodel::IsDriverImposition(devmodel::JobPaperFromOemdev(JobOem(pdev))) != FALSE; }
LONG Orientation12(LONG o) { return o == 1 ? 1 : 2; }

}  // namespace

const ImpositionRow& GetImpositionRow(XlPDEV* pdev) {
    const OEMDEV& oem = JobOem(pdev);
    if (devmodel::IsDriverBooklet(devmodel::JobPaperFromOemdev(oem))) return kBookletRow;
    const LONG code = GetDriverNup(oem);
    // A code the table does not know (a damaged setting) places the page alone on its side.
    if (code < 0 || code >= LONG(std::size(kImpositionRows))) return kImpositionRows[0];
    return kImpositionRows[code];
}

namespace {

// Two-up, six-up and booklets lay their pages a quarter turned on the sheet.
LONG TurnedForImposition(const OEMDEV& oem, LONG orientation) {
    const LONG code = GetDriverNup(oem);
    const bool turned = code == 1 || code == 3 || devmodel::IsDriverBooklet(devmodel::JobPaperFromOemdev(oem));
    const LONG o = Orientation12(orientation);
    return turned ? 3 - o : o;
}

}  // namespace

LONG GetPdlOrientation(XlPDEV* pdev) { return TurnedForImposition(JobOem(pdev), JobOem(pdev).nOrientation); }

LONG GetImposedOrientation(XlPDEV* pdev) {
    const OEMDEV& oem = JobOem(pdev);
    if (!Imposed(pdev)) return oem.nOrientation;
    const ImpositionRow& row = GetImpositionRow(pdev);
    return oem.nOrientation == 1 ? row.nOrientPortrait : row.nOrientLandscape;
}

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
    if (!Imposed(pdev)) return JobOem(pdev).nOrientation;
    if (side.wFirstOrientation != 0) return side.byOrientation == 1 ? 1 : 2;
    // Once the job header turned the job to its sheets, the job's orientation is the sheets' already.
    if (LoadOwnOrientation(pdev) != 0) return Orientation12(JobOem(pdev).nOrientation);
    return GetImposedOrientation(pdev);
}

void TurnJobToSheetOrientation(XlPDEV* pdev) {
    if (!Imposed(pdev) || LoadOwnOrientation(pdev) != 0) return;
    OEMDEV& oem = JobOem(pdev);
    const BYTE own = BYTE(Orientation12(oem.nOrientation));
    oem.nOrientation = BYTE(GetImposedOrientation(pdev));
    StoreOwnOrientation(pdev, own);
    SetPdevPageGeometry(pdev, oem.nOrientation);
}

void TurnJobBackToPageOrientation(XlPDEV* pdev) {
    const BYTE own = LoadOwnOrientation(pdev);
    if (own == 0) return;
    // The page orientation this PDEV was made with, not what a replay of another PDEV's pages left behind.
    JobOem(pdev).nOrientation = own;
    StoreOwnOrientation(pdev, 0);
    SetPdevPageGeometry(pdev, own);
}

LONG GetPageOwnOrientation(XlPDEV* pdev, LONG orientation) {
    if (LoadOwnOrientation(pdev) == 0 || !Imposed(pdev)) return orientation;
    return TurnedForImposition(JobOem(pdev), orientation);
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
