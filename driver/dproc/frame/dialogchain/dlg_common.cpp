/*
 * Handles the parts of a dialog's life that are the same for each dialog using it, steered by the
 * DlgCommonDesc passed in. InitDlgCommon attaches the context and takes the backup;
 * StoreCheckedField then writes edits straight into the sheet's working block, which is why Cancel
 * has to copy the backup over it. Both blocks belong to the sheet and are looked up through the
 * context on each call, so a missing block turns backup, restore and defaults into no-ops.
 * RunDlgChainHead is meant to see a message before the dialog's own handling.
 */
#include "dproc/frame/dialogchain/dlg_common.h"

#include <cstring>
#include <vector>

#include "dproc/frame/combos/combo_hook.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/model/texts/msg_tables.h"
#include "common/sheet_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/services/windows/window_help.h"

namespace {

// VARNEL_D's dialog entry: (dialog id, window, message, wParam, lParam, handled flag the caller zeroes).
typedef INT_PTR (*DDProcDlgProcFn)(int, HWND, UINT, WPARAM, LPARAM, BOOL*);

}  // namespace

BOOL RunDlgChainHead(const DlgCommonDesc& d, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, INT_PTR* pResult)
{
    *pResult = 0;
    // The slot may be null. The return value counts only when handled is set, because 0 is also a
    // valid result of a dialog procedure.
    if (const auto fn = reinterpret_cast<DDProcDlgProcFn>(g_DDProc.apfn[DDP_DDProc_DlgProc])) {
        BOOL handled = FALSE;
        const INT_PTR r = fn(d.nTemplateId, hDlg, uMsg, wParam, lParam, &handled);
        if (handled) {
            *pResult = r;
            return TRUE;
        }
    }
    // The hook's result is not used, so the help cases below and the dialog itself still get the
    // message.
    if (d.bOptionCombos)
        CmnComboDlgHook(hDlg, uMsg, wParam, lParam);
    switch (uMsg) {
    case WM_HELP:
        if (!d.pHelpIds)
            return FALSE;
        // Without a HELPINFO no help opens, but the message still ends here.
        if (const auto* hi = reinterpret_cast<const HELPINFO*>(lParam))
            ShowDriverHelp(static_cast<HWND>(hi->hItemHandle), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(d.pHelpIds));
        *pResult = TRUE;
        return TRUE;
    case WM_CONTEXTMENU:
        if (!d.pHelpIds)
            return FALSE;
        ShowDriverHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(d.pHelpIds));
        *pResult = TRUE;
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == DLG_HELP_BUTTON && d.dwHelpContext && HIWORD(wParam) == BN_CLICKED) {
            ShowDriverHelp(hDlg, HELP_CONTEXT, d.dwHelpContext);
            *pResult = TRUE;
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

PageContext InitDlgCommon(const DlgCommonDesc& d, HWND hDlg, LPARAM lParam)
{
    // GetPageContext is given only the window, so the context has to be attached to it first.
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    if (d.pDispTable)
        ReplaceDlgDispString(hDlg, d.pDispTable);
    TakeDlgBackup(ctx);
    LockDlgCtrls(hDlg, ctx, d.pLockIds);
    return ctx;
}

BOOL StoreCheckedField(const DlgCommonDesc& d, HWND hDlg, PageContext ctx, HWND hTip, WORD wCtrlId, void* pField,
                       const void* pNew, size_t cb)
{
    // DoConstraintsEx is passed the control id but not the new value, so the value must already be
    // in the block when the check runs; this copy is the way back. memmove lets pNew overlap the
    // field.
    std::vector<BYTE> old(static_cast<const BYTE*>(pField), static_cast<const BYTE*>(pField) + cb);
    std::memmove(pField, pNew, cb);
    const LONG r = DoConstraintsEx(FALSE, hDlg, hTip, wCtrlId, -1, nullptr, 0);
    const BOOL stands = !IsCheckRefused(r);
    if (!stands)
        std::memcpy(pField, old.data(), cb);
    // Runs after a possible restore, so the hints match the value that stands.
    UpdateHintArea(hDlg, ctx, d.nTemplateId, FALSE);
    return stands;
}

void EnableDlgFeatureCtrl(HWND hDlg, int nTemplateId, int nCtrlId, BOOL bAllowed)
{
    if (g_pFeatureTable)
        EnableFeatureCtrl(hDlg, nTemplateId, 0, nCtrlId, g_pFeatureTable, bAllowed);
    else
        EnableWndIfVisible(GetDlgItem(hDlg, nCtrlId), bAllowed);
}

void DrawDlgPaperView(LONG nPageId, HWND hDlg, const DRAWITEMSTRUCT* pItem, PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    // DrawPreviewPanel has no parameter for the view, so the sheet's own toggle is cleared around
    // the call. Without the restore below, the sheet's preview would lose the user's choice.
    const LONG toggle = w ? w->preview.bPrinterView : 0;
    if (w)
        w->preview.bPrinterView = 0;
    DrawPreviewPanel(nPageId, hDlg, pItem->hDC, &pItem->rcItem, ctx, 0);
    if (w)
        w->preview.bPrinterView = toggle;
}

void LockDlgCtrls(HWND hDlg, PageContext ctx, const int* pIds)
{
    if (IsSheetPermitted(ctx) || !pIds)
        return;
    for (const int* p = pIds; *p; ++p)
        if (HWND h = GetDlgItem(hDlg, *p))
            EnableWindow(h, FALSE);
}

void TakeDlgBackup(PageContext ctx)
{
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (OEMDEV* pBackup = GetSheetDocDModeBackup(ctx); pDoc && pBackup)
        std::memcpy(pBackup, pDoc, sizeof(OEMDEV));
}

void CancelDlgCommon(HWND hDlg, PageContext ctx)
{
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (const OEMDEV* pBackup = GetSheetDocDModeBackup(ctx); pDoc && pBackup)
        std::memcpy(pDoc, pBackup, sizeof(OEMDEV));
    EndDialog(hDlg, IDCANCEL);
}

void DefaultDlgFields(const DlgCommonDesc& d, PageContext ctx)
{
    auto* pDoc = reinterpret_cast<BYTE*>(GetSheetDocDMode(ctx));
    // The default block is looked up only when there is a working block, so the one null test
    // covers both.
    const auto* pDef = pDoc ? reinterpret_cast<const BYTE*>(GetSheetDefaultDMode(ctx)) : nullptr;
    if (!pDef)
        return;
    for (size_t i = 0; i < d.nDefaultFields; ++i) {
        // The length is compared with the room left because dwOffset + cb could wrap as a 32-bit
        // sum. For a span starting 4 bytes before the end, cb 4 is copied and cb 8 is skipped.
        const DlgFieldSpan& f = d.pDefaultFields[i];
        // A span past the block is a fault of the table; it is skipped, never copied in part.
        if (f.dwOffset > sizeof(OEMDEV) || f.cb > sizeof(OEMDEV) - f.dwOffset)
            continue;
        std::memcpy(pDoc + f.dwOffset, pDef + f.dwOffset, f.cb);
    }
}

void ShowRangeWarning(HWND hDlg, int nCtrlId, int nRangeEntry, LPCWSTR pszMin, LPCWSTR pszMax)
{
    // The box is modal, so the focus moves only after it has closed and cannot take the focus
    // back.
    MyMessageBoxStr(hDlg, DLG_RANGE_CAPTION, DLG_RANGE_TEXT, nRangeEntry, MB_OK | MB_ICONWARNING, pszMin, pszMax);
    FocusDlgItem(hDlg, nCtrlId);
}
