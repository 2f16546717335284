// VARNEL_C's document events: what each event of a print job does in the application's process, in a fixed
// order, and how a cancel of STARTDOC reaches the spooler at STARTDOCPOST.
#pragma once
#include "plat/win.h"

// Dispatches on the low 16 bits of iEsc: RESETDCPOST, STARTDOC, STARTPAGE, ENDPAGE, ENDDOC, DELETEDC and
// STARTDOCPOST; every other event does nothing. Only STARTDOCPOST reads pvIn (the spooler's job id).
int HandleDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut);
// The export GDI calls at every event: the handler's work, and DOCUMENTEVENT_SUCCESS whatever it gives.
PLAT_EXPORT int DrvDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut);

// SetJobW(JOB_CONTROL_CANCEL) on a handle of its own to the printer of hPrinter.
void CancelSpoolJob(HANDLE hPrinter, DWORD nJobId);
// The printer has no key under the local machine's printers (a connection to another computer's printer).
BOOL IsPrinterNotInstalledLocally(HANDLE hPrinter);
// The job was sent by another computer than the printer's server.
BOOL IsJobFromOtherMachine(HANDLE hPrinter, HDC hdc);
// The job creates an overlay form: it shows no pop-up at STARTDOC. False without a job record.
BOOL IsFormCreationJob(HDC hdc);
