// What the spooler hands a printer's configuration library: DEVMODE conversion modes, printer events and
// the header of a document-properties request without a sheet.
#pragma once
#include "plat/compstui.h"
#include "plat/spooler.h"

// DrvConvertDevMode modes.
#define CDM_CONVERT 0x01
#define CDM_CONVERT351 0x02
#define CDM_DRIVER_DEFAULT 0x04

// DrvPrinterEvent event codes.
#define PRINTER_EVENT_ADD_CONNECTION 1
#define PRINTER_EVENT_DELETE_CONNECTION 2
#define PRINTER_EVENT_INITIALIZE 3
#define PRINTER_EVENT_DELETE 4
#define PRINTER_EVENT_CACHE_REFRESH 5
#define PRINTER_EVENT_ATTRIBUTES_CHANGED 6
#define PRINTER_EVENT_CONFIGURATION_CHANGE 7

// The fMode bits and the document-properties header are the common property sheet's.

// What the queue's configuration library answers for one capability (its DrvDeviceCapabilities); -1 when the
// queue or the library cannot answer.
PLAT_EXPORT int DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput,
                                    const DEVMODEW* pDevMode);

// What the spooler asks a configuration library before it lets a scheduled job print.
struct DEVQUERYPRINT_INFO {
    WORD cbSize;
    WORD Level;
    HANDLE hPrinter;
    DEVMODEW* pDevMode;
    LPWSTR pszErrorStr;
    DWORD cchErrorStr;
    DWORD cchNeeded;
};
static_assert(sizeof(DEVQUERYPRINT_INFO) == 40);

// An application's property calls on a queue, answered by the queue's configuration library. DocumentPropertiesW:
// fMode 0 the DEVMODE size; without DM_PROMPT the library's answer without a sheet; with it IDOK or IDCANCEL
// after the sheet, -1 when the queue, its library or the sheet cannot be had.
PLAT_EXPORT LONG DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, DEVMODEW* pDevModeOutput,
                                     DEVMODEW* pDevModeInput, DWORD fMode);
// The advanced document sheet; 1 after OK, 0 otherwise.
PLAT_EXPORT LONG AdvancedDocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName,
                                             DEVMODEW* pDevModeOutput, DEVMODEW* pDevModeInput);
// The queue's property sheet; TRUE after OK.
PLAT_EXPORT BOOL PrinterPropertiesW(HWND hWnd, HANDLE hPrinter);
