// Printer data of one printer as the DEVMODE code reads and writes it.
#pragma once
#include "plat/types.h"

// Printer data as the DEVMODE code sees it. get and set have the shape and results of
// GetPrinterDataW and SetPrinterDataW on one printer (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND,
// ERROR_MORE_DATA with the needed size ...); tests put a map behind them.
struct PrinterDataStore {
    void* ctx;
    DWORD (*get)(void* ctx, LPCWSTR pValueName, DWORD* pType, BYTE* pData, DWORD nSize, DWORD* pcbNeeded);
    DWORD (*set)(void* ctx, LPCWSTR pValueName, DWORD Type, const BYTE* pData, DWORD cbData);
};

// The printer data of an open printer, through the spooler's GetPrinterDataW and SetPrinterDataW.
PrinterDataStore PrinterDataOf(HANDLE hPrinter);

