// The stand-ins of what the pages call of parts that have not landed yet.
#include "dproc/frame/pageparts/page_seams.h"

#include "dproc/frame/dialogchain/dialog_table.h"
#include "dproc/model/module/framework_state.h"
#include "plat/gdi_draw.h"
#include "dproc/services/windows/modal_dialog.h"

HWND g_hLayoutTipWnd;
HWND g_hFinishTipWnd;
HWND g_hCoverTipWnd;

// Returning TRUE for WM_INITDIALOG lets the system set the default focus. The button id becomes
// the dialog's result, so a caller can tell OK from Cancel as with a full procedure.
INT_PTR PlaceholderDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM)
{
    if (uMsg == WM_INITDIALOG)
        return TRUE;
    if (uMsg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(hDlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

INT_PTR OpenTemplateDialog(HWND hOwner, int nTemplateId, LPARAM lParam)
{
    const DialogProcRow* pRow = FindDialogProcByTemplate(nTemplateId);
    // A missing row and a row without a procedure both fall back to the placeholder, so the
    // template still opens and can be closed.
    const DLGPROC pfnProc = pRow && pRow->pfnProc ? pRow->pfnProc : PlaceholderDlgProc;
    return MyDialogBox(g_Framework.hDlgRes, hOwner, nTemplateId, pfnProc, lParam);
}
