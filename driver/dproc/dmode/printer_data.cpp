// Printer data through the spooler.
#include "dproc/dmode/printer_data.h"

#include "plat/spooler.h"

PrinterDataStore PrinterDataOf(HANDLE hPrinter) {
    return {hPrinter,
            [](void* ctx, LPCWSTR name, DWORD* pType, BYTE* pData, DWORD nSize, DWORD* pcbNeeded) -> DWORD {
                return GetPrinterDataW(static_cast<HANDLE>(ctx), name, pType, pData, nSize, pcbNeeded);
            },
            [](void* ctx, LPCWSTR name, DWORD Type, const BYTE* pData, DWORD cbData) -> DWORD {
                // The spooler only reads the data; its signature predates const.
                return SetPrinterDataW(static_cast<HANDLE>(ctx), name, Type, const_cast<BYTE*>(pData), cbData);
            }};
}
