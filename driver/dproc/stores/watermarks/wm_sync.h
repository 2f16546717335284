// Keeping the document's own watermark in step with the sheet's watermark lists, and faces that
// the display lacks out of the records.
#pragma once
#include "common/oemdev.h"
#include "dproc/model/sheet/page_context.h"

// A face that the display has no TrueType font of becomes the new-watermark face; nothing for null.
void ValidateWatermarkFace(WMInfo* pInfo);
// A document whose watermark is on and equals a listed one (the three switches aside) keeps it and
// points at that entry; any other takes the entry at its position, or the first, whole.
void SyncDModeWatermark(PageContext ctx, OEMDEV* pBlk);
