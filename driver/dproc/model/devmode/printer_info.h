// Facts about a printer by query code, for the configuration library: names, folders, files,
// attributes and the user's DEVMODE of the printer.
#pragma once
#include "plat/win.h"

// The query codes the configuration library sends.
enum PrinterInfoCode : DWORD {
    PIC_DRIVER_NAME = 0,
    PIC_DRIVER_DIR_V3 = 1,
    PIC_DRIVER_DIR = 2,
    PIC_DRIVER_DIR_V3_B = 3,
    PIC_PRINT_PROCESSOR = 4,
    PIC_USER_DEVMODE = 10,
    PIC_DRIVER_NAME_B = 11,
    PIC_PORT_NAME = 12,
    PIC_ATTRIBUTES_L2 = 13,
    PIC_PRINTER_NAME = 14,
    PIC_ATTRIBUTES_L4 = 20,
    PIC_ATTRIBUTES_L5 = 30,
    PIC_DRIVER_DIR_V3_C = 100,
    PIC_HELP_FILE = 110,
    PIC_DATA_FILE = 111,
};

// The buffer is zero-filled for its whole length first; texts are cut to it with their terminator.
BOOL GetPrinterInfoByCode(HANDLE hPrinter, BYTE* pBuf, DWORD cbBuf, DWORD dwCode);
// The user's DEVMODE of the printer (per-user default, else the printer's), from the per-user cache
// when it holds it; min(cbBuf, its size) bytes are copied.
BOOL GetUserDevMode(HANDLE hPrinter, BYTE* pBuf, DWORD cbBuf, DWORD dwCode);

// Exports.
PLAT_EXPORT BOOL GetPrinterInfoDProc(HANDLE hPrinter, LPVOID pReserved, BYTE* pBuf, DWORD cbBuf, DWORD dwCode);
PLAT_EXPORT void ClearLevel9Cache();
