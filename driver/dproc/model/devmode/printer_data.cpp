// Printer data through the spooler, and the stored default blocks read from it.
#include "common/printer_data.h"

#include <cstring>
#include <memory>
#include <new>

#include "dproc/model/devmode/builtin_defaults.h"
#include "common/driver_dmode.h"
#include "plat/error.h"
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

bool LoadStoredOEMDev(const PrinterDataStore& store, LPCWSTR pszValueName, OEMDEV* pBlk) {
    if (!pBlk) return false;
    bool used = false;
    if (store.get && pszValueName) {
        // Read aside: a value of the wrong length must not leave part of itself in the block.
        std::unique_ptr<OEMDEV> tmp(new (std::nothrow) OEMDEV);
        DWORD type = 0, needed = 0;
        if (tmp && store.get(store.ctx, pszValueName, &type, reinterpret_cast<BYTE*>(tmp.get()), sizeof *tmp,
                             &needed) == ERROR_SUCCESS && needed == sizeof *tmp) {
            std::memcpy(pBlk, tmp.get(), sizeof *pBlk);
            used = true;
        }
    }
    if (!used) std::memcpy(pBlk, &BuiltInDefaultOEMDev, sizeof *pBlk);
    ClearOEMDevPlainSecrets(pBlk);
    return used;
}
