// A bare PDEV as the renderer's tests build one: markers, a small spool buffer, no printer.
#pragma once
#include "drender/core/pdev.h"
#include "drender/core/surface.h"
#include "drender/core/xl_state.h"
#include "plat/win.h"

// Null when memory runs out.
inline XlPDEV* NewBarePdev() {
    auto* pdev = static_cast<XlPDEV*>(GlobalAlloc(GPTR, sizeof(XlPDEV)));
    if (!pdev) return nullptr;
    pdev->wMarker = pdev->wMarker2 = kPdevMarker;
    pdev->cbPDEV = kPdevSize;
    pdev->pdmState = &pdev->dmState;
    pdev->Settings.cbSpool = 512;
    if (AllocWorkBuffers(pdev)) return pdev;
    GlobalFree(pdev);
    return nullptr;
}

// The state cache, the surface and the PDEV itself; what a target hung on it is the target's to free first.
inline void FreeBarePdev(XlPDEV* pdev) {
    InvalidateStateCache(pdev);
    DeleteSurface(pdev);
    GlobalFree(pdev);
}
