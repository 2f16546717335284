// What a new page of the printer starts from: the graphics state it assumes and the fonts it still holds.
#pragma once
#include "drender/core/pdev.h"

// The cache side of the page reset: invalidation, then the state a new page starts with.
void ResetStateCache(XlPDEV* pdev);
// The page reset: the cache's, after the downloaded fonts when the job downloads them per page.
void ResetPageState(XlPDEV* pdev);
