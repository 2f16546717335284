// The preset combo stage of the document pages: the combo and its buttons, the hover tips of the
// dropped list, choosing a preset, the hand-over to the Save and Edit dialogs, and the apply that
// writes the sheet's lists once per sheet.
#include "dproc/frame/presets/preset_stage.h"

#include <cstring>

#include "common/user_keys.h"
#include "common/user_printer_key.h"
#include "dproc/frame/combos/combo_hook.h"
#include "dproc/rules/constraint/check_driver.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "common/registry_lists.h"
#include "dproc/model/environment/env_tests.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/sheet/host_tree.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/frame/pageparts/staple_punch_positions.h"
#include "dproc/services/sheet/page_services.h"
#include "dproc/rules/postcard/postcard_check.h"
#include "dproc/frame/presets/apply_preset.h"
#include "dproc/frame/presets/preset_icons.h"
#include "dproc/frame/presets/sheet_lists.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/services/webservice/device_lists.h"
#include "dproc/services/windows/owner_draw.h"
#include "plat/commctrl.h"
#include "plat/gdi_draw.h"
#include "plat/sysinfo.h"

// init_stage writes both flags and UpdatePresetButtons reads them; only when both are set do they
// turn Save and Edit off.
BOOL g_bPresetAppDocSheet;
BOOL g_bPresetRemotePrinter;

namespace {

constexpr UINT kTipTickMs = 100;
constexpr LONG kMaxAdminPresets = 50;   // the whole list, the built-in Default among them

HWND combo_of(HWND hPage) { return hPage ? GetDlgItem(hPage, IDC_PRESET_COMBO) : nullptr; }

const WCHAR* untitled_text()
{
    return g_HandOn.szPresetUntitled[0] ? g_HandOn.szPresetUntitled : u"Untitled";
}

// The preset's name as a terminated copy (the record's field may use all 32 characters).
void name_of(const EasySetPreset* p, WCHAR (&out)[kPresetNameCch + 1])
{
    // The name lies in header.kind. The zeroed element behind it ends a name that fills the whole
    // field.
    std::memset(out, 0, sizeof out);
    std::memcpy(out, p->header.kind, sizeof p->header.kind);
}

// Counts from pFirst along the links. A negative index, such as CB_ERR for no selection, and one
// past the end both give null.
EasySetPreset* preset_at(const EasySetList* pList, LRESULT index)
{
    if (!pList || index < 0) return nullptr;
    EasySetPreset* p = pList->pFirst;
    for (LRESULT i = 0; p && i < index; ++i) p = p->pNext;
    return p;
}

// The built-in preset counts as shared even if its nKind says user, so the shared and user counts
// together make up the whole list.
void count_presets(const EasySetList* pList, LONG* pAll, LONG* pShared, LONG* pUser)
{
    *pAll = *pShared = *pUser = 0;
    for (const EasySetPreset* p = pList ? pList->pFirst : nullptr; p; p = p->pNext) {
        ++*pAll;
        if (p->nKind == PRESET_USER && !p->bBuiltIn)
            ++*pUser;
        else
            ++*pShared;
    }
}

// Null unless the My Tab child is live, so callers can use the result as the test for it.
MyTabContext* mytab_of(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    return w && IsMyTabHostLive(w) ? static_cast<MyTabContext*>(w->pMyTabContext) : nullptr;
}

void full_check(HWND hPage) { DoConstraintsEx(FALSE, hPage, nullptr, 0, -1, nullptr, 0); }

// Matches the callback form SetTimer wants. The state is found again through the page's context,
// so the timer carries nothing but its id.
void tip_timer_proc(HWND hPage, UINT, UINT_PTR uTimer, DWORD) { UpdatePresetTip(hPage, uTimer); }

// Stores the page's data in the window before the context is first asked for, then makes sure the
// sheet's lists are loaded. Lists that an earlier page already loaded are kept, so the pages of a
// sheet work on the same preset list.
void init_stage(HWND hPage, LPARAM lParam)
{
    SetWindowLongPtrW(hPage, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hPage);
    LoadSheetPresetList(ctx);
    const HANDLE h = GetSheetPrinter(ctx);
    g_bPresetAppDocSheet = IsAppDocSheet(ctx);
    // Without a usable printer handle the queue counts as local.
    g_bPresetRemotePrinter = h && h != INVALID_HANDLE_VALUE && IsRemotePrinter(h);
}

// Takes over the combo's choice. The preset is written into the sheet's settings first, then the
// postcard and constraint rules run over the result, then the automatic scale is worked out, and
// only then is the sheet told of the change. With "Untitled" chosen the settings stay as they are
// and only the page is shown again.
void on_selected(HWND hPage)
{
    const PageContext ctx = GetPageContext(hPage);
    EasySetList* list = GetSheetEasySetList(ctx);
    if (!list) return;
    const LRESULT sel = SendMessageW(combo_of(hPage), CB_GETCURSEL, 0, 0);
    // The item's data is the preset itself, or 0 for "Untitled"; it must still be one of the list's.
    const LRESULT data = sel == CB_ERR ? 0 : SendMessageW(combo_of(hPage), CB_GETITEMDATA, WPARAM(sel), 0);
    EasySetPreset* chosen = preset_at(list, sel);
    // The pointer kept in the combo is compared and not followed, so an outdated one does no harm
    // here. This needs the combo's positions to agree with the order of the list, because the
    // preset is looked up by position.
    if (!data || data == CB_ERR || reinterpret_cast<EasySetPreset*>(data) != chosen) chosen = nullptr;
    list->pCurrent = chosen;
    if (chosen) {
        OEMDEV* blk = GetSheetDocDMode(ctx);
        ApplyPreset(chosen, ctx);
        if (!IsSheetContext(ctx)) UpdateCmnPageItems(hPage, ctx);
        CheckPostcardUnitPaper(ctx, GetSheetWorkArea(ctx));
        full_check(hPage);
        // When the preset's paper flag is off and the block scales automatically, the scale is
        // computed again from the block as the rules left it. A result of 0 or less keeps the old
        // scale.
        if (blk && !chosen->header.restore[PRESET_RESTORE_PAPER] && blk->bScaleAuto) {
            const dmode::ProfilePaperDefaults user = dmode::UserProfilePaperDefaults(GetSheetPrinter(ctx));
            const LONG z = dmode::GetAutoFitScale(dmode::ProcessPaperCatalog(), blk, &user);
            if (z > 0) blk->nScale = SHORT(z);
        }
        NotifyPageChanged(hPage, ctx);
        const DevOption* dev = GetSheetDevOption(ctx);
        SheetWorkArea* w = GetSheetWorkArea(ctx);
        if (dev && dev->nAutoAcquisition && w) {
            WCHAR printer[kUserKeyNameCch] = {};
            const HANDLE h = GetSheetPrinter(ctx);
            GetPrinterNameByHandle(h, printer, kUserKeyNameCch);
            AcquireDevHeaderFooterAndOverlay(hPage, h, printer, static_cast<TRLSCom*>(w->pTRLSCom),
                                             GetSheetDevOption(ctx), blk, w);
        }
    }
    // The page shows the block afresh, as if it had just been activated.
    NMHDR hdr{};
    // Through the page's message chain this comes back to CmnDocPageProc, which empties and
    // refills the combo. The index read above must therefore not be used after this point.
    hdr.code = UINT(PSN_SETACTIVE);
    SendMessageW(hPage, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
    InvalidatePreview(hPage);
}

// The order matters: filling empties the combo and drops its selection, selecting may add
// "Untitled", and the buttons depend on the item selected by then.
void refresh_combo(HWND hPage, PageContext ctx)
{
    FillPresetCombo(hPage, ctx);
    SelectPresetComboItem(hPage, ctx);
    UpdatePresetButtons(hPage, ctx);
}

// Before the dialog opens, the page gets the same PSN_KILLACTIVE as when the user leaves it, so it
// can check pending input. A nonzero answer means the page refuses, and the dialog is not opened.
void open_save(HWND hPage)
{
    const PageContext ctx = GetPageContext(hPage);
    MyTabContext* mt = mytab_of(ctx);
    NMHDR hdr{};
    hdr.hwndFrom = GetParent(hPage);
    hdr.code = UINT(PSN_KILLACTIVE);
    // The flag is on only while the page checks its input. If it was already set on entry it stays
    // set, so an outer caller that relies on it is not disturbed.
    const DWORD flagsBefore = mt ? mt->dwFlags : 0;
    if (mt) mt->dwFlags |= MYTAB_FLAG_DIALOG_CHECK;
    const LRESULT refused = SendMessageW(hPage, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
    if (mt && !(flagsBefore & MYTAB_FLAG_DIALOG_CHECK)) mt->dwFlags &= ~MYTAB_FLAG_DIALOG_CHECK;
    if (refused) return;

    // Each freeze needs its release right after the dialog, whatever the result, or the preview
    // would stay frozen.
    SetSheetPreviewFrozen(ctx, TRUE);
    const int tmpl = pUiDeviceModel && pUiDeviceModel->nDlg_EasySet == 2 ? DLG_SAVE_EASYSET_2 : DLG_SAVE_EASYSET;
    const INT_PTR r = OpenTemplateDialog(hPage, tmpl, reinterpret_cast<LPARAM>(ctx));
    SetSheetPreviewFrozen(ctx, FALSE);
    // Brings the block's preset marker in line with the list before the combo and buttons are
    // rebuilt from that list.
    EndPresetDialog(hPage, DLG_SAVE_EASYSET, r);
    if (r == IDOK) {
        refresh_combo(hPage, ctx);
        SetFocus(hPage);
    }
    // Runs after Cancel too, since EndPresetDialog has run the rules over the page in either case.
    SetStaplePunchPosAvail(hPage, ctx, 0);
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (w && w->itemTips.hTip) SendMessageW(hPage, PRESET_STAGE_REBUILD_TIPS, 0, DLG_SAVE_EASYSET);
}

// Like open_save, but without asking the page to check its input first. The template id passed to
// EndPresetDialog makes it select the current preset again after OK.
void open_edit(HWND hPage)
{
    const PageContext ctx = GetPageContext(hPage);
    SetSheetPreviewFrozen(ctx, TRUE);
    const INT_PTR r = OpenTemplateDialog(hPage, DLG_EDIT_EASYSET, reinterpret_cast<LPARAM>(ctx));
    SetSheetPreviewFrozen(ctx, FALSE);
    EndPresetDialog(hPage, DLG_EDIT_EASYSET, r);
    if (r == IDOK) refresh_combo(hPage, ctx);
    SetStaplePunchPosAvail(hPage, ctx, 0);
    InvalidatePreview(hPage);
}

// Handles the combo twice: the first part only looks after the hover tip while the list is
// dropped, the second starts the real actions. The tip state lives in the sheet's preset list, so
// without a list there is no tip.
void on_command(HWND hPage, WPARAM wParam, LPARAM)
{
    const WORD id = LOWORD(wParam), code = HIWORD(wParam);
    EasySetList* list = GetSheetEasySetList(GetPageContext(hPage));
    if (id == IDC_PRESET_COMBO && list) {
        PresetTipState& t = list->tip;
        if (code == CBN_DROPDOWN) {
            // No item has position -1, so the first tick that finds a selection counts as a
            // change.
            t.nLastSel = -1;
            t.hCombo = combo_of(hPage);
            t.hPage = hPage;
            // A timer left from an earlier drop is stopped first, so that its id is not lost when
            // the new one is stored.
            if (t.uTimer) KillTimer(hPage, t.uTimer);
            // The id contains the tick count, so the timers of two drops can be told apart;
            // UpdatePresetTip ignores a tick whose id is not the stored one.
            t.uTimer = SetTimer(hPage, IDC_PRESET_COMBO + GetTickCount(), kTipTickMs, tip_timer_proc);
        } else if (code == CBN_CLOSEUP) {
            if (t.hTip) DestroyWindow(t.hTip);
            t.hTip = nullptr;
            // A window's timer can be stopped only through that window, so the page stored at the
            // drop is used and is cleared afterwards.
            if (t.uTimer && t.hPage) KillTimer(t.hPage, t.uTimer);
            t.uTimer = 0;
            t.hCombo = t.hPage = nullptr;
        } else if (code == CBN_SELCHANGE && GetWinVersionKind() < 1) {
            // Older systems do not follow the keyboard with the pointer: it is put on the item.
            COMBOBOXINFO ci{};
            ci.cbSize = sizeof ci;
            HWND combo = combo_of(hPage);
            const LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
            if (sel != CB_ERR && GetComboBoxInfo(combo, &ci) && ci.hwndList) {
                RECT rc{};
                POINT pt{};
                GetCursorPos(&pt);
                GetWindowRect(ci.hwndList, &rc);
                const bool inside = pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
                if (inside &&
                    SendMessageW(ci.hwndList, LB_GETITEMRECT, WPARAM(sel), reinterpret_cast<LPARAM>(&rc)) != LB_ERR) {
                    // LB_GETITEMRECT has replaced the window rectangle in rc with the item's, in
                    // client coordinates. An item from 32 to 48 gives y = 32 + 16 / 4 = 36, which
                    // is then converted to the screen. pt.x is a screen value already, so only
                    // at.y is taken from the conversion.
                    POINT at{pt.x, rc.top + (rc.bottom - rc.top) / 4};
                    ClientToScreen(ci.hwndList, &at);
                    SetCursorPos(pt.x, at.y);
                }
            }
        }
    }
    // Presets are applied on CBN_SELENDOK and not on CBN_SELCHANGE, so moving through the open
    // list changes no setting until the choice is confirmed.
    if (id == IDC_PRESET_SAVE && code == BN_CLICKED)
        open_save(hPage);
    else if (id == IDC_PRESET_EDIT && code == BN_CLICKED)
        open_edit(hPage);
    else if (id == IDC_PRESET_COMBO && code == CBN_SELENDOK)
        on_selected(hPage);
}

void on_apply(HWND hPage)
{
    const PageContext ctx = GetPageContext(hPage);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!w) return;
    // A property sheet sends PSN_APPLY to each page it has created. The first one to arrive here
    // becomes the owner and does the saving, and the others return at the next line.
    if (!w->hPresetApplyOwner) w->hPresetApplyOwner = hPage;
    if (w->hPresetApplyOwner != hPage) return;
    const HANDLE h = GetSheetPrinter(ctx);
    WCHAR printer[kUserKeyNameCch] = {}, driver[kUserKeyNameCch] = {};
    if (h && h != INVALID_HANDLE_VALUE) {
        GetPrinterNameByHandle(h, printer, kUserKeyNameCch);
        GetDriverNameByHandle(h, driver);
    }
    // The order is saved only when there is a preset list; the remaining lists are saved in either
    // case.
    if (const EasySetList* list = GetSheetEasySetList(ctx))
        SavePresetOrder(list, GetUserKeyVendorWord(), printer, driver);
    SaveSheetLists(ctx);
}

// The vertical position of the item in screen coordinates: the dropped list's top (the combo's bottom
// without one) plus the heights of the items shown above it.
LONG item_top(HWND hCombo, LRESULT sel, LRESULT top, RECT* pList)
{
    COMBOBOXINFO ci{};
    ci.cbSize = sizeof ci;
    RECT rc{};
    if (GetComboBoxInfo(hCombo, &ci) && ci.hwndList) {
        GetWindowRect(ci.hwndList, &rc);
    } else {
        GetWindowRect(hCombo, &rc);
        rc.top = rc.bottom;
    }
    *pList = rc;
    LONG y = rc.top;
    // With the list's top at 200, first shown item 2, item 5 selected and heights of 18, y is 200
    // + 3 * 18 = 254. For an item above the first shown one nothing is added, so the caller has to
    // test for that itself.
    for (LRESULT i = top; i < sel; ++i) y += LONG(SendMessageW(hCombo, CB_GETITEMHEIGHT, WPARAM(i), 0));
    return y;
}

}  // namespace

EasySetList* GetSheetEasySetList(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    return w ? static_cast<EasySetList*>(w->pEasySetList) : nullptr;
}

// Gives each message to the combo hook first and then handles the few that concern presets. The
// result is 0 throughout, so this stage does not claim a message for itself.
INT_PTR CmnDocPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CmnComboDlgHook(hDlg, uMsg, wParam, lParam);
    switch (uMsg) {
    case WM_INITDIALOG:
        init_stage(hDlg, lParam);
        break;
    case WM_DESTROY:
        ReleaseSheetLists(hDlg);
        break;
    case WM_DRAWITEM:
        if (wParam == IDC_PRESET_COMBO) DrawPresetItem(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), 1);
        break;
    case WM_NOTIFY: {
        const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
        if (!nm) break;
        if (nm->code == UINT(PSN_APPLY)) {
            // Both page notifications come through here: applying stores the lists, and activation
            // builds the combo again from the list, so a change made on another page shows up.
            // Pages without the combo skip the second part.
            on_apply(hDlg);
        } else if (nm->code == UINT(PSN_SETACTIVE) && combo_of(hDlg)) {
            const PageContext ctx = GetPageContext(hDlg);
            refresh_combo(hDlg, ctx);
            if (OEMDEV* blk = GetSheetDocDMode(ctx)) dmode::AdjustPunchSetting(dmode::ProcessPaperCatalog(), blk);
        }
        break;
    }
    case WM_COMMAND:
        on_command(hDlg, wParam, lParam);
        break;
    default:
        break;
    }
    return 0;
}

// Clears the marker in pDoc, if one is given, and the list's current preset before touching the
// combo, because SelectPresetComboItem selects whatever pCurrent says. A null page or a missing
// work area ends the call without any change.
void ClearEasySetSelection(HWND hPage, OEMDEV* pDoc)
{
    const PageContext ctx = hPage ? GetPageContext(hPage) : nullptr;
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    EasySetList* list = w ? static_cast<EasySetList*>(w->pEasySetList) : nullptr;
    if (!list) return;
    // The My Tab child holds clones; the combo is on the My Tab page that holds the child.
    HWND hCombo = IsMyTabHostLive(w) ? GetParent(hPage) : hPage;
    if (pDoc) {
        pDoc->byEasySetState = EASYSET_STATE_NONE;
        std::memset(pDoc->szEasySetName, 0, sizeof pDoc->szEasySetName);
    }
    list->pCurrent = nullptr;
    SelectPresetComboItem(hCombo, ctx);
    UpdatePresetButtons(hCombo, ctx);
}

namespace {

// ctx is what to look for; page is the answer and stays null when no window matches.
struct PageSearch {
    PageContext ctx;
    HWND page;
};

// EnumChildWindows also visits the children of children. FALSE ends the walk, so the first match
// is kept.
BOOL CALLBACK find_page(HWND hWnd, LPARAM lParam)
{
    auto* s = reinterpret_cast<PageSearch*>(lParam);
    // The window data is only compared, never followed: a frame or a control keeps something else there.
    if (GetPageContext(hWnd) != s->ctx) return TRUE;
    s->page = hWnd;
    return FALSE;
}

}  // namespace

void ClearEasySetSelectionFromDialog(HWND hDlg, PageContext ctx, OEMDEV* pDoc)
{
    if (!ctx) return;
    // Up the owners: the page itself where it owns the dialog, else the page among an owner's children.
    for (HWND owner = GetParent(hDlg); owner; owner = GetParent(owner)) {
        // GetParent gives the parent of a child window and the owner of a popup, so the loop
        // climbs through both kinds. The search starts empty at each level.
        PageSearch search{ctx, nullptr};
        // A dialog may carry the same context as the page that opened it. Without WS_CHILD a
        // window is therefore not taken as the page, and its children are searched instead.
        if (GetPageContext(owner) == ctx && (GetWindowLongPtrW(owner, GWL_STYLE) & WS_CHILD))
            search.page = owner;
        else
            EnumChildWindows(owner, find_page, reinterpret_cast<LPARAM>(&search));
        if (search.page) {
            ClearEasySetSelection(search.page, pDoc);
            return;
        }
    }
}

void EndPresetDialog(HWND hPage, int nTemplateId, INT_PTR nResult)
{
    const PageContext ctx = GetPageContext(hPage);
    if (nResult == IDOK) {
        EasySetList* list = GetSheetEasySetList(ctx);
        // The marker is written while the list still holds the dialog's choice, before Edit's
        // current preset is selected again.
        SyncPresetMarker(hPage, list, GetSheetDocDMode(ctx));
        if (nTemplateId == DLG_EDIT_EASYSET) SelectCurrentPreset(ctx, list, FALSE);
    }
    full_check(hPage);
}

void SyncPresetMarker(HWND hPage, const EasySetList* pList, OEMDEV* pDoc)
{
    if (!pList || !pDoc) return;
    const EasySetPreset* cur = pList->pCurrent;
    if (cur) {
        // The built-in flag is tested before the kind, so the Default gets its own state whatever
        // its nKind says.
        const BYTE want = cur->bBuiltIn ? EASYSET_STATE_DEFAULT
                          : cur->nKind == PRESET_USER ? EASYSET_STATE_USER : EASYSET_STATE_SHARED;
        // The Default is known by its state alone; its name stays empty, as applying it leaves it.
        WCHAR name[kPresetNameCch + 1] = {};
        if (!cur->bBuiltIn) name_of(cur, name);
        // The name is padded with zeros, so the whole field can be compared and copied. This needs
        // szEasySetName to be no larger than the local buffer. When nothing differs the function
        // returns, and the sheet is not marked as changed.
        if (pDoc->byEasySetState == want && std::memcmp(pDoc->szEasySetName, name, sizeof pDoc->szEasySetName) == 0)
            return;
        std::memset(pDoc->szEasySetName, 0, sizeof pDoc->szEasySetName);
        std::memcpy(pDoc->szEasySetName, name, sizeof pDoc->szEasySetName);
        pDoc->byEasySetState = want;
    } else {
        if (pDoc->byEasySetState == EASYSET_STATE_NONE) return;
        pDoc->byEasySetState = EASYSET_STATE_NONE;
        std::memset(pDoc->szEasySetName, 0, sizeof pDoc->szEasySetName);
    }
    // Reached only after a real change. Without a page the marker is updated silently.
    if (hPage) NotifyPageChanged(hPage, GetPageContext(hPage));
}

// Rebuilds the combo from the list and, next to it, a chain of tip nodes that holds each item's
// comment. The items carry plain pointers to the presets, so the combo must be filled again
// whenever presets are freed or replaced.
void FillPresetCombo(HWND hPage, PageContext ctx)
{
    EasySetList* list = GetSheetEasySetList(ctx);
    HWND combo = combo_of(hPage);
    if (!list || !combo) return;
    ResetPresetTipState(&list->tip);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    // New nodes are hung in at pNodes itself, so the reset above must come first, or the old chain
    // would lose its head.
    PresetTipNode** tail = &list->tip.pNodes;
    for (EasySetPreset* p = list->pFirst; p; p = p->pNext) {
        WCHAR name[kPresetNameCch + 1];
        name_of(p, name);
        const LRESULT i = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (i == CB_ERR || i == CB_ERRSPACE) continue;
        SendMessageW(combo, CB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(p));
        auto* node = static_cast<PresetTipNode*>(LocalAlloc(LPTR, sizeof(PresetTipNode)));
        if (!node) continue;
        // UpdatePresetTip finds the node by this position, so it must be the index the combo
        // returned and not a count of the loop.
        node->nItem = LONG(i);
        std::memcpy(node->szComment, p->header.comment, sizeof node->szComment);
        // A comment that fills its field loses its last character to the terminator.
        node->szComment[kPresetCommentCch - 1] = 0;
        *tail = node;
        tail = &node->pNext;
    }
}

// Looks for the item whose data equals pCurrent. With no current preset that value is 0, which is
// also the data of "Untitled", so an entry added earlier is found and not added twice. A current
// preset missing from the combo also ends at "Untitled".
void SelectPresetComboItem(HWND hPage, PageContext ctx)
{
    const EasySetList* list = GetSheetEasySetList(ctx);
    HWND combo = combo_of(hPage);
    if (!list || !combo) return;
    const LPARAM want = reinterpret_cast<LPARAM>(list->pCurrent);
    const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i)
        if (SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0) == want) {
            SendMessageW(combo, CB_SETCURSEL, WPARAM(i), 0);
            return;
        }
    const LRESULT i = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(untitled_text()));
    if (i == CB_ERR || i == CB_ERRSPACE) return;
    SendMessageW(combo, CB_SETITEMDATA, WPARAM(i), 0);
    SendMessageW(combo, CB_SETCURSEL, WPARAM(i), 0);
}

// Save is offered only while "Untitled" is selected, that is for settings that belong to no
// preset, and only while there is room for one more.
void UpdatePresetButtons(HWND hPage, PageContext ctx)
{
    HWND combo = combo_of(hPage);
    if (!combo) return;
    const LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    const bool untitled = sel != CB_ERR && SendMessageW(combo, CB_GETITEMDATA, WPARAM(sel), 0) == 0;
    LONG all = 0, shared = 0, user = 0;
    count_presets(GetSheetEasySetList(ctx), &all, &shared, &user);
    // The limits differ: with the Default, 4 shared and 45 user presets an administrator is at 50
    // and can save no more, while for another user only the 45 are held against kMaxUserPresets.
    const bool room = HasSheetAdminAccess(ctx) ? all < kMaxAdminPresets : user < LONG(kMaxUserPresets);
    BOOL save = untitled && room;
    if (g_bPresetAppDocSheet && g_bPresetRemotePrinter) {
        EnableWindow(GetDlgItem(hPage, IDC_PRESET_EDIT), FALSE);
        save = FALSE;
    }
    EnableWindow(GetDlgItem(hPage, IDC_PRESET_SAVE), save);
}

// Looks up the comment of the selected item, creates, changes or removes the tip window, and
// places it beside the item. It runs on each timer tick because the list can scroll without the
// selection changing.
void UpdatePresetTip(HWND hPage, UINT_PTR uTimer)
{
    EasySetList* list = GetSheetEasySetList(GetPageContext(hPage));
    if (!list || !uTimer || uTimer != list->tip.uTimer) return;
    PresetTipState& t = list->tip;
    HWND combo = t.hCombo ? t.hCombo : combo_of(hPage);
    const LRESULT sel = combo ? SendMessageW(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
    const bool changed = LONG(sel) != t.nLastSel;
    t.nLastSel = LONG(sel);
    const PresetTipNode* node = nullptr;
    for (const PresetTipNode* n = t.pNodes; sel != CB_ERR && n; n = n->pNext)
        if (n->nItem == LONG(sel)) node = n;
    // An item without a comment removes the window altogether; the next item with one creates it
    // again.
    if (!node || !node->szComment[0]) {
        if (t.hTip) DestroyWindow(t.hTip);
        t.hTip = nullptr;
        return;
    }
    const LRESULT top = SendMessageW(combo, CB_GETTOPINDEX, 0, 0);
    RECT listRc{};
    const LONG y = item_top(combo, sel, top < 0 ? 0 : top, &listRc);
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    ti.hwnd = hPage;
    ti.uId = IDC_PRESET_COMBO;
    ti.lpszText = const_cast<LPWSTR>(node->szComment);
    if (!t.hTip) {
        t.hTip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0,
                                 hPage, nullptr, nullptr, nullptr);
        if (!t.hTip) return;
        // A maximum width is what makes a tooltip honour line breaks in its text.
        SendMessageW(t.hTip, TTM_SETMAXTIPWIDTH, 0, 1024);
        SendMessageW(t.hTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    } else if (changed) {
        // The tip is hidden while its text changes and is turned on again below, once it has its
        // new position.
        SendMessageW(t.hTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
        SendMessageW(t.hTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    }
    const LONG h = LONG(SendMessageW(combo, CB_GETITEMHEIGHT, WPARAM(sel), 0));
    // The item must lie entirely inside the list. With the bottom at 300 and a height of 18, y =
    // 282 is shown and y = 283 is not.
    const bool visible = sel >= top && y + h <= listRc.bottom;
    if (visible) {
        SendMessageW(t.hTip, TTM_TRACKPOSITION, 0, MAKELPARAM(listRc.right, y));
        SendMessageW(t.hTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    } else {
        SendMessageW(t.hTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
    }
}

// Draws the kind cell, the preset's icon and its name from left to right. Only a full repaint or a
// change of selection fills the background.
void DrawPresetItem(HWND hDlg, const DRAWITEMSTRUCT* pItem, int nSource)
{
    if (!pItem || !pItem->hDC || pItem->itemID == UINT(-1)) return;
    if (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) FillOwnerItemBack(pItem);
    const EasySetPreset* p = nullptr;
    if (pItem->itemData) {
        p = nSource == 1 ? reinterpret_cast<const EasySetPreset*>(pItem->itemData)
                         : *reinterpret_cast<EasySetPreset* const*>(pItem->itemData);
    }
    const RECT& rc = pItem->rcItem;
    // Half the average character width serves as the margin. With a width of 8 and a left edge of
    // 0, h is 4, the kind cell starts at 4, the icon at 22 and the text at 42.
    const int h = LOWORD(GetDialogBaseUnits()) / 2;
    const int kindX = rc.left + h;
    const int iconX = kindX + 18;
    const int cellY = rc.top + (rc.bottom - rc.top - 16) / 2;
    const bool icon = p && p->header.iconShown;
    if (p) {
        DrawPresetIconCell(pItem->hDC, kindX, cellY, 482, 483, p->nKind == PRESET_USER && !p->bBuiltIn ? 1 : 0);
        if (icon) DrawPresetIconCell(pItem->hDC, iconX, cellY, 480, 481, p->header.iconNumber);
    }
    WCHAR text[256] = {};
    if (p) {
        WCHAR name[kPresetNameCch + 1];
        name_of(p, name);
        lstrcpynW(text, name, 256);
    } else if (nSource == 1) {
        // Only the combo has an item without a preset, "Untitled", and its text exists nowhere but
        // in the combo.
        SendMessageW(pItem->hwndItem, CB_GETLBTEXT, pItem->itemID, reinterpret_cast<LPARAM>(text));
    }
    int textX = iconX + 16 + h;
    // In the dropped list the names line up whether or not an icon is shown. In the edit field the
    // gap closes: with the numbers above the text starts at 42 with an icon, at 24 without one and
    // at 4 for "Untitled".
    if (pItem->itemState & ODS_COMBOBOXEDIT) textX = icon ? iconX + 16 + h : p ? kindX + 16 + h : rc.left + h;
    const int color = pItem->itemState & ODS_SELECTED   ? COLOR_HIGHLIGHTTEXT
                      : pItem->itemState & ODS_DISABLED ? COLOR_GRAYTEXT
                                                        : COLOR_WINDOWTEXT;
    // The DC belongs to the control, so its colour and background mode are put back after the
    // text.
    const COLORREF oldColor = SetTextColor(pItem->hDC, GetSysColor(color));
    const int oldMode = SetBkMode(pItem->hDC, TRANSPARENT);
    RECT tr{textX, rc.top, rc.right, rc.bottom};
    DrawTextW(pItem->hDC, text, -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetBkMode(pItem->hDC, oldMode);
    SetTextColor(pItem->hDC, oldColor);
    // Comes last, so the background and the text cannot cover the focus mark.
    if ((pItem->itemAction & ODA_FOCUS) || ((pItem->itemState & ODS_FOCUS) && GetFocus() == pItem->hwndItem))
        DrawOwnerItemFocus(pItem);
    (void)hDlg;
}
