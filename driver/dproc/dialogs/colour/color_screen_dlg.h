// The screens-and-profiles Color Adjustment dialog of the Quality page: halftone screens for images and
// for text and graphics, the printer's colour resources fetched on request, and two tab pages (colour
// configuration and tone curve); the manual configuration opens the Color Management Detail dialog.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_COLOR_ADJUST_SCREEN 228
#define DLG_COLOR_CONF_DETAIL   229
#define DLG_COLOR_CONF_TAB      230
#define DLG_TONE_CURVE_TAB      231

// Messages to the tab pages: the page has become the selected one (ignored), and refresh yourself
// from the private block (answered 1).
#define UM_COLOR_PAGE_SELECTED (WM_APP + 1001)
#define UM_COLOR_PAGE_REFRESH  (WM_APP + 1002)

INT_PTR CALLBACK ColorAdjustScreenDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ColorConfTabDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ToneCurveTabDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ColorConfDetailDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Makes both pages over the placeholder and selects the tone-curve page for monochrome documents.
void CreateColorSettingTabs(HWND hDlg, PageContext ctx);
