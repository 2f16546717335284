/*
 * Edits one DateTimeFormat record of the sheet's document block, together with the font and size
 * kept in DateTimePageNo. Initialisation takes a backup, fills the lists from the static option
 * tables, selects the stored values and refreshes the sample and the enabling. A changed control
 * goes through on_change to store_checked, which writes the block at once and takes the value back
 * when the constraint check refuses it. OK reads the controls into the block once more, while
 * Cancel goes through the backup, so the backup has to exist before the first edit. The record is
 * looked up anew for each action from the sheet's work area.
 */
#include "dproc/dialogs/stamps/date_time_format_dlg.h"

#include <cstddef>
#include <cstring>
#include <tuple>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/frame/dialogchain/own_backup.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/dialogs/stamps/date_time_sample.h"
#include "dproc/dialogs/stamps/stamp_dlg_state.h"
#include "dproc/services/windows/window_help.h"

namespace {

enum : int {
    IDC_DATE_LABEL = 2084, IDC_DATE = 2085, IDC_TIME_ON = 2086, IDC_TIME = 2087, IDC_FONT_LABEL = 2621,
    IDC_FONT = 2622, IDC_SIZE_LABEL = 2623, IDC_SIZE = 2624, IDC_SAMPLE_LABEL = 2088, IDC_SAMPLE = 2089,
    IDC_DEFAULT = 1032,
};

// Passed without a length, so the closing 0 is what ends the list.
const int kLockIds[] = {2084, 2085, 2086, 2087, 2621, 2622, 2623, 2624, 2088, 2089, 1032, 0};
const DWORD kHelpIds[] = {
    2084, 5910, 2085, 5910, 2086, 5920, 2087, 5920, 2621, 5925, 2622, 5925,
    2623, 5926, 2624, 5926, 2088, 5930, 2089, 5930, 1032, 9510, 0, 0,
};
const DlgCommonDesc kDesc{DLG_DATE_TIME_FORMAT, TRUE, g_DispDateTimeFormat, kLockIds, kHelpIds, 5900, IDC_DEFAULT,
                          nullptr, 0};

struct List {
    int id;
    const char* table;
};
// Only filling runs from this table. The field behind a list is named in show_values, on_change
// and on_ok, so a new list has to be added there and in on_command as well.
const List kLists[] = {
    {IDC_DATE, "DateFormat"}, {IDC_TIME, "TimeFormat"}, {IDC_FONT, "DateTimeFont"}, {IDC_SIZE, "DateTimeFontSize"},
};

// Null until on_init has stored the pointer; WM_SETFONT, for one, arrives before that.
PageContext context_of(HWND hDlg) { return reinterpret_cast<PageContext>(GetWindowLongPtrW(hDlg, DWLP_USER)); }

// Without a device model both lists count as absent: on_init hides them and on_ok leaves the
// stored font and size as they are.
bool font_shown() { return pUiDeviceModel && pUiDeviceModel->bDateTimeFont; }
bool size_shown() { return pUiDeviceModel && pUiDeviceModel->bDateTimeFontSize; }

// A missing work area or any other target value means the date stamp, so the opener has to set
// DateTimeEditTarget before this dialog runs.
bool edits_copy_protect(PageContext ctx)
{
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    return w && w->DateTimeEditTarget == DATE_TIME_TARGET_COPY_PROTECT;
}

// The result points into the document block itself, so a write through it changes the job's
// settings at once. It is null only when there is no block.
DateTimeFormat* target_of(PageContext ctx, OEMDEV* pDoc)
{
    if (!pDoc)
        return nullptr;
    return edits_copy_protect(ctx) ? &pDoc->CP_DateTime : &pDoc->DPE_DateTime;
}

void fill_lists(HWND hDlg)
{
    for (const List& l : kLists) {
        const HWND h = GetDlgItem(hDlg, l.id);
        SendMessageW(h, CB_RESETCONTENT, 0, 0);
        const OptionItem* t = FindStaticOptionTable(l.table);
        // A table whose first key is empty counts as no table, and the list then stays cleared.
        for (const OptionItem* p = t && t->key[0] ? t : nullptr; p; p = NextOptionRow(p))
            AddOptionComboRow(h, p);
    }
}

void show_values(HWND hDlg, PageContext ctx)
{
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const DateTimeFormat* t = target_of(ctx, pDoc);
    if (!t)
        return;
    SelectOptionComboValue(hDlg, IDC_DATE, LONG(t->wDateFormat), FALSE);
    SelectOptionComboValue(hDlg, IDC_TIME, LONG(t->wTimeFormat), FALSE);
    // Font and size come from DateTimePageNo for both targets; only the format record exists
    // twice.
    SelectOptionComboValue(hDlg, IDC_FONT, LONG(pDoc->DateTimePageNo.nDT_Font), FALSE);
    SelectOptionComboValue(hDlg, IDC_SIZE, LONG(pDoc->DateTimePageNo.nDT_FontSize), FALSE);
    CheckDlgButton(hDlg, IDC_TIME_ON, t->bTimeFormat ? BST_CHECKED : BST_UNCHECKED);
}

// The sample is built from the rows selected in the lists, but the time list is enabled by the
// block's bTimeFormat. The two agree because on_change stores a value, or brings the controls
// back, before it calls this.
void refresh(HWND hDlg, PageContext ctx)
{
    const OptionItem* d = GetOptionComboRow(hDlg, IDC_DATE);
    const OptionItem* t = GetOptionComboRow(hDlg, IDC_TIME);
    if (d && t) {
        WCHAR sz[DATE_TIME_SAMPLE_CCH] = {};
        FormatDateTimeSample(d, t, IsDlgButtonChecked(hDlg, IDC_TIME_ON) == BST_CHECKED, sz);
        SetDlgItemTextW(hDlg, IDC_SAMPLE, sz);
    }
    const DateTimeFormat* rec = target_of(ctx, GetSheetDocDMode(ctx));
    EnableWndIfVisible(GetDlgItem(hDlg, IDC_TIME), rec && rec->bTimeFormat != 0);
    // Comes after the enabling, so that the lock has the last word on the controls.
    LockDlgCtrls(hDlg, ctx, kLockIds);
}

HWND tip_of(HWND hDlg)
{
    const StampDlgState* s = StampDlgStateOf(hDlg);
    return s ? s->hTip : nullptr;
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = context_of(hDlg);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispDateTimeFormat);
    CreateStopIconToolWnds(hDlg);
    if (StampDlgState* s = StampDlgStateOf(hDlg))
        s->hTip = CreateToolTipWnd(hDlg);
    // Nothing may write to the block before this succeeds. Without a backup Cancel could not undo
    // the edits, so the dialog closes as cancelled.
    if (!KeepOwnBackup(hDlg, ctx)) {
        EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    fill_lists(hDlg);
    show_values(hDlg, ctx);
    refresh(hDlg, ctx);
    // Hiding alone is not enough, because Windows still honours the access key of a hidden control
    // that is enabled; label and list are therefore disabled too.
    for (const auto& [shown, label, list] : {std::tuple{font_shown(), IDC_FONT_LABEL, IDC_FONT},
                                              std::tuple{size_shown(), IDC_SIZE_LABEL, IDC_SIZE}}) {
        if (shown)
            continue;
        for (int id : {label, list}) {
            ShowDlgItem(hDlg, id, FALSE);
            EnableWindow(GetDlgItem(hDlg, id), FALSE);
        }
    }
    return TRUE;
}

// One field of the block changed from a control: checked at once, put back when the check refuses.
// The fields are packed, so they are reached by their bytes.
void store_checked(HWND hDlg, void* pField, LONG v, size_t cb, int nCtrlId)
{
    // cb must be 1, 2 or 4. Only the low bytes of v are stored: with cb 2, a v of 0x12345 puts
    // 0x2345 into the field.
    BYTE old[4] = {}, now[4] = {};
    std::memcpy(old, pField, cb);
    const WORD w = WORD(v);
    const BYTE b = BYTE(v);
    std::memcpy(now, cb == 4 ? static_cast<const void*>(&v) : cb == 2 ? static_cast<const void*>(&w) : &b, cb);
    std::memcpy(pField, now, cb);
    // The check is given the control's id but not the value, so the new value must already be in
    // the block. After a refusal show_values brings all the controls back to the restored block.
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, tip_of(hDlg), WORD(nCtrlId), -1, nullptr, 0))) {
        std::memcpy(pField, old, cb);
        show_values(hDlg, context_of(hDlg));
    }
}

void on_change(HWND hDlg, int id)
{
    const PageContext ctx = context_of(hDlg);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    DateTimeFormat* t = target_of(ctx, pDoc);
    if (!t)
        return;
    auto* rec = reinterpret_cast<BYTE*>(t);
    // The last size argument must match the field: four bytes for the time switch, two for the
    // formats, one for font and size. A larger one would overwrite the neighbouring bytes.
    if (id == IDC_TIME_ON) {
        store_checked(hDlg, rec + offsetof(DateTimeFormat, bTimeFormat),
                      IsDlgButtonChecked(hDlg, IDC_TIME_ON) == BST_CHECKED ? 1 : 0, 4, id);
    } else if (const OptionItem* row = GetOptionComboRow(hDlg, id)) {
        switch (id) {
        case IDC_DATE: store_checked(hDlg, rec + offsetof(DateTimeFormat, wDateFormat), row->value, 2, id); break;
        case IDC_TIME: store_checked(hDlg, rec + offsetof(DateTimeFormat, wTimeFormat), row->value, 2, id); break;
        case IDC_FONT: store_checked(hDlg, &pDoc->DateTimePageNo.nDT_Font, row->value, 1, id); break;
        case IDC_SIZE: store_checked(hDlg, &pDoc->DateTimePageNo.nDT_FontSize, row->value, 1, id); break;
        default: break;
        }
    }
    // Needed after a refusal as well, since show_values updates neither the sample nor the
    // enabling.
    refresh(hDlg, ctx);
}

// The first list without a choice takes the focus and the dialog stays open. Values stored up to
// that point remain in the block, where Cancel can still undo them.
void on_ok(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    DateTimeFormat* t = target_of(ctx, pDoc);
    if (!t) {
        EndDialog(hDlg, IDCANCEL);
        return;
    }
    const OptionItem* d = GetOptionComboRow(hDlg, IDC_DATE);
    if (!d)
        return FocusDlgItem(hDlg, IDC_DATE);
    t->wDateFormat = WORD(d->value);
    // The time list needs a choice even while the time is not printed.
    const OptionItem* tm = GetOptionComboRow(hDlg, IDC_TIME);
    if (!tm)
        return FocusDlgItem(hDlg, IDC_TIME);
    t->wTimeFormat = WORD(tm->value);
    t->bTimeFormat = IsDlgButtonChecked(hDlg, IDC_TIME_ON) == BST_CHECKED ? 1 : 0;
    // A list the model hides is not read, so the stored value survives OK.
    if (font_shown()) {
        const OptionItem* f = GetOptionComboRow(hDlg, IDC_FONT);
        if (!f)
            return FocusDlgItem(hDlg, IDC_FONT);
        pDoc->DateTimePageNo.nDT_Font = BYTE(f->value);
    }
    if (size_shown()) {
        const OptionItem* s = GetOptionComboRow(hDlg, IDC_SIZE);
        if (!s)
            return FocusDlgItem(hDlg, IDC_SIZE);
        pDoc->DateTimePageNo.nDT_FontSize = BYTE(s->value);
    }
    EndDialog(hDlg, IDOK);
}

void on_default(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    if (HWND h = GetDlgItem(hDlg, IDC_DEFAULT); h && GetFocus() != h)
        FocusDlgItem(hDlg, IDC_DEFAULT);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const OEMDEV* pDef = GetSheetDefaultDMode(ctx);
    if (!pDoc || !pDef)
        return;
    // The copy-protect stamp keeps the date stamp's font and size.
    if (edits_copy_protect(ctx)) {
        pDoc->CP_DateTime = pDef->CP_DateTime;
    } else {
        pDoc->DPE_DateTime = pDef->DPE_DateTime;
        pDoc->DateTimePageNo.nDT_Font = pDef->DateTimePageNo.nDT_Font;
        pDoc->DateTimePageNo.nDT_FontSize = pDef->DateTimePageNo.nDT_FontSize;
    }
    fill_lists(hDlg);
    show_values(hDlg, ctx);
    DoConstraintsEx(FALSE, hDlg, tip_of(hDlg), 0, -1, nullptr, 0);
    refresh(hDlg, ctx);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    // CBN_SELENDOK reports an accepted choice, so rows merely passed over in an open list are
    // neither stored nor checked.
    if (code == CBN_SELENDOK && (id == IDC_DATE || id == IDC_TIME || id == IDC_FONT || id == IDC_SIZE)) {
        on_change(hDlg, id);
        return TRUE;
    }
    // BN_CLICKED is zero, which is also the code sent with IDOK and IDCANCEL for Enter and Esc, so
    // both keys pass this test.
    if (code != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDC_TIME_ON: on_change(hDlg, id); return TRUE;
    case IDOK: on_ok(hDlg); return TRUE;
    case IDCANCEL: CancelWithOwnBackup(hDlg, context_of(hDlg)); return TRUE;
    case IDC_DEFAULT: on_default(hDlg); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

INT_PTR CALLBACK DateTimeFormatDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The chain head sees each message first; when it handles one, its result is returned and
    // nothing below runs.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_COMMAND:
        return on_command(hDlg, wParam);
    // Reached after OK and Cancel alike. The backup is released only here because
    // CancelWithOwnBackup needs it earlier.
    case WM_DESTROY:
        ReleaseOwnBackup(hDlg);
        DropStampDlgState(hDlg);
        return FALSE;
    default:
        return FALSE;
    }
}
