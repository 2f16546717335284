// The per-printer key material in printer data, through the spooler.
#include "common/cipher_setting.h"

#include "plat/error.h"
#include "plat/registry.h"
#include "plat/spooler.h"

// Moves one binary printer data value between the caller's buffer and the spooler; the read
// accepts only the REG_BINARY type that the write stores.
DWORD ReadPrinterKeyMaterial(HANDLE hPrinter, BYTE* pb, DWORD cb, DWORD* pcbRead) {
    DWORD type = 0, cbNeeded = 0;
    *pcbRead = 0;
    DWORD err = GetPrinterDataW(hPrinter, UI_KEY_MATERIAL_VALUE, &type, pb, cb, &cbNeeded);
    // On failure, such as a buffer too small, *pcbRead stays 0.
    if (err != ERROR_SUCCESS) return err;
    if (type != REG_BINARY) return ERROR_INVALID_DATA;
    *pcbRead = cbNeeded;
    return ERROR_SUCCESS;
}

DWORD WritePrinterKeyMaterial(HANDLE hPrinter, const BYTE* pb, DWORD cb) {
    return SetPrinterDataW(hPrinter, UI_KEY_MATERIAL_VALUE, REG_BINARY, const_cast<BYTE*>(pb), cb);
}
