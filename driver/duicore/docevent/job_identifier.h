// The job identifier (the first network adapter's address, or a fixed prefix and a random number, then the
// UTC time to the millisecond: 26 hexadecimal digits) and the job date, handed to the renderer at STARTDOC,
// and the print notification of the outside bidirectional library.
#pragma once
#include "plat/win.h"

// 26 characters and a zero; empty in a new process, kept until the next identifier is made.
extern char CurrentJobId[27];

// Makes the identifier, keeps it and sends it (0x30007). Always 1; a missing NetBIOS or clock makes none.
int MakeJobIdentifier(HANDLE hPrinter, HDC hdc);
// BdcSetNotifyPrint of VARNEL_N beside VARNEL_C with the identifier and the printer's name; 0 when anything
// is missing.
int NotifyPrintStart(HANDLE hPrinter);
// The local date as "%04d%02d%02d" and a zero (0x30011). Always 1.
int SendJobDate(HANDLE hPrinter, HDC hdc);

// "%02X" six times of the first adapter that answers; out holds 13 units.
BOOL GetAdapterAddressText(LPWSTR pszOut);
// Month, day, hour, minute, second ("%02X" each) and milliseconds ("%04X") of the UTC time; out holds 15.
BOOL GetTimeStampText(LPWSTR pszOut);
