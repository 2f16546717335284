// The Overlay page's procedure, initialisation, activation, leave check, change handlers and the
// dialogs its buttons open.
#include "dproc/pages/overlay/overlay_page.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "common/cipher_wipe.h"
#include "common/sheet_state.h"
#include "common/user_keys.h"
#include "dproc/services/windows/clip_test.h"
#include "dproc/frame/combos/combo_hook.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/dialogs/copyprotect/copy_protect_settings.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "common/ui_device_model.h"
#include "dproc/dialogs/overlay/overlay_convert.h"
#include "dproc/dialogs/overlay/overlay_request.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "common/registry_lists.h"
#include "dproc/model/environment/env_tests.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/model/options/control_availability.h"
#include "dproc/pages/overlay/overlay_default.h"
#include "dproc/stores/forms/overlay_folder.h"
#include "dproc/pages/overlay/overlay_lists.h"
#include "dproc/pages/overlay/overlay_states.h"
#include "dproc/frame/pageparts/marked_option_item.h"
#include "dproc/frame/pageparts/page_adjust.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/stores/forms/form_lists.h"
#include "dproc/services/sheet/page_services.h"
#include "dproc/frame/presets/preset_stage.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/frame/preview/setting_summary.h"
#include "dproc/frame/preview/watermark_preview.h"
#include "dproc/services/webservice/device_lists.h"
#include "common/trls_api.h"
#include "dproc/services/sheet/setting_tests.h"
#include "dproc/services/windows/sheet_font_list.h"
#include "dproc/services/windows/ui_objects.h"
#include "dproc/model/watermarks/factory_watermarks.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"

namespace {

constexpr LONG kPageId = OVERLAY_PAGE_ID;
// The pointer may be null, so code that reads a member through it tests it first and falls back,
// for instance to 0 for the date and page number dialog type.
const UiDeviceModel* model() { return pUiDeviceModel; }
HWND item(HWND h, int id) { return GetDlgItem(h, id); }
BOOL checked(HWND h, int id) { return IsDlgButtonChecked(h, id) == BST_CHECKED; }
// Does nothing when the page lacks the control, so callers may pass an id without knowing whether
// this layout has it. Nonzero values show as checked.
void check(HWND h, int id, BYTE v)
{
    if (item(h, id)) CheckDlgButton(h, id, v ? BST_CHECKED : BST_UNCHECKED);
}
HWND tip() { return GetDocPageTipWnd(kPageId); }
LONG dlg_type() { return OverlayDlgType(); }
// A warning counts as a refusal too: the handlers then put back the value they kept from before
// the change.
bool refused(LONG r) { return r == CHECK_REFUSED_NO || r == CHECK_WARNED; }

void changed(HWND hPage, PageContext ctx)
{
    NotifyPageChanged(hPage, ctx);
    ClearEasySetSelection(hPage, GetSheetDocDMode(ctx));
}

// Rebuilds the drawing data from the block's current watermark settings. The buffer comes from
// InitOverlayPage; until it exists, or if its allocation failed, this quietly does nothing.
void make_wmk_draw(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (w && d && w->pWmkDrawInfo) MakeWatermarkDrawInfo(static_cast<WatermarkDrawInfo*>(w->pWmkDrawInfo), &d->WmkInfo);
}

// Process-wide answers refreshed at every initialisation.
struct PageFacts {
    BOOL bAdmin = FALSE;
    int nBuiltInWatermarks = 0;
    BOOL bAppSheet = FALSE;
    BOOL bRemote = FALSE;
};
PageFacts g_Facts;

// Pairs of an owner-drawn control's id and its item height; the pair of zeros ends the table.
const DocPageItemHeight kItemHeights[] = {{2116, 16}, {3104, 16}, {3839, 16}, {3175, 32}, {0, 0}};

#define NO_HELP DWORD(-1)
// Pairs of control id and help topic, ended by a pair of zeros. NO_HELP marks a control that has
// no topic, so a new control needs both numbers to keep the pairs in step.
const DWORD kHelpIds[] = {
    1199, NO_HELP, 1235, NO_HELP, 1123, NO_HELP, 1069, NO_HELP, 1135, NO_HELP, 1074, NO_HELP, 1015, NO_HELP,
    1016, NO_HELP, 1131, 9570, 1132, 9570, 1133, 9580, 1134, 9590, 1208, 5010, 1280, 5010, 1255, 5350,
    1202, 5360, 2116, 5360, 1162, 5362, 1164, 5370, 3175, 5370, 2191, 5370, 1166, 5372, 2629, 5520,
    2113, 5390, 2114, 5392, 2115, 5394, 1205, 5380, 1219, 4020, 1326, 4020, 1276, 4050, 3103, 5381,
    3104, 5381, 1279, 4080, 3107, 5382, 1201, 9520, 1130, 11000, 1032, 9510, 3150, 9800, 2338, 5410,
    2339, 5411, 2631, 40000, 2632, 40000, 2633, 40001, 0, 0,
};

// Only hides and never shows, so a control hidden earlier stays hidden and naming an id in several
// calls does no harm.
void hide_unavailable(HWND hPage, PageContext ctx, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (!IsMyTabItemAvailable(ctx, id)) ShowDlgItem(hPage, id, FALSE);
}

// ---- the host form check -----------------------------------------------------------------

// With shared forms in use and the folder present, its forms join the host form list.
void scan_shared_forms(DevOption* dev, FormList* list)
{
    if (!list || !IsOverlaySharedModel() || !dev || dev->nOverlayShared != 1) return;
    // The folder check has to come before the test of bit 0 below, which stands for its result;
    // with the bit clear the list is left without shared forms.
    CheckOverlaySharedFolder(dev);
    if (!(dev->dwSharedOverlayState & 1)) return;
    WCHAR folder[261] = {};
    // The name is copied as bytes from its offset, so the field need not be aligned for wide
    // characters within the structure.
    std::memcpy(folder, reinterpret_cast<const BYTE*>(dev) + offsetof(DevOption, szSharedOverlayFolder),
                sizeof dev->szSharedOverlayFolder);
    ScanSharedFormFolder(list, folder);
}

// The value names a form this sheet can use.
bool form_value_usable(HKEY hKey, SHORT nPos, const DevOption* dev)
{
    if (!hKey || nPos < 0) return false;
    // Positions count from 0 but the registry value names from 1: position 0 reads "Form1" and
    // position 4 reads "Form5". The digits are plain ASCII, so widening them one by one is enough.
    const std::u16string name = u"Form" + [](int n) {
        std::string s = std::to_string(n);
        return std::u16string(s.begin(), s.end());
    }(nPos + 1);
    WCHAR path[261] = {};
    // 520 bytes are 260 characters, which leaves the last of the 261 for a terminator. A longer
    // value makes the query fail, and the form then counts as unusable rather than being cut
    // short.
    DWORD type = 0, cb = 520;
    if (RegQueryValueExW(hKey, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(path), &cb) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || cb < sizeof(WCHAR))
        return false;
    // The registry does not promise that a stored string ends in a zero, so the end is set here
    // before the path is used.
    path[260] = 0;
    const bool sharedOn = IsOverlaySharedModel() && dev && dev->nOverlayShared != 0;
    // A network path such as \\server\share\form is refused while shared forms are off, before the
    // file is touched.
    if (!sharedOn && path[0] == u'\\' && path[1] == u'\\') return false;
    // The last test reads the file's own header, so a registry value whose file is gone or is no
    // form file does not count.
    FormFileHeader hdr;
    return ReadFormFileHeader(path, &hdr) != FALSE;
}

void resize_font_list(PageContext ctx, HWND hPage)
{
    // The page's dialogs list the display's TrueType faces; built once per sheet.
    GetSheetFontNameList(ctx, hPage);
}

// Moves the settings button to sit 5 pixels below the copy protection check box, aligned with its
// left edge, and takes the kind combo out of use. A box whose bottom is at 120 puts the button's
// top at 125; the button keeps its size.
void place_copy_protect_button(HWND hPage)
{
    HWND box = item(hPage, 1164), button = item(hPage, 1166);
    if (HWND kind = item(hPage, 3175)) {
        ShowWindow(kind, SW_HIDE);
        EnableWindow(kind, FALSE);
    }
    if (!box || !button) return;
    RECT rb, rc;
    GetWindowRect(box, &rb);
    GetWindowRect(button, &rc);
    // MoveWindow takes the page's client coordinates while GetWindowRect gives screen ones. A RECT
    // is two points, hence the count of 2.
    MapWindowPoints(nullptr, hPage, reinterpret_cast<POINT*>(&rb), 2);
    MapWindowPoints(nullptr, hPage, reinterpret_cast<POINT*>(&rc), 2);
    MoveWindow(button, rb.left, rb.bottom + 5, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

// A table whose records have an odd size puts its rows at unaligned places. The combo keeps an aligned
// copy of each row, renewed at each fill and kept for the process, so its item data reads as a record.
const OptionItem* aligned_row(const BYTE* p, DWORD cb)
{
    // The key is the address of the source row, so filling any combo from the same table again
    // finds the same copy.
    static std::map<const BYTE*, std::unique_ptr<std::max_align_t[]>> copies;
    auto& copy = copies[p];
    // Rounds the size up to whole units of the strictest alignment. With 16-byte units, a row of
    // 100 bytes takes (100 + 15) / 16 = 7 units; a row shorter than OptionItem still gets room for
    // a full record.
    const size_t n = (std::max<size_t>(cb, sizeof(OptionItem)) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    // The block is allocated only the first time a row is seen. Later fills rewrite it in place,
    // so pointers already held as item data by another page's combo stay valid.
    if (!copy) copy.reset(new std::max_align_t[n]());
    std::memcpy(copy.get(), p, cb);
    return reinterpret_cast<const OptionItem*>(copy.get());
}

// Empties the combo and adds one row per record. A null table leaves it empty. The items point
// into the copies made by aligned_row, not into the table.
void fill_option_combo(HWND hPage, int id, const OptionItem* rows)
{
    HWND c = item(hPage, id);
    if (!c) return;
    SendMessageW(c, CB_RESETCONTENT, 0, 0);
    for (const BYTE* p = reinterpret_cast<const BYTE*>(rows); p;) {
        // The record size is copied out because the record itself may start at an unaligned
        // address.
        DWORD cb = 0;
        std::memcpy(&cb, p + offsetof(OptionItem, cb), sizeof cb);
        // A zero size or an empty key ends the table. The size test is also what keeps the loop
        // from standing still, as the size is the step to the next record.
        if (!cb || !p[offsetof(OptionItem, key)]) break;
        AddOptionComboRow(c, aligned_row(p, cb));
        p += cb;
    }
}

void select_option_combo(HWND hPage, int id, LONG value)
{
    if (item(hPage, id)) SelectOptionComboValue(hPage, id, value, FALSE);
}

const OptionItem* chosen_option(HWND hPage, int id)
{
    return static_cast<const OptionItem*>(GetChosenItemData(hPage, id));
}

OptionItem* header_footer_presets() { return FindStaticOptionTable("HFE_SelectDevSetting"); }

// The call is synchronous: the wait cursor stays up until fn has returned, which matters for
// routines that query the device.
void run_with_wait(void (*fn)(HWND, PageContext), HWND hPage, PageContext ctx)
{
    WaitCursor wait;
    InitWaitCursor(&wait);
    BeginWaitCursor(&wait);
    fn(hPage, ctx);
    EndWaitCursor(&wait);
    TermWaitCursor(&wait);
}

}  // namespace

// ---- initialisation ------------------------------------------------------------------------

BOOL CheckHostFormPositions(PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    // A model of type 0 has no host forms, so its positions are left untouched and nothing is
    // reported as changed.
    if (!d || !w || dlg_type() == 0 || !w->pFormList) return FALSE;
    auto* list = static_cast<FormList*>(w->pFormList);
    DevOption* dev = GetSheetDevOption(ctx);
    scan_shared_forms(dev, list);
    bool valid = form_value_usable(list->hKey, d->nFormListPos, dev);
    // The second position counts only while bEnable2p is set. One bad position spoils both: with
    // positions 3 and 7 and no usable "Form8", both go back to 0 below.
    if (valid && d->bEnable2p) valid = form_value_usable(list->hKey, d->nFormListPos2p, dev);
    bool fieldChanged = false;
    if (!valid) {
        if (list->pOwnHead) {
            // The comparison must come before the assignments. Positions that were already 0 are
            // not reported as a change, so opening the page again does not mark the sheet as
            // altered.
            fieldChanged = d->nFormListPos != 0 || (d->bEnable2p && d->nFormListPos2p != 0);
            d->nFormListPos = 0;
            if (d->bEnable2p) d->nFormListPos2p = 0;
        } else {
            // With no own form left there is nothing to fall back on: the overlay goes off, the
            // position becomes -1 for none, and a switch set to 2, the host form choice, returns
            // to 0.
            fieldChanged = d->bOverlay != 0 || d->nFormListPos != -1 || d->nOverlay_Switch_op == 2;
            d->bOverlay = 0;
            d->nFormListPos = -1;
            if (d->nOverlay_Switch_op == 2) d->nOverlay_Switch_op = 0;
        }
    }
    SaveFormList(list);
    return fieldChanged ? TRUE : FALSE;
}

void InitOverlayPage(HWND hPage, PageContext ctx)
{
    const UiDeviceModel* m = model();
    // The context is stored before the other steps. OnOverlayPageCommand ignores commands until it
    // is there, and the window procedure takes its presence at WM_DESTROY as the sign that the
    // page was initialised.
    SetWindowLongPtrW(hPage, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    ReplaceDlgDispStringCmn(hPage, g_DispProperty0);
    ReplaceDlgDispString(hPage, g_DispProperty4);
    StoreMyTabGroupRects(hPage, ctx, OVERLAY_TEMPLATE_TALL);
    if (!IsMyTabActive(ctx)) {
        CreateStopIconToolWnds(hPage);
        SetDocPageTipWnd(kPageId, CreateToolTipWnd(hPage));
    }
    if (IsMyTabActive(ctx)) {
        static const int kFit[] = {2338, 0};
        FitCtrlTexts(hPage, kFit);
    } else {
        UpdateHintArea(hPage, ctx, kPageId, 1);
    }
    hide_unavailable(hPage, ctx, {2191, 2194});
    WCHAR printer[260] = {}, driver[260] = {};
    const HANDLE hPrinter = GetSheetPrinter(ctx);
    if (hPrinter && hPrinter != INVALID_HANDLE_VALUE) {
        GetPrinterNameByHandle(hPrinter, printer, 260);
        GetDriverNameByHandle(hPrinter, driver);
    }
    g_Facts.bAdmin = HasPrinterAdminAccess(printer);
    int builtIn = 0;
    while (builtIn < g_FactoryWatermarks.nInfo && builtIn < FACTORY_WM_MAX &&
           g_FactoryWatermarks.aInfo[builtIn].szWmkTitle[0])
        ++builtIn;
    g_Facts.nBuiltInWatermarks = builtIn;
    g_Facts.bAppSheet = IsAppDocSheet(ctx);
    g_Facts.bRemote = IsRemotePrinter(hPrinter);
    resize_font_list(ctx, hPage);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (w) {
        for (size_t i = 0; i < sizeof w->aOvlCustColors / sizeof w->aOvlCustColors[0]; ++i) w->aOvlCustColors[i] = 0xFFFFFF;
        // The drawing buffer belongs to the sheet and is shared by the pages open on it. The first
        // page allocates it, zero-filled, nOverlayPages counts the users, and destroy_page frees
        // it when the count is back at 0.
        if (w->nOverlayPages == 0 && !w->pWmkDrawInfo) w->pWmkDrawInfo = LocalAlloc(LPTR, sizeof(WatermarkDrawInfo));
        w->nOverlayPages = w->nOverlayPages + 1;
    }
    // The stored positions are mended before the lists are shown, and the page is marked as
    // changed only if a value really moved.
    if (CheckHostFormPositions(ctx)) changed(hPage, ctx);
    hide_unavailable(hPage, ctx, {1164, 2191, 3837});
    ShowDlgItem(hPage, 3838, FALSE);
    hide_unavailable(hPage, ctx, {3175, 1166, 2113, 2192, 2114, 2193, 2115, 1202, 2194, 2116, 1162, 2338, 2340,
                                  2339, 2629, 2630});
    // For type 2 the switch combo and the form list are not put to the availability test here; the
    // other branch does test them, with 3103 and 3105.
    if (m && m->bOverlay && m->nOverlay_DlgType == 2) {
        hide_unavailable(hPage, ctx, {3106, 2533, 1276, 1219, 1205, 3107});
        ShowDlgItem(hPage, 3107, IsMyTabItemAvailable(ctx, 3107));
        hide_unavailable(hPage, ctx, {1279});
    } else {
        hide_unavailable(hPage, ctx, {3105, 3103, 3104, 3106, 1276, 1219, 1205, 3107, 1279, 1326});
    }
    if (!m || !m->bDefMediaType_WaterMark) ShowDlgItem(hPage, 3150, FALSE);
    if (!IsMyTabActive(ctx)) StoreStopIconRect(hPage, g_StopIconTable);
    // The table is reset before the conversion, so a device list fetched earlier on this sheet is
    // laid onto a fresh table instead of onto old entries.
    devovl::ResetDevOverlayTable(ctx);
    if (w && w->bOverlayListAcquired) devovl::ConvertDevOverlayList(hPage, ctx);
    hide_unavailable(hPage, ctx, {1164, 1166});
    // Only the copy protection types 2 and 256 keep the dialog's own layout. For the others the
    // kind combo goes and the button moves up beneath its check box.
    if (!m || (m->nCopyProtect != 256 && m->nCopyProtect != 2)) place_copy_protect_button(hPage);
    hide_unavailable(hPage, ctx, {2631, 2632, 2633});
    if (d) CheckOverlayFolderLocation(ctx, d);
    // Comes last so that no earlier step can enable a control again. The id table ends in 0, and
    // ids this layout lacks are passed over.
    if (!IsSheetPermitted(ctx))
        for (const int* id = kOverlayLockedIds; *id; ++id)
            if (HWND c = item(hPage, *id)) EnableWindow(c, FALSE);
}

BOOL ResetUnavailableCopyKind(HWND hPage, PageContext ctx)
{
    const UiDeviceModel* m = model();
    OEMDEV* d = GetSheetDocDMode(ctx);
    const DevOption* dev = GetSheetDevOption(ctx);
    // Applies only to a remote printer on a system before Vista, with EMF spooling on in both the
    // model and the device options, and only while copy protection is off with kind 2 stored.
    if (!IsSheetContext(ctx) || IsVistaOrLater() || !IsRemotePrinter(GetSheetPrinter(ctx)) || !m || !m->bEMFSpool ||
        m->nCopyProtect != 2 || !item(hPage, 3175) || !dev || !dev->nEMFSpool || !d || d->bCopyProtect ||
        d->nCSE_CopyProtectOp != 2)
        return FALSE;
    HWND c = item(hPage, 3175);
    const LRESULT n = SendMessageW(c, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        const LRESULT data = SendMessageW(c, CB_GETITEMDATA, WPARAM(i), 0);
        const auto* r = reinterpret_cast<const OptionItem*>(data);
        // CB_ERR is tested before the item data is read as a record, since it is no pointer. When
        // the combo has a row of value 2, the stored kind is taken from the default block, and
        // TRUE is returned even if there is no default block.
        if (data != CB_ERR && r && r->value == 2) {
            if (const OEMDEV* def = GetSheetDefaultDMode(ctx)) d->nCSE_CopyProtectOp = def->nCSE_CopyProtectOp;
            return TRUE;
        }
    }
    return FALSE;
}

LONG ActivateOverlayPage(HWND hPage, PageContext ctx)
{
    const UiDeviceModel* m = model();
    OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    DevOption* dev = GetSheetDevOption(ctx);
    if (!d) return 0;
    if (w && dlg_type() != 0) scan_shared_forms(dev, static_cast<FormList*>(w->pFormList));
    if (HWND sheet = GetParent(hPage)) {
        const HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        // Posted rather than sent, so that the focus moves to the tabs after the sheet has
        // finished activating the page and set its own focus. TRUE says that wParam is a window
        // handle and not a direction.
        if (tab) PostMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), TRUE);
    }
    if (IsMyTabEnabled(hPage)) {
        RefreshPageOnActivate(hPage, ctx, kPageId, TRUE, TRUE, REFRESH_NUP | REFRESH_DUPLEX);
    } else {
        DoConstraintsEx(FALSE, hPage, tip(), 0, -1, nullptr, 0);
        UpdateHintArea(hPage, ctx, kPageId, 1);
        // Both resets run, and each one that altered the block reports it. The constraints are
        // then run a second time, as the first run saw the values from before the resets.
        for (LONG (*reset)(PageContext) : {ResetUnsupportedNup, ResetUnsupportedDuplex})
            if (reset(ctx)) {
                SendMessageW(GetParent(hPage), PSM_CHANGED, reinterpret_cast<WPARAM>(hPage), 0);
                ClearEasySetSelection(hPage, d);
            }
        DoConstraintsEx(FALSE, hPage, tip(), 0, -1, nullptr, 0);
        UpdateHintArea(hPage, ctx, kPageId, 1);
    }
    if (w && w->pWmkDrawInfo) {
        SIZE32 size{};
        LONG margins[4] = {};
        dmode::GetPaperSizeAndMargins(dmode::ProcessPaperCatalog(), *d, d->nPaperSize, 0, &size, margins);
        // Orientation 1 is portrait; for the other value width and height change places.
        const LONG wid = d->nOrientation == 1 ? size.cx : size.cy;
        const LONG hgt = d->nOrientation == 1 ? size.cy : size.cx;
        auto* f = static_cast<LONG*>(w->pWmkDrawInfo);
        const LONG w100 = (wid * 100 + 127) / 254, h100 = (hgt * 100 + 127) / 254;
        // Three rectangles with the origin at 0,0: the page in tenths of a millimetre, in
        // hundredths of an inch and in points. A4 portrait, 2100 by 2970, gives (210000 + 127) /
        // 254 = 827 and (297000 + 127) / 254 = 1169, then 827 * 72 / 100 = 595 and 841 points. The
        // 127 rounds to the nearest hundredth.
        const LONG v[12] = {0, 0, wid, hgt, 0, 0, w100, h100, 0, 0, w100 * 72 / 100, h100 * 72 / 100};
        // The twelve values overlay the start of the drawing data, so their order must match its
        // layout. They are written before the watermark is worked out for the new page size.
        std::memcpy(f, v, sizeof v);
        make_wmk_draw(ctx);
    }
    FillWatermarkList(hPage, ctx);
    check(hPage, 1208, d->bWmk);
    SelectWatermarkItem(hPage, ctx);
    check(hPage, 1202, d->bHeadFooter);
    check(hPage, 1164, d->bCopyProtect);
    if (item(hPage, 3839)) {
        fill_option_combo(hPage, 3839, m ? m->pBannerPageTray : nullptr);
        check(hPage, 3837, d->bBannerPage);
        select_option_combo(hPage, 3839, d->nBannerPageTray);
        // The tray can be chosen only while the banner page is on.
        EnableWindow(item(hPage, 3839), d->bBannerPage ? TRUE : FALSE);
    } else {
        check(hPage, 3837, d->bBannerPage);
    }
    check(hPage, 2338, d->bNumbering);
    const LONG dt = m ? m->nDateTimePage_DlgType : 0;
    if (dt == 3 || dt == 4) check(hPage, 2629, d->DateTimePageNo.bNumbering);
    if (m && m->nCopyProtect == 2 && item(hPage, 3175)) {
        // The order matters: the reset looks through the rows just filled in and may change the
        // stored kind, so the selection is shown after it.
        FillCopyProtectKindCombo(hPage, ctx);
        ResetUnavailableCopyKind(hPage, ctx);
        SelectCopyProtectKind(hPage, ctx);
    }
    const MyTabContext* mt = GetMyTabContext(hPage, ctx);
    // While the My Tab page is flagged busy its overlay list is not rebuilt; the selection below
    // then works on the rows already there.
    if (!(mt && (mt->dwFlags & MYTAB_FLAG_BUSY))) FillOverlayList(hPage, ctx);
    if (dlg_type() == 2) FillOverlaySwitchCombo(hPage);
    fill_option_combo(hPage, 2116, header_footer_presets());
    if (dlg_type() == 2) {
        // Type 2 shows one switch combo where the other types have separate check boxes for
        // creating a form and for using one.
        SelectOverlaySwitch(hPage, ctx);
    } else {
        check(hPage, 1276, d->bCreateForm);
        check(hPage, 1205, d->bOverlay);
    }
    SelectOverlayListItem(hPage, ctx);
    UpdateOverlayInfoText(hPage, ctx);
    check(hPage, 2113, d->DateTimePageNo.bDateTime);
    check(hPage, 2114, d->DateTimePageNo.bPageNo);
    select_option_combo(hPage, 2116, d->nHFE_DevSetting);
    check(hPage, 2632, d->bCropMark);
    // Comes after the fields have been shown, so that controls are enabled for the state now on
    // the page.
    UpdateOverlayControls(hPage, ctx);
    return 0;
}

BOOL LeaveOverlayPage(HWND hPage, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    // Only the switch value 2, which uses a host form, can hold the user here. It needs at least
    // one form, own or shared; a missing list counts as empty.
    if (!d || dlg_type() != 2 || d->nOverlay_Switch_op != 2) return FALSE;
    const auto* list = w ? static_cast<const FormList*>(w->pFormList) : nullptr;
    if (list && (list->pOwnHead || list->pSharedHead)) return FALSE;
    WCHAR text[290] = {}, caption[290] = {};
    GetMessageStr(295, text, 290);
    GetMessageStr(7, caption, 290);
    MessageBoxW(hPage, text, caption, MB_OK | MB_ICONWARNING);
    SetPageMsgResult(hPage, ctx);
    return TRUE;
}

BOOL ClipTestOverlayPage(HWND hPage, HANDLE hPrinter)
{
    const DWORD mode = IsClipTestMode(hPage, hPrinter);
    if (!mode) return FALSE;
    // The low word is the average character width in dialog base units, and clearing the lowest
    // bit makes it even: 7 becomes 6 and 8 stays 8. It widens the allowance for the first combo
    // and the watermark list, so 8 gives 42 and 24 pixels.
    const int u = LOWORD(GetDialogBaseUnits()) & ~1;
    ClipTest_Banner(u"Stamp/Composition Tab", TRUE);
    struct Row {
        int id;
        int kind;   // 0 a combo's items, -1 a list's items
        LPCWSTR label;
        int extra;
    };
    const Row rows[] = {
        {1131, 2, nullptr, 0}, {1133, 1, nullptr, 0}, {1134, 1, nullptr, 0}, {1208, 3, nullptr, 0},
        {1132, 0, u"EasySet Combo", u + 34}, {1280, -1, u"Watermark List", u + 16}, {1255, 1, nullptr, 0},
        {1276, 3, nullptr, 0}, {1205, 3, nullptr, 0}, {1326, -1, u"Overlay List", 0}, {1279, 1, nullptr, 0},
        {1164, 3, nullptr, 0}, {1166, 1, nullptr, 0}, {2113, 3, nullptr, 0}, {2114, 3, nullptr, 0},
        {2115, 1, nullptr, 0}, {1202, 3, nullptr, 0}, {2116, 0, u"HeaderFooter Combo", 20}, {1162, 1, nullptr, 0},
        {3839, 0, u"BannerPageTray Combo", 20}, {1032, 1, nullptr, 0}, {1130, 1, nullptr, 0}, {1201, 1, nullptr, 0},
    };
    for (const Row& r : rows) {
        if (!item(hPage, r.id)) continue;
        // A positive kind is handed to the text check as it is; only 0 and -1 choose another
        // routine.
        if (r.kind > 0)
            ClipTest_CheckCtrlText(hPage, r.id, r.kind, mode);
        else if (r.kind == 0)
            ClipTest_CheckComboItems(hPage, r.id, r.label, r.extra, mode);
        else
            ClipTest_CheckListItems(hPage, r.id, r.label, r.extra, mode);
    }
    ClipTest_Banner(u"Stamp/Composition Tab", FALSE);
    return TRUE;
}

// ---- owner drawing -------------------------------------------------------------------------

INT_PTR DrawOverlayPageItem(HWND hPage, const DRAWITEMSTRUCT* p)
{
    if (!p) return 0;
    const PageContext ctx = GetPageContext(hPage);
    const UiDeviceModel* m = model();
    const LONG dt = m ? m->nDateTimePage_DlgType : 0;
    const int id = int(p->CtlID);
    // Returns 1 even when nothing is drawn, so that the item counts as handled and the icon area
    // simply stays blank.
    auto stop = [&](bool when) {
        if (when) ReqDrawStopInfoIcon(hPage, id, p, g_StopIconTable);
        return INT_PTR(1);
    };
    switch (id) {
    case 1015: DrawConstraintIcon(p); return 1;
    case 1123: DrawSettingSummary(p->hDC, &p->rcItem, hPage, tip()); return 1;
    case 1235:
        DrawPreviewPanel(kPageId, hPage, p->hDC, &p->rcItem, ctx, IsSheetPreviewFrozen(ctx) ? PREVIEW_FROZEN : 0);
        return 1;
    case 1280: DrawWatermarkListItem(hPage, p); return 1;
    case 1326: DrawOverlayListItem(hPage, p); return 1;
    case 2116: DrawMarkedOptionItem(hPage, p); return 1;
    case 3104:
    case 3839: {
        // An empty combo reports item -1, which turns negative through the cast. It has no row to
        // read, so only the focus step below applies.
        if (LONG(p->itemID) >= 0 && (p->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
            FillOwnerItemBack(p);
            const auto* r = reinterpret_cast<const OptionItem*>(p->itemData);
            DrawOwnerItemSysIconText(p, r && r->mark ? r->iconId : 0, r ? r->name : u"");
        }
        // Filling the background wipes out a focus mark drawn before. A focused item is therefore
        // marked again after a redraw, even when the action itself was no focus change.
        const bool focused = (p->itemState & ODS_FOCUS) && GetFocus() == p->hwndItem;
        if (LONG(p->itemID) < 0 || (p->itemAction & ODA_FOCUS) || focused) DrawOwnerItemFocus(p);
        return 1;
    }
    case 3175: DrawCopyProtectKindItem(p); return 1;
    case 2191: return stop(m && m->nCopyProtect != 0);
    case 2192: return stop(m && m->bDateTimePage);
    case 2194: return stop(m && m->bHeaderFooterNumberHF);
    case 2340: return stop(m && m->bHeaderFooterNumberNum);
    case 2630: return stop(m && m->bDateTimePage && (dt == 3 || dt == 4));
    case 1219: case 2193: case 2215: case 2216: case 2523: case 2533: case 2631: case 3105: case 3838:
        return stop(true);
    default:
        return 0;
    }
}

// ---- the change handlers -------------------------------------------------------------------

BOOL EnsureCopyPasswordSet(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!d) return FALSE;
    // One character more than the decryption is allowed to write, so the text still ends in a zero
    // when the password fills the whole field.
    WCHAR pw[CP_PASSWORD_FIELD + 1] = {};
    DecryptPasswordToWide(GetSheetPrinter(ctx), d->szCopyGuardPass, d->nCopyGuardPassLen, CP_PASSWORD_FIELD, pw,
                          CP_PASSWORD_FIELD);
    const LONG len = lstrlenW(pw);
    // The clear text is needed only for its length.
    CipherWipe(pw, sizeof pw);
    const EditItemRule* rule = GetEditItemRule(3174);
    // Without a rule the minimum is 0 and any password passes, even an empty one. With a minimum
    // of 4, a stored password of 3 characters opens the dialog.
    if (len >= (rule ? rule->nMinLen : 0)) return TRUE;
    // The flag is up only while the dialog is open and is lowered whatever the outcome, so the
    // same dialog opened from the settings button runs without it.
    if (w) w->CopyGuardPasswordPrompt = 1;
    const INT_PTR r = OpenTemplateDialog(hPage, DLG_CP_GUARD_EDIT, reinterpret_cast<LPARAM>(ctx));
    if (w) w->CopyGuardPasswordPrompt = 0;
    if (r != IDOK) return FALSE;
    // The guard dialog can also change the kind of protection, so the combo is brought in line
    // with the block.
    if (item(hPage, 3175)) SelectCopyProtectKind(hPage, ctx);
    return TRUE;
}

BOOL AcquireHeaderFooterForPage(HWND hPage, PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    // The list buffer must exist and hold at least one full header/footer structure before the
    // device is asked to fill it.
    if (!w || !w->pHeaderFooterList || w->cbHeaderFooterList < kTrlsSizeofHeaderFooter) return FALSE;
    if (!AcquireDevHeaderFooter(hPage, GetSheetPrinter(ctx), static_cast<TRLSCom*>(w->pTRLSCom), GetSheetDevOption(ctx),
                                GetSheetDocDMode(ctx), w))
        return FALSE;
    // Set only after success. After a failed request the flag stays clear, so switching the header
    // and footer on again makes a new attempt.
    w->bHeaderFooterAcquired = 1;
    ApplyDevHeaderFooterList(ctx);
    return TRUE;
}

namespace {

// The combo holds copies of the preset rows: once the device's names are in the rows, it is filled
// again so that they show.
void acquire_header_footer(HWND hPage, PageContext ctx)
{
    if (!AcquireHeaderFooterForPage(hPage, ctx)) return;
    fill_option_combo(hPage, 2116, header_footer_presets());
    if (const OEMDEV* d = GetSheetDocDMode(ctx)) select_option_combo(hPage, 2116, d->nHFE_DevSetting);
}

void acquire_dev_overlays(HWND hPage, PageContext ctx) { devovl::RequestDevOverlayInfo(hPage, ctx, FALSE); }

bool auto_acquisition(PageContext ctx)
{
    const DevOption* dev = GetSheetDevOption(ctx);
    return dev && dev->nAutoAcquisition;
}

// The byte or 16-bit field a control edits.
struct FieldRef {
    BYTE* p;
    int cb;
};

// Gives the place and width of the field behind a control, so on_field_change can read, store and
// roll back any of them alike. An id not listed yields a null pointer, which get and put do not
// test: an id routed to that handler needs a case here.
FieldRef field_of(OEMDEV* d, int id)
{
    switch (id) {
    case 1208: return {&d->bWmk, 1};
    case 1202: return {&d->bHeadFooter, 1};
    case 2116: return {reinterpret_cast<BYTE*>(&d->nHFE_DevSetting), 2};
    case 1164: return {&d->bCopyProtect, 1};
    case 3837: return {&d->bBannerPage, 1};
    case 3839: return {reinterpret_cast<BYTE*>(&d->nBannerPageTray), 2};
    case 2113: return {&d->DateTimePageNo.bDateTime, 1};
    case 2114: return {&d->DateTimePageNo.bPageNo, 1};
    case 2629: return {&d->DateTimePageNo.bNumbering, 1};
    case 2338: return {&d->bNumbering, 1};
    case 2632: return {&d->bCropMark, 1};
    case 1205: return {&d->bOverlay, 1};
    case 1276: return {&d->bCreateForm, 1};
    case 3104: return {&d->nOverlay_Switch_op, 1};
    default: return {nullptr, 0};
    }
}

LONG get(const FieldRef& f)
{
    // The two-byte fields are copied rather than read through a SHORT pointer, as they may lie at
    // odd addresses. They keep their sign, so a stored -1 comes back as -1, while byte fields read
    // as 0 to 255.
    if (f.cb == 2) {
        SHORT v;
        std::memcpy(&v, f.p, 2);
        return v;
    }
    return *f.p;
}

// The value is cut to the width of the field: 300 put into a one-byte field would be stored as 44.
void put(const FieldRef& f, LONG v)
{
    if (f.cb == 2) {
        const SHORT s = SHORT(v);
        std::memcpy(f.p, &s, 2);
    } else {
        *f.p = BYTE(v);
    }
}

bool is_combo(int id) { return id == 2116 || id == 3839 || id == 3104; }

void show_field(HWND hPage, int id, LONG v)
{
    if (is_combo(id)) select_option_combo(hPage, id, v);
    else check(hPage, id, BYTE(v));
}

// The change of a check box or combo: read, check, hint, notice, refresh.
void on_field_change(HWND hPage, PageContext ctx, int id)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = model();
    if (!d) return;
    if ((id == 3837 || id == 3839) && !item(hPage, id)) return;
    const FieldRef f = field_of(d, id);
    // The old value serves twice: to undo a refused change and to tell at the end whether anything
    // changed.
    const LONG kept = get(f);
    if (item(hPage, id)) {
        if (is_combo(id)) {
            // With no row chosen the field keeps its value, and the rest of the routine sees no
            // change.
            if (const OptionItem* o = chosen_option(hPage, id)) put(f, o->value);
        } else {
            put(f, checked(hPage, id) ? 1 : 0);
        }
    }
    // The chosen watermark is taken into the block before the constraints run, so that they judge
    // the watermark that is about to be used.
    if (id == 1208 && d->bWmk) ReadWatermarkSelection(hPage, ctx);
    if (refused(DoConstraintsEx(FALSE, hPage, tip(), WORD(id), -1, nullptr, 0))) {
        put(f, kept);
        show_field(hPage, id, kept);
    }
    // Protection of kind 2 needs a password. If the user leaves the dialog without setting one,
    // the box is cleared again. This follows the constraint check, so nobody is asked for a
    // password for a choice just refused.
    if (id == 1164 && d->bCopyProtect && d->nCSE_CopyProtectOp == 2 && !EnsureCopyPasswordSet(hPage, ctx)) {
        d->bCopyProtect = 0;
        check(hPage, 1164, 0);
    }
    const bool noHint = id == 2113 || id == 2114 || id == 2629 || id == 2338 || id == 2632;
    if (!noHint) UpdateHintArea(hPage, ctx, kPageId, 1);
    // Read again because the steps above may have undone the change. A box clicked on and refused
    // goes 0, 1, 0; it then equals the kept value and the sheet is not marked as changed.
    const LONG now = get(f);
    if (now != kept) {
        changed(hPage, ctx);
        if (id == 1208 || id == 1202 || id == 1164) make_wmk_draw(ctx);
        if (id == 1208) InvalidatePreview(hPage);
        // Switching the header and footer on fetches the device's names, if automatic acquisition
        // is set and they have not been fetched for this sheet yet.
        if (id == 1202 && now && auto_acquisition(ctx)) {
            SheetWorkArea* w = GetSheetWorkArea(ctx);
            if (w && !w->bHeaderFooterAcquired) run_with_wait(acquire_header_footer, hPage, ctx);
        }
        if (id == 1205 && now && item(hPage, IDC_OVL_FORM_LIST) &&
            SendDlgItemMessageW(hPage, IDC_OVL_FORM_LIST, LB_GETCOUNT, 0, 0) > 0) {
            // An overlay switched on with no form chosen takes the first row. Setting the
            // selection by message sends no LBN_SELCHANGE, so the choice is read into the block
            // explicitly afterwards.
            if (d->nFormListPos == -1) {
                d->nFormListPos = 0;
                SendDlgItemMessageW(hPage, IDC_OVL_FORM_LIST, LB_SETCURSEL, 0, 0);
            }
            ReadOverlaySelection(hPage, ctx);
        }
        // Switch value 3 uses the device's overlays, so their list is fetched the first time it is
        // chosen; bOverlayListAcquired prevents a second request.
        if (id == 3104 && now == 3 && dlg_type() == 2 && auto_acquisition(ctx)) {
            SheetWorkArea* w = GetSheetWorkArea(ctx);
            if (w && !w->bOverlayListAcquired) run_with_wait(acquire_dev_overlays, hPage, ctx);
        }
    }
    if (id == 3837) InvalidateRect(item(hPage, 3839), nullptr, TRUE);
    if (id == 3104) UpdateOverlayInfoText(hPage, ctx);
    // These controls decide what the overlay list shows, so it is filled again first and the
    // selection set on the new rows.
    if (id == 1205 || id == 1276 || id == 3104) {
        FillOverlayList(hPage, ctx);
        SelectOverlayListItem(hPage, ctx);
    }
    UpdateOverlayControls(hPage, ctx);
    // The watermark box has already refreshed the preview above if its value changed; the header
    // and footer box does not refresh it.
    if (id != 1208 && id != 1202) InvalidatePreview(hPage);
    (void)m;
}

// Works like on_field_change for the kind combo, whose rows are read and shown by their own
// routines. It ends at once when no new kind could be stored.
void on_copy_kind(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    const BYTE kept = d->nCSE_CopyProtectOp;
    if (!StoreCopyProtectKind(hPage, ctx)) return;
    if (refused(DoConstraintsEx(FALSE, hPage, tip(), 3175, -1, nullptr, 0))) {
        d->nCSE_CopyProtectOp = kept;
        SelectCopyProtectKind(hPage, ctx);
    }
    // The password is asked for only on a move to kind 2 from another kind. Without one the
    // previous kind returns, and the comparison below then finds no change.
    if (d->nCSE_CopyProtectOp == 2 && kept != 2 && !EnsureCopyPasswordSet(hPage, ctx)) {
        d->nCSE_CopyProtectOp = kept;
        SelectCopyProtectKind(hPage, ctx);
    }
    UpdateHintArea(hPage, ctx, kPageId, 1);
    if (d->nCSE_CopyProtectOp != kept) changed(hPage, ctx);
    UpdateOverlayControls(hPage, ctx);
    InvalidatePreview(hPage);
}

// A dialog of the page, the preview kept as it was while the dialog edits.
INT_PTR open_frozen(HWND hPage, PageContext ctx, int tmpl, bool frozen = true)
{
    // The freeze is lifted after the dialog whatever its result; left on, it would keep the
    // preview from following later changes.
    if (frozen) SetSheetPreviewFrozen(ctx, TRUE);
    const INT_PTR r = OpenTemplateDialog(hPage, tmpl, reinterpret_cast<LPARAM>(ctx));
    if (frozen) SetSheetPreviewFrozen(ctx, FALSE);
    return r;
}

void after_ok(HWND hPage, PageContext ctx)
{
    changed(hPage, ctx);
    UpdateOverlayControls(hPage, ctx);
}

void on_watermark_edit(HWND hPage, PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const bool mytab = IsMyTabActive(ctx) != FALSE;
    // On the My Tab page the item tips are released before the dialog opens and set up again at
    // the end, after Cancel as well as OK.
    if (mytab && w) ReleaseItemTipCtrls(&w->itemTips, hPage);
    if (open_frozen(hPage, ctx, 111) == IDOK) {
        FillWatermarkList(hPage, ctx);
        SelectWatermarkItem(hPage, ctx);
        DoConstraintsEx(FALSE, hPage, tip(), 1255, -1, nullptr, 0);
        UpdateOverlayControls(hPage, ctx);
        make_wmk_draw(ctx);
        InvalidatePreview(hPage);
        after_ok(hPage, ctx);
    }
    if (mytab) InitPagePaperItemTips(hPage, ctx);
}

void on_date_time(HWND hPage, PageContext ctx)
{
    const LONG dt = model() ? model()->nDateTimePage_DlgType : 0;
    // Picks the dialog by the model's type: 1 gives 2055, 3 gives 223 and 4 gives 233. Any other
    // type, or no model at all, gives 191.
    const int tmpl = dt == 1 ? 2055 : dt == 3 ? 223 : dt == 4 ? 233 : 191;
    if (open_frozen(hPage, ctx, tmpl) == IDOK) {
        const OEMDEV* d = GetSheetDocDMode(ctx);
        check(hPage, 2113, d->DateTimePageNo.bDateTime);
        check(hPage, 2114, d->DateTimePageNo.bPageNo);
        if (dt == 3 || dt == 4) check(hPage, 2629, d->DateTimePageNo.bNumbering);
        DoConstraintsEx(FALSE, hPage, tip(), 0, -1, nullptr, 0);
        check(hPage, 2632, d->bCropMark);
        UpdateOverlayControls(hPage, ctx);
        after_ok(hPage, ctx);
    }
    InvalidatePreview(hPage);
}

void on_copy_protect_setting(HWND hPage, PageContext ctx)
{
    const int tmpl = ChooseCopyProtectEditor(model());
    const bool guard = tmpl == DLG_CP_GUARD_EDIT;
    // The guard dialog is the one opened without freezing the preview.
    const INT_PTR r = open_frozen(hPage, ctx, tmpl, !guard);
    if (r == IDOK) {
        if (guard && item(hPage, 3175)) SelectCopyProtectKind(hPage, ctx);
        after_ok(hPage, ctx);
    }
    if (tmpl != DLG_CP_SIMPLE) InvalidatePreview(hPage);
}

void on_default_paper_type(HWND hPage, PageContext ctx)
{
    // Once the dialog is accepted the whole page is loaded again from the block, since more than
    // one control may have to show something new.
    if (!RunDefaultPaperTypeDlg(hPage, ctx)) return;
    changed(hPage, ctx);
    ActivateOverlayPage(hPage, ctx);
    UpdateOverlayControls(hPage, ctx);
}

}  // namespace

INT_PTR OnOverlayPageCommand(HWND hPage, WPARAM wParam, LPARAM)
{
    // Controls can send notifications while the dialog is still being created. Until
    // InitOverlayPage has stored the context they are dropped.
    const PageContext ctx = reinterpret_cast<PageContext>(GetWindowLongPtrW(hPage, DWLP_USER));
    if (!ctx) return 0;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case 1208: case 1202: case 1164: case 3837: case 2113: case 2114: case 2629: case 2338: case 2632:
    case 1205: case 1276:
        if (code == BN_CLICKED) on_field_change(hPage, ctx, id);
        return 1;
    case 2116: case 3839: case 3104:
        // CBN_SELENDOK arrives when a choice is accepted, so moving through the open list does not
        // run the constraints for each row passed.
        if (code == CBN_SELENDOK) on_field_change(hPage, ctx, id);
        return 1;
    case 3175:
        if (code == CBN_SELENDOK) on_copy_kind(hPage, ctx);
        return 1;
    case IDC_OVL_WMK_LIST:
        if (code == LBN_SELCHANGE) OnWatermarkListChange(hPage, ctx);
        return 1;
    case IDC_OVL_FORM_LIST:
        if (code == LBN_SELCHANGE) OnOverlayListChange(hPage, ctx);
        return 1;
    case 1255: on_watermark_edit(hPage, ctx); return 1;
    case 2115: on_date_time(hPage, ctx); return 1;
    case 1162:
        if (open_frozen(hPage, ctx, 143) == IDOK) {
            // The dialog may have chosen another preset, so the combo follows the block. After
            // Cancel the combo and the block are left alone.
            select_option_combo(hPage, 2116, GetSheetDocDMode(ctx)->nHFE_DevSetting);
            after_ok(hPage, ctx);
        }
        InvalidatePreview(hPage);
        return 1;
    case 1166: on_copy_protect_setting(hPage, ctx); return 1;
    case IDC_OVL_INFO_BUTTON: case IDC_OVL_DEV_INFO_BUTTON: OnOverlayInfoButton(hPage, ctx); return 1;
    case 2339: {
        const LONG dt = model() ? model()->nDateTimePage_DlgType : 0;
        if (open_frozen(hPage, ctx, dt == 3 || dt == 4 ? 224 : 193) == IDOK) {
            UpdateOverlayControls(hPage, ctx);
            after_ok(hPage, ctx);
        }
        InvalidatePreview(hPage);
        return 1;
    }
    case 2633:
        if (open_frozen(hPage, ctx, 225) == IDOK) after_ok(hPage, ctx);
        InvalidatePreview(hPage);
        return 1;
    case 3150: on_default_paper_type(hPage, ctx); return 1;
    case 1032: ResetOverlayPageDefaults(hPage, ctx); return 1;
    case 1133: case 1134: UpdateOverlayControls(hPage, ctx); return 1;
    default: return 1;
    }
}

namespace {

BOOL overlay_help(HWND hPage, PageContext ctx) { return ClipTestOverlayPage(hPage, GetSheetPrinter(ctx)); }
// Drops the result to fit the page description's activation entry.
void overlay_set_active(HWND hPage, PageContext ctx) { ActivateOverlayPage(hPage, ctx); }

void destroy_page(HWND hPage)
{
    const PageContext ctx = GetPageContext(hPage);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!w) return;
    FreeSheetFontNameList(ctx);
    if (w->nOverlayPages) w->nOverlayPages = w->nOverlayPages - 1;
    // The buffer goes only with the last page. The pointer is cleared as well, so a page opened
    // later on the same sheet allocates a new one and make_wmk_draw does not use freed memory.
    if (w->nOverlayPages == 0 && w->pWmkDrawInfo) {
        LocalFree(w->pWmkDrawInfo);
        w->pWmkDrawInfo = nullptr;
    }
}

}  // namespace

// RunDocPageProc reaches this page's routines through this record. The entries go by position, so
// they must keep the order of DocPageDesc; a null stands for a step the page does not have.
const DocPageDesc kOverlayPageDesc = {
    OVERLAY_PAGE_ID, OVERLAY_TEMPLATE_TALL, OVERLAY_HELP_CONTEXT, FALSE, kItemHeights, kHelpIds,
    InitOverlayPage, OnOverlayPageCommand, overlay_set_active, LeaveOverlayPage, nullptr,
    DrawOverlayPageItem, nullptr, overlay_help, 4, kOverlayLockedIds,
};

PLAT_EXPORT INT_PTR Prc_DocWOProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Runs before the common procedure, while the page's context can still be looked up. A window
    // destroyed before its initialisation has no stored context and never raised the page count,
    // so it must not lower it.
    if (uMsg == WM_DESTROY && GetWindowLongPtrW(hPage, DWLP_USER)) destroy_page(hPage);
    const INT_PTR r = RunDocPageProc(kOverlayPageDesc, hPage, uMsg, wParam, lParam);
    return uMsg == WM_DESTROY ? 1 : r;
}
