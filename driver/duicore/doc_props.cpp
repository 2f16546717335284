// The printer interface's property and query entry points: an application's DocumentProperties,
// AdvancedDocumentProperties and PrinterProperties as the spooler forwards them, and the fixed answers.
#include <cstring>

#include "duicore/dmode_state.h"
#include "duicore/prop_sheets.h"
#include "duicore/ui_library.h"

// Loads compstui.dll for this one call and frees it only after the sheet has returned, as the code
// being run lives in it. -1 stands for a missing library or entry point; otherwise the sheet's own
// code is passed on.
LONG RunCommonPropertySheet(HWND hWnd, PFNPROPSHEETUI fn, LPARAM lParam, DWORD* pResult) {
    const HMODULE lib = LoadSystemLibrary(u"compstui.dll");
    if (!lib)
        return -1;
    using Run = LONG (*)(HWND, PFNPROPSHEETUI, LPARAM, DWORD*);
    const auto run = reinterpret_cast<Run>(GetProcAddress(lib, "CommonPropertySheetUIW"));
    const LONG rc = run ? run(hWnd, fn, lParam, pResult) : -1;
    FreeLibrary(lib);
    return rc;
}

LONG DocumentPropertiesCore(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, DEVMODEW* pdmOut, DEVMODEW* pdmIn,
                            DWORD fMode) {
    if (fMode == 0)
        return DRIVER_DMODE_SIZE;
    // A copy needs somewhere to go and a change needs something to start from; a mode with neither
    // flag passes even with both pointers null.
    if (((fMode & DM_COPY) && !pdmOut) || ((fMode & DM_MODIFY) && !pdmIn)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    DOCUMENTPROPERTYHEADER h{};
    h.cbSize = sizeof h;
    h.hPrinter = hPrinter;
    h.pszPrinterName = pDeviceName;
    h.pdmIn = pdmIn;
    h.pdmOut = pdmOut;
    h.fMode = fMode;
    if (fMode & DM_PROMPT) {
        DWORD result = 0;
        const LONG rc = RunCommonPropertySheet(hWnd, DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&h), &result);
        return rc < 0 ? -1 : LONG(result);
    }
    // ApplyDocPropsNoUI returns this size when pdmOut is null, which can still happen here, for
    // instance with DM_MODIFY alone.
    h.cbOut = DRIVER_DMODE_SIZE;
    return ApplyDocPropsNoUI(&h);
}

PLAT_EXPORT LONG DrvDocumentProperties(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, DEVMODEW* pdmOut,
                                       DEVMODEW* pdmIn, DWORD fMode) {
    return DocumentPropertiesCore(hWnd, hPrinter, pDeviceName, pdmOut, pdmIn, fMode);
}

PLAT_EXPORT LONG DrvAdvancedDocumentProperties(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, DEVMODEW* pdmOut,
                                               DEVMODEW* pdmIn) {
    // DM_COPY in the fixed mode makes pdmOut compulsory: a null one gives -1.
    return DocumentPropertiesCore(hWnd, hPrinter, pDeviceName, pdmOut, pdmIn, DM_COPY | DM_PROMPT | DM_ADVANCED);
}

PLAT_EXPORT BOOL PrinterProperties(HWND hWnd, HANDLE hPrinter) {
    DEVICEPROPERTYHEADER h{};
    h.cbSize = sizeof h;
    h.hPrinter = hPrinter;
    // Whether the caller may change the printer is found by trying to.
    DWORD one = 1;
    // A successful probe leaves the value 1 stored under "Permission"; a refusal does not stop the
    // sheet, it only sets a flag in the header the sheet gets.
    if (SetPrinterDataW(hPrinter, u"Permission", REG_DWORD, reinterpret_cast<LPBYTE>(&one), 4) != ERROR_SUCCESS)
        h.Flags |= DPS_NOPERMISSION;
    DWORD result = 0;
    RunCommonPropertySheet(hWnd, DrvDevicePropertySheets, reinterpret_cast<LPARAM>(&h), &result);
    // result starts at 0, so a sheet that could not be run gives FALSE, as does a negative answer,
    // which only the signed cast reveals.
    return LONG(result) > 0;
}

PLAT_EXPORT BOOL DevQueryPrint(HANDLE, DEVMODEW*, DWORD* pResId) {
    if (pResId)
        *pResId = 0;
    return TRUE;
}

PLAT_EXPORT BOOL DevQueryPrintEx(DEVQUERYPRINT_INFO*) { return TRUE; }

PLAT_EXPORT BOOL DrvQueryColorProfile(HANDLE, DEVMODEW*, ULONG, void*, ULONG*, FLONG*) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
