// Small services the conflict and dependency steps share: option marks set outside the rule
// file, the colour page's screen availability and the cover's per-page list.
#pragma once
#include "dproc/constraint/check_hooks.h"
#include "dproc/dmode/oemdev.h"
#include "plat/types.h"

// The colour page's screen availability: a state, then four values for the image screens and
// four for the text-and-graphics screens. Null while no colour page has recorded one.
struct ScreenAvailability {
    LONG nState;
    LONG anValues[8];
};
extern const ScreenAvailability* g_pScreenAvailability;

// MarkFeatureOption (check_hooks.h) sets an option's constraint mark, or clears it unless this
// check's option rules marked it; 1 when the option was marked.
// The cover's per-page list (CoverMFP.nPerPageList, 1 to 10) of the sheet under check uses tab paper.
BOOL IsCoverPerPageTabPaper(const OEMDEV& d);
