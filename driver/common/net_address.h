// The search for the printer's network address from its port, shared by VARNEL_C and VARNEL_D, and the
// copy VARNEL_C keeps in the printer data for the times the port gives none. Answers are ANSI text; every
// source follows one size protocol over a caller's buffer of cbBuf bytes (VARNEL_C's own is NET_ADDRESS_CB).
#pragma once
#include <string>
#include <vector>

#include "plat/win.h"

#define NET_ADDRESS_CB 260   // 259 bytes of address and the terminator

// 1 with the address in buf and its size (terminator included) in *pcb; 1, the needed size and
// ERROR_INSUFFICIENT_BUFFER when it does not fit or there is no buffer; 0 without an address.
int GetPrinterNetAddressEx(HANDLE hPrinter, BOOL bUsePrinterData, char* buf, DWORD* pcb,
                           DWORD cbBuf = NET_ADDRESS_CB);
// VARNEL_U's entry: the search above with the printer-data fallback, into a buffer of
// NET_ADDRESS_UI_CB bytes; the handle is closed whatever the outcome.
#define NET_ADDRESS_UI_CB 64
int GetPrinterNetAddress(char* buf, DWORD* pcb, HANDLE hPrinter);
int StorePrinterIPAddress(LPCWSTR pszPrinter);
// A level of the printer's information in a buffer of its own; empty when it cannot be read.
std::vector<BYTE> PrinterInfo(HANDLE hPrinter, DWORD level);

int GetPrinterPortAddress(LPCWSTR pszServer, char* buf, DWORD* pcb, HANDLE hPrinter, int* pNetPort,
                          DWORD cbBuf = NET_ADDRESS_CB);
int IsNetAttachedPort(LPCWSTR pszPort, LPCWSTR pszServer);
int GetPortNetAddress(LPCWSTR pszServer, LPCWSTR pszPort, char* buf, DWORD* pcb, DWORD cbBuf = NET_ADDRESS_CB);
std::u16string BuildXcvPortName(LPCWSTR pszServer, LPCWSTR pszPort);
int GetXcvIPAddress(LPCWSTR pszXcvName, char* buf, DWORD* pcb, DWORD cbBuf = NET_ADDRESS_CB);
int GetWsdHostFromSwd(HANDLE hXcv, WCHAR* out, DWORD cch);
int GetWsdHostFromEnum(HANDLE hXcv, WCHAR* out, DWORD cch);
// The two registry lookups of a device id, as the Xcv channel names it.
int WsdHostFromSwdKey(LPCWSTR pszDeviceId, WCHAR* out, DWORD cch);
int WsdHostFromEnumKeys(LPCWSTR pszDeviceId, WCHAR* out, DWORD cch);
int GetHostFromUrl(LPCWSTR pszUrl, WCHAR* out, DWORD cch);
// The hand parser that GetHostFromUrl falls back to when the system's URL cracker is missing.
int ParseUrlHost(LPCWSTR pszUrl, WCHAR* out, DWORD cch);
int GetMonitorPortAddress(LPCWSTR pszPort, char* buf, DWORD* pcb, DWORD cbBuf = NET_ADDRESS_CB);
int GetIppUrlHost(LPCWSTR pszPort, char* buf, DWORD* pcb, DWORD cbBuf = NET_ADDRESS_CB);
int GetUncServerName(LPCWSTR pszPort, char* buf, DWORD* pcb, DWORD cbBuf = NET_ADDRESS_CB);
