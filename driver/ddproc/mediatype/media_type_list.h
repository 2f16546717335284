// The media type setting dialogs' tray list (control 1844): its columns, rows and row drawing; the
// owner-drawn choices of the drop-down lists; weight names in units and the unit's meaning; and the
// hover tip over the dropped weight-unit list of the dialogs of type 1 and 4.
// One set of state for the library: at most one such dialog is open at a time, on the UI thread.
#pragma once
#include "common/dev_option.h"
#include "ddproc/model/dd_context.h"
#include "plat/commctrl.h"
#include "plat/win.h"

#define IDC_MT_LIST        1844
#define IDC_MT_UNIT_TEXT   3258
#define DD_MEDIA_ICON_PORTRAIT   473
#define DD_MEDIA_ICON_LANDSCAPE  474

// The record of the selected row (the row's item data), -1 without a selected row.
int SelectedMediaRecord(HWND hDlg);
// The unit the weights are named in: the device-wide unit in "Dlg_DefaultMediaType" type 1, else
// the record's own; record -1 is the selected row's record, 0 without a selected row.
BYTE GetTrayWeightUnit(HWND hDlg, const DevOption* pDev, int nRecord);

void InitMediaTypeColumns(HWND hDlg);
void FillMediaTypeList(HWND hDlg, DdPageContext ctx);
// The number of columns the last fill gave text to.
int MediaTypeColumnCount();
void SetMediaColorNameCell(HWND hDlg, DdPageContext ctx, int nRow);

// Whether the row drawing greys the colour name of record k: on colour-name models unless the
// record's colour is the choice "UserDefineColor" of combo 1091.
bool IsMediaColorNameGreyed(HWND hDlg, int nRecord);

void DrawMediaTypeRow(HWND hDlg, const DRAWITEMSTRUCT* pItem);
void DrawMediaChoiceItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);
void DrawMediaWeightItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);
LRESULT CALLBACK MediaListSubclassProc(HWND hList, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The list's window procedure before MediaListSubclassProc took it over.
void SetMediaListPrevProc(WNDPROC pfnPrev);
WNDPROC GetMediaListPrevProc();

// The text of 3258: the meaning of the unit choice with that value.
void ShowWeightUnitMeaning(HWND hDlg, int nUnit);
// The tip over combo 3257's hovered item: 1 with the text in pszOut (256 units), 0 when no tip is
// shown (type 1, or the hovered item has no row).
BOOL GetWeightUnitMeaning(HWND hDlg, HWND hCombo, LPWSTR pszOut);

// The hover tip: state cleared (and its window destroyed) at open and close of the dialog.
void ResetMediaComboTip();
void OnMediaComboDropDown(HWND hDlg, HWND hCombo);
void OnMediaComboCloseUp(HWND hDlg);
void CALLBACK DdComboTipTimerProc(HWND hDlg, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);
// The tooltip window while a tip is shown, else null.
HWND MediaComboTipWindow();
void DdSetComboExtendedUI(HWND hDlg);
void DdTrackComboSelCursor(HWND hDlg, int nComboId);
