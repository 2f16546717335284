/*
 * Runs the dialog that edits the numbering stamp: its switch, type, colour, pages and start
 * number. Edits go straight into the sheet's OEMDEV as the user makes them, so OK mainly checks
 * that the visible lists have a choice and the start number is valid. Messages pass through the
 * common chain head first, then to the handlers here, which find the document again through the
 * page context in DWLP_USER. After a change, refresh greys the controls to match the switch and
 * applies the lock.
 */
#include "dproc/dialogs/stamps/numbering_detail_dlg.h"

#include <cstddef>
#include <cstring>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/dialogs/stamps/date_time_sample.h"
#include "dproc/dialogs/stamps/stamp_dlg_state.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commctrl.h"

namespace {

enum : int {
    IDC_GROUP = 1702, IDC_ON = 1579, IDC_PAGES_LABEL = 1710, IDC_PAGES = 1708, IDC_START_LABEL = 1712,
    IDC_START = 1714, IDC_START_SPIN = 1715, IDC_START_RANGE = 1716, IDC_TYPE_LABEL = 1705, IDC_TYPE = 1706,
    IDC_COLOR_LABEL = 1717, IDC_COLOR = 1039, IDC_MARK = 1015, IDC_DEFAULT = 1032,
};
#define START_MIN 1
#define START_MAX 9999

// Ended by 0. The hint mark, OK and Cancel are not in it, so the lock leaves them alone.
const int kLockIds[] = {1702, 1579, 1710, 1708, 1712, 1714, 1715, 1716, 1705, 1706, 1717, 1039, 1032, 0};
// Pairs of control and help id, ended by a pair of zeros.
const DWORD kHelpIds[] = {
    1702, 5520, 1579, 5520, 1710, 5530, 1708, 5530, 1712, 5540, 1714, 5540, 1715, 5540, 1716, 5540,
    1705, 5440, 1706, 5440, 1717, 5450, 1039, 5450, 1015, DWORD(-1), 1016, DWORD(-1), 1069, DWORD(-1), 0, 0,
};
const DlgCommonDesc kDesc{DLG_NUMBERING_DETAIL, TRUE, g_DispNumberingDetail, kLockIds, kHelpIds, 5401, IDC_DEFAULT,
                          nullptr, 0};

// A list and the byte of OEMDEV it edits.
struct List {
    // The offset must name a one-byte field, since byte_at reads and writes a single BYTE. The
    // start number is a WORD and goes through start_of and set_start instead.
    int id;
    size_t offset;
    const char* table;
};
const List kLists[] = {
    {IDC_TYPE, offsetof(OEMDEV, nNumberingType), "HF_Type"},
    {IDC_COLOR, offsetof(OEMDEV, nNumberingColor), "HF_Color"},
    {IDC_PAGES, offsetof(OEMDEV, nNumberingMode), "HF_PagetoPrint"},
};

// on_init calls refresh, which already reads the context here, so DWLP_USER must be set by the
// time InitDlgCommon returns.
PageContext context_of(HWND hDlg) { return reinterpret_cast<PageContext>(GetWindowLongPtrW(hDlg, DWLP_USER)); }
BYTE& byte_at(OEMDEV* pDoc, size_t offset) { return reinterpret_cast<BYTE*>(pDoc)[offset]; }

WORD start_of(const OEMDEV* pDoc)
{
    WORD v;
    // memcpy moves both bytes without relying on the field's alignment in OEMDEV.
    std::memcpy(&v, reinterpret_cast<const BYTE*>(pDoc) + offsetof(OEMDEV, nNumberingStartNum), sizeof v);
    return v;
}
void set_start(OEMDEV* pDoc, WORD v)
{
    std::memcpy(reinterpret_cast<BYTE*>(pDoc) + offsetof(OEMDEV, nNumberingStartNum), &v, sizeof v);
}

// The whole text as a signed integer within the start number's range.
bool parse_start(HWND hDlg, WORD* pv)
{
    LONG v = 0;
    // The range is tested on the LONG, before the narrowing to WORD: 65537 would otherwise turn
    // into 1 and pass.
    if (!ReadDlgSignedInt(hDlg, IDC_START, &v) || v < START_MIN || v > START_MAX)
        return false;
    *pv = WORD(v);
    return true;
}

void show_values(HWND hDlg, OEMDEV* pDoc)
{
    for (const List& l : kLists)
        SelectOptionComboValue(hDlg, l.id, LONG(byte_at(pDoc, l.offset)), FALSE);
    CheckDlgButton(hDlg, IDC_ON, pDoc->bNumbering ? BST_CHECKED : BST_UNCHECKED);
    // Setting the edit's text raises EN_CHANGE just as typing does. The quiet state lasts to the
    // end of this function and makes on_start_change ignore it, so showing a value does not write
    // it back.
    QuietStampDlg quiet(hDlg);
    SendDlgItemMessageW(hDlg, IDC_START_SPIN, UDM_SETPOS32, 0, LPARAM(start_of(pDoc)));
    SetDlgItemInt(hDlg, IDC_START, UINT(start_of(pDoc)), FALSE);
}

// A missing document counts as numbering off. The switch itself is not in the list, as it must
// stay usable to turn numbering on again. The lock comes last so that enabling the controls cannot
// undo it.
void refresh(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const BOOL on = pDoc && pDoc->bNumbering;
    for (int id : {1705, 1706, 1710, 1708, 1712, 1714, 1715, 1716, 1717, 1039})
        EnableWndIfVisible(GetDlgItem(hDlg, id), on);
    LockDlgCtrls(hDlg, ctx, kLockIds);
}

// The order matters: the lists need their rows before show_values can select by value, and the
// constraint pass comes before it so that the controls show the document as that pass leaves it.
// Without a document the dialog closes at once as cancelled.
BOOL on_init(HWND hDlg, LPARAM lParam)
{
    const PageContext ctx = InitDlgCommon(kDesc, hDlg, lParam);
    WriteStampRangeLabel(hDlg, kDesc.pDispTable, IDC_START_RANGE, START_MIN, START_MAX);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (!pDoc) {
        EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    // Four characters are enough for the highest start number, 9999.
    SendDlgItemMessageW(hDlg, IDC_START, EM_LIMITTEXT, 4, 0);
    SendDlgItemMessageW(hDlg, IDC_START_SPIN, UDM_SETBASE, 10, 0);
    SendDlgItemMessageW(hDlg, IDC_START_SPIN, UDM_SETRANGE32, START_MIN, START_MAX);
    for (const List& l : kLists) {
        const HWND h = GetDlgItem(hDlg, l.id);
        SendMessageW(h, CB_RESETCONTENT, 0, 0);
        const OptionItem* t = FindStaticOptionTable(l.table);
        for (const OptionItem* p = t && t->key[0] ? t : nullptr; p; p = NextOptionRow(p))
            AddOptionComboRow(h, p);
    }
    DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, DLG_NUMBERING_DETAIL, FALSE);
    show_values(hDlg, pDoc);
    // Type and colour are shown only when the model's flags ask for them; with no device model
    // both are hidden. Their rows are filled and selected all the same, so on_ok can still read a
    // choice from a hidden list.
    if (!(pUiDeviceModel && pUiDeviceModel->bNumberDlg_Type))
        for (int id : {IDC_TYPE_LABEL, IDC_TYPE})
            ShowDlgItem(hDlg, id, FALSE);
    if (!(pUiDeviceModel && pUiDeviceModel->bNumberDlg_Color))
        for (int id : {IDC_COLOR_LABEL, IDC_COLOR})
            ShowDlgItem(hDlg, id, FALSE);
    refresh(hDlg);
    return TRUE;
}

void on_switch(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (!pDoc)
        return;
    const BYTE now = IsDlgButtonChecked(hDlg, IDC_ON) == BST_CHECKED ? 1 : 0;
    // When the store is refused, the box goes back to what the document holds. CheckDlgButton
    // sends no BN_CLICKED, so this does not call the handler again.
    if (!StoreCheckedField(kDesc, hDlg, ctx, nullptr, IDC_ON, &pDoc->bNumbering, &now, 1))
        CheckDlgButton(hDlg, IDC_ON, pDoc->bNumbering ? BST_CHECKED : BST_UNCHECKED);
    refresh(hDlg);
}

void on_list(HWND hDlg, const List& l)
{
    OEMDEV* pDoc = GetSheetDocDMode(context_of(hDlg));
    if (const OptionItem* row = GetOptionComboRow(hDlg, l.id); pDoc && row)
        byte_at(pDoc, l.offset) = BYTE(row->value);
    refresh(hDlg);
}

void on_start_change(HWND hDlg)
{
    OEMDEV* pDoc = GetSheetDocDMode(context_of(hDlg));
    WORD v = 0;
    // Text that is empty or out of range leaves the last good number in place: with 12 stored,
    // clearing the edit keeps 12 until a valid number is typed.
    if (pDoc && !IsStampDlgQuiet(hDlg) && parse_start(hDlg, &v))
        set_start(pDoc, v);
}

// Leaving the edit while the check refuses its value keeps the focus there.
BOOL on_start_kill_focus(HWND hDlg)
{
    // A result of 100 is the refusal; only an accepted value goes on to refresh the hint area.
    if (DoConstraintsEx(FALSE, hDlg, nullptr, IDC_START, -1, nullptr, 0) == 100) {
        FocusDlgItem(hDlg, IDC_START);
        SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 1);
        return TRUE;
    }
    UpdateHintArea(hDlg, context_of(hDlg), DLG_NUMBERING_DETAIL, FALSE);
    return FALSE;
}

// No message: a list without a choice or a start number out of range only takes the focus. Lists
// hidden by their switch are not asked for a choice the user cannot make; their fields stay.
void on_ok(HWND hDlg)
{
    OEMDEV* pDoc = GetSheetDocDMode(context_of(hDlg));
    if (!pDoc) {
        EndDialog(hDlg, IDCANCEL);
        return;
    }
    // Lists are stored in table order until one fails, so those before it are already written when
    // the dialog stays open. Most of these writes repeat what on_list stored when the choice was
    // made.
    for (const List& l : kLists) {
        const OptionItem* row = GetOptionComboRow(hDlg, l.id);
        if (row) {
            byte_at(pDoc, l.offset) = BYTE(row->value);
            continue;
        }
        if (IsWindowVisible(GetDlgItem(hDlg, l.id)))
            return FocusDlgItem(hDlg, l.id);
    }
    pDoc->bNumbering = IsDlgButtonChecked(hDlg, IDC_ON) == BST_CHECKED ? 1 : 0;
    WORD v = 0;
    if (!parse_start(hDlg, &v))
        return FocusDlgItem(hDlg, IDC_START);
    set_start(pDoc, v);
    EndDialog(hDlg, IDOK);
}

void on_default(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    // Focus moves to the button before anything is reset, so an EN_KILLFOCUS from the start edit
    // is dealt with while the old value still stands.
    if (HWND h = GetDlgItem(hDlg, IDC_DEFAULT); h && GetFocus() != h)
        FocusDlgItem(hDlg, IDC_DEFAULT);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const OEMDEV* pDef = GetSheetDefaultDMode(ctx);
    if (!pDoc || !pDef)
        return;
    bool changed = false;
    // The density has no control in this dialog, yet it is reset too and counts as a change.
    for (const size_t off : {offsetof(OEMDEV, nNumberingType), offsetof(OEMDEV, nNumberingDensity),
                             offsetof(OEMDEV, nNumberingColor), offsetof(OEMDEV, nNumberingMode),
                             offsetof(OEMDEV, bNumbering)}) {
        const BYTE d = reinterpret_cast<const BYTE*>(pDef)[off];
        changed |= byte_at(pDoc, off) != d;
        byte_at(pDoc, off) = d;
    }
    changed |= start_of(pDoc) != start_of(pDef);
    set_start(pDoc, start_of(pDef));
    show_values(hDlg, pDoc);
    // When the document already held the defaults, the constraint pass and the hint update are
    // skipped; the controls are shown again either way, which also replaces invalid text left in
    // the start edit.
    if (changed) {
        DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
        UpdateHintArea(hDlg, ctx, DLG_NUMBERING_DETAIL, FALSE);
    }
    refresh(hDlg);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    // CBN_SELENDOK comes only when the user accepts a row, so moving through an open list and then
    // cancelling stores nothing.
    if (code == CBN_SELENDOK) {
        for (const List& l : kLists)
            if (l.id == id) {
                on_list(hDlg, l);
                return TRUE;
            }
        return FALSE;
    }
    if (id == IDC_START && code == EN_CHANGE) {
        on_start_change(hDlg);
        return TRUE;
    }
    if (id == IDC_START && code == EN_KILLFOCUS)
        return on_start_kill_focus(hDlg);
    // Enter and Esc reach the dialog as IDOK and IDCANCEL with code 0, which equals BN_CLICKED, so
    // they pass this test like real clicks.
    if (code != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDC_ON: on_switch(hDlg); return TRUE;
    case IDOK: on_ok(hDlg); return TRUE;
    case IDCANCEL: CancelDlgCommon(hDlg, context_of(hDlg)); return TRUE;
    case IDC_DEFAULT: on_default(hDlg); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

INT_PTR CALLBACK NumberingDetailDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // A message the chain head has dealt with ends here with its result r and does not reach the
    // switch below.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_COMMAND:
        return on_command(hDlg, wParam);
    case WM_DRAWITEM:
        // An itemID of -1 means the combo has no row to draw, so only the focus is drawn and
        // DrawOptionComboItem is not asked for one.
        if (const auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) {
            // The hint mark and the three option combos; nothing else of the dialog is its own drawing.
            if (p->CtlID == IDC_MARK)
                DrawConstraintIcon(p);
            else if (p->CtlID != UINT(IDC_TYPE) && p->CtlID != UINT(IDC_PAGES) && p->CtlID != UINT(IDC_COLOR))
                return FALSE;
            else if (p->itemID == UINT(-1))
                DrawOwnerItemFocus(p);
            else
                DrawOptionComboItem(p, nullptr);
            return TRUE;
        }
        return FALSE;
    case WM_MEASUREITEM:
        // Owner-drawn combos send this while they are being created, before WM_INITDIALOG, so the
        // answer rests on the control id alone and not on the context or the document.
        if (auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            mi && (mi->CtlID == IDC_TYPE || mi->CtlID == IDC_PAGES || mi->CtlID == IDC_COLOR)) {
            mi->itemHeight = 16;
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        DropStampDlgState(hDlg);
        return FALSE;
    default:
        return FALSE;
    }
}
