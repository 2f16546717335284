/*
 * Runs a modal settings dialog that edits the sheet's live OEMDEV directly: four check boxes and
 * one owner-drawn list. OutLineDlgProc offers each message to the shared dialog chain first and
 * handles what is left. Opening copies the document to the backup before filling the controls.
 * After that, each click or list choice is written to the document, put to the constraint check
 * and taken back if refused. The sheet context travels in DWLP_USER, and each dialog's tooltip
 * window is kept in a locked list until WM_DESTROY.
 */
#include "dproc/dialogs/quality/outline_dlg.h"

#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"

namespace {

enum : int {
    IDC_SMOOTHING = 2344, IDC_SMOOTHING_ICON = 2343, IDC_THINNING = 3344, IDC_THINNING_ICON = 3345,
    IDC_EDGETYPE = 3346, IDC_EDGETYPE_ICON = 3347, IDC_TRAPPING = 3156, IDC_TRAPPING_ICON = 3159,
    IDC_AREA_ICON = 3348, IDC_AREA_LABEL = 3349, IDC_AREA = 3350, IDC_DEFAULT = 1032,
};

// Pairs of control id and help id, closed by 0, 0. A control and its icon share one help id.
const DWORD kHelpIds[] = {
    3343, 6341, 2344, 6084, 2343, 6084, 3344, 6085, 3345, 6085, 3346, 6086, 3347, 6086, 3156, 6087, 3159, 6087,
    3348, 6345, 3349, 6345, 3350, 6345, 1069, DWORD(-1), 1032, 9510, 0, 0,
};
// Offset and byte count of each field that Default resets. The area takes 2 because it is a SHORT;
// the boxes are single bytes.
const DlgFieldSpan kDefaultFields[] = {
    {offsetof(OEMDEV, bSmoothing), 1}, {offsetof(OEMDEV, bThinning), 1}, {offsetof(OEMDEV, bEdgeType), 1},
    {offsetof(OEMDEV, bAutoTrapping), 1}, {offsetof(OEMDEV, nOutlineArea), 2},
};
const DlgCommonDesc kDesc{DLG_OUTLINE, TRUE, g_DispOutline, nullptr, kHelpIds, 6340, IDC_DEFAULT, kDefaultFields,
                          sizeof kDefaultFields / sizeof kDefaultFields[0]};

// The four boxes, their stop icons, their fields and the model switch that shows each.
struct Box {
    int id, icon;
    // field() adds this to the document's address and hands out a BYTE pointer, so a field listed
    // here must be one byte wide.
    size_t offset;
    // A pointer to member, so shown() reads the current model at each call and the table can stay
    // constant.
    LONG UiDeviceModel::*sw;
};
// Drives opening, redisplay, clicks and OK alike. A further box also needs its icon in kStopIcons
// and its field in kDefaultFields.
const Box kBoxes[] = {
    {IDC_SMOOTHING, IDC_SMOOTHING_ICON, offsetof(OEMDEV, bSmoothing), &UiDeviceModel::bSmoothing},
    {IDC_THINNING, IDC_THINNING_ICON, offsetof(OEMDEV, bThinning), &UiDeviceModel::bThinning},
    {IDC_EDGETYPE, IDC_EDGETYPE_ICON, offsetof(OEMDEV, bEdgeType), &UiDeviceModel::bEdgeType},
    {IDC_TRAPPING, IDC_TRAPPING_ICON, offsetof(OEMDEV, bAutoTrapping), &UiDeviceModel::bAutoTrapping},
};
const int kStopIcons[] = {IDC_SMOOTHING_ICON, IDC_TRAPPING_ICON, IDC_THINNING_ICON, IDC_EDGETYPE_ICON, IDC_AREA_ICON};

// The tooltip window each open dialog hands to its constraint checks.
std::mutex g_tipLock;
// Pairs of dialog and tooltip window, at most one per dialog. Touch it only while holding
// g_tipLock.
std::vector<std::pair<HWND, HWND>> g_tips;

HWND tip_of(HWND hDlg)
{
    std::lock_guard<std::mutex> hold(g_tipLock);
    for (const auto& t : g_tips)
        if (t.first == hDlg)
            return t.second;
    return nullptr;
}

// Overwrites an entry already held for this dialog, so tip_of, which returns the first match,
// cannot find an older tooltip.
void keep_tip(HWND hDlg, HWND hTip)
{
    std::lock_guard<std::mutex> hold(g_tipLock);
    for (auto& t : g_tips)
        if (t.first == hDlg) {
            t.second = hTip;
            return;
        }
    g_tips.emplace_back(hDlg, hTip);
}

// Windows reuses window handles. An entry left behind could give a later dialog the tooltip of a
// destroyed one.
void drop_tip(HWND hDlg)
{
    std::lock_guard<std::mutex> hold(g_tipLock);
    for (size_t i = 0; i < g_tips.size(); ++i)
        if (g_tips[i].first == hDlg) {
            g_tips.erase(g_tips.begin() + std::ptrdiff_t(i));
            return;
        }
}

PageContext context_of(HWND hDlg) { return reinterpret_cast<PageContext>(GetWindowLongPtrW(hDlg, DWLP_USER)); }

BYTE* field(OEMDEV* pDoc, const Box& b) { return reinterpret_cast<BYTE*>(pDoc) + b.offset; }

bool shown(const Box& b) { return pUiDeviceModel && pUiDeviceModel->*b.sw != 0; }

// Copies the bytes instead of dereferencing a SHORT pointer, so the field's alignment in OEMDEV
// does not matter.
SHORT area_of(const OEMDEV* pDoc)
{
    SHORT v;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(pDoc) + offsetof(OEMDEV, nOutlineArea), sizeof v);
    return v;
}

void set_area(OEMDEV* pDoc, SHORT v)
{
    std::memcpy(reinterpret_cast<BYTE*>(pDoc) + offsetof(OEMDEV, nOutlineArea), &v, sizeof v);
}

// Rows are laid end to end, and each gives its own size in cb, so the step is in bytes and not in
// sizeof(OptionItem).
const OptionItem* next_row(const OptionItem* p)
{
    return reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(p) + p->cb);
}

void fill_area(HWND hDlg)
{
    SendDlgItemMessageW(hDlg, IDC_AREA, CB_RESETCONTENT, 0, 0);
    const OptionItem* p = pUiDeviceModel ? pUiDeviceModel->pOutlineArea : nullptr;
    // An empty key ends the table. The cb test stops a row of size 0 from being visited again and
    // again, and the guard caps the walk at 256 rows.
    for (int guard = 0; p && p->key[0] && p->cb >= sizeof(OptionItem) && guard < 256; ++guard, p = next_row(p)) {
        const LRESULT i = SendDlgItemMessageW(hDlg, IDC_AREA, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p->name));
        // Uses the index the list returned, and adds no data after a failure, which is negative.
        // The item data points into the model's table, so that table must outlive the list's
        // contents.
        if (i >= 0)
            SendDlgItemMessageW(hDlg, IDC_AREA, CB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(p));
    }
}

// Accepts CB_ERR as an index, so callers can pass the result of CB_GETCURSEL straight in and get
// null for "nothing selected".
const OptionItem* row_at(HWND hDlg, LRESULT i)
{
    if (i == CB_ERR)
        return nullptr;
    const LRESULT data = SendDlgItemMessageW(hDlg, IDC_AREA, CB_GETITEMDATA, WPARAM(i), 0);
    return data == CB_ERR ? nullptr : reinterpret_cast<const OptionItem*>(data);
}

// If no row has the value, pick stays -1 and CB_SETCURSEL clears the selection. on_ok then keeps
// the dialog open until a row is chosen.
void select_area(HWND hDlg, SHORT v)
{
    const LRESULT n = SendDlgItemMessageW(hDlg, IDC_AREA, CB_GETCOUNT, 0, 0);
    LRESULT pick = -1;
    for (LRESULT i = 0; i < n && pick < 0; ++i)
        if (const OptionItem* row = row_at(hDlg, i); row && row->value == v)
            pick = i;
    SendDlgItemMessageW(hDlg, IDC_AREA, CB_SETCURSEL, WPARAM(pick), 0);
}

void show_boxes(HWND hDlg, OEMDEV* pDoc)
{
    for (const Box& b : kBoxes)
        if (shown(b))
            CheckDlgButton(hDlg, b.id, *field(pDoc, b) ? BST_CHECKED : BST_UNCHECKED);
}

// The area applies only while one of the treatments is on.
void apply_area_rule(HWND hDlg, OEMDEV* pDoc)
{
    // Judges the stored bytes, not the check marks, and counts hidden boxes too. Call it after the
    // document has its final value.
    BOOL any = FALSE;
    for (const Box& b : kBoxes)
        any |= *field(pDoc, b) == 1;
    EnableWndIfVisible(GetDlgItem(hDlg, IDC_AREA_LABEL), any);
    EnableWndIfVisible(GetDlgItem(hDlg, IDC_AREA), any);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    // Must come first: context_of reads this slot here and in all later messages.
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = context_of(hDlg);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispOutline);
    CreateStopIconToolWnds(hDlg);
    // Stored before the first constraint run below, which looks the tooltip up through tip_of.
    keep_tip(hDlg, CreateToolTipWnd(hDlg));
    StoreStopIconRect(hDlg, g_StopIconTable);
    DoConstraintsEx(FALSE, hDlg, tip_of(hDlg), 0, -1, nullptr, 0);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    OEMDEV* pBackup = GetSheetDocDModeBackup(ctx);
    if (!pDoc || !pBackup) {
        EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    // on_box and on_area write into the document while the dialog is open, so its state is set
    // aside before the user can change anything.
    std::memcpy(pBackup, pDoc, sizeof(OEMDEV));
    for (const Box& b : kBoxes) {
        if (shown(b)) {
            CheckDlgButton(hDlg, b.id, *field(pDoc, b) ? BST_CHECKED : BST_UNCHECKED);
            continue;
        }
        // Hiding alone does not stop a keyboard mnemonic from reaching a control, so it is
        // disabled as well.
        for (int id : {b.id, b.icon}) {
            ShowDlgItem(hDlg, id, FALSE);
            EnableWindow(GetDlgItem(hDlg, id), FALSE);
        }
    }
    fill_area(hDlg);
    select_area(hDlg, area_of(pDoc));
    apply_area_rule(hDlg, pDoc);
    // FALSE tells the dialog manager not to set the default focus.
    return FALSE;
}

// The new value goes into the document before the check, because DoConstraintsEx is passed only
// the control's id. A refusal restores both the byte and the check mark.
void on_box(HWND hDlg, const Box& b)
{
    OEMDEV* pDoc = GetSheetDocDMode(context_of(hDlg));
    if (!pDoc)
        return;
    BYTE* f = field(pDoc, b);
    const BYTE old = *f;
    *f = IsDlgButtonChecked(hDlg, b.id) == BST_CHECKED ? 1 : 0;
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, tip_of(hDlg), WORD(b.id), -1, nullptr, 0))) {
        *f = old;
        CheckDlgButton(hDlg, b.id, old ? BST_CHECKED : BST_UNCHECKED);
    }
    apply_area_rule(hDlg, pDoc);
}

void on_area(HWND hDlg)
{
    OEMDEV* pDoc = GetSheetDocDMode(context_of(hDlg));
    // A list without a selection stores nothing.
    const OptionItem* row = row_at(hDlg, SendDlgItemMessageW(hDlg, IDC_AREA, CB_GETCURSEL, 0, 0));
    if (!pDoc || !row)
        return;
    const SHORT old = area_of(pDoc);
    // Only the low byte is kept, so the two-byte field holds 0 to 255: a row value of 3 is stored
    // as 3.
    set_area(pDoc, SHORT(row->value & 0xFF));
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, tip_of(hDlg), IDC_AREA, -1, nullptr, 0))) {
        set_area(pDoc, SHORT(old & 0xFF));
        // The list already shows the refused row, so the selection is set again from the restored
        // document.
        select_area(hDlg, area_of(pDoc));
    }
    apply_area_rule(hDlg, pDoc);
}

void on_default(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    if (HWND h = GetDlgItem(hDlg, IDC_DEFAULT); h && GetFocus() != h)
        FocusDlgItem(hDlg, IDC_DEFAULT);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (!pDoc || !GetSheetDefaultDMode(ctx))
        return;
    // Resets the spans in kDefaultFields. The controls are then redrawn from the document, and
    // unlike in on_box the result of the check is not used to take anything back.
    DefaultDlgFields(kDesc, ctx);
    show_boxes(hDlg, pDoc);
    select_area(hDlg, area_of(pDoc));
    DoConstraintsEx(FALSE, hDlg, tip_of(hDlg), 0, -1, nullptr, 0);
    apply_area_rule(hDlg, pDoc);
}

void on_ok(HWND hDlg)
{
    OEMDEV* pDoc = GetSheetDocDMode(context_of(hDlg));
    if (!pDoc) {
        EndDialog(hDlg, IDCANCEL);
        return;
    }
    // Boxes the model does not show are skipped, so their stored bytes survive OK unchanged.
    for (const Box& b : kBoxes)
        if (shown(b))
            *field(pDoc, b) = IsDlgButtonChecked(hDlg, b.id) == BST_CHECKED ? 1 : 0;
    const OptionItem* row = row_at(hDlg, SendDlgItemMessageW(hDlg, IDC_AREA, CB_GETCURSEL, 0, 0));
    // Without a selected row there is no value to store, so the dialog stays open with the focus
    // on the list.
    if (!row) {
        FocusDlgItem(hDlg, IDC_AREA);
        return;
    }
    set_area(pDoc, SHORT(row->value & 0xFF));
    EndDialog(hDlg, IDOK);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (code == BN_CLICKED)
        for (const Box& b : kBoxes)
            if (b.id == id) {
                on_box(hDlg, b);
                return TRUE;
            }
    // Sent when the user settles on a row, not when select_area sets one, so restoring a refused
    // choice does not lead back here.
    if (id == IDC_AREA && code == CBN_SELENDOK) {
        on_area(hDlg);
        return TRUE;
    }
    if (code != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDOK: on_ok(hDlg); return TRUE;
    case IDCANCEL: CancelDlgCommon(hDlg, context_of(hDlg)); return TRUE;
    case IDC_DEFAULT: on_default(hDlg); return TRUE;
    default: return FALSE;
    }
}

BOOL on_draw(HWND hDlg, const DRAWITEMSTRUCT* pItem)
{
    if (!pItem)
        return FALSE;
    for (int id : kStopIcons)
        if (int(pItem->CtlID) == id) {
            ReqDrawStopInfoIcon(hDlg, id, pItem, g_StopIconTable);
            return TRUE;
        }
    if (pItem->CtlID != IDC_AREA)
        return FALSE;
    // itemID is -1 when there is no item to draw, as in an empty list. The row is then null and is
    // drawn with no icon and an empty text.
    const OptionItem* row = pItem->itemID == UINT(-1) ? nullptr : row_at(hDlg, LRESULT(pItem->itemID));
    DrawOwnerItemSysIconText(pItem, row && row->mark ? row->iconId : 0, row ? row->name : u"");
    return TRUE;
}

}  // namespace

INT_PTR CALLBACK OutLineDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_COMMAND:
        return on_command(hDlg, wParam);
    case WM_DRAWITEM:
        return on_draw(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM:
        // An owner-drawn combo box asks for its height before WM_INITDIALOG, so this branch must
        // not rely on the context in DWLP_USER.
        if (auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam); mi && mi->CtlID == IDC_AREA) {
            mi->itemHeight = 16;
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        drop_tip(hDlg);
        return FALSE;
    default:
        return FALSE;
    }
}
