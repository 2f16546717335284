/*
 * Puts the sheet's device overlay rows into a known starting state, unregistered, named from the
 * static option list and with the unknown text in the other columns; a request for overlay
 * information does just this and returns FALSE.
 */
#include "dproc/devoverlay/overlay_request.h"

#include <cstring>

#include "common/sheet_state.h"
#include "dproc/devoverlay/overlay_info.h"
#include "dproc/devoverlay/overlay_order.h"
#include "dproc/dispstr/disp_string.h"
#include "dproc/optnames/static_option_names.h"

namespace devovl {

namespace {

// A null text, as for an overlay without an option row, is stored as an empty string.
void copy_text(WCHAR (&out)[DEV_OVERLAY_TEXT_CCH], LPCWSTR in) { CopyDispText(out, DEV_OVERLAY_TEXT_CCH, in ? in : u""); }

}  // namespace

void ResetDevOverlayTable(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!w)
        return;
    const OptionItem* names = FindStaticOptionTable("DevOvlSurfaceSelName");
    LPCWSTR unknown = FindDispStringByKey("DevOvl_Unknown");
    // Overlay numbers start at 1, array rows at 0.
    for (int n = 1; n <= DEV_OVERLAY_COUNT; ++n) {
        DevOverlayRow& r = w->aDevOverlays[n - 1];
        r.bRegistered = 0;
        const OptionItem* opt = FindDevOverlayOption(names, n);
        copy_text(r.szName, opt ? opt->name : nullptr);
        for (WCHAR (*t)[DEV_OVERLAY_TEXT_CCH] : {&r.szPaper, &r.szOrientation, &r.szColor, &r.szDate, &r.szResolution})
            copy_text(*t, unknown);
    }
}

BOOL RequestDevOverlayInfo(HWND, PageContext ctx, BOOL)
{
    ResetDevOverlayTable(ctx);
    return FALSE;
}

}  // namespace devovl
