// The Basics page's WM_COMMAND handlers: each saves what its control edits, reads the control, and
// ends in the frame's change sequence; the buttons open their dialogs with the preview frozen.
#include <cstddef>
#include <cstring>

#include "dproc/frame/combos/combo_hook.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/model/devicemodel/model_lookups.h"
#include "common/builtin_defaults.h"
#include "common/ui_device_model.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "dproc/model/devmode/paper_custom.h"
#include "dproc/model/devmode/paper_lists.h"
#include "dproc/model/devmode/paper_output.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_help.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/dialogs/paper/default_paper_dlg.h"
#include "dproc/frame/pageparts/page_adjust.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/frame/pageparts/sheet_paper_lists.h"
#include "dproc/pages/basics/basics_page.h"
#include "dproc/services/sheet/paper_change_record.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/services/sheet/page_services.h"
#include "dproc/dialogs/paper/entry_combos.h"
#include "dproc/dialogs/paper/entry_name_select.h"
#include "dproc/stores/papers/entry_papers.h"
#include "dproc/stores/papers/paper_profiles.h"
#include "dproc/dialogs/paper/profile_combos.h"
#include "dproc/rules/postcard/postcard_check.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/dialogs/paper/profile_select.h"
#include "dproc/dialogs/security/middle_server_dlg.h"
#include "dproc/services/webservice/sheet_start.h"
#include "dproc/dialogs/security/user_setting_dlgs.h"
#include "dproc/dialogs/paper/user_paper_dlg.h"

using namespace paperdlg;
using profilelist::PaperProfileSelectDlgProc;

namespace {

// Names a field by offset and size within OEMDEV. The spans handed to a change are the bytes that
// go back when it is undone, so a handler must list each field that has to return with its
// control.
#define SPAN(field) PageChange::Span{offsetof(OEMDEV, field), sizeof(OEMDEV::field)}

const UiDeviceModel* model() { return pUiDeviceModel; }
HWND item(HWND h, int id) { return GetDlgItem(h, id); }
HWND tip() { return GetDocPageTipWnd(BASICS_PAGE_ID); }

void begin(PageChange* pc, HWND hPage, PageContext ctx, WORD id, std::initializer_list<PageChange::Span> spans)
{
    BeginPageChange(pc, hPage, ctx, BASICS_PAGE_ID, id, spans);
    pc->pfnRefresh = UpdateBasicsControls;
}

// The high bit of GetKeyState is set while the key is held down.
bool enter_down() { return (GetKeyState(VK_RETURN) & 0x8000) != 0; }

// The second of the two notifications one Enter press sends: true for that one.
bool duplicate_enter(BOOL* toggle)
{
    if (!enter_down()) return false;
    // While Enter is down each call flips the toggle: the first call returns false and sets it,
    // the second returns true and clears it again. A choice made without Enter returns earlier and
    // leaves the toggle alone.
    const bool second = *toggle != FALSE;
    *toggle = !*toggle;
    return second;
}

// Reports the change and also drops the selected preset, since the settings no longer match it.
// Call NotifyPageChanged alone where the preset should stay selected.
void changed(HWND hPage, PageContext ctx)
{
    NotifyPageChanged(hPage, ctx);
    ClearEasySetSelection(hPage, GetSheetDocDMode(ctx));
}

BOOL checked(HWND hPage, int id) { return IsDlgButtonChecked(hPage, id) == BST_CHECKED; }

LONG run_check(HWND hPage, WORD id, LONG repaint = 0)
{
    return DoConstraintsEx(FALSE, hPage, tip(), id, -1, nullptr, repaint);
}

// The automatic zoom follows the paper: the block first, so that a page without the zoom field (the
// host's) keeps it too, then the field.
void auto_zoom_follows(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d || !d->bScaleAuto) return;
    const LONG z = GetAutoZoomValue(ctx);
    // Zero or less means there is no usable zoom, and an equal value is left alone so that the
    // edit field isn't rewritten for nothing.
    if (z <= 0 || z == d->nScale) return;
    // Writing the field sends EN_CHANGE, which runs ReadBasicsZoom. With the block already holding
    // the value, that call finds no difference and reports no second change.
    d->nScale = SHORT(z);
    if (item(hPage, 1033)) SetDlgItemInt(hPage, 1033, UINT(z), TRUE);
}

// The size of a device paper or custom entry into sizServerPaper (0.1 mm).
void set_server_paper(PageContext ctx, const dmode::PaperListEntry* e)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const dmode::SheetPaperLists* lists = GetSheetPaperLists(ctx);
    if (!d || !e) return;
    const LONG v = e->nValue;
    // Rows with this bit carry their size themselves, already in the unit of sizServerPaper.
    if (v & 0x1000) {
        d->sizServerPaper.cx = SHORT(e->nWidth);
        d->sizServerPaper.cy = SHORT(e->nLength);
    } else if (v >= 512 && v <= 541 && lists) {
        const auto& rec = lists->record;
        const UINT n = sizeof rec.entries / sizeof rec.entries[0];
        const bool user = model() && model()->bSetCustomPaper_Device;
        for (UINT i = 0; i < n; ++i) {
            const bool custom = i < UINT(rec.nCustom);
            // The first nCustom entries are searched on every model, the rest only where the
            // device model allows its custom papers to be set. An entry's id must match the chosen
            // value exactly.
            if ((custom || user) && rec.entries[i].nId == v) {
                // The record counts in a unit 100 times finer: 210000 becomes 2100, which is 210.0
                // mm.
                d->sizServerPaper.cx = SHORT(rec.entries[i].nWidth / 100);
                d->sizServerPaper.cy = SHORT(rec.entries[i].nLength / 100);
                return;
            }
        }
        // A paper the printer reported that the record does not hold (the user papers of the record are the
        // dialog's own on some models, yet the list still offers the printer's) brings its size in its row;
        // without it the job would keep the size of the paper chosen before.
        if (e->nWidth > 0 && e->nLength > 0) {
            d->sizServerPaper.cx = SHORT(e->nWidth);
            d->sizServerPaper.cy = SHORT(e->nLength);
        }
    }
}

// The chosen document or output paper into the block and the public DEVMODE.
void read_paper(HWND hPage, PageContext ctx, bool output, const dmode::PaperListEntry* e)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    DEVMODEW* pub = GetSheetDMode(ctx);
    if (!d || !e) return;
    // This must come before the paper id is overwritten below, because it records the block as it
    // was before the choice.
    if (SheetWorkArea* w = GetSheetWorkArea(ctx)) pages::RecordPaperChange(&w->paperBefore, output ? 1040 : 1000, *d);
    if (output) {
        // The output paper stays in the private block; the public DEVMODE and sizServerPaper
        // follow the document paper only.
        d->nOutPaperSize = SHORT(e->nValue);
    } else {
        d->nPaperSize = SHORT(e->nValue);
        if (pub) {
            pub->dmPaperSize = SHORT(e->nValue);
            // 256 is the user-defined size, the one paper whose length and width have to travel in
            // the public DEVMODE with their field bits set.
            if (e->nValue == 256) {
                pub->dmPaperLength = d->sizInUserDefPaperMM.cy;
                pub->dmPaperWidth = d->sizInUserDefPaperMM.cx;
                pub->dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
            } else {
                pub->dmPaperLength = pub->dmPaperWidth = 0;
                // With the length and width bits cleared, an application goes by dmPaperSize and
                // not by the measurements of an earlier user-defined paper.
                pub->dmFields = (pub->dmFields | DM_PAPERSIZE) & ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
            }
        }
        set_server_paper(ctx, e);
    }
    UpdatePaperSizeFields(hPage, ctx);
}

void reselect_paper(HWND hPage, PageContext ctx) { SelectBasicsPaperSize(hPage, ctx, 1000); }
void reselect_out_paper(HWND hPage, PageContext ctx) { SelectBasicsPaperSize(hPage, ctx, 1040); }

void run_normalisers(HWND hPage, PageContext ctx, bool notifyEach)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    const dmode::PaperCatalog& cat = dmode::ProcessPaperCatalog();
    // The initialiser runs all four adjustments in the order written before the loop looks at a
    // result, so every notification below describes a block that has been through the whole set.
    const LONG r[] = {AdjustPageBindingPosition(ctx), dmode::AdjustPageLayout(d), dmode::AdjustBookletOrder(d),
                      dmode::AdjustLayoutMode(cat, d)};
    for (LONG x : r)
        if (x && notifyEach) {
            changed(hPage, ctx);
            InvalidatePreview(hPage);
        }
}

// Stores the orientation in the private block and the public DEVMODE, then lets the dependent
// settings follow it. The pending slot holds the old value from before the write until
// EndPageChange returns, so it has to be cleared on every path after this point.
void on_orientation(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!d || !w) return;
    PageChange pc;
    // Either radio button can bring us here, so the change is opened under the id of the one that
    // is now checked.
    begin(&pc, hPage, ctx, WORD(checked(hPage, 1020) ? 1020 : 1023), {SPAN(nOrientation)});
    pc.pfnReselect = SelectBasicsOrientation;
    const BYTE before = d->nOrientation;
    auto& slot = w->paperPending.aSlots[0];
    slot.bSet = 1;
    slot.abValue[0] = before;
    d->nOrientation = checked(hPage, 1020) ? 1 : 2;
    if (DEVMODEW* pub = GetSheetDMode(ctx)) pub->dmOrientation = d->nOrientation;
    if (d->nOrientation != before) {
        run_normalisers(hPage, ctx, true);
        UpdateBasicsControls(hPage, ctx);
    }
    EndPageChange(&pc);
    slot.bSet = 0;
    // The orientation is compared again after EndPageChange, so the settings that depend on it are
    // adjusted only when the new value still stands.
    if (d->nOrientation != before) {
        LONG any = 0;
        const dmode::PaperCatalog& cat = dmode::ProcessPaperCatalog();
        any |= AdjustPageBindingPosition(ctx);
        any |= dmode::AdjustPageLayout(d);
        any |= dmode::AdjustBookletOrder(d);
        any |= dmode::AdjustLayoutMode(cat, d);
        if (any) changed(hPage, ctx);
    }
    if (HWND pic = item(hPage, 1211)) InvalidateRect(pic, nullptr, TRUE);
}

// The user size a confirmed dialog left, in the unit the model stores the inch field in.
void fit_inch_size(PageContext ctx, bool output)
{
    // Brings the inch size in line with the millimetre size of the same paper, which is only read
    // here. The limits come from the paper catalogue and are in the same unit as the millimetre
    // size.
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    SIZE32 mn{}, mx{};
    dmode::GetCustomPaperLimits(dmode::ProcessPaperCatalog(), &mn, &mx);
    const BOOL mfp = model() && model()->bPaperFigureMFP;
    if (output) {
        const SIZE16 mm = d->sizOutUserDefPaperMM;
        SIZE32 in = d->sizOutUserDefPaperIN;
        FitUserPaperInches(mm, &in, mfp, mn, mx);
        d->sizOutUserDefPaperIN = in;
    } else {
        const SIZE16 mm = d->sizInUserDefPaperMM;
        SIZE32 in = d->sizInUserDefPaperIN;
        FitUserPaperInches(mm, &in, mfp, mn, mx);
        d->sizInUserDefPaperIN = in;
    }
}

// Document size (1000) and output size (1040).
void on_paper(HWND hPage, PageContext ctx, bool output)
{
    // Runs in three stages: open the change and publish the old id in the pending slot, settle the
    // choice (through the size dialog for 256), then check constraints and refresh what depends on
    // the paper. Each way out after the slot is set must clear it again, or the previews would go
    // on showing the old paper.
    OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const int id = output ? 1040 : 1000;
    const auto* e = static_cast<const dmode::PaperListEntry*>(GetChosenItemData(hPage, id));
    if (!d || !w || !e) return;
    PageChange pc;
    BeginUserPaperChange(&pc, hPage, ctx, output);
    pc.pfnReselect = output ? reselect_out_paper : reselect_paper;
    // The previews keep showing the paper from before the change until it is decided.
    auto& slot = w->paperPending.aSlots[output ? 2 : 1];
    const SHORT before = output ? d->nOutPaperSize : d->nPaperSize;
    slot.bSet = 1;
    std::memcpy(slot.abValue, &before, sizeof before);

    bool ended = false;
    BOOL* toggle = output ? &g_Basics.bEnterOutPaper : &g_Basics.bEnterPaper;
    // The id goes into the block before the check and the dialog, since both work from the block.
    // All ways back therefore have to restore it.
    if (e->nValue == 256) {
        if (output) d->nOutPaperSize = 256;
        else d->nPaperSize = 256;
        // Only marked rows are checked before the dialog opens. A warning here puts the old paper
        // back without asking the user for a size.
        if (e->dwMark && run_check(hPage, WORD(id)) == CHECK_WARNED) {
            RestorePageChange(pc);
            pc.pfnReselect(hPage, ctx);
            ended = true;
        } else if (duplicate_enter(toggle)) {
            // The second notification of the key press that opened the dialog decides nothing: the
            // size stays as the dialog left it.
            RestorePageChange(pc);
            pc.pfnReselect(hPage, ctx);
            if (output) MarkProfileSizeMismatch(d, w->aPaperProfiles);
            slot.bSet = 0;
            return;
        } else {
            BeginUserPaperEntry(ctx, output);
            // The freeze has to bracket the modal dialog exactly: set just before it opens and
            // lifted before its result is looked at, so that the refresh below can draw again.
            SetSheetPreviewFrozen(ctx, TRUE);
            const INT_PTR r = OpenTemplateDialog(hPage, DLG_USER_PAPER, reinterpret_cast<LPARAM>(ctx));
            SetSheetPreviewFrozen(ctx, FALSE);
            if (r == IDOK) {
                // EndUserPaperEntry has already done the check, the restore and the zoom. When it
                // returns FALSE the size was not kept, and the page is filled again from the
                // block.
                if (!EndUserPaperEntry(hPage, ctx, output, IDOK, pc, before)) OnBasicsSetActive(hPage, ctx);
                slot.bSet = 0;
                if (IsEnterKeyAccepted(ctx)) UpdateHintArea(hPage, ctx, BASICS_PAGE_ID, 1);
                UpdateFullBleedState(hPage, ctx, FALSE);
                UpdateZoomForFullBleed(hPage, ctx);
                UpdateBasicsControls(hPage, ctx);
                InvalidatePreview(hPage);
                return;
            }
            // Any result other than IDOK makes this put the old id back, after which the combo is
            // set to match it.
            EndUserPaperEntry(hPage, ctx, output, r, pc, before);
            pc.pfnReselect(hPage, ctx);
            // A cancelled document size is finished here. A cancelled output size goes on, and the
            // row the combo was put back to is read and checked below.
            if (!output) ended = true;
        }
    } else if (!output && e->nValue == before) {
        // Choosing the document paper that is already set changes nothing, so the checks and
        // notifications are skipped. The output paper has no such shortcut.
        slot.bSet = 0;
        return;
    }
    // The output row is fetched again because a cancelled dialog has moved the combo's selection
    // since e was read; e would still be the 256 row.
    if (!ended && (output || e->nValue != 256)) read_paper(hPage, ctx, output, output ? static_cast<const dmode::PaperListEntry*>(GetChosenItemData(hPage, id)) : e);
    if (output) auto_zoom_follows(hPage, ctx);
    if (!output && !ended) {
        CheckPostcardUnitPaper(ctx, w);
    }
    if (!ended) {
        // A refusal or a warning takes back the bytes saved when the change was opened. The combo
        // is then reselected, so that block and control agree again.
        const LONG r = run_check(hPage, WORD(id));
        if (r == CHECK_REFUSED_NO || r == CHECK_WARNED) {
            RestorePageChange(pc);
            run_check(hPage, 0);
            pc.pfnReselect(hPage, ctx);
        }
        if (output) MarkProfileSizeMismatch(d, w->aPaperProfiles);
    }
    slot.bSet = 0;
    if (IsEnterKeyAccepted(ctx)) UpdateHintArea(hPage, ctx, BASICS_PAGE_ID, 1);
    const SHORT after = output ? d->nOutPaperSize : d->nPaperSize;
    if (after != before) {
        // Stapling and punching are adjusted only when the id really differs after the check, not
        // when the choice was taken back.
        const dmode::PaperCatalog& cat = dmode::ProcessPaperCatalog();
        dmode::AdjustStapleMode(cat, d);
        dmode::AdjustPunchSetting(cat, d);
        changed(hPage, ctx);
    }
    // Repeated because the check may have restored the old paper since the zoom was first worked
    // out.
    auto_zoom_follows(hPage, ctx);
    UpdateFullBleedState(hPage, ctx, FALSE);
    UpdateZoomForFullBleed(hPage, ctx);
    UpdateBasicsControls(hPage, ctx);
    InvalidatePreview(hPage);
}

void on_paper_type(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = model();
    const auto* o = static_cast<const OptionItem*>(GetChosenItemData(hPage, 1003));
    // Models with bMediaTypeDetail set leave the block alone here.
    if (!d || !o || (m && m->bMediaTypeDetail)) return;
    PageChange pc;
    // The whole PTInfoEach table is saved with the type, because the write further down can change
    // the row of any one tray.
    begin(&pc, hPage, ctx, 1003, {SPAN(nMediaType), SPAN(PTInfoEach)});
    pc.pfnReselect = SelectPaperTypeCombo;
    d->nMediaType = SHORT(o->value);
    if (DEVMODEW* pub = GetSheetDMode(ctx)) pub->dmMediaType = DWORD(o->value);
    if (m && m->bPaperSourceTraySetting) {
        const int i = pages::FindTrayPTInfo(d->nDefaultSource, *d);
        // The type is also remembered for the current tray, and on_tray reads it back when that
        // tray is chosen again. The test keeps the index within rows 0 to 16 and drops the case
        // where no row is found.
        if (i >= 0 && i < 17) d->PTInfoEach[i].nPaperType2 = d->nMediaType;
    }
    EndPageChange(&pc);
}

void reselect_tray(HWND hPage, PageContext ctx)
{
    SelectBasicsTray(hPage, ctx);
    SelectPaperTypeCombo(hPage, ctx);
}

// Stores the tray and, where types are kept per tray, loads the paper type that belongs to it. The
// type is saved for undo only when the old tray was Auto; for another tray it is found again
// through reselect_tray and the tray's own row.
void on_tray(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const UiDeviceModel* m = model();
    const auto* o = static_cast<const OptionItem*>(GetChosenItemData(hPage, 1006));
    if (!d || !w || !o) return;
    PageChange pc;
    const bool wasAuto = d->nDefaultSource == pages::kAutoTray;
    // The paper type goes back with the tray only when the tray was the Auto tray.
    if (wasAuto) begin(&pc, hPage, ctx, 1006, {SPAN(nDefaultSource), SPAN(nMediaType)});
    else begin(&pc, hPage, ctx, 1006, {SPAN(nDefaultSource)});
    pc.pfnReselect = reselect_tray;
    // Holds the old tray, marked as set, until the change is decided. It is cleared at the end of
    // the function, so don't add a return in between without clearing it.
    w->previewPending.inTray = {1, d->nDefaultSource};
    d->nDefaultSource = SHORT(o->value);
    if (DEVMODEW* pub = GetSheetDMode(ctx)) pub->dmDefaultSource = SHORT(o->value);
    // The Auto tray has no type of its own to load, so the current type stays as it is.
    if (m && !m->bMediaTypeDetail && m->bPaperSourceTraySetting && d->nDefaultSource != pages::kAutoTray) {
        const int i = pages::FindTrayPTInfo(d->nDefaultSource, *d);
        if (i >= 0 && i < 17) d->nMediaType = d->PTInfoEach[i].nPaperType2;
        SelectPaperTypeCombo(hPage, ctx);
    }
    EndPageChange(&pc);
    // Runs after EndPageChange so that the entry papers are tested against the tray that finally
    // stands.
    CheckEntryPaperTrayAvail(w->aEntryPaperNames, d->nDefaultSource, 3014, d->bPerfectBinding, d->nOutputMethod,
                             GetSheetDevOption(ctx));
    w->previewPending.inTray.bSet = 0;
}

void reselect_copies(HWND hPage, PageContext ctx) { SelectBasicsCopies(hPage, ctx); }

void on_copies(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    if (!ReadBasicsCopies(hPage, ctx) && g_Basics.bValidating) return;
    (void)d;
}

void on_zoom_killfocus(HWND hPage, PageContext ctx)
{
    const LONG r = run_check(hPage, 1033, 1206);
    // A refused zoom sends the focus back to the field and skips the refresh, leaving the typed
    // value there for the user to correct.
    if (r == CHECK_REFUSED_NO) {
        FocusDlgItem(hPage, 1033);
        SetPageMsgResult(hPage, ctx);
        return;
    }
    UpdateHintArea(hPage, ctx, BASICS_PAGE_ID, 1);
    UpdateBasicsControls(hPage, ctx);
    InvalidatePreview(hPage);
}

void reselect_zoom_mode(HWND hPage, PageContext ctx) { SelectBasicsZoom(hPage, ctx); }

void on_zoom_mode(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    // The pair shares one handler; the button that is checked now gives the change its id and its
    // hint.
    const WORD id = WORD(checked(hPage, 1227) ? 1227 : 1228);
    PageChange pc;
    begin(&pc, hPage, ctx, id, {SPAN(bScaleAuto)});
    pc.nHintId = id;
    pc.pfnReselect = reselect_zoom_mode;
    const BYTE before = d->bScaleAuto;
    d->bScaleAuto = checked(hPage, 1227) ? 1 : 0;
    EndPageChange(&pc);
    // When the mode is the same as before, the spin range and the field already fit it.
    if (d->bScaleAuto == before) return;
    LONG zmin, zmax;
    GetBasicsZoomRange(&zmin, &zmax);
    // Automatic zoom may fall below the manual minimum, so the spin control's lower end opens to 1
    // for that mode.
    SendDlgItemMessageW(hPage, 1206, UDM_SETRANGE32, WPARAM(d->bScaleAuto ? 1 : zmin), LPARAM(zmax));
    if (d->bScaleAuto) {
        const LONG z = GetAutoZoomValue(ctx);
        // nScale isn't written here: setting the field sends EN_CHANGE, and ReadBasicsZoom stores
        // the number from there.
        if (z > 0) SetDlgItemInt(hPage, 1033, UINT(z), TRUE);
    } else if (d->nScale < zmin || d->nScale > zmax) {
        // Going back to manual, a scale that only the automatic mode could reach is replaced by
        // 100 percent. A scale already in range stays.
        SetDlgItemInt(hPage, 1033, 100, TRUE);
    }
}

void reselect_checks(HWND hPage, PageContext ctx) { SelectBasicsChecks(hPage, ctx); }

// Each check box saves just the one field it edits, then shares the closing steps. A new box needs
// a case here and an entry in OnBasicsCommand's click list; an unknown id returns before anything
// is stored.
void on_check(HWND hPage, PageContext ctx, int id)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!d || !w) return;
    PageChange pc;
    pc.pfnReselect = reselect_checks;
    const BYTE on = checked(hPage, id) ? 1 : 0;
    int picture = 0;
    switch (id) {
    case 1014:
        begin(&pc, hPage, ctx, WORD(id), {SPAN(bCollate)});
        d->bCollate = on;
        picture = 1203;
        break;
    case 1018:
        begin(&pc, hPage, ctx, WORD(id), {SPAN(bJobOffset)});
        d->bJobOffset = on;
        picture = 1145;
        break;
    case 1193:
        begin(&pc, hPage, ctx, WORD(id), {SPAN(bPaperOption1)});
        d->bPaperOption1 = on;
        picture = 1203;
        break;
    case 1194:
        begin(&pc, hPage, ctx, WORD(id), {SPAN(bPaperOption2)});
        d->bPaperOption2 = on;
        picture = 1203;
        break;
    case 2500:
        begin(&pc, hPage, ctx, WORD(id), {SPAN(nFullBleed)});
        // The full bleed boxes share one hint id, so it isn't the control's own id.
        pc.nHintId = 200;
        d->nFullBleed = on;
        break;
    case 3299:
        begin(&pc, hPage, ctx, WORD(id), {SPAN(bFullBleed_PostCard)});
        pc.nHintId = 200;
        CheckPostcardUnitPaper(ctx, w);
        d->bFullBleed_PostCard = on;
        break;
    default:
        return;
    }
    pc.pfnRefresh = UpdateBasicsControls;
    EndPageChange(&pc);
    if (id == 2500) UpdateZoomForFullBleed(hPage, ctx);
    // Zero means the box has no picture. The others are repainted after EndPageChange, so they
    // show the state that was kept.
    if (picture)
        if (HWND pic = item(hPage, picture)) InvalidateRect(pic, nullptr, TRUE);
}

void reselect_output(HWND hPage, PageContext ctx) { SelectBasicsOutputMethod(hPage, ctx); }

// The output method needs input the block lacks: the User Setting dialog asks for it.
bool output_needs_prompt(PageContext ctx, LONG v)
{
    // Without a device model or a settings block nothing is asked for, and the method is accepted
    // as it is.
    const UiDeviceModel* m = model();
    const OEMDEV* d = GetSheetDocDMode(ctx);
    const DevOption* dev = GetSheetDevOption(ctx);
    if (!m || !d) return false;
    switch (v) {
    case 3:
        // An empty print id is enough to ask, whatever the password test would say, and it spares
        // that test.
        if (m->bSecurePrintId == 1 && d->szSecurePrintID[0] == 0) return true;
        // The password test deciphers the stored text and wipes the clear copy at once.
        return dev && dev->nPopupUserSettingDlg != 1 && dev->nSecurePrintModeChoice != 0 &&
               IsSecurePrintInputEmpty(GetSheetPrinter(ctx), dev, d);
    case 7: case 8: case 19: case 20: case 21:
        // These methods ask only while the box number is still empty.
        return m->nBoxSave && d->szBoxNumber[0] == 0;
    case 15: case 16: case 22: case 23: case 24:
        // Here the dialog opens each time the method is chosen, since no stored input is looked
        // at.
        return m->bHDDSave != 0;
    default:
        return false;
    }
}

void on_output_method(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const auto* o = static_cast<const OptionItem*>(GetChosenItemData(hPage, 1138));
    if (!d || !w || !o) return;
    PageChange pc;
    begin(&pc, hPage, ctx, 1138, {SPAN(nOutputMethod)});
    pc.pfnReselect = reselect_output;
    pc.bHint = IsEnterKeyAccepted(ctx);
    const BYTE before = d->nOutputMethod;
    d->nOutputMethod = BYTE(o->value);
    // The order of the three tests matters: duplicate_enter flips its toggle whenever Enter is
    // down, so it must be reached only for a choice that would really open the dialog. Testing it
    // earlier would leave the toggle out of step for the next key press.
    if (ApplyPageChangeResult(&pc, run_check(hPage, 1138)) && output_needs_prompt(ctx, d->nOutputMethod) &&
        !duplicate_enter(&g_Basics.bEnterOutput)) {
        // Bit 8 goes with method 3 and bit 16 with the other prompting methods. They are set only
        // while this dialog is open and taken out again below, whatever its result.
        w->dwUserSettingMode |= d->nOutputMethod == 3 ? 8u : 16u;
        SetSheetPreviewFrozen(ctx, TRUE);
        const INT_PTR r = OpenUserSettingDlg(hPage, ctx);
        SetSheetPreviewFrozen(ctx, FALSE);
        if (r == IDOK) {
            changed(hPage, ctx);
        } else {
            // Closing the dialog without OK drops the new method, since the input it needs was not
            // given.
            d->nOutputMethod = before;
            SelectBasicsOutputMethod(hPage, ctx);
        }
        w->dwUserSettingMode &= ~(8u | 16u);
    }
    // By now the method may be the new one or the old one, so the entry papers are tested against
    // whichever the block holds.
    CheckEntryPaperTrayAvail(w->aEntryPaperNames, d->nDefaultSource, 3014, d->bPerfectBinding, d->nOutputMethod,
                             GetSheetDevOption(ctx));
    if (d->nOutputMethod != before) changed(hPage, ctx);
    UpdateBasicsControls(hPage, ctx);
    InvalidatePreview(hPage);
}

void on_user_setting(HWND hPage, PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    SetSheetPreviewFrozen(ctx, TRUE);
    const INT_PTR r = OpenUserSettingDlg(hPage, ctx);
    SetSheetPreviewFrozen(ctx, FALSE);
    if (r == IDOK) changed(hPage, ctx);
    // Both mode bits are cleared after any result, so that a mode left set can't affect the next
    // opening.
    if (w) w->dwUserSettingMode &= ~(8u | 16u);
    UpdateBasicsControls(hPage, ctx);
    InvalidatePreview(hPage);
}

void on_authentication(HWND hPage, PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    DevOption* dev = GetSheetDevOption(ctx);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!w || !dev || !d) return;
    auto* com = static_cast<TRLSCom*>(w->pTRLSCom);
    // The authentication state is refreshed first, because the choice between the two dialogs
    // below depends on the device option.
    RefreshBasicsAuthentication(hPage, ctx);
    if (!IsDevAuthInterServer(dev->dwDeviceOptionIndex, nullptr)) {
        // The item tips are released for as long as the dialog is open and installed again after
        // it, on OK and on cancel alike.
        ReleaseItemTipCtrls(&w->itemTips, hPage);
        SetSheetPreviewFrozen(ctx, TRUE);
        const INT_PTR r = OpenTemplateDialog(hPage, 2171, reinterpret_cast<LPARAM>(ctx));
        SetSheetPreviewFrozen(ctx, FALSE);
        if (r == IDOK) {
            // Only the notification is sent, not changed(), so signing in leaves the selected
            // preset alone.
            NotifyPageChanged(hPage, ctx);
            UpdateBasicsControls(hPage, ctx);
        }
        InvalidatePreview(hPage);
        InstallBasicsItemTips(hPage, ctx);
    } else if (DoMiddleServerAuthenticDlg(ctx, hPage, d, dev, GetSheetPrinter(ctx), com, w) == 1) {
        NotifyPageChanged(hPage, ctx);
        UpdateBasicsControls(hPage, ctx);
        InvalidatePreview(hPage);
    }
}

// The buttons whose dialogs may change what the page shows: the page is filled again afterwards.
void on_refill_dialog(HWND hPage, PageContext ctx, int button)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    // Dialog 1287 works on the tray's paper type: it is put there before the dialog opens and
    // taken back only after OK. The two calls must stay on either side of the dialog.
    if (button == 1287) PutPaperTypeInTray(ctx);
    if (button == 3150) BeginDefaultPaperType(ctx, DEFAULT_PAPER_FROM_BASICS);
    // Only these two buttons freeze the preview here; the same flag lifts the freeze below, so the
    // calls stay paired.
    const bool freeze = button == 1287 || button == 1898;
    if (freeze) SetSheetPreviewFrozen(ctx, TRUE);
    INT_PTR r = IDCANCEL;
    switch (button) {
    case 1287: r = OpenTemplateDialog(hPage, 130, reinterpret_cast<LPARAM>(ctx)); break;
    case 1898: r = OpenTemplateDialog(hPage, 164, reinterpret_cast<LPARAM>(ctx)); break;
    case 3150: r = OpenDefaultPaperSettingDlg(hPage, ctx); break;
    case 3051: r = OpenTemplateDialog(hPage, 217, reinterpret_cast<LPARAM>(ctx)); break;
    default: break;
    }
    if (freeze) SetSheetPreviewFrozen(ctx, FALSE);
    if (button == 1287 && r == IDOK) TakePaperTypeFromTray(ctx);
    // Unlike the tray type above, this bracket is closed for every result and is handed the result
    // itself.
    if (button == 3150) EndDefaultPaperType(ctx, DEFAULT_PAPER_FROM_BASICS, r);
    if (r == IDOK) {
        if (button == 1287 || button == 3150) SelectPaperTypeCombo(hPage, ctx);
        changed(hPage, ctx);
    }
    // The page is filled again even after a cancel, because the dialogs may have altered lists
    // that the page shows.
    OnBasicsSetActive(hPage, ctx);
    UpdateBasicsControls(hPage, ctx);
}

void on_entry_name_select(HWND hPage, PageContext ctx)
{
    const UiDeviceModel* m = model();
    OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!d || !w) return;
    if (m && m->nEntryPaperType == 1) {
        // Brings the main combo's current choice into the block before the dialog opens on the
        // same context.
        GetMainEntryPaperSel(hPage, ctx);
        const INT_PTR r = MyDialogBox(g_Framework.hDlgRes, hPage, DLG_ENTRY_NAME_SELECT, EntryNameSelectDlgProc,
                                      reinterpret_cast<LPARAM>(ctx));
        // After a cancel only the name combo is rebuilt and set to the stored name; the full page
        // refill at the end is skipped.
        if (r == IDCANCEL) {
            CheckEntryPaperTrayAvail(w->aEntryPaperNames, d->nDefaultSource, 3014, d->bPerfectBinding,
                                     d->nOutputMethod, GetSheetDevOption(ctx));
            FillEntryPaperNameCombo(hPage, ctx, 3014);
            SelectEntryNameCombo(hPage, 3014, &d->TrayEntryNameSetInfo.InTaryEntryName);
            return;
        }
    } else {
        MyDialogBox(g_Framework.hDlgRes, hPage, DLG_ENTRY_NAME_SELECT, PaperProfileSelectDlgProc,
                    reinterpret_cast<LPARAM>(ctx));
    }
    OnBasicsSetActive(hPage, ctx);
}

void reselect_entry(HWND hPage, PageContext ctx)
{
    if (const OEMDEV* d = GetSheetDocDMode(ctx)) SelectEntryNameCombo(hPage, 3014, &d->TrayEntryNameSetInfo.InTaryEntryName);
}

void on_entry_name(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    PageChange pc;
    begin(&pc, hPage, ctx, 3014, {SPAN(TrayEntryNameSetInfo.InTaryEntryName)});
    pc.pfnReselect = reselect_entry;
    pc.bHint = FALSE;
    // With no selection to read, the change is simply dropped: no check runs and nothing is
    // reported.
    if (!GetMainEntryPaperSel(hPage, ctx)) return;
    EndPageChange(&pc);
}

void reselect_profile(HWND hPage, PageContext ctx)
{
    if (const OEMDEV* d = GetSheetDocDMode(ctx)) {
        // Works on a copy, so the combo call is handed a local value and not a pointer into the
        // settings block.
        const PPFValue v = d->InTrayPPFValue;
        SelectBasicsProfileCombo(hPage, ctx, &v);
    }
}

void on_profile(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const auto* prof = static_cast<const PaperProfile*>(GetChosenItemData(hPage, 3339));
    if (!d || !w || !prof) return;
    PageChange pc;
    begin(&pc, hPage, ctx, 3339, {SPAN(InTrayPPFValue)});
    pc.pfnReselect = reselect_profile;
    pc.bHint = FALSE;
    PPFValue v = prof->ppf;
    // Direction 2 stores the size turned: a profile of 2100 by 2970 goes into the block as 2970 by
    // 2100. The swap is made on the copy v, so the profile in the list keeps its own orientation.
    if (v.nPPFFeedDirection == 2) {
        const LONG cx = v.szPPFPaperSize.cx;
        v.szPPFPaperSize.cx = v.szPPFPaperSize.cy;
        v.szPPFPaperSize.cy = cx;
    }
    d->InTrayPPFValue = v;
    SHORT id = 0, wd = 0, ln = 0;
    const dmode::ProfilePaperDefaults user = dmode::UserProfilePaperDefaults(GetSheetPrinter(ctx));
    // Must follow the store of InTrayPPFValue, as the effective paper is worked out from the
    // block. The id and size it returns are kept beside the profile value.
    dmode::GetEffectiveOutPaper(dmode::ProcessPaperCatalog(), *d, BuiltInDefaultOEMDev.nPaperSize, &user, &id, &wd, &ln);
    d->nPPFOutPaperSize = id;
    d->sizPPFOutPaper.cx = wd;
    d->sizPPFOutPaper.cy = ln;
    CheckPostcardUnitPaper(ctx, w);
    EndPageChange(&pc);
    UpdateFullBleedState(hPage, ctx, FALSE);
    UpdateZoomForFullBleed(hPage, ctx);
}

void on_feed_direction(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const auto* o = static_cast<const OptionItem*>(GetChosenItemData(hPage, 3353));
    if (!d || !o) return;
    PageChange pc;
    begin(&pc, hPage, ctx, 3353, {SPAN(nFeedDirection)});
    pc.pfnReselect = SelectBasicsFeedDirection;
    d->nFeedDirection = SHORT(o->value);
    EndPageChange(&pc);
}

}  // namespace

void RefreshBasicsAuthentication(HWND hPage, PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    DevOption* dev = GetSheetDevOption(ctx);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!w || !dev || !d) return;
    RefreshDevAuthSetting(hPage, GetSheetPrinter(ctx), static_cast<TRLSCom*>(w->pTRLSCom), dev, w, d);
}

// Marks the user size as chosen and tells the dialog which of the two papers it edits. Call it
// before the dialog opens and EndUserPaperEntry after it closes, with the same bOutput.
void BeginUserPaperEntry(PageContext ctx, bool bOutput)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    if (bOutput) d->nOutPaperSize = 256;
    else d->nPaperSize = 256;
    SetUserPaperTarget(ctx, bOutput ? UPT_OUTPUT : UPT_INPUT);
}

// Finishes a user-size entry and returns TRUE only when the new size was kept. After any result
// but IDOK it puts back just the paper id and checks nothing. After IDOK it reports the change and
// runs the constraints; a refusal or a warning then restores everything in saved. The caller must
// therefore have opened saved before the dialog could alter the block.
BOOL EndUserPaperEntry(HWND hPage, PageContext ctx, bool bOutput, INT_PTR nResult, const PageChange& saved,
                       SHORT nBefore)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!d || !w) return FALSE;
    if (nResult != IDOK) {
        if (bOutput) d->nOutPaperSize = nBefore;
        else d->nPaperSize = nBefore;
        return FALSE;
    }
    changed(hPage, ctx);
    if (bOutput) {
        pages::RecordPaperChange(&w->paperBefore, 1040, *d);
        UpdatePaperSizeFields(hPage, ctx);
    } else {
        CheckPostcardUnitPaper(ctx, w);
    }
    auto_zoom_follows(hPage, ctx);
    const LONG r = run_check(hPage, WORD(bOutput ? 1040 : 1000));
    const bool kept = r != CHECK_REFUSED_NO && r != CHECK_WARNED;
    // The inch size is fitted only for a size that stays. Otherwise the restore brings back the
    // old inch size together with the old millimetre size.
    if (kept) fit_inch_size(ctx, bOutput);
    else RestorePageChange(saved);
    if (bOutput) MarkProfileSizeMismatch(d, w->aPaperProfiles);
    // Compares ids and not sizes, so editing the measurements of a paper that was already 256
    // doesn't run the staple and punch adjustments.
    if ((bOutput ? d->nOutPaperSize : d->nPaperSize) != nBefore) {
        const dmode::PaperCatalog& cat = dmode::ProcessPaperCatalog();
        dmode::AdjustStapleMode(cat, d);
        dmode::AdjustPunchSetting(cat, d);
    }
    // The restore above may have brought back the old paper, so the automatic zoom is worked out
    // once more.
    auto_zoom_follows(hPage, ctx);
    return kept ? TRUE : FALSE;
}

// Opens a change that covers the id and both measurements of a user size. The document paper also
// saves sizServerPaper, because read_paper rewrites that field for document papers only.
void BeginUserPaperChange(PageChange* pc, HWND hPage, PageContext ctx, bool bOutput)
{
    if (bOutput)
        begin(pc, hPage, ctx, 1040, {SPAN(nOutPaperSize), SPAN(sizOutUserDefPaperMM), SPAN(sizOutUserDefPaperIN)});
    else
        begin(pc, hPage, ctx, 1000, {SPAN(nPaperSize), SPAN(sizInUserDefPaperMM), SPAN(sizInUserDefPaperIN), SPAN(sizServerPaper)});
}

// Returns FALSE when there is no block or the typed number fails validation. A refused constraint
// also returns TRUE, since by then the old count, the control and the focus have already been put
// right.
BOOL ReadBasicsCopies(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return FALSE;
    LONG cmin, cmax;
    GetBasicsCopiesRange(&cmin, &cmax);
    // Validation reads the typed text and not the spin position, so that text that is no number,
    // or lies out of range, is seen as the user left it.
    if (g_Basics.bValidating) {
        BOOL ok = FALSE;
        const int typed = int(GetDlgItemInt(hPage, 1011, &ok, TRUE));
        if (!ok || typed < cmin || typed > cmax) {
            MyMessageBox(hPage, 1, 2, 11, MB_ICONWARNING, int(cmin), int(cmax));
            return FALSE;
        }
    }
    // The low word is the position; the high word of the reply is an error flag and must not get
    // into the count.
    const LONG pos = LOWORD(SendDlgItemMessageW(hPage, 1012, UDM_GETPOS, 0, 0));
    // Zero copies while My Tab is active is passed over without storing, so the count in the block
    // survives.
    if (pos == 0 && IsMyTabActive(ctx)) return TRUE;
    PageChange pc;
    BeginPageChange(&pc, hPage, ctx, BASICS_PAGE_ID, 1011, {SPAN(nCopies)});
    pc.pfnReselect = reselect_copies;
    pc.pfnRefresh = UpdateBasicsControls;
    pc.nRepaintCtrl = 1012;
    pc.bRestoreOn101 = FALSE;
    d->nCopies = WORD(pos);
    if (DEVMODEW* pub = GetSheetDMode(ctx)) pub->dmCopies = SHORT(pos);
    // While the page is being filled the value is stored without a check, since the program and
    // not the user wrote it.
    if (!g_Basics.bFilling && IsPageChanged(pc)) {
        const LONG r = run_check(hPage, 1011, 1012);
        if (r == CHECK_REFUSED_NO) {
            RestorePageChange(pc);
            // The public DEVMODE isn't covered by the saved spans, so its count is copied again
            // from the restored block.
            if (DEVMODEW* pub = GetSheetDMode(ctx)) pub->dmCopies = SHORT(d->nCopies);
            SelectBasicsCopies(hPage, ctx);
            FocusDlgItem(hPage, 1011);
            SetPageMsgResult(hPage, ctx);
            return TRUE;
        }
        ApplyPageChangeResult(&pc, r);
    }
    if (SheetWorkArea* w = GetSheetWorkArea(ctx)) ValidateCtrlRect(w, hPage, 1012);
    if (HWND ud = item(hPage, 1012)) InvalidateRect(ud, nullptr, FALSE);
    return TRUE;
}

BOOL ReadBasicsZoom(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return FALSE;
    BOOL ok = FALSE;
    const UINT v = GetDlgItemInt(hPage, 1033, &ok, FALSE);
    // Automatic zoom may lie outside the manual range, so the typed value is judged only in manual
    // mode.
    if (g_Basics.bValidating && !d->bScaleAuto) {
        LONG zmin, zmax;
        GetBasicsZoomRange(&zmin, &zmax);
        if (!ok || LONG(v) < zmin || LONG(v) > zmax) {
            MyMessageBox(hPage, 1, 2, 10, MB_ICONWARNING, int(zmin), int(zmax));
            return FALSE;
        }
    }
    // An empty field reads as 0; while My Tab is active this leaves the stored scale alone.
    if (v == 0 && IsMyTabActive(ctx)) return TRUE;
    const SHORT before = d->nScale;
    d->nScale = SHORT(v);
    // An unchanged number causes no notification, which lets the page's own writes to the field
    // pass quietly.
    if (d->nScale != before) changed(hPage, ctx);
    UpdateBasicsControls(hPage, ctx);
    InvalidatePreview(hPage);
    if (HWND ud = item(hPage, 1206)) InvalidateRect(ud, nullptr, FALSE);
    return TRUE;
}

// Sorts the page's commands by notification code and then by control id. It returns 1 for what a
// handler took, even if that handler found nothing to do, and 0 for the rest. Nothing is handled
// until DWLP_USER holds the page context.
INT_PTR OnBasicsCommand(HWND hPage, WPARAM wParam, LPARAM)
{
    const PageContext ctx = reinterpret_cast<PageContext>(GetWindowLongPtrW(hPage, DWLP_USER));
    if (!ctx) return 0;
    const int id = LOWORD(wParam);
    switch (HIWORD(wParam)) {
    case BN_CLICKED:
        switch (id) {
        case 1014: case 1018: case 1193: case 1194: case 2500: case 3299: on_check(hPage, ctx, id); return 1;
        case 1020: case 1023: on_orientation(hPage, ctx); return 1;
        case 1032: ResetBasicsToDefault(hPage, ctx); return 1;
        case 1227: case 1228: on_zoom_mode(hPage, ctx); return 1;
        case 1285: on_user_setting(hPage, ctx); return 1;
        case 1287: case 1898: case 3051: case 3150: on_refill_dialog(hPage, ctx, id); return 1;
        case 2170: on_authentication(hPage, ctx); return 1;
        case 3010: on_entry_name_select(hPage, ctx); return 1;
        case 1133: case 1134: UpdateBasicsControls(hPage, ctx); return 1;
        default: return 0;
        }
    case CBN_CLOSEUP:
        if (id == 1138 || id == 3014 || id == 3339) {
            DestroyItemTipWnd(ctx);
            return 1;
        }
        return 0;
    // This code is sent when the user settles on a row, not when the program sets the selection,
    // so the reselect functions can move a combo without coming back here.
    case CBN_SELENDOK:
        switch (id) {
        case 1000: on_paper(hPage, ctx, false); return 1;
        case 1040: on_paper(hPage, ctx, true); return 1;
        case 1003: on_paper_type(hPage, ctx); return 1;
        case 1006: on_tray(hPage, ctx); return 1;
        case 1138: on_output_method(hPage, ctx); return 1;
        case 3014: on_entry_name(hPage, ctx); return 1;
        case 3339: on_profile(hPage, ctx); return 1;
        case 3353: on_feed_direction(hPage, ctx); return 1;
        default: return 0;
        }
    case EN_CHANGE:
        if (id == 1011) {
            on_copies(hPage, ctx);
            return 1;
        }
        if (id == 1033) {
            ReadBasicsZoom(hPage, ctx);
            return 1;
        }
        return 0;
    case EN_KILLFOCUS:
        // The copies field needs no work on leaving, as EN_CHANGE has already read and checked it.
        if (id == 1011) return 1;
        if (id == 1033) {
            on_zoom_killfocus(hPage, ctx);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

// Converts a size in 0.1 mm to inches, in thousandths for bMfp and otherwise in hundredths, then
// holds it within the limits.
void FitUserPaperInches(const SIZE16& mm, SIZE32* pInch, BOOL bMfp, const SIZE32& minMm, const SIZE32& maxMm)
{
    const LONG unit = bMfp ? 1000 : 100;
    const auto fit = [&](LONG v, LONG stored, LONG lo, LONG hi) {
        LONG r;
        // Keeps a stored inch value that still rounds to the same millimetres, so the user's own
        // figure doesn't drift: for 2100, a stored 8266 converts back to 2100 and stays, although
        // a fresh conversion would give 8268.
        if (bMfp && (stored * 254 + 500) / 1000 == v) r = stored;
        else r = (v * unit + 127) / 254;
        // The lower limit is rounded up and the upper one down, so a clamped value never leaves
        // the millimetre range: in hundredths, a limit of 1000 gives 394 as minimum and 393 as
        // maximum.
        const LONG mn = (lo * unit + 253) / 254, mx = hi * unit / 254;
        // A limit of zero or less switches that side's clamp off.
        if (lo > 0 && r < mn) r = mn;
        if (hi > 0 && r > mx) r = mx;
        return r;
    };
    pInch->cx = fit(mm.cx, pInch->cx, minMm.cx, maxMm.cx);
    pInch->cy = fit(mm.cy, pInch->cy, minMm.cy, maxMm.cy);
}
