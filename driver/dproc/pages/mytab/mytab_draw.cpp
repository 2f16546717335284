/*
 * Paints the parts of the My Tab page and its child that the controls do not draw themselves, and
 * runs the bar of the waiting dialog. The two prepare functions set the control styles at dialog
 * init, and the draw functions then answer the draw messages that follow from those styles. No
 * state is kept here: the page context is looked up from the window when the preview is drawn.
 */
#include "dproc/pages/mytab/mytab_draw.h"

#include <algorithm>

#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/environment/env_tests.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/pages/mytab/icon_button.h"
#include "dproc/pages/mytab/mytab_page.h"
#include "dproc/pages/mytab/mytab_tips.h"
#include "dproc/pages/common/doc_page_frame.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/frame/preview/setting_summary.h"
#include "plat/gdi_icon.h"

namespace {

bool is_xp_or_later() { return GetWinVersionKind() >= 2; }

}  // namespace

void PrepareMyTabPageDrawing(HWND hPage)
{
    if (HWND edit = GetDlgItem(hPage, MYTAB_EDIT_BUTTON)) {
        // The button type is a number in the low style bits, not a set of flags, so the old type
        // must be masked out before the new one is or-ed in.
        const LONG_PTR style = GetWindowLongPtrW(edit, GWL_STYLE) & ~LONG_PTR(BS_TYPEMASK);
        SetWindowLongPtrW(edit, GWL_STYLE, style | (is_xp_or_later() ? BS_PUSHBUTTON : BS_OWNERDRAW));
    }
}

INT_PTR DrawMyTabPageItem(HWND hPage, const DRAWITEMSTRUCT* p)
{
    if (!p || !p->hDC) return 0;
    switch (p->CtlID) {
    case MYTAB_EDIT_BUTTON:
        if (p->CtlType != ODT_BUTTON) return 0;
        return OwnerDrawIconButton(p, MYTAB_EDIT_ICON_OLD);
    case 1123:
        DrawSettingSummary(p->hDC, &p->rcItem, hPage, GetMyTabSummaryTipWnd());
        return 1;
    case 1235: {
        const PageContext ctx = GetPageContext(hPage);
        DrawPreviewPanel(MYTAB_PAGE_ID, hPage, p->hDC, &p->rcItem, ctx,
                         ctx && IsSheetPreviewFrozen(ctx) ? PREVIEW_FROZEN : 0);
        return 1;
    }
    default:
        return 0;
    }
}

LRESULT DrawMyTabEditButtonCustom(HWND, const NMCUSTOMDRAW* p)
{
    if (!p || p->hdr.idFrom != MYTAB_EDIT_BUTTON || !p->hdc) return CDRF_DODEFAULT;
    return CustomDrawIconButton(&p->hdr, MYTAB_EDIT_ICON);
}

void PrepareMyTabGuideIcon(HWND hChild)
{
    if (HWND icon = GetDlgItem(hChild, MYTAB_GUIDE_ICON)) {
        const LONG_PTR style = GetWindowLongPtrW(icon, GWL_STYLE) & ~LONG_PTR(SS_TYPEMASK);
        SetWindowLongPtrW(icon, GWL_STYLE, style | SS_OWNERDRAW);
    }
}

BOOL DrawMyTabGuideIcon(const DRAWITEMSTRUCT* p)
{
    if (!p || p->CtlID != MYTAB_GUIDE_ICON) return FALSE;
    DrawConstraintIcon(p);
    return TRUE;
}

void InitMyTabWaitingBar(HWND hWaitDlg)
{
    HWND bar = hWaitDlg ? GetDlgItem(hWaitDlg, MYTAB_WAIT_BAR) : nullptr;
    if (!bar) return;
    SendMessageW(bar, PBM_SETRANGE32, 0, IsVistaOrLater() ? 100 : 1000);
    SendMessageW(bar, PBM_SETSTEP, 10, 0);
}

void RunMyTabWaitingBar(HWND hWaitDlg, DWORD nClones)
{
    HWND bar = hWaitDlg ? GetDlgItem(hWaitDlg, MYTAB_WAIT_BAR) : nullptr;
    if (!bar) return;
    if (IsVistaOrLater()) {
        // The bar animates its way to the full position by itself; it is only held there a while.
        for (int i = 0; i < 100; ++i) {
            SendMessageW(bar, PBM_SETPOS, 100, 0);
            Sleep(1);
        }
        return;
    }
    // The step is at least 1, so the loop ends for counts above 1000 too, and a count of 0 is
    // taken as 1. For 40 clones the step is 25 and the bar moves 40 times; for 300 it is 3 and
    // takes 334 moves.
    const int step = std::max(1, int(1000 / std::max<DWORD>(nClones, 1)));
    for (int pos = 0; pos < 1000; pos += step) {
        SendMessageW(bar, PBM_SETPOS, WPARAM(pos), 0);
        Sleep(1);
    }
    // The loop stops below 1000, at 975 for a step of 25, so the full position is set here.
    SendMessageW(bar, PBM_SETPOS, 1000, 0);
}
