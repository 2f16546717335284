// The host's way into one dialog of the pages: a document sheet made for a printer from a driver
// DEVMODE, on whose page context the named dialog procedure runs as its opening page runs it.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

// Called once the dialog has handled WM_INITDIALOG, with the dialog window: the host sets up what it
// plays in the dialog from its final caption.
typedef void (*HOSTDLGINITPROC)(HWND hDlg, void* pv);

// The page that opens a dialog, as the host plays it: its id (hints, checks, VARNEL_D's hook) and the
// template its sheet shows it with (the context's), and what leaving it with OK sets from the block.
// {0, 0}: a dialog of a job, which no page opens.
struct HostPage {
    LONG nPageId;
    LONG nTemplateId;
    void (*pfnLeave)(PageContext ctx) = nullptr;
};

// One opening of a dialog as the host runs it: the stand-in for the opening page (its window data is the
// context; null on a sheet without one), what the opener kept before the dialog, and its result.
struct HostOpening;

// One opener of a dialog: the page that opens it and what that page's handler does around it, the very
// steps the handler runs. pszArg is the ARG of --dialog NAME:ARG that picks this opener ("" the one
// taken without an ARG); a dialog with several openers has a row for each. pfnBefore runs before the
// dialog opens (FALSE: it cannot open), pfnAfter once it closed, whatever its result; pfnRelease frees
// what pfnBefore made, also after pfnBefore failed. pszProc, when given, names the procedure: the one of
// a template that several procedures serve, or with nTemplateId 0 every template the procedure serves.
struct HostOpenerRow {
    int nTemplateId;
    const char* pszArg;
    HostPage page;
    BOOL (*pfnBefore)(HostOpening& o) = nullptr;
    void (*pfnAfter)(HostOpening& o) = nullptr;
    void (*pfnRelease)(HostOpening& o) = nullptr;
    const char* pszProc = nullptr;
};
struct DialogProcRow;
// The opener the argument picks (empty or null: the one without an ARG); null when none has that ARG.
const HostOpenerRow* FindHostOpener(const DialogProcRow& row, LPCWSTR pszArg);

// A dialog the host cannot open on its own sheet: one that works on what another dialog hands it, or that
// a model of this kind never shows. pfnApplies null: on every model. The text says how a user reaches it.
// pszProc, when given, names the one procedure of a template that several procedures serve.
struct HostReachRow {
    int nTemplateId;
    BOOL (*pfnApplies)();
    const char* pszReach;
    const char* pszProc = nullptr;
};
struct DialogProcRow;
const HostReachRow* FindHostReach(const DialogProcRow& row);

// A document sheet of the printing preferences, or the printer's own sheet, as VARNEL_C makes one, as
// far as the pages and dialogs read it; HeapFree of the process heap frees it. Null without memory.
struct DriverDMode;
SheetState* MakeHostSheet(HANDLE hPrinter, const DriverDMode& dm, bool bPrinterSheet);

// Opens the dialog of procedure pszProc on a sheet made for hPrinter from pdm (cbDm bytes holding a
// whole driver DEVMODE). The preview is frozen around the dialog as the pages do. On IDOK the sheet's
// working DEVMODE, sealed, goes back into pdm. Returns the dialog's result, or -1 with the last error:
// ERROR_NOT_FOUND for a name without a dialog, ERROR_INVALID_PARAMETER for a DEVMODE that is not
// whole or an argument the opener refuses, ERROR_NOT_SUPPORTED for a dialog reached only another way
// (HostDialogReach says which), ERROR_NOT_ENOUGH_MEMORY.
PLAT_EXPORT INT_PTR HostOpenNamedDialog(HANDLE hPrinter, LPCSTR pszProc, LPCWSTR pszArg, DEVMODEW* pdm, DWORD cbDm,
                                        HOSTDLGINITPROC pfnInit, void* pv);
// The same on the printer's own sheet (its Configure and Settings pages): the device block comes from the
// printer and, on IDOK, goes back to it as the sheet's apply stores it; pdm carries the printer's DEVMODE.
PLAT_EXPORT INT_PTR HostOpenNamedPrinterDialog(HANDLE hPrinter, LPCSTR pszProc, LPCWSTR pszArg, DEVMODEW* pdm,
                                               DWORD cbDm, HOSTDLGINITPROC pfnInit, void* pv);
// Dialog i of those built, in template order: its procedure's name (cut to cch and terminated) and
// template. FALSE past the last.
PLAT_EXPORT BOOL HostDialogName(DWORD i, LPSTR pszName, DWORD cch, LPDWORD pdwTemplate);
// How a user reaches the dialog that the request names (as HostOpenNamedDialog takes it) when the host
// cannot open it on this model (cut to cch and terminated); FALSE when it opens directly or has no row.
PLAT_EXPORT BOOL HostDialogReach(LPCSTR pszProc, LPCWSTR pszArg, LPSTR pszText, DWORD cch);
// The same for the sheet asked for (bPrinterSheet: the printer's own sheet): also names the sheet of a
// dialog that only the other sheet opens.
PLAT_EXPORT BOOL HostDialogReachOnSheet(LPCSTR pszProc, LPCWSTR pszArg, BOOL bPrinterSheet, LPSTR pszText, DWORD cch);
