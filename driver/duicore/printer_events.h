// The spooler's news of a printer's life: its installation (the one-time set-up), a client's cache refresh
// and a driver upgrade, and the companion files of models that support the maker's driver API.
#pragma once
#include "plat/win.h"

struct DModeState;

PLAT_EXPORT BOOL DrvPrinterEvent(LPWSTR pPrinterName, INT iDriverEvent, DWORD dwFlags, LPARAM lParam);
PLAT_EXPORT int _UduPrinterEventInitialize(LPCWSTR pszPrinter);
PLAT_EXPORT BOOL DrvUpgradePrinter(DWORD dwLevel, LPBYTE pDriverUpgradeInfo);

int IsPrinterInitialized(LPCWSTR pszPrinter);
int SetPrinterInitialized(LPCWSTR pszPrinter);
void InitPrinterDeviceInfo(HANDLE hPrinter, LPCWSTR pszPrinter, DModeState* st);

enum CompanionFolder { CF_SYSTEM, CF_WINDOWS, CF_SYSTEM32 };
void CopyCompanionFiles();
int CopyCompanionFile(HMODULE hModule, LPCWSTR pszSource, CompanionFolder folder, LPCWSTR pszDest);
int CopyFileIfNewer(LPCWSTR pszSource, LPCWSTR pszDest);
