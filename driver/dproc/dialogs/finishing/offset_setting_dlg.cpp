/*
 * Runs the dialog that sets after how many copies or sheets the output is offset, with one set of
 * controls for collated output and another for uncollated. Clicks and typing write straight into
 * the OEMDEV block: switches go through store_switch, which lets the constraint check refuse them,
 * and counts through ReadOffsetCount, which tests the range. UpdateOffsetCtrls then follows each
 * switch and enables what applies. Because edits are live, on_init takes the backup before it
 * changes a field, and OK has only the count in use left to check.
 */
#include "dproc/dialogs/finishing/offset_setting_dlg.h"

#include <initializer_list>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/model/units/units.h"
#include "dproc/services/windows/window_help.h"

namespace {

enum : int {
    IDC_COLLATED = 3247, IDC_BY_COPIES = 3233, IDC_COPIES = 3234, IDC_COPIES_SPIN = 3235, IDC_COPIES_UNIT = 3243,
    IDC_COPIES_RANGE = 3244, IDC_BY_SHEETS = 3236, IDC_SHEETS = 3237, IDC_SHEETS_SPIN = 3238, IDC_SHEETS_UNIT = 3245,
    IDC_SHEETS_RANGE = 3246, IDC_SHEETS_COPIES = 3239, IDC_UNCOLLATED = 3248, IDC_OFF_LABEL = 3249,
    IDC_OFF_SHEETS = 3240, IDC_OFF_SPIN = 3241, IDC_OFF_UNIT = 3250, IDC_OFF_RANGE = 3251, IDC_RELAY = 3242,
    IDC_DEFAULT = 1032,
    ENTRY_COPIES_RANGE = 51, ENTRY_SHEETS_RANGE = 52,
};
// The sheet limit is the largest value a WORD field can hold, so raising it would need a wider
// field too.
constexpr LONG kCopiesLimit = 9999, kSheetsLimit = 65535;

// Pairs of control id and help id, closed by a pair of zeros.
const DWORD kHelpIds[] = {
    3247, 1710, 3233, 1710, 3234, 1710, 3235, 1710, 3243, 1710, 3244, 1710, 3236, 1710, 3237, 1710, 3238, 1710,
    3245, 1710, 3246, 1710, 3239, 1710, 3248, 1720, 3249, 1720, 3240, 1720, 3241, 1720, 3250, 1720, 3251, 1720,
    3242, 1720, 1032, 9510, 0, 0};
const int kLockIds[] = {3247, 3233, 3234, 3235, 3243, 3244, 3236, 3237, 3238, 3245, 3246, 3239, 3248, 3249,
                        3240, 3241, 3250, 3251, 3242, 1032, 0};
// Each entry is a field's byte offset and its width, which must match the declared type: 1 for the
// switches, 2 for the WORD counts.
const DlgFieldSpan kDefaultFields[] = {
    {offsetof(OEMDEV, bOffset_SortOn), 1},      {offsetof(OEMDEV, Offset_SortOnCopies), 2},
    {offsetof(OEMDEV, Offset_SortOnSheets), 2}, {offsetof(OEMDEV, bOffset_SortOnSheetsCopies), 1},
    {offsetof(OEMDEV, Offset_SortOffSheets), 2}, {offsetof(OEMDEV, bOffset_SortOffCopiesRelay), 1},
};
const DlgCommonDesc kDesc{DLG_OFFSET_SETTING, FALSE, g_DispOffsetSetting, kLockIds, kHelpIds, 1700, IDC_DEFAULT,
                          kDefaultFields, sizeof kDefaultFields / sizeof kDefaultFields[0]};

HWND g_hTip;   // the dialog's own constraint tool-tip window while it is open

// Ties an edit to its up-down, upper limit and field. The lower limit is 1 for each of them and is
// not stored here.
struct CountEdit {
    int nEdit, nSpin;
    LONG nLimit;
    WORD OEMDEV::*pField;
};
// on_relay takes the uncollated count as kCounts[2], so the order matters.
const CountEdit kCounts[] = {
    {IDC_COPIES, IDC_COPIES_SPIN, kCopiesLimit, &OEMDEV::Offset_SortOnCopies},
    {IDC_SHEETS, IDC_SHEETS_SPIN, kSheetsLimit, &OEMDEV::Offset_SortOnSheets},
    {IDC_OFF_SHEETS, IDC_OFF_SPIN, kSheetsLimit, &OEMDEV::Offset_SortOffSheets},
};

const CountEdit* count_of(int nEdit)
{
    for (const CountEdit& c : kCounts)
        if (c.nEdit == nEdit)
            return &c;
    return nullptr;
}

bool checked(HWND hDlg, int id) { return IsDlgButtonChecked(hDlg, id) == BST_CHECKED; }
void set_check(HWND hDlg, int id, bool b) { CheckDlgButton(hDlg, id, b ? BST_CHECKED : BST_UNCHECKED); }

// Setting the text raises EN_CHANGE, which on_command passes to on_count_typed, so showing a value
// can also store it. A value outside the range is not stored by that route and the field keeps
// what it had.
void show_count(HWND hDlg, const CountEdit& c, LONG v)
{
    WCHAR t[16] = {};
    const PlatFmtArg arg = PlatFmtInt(v);
    PlatFormatMessageText(t, 16, u"%ld", &arg, 1);
    SetDlgItemTextW(hDlg, c.nEdit, t);
    SendDlgItemMessageW(hDlg, c.nSpin, UDM_SETPOS32, 0, LPARAM(v));
}

void show_fields(HWND hDlg, const OEMDEV* d)
{
    // Only 1 means by copies; any other value, 0 included, shows as by sheets.
    set_check(hDlg, IDC_BY_COPIES, d->bOffset_SortOn == 1);
    set_check(hDlg, IDC_BY_SHEETS, d->bOffset_SortOn != 1);
    for (const CountEdit& c : kCounts)
        show_count(hDlg, c, d->*c.pField);
    set_check(hDlg, IDC_SHEETS_COPIES, d->bOffset_SortOnSheetsCopies != 0);
    set_check(hDlg, IDC_RELAY, d->bOffset_SortOffCopiesRelay != 0);
}

void enable(HWND hDlg, std::initializer_list<int> ids, bool bOn)
{
    for (int id : ids) {
        if (bOn)
            EnableWndIfVisible(GetDlgItem(hDlg, id), TRUE);
        else
            EnableWindow(GetDlgItem(hDlg, id), FALSE);
    }
}

// A switch into its one-byte field, checked with the control named; TRUE when it stands.
bool store_switch(HWND hDlg, int nCtrl, BYTE* pField, BYTE v)
{
    // The check is given the control's id but no new value, so the field has to hold the new state
    // before the call. A refusal puts the old byte back, and the caller must then set the control
    // to match.
    const BYTE was = *pField;
    *pField = v;
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, g_hTip, WORD(nCtrl), -1, nullptr, 0))) {
        *pField = was;
        return false;
    }
    return true;
}

void on_sort_on(HWND hDlg, PageContext ctx, OEMDEV* d, int nClicked)
{
    // The clicked radio itself goes to the check: the switch belongs to no other page.
    if (!store_switch(hDlg, nClicked, &d->bOffset_SortOn, checked(hDlg, IDC_BY_COPIES) ? 1 : 2)) {
        // The click has already moved the radios, so after a refusal they are set again from the
        // restored field. This must come before UpdateOffsetCtrls, which reads the radio and not
        // the field.
        set_check(hDlg, IDC_BY_COPIES, d->bOffset_SortOn == 1);
        set_check(hDlg, IDC_BY_SHEETS, d->bOffset_SortOn != 1);
    }
    UpdateOffsetCtrls(hDlg, ctx);
}

void on_sheets_copies(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    if (!store_switch(hDlg, IDC_SHEETS_COPIES, &d->bOffset_SortOnSheetsCopies, checked(hDlg, IDC_SHEETS_COPIES)))
        set_check(hDlg, IDC_SHEETS_COPIES, d->bOffset_SortOnSheetsCopies != 0);
    UpdateOffsetCtrls(hDlg, ctx);
}

void on_relay(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    const BYTE was = d->bOffset_SortOffCopiesRelay;
    if (!store_switch(hDlg, IDC_RELAY, &d->bOffset_SortOffCopiesRelay, checked(hDlg, IDC_RELAY)))
        set_check(hDlg, IDC_RELAY, d->bOffset_SortOffCopiesRelay != 0);
    // The copy count is taken over only when the switch goes from off to on. With nCopies at 30
    // the sheet count becomes 30 and the edit shows it; a refused click changes neither.
    if (d->bOffset_SortOffCopiesRelay && !was) {
        d->Offset_SortOffSheets = d->nCopies;
        show_count(hDlg, kCounts[2], d->Offset_SortOffSheets);
    }
    UpdateOffsetCtrls(hDlg, ctx);
}

void on_count_typed(HWND hDlg, PageContext ctx, int nEdit)
{
    WCHAR t[260] = {};
    GetDlgItemTextW(hDlg, nEdit, t, 260);
    FilterNumericEdit(hDlg, nEdit, t, FALSE, FALSE);
    // The result is ignored on purpose of typing: an emptied edit or a 0 leaves the last good
    // count in the field, and on_ok reads the edit again. The filter runs first, so the text read
    // here is the filtered one.
    ReadOffsetCount(hDlg, ctx, nEdit);
}

void on_default(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    FocusDlgItem(hDlg, IDC_DEFAULT);
    DefaultDlgFields(kDesc, ctx);
    // The controls must show the new fields before UpdateOffsetCtrls runs, since it picks the
    // enabled group from the copies radio.
    show_fields(hDlg, d);
    DoConstraintsEx(FALSE, hDlg, g_hTip, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, DLG_OFFSET_SETTING, TRUE);
    UpdateOffsetCtrls(hDlg, ctx);
}

void on_ok(HWND hDlg, PageContext ctx, const OEMDEV* d)
{
    // Only the count the output uses is checked.
    const int nEdit = !d->bCollate ? IDC_OFF_SHEETS : d->bOffset_SortOn == 1 ? IDC_COPIES : IDC_SHEETS;
    // The read also stores the count. An unused edit may hold an empty or too large text without
    // keeping the dialog open.
    if (ReadOffsetCount(hDlg, ctx, nEdit)) {
        EndDialog(hDlg, IDOK);
        return;
    }
    // Both sheet counts share one message and limit, so only the copies edit needs telling apart:
    // 1 to 9999 there, 1 to 65535 otherwise.
    const bool copies = nEdit == IDC_COPIES;
    MyMessageBox(hDlg, DLG_RANGE_CAPTION, DLG_RANGE_TEXT, copies ? ENTRY_COPIES_RANGE : ENTRY_SHEETS_RANGE,
                 MB_OK | MB_ICONWARNING, 1, int(copies ? kCopiesLimit : kSheetsLimit));
    FocusDlgItem(hDlg, nEdit);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    // Taken before the relay switch below can overwrite the sheet count, so the backup holds the
    // values from before the dialog opened.
    TakeDlgBackup(ctx);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispOffsetSetting);
    CreateStopIconToolWnds(hDlg);
    g_hTip = CreateToolTipWnd(hDlg);
    DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
    for (const CountEdit& c : kCounts) {
        // The limit counts digits, not value: five digits for 65535 still let 99999 be typed,
        // which ReadOffsetCount then refuses.
        SendDlgItemMessageW(hDlg, c.nEdit, EM_LIMITTEXT, WPARAM(GetRangeDigitCountL(1, c.nLimit)), 0);
        if (SendDlgItemMessageW(hDlg, c.nSpin, UDM_GETBASE, 0, 0) != 10)
            SendDlgItemMessageW(hDlg, c.nSpin, UDM_SETBASE, 10, 0);
        SendDlgItemMessageW(hDlg, c.nSpin, UDM_SETRANGE32, 1, LPARAM(c.nLimit));
    }
    if (d) {
        // While the switch is on, the count follows nCopies, so it is refreshed at each opening
        // before the fields are shown.
        if (d->bOffset_SortOffCopiesRelay)
            d->Offset_SortOffSheets = d->nCopies;
        show_fields(hDlg, d);
    }
    UpdateOffsetCtrls(hDlg, ctx);
    // FALSE tells the dialog manager not to set the default focus itself.
    return FALSE;
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return FALSE;
    const WORD id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDC_BY_COPIES: case IDC_BY_SHEETS: if (code == BN_CLICKED) on_sort_on(hDlg, ctx, d, id); return TRUE;
    case IDC_SHEETS_COPIES: if (code == BN_CLICKED) on_sheets_copies(hDlg, ctx, d); return TRUE;
    case IDC_RELAY: if (code == BN_CLICKED) on_relay(hDlg, ctx, d); return TRUE;
    case IDC_COPIES: case IDC_SHEETS: case IDC_OFF_SHEETS:
        if (code == EN_CHANGE) on_count_typed(hDlg, ctx, id);
        return TRUE;
    case IDC_DEFAULT: on_default(hDlg, ctx, d); return TRUE;
    case IDOK: on_ok(hDlg, ctx, d); return TRUE;
    case IDCANCEL: CancelDlgCommon(hDlg, ctx); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

INT_PTR CALLBACK OffsetSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The shared chain sees each message first; when it reports one as dealt with, its result is
    // returned and the handlers below do not run.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG: return on_init(hDlg, lParam);
    case WM_COMMAND: return on_command(hDlg, wParam);
    default: return FALSE;
    }
}

BOOL ReadOffsetCount(HWND hDlg, PageContext ctx, int nEditId)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const CountEdit* c = count_of(nEditId);
    WCHAR t[260] = {};
    GetDlgItemTextW(hDlg, nEditId, t, 260);
    if (!d || !c || !t[0])
        return FALSE;
    LONG v = 0;
    // Reading stops at the first character that is not a digit and as soon as the limit is passed,
    // so a long text cannot overflow. For copies, "123456" stops at 12345 and is refused. A text
    // without a leading digit leaves 0, which the lower bound refuses.
    for (const WCHAR* p = t; *p >= u'0' && *p <= u'9' && v <= c->nLimit; ++p)
        v = v * 10 + (*p - u'0');
    if (v < 1 || v > c->nLimit)
        return FALSE;
    d->*c->pField = WORD(v);
    return TRUE;
}

void UpdateOffsetCtrls(HWND hDlg, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    const std::initializer_list<int> copiesGroup = {IDC_COPIES, IDC_COPIES_SPIN, IDC_COPIES_UNIT, IDC_COPIES_RANGE};
    const std::initializer_list<int> sheetsGroup = {IDC_SHEETS, IDC_SHEETS_SPIN, IDC_SHEETS_UNIT, IDC_SHEETS_RANGE, IDC_SHEETS_COPIES};
    const std::initializer_list<int> offGroup = {IDC_OFF_SHEETS, IDC_OFF_SPIN, IDC_OFF_UNIT, IDC_OFF_RANGE};
    if (d->bCollate) {
        enable(hDlg, offGroup, false);
        enable(hDlg, {IDC_OFF_LABEL, IDC_RELAY}, false);
        // Taken from the radio, so callers must have the radios in step with the field first.
        const bool byCopies = checked(hDlg, IDC_BY_COPIES);
        enable(hDlg, copiesGroup, byCopies);
        enable(hDlg, sheetsGroup, !byCopies);
    } else {
        enable(hDlg, {IDC_BY_COPIES, IDC_BY_SHEETS}, false);
        enable(hDlg, copiesGroup, false);
        enable(hDlg, sheetsGroup, false);
        enable(hDlg, {IDC_OFF_LABEL}, true);
        // With the relay switch on, the count comes from nCopies and its edit is closed to typing;
        // the switch itself stays available to turn that off.
        enable(hDlg, offGroup, !d->bOffset_SortOffCopiesRelay);
        enable(hDlg, {IDC_RELAY}, true);
    }
    // Comes last because the enabling above touches the same controls and would undo a lock set
    // earlier.
    LockDlgCtrls(hDlg, ctx, kLockIds);
}
