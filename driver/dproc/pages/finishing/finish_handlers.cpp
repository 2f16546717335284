// The Finish page's commands: the change of each control checked by the constraint engine, the
// division count, the detail dialogs, the paper dialogs and the Default button.
#include <cstring>

#include "dproc/frame/combos/combo_hook.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/pages/finishing/finish_fields.h"
#include "dproc/pages/finishing/finish_page.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/frame/pageparts/staple_punch_positions.h"
#include "dproc/dialogs/paper/entry_combos.h"
#include "dproc/dialogs/paper/entry_name_select.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/dialogs/paper/profile_select.h"
#include "dproc/services/windows/window_help.h"

using namespace finishpage;

namespace {

HWND item(HWND h, int id) { return GetDlgItem(h, id); }

// Runs the constraint engine with this page's tip window. Only on_change and on_division_killfocus
// name the control at issue; the calls after a reset or a closed dialog pass no id.
LONG check_page(HWND hPage, WORD id = 0, LONG repaint = 0)
{
    return DoConstraintsEx(FALSE, hPage, TipWnd(), id, -1, nullptr, repaint);
}

// Shows again what the block holds, so it must run after ApplyPageChangeResult has settled the
// field.
void reselect(HWND hPage, PageContext ctx, int id)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (const Ctrl* c = FindCtrl(id); c && d) ShowCtrl(hPage, *d, *c);
}

// The division count back to the default when the count left its range and neither Division Finish
// nor Staple keeps it: the page reports the change of its own.
void reset_division(HWND hPage, PageContext ctx)
{
    // Returns without touching anything when the count is in range, both ends included: with a
    // range of 2 to 50, a count of 50 stays and 51 goes back to the default block's value.
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    if (!d || !def) return;
    LONG lo, hi;
    GetDivideRange(&lo, &hi);
    if (d->nPageLoopNum >= lo && d->nPageLoopNum <= hi) return;
    d->nPageLoopNum = def->nPageLoopNum;
    ShowPageCount(hPage, 1184, 1185, d->nPageLoopNum);
    check_page(hPage);
    SetStaplePunchPosAvail(hPage, ctx, 0);
    UpdateHintArea(hPage, ctx, FINISH_PAGE_ID, 1);
    Changed(hPage, ctx);
}

// The path of one check box or combo: note the old value, read the control into its field, run the
// constraints, then let ApplyPageChangeResult act on the verdict. BeginPageChange must come before
// ReadCtrl, while the field still has its old value.
void on_change(HWND hPage, PageContext ctx, const Ctrl& c)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    // The button is already unticked here but its field is not read yet. Resetting the count
    // before BeginPageChange keeps that change apart from the one tracked in pc.
    if (c.id == 1182 && IsDlgButtonChecked(hPage, 1182) != BST_CHECKED) reset_division(hPage, ctx);
    PageChange pc;
    BeginPageChange(&pc, hPage, ctx, FINISH_PAGE_ID, WORD(c.id), {{c.off, c.cb}});
    pc.bHint = c.hint;
    pc.pfnRefresh = UpdateFinishControls;
    const LONG kept = GetField(*d, c);
    // The previews keep drawing the old value while the new one is being checked; the override
    // must be lifted again below, whatever the result.
    if (c.override) SetPreviewOverride(ctx, c.id, TRUE, kept);
    ReadCtrl(hPage, d, c);
    const LONG r = check_page(hPage, WORD(c.id));
    SetStaplePunchPosAvail(hPage, ctx, 0);
    if (c.override) SetPreviewOverride(ctx, c.id, FALSE, 0);
    const bool refused = r == CHECK_REFUSED_NO || r == CHECK_WARNED;
    ApplyPageChangeResult(&pc, r);
    // A warned change is reselected too, since the block may then differ from what the user
    // picked.
    if (refused) reselect(hPage, ctx, c.id);
    // Tested on the fields as they stand after the verdict, so a Staple change that was turned
    // down does not reset the count by mistake.
    if (c.id == 1026 && !d->bStaple && !d->bPageLoop) reset_division(hPage, ctx);
}

// Runs on each edit of the text and leaves the constraints to on_division_killfocus, so a
// half-typed number, such as the 1 of 12, brings up no message. Empty text reads as 0.
void on_division_change(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    FollowPageCountEdit(hPage, ctx, 1184, 1185);
    const SHORT before = d->nPageLoopNum;
    BOOL ok = FALSE;
    d->nPageLoopNum = SHORT(GetDlgItemInt(hPage, 1184, &ok, FALSE));
    // Rewriting the same number does not mark the page as changed.
    if (d->nPageLoopNum != before) Changed(hPage, ctx);
    UpdateFinishControls(hPage, ctx);
    InvalidatePreview(hPage);
}

void on_division_killfocus(HWND hPage, PageContext ctx)
{
    const LONG r = check_page(hPage, 1184, 1185);
    SetStaplePunchPosAvail(hPage, ctx, 0);
    // Only this result holds the focus in the edit; unlike in on_change, a warning goes on to the
    // normal refresh.
    if (r == CHECK_REFUSED_NO) {
        FocusDlgItem(hPage, 1184);
        SetPageMsgResult(hPage, ctx);
        return;
    }
    UpdateHintArea(hPage, ctx, FINISH_PAGE_ID, 1);
    UpdateFinishControls(hPage, ctx);
    InvalidatePreview(hPage);
}

// Maps the button to its dialog template. The dialog gets the page context, so it works on the
// same sheet. After OK the page is set up anew from the block; any other result only repeats the
// checks.
void on_detail_dialog(HWND hPage, PageContext ctx, int button)
{
    int tmpl = 0;
    switch (button) {
    case 3501: tmpl = 3600; break;
    case 3506: tmpl = 3650; break;
    case 3511: tmpl = 3700; break;
    case 3480: tmpl = 232; break;
    case 2305: tmpl = 2309; break;
    default: return;
    }
    if (OpenTemplateDialog(hPage, tmpl, reinterpret_cast<LPARAM>(ctx)) == IDOK) {
        Changed(hPage, ctx);
        ActivateFinishPage(hPage, ctx);
    } else {
        check_page(hPage);
        if (button == 3480 || button == 2305) SetStaplePunchPosAvail(hPage, ctx, 0);
    }
    UpdateFinishControls(hPage, ctx);
    InvalidatePreview(hPage);
}

void on_default_paper(HWND hPage, PageContext ctx)
{
    if (RunDefaultPaperTypeDlg(hPage, ctx)) {
        Changed(hPage, ctx);
        UpdateFinishControls(hPage, ctx);
    }
    // Runs even when the dialog reports no change.
    ActivateFinishPage(hPage, ctx);
}

void on_entry_name_select(HWND hPage, PageContext ctx)
{
    const UiDeviceModel* m = pUiDeviceModel;
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    // Without a model, or with another entry paper type, the profile dialog below is used; its
    // result is not looked at, and the page is set up anew even after a cancel.
    if (m && m->nEntryPaperType == 1) {
        if (item(hPage, 3017)) paperdlg::GetPBCoverEntryPaperSel(hPage, ctx);
        const INT_PTR r = MyDialogBox(g_Framework.hDlgRes, hPage, DLG_ENTRY_NAME_SELECT, paperdlg::EntryNameSelectDlgProc,
                                      reinterpret_cast<LPARAM>(ctx));
        if (r == IDCANCEL) return;
        ActivateFinishPage(hPage, ctx);
        // The combo is absent from some windows. It is refilled before the selection, which needs
        // the items in place.
        if (item(hPage, 3017)) {
            paperdlg::FillEntryPaperNameCombo(hPage, ctx, 3017);
            paperdlg::SelectEntryNameCombo(hPage, 3017, &d->TrayEntryNameSetInfo.PBTaryEntryName);
        }
        return;
    }
    MyDialogBox(g_Framework.hDlgRes, hPage, DLG_ENTRY_NAME_SELECT, profilelist::PaperProfileSelectDlgProc,
                reinterpret_cast<LPARAM>(ctx));
    ActivateFinishPage(hPage, ctx);
}

}  // namespace

// Routes by notification code first, then by control: rows of the control table go to on_change,
// the remaining ids to their own handlers. Returns 1 when handled, 0 otherwise.
INT_PTR OnFinishPageCommand(HWND hPage, WPARAM wParam, LPARAM)
{
    const PageContext ctx = GetPageContext(hPage);
    if (!ctx) return 0;
    const int id = LOWORD(wParam);
    const Ctrl* c = FindCtrl(id);
    switch (HIWORD(wParam)) {
    case BN_CLICKED:
        if (c && c->src == Src::Check) {
            on_change(hPage, ctx, *c);
            return 1;
        }
        switch (id) {
        case 3501: case 3506: case 3511: case 3480: case 2305: on_detail_dialog(hPage, ctx, id); return 1;
        case 3150: on_default_paper(hPage, ctx); return 1;
        case 3010: on_entry_name_select(hPage, ctx); return 1;
        case 1032: ResetFinishDefaults(hPage, ctx); return 1;
        // These two write no field here; they only refresh the state of the other controls.
        case 1133: case 1134: UpdateFinishControls(hPage, ctx); return 1;
        default: return 0;
        }
    // Sent only when a choice is accepted; a list that is cancelled changes nothing.
    case CBN_SELENDOK:
        if (c && c->src != Src::Check) {
            on_change(hPage, ctx, *c);
            return 1;
        }
        return 0;
    // Comes after a cancelled list as well, so the item tip is removed either way.
    case CBN_CLOSEUP:
        if (id == 1053 || id == 1144 || id == 1179) {
            DestroyItemTipWnd(ctx);
            return 1;
        }
        return 0;
    case EN_CHANGE:
        if (id == 1184) {
            on_division_change(hPage, ctx);
            return 1;
        }
        return 0;
    case EN_KILLFOCUS:
        if (id == 1184) {
            on_division_killfocus(hPage, ctx);
            return 1;
        }
        return 0;
    default: return 0;
    }
}
