/*
 * Runs one dialog procedure over two templates and edits the sheet's OEMDEV in place.
 * WM_INITDIALOG keeps the page context in DWLP_USER, takes a backup, fills the lists, runs the
 * check and shows the values. A picked list row is stored at once and taken back if the check
 * refuses it, while the start number stays in its edit until OK has tested its range. Cancel goes
 * through the backup taken at opening. The form is worked out from the model on each call, so the
 * model's dialog type must not change while the dialog is open.
 */
#include "dproc/dialogs/stamps/numbering_dlg.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/frame/dialogchain/own_backup.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/model/units/page_numbers.h"
#include "dproc/dialogs/stamps/date_time_sample.h"
#include "dproc/dialogs/stamps/stamp_dlg_state.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commctrl.h"

namespace {

enum : int {
    IDC_TYPE_LABEL = 1705, IDC_TYPE = 1706, IDC_PAGES = 1708, IDC_COLOR_LABEL = 1717, IDC_COLOR = 1039,
    IDC_DENSITY_LABEL = 2341, IDC_DENSITY = 2342, IDC_STYLE = 2614, IDC_START = 1714, IDC_START_SPIN = 1715,
    IDC_RANGE = 1716, IDC_FONT_SIZE = 2620, IDC_DEFAULT = 1032,
    IDC_TYPE_ICON = 2539, IDC_COLOR_ICON = 2542, IDC_DENSITY_ICON = 2543,
};
#define MSG_START_RANGE 98

// One list for both forms, ended by 0, so it names controls that the open template may not have.
const int kLockIds[] = {1705, 1706, 1710, 1708, 1717, 1039, 2341, 2342, 1712, 1714,
                        1715, 1716, 1579, 2613, 2614, 2619, 2620, 1032, 0};
// Pairs of control id and help number, closed by 0, 0; three ids carry -1 in place of a number.
const DWORD kHelpLong[] = {
    224, 5442, 2613, 5443, 2614, 5443, 1712, 5540, 1714, 5540, 1715, 5540, 1716, 5540, 2619, 5444, 2620, 5444,
    1032, 9510, 1015, DWORD(-1), 1016, DWORD(-1), 1069, DWORD(-1), 0, 0,
};
const DWORD kHelpShort[] = {
    1705, 5440, 1706, 5440, 1710, 5420, 1708, 5420, 1717, 5450, 1039, 5450, 1712, 5430, 1714, 5430,
    1715, 5430, 1716, 5430, 1032, 9510, 1015, DWORD(-1), 1016, DWORD(-1), 1069, DWORD(-1), 0, 0,
};
const DlgCommonDesc kDescLong{DLG_NUMBERING_LONG, TRUE, g_DispNumberingEdit2, kLockIds, kHelpLong, 5442, IDC_DEFAULT,
                              nullptr, 0};
const DlgCommonDesc kDescShort{DLG_NUMBERING_SHORT, TRUE, g_DispNumberingEdit, kLockIds, kHelpShort, 5442,
                               IDC_DEFAULT, nullptr, 0};

bool long_form() { return NumberingTemplateId() == DLG_NUMBERING_LONG; }
const DlgCommonDesc& desc() { return long_form() ? kDescLong : kDescShort; }

// A list, the byte of OEMDEV it edits, and where its rows come from.
struct List {
    int id;
    size_t offset;
    const char* table;    // a built-in table; null: the model's density list
};
// Drives filling, showing and storing on a pick. An offset here must belong to a one-byte field,
// since byte_at reads and writes a single byte. on_ok and on_default name their fields themselves,
// so a new list has to be added there as well.
const List kLists[] = {
    {IDC_TYPE, offsetof(OEMDEV, nNumberingType), "NME_Type"},
    {IDC_PAGES, offsetof(OEMDEV, nNumberingMode), "NME_PagetoPrint"},
    {IDC_DENSITY, offsetof(OEMDEV, nNumberingDensity), nullptr},
    {IDC_STYLE, offsetof(OEMDEV, DateTimePageNo.nNM_Style), "NME2_Style"},
    {IDC_FONT_SIZE, offsetof(OEMDEV, DateTimePageNo.nNM_FontSize), "NME2_FontSize"},
};
// The style list is not among them, so on_draw and WM_MEASUREITEM return FALSE for it.
const int kOwnerDrawn[] = {IDC_COLOR, IDC_TYPE, IDC_PAGES, IDC_DENSITY, IDC_FONT_SIZE};
const int kStopIcons[] = {2539, 2540, 2541, 2542, 2543};

PageContext context_of(HWND hDlg) { return reinterpret_cast<PageContext>(GetWindowLongPtrW(hDlg, DWLP_USER)); }

// The two forms keep their start numbers in separate fields: a number set in one form does not
// change the other's.
size_t start_offset()
{
    return long_form() ? offsetof(OEMDEV, DateTimePageNo.nNM_StartNum) : offsetof(OEMDEV, nNumberingStartNum);
}
// Copies two bytes by offset, which works whatever the alignment of the field.
WORD start_of(const OEMDEV* pDoc)
{
    WORD v;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(pDoc) + start_offset(), sizeof v);
    return v;
}
void set_start(OEMDEV* pDoc, WORD v) { std::memcpy(reinterpret_cast<BYTE*>(pDoc) + start_offset(), &v, sizeof v); }

BYTE& byte_at(OEMDEV* pDoc, size_t offset) { return reinterpret_cast<BYTE*>(pDoc)[offset]; }

// A model without the range has 0...0.
void range_of(LONG* pMin, LONG* pMax)
{
    *pMin = pUiDeviceModel ? pUiDeviceModel->nNMEStartNumberMin : 0;
    *pMax = pUiDeviceModel ? pUiDeviceModel->nNMEStartNumberMax : 0;
}

// A control the open template lacks is skipped, so kLists can serve both forms. Emptying each list
// first keeps a second call from doubling its rows.
void fill_lists(HWND hDlg)
{
    for (const List& l : kLists) {
        const HWND h = GetDlgItem(hDlg, l.id);
        if (!h)
            continue;
        SendMessageW(h, CB_RESETCONTENT, 0, 0);
        // Nothing is read from a density list the model does not have.
        const OptionItem* t = l.table ? FindStaticOptionTable(l.table) : pUiDeviceModel ? pUiDeviceModel->pNME_Density
                                                                                           : nullptr;
        // An empty key in the first row counts as an empty table. The list then has no rows, and
        // read_list leaves its field alone.
        for (const OptionItem* p = t && t->key[0] ? t : nullptr; p; p = NextOptionRow(p))
            AddOptionComboRow(h, p);
    }
}

// The lists can only select rows they already have, so fill_lists has to run before this.
void show_values(HWND hDlg, OEMDEV* pDoc)
{
    for (const List& l : kLists)
        SelectOptionComboValue(hDlg, l.id, LONG(byte_at(pDoc, l.offset)), FALSE);
    // SetDlgItemInt makes the edit send EN_CHANGE before it returns; while this guard lives,
    // on_start_change leaves the text unfiltered.
    QuietStampDlg quiet(hDlg);
    SendDlgItemMessageW(hDlg, IDC_START_SPIN, UDM_SETPOS32, 0, LPARAM(SHORT(start_of(pDoc))));
    SetDlgItemInt(hDlg, IDC_START, UINT(start_of(pDoc)), FALSE);
}

void refresh(HWND hDlg) { LockDlgCtrls(hDlg, context_of(hDlg), kLockIds); }

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    // Has to come first, because context_of reads the sheet's context back from this slot.
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = context_of(hDlg);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, desc().pDispTable);
    CreateStopIconToolWnds(hDlg);
    if (StampDlgState* s = StampDlgStateOf(hDlg))
        s->hTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    // With no document, or no backup for Cancel to go back to, the dialog ends as cancelled before
    // a field is touched.
    if (!pDoc || !KeepOwnBackup(hDlg, ctx)) {
        EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    LONG lo = 0, hi = 0;
    range_of(&lo, &hi);
    // The digit limit does not hold the number inside the range: with 1...500, 999 has as many
    // digits as 500. That is why on_ok compares the value too.
    SendDlgItemMessageW(hDlg, IDC_START, EM_LIMITTEXT, WPARAM(GetRangeDigitCount(lo, hi)), 0);
    SendDlgItemMessageW(hDlg, IDC_START_SPIN, UDM_SETBASE, 10, 0);
    SendDlgItemMessageW(hDlg, IDC_START_SPIN, UDM_SETRANGE32, WPARAM(SHORT(lo)), LPARAM(SHORT(hi)));
    WriteStampRangeLabel(hDlg, desc().pDispTable, IDC_RANGE, lo, hi);
    fill_lists(hDlg);
    // Runs after the backup and before show_values, so a field the check changes is shown with its
    // new value and Cancel still has the older one.
    DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, desc().nTemplateId, FALSE);
    show_values(hDlg, pDoc);
    refresh(hDlg);
    // The density group follows bNumberDlg_Color, while the colour group is hidden on every model.
    // Without a model the type and density groups are hidden too.
    const bool typeShown = pUiDeviceModel && pUiDeviceModel->bNumberDlg_Type;
    const bool densityShown = pUiDeviceModel && pUiDeviceModel->bNumberDlg_Color;
    struct Hide {
        bool shown;
        int ids[3];
    };
    const Hide hides[] = {{typeShown, {1705, 1706, 2539}}, {false, {1717, 1039, 2542}},
                          {densityShown, {2341, 2342, 2543}}};
    for (const Hide& h : hides)
        if (!h.shown)
            for (int id : h.ids)
                ShowDlgItem(hDlg, id, FALSE);
    return TRUE;
}

void on_list(HWND hDlg, const List& l)
{
    OEMDEV* pDoc = GetSheetDocDMode(context_of(hDlg));
    const OptionItem* row = GetOptionComboRow(hDlg, l.id);
    if (pDoc && row) {
        // The check is given only the control's id, so the new value has to be in the document
        // before the call. If a change from 1 to 2 is refused, old puts 1 back and the list is set
        // to 1 again.
        BYTE& f = byte_at(pDoc, l.offset);
        const BYTE old = f;
        f = BYTE(row->value);
        if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, nullptr, WORD(l.id), -1, nullptr, 0))) {
            f = old;
            SelectOptionComboValue(hDlg, l.id, LONG(old), FALSE);
        }
    }
    refresh(hDlg);
}

// Filters the typed text and stores nothing; the number gets into the document in on_ok.
void on_start_change(HWND hDlg)
{
    if (!IsStampDlgQuiet(hDlg)) {
        WCHAR sz[16] = {};
        GetDlgItemTextW(hDlg, IDC_START, sz, 16);
        FilterNumericEdit(hDlg, IDC_START, sz, FALSE, FALSE);
    }
    refresh(hDlg);
}

// Leaving the edit while the check refuses its value keeps the focus there.
BOOL on_start_kill_focus(HWND hDlg)
{
    // Only the result 100 holds the focus; with another result the focus may leave and the hint
    // area is brought up to date.
    if (DoConstraintsEx(FALSE, hDlg, nullptr, IDC_START, -1, nullptr, 0) == 100) {
        FocusDlgItem(hDlg, IDC_START);
        // A dialog procedure's return value says whether it handled the message, so the message's
        // own result goes into this slot.
        SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 1);
        return TRUE;
    }
    UpdateHintArea(hDlg, context_of(hDlg), desc().nTemplateId, FALSE);
    return FALSE;
}

// A list the user cannot see (its switch off) or that has no rows keeps its field as it is.
bool read_list(HWND hDlg, int id, OEMDEV* pDoc, size_t offset)
{
    // Looks at the control's own style bit, which on_init clears for a hidden group, and not at
    // whether the dialog itself is on screen.
    const HWND h = GetDlgItem(hDlg, id);
    if (!h || !(GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) || SendMessageW(h, CB_GETCOUNT, 0, 0) <= 0)
        return true;
    const OptionItem* row = GetOptionComboRow(hDlg, id);
    // The list has rows but none is selected: it gets the focus, and false keeps on_ok from
    // closing the dialog.
    if (!row) {
        FocusDlgItem(hDlg, id);
        return false;
    }
    byte_at(pDoc, offset) = BYTE(row->value);
    return true;
}

// The edit's digits as a number; text that is not a number reads 0.
ULONGLONG read_number(HWND hDlg, int id)
{
    WCHAR sz[32] = {};
    GetDlgItemTextW(hDlg, id, sz, 32);
    ULONGLONG v = 0;
    for (int i = 0; sz[i]; ++i) {
        if (sz[i] < u'0' || sz[i] > u'9')
            return 0;
        v = v * 10 + ULONGLONG(sz[i] - u'0');
        // Stops once the value passes 32 bits, so a long text cannot overflow the sum. 99999999999
        // returns at its tenth digit as 9999999999, which is still above any LONG limit and so
        // fails the range test in on_ok.
        if (v > 0xFFFFFFFFull)
            return v;
    }
    return v;
}

// Each value is written as soon as it passes. A later failure leaves the earlier ones in the
// document and the dialog open.
void on_ok(HWND hDlg)
{
    OEMDEV* pDoc = GetSheetDocDMode(context_of(hDlg));
    if (!pDoc) {
        EndDialog(hDlg, IDCANCEL);
        return;
    }
    const bool isLong = long_form();
    // && stops at the first list without a selection, so the focus lands on that one and the later
    // lists are not read.
    if (!isLong && !(read_list(hDlg, IDC_TYPE, pDoc, offsetof(OEMDEV, nNumberingType)) &&
                     read_list(hDlg, IDC_DENSITY, pDoc, offsetof(OEMDEV, nNumberingDensity)) &&
                     read_list(hDlg, IDC_PAGES, pDoc, offsetof(OEMDEV, nNumberingMode))))
        return;
    LONG lo = 0, hi = 0;
    range_of(&lo, &hi);
    const ULONGLONG n = read_number(hDlg, IDC_START);
    // Compared in 64 bits, so that a number beyond 32 bits is not cut to one that fits. Without a
    // model the range is 0...0 and only 0 passes, which an empty edit gives as well.
    if (LONGLONG(n) < lo || LONGLONG(n) > hi) {
        MyMessageBox(hDlg, DLG_RANGE_CAPTION, DLG_RANGE_TEXT, MSG_START_RANGE, MB_ICONWARNING, int(lo), int(hi));
        FocusDlgItem(hDlg, IDC_START);
        return;
    }
    set_start(pDoc, WORD(n));
    if (isLong) {
        // Unlike read_list, this makes no exception for a hidden or empty list: the long form
        // closes only with both selected.
        for (const auto& [id, offset] : {std::pair{IDC_STYLE, offsetof(OEMDEV, DateTimePageNo.nNM_Style)},
                                         std::pair{IDC_FONT_SIZE, offsetof(OEMDEV, DateTimePageNo.nNM_FontSize)}}) {
            const OptionItem* row = GetOptionComboRow(hDlg, id);
            if (!row)
                return FocusDlgItem(hDlg, id);
            byte_at(pDoc, offset) = BYTE(row->value);
        }
    }
    EndDialog(hDlg, IDOK);
}

// Resets the list fields of both forms, shown or not, but only the open form's start number.
void on_default(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    if (HWND h = GetDlgItem(hDlg, IDC_DEFAULT); h && GetFocus() != h)
        FocusDlgItem(hDlg, IDC_DEFAULT);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const OEMDEV* pDef = GetSheetDefaultDMode(ctx);
    if (!pDoc || !pDef)
        return;
    // The colour is not the dialog's to reset.
    bool changed = false;
    for (const size_t off : {offsetof(OEMDEV, nNumberingType), offsetof(OEMDEV, nNumberingDensity),
                             offsetof(OEMDEV, nNumberingMode), offsetof(OEMDEV, DateTimePageNo.nNM_Style),
                             offsetof(OEMDEV, DateTimePageNo.nNM_FontSize)}) {
        const BYTE d = reinterpret_cast<const BYTE*>(pDef)[off];
        // The difference has to be noted before the next line overwrites the byte.
        changed |= byte_at(pDoc, off) != d;
        byte_at(pDoc, off) = d;
    }
    changed |= start_of(pDoc) != start_of(pDef);
    set_start(pDoc, start_of(pDef));
    show_values(hDlg, pDoc);
    if (changed) {
        DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
        UpdateHintArea(hDlg, ctx, desc().nTemplateId, FALSE);
    }
    refresh(hDlg);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    // Sent when the user settles on a row, so moving through a dropped-down list does not store
    // each row passed.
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
    // Enter and Esc arrive as IDOK and IDCANCEL with code 0, which equals BN_CLICKED, and so get
    // past this test.
    if (code != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDOK: on_ok(hDlg); return TRUE;
    case IDCANCEL: CancelWithOwnBackup(hDlg, context_of(hDlg)); return TRUE;
    case IDC_DEFAULT: on_default(hDlg); return TRUE;
    default: return FALSE;
    }
}

// Takes the item data to be the address of the row, so the option tables must stay in place while
// the dialog is open. Item -1 means that an empty combo box is being drawn and there is no row to
// ask for.
const OptionItem* item_row(HWND hDlg, UINT id, UINT item)
{
    if (item == UINT(-1))
        return nullptr;
    const LRESULT data = SendDlgItemMessageW(hDlg, int(id), CB_GETITEMDATA, WPARAM(item), 0);
    return data == CB_ERR ? nullptr : reinterpret_cast<const OptionItem*>(data);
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
    for (int id : kOwnerDrawn)
        if (int(pItem->CtlID) == id) {
            const OptionItem* row = item_row(hDlg, pItem->CtlID, pItem->itemID);
            WCHAR name[49] = {};
            if (row)
                CopyDispText(name, 49, row->name);
            // An item without a row is still drawn, with empty text and icon 0; a row that is not
            // marked also gets icon 0.
            DrawOwnerItemSysIconText(pItem, row && row->mark ? row->iconId : 0, name);
            return TRUE;
        }
    return FALSE;
}

}  // namespace

// Types 3 and 4 give 224; another type, such as 2, or no model at all gives 193.
int NumberingTemplateId()
{
    const LONG t = pUiDeviceModel ? pUiDeviceModel->nDateTimePage_DlgType : 0;
    return t == 3 || t == 4 ? DLG_NUMBERING_LONG : DLG_NUMBERING_SHORT;
}

// ctx travels as the parameter of WM_INITDIALOG, where on_init picks it up, so pfnProc must pass
// that lParam on unchanged.
INT_PTR OpenNumberingOnSheet(PageContext ctx, HWND hOwner, DLGPROC pfnProc)
{
    return MyDialogBox(g_Framework.hDlgRes, hOwner, NumberingTemplateId(), pfnProc, reinterpret_cast<LPARAM>(ctx));
}

INT_PTR CALLBACK NumberingEditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The shared head sees each message first; one that it takes does not reach the switch, and r
    // is the answer.
    if (RunDlgChainHead(desc(), hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_COMMAND:
        return on_command(hDlg, wParam);
    case WM_DRAWITEM:
        return on_draw(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    // Windows asks for the height of an owner-drawn combo box while creating it, before
    // WM_INITDIALOG, so this branch must not use the page context.
    case WM_MEASUREITEM:
        if (auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))
            for (int id : kOwnerDrawn)
                if (int(mi->CtlID) == id) {
                    mi->itemHeight = 16;
                    return TRUE;
                }
        return FALSE;
    // Also comes after on_init has given up, so both calls can run without a backup having been
    // kept.
    case WM_DESTROY:
        ReleaseOwnBackup(hDlg);
        DropStampDlgState(hDlg);
        return FALSE;
    default:
        return FALSE;
    }
}
