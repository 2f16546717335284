/*
 * Runs the modal dialog in which a user picks the printer-stored overlays for the front and back
 * of a sheet, with colour, placement, density and pages. Commands change the DevOvlInfo record of
 * the sheet's settings block, most of them through a constraint check that may put the old value
 * back, and on_command then works out again which controls are usable. Names and attributes come
 * from the work area's overlay table, which a request to the printer fills and which the list and
 * the owner-drawn name combos read. While the same-surface flag is set, changes to the front are
 * copied to the back. on_init takes a backup before anything is edited, and OK reads the controls
 * once more before the dialog closes.
 */
#include "dproc/dialogs/overlay/overlay_info.h"

#include <cstring>

#include "common/oemdev.h"
#include "common/sheet_state.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/section_readers.h"
#include "dproc/dialogs/overlay/file_list.h"
#include "dproc/dialogs/overlay/overlay_order.h"
#include "dproc/dialogs/overlay/overlay_request.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/model/devmode/dmode_ops.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/services/webservice/security_steps.h"
#include "dproc/services/sheet/setting_tests.h"
#include "dproc/services/windows/ui_objects.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commctrl.h"

namespace devovl {

namespace {

constexpr int kItemHeight = 16;
// Sizes both the row labels in setup_list and the values in show_attributes. The two arrays must
// keep the same order, or values land beside the wrong label.
constexpr int kListRows = 6;
constexpr int kNoSideWarningCaption = 7;
constexpr int kNoSideWarningText = 296;
constexpr int kDensityRangeText = 96;

const DWORD kHelpIds[] = {
    3109, 13310, 3110, 13310, 3111, 13320, 3114, 13330, 3112, 13330, 3115, 13340, 3116, 13340, 3117, 13350,
    3118, 13360, 3119, 13360, 3120, 13370, 3121, 13370, 3122, 13370, 3123, 13370, 3124, 13380, 3125, 13380,
    3126, 13400, 3113, 13400, 3127, 13410, 3128, 13410, 3129, 13420, 3130, 13430, 3131, 13430,
    3132, 13440, 3133, 13440, 3134, 13440, 3135, 13440, 3136, 13450, 3137, 13450, 3138, 13460,
    3139, 13470, 3140, 13470, 1032, 9510, 0, 0,
};
const DlgCommonDesc kDesc{DLG_DEV_OVERLAY_INFO, TRUE, nullptr, nullptr, kHelpIds, 13300, IDC_DOI_DEFAULT, nullptr, 0};

// The list's previous procedure and the dialog's tool-tip window, process-wide as the dialog is modal.
WNDPROC s_prevListProc = nullptr;
HWND s_hTip = nullptr;

// The option combos: control, the field's byte, the static table (section, nth).
struct ComboField {
    int nCombo;
    // Byte offset into OEMDEV, which lets one pair of load and store routines serve all the
    // combos. The field behind it must be a single byte.
    size_t offset;
    const char* section;
    int nth;
};
// Filling, showing, measuring, drawing and change handling all find their combo through this
// table. OK does not loop over it: on_ok names the combos one by one, so a new row needs a
// take_combo call there too.
const ComboField kCombos[] = {
    {IDC_DOI_FRONT_NAME, offsetof(OEMDEV, DevOvlInfo.DevOvlSurface.nDevOvlNo), "DevOvlSurfaceSelName", 0},
    {IDC_DOI_FRONT_COLOR, offsetof(OEMDEV, DevOvlInfo.DevOvlSurface.nDevOvlColor), "DevOvlSurfaceSelColor", 0},
    {IDC_DOI_FRONT_PLACEMENT, offsetof(OEMDEV, DevOvlInfo.DevOvlSurface.nDevOvlPlacement), "DevOvlSurfaceSelPlacement", 0},
    {IDC_DOI_BACK_NAME, offsetof(OEMDEV, DevOvlInfo.DevOvlBack.nDevOvlNo), "DevOvlSurfaceSelName", 1},
    {IDC_DOI_BACK_COLOR, offsetof(OEMDEV, DevOvlInfo.DevOvlBack.nDevOvlColor), "DevOvlBackSelColor", 0},
    {IDC_DOI_BACK_PLACEMENT, offsetof(OEMDEV, DevOvlInfo.DevOvlBack.nDevOvlPlacement), "DevOvlBackSelPlacement", 0},
    {IDC_DOI_PAGES, offsetof(OEMDEV, DevOvlInfo.nDevOvlPages), "DevOvlPages", 0},
};

// Null for a control that is no option combo. on_command, the measuring and the drawing use that
// as their test.
const ComboField* combo_field(int id)
{
    for (const ComboField& c : kCombos)
        if (c.nCombo == id)
            return &c;
    return nullptr;
}

BYTE& byte_at(OEMDEV* d, size_t offset) { return reinterpret_cast<BYTE*>(d)[offset]; }

// Controls switched off together when the sheet may not be changed. The loop over it stops at the
// closing 0.
const int kLockIds[] = {3109, 3110, 3111, 3114, 3115, 3116, 3117, 3118, 3119, 3120, 3121, 3122, 3123, 3124, 3125,
                        3126, 3127, 3128, 3129, 3130, 3131, 3132, 3133, 3134, 3135, 3136, 3137, 3138, 3139, 3140,
                        1032, 0};

// Copies the whole side record: number, colour, placement and density. Callers still have to
// refresh the back controls that show it.
void copy_front_to_back(OEMDEV* d) { d->DevOvlInfo.DevOvlBack = d->DevOvlInfo.DevOvlSurface; }

bool checked(HWND hDlg, int id) { return IsDlgButtonChecked(hDlg, id) == BST_CHECKED; }

// The label follows what its control ended up as.
void enable_with_label(HWND hDlg, int nCtrl, int nLabel, BOOL on)
{
    EnableDlgFeatureCtrl(hDlg, DLG_DEV_OVERLAY_INFO, nCtrl, on);
    // A label id of 0 means the control has no label to follow it.
    if (nLabel)
        EnableWndIfVisible(GetDlgItem(hDlg, nLabel), IsWindowEnabled(GetDlgItem(hDlg, nCtrl)));
}

void enable_density(HWND hDlg, int nLabel, int nEdit, int nSpin, int nRange, BOOL side, bool placementOnly)
{
    EnableDlgFeatureCtrl(hDlg, DLG_DEV_OVERLAY_INFO, nEdit, side);
    // Printed on the other side only, the overlay's density is the printer's own.
    const BOOL on = side && placementOnly ? FALSE : IsWindowEnabled(GetDlgItem(hDlg, nEdit));
    // The edit is in this list as well, so a placement that rules out a density also switches off
    // the edit the feature call above may have enabled.
    for (int id : {nLabel, nEdit, nSpin, nRange})
        EnableWndIfVisible(GetDlgItem(hDlg, id), on);
}

// Works out the state of the controls from scratch. The check boxes are read from the dialog, but
// the placement comes from the block, so a change must be stored before this runs. The steps go
// from general to overriding: sides first, then permission, then the mono driver.
void apply_enable_rule(HWND hDlg, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    const BOOL f = checked(hDlg, IDC_DOI_FRONT_PRINT);
    enable_with_label(hDlg, IDC_DOI_FRONT_NAME, IDC_DOI_FRONT_NAME_LABEL, f);
    EnableDlgFeatureCtrl(hDlg, DLG_DEV_OVERLAY_INFO, IDC_DOI_FRONT_FILES, f);
    enable_with_label(hDlg, IDC_DOI_FRONT_COLOR, IDC_DOI_FRONT_COLOR_LABEL, f);
    enable_with_label(hDlg, IDC_DOI_FRONT_PLACEMENT, IDC_DOI_FRONT_PLACEMENT_LABEL, f);
    enable_density(hDlg, IDC_DOI_FRONT_DENSITY_LABEL, IDC_DOI_FRONT_DENSITY, IDC_DOI_FRONT_DENSITY_SPIN,
                   IDC_DOI_FRONT_DENSITY_RANGE, f, d && d->DevOvlInfo.DevOvlSurface.nDevOvlPlacement == 2);

    const BOOL b = checked(hDlg, IDC_DOI_BACK_PRINT);
    EnableDlgFeatureCtrl(hDlg, DLG_DEV_OVERLAY_INFO, IDC_DOI_SAME, b);
    // The back has settings of its own only when it prints and does not share the front's. With
    // back printing and same both checked, the same box stays in play while the back's name,
    // colour, placement and density go off.
    const BOOL own = b && !checked(hDlg, IDC_DOI_SAME);
    enable_with_label(hDlg, IDC_DOI_BACK_NAME, IDC_DOI_BACK_NAME_LABEL, own);
    EnableDlgFeatureCtrl(hDlg, DLG_DEV_OVERLAY_INFO, IDC_DOI_BACK_FILES, own);
    enable_with_label(hDlg, IDC_DOI_BACK_COLOR, IDC_DOI_BACK_COLOR_LABEL, own);
    enable_with_label(hDlg, IDC_DOI_BACK_PLACEMENT, IDC_DOI_BACK_PLACEMENT_LABEL, own);
    enable_density(hDlg, IDC_DOI_BACK_DENSITY_LABEL, IDC_DOI_BACK_DENSITY, IDC_DOI_BACK_DENSITY_SPIN,
                   IDC_DOI_BACK_DENSITY_RANGE, own, d && d->DevOvlInfo.DevOvlBack.nDevOvlPlacement == 2);

    // The pages choice belongs to neither side, so one printing side is enough for it.
    enable_with_label(hDlg, IDC_DOI_PAGES, IDC_DOI_PAGES_LABEL, f || b);
    // Comes after the rules above because it has to win over whatever they enabled.
    if (!IsSheetPermitted(ctx))
        for (const int* p = kLockIds; *p; ++p)
            EnableWindow(GetDlgItem(hDlg, *p), FALSE);
    if (dmode::IsMonoDriver(GetSheetPrinter(ctx), nullptr))
        for (int id : {IDC_DOI_FRONT_COLOR_LABEL, IDC_DOI_FRONT_COLOR, IDC_DOI_BACK_COLOR_LABEL, IDC_DOI_BACK_COLOR})
            EnableWindow(GetDlgItem(hDlg, id), FALSE);
}

void set_cell(HWND hList, int row, int column, LPCWSTR text)
{
    WCHAR buf[DEV_OVERLAY_TEXT_CCH];
    // LVITEMW wants a writable text pointer, so the text goes through a local buffer. A null text
    // clears the cell.
    CopyDispText(buf, DEV_OVERLAY_TEXT_CCH, text ? text : u"");
    LVITEMW it{};
    it.iSubItem = column;
    it.pszText = buf;
    SendMessageW(hList, LVM_SETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&it));
}

// Rule of the attribute columns: a number outside 1..100 leaves its column as it was.
void show_attributes(HWND hDlg, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    const HWND hList = GetDlgItem(hDlg, IDC_DOI_LIST);
    if (!d || !w || !hList)
        return;
    // The back column uses the back's own number even when both sides share one overlay. It is
    // right in that case because copy_front_to_back keeps the numbers equal.
    const int numbers[2] = {d->DevOvlInfo.DevOvlSurface.nDevOvlNo, d->DevOvlInfo.DevOvlBack.nDevOvlNo};
    for (int side = 0; side < 2; ++side) {
        const int n = numbers[side];
        if (n < 1 || n > DEV_OVERLAY_COUNT)
            continue;
        // Numbers count from 1 and the table from 0, so overlay 5 on the front is read from entry
        // 4 and shown in column 1. Column 0 holds the row labels.
        const DevOverlayRow& r = w->aDevOverlays[n - 1];
        const LPCWSTR texts[kListRows] = {r.szName, r.szPaper, r.szOrientation, r.szColor, r.szResolution, r.szDate};
        for (int row = 0; row < kListRows; ++row)
            set_cell(hList, row, 1 + side, texts[row]);
    }
}

void show_density(HWND hDlg, int nEdit, int nSpin, BYTE v)
{
    // Setting the text of a single-line edit raises EN_CHANGE, so on_density_change can run inside
    // this call. For the front it then stores the value just shown, which changes nothing.
    SetDlgItemInt(hDlg, nEdit, v, FALSE);
    SendDlgItemMessageW(hDlg, nSpin, UDM_SETPOS32, 0, v);
}

void select_combo(HWND hDlg, const OEMDEV& d, const ComboField& c)
{
    // The cast serves byte_at, which takes a non-const block. The byte is only read here.
    SelectOptionComboValue(hDlg, c.nCombo, byte_at(const_cast<OEMDEV*>(&d), c.offset), TRUE);
}

// Brings every value control in line with the block. It needs the list's rows and the combos'
// items to exist already, so on_init calls it after filling them.
void show_values(HWND hDlg, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    show_attributes(hDlg, ctx);
    show_density(hDlg, IDC_DOI_FRONT_DENSITY, IDC_DOI_FRONT_DENSITY_SPIN, d->DevOvlInfo.DevOvlSurface.nDevOvlDensity);
    show_density(hDlg, IDC_DOI_BACK_DENSITY, IDC_DOI_BACK_DENSITY_SPIN, d->DevOvlInfo.DevOvlBack.nDevOvlDensity);
    CheckDlgButton(hDlg, IDC_DOI_FRONT_PRINT, d->DevOvlInfo.bDevOvlSurfacePrint ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hDlg, IDC_DOI_BACK_PRINT, d->DevOvlInfo.bDevOvlBackPrint ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hDlg, IDC_DOI_SAME, d->DevOvlInfo.bDevOvlSameSurface ? BST_CHECKED : BST_UNCHECKED);
    for (const ComboField& c : kCombos)
        select_combo(hDlg, *d, c);
}

void reselect(HWND hDlg, PageContext ctx, int nCombo)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (const ComboField* c = combo_field(nCombo); d && c)
        select_combo(hDlg, *d, *c);
}

void setup_list(HWND hDlg)
{
    const HWND hList = GetDlgItem(hDlg, IDC_DOI_LIST);
    if (!hList)
        return;
    // Without the button style the column headers no longer react to clicks, which would have no
    // meaning in this fixed table.
    if (HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0)))
        SetWindowLongPtrW(hHeader, GWL_STYLE, GetWindowLongPtrW(hHeader, GWL_STYLE) & ~LONG_PTR(HDS_BUTTONS));
    RECT rc{};
    GetClientRect(hList, &rc);
    // Three equal columns, with 3 pixels held back: a client width of 303 gives 100 each.
    const int width = (rc.right - rc.left - 3) / 3;
    // The first column carries the row labels and gets an empty title. A key without a text also
    // leaves its title empty rather than dropping the column.
    const char* titles[3] = {nullptr, "DevOvlSurface", "DevOvlBack"};
    for (int c = 0; c < 3; ++c) {
        WCHAR title[DISPSTR_TEXT_CCH] = {};
        if (titles[c])
            if (LPCWSTR t = FindDispStringByKey(titles[c]))
                CopyDispText(title, DISPSTR_TEXT_CCH, t);
        LVCOLUMNW col{};
        col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        col.fmt = LVCFMT_CENTER;
        col.cx = width;
        col.pszText = title;
        col.iSubItem = c;
        SendMessageW(hList, LVM_INSERTCOLUMNW, WPARAM(c), reinterpret_cast<LPARAM>(&col));
    }
    // Same order as the texts in show_attributes, which writes its values by row index.
    const char* rows[kListRows] = {"DevOvlName", "DevOvlPaper", "DevOvlOrientation",
                                   "DevOvlColor", "DevOvlResolution", "DevOvlDate"};
    for (int r = 0; r < kListRows; ++r) {
        WCHAR label[DISPSTR_TEXT_CCH] = {};
        if (LPCWSTR t = FindDispStringByKey(rows[r]))
            CopyDispText(label, DISPSTR_TEXT_CCH, t);
        LVITEMW it{};
        it.mask = LVIF_TEXT;
        it.iItem = r;
        it.pszText = label;
        SendMessageW(hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
    }
}

void fill_option_combo(HWND hDlg, const ComboField& c)
{
    const HWND h = GetDlgItem(hDlg, c.nCombo);
    SendMessageW(h, CB_RESETCONTENT, 0, 0);
    // The option table ends at an item with an empty key. An unknown section leaves the combo
    // empty.
    for (const OptionItem* it = FindStaticOptionTable(c.section, c.nth); it && it->key[0]; it = NextOptionItem(it))
        AddOptionComboRow(h, it);
}

// A change of one byte of the block, checked; FALSE when the check put the old value back.
BOOL store_byte(HWND hDlg, PageContext ctx, int id, BYTE* pField, BYTE v)
{
    return StoreCheckedField(kDesc, hDlg, ctx, s_hTip, WORD(id), pField, &v, 1);
}

void notify_page(HWND hDlg)
{
    // The message is sent, not posted, so the parent handles it before this returns. on_check
    // calls it last, when the block already holds any copied back side.
    if (HWND hParent = GetParent(hDlg))
        SendMessageW(hParent, kDevOvlChangedMsg, reinterpret_cast<WPARAM>(hDlg), 0);
}

void clear_easy_set(HWND hDlg, PageContext ctx) { ClearEasySetSelectionFromDialog(hDlg, ctx, GetSheetDocDMode(ctx)); }

void on_check(HWND hDlg, PageContext ctx, int id)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    // Whatever is neither of the two print boxes is taken as the same-surface box, so on_command
    // must pass no other id.
    BYTE* field = id == IDC_DOI_FRONT_PRINT ? &d->DevOvlInfo.bDevOvlSurfacePrint
                : id == IDC_DOI_BACK_PRINT  ? &d->DevOvlInfo.bDevOvlBackPrint
                                            : &d->DevOvlInfo.bDevOvlSameSurface;
    // The old value tells a real change from one that was refused or made no difference. In the
    // latter case nothing below has to follow.
    const BYTE old = *field;
    // After a refusal the field decides, and the box is set back to match it.
    if (!store_byte(hDlg, ctx, id, field, checked(hDlg, id) ? 1 : 0))
        CheckDlgButton(hDlg, id, *field ? BST_CHECKED : BST_UNCHECKED);
    if (*field == old)
        return;
    // Switching the flag on overwrites the back's settings with the front's and then refreshes
    // each control that shows them. Switching it off copies nothing back: the back keeps the
    // values it took from the front.
    if (id == IDC_DOI_SAME && *field == 1) {
        copy_front_to_back(d);
        show_attributes(hDlg, ctx);
        for (int c : {IDC_DOI_BACK_NAME, IDC_DOI_BACK_COLOR, IDC_DOI_BACK_PLACEMENT})
            reselect(hDlg, ctx, c);
        show_density(hDlg, IDC_DOI_BACK_DENSITY, IDC_DOI_BACK_DENSITY_SPIN, d->DevOvlInfo.DevOvlBack.nDevOvlDensity);
        // The check in store_byte ran before the copy, so the constraints are run again for the
        // back values that have just changed.
        DoConstraintsEx(FALSE, hDlg, s_hTip, IDC_DOI_SAME, -1, nullptr, 0);
    }
    notify_page(hDlg);
}

void on_combo(HWND hDlg, PageContext ctx, const ComboField& c)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OptionItem* row = GetOptionComboRow(hDlg, c.nCombo);
    if (!d || !row)
        return;
    BYTE* field = &byte_at(d, c.offset);
    const BYTE old = *field;
    // The field holds the old value again after a refusal, so selecting from the block undoes the
    // choice on screen.
    if (!store_byte(hDlg, ctx, c.nCombo, field, BYTE(row->value)))
        select_combo(hDlg, *d, c);
    if (*field == old)
        return;
    const bool same = d->DevOvlInfo.bDevOvlSameSurface != 0;
    switch (c.nCombo) {
    case IDC_DOI_FRONT_NAME:
    case IDC_DOI_FRONT_COLOR:
    case IDC_DOI_FRONT_PLACEMENT:
        // Only the back combo that matches the changed front one is selected again, since the rest
        // of the back side already equalled the front. Changes to the back or to the pages need no
        // copying.
        if (same) {
            copy_front_to_back(d);
            reselect(hDlg, ctx, c.nCombo == IDC_DOI_FRONT_NAME    ? IDC_DOI_BACK_NAME
                               : c.nCombo == IDC_DOI_FRONT_COLOR ? IDC_DOI_BACK_COLOR
                                                                 : IDC_DOI_BACK_PLACEMENT);
            // A copied placement changes the back after its check, so the constraints run once
            // more. Name and colour do without this.
            if (c.nCombo == IDC_DOI_FRONT_PLACEMENT)
                DoConstraintsEx(FALSE, hDlg, s_hTip, IDC_DOI_FRONT_PLACEMENT, -1, nullptr, 0);
        }
        break;
    default:
        break;
    }
    clear_easy_set(hDlg, ctx);
    // The attribute list depends on the overlay number alone, so the other combos leave it as it
    // is.
    if (c.nCombo == IDC_DOI_FRONT_NAME || c.nCombo == IDC_DOI_BACK_NAME)
        show_attributes(hDlg, ctx);
}

// The digits of a density edit as a number; -1 when empty or too long to be one.
long read_density(HWND hDlg, int nEdit)
{
    WCHAR text[64] = {};
    GetDlgItemTextW(hDlg, nEdit, text, 64);
    long v = 0;
    int digits = 0;
    for (const WCHAR* p = text; *p; ++p) {
        // A sign or a space also makes the whole text invalid; nothing is skipped. "75" gives 75,
        // while "-5" gives -1.
        if (*p < u'0' || *p > u'9')
            return -1;
        // Six digits at most keep the value at 999999 or below, far from overflowing a long.
        if (++digits > 6)
            return -1;
        v = v * 10 + (*p - u'0');
    }
    return digits ? v : -1;
}

bool density_ok(long v) { return v >= kDevOvlDensityMin && v <= kDevOvlDensityMax; }

void on_density_change(HWND hDlg, PageContext ctx, int nEdit)
{
    WCHAR text[64] = {};
    GetDlgItemTextW(hDlg, nEdit, text, 64);
    FilterNumericEdit(hDlg, nEdit, text, FALSE, FALSE);
    if (nEdit != IDC_DOI_FRONT_DENSITY)
        return;   // the back density is taken at OK
    OEMDEV* d = GetSheetDocDMode(ctx);
    // The edit is read again instead of using the text from above, because the filter may have
    // changed its contents.
    const long v = read_density(hDlg, nEdit);
    // A number still being typed may be out of range. The block then keeps the last good density,
    // and take_density deals with the remaining text at OK.
    if (!d || !density_ok(v))
        return;
    d->DevOvlInfo.DevOvlSurface.nDevOvlDensity = BYTE(v);
    // While both sides share their settings the back edit follows each accepted front value, so
    // that at OK both edits give the same density.
    if (d->DevOvlInfo.bDevOvlSameSurface) {
        copy_front_to_back(d);
        show_density(hDlg, IDC_DOI_BACK_DENSITY, IDC_DOI_BACK_DENSITY_SPIN, d->DevOvlInfo.DevOvlBack.nDevOvlDensity);
    }
}

BOOL on_density_kill_focus(HWND hDlg, PageContext ctx, int nEdit)
{
    // A result of 100 is treated as a refusal: the focus goes back to the edit and the message
    // result is set. Any other result lets the focus move on and refreshes the hint area.
    if (DoConstraintsEx(FALSE, hDlg, nullptr, WORD(nEdit), -1, nullptr, 0) == 100) {
        FocusDlgItem(hDlg, nEdit);
        SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 1);
        return TRUE;
    }
    UpdateHintArea(hDlg, ctx, DLG_DEV_OVERLAY_INFO, FALSE);
    return FALSE;
}

void on_get_from_device(HWND hDlg, PageContext ctx)
{
    // The address is refreshed before the request, so that the request works with the current one.
    UpdateSheetDevAddress(ctx);
    if (!RequestDevOverlayInfo(hDlg, ctx, TRUE))
        return;
    // After a successful request the list cells have to be written again. The name combos look
    // their names up in the table while painting, so repainting is enough and their items stay.
    show_attributes(hDlg, ctx);
    InvalidateRect(GetDlgItem(hDlg, IDC_DOI_FRONT_NAME), nullptr, TRUE);
    InvalidateRect(GetDlgItem(hDlg, IDC_DOI_BACK_NAME), nullptr, TRUE);
}

void on_file_list(HWND hDlg, PageContext ctx, bool front)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!d || !w)
        return;
    // The side and the current number travel to the file list through the work area, and the
    // chosen number comes back in the same field. The block stays untouched until the dialog ends
    // with OK.
    w->nDevOvlSide = front ? 1 : 0;
    w->nDevOvlChosen = front ? d->DevOvlInfo.DevOvlSurface.nDevOvlNo : d->DevOvlInfo.DevOvlBack.nDevOvlNo;
    // The printer is asked only while no list has been fetched. The result is not looked at:
    // without an answer the file list opens on the table as it stands.
    if (!w->bDevOverlaysFetched) {
        WaitCursor wait;
        InitWaitCursor(&wait);
        BeginWaitCursor(&wait);
        RequestDevOverlayInfo(hDlg, ctx, FALSE);
        EndWaitCursor(&wait);
        TermWaitCursor(&wait);
    }
    if (MyDialogBox(g_Framework.hDlgRes, hDlg, DLG_DEV_OVL_FILE_LIST, DevOverlayFileDlgProc,
                    reinterpret_cast<LPARAM>(ctx)) != IDOK)
        return;
    // The file list hands back only numbers it showed, all of them 1..100.
    const BYTE chosen = BYTE(w->nDevOvlChosen);
    if (front) {
        d->DevOvlInfo.DevOvlSurface.nDevOvlNo = chosen;
        // A new front overlay also becomes the back's while the sides are shared, just as with a
        // choice in the combo.
        if (d->DevOvlInfo.bDevOvlSameSurface)
            copy_front_to_back(d);
    } else {
        d->DevOvlInfo.DevOvlBack.nDevOvlNo = chosen;
    }
    // Both combos are filled again from the stored order, whichever side was chosen. Filling drops
    // the selection, so the two reselect calls must come after it.
    FillDevOverlayCombo(hDlg, ctx, IDC_DOI_FRONT_NAME);
    FillDevOverlayCombo(hDlg, ctx, IDC_DOI_BACK_NAME);
    reselect(hDlg, ctx, IDC_DOI_FRONT_NAME);
    reselect(hDlg, ctx, IDC_DOI_BACK_NAME);
    show_attributes(hDlg, ctx);
    clear_easy_set(hDlg, ctx);
}

void on_default(HWND hDlg, PageContext ctx)
{
    FocusDlgItem(hDlg, IDC_DOI_DEFAULT);
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    if (!d || !def)
        return;
    // Replaces the whole overlay record, flags and both sides, and nothing else in the block.
    d->DevOvlInfo = def->DevOvlInfo;
    // The defaults may carry the shared flag with a different back side. Copying restores the rule
    // that both sides are equal while the flag is set.
    if (d->DevOvlInfo.bDevOvlSameSurface)
        copy_front_to_back(d);
    show_values(hDlg, ctx);
    // Control id 0 ties this check to no single control, because many values changed together.
    DoConstraintsEx(FALSE, hDlg, s_hTip, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, DLG_DEV_OVERLAY_INFO, FALSE);
}

// A density at OK: in range it is stored; out of range it is refused while its side prints, and
// otherwise brought into range.
BOOL take_density(HWND hDlg, int nEdit, bool printing, BYTE* pField)
{
    // An empty edit reads as -1. For a side that does not print it ends up as the lowest density,
    // and a number above the range as the highest.
    const long v = read_density(hDlg, nEdit);
    if (density_ok(v)) {
        *pField = BYTE(v);
        return TRUE;
    }
    if (printing) {
        WCHAR text[8] = {};
        // The text is fetched only to see whether there is one; without it the message box is left
        // out. The refusal and the return of the focus happen either way.
        GetMessageStr(kDensityRangeText, text, 8);
        if (text[0])
            MyMessageBox(hDlg, DLG_RANGE_CAPTION, DLG_RANGE_TEXT, kDensityRangeText, MB_ICONWARNING,
                         kDevOvlDensityMin, kDevOvlDensityMax);
        FocusDlgItem(hDlg, nEdit);
        return FALSE;
    }
    *pField = BYTE(v < kDevOvlDensityMin ? kDevOvlDensityMin : kDevOvlDensityMax);
    return TRUE;
}

BOOL take_combo(HWND hDlg, OEMDEV* d, int nCombo)
{
    const OptionItem* row = GetOptionComboRow(hDlg, nCombo);
    // A combo without a selected row stops OK and receives the focus, so the user lands on the
    // control that needs a choice.
    if (!row) {
        FocusDlgItem(hDlg, nCombo);
        return FALSE;
    }
    // The lookup result is used directly, so nCombo must be one of the ids in kCombos.
    byte_at(d, combo_field(nCombo)->offset) = BYTE(row->value);
    return TRUE;
}

// Takes the dialog's contents into the block step by step and returns TRUE in every case, because
// the command counts as handled even when the dialog stays open. Only reaching EndDialog closes
// it.
BOOL on_ok(HWND hDlg, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return TRUE;
    if (d->DevOvlInfo.bDevOvlSameSurface)
        copy_front_to_back(d);
    const bool front = checked(hDlg, IDC_DOI_FRONT_PRINT), back = checked(hDlg, IDC_DOI_BACK_PRINT);
    // At least one side has to print. This is tested before any control is taken over, so after
    // the warning the print flags are still unchanged.
    if (!front && !back) {
        MyMessageBox(hDlg, kNoSideWarningCaption, kNoSideWarningText, 0, MB_ICONWARNING, 0, 0);
        return TRUE;
    }
    DevOvlInfoRec& o = d->DevOvlInfo;
    o.bDevOvlSurfacePrint = front ? 1 : 0;
    // The calls are chained so that the first refusal ends the sequence and its control keeps the
    // focus. Fields taken before that stay in the block while the dialog remains open.
    if (!take_combo(hDlg, d, IDC_DOI_FRONT_NAME) || !take_combo(hDlg, d, IDC_DOI_FRONT_COLOR) ||
        !take_density(hDlg, IDC_DOI_FRONT_DENSITY, front, &o.DevOvlSurface.nDevOvlDensity) ||
        !take_combo(hDlg, d, IDC_DOI_FRONT_PLACEMENT))
        return TRUE;
    o.bDevOvlBackPrint = back ? 1 : 0;
    if (!take_combo(hDlg, d, IDC_DOI_BACK_NAME) || !take_combo(hDlg, d, IDC_DOI_BACK_COLOR) ||
        !take_density(hDlg, IDC_DOI_BACK_DENSITY, back, &o.DevOvlBack.nDevOvlDensity) ||
        !take_combo(hDlg, d, IDC_DOI_BACK_PLACEMENT))
        return TRUE;
    o.bDevOvlSameSurface = checked(hDlg, IDC_DOI_SAME) ? 1 : 0;
    if (!take_combo(hDlg, d, IDC_DOI_PAGES))
        return TRUE;
    EndDialog(hDlg, IDOK);
    return TRUE;
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    // Has to come first: GetPageContext is given nothing but the window, here and in the later
    // messages.
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    // The list's own procedure is kept for two uses: DevOverlayListBkProc hands on the messages it
    // does not treat itself, and on_destroy puts it back.
    if (const HWND hList = GetDlgItem(hDlg, IDC_DOI_LIST))
        s_prevListProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DevOverlayListBkProc)));
    // Cancel goes back to this copy; the file list opened from here keeps a copy of its own and leaves
    // this one as it is.
    TakeDlgBackup(ctx);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispDevOverlayInfo);
    CreateStopIconToolWnds(hDlg);
    s_hTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);

    // Three characters are enough for a density, which is stored in one byte.
    for (int edit : {IDC_DOI_FRONT_DENSITY, IDC_DOI_BACK_DENSITY})
        SendDlgItemMessageW(hDlg, edit, EM_LIMITTEXT, 3, 0);
    for (int spin : {IDC_DOI_FRONT_DENSITY_SPIN, IDC_DOI_BACK_DENSITY_SPIN}) {
        SendDlgItemMessageW(hDlg, spin, UDM_SETBASE, 10, 0);
        SendDlgItemMessageW(hDlg, spin, UDM_SETRANGE32, kDevOvlDensityMin, kDevOvlDensityMax);
    }
    // A table nothing has filled yet shows what is known before any answer: the option names and
    // the unknown texts.
    if (SheetWorkArea* w = GetSheetWorkArea(ctx); w && !w->bDevOverlaysFetched) {
        // A single named row is enough to keep the table. Only a table without any name is reset,
        // so rows filled earlier survive another opening of the dialog.
        bool empty = true;
        for (const DevOverlayRow& r : w->aDevOverlays)
            empty = empty && !r.szName[0];
        if (empty)
            ResetDevOverlayTable(ctx);
    }
    // Columns and rows must exist before show_values, because set_cell changes cells of existing
    // rows and adds none.
    setup_list(hDlg);
    for (const ComboField& c : kCombos) {
        // The name combos follow the stored overlay order, while the others keep the order of
        // their option table.
        if (c.nCombo == IDC_DOI_FRONT_NAME || c.nCombo == IDC_DOI_BACK_NAME)
            FillDevOverlayCombo(hDlg, ctx, c.nCombo);
        else
            fill_option_combo(hDlg, c);
    }
    show_values(hDlg, ctx);
    // The enable rule comes after the constraints, so that it sees the settings as the check left
    // them.
    DoConstraintsEx(FALSE, hDlg, s_hTip, 0, -1, nullptr, 0);
    apply_enable_rule(hDlg, ctx);
    // With a device API version of 0 the button for fetching from the printer is hidden.
    if (DeviceApiVersionOf(GetSheetDevOption(ctx)) == 0)
        ShowDlgItem(hDlg, IDC_DOI_GET, FALSE);
    // FALSE tells the dialog manager not to set the default focus.
    return FALSE;
}

void on_destroy(HWND hDlg)
{
    // The dialog gets WM_DESTROY before its child windows, so the list is still there and goes
    // through its own destruction with its original procedure.
    if (const HWND hList = GetDlgItem(hDlg, IDC_DOI_LIST); hList && s_prevListProc)
        SetWindowLongPtrW(hList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_prevListProc));
    s_prevListProc = nullptr;
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const PageContext ctx = GetPageContext(hDlg);
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    BOOL handled = TRUE, result = TRUE;
    if (const ComboField* c = combo_field(id)) {
        // Sent when the user accepts an entry, so moving through an open list stores nothing.
        if (code == CBN_SELENDOK)
            on_combo(hDlg, ctx, *c);
    } else {
        switch (id) {
        case IDC_DOI_FRONT_PRINT:
        case IDC_DOI_BACK_PRINT:
        case IDC_DOI_SAME:
            if (code == BN_CLICKED)
                on_check(hDlg, ctx, id);
            break;
        case IDC_DOI_FRONT_DENSITY:
        case IDC_DOI_BACK_DENSITY:
            if (code == EN_CHANGE)
                on_density_change(hDlg, ctx, id);
            else if (code == EN_KILLFOCUS)
                result = on_density_kill_focus(hDlg, ctx, id);
            break;
        case IDC_DOI_GET: on_get_from_device(hDlg, ctx); break;
        case IDC_DOI_FRONT_FILES: on_file_list(hDlg, ctx, true); break;
        case IDC_DOI_BACK_FILES: on_file_list(hDlg, ctx, false); break;
        case IDC_DOI_DEFAULT: on_default(hDlg, ctx); break;
        // OK and Cancel return at once and skip the enable rule below, as the dialog may already
        // be closing.
        case IDOK: return on_ok(hDlg, ctx);
        case IDCANCEL: CancelDlgCommon(hDlg, ctx); return TRUE;
        default: handled = FALSE; break;
        }
    }
    // Runs for every control handled above, even when the notification itself led to no action.
    // Any change of a box or a placement thus shows at once in the controls that depend on it.
    if (handled)
        apply_enable_rule(hDlg, ctx);
    // An accepted loss of focus gives FALSE here, although the control was handled.
    return handled && result;
}

void draw_list_item(HWND hDlg, const DRAWITEMSTRUCT* p)
{
    const HWND hList = GetDlgItem(hDlg, IDC_DOI_LIST);
    // An id of -1 means there is no item to draw, so the focus rectangle is all that is painted.
    if (int(p->itemID) == -1) {
        DrawFocusRect(p->hDC, &p->rcItem);
        return;
    }
    SetTextColor(p->hDC, GetSysColor(COLOR_WINDOWTEXT));
    SetBkMode(p->hDC, TRANSPARENT);
    int left = p->rcItem.left;
    for (int c = 0; c < 3; ++c) {
        // The current width is asked for each time, so the cells still line up after a column has
        // been resized.
        const int cx = int(SendMessageW(hList, LVM_GETCOLUMNWIDTH, WPARAM(c), 0));
        RECT cell{left, p->rcItem.top, left + cx, p->rcItem.bottom};
        WCHAR text[DEV_OVERLAY_TEXT_CCH] = {};
        LVITEMW it{};
        it.iSubItem = c;
        it.pszText = text;
        it.cchTextMax = DEV_OVERLAY_TEXT_CCH;
        SendMessageW(hList, LVM_GETITEMTEXTW, WPARAM(p->itemID), reinterpret_cast<LPARAM>(&it));
        const int x = cell.left + (c == 0 ? 1 : 3);
        // Clipping to the cell keeps a long name from running into the next column. The text
        // starts 1 pixel in for labels and 3 for values.
        ExtTextOutW(p->hDC, x, cell.top + 2, ETO_CLIPPED, &cell, text, UINT(lstrlenW(text)), nullptr);
        left += cx;
    }
}

// The overlay combos show the table's name of the item's number (the printer's name once fetched);
// before the table holds one, the option's own name.
void draw_overlay_combo(HWND hDlg, const DRAWITEMSTRUCT* p)
{
    const auto* row = reinterpret_cast<const OptionItem*>(p->itemData);
    const SheetWorkArea* w = GetSheetWorkArea(GetPageContext(hDlg));
    LPCWSTR name = nullptr;
    // The item id is tested first, because an empty combo field has no valid row behind its item
    // data. Value 7 then looks at entry 6. If a test fails the name stays null and the option's
    // own text is drawn.
    if (p->itemID != UINT(-1) && row && w && row->value >= 1 && row->value <= DEV_OVERLAY_COUNT &&
        w->aDevOverlays[row->value - 1].szName[0])
        name = w->aDevOverlays[row->value - 1].szName;
    DrawOptionComboItem(p, name);
}

BOOL on_draw(HWND hDlg, const DRAWITEMSTRUCT* p)
{
    if (!p)
        return FALSE;
    switch (int(p->CtlID)) {
    case IDC_DOI_LIST: draw_list_item(hDlg, p); return TRUE;
    case IDC_DOI_FRONT_NAME:
    case IDC_DOI_BACK_NAME: draw_overlay_combo(hDlg, p); return TRUE;
    // The stop icons beside the two density edits are drawn from the same table whose positions
    // on_init recorded.
    case IDC_DOI_FRONT_DENSITY_ICON:
    case IDC_DOI_BACK_DENSITY_ICON:
        ReqDrawStopInfoIcon(hDlg, LONG(p->CtlID), p, g_StopIconTable);
        return TRUE;
    default:
        // The remaining option combos show their own option text. Any other control is reported as
        // not drawn.
        if (combo_field(int(p->CtlID))) {
            DrawOptionComboItem(p, nullptr);
            return TRUE;
        }
        return FALSE;
    }
}

}  // namespace

LPCWSTR FindDispStringByKey(const char* pszKey)
{
    // A null key gives null, the same answer as for an unknown key. The text returned belongs to
    // the table and must not be changed or freed.
    if (!pszKey)
        return nullptr;
    // The table ends at the row with an empty key. Case is ignored, and of two rows with the same
    // key the first is used.
    for (const DispString* r = g_DispDevOverlayInfo; r->key[0]; ++r)
        if (lstrcmpiA(r->key, pszKey) == 0)
            return r->text;
    return nullptr;
}

void FillDevOverlayCombo(HWND hDlg, PageContext ctx, int nCombo)
{
    const HWND h = GetDlgItem(hDlg, nCombo);
    if (!h)
        return;
    // Drawing is held back while up to 100 rows are replaced, which avoids flicker. The repaint
    // after the loop is needed because nothing was drawn in the meantime.
    SendMessageW(h, WM_SETREDRAW, FALSE, 0);
    // This drops the selection too, and the function does not restore it. Callers have to select
    // the value again.
    SendMessageW(h, CB_RESETCONTENT, 0, 0);
    DWORD order[DEV_OVERLAY_COUNT];
    ReadDevOverlayOrder(ctx, order);   // 1..100 when the stored order is missing or unsound
    // The back uses the second table of that section, matching the nth value in its kCombos row.
    const OptionItem* table = FindStaticOptionTable("DevOvlSurfaceSelName", nCombo == IDC_DOI_BACK_NAME ? 1 : 0);
    const OptionItem* rows[DEV_OVERLAY_COUNT];
    // Only the first count entries of rows are set, so the loop below must not go beyond them.
    const int count = OrderDevOverlayOptions(order, table, rows);
    for (int i = 0; i < count; ++i)
        AddOptionComboRow(h, rows[i]);
    SendMessageW(h, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(h, nullptr, TRUE);
}

LRESULT CALLBACK DevOverlayListBkProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Only the background is painted here; everything else goes to the list's former procedure.
    // The default procedure stands in while none is recorded.
    if (uMsg != WM_ERASEBKGND)
        return s_prevListProc ? CallWindowProcW(s_prevListProc, hWnd, uMsg, wParam, lParam)
                              : DefWindowProcW(hWnd, uMsg, wParam, lParam);
    const HDC hdc = reinterpret_cast<HDC>(wParam);
    const HWND hDlg = GetParent(hWnd);
    RECT client{};
    GetClientRect(hWnd, &client);
    // Stays all zero when the list has no header, so the painting then starts at the top of the
    // client area.
    RECT head{};
    if (HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hWnd, LVM_GETHEADER, 0, 0)))
        GetWindowRect(hHeader, &head);
    // The header rectangle is in screen coordinates, so only its height is used.
    const int top = client.top + (head.bottom - head.top);
    const COLORREF face = GetSysColor(COLOR_BTNFACE), window = GetSysColor(COLOR_WINDOW);
    int left = client.left;
    COLORREF last = face;
    for (int c = 0; c < 3; ++c) {
        const int cx = int(SendMessageW(hWnd, LVM_GETCOLUMNWIDTH, WPARAM(c), 0));
        const int box = c == 1 ? IDC_DOI_FRONT_PRINT : c == 2 ? IDC_DOI_BACK_PRINT : 0;
        // The column of a printing side gets the window colour, and that of a side that does not
        // print gets the dialog's face colour, like the label column.
        last = box && IsDlgButtonChecked(hDlg, box) == BST_CHECKED ? window : face;
        RECT rc{left, top, left + cx, client.bottom};
        const HBRUSH brush = CreateSolidBrush(last);
        FillRect(hdc, &rc, brush);
        DeleteObject(brush);
        left += cx;
    }
    // The strip to the right of the last column takes that column's colour, so the back column
    // seems to reach the edge.
    if (left < client.right) {
        RECT rc{left, top, client.right, client.bottom};
        const HBRUSH brush = CreateSolidBrush(last);
        FillRect(hdc, &rc, brush);
        DeleteObject(brush);
    }
    // A nonzero result tells Windows that the background is done, so it does not erase it again.
    return 1;
}

INT_PTR CALLBACK DevOverlayInfoDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The common handling comes first. When it takes a message, its result is returned and the
    // cases below do not see it.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_COMMAND:
        return on_command(hDlg, wParam);
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // Windows can send this before WM_INITDIALOG, while the controls are being created. The
        // answer therefore rests on constants alone and not on anything on_init sets up.
        if (mis && (mis->CtlID == UINT(IDC_DOI_LIST) || combo_field(int(mis->CtlID)))) {
            mis->itemHeight = kItemHeight;
            return TRUE;
        }
        return FALSE;
    }
    case WM_DRAWITEM:
        return on_draw(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_DESTROY:
        on_destroy(hDlg);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace devovl
