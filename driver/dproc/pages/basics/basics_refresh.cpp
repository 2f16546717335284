// The Basics page's enable rules, list fillers and selectors, the full-bleed and zoom states, and the
// Default button. Every rule touches only controls that exist in the window it is given: the My Tab
// page runs them against its clones.
#include <cstring>
#include <memory>

#include "dproc/rules/conflicts/finishing_limits.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/media_types.h"
#include "common/section_readers.h"
#include "common/ui_device_model.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "dproc/model/devmode/paper_lists.h"
#include "common/registry_lists.h"
#include "dproc/model/environment/env_tests.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/frame/pageparts/page_adjust.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/pages/basics/basics_page.h"
#include "dproc/dialogs/paper/entry_combos.h"
#include "dproc/stores/papers/entry_papers.h"
#include "dproc/stores/papers/paper_profiles.h"
#include "dproc/dialogs/paper/profile_combos.h"
#include "dproc/rules/postcard/postcard_check.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/dialogs/security/user_setting_dlgs.h"
#include "dproc/services/windows/window_help.h"

using namespace paperdlg;

namespace {

const UiDeviceModel* model() { return pUiDeviceModel; }
HWND item(HWND h, int id) { return GetDlgItem(h, id); }

// The constraint engine disabled the control's feature.
bool feature_off(int id)
{
    // The tall template's id is used whatever window is being refreshed, and without a feature
    // table no control counts as disabled.
    return g_pFeatureTable && GetFeatureDisableFlag(BASICS_TEMPLATE_TALL, id, g_pFeatureTable) != 0;
}

void enable_if(HWND hPage, int id, bool on)
{
    if (HWND c = item(hPage, id)) EnableWndIfVisible(c, on ? TRUE : FALSE);
}

void disable(HWND hPage, int id)
{
    // EnableWindow is called directly, so a lock does not depend on the conditions
    // EnableWndIfVisible applies on the enabling side.
    if (HWND c = item(hPage, id)) EnableWindow(c, FALSE);
}

// Controls that UpdateBasicsControls turns off when the sheet is not permitted. The walk stops at
// the first 0, so new ids go before it.
const int kLockedIds[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 1001, 1000, 1036, 1040, 1063, 1020, 1023,
                          1005, 1003, 1008, 1006, 1064, 1011, 1012, 1126, 1014, 1018, 3051, 1178, 1227, 1228,
                          1033, 1206, 1067, 1136, 1138, 1032, 0};

bool dev_value(const DevOption* dev, const char* key, const char* value)
{
    return dev && IsDevOptionValue(dev->dwDeviceOptionIndex, key, value);
}

// Authentication on the device of a pre-Vista remote EMF-spooling queue cannot be set from here.
bool auth_button_locked(PageContext ctx)
{
    const UiDeviceModel* m = model();
    const DevOption* dev = GetSheetDevOption(ctx);
    if (!m || !dev || !IsSheetContext(ctx) || IsVistaOrLater()) return false;
    // The lock needs all of these to hold: a remote queue, a model with EMF spooling and the
    // device option switched on. One failing is enough to leave the button to the feature table.
    if (!IsRemotePrinter(GetSheetPrinter(ctx)) || !m->bEMFSpool || dev->nEMFSpool == 0) return false;
    return dev_value(dev, "DevUserAuthentication", "DevUserAuthentic_Engin") ||
           dev_value(dev, "DevUserAuthentication", "DevUserAuthentic_GeneralSV") ||
           dev_value(dev, "DevUserAuthentication", "DevUserAuthentic_InterSV") ||
           dev_value(dev, "DevAccountTrack", "DevAccountTrack_Ena");
}

// Each row's item data points at an entry inside the work area's paper lists, not at a copy. The
// lists must therefore outlive the rows, and a combo has to be refilled after its lists are
// rebuilt.
void fill_paper(HWND hPage, PageContext ctx, int id, bool output)
{
    HWND c = item(hPage, id);
    if (!c) return;
    // Emptied before the lists are looked up, so a sheet with unbound lists shows an empty combo
    // instead of rows that point at old entries.
    SendMessageW(c, CB_RESETCONTENT, 0, 0);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const auto* lists = w && w->bPaperListsBound ? static_cast<const dmode::SheetPaperLists*>(w->pPaperLists) : nullptr;
    if (!lists) return;
    const auto& v = output ? lists->out : lists->in;
    const dmode::PaperListEntry* user = nullptr;
    const auto add = [&](const dmode::PaperListEntry& e) {
        const LRESULT i = SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.szName));
        if (i != CB_ERR && i != CB_ERRSPACE) SendMessageW(c, CB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(&e));
    };
    // An entry with cb of 0 ends the list. Value 256, the user-defined size, is held back and
    // added after the rest: entries 9, 256, 8 are added as 9, 8, 256.
    for (const auto& e : v) {
        if (!e.cb) break;
        if (e.nValue == 256) user = &e;
        else add(e);
    }
    if (user) add(*user);
}

// The walk ends at a null item, a zero cb or an empty key, so a null list just leaves the combo
// empty. Only the tray combo passes trays as true, which drops the values skipped below.
void fill_options(HWND hPage, int id, const OptionItem* list, bool trays)
{
    HWND c = item(hPage, id);
    if (!c) return;
    SendMessageW(c, CB_RESETCONTENT, 0, 0);
    for (const OptionItem* o = list; o && o->cb && o->key[0]; o = NextOptionItem(o)) {
        // Trays 1,001 to 1,005 and 1,100 are not places a user picks paper from.
        if (trays && ((o->value >= 1001 && o->value <= 1005) || o->value == 1100)) continue;
        AddOptionComboRow(c, o);
    }
}

void select_value(HWND hPage, int id, LONG value)
{
    if (item(hPage, id)) SelectOptionComboValue(hPage, id, value, FALSE);
}

// Rows are matched by the paper value in their entry, not by name or position. A failed count is
// negative, so the loop does not run and CB_ERR comes back, as it does for a value that is not
// listed.
LRESULT find_paper_item(HWND c, LONG value)
{
    const LRESULT n = SendMessageW(c, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        const LRESULT data = SendMessageW(c, CB_GETITEMDATA, WPARAM(i), 0);
        if (data != CB_ERR && data && reinterpret_cast<const dmode::PaperListEntry*>(data)->nValue == value) return i;
    }
    return CB_ERR;
}

void check(HWND hPage, int id, bool on)
{
    if (item(hPage, id)) CheckDlgButton(hPage, id, on ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

// Must run before SelectBasicsControls, whose selectors search the rows added here. The paper
// combos also need the sheet's lists, which the page frame binds during WM_INITDIALOG before it
// calls the page's own init step.
void FillBasicsLists(HWND hPage, PageContext ctx)
{
    const UiDeviceModel* m = model();
    fill_paper(hPage, ctx, 1000, false);
    fill_paper(hPage, ctx, 1040, true);
    fill_options(hPage, 1006, m ? m->pInTray : nullptr, true);
    fill_options(hPage, 1003, m ? m->pMediaType : nullptr, false);
    fill_options(hPage, 1138, m ? m->pOutputMethod : nullptr, false);
    fill_options(hPage, 3353, m ? m->pFeedDirection : nullptr, false);
    if (item(hPage, 3014)) FillEntryPaperNameCombo(hPage, ctx, 3014);
    if (item(hPage, 3339)) FillBasicsProfileCombo(hPage, ctx);
}

// This selector can write to the document as well as the combo: when the current size has no row,
// the default's size replaces it and the search is repeated.
void SelectBasicsPaperSize(HWND hPage, PageContext ctx, int id)
{
    HWND c = item(hPage, id);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!c || !d) return;
    const bool output = id == 1040;
    LRESULT i = find_paper_item(c, output ? d->nOutPaperSize : d->nPaperSize);
    if (i == CB_ERR) {
        // A size this page does not offer gives way to the default's.
        const OEMDEV* def = GetSheetDefaultDMode(ctx);
        if (def) {
            if (output) d->nOutPaperSize = def->nOutPaperSize;
            else d->nPaperSize = def->nPaperSize;
        }
        i = find_paper_item(c, output ? d->nOutPaperSize : d->nPaperSize);
        // Only a fallback of the original size also renews sizServerPaper, so that the stored
        // dimensions belong to the size just substituted. A size found at the first search leaves
        // them alone.
        if (i != CB_ERR && !output) {
            const auto* e = reinterpret_cast<const dmode::PaperListEntry*>(SendMessageW(c, CB_GETITEMDATA, WPARAM(i), 0));
            // Values with the 0x1000 bit take the entry's width and length as they stand. Values
            // 512 to 541 lack that bit, so the two cases cannot overlap; they use the finer fields
            // divided by 100, so 210000 becomes 2100 and fits the SHORT.
            if (e && (e->nValue & 0x1000)) {
                d->sizServerPaper.cx = SHORT(e->nWidth);
                d->sizServerPaper.cy = SHORT(e->nLength);
            } else if (e && e->nValue >= 512 && e->nValue <= 541 && e->nWidthUm) {
                d->sizServerPaper.cx = SHORT(e->nWidthUm / 100);
                d->sizServerPaper.cy = SHORT(e->nLengthUm / 100);
            }
        }
    }
    // If even the default's size has no row, i is still CB_ERR, which is -1, and this message then
    // clears the selection.
    SendMessageW(c, CB_SETCURSEL, WPARAM(i), 0);
}

void SelectBasicsOrientation(HWND hPage, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    // A value other than 1 or 2 leaves both buttons as they were instead of clearing the pair.
    if (!d || (d->nOrientation != 1 && d->nOrientation != 2)) return;
    check(hPage, 1020, d->nOrientation == 1);
    check(hPage, 1023, d->nOrientation == 2);
}

// Shows the stored scale even when zoom is automatic. Callers that need a newly computed value use
// GetAutoZoomValue, as UpdateZoomForFullBleed does afterwards.
void SelectBasicsZoom(HWND hPage, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    check(hPage, 1227, d->bScaleAuto != 0);
    check(hPage, 1228, d->bScaleAuto == 0);
    const SHORT scale = d->nScale;
    if (HWND ud = item(hPage, 1206)) SendMessageW(ud, UDM_SETPOS32, 0, LPARAM(scale));
    if (item(hPage, 1033)) SetDlgItemInt(hPage, 1033, UINT(LONG(scale)), TRUE);
}

void SelectBasicsCopies(HWND hPage, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    // The position first: the field's change notification reads the copies from it.
    if (HWND ud = item(hPage, 1012)) SendMessageW(ud, UDM_SETPOS32, 0, LPARAM(d->nCopies));
    if (item(hPage, 1011)) SetDlgItemInt(hPage, 1011, UINT(d->nCopies), TRUE);
}

void SelectBasicsTray(HWND hPage, PageContext ctx)
{
    if (const OEMDEV* d = GetSheetDocDMode(ctx)) select_value(hPage, 1006, d->nDefaultSource);
}

void SelectBasicsOutputMethod(HWND hPage, PageContext ctx)
{
    if (const OEMDEV* d = GetSheetDocDMode(ctx)) select_value(hPage, 1138, d->nOutputMethod);
}

void SelectBasicsFeedDirection(HWND hPage, PageContext ctx)
{
    if (const OEMDEV* d = GetSheetDocDMode(ctx)) select_value(hPage, 3353, d->nFeedDirection);
}

void SelectBasicsChecks(HWND hPage, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    check(hPage, 1014, d->bCollate != 0);
    check(hPage, 1018, d->bJobOffset != 0);
    check(hPage, 1193, d->bPaperOption1 != 0);
    check(hPage, 1194, d->bPaperOption2 != 0);
    check(hPage, 2500, d->nFullBleed != 0);
    if (item(hPage, 3299)) {
        // Runs before the flag is read, so that the box shows the postcard setting as this check
        // leaves it.
        if (SheetWorkArea* w = GetSheetWorkArea(ctx)) CheckPostcardUnitPaper(ctx, w);
        check(hPage, 3299, d->bFullBleed_PostCard != 0);
    }
}

// Brings the controls in line with the document after the lists are filled. The paper sizes come
// first because selecting them may replace a size in the document that has no row.
void SelectBasicsControls(HWND hPage, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    SelectBasicsPaperSize(hPage, ctx, 1000);
    SelectBasicsPaperSize(hPage, ctx, 1040);
    SelectBasicsZoom(hPage, ctx);
    SelectBasicsOrientation(hPage, ctx);
    SelectBasicsTray(hPage, ctx);
    if (item(hPage, 1003)) SelectPaperTypeCombo(hPage, ctx);
    SelectBasicsCopies(hPage, ctx);
    SelectBasicsOutputMethod(hPage, ctx);
    SelectBasicsChecks(hPage, ctx);
    SelectBasicsFeedDirection(hPage, ctx);
    if (item(hPage, 3339)) {
        // The helper gets a local copy, so it holds no pointer into the document while it works on
        // the combo. The entry name below is handled the same way.
        const PPFValue v = d->InTrayPPFValue;
        SelectBasicsProfileCombo(hPage, ctx, &v);
    }
    if (item(hPage, 3014)) {
        const TrayEntryName sel = d->TrayEntryNameSetInfo.InTaryEntryName;
        SelectEntryNameCombo(hPage, 3014, &sel);
    }
}

LONG GetAutoZoomValue(PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return 0;
    // The fit is computed on a heap copy, so whatever GetAutoFitScale changes in its block stays
    // out of the document. Callers take a result of 0 or less as no usable zoom.
    auto copy = std::make_unique<OEMDEV>(*d);
    const dmode::ProfilePaperDefaults user = dmode::UserProfilePaperDefaults(GetSheetPrinter(ctx));
    return dmode::GetAutoFitScale(dmode::ProcessPaperCatalog(), copy.get(), &user);
}

// With bReset the full-bleed value is cleared when the limits forbid it; without it only the
// control's enabled state changes. The tick is not redrawn here, so after a reset the caller has
// to run SelectBasicsChecks.
void UpdateFullBleedState(HWND hPage, PageContext ctx, BOOL bReset)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = model();
    if (!d) return;
    const LimitContext lc = LimitContextOf(ctx);
    if (bReset && IsFullBleedInvalid(lc)) d->nFullBleed = 0;
    // Only models that tie full bleed to the output paper lock the box for that paper. On the
    // others the feature table alone decides.
    if (m && m->bFullBleedDepend && IsFullBleedOffForOutPaper(lc))
        disable(hPage, 2500);
    else
        enable_if(hPage, 2500, !feature_off(2500));
}

// Changes only what the zoom controls show; the scale stored in the document is left alone. With
// manual zoom and no full-bleed lock it does nothing, and UpdateBasicsControls sets the state of
// the field and its spin control.
void UpdateZoomForFullBleed(HWND hPage, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = model();
    if (!d) return;
    // The field shows 100 while full bleed is on, even if nScale holds another value such as 141.
    if (m && m->bFullBleedDepend && d->nFullBleed) {
        if (item(hPage, 1033)) SetDlgItemInt(hPage, 1033, 100, TRUE);
        for (int id : {1227, 1228, 1033, 1206, 1067}) disable(hPage, id);
    } else if (d->bScaleAuto) {
        const LONG z = GetAutoZoomValue(ctx);
        if (z > 0 && item(hPage, 1033)) SetDlgItemInt(hPage, 1033, UINT(z), TRUE);
        enable_if(hPage, 1227, true);
    }
}

// Applies the enable rules from the document's current values. Later rules override earlier ones,
// so their order matters, and the values and check boxes must be up to date before the call.
void UpdateBasicsControls(HWND hPage, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = model();
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!d) return;
    // Full bleed on a model that ties the zoom to it keeps the zoom at 100 and its controls locked.
    const bool zoomLocked = m && m->bFullBleedDepend && d->nFullBleed;
    // While the lock holds, the zoom field and its spin control are left as UpdateZoomForFullBleed
    // set them; enabling them here would undo that. Otherwise they are usable only with manual
    // zoom.
    if (!zoomLocked) {
        enable_if(hPage, 1033, !d->bScaleAuto);
        enable_if(hPage, 1206, !d->bScaleAuto);
    }
    UpdateTrayPaperTypeState(hPage, ctx);
    EnablePrinterInfoButton(hPage, ctx);
    if (auth_button_locked(ctx)) disable(hPage, 2170);
    else enable_if(hPage, 2170, !feature_off(2170));
    // The output method is touched only when bJobRetention is exactly 1. Forced secure print locks
    // it even if the feature table allows it.
    if (m && m->bJobRetention == 1) {
        const bool forced = IsSecurePrintForced(GetSheetDevOption(ctx), w ? w->abFixSetting : nullptr);
        if (!feature_off(1138) && !forced) enable_if(hPage, 1138, true);
        else disable(hPage, 1138);
    }
    // All three conditions are needed: entry names supported, type 2 and output size 357.
    // Otherwise the constraint engine's table decides for both controls.
    if (m && m->bEntryPaperName && m->nEntryPaperType == 2 && d->nOutPaperSize == 357) {
        disable(hPage, 3338);
        disable(hPage, 3339);
    } else {
        for (int id : {3338, 3339})
            if (item(hPage, id)) EnableFeatureCtrl(hPage, BASICS_TEMPLATE_TALL, 0, id, g_pFeatureTable, g_pFeatureTable != nullptr);
    }
    // This reads the check box and not bJobOffset, so SelectBasicsChecks has to run before this
    // refresh or the field follows a stale tick.
    if (m && m->bOffsetSetting) enable_if(hPage, 3051, IsDlgButtonChecked(hPage, 1018) == BST_CHECKED);
    enable_if(hPage, 3010, true);
    // Index 0 means that no profile is chosen. A chosen profile locks the feed direction and its
    // companion control.
    const bool profileChosen = d->InTrayPPFValue.nPPFIndex != 0;
    if (m && m->bFeedDirection && profileChosen) {
        disable(hPage, 3352);
        disable(hPage, 3353);
    } else {
        enable_if(hPage, 3352, true);
        enable_if(hPage, 3353, true);
    }
    UpdateFullBleedState(hPage, ctx, FALSE);
    // Placed after the rules above because some of them enable ids that are in the list; run
    // earlier, the lock would be undone.
    if (!IsSheetPermitted(ctx))
        for (const int* id = kLockedIds; *id; ++id) disable(hPage, *id);
    if (m && m->bFullBleed_PostCard && w) {
        const bool allowed = w->roles.nPostCardState != 0;
        if (allowed) enable_if(hPage, 3299, true);
        else disable(hPage, 3299);
        // The icon is the opposite of the check box: it appears just when the postcard setting is
        // not allowed.
        if (HWND icon = item(hPage, 3300)) ShowWindow(icon, allowed ? SW_HIDE : SW_SHOW);
    }
}

// Puts back the default for the settings whose controls exist in this window, then runs the rules,
// recomputes the automatic zoom and refreshes the page. Without a document or a default it changes
// nothing.
LONG ResetBasicsToDefault(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const OEMDEV* defp = GetSheetDefaultDMode(ctx);
    const UiDeviceModel* m = model();
    if (!d || !defp) return 1;
    // A private copy keeps the values to compare with fixed, whatever the helpers called below do
    // to the sheet's default.
    const auto def = std::make_unique<OEMDEV>(*defp);
    // Kept because the automatic zoom further down writes nScale without setting any.
    const SHORT scaleBefore = d->nScale;
    FocusDlgItem(hPage, 1032);
    bool any = false;
// Copies one field from the default and records the change only if the two differ: size 8 against
// a default of 9 becomes 9 and sets any, while 9 against 9 leaves any as it was. It expands to a
// bare if that uses the local d, def and any.
#define TAKE(field)                          \
    if (d->field != def->field) {            \
        d->field = def->field;               \
        any = true;                          \
    }
    if (item(hPage, 2500)) {
        TAKE(nFullBleed);
        check(hPage, 2500, d->nFullBleed != 0);
    }
    if (item(hPage, 3014)) {
        // The selection is cleared in a copy and written back only when ClearEntryPaperSel reports
        // a change, so an empty selection does not mark the page as changed.
        TrayEntryName sel = d->TrayEntryNameSetInfo.InTaryEntryName;
        if (ClearEntryPaperSel(&sel)) {
            d->TrayEntryNameSetInfo.InTaryEntryName = sel;
            SelectEntryNameCombo(hPage, 3014, &sel);
            any = true;
        }
    }
    if (item(hPage, 3339) && d->InTrayPPFValue.nPPFIndex != 0 && w) {
        d->InTrayPPFValue = w->aPaperProfiles[0].ppf;
        const PPFValue v = d->InTrayPPFValue;
        SelectBasicsProfileCombo(hPage, ctx, &v);
        any = true;
    }
    const bool outputMode = item(hPage, 1144) != nullptr;
    if (item(hPage, 1000)) {
        TAKE(nPaperSize);
        if (outputMode) TAKE(nOutputMode);
        SelectBasicsPaperSize(hPage, ctx, 1000);
    }
    if (item(hPage, 1040)) {
        TAKE(nOutPaperSize);
        // Repeats the step of the original size for windows that have only the output combo. When
        // both exist, the field already equals the default and nothing happens.
        if (outputMode) TAKE(nOutputMode);
        // Layout goes back to the default only while it is on in mode 7 or 10; other layouts
        // survive a paper reset.
        if (d->bLayout && (d->nLayoutMode == 7 || d->nLayoutMode == 10)) TAKE(bLayout);
        SelectBasicsPaperSize(hPage, ctx, 1040);
    }
    // The two unit fields are reset without looking for a control, so they can set any by
    // themselves.
    TAKE(byUnitInUserDefPaper);
    TAKE(byUnitOutUserDefPaper);
    if (item(hPage, 1006)) {
        TAKE(nDefaultSource);
        SelectBasicsTray(hPage, ctx);
    }
    // On a model with bPaperSourceTraySetting and no tray combo in the window, the media type is
    // reset only if the source is 7; with source 1 it stays. A tray combo, or a model without that
    // flag, always allows the reset.
    if (item(hPage, 1003) &&
        (!(m && m->bPaperSourceTraySetting) || item(hPage, 1006) || d->nDefaultSource == 7)) {
        TAKE(nMediaType);
        SelectPaperTypeCombo(hPage, ctx);
    }
    if (item(hPage, 1012)) {
        BOOL ok = FALSE;
        const UINT shown = GetDlgItemInt(hPage, 1011, &ok, TRUE);
        // The visible number is compared as well, because it can differ from the document: with 1
        // stored, a default of 1 and 5 in the field, the field is put back to 1. Text that is not
        // a number leaves ok FALSE, and then only the stored value counts.
        if (d->nCopies != def->nCopies || (ok && shown != def->nCopies)) {
            d->nCopies = def->nCopies;
            any = true;
            SelectBasicsCopies(hPage, ctx);
        }
    }
    if (item(hPage, 1014)) {
        TAKE(bCollate);
        check(hPage, 1014, d->bCollate != 0);
        if (HWND pic = item(hPage, 1203)) InvalidateRect(pic, nullptr, TRUE);
    }
    if (item(hPage, 1018)) {
        TAKE(bJobOffset);
        check(hPage, 1018, d->bJobOffset != 0);
        if (HWND pic = item(hPage, 1145)) InvalidateRect(pic, nullptr, TRUE);
    }
    // Binding position, layout and booklet order depend on the orientation, so they are adjusted
    // only if it changed, and only after the new value is in the document.
    if (item(hPage, 1020) && d->nOrientation != def->nOrientation) {
        d->nOrientation = def->nOrientation;
        any = true;
        SelectBasicsOrientation(hPage, ctx);
        const dmode::PaperCatalog& cat = dmode::ProcessPaperCatalog();
        AdjustPageBindingPosition(ctx);
        dmode::AdjustPageLayout(d);
        dmode::AdjustBookletOrder(d);
        dmode::AdjustLayoutMode(cat, d);
    }
    if (item(hPage, 1227)) {
        // The automatic flag is taken first because it decides about the scale. With manual zoom
        // the default's scale is copied; with automatic zoom the value is computed near the end,
        // once the paper is settled.
        TAKE(bScaleAuto);
        if (!d->bScaleAuto && item(hPage, 1033)) TAKE(nScale);
        SelectBasicsZoom(hPage, ctx);
    }
    // Keeps the output method when secure print is forced or the fixed-settings list names it, so
    // the reset cannot get past either restriction.
    if (item(hPage, 1138) && !IsSecurePrintForced(GetSheetDevOption(ctx), w ? w->abFixSetting : nullptr) &&
        !(w && IsInFixSettingList(w->abFixSetting, "OutputMethod"))) {
        TAKE(nOutputMethod);
        SelectBasicsOutputMethod(hPage, ctx);
    }
    if (item(hPage, 1193)) TAKE(bPaperOption1);
    if (item(hPage, 1194)) TAKE(bPaperOption2);
    if (item(hPage, 3353)) {
        TAKE(nFeedDirection);
        SelectBasicsFeedDirection(hPage, ctx);
    }
    if (item(hPage, 3299)) {
        TAKE(bFullBleed_PostCard);
        if (w) CheckPostcardUnitPaper(ctx, w);
        check(hPage, 3299, d->bFullBleed_PostCard != 0);
    }
#undef TAKE
    // Also ticks 1193 and 1194, whose values were taken above without touching their boxes.
    SelectBasicsChecks(hPage, ctx);
    if (any) {
        const dmode::PaperCatalog& cat = dmode::ProcessPaperCatalog();
        dmode::AdjustStapleMode(cat, d);
        dmode::AdjustPunchSetting(cat, d);
        DoConstraintsEx(FALSE, hPage, GetDocPageTipWnd(BASICS_PAGE_ID), 0, -1, nullptr, 0);
        // Staple and punch are adjusted again because the rules run in between may have changed
        // the settings they depend on.
        dmode::AdjustStapleMode(cat, d);
        dmode::AdjustPunchSetting(cat, d);
        if (w) {
            CheckEntryPaperTrayAvail(w->aEntryPaperNames, d->nDefaultSource, 3014, d->bPerfectBinding,
                                     d->nOutputMethod, GetSheetDevOption(ctx));
            MarkProfileSizeMismatch(d, w->aPaperProfiles);
        }
        UpdateHintArea(hPage, ctx, BASICS_PAGE_ID, 1);
    }
    // Done after the rules, so the zoom fits the final paper and orientation. A result of 0 or
    // less leaves the scale alone.
    if (d->bScaleAuto) {
        const LONG z = GetAutoZoomValue(ctx);
        if (z > 0 && z != d->nScale) {
            d->nScale = SHORT(z);
            if (item(hPage, 1033)) SetDlgItemInt(hPage, 1033, UINT(z), TRUE);
        }
    }
    // The scale is compared separately: if only the automatic zoom moved it, say from 100 to 141,
    // any is still false but the sheet must be told.
    if (any || d->nScale != scaleBefore) {
        NotifyPageChanged(hPage, ctx);
        ClearEasySetSelection(hPage, d);
        if (auto* host = w ? static_cast<MyTabContext*>(w->pMyTabContext) : nullptr)
            host->dwFlags |= MYTAB_FLAG_REBUILD;
    }
    // The order matters: the full-bleed box and the zoom display come first, and
    // UpdateBasicsControls last, so that its permission lock overrides the automatic zoom button
    // enabled just before.
    UpdateFullBleedState(hPage, ctx, FALSE);
    UpdateZoomForFullBleed(hPage, ctx);
    UpdateBasicsControls(hPage, ctx);
    InvalidatePreview(hPage);
    return 1;
}
