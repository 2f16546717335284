/*
 * Puts the Overlay page back to the sheet's default block. Fields are copied, as a rule where the
 * page holds the control, and a running flag remembers whether a value really changed, so that
 * constraints, hints and change notices run just in that case. The built-in watermarks are
 * restored in the work area first, then the list is filled from it, then the selection is made;
 * another order would show outdated names. The overlay switches are taken before the form
 * position, whose copy depends on them. Control states and the preview are refreshed at the end
 * whether or not a value changed.
 */
#include "dproc/pages/overlay/overlay_default.h"

#include <cstring>

#include "common/sheet_state.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/dialogs/copyprotect/copy_protect_settings.h"
#include "common/ui_device_model.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "common/wm_order.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/pages/overlay/overlay_lists.h"
#include "dproc/pages/overlay/overlay_states.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/pages/common/doc_page_frame.h"
#include "dproc/services/sheet/page_services.h"
#include "dproc/frame/presets/preset_stage.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/frame/preview/watermark_preview.h"
#include "dproc/model/watermarks/factory_watermarks.h"
#include "dproc/services/windows/window_help.h"

namespace {

constexpr LONG kPageId = 104;
HWND item(HWND h, int id) { return GetDlgItem(h, id); }

void check(HWND hPage, int id, BYTE v)
{
    if (item(hPage, id)) CheckDlgButton(hPage, id, v ? BST_CHECKED : BST_UNCHECKED);
}

// Copies the default over the field and tells whether that changed it. The comparison is byte for
// byte, so a value that is already the default does not count as a change.
template <typename T>
bool take(T& field, const T& from)
{
    if (std::memcmp(&field, &from, sizeof(T)) == 0) return false;
    std::memcpy(&field, &from, sizeof(T));
    return true;
}

// Ignores case and needs both keys terminated, which is why the caller copies them into longer
// buffers first.
bool same_key(const char* a, const char* b)
{
    return lstrcmpiA(a, b) == 0;
}

void select_combo_value(HWND hPage, int id, LONG value)
{
    if (item(hPage, id)) SelectOptionComboValue(hPage, id, value, FALSE);
}

}  // namespace

// The search is driven by the rows in the list box, whose item data points into the sheet's order
// array. The list must therefore still be filled from the current array when this is called, and
// must be filled again afterwards to show restored names.
int RestoreBuiltInWatermarks(HWND hPage, PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    HWND list = item(hPage, IDC_OVL_WMK_LIST);
    if (!w || !list || !w->pPublicWM) return 0;
    auto* pub = static_cast<WMInfo*>(w->pPublicWM);
    const DWORD nPub = w->nPublicWM;
    int restored = 0;
    const LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        const LRESULT data = SendMessageW(list, LB_GETITEMDATA, WPARAM(i), 0);
        auto* row = reinterpret_cast<WMOrder*>(data);
        if (data == LB_ERR || !row || !row->bPublic) continue;
        for (DWORD k = 0; k < nPub && k < kMaxPublicWatermarks; ++k) {
            // The row is matched to its public record first, then the record's key is looked up in
            // the built-in table. A record with an empty key, or with a key no built-in has, keeps
            // its contents.
            if (!IsSameWMarkEntry(row, &pub[k])) continue;
            if (pub[k].szKey[0]) {
                for (int f = 0; f < g_FactoryWatermarks.nInfo && f < FACTORY_WM_MAX; ++f) {
                    const WMInfo& b = g_FactoryWatermarks.aInfo[f];
                    if (!b.szKey[0]) break;
                    // One byte more than the 32 copied, so that a key filling all 32 bytes still
                    // ends in a zero.
                    char key[33] = {}, bkey[33] = {};
                    std::memcpy(key, pub[k].szKey, 32);
                    std::memcpy(bkey, b.szKey, 32);
                    if (!same_key(key, bkey)) continue;
                    // The record has to be replaced before the row is rewritten, since the row is
                    // made from the record.
                    pub[k] = b;
                    SetWMarkOrderEntry(row, &pub[k], row->bPublic);
                    ++restored;
                    break;
                }
            }
            break;
        }
    }
    return restored;
}

BOOL ResetOverlayPageDefaults(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    const UiDeviceModel* m = pUiDeviceModel;
    if (!d || !def) return TRUE;
    FocusDlgItem(hPage, 1032);
    const LONG dt = m ? m->nDateTimePage_DlgType : 0;
    const LONG type = OverlayDlgType();
    bool any = false;
    if (item(hPage, 1208)) any |= take(d->bWmk, def->bWmk);
    // The position decides here: the default's watermark record comes along when the two positions
    // differ.
    if (item(hPage, IDC_OVL_WMK_LIST) && d->wWmkListPos != def->wWmkListPos) {
        d->wWmkListPos = def->wWmkListPos;
        std::memcpy(&d->WmkInfo, &def->WmkInfo, sizeof(WMInfo));
        any = true;
    }
    if (item(hPage, 1202)) any |= take(d->bHeadFooter, def->bHeadFooter);
    if (item(hPage, 2338)) any |= take(d->bNumbering, def->bNumbering);
    if (item(hPage, 2629) && (dt == 3 || dt == 4))
        any |= take(d->DateTimePageNo.bNumbering, def->DateTimePageNo.bNumbering);
    if (item(hPage, 2116)) any |= take(d->nHFE_DevSetting, def->nHFE_DevSetting);
    if (item(hPage, 1164)) any |= take(d->bCopyProtect, def->bCopyProtect);
    if (item(hPage, 3175)) any |= take(d->nCSE_CopyProtectOp, def->nCSE_CopyProtectOp);
    // The built-in watermarks come back as the sheet's lists, which the apply writes; the page's own
    // settings are not changed by it.
    if (item(hPage, 1208)) RestoreBuiltInWatermarks(hPage, ctx);
    FillWatermarkList(hPage, ctx);
    check(hPage, 1208, d->bWmk);
    SelectWatermarkItem(hPage, ctx);
    check(hPage, 1202, d->bHeadFooter);
    check(hPage, 1164, d->bCopyProtect);
    if (m && m->nCopyProtect == 2 && item(hPage, 3175)) SelectCopyProtectKind(hPage, ctx);
    check(hPage, 2338, d->bNumbering);
    if (dt == 3 || dt == 4) check(hPage, 2629, d->DateTimePageNo.bNumbering);
    select_combo_value(hPage, 2116, d->nHFE_DevSetting);
    if (item(hPage, IDC_OVL_SWITCH)) {
        any |= take(d->nOverlay_Switch_op, def->nOverlay_Switch_op);
        UpdateOverlayInfoText(hPage, ctx);
    }
    if (item(hPage, 1205)) any |= take(d->bOverlay, def->bOverlay);
    // Where the page holds the switches, these tests already see the default values. For type 1
    // with overlay off by default, the form position therefore stays as the user left it.
    if (item(hPage, IDC_OVL_FORM_LIST) && ((type == 1 && d->bOverlay) || (type == 2 && d->nOverlay_Switch_op == 2)))
        any |= take(d->nFormListPos, def->nFormListPos);
    if (type == 1) {
        if (item(hPage, 1276)) any |= take(d->bCreateForm, def->bCreateForm);
        check(hPage, 1205, d->bOverlay);
        SelectOverlayListItem(hPage, ctx);
        check(hPage, 1276, d->bCreateForm);
    } else if (type == 0) {
        if (item(hPage, IDC_OVL_FORM_LIST)) {
            // The 41st character stays zero, so a name of 40 characters is still terminated for
            // the comparison, which ignores case.
            WCHAR a[41] = {}, b[41] = {};
            std::memcpy(a, d->szOvlFname_PS, 40 * sizeof(WCHAR));
            std::memcpy(b, def->szOvlFname_PS, 40 * sizeof(WCHAR));
            if (lstrcmpiW(a, b) != 0) {
                std::memcpy(d->szOvlFname_PS, b, sizeof d->szOvlFname_PS);
                any = true;
            }
        }
        check(hPage, 1205, d->bOverlay);
        SelectOverlayListItem(hPage, ctx);
    } else if (type == 2 && item(hPage, IDC_OVL_SWITCH)) {
        SelectOverlaySwitch(hPage, ctx);
        SelectOverlayListItem(hPage, ctx);
    }
    // Copied without asking for a control; check itself passes over a box the page does not have.
    any |= take(d->DateTimePageNo.bDateTime, def->DateTimePageNo.bDateTime);
    any |= take(d->DateTimePageNo.bPageNo, def->DateTimePageNo.bPageNo);
    check(hPage, 2113, d->DateTimePageNo.bDateTime);
    check(hPage, 2114, d->DateTimePageNo.bPageNo);
    if (item(hPage, 2632)) {
        any |= take(d->bCropMark, def->bCropMark);
        check(hPage, 2632, d->bCropMark);
    }
    if (item(hPage, 3837)) {
        any |= take(d->bBannerPage, def->bBannerPage);
        check(hPage, 3837, d->bBannerPage);
    }
    if (item(hPage, 3839)) {
        any |= take(d->nBannerPageTray, def->nBannerPageTray);
        select_combo_value(hPage, 3839, d->nBannerPageTray);
        // Comes after the banner page setting was taken, so the tray combo follows the restored
        // value.
        EnableWindow(item(hPage, 3839), d->bBannerPage ? TRUE : FALSE);
    }
    // Constraints are checked once on the complete set of defaults, so no half-reset combination
    // is judged on the way.
    if (any) {
        DoConstraintsEx(FALSE, hPage, GetDocPageTipWnd(kPageId), 0, -1, nullptr, 0);
        UpdateHintArea(hPage, ctx, kPageId, 1);
        NotifyPageChanged(hPage, ctx);
        ClearEasySetSelection(hPage, d);
        if (MyTabContext* mt = GetMyTabContext(hPage, ctx)) mt->bChanged = 1;
    }
    UpdateOverlayControls(hPage, ctx);
    InvalidatePreview(hPage);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    // Skipped when the My Tab page is active and nothing changed; otherwise the draw data is
    // rebuilt from the record now in the block.
    if (!(IsMyTabActive(ctx) && !any) && w && w->pWmkDrawInfo)
        MakeWatermarkDrawInfo(static_cast<WatermarkDrawInfo*>(w->pWmkDrawInfo), &d->WmkInfo);
    return TRUE;
}
