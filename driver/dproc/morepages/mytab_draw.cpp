/*
 * Paints the My Tab page's own-drawn items and drives the progress bar of its waiting dialog. The
 * edit button has two routes into one painting routine: WM_DRAWITEM when the button was made
 * owner-drawn, and the custom-draw notification when it stayed a push button. The Prepare
 * functions set the control styles that cause those messages, so they have to run before the
 * controls first paint. The draw functions return zero, FALSE or the default code for items they
 * don't handle. For the bar, the range must be set before the run starts.
 */
#include "dproc/morepages/mytab_draw.h"

#include <algorithm>

#include "dproc/constraint/hint_panel.h"
#include "dproc/envtest/env_tests.h"
#include "dproc/framework/startup.h"
#include "dproc/morepages/mytab_page.h"
#include "dproc/morepages/mytab_tips.h"
#include "dproc/pages/doc_page_frame.h"
#include "dproc/preview/preview_panel.h"
#include "dproc/preview/setting_summary.h"
#include "plat/gdi_icon.h"

namespace {

constexpr int kIconSize = 16;
constexpr int kIconInset = 5;   // pixels from the button's left edge to the icon

bool is_xp_or_later() { return GetWinVersionKind() >= 2; }

// Icon at the left, the button's text centred over the whole face, a focus rectangle when focused.
void draw_edit_button(HWND hButton, HDC dc, RECT rc, WORD wIcon, bool bPushed, bool bFocused, bool bDisabled)
{
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &rc, face);
    DeleteObject(face);
    RECT edge = rc;
    DrawEdge(dc, &edge, bPushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    const int shift = bPushed ? 1 : 0;
    if (HICON icon = static_cast<HICON>(
            LoadImageW(g_Framework.hDlgRes, MAKEINTRESOURCEW(wIcon), IMAGE_ICON, kIconSize, kIconSize, 0))) {
        // Centres the icon vertically and moves it with the pressed face: a button 26 high with
        // its top at 0 gives y = 5, or 6 while pushed.
        const int y = rc.top + (rc.bottom - rc.top - kIconSize) / 2 + shift;
        DrawIconEx(dc, rc.left + kIconInset + shift, y, icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
        DestroyIcon(icon);
    }
    WCHAR text[64] = {};
    const int n = hButton ? GetWindowTextW(hButton, text, 64) : 0;
    RECT t{rc.left + shift, rc.top + shift, rc.right + shift, rc.bottom + shift};
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldInk = SetTextColor(dc, GetSysColor(bDisabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    DrawTextW(dc, text, n, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, oldInk);
    SetBkMode(dc, oldMode);
    if (bFocused) {
        RECT f{rc.left + 3, rc.top + 3, rc.right - 3, rc.bottom - 3};
        DrawFocusRect(dc, &f);
    }
}

}  // namespace

void PrepareMyTabPageDrawing(HWND hPage)
{
    if (HWND edit = GetDlgItem(hPage, MYTAB_EDIT_BUTTON)) {
        // A button type is one number within BS_TYPEMASK, not a set of flags. The old type must be
        // cleared first, or the OR would blend two types into a third.
        const LONG_PTR style = GetWindowLongPtrW(edit, GWL_STYLE) & ~LONG_PTR(BS_TYPEMASK);
        SetWindowLongPtrW(edit, GWL_STYLE, style | (is_xp_or_later() ? BS_PUSHBUTTON : BS_OWNERDRAW));
    }
}

INT_PTR DrawMyTabPageItem(HWND hPage, const DRAWITEMSTRUCT* p)
{
    if (!p || !p->hDC) return 0;
    switch (p->CtlID) {
    case MYTAB_EDIT_BUTTON:
        // Returning before any painting keeps the DRAWITEMSTRUCT of another control type out of
        // the button code.
        if (p->CtlType != ODT_BUTTON) return 0;
        draw_edit_button(p->hwndItem, p->hDC, p->rcItem, MYTAB_EDIT_ICON_OLD, (p->itemState & ODS_SELECTED) != 0,
                         (p->itemState & ODS_FOCUS) != 0, (p->itemState & ODS_DISABLED) != 0);
        return 1;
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
    if (!p || p->hdr.idFrom != MYTAB_EDIT_BUTTON || p->dwDrawStage != CDDS_PREPAINT || !p->hdc)
        return CDRF_DODEFAULT;
    draw_edit_button(p->hdr.hwndFrom, p->hdc, p->rc, MYTAB_EDIT_ICON, (p->uItemState & CDIS_SELECTED) != 0,
                     (p->uItemState & CDIS_FOCUS) != 0, (p->uItemState & CDIS_DISABLED) != 0);
    // Skipping the default drawing stops the control from painting its own face over the finished
    // one.
    return CDRF_SKIPDEFAULT;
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
    // The upper end must match the last position RunMyTabWaitingBar sends, 100 or 1000, or the bar
    // would not end full.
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
    // Four clones give a step of 250, so the loop sends 0, 250, 500 and 750. Zero clones count as
    // one to avoid dividing by zero, and above 1000 clones the quotient 0 is raised to 1 so that
    // the loop still ends.
    const int step = std::max(1, int(1000 / std::max<DWORD>(nClones, 1)));
    for (int pos = 0; pos < 1000; pos += step) {
        SendMessageW(bar, PBM_SETPOS, WPARAM(pos), 0);
        Sleep(1);
    }
    // The loop stops below 1000, so the full position needs its own message.
    SendMessageW(bar, PBM_SETPOS, 1000, 0);
}
