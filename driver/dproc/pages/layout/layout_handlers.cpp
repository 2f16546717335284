// The Layout page's WM_COMMAND handlers, its Default button, activation and the leave check that
// derives the renderer's N-up, booklet and poster fields.
#include <cstddef>
#include <cstring>
#include <vector>

#include "dproc/services/windows/window_utils.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/frame/combos/combo_hook.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "dproc/model/devmode/dmode_ops.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/dialogs/layout/image_shift_dlg.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/rules/conflicts/finishing_limits.h"
#include "dproc/frame/pageparts/page_adjust.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/frame/pageparts/staple_punch_positions.h"
#include "dproc/pages/layout/layout_page.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/dialogs/paper/entry_combos.h"
#include "dproc/dialogs/perpage/page_text_normal.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/services/windows/short_texts.h"
#include "plat/codepage.h"

namespace {

// Carries out the user's choices on the page, with the sheet's OEMDEV block as the state its
// handlers share. A typical handler saves the old value, holds it in a pending slot, writes the
// control's choice, runs the constraint check and puts the old value back if refused; a value that
// did change then has its dependent settings adjusted and their combos refilled. Activation first
// brings the block in line with the device and then fills the controls from it. Leaving reads the
// controls again, validates the chapter pages and derives the renderer's fields last.
#define SPAN(field) PageChange::Span{offsetof(OEMDEV, field), sizeof(OEMDEV::field)}

// Paper view slots that hold a value while its check runs.
enum PendingSlot { kSlotNup = 3, kSlotNupCode = 4, kSlotLayout = 5, kSlotLayoutMode = 6, kSlotDuplex = 7,
                   kSlotBinding = 8, kSlotPageLayout = 17 };

// The Finish page's page id: two of this page's boxes are finishing settings and report there.
constexpr LONG kFinishPageId = 110;

// The Finish page keeps its tip window in a global of its own, so it is not looked up by page id.
HWND tip_of(LONG page) { return page == kFinishPageId ? g_hFinishTipWnd : GetDocPageTipWnd(page); }

const UiDeviceModel* model() { return pUiDeviceModel; }
HWND item(HWND h, int id) { return GetDlgItem(h, id); }
BOOL checked(HWND h, int id) { return IsDlgButtonChecked(h, id) == BST_CHECKED; }
const dmode::PaperCatalog& catalog() { return dmode::ProcessPaperCatalog(); }

// Puts a value in a slot for the time of a check; callers pass the setting's old value, before the
// block gets the new one. Each hold needs a release on the same path, or the slot stays marked
// after the check.
void hold(PageContext ctx, int slot, BYTE value)
{
    if (SheetWorkArea* w = GetSheetWorkArea(ctx)) {
        w->paperPending.aSlots[slot].bSet = 1;
        w->paperPending.aSlots[slot].abValue[0] = value;
    }
}

void release(PageContext ctx, int slot)
{
    // Clearing the mark is enough; the value left in the slot is overwritten by the next hold.
    if (SheetWorkArea* w = GetSheetWorkArea(ctx)) w->paperPending.aSlots[slot].bSet = 0;
}

void changed(HWND hPage, PageContext ctx)
{
    NotifyPageChanged(hPage, ctx);
    ClearEasySetSelection(hPage, GetSheetDocDMode(ctx));
}

// Checks one control, or with id 0 runs without naming a control, as after a change has been
// settled or a dialog has closed.
LONG run_check(HWND hPage, WORD id, LONG page = LAYOUT_PAGE_ID)
{
    return DoConstraintsEx(FALSE, hPage, tip_of(page), id, -1, nullptr, 0);
}

// The two results after which a handler puts the old value back. Every other result lets the new
// value stand.
bool refused(LONG r) { return r == CHECK_REFUSED_NO || r == CHECK_WARNED; }

void hint(HWND hPage, PageContext ctx, LONG page = LAYOUT_PAGE_ID) { UpdateHintArea(hPage, ctx, page, 1); }

void tail(HWND hPage, PageContext ctx)
{
    UpdateLayoutControls(hPage, ctx);
    InvalidatePreview(hPage);
}

const OptionItem* chosen(HWND hPage, int id) { return static_cast<const OptionItem*>(GetChosenItemData(hPage, id)); }

// Settings that alter the usable sheet area call this so that an automatic scale keeps up. A fit
// of zero or less is ignored, and the last scale stays.
void follow_auto_scale(OEMDEV* d)
{
    if (!d->bScaleAuto) return;
    const LONG z = dmode::GetAutoFitScale(catalog(), d);
    if (z > 0) d->nScale = SHORT(z);
}

// ---- readers: 1 success, 0 failure; a control the page lacks reads as success ------------------

BOOL read_nup(HWND hPage, OEMDEV* d)
{
    if (!item(hPage, 1025)) return TRUE;
    const OptionItem* o = chosen(hPage, 1025);
    if (!o) return FALSE;
    d->nNup = BYTE(o->value);
    // Values 7, 8 and 9 are the poster choices and give 2, 3 and 4 pages; every other value gives
    // 1. Choosing 8 therefore stores nNup 8 and byPosterPages 3.
    d->byPosterPages = o->value == 7 ? 2 : o->value == 8 ? 3 : o->value == 9 ? 4 : 1;
    return TRUE;
}

BOOL read_combination(HWND hPage, OEMDEV* d)
{
    if (!item(hPage, 1031)) return TRUE;
    const OptionItem* o = chosen(hPage, 1031);
    if (!o) return FALSE;
    d->nLayoutMode = BYTE(o->value);
    return TRUE;
}

BOOL read_binding(HWND hPage, OEMDEV* d)
{
    if (!item(hPage, 1046)) return TRUE;
    const OptionItem* o = chosen(hPage, 1046);
    // With nDuplex 3 or 4 an empty choice is accepted and the stored edge is kept. The test uses
    // the block, so the duplex value has to be read before this function is called.
    if (!o) return d->nDuplex == 3 || d->nDuplex == 4;
    d->nBinding = BYTE(o->value);
    return TRUE;
}

BOOL read_duplex(HWND hPage, PageContext ctx, OEMDEV* d)
{
    if (!item(hPage, 1286)) return TRUE;
    const OptionItem* o = chosen(hPage, 1286);
    if (!o) return FALSE;
    d->nDuplex = BYTE(o->value);
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    // In this case the public DEVMODE is left alone and just the driver's own field changes.
    const bool excelKeeps = dmode::IsExcelHost() && w && w->nExcelJobCtrl;
    DEVMODEW* pub = GetSheetDMode(ctx);
    const UiDeviceModel* m = model();
    if (!excelKeeps && pub) {
        const BYTE v = d->nDuplex;
        SHORT dup = 0;
        // Value 1 is simplex. Values 3 and 4 without booklet printing, and adhesive binding with
        // any value but 1, are vertical. What remains depends on the binding edge: value 2 bound
        // on the long edge gives vertical, on the short edge horizontal.
        if (v == 1)
            dup = DMDUP_SIMPLEX;
        else if (((v == 3 || v == 4) && !(m && m->bBookletPrint)) || (m && m->bAdhesiveBind && d->bMusenToji))
            dup = DMDUP_VERTICAL;
        else if (v == 2 || v == 3 || v == 4)
            dup = pages::IsLongEdgeBinding(catalog(), d->nOrientation, *d) ? DMDUP_VERTICAL : DMDUP_HORIZONTAL;
        // A value outside 1 to 4 leaves dup at 0 unless adhesive binding applies, and the public
        // setting then stays as it was. The DM_DUPLEX bit is needed because dmFields says which
        // members of a DEVMODE are valid.
        if (dup) {
            pub->dmDuplex = dup;
            pub->dmFields |= DM_DUPLEX;
        }
    }
    follow_auto_scale(d);
    return TRUE;
}

void read_check(HWND hPage, int id, BYTE* field)
{
    // A box the page lacks leaves its field untouched, so the stored setting survives.
    if (item(hPage, id)) *field = checked(hPage, id) ? 1 : 0;
}

// The one place that ties a check box to its byte. An unknown id gives null, which on_plain_check
// tests; other callers pass ids listed here.
BYTE* check_field(OEMDEV* d, int id)
{
    switch (id) {
    case 1779: return &d->bNup;
    case 1296: return &d->bLayout;
    case 1288: return &d->bBinding;
    case 1289: return &d->bRotate180;
    case 1290: return &d->bStopBlankPaper;
    case 1291: return &d->bImgShift;
    case 1294: return &d->bChapterMode;
    case 1230: return &d->bMusenToji;
    case 2306: return &d->bTABImageShift;
    default: return nullptr;
    }
}

// The cast only allows the lookup to be shared with the writers; the field is read here and not
// changed.
void select_checks(HWND hPage, const OEMDEV& d, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (BYTE* f = check_field(const_cast<OEMDEV*>(&d), id)) SelectLayoutCheck(hPage, id, *f);
}

// The list is rebuilt before the selection is set, since the entries of the old list may no longer
// apply.
void refill_binding(HWND hPage, PageContext ctx)
{
    FillBindingEdgeCombo(hPage, ctx);
    SelectBindingEdgeCombo(hPage, ctx);
}

void refill_combination(HWND hPage, PageContext ctx)
{
    FillCombinationCombo(hPage, ctx);
    SelectCombinationCombo(hPage, ctx);
}

// ---- handlers ----------------------------------------------------------------------------------

void on_plain_check(HWND hPage, PageContext ctx, int id)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    BYTE* f = d ? check_field(d, id) : nullptr;
    if (!f) return;
    PageChange pc;
    // The field is known only at run time, so its offset is worked out by subtraction where SPAN
    // would need a fixed name. The call precedes the write, while the old value is still there.
    BeginPageChange(&pc, hPage, ctx, LAYOUT_PAGE_ID, WORD(id), {{size_t(f - reinterpret_cast<BYTE*>(d)), 1}});
    pc.pfnRefresh = UpdateLayoutControls;
    // Captures nothing, so it can serve as a plain function pointer. It shows the five boxes this
    // handler serves again, and not just the one clicked.
    pc.pfnReselect = [](HWND h, PageContext c) {
        if (const OEMDEV* b = GetSheetDocDMode(c))
            select_checks(h, *b, {1288, 1289, 1290, 1291, 1294});
    };
    *f = checked(hPage, id) ? 1 : 0;
    EndPageChange(&pc);
}

void on_nup_check(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    // The old value serves three ends: the pending slot, the way back after a refusal, and the
    // test for a real change.
    const BYTE before = d->bNup;
    hold(ctx, kSlotNup, before);
    read_check(hPage, 1779, &d->bNup);
    if (refused(run_check(hPage, 1779))) {
        d->bNup = before;
        SelectLayoutCheck(hPage, 1779, before);
    }
    release(ctx, kSlotNup);
    hint(hPage, ctx);
    // After a refusal the field equals its old value again, so this single test covers refused and
    // unchanged alike, and neither marks the page.
    if (d->bNup != before) {
        // The binding position is adjusted before its combo is refilled, and the layout mode
        // before the combination combo, so that each list is selected from settled values.
        AdjustPageBindingPosition(ctx);
        refill_binding(hPage, ctx);
        dmode::AdjustPageLayout(d);
        dmode::AdjustLayoutMode(catalog(), d);
        refill_combination(hPage, ctx);
        changed(hPage, ctx);
    }
    tail(hPage, ctx);
}

void on_nup_combo(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    // Three fields are saved because read_nup writes nNup and byPosterPages, and AdjustPageLayout
    // may move nPageLayout. A refusal must restore them together.
    const BYTE nup = d->nNup, layout = d->nPageLayout, poster = d->byPosterPages;
    hold(ctx, kSlotNupCode, nup);
    hold(ctx, kSlotPageLayout, layout);
    read_nup(hPage, d);
    // The page layout is adjusted before the check, so the check sees a layout that belongs to the
    // new N-up value.
    dmode::AdjustPageLayout(d);
    if (refused(run_check(hPage, 1025))) {
        d->nNup = nup;
        d->nPageLayout = layout;
        d->byPosterPages = poster;
        SelectNupCombo(hPage, ctx);
    }
    release(ctx, kSlotNupCode);
    release(ctx, kSlotPageLayout);
    hint(hPage, ctx);
    if (d->nNup != nup) {
        AdjustPageBindingPosition(ctx);
        dmode::AdjustPageLayout(d);
        dmode::AdjustLayoutMode(catalog(), d);
        refill_combination(hPage, ctx);
        changed(hPage, ctx);
    }
    // Runs even when the value did not change, because on_style calls this handler after its
    // dialog may already have altered the block.
    FillBindingEdgeCombo(hPage, ctx);
    AdjustPageBindingPosition(ctx);
    SelectBindingEdgeCombo(hPage, ctx);
    tail(hPage, ctx);
}

void on_combination_check(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    const BYTE before = d->bLayout;
    // Saved along with the flag, since follow_auto_scale may move the scale before the check has
    // decided.
    const SHORT scale = d->nScale;
    hold(ctx, kSlotLayout, before);
    read_check(hPage, 1296, &d->bLayout);
    follow_auto_scale(d);
    if (refused(run_check(hPage, 1296))) {
        d->bLayout = before;
        d->nScale = scale;
        SelectLayoutCheck(hPage, 1296, before);
    }
    // A second run with id 0 looks at the block after a possible restore, while the slot is still
    // held.
    run_check(hPage, 0);
    release(ctx, kSlotLayout);
    hint(hPage, ctx);
    if (d->bLayout != before) {
        // The combination flag affects the mode and the finishing positions, so mode, staple and
        // punch are adjusted before the page is marked as changed.
        dmode::AdjustLayoutMode(catalog(), d);
        refill_combination(hPage, ctx);
        dmode::AdjustStapleMode(catalog(), d);
        dmode::AdjustPunchSetting(catalog(), d);
        changed(hPage, ctx);
    }
    tail(hPage, ctx);
}

void on_combination_combo(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    hold(ctx, kSlotLayoutMode, d->nLayoutMode);
    PageChange pc;
    // Must precede read_combination, which overwrites the byte named by the span.
    BeginPageChange(&pc, hPage, ctx, LAYOUT_PAGE_ID, 1031, {SPAN(nLayoutMode)});
    pc.pfnRefresh = UpdateLayoutControls;
    pc.pfnReselect = SelectCombinationCombo;
    read_combination(hPage, d);
    // The check is run here rather than inside EndPageChange, so that the pending slot can be
    // released between the check and the handling of its result.
    const LONG r = DoConstraintsEx(FALSE, hPage, GetDocPageTipWnd(LAYOUT_PAGE_ID), 1031, -1, nullptr, 0);
    release(ctx, kSlotLayoutMode);
    ApplyPageChangeResult(&pc, r);
}

void on_duplex_combo(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    const BYTE before = d->nDuplex;
    hold(ctx, kSlotDuplex, before);
    read_duplex(hPage, ctx, d);
    if (refused(run_check(hPage, 1286))) {
        d->nDuplex = before;
        SelectDoubleSidesCombo(hPage, ctx);
    }
    run_check(hPage, 0);
    release(ctx, kSlotDuplex);
    hint(hPage, ctx);
    const UiDeviceModel* m = model();
    if (d->nDuplex != before) {
        // The order follows the dependencies: binding position and its combo, then page layout,
        // booklet order and layout mode, and at the end the combination combo that shows the mode.
        AdjustPageBindingPosition(ctx);
        refill_binding(hPage, ctx);
        dmode::AdjustPageLayout(d);
        dmode::AdjustBookletOrder(d);
        dmode::AdjustLayoutMode(catalog(), d);
        refill_combination(hPage, ctx);
        changed(hPage, ctx);
    }
    // For a booklet whose front and back covers the driver prints, the back cover takes its tray
    // from the front one. This is applied even when the duplex value stayed the same.
    if (IsLayoutBooklet(m, *d) && m->bFCoverPrintByDriver && m->bBCoverPrintByDriver && d->bFrontCover)
        d->nBackCoverTray = d->nFrontCoverTray;
    tail(hPage, ctx);
}

void on_binding_combo(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    const BYTE before = d->nBinding;
    hold(ctx, kSlotBinding, before);
    read_binding(hPage, d);
    if (refused(run_check(hPage, 1046))) {
        d->nBinding = before;
        SelectBindingEdgeCombo(hPage, ctx);
    }
    release(ctx, kSlotBinding);
    hint(hPage, ctx);
    if (d->nBinding != before) {
        // Staple and punch positions depend on the bound edge, so both are adjusted when it moves.
        dmode::AdjustStapleMode(catalog(), d);
        dmode::AdjustPunchSetting(catalog(), d);
        changed(hPage, ctx);
    }
    tail(hPage, ctx);
}

// Adhesive binding and tab image shift are finishing settings: the Finish page's tip window and
// hint area report them, and the staple and punch positions are marked again.
void on_finish_check(HWND hPage, PageContext ctx, int id)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    // The pointer is used without a test, so the id must be one check_field knows; OnLayoutCommand
    // passes 1230 and 2306.
    BYTE* f = check_field(d, id);
    const BYTE before = *f;
    const SHORT scale = d->nScale;
    const bool adhesive = id == 1230;
    if (item(hPage, id)) {
        *f = checked(hPage, id) ? 1 : 0;
        // Adhesive binding can alter the automatic scale, tab image shift does not. The scale
        // saved above is restored on a refusal in either case.
        if (adhesive) follow_auto_scale(d);
    }
    const LONG r = run_check(hPage, WORD(id), kFinishPageId);
    SetStaplePunchPosAvail(hPage, ctx, 0);
    if (refused(r)) {
        *f = before;
        d->nScale = scale;
        SelectLayoutCheck(hPage, id, before);
    }
    if (adhesive) run_check(hPage, 0, kFinishPageId);
    hint(hPage, ctx, kFinishPageId);
    if (*f != before) changed(hPage, ctx);
    tail(hPage, ctx);
}

void on_chapter_update(HWND hPage, PageContext ctx)
{
    HWND e = item(hPage, 1147);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!e || !d) return;
    // The text is cut before it is read, so the comparison works on what the edit keeps.
    LimitChapterText(e);
    WCHAR text[512] = {};
    GetWindowTextW(e, text, 512);
    // Typing marks the page as changed without touching the block; the text is stored when the
    // page is left, after validation.
    if (lstrcmpW(text, d->szChapterPage) != 0) changed(hPage, ctx);
}

// The dialogs behind the page's buttons.
void on_dialog_button(HWND hPage, PageContext ctx, int id)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = model();
    if (!d) return;
    int tmpl = 0;
    switch (id) {
    case 1052: tmpl = 117; break;
    case 1128: tmpl = 134; break;
    case 1204: tmpl = 163; break;
    case 2307: tmpl = 2322; break;
    case 3737: tmpl = 234; break;
    default: break;
    }
    // Starts as a cancel, so an id with neither a template nor the shift dialog ends without
    // effect.
    INT_PTR r = IDCANCEL;
    if (id == 1212) {
        // The shift dialogs open on the booklet tab for booklets and adhesive binding.
        r = OpenImageShiftDlg(hPage, ctx, m ? int(m->nImageShiftType) : 0);
    } else if (tmpl) {
        // The preview is frozen for the modal dialog and thawed right after it, whatever it
        // returns. The dialog of button 2307 runs with a live preview.
        const bool freeze = id != 2307;
        if (freeze) SetSheetPreviewFrozen(ctx, TRUE);
        r = OpenTemplateDialog(hPage, tmpl, reinterpret_cast<LPARAM>(ctx));
        if (freeze) SetSheetPreviewFrozen(ctx, FALSE);
    }
    if (r != IDOK) return;
    if (id == 1052) InvalidatePreview(hPage);
    changed(hPage, ctx);
    // This dialog can touch enough settings that the page is loaded afresh from the block instead
    // of being patched control by control.
    if (id == 3737) OnLayoutSetActive(hPage, ctx);
    UpdateLayoutControls(hPage, ctx);
    if (id != 1052) InvalidatePreview(hPage);
}

void on_style(HWND hPage, PageContext ctx)
{
    StopIconRow* row = FindStopIconRow(g_StopIconTable, 1112);
    StopIconRow saved{};
    // The row lies in a table shared with the dialog, so a copy is kept and written back before
    // the stop icon windows are made again.
    if (row) saved = *row;
    SetSheetPreviewFrozen(ctx, TRUE);
    const INT_PTR r = OpenTemplateDialog(hPage, 116, reinterpret_cast<LPARAM>(ctx));
    SetSheetPreviewFrozen(ctx, FALSE);
    if (row) *row = saved;
    CreateStopIconToolWnds(hPage);
    if (r == IDOK) {
        OnLayoutSetActive(hPage, ctx);
        // The combo is selected from the block first because on_nup_combo reads its value from the
        // control. Calling the handler then brings layout, mode and binding in line as if the user
        // had chosen the entry.
        SelectNupCombo(hPage, ctx);
        on_nup_combo(hPage, ctx);
        FillBindingEdgeCombo(hPage, ctx);
        AdjustPageBindingPosition(ctx);
        SelectBindingEdgeCombo(hPage, ctx);
        changed(hPage, ctx);
    } else {
        // After a cancel the combo is set from the block again, and the check is run once more for
        // the page.
        SelectNupCombo(hPage, ctx);
        run_check(hPage, 0);
    }
    tail(hPage, ctx);
}

void on_default_paper(HWND hPage, PageContext ctx)
{
    if (!RunDefaultPaperTypeDlg(hPage, ctx)) return;
    changed(hPage, ctx);
    OnLayoutSetActive(hPage, ctx);
    UpdateLayoutControls(hPage, ctx);
}

// ---- chapter pages -------------------------------------------------------------------------------

LONG chapter_max_count()
{
    const UiDeviceModel* m = model();
    // Device values from 31 to 99 are taken as they are; everything else falls back to 30. So 50
    // gives 50, while 20 and 100 both give 30.
    return m && m->nChapterMaxCnt >= 31 && m->nChapterMaxCnt <= 99 ? m->nChapterMaxCnt : 30;
}

void chapter_message(HWND hPage, int text, LONG number)
{
    // The number is handed over only for a text that has a place for it.
    if (MessageStrHasNumber(text))
        MyMessageBox(hPage, 1, text, 0, MB_ICONWARNING, int(number), 0);
    else
        MyMessageBox(hPage, 1, text, 0, MB_ICONWARNING, 0, 0);
}

// FALSE keeps the page, with the focus on the field.
BOOL validate_chapters(HWND hPage, PageContext ctx)
{
    HWND e = item(hPage, 1147);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    // With the chapter mode off, or without the field, there is nothing to validate and the page
    // may be left.
    if (!e || !d || !d->bChapterMode) return TRUE;
    WCHAR text[kPageTextCch] = {};
    GetWindowTextW(e, text, int(kPageTextCch));
    if (!text[0]) {
        // An empty field is refused here, before the parser runs, because chapter mode needs at
        // least one page.
        MyMessageBox(hPage, 1, 3, 120, MB_ICONWARNING, 0, 0);
        return FALSE;
    }
    const UiDeviceModel* m = model();
    const DWORD maxPage = m && m->nChapterMax > 0 ? DWORD(m->nChapterMax) : 9999;
    // The parser's limits are shared with other users of page ranges. They are saved, replaced for
    // this one call and put back before any message box opens, so no path leaves the chapter
    // limits in force.
    const DWORD saveMaxPage = GetMaxPageNumber(), saveMaxTotal = GetMaxPageTotal();
    SetPageRangeLimits(maxPage, DWORD(chapter_max_count()));
    LPWSTR overlap = nullptr;
    const LONG r = NormalizePageRanges(text, &overlap);
    SetPageRangeLimits(saveMaxPage, saveMaxTotal);
    BOOL ok = TRUE;
    switch (r) {
    // The normalised ranges go back into the edit, which is where ValidateLayoutPage later reads
    // the text it stores.
    case PR_OK: SetWindowTextW(e, text); break;
    case PR_CONFLICT:
        // The overlapping part is shown to the user; an empty text stands in when the parser
        // returned none.
        MyMessageBoxStr(hPage, 1, 230, 0, MB_ICONWARNING, overlap ? overlap : u"", nullptr);
        ok = FALSE;
        break;
    case PR_PAGE_TOO_HIGH: chapter_message(hPage, 235, LONG(maxPage)); ok = FALSE; break;
    case PR_ZERO_PAGE: case PR_EMPTY_NUMBER: case PR_BAD_CHAR: case PR_BAD_COMMA: case PR_BAD_DASH:
        MyMessageBox(hPage, 1, 232, 0, MB_ICONWARNING, 0, 0);
        ok = FALSE;
        break;
    case PR_TOO_MANY_PAGES: chapter_message(hPage, 234, chapter_max_count()); ok = FALSE; break;
    default: break;   // the parser itself failed: the text stays as typed
    }
    // The parser allocates this text and the caller owns it. It is freed after the message that
    // uses it, whatever the result was.
    if (overlap) GlobalFree(overlap);
    return ok;
}

int digit_count(LONG v)
{
    // Starts at 1, so 0 counts as one digit; 9999 is divided three times and gives 4.
    int n = 1;
    for (; v >= 10; v /= 10) ++n;
    return n;
}

}  // namespace

BOOL LimitChapterText(HWND e)
{
    // The whole text is read, whatever its length, so that a paste is cut as well as typing is.
    const int cch = GetWindowTextLengthW(e);
    if (cch <= 0) return FALSE;
    std::vector<WCHAR> text(size_t(cch) + 1);
    GetWindowTextW(e, text.data(), cch + 1);
    // Two bytes for each character plus room for the terminator, enough for a double-byte code
    // page.
    std::vector<char> ansi(size_t(cch) * 2 + 2);
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), -1, ansi.data(), int(ansi.size()), nullptr, nullptr);
    // The count includes the terminator, so n - 1 is the byte length. 511 bytes pass unchanged;
    // 512 go on to be cut.
    if (n <= 0 || n - 1 < 512) return FALSE;
    DWORD selStart = 0, selEnd = 0;
    // Setting the text moves the caret, so the selection is kept here and restored below.
    SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    // Walk the characters so that the cut never falls inside a double-byte one.
    int cut = 0;
    while (cut < 511) {
        const int w = IsDBCSLeadByte(BYTE(ansi[size_t(cut)])) ? 2 : 1;
        // With cut at 510 and a lead byte there, the character would end at 512, so the text stops
        // at 510 bytes. A single byte at 510 still fits and gives 511.
        if (cut + w > 511) break;
        cut += w;
    }
    ansi[size_t(cut)] = 0;
    WCHAR back[512] = {};
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), -1, back, 512);
    // An empty result means that the conversion failed, and the edit is then left as it is rather
    // than emptied.
    if (back[0]) {
        SetWindowTextW(e, back);
        const DWORD len = DWORD(lstrlenW(back));
        // Both ends are limited to the new length, so a caret that stood in the removed part ends
        // up behind the last character.
        SendMessageW(e, EM_SETSEL, WPARAM(selStart < len ? selStart : len), LPARAM(selEnd < len ? selEnd : len));
    }
    return TRUE;
}

// Sorts first by notification code and then by control. A result of 1 means handled, while 0
// passes the command on.
INT_PTR OnLayoutCommand(HWND hPage, WPARAM wParam, LPARAM)
{
    const PageContext ctx = GetPageContext(hPage);
    if (!ctx) return 0;
    const int id = LOWORD(wParam);
    switch (HIWORD(wParam)) {
    case BN_CLICKED:
        switch (id) {
        case 1032: ResetLayoutToDefault(hPage, ctx); return 1;
        case 1133: case 1134: UpdateLayoutControls(hPage, ctx); return 1;
        case 1124: on_style(hPage, ctx); return 1;
        case 1052: case 1128: case 1204: case 1212: case 2307: case 3737: on_dialog_button(hPage, ctx, id); return 1;
        case 1779: on_nup_check(hPage, ctx); return 1;
        case 1296: on_combination_check(hPage, ctx); return 1;
        case 1230: case 2306: on_finish_check(hPage, ctx, id); return 1;
        case 1288: case 1289: case 1290: case 1291: case 1294: on_plain_check(hPage, ctx, id); return 1;
        case 3150: on_default_paper(hPage, ctx); return 1;
        default: return 0;
        }
    // Windows sends this for a choice made by the user and not for a selection set by the program,
    // so handlers can reselect an entry without calling themselves again.
    case CBN_SELENDOK:
        switch (id) {
        case 1025: on_nup_combo(hPage, ctx); return 1;
        case 1031: on_combination_combo(hPage, ctx); return 1;
        case 1286: on_duplex_combo(hPage, ctx); return 1;
        case 1046: on_binding_combo(hPage, ctx); return 1;
        default: return 0;
        }
    case CBN_CLOSEUP:
        if (id != 1286) return 0;
        // Closing the duplex list removes the item tip window, which would otherwise remain after
        // its list is gone.
        DestroyItemTipWnd(ctx);
        return 1;
    case EN_UPDATE:
        if (id != 1147) return 0;
        on_chapter_update(hPage, ctx);
        return 1;
    default: return 0;
    }
}

// Copies the page's defaults group by group, mostly limited to controls the page has, so settings
// without a control keep their values. Each real change is noted in any, and the finishing
// adjustments, the check and the change notice run once at the end.
void ResetLayoutToDefault(HWND hPage, PageContext ctx)
{
    OEMDEV* w = GetSheetDocDMode(ctx);
    const OEMDEV* dp = GetSheetDefaultDMode(ctx);
    if (!w || !dp) return;
    const OEMDEV& d = *dp;
    if (HWND b = item(hPage, 1032)) SetFocus(b);
    const bool myTab = item(hPage, 1040) != nullptr;
    bool any = false;
    // Fields of the packed block are copied by value.
#define COPY(field, value)                     \
    do {                                       \
        const auto v_ = (value);               \
        if (w->field != v_) any = true;        \
        w->field = v_;                         \
    } while (false)
    // If the N-up box already matches its default, just the combo's code is reset; if the box
    // differs, box, code and page count are reset together.
    if (d.bNup == w->bNup && d.nNup != w->nNup && item(hPage, 1025)) {
        COPY(nNup, d.nNup);
        COPY(byNupPages, d.byNupPages);
        SelectNupCombo(hPage, ctx);
    } else if (d.bNup != w->bNup && item(hPage, 1779)) {
        COPY(bNup, d.bNup);
        SelectLayoutCheck(hPage, 1779, w->bNup);
        COPY(nNup, d.nNup);
        COPY(byNupPages, d.byNupPages);
        SelectNupCombo(hPage, ctx);
    }
    // The output paper size goes back along with the setting only where the page carries control
    // 1040.
    const auto with_output = [&]() {
        if (myTab) COPY(nOutPaperSize, d.nOutPaperSize);
    };
    if (item(hPage, 1296) && d.bLayout != w->bLayout) {
        COPY(bLayout, d.bLayout);
        SelectLayoutCheck(hPage, 1296, w->bLayout);
        with_output();
    }
    // The default mode is written and adjusted first, and the outcome is compared with the old
    // mode. If the adjustment leads back to the old value, nothing counts as changed. It follows
    // the N-up and combination fields because it adjusts against them.
    const BYTE mode = w->nLayoutMode;
    w->nLayoutMode = d.nLayoutMode;
    dmode::AdjustLayoutMode(catalog(), w);
    if (w->nLayoutMode != mode) {
        any = true;
        if (item(hPage, 1031)) refill_combination(hPage, ctx);
    }
    if (item(hPage, 1286) && d.nDuplex != w->nDuplex) {
        COPY(nDuplex, d.nDuplex);
        SelectDoubleSidesCombo(hPage, ctx);
        with_output();
    }
    if (item(hPage, 1230) && d.bMusenToji != w->bMusenToji) {
        COPY(bMusenToji, d.bMusenToji);
        SelectLayoutCheck(hPage, 1230, w->bMusenToji);
        with_output();
    }
    if (item(hPage, 1288) && d.bBinding != w->bBinding) {
        COPY(bBinding, d.bBinding);
        SelectLayoutCheck(hPage, 1288, w->bBinding);
    }
    // The same pattern for the binding edge, placed after duplex and adhesive binding so that the
    // adjustment sees their default values.
    const BYTE binding = w->nBinding;
    w->nBinding = d.nBinding;
    dmode::AdjustBindingPosition(catalog(), w);
    if (w->nBinding != binding) {
        any = true;
        if (item(hPage, 1046)) refill_binding(hPage, ctx);
    }
    for (int id : {1289, 1290, 1291})
        if (item(hPage, id)) {
            BYTE* f = check_field(w, id);
            const BYTE* g = check_field(const_cast<OEMDEV*>(&d), id);
            if (*f != *g) {
                *f = *g;
                any = true;
                SelectLayoutCheck(hPage, id, *f);
            }
        }
    COPY(byBindingUnit, d.byBindingUnit);
    COPY(byImageShiftUnit, d.byImageShiftUnit);
    if (item(hPage, 1294) && d.bChapterMode != w->bChapterMode) {
        COPY(bChapterMode, d.bChapterMode);
        SelectLayoutCheck(hPage, 1294, w->bChapterMode);
    }
    if (HWND e = item(hPage, 1147)) {
        WCHAR text[512] = {};
        GetWindowTextW(e, text, 512);
        // Bytes behind the terminator can differ while the visible text is equal, so the text
        // counts as changed only when the string comparison differs as well.
        if (std::memcmp(text, d.szChapterPage, sizeof(WCHAR) * 511) != 0 && lstrcmpW(text, d.szChapterPage) != 0) {
            std::memset(w->szChapterPage, 0, sizeof w->szChapterPage);
            // At most 511 characters are copied into the cleared field, so the last of its 512
            // places stays zero.
            for (int i = 0; i < 511 && d.szChapterPage[i]; ++i) w->szChapterPage[i] = d.szChapterPage[i];
            SetWindowTextW(e, w->szChapterPage);
            any = true;
        }
    }
    if (item(hPage, 2306) && d.bTABImageShift != w->bTABImageShift) {
        COPY(bTABImageShift, d.bTABImageShift);
        SelectLayoutCheck(hPage, 2306, w->bTABImageShift);
    }
    if (item(hPage, 1025)) {
        COPY(byNupPages, d.byNupPages);
        SelectNupCombo(hPage, ctx);
        COPY(byBookletOrder, BYTE(1));
        COPY(bNupBorder, BYTE(0));
        // Written without COPY, so a different poster border alone does not mark the page as
        // changed.
        w->bPosterBorder = d.bPosterBorder;
    }
    if (any) {
        const dmode::PaperCatalog& cat = catalog();
        // Staple and punch are adjusted before the check so that it sees valid positions, and
        // again after it so that they fit the block as the check left it.
        dmode::AdjustStapleMode(cat, w);
        dmode::AdjustPunchSetting(cat, w);
        run_check(hPage, 0);
        dmode::AdjustStapleMode(cat, w);
        dmode::AdjustPunchSetting(cat, w);
        hint(hPage, ctx);
        changed(hPage, ctx);
        if (MyTabContext* t = GetMyTabContext(hPage, ctx)) t->bChanged = 1;
    }
    tail(hPage, ctx);
#undef COPY
}

// Brings the controls up to date in a fixed order: correct the block, fill the lists, select the
// entries, then enable the controls. Selecting before filling would look for entries in an old
// list.
void OnLayoutSetActive(HWND hPage, PageContext ctx)
{
    if (HWND sheet = GetParent(hPage)) {
        const auto tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        if (tab) PostMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), 1);
    }
    OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = model();
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!d) return;
    if (IsMyTabEnabled(hPage)) {
        RefreshPageOnActivate(hPage, ctx, LAYOUT_PAGE_ID, 0, 1, 63);
    } else {
        run_check(hPage, 0);
        // Each correction below reports by a non-zero result that it altered the block; this
        // passes it on by marking the sheet as changed and dropping the easy set selection.
        const auto note = [&](LONG r) {
            if (!r) return;
            if (HWND sheet = GetParent(hPage)) SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(hPage), 0);
            ClearEasySetSelection(hPage, d);
        };
        note(ResetUnsupportedNup(ctx));
        note(ResetUnsupportedDuplex(ctx));
        note(AdjustPageBindingPosition(ctx));
        note(dmode::AdjustPageLayout(d));
        note(dmode::AdjustBookletOrder(d));
        note(dmode::AdjustLayoutMode(catalog(), d));
        // The second run sees the block after the corrections, so the hint area below matches the
        // final settings.
        run_check(hPage, 0);
        hint(hPage, ctx);
    }
    const auto* host = w ? static_cast<const MyTabContext*>(w->pMyTabContext) : nullptr;
    // While the host reports itself busy, three combos are not refilled, the chapter text is not
    // replaced and the item tips are not installed. Selections and enabling are still updated.
    const bool busy = host && (host->dwFlags & MYTAB_FLAG_BUSY);
    if (!busy) {
        FillNupCombo(hPage, ctx);
        FillDoubleSidesCombo(hPage, ctx);
        FillBindingEdgeCombo(hPage, ctx);
    }
    FillCombinationCombo(hPage, ctx);
    const LONG n = m && m->nChapterMaxCnt >= 31 && m->nChapterMaxCnt <= 99 ? m->nChapterMaxCnt : 30;
    const LONG digits = digit_count(m && m->nChapterMax > 0 ? m->nChapterMax : 0);
    // Leaves room for n separators and n + 1 numbers of full width. With n = 30 and a highest page
    // of 9999 that is 30 + 4 * 31 = 154 characters.
    SendDlgItemMessageW(hPage, 1147, EM_LIMITTEXT, WPARAM(n + digits * (n + 1)), 0);
    SelectLayoutCheck(hPage, 1779, d->bNup);
    SelectNupCombo(hPage, ctx);
    SelectLayoutCheck(hPage, 1296, d->bLayout);
    SelectCombinationCombo(hPage, ctx);
    SelectDoubleSidesCombo(hPage, ctx);
    SelectLayoutCheck(hPage, 1230, d->bMusenToji);
    SelectBindingEdgeCombo(hPage, ctx);
    select_checks(hPage, *d, {1288, 1289, 1290, 1291, 1294});
    if (!busy && item(hPage, 1147)) SetDlgItemTextW(hPage, 1147, d->szChapterPage);
    SelectLayoutCheck(hPage, 2306, d->bTABImageShift);
    if (m && m->bPrintPositionDepend)
        if (HWND c = item(hPage, 1204)) EnableWndIfVisible(c, !IsPrintPositionOff(LimitContextOf(ctx)));
    UpdateLayoutControls(hPage, ctx);
    if (busy) return;
    if (IsMyTabActive(ctx))
        InitPagePaperItemTips(hPage, ctx);
    else
        InstallLayoutItemTips(hPage, ctx);
}

// Derives the fields from the user's settings without reading a control, so the block must be
// complete when it is called.
void SetLayoutRenderFields(OEMDEV* d)
{
    if (!d) return;
    const UiDeviceModel* m = model();
    // Neutral values are set first, so nothing derived for an earlier layout remains when neither
    // booklet nor poster applies.
    d->bNupBorder = 0;
    d->byNupPages = 1;
    d->byBookletOrder = 1;
    d->bPosterBorder = 0;
    if (d->bNup && d->nNup >= 1 && d->nNup <= 6) d->bNupBorder = d->bNupBorder_ui ? 1 : 0;
    // Comes after the plain N-up case and overrides it: a booklet uses its own border flag and
    // order, and a page count of 0.
    if (IsLayoutBooklet(m, *d)) {
        d->byNupPages = 0;
        d->byBookletOrder = d->nBookletOrder;
        d->bNupBorder = d->bBookletBorder ? 1 : 0;
    }
    // The poster case is last and decides the borders. With nNup 8 and a margin line chosen,
    // bPosterBorder becomes 1 and bNupBorder 2; without the line both are 0.
    if (d->bNup && d->nNup >= 7 && d->nNup <= 9) {
        const bool lines = d->nPosterMarginLine != 0;
        d->bPosterBorder = lines ? 1 : 0;
        d->bNupBorder = lines ? 2 : 0;
    }
}

BOOL ValidateLayoutPage(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return FALSE;
    // Holds the id of the first control that failed, with 0 for none. Later steps are skipped once
    // it is set, so the focus goes to the first problem.
    int failed = 0;
    read_check(hPage, 1779, &d->bNup);
    if (!read_nup(hPage, d)) failed = 1025;
    if (!failed) read_check(hPage, 1296, &d->bLayout);
    if (!failed && !read_combination(hPage, d)) failed = 1031;
    // Duplex is read before binding because read_binding judges a missing choice by the new duplex
    // value.
    if (!failed && !read_duplex(hPage, ctx, d)) failed = 1286;
    if (!failed && !read_binding(hPage, d)) failed = 1046;
    if (!failed) {
        for (int id : {1288, 1289, 1290, 1294, 1291}) read_check(hPage, id, check_field(d, id));
        if (!validate_chapters(hPage, ctx)) failed = 1147;
    }
    if (failed) {
        // Posted rather than sent, so the focus moves after the refused page change has been dealt
        // with.
        if (HWND c = item(hPage, failed)) PostMessageW(hPage, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(c), 1);
        SetPageMsgResult(hPage, ctx);
        return TRUE;
    }
    // Read after validate_chapters, which may have replaced the typed text with its normalised
    // form. Clearing the field first removes the tail of a longer earlier text.
    if (HWND e = item(hPage, 1147)) {
        std::memset(d->szChapterPage, 0, sizeof d->szChapterPage);
        GetWindowTextW(e, d->szChapterPage, 512);
    }
    // Last of the writes, since it works from the N-up, duplex and border settings gathered above.
    SetLayoutRenderFields(d);
    // The item tips are released only when the page is really left; after a refusal the page stays
    // and keeps them.
    if (SheetWorkArea* w = GetSheetWorkArea(ctx)) ReleaseItemTipCtrls(&w->itemTips, hPage);
    return FALSE;
}
