// The stand-ins and the small real pieces of the preview that every page needs now.
#include "dproc/morepages/page_seams.h"

#include <cstring>

#include "dproc/combohook/combo_hook.h"
#include "dproc/framework/dialog_table.h"
#include "dproc/framework/startup.h"
#include "plat/gdi_draw.h"
#include "dproc/modaldlg/modal_dialog.h"
#include "dproc/presets/preset_store.h"

PreviewCallLog g_PreviewCallLog;
HWND g_hLayoutTipWnd;
HWND g_hFinishTipWnd;
HWND g_hCoverTipWnd;

namespace {

constexpr int IDC_PREVIEW_FRAME = 1199;

void log_block(const OEMDEV* pBlk)
{
    g_PreviewCallLog.bHaveBlock = pBlk ? TRUE : FALSE;
    if (pBlk)
        std::memcpy(&g_PreviewCallLog.blkDrawn, pBlk, sizeof(OEMDEV));
}

}  // namespace

void ResetPreviewCallLog() { std::memset(&g_PreviewCallLog, 0, sizeof g_PreviewCallLog); }

void InvalidatePreview(HWND hWnd)
{
    if (!hWnd)
        return;
    ++g_PreviewCallLog.nInvalidates;
    HWND hHolder = GetDlgItem(hWnd, IDC_PREVIEW_FRAME) ? hWnd : nullptr;
    if (!hHolder && GetParent(hWnd) && GetDlgItem(GetParent(hWnd), IDC_PREVIEW_FRAME))
        hHolder = GetParent(hWnd);
    if (!hHolder) {
        g_PreviewCallLog.hInvalidated = hWnd;
        InvalidateRect(hWnd, nullptr, FALSE);
        return;
    }
    g_PreviewCallLog.hInvalidated = hHolder;
    RECT rc{};
    HWND hFrame = GetDlgItem(hHolder, IDC_PREVIEW_FRAME);
    GetWindowRect(hFrame, &rc);
    MapWindowPoints(nullptr, hHolder, reinterpret_cast<POINT*>(&rc), 2);
    InvalidateRect(hHolder, &rc, FALSE);
}

void DrawPreviewFrame(HDC hdc, const RECT* pRect)
{
    if (!hdc || !pRect)
        return;
    const int l = pRect->left, t = pRect->top, r = pRect->right - 1, b = pRect->bottom - 1;
    HPEN hShadow = CreatePen(PS_SOLID, 4, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ hOld = SelectObject(hdc, hShadow);
    for (int pass = 0; pass < 2; ++pass) {
        MoveToEx(hdc, r - pass, t, nullptr);
        LineTo(hdc, l, t);
        LineTo(hdc, l, b);
    }
    HPEN hLight = CreatePen(PS_SOLID, 4, GetSysColor(COLOR_3DLIGHT));
    SelectObject(hdc, hLight);
    MoveToEx(hdc, l, b, nullptr);
    LineTo(hdc, r, b);
    LineTo(hdc, r, t);
    SelectObject(hdc, hOld);
    DeleteObject(hShadow);
    DeleteObject(hLight);
}

void DrawPreviewPanel(LONG nPageId, HWND, HDC hdc, const RECT* pRect, PageContext ctx, DWORD dwFlags)
{
    ++g_PreviewCallLog.nPanelDraws;
    g_PreviewCallLog.nPageId = nPageId;
    g_PreviewCallLog.dwFlags = dwFlags;
    log_block(!ctx ? nullptr : (dwFlags & PREVIEW_FROZEN) ? GetSheetPreviewDMode(ctx) : GetSheetDocDMode(ctx));
    DrawPreviewFrame(hdc, pRect);
}

void DrawLayoutPreview(const OEMDEV* pBlk, HDC, const RECT*, PageContext, BOOL bFull)
{
    ++g_PreviewCallLog.nLayoutDraws;
    g_PreviewCallLog.bFull = bFull;
    log_block(pBlk);
}

INT_PTR CmnDocPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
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
    pList->pCurrent = nullptr;
}

LONG ShowPageMyTabMenu(HWND, LONG, HWND, POINT) { return 0; }

int EnumTrueTypeFaceProc(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM) { return 1; }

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
    const DLGPROC pfnProc = pRow && pRow->pfnProc ? pRow->pfnProc : PlaceholderDlgProc;
    return MyDialogBox(g_Framework.hDlgRes, hOwner, nTemplateId, pfnProc, lParam);
}
