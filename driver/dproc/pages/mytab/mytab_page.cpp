// The My Tab page, its child dialog and the forwarding of the clones' messages to the owning pages.
#include "dproc/pages/mytab/mytab_page.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "common/registry_lists.h"
#include "common/wm_order.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/pages/cover/cover_page.h"
#include "dproc/pages/finishing/finish_page.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/pages/mytab/mytab_child_chain.h"
#include "dproc/pages/mytab/mytab_clones.h"
#include "dproc/pages/mytab/mytab_draw.h"
#include "dproc/pages/mytab/mytab_menu.h"
#include "dproc/pages/mytab/mytab_paper.h"
#include "dproc/stores/mytab/mytab_store.h"
#include "dproc/pages/mytab/mytab_tips.h"
#include "dproc/pages/other/other_page.h"
#include "dproc/pages/overlay/overlay_states.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/frame/pageparts/staple_punch_positions.h"
#include "dproc/pages/basics/basics_page.h"
#include "dproc/pages/common/doc_page_frame.h"
#include "dproc/pages/layout/layout_page.h"
#include "dproc/pages/quality/quality_mono_page.h"
#include "dproc/frame/presets/preset_stage.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/dialogs/paper/default_paper_dlg.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commctrl.h"

namespace {

constexpr LONG kLineStep = 20;       // pixels per scroll-bar line
// The one command offered to each owning page instead of stopping at the first that takes it.
constexpr int kDefaultButton = 1032;

MyTabContext* mytab(PageContext ctx) { return ctx ? GetMyTabContext(nullptr, ctx) : nullptr; }

// The clones' own procedures in place (bOwn) or the subclass procedure.
void swap_procs(MyTabContext* mt, bool bOwn)
{
    // Wrapped around calls into the owning pages, so that what their handlers send to a clone
    // reaches the control directly and not through MyTabCloneProc with its scrolling on focus.
    if (!mt || !mt->phCloneWnds || !mt->ppfnSavedProcs) return;
    for (DWORD e = 0; e < mt->nClones; ++e)
        if (mt->phCloneWnds[e] && mt->ppfnSavedProcs[e])
            SetWindowLongPtrW(mt->phCloneWnds[e], GWLP_WNDPROC,
                              bOwn ? reinterpret_cast<LONG_PTR>(mt->ppfnSavedProcs[e])
                                   : reinterpret_cast<LONG_PTR>(MyTabCloneProc));
}

UINT notify_code(UINT uMsg, LPARAM lParam)
{
    const auto* h = reinterpret_cast<const NMHDR*>(lParam);
    // 0 stands for a message that is no notification. The codes are compared as UINT because the
    // PSN, UDN and NM values are negative when seen as int.
    return uMsg == WM_NOTIFY && h ? h->code : 0;
}

// The scroll bar belongs to the page, the child's parent, so it does not move away with the
// scrolled clones.
HWND scroll_bar(HWND hChild) { return GetDlgItem(GetParent(hChild), MYTAB_SCROLL_BAR); }

LONG units_to_pixels(HWND hChild, LONG units)
{
    // MapDialogRect scales by the child's own font. With a vertical base unit of 16 pixels, 80
    // units become 160 pixels.
    RECT rc{0, 0, 0, units};
    MapDialogRect(hChild, &rc);
    return rc.bottom;
}

}  // namespace

void SetupMyTabScrollBar(HWND hChild, MyTabContext* mt)
{
    mt->nScrollPos = 0;
    HWND bar = scroll_bar(hChild);
    if (mt->nContentHeight <= MYTAB_VISIBLE_UNITS) {
        // A zero nScrollMax also tells MyTabCloneProc that there is nothing to scroll when a clone
        // takes the focus.
        mt->nScrollMax = mt->nScrollPage = mt->nScrollStep = 0;
        if (bar) ShowWindow(bar, SW_HIDE);
        return;
    }
    mt->nScrollMax = units_to_pixels(hChild, mt->nContentHeight + 2);
    mt->nScrollPage = units_to_pixels(hChild, MYTAB_VISIBLE_UNITS);
    // A page step is four fifths of the view, so some of the old content stays visible, but no
    // more than the whole distance there is to scroll. With a page of 400 pixels, a maximum of
    // 1000 gives 320 and a maximum of 500 gives 100.
    mt->nScrollStep = std::min(mt->nScrollMax - mt->nScrollPage, mt->nScrollPage - mt->nScrollPage / 5);
    if (!bar) return;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = mt->nScrollMax;
    si.nPage = UINT(mt->nScrollPage);
    si.nPos = 0;
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    ShowWindow(bar, SW_SHOW);
}

namespace {

void run_waiting_bar(PageContext ctx, DWORD nClones)
{
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    // The dialog handle is set only around a rebuild started from the context menu; with a null
    // handle the bar code returns at once.
    if (w) RunMyTabWaitingBar(w->hMyTabWaitDlg, nClones);
}

void full_refresh(HWND hChild, PageContext ctx, MyTabContext* mt)
{
    mt->dwFlags |= MYTAB_FLAG_BUSY;
    RefreshPageOnActivate(hChild, ctx, 0, TRUE, TRUE, 0xFF);
    // Sends the owning pages the notification they get when they are entered, so each of them sets
    // its controls again from the changed settings. The busy flag covers this pass and the refresh
    // before it, and is cleared before the update routines run.
    NMHDR h{hChild, 0, UINT(PSN_SETACTIVE)};
    ForwardMyTabMessage(hChild, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&h), ctx);
    mt->dwFlags &= ~MYTAB_FLAG_BUSY;
    RunMyTabRefreshRoutines(hChild, ctx);
    InvalidatePreview(GetParent(hChild));
}

// A click that only tells a radio-like button lost its check.
bool is_unchecking_click(HWND hCtrl)
{
    WCHAR cls[16] = {};
    if (!hCtrl || !GetClassNameW(hCtrl, cls, 16) || lstrcmpiW(cls, u"Button") != 0) return false;
    const DWORD style = DWORD(GetWindowLongPtrW(hCtrl, GWL_STYLE)) & 0x0F;
    // The type sits in the low style bits. Types 4 (BS_RADIOBUTTON) and 9 (BS_AUTORADIOBUTTON)
    // pass, while the check boxes 2 and 3 do not, so unchecking a check box still counts as a real
    // click.
    const bool radioLike = (style & 4) || (style & 9) == 9;
    return radioLike && SendMessageW(hCtrl, BM_GETCHECK, 0, 0) != BST_CHECKED;
}

INT_PTR child_command(HWND hChild, PageContext ctx, MyTabContext* mt, WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == 813) {
        ShowDriverHelp(hChild, HELP_CONTEXT, MYTAB_PAGE_HELP);
        return 1;
    }
    // This check box is the child's own and is not offered to the owning pages. Its state is
    // stored later, by page_apply.
    if (id == 814) {
        NotifyPageChanged(hChild, ctx);
        return 1;
    }
    // Dropped before the forwarding, so switching a radio button costs one pass through the owning
    // pages and not a second one for the button that went off.
    if (code == BN_CLICKED && is_unchecking_click(reinterpret_cast<HWND>(lParam))) return 0;
    if (!ForwardMyTabMessage(hChild, WM_COMMAND, wParam, lParam, ctx)) return 0;
    SetStaplePunchPosAvail(hChild, ctx, 0);
    // These codes come while the user types or leaves a field. They get only the light update,
    // since full_refresh would put the owning pages through PSN_SETACTIVE at each keystroke.
    if (code == EN_KILLFOCUS || code == EN_CHANGE || code == EN_UPDATE) {
        RunMyTabRefreshRoutines(hChild, ctx);
        for (int spin : {1012, 1206})
            if (HWND h = GetDlgItem(hChild, spin)) {
                // Replaces a pending repaint by one that asks for no background erase, which keeps
                // the spin buttons from flickering during typing.
                ValidateRect(h, nullptr);
                InvalidateRect(h, nullptr, FALSE);
            }
        return 1;
    }
    if (code == CBN_CLOSEUP) return 1;
    // bChanged was gathered from the owning pages by the forwarding above. When none of them
    // reported a change, there is nothing to refresh.
    if (id == kDefaultButton && !mt->bChanged) return 1;
    full_refresh(hChild, ctx, mt);
    return 1;
}

void child_init(HWND hChild, PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!w) return;
    // GPTR clears the block, so a new context starts with no flags, no clones and null pointers.
    // During a rebuild the context is already there and is used again with its tables.
    if (!w->pMyTabContext) w->pMyTabContext = GlobalAlloc(GPTR, sizeof(MyTabContext));
    MyTabContext* mt = static_cast<MyTabContext*>(w->pMyTabContext);
    if (!mt) return;
    mt->hChild = hChild;
    ReplaceDlgDispString(hChild, g_DispPropertyMT1);
    PrepareMyTabGuideIcon(hChild);
    if (BuildMyTabGroups(ctx, mt) && mt->pLayout) LoadMyTabLayout(ctx);
    // A nonzero marker means that My Tab is the live page. It is set before the pages' init
    // handlers run, and ShowMyTabMenu offers the move and delete commands only while it stands.
    mt->dwMarker = MYTAB_MARKER;
    LoadMyTabTemplates(hChild, ctx);
    CreateMyTabStopIconTips(hChild);
    // The owning pages fill their controls by id in the child, so the clones have to exist by now.
    // lParam carries the context, as it does when a page is created on its own.
    ForwardMyTabMessage(hChild, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(ctx), ctx);
    run_waiting_bar(ctx, mt->nClones);
    // Reads the height of the laid-out content, so it has to follow the making of the clones.
    SetupMyTabScrollBar(hChild, mt);
}

void child_destroy(HWND hChild, PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    MyTabContext* mt = mytab(ctx);
    if (!w || !mt) return;
    // Comes first, because the pages' handlers still need the clones and the tables that are freed
    // below.
    ForwardMyTabMessage(hChild, WM_DESTROY, 0, 0, ctx);
    GlobalFree(w->pMyTabCloneHelp);
    w->pMyTabCloneHelp = nullptr;
    // A rebuild keeps the context and its tables for the clones made again.
    if (mt->dwFlags & MYTAB_FLAG_REBUILD) {
        FreeMyTabClones(mt);
    } else {
        // mt points to freed memory after this call, so nothing further down may use it.
        FreeMyTabContext(ctx);
        ClearMyTabSheetFields(ctx);
    }
    InvalidateRect(hChild, nullptr, TRUE);
}

void child_context_menu(HWND hChild, PageContext ctx, MyTabContext* mt, HWND hWnd, LPARAM lPoint)
{
    // Makes the page's procedure swallow the next WM_CONTEXTMENU it gets, so that one click does
    // not bring up a second menu or help.
    mt->dwFlags |= MYTAB_FLAG_MENU_SHOWN;
    HWND hCtrl = hWnd;
    // A disabled window gets no mouse input; its clicks go to the parent and arrive here as the
    // child's own. That is why the clones are also searched by position.
    if (!hCtrl || hCtrl == hChild || !GetDlgCtrlID(hCtrl)) {
        // A click on the child itself: the first clone whose rectangle holds the point.
        hCtrl = nullptr;
        POINT pt{SHORT(LOWORD(lPoint)), SHORT(HIWORD(lPoint))};
        ScreenToClient(hChild, &pt);
        const auto* list = static_cast<const MyTabCloneList*>(mt->pCloneList);
        for (DWORD e = 0; list && mt->phCloneWnds && e < list->nCount && !hCtrl; ++e) {
            const MyTabItem* it = list->aEntries[e].pItem;
            if (it && mt->phCloneWnds[e] && pt.x >= it->rcPixels.left && pt.x < it->rcPixels.right &&
                pt.y >= it->rcPixels.top && pt.y < it->rcPixels.bottom)
                hCtrl = mt->phCloneWnds[e];
        }
    }
    LONG shown = 0;
    if (hCtrl && IsMyTabEditAllowed(ctx)) {
        shown = ShowMyTabMenu(hChild, hCtrl, lPoint);
        // The menu runs its own message loop, so the context is looked up again before its flags
        // are read.
        if (shown && (mt = mytab(ctx)) && (mt->dwFlags & MYTAB_FLAG_REBUILD)) {
            HWND wait = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(MYTAB_WAIT_TEMPLATE),
                                           GetParent(hChild), Prc_DocMyTabWaitingProc, 0);
            // Stored before the rebuild because child_init, which runs inside it, finds the bar's
            // dialog through the work area. It is set back to null once the window is gone.
            if (SheetWorkArea* w = GetSheetWorkArea(ctx)) w->hMyTabWaitDlg = wait;
            RebuildMyTabClones(hChild, ctx);
            if (wait) DestroyWindow(wait);
            if (SheetWorkArea* w = GetSheetWorkArea(ctx)) w->hMyTabWaitDlg = nullptr;
        }
    }
    if (shown) return;
    const int id = hCtrl ? GetDlgCtrlID(hCtrl) : 0;
    // These two controls are the child's own, so the help table of the clones is not used for
    // them.
    if (id == 813 || id == 814) return;
    if (const SheetWorkArea* w = GetSheetWorkArea(ctx))
        if (hCtrl) ShowDriverHelp(hCtrl, HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(w->pMyTabCloneHelp));
}

void child_paint(HWND hChild, PageContext ctx)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hChild, &ps);
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    const MyTabContext* mt = mytab(ctx);
    RECT rc = w ? w->rcMyTabGuide : RECT{};
    if (mt && rc.right > rc.left && rc.bottom > rc.top) {
        // The frame is stored as it stands before scrolling, while painting happens in scrolled
        // coordinates. At scroll position 50 a top of 80 is drawn at 30.
        rc.top -= mt->nScrollPos, rc.bottom -= mt->nScrollPos;
        // RoundRect fills its inside with the current brush; the null brush leaves what lies
        // within the frame untouched.
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        const COLORREF colours[2] = {RGB(0, 0, 255), RGB(132, 133, 255)};
        // Two outlines, the second 2 pixels further in on each side: a frame from 10 to 110 gets
        // its inner line from 12 to 108.
        for (int i = 0; i < 2; ++i) {
            HPEN pen = CreatePen(PS_SOLID, 1, colours[i]);
            HGDIOBJ old = SelectObject(dc, pen);
            RoundRect(dc, rc.left + 2 * i, rc.top + 2 * i, rc.right - 2 * i, rc.bottom - 2 * i, 5, 5);
            // A pen must not be deleted while it is selected into a device context, so the old one
            // goes back first.
            SelectObject(dc, old);
            DeleteObject(pen);
        }
        SelectObject(dc, oldBrush);
    }
    EndPaint(hChild, &ps);
}

}  // namespace

INT_PTR ForwardMyTabMessage(HWND hChild, UINT uMsg, WPARAM wParam, LPARAM lParam, PageContext ctx)
{
    MyTabContext* mt = mytab(ctx);
    if (!mt || !mt->ppOwnerPages) return 0;
    // A command belongs to one page, so the first page that takes it ends the round, and a page
    // that answers PSN_KILLACTIVE with nonzero ends it too. Other messages go to each owning page
    // that has a procedure, and the result is then that of the last one called.
    const bool firstWins =
        (uMsg == WM_COMMAND && LOWORD(wParam) != kDefaultButton) || notify_code(uMsg, lParam) == UINT(PSN_KILLACTIVE);
    swap_procs(mt, true);
    INT_PTR r = 0;
    DWORD changed = 0;
    const DWORD nPages = mt->nOwnerPages;
    // The page list is tested again in each round, so the loop ends if a handler's call made it go
    // away.
    for (DWORD p = 0; p < nPages && mt->ppOwnerPages; ++p) {
        const DLGPROC proc = mt->ppOwnerPages[p]->pfnProc;
        if (!proc) continue;
        // Cleared for each page and collected in changed, so a later page that changes nothing
        // cannot wipe out what an earlier one reported.
        mt->bChanged = 0;
        r = proc(hChild, uMsg, wParam, lParam);
        changed |= mt->bChanged;
        if (r && firstWins) break;
    }
    mt->bChanged = changed;
    swap_procs(mt, false);
    return r;
}

void RunMyTabRefreshRoutines(HWND hChild, PageContext ctx)
{
    // The layout is not asked which pages have clones, so each of these routines has to cope with
    // a child that lacks its controls.
    UpdateBasicsControls(hChild, ctx);
    UpdateLayoutControls(hChild, ctx);
    UpdateFinishControls(hChild, ctx);
    UpdateQualityMonoControls(hChild, ctx);
    UpdateCoverPageControls(hChild, ctx);
    UpdateOverlayControls(hChild, ctx);
    UpdateOtherControls(hChild, ctx);
}

LONG MyTabScrollTarget(const MyTabContext* mt, int nCode, LONG nThumb)
{
    // The result may lie outside the range and is limited by ScrollMyTabTo: a line up from 10
    // gives -10, which becomes 0, and SB_BOTTOM gives the full height, which becomes the last
    // position. Codes not named here keep the present position.
    switch (nCode) {
    case SB_LINEUP: return mt->nScrollPos - kLineStep;
    case SB_LINEDOWN: return mt->nScrollPos + kLineStep;
    case SB_PAGEUP: return mt->nScrollPos - mt->nScrollStep;
    case SB_PAGEDOWN: return mt->nScrollPos + mt->nScrollStep;
    case SB_THUMBTRACK: return nThumb;
    case SB_TOP: return 0;
    case SB_BOTTOM: return mt->nScrollMax;
    default: return mt->nScrollPos;
    }
}

void ScrollMyTabTo(HWND hChild, PageContext ctx, LONG nPos)
{
    MyTabContext* mt = mytab(ctx);
    if (!mt) return;
    // The last position is the content height less one page, so 500 pixels in a view of 400 scroll
    // at most to 100. With scrolling off both values are 0 and the only position is 0.
    nPos = std::clamp<LONG>(nPos, 0, std::max<LONG>(mt->nScrollMax - mt->nScrollPage, 0));
    if (nPos == mt->nScrollPos) return;
    const LONG dy = mt->nScrollPos - nPos;
    mt->nScrollPos = nPos;
    RECT upd{};
    // A negative dy moves the content up: going from 100 to 120 shifts it by -20.
    // SW_SCROLLCHILDREN takes the clone windows along. The call invalidates nothing without
    // SW_INVALIDATE, so the uncovered strip comes back in upd and is invalidated below.
    ScrollWindowEx(hChild, 0, dy, nullptr, nullptr, nullptr, &upd, SW_SCROLLCHILDREN);
    if (HWND bar = scroll_bar(hChild)) SetScrollPos(bar, SB_CTL, nPos, TRUE);
    InvalidateRect(hChild, &upd, TRUE);
    UpdateWindow(hChild);
}

void RebuildMyTabClones(HWND hChild, PageContext ctx)
{
    MyTabContext* mt = mytab(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!mt || !w) return;
    // Set before the WM_DESTROY below, where it makes child_destroy free only the clones and keep
    // the context with its layout.
    mt->dwFlags |= MYTAB_FLAG_REBUILD;
    HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // The child window and its own controls live through the rebuild. They have to be back in
    // their unscrolled places before SetupMyTabScrollBar resets the position to 0.
    ScrollMyTabTo(hChild, ctx, 0);
    // The pages' destroy and init handlers reset these; what the user edited must survive the rebuild.
    void* lists[SHEET_INTER_LISTS];
    std::memcpy(lists, w->apInterSheetList, sizeof lists);
    // With the slots empty, the handlers find none of the user's lists to free or change.
    std::memset(w->apInterSheetList, 0, sizeof w->apInterSheetList);
    // The work area is packed: its list pointers and counts are read and written by value, never through
    // pointers to its members.
    auto wm_list = [w](int i) -> void* { return i == 0 ? w->pPublicWM : i == 1 ? w->pPrivateWM : w->pWMOrder; };
    auto wm_count = [w](int i) -> DWORD { return i == 0 ? w->nPublicWM : i == 1 ? w->nPrivateWM : w->nWMOrder; };
    auto set_wm_count = [w](int i, DWORD n) {
        if (i == 0) w->nPublicWM = n;
        else if (i == 1) w->nPrivateWM = n;
        else w->nWMOrder = n;
    };
    struct WmSave {
        DWORD room, cb;
        BYTE* copy;
        DWORD n;
    } wm[] = {{30, sizeof(WMInfo), nullptr, 0}, {20, sizeof(WMInfo), nullptr, 0}, {50, sizeof(WMOrder), nullptr, 0}};
    for (int i = 0; i < 3; ++i) {
        WmSave& s = wm[i];
        const DWORD stored = wm_count(i);
        // The count is cut to the room of the copy, so 35 stored entries in the first list would
        // be saved as 30. If the allocation fails, copy stays null and that list is not put back
        // later.
        s.n = std::min(stored, s.room);
        if (wm_list(i) && (s.copy = static_cast<BYTE*>(GlobalAlloc(GPTR, SIZE_T(s.room) * s.cb))))
            std::memcpy(s.copy, wm_list(i), SIZE_T(s.n) * s.cb);
    }
    // Only the messages are sent; the window is not destroyed. They run child_destroy and then
    // child_init on the same child, which makes the clones again from the present layout.
    SendMessageW(hChild, WM_DESTROY, 0, 0);
    SendMessageW(hChild, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(ctx));
    for (int i = 0; i < SHEET_INTER_LISTS; ++i) {
        // A list the init handlers made has no further owner once the saved pointer goes back, so
        // it is freed here. The comparison keeps a saved list from being freed when the slot
        // already holds it.
        if (w->apInterSheetList[i] && w->apInterSheetList[i] != lists[i])
            FreeInterSheetList(static_cast<InterSheetList*>(w->apInterSheetList[i]));
        w->apInterSheetList[i] = lists[i];
    }
    for (int i = 0; i < 3; ++i) {
        WmSave& s = wm[i];
        // The list pointer is read afresh, as the handlers may have allocated the list anew.
        // Contents and count go back together, so the count matches what was copied.
        if (s.copy && wm_list(i)) {
            std::memcpy(wm_list(i), s.copy, SIZE_T(s.n) * s.cb);
            set_wm_count(i, s.n);
        }
        GlobalFree(s.copy);
    }
    if ((mt = mytab(ctx))) {
        NMHDR h{hChild, 0, UINT(PSN_SETACTIVE)};
        SendMessageW(hChild, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&h));
        // Cleared only after the activation above. When child_init could make no context there is
        // nothing to clear.
        mt->dwFlags &= ~MYTAB_FLAG_REBUILD;
    }
    SetCursor(old);
}

LRESULT MyTabCloneProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    HWND hChild = GetParent(hWnd);
    PageContext ctx = GetPageContext(hChild);
    MyTabContext* mt = mytab(ctx);
    const int e = FindMyTabClone(mt, hWnd);
    if (e < 0 || !mt->ppfnSavedProcs || !mt->ppfnSavedProcs[e]) return 0;
    if (uMsg == WM_SETFOCUS && mt->nScrollMax > 0) {
        // The whole group of the focused clone comes into view.
        const auto* list = static_cast<const MyTabCloneList*>(mt->pCloneList);
        auto is_head = [&](int i) {
            const MyTabItem* it = list->aEntries[i].pItem;
            return it && (it->wFlags & MYTAB_ITEM_HEAD);
        };
        // A group runs from its head up to the entry before the next head. With heads at 0 and 3,
        // focus on entry 2 gives entries 0 to 2.
        int first = e, last = e;
        while (first > 0 && !is_head(first)) --first;
        while (last + 1 < int(list->nCount) && !is_head(last + 1)) ++last;
        // Starts inside out, so the first clone's edges replace all four values.
        RECT u{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (int i = first; i <= last; ++i)
            if (HWND h = mt->phCloneWnds[i]) {
                RECT rc;
                GetWindowRect(h, &rc);
                MapWindowPoints(nullptr, hChild, reinterpret_cast<POINT*>(&rc), 2);
                u.left = std::min(u.left, rc.left), u.top = std::min(u.top, rc.top);
                u.right = std::max(u.right, rc.right), u.bottom = std::max(u.bottom, rc.bottom);
            }
        RECT view;
        GetClientRect(hChild, &view);
        LONG pos = mt->nScrollPos;
        // Keeps 4 pixels clear at the edge. With a view 300 high, a group bottom at 340 and
        // position 50, the new position is 94. The top is looked at only when the bottom already
        // fits.
        if (u.bottom + 4 > view.bottom) pos += u.bottom + 4 - view.bottom;
        else if (u.top < view.top + 4) pos -= view.top + 4 - u.top;
        ScrollMyTabTo(hChild, ctx, std::clamp<LONG>(pos, 0, mt->nScrollMax));
    }
    return CallWindowProcW(mt->ppfnSavedProcs[e], hWnd, uMsg, wParam, lParam);
}

PLAT_EXPORT INT_PTR Prc_DocMyTabChildProc(HWND hChild, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR chained = 0;
    if (RunMyTabChildChain(hChild, uMsg, wParam, lParam, &chained)) return chained;
    if (uMsg == WM_INITDIALOG) {
        // Stored before child_init, which calls into the owning pages with the child's window.
        SetWindowLongPtrW(hChild, DWLP_USER, lParam);
        child_init(hChild, reinterpret_cast<PageContext>(lParam));
        // Returning 0 keeps the dialog manager from moving the focus into the child.
        return 0;
    }
    PageContext ctx = GetPageContext(hChild);
    MyTabContext* mt = mytab(ctx);
    if (!mt) return 0;
    switch (uMsg) {
    case WM_DRAWITEM: {
        // A draw request can come while another page is active and the marker is 0. The owning
        // pages draw with My Tab marked as live, and the former value goes back afterwards if the
        // context is still there.
        const DWORD marker = mt->dwMarker;
        mt->dwMarker = MYTAB_MARKER;
        DrawMyTabGuideIcon(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        const INT_PTR r = ForwardMyTabMessage(hChild, uMsg, wParam, lParam, ctx);
        if ((mt = mytab(ctx))) mt->dwMarker = marker;
        return r;
    }
    case WM_MEASUREITEM:
        return ForwardMyTabMessage(hChild, uMsg, wParam, lParam, ctx);
    case WM_NOTIFY: {
        const UINT code = notify_code(uMsg, lParam);
        if (code == UINT(PSN_SETACTIVE)) {
            RefreshPageOnActivate(hChild, ctx, 0, FALSE, TRUE, 0xFF);
            // This flag is up only while the owning pages handle the activation; the update
            // routines run after it is down again.
            mt->dwFlags |= MYTAB_FLAG_ACTIVATING;
            const INT_PTR r = ForwardMyTabMessage(hChild, uMsg, wParam, lParam, ctx);
            mt->dwFlags &= ~MYTAB_FLAG_ACTIVATING;
            RunMyTabRefreshRoutines(hChild, ctx);
            return r;
        }
        // Other notifications are answered with 0. For the custom draw of the Edit button, that
        // answer is what lets the page draw it.
        if (code == UINT(PSN_KILLACTIVE) || code == UINT(PSN_APPLY) || code == UINT(PSN_HELP) ||
            code == UINT(UDN_DELTAPOS))
            return ForwardMyTabMessage(hChild, uMsg, wParam, lParam, ctx);
        return 0;
    }
    case WM_COMMAND:
        return child_command(hChild, ctx, mt, wParam, lParam);
    case WM_HELP:
        if (const auto* info = reinterpret_cast<const HELPINFO*>(lParam))
            if (info->iCtrlId != 813 && info->iCtrlId != 814)
                if (const SheetWorkArea* w = GetSheetWorkArea(ctx))
                    ShowDriverHelp(static_cast<HWND>(info->hItemHandle), HELP_WM_HELP,
                                   reinterpret_cast<ULONG_PTR>(w->pMyTabCloneHelp));
        return 1;
    case WM_CONTEXTMENU:
        child_context_menu(hChild, ctx, mt, reinterpret_cast<HWND>(wParam), lParam);
        return 1;
    case WM_PAINT:
        child_paint(hChild, ctx);
        return 1;
    case WM_DESTROY:
        child_destroy(hChild, ctx);
        return 0;
    default:
        return 0;
    }
}

INT_PTR Prc_DocMyTabWaitingProc(HWND hDlg, UINT uMsg, WPARAM, LPARAM)
{
    // No input is handled here: child_context_menu creates and destroys the dialog, and child_init
    // runs its bar.
    if (uMsg != WM_INITDIALOG) return 0;
    ReplaceDlgDispString(hDlg, g_DispPgBarMyTabWaiting);
    InitMyTabWaitingBar(hDlg);
    return 1;
}

namespace {

// Pairs of control id and help topic, closed by a pair of zeros.
const DWORD kMyTabHelpIds[] = {
    1199, DWORD(-1), 1235, DWORD(-1), 1123, DWORD(-1), 1069, DWORD(-1), 843, DWORD(-1), 844, DWORD(-1),
    1074, DWORD(-1), 1131, 9570, 1132, 9570, 1133, 9580, 1134, 9590, 811, 201, 821, 211, 822, 211,
    827, 212, 828, 213, 823, 214, 824, 214, 845, 214, 825, 215, 826, 215, 846, 215, 830, 216, 831, 217,
    838, 218, 829, 219, 1032, 9510, 1130, 11000, 3150, 9800, 1201, 9520, 3010, 9810, 0, 0,
};
// Off while the sheet may not change settings.
const int kLockedIds[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 811, 1032, 0};

HWND child_of(PageContext ctx)
{
    const MyTabContext* mt = mytab(ctx);
    return mt ? mt->hChild : nullptr;
}

void lock_if_not_permitted(HWND hPage, PageContext ctx)
{
    if (IsSheetPermitted(ctx)) return;
    for (const int* id = kLockedIds; *id; ++id)
        if (HWND c = GetDlgItem(hPage, *id)) EnableWindow(c, FALSE);
}

void page_init(HWND hPage, PageContext ctx)
{
    LoadMyTabManagement(ctx, 1, nullptr);
    ReplaceDlgDispStringCmn(hPage, g_DispProperty0);
    ReplaceDlgDispString(hPage, g_DispPropertyMT1);
    PrepareMyTabPageDrawing(hPage);
    CreateMyTabPageTips(hPage);
    // The call returns only after child_init has run, so the context and its clones can be used
    // from here on.
    HWND hChild = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(MYTAB_CHILD_TEMPLATE), hPage,
                                     Prc_DocMyTabChildProc, reinterpret_cast<LPARAM>(ctx));
    if (hChild)
        if (HWND frame = GetDlgItem(hPage, 1878)) {
            RECT rc;
            GetWindowRect(frame, &rc);
            // The child takes the place of the frame control. The frame's rectangle comes in
            // screen coordinates and is turned into the page's own before the move.
            MapWindowPoints(nullptr, hPage, reinterpret_cast<POINT*>(&rc), 2);
            SetWindowPos(hChild, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            ShowWindow(hChild, SW_SHOW);
        }
    lock_if_not_permitted(hPage, ctx);
    GetMyTabRights(ctx);
    ShowWindow(GetDlgItem(hPage, 811), IsMyTabEditAllowed(ctx) ? SW_SHOW : SW_HIDE);
}

// Steps 1 to 4 of the activation; the paper dialogs run them again after a rebuild.
void activate(HWND hPage, PageContext ctx)
{
    RefreshPageOnActivate(hPage, ctx, MYTAB_TEMPLATE, TRUE, FALSE, 0xFF);
    if (MyTabContext* mt = mytab(ctx)) {
        mt->dwMarker = MYTAB_MARKER;
        mt->bModalDialog = 0;
        // Picks up a layout change made from another page's menu, which only set the flag.
        if ((mt->dwFlags & MYTAB_FLAG_REBUILD) && mt->hChild) RebuildMyTabClones(mt->hChild, ctx);
    }
    HWND sheet = GetParent(hPage);
    // WM_NEXTDLGCTL with TRUE takes a window handle and gives that window the focus. It is posted,
    // so it takes effect after the sheet has finished switching pages.
    if (HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)))
        PostMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), TRUE);
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    EnableWindow(GetDlgItem(hPage, 1201), w && w->szDeviceAddress[0] ? TRUE : FALSE);
    // Comes after the refresh, so that controls it enabled end up disabled again on a sheet that
    // may not change settings.
    lock_if_not_permitted(hPage, ctx);
}

void page_apply(HWND hPage, PageContext ctx)
{
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (w) SetExcelJobCtrl(GetSheetPrinter(ctx), DWORD(w->nExcelJobCtrl));
    HWND child = child_of(ctx);
    HWND check = child ? GetDlgItem(child, 814) : nullptr;
    // A disabled check box leaves the stored value alone; otherwise 1 is written for a checked box
    // and 0 for a clear one.
    if (check && IsWindowEnabled(check)) {
        const DWORD off = SendMessageW(check, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
        WriteUserMyTabValue(GetSheetPrinter(ctx), &off, sizeof off, MYTAB_VALUE_INFO);
    }
    (void)hPage;
}

INT_PTR page_command(HWND hPage, WPARAM wParam, LPARAM lParam)
{
    PageContext ctx = GetPageContext(hPage);
    HWND child = child_of(ctx);
    switch (LOWORD(wParam)) {
    case 811:
        if (OpenTemplateDialog(hPage, 820, reinterpret_cast<LPARAM>(ctx)) == IDOK && child)
            RebuildMyTabClones(child, ctx);
        return 1;
    case kDefaultButton:
        // The child passes the command on to the owning pages, so each of them puts back its own
        // settings.
        if (child) SendMessageW(child, WM_COMMAND, wParam, lParam);
        return 1;
    case 3010:   // Entry Name Select
        // The activation is handed over as a callback, to be run again once the dialog has been
        // dealt with.
        RunMyTabEntryNameSelect(hPage, ctx, activate);
        return 1;
    case 3150:   // Default Paper Type
        BeginDefaultPaperType(ctx, DEFAULT_PAPER_FROM_MYTAB);
        if (OpenDefaultPaperSettingDlg(hPage, ctx) == 1) {
            SendMessageW(GetParent(hPage), PSM_CHANGED, reinterpret_cast<WPARAM>(hPage), 0);
            // While My Tab is live the preset stage looks for its combo on the parent of the window
            // it is given: the child's parent is this page.
            ClearEasySetSelection(child ? child : hPage, GetSheetDocDMode(ctx));
            if (child) RebuildMyTabClones(child, ctx);
        }
        // Runs after a cancelled dialog too, since it also sets the marker and clears
        // bModalDialog.
        activate(hPage, ctx);
        return 1;
    default:
        return 0;
    }
}

// Filled by position, so the values must keep the order of DocPageDesc's fields. RunDocPageProc
// gets it for the messages that Prc_DocMyTabProc does not answer by itself.
const DocPageDesc kMyTabPageDesc = {
    MYTAB_PAGE_ID, MYTAB_TEMPLATE, MYTAB_PAGE_HELP, TRUE, nullptr, kMyTabHelpIds,
    page_init, page_command, activate, nullptr, page_apply,
    DrawMyTabPageItem, nullptr, nullptr, 0, kLockedIds,
};

}  // namespace

PLAT_EXPORT INT_PTR Prc_DocMyTabProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // At WM_INITDIALOG the context is taken from lParam, because the window has none stored yet.
    PageContext ctx = uMsg == WM_INITDIALOG ? reinterpret_cast<PageContext>(lParam) : GetPageContext(hPage);
    MyTabContext* mt = mytab(ctx);
    switch (uMsg) {
    case WM_VSCROLL:
        // Other controls can send WM_VSCROLL to the page as well, so the sender is compared with
        // the My Tab bar. The thumb position arrives as 16 bits.
        if (mt && mt->hChild && reinterpret_cast<HWND>(lParam) == GetDlgItem(hPage, MYTAB_SCROLL_BAR))
            ScrollMyTabTo(mt->hChild, ctx, MyTabScrollTarget(mt, LOWORD(wParam), SHORT(HIWORD(wParam))));
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel scrolls only while the scroll bar has the focus. One notch of 120 moves 30
        // pixels, and turning the wheel away from the user lowers the position.
        if (mt && mt->hChild && GetFocus() == GetDlgItem(hPage, MYTAB_SCROLL_BAR))
            ScrollMyTabTo(mt->hChild, ctx, mt->nScrollPos - SHORT(HIWORD(wParam)) / 4);
        return 0;
    case WM_CONTEXTMENU:
        if (mt && (mt->dwFlags & MYTAB_FLAG_MENU_SHOWN)) {
            mt->dwFlags &= ~MYTAB_FLAG_MENU_SHOWN;
            return 0;
        }
        break;
    case DOC_PAGE_PRESET_APPLIED:
        if (mt && mt->hChild) {
            swap_procs(mt, true);
            InitPagePaperItemTips(mt->hChild, ctx);
            swap_procs(mt, false);
        }
        return 0;
    case WM_DESTROY:
        // Destroying the child runs child_destroy, which can free the context, so mt is not used
        // again before it is looked up anew.
        if (mt && mt->hChild) DestroyWindow(mt->hChild);
        break;
    default:
        break;
    }
    const INT_PTR r = RunDocPageProc(kMyTabPageDesc, hPage, uMsg, wParam, lParam);
    if (uMsg == WM_NOTIFY) {
        const UINT code = notify_code(uMsg, lParam);
        mt = mytab(ctx);
        if (code != UINT(PSN_APPLY) && code != UINT(PSN_HELP) && mt && mt->hChild) {
            HWND child = mt->hChild;
            // A refusal from an earlier leave must not stand for this one.
            if (code == UINT(PSN_KILLACTIVE)) {
                SetWindowLongPtrW(hPage, DWLP_MSGRESULT, 0);
                SetWindowLongPtrW(child, DWLP_MSGRESULT, 0);
            }
            // The procedure is called directly, so rc is its own return value, and the result the
            // child leaves in DWLP_MSGRESULT is read separately below.
            const INT_PTR rc = Prc_DocMyTabChildProc(child, uMsg, wParam, lParam);
            if (code == UINT(NM_CUSTOMDRAW) && !rc &&
                reinterpret_cast<const NMHDR*>(lParam)->idFrom == MYTAB_EDIT_BUTTON) {
                // A dialog procedure passes a notification's result through DWLP_MSGRESULT and
                // returns nonzero to make it count.
                SetWindowLongPtrW(hPage, DWLP_MSGRESULT,
                                  DrawMyTabEditButtonCustom(hPage, reinterpret_cast<const NMCUSTOMDRAW*>(lParam)));
                return 1;
            }
            if (code == UINT(PSN_KILLACTIVE)) {
                // The sheet reads a refusal only from this page: a clone's page that keeps the user on
                // a bad value keeps My Tab, and the OK, as its own page would.
                if (GetWindowLongPtrW(hPage, DWLP_MSGRESULT) == 1 ||
                    (rc && IsWindow(child) && GetWindowLongPtrW(child, DWLP_MSGRESULT) == 1)) {
                    SetWindowLongPtrW(hPage, DWLP_MSGRESULT, 1);
                    return 1;
                }
                if ((mt = mytab(ctx))) {
                    // Leaving is now certain as far as this page goes. A marker of 0 tells
                    // ShowMyTabMenu that the next menu belongs to another page.
                    mt->dwMarker = 0;
                    mt->bModalDialog = 0;
                }
            }
        }
    }
    return r;
}
