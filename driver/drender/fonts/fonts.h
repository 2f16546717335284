// What the PDEV's life asks of the text and font code: the device-information set-up and the device-font table.
#pragma once
#include "drender/core/pdev.h"

// Names, page geometry, band parameters, default fonts, font modules, palette and colour tables of a new PDEV.
int InitPDEVDevInfo(XlPDEV* pdev, const DModeState* state, HANDLE hPrinter, const WCHAR* printerName,
                    const WCHAR* logAddress);
void LoadDeviceFontTable(XlPDEV* pdev);
void FreeDeviceFontTable(XlPDEV* pdev);
// GDI mix code 1-16 to its ternary raster operation; -1 for any other code.
LONG MixToRop3(ULONG mix);
