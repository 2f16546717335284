// The table of the overlays stored on the printer, as the Overlay page and its dialogs show it.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

namespace devovl {

// Every row back to "nothing known yet": not registered, the overlay option's own name and the
// unknown text for each attribute.
void ResetDevOverlayTable(PageContext ctx);

// The table reset, then the printer's list of stored overlays fetched and converted; bReport 1 shows
// every failure. 1 when the list was fetched; without a buffer of the list's size nothing is asked.
BOOL RequestDevOverlayInfo(HWND hDlg, PageContext ctx, BOOL bReport);

}  // namespace devovl
