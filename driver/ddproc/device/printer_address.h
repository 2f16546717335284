// The printer's network address for VARNEL_U's printer-connection code: the address typed on the Acquisition
// Setting dialog, or the one found from the printer's port.
#pragma once
#include "common/devdmode.h"
#include "plat/win.h"

// The port search over an open printer, the printer data's copy included; the port routes' protocol
// (TRUE with ERROR_INSUFFICIENT_BUFFER when it does not fit) as the shared search gives it.
BOOL GetPortIPAddress(HANDLE hPrinter, char* pszAddress, DWORD cbAddress, DWORD* pcbNeeded);

// TRUE with the address (ANSI) in the buffer. FALSE for no block, no address, or a buffer too small; the
// last with the needed size (bytes with the terminator) and ERROR_INSUFFICIENT_BUFFER, whichever route found it.
PLAT_EXPORT BOOL DDProc_GetPrinterIPAddress(LPCWSTR pszPrinter, const DevOption* pOption, char* pszAddress,
                                            DWORD cbAddress, DWORD* pcbNeeded);
