// The covered share of a recorded page, measured on a one-bit map so that overlapping drawing counts once.
#include "drender/pagestore/blank_ratio.h"

#include <bit>
#include <cstring>

#include "drender/pagestore/page_segment.h"
#include "drender/vector/drawn_area.h"
#include "plat/ddi.h"

namespace {

void ClearDrawnList(XlPDEV* pdev) {
    if (pdev->rcDrawn) GlobalFree(pdev->rcDrawn);
    pdev->rcDrawn = nullptr;
    pdev->nDrawnRects = 0;
}

// Set bits of the map, row by row over whole 32-bit words.
ULONGLONG CountSetBits(const SURFOBJ* so, LONG width, LONG height) {
    const LONG rowBytes = ((width + 31) / 32) * 4;
    ULONGLONG bits = 0;
    const BYTE* row = static_cast<const BYTE*>(so->pvScan0);
    for (LONG y = 0; y < height; ++y, row += so->lDelta)
        for (LONG x = 0; x < rowBytes; x += 4) {
            DWORD w;
            std::memcpy(&w, row + x, sizeof w);
            bits += std::popcount(w);
        }
    return bits;
}

}  // namespace

BOOL ComputeBlankRatio(XlPDEV* pdev) {
    const SegmentList pages = PageSegments(pdev);
    if (!IsDrawnAreaCollected(pdev) || pages.n <= 0) return TRUE;
    const LONG width = pdev->cxPagePixels, height = pdev->cyPagePixels;
    HSURF map = width > 0 && height > 0
                    ? reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{width, height}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr))
                    : nullptr;
    if (!map) {
        // Without a map the share stays as it was; the list still starts afresh with the next page.
        ClearDrawnList(pdev);
        return TRUE;
    }
    if (SURFOBJ* so = EngLockSurface(map)) {
        std::memset(so->pvBits, 0, so->cjBits);
        BRUSHOBJ white{};
        white.iSolidColor = 0xFFFFFF;
        for (DWORD i = 0; i < pdev->nDrawnRects; ++i) {
            RECTL r = pdev->rcDrawn[i];
            EngBitBlt(so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, &white, nullptr, 0xFFFF);
        }
        const float share = float(double(CountSetBits(so, width, height)) / (double(width) * double(height)));
        // A page dropped for having no marks produced no segment: the last one is another page's.
        const bool dropped = JobOem(pdev).bStopBlankPaper && pdev->fPageMarks == 0;
        if (!dropped) pages.p[pages.n - 1].params.rDrawnShare = share;
        EngUnlockSurface(so);
    }
    ClearDrawnList(pdev);
    return EngDeleteSurface(map);
}
