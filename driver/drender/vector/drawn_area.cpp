// The per-page list of rectangles that received ink.
#include "drender/vector/drawn_area.h"

#include <algorithm>
#include <cstring>

// Keeps the page's list of inked rectangles. Collection runs only while the blank-ratio check is
// on, no form is being created, the overlay switch is not 1 and the spool word is zero;
// AddDrawnRect asks again on each call and then copies the list into a block one entry longer. The
// other two functions compute rectangles and leave the list alone.
bool IsDrawnAreaCollected(XlPDEV* pdev) {
    const OEMDEV& oem = pdev->pdmState->dm.oem;
    WORD option = 0;
    std::memcpy(&option, JobDevOption(pdev) + kDevOptionEmfSpoolWord, sizeof option);
    return oem.bChkBlankRatio && !oem.bCreateForm && oem.nOverlay_Switch_op != 1 && option == 0;
}

LONG AddDrawnRect(XlPDEV* pdev, const RECTL* rect) {
    if (!rect || !IsDrawnAreaCollected(pdev)) return 0;
    // The count is 32 bits and the array a GlobalAlloc block: a list that cannot grow keeps what it has.
    if (pdev->nDrawnRects >= 0x7FFFFFFF / sizeof(RECTL)) return 0;
    auto* grown = static_cast<RECTL*>(GlobalAlloc(GMEM_FIXED, (pdev->nDrawnRects + 1) * sizeof(RECTL)));
    if (!grown) return 0;
    if (pdev->rcDrawn) {
        std::memcpy(grown, pdev->rcDrawn, pdev->nDrawnRects * sizeof(RECTL));
        GlobalFree(pdev->rcDrawn);
    }
    grown[pdev->nDrawnRects] = *rect;
    pdev->rcDrawn = grown;
    ++pdev->nDrawnRects;
    return 1;
}

bool IntersectDrawn(const RECTL& a, const RECTL& b, RECTL* out) {
    const RECTL r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
    // Rectangles that only touch do not meet: a right of 10 against a left of 10 fails here, and
    // out stays unwritten.
    if (r.left >= r.right || r.top >= r.bottom) return false;
    *out = r;
    return true;
}

bool DrawnImageRect(CLIPOBJ* clip, const RECTL& dest, RECTL* out) {
    *out = dest;
    if (clip && !IntersectDrawn(clip->rclBounds, dest, out)) return false;
    return out->left < out->right && out->top < out->bottom;
}
