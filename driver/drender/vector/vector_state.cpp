// The vector writer's records in the PDEV and the colour rules of pens, brushes and patterns.
#include "drender/vector/vector_state.h"

#include <cstring>

// The record lives in a reserved block of the PDEV and is copied out, so changes to the copy take
// effect only through StoreClipCache.
XlClipCacheRec LoadClipCache(const XlPDEV* pdev) {
    XlClipCacheRec c;
    std::memcpy(&c, pdev->reserved_51668 + kClipCacheInReserved, sizeof c);
    return c;
}

void StoreClipCache(XlPDEV* pdev, const XlClipCacheRec& c) {
    std::memcpy(pdev->reserved_51668 + kClipCacheInReserved, &c, sizeof c);
}

XlClipPathCacheRec LoadClipPathCache(const XlPDEV* pdev) {
    XlClipPathCacheRec c;
    std::memcpy(&c, pdev->clipPathCache, sizeof c);
    return c;
}

// Overwrites the stored pointers without freeing what they point to; EmptyClipPathCache must run
// first if the old record still owns memory.
void StoreClipPathCache(XlPDEV* pdev, const XlClipPathCacheRec& c) {
    std::memcpy(pdev->clipPathCache, &c, sizeof c);
}

// Point copies go before the array that lists them. Storing a zeroed record afterwards leaves no
// stale pointers, so a second call frees nothing.
void EmptyClipPathCache(XlPDEV* pdev) {
    XlClipPathCacheRec c = LoadClipPathCache(pdev);
    if (c.ppPoints) {
        for (DWORD i = 0; i < c.nPaths; ++i)
            if (c.ppPoints[i]) GlobalFree(c.ppPoints[i]);
        GlobalFree(c.ppPoints);
    }
    if (c.pcbPoints) GlobalFree(c.pcbPoints);
    StoreClipPathCache(pdev, XlClipPathCacheRec{});
}

void ForgetClipCache(XlPDEV* pdev) { StoreClipCache(pdev, XlClipCacheRec{}); }

bool XlIsGrayJob(const XlPDEV* pdev) { return pdev->pdmState->dm.oem.nColorMode == 1; }

// The weights add up to 100, so white stays exactly 255; the division truncates, and pure red
// gives 7650 / 100 = 76.
BYTE XlGrayOf(DWORD colour) {
    const DWORD r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    return BYTE((r * 30 + g * 59 + b * 11) / 100);
}

bool XlBlackSnaps(const XlPDEV* pdev, LONG ruleSet) {
    const OEMDEV& oem = pdev->pdmState->dm.oem;
    // Bit 1 of the rule set is required in every case, and nPrintBlack 2 also needs bit 2: rule
    // set 1 is then refused and 3 accepted.
    return (ruleSet & 1) && XlIsGrayJob(pdev) && oem.bPrintBlack && !pdev->bPageEndDrawing &&
           (oem.nPrintBlack != 2 || (ruleSet & 2));
}

// Only an exact 255 escapes snapping; level 254 becomes 0.
BYTE XlSnappedGray(const XlPDEV* pdev, DWORD colour, LONG ruleSet) {
    const BYTE level = XlGrayOf(colour);
    return XlBlackSnaps(pdev, ruleSet) && level != 255 ? 0 : level;
}

// In a gray job only out[0] is written, so callers must not read past the returned count.
WORD XlColourBytes(const XlPDEV* pdev, DWORD colour, LONG ruleSet, BYTE out[3]) {
    if (XlIsGrayJob(pdev)) {
        out[0] = XlSnappedGray(pdev, colour, ruleSet);
        return 1;
    }
    out[0] = BYTE(colour), out[1] = BYTE(colour >> 8), out[2] = BYTE(colour >> 16);
    return 3;
}

BYTE XlJobColourSpace(const XlPDEV* pdev) { return XlIsGrayJob(pdev) ? 1 : 2; }
