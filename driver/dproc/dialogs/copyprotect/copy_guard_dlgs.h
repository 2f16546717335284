// The copy guard editor with its type and detail pages, the colour adjustment dialogs of the copy
// protect pattern, the pattern string and the copy guard pattern, and the share number dialog. The
// copy protect editors open the smaller dialogs by template through the dialog table.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_SHARE_NUMBER 183
#define DLG_CG_TYPE_PAGE 213
#define DLG_CG_DETAIL_PAGE 214
#define DLG_CG_COLOR 216
#define DLG_CP_COLOR 2090
#define DLG_SS_COLOR 2103

// The start number's limits: the spin's, and the bounds of any range the model gives.
#define SHARE_NUMBER_MIN 1
#define SHARE_NUMBER_MAX 99999999

INT_PTR CALLBACK ShareNumberDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK UnauthCopyColorDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PatternStringColorDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CopyGuardColorDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CopyGuardEditDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CopyGuardTypePageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CopyGuardDetailPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The range the share number's check and its message use: the model's "CPE_StartNumber" range held
// within the spin's limits, the whole of them when the model gives none.
void GetShareNumberRange(LONG* pMin, LONG* pMax);
// A density edit's range: its edit-item rule's value bounds, -1 to +1 without a rule.
void GetCopyDensityRange(int nEditId, LONG* pMin, LONG* pMax);
