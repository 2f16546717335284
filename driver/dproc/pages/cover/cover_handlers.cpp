// The Cover Page's commands: the change of each control checked by the constraint engine, the cover
// counts, the entry-paper and profile picks, the per-page list dialog, the paper dialogs and Default.
#include <cstring>

#include "dproc/frame/combos/combo_hook.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/pages/cover/cover_fields.h"
#include "dproc/pages/cover/cover_page.h"
#include "dproc/pages/finishing/finish_page.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/frame/pageparts/staple_punch_positions.h"
#include "dproc/dialogs/paper/entry_combos.h"
#include "dproc/dialogs/paper/entry_name_select.h"
#include "dproc/stores/papers/entry_papers.h"
#include "dproc/services/sheet/perpage_state.h"
#include "dproc/dialogs/paper/profile_combos.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/dialogs/paper/profile_select.h"
#include "dproc/services/windows/window_help.h"

using namespace finishpage;
using namespace coverpage;

namespace {

HWND item(HWND h, int id) { return GetDlgItem(h, id); }

constexpr int kPerPageTemplate = 2297;

// Runs the constraint engine for this page with the page's own tip window. An id of 0 names no
// control and is used after several fields may have changed; a handler passes its control's id to
// have that one change checked.
LONG check_page(HWND hPage, WORD id = 0, LONG repaint = 0)
{
    return DoConstraintsEx(FALSE, hPage, CoverTipWnd(), id, -1, nullptr, repaint);
}

// Both results make a handler put the old value back. on_count_killfocus does not use this test:
// there only CHECK_REFUSED_NO holds the focus in the edit, and a warning lets the user move on.
bool refused(LONG r) { return r == CHECK_REFUSED_NO || r == CHECK_WARNED; }

// After a cover check box is cleared: a count outside its range goes back to the default.
void reset_count(HWND hPage, PageContext ctx, const CountEdit& c)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    if (!d || !def || IsDlgButtonChecked(hPage, c.check) == BST_CHECKED || !item(hPage, c.edit)) return;
    BOOL ok = FALSE;
    const UINT typed = GetDlgItemInt(hPage, c.edit, &ok, FALSE);
    LONG lo, hi;
    GetCountRange(c, &lo, &hi);
    // An empty or unreadable edit gives ok FALSE and falls through to the default, as does a
    // number past either end: with a range of 1 to 20, 20 returns here and 21 is replaced.
    if (ok && LONG(typed) >= lo && LONG(typed) <= hi) return;
    SetCount(d, c, GetCount(*def, c));
    ShowPageCount(hPage, c.edit, c.spin, GetCount(*d, c));
    check_page(hPage);
    SetStaplePunchPosAvail(hPage, ctx, 0);
    UpdateHintArea(hPage, ctx, COVER_PAGE_ID, 1);
    Changed(hPage, ctx);
}

// Applies one check box or list combo from the cover table. The field's bytes are registered, the
// control is read into the block, the engine checks the result, and a refusal puts block and
// control back before any dependent control is touched.
void on_change(HWND hPage, PageContext ctx, const Ctrl& c)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!d) return;
    PageChange pc;
    // Must come before ReadCtrl, which overwrites the field: RestorePageChange and IsPageChanged
    // work from what is recorded here.
    BeginPageChange(&pc, hPage, ctx, COVER_PAGE_ID, WORD(c.id), {{c.off, c.cb}});
    pc.pfnRefresh = UpdateCoverPageControls;
    const LONG kept = GetField(*d, c);
    ReadCtrl(hPage, d, c);
    // The field counts lists from 1 and nCurrent from 0, so picking list 3 gives 2. It is set
    // before the check and goes back to kept - 1 when the pick is refused.
    if (c.id == 1222) paperdlg::PerPageEditLists.nCurrent = GetField(*d, c) - 1;
    const LONG r = check_page(hPage, WORD(c.id));
    if (refused(r) && c.id == 1222) paperdlg::PerPageEditLists.nCurrent = kept - 1;
    if (refused(r)) {
        RestorePageChange(pc);
        ShowCtrl(hPage, *d, c);
    }
    if (c.id == 1311 && w)
        paperdlg::CheckEntryPaperTrayAvail(w->aEntryPaperNames, d->nFrontCoverTray, 3020, d->bPerfectBinding, d->nOutputMethod,
                                 GetSheetDevOption(ctx));
    if (c.id == 1316 && w)
        paperdlg::CheckEntryPaperTrayAvail(w->aEntryPaperNames, d->nBackCoverTray, 3023, d->bPerfectBinding, d->nOutputMethod,
                                 GetSheetDevOption(ctx));
    // Read after a possible restore, so that a refused pick does not pass for a change in the
    // lines that follow.
    const bool moved = IsPageChanged(pc) != FALSE;
    // A booklet's covers come from one tray.
    if (c.id == 1311 && moved && (d->nDuplex == 3 || d->nDuplex == 4)) {
        d->nBackCoverTray = d->nFrontCoverTray;
        ShowCoverCtrls(hPage, *d, {1316});
    }
    if (c.id == 1159 && moved) ShowCoverCtrls(hPage, *d, {1148});
    if (c.id == 1216 || c.id == 1157)
        if (HWND combo = item(hPage, c.id == 1216 ? 1325 : 1328)) InvalidateRect(combo, nullptr, TRUE);
    ApplyPageChangeResult(&pc, CHECK_NONE);
    // Matches only the boxes that own a count, 1216, 1157, 1148 and 1150. It comes last so that
    // the reset works on the accepted or restored state of the box.
    if (const CountEdit* ce = FindCountEdit(c.id)) reset_count(hPage, ctx, *ce);
}

// The entry-paper and profile picks, whose selection records are restored whole when refused.
void on_paper_pick(HWND hPage, PageContext ctx, int id)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    TrayEntryName* entry = id == 3020 ? &d->TrayEntryNameSetInfo.FCTaryEntryName
                         : id == 3023 ? &d->TrayEntryNameSetInfo.BCTaryEntryName : nullptr;
    PPFValue* prof = id == 3307 ? &d->FCoverPPFValue : id == 3310 ? &d->BCoverPPFValue
                   : id == 3809 ? &d->CoverMFP.PIFCoverPPFValue : id == 3811 ? &d->CoverMFP.PIBCoverPPFValue : nullptr;
    if (entry) {
        // A copy of the whole record, taken before the selection is read into the block, so that a
        // refusal restores its other members along with the index.
        const TrayEntryName kept = *entry;
        const BOOL ok = id == 3020 ? paperdlg::GetFrontCoverEntryPaperSel(hPage, ctx)
                                   : paperdlg::GetBackCoverEntryPaperSel(hPage, ctx);
        if (!ok) return;
        if (refused(check_page(hPage, WORD(id)))) {
            *entry = kept;
            paperdlg::SelectEntryNameCombo(hPage, id, entry);
        }
        // After a refusal the index equals the kept one again, so the sheet is told of a change
        // only when the pick stood: 2 to 5 refused is back at 2 and passes silently.
        if (entry->nEntryNameIndex != kept.nEntryNameIndex) Changed(hPage, ctx);
    } else if (prof) {
        const PPFValue kept = *prof;
        if (!paperdlg::GetPaperProfileSel(hPage, id, prof)) return;
        if (refused(check_page(hPage, WORD(id)))) {
            *prof = kept;
            paperdlg::SelectPaperProfileCombo(hPage, id, prof);
        }
        if (prof->nPPFIndex != kept.nPPFIndex) Changed(hPage, ctx);
    }
    UpdateCoverPageControls(hPage, ctx);
    InvalidatePreview(hPage);
}

// Follows the edit while the user types, so it also stores half-typed numbers, and an empty edit
// as 0. The constraint check waits for on_count_killfocus, and LeaveCoverPage enforces the range.
void on_count_change(HWND hPage, PageContext ctx, const CountEdit& c)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    FollowPageCountEdit(hPage, ctx, c.edit, c.spin);
    const LONG before = GetCount(*d, c);
    BOOL ok = FALSE;
    SetCount(d, c, LONG(GetDlgItemInt(hPage, c.edit, &ok, FALSE)));
    if (GetCount(*d, c) != before) Changed(hPage, ctx);
    UpdateCoverPageControls(hPage, ctx);
    InvalidatePreview(hPage);
}

void on_count_killfocus(HWND hPage, PageContext ctx, const CountEdit& c)
{
    const LONG r = check_page(hPage, WORD(c.edit), c.spin);
    SetStaplePunchPosAvail(hPage, ctx, 0);
    if (r == CHECK_REFUSED_NO) {
        FocusDlgItem(hPage, c.edit);
        SetPageMsgResult(hPage, ctx);
        return;
    }
    UpdateHintArea(hPage, ctx, COVER_PAGE_ID, 1);
    UpdateCoverPageControls(hPage, ctx);
    InvalidatePreview(hPage);
}

void on_per_page_lists(HWND hPage, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    paperdlg::PerPageEditLists.nCurrent = 0;
    // The preview is frozen only while the modal dialog runs. The two calls must stay paired, or
    // DrawPreviewPanel keeps getting PREVIEW_FROZEN.
    SetSheetPreviewFrozen(ctx, TRUE);
    const INT_PTR r = OpenTemplateDialog(hPage, kPerPageTemplate, reinterpret_cast<LPARAM>(ctx));
    SetSheetPreviewFrozen(ctx, FALSE);
    // Done after Cancel too, so the entry combos follow the stored trays and papers whichever way
    // the dialog closed.
    RecheckCoverEntryTrays(ctx);
    RefillCoverEntryCombos(hPage, ctx);
    if (r == IDOK) {
        // The names may have changed, so the combo is rebuilt first; emptying it drops its
        // selection, which ShowCoverCtrls then sets from the block.
        FillPerPageListCombo(hPage, ctx);
        ShowCoverCtrls(hPage, *d, {1222, 1148, 1216});
        Changed(hPage, ctx);
        check_page(hPage);
        UpdateCoverPageControls(hPage, ctx);
    }
    InvalidatePreview(hPage);
}

void on_entry_name_select(HWND hPage, PageContext ctx)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (m && m->nEntryPaperType == 1) {
        if (item(hPage, 3020)) paperdlg::GetFrontCoverEntryPaperSel(hPage, ctx);
        if (item(hPage, 3023)) paperdlg::GetBackCoverEntryPaperSel(hPage, ctx);
        const INT_PTR r = MyDialogBox(g_Framework.hDlgRes, hPage, DLG_ENTRY_NAME_SELECT,
                                      paperdlg::EntryNameSelectDlgProc, reinterpret_cast<LPARAM>(ctx));
        // Cancel needs only the two entry combos rebuilt. Any other result, and the profile dialog
        // however it ends, goes through the full ActivateCoverPage.
        if (r == IDCANCEL) {
            RecheckCoverEntryTrays(ctx);
            RefillCoverEntryCombos(hPage, ctx);
            return;
        }
    } else {
        MyDialogBox(g_Framework.hDlgRes, hPage, DLG_ENTRY_NAME_SELECT, profilelist::PaperProfileSelectDlgProc,
                    reinterpret_cast<LPARAM>(ctx));
    }
    ActivateCoverPage(hPage, ctx);
}

void on_default_paper(HWND hPage, PageContext ctx)
{
    if (RunDefaultPaperTypeDlg(hPage, ctx)) Changed(hPage, ctx);
    ActivateCoverPage(hPage, ctx);
    UpdateCoverPageControls(hPage, ctx);
}

}  // namespace

// Returns 1 for a notification it handled, 0 otherwise. Controls in the cover table go to
// on_change first; the inner switches take the buttons and paper combos that have no table row.
INT_PTR OnCoverPageCommand(HWND hPage, WPARAM wParam, LPARAM)
{
    const PageContext ctx = GetPageContext(hPage);
    if (!ctx) return 0;
    const int id = LOWORD(wParam);
    const Ctrl* c = FindCoverCtrl(id);
    switch (HIWORD(wParam)) {
    case BN_CLICKED:
        if (c && c->src == Src::Check) {
            on_change(hPage, ctx, *c);
            return 1;
        }
        switch (id) {
        case 1215: on_per_page_lists(hPage, ctx); return 1;
        case 3010: on_entry_name_select(hPage, ctx); return 1;
        case 3150: on_default_paper(hPage, ctx); return 1;
        case 1032: ResetCoverDefaults(hPage, ctx); return 1;
        case 1133: case 1134: UpdateCoverPageControls(hPage, ctx); return 1;
        default: return 0;
        }
    // CBN_SELENDOK comes only when a choice is accepted, so browsing an open list and escaping
    // from it changes nothing.
    case CBN_SELENDOK:
        if (c && c->src == Src::Combo) {
            on_change(hPage, ctx, *c);
            return 1;
        }
        switch (id) {
        case 3020: case 3023: case 3307: case 3310: case 3809: case 3811: on_paper_pick(hPage, ctx, id); return 1;
        default: return 0;
        }
    case CBN_CLOSEUP:
        if (id == 1305 || id == 1314) {
            DestroyItemTipWnd(ctx);
            return 1;
        }
        return 0;
    case EN_CHANGE:
        // FindCountEdit also answers to the check box's id, hence the second test on the edit's
        // own id.
        if (const CountEdit* ce = FindCountEdit(id); ce && ce->edit == id) {
            on_count_change(hPage, ctx, *ce);
            return 1;
        }
        return 0;
    case EN_KILLFOCUS:
        if (const CountEdit* ce = FindCountEdit(id); ce && ce->edit == id) {
            on_count_killfocus(hPage, ctx, *ce);
            return 1;
        }
        return 0;
    default: return 0;
    }
}
