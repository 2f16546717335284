// Enabling and resetting a PDEV: the settings block, the state reset of each phase, the GDIINFO and DEVINFO.
#pragma once
#include "drender/core/pdev.h"

enum ResetPhase : int {
    kPhasePdevEnable = 1,
    kPhasePdevDisable = 2,
    kPhaseEndDoc = 3,
    kPhaseStartPage = 4,
    kPhaseSurfaceEnable = 5,
    kPhaseSurfaceDisable = 6,
};

// A zeroed PDEV record with its markers and its settings pointer, and the writer's state cache invalidated:
// how every PDEV starts, the one a reset makes included.
XlPDEV* AllocPdevRecord();
void InitPDEVSettings(XlPDEV* pdev, const DModeState* state);
int ResetPDEVState(XlPDEV* pdev, DModeState* state, int phase);
void FillGdiInfo(GDIINFO* gdi, ULONG cb, XlPDEV* pdev);
void FillDevInfo(DEVINFO* di, ULONG cb, XlPDEV* pdev);
BOOL HasPerPageListText(XlPDEV* pdev);
