/*
 * Gives dialog procedures small steps to call while they handle messages, and keeps no state of
 * its own. A switch change goes through the constraint check first, then the hint area, and last
 * the owner window, so the owner hears only of a value that stood. The fixed-setting queries read
 * the printer's block afresh on each call.
 */
#include "dproc/security/setting_dlg_steps.h"

#include "dproc/constraint/check_driver.h"
#include "dproc/constraint/hint_panel.h"
#include "dproc/framework/ddproc_binding.h"
#include "dproc/winutil/window_help.h"

BOOL RunDDProcDlgHook(LONG nDialogId, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, INT_PTR* pResult)
{
    const auto pfn = reinterpret_cast<PFN_DDProcDlgProc>(g_DDProc.apfn[DDP_DDProc_DlgProc]);
    if (!pfn)
        return FALSE;
    BOOL bHandled = FALSE;
    // The flag alone decides, because a result of 0 can be a real answer. Without it r is dropped
    // and *pResult stays untouched.
    const INT_PTR r = pfn(nDialogId, hDlg, uMsg, wParam, lParam, &bHandled);
    if (!bHandled)
        return FALSE;
    *pResult = r;
    return TRUE;
}

void ShowDlgHelpByTable(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, const DWORD* pPairs)
{
    if (uMsg == WM_HELP) {
        const auto* pInfo = reinterpret_cast<const HELPINFO*>(lParam);
        if (pInfo)
            ShowDriverHelp(static_cast<HWND>(pInfo->hItemHandle), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(pPairs));
    } else if (uMsg == WM_CONTEXTMENU) {
        ShowDriverHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(pPairs));
    }
    (void)hDlg;
}

BOOL ReadSheetFixSetting(PageContext ctx, BYTE block[FIX_SETTING_SIZE])
{
    const HANDLE hPrinter = GetSheetPrinter(ctx);
    if (!hPrinter || hPrinter == INVALID_HANDLE_VALUE)
        return FALSE;
    return GetFixSettingData(hPrinter, block);
}

BOOL IsSheetSettingFixed(PageContext ctx, LPCSTR pszName)
{
    BYTE block[FIX_SETTING_SIZE];
    // The block is uninitialised until the read succeeds, so the lookup must stay behind the &&.
    return ReadSheetFixSetting(ctx, block) && IsInFixSettingList(block, pszName);
}

void SetDlgCheck(HWND hDlg, int nCtrlId, BOOL bOn)
{
    CheckDlgButton(hDlg, nCtrlId, bOn ? BST_CHECKED : BST_UNCHECKED);
}

BOOL IsDlgChecked(HWND hDlg, int nCtrlId)
{
    return IsDlgButtonChecked(hDlg, nCtrlId) == BST_CHECKED;
}

void NotifyOwnerChanged(HWND hDlg)
{
    if (HWND hOwner = GetParent(hDlg))
        SendMessageW(hOwner, PSM_CHANGED, reinterpret_cast<WPARAM>(hDlg), 0);
}

BOOL IsDriverSheetContext(PageContext ctx)
{
    const auto* rec = ctx ? reinterpret_cast<const BYTE*>(ctx->lParam) : nullptr;
    return rec && rec[0] == CONTEXT_KIND_SHEET;
}

BOOL ChangeDevSwitch(HWND hDlg, PageContext ctx, int nCtrlId, SHORT* pSwitch, void* pCheckData, LONG nHintId)
{
    const SHORT nOld = *pSwitch;
    *pSwitch = IsDlgChecked(hDlg, nCtrlId) ? 1 : 0;
    const LONG r = DoConstraintsEx(FALSE, hDlg, pCheckData, WORD(nCtrlId), -1, nullptr, 0);
    if (IsChangeRefused(r)) {
        *pSwitch = nOld;
        SetDlgCheck(hDlg, nCtrlId, nOld != 0);
    }
    UpdateHintArea(hDlg, ctx, nHintId, FALSE);
    // Compares the stored value rather than r, so a refused change and a click that left the value
    // alike both end here without PSM_CHANGED. An old value of 2 with the box ticked becomes 1 and
    // counts as a change if the check lets it stand.
    if (*pSwitch == nOld)
        return FALSE;
    NotifyOwnerChanged(hDlg);
    return TRUE;
}
