// Port checks before a device query, and the query of the installed options and the trays'
// paper through VARNEL_D, with the answers kept in the device-option block.
#pragma once
#include "dproc/services/device/device_answers.h"
#include "common/ui_device_model.h"
#include "plat/win.h"

enum AddressResult : DWORD {
    ADDR_OK = 0, ADDR_BAD_ARGUMENT = 1, ADDR_NO_EXPORT = 2, ADDR_NO_PRINTER = 3, ADDR_NONE = 4,
    ADDR_USB_NO_BIDI = 5, ADDR_USB_OFFLINE = 6, ADDR_USB_PAUSED = 7, ADDR_USB_BUSY = 8,
};
enum AcquireResult : DWORD {
    ACQ_OK = 0, ACQ_BAD_ARGUMENT = 1, ACQ_NO_EXPORT = 2, ACQ_NO_PRINTER = 3, ACQ_NOT_DONE = 9,
    ACQ_NO_BIDI_LIB = 10, ACQ_NO_ANSWER = 11, ACQ_NO_MEMORY = 12, ACQ_USB_OPTIONS = 13, ACQ_USB_TRAYS = 14,
};

#define DEV_ADDRESS_CB 64
#define DMBIN_AUTO_SOURCE 7   // automatic selection: never asked for

BOOL IsUsbPrinterPort(LPCWSTR pszPort);
BOOL IsUsbAttachedPrinter(HANDLE hPrinter);
BOOL GetPrinterQueueState(HANDLE hPrinter, DWORD* pdwStatus, DWORD* pdwAttributes, BOOL* pbJobsQueued);

DWORD GetPrinterIPAddressDProc(BOOL bCheckUsb, HMODULE hDDProc, LPCWSTR pszPrinter, const DevOption* pDevOption,
                               BOOL* pbUsb, char szAddress[DEV_ADDRESS_CB]);

struct AcquireRequest {
    DWORD dwGroups;                // request-group bits, passed on unchanged
    BOOL  bQuery;                  // passed on unchanged
    BOOL  bUsb;
    const char* pszAddress;
    HMODULE hDDProc;
    LPCWSTR pszPrinter;
    BOOL  bAskOptions;
    BOOL  bAskTrays;
    const char* pszCommunity;
    DeviceWaitParams* pWait;       // or null
};
DWORD AcquireDevOptionsDProc(const AcquireRequest& req, DevOption* pDevOption, BOOL* pbOptionsChanged,
                             BOOL* pbTraysChanged);

// The value of the first item whose key equals the keyword (case ignored); 0 for an empty keyword
// or none found, *pValue then untouched.
BOOL FindOptionItemValue(const OptionItem* pFirst, LPCSTR pszKeyword, LONG* pValue);

// The answers mapped onto the working block: options (steps of choice indexes) and the first 18
// filled tray rows. Kept apart so that arbitrary answers can be fed to it.
void ApplyOptionAnswers(const OptionAnswer* pRows, DWORD cRows, DevOption* pWork, BOOL* pbChanged);
void ApplyTrayAnswers(const TrayAnswer* pRows, DWORD cRows, DevOption* pWork, BOOL* pbChanged);
