// Where a document page lands on the printed sheet: its origin and scale, sent at the start of every page.
#include "drender/core/page_placement.h"

#include "drender/core/job_dmode.h"
#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"

void SendPagePlacement(XlPDEV* pdev) {
    // The surface begins at the printable area, so the page's origin is the paper's unprintable margin.
    const PageGeometry& geo = pdev->PageGeo[1];
    XlPutPageOrigin(pdev, XlClamp16(geo.xOffsetPx), XlClamp16(geo.yOffsetPx));
    XlSetPageOrigin(pdev);
    const LONG scale = XlZoomScale(JobOem(pdev).nScale, 100);
    XlSetPageScale(pdev, scale, scale);
}

LONG XlZoomScale(LONG percent, LONG zoomBase) {
    if (zoomBase <= 0 || percent <= 0) return 1000000;
    return percent * 100 / zoomBase * 10000;
}
