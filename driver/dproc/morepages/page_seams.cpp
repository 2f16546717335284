// The stand-ins of what the pages call of parts that have not landed yet.
#include "dproc/morepages/page_seams.h"

#include <cstring>

#include "dproc/combohook/combo_hook.h"
#include "dproc/framework/dialog_table.h"
#include "dproc/framework/startup.h"
#include "plat/gdi_draw.h"
#include "dproc/modaldlg/modal_dialog.h"
#include "dproc/presets/preset_store.h"

HWND g_hLayoutTipWnd;
HWND g_hFinishTipWnd;
HWND g_hCoverTipWnd;

INT_PTR CmnDocPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The hook's result is dropped, so the caller gets 0 for every message.
    CmnComboDlgHook(hDlg, uMsg, wParam, lParam);
    return 0;
}

void ClearEasySetSelection(HWND hPage, OEMDEV* pDoc)
{
    SheetWorkArea* w = hPage ? GetSheetWorkArea(GetPageContext(hPage)) : nullptr;
    auto* pList = w ? static_cast<EasySetList*>(w->pEasySetList) : nullptr;
    if (!pList)
        return;
    // The combo itself follows with the preset combo; the settings and the list say "Untitled" now.
    if (pDoc) {
        pDoc->byEasySetState = EASYSET_STATE_NONE;
        std::memset(pDoc->szEasySetName, 0, sizeof pDoc->szEasySetName);
    }
    // The list loses its current entry even when the caller passes no settings block, while the
    // block's state and name are cleared together only when there is one.
    pList->pCurrent = nullptr;
}

LONG ShowPageMyTabMenu(HWND, LONG, HWND, POINT) { return 0; }

// A nonzero result lets a font enumeration go on to the next face.
int EnumTrueTypeFaceProc(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM) { return 1; }

INT_PTR PlaceholderDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM)
{
    if (uMsg == WM_INITDIALOG)
        return TRUE;
    if (uMsg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        // The button id becomes the dialog's result, which lets callers compare it with IDOK as
        // they do for a real dialog.
        EndDialog(hDlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

INT_PTR OpenTemplateDialog(HWND hOwner, int nTemplateId, LPARAM lParam)
{
    const DialogProcRow* pRow = FindDialogProcByTemplate(nTemplateId);
    // Both a template without a row and a row without a procedure fall back to the placeholder, so
    // the dialog box is never given a null procedure here.
    const DLGPROC pfnProc = pRow && pRow->pfnProc ? pRow->pfnProc : PlaceholderDlgProc;
    return MyDialogBox(g_Framework.hDlgRes, hOwner, nTemplateId, pfnProc, lParam);
}
