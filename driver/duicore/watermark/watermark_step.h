// The page-end step of the document events that decides whether this page gets the job's watermark and
// brackets its drawing with the renderer's escapes.
#pragma once
#include "plat/win.h"

class JobRecord;

// false when an escape of the bracket failed and the page-end event must end.
bool RunPageEndWatermark(HDC hdc, JobRecord& rec);
