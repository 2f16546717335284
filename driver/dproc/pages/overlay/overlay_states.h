// Which controls of the Overlay page are enabled, and whether the overlay group shows the form list
// or the information box in its place. Runs on the page and on the My Tab page's clones alike.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

void UpdateOverlayControls(HWND hPage, PageContext ctx);

// The controls a sheet that may not change settings keeps disabled, in their order; 0 ends.
extern const int kOverlayLockedIds[];

// A new host overlay may be made from the job (0 on a remote EMF-spooling printer before version 6).
BOOL IsCreateOverlayAllowed(PageContext ctx);
// Overlay forms may be printed (0 on a remote printer where spooling or other settings rule them out).
BOOL IsOverlayAllowed(PageContext ctx);
