// The job settings a PDEV starts from: the printer's stored settings, a valid private block of the
// application in their place, the application's public fields merged under the model's rules, and the
// public fields written back from the private block.
#pragma once
#include "drender/core/job_dmode.h"

BOOL LoadPrinterDMode(DModeState* st, HANDLE printer, const WCHAR* printerName);
// cbApp: the bytes of the application's DEVMODE that may be read (dmSize + dmDriverExtra).
void MergeAppDMode(DModeState* st, const DEVMODEW* app, DWORD cbApp, HANDLE printer, const WCHAR* printerName);
void SyncPublicDMode(DModeState* st, const WCHAR* printerName);
LONG ComputeFitScale(const OEMDEV& oem);

// The settings-reset library and its export; tests point this at a stand-in (null restores the default).
void SetDModeResetLibraryForTest(const WCHAR* path);
// The settings library asked for the sizes of spooler forms.
void SetDModeUiLibraryForTest(const WCHAR* path);
