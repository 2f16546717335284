// The Other page's procedure: its layout at opening, its refresh rules, its handlers and the
// checks of the e-mail address when the page is left.
#include "dproc/pages/other/other_page.h"

#include <cstring>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "common/registry_lists.h"
#include "dproc/model/environment/env_tests.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/options/option_names.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/model/options/control_availability.h"
#include "dproc/pages/other/email_address.h"
#include "dproc/frame/pageparts/page_adjust.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/pages/version/version_dlg.h"
#include "dproc/frame/presets/preset_stage.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/frame/preview/setting_summary.h"
#include "dproc/services/sheet/setting_tests.h"
#include "dproc/services/windows/owner_draw.h"

namespace {

// Runs a property page that edits the document settings and shows them again after every refresh.
// The settings sit in an OEMDEV block reached through the page context, apart from the spreadsheet
// job control, which waits in the sheet's work area until apply_other writes it to the printer.
// The page is built by InitOtherPage and filled by OnOtherSetActive; OnOtherCommand then sends
// each click or edit to an on_ handler. Those handlers store the new value, have constraints or
// hints updated where needed, and finish by refreshing which controls are enabled.
// ValidateOtherPage can stop the page from being left. kOtherPageDesc ties these functions
// together for the shared page procedure.
enum : int {
    IDC_EXCEL_ICON = 2264, IDC_EXCEL = 2263, IDC_PPT_ICON = 2262, IDC_PPT = 2261, IDC_EMAIL_ICON = 2501,
    IDC_EMAIL = 1218, IDC_ADDRESS = 1880, IDC_RECT_ICON = 2528, IDC_RECT = 2527, IDC_GRAD_ICON = 2591,
    IDC_GRAD = 2592, IDC_BLANK_ICON = 2596, IDC_BLANK = 2597, IDC_RATIO = 2598, IDC_VERSION = 1865,
    IDC_DEFAULT = 1032, IDC_ENTRY_PAPER = 3001,
};

const UiDeviceModel* model() { return pUiDeviceModel; }
HWND item(HWND h, int id) { return GetDlgItem(h, id); }
// A missing control is skipped, so callers may pass ids that a given template does not contain.
void show(HWND h, int id, bool on)
{
    if (HWND c = item(h, id)) ShowWindow(c, on ? SW_SHOW : SW_HIDE);
}
void enable(HWND h, int id, bool on)
{
    if (HWND c = item(h, id)) EnableWindow(c, on ? TRUE : FALSE);
}
// A missing or indeterminate box counts as off, since only BST_CHECKED gives true.
bool checked(HWND h, int id) { return IsDlgButtonChecked(h, id) == BST_CHECKED; }
// CheckDlgButton raises no BN_CLICKED, so setting a box from the stored data does not run on_check
// again.
void set_check(HWND h, int id, LONG v)
{
    if (item(h, id)) CheckDlgButton(h, id, v ? BST_CHECKED : BST_UNCHECKED);
}
HWND tip() { return GetDocPageTipWnd(OTHER_PAGE_ID); }

#define NO_HELP DWORD(-1)
// Pairs of control id and help id, ended by 0, 0. A new control needs both numbers, or every pair
// after it is read out of step.
const DWORD kHelpIds[] = {
    1131, 9570, 1132, 9570, 1133, 9580, 1134, 9590, IDC_VERSION, 9230, IDC_EXCEL, 9210, IDC_EXCEL_ICON, 9210,
    IDC_PPT, 9220, IDC_PPT_ICON, 9220, IDC_EMAIL_ICON, 13060, IDC_EMAIL, 13060, IDC_ADDRESS, 1330,
    IDC_RECT, 9240, IDC_RECT_ICON, 9240, IDC_GRAD, 9250, IDC_GRAD_ICON, 9250, IDC_BLANK, 1331, IDC_BLANK_ICON, 1331,
    1201, 9520, IDC_DEFAULT, 9510, 1130, 11000, 1199, NO_HELP, 1235, NO_HELP, 1123, NO_HELP, 1069, NO_HELP,
    1135, NO_HELP, IDC_RATIO, NO_HELP, 1074, NO_HELP, 1015, NO_HELP, 1016, NO_HELP, 0, 0,
};

const DocPageItemHeight kItemHeights[] = {{IDC_RATIO, 16}, {0, 0}};

// The controls disabled when the sheet is not permitted to change, ended by 0. The loops stop at
// the first 0, so it must stay last.
const int kLockedIds[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, IDC_EXCEL, IDC_PPT, IDC_EMAIL,
                          IDC_ADDRESS, IDC_RECT, IDC_GRAD, IDC_BLANK, IDC_RATIO, IDC_DEFAULT, 0};
// Controls hidden at opening when IsMyTabItemAvailable says no. The icons are listed beside their
// controls so that neither is left alone on the page.
const int kOptionalIds[] = {IDC_EXCEL, IDC_EXCEL_ICON, IDC_PPT, IDC_PPT_ICON, IDC_RECT, IDC_RECT_ICON,
                            IDC_GRAD, IDC_GRAD_ICON, IDC_BLANK, IDC_RATIO, IDC_BLANK_ICON, 0};
const int kFitIds[] = {IDC_EXCEL, IDC_PPT, IDC_EMAIL, IDC_RECT, IDC_GRAD, IDC_BLANK, 0};
// The icons draw_item paints from g_StopIconTable. An owner-drawn icon left out of this list falls
// through to the switch there, which has no case for it.
const int kInfoIcons[] = {IDC_EXCEL_ICON, IDC_PPT_ICON, IDC_EMAIL_ICON, IDC_RECT_ICON, IDC_GRAD_ICON,
                          IDC_BLANK_ICON, 0};

bool is_info_icon(int id)
{
    for (const int* p = kInfoIcons; *p; ++p)
        if (*p == id) return true;
    return false;
}

bool has_email() { return model() && model()->bEmailNotify; }

// The top of a control in the page's client coordinates.
LONG top_of(HWND hPage, int id)
{
    HWND c = item(hPage, id);
    if (!c) return 0;
    RECT r{};
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, hPage, reinterpret_cast<POINT*>(&r), 2);
    return r.top;
}

// Moves a control up by dy and keeps its size. Both corners go through MapWindowPoints in one
// call, which lets Windows treat them as a rectangle and keep left and right in order on a
// mirrored page.
void move_up(HWND hPage, int id, LONG dy)
{
    HWND c = item(hPage, id);
    if (!c || !dy) return;
    RECT r{};
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, hPage, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(c, nullptr, r.left, r.top - dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Without the model's e-mail notification its rows go, and the rows below them close the gap.
void close_email_gap(HWND hPage)
{
    // Both distances are measured before anything moves, because the moves change the very
    // positions they come from. With the e-mail icon at 90 and the next icon at 120, dyIcons is
    // 30, so icons at 120 and 150 go to 90 and 120. Icons and controls get separate distances as
    // their tops need not line up.
    const LONG dyIcons = top_of(hPage, IDC_RECT_ICON) - top_of(hPage, IDC_EMAIL_ICON);
    const LONG dyCtrls = top_of(hPage, IDC_RECT) - top_of(hPage, IDC_EMAIL);
    for (int id : {IDC_RECT_ICON, IDC_GRAD_ICON, IDC_BLANK_ICON}) move_up(hPage, id, dyIcons);
    for (int id : {IDC_RECT, IDC_GRAD, IDC_BLANK, IDC_RATIO}) move_up(hPage, id, dyCtrls);
}

// Rebuilds the list from the option table, emptying it first so that a repeated activation adds no
// duplicates. The loop takes each row by reference because the address of its head is kept as item
// data; a copy would leave select_ratio, on_ratio and draw_item with dangling pointers.
void fill_ratio(HWND hPage)
{
    HWND c = item(hPage, IDC_RATIO);
    if (!c) return;
    SendMessageW(c, CB_RESETCONTENT, 0, 0);
    for (const PlainOptionItem& r : g_SectionLists.ChkBlankRatioOp) {
        // A row with an empty key is an unused slot and gets no list entry.
        if (!r.head.key[0]) continue;
        const LRESULT i = SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r.head.name));
        if (i >= 0) SendMessageW(c, CB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(&r.head));
    }
}

// Selects the row whose option value equals the stored byte, so the list order need not follow the
// values. Without a match sel stays -1, which clears the selection. fill_ratio must have run
// before, or there is nothing to search.
void select_ratio(HWND hPage, BYTE value)
{
    HWND c = item(hPage, IDC_RATIO);
    if (!c) return;
    const LRESULT n = SendMessageW(c, CB_GETCOUNT, 0, 0);
    LRESULT sel = -1;
    for (LRESULT i = 0; i < n; ++i) {
        const auto* row = reinterpret_cast<const OptionItem*>(SendMessageW(c, CB_GETITEMDATA, WPARAM(i), 0));
        // CB_GETITEMDATA reports failure as CB_ERR, which is -1 and so not null as a pointer; it
        // has to be ruled out before row is read.
        if (row && reinterpret_cast<LRESULT>(row) != CB_ERR && row->value == value) sel = i;
    }
    SendMessageW(c, CB_SETCURSEL, WPARAM(sel), 0);
}

// The check boxes and the ratio as the block holds them.
void show_fields(HWND hPage, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    set_check(hPage, IDC_PPT, d->bPPTRmvWhiteBkg);
    set_check(hPage, IDC_RECT, d->bRectOutMode);
    set_check(hPage, IDC_GRAD, d->b2ColorGradation);
    set_check(hPage, IDC_BLANK, d->bChkBlankRatio);
    select_ratio(hPage, d->nChkBlankRatio);
}

// Fills the box and the address from the block when the model has e-mail notification. Setting the
// text can raise EN_UPDATE and so reach on_address, which finds the text equal to the stored one
// and reports no change.
void show_email(HWND hPage, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d || !has_email()) return;
    set_check(hPage, IDC_EMAIL, d->bEmailNotifyOn);
    if (HWND e = item(hPage, IDC_ADDRESS)) {
        WCHAR text[129] = {};
        // The copy stops one character short of the buffer, so text ends in a zero even if the
        // stored field fills all 128 characters.
        std::memcpy(text, d->szEmailAddress, sizeof text - sizeof(WCHAR));
        SetWindowTextW(e, text);
    }
}

// Brings the boxes and the ratio back in line with the block after a change was taken back. The
// address text is left alone, since none of the changes that use this function touch it.
void reselect(HWND hPage, PageContext ctx)
{
    show_fields(hPage, ctx);
    set_check(hPage, IDC_EMAIL, GetSheetDocDMode(ctx) ? GetSheetDocDMode(ctx)->bEmailNotifyOn : 0);
}

// Maps a check box to its one-byte field. The PPT box is absent because its field is a LONG, so
// on_check handles it apart; an id not listed gives null, which on_check would not survive, so a
// new box needs a case here as well as in OnOtherCommand.
BYTE* check_field(OEMDEV* d, int id)
{
    switch (id) {
    case IDC_RECT: return &d->bRectOutMode;
    case IDC_GRAD: return &d->b2ColorGradation;
    case IDC_BLANK: return &d->bChkBlankRatio;
    case IDC_EMAIL: return &d->bEmailNotifyOn;
    default: return nullptr;
    }
}

// Stores a clicked box and leaves the constraint check and refresh to EndPageChange. The offset
// and size handed to BeginPageChange name the bytes about to change, so it must come before the
// write, while they still hold the old value.
void on_check(HWND hPage, PageContext ctx, int id)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    PageChange pc;
    if (id == IDC_PPT) {
        BeginPageChange(&pc, hPage, ctx, OTHER_PAGE_ID, WORD(id), {{offsetof(OEMDEV, bPPTRmvWhiteBkg), sizeof(LONG)}});
        d->bPPTRmvWhiteBkg = checked(hPage, id) ? 1 : 0;
    } else {
        BYTE* f = check_field(d, id);
        // The offset is worked out from the field's address, so one call serves the four one-byte
        // fields.
        BeginPageChange(&pc, hPage, ctx, OTHER_PAGE_ID, WORD(id),
                        {{size_t(f - reinterpret_cast<BYTE*>(d)), 1}});
        *f = checked(hPage, id) ? 1 : 0;
        if (id == IDC_EMAIL) pc.nHintId = INITIALIZE_PAGE_ID;
    }
    // The callbacks must be set before EndPageChange, which is given them through pc.
    pc.pfnReselect = reselect;
    pc.pfnRefresh = UpdateOtherControls;
    EndPageChange(&pc);
}

// Follows the same course as on_check but carries out the closing steps itself instead of calling
// EndPageChange.
void on_ratio(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const auto* row = static_cast<const OptionItem*>(GetChosenItemData(hPage, IDC_RATIO));
    if (!d || !row) return;
    PageChange pc;
    BeginPageChange(&pc, hPage, ctx, OTHER_PAGE_ID, IDC_RATIO, {{offsetof(OEMDEV, nChkBlankRatio), 1}});
    pc.pfnReselect = reselect;
    pc.pfnRefresh = UpdateOtherControls;
    d->nChkBlankRatio = BYTE(row->value);
    const LONG r = DoConstraintsEx(FALSE, hPage, tip(), IDC_RATIO, -1, nullptr, 0);
    // The ratio does not show in the preview, so the page's repaint is left out.
    const bool restore = r == CHECK_REFUSED_NO || r == CHECK_WARNED;
    if (restore) {
        RestorePageChange(pc);
        reselect(hPage, ctx);
    }
    UpdateHintArea(hPage, ctx, OTHER_PAGE_ID, 1);
    // Tested after a possible restore, so a choice that was taken back neither marks the sheet as
    // changed nor clears the preset selection.
    if (IsPageChanged(pc)) {
        NotifyPageChanged(hPage, ctx);
        ClearEasySetSelection(hPage, d);
    }
    UpdateOtherControls(hPage, ctx);
}

// The value lives in the work area and not in the OEMDEV block, so no PageChange is opened and the
// preset selection stays. The old value is kept to notify the sheet only on a real change.
void on_excel(HWND hPage, PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!w) return;
    const LONG before = w->nExcelJobCtrl;
    w->nExcelJobCtrl = checked(hPage, IDC_EXCEL) ? 1 : 0;
    UpdateHintArea(hPage, ctx, OTHER_PAGE_ID, 1);
    if (w->nExcelJobCtrl != before) NotifyPageChanged(hPage, ctx);
    UpdateOtherControls(hPage, ctx);
    InvalidatePreview(hPage);
}

// Cuts the text to the field's byte limit, compares it with the stored address and then stores it.
// The comparison has to precede the copy, or it would find no difference.
void on_address(HWND hPage, PageContext ctx)
{
    HWND e = item(hPage, IDC_ADDRESS);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!e) return;
    const bool cut = LimitEmailAddressText(e) != FALSE;
    // Typing alone must tell the sheet too, or Apply stays disabled for a new address.
    bool differs = cut;
    if (d) {
        WCHAR typed[129] = {};
        GetWindowTextW(e, typed, 129);
        size_t i = 0;   // typed[128] is always the end, whatever the stored field holds
        while (typed[i] && typed[i] == d->szEmailAddress[i]) ++i;
        differs = differs || typed[i] != d->szEmailAddress[i];
        std::memcpy(d->szEmailAddress, typed, sizeof typed);
    }
    if (differs) NotifyPageChanged(hPage, ctx);
}

// Keeps the preview frozen while the dialog is handled; draw_item passes the flag on when it
// paints 1235. It is cleared before InvalidatePreview so that the repaint asked for here is not a
// frozen one.
void on_version(HWND hPage, PageContext ctx)
{
    SetSheetPreviewFrozen(ctx, TRUE);
    OpenVersionDialog(hPage, ctx);
    SetSheetPreviewFrozen(ctx, FALSE);
    UpdateOtherControls(hPage, ctx);
    InvalidatePreview(hPage);
}

// The administrator's spreadsheet default: printer data "DefaultExcelJobCtrl", off when missing.
LONG default_excel(PageContext ctx)
{
    DWORD v = 0, type = 0, need = 0;
    const HANDLE h = GetSheetPrinter(ctx);
    if (!h || h == INVALID_HANDLE_VALUE) return 0;
    // A value of another size counts as missing, because v would then not be filled as a whole
    // DWORD.
    if (GetPrinterDataW(h, const_cast<LPWSTR>(u"DefaultExcelJobCtrl"), &type, reinterpret_cast<BYTE*>(&v), sizeof v,
                        &need) != ERROR_SUCCESS || need != sizeof v)
        return 0;
    // Reduced to 0 or 1, the values on_excel stores, so that on_default can compare the two
    // directly: printer data of 5 becomes 1.
    return v ? 1 : 0;
}

// Puts the page's settings back to the sheet's defaults. Two flags run through it: changed leads
// to the constraints, the hints and the notification, while preset marks the settings that also
// end the preset selection. The spreadsheet control and the e-mail fields raise changed alone. If
// nothing differs, just the controls and the preview are refreshed.
void on_default(HWND hPage, PageContext ctx)
{
    if (HWND b = item(hPage, IDC_DEFAULT)) SetFocus(b);
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!d || !def) return;
    bool changed = false, preset = false;
    // Resets a field only if its control exists on this page, so a template without the control
    // leaves the setting as it was.
    const auto take = [&](int id, auto& field, auto value) {
        if (!item(hPage, id) || field == value) return;
        field = value;
        changed = preset = true;
    };
    take(IDC_PPT, d->bPPTRmvWhiteBkg, def->bPPTRmvWhiteBkg);
    take(IDC_RECT, d->bRectOutMode, def->bRectOutMode);
    take(IDC_GRAD, d->b2ColorGradation, def->b2ColorGradation);
    take(IDC_BLANK, d->bChkBlankRatio, def->bChkBlankRatio);
    take(IDC_RATIO, d->nChkBlankRatio, def->nChkBlankRatio);
    // The boxes are redrawn from the block here; the spreadsheet and e-mail controls are outside
    // show_fields and are set one by one below.
    show_fields(hPage, ctx);
    if (w && IsExplorerHost()) {
        const LONG v = default_excel(ctx);
        if (w->nExcelJobCtrl != v) {
            w->nExcelJobCtrl = v;
            changed = true;
        }
        set_check(hPage, IDC_EXCEL, w->nExcelJobCtrl);
    }
    if (item(hPage, IDC_EMAIL) && d->bEmailNotifyOn != def->bEmailNotifyOn) {
        d->bEmailNotifyOn = def->bEmailNotifyOn;
        set_check(hPage, IDC_EMAIL, d->bEmailNotifyOn);
        changed = true;
    }
    if (HWND e = item(hPage, IDC_ADDRESS)) {
        WCHAR shown[129] = {}, wanted[129] = {};
        GetWindowTextW(e, shown, 129);
        std::memcpy(wanted, def->szEmailAddress, sizeof wanted - sizeof(WCHAR));
        if (lstrcmpiW(shown, wanted) != 0) {
            // The block is updated before the edit, so an EN_UPDATE raised by SetWindowTextW finds
            // the new address already stored.
            std::memset(d->szEmailAddress, 0, sizeof d->szEmailAddress);
            std::memcpy(d->szEmailAddress, wanted, sizeof wanted - sizeof(WCHAR));
            SetWindowTextW(e, wanted);
            changed = true;
        }
    }
    if (changed) {
        DoConstraintsEx(FALSE, hPage, tip(), 0, -1, nullptr, 0);
        UpdateHintArea(hPage, ctx, OTHER_PAGE_ID, 1);
        NotifyPageChanged(hPage, ctx);
        if (MyTabContext* t = GetMyTabContext(hPage, ctx)) t->bChanged = 1;
        if (preset) ClearEasySetSelection(hPage, d);
    }
    UpdateOtherControls(hPage, ctx);
    InvalidatePreview(hPage);
}

// Returns 1 for an item it handled, 0 for an id it does not know.
INT_PTR draw_item(HWND hPage, const DRAWITEMSTRUCT* p)
{
    if (!p) return 0;
    const PageContext ctx = GetPageContext(hPage);
    const int id = int(p->CtlID);
    if (is_info_icon(id)) {
        ReqDrawStopInfoIcon(hPage, id, p, g_StopIconTable);
        return 1;
    }
    switch (id) {
    case 1015: DrawConstraintIcon(p); return 1;
    case 1123: DrawSettingSummary(p->hDC, &p->rcItem, hPage, tip()); return 1;
    case 1235:
        DrawPreviewPanel(OTHER_PAGE_ID, hPage, p->hDC, &p->rcItem, ctx, IsSheetPreviewFrozen(ctx) ? PREVIEW_FROZEN : 0);
        return 1;
    case IDC_RATIO: {
        // With no row selected the combo box asks for item -1, which has no data to draw.
        if (LONG(p->itemID) < 0) return 1;
        // The item data is the OptionItem address that fill_ratio stored with the row.
        const auto* row = reinterpret_cast<const OptionItem*>(p->itemData);
        FillOwnerItemBack(p);
        if (row) DrawOwnerItemIconText(p, 0, row->name, nullptr);
        return 1;
    }
    default: return 0;
    }
}

void on_preset_applied(HWND hPage, PageContext ctx) { UpdateOtherControls(hPage, ctx); }

}  // namespace

// Decides whether the blank ratio settings can be used. An EMF spool setting rules them out on any
// Windows; bWmk and the cover or tab paper test count from Vista on. With nEMFSpool 0 and bWmk 1
// the answer is therefore TRUE before Vista and FALSE from Vista on. A missing device option does
// not block, but missing settings do.
BOOL IsBlankRatioAvailable(PageContext ctx)
{
    const DevOption* dev = GetSheetDevOption(ctx);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d || (dev && dev->nEMFSpool)) return FALSE;
    if (IsVistaOrLater() && (d->bWmk || IsCoverPerPageTabPaper(ctx))) return FALSE;
    return TRUE;
}

// Lays out the page once, either as a page of its own or as clones for My Tab. Clones get no tool
// windows, no hint update and no closing of the e-mail gap here, but have their texts fitted. The
// ratio list is left empty until OnOtherSetActive fills it.
void InitOtherPage(HWND hPage, PageContext ctx)
{
    SetWindowLongPtrW(hPage, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    ReplaceDlgDispStringCmn(hPage, g_DispProperty0);
    ReplaceDlgDispString(hPage, g_DispPropertyOther);
    const DevOption* dev = GetSheetDevOption(ctx);
    OEMDEV* d = GetSheetDocDMode(ctx);
    // IsBlankRatioAvailable refuses the option under this spool setting, so it is cleared in the
    // block too; otherwise it would stay on behind a disabled box.
    if (d && dev && dev->nEMFSpool) d->bChkBlankRatio = 0;
    const bool clones = IsMyTabActive(ctx) != FALSE;
    if (!clones) {
        CreateStopIconToolWnds(hPage);
        SetDocPageTipWnd(OTHER_PAGE_ID, CreateToolTipWnd(hPage));
        UpdateHintArea(hPage, ctx, OTHER_PAGE_ID, 1);
    }
    if (!IsSheetPermitted(ctx))
        for (const int* id = kLockedIds; *id; ++id) enable(hPage, *id, false);
    for (const int* id = kOptionalIds; *id; ++id)
        if (!IsMyTabItemAvailable(ctx, *id)) show(hPage, *id, false);
    show(hPage, IDC_ENTRY_PAPER, model() && model()->bEntryPaperName);
    if (!clones && !has_email()) close_email_gap(hPage);
    for (int id : {IDC_EMAIL, IDC_ADDRESS, IDC_EMAIL_ICON}) show(hPage, id, IsMyTabItemAvailable(ctx, id) != FALSE);
    if (has_email()) {
        // This limit counts characters, while the field is limited in ANSI bytes. 100 double-byte
        // characters pass it but take 200 bytes, so on_address still has to cut.
        if (HWND e = item(hPage, IDC_ADDRESS)) SendMessageW(e, EM_LIMITTEXT, 128, 0);
        show_email(hPage, ctx);
    }
    if (clones)
        FitCtrlTexts(hPage, kFitIds);
    else
        StoreStopIconRect(hPage, g_StopIconTable);
    StoreMyTabGroupRects(hPage, ctx, OTHER_TEMPLATE_TALL);
}

// Works out the enabled state of the controls from the current settings; the handlers call it
// after their changes. It changes no setting, so it can be run at any time and as often as needed.
void UpdateOtherControls(HWND hPage, PageContext ctx)
{
    EnablePrinterInfoButton(hPage, ctx);
    // Not hidden by the page itself; the page may not be shown yet.
    const auto visible = [&](int id) { return item(hPage, id) && (GetWindowLongW(item(hPage, id), GWL_STYLE) & WS_VISIBLE); };
    if (has_email() && visible(IDC_ADDRESS)) enable(hPage, IDC_ADDRESS, checked(hPage, IDC_EMAIL));
    if (model() && model()->bChkBlankRatio) {
        const bool on = IsBlankRatioAvailable(ctx) != FALSE;
        // The icon explains why the option is off, so it appears just while the option is
        // unavailable.
        show(hPage, IDC_BLANK_ICON, !on && IsMyTabItemAvailable(ctx, IDC_BLANK_ICON));
        if (visible(IDC_BLANK)) enable(hPage, IDC_BLANK, on);
        // The ratio needs both an available option and a ticked box; either one missing greys it.
        if (visible(IDC_RATIO)) enable(hPage, IDC_RATIO, on && checked(hPage, IDC_BLANK));
    }
    // Comes after the rules above because they may have enabled a locked control again.
    if (!IsSheetPermitted(ctx))
        for (const int* id = kLockedIds; *id; ++id) enable(hPage, *id, false);
    // Both job controls show their values only: the page leaves them to the application's own rules.
    enable(hPage, IDC_EXCEL, false);
    enable(hPage, IDC_PPT, false);
}

// Brings the page up to date each time it is shown, since other pages may have changed the
// settings meanwhile. Constraints and resets run first, so that the controls are filled from the
// settled values.
void OnOtherSetActive(HWND hPage, PageContext ctx)
{
    if (HWND sheet = GetParent(hPage)) {
        const auto tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        // Moves the focus to the tab control; the 1 says that wParam is a window handle. It is
        // posted, not sent, so that it takes effect after the sheet has finished activating the
        // page.
        if (tab) PostMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), 1);
    }
    if (IsMyTabEnabled(hPage)) {
        RefreshPageOnActivate(hPage, ctx, OTHER_PAGE_ID, 1, 0, 0x03);
    } else {
        DoConstraintsEx(FALSE, hPage, tip(), 0, -1, nullptr, 0);
        UpdateHintArea(hPage, ctx, OTHER_PAGE_ID, 1);
        // Each step returns nonzero when it changed a setting. The sheet is then told and the
        // preset selection cleared, as the settings no longer match it.
        for (LONG (*step)(PageContext) : {ResetUnsupportedNup, ResetUnsupportedDuplex})
            if (step(ctx)) {
                if (HWND sheet = GetParent(hPage)) SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(hPage), 0);
                ClearEasySetSelection(hPage, GetSheetDocDMode(ctx));
            }
    }
    // The list must be filled before show_fields, which selects a row in it.
    fill_ratio(hPage);
    show_fields(hPage, ctx);
    if (HWND x = item(hPage, IDC_EXCEL); x && (GetWindowLongW(x, GWL_STYLE) & WS_VISIBLE))
        EnableWindow(x, IsSheetPermitted(ctx) && IsExplorerHost());
    if (const SheetWorkArea* w = GetSheetWorkArea(ctx)) set_check(hPage, IDC_EXCEL, w->nExcelJobCtrl);
    show_email(hPage, ctx);
    UpdateOtherControls(hPage, ctx);
}

// Stores the e-mail controls and checks the address. FALSE lets the page go; TRUE means it was
// refused and the message result has been set. With the box ticked an empty address is refused.
// With the box clear an empty address passes, but "abc" is still refused because it holds no '@'.
BOOL ValidateOtherPage(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d || !item(hPage, IDC_EMAIL)) return FALSE;
    d->bEmailNotifyOn = checked(hPage, IDC_EMAIL) ? 1 : 0;
    // The whole field is cleared first, as the read writes no further than its terminator and the
    // tail of a longer old address would remain.
    std::memset(d->szEmailAddress, 0, sizeof d->szEmailAddress);
    GetDlgItemTextW(hPage, IDC_ADDRESS, d->szEmailAddress, 129);
    if (!RefuseEmailAddress(hPage, d->bEmailNotifyOn, d->szEmailAddress, TRUE)) return FALSE;
    SetPageMsgResult(hPage, ctx);
    return TRUE;
}

// Returns 1 for the ids it lists even when the notification code is one it ignores, and 0 for
// other ids.
INT_PTR OnOtherCommand(HWND hPage, WPARAM wParam, LPARAM)
{
    const PageContext ctx = GetPageContext(hPage);
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case IDC_PPT: case IDC_RECT: case IDC_GRAD: case IDC_BLANK: case IDC_EMAIL:
        if (code == BN_CLICKED) on_check(hPage, ctx, id);
        return 1;
    case IDC_RATIO:
        // CBN_SELENDOK comes from a choice by the user and not from CB_SETCURSEL, so select_ratio
        // does not lead back into on_ratio.
        if (code == CBN_SELENDOK) on_ratio(hPage, ctx);
        return 1;
    case IDC_EXCEL:
        if (code == BN_CLICKED) on_excel(hPage, ctx);
        return 1;
    case IDC_ADDRESS:
        if (code == EN_UPDATE) on_address(hPage, ctx);
        return 1;
    case IDC_VERSION:
        if (code == BN_CLICKED) on_version(hPage, ctx);
        return 1;
    case 1133: case 1134:
        UpdateOtherControls(hPage, ctx);
        return 1;
    case IDC_DEFAULT:
        if (code == BN_CLICKED) on_default(hPage, ctx);
        return 1;
    default:
        return 0;
    }
}

namespace {

// Writes the spreadsheet job control to the printer. Until this runs, a click in on_excel has
// changed the work area alone.
void apply_other(HWND, PageContext ctx)
{
    if (const SheetWorkArea* w = GetSheetWorkArea(ctx))
        SetExcelJobCtrl(GetSheetPrinter(ctx), DWORD(w->nExcelJobCtrl));
}

}  // namespace

// The entries are matched by position, so their order must follow DocPageDesc.
const DocPageDesc kOtherPageDesc = {
    OTHER_PAGE_ID, OTHER_TEMPLATE_TALL, OTHER_HELP_CONTEXT, TRUE, kItemHeights, kHelpIds,
    InitOtherPage, OnOtherCommand, OnOtherSetActive, ValidateOtherPage, apply_other,
    draw_item, on_preset_applied, nullptr, 1, kLockedIds,
};

PLAT_EXPORT INT_PTR Prc_DocOtherProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return RunDocPageProc(kOtherPageDesc, hPage, uMsg, wParam, lParam);
}
