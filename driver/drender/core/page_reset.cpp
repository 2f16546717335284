#include "drender/core/page_reset.h"

#include "drender/core/xl_state.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/job_paper.h"
#include "drender/fonts/download_cache.h"

void ResetStateCache(XlPDEV* pdev) {
    InvalidateStateCache(pdev);
    XlStateCacheRec& c = XlCache(pdev);
    const devmodel::JobPaper job = devmodel::JobPaperFromOemdev(pdev->pdmState->dm.oem);
    // Pages the driver imposes itself are drawn in several cells of one printer page, so nothing of the
    // printer's fresh-page state can be assumed for them.
    if (!devmodel::IsDriverImposition(job)) c.byLastFillMode = c.byLastClipMode = 0;
    c.dwBrushFg = c.dwBrushBg = 0xFFFFFF;
    const OEMDEV& oem = pdev->pdmState->dm.oem;
    const bool driverNup = oem.bNup && oem.nNup != 0 && (oem.nNup < 7 || oem.nNup > 9);
    const float unknown = driverNup ? -1.0f : 0.0f;
    c.charScale[0] = c.charScale[1] = unknown;
    c.charShear[0] = c.charShear[1] = unknown;
    c.charBold = unknown;
    c.charAngle = driverNup ? -1 : 0;
    ForgetFontSelection(pdev);
}

void ResetPageState(XlPDEV* pdev) {
    // A job that downloads its fonts page by page starts every page without them.
    if (pdev->pdmState->dm.oem.nFontDownLoad == 2) XlRemoveAllFonts(pdev);
    ResetStateCache(pdev);
}
