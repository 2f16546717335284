// The Paper Setting dialog (template 130: the paper of each input tray) and the auto-tray paper
// dialog (template 164: what jobs from the Auto tray ask for).
#pragma once
#include "plat/win.h"

namespace mediadlg {

#define DLG_PAPER_SETTING   130
#define DLG_AUTO_TRAY_PAPER 164
#define IDC_MEDIA_TRAY_LIST 1848

INT_PTR PaperSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR AutoTrayPaperDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The open Paper Setting dialog's row state, for the tests and the per-tray page built on it.
struct TrayRowGuard {
    int  nCurrentRow;
    BOOL bLock;          // a row change was accepted with a warning: the combos stay disabled
    BOOL bKeyFlag;
    int  nSuppress;
    int  nDevColumns;
};
extern TrayRowGuard g_TrayRowGuard;

}  // namespace mediadlg
