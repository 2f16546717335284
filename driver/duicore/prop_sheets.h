// VARNEL_C's sheet functions for the common property sheet UI, and the older property and query entry
// points of the printer interface that lead to them.
#pragma once
#include "plat/win.h"
#include "plat/winddiui.h"

#define WM_DEVMODECHANGE_MSG 0x001B   // the system's WM_DEVMODECHANGE

PLAT_EXPORT LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO* pInfo, LPARAM lParam);
PLAT_EXPORT LONG DrvDevicePropertySheets(PROPSHEETUI_INFO* pInfo, LPARAM lParam);

PLAT_EXPORT LONG DrvDocumentProperties(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, DEVMODEW* pdmOut,
                                       DEVMODEW* pdmIn, DWORD fMode);
PLAT_EXPORT LONG DrvAdvancedDocumentProperties(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, DEVMODEW* pdmOut,
                                               DEVMODEW* pdmIn);
PLAT_EXPORT BOOL PrinterProperties(HWND hWnd, HANDLE hPrinter);
PLAT_EXPORT BOOL DevQueryPrint(HANDLE hPrinter, DEVMODEW* pdm, DWORD* pResId);
PLAT_EXPORT BOOL DevQueryPrintEx(DEVQUERYPRINT_INFO* pInfo);
PLAT_EXPORT BOOL DrvQueryColorProfile(HANDLE hPrinter, DEVMODEW* pdm, ULONG ulQueryMode, void* pvProfileData,
                                      ULONG* pcbProfileData, FLONG* pflProfileData);

LONG DocumentPropertiesCore(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, DEVMODEW* pdmOut, DEVMODEW* pdmIn,
                            DWORD fMode);
// The LONG of CommonPropertySheetUIW; -1 when the sheet UI cannot be reached, *pResult then untouched.
LONG RunCommonPropertySheet(HWND hWnd, PFNPROPSHEETUI fn, LPARAM lParam, DWORD* pResult);
