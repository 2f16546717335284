/*
 * Enables, disables and swaps the overlay controls to match the document block, the device model
 * and the printer. UpdateOverlayControls reads the block without changing it, and its order
 * matters: a later step overrides an earlier one for the same control. It settles the
 * header/footer, copy-protection and watermark controls, then chooses between the form list 1326
 * and the information box 3106 by overlay dialog type. IsCreateOverlayAllowed and IsOverlayAllowed
 * then limit controls 1276 and 1205, and the lock for sheets that may not change settings comes
 * last. The local helpers skip controls the window lacks.
 */
#include "dproc/pages/overlay/overlay_states.h"

#include "dproc/rules/constraint/feature_table.h"
#include "common/ui_device_model.h"
#include "common/registry_lists.h"
#include "dproc/model/environment/env_tests.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/model/options/control_availability.h"
#include "dproc/dialogs/paper/entry_combos.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/services/sheet/setting_tests.h"

namespace {

const UiDeviceModel* model() { return pUiDeviceModel; }
HWND item(HWND h, int id) { return GetDlgItem(h, id); }

void enable(HWND hPage, int id, bool on)
{
    HWND c = item(hPage, id);
    if (!c) return;
    // Enabling goes through EnableWndIfVisible, while disabling calls EnableWindow directly and so
    // reaches hidden controls too.
    if (on)
        EnableWndIfVisible(c, TRUE);
    else
        EnableWindow(c, FALSE);
}

// The rules switched the control's feature off.
bool feature_off(int id)
{
    const int i = GetFeatureIndexById(id);
    // An id without a table entry, or a missing table, counts as not switched off.
    return i >= 0 && g_pFeatureTable && g_pFeatureTable[i].Disabled;
}

void enable_unless_off(HWND hPage, int id) { enable(hPage, id, !feature_off(id)); }

bool remote(PageContext ctx) { return IsRemotePrinter(GetSheetPrinter(ctx)) != FALSE; }

bool emf_spooling(PageContext ctx)
{
    const DevOption* dev = GetSheetDevOption(ctx);
    // Both the model and the sheet's device option must have spooling on; if either is missing the
    // answer is false.
    return model() && model()->bEMFSpool && dev && dev->nEMFSpool;
}

// The information box takes the list's place, shown in the list's rectangle.
void show_info_box(HWND hPage, PageContext ctx, bool enableBox)
{
    HWND list = item(hPage, 1326), box = item(hPage, 3106);
    if (IsMyTabItemAvailable(ctx, 3106)) {
        if (list && box) {
            RECT rc;
            GetWindowRect(list, &rc);
            // A RECT is two points, so a count of 2 converts both corners from screen to page
            // coordinates, which MoveWindow needs for a child window.
            MapWindowPoints(nullptr, hPage, reinterpret_cast<POINT*>(&rc), 2);
            MoveWindow(box, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
        }
        if (list) ShowWindow(list, SW_HIDE);
        if (box) ShowWindow(box, SW_SHOW);
        if (enableBox) enable(hPage, 3106, true);
    } else if (IsMyTabItemAvailable(ctx, 1326)) {
        // Where the box is not available the list is shown instead, whatever the caller wanted.
        if (box) ShowWindow(box, SW_HIDE);
        if (list) ShowWindow(list, SW_SHOW);
    }
}

LRESULT list_count(HWND hPage)
{
    HWND list = item(hPage, 1326);
    // A missing list counts as empty, and an LB_ERR of -1 also passes the callers' <= 0 tests as
    // empty.
    return list ? SendMessageW(list, LB_GETCOUNT, 0, 0) : 0;
}

}  // namespace

const int kOverlayLockedIds[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 1326, 1276, 1205, 3103, 3104, 3106, 1032,
                                 1208, 1280, 2629, 2113, 2114, 1202, 2116, 1164, 3837, 3839, 2338, 3175, 2632, 0};

BOOL IsCreateOverlayAllowed(PageContext ctx)
{
    // Refused only when all four conditions hold, so a local printer or spooling switched off is
    // enough to allow it.
    return !(!IsVistaOrLater() && remote(ctx) && IsSheetContext(ctx) && emf_spooling(ctx));
}

BOOL IsOverlayAllowed(PageContext ctx)
{
    if (!remote(ctx) || !IsSheetContext(ctx)) return TRUE;
    if (emf_spooling(ctx)) return FALSE;
    const OEMDEV* d = GetSheetDocDMode(ctx);
    // Without a block, or before Vista, the settings below are not consulted and the forms stay
    // allowed.
    if (!d || !IsVistaOrLater()) return TRUE;
    // Any one of these rules the forms out; copy protection counts only when the model's
    // nCopyProtect is 256.
    const bool ruled = d->bWmk || (d->CoverMFP.bUsePerPageSet && IsCoverPerPageTabPaper(ctx)) ||
                       (d->bCopyProtect && model() && model()->nCopyProtect == 256);
    return ruled ? FALSE : TRUE;
}

void UpdateOverlayControls(HWND hPage, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = model();
    if (!d) return;
    // Without a model the page is treated as type 1.
    const LONG type = m ? m->nOverlay_DlgType : 1;

    if (feature_off(1202)) {
        for (int id : {1202, 2116, 1162}) enable(hPage, id, false);
    } else {
        for (int id : {2116, 1162}) enable(hPage, id, d->bHeadFooter != 0);
    }
    enable(hPage, 1166, d->bCopyProtect != 0);
    EnablePrinterInfoButton(hPage, ctx);
    // The list is enabled even while hidden; the edit button like every other control.
    if (HWND c = item(hPage, 1280)) EnableWindow(c, d->bWmk ? TRUE : FALSE);
    enable(hPage, 1255, d->bWmk != 0);

    const BYTE sw = d->nOverlay_Switch_op;
    if (type == 2) {
        enable_unless_off(hPage, 3104);
        // Example: switch 2 with bEnable2p set shows and enables the box, and no list row is
        // forced. With bEnable2p clear the list comes back and, unless its feature is off, is
        // enabled.
        if (sw == 0 || sw == 3 || (sw == 2 && d->bEnable2p)) show_info_box(hPage, ctx, false);
        else if (IsMyTabItemAvailable(ctx, 1326)) {
            if (HWND box = item(hPage, 3106)) ShowWindow(box, SW_HIDE);
            if (HWND list = item(hPage, 1326)) ShowWindow(list, SW_SHOW);
        }
        if (sw == 1 || sw == 3 || sw == 4) {
            enable(hPage, 1326, false);
        } else {
            enable_unless_off(hPage, 1326);
            HWND list = item(hPage, 1326);
            // The first/other-pages lines are labels and forms to read, not a choice.
            const bool twoPages = sw == 2 && d->bEnable2p;
            // LB_GETCURSEL gives -1 when no row is selected; row 0 is taken only then, so an
            // existing choice is kept.
            if (list && !twoPages && IsWindowEnabled(list) && list_count(hPage) > 0 &&
                SendMessageW(list, LB_GETCURSEL, 0, 0) < 0)
                SendMessageW(list, LB_SETCURSEL, 0, 0);
        }
        if (sw == 3) enable_unless_off(hPage, 3106);
        else enable(hPage, 3106, sw == 2 && d->bEnable2p);
        if (sw == 0 || sw == 1 || sw == 4) enable(hPage, 3107, false);
        else enable_unless_off(hPage, 3107);
    } else {
        enable(hPage, 1326, d->bOverlay != 0);
        if (d->bOverlay && d->bEnable2p) show_info_box(hPage, ctx, true);
        else if (IsMyTabItemAvailable(ctx, 1326)) {
            if (HWND box = item(hPage, 3106)) ShowWindow(box, SW_HIDE);
            if (HWND list = item(hPage, 1326)) ShowWindow(list, SW_SHOW);
        }
    }

    // The printer tests set the base state, and the block narrows it only where they allow the
    // control. Making a form and printing one exclude each other: bOverlay disables 1276, and
    // bCreateForm disables 1205, as does an empty list.
    const bool a = IsCreateOverlayAllowed(ctx) != FALSE;
    const bool b = IsOverlayAllowed(ctx) != FALSE;
    enable(hPage, 1276, a);
    enable(hPage, 1205, b);
    if (a) enable(hPage, 1276, !d->bOverlay);
    if (b) enable(hPage, 1205, !(d->bCreateForm || list_count(hPage) <= 0));
    if (type == 0 || type == 1) {
        // For types 0 and 1 this replaces the state the branch above set from bOverlay alone.
        enable(hPage, 1326, d->bOverlay || list_count(hPage) <= 0);
        if (m && m->nSoftOverlay_DlgType == 2)
            enable(hPage, 1279, !(!d->bOverlay && d->bEnable2p));
        else
            enable(hPage, 1279, !d->bCreateForm);
    }
    enable(hPage, 1162, d->bHeadFooter != 0);
    const bool cpTyped = m && m->nCopyProtect == 2;
    if (cpTyped) enable(hPage, 3175, d->bCopyProtect != 0);
    enable(hPage, 1166, d->bCopyProtect != 0);
    const LONG dt = m ? m->nDateTimePage_DlgType : 0;
    const DateTimePageNoInfo& t = d->DateTimePageNo;
    // Types 3 and 4 count numbering as a third reason to enable 2115.
    if (dt == 3 || dt == 4)
        enable(hPage, 2115, t.bDateTime || t.bPageNo || t.bNumbering);
    else
        enable(hPage, 2115, t.bDateTime || t.bPageNo);
    if (m && m->bHeaderFooterNumberNum) enable(hPage, 2339, d->bNumbering != 0);
    paperdlg::UpdateTrayPaperTypeState(hPage, ctx);
    enable(hPage, 2633, d->bCropMark != 0);
    if (IsSheetPermitted(ctx)) {
        enable(hPage, 3839, d->bBannerPage != 0);
    } else {
        // Has to stay last, since the enable calls above would otherwise undo the lock, for
        // example on 1326 and 1205.
        for (const int* id = kOverlayLockedIds; *id; ++id)
            if (HWND c = item(hPage, *id)) EnableWindow(c, FALSE);
    }
}
