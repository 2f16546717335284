// The built-in watermarks a printer gets when it is installed.
#pragma once
#include "plat/win.h"

// The rows in use of the factory table into the printer's public store (see RegisterWatermarks).
void RegisterDefaultWatermarks(HANDLE hPrinter);

// VARNEL_C calls the wide form with the queue's name when the spooler initialises the printer. 0 when the
// printer cannot be opened, else the result of closing it.
PLAT_EXPORT BOOL Prc_RegDefWMarkW(LPCWSTR pszPrinter);
PLAT_EXPORT BOOL Prc_RegDefWMarkA(LPCSTR pszPrinter);
