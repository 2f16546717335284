// The My Tab Setting dialog of the Settings page: the administrator's four My Tab management bytes.
// Nothing is stored before OK.
#include "dproc/pages/mytab/mytab_setting_dlg.h"

#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/stores/mytab/mytab_store.h"

namespace {

// Shows four bytes of the device options as check boxes and writes them back on OK. The dialog
// procedure lets the common chain head see each message first, then fills the boxes at
// WM_INITDIALOG, refreshes the enabled states on clicks and stores on IDOK. The page context
// travels in DWLP_USER, so initialisation must run before anything is stored.
enum : int { IDC_OPEN = 862, IDC_SHARE = 863, IDC_NO_EDIT = 864, IDC_GUIDE = 865 };

const DWORD kHelpIds[] = {IDC_OPEN, 8201, IDC_SHARE, 8201, IDC_NO_EDIT, 8201, IDC_GUIDE, 8201, 0, 0};
const DlgCommonDesc kDesc{DLG_MYTAB_SETTING, FALSE, g_DispMyTabManagement, nullptr, kHelpIds, 8201, 0, nullptr, 0};

bool ticked(HWND hDlg, int id) { return IsDlgButtonChecked(hDlg, id) == BST_CHECKED; }

void apply_enable_rules(HWND hDlg)
{
    // With the first box ticked and IDC_SHARE ticked too, IDC_SHARE and IDC_NO_EDIT are enabled
    // but IDC_GUIDE is not. Check marks are left alone here.
    const bool open = ticked(hDlg, IDC_OPEN);
    EnableWndIfVisible(GetDlgItem(hDlg, IDC_SHARE), open);
    EnableWndIfVisible(GetDlgItem(hDlg, IDC_NO_EDIT), open);
    EnableWndIfVisible(GetDlgItem(hDlg, IDC_GUIDE), open && !ticked(hDlg, IDC_SHARE) && !ticked(hDlg, IDC_NO_EDIT));
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const auto ctx = reinterpret_cast<PageContext>(lParam);
    const DevOption* d = GetSheetDevOption(ctx);
    // Without device options there is nothing to edit, so the dialog closes as if cancelled.
    if (!d) {
        EndDialog(hDlg, IDCANCEL);
        return TRUE;
    }
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispMyTabManagement);
    const BYTE* v = d->abPageValues;
    CheckDlgButton(hDlg, IDC_OPEN, v[MYTAB_MNG_OPEN] == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hDlg, IDC_SHARE, v[MYTAB_MNG_SHARE] == 1 ? BST_CHECKED : BST_UNCHECKED);
    // This byte is inverted: 0 ticks the box, and anything else leaves it clear. A stored 2
    // therefore comes back from OK as 1.
    CheckDlgButton(hDlg, IDC_NO_EDIT, v[MYTAB_MNG_EDIT] == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hDlg, IDC_GUIDE, v[MYTAB_MNG_GUIDE] == 1 ? BST_CHECKED : BST_UNCHECKED);
    apply_enable_rules(hDlg);
    return TRUE;
}

// Reads check marks regardless of enabled state, so a tick in a disabled box is still stored as 1,
// or as 0 for the inverted edit byte.
void on_ok(HWND hDlg)
{
    const auto ctx = reinterpret_cast<PageContext>(GetWindowLongPtrW(hDlg, DWLP_USER));
    if (DevOption* d = GetSheetDevOption(ctx)) {
        d->abPageValues[MYTAB_MNG_OPEN] = ticked(hDlg, IDC_OPEN) ? 1 : 0;
        d->abPageValues[MYTAB_MNG_SHARE] = ticked(hDlg, IDC_SHARE) ? 1 : 0;
        d->abPageValues[MYTAB_MNG_EDIT] = ticked(hDlg, IDC_NO_EDIT) ? 0 : 1;
        d->abPageValues[MYTAB_MNG_GUIDE] = ticked(hDlg, IDC_GUIDE) ? 1 : 0;
    }
    EndDialog(hDlg, IDOK);
}

}  // namespace

INT_PTR MyTabSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_OPEN:
        case IDC_SHARE:
        case IDC_NO_EDIT:
            // IDC_GUIDE is absent from these cases because no enabled state depends on it.
            if (HIWORD(wParam) == BN_CLICKED) apply_enable_rules(hDlg);
            return TRUE;
        case IDOK:
            on_ok(hDlg);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}
