// Test hook of the spooler for this process: each SetPrinterW call on a valid handle is reported with the
// printer's name, the level, the information block and the command before it is carried out. A null function
// ends the reports.
#pragma once
#include "plat/types.h"

typedef void (*PFN_PlatSetPrinterTrace)(void* pv, LPCWSTR pPrinterName, DWORD Level, const BYTE* pPrinter,
                                        DWORD Command);
PLAT_EXPORT void PlatSetSetPrinterTrace(PFN_PlatSetPrinterTrace pfn, void* pv);
