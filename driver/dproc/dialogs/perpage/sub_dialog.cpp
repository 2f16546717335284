/*
 * Sends a button command to the handler its dialog supplied, answers Help itself, and returns
 * FALSE for other ids so that the caller can go on to its own controls.
 */
#include "dproc/dialogs/perpage/sub_dialog.h"

#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/services/windows/window_help.h"

BOOL OnSubDlgButton(HWND hDlg, PageContext ctx, int nId, int nCode, const SubDlgButtons& b)
{
    switch (nId) {
    case IDOK: b.pfnOk(hDlg, ctx); return TRUE;
    case IDCANCEL: b.pfnCancel(hDlg, ctx); return TRUE;
    case 1032: b.pfnDefault(hDlg, ctx); return TRUE;
    case DLG_HELP_BUTTON:
        if (nCode == BN_CLICKED) OnDriverHelpButton(hDlg, GetSheetPrinter(ctx), b.pszClipName, b.pClipItems, b.dwHelpContext);
        return TRUE;
    default: return FALSE;
    }
}
