// The printer's stored SNMP read community (cipher bytes, never deciphered here).
#pragma once
#include "plat/win.h"

inline constexpr DWORD kSnmpCommunityBytes = 82;

// Printer data "SNMPReadCommunityName" into an 82-byte buffer: TRUE and its byte count, or FALSE
// (no handle, no value, or a value longer than the buffer) with the buffer zero and *pcb 0.
BOOL ReadSnmpCommunityName(HANDLE hPrinter, BYTE* pBuf, DWORD* pcb);
