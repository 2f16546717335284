// The clip of a drawing call, sent only when it differs from the clip in force.
#include "drender/vector/clip.h"

#include <cstring>

#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"
#include "drender/vector/clip_page.h"
#include "drender/vector/path_send.h"
#include "drender/vector/vector_state.h"

// Turns a drawing call's clip object into clip operators, skipping a rectangle whose nonzero iUniq
// and bounds match the cached one. A rectangle starts from the page clip, a complex region goes
// out as a clip path, and the rest get the page clip. ForgetClipOnNewPage empties both caches, so
// the next call sends its clip again.
void XlSetClip(XlPDEV* pdev, CLIPOBJ* pco) {
    if (pdev->bTabSheet) return;
    XlClipCacheRec cache = LoadClipCache(pdev);
    if (pco && cache.iUniq && pco->iUniq == cache.iUniq && pco->iDComplexity == DC_RECT &&
        cache.iDComplexity == DC_RECT && std::memcmp(&pco->rclBounds, &cache.rclBounds, sizeof(RECTL)) == 0)
        return;
    if (!pco) {
        ForgetClipCache(pdev);
    } else if (pco->iUniq) {
        cache = XlClipCacheRec{pco->iUniq, pco->iDComplexity, pco->iFComplexity, pco->iMode, pco->fjOptions, {}};
        if (pco->iDComplexity == DC_RECT) cache.rclBounds = pco->rclBounds;
        StoreClipCache(pdev, cache);
    }
    if (pco && pco->iDComplexity == DC_RECT) {
        XlResetClip(pdev);
        XlSetClipMode(pdev, 1);
        if (!(pdev->bPageEndDrawing && !pdev->pdmState->dm.oem.bScaleAuto)) {
            const RECTL& r = pco->rclBounds;
            XlSetClipRectangle(pdev, XlClamp16(r.left), XlClamp16(r.top), XlClamp16(r.right), XlClamp16(r.bottom));
            // XlResetClip has just set this flag; left at 1, it would make the next XlResetClip
            // return early with this rectangle still in force.
            XlCache(pdev).dwClipIsPage = 0;
            XlIntersectPrintableArea(pdev);
        }
        EmptyClipPathCache(pdev);
        return;
    }
    if (pco && pco->iDComplexity == DC_COMPLEX) {
        PATHOBJ* ppo = CLIPOBJ_ppoGetPath(pco);
        XlSendPath(pdev, ppo, 1);
        if (ppo) EngDeletePath(ppo);
        return;
    }
    XlResetClip(pdev);
    XlSetClipMode(pdev, 0);
    EmptyClipPathCache(pdev);
}

void ForgetClipOnNewPage(XlPDEV* pdev) {
    ForgetClipCache(pdev);
    EmptyClipPathCache(pdev);
}
