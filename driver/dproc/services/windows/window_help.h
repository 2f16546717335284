// Showing and focusing controls, the driver's help, context-menu targets, owner-drawn items and a
// few conversions that every page and dialog uses.
#pragma once
#include "dproc/model/options/control_availability.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/gdi_draw.h"
#include "plat/win.h"

void FocusDlgItem(HWND hDlg, int nCtrlId);
void ShowDlgItem(HWND hDlg, int nCtrlId, BOOL bOn);
void ShowWnd(HWND hWnd, BOOL bOn);
void CentreWindowOnDesktop(HWND hWnd);
// Puts the track bar at 0 and centres the label over its thumb, without repainting the label.
void CenterLabelOnSliderZero(HWND hDlg, int nSliderId, int nLabelId);
int GetListViewColumnCount(HWND hList);

// VARNEL__.HLP before Windows Vista (when it can be opened), else VARNEL__.CHM with HTML Help, which
// only takes a context id.
void ShowDriverHelp(HWND hWnd, UINT uCommand, ULONG_PTR dwData);

BOOL IsContextMenuOnCtrls(HWND hDlg, HWND hClicked, LPARAM lParamPoint, const int* pIds);
HWND GetContextMenuTarget(HWND hPage, HWND hClicked, LPARAM lParamPoint);

BOOL Cp1252ToUtf8(int cbSource, char* pszOut, int cbOut, const char* pSource);
HPALETTE CreateDibPalette(const BITMAPINFOHEADER* pHeader);
BOOL ShellOpenFile(HWND hOwner, LPCWSTR pszTarget);

// The Help button of a page or dialog: the text-fit check when its test mode is on, else the help
// of the context id.
struct ClipTestItem;
void OnDriverHelpButton(HWND hDlg, HANDLE hPrinter, LPCWSTR pszName, const ClipTestItem* pItems, DWORD dwHelpId);
