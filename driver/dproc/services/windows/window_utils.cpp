// Enable states and repaint regions of page controls.
#include <cstring>

#include "dproc/services/windows/window_utils.h"
#include "plat/win.h"

void EnableWndIfVisible(HWND hWnd, BOOL bOn)
{
    if (!hWnd)
        return;
    if (!bOn) {
        EnableWindow(hWnd, FALSE);
        return;
    }
    // Asking the window to show itself tells whether it was hidden; such a window goes back.
    const BOOL wasVisible = ShowWindow(hWnd, SW_SHOW);
    if (!wasVisible) {
        ShowWindow(hWnd, SW_HIDE);
        EnableWindow(hWnd, FALSE);
        return;
    }
    EnableWindow(hWnd, TRUE);
}

BOOL IsMyTabHostLive(const SheetWorkArea* pWork)
{
    if (!pWork || !pWork->pMyTabContext)
        return FALSE;
    return std::memcmp(pWork->pMyTabContext, "QXMT", 4) == 0;
}

void ValidateCtrlRect(SheetWorkArea* pWork, HWND hDlg, int nCtrlId)
{
    if (!hDlg)
        return;
    HWND hTarget = IsMyTabHostLive(pWork) ? GetAncestor(hDlg, GA_ROOT) : hDlg;
    HWND hCtrl = GetDlgItem(hDlg, nCtrlId);
    if (!hTarget || !hCtrl)
        return;
    RECT rc;
    if (!GetWindowRect(hCtrl, &rc))
        return;
    MapWindowPoints(nullptr, hTarget, reinterpret_cast<POINT*>(&rc), 2);
    ValidateRect(hTarget, &rc);
}
