// The simple copy protect editor: only the protect string and the pattern.
#include <cstddef>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/dialogs/copyprotect/copy_protect_edit_dlg.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"

namespace {

constexpr int IDC_DEFAULT = 1032;
// Ends with 0, since the list is handed over without a count. Each control whose locking may
// change with the settings belongs here.
const int kLocks[] = {2367, 2129, 2154, 2155, 1032, 0};
const DWORD kHelp[] = {2367, 4731, 2129, 4731, 2154, 4920, 2155, 4920, 1032, 9510, 0, 0};
#define SPAN(f) DlgFieldSpan{DWORD(offsetof(OEMDEV, f)), DWORD(sizeof(OEMDEV::f))}
// These are exactly the fields that StoreProtectString and StoreCopyPattern write. A control added
// to the dialog needs its field here too, or the default button will not reset it.
const DlgFieldSpan kDefaults[] = {SPAN(nStampType), SPAN(nFixedStamp), SPAN(nRecordStamp), SPAN(nBackPattern)};
#undef SPAN
const DlgCommonDesc kDesc{DLG_CP_SIMPLE, FALSE, g_DispCopyProtectSimple, kLocks, kHelp, 4700, IDC_DEFAULT,
                          kDefaults, sizeof kDefaults / sizeof kDefaults[0]};

PageContext ctx_of(HWND h) { return reinterpret_cast<PageContext>(GetWindowLongPtrW(h, DWLP_USER)); }

// Passes 0 where the combo handlers pass their control id, and ignores the result, so nothing is
// rolled back here.
void check_all(HWND hDlg, PageContext ctx)
{
    DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, DLG_CP_SIMPLE, FALSE);
}

}  // namespace

INT_PTR CALLBACK CopyProtectSimpleDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &result))
        return result;
    switch (uMsg) {
    case WM_INITDIALOG: {
        const PageContext ctx = InitDlgCommon(kDesc, hDlg, lParam);
        FillProtectStringCombo(hDlg, ctx);
        FillCopyPatternCombo(hDlg, ctx);
        // Runs before the selections are set, so the combos show the block as it stands after the
        // check.
        check_all(hDlg, ctx);
        SelectProtectString(hDlg, ctx);
        SelectCopyPattern(hDlg, ctx);
        LockDlgCtrls(hDlg, ctx, kLocks);
        return TRUE;
    }
    case WM_COMMAND: {
        const PageContext ctx = ctx_of(hDlg);
        OEMDEV* d = GetSheetDocDMode(ctx);
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (!d)
            return FALSE;
        if (id == IDC_CP_STRING && code == CBN_SELENDOK) {
            // All three are saved because storing changes the type and one of the two codes, and
            // which one depends on the row picked.
            const BYTE type = d->nStampType, fixed = d->nFixedStamp, record = d->nRecordStamp;
            StoreProtectString(hDlg, ctx);
            // The check works on the block, so the new choice is stored first and taken back on
            // refusal. Selecting again then brings the combo in line with the restored fields.
            if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, nullptr, IDC_CP_STRING, -1, nullptr, 0))) {
                d->nStampType = type;
                d->nFixedStamp = fixed;
                d->nRecordStamp = record;
                SelectProtectString(hDlg, ctx);
            }
            LockDlgCtrls(hDlg, ctx, kLocks);
            return TRUE;
        }
        if (id == IDC_CP_PATTERN && code == CBN_SELENDOK) {
            const BYTE old = d->nBackPattern;
            StoreCopyPattern(hDlg, ctx);
            if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, nullptr, IDC_CP_PATTERN, -1, nullptr, 0))) {
                d->nBackPattern = old;
                SelectCopyPattern(hDlg, ctx);
            }
            // Done after acceptance and refusal alike, once the block holds its final value.
            LockDlgCtrls(hDlg, ctx, kLocks);
            return TRUE;
        }
        // Stores both combos once more before closing. A combo without a selection leaves its
        // fields as they are, and the dialog still ends with IDOK.
        if (id == IDOK && code == BN_CLICKED) {
            StoreProtectString(hDlg, ctx);
            StoreCopyPattern(hDlg, ctx);
            EndDialog(hDlg, IDOK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            CancelDlgCommon(hDlg, ctx);
            return TRUE;
        }
        if (id == IDC_DEFAULT && code == BN_CLICKED) {
            SetFocus(GetDlgItem(hDlg, IDC_DEFAULT));
            // Changes only the block, so both combos have to be selected anew afterwards.
            DefaultDlgFields(kDesc, ctx);
            SelectProtectString(hDlg, ctx);
            SelectCopyPattern(hDlg, ctx);
            check_all(hDlg, ctx);
            LockDlgCtrls(hDlg, ctx, kLocks);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}
