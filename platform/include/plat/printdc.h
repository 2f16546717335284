// Printer device contexts: a DC on an installed queue, whose documents and pages reach the
// queue's graphics library through its DDI entries, and whose configuration library hears of
// each document event through DrvDocumentEvent.
#pragma once
#include "plat/types.h"
#include "plat/error.h"

struct DOCINFOW {
    int cbSize;
    LPCWSTR lpszDocName;
    LPCWSTR lpszOutput;     // a file to print to instead of the queue's port; NULL for the port
    LPCWSTR lpszDatatype;   // NULL: "RAW"
    DWORD fwType;
};
static_assert(sizeof(DOCINFOW) == 40);

// Results of StartPage/EndPage/EndDoc/AbortDoc beside 0 (failure) and positive values.
#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)

// Escapes GDI itself knows.
#define QUERYESCSUPPORT 8

// Document events (iEsc of DrvDocumentEvent).
#define DOCUMENTEVENT_FIRST 1
#define DOCUMENTEVENT_CREATEDCPRE 1
#define DOCUMENTEVENT_CREATEDCPOST 2
#define DOCUMENTEVENT_RESETDCPRE 3
#define DOCUMENTEVENT_RESETDCPOST 4
#define DOCUMENTEVENT_STARTDOC 5
#define DOCUMENTEVENT_STARTDOCPRE 5
#define DOCUMENTEVENT_STARTPAGE 6
#define DOCUMENTEVENT_ENDPAGE 7
#define DOCUMENTEVENT_ENDDOC 8
#define DOCUMENTEVENT_ENDDOCPRE 8
#define DOCUMENTEVENT_ABORTDOC 9
#define DOCUMENTEVENT_DELETEDC 10
#define DOCUMENTEVENT_ESCAPE 11
#define DOCUMENTEVENT_ENDDOCPOST 12
#define DOCUMENTEVENT_STARTDOCPOST 13
#define DOCUMENTEVENT_QUERYFILTER 14
#define DOCUMENTEVENT_LAST 15

#define DOCUMENTEVENT_SUCCESS 1
#define DOCUMENTEVENT_UNSUPPORTED 0
#define DOCUMENTEVENT_FAILURE (-1)

// pvIn of CREATEDCPRE.
struct DOCEVENT_CREATEDCPRE {
    LPWSTR pszDriver;
    LPWSTR pszDevice;
    DEVMODEW* pdm;
    BOOL bIC;
};
static_assert(sizeof(DOCEVENT_CREATEDCPRE) == 32);

// pvIn of ESCAPE: the escape the application made.
struct DOCEVENT_ESCAPE {
    int iEscape;
    int cjInput;
    PVOID pvInData;
};
static_assert(sizeof(DOCEVENT_ESCAPE) == 16);

// The configuration library's entry.
typedef int (*PFN_DrvDocumentEvent)(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut);

// A host's view of the traffic of its printer DCs: each document event as the configuration library is
// told of it (before its answer), and each escape with the driver's answer. NULL stops the view.
#define PLAT_DCTRACE_EVENT 0
#define PLAT_DCTRACE_ESCAPE 1
typedef void (*PFN_PlatPrinterDcTrace)(void* pv, int kind, int code, ULONG cbIn, ULONG cbOut, int result);
PLAT_EXPORT void PlatSetPrinterDcTrace(PFN_PlatPrinterDcTrace pfn, void* pv);

// pszDevice names the queue; pszDriver and pszPort are taken from the queue whatever they say.
// A NULL DEVMODE leaves the driver its own defaults.
PLAT_EXPORT HDC CreateDCW(LPCWSTR pszDriver, LPCWSTR pszDevice, LPCWSTR pszPort, const DEVMODEW* pdm);
// A new DEVMODE for the pages that follow; only between pages. Returns hdc, NULL on failure.
PLAT_EXPORT HDC ResetDCW(HDC hdc, const DEVMODEW* lpdm);
// The spooler's job identifier (positive), or SP_ERROR.
PLAT_EXPORT int StartDocW(HDC hdc, const DOCINFOW* lpdi);
PLAT_EXPORT int StartPage(HDC hdc);
PLAT_EXPORT int EndPage(HDC hdc);
PLAT_EXPORT int EndDoc(HDC hdc);
PLAT_EXPORT int AbortDoc(HDC hdc);
// The driver's answer; 0 when it does not take the escape, -1 on failure.
PLAT_EXPORT int ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData);
PLAT_EXPORT int Escape(HDC hdc, int iEscape, int cjIn, LPCSTR pvIn, LPVOID pvOut);
