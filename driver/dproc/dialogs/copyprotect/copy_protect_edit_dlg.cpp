/*
 * Runs the copy-protection editor, a tabbed dialog with one child page for the items to print and
 * one for the pattern or stamp method. The editor and both pages work on the OEMDEV block that
 * they reach through the PageContext kept in each window's DWLP_USER slot. The editor sends
 * WM_TABPAGE_KILLACTIVE to the page being left, which stores its controls or asks to stay, and
 * WM_TABPAGE_SETACTIVE to the page being entered, which reloads from the block. In between, a
 * changed control is written to the block through the constraint engine at once, and a refused
 * value is rolled back. The backup for Cancel has to be taken before the pages are created,
 * because their initialisation can already alter the block.
 */
#include "dproc/dialogs/copyprotect/copy_protect_edit_dlg.h"

#include <cstddef>
#include <cstring>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/model/devmode/dmode_ops.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/services/webservice/security_steps.h"
#include "dproc/dialogs/stamps/date_time_format_dlg.h"
#include "dproc/dialogs/stamps/date_time_sample.h"
#include "dproc/services/windows/tab_pages.h"
#include "dproc/services/windows/ui_objects.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commctrl.h"

namespace {

// The numbers must match the dialog templates. IDC_SS_COLOR lies outside the run of its neighbours
// 2161 and 2164, so a loop over consecutive ids misses it and the stamp lists below name it
// singly.
enum : int {
    IDC_TAB = 2125,
    // print-item page
    IDC_ITEM_GROUP = 2127, IDC_STRING_ON = 2128, IDC_DATETIME_ON = 2130, IDC_DT_LABEL = 2131, IDC_DT_TEXT = 2132,
    IDC_DT_EDIT = 2133, IDC_SERIAL_ON = 2134, IDC_SHARE_ON = 2135, IDC_SHARE_STOP = 2230, IDC_START_LABEL = 2136,
    IDC_SHARE_EDIT = 2138, IDC_JOB_ON = 2139, IDC_OPTION_GROUP = 2140, IDC_SIZE_LABEL = 2141, IDC_SIZE = 2142,
    IDC_ANGLE_LABEL = 2143, IDC_ANGLE = 2144,
    // pattern page
    IDC_PICTURE = 2146, IDC_METHOD_PATTERN = 2147, IDC_METHOD_STAMP = 2148, IDC_EFFECT = 2151,
    IDC_PLACEMENT = 2153, IDC_CP_COLOR = 2157, IDC_CP_ADJUST = 2158, IDC_SS_PLACEMENT = 2161, IDC_SS_COLOR = 2105,
    IDC_SS_ADJUST = 2164,
    // both
    IDC_REFLECT = 2581, IDC_DEFAULT = 1032,
};
constexpr int kShareDlg = 183, kCPColorDlg = 2090, kSSColorDlg = 2103;
// Row heights for the owner-drawn lists: the picture strips take 32 pixels, the colour rows 16.
constexpr int kItemHeight = 32, kColorHeight = 16;
constexpr DWORD kEditorHelp = 4700;

// The boxes that count as print items. Storing, checking and clicking share this one array, and
// item_store writes through the field pointer found for each id without testing it, so an id added
// here needs a field behind it.
const int kItemChecks[] = {IDC_STRING_ON, IDC_DATETIME_ON, IDC_SERIAL_ON, IDC_SHARE_ON, IDC_JOB_ON};

// Pairs of control id and help number, closed by a zero pair; control 2133, for example, leads to
// 4760.
const DWORD kItemHelp[] = {2127, 4720, 2128, 4730, 2129, 4730, 2130, 4740, 2131, 4750, 2132, 4750, 2133, 4760,
                           2134, 4770, 2135, 4780, 2136, 4790, 2137, 4790, 2138, 4800, 2139, 4810, 2140, 4820,
                           2141, 4830, 2142, 4830, 2143, 4840, 2144, 4840, 2581, 4850, 1032, 9510, 0, 0};
const DWORD kPatternHelp[] = {2147, 4870, 2148, 4880, 2149, 4890, 2150, 4900, 2151, 4900, 2152, 4910, 2153, 4910,
                              2154, 4920, 2155, 4920, 2156, 4930, 2157, 4930, 2158, 4940, 2159, 4950, 2160, 4960,
                              2161, 4960, 2162, 4970, 2105, 4970, 2164, 4980, 2581, 4850, 1032, 9510, 0, 0};
const DWORD kNoHelp[] = {0, 0};

// Zero-terminated lists for LockDlgCtrls. The buttons that open a further dialog (2133 and 2138
// here, 2158 and 2164 in the pattern list) are left out, so their state comes from the enable
// functions alone.
const int kItemLocks[] = {2127, 2128, 2129, 2130, 2131, 2132, 2134, 2135, 2136, 2137, 2139, 2140, 2141, 2142, 2143,
                          2144, 2581, 1032, 0};
const int kPatternLocks[] = {2147, 2148, 2149, 2150, 2151, 2152, 2153, 2154, 2155, 2156, 2157,
                             2159, 2160, 2161, 2162, 2105, 2581, 1032, 0};

// Without a device model the type is 0, which takes neither the type 1 nor the type 2 branches:
// the first pattern template is used, and the stored back pattern and stamp values are neither
// selected nor saved.
LONG dlg_type() { return pUiDeviceModel ? pUiDeviceModel->nCopyProtect_DlgType : 0; }
bool driver_type() { return pUiDeviceModel && pUiDeviceModel->nCopyProtect == 256; }
// Has to make the same choice as pattern_desc, since one picks the template that is created and
// the other the description that the page procedure runs with.
int pattern_template() { return dlg_type() == 2 ? DLG_CP_PATTERN_PAGE2 : DLG_CP_PATTERN_PAGE; }
DispString* editor_texts() { return driver_type() ? g_DispCopyProtectDrvEdit : g_DispCopyProtectEdit; }

const DlgCommonDesc kEditorDesc{DLG_CP_EDIT, FALSE, nullptr, nullptr, kNoHelp, kEditorHelp, 0, nullptr, 0};
const DlgCommonDesc kItemDesc{DLG_CP_ITEM_PAGE, TRUE, nullptr, kItemLocks, kItemHelp, 0, 0, nullptr, 0};
const DlgCommonDesc kPatternDesc{DLG_CP_PATTERN_PAGE, TRUE, nullptr, kPatternLocks, kPatternHelp, 0, 0, nullptr, 0};
const DlgCommonDesc kPattern2Desc{DLG_CP_PATTERN_PAGE2, TRUE, nullptr, kPatternLocks, kPatternHelp, 0, 0, nullptr, 0};
const DlgCommonDesc& pattern_desc() { return dlg_type() == 2 ? kPattern2Desc : kPatternDesc; }

// Names a field by its byte offset and size in OEMDEV, so that a reset can work on single fields
// without knowing their types.
#define SPAN(f) DlgFieldSpan{DWORD(offsetof(OEMDEV, f)), DWORD(sizeof(OEMDEV::f))}
const DlgFieldSpan kItemDefaults[] = {
    SPAN(bStamp),     SPAN(nStampType), SPAN(nFixedStamp),         SPAN(nRecordStamp), SPAN(bTimeDate),
    SPAN(CP_DateTime), SPAN(bSerialNo), SPAN(bDistributionNumber), SPAN(dwStartNumber), SPAN(bDigit),
    SPAN(bJobNumber), SPAN(nPatternSize), SPAN(nAngle),
};
// The densities and the contrast have no list on the pattern page itself, yet they belong to what
// its Default button resets.
const DlgFieldSpan kPatternDefaults[] = {
    SPAN(bCompositeMethod), SPAN(nPattern),      SPAN(nBackPattern),    SPAN(nCPE_CP_Placement),
    SPAN(nCPE_CP_Color),    SPAN(nCPE_SS_Placement), SPAN(nCPE_SS_Color), SPAN(nCPE_CP_Density),
    SPAN(nCPE_CP_Contrast), SPAN(nCPE_SS_Density),
};
#undef SPAN

// Null until WM_INITDIALOG has stored the context. Windows can send a dialog messages such as
// WM_MEASUREITEM before that, which is why the measure handlers below do without it.
PageContext ctx_of(HWND h) { return reinterpret_cast<PageContext>(GetWindowLongPtrW(h, DWLP_USER)); }
HWND ctl(HWND h, int id) { return GetDlgItem(h, id); }

void fill_table(HWND hDlg, int id, const char* section)
{
    const HWND h = ctl(hDlg, id);
    // The pattern page exists in two templates, so a list that the current one lacks is passed
    // over quietly.
    if (!h)
        return;
    SendMessageW(h, CB_RESETCONTENT, 0, 0);
    const OptionItem* t = FindStaticOptionTable(section);
    // A table that is not found, or whose first key is empty, leaves the list empty. Otherwise the
    // walk starts at the first row and ends when NextOptionRow returns null.
    for (const OptionItem* r = t && t->key[0] ? t : nullptr; r; r = NextOptionRow(r))
        AddOptionComboRow(h, r);
}

// A dialog procedure returns a message result through this slot; its own return value just says
// whether it handled the message, so callers set the slot and then return TRUE.
void answer(HWND hDlg, LONG_PTR v) { SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, v); }

void apply_texts(HWND hDlg)
{
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, editor_texts());
}

// A one-field change through the constraint engine; the control shows the old value again on refusal.
template <class T>
BOOL change(const DlgCommonDesc& d, HWND hPage, WORD id, T& field, T v)
{
    // T also sets the number of bytes handed over, so it has to be the exact type of the field:
    // BYTE for nPatternSize, SHORT for nAngle. A zero return means refusal, and the caller then
    // selects the field's value again.
    T copy = v;
    return StoreCheckedField(d, hPage, ctx_of(hPage), nullptr, id, &field, &copy, sizeof(T));
}

// ---- the print-item page -----------------------------------------------------------------------------

void item_enable(HWND hPage)
{
    const PageContext ctx = ctx_of(hPage);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    // Each dependent control follows the flag of its own box, read from the block and not from the
    // check box. A flag therefore has to be stored before this function is called.
    EnableWndIfVisible(ctl(hPage, IDC_CP_STRING), d->bStamp != 0);
    for (int id : {IDC_DT_LABEL, IDC_DT_TEXT, IDC_DT_EDIT})
        EnableWndIfVisible(ctl(hPage, id), d->bTimeDate != 0);
    for (int id : {int(IDC_START_LABEL), IDC_CP_START_NUMBER, int(IDC_SHARE_EDIT)})
        EnableWndIfVisible(ctl(hPage, id), d->bDistributionNumber != 0);
    // Type 2 does not offer the share and job numbers. Their controls are hidden but still exist,
    // so item_store goes on reading the two hidden boxes.
    if (dlg_type() == 2)
        for (int id : {int(IDC_SHARE_STOP), int(IDC_SHARE_ON), int(IDC_START_LABEL), IDC_CP_START_NUMBER,
                       int(IDC_SHARE_EDIT), int(IDC_JOB_ON)})
            ShowWindow(ctl(hPage, id), SW_HIDE);
    // Locking comes last, because the enabling above would otherwise switch a locked control back
    // on.
    LockDlgCtrls(hPage, ctx, kItemLocks);
}

// Rebuilds the page from the block. The lists are filled before anything is selected, since
// CB_RESETCONTENT drops the selection together with the rows. Edits that have not reached the
// block yet are lost here.
void item_load(HWND hPage)
{
    const PageContext ctx = ctx_of(hPage);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    FillProtectStringCombo(hPage, ctx);
    fill_table(hPage, IDC_SIZE, "CPE_TextSize");
    fill_table(hPage, IDC_ANGLE, "CPE_TextAngle");
    CheckDlgButton(hPage, IDC_STRING_ON, d->bStamp ? BST_CHECKED : BST_UNCHECKED);
    SelectProtectString(hPage, ctx);
    CheckDlgButton(hPage, IDC_DATETIME_ON, d->bTimeDate ? BST_CHECKED : BST_UNCHECKED);
    ShowCopyProtectDateTime(hPage, IDC_DT_TEXT, ctx);
    CheckDlgButton(hPage, IDC_SERIAL_ON, d->bSerialNo ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hPage, IDC_SHARE_ON, d->bDistributionNumber ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hPage, IDC_JOB_ON, d->bJobNumber ? BST_CHECKED : BST_UNCHECKED);
    ShowStartNumberText(hPage, IDC_CP_START_NUMBER, ctx);
    SelectOptionComboValue(hPage, IDC_SIZE, LONG(d->nPatternSize), FALSE);
    SelectOptionComboValue(hPage, IDC_ANGLE, LONG(d->nAngle), FALSE);
    item_enable(hPage);
}

BYTE* item_field(OEMDEV* d, int id) { return CopyProtectItemField(d, kItemChecks, id); }

void set_last_cleared(PageContext ctx, LONG v) { SetCopyProtectLastCleared(ctx, v); }

// Returns false when the combination of print items is refused. The enabled states are then worked
// out again from the block, as the user remains on the page.
bool item_check(HWND hPage)
{
    if (CheckCopyProtectPrintItems(hPage, ctx_of(hPage), kItemChecks))
        return true;
    item_enable(hPage);
    return false;
}

// Copies the controls into the block when the page is left. A box that the template lacks, or a
// list without a selected row, leaves its field unchanged. The hidden angle list still takes part:
// item_load selected the stored angle in it, so that same value is written back.
void item_store(HWND hPage)
{
    const PageContext ctx = ctx_of(hPage);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    for (int id : kItemChecks)
        if (ctl(hPage, id))
            *item_field(d, id) = IsDlgButtonChecked(hPage, id) == BST_CHECKED;
    StoreProtectString(hPage, ctx);
    if (const OptionItem* r = GetOptionComboRow(hPage, IDC_SIZE))
        d->nPatternSize = BYTE(r->value);
    if (const OptionItem* r = GetOptionComboRow(hPage, IDC_ANGLE))
        d->nAngle = SHORT(r->value);
}

// The fields are reset first, then the controls reloaded, then the constraints run. The closing
// item_enable is needed although item_load has already called it, because the constraints may have
// changed a flag in the meantime.
void item_default(HWND hPage)
{
    const PageContext ctx = ctx_of(hPage);
    SetFocus(ctl(hPage, IDC_DEFAULT));
    const DlgCommonDesc d{DLG_CP_ITEM_PAGE, TRUE, nullptr, nullptr, nullptr, 0, IDC_DEFAULT, kItemDefaults,
                          sizeof kItemDefaults / sizeof kItemDefaults[0]};
    DefaultDlgFields(d, ctx);
    item_load(hPage);
    DoConstraintsEx(FALSE, hPage, nullptr, 0, -1, nullptr, 0);
    item_enable(hPage);
}

void item_command(HWND hPage, int id, int code)
{
    const PageContext ctx = ctx_of(hPage);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    // Clicks on the print-item boxes are offered to the shared helper first. When it takes the
    // click it has dealt with the flag, and just the dependent controls remain to be updated.
    if (code == BN_CLICKED && ClickCopyProtectPrintItem(kItemDesc, hPage, ctx, nullptr, kItemChecks, id)) {
        item_enable(hPage);
        return;
    }
    switch (id) {
    case IDC_CP_STRING:
        // CBN_SELENDOK marks an accepted choice; a list that is closed by cancelling sends
        // CBN_SELENDCANCEL instead and changes nothing here.
        if (code == CBN_SELENDOK) {
            // One choice in this list can touch three fields, so the single-field helper does not
            // fit. The old values are kept, the new ones stored, the constraints run on the
            // altered block, and on refusal the three fields go back together before the list is
            // selected again.
            const BYTE type = d->nStampType, fixed = d->nFixedStamp, record = d->nRecordStamp;
            StoreProtectString(hPage, ctx);
            if (IsCheckRefused(DoConstraintsEx(FALSE, hPage, nullptr, IDC_CP_STRING, -1, nullptr, 0))) {
                d->nStampType = type;
                d->nFixedStamp = fixed;
                d->nRecordStamp = record;
                SelectProtectString(hPage, ctx);
            }
            item_enable(hPage);
        }
        break;
    case IDC_SIZE:
        if (code == CBN_SELENDOK)
            if (const OptionItem* r = GetOptionComboRow(hPage, IDC_SIZE))
                if (!change<BYTE>(kItemDesc, hPage, WORD(id), d->nPatternSize, BYTE(r->value)))
                    SelectOptionComboValue(hPage, IDC_SIZE, LONG(d->nPatternSize), FALSE);
        break;
    case IDC_ANGLE:
        if (code == CBN_SELENDOK)
            if (const OptionItem* r = GetOptionComboRow(hPage, IDC_ANGLE))
                if (!change<SHORT>(kItemDesc, hPage, WORD(id), d->nAngle, SHORT(r->value)))
                    SelectOptionComboValue(hPage, IDC_ANGLE, LONG(d->nAngle), FALSE);
        break;
    case IDC_DT_EDIT:
        if (code == BN_CLICKED) {
            // The target is set before the dialog opens, because the date and time dialog receives
            // just the context and has to find out from the work area whose format it edits.
            if (SheetWorkArea* w = GetSheetWorkArea(ctx))
                w->DateTimeEditTarget = DATE_TIME_TARGET_COPY_PROTECT;
            if (OpenTemplateDialog(hPage, DLG_DATE_TIME_FORMAT, reinterpret_cast<LPARAM>(ctx)) == IDOK)
                ShowCopyProtectDateTime(hPage, IDC_DT_TEXT, ctx);
        }
        break;
    case IDC_SHARE_EDIT:
        if (code == BN_CLICKED && OpenTemplateDialog(hPage, kShareDlg, reinterpret_cast<LPARAM>(ctx)) == IDOK)
            ShowStartNumberText(hPage, IDC_CP_START_NUMBER, ctx);
        break;
    case IDC_REFLECT:
        // After a successful refresh the lists of names may differ, so the constraints run again
        // and the whole page is rebuilt. If the refresh fails, the page stays as it was.
        if (code == BN_CLICKED && RefreshDevCopyProtectNames(hPage, ctx, TRUE)) {
            DoConstraintsEx(FALSE, hPage, nullptr, 0, -1, nullptr, 0);
            item_load(hPage);
        }
        break;
    case IDC_DEFAULT:
        if (code == BN_CLICKED)
            item_default(hPage);
        break;
    default:
        break;
    }
}

// A device whose API version is reported as 0 gets no refresh button on either page.
bool reflect_shown(PageContext ctx) { return DeviceApiVersionOf(GetSheetDevOption(ctx)) != 0; }

}  // namespace

// Dialog procedure of the print-item page. The shared chain head sees each message first, and what
// it handles does not reach the switch. The page is a child of the editor, so it learns of tab
// changes through the two WM_TABPAGE messages and vetoes leaving by answering 1.
INT_PTR CALLBACK CopyProtectItemPageProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    if (RunDlgChainHead(kItemDesc, hPage, uMsg, wParam, lParam, &result))
        return result;
    switch (uMsg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(hPage, DWLP_USER, lParam);
        const PageContext ctx = ctx_of(hPage);
        apply_texts(hPage);
        // With the five flags all zero there would be nothing to print, so the page starts with
        // the text item on: bStamp 1, nStampType 0 and nFixedStamp 1. A single flag that is set,
        // say bJobNumber, leaves the block untouched.
        if (OEMDEV* d = GetSheetDocDMode(ctx);
            d && !d->bStamp && !d->bTimeDate && !d->bSerialNo && !d->bDistributionNumber && !d->bJobNumber) {
            d->bStamp = 1;
            d->nStampType = 0;
            d->nFixedStamp = 1;
        }
        // Minus one equals none of the box ids, so no box counts as the last one cleared when the
        // page starts.
        set_last_cleared(ctx, -1);
        // The share number's stop icon 2230 tells why the number is refused.
        CreateStopIconToolWnds(hPage);
        StoreStopIconRect(hPage, g_StopIconTable);
        // The constraints run before the load, so that the controls show the block as the
        // constraints leave it.
        DoConstraintsEx(FALSE, hPage, nullptr, 0, -1, nullptr, 0);
        item_load(hPage);
        if (!reflect_shown(ctx))
            ShowWindow(ctl(hPage, IDC_REFLECT), SW_HIDE);
        // The angle list stays hidden whatever the device, yet it is still filled, selected and
        // stored.
        ShowWindow(ctl(hPage, IDC_ANGLE_LABEL), SW_HIDE);
        ShowWindow(ctl(hPage, IDC_ANGLE), SW_HIDE);
        return TRUE;
    }
    // The other page may have changed fields that the constraints tie to this one, so they run
    // again before the controls are reloaded.
    case WM_TABPAGE_SETACTIVE:
        DoConstraintsEx(FALSE, hPage, nullptr, 0, -1, nullptr, 0);
        item_load(hPage);
        return TRUE;
    case WM_TABPAGE_KILLACTIVE:
        // The check has to come before the store: a page that refuses to be left has not yet
        // copied its controls to the block.
        if (!item_check(hPage)) {
            answer(hPage, 1);
            return TRUE;
        }
        item_store(hPage);
        answer(hPage, 0);
        return TRUE;
    case WM_MEASUREITEM:
        // Just the angle list is measured here; other owner-drawn controls keep their default
        // height.
        if (auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam); m && m->CtlID == UINT(IDC_ANGLE)) {
            m->itemHeight = kItemHeight;
            return TRUE;
        }
        return FALSE;
    case WM_DRAWITEM:
        if (auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) {
            if (p->CtlID == UINT(IDC_ANGLE)) {
                DrawCopyProtectStripItem(p, 11100, 11101, TRUE);
                return TRUE;
            }
            if (p->CtlID == UINT(IDC_SHARE_STOP)) {
                ReqDrawStopInfoIcon(hPage, IDC_SHARE_STOP, p, g_StopIconTable);
                return TRUE;
            }
        }
        return FALSE;
    case WM_COMMAND:
        item_command(hPage, LOWORD(wParam), HIWORD(wParam));
        return FALSE;
    default:
        return FALSE;
    }
}

namespace {

// ---- the pattern page ----------------------------------------------------------------------------------

void pattern_enable(HWND hPage)
{
    const PageContext ctx = ctx_of(hPage);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    // Ids 2149 to 2158 belong to the pattern method (bCompositeMethod 1), the list below to the
    // stamp method (0). With the value 1, control 2153 is enabled and 2161 disabled.
    for (int id = 2149; id <= 2158; ++id)
        EnableWndIfVisible(ctl(hPage, id), d->bCompositeMethod == 1);
    for (int id : {2159, 2160, 2161, 2162, 2105, 2164})
        EnableWndIfVisible(ctl(hPage, id), d->bCompositeMethod == 0);
    LockDlgCtrls(hPage, ctx, kPatternLocks);
    // A monochrome driver has no use for the colour controls. This follows the enabling above,
    // which would otherwise turn the colour list of the active method on again.
    if (dmode::IsMonoDriver(GetSheetPrinter(ctx), nullptr))
        for (int id : {2156, 2157, 2162, 2105})
            EnableWindow(ctl(hPage, id), FALSE);
}

void show_method(HWND hPage, const OEMDEV* d)
{
    // The two buttons form a pair driven by one field: exactly one of them is checked, and a value
    // other than 1 shows as the stamp method.
    CheckDlgButton(hPage, IDC_METHOD_PATTERN, d->bCompositeMethod == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hPage, IDC_METHOD_STAMP, d->bCompositeMethod == 1 ? BST_UNCHECKED : BST_CHECKED);
}

// Only pages of dialog type 1 show the stored pattern and pattern-string values.
void show_pattern_values(HWND hPage, PageContext ctx, const OEMDEV* d)
{
    show_method(hPage, d);
    SelectOptionComboValue(hPage, IDC_EFFECT, LONG(d->nPattern), FALSE);
    SelectOptionComboValue(hPage, IDC_PLACEMENT, LONG(d->nCPE_CP_Placement), FALSE);
    SelectOptionComboValue(hPage, IDC_CP_COLOR, LONG(d->nCPE_CP_Color), FALSE);
    if (dlg_type() == 1) {
        SelectCopyPattern(hPage, ctx);
        SelectOptionComboValue(hPage, IDC_SS_PLACEMENT, LONG(d->nCPE_SS_Placement), FALSE);
        SelectOptionComboValue(hPage, IDC_SS_COLOR, LONG(d->nCPE_SS_Color), FALSE);
    }
}

// One function serves both pattern templates, because fill_table ignores absent controls and the
// pattern list is tested for before it is filled. The lists are filled first, since a value can be
// selected only once its row exists.
void pattern_load(HWND hPage)
{
    const PageContext ctx = ctx_of(hPage);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    fill_table(hPage, IDC_EFFECT, "CPE_CP_Effect");
    fill_table(hPage, IDC_PLACEMENT, "CPE_CP_Placement");
    if (ctl(hPage, IDC_CP_PATTERN))
        FillCopyPatternCombo(hPage, ctx);
    fill_table(hPage, IDC_CP_COLOR, "CPE_CP_Color");
    fill_table(hPage, IDC_SS_PLACEMENT, "CPE_SS_Placement");
    fill_table(hPage, IDC_SS_COLOR, "CPE_SS_Color");
    show_pattern_values(hPage, ctx, d);
    pattern_enable(hPage);
}

// A list without a selection (the hidden lists among them) leaves its field as it is.
template <class T>
void store_list(HWND hPage, int id, T& field)
{
    if (const OptionItem* r = GetOptionComboRow(hPage, id))
        field = T(r->value);
}

// Stores the lists when the page is left. For a dialog type other than 1, the method, back pattern
// and stamp fields are skipped, because show_pattern_values does not select the stored back
// pattern and stamp values there, and reading those lists back could overwrite good settings.
void pattern_store(HWND hPage)
{
    OEMDEV* d = GetSheetDocDMode(ctx_of(hPage));
    if (!d)
        return;
    store_list(hPage, IDC_EFFECT, d->nPattern);
    store_list(hPage, IDC_PLACEMENT, d->nCPE_CP_Placement);
    store_list(hPage, IDC_CP_COLOR, d->nCPE_CP_Color);
    if (dlg_type() == 1) {
        if (ctl(hPage, IDC_METHOD_PATTERN))
            d->bCompositeMethod = IsDlgButtonChecked(hPage, IDC_METHOD_PATTERN) == BST_CHECKED;
        // The pattern list can hold rows that are not pattern slots; having one of those selected
        // leaves nBackPattern as it is.
        if (const OptionItem* r = GetOptionComboRow(hPage, IDC_CP_PATTERN); r && IsCPSlotRow(r))
            d->nBackPattern = BYTE(r->value);
        store_list(hPage, IDC_SS_PLACEMENT, d->nCPE_SS_Placement);
        store_list(hPage, IDC_SS_COLOR, d->nCPE_SS_Color);
    }
}

void pattern_default(HWND hPage)
{
    const PageContext ctx = ctx_of(hPage);
    SetFocus(ctl(hPage, IDC_DEFAULT));
    // The template id is taken from pattern_desc so that the reset names the page that is really
    // open, while the field list is the same for both templates.
    const DlgCommonDesc desc{pattern_desc().nTemplateId, TRUE, nullptr, nullptr, nullptr, 0, IDC_DEFAULT,
                             kPatternDefaults, sizeof kPatternDefaults / sizeof kPatternDefaults[0]};
    DefaultDlgFields(desc, ctx);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    // The lists keep their rows and just get new selections, so no refill is needed. The picture
    // is invalidated further down because the reset may have switched the method.
    show_pattern_values(hPage, ctx, d);
    DoConstraintsEx(FALSE, hPage, nullptr, 0, -1, nullptr, 0);
    InvalidateRect(ctl(hPage, IDC_PICTURE), nullptr, TRUE);
    pattern_enable(hPage);
}

template <class T>
void list_change(HWND hPage, int id, T& field)
{
    // T is deduced from the field, so the value is cut to the width that OEMDEV gives it. On
    // refusal the field still holds its old value, which is then selected again.
    const OptionItem* r = GetOptionComboRow(hPage, id);
    if (r && !change<T>(pattern_desc(), hPage, WORD(id), field, T(r->value)))
        SelectOptionComboValue(hPage, id, LONG(field), FALSE);
}

// Handles the pattern page's controls. Simple lists go through list_change; the back pattern has
// its own rollback because StoreCopyPattern writes the block directly.
void pattern_command(HWND hPage, int id, int code)
{
    const PageContext ctx = ctx_of(hPage);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    const bool picked = code == CBN_SELENDOK;
    switch (id) {
    case IDC_METHOD_PATTERN:
    case IDC_METHOD_STAMP:
        if (code == BN_CLICKED) {
            // Both buttons are set by hand before the change is tried, so they already show the
            // click while the constraints run; show_method puts them back on refusal.
            CheckDlgButton(hPage, id, BST_CHECKED);
            CheckDlgButton(hPage, id == IDC_METHOD_PATTERN ? IDC_METHOD_STAMP : IDC_METHOD_PATTERN, BST_UNCHECKED);
            // The comparison itself supplies the value: a click on 2147 stores 1, a click on 2148
            // stores 0.
            if (!change<BYTE>(pattern_desc(), hPage, WORD(id), d->bCompositeMethod, id == IDC_METHOD_PATTERN))
                show_method(hPage, d);
            InvalidateRect(ctl(hPage, IDC_PICTURE), nullptr, TRUE);
            // Paints the picture at once instead of leaving it until the message queue is empty.
            UpdateWindow(ctl(hPage, IDC_PICTURE));
        }
        break;
    case IDC_EFFECT:
        if (picked) list_change(hPage, id, d->nPattern);
        break;
    case IDC_PLACEMENT:
        if (picked) list_change(hPage, id, d->nCPE_CP_Placement);
        break;
    case IDC_CP_PATTERN:
        if (picked) {
            // The constraint check looks at the block, so the new pattern has to be stored first
            // and the old one kept for the way back.
            const BYTE old = d->nBackPattern;
            StoreCopyPattern(hPage, ctx);
            if (IsCheckRefused(DoConstraintsEx(FALSE, hPage, nullptr, IDC_CP_PATTERN, -1, nullptr, 0))) {
                d->nBackPattern = old;
                SelectCopyPattern(hPage, ctx);
            }
        }
        break;
    case IDC_CP_COLOR:
        if (picked) list_change(hPage, id, d->nCPE_CP_Color);
        break;
    case IDC_SS_PLACEMENT:
        if (picked) list_change(hPage, id, d->nCPE_SS_Placement);
        break;
    case IDC_SS_COLOR:
        if (picked) list_change(hPage, id, d->nCPE_SS_Color);
        break;
    case IDC_CP_ADJUST:
        // The colour dialog gets the same context, so it can change the colour in the block; after
        // OK the list on the page has to follow.
        if (code == BN_CLICKED && OpenTemplateDialog(hPage, kCPColorDlg, reinterpret_cast<LPARAM>(ctx)) == IDOK)
            SelectOptionComboValue(hPage, IDC_CP_COLOR, LONG(d->nCPE_CP_Color), FALSE);
        break;
    case IDC_SS_ADJUST:
        if (code == BN_CLICKED && OpenTemplateDialog(hPage, kSSColorDlg, reinterpret_cast<LPARAM>(ctx)) == IDOK)
            SelectOptionComboValue(hPage, IDC_SS_COLOR, LONG(d->nCPE_SS_Color), FALSE);
        break;
    case IDC_REFLECT:
        if (code == BN_CLICKED && RefreshDevCopyProtectNames(hPage, ctx, TRUE)) {
            DoConstraintsEx(FALSE, hPage, nullptr, 0, -1, nullptr, 0);
            pattern_load(hPage);
        }
        break;
    case IDC_DEFAULT:
        if (code == BN_CLICKED)
            pattern_default(hPage);
        break;
    default:
        break;
    }
    // Default ends in pattern_enable itself, and so does a successful refresh through
    // pattern_load. Other commands end here, so the controls match the block even after a refused
    // change.
    if (id != IDC_DEFAULT && id != IDC_REFLECT)
        pattern_enable(hPage);
}

// The composite method's picture: mask then image, at its natural size, centred at the top.
void draw_picture(HWND hPage, const DRAWITEMSTRUCT* p)
{
    const OEMDEV* d = GetSheetDocDMode(ctx_of(hPage));
    // Without a block the stamp picture is shown.
    const bool pattern = d && d->bCompositeMethod == 1;
    const HMODULE hRes = g_Framework.hImgRes;
    HBITMAP image = LoadBitmapW(hRes, MAKEINTRESOURCEW(pattern ? 11110 : 11108));
    HBITMAP mask = LoadBitmapW(hRes, MAKEINTRESOURCEW(pattern ? 11111 : 11109));
    if (image && mask) {
        BITMAP bm = {};
        GetObjectW(image, sizeof bm, &bm);
        HDC mem = CreateCompatibleDC(p->hDC);
        // Centres the bitmap: an item 300 wide starting at 10 and a bitmap 200 wide give x = 10 +
        // 100 / 2... that is, 10 + 50 = 60. A bitmap wider than the item starts to the left of it.
        const int x = p->rcItem.left + (p->rcItem.right - p->rcItem.left - bm.bmWidth) / 2;
        HGDIOBJ old = SelectObject(mem, mask);
        // The AND with the mask keeps the background where the mask is white and blackens it where
        // the mask is black. The XOR that follows puts the image into the blackened area, and
        // black image pixels leave the rest alone. The order cannot be swapped.
        BitBlt(p->hDC, x, p->rcItem.top, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCAND);
        SelectObject(mem, image);
        BitBlt(p->hDC, x, p->rcItem.top, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCINVERT);
        // GDI does not delete a bitmap that is still selected into a device context, so the old
        // one goes back before the context and the bitmaps are freed.
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    // Each bitmap is freed on its own, so one that loaded is released even when the other did not
    // and nothing was drawn.
    if (image)
        DeleteObject(image);
    if (mask)
        DeleteObject(mask);
}

}  // namespace

// Dialog procedure of the pattern page, built like the print-item page except that it never
// refuses to be left. It does not run the constraints while initialising: the editor creates it
// hidden, and WM_TABPAGE_SETACTIVE runs them and reloads when its tab is chosen.
INT_PTR CALLBACK CopyProtectPatternPageProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    if (RunDlgChainHead(pattern_desc(), hPage, uMsg, wParam, lParam, &result))
        return result;
    switch (uMsg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(hPage, DWLP_USER, lParam);
        apply_texts(hPage);
        pattern_load(hPage);
        // The placement and colour controls of both methods are hidden after loading. Their lists
        // keep their selections, and pattern_store still reads them.
        for (int id : {2156, 2157, 2162, 2105, 2152, 2153, 2160, 2161})
            ShowWindow(ctl(hPage, id), SW_HIDE);
        if (!reflect_shown(ctx_of(hPage)))
            ShowWindow(ctl(hPage, IDC_REFLECT), SW_HIDE);
        return TRUE;
    }
    case WM_TABPAGE_SETACTIVE:
        DoConstraintsEx(FALSE, hPage, nullptr, 0, -1, nullptr, 0);
        pattern_load(hPage);
        return TRUE;
    case WM_TABPAGE_KILLACTIVE:
        pattern_store(hPage);
        answer(hPage, 0);
        return TRUE;
    case WM_MEASUREITEM:
        if (auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)) {
            // These heights must agree with the drawing below: the lists drawn as picture strips
            // take the tall row, the colour lists the low one.
            if (m->CtlID == UINT(IDC_EFFECT) || m->CtlID == UINT(IDC_PLACEMENT) || m->CtlID == UINT(IDC_SS_PLACEMENT)) {
                m->itemHeight = kItemHeight;
                return TRUE;
            }
            if (m->CtlID == UINT(IDC_CP_COLOR) || m->CtlID == UINT(IDC_SS_COLOR)) {
                m->itemHeight = kColorHeight;
                return TRUE;
            }
        }
        return FALSE;
    case WM_DRAWITEM:
        if (auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) {
            switch (p->CtlID) {
            case IDC_EFFECT: DrawCopyProtectStripItem(p, 11106, 11107, FALSE); return TRUE;
            case IDC_PLACEMENT:
            case IDC_SS_PLACEMENT: DrawCopyProtectStripItem(p, 11104, 11105, FALSE); return TRUE;
            case IDC_CP_COLOR:
                // The marks in the shared colour table are refreshed just before each row is
                // drawn, so they follow the current colour mode even if it has changed since the
                // list was filled.
                if (driver_type())
                    if (const OEMDEV* d = GetSheetDocDMode(ctx_of(hPage)))
                        MarkDriverPatternColors(FindStaticOptionTable("CPE_CP_Color"), d->nColorMode);
                DrawCopyColorItem(p, CP_COLOR_BASIC);
                return TRUE;
            case IDC_SS_COLOR: DrawCopyColorItem(p, CP_COLOR_BASIC_NOICON); return TRUE;
            case IDC_PICTURE: draw_picture(hPage, p); return TRUE;
            default: break;
            }
        }
        return FALSE;
    case WM_COMMAND:
        pattern_command(hPage, LOWORD(wParam), HIWORD(wParam));
        return FALSE;
    default:
        return FALSE;
    }
}

namespace {

// ---- the tabbed editor -----------------------------------------------------------------------------------

void show_page(HWND hPage, bool bShow)
{
    // A null page is accepted, so callers can pass on the result of a tab lookup untested. The
    // page is disabled as well as hidden, which keeps input away from it.
    if (!hPage)
        return;
    ShowWindow(hPage, bShow ? SW_SHOW : SW_HIDE);
    EnableWindow(hPage, bShow);
}

// Nonzero when the page asks to stay.
LRESULT leave_page(HWND hPage)
{
    if (!hPage)
        return 0;
    // The slot is cleared first, since an earlier refusal leaves a 1 there that would be taken for
    // the answer if the page set none.
    SetWindowLongPtrW(hPage, DWLP_MSGRESULT, 0);
    SendMessageW(hPage, WM_TABPAGE_KILLACTIVE, 0, 0);
    return GetWindowLongPtrW(hPage, DWLP_MSGRESULT);
}

// Finds a tab's caption by key, comparing at most DISPSTR_KEY_CB characters. The table ends at the
// row whose first control id is zero, an unknown key gives an empty caption, and the returned text
// belongs to the table and must not be freed.
const WCHAR* tab_text(const char* key)
{
    for (const DispString* r = g_DispCopyProtectEdit; r->ctrlIds[0]; ++r)
        if (std::strncmp(r->key, key, DISPSTR_KEY_CB) == 0)
            return r->text;
    return u"";
}

// Prepares the block, then creates both pages and places them in the tab control. The result is
// false when a page could not be created; the dialog has been destroyed by then.
bool editor_init(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = ctx_of(hDlg);
    // Taken before the pages adjust the block, so that Cancel leaves it as it was before the editor.
    TakeDlgBackup(ctx);
    // With automatic acquisition on, the names are fetched before the pages exist, so that their
    // lists are filled from the fresh data. This can take a while, hence the wait cursor.
    if (const DevOption* dev = GetSheetDevOption(ctx); dev && dev->nAutoAcquisition) {
        WaitCursor wait;
        InitWaitCursor(&wait);
        BeginWaitCursor(&wait);
        RefreshDevCopyProtectNames(hDlg, ctx, FALSE);
        EndWaitCursor(&wait);
        TermWaitCursor(&wait);
    }
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispCopyProtectEdit);

    const HWND hTab = ctl(hDlg, IDC_TAB);
    RECT rc = {};
    GetWindowRect(hTab, &rc);
    // Passing FALSE turns the tab control's window rectangle into its display area. The result is
    // still in screen coordinates, and the next call converts both corners to the editor's client
    // coordinates, which positioning a child needs.
    SendMessageW(hTab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&rc));
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);

    const struct {
        int nTemplate;
        DLGPROC proc;
        const char* key;
    } pages[2] = {{DLG_CP_ITEM_PAGE, CopyProtectItemPageProc, "CPE_PrintItem"},
                  {pattern_template(), CopyProtectPatternPageProc, "CPE_CompositeMethod"}};
    for (int i = 0; i < 2; ++i) {
        const HWND hPage = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(pages[i].nTemplate), hDlg,
                                              pages[i].proc, lParam);
        if (!hPage) {
            DestroyWindow(hDlg);
            return false;
        }
        TCITEMW item = {};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = const_cast<LPWSTR>(tab_text(pages[i].key));
        // The tab item carries the window handle of its page, which links a tab to the page it
        // shows.
        item.lParam = reinterpret_cast<LPARAM>(hPage);
        SendMessageW(hTab, TCM_INSERTITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        RECT rcItem = {}, rcPage = {};
        SendMessageW(hTab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rcItem));
        GetWindowRect(hPage, &rcPage);
        const int w = rcPage.right - rcPage.left;
        // The page keeps its template size, so the two zeros are ignored. It is centred across the
        // display area: with the area starting at 10 and 400 wide, a page 360 wide goes to x = 30.
        // Downwards it starts one tab height below the top of the area.
        SetWindowPos(hPage, HWND_TOP, rc.left + (rc.right - rc.left - w) / 2, rc.top + (rcItem.bottom - rcItem.top), 0,
                     0, SWP_NOSIZE);
        if (i == 0) {
            // The first page is activated by hand, because TCM_SETCURSEL below sends no selection
            // notifications.
            SendMessageW(hPage, WM_TABPAGE_SETACTIVE, 0, 0);
            show_page(hPage, true);
        } else {
            show_page(hPage, false);
        }
    }
    SendMessageW(hTab, TCM_SETCURSEL, 0, 0);
    // Posted instead of sent, so the focus moves to the tab control after initialisation is over.
    // It goes with the FALSE that the caller returns for WM_INITDIALOG, which tells Windows not to
    // set the default focus.
    PostMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hTab), TRUE);
    return true;
}

}  // namespace

// Dialog procedure of the editor itself. It holds no settings of its own: it switches pages,
// passes button clicks on to the visible page, and closes on OK once that page agrees to be left.
INT_PTR CALLBACK CopyProtectEditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    if (RunDlgChainHead(kEditorDesc, hDlg, uMsg, wParam, lParam, &result))
        return result;
    switch (uMsg) {
    case WM_INITDIALOG:
        editor_init(hDlg, lParam);
        return FALSE;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (!hdr || hdr->idFrom != UINT_PTR(IDC_TAB))
            return FALSE;
        if (hdr->code == TCN_SELCHANGING) {
            const HWND hPage = GetCurrentTabPage(hDlg, IDC_TAB);
            // During TCN_SELCHANGING the old tab is still current, so this is the page being left.
            // A result of 1 makes the tab control keep its selection, and the page stays visible.
            if (leave_page(hPage)) {
                SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 1);
                return TRUE;
            }
            show_page(hPage, false);
            SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 0);
            return TRUE;
        }
        if (hdr->code == TCN_SELCHANGE) {
            const HWND hPage = GetCurrentTabPage(hDlg, IDC_TAB);
            // By now the new tab is current. Its page reloads before it is shown, so outdated
            // values do not appear on screen.
            if (hPage)
                SendMessageW(hPage, WM_TABPAGE_SETACTIVE, 0, 0);
            show_page(hPage, true);
            return TRUE;
        }
        return FALSE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDOK && HIWORD(wParam) == BN_CLICKED) {
            // Just the visible page has to be stored here, because the other one was stored when
            // its tab was left. If the page refuses, the editor stays open.
            if (!leave_page(GetCurrentTabPage(hDlg, IDC_TAB)))
                EndDialog(hDlg, IDOK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            CancelDlgCommon(hDlg, ctx_of(hDlg));
            return TRUE;
        }
        // These buttons are handled by the pages, so a command that reaches the editor is passed
        // to the current page with that page's own control handle. An id that the page does not
        // have is dropped, though still reported as handled.
        if (id == IDC_DEFAULT || id == IDC_DT_EDIT || id == IDC_SHARE_EDIT || id == IDC_CP_ADJUST || id == IDC_SS_ADJUST) {
            if (const HWND hPage = GetCurrentTabPage(hDlg, IDC_TAB); hPage && ctl(hPage, id))
                SendMessageW(hPage, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(ctl(hPage, id)));
            return TRUE;
        }
        return FALSE;
    }
    case WM_DESTROY:
        // A parent receives WM_DESTROY before its children are destroyed, so the tab control and
        // its items can still be read here.
        DestroyTabPages(hDlg, IDC_TAB);
        return FALSE;
    default:
        return FALSE;
    }
}
