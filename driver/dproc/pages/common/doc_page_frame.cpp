// The document page frame: the chain of stages, the page's switch and the change sequence.
#include "dproc/pages/common/doc_page_frame.h"

#include <cstring>

#include "dproc/frame/combos/combo_hook.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/paper_lists.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/services/sheet/host_tree.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/frame/pageparts/sheet_paper_lists.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/dialogs/paper/entry_combos.h"
#include "dproc/dialogs/paper/default_paper_dlg.h"
#include "dproc/services/windows/tab_tips.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/dialogs/security/user_setting_dlgs.h"
#include "dproc/services/windows/window_help.h"
#include "dproc/frame/presets/preset_stage.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/pages/mytab/mytab_paper.h"

namespace {

// Shape of the optional library hook. The last argument reports whether the message was handled;
// the return value counts only then.
typedef INT_PTR (*DDProcDlgProcFn)(int, HWND, UINT, WPARAM, LPARAM, BOOL*);
typedef void (*DrawLogoFn)(HDC, HWND, LONG, LONG);

// The constraint tool-tip window of each page procedure; pages of one process share it as the
// sheets of one process share their page procedures.
struct TipRow {
    LONG nPageId;
    HWND hTip;
};
// One row per page id; a row whose window is gone (its page closed) serves the next page.
TipRow g_Tips[16];

// Binds the sheet's paper lists when the page is created and frees them when it is destroyed. The
// page's init fills its combos from these lists, so this stage has to run before page_switch.
void run_paper_lists(UINT uMsg, HWND hPage)
{
    if (uMsg == WM_DESTROY)
        FreeSheetPaperLists(GetPageContext(hPage));
    else if (uMsg == WM_INITDIALOG)
        BindSheetPaperLists(GetPageContext(hPage));
}

INT_PTR on_notify(const DocPageDesc& d, HWND hPage, PageContext ctx, const NMHDR* pHdr)
{
    if (!pHdr)
        return 0;
    switch (pHdr->code) {
    case UINT(PSN_SETACTIVE):
        if (d.pfnSetActive)
            d.pfnSetActive(hPage, ctx);
        return 0;
    case UINT(PSN_KILLACTIVE):
        if (d.pfnKillActive && d.pfnKillActive(hPage, ctx)) {
            // A dialog procedure passes a notification's result through DWLP_MSGRESULT, and
            // returning 1 tells the dialog manager to use it. Both are needed to keep the user on
            // the page.
            SetWindowLongPtrW(hPage, DWLP_MSGRESULT, 1);
            return 1;
        }
        return 0;
    case UINT(PSN_APPLY):
        if (d.pfnApply)
            d.pfnApply(hPage, ctx);
        // The host is told after the page's own apply step, so it sees what that step wrote. The
        // step's outcome cannot refuse the apply.
        NotifySheetHostApply(ctx);
        return 0;
    case UINT(PSN_HELP):
        if (!d.pfnHelp || !d.pfnHelp(hPage, ctx))
            ShowDriverHelp(hPage, HELP_CONTEXT, d.dwHelpContext);
        return 0;
    default:
        // Any other notification switches the locked controls off again on a sheet that is not
        // permitted, in case something enabled them since. The id list ends with 0.
        if (d.pLockedIds && ctx && !IsSheetPermitted(ctx))
            for (const int* id = d.pLockedIds; *id; ++id)
                if (HWND c = GetDlgItem(hPage, *id)) EnableWindow(c, FALSE);
        return 0;
    }
}

INT_PTR on_measure(const DocPageDesc& d, MEASUREITEMSTRUCT* pItem)
{
    if (!pItem || pItem->CtlType != ODT_COMBOBOX || !d.pItemHeights)
        return 0;
    // The table ends at control id 0. A combo that is not listed gets 0 back, which leaves the
    // message unhandled and the system's height in place.
    for (const DocPageItemHeight* h = d.pItemHeights; h->nCtrlId; ++h)
        if (UINT(h->nCtrlId) == pItem->CtlID) {
            pItem->itemHeight = UINT(h->nHeight);
            return 1;
        }
    return 0;
}

// VARNEL_D's logo over the page, when the library draws one.
void on_paint(HWND hPage, LONG nLogo)
{
    PAINTSTRUCT ps{};
    // BeginPaint and EndPaint run even when no logo function is loaded, because they validate the
    // window; without them Windows would keep sending WM_PAINT.
    HDC hdc = BeginPaint(hPage, &ps);
    if (const auto fn = reinterpret_cast<DrawLogoFn>(g_DDProc.apfn[DDP_DrawLogoImage]))
        fn(hdc, hPage, 0, nLogo);
    EndPaint(hPage, &ps);
}

INT_PTR page_switch(const DocPageDesc& d, HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(hPage, DWLP_USER, lParam);
        if (d.pfnInit)
            d.pfnInit(hPage, reinterpret_cast<PageContext>(lParam));
        return 0;
    case WM_COMMAND:
        return d.pfnCommand ? d.pfnCommand(hPage, wParam, lParam) : 0;
    case WM_NOTIFY:
        return on_notify(d, hPage, GetPageContext(hPage), reinterpret_cast<const NMHDR*>(lParam));
    case WM_PAINT:
        on_paint(hPage, d.nLogoIndex);
        return 1;
    case WM_DRAWITEM:
        return d.pfnDrawItem ? d.pfnDrawItem(hPage, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) : 0;
    case WM_MEASUREITEM:
        return on_measure(d, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_HELP:
        if (const auto* info = reinterpret_cast<const HELPINFO*>(lParam))
            ShowDriverHelp(static_cast<HWND>(info->hItemHandle), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(d.pHelpIds));
        return 0;
    case WM_CONTEXTMENU: {
        const HWND target = GetContextMenuTarget(hPage, reinterpret_cast<HWND>(wParam), lParam);
        // The SHORT casts keep the sign of the coordinates. A point left of the primary monitor
        // arrives as, for example, 0xFFF6 and must become -10, not 65526.
        const POINT pt{SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam))};
        // The My Tab menu has first claim on the click; driver help appears only if that menu was
        // not shown.
        if (!ShowPageMyTabMenu(hPage, d.nTemplateId, target, pt))
            ShowDriverHelp(target, HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(d.pHelpIds));
        return 0;
    }
    case WM_DESTROY:
        FreeMyTabGroupRects(hPage, GetPageContext(hPage), d.nTemplateId);
        return 0;
    case DOC_PAGE_PRESET_APPLIED:
        if (d.pfnPresetApplied)
            d.pfnPresetApplied(hPage, GetPageContext(hPage));
        return 0;
    default:
        return 0;
    }
}

}  // namespace

// Passes each message through the common stages and then the page's own switch. The results of the
// common stages are ignored, except that the library hook may end the chain.
INT_PTR RunDocPageProc(const DocPageDesc& d, HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The context is known to the stages from the first message on.
    if (uMsg == WM_INITDIALOG) {
        SetWindowLongPtrW(hPage, DWLP_USER, lParam);
        SetPropertyTabTooltips(hPage);
    }
    CmnDocPageProc(hPage, uMsg, wParam, lParam);
    // The flag only swaps the preview and the paper lists. Both still run before the hook, so a
    // message the hook takes has already reached them, including the one that frees the lists.
    if (d.bPreviewFirst) {
        PreviewPanelProc(d.nPageId, hPage, uMsg, wParam, lParam);
        run_paper_lists(uMsg, hPage);
    } else {
        run_paper_lists(uMsg, hPage);
        PreviewPanelProc(d.nPageId, hPage, uMsg, wParam, lParam);
    }
    if (const auto hook = reinterpret_cast<DDProcDlgProcFn>(g_DDProc.apfn[DDP_DDProc_DlgProc])) {
        BOOL bHandled = FALSE;
        const INT_PTR r = hook(int(d.nPageId), hPage, uMsg, wParam, lParam, &bHandled);
        // A handled message skips the combo hook, the output method check and the page's switch,
        // so a hook that takes WM_INITDIALOG also replaces the page's init.
        if (bHandled)
            return r;
    }
    CmnComboDlgHook(hPage, uMsg, wParam, lParam);
    if (uMsg == WM_INITDIALOG)
        CheckOutputMethodInput(hPage, reinterpret_cast<PageContext>(lParam));
    return page_switch(d, hPage, uMsg, wParam, lParam);
}

// Saves the document bytes a change may touch. The caller then edits the document and calls
// EndPageChange, which can restore them. The callbacks and flags of the record are not set here;
// the caller supplies them.
void BeginPageChange(PageChange* pc, HWND hPage, PageContext ctx, LONG nPageId, WORD wCtrlId,
                     std::initializer_list<PageChange::Span> spans)
{
    pc->hPage = hPage;
    pc->ctx = ctx;
    pc->nPageId = nPageId;
    pc->wCtrlId = wCtrlId;
    pc->nSpans = 0;
    pc->cbSaved = 0;
    const BYTE* blk = reinterpret_cast<const BYTE*>(ctx ? GetSheetDocDMode(ctx) : nullptr);
    for (const PageChange::Span& s : spans) {
        // A span that is empty, exceeds the record's capacity or reaches past the document block
        // is left out, and so is neither compared nor restored later.
        if (!s.cb || pc->nSpans == PageChange::kMaxSpans || pc->cbSaved + s.cb > PageChange::kMaxSaved ||
            s.off + s.cb > sizeof(OEMDEV))
            continue;
        pc->spans[pc->nSpans++] = s;
        // Saved bytes are packed without gaps: spans of 2 and 4 bytes lie at offsets 0 and 2, and
        // cbSaved ends at 6. The comparison and the restore walk the buffer in the same order.
        if (blk)
            std::memcpy(pc->abSaved + pc->cbSaved, blk + s.off, s.cb);
        pc->cbSaved += s.cb;
    }
}

BOOL IsPageChanged(const PageChange& pc)
{
    const BYTE* blk = reinterpret_cast<const BYTE*>(pc.ctx ? GetSheetDocDMode(pc.ctx) : nullptr);
    if (!blk)
        return FALSE;
    size_t at = 0;
    for (int i = 0; i < pc.nSpans; ++i) {
        if (std::memcmp(pc.abSaved + at, blk + pc.spans[i].off, pc.spans[i].cb) != 0)
            return TRUE;
        at += pc.spans[i].cb;
    }
    return FALSE;
}

// Writes back only the recorded spans. Anything changed outside them stays, so every field that
// must be undone belongs in BeginPageChange's list.
void RestorePageChange(const PageChange& pc)
{
    BYTE* blk = reinterpret_cast<BYTE*>(pc.ctx ? GetSheetDocDMode(pc.ctx) : nullptr);
    if (!blk)
        return;
    size_t at = 0;
    for (int i = 0; i < pc.nSpans; ++i) {
        std::memcpy(blk + pc.spans[i].off, pc.abSaved + at, pc.spans[i].cb);
        at += pc.spans[i].cb;
    }
}

// Returns the raw result of the rules, not whether the change was kept.
LONG EndPageChange(PageChange* pc)
{
    const LONG r = DoConstraintsEx(FALSE, pc->hPage, GetDocPageTipWnd(pc->nPageId), pc->wCtrlId, -1, nullptr,
                                   pc->nRepaintCtrl);
    ApplyPageChangeResult(pc, r);
    return r;
}

// Finishes a change from a rule result and returns FALSE if it was undone. A refusal always
// restores; a warning does so only when the record asks for it through bRestoreOn101.
BOOL ApplyPageChangeResult(PageChange* pc, LONG nResult)
{
    const bool restore = nResult == CHECK_REFUSED_NO || (pc->bRestoreOn101 && nResult == CHECK_WARNED);
    if (restore) {
        RestorePageChange(*pc);
        // Called after the bytes are back, so that the control shows the old value again.
        if (pc->pfnReselect)
            pc->pfnReselect(pc->hPage, pc->ctx);
    }
    if (pc->bHint)
        UpdateHintArea(pc->hPage, pc->ctx, pc->nHintId ? pc->nHintId : pc->nPageId, 1);
    // Compared after any restore: a refused change then matches its saved bytes, and the sheet is
    // not marked as changed and keeps its preset.
    if (IsPageChanged(*pc)) {
        NotifyPageChanged(pc->hPage, pc->ctx);
        ClearEasySetSelection(pc->hPage, GetSheetDocDMode(pc->ctx));
    }
    if (pc->pfnRefresh)
        pc->pfnRefresh(pc->hPage, pc->ctx);
    InvalidatePreview(pc->hPage);
    return restore ? FALSE : TRUE;
}

HWND GetDocPageTipWnd(LONG nPageId)
{
    for (const TipRow& r : g_Tips)
        if (r.hTip && r.nPageId == nPageId)
            return r.hTip;
    return nullptr;
}

// A null hTip frees the page's row. If all sixteen rows belong to other live windows, nothing is
// stored.
void SetDocPageTipWnd(LONG nPageId, HWND hTip)
{
    TipRow* free = nullptr;
    for (TipRow& r : g_Tips) {
        if (r.hTip && r.nPageId == nPageId) {
            r.hTip = hTip;
            return;
        }
        // The first free or dead row is only remembered here, because a later row may already
        // belong to this page and must be reused instead.
        if (!free && (!r.hTip || !IsWindow(r.hTip))) free = &r;
    }
    if (free) *free = {nPageId, hTip};
}

// Returns null for a missing combo, no selection or failed item data, so callers need only one
// test.
const void* GetChosenItemData(HWND hDlg, int nCombo)
{
    HWND c = GetDlgItem(hDlg, nCombo);
    const LRESULT i = c ? SendMessageW(c, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (i == CB_ERR) return nullptr;
    const LRESULT data = SendMessageW(c, CB_GETITEMDATA, WPARAM(i), 0);
    return data == CB_ERR ? nullptr : reinterpret_cast<const void*>(data);
}

void ClearOhpInterleaveForCopies(HWND, PageContext) {}

void PutPaperTypeInTray(PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = pUiDeviceModel;
    if (!d || !m || !m->bPaperSourceTraySetting || m->bMediaTypeDetail || d->nDefaultSource == pages::kAutoTray) return;
    const int i = pages::FindTrayPTInfo(d->nDefaultSource, *d);
    // Seventeen tray entries exist, 0 to 16; a source without an entry is ignored.
    if (i >= 0 && i < 17) d->PTInfoEach[i].nPaperType2 = d->nMediaType;
}

void TakePaperTypeFromTray(PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = pUiDeviceModel;
    if (!d || (m && m->bMediaTypeDetail)) return;
    d->nMediaType = pages::GetTrayMediaType(dmode::ProcessPaperCatalog(), pages::kSelectedTray, *d);
}

// Prepares the document for the default paper dialog and must be paired with EndDefaultPaperType.
// My Tab only records its automatic tray here.
void BeginDefaultPaperType(PageContext ctx, int nOpener)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!d || !w) return;
    if (nOpener == DEFAULT_PAPER_FROM_MYTAB) {
        RecordMyTabAutoTray(ctx);
        return;
    }
    const bool autoTray = d->nDefaultSource == pages::kAutoTray;
    // Tab 1 is chosen only for the Basics page with the automatic tray; everything else starts at
    // 0.
    w->nDefaultPaperTab = nOpener == DEFAULT_PAPER_FROM_BASICS && autoTray ? 1 : 0;
    // The page's type goes into the selected tray's entry first, since EndDefaultPaperType reads
    // it back from the trays after OK.
    if (nOpener == DEFAULT_PAPER_FROM_BASICS) PutPaperTypeInTray(ctx);
}

void EndDefaultPaperType(PageContext ctx, int nOpener, INT_PTR nResult)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = pUiDeviceModel;
    if (!d || nResult != IDOK || nOpener == DEFAULT_PAPER_FROM_MYTAB || (m && m->bMediaTypeDetail)) return;
    if (nOpener == DEFAULT_PAPER_FROM_BASICS) {
        TakePaperTypeFromTray(ctx);
    } else if (d->nDefaultSource != pages::kAutoTray) {
        const int i = pages::FindTrayPTInfo(d->nDefaultSource, *d);
        // Other openers take the type straight from the selected tray's entry; with the automatic
        // tray the page's type is left alone.
        if (i >= 0 && i <= 16) d->nMediaType = d->PTInfoEach[i].nPaperType2;
    }
}

BOOL RunDefaultPaperTypeDlg(HWND hPage, PageContext ctx)
{
    if (!GetSheetDocDMode(ctx)) return FALSE;
    BeginDefaultPaperType(ctx, DEFAULT_PAPER_FROM_OTHER);
    const INT_PTR r = OpenDefaultPaperSettingDlg(hPage, ctx);
    EndDefaultPaperType(ctx, DEFAULT_PAPER_FROM_OTHER, r);
    if (r != IDOK) return FALSE;
    // With bMediaTypeDetail the page's media type was not changed by the dialog's end step, so the
    // combo needs no new selection.
    if (!(pUiDeviceModel && pUiDeviceModel->bMediaTypeDetail)) paperdlg::SelectPaperTypeCombo(hPage, ctx);
    return TRUE;
}

void MarkPageDialogChange(HWND hPage, PageContext ctx)
{
    NotifyPageChanged(hPage, ctx);
    ClearEasySetSelection(hPage, GetSheetDocDMode(ctx));
}

namespace {

// The page the stand-in plays: the host opens one dialog at a time.
DocPageDesc g_StandInDesc;

INT_PTR CALLBACK stand_in_proc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return RunDocPageProc(g_StandInDesc, hPage, uMsg, wParam, lParam);
}

}  // namespace

HWND CreateStandInDocPage(HWND hParent, PageContext ctx, LONG nPageId, LONG nTemplateId)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return nullptr;
    // Both marks are set before the window exists, because creating it already sends WM_INITDIALOG
    // through RunDocPageProc and its output method check.
    w->bOutputInputChecked = 1;
    w->bAuthUserWarned = 1;
    // Clearing the descriptor leaves its callbacks null, so only the common stages work for this
    // window. It must be filled before the window is created.
    g_StandInDesc = DocPageDesc{};
    g_StandInDesc.nPageId = nPageId;
    g_StandInDesc.nTemplateId = nTemplateId;
    // A child template without items, caption, menu or class.
    alignas(4) static const WORD kBlank[12] = {LOWORD(WS_CHILD), HIWORD(WS_CHILD), 0, 0, 0, 0, 0, 10, 10, 0, 0, 0};
    // The context travels as the init parameter and is stored in DWLP_USER on WM_INITDIALOG. The
    // template lacks WS_VISIBLE, so the window stays hidden.
    return CreateDialogIndirectParamW(g_Framework.hInstance, reinterpret_cast<LPCDLGTEMPLATEW>(kBlank), hParent,
                                      stand_in_proc, reinterpret_cast<LPARAM>(ctx));
}
