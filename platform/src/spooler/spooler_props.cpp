// An application's property calls on a queue, answered by the queue's configuration library through its sheet
// functions as the spooler forwards them: without a prompt the document function alone, with one the common
// property sheet UI running that function.
#include "spooler.h"
#include "spooler_config.h"
#include "kernel/text.h"

#include "plat/modules.h"
#include "plat/user.h"
#include "plat/winddiui.h"

using namespace plat::spool;

namespace {

// The queue behind a handle, or behind the name the caller gives.
bool queue_of(HANDLE hPrinter, LPCWSTR pName, PrinterRec& r) {
    // The caller's name takes precedence; the handle is asked only when the name is null or empty.
    std::u16string name = pName ? plat::wstr(pName) : std::u16string();
    if (name.empty() && hPrinter) {
        DWORD cb = 0;
        // The first call passes no buffer and only learns the size needed. The string then serves
        // as raw storage for the structure and the text its pName points to, so the name has to be
        // copied out while buf is still alive.
        GetPrinterW(hPrinter, 1, nullptr, 0, &cb);
        std::string buf(cb, '\0');
        if (cb && GetPrinterW(hPrinter, 1, reinterpret_cast<LPBYTE>(buf.data()), cb, &cb))
            if (LPCWSTR n = reinterpret_cast<PRINTER_INFO_1W*>(buf.data())->pName) name = plat::wstr(n);
    }
    // With neither a name nor a usable handle the name stays empty, and the lookup fails without
    // consulting the stored queues.
    return !name.empty() && load_printer(name, r) == ERROR_SUCCESS;
}

// Gives null when the library lacks the export, so callers test the result before calling through
// it. The cast is unchecked: the name asked for has to be a function with the property sheet
// signature.
PFNPROPSHEETUI sheet_function(const PrinterRec& r, const char* name) {
    return reinterpret_cast<PFNPROPSHEETUI>(config::driver_export(r, name));
}

}  // namespace

PLAT_EXPORT LONG DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, DEVMODEW* pDevModeOutput,
                                     DEVMODEW* pDevModeInput, DWORD fMode) {
    // The -1 given to guarded matches the failure value used inside the lambda, so callers see a
    // single failure code.
    return guarded<LONG>(-1, [&]() -> LONG {
        PrinterRec r;
        if (!queue_of(hPrinter, pDeviceName, r)) {
            SetLastError(ERROR_INVALID_PRINTER_NAME);
            return -1;
        }
        const PFNPROPSHEETUI fn = sheet_function(r, "DrvDocumentPropertySheets");
        if (!fn) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return -1;
        }
        // The header and the name it points to live in this frame. They are valid for the sheet
        // function only until this call returns.
        DOCUMENTPROPERTYHEADER h{};
        h.cbSize = sizeof h;
        h.hPrinter = hPrinter;
        h.pszPrinterName = const_cast<LPWSTR>(r.name.c_str());
        h.pdmIn = pDevModeInput;
        h.pdmOut = pDevModeOutput;
        h.fMode = fMode;
        // Without DM_PROMPT the sheet function runs directly, with a null first argument because
        // there is no sheet to add pages to. Its own return value goes back unchanged, so it is
        // not limited to IDOK and IDCANCEL.
        if (!(fMode & DM_PROMPT))
            return fn(nullptr, reinterpret_cast<LPARAM>(&h));
        // Starting from cancel means that a UI which ends without storing a result is not taken
        // for an OK.
        DWORD result = CPSUI_CANCEL;
        if (CommonPropertySheetUIW(hWnd, fn, reinterpret_cast<LPARAM>(&h), &result) < 0) return -1;
        return result == CPSUI_OK ? IDOK : IDCANCEL;
    });
}

PLAT_EXPORT LONG AdvancedDocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName,
                                             DEVMODEW* pDevModeOutput, DEVMODEW* pDevModeInput) {
    // The three-way answer is folded into two: only IDOK gives 1, while both a cancel (IDCANCEL)
    // and a failure (-1) give 0.
    const LONG rc = DocumentPropertiesW(hWnd, hPrinter, pDeviceName, pDevModeOutput, pDevModeInput,
                                        DM_COPY | DM_PROMPT | DM_ADVANCED);
    return rc == IDOK ? 1 : 0;
}

PLAT_EXPORT BOOL PrinterPropertiesW(HWND hWnd, HANDLE hPrinter) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        PrinterRec r;
        // No name is passed, so the queue can come only from the handle, and a failed lookup is
        // therefore reported as a bad handle.
        if (!queue_of(hPrinter, nullptr, r)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        const PFNPROPSHEETUI fn = sheet_function(r, "DrvDevicePropertySheets");
        if (!fn) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return FALSE;
        }
        DEVICEPROPERTYHEADER h{};
        h.cbSize = sizeof h;
        h.hPrinter = hPrinter;
        h.pszPrinterName = const_cast<LPWSTR>(r.name.c_str());
        DWORD result = CPSUI_CANCEL;
        // TRUE needs both a UI that ran and a user who confirmed. A cancel gives FALSE as well,
        // without an error being set here.
        return CommonPropertySheetUIW(hWnd, fn, reinterpret_cast<LPARAM>(&h), &result) >= 0 && result == CPSUI_OK;
    });
}
