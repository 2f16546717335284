// What every dialog of the paper, media, per-page and finishing families shares: the message chain
// (VARNEL_D's dialog entry first, then the combo hook, then the dialog itself), the backup copy of the
// working private block taken at open, Cancel and Default, the change of one field checked by the
// constraint engine, the controls locked without permission, the help tables and the range warning.
// A dialog describes itself once in a DlgCommonDesc; the helpers read only that description.
#pragma once
#include <cstddef>

#include "common/disp_string_table.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

// A byte range of OEMDEV that a dialog edits; Default copies these from the sheet's default block.
struct DlgFieldSpan {
    DWORD dwOffset;
    DWORD cb;
};

struct DlgCommonDesc {
    int nTemplateId;                   // handed to VARNEL_D's dialog entry with every message
    BOOL bOptionCombos;                // the dialog has owner-drawn or drop-down option combos
    const DispString* pDispTable;      // the dialog's own texts (record 0 the caption), or null
    const int* pLockIds;               // disabled without permission (Default button among them), ended by 0
    const DWORD* pHelpIds;             // {control id, help context} pairs ended by 0; context (DWORD)-1: none
    DWORD dwHelpContext;               // the Help button's context, 0 when the dialog has none
    int nDefaultId;                    // the Default button's id, 0 when the dialog has none
    const DlgFieldSpan* pDefaultFields;
    size_t nDefaultFields;
};

#define DLG_HELP_BUTTON 9
#define DLG_RANGE_CAPTION 1   // MessageStr entry of every range warning's caption
#define DLG_RANGE_TEXT    2   // and of its general text

// The head of the chain for one message: VARNEL_D's entry (when the library has it), then the combo
// hook for dialogs with option combos, then the help messages and the Help button from the tables.
// TRUE when the message ends there; *pResult is then what the procedure returns.
BOOL RunDlgChainHead(const DlgCommonDesc& d, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam, INT_PTR* pResult);

// WM_INITDIALOG: keeps the context in DWLP_USER, applies the common and the dialog's texts, copies the
// working block into the sheet's backup, and locks the listed controls when the sheet may not change
// settings. Returns the context (the dummy one when the parameter carries none).
PageContext InitDlgCommon(const DlgCommonDesc& d, HWND hDlg, LPARAM lParam);

// The change of one field of the working block (cb bytes at pField, inside it): the old bytes are kept,
// the new ones stored at once and the check run for the control. A refusal (100) or a declined
// warning (101) puts the old bytes back and returns FALSE: the caller then shows the old value again.
// Otherwise TRUE. Either way the hint area is refreshed. hTip: the constraint tool-tip window the
// dialog passes to the check (its own, or the one its opening page keeps).
BOOL StoreCheckedField(const DlgCommonDesc& d, HWND hDlg, PageContext ctx, HWND hTip, WORD wCtrlId, void* pField,
                       const void* pNew, size_t cb);
// The check results after which the old value goes back.
inline BOOL IsCheckRefused(LONG nResult) { return nResult == 100 || nResult == 101; }

// The control follows the constraint engine's row for it in the dialog's template; a control the
// model does not allow, or any control while no feature table is loaded, stays as bAllowed says.
void EnableDlgFeatureCtrl(HWND hDlg, int nTemplateId, int nCtrlId, BOOL bAllowed);

// The paper view of the preview in a dialog's own picture control: the sheet's printer-view toggle is
// off for the call and put back after it.
void DrawDlgPaperView(LONG nPageId, HWND hDlg, const DRAWITEMSTRUCT* pItem, PageContext ctx);

// Without permission to change settings, the listed controls (ended by 0) are disabled.
void LockDlgCtrls(HWND hDlg, PageContext ctx, const int* pIds);

// The working block copied into the sheet's backup; a dialog whose opening check may change the
// block takes it again after that check, so that Cancel keeps the check's changes.
void TakeDlgBackup(PageContext ctx);

// Cancel: the backup copy back over the working block, then EndDialog(IDCANCEL).
void CancelDlgCommon(HWND hDlg, PageContext ctx);
// Default: the dialog's fields copied from the sheet's default block into the working one.
void DefaultDlgFields(const DlgCommonDesc& d, PageContext ctx);

// The range warning of a numeric field: caption MessageStr 1, text MessageStr 2 followed by the range
// entry formatted with the two range ends as the caller wrote them; then the focus goes to the field.
void ShowRangeWarning(HWND hDlg, int nCtrlId, int nRangeEntry, LPCWSTR pszMin, LPCWSTR pszMax);
