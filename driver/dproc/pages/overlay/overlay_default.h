// The Overlay page's "Default" button: the page's fields from the sheet's default block, and the
// built-in public watermarks back as the description made them.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

// 1 always.
BOOL ResetOverlayPageDefaults(HWND hPage, PageContext ctx);
// The sheet's public watermarks that share a key with a built-in one take the built-in record again,
// their order rows following; the number of records restored.
int RestoreBuiltInWatermarks(HWND hPage, PageContext ctx);
