// The one byte sink of the print job and the small spool buffer in front of WritePrinter.
#pragma once
#include "drender/core/pdev.h"

// Every byte of the job, PJL and PCL XL alike, leaves through here.
BOOL XlWriteBytes(XlPDEV* pdev, const void* pv, DWORD cb);
BOOL WriteSpool(XlPDEV* pdev, const void* pv, DWORD cb);
BOOL FlushSpool(XlPDEV* pdev);

// The spooler call the buffer drains into; tests put a recorder in its place (null restores WritePrinter).
using SpoolWriter = BOOL (*)(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
void SetSpoolWriterForTest(SpoolWriter writer);

// Where the buffered bytes begin inside the spool region; the bytes before it are never written.
inline constexpr DWORD kSpoolLead = 1024;
