// The text-fit check of dialog controls, written to the debugger output for translators and testers,
// and the width rule that the item tool-tips share.
#pragma once
#include "plat/win.h"

enum ClipKind { CLIP_BUTTON = 1, CLIP_STATIC, CLIP_CHECK, CLIP_RADIO, CLIP_GROUP, CLIP_COMBO_ITEM, CLIP_LIST_ITEM };

// Pixels left to a text in a control of that width: 95 % of what the margins leave, with at
// least 4 pixels spare.
int ClipDisplayWidth(int nCtrlWidth, int nMargin, int nExtra);
int ClipKindMargin(int nKind);

// Non-zero only while left Ctrl, left Shift and left Alt are all down: the printer's "ClipTest".
DWORD IsClipTestMode(HWND hWnd, HANDLE hPrinter);
void ClipTest_Banner(LPCWSTR pszName, BOOL bStart);
void ClipTest_CheckCtrlText(HWND hDlg, int nCtrlId, int nKind, DWORD dwMode);
void ClipTest_CheckComboItems(HWND hDlg, int nCtrlId, LPCWSTR pszLabel, int nExtra, DWORD dwMode);
void ClipTest_CheckListItems(HWND hDlg, int nCtrlId, LPCWSTR pszLabel, int nExtra, DWORD dwMode);
void ClipTest_Report(int nKind, LPCWSTR pszLabel, int nCtrlWidth, int nTextWidth, int nMargin, int nExtra,
                     LPCWSTR pszText, DWORD dwMode);

// 1 when the text fits the open list of the combo, 0 when an item tool-tip should show it whole.
BOOL IsItemTextFitting(HWND hCombo, HWND hList, LPCWSTR pszText);
// The margin of a combo's list by its control id (the widening of the combo hook uses its own).
int ItemTipComboMargin(int nCtrlId);

// One control of a page's check, in the page's order; kinds 6 and 7 measure every item.
struct ClipTestItem {
    int nCtrlId;
    int nKind;
    LPCWSTR pszLabel;   // lists only
    int nExtra;         // lists only
};
// The check of a page or dialog, run from its Help handler: FALSE (nothing written) unless the
// test mode is on; the items end at a zero control id.
BOOL RunClipTest(HWND hDlg, HANDLE hPrinter, LPCWSTR pszName, const ClipTestItem* pItems);
