#include "drender/forms/overlay.h"

#include <cstdio>

#include "drender/core/page_placement.h"
#include "drender/core/side_values.h"
#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/job_paper.h"
#include "drender/devmodel/model_state.h"
#include "drender/pagestore/recording.h"

BOOL IsOverlayPrinted(XlPDEV* pdev) {
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    const OEMDEV& oem = JobOem(pdev);
    const LONG kind = model ? model->Overlay_DlgType : 0;
    const bool asked = (kind == 1 && oem.bOverlay) || (kind == 2 && oem.nOverlay_Switch_op == 2);
    return asked && oem.nFormListPos != -1 && !IsFormCreation(pdev) ? TRUE : FALSE;
}

void OverlayStreamName(LONG position, char name[16]) { std::snprintf(name, 16, "O%d", int(position)); }

void ExecPageOverlay(XlPDEV* pdev) {
    if (!IsOverlayPrinted(pdev)) return;
    const OEMDEV& oem = JobOem(pdev);
    const LONG side = LONG(LoadSideValues(pdev).nSheetSide);
    const bool oneSided = oem.nDuplex == 1;
    // A blank front cover is no page of the document: the first printed page after it is page 1.
    const bool blankCover = devmodel::IsFrontCoverOn(devmodel::JobPaperFromOemdev(oem)) && oem.nFrontCoverMode == 1;
    const LONG s = blankCover ? (oneSided ? side / 2 : side - 1) : (oneSided ? side / 2 + 1 : side + 1);
    if (s <= 0) return;
    switch (oem.nOverlay) {
    case 2: ExecOverlayStream(pdev, oem.bEnable2p && s > 1 ? oem.nFormListPos2p : oem.nFormListPos); break;
    case 3: if (s == 1) ExecOverlayStream(pdev, oem.nFormListPos); break;
    case 4: if (s % 2 == 0) ExecOverlayStream(pdev, oem.nFormListPos); break;
    case 5: if (s % 2 == 1) ExecOverlayStream(pdev, oem.nFormListPos); break;
    default: break;
    }
}

void ExecOverlayStream(XlPDEV* pdev, LONG position) {
    if (!pdev->bOverlayStream) return;
    const OEMDEV& oem = JobOem(pdev);
    XlSeq(pdev).Op(xl::Op::PushGS).Op(xl::Op::SetClipToPage);
    if (oem.nFormLaying == 1) XlSeq(pdev).Op(xl::Op::SetPageDefaultCTM);
    // A form laid under the page runs before the page's placement is sent: the origin kept from the page
    // before (or none on the first sheet) is not this page's.
    if (oem.nFormLaying != 1 && !devmodel::IsDriverImposition(devmodel::JobPaperFromOemdev(oem)))
        ComputePlacedPageOrigin(pdev, pdev->nCellCounter);
    XlSetPageOrigin(pdev);
    if (oem.nBindingMode == 1) {
        const LONG scale = GetBindingShiftScale(pdev);
        XlSetPageScale(pdev, scale, scale);
    }
    char name[16];
    OverlayStreamName(position, name);
    XlExecStream(pdev, name);
    XlPopGS(pdev);
}
