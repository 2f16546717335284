/*
 * Refreshes the sheet's table of the printer's overlays: the rows are reset, then the list is
 * acquired and converted into them.
 */
#include "dproc/dialogs/overlay/overlay_request.h"

#include "common/sheet_state.h"
#include "dproc/dialogs/overlay/overlay_convert.h"
#include "dproc/services/webservice/device_lists.h"

namespace devovl {

void ResetDevOverlayTable(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!w)
        return;
    // Overlay n lives at index n - 1.
    for (int n = 1; n <= DEV_OVERLAY_COUNT; ++n)
        DefaultDevOverlayRow(w->aDevOverlays[n - 1], n, "DevOvl_Unknown");
}

BOOL RequestDevOverlayInfo(HWND hWnd, PageContext ctx, BOOL bReport)
{
    // The reset comes before the checks that can fail, so a failed request leaves unknown rows and
    // not those of an earlier answer.
    ResetDevOverlayTable(ctx);
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w || !w->pOverlayList || w->cbOverlayList < kDevOvlListBytes)
        return FALSE;
    auto* com = static_cast<TRLSCom*>(w->pTRLSCom);
    const auto acquire = bReport ? AcquireDevOverlayListMsg : AcquireDevOverlayList;
    if (!acquire(hWnd, GetSheetPrinter(ctx), com, GetSheetDevOption(ctx), GetSheetDocDMode(ctx), w))
        return FALSE;
    ConvertDevOverlayList(hWnd, ctx);
    return TRUE;
}

}  // namespace devovl
