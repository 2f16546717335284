// The tab paper that a new per-page list starts from: built in, then made the user's country paper
// when the model offers that paper as a tab paper.
#pragma once
#include "common/ui_device_model.h"
#include "common/oemdev.h"

#pragma pack(push, 1)
struct TabPaper {
    LONG nPaperSize;      // paper code of a "TabPaperPaperSize" row
    SIZE32 sizPaper;      // 0.1 mm
    LONG ofsHorzTab;      // horizontal offset of the tabs
    LONG nNumberOfTab;    // tabs per set
    LONG nSpaceAbove, nSpaceBelow, nGap, nTextPosition;   // mm
    LONG lTabEdge;        // 1: the tabs lie on the short edge
};
#pragma pack(pop)
static_assert(sizeof(TabPaper) == 40);

extern TabPaper g_DefaultTabPaper;

void ResetDefaultTabPaper();
// Rebuilds the default from the model's tab-paper row whose code is nCountryPaper; unchanged when
// the model has no such row.
void SetDefaultTabPaper(const UiDeviceModel* pModel, LONG nCountryPaper);
