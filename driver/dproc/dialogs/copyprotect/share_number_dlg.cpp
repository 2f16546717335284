/*
 * Edits the first share number and the bDigit choice in the document's OEMDEV, with a preview that
 * is rewritten after each change. Edits go straight into the live settings, so Cancel depends on
 * the backup that on_init keeps and WM_DESTROY releases. read_number is the one gate for the typed
 * number: typing stores only what passes it, and OK does not close the dialog until it passes.
 * GetShareNumberRange gives the same range to that gate and to the warning text.
 */
#include <cstddef>

#include "dproc/dialogs/colour/color_adjust_dlg.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/dialogs/copyprotect/copy_guard_dlgs.h"
#include "dproc/dialogs/copyprotect/copy_protect_settings.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/own_backup.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commctrl.h"

namespace {

enum : int {
    IDC_NUMBER = 2109, IDC_SPIN = 2110, IDC_FIXED = 2167, IDC_NEEDED = 2168, IDC_PREVIEW = 2169, IDC_DEFAULT = 1032,
};
constexpr int kMsgRange = 544;

const int kLocks[] = {2165, 2109, 2110, 2166, 2167, 2168, 2088, 2169, 1032, 0};
const DWORD kHelp[] = {2165, 5950, 2109, 5950, 2110, 5950, 2166, 5950, 2167, 5960, 2168, 5970,
                       2088, 5980, 2169, 5980, 1032, 9510, 0,    0};
const DlgFieldSpan kDefaults[] = {{DWORD(offsetof(OEMDEV, dwStartNumber)), DWORD(sizeof(LONG))},
                                  {DWORD(offsetof(OEMDEV, bDigit)), DWORD(sizeof(LONG))}};
const DlgCommonDesc kDesc{DLG_SHARE_NUMBER, FALSE, g_DispDistributionNumEdit, kLocks, kHelp, 5940, IDC_DEFAULT,
                          kDefaults, 2};

// Valid only once on_init has stored the context in DWLP_USER; until then the slot is zero and
// this gives a null context.
PageContext ctx_of(HWND h) { return reinterpret_cast<PageContext>(GetWindowLongPtrW(h, DWLP_USER)); }

void write_preview(HWND hDlg) { ShowStartNumberText(hDlg, IDC_PREVIEW, ctx_of(hDlg)); }

// Writes the spin and the two radios from the settings. The edit itself is not written here, so
// its text depends on the spin passing the number on.
void show_values(HWND hDlg, const OEMDEV* d)
{
    SendDlgItemMessageW(hDlg, IDC_SPIN, UDM_SETPOS32, 0, d->dwStartNumber);
    CheckDlgButton(hDlg, IDC_FIXED, d->bDigit == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hDlg, IDC_NEEDED, d->bDigit != 0 ? BST_CHECKED : BST_UNCHECKED);
    write_preview(hDlg);
}

// The edit's text as a start number inside the range.
bool read_number(HWND hDlg, LONG* pv)
{
    WCHAR sz[16] = {};
    GetDlgItemTextW(hDlg, IDC_NUMBER, sz, 16);
    LONG lo = 0, hi = 0;
    GetShareNumberRange(&lo, &hi);
    // The order matters: *pv is compared with the range only after the parse has succeeded.
    return ParseWholeNumber(sz, pv) && *pv >= lo && *pv <= hi;
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = ctx_of(hDlg);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispDistributionNumEdit);
    CreateStopIconToolWnds(hDlg);
    CreateToolTipWnd(hDlg);
    // Kept before the controls are filled, because a change of the edit runs on_number_change,
    // which writes into the settings that Cancel has to bring back.
    KeepOwnBackup(hDlg, ctx);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) {
        EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    SendDlgItemMessageW(hDlg, IDC_NUMBER, EM_LIMITTEXT, 8, 0);
    if (SendDlgItemMessageW(hDlg, IDC_SPIN, UDM_GETBASE, 0, 0) != 10)
        SendDlgItemMessageW(hDlg, IDC_SPIN, UDM_SETBASE, 10, 0);
    // The arrows get the fixed limits. A narrower range of the model is applied in read_number, so
    // a number reached with the arrows can still be refused by OK.
    SendDlgItemMessageW(hDlg, IDC_SPIN, UDM_SETRANGE32, SHARE_NUMBER_MIN, SHARE_NUMBER_MAX);
    write_preview(hDlg);
    show_values(hDlg, d);
    LockDlgCtrls(hDlg, ctx, kLocks);
    return TRUE;
}

void on_number_change(HWND hDlg)
{
    WCHAR sz[16] = {};
    GetDlgItemTextW(hDlg, IDC_NUMBER, sz, 16);
    FilterNumericEdit(hDlg, IDC_NUMBER, sz, FALSE, FALSE);
    LONG v = 0;
    OEMDEV* d = GetSheetDocDMode(ctx_of(hDlg));
    // Text that is no number or lies outside the range stores nothing, so the settings keep the
    // last good number. read_number fetches the text again and thus sees what the filter left.
    if (d && read_number(hDlg, &v))
        d->dwStartNumber = v;
    write_preview(hDlg);
}

void on_ok(HWND hDlg)
{
    OEMDEV* d = GetSheetDocDMode(ctx_of(hDlg));
    LONG v = 0;
    if (!d) {
        EndDialog(hDlg, IDCANCEL);
        return;
    }
    // The edit is read again because the settings may still hold an earlier good number while the
    // edit shows a bad one; closing then would keep a number the user no longer sees.
    if (!read_number(hDlg, &v)) {
        LONG lo = 0, hi = 0;
        GetShareNumberRange(&lo, &hi);
        MyMessageBox(hDlg, DLG_RANGE_CAPTION, DLG_RANGE_TEXT, kMsgRange, MB_OK | MB_ICONWARNING, int(lo), int(hi));
        FocusDlgItem(hDlg, IDC_NUMBER);
        return;
    }
    d->dwStartNumber = v;
    d->bDigit = IsDlgButtonChecked(hDlg, IDC_FIXED) == BST_CHECKED ? 0 : 1;
    EndDialog(hDlg, IDOK);
}

void on_default(HWND hDlg)
{
    const PageContext ctx = ctx_of(hDlg);
    FocusDlgItem(hDlg, IDC_DEFAULT);
    // kDesc lists two fields, dwStartNumber and bDigit. The controls are refreshed afterwards,
    // since they must show the values now in the settings.
    DefaultDlgFields(kDesc, ctx);
    if (const OEMDEV* d = GetSheetDocDMode(ctx))
        show_values(hDlg, d);
}

}  // namespace

// Both pointers are written unconditionally and must be valid. The result is a range with its
// minimum no greater than its maximum, inside the spin's limits: a model range that overlaps them
// only in part is cut at each end.
void GetShareNumberRange(LONG* pMin, LONG* pMax)
{
    LONG lo = pUiDeviceModel ? pUiDeviceModel->nCPEStartNumberMin : 0;
    LONG hi = pUiDeviceModel ? pUiDeviceModel->nCPEStartNumberMax : 0;
    // A range that is missing or lies wholly outside the spin's limits gives those limits.
    if (hi < lo || hi < SHARE_NUMBER_MIN || lo > SHARE_NUMBER_MAX) {
        lo = SHARE_NUMBER_MIN;
        hi = SHARE_NUMBER_MAX;
    }
    *pMin = lo < SHARE_NUMBER_MIN ? SHARE_NUMBER_MIN : lo;
    *pMax = hi > SHARE_NUMBER_MAX ? SHARE_NUMBER_MAX : hi;
}

INT_PTR CALLBACK ShareNumberDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &result))
        return result;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDC_NUMBER && code == EN_CHANGE) {
            on_number_change(hDlg);
            return TRUE;
        }
        // BN_CLICKED is 0, the code Enter and Esc also carry when they arrive as IDOK and
        // IDCANCEL.
        if (code != BN_CLICKED)
            return FALSE;
        switch (id) {
        case IDC_FIXED:
        case IDC_NEEDED:
            // Stored on the click, before the preview is written, so that the preview can show the
            // new choice.
            if (OEMDEV* d = GetSheetDocDMode(ctx_of(hDlg)))
                d->bDigit = IsDlgButtonChecked(hDlg, IDC_FIXED) == BST_CHECKED ? 0 : 1;
            write_preview(hDlg);
            return TRUE;
        case IDOK: on_ok(hDlg); return TRUE;
        case IDCANCEL: CancelWithOwnBackup(hDlg, ctx_of(hDlg)); return TRUE;
        case IDC_DEFAULT: on_default(hDlg); return TRUE;
        default: return FALSE;
        }
    }
    case WM_DESTROY:
        ReleaseOwnBackup(hDlg);
        return FALSE;
    default:
        return FALSE;
    }
}
