// The paper buttons of the My Tab page: Entry Name Select and what Default Paper Type hands its dialog.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

// Tells the Default Paper Setting dialog to open on the Auto tray's tab when the document's tray is
// the model's automatic tray (the first row of its input-tray table), on the trays' tab otherwise.
void RecordMyTabAutoTray(PageContext ctx);

// Entry Name Select (3010). With entry paper names the clones' four entry combos are read into the
// block first and Cancel leaves everything as it was; otherwise the paper profile list opens. The
// clones are built again afterwards and pfnActivate runs the page's activation steps where due.
void RunMyTabEntryNameSelect(HWND hPage, PageContext ctx, void (*pfnActivate)(HWND hPage, PageContext ctx));
