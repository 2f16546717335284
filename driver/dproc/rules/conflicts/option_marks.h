// Small services the conflict and dependency steps share: option marks set outside the rule
// file, the colour page's screen availability and the cover's per-page list.
#pragma once
#include "common/sheet_state.h"
#include "dproc/rules/constraint/check_hooks.h"
#include "common/oemdev.h"
#include "plat/types.h"

// The engine screens of the colour adjustment, as the sheet's colour-resource cache records them:
// family 0 the image screens, 1 the text-and-graphics screens; k 1 to 4 (Dot2, Line1, Line2,
// Stochastic). Unavailable while the cache is not filled, and once filled where the printer
// reports -2. The cache of the page under check; null without one.
const ColorResourceCache* CheckColorCache();
BOOL IsEngineScreenUnavailable(const ColorResourceCache* pCache, LONG family, LONG k);

// MarkFeatureOption (check_hooks.h) sets an option's constraint mark, or clears it unless this
// check's option rules marked it; 1 when the option was marked.
// The cover's per-page list (CoverMFP.nPerPageList, 1 to 10) of the sheet under check uses tab paper.
BOOL IsCoverPerPageTabPaper(const OEMDEV& d);
