// The printer's device block as the settings-tool exports read and write it: the chunked store of the
// DEVMODE code, with the settings tool's status codes.
#include <cstring>

#include "dproc/exports/settingstool/sprinst_common.h"

// Turns the result of the chunk read into a settings-tool status and hands the Windows error out
// through pError, which may be null. A null block fails while *pError stays ERROR_SUCCESS, so the
// error alone does not prove success.
LONG ReadDeviceBlockData(HANDLE hPrinter, DevDMode* pBlock, DWORD* pError) {
    if (pError) *pError = ERROR_SUCCESS;
    if (!pBlock) return SPRINST_NO_DEVOPTION;
    std::memset(pBlock, 0, sizeof *pBlock);
    const DWORD err = ReadDevDModeChunks(PrinterDataOf(hPrinter), pBlock);
    if (err == ERROR_SUCCESS) return SPRINST_OK;
    if (pError) *pError = err;
    return SPRINST_NO_DEVOPTION;
}

// Delivers the option part of the stored block. On failure pOption is left untouched.
LONG GetStoredDevOption(HANDLE hPrinter, DevOption* pOption) {
    if (!pOption) return SPRINST_NO_DEVOPTION;
    sprinst::Global<DevDMode> block;   // 16 KB, kept off the caller's stack
    block.p = static_cast<DevDMode*>(GlobalAlloc(GPTR, sizeof(DevDMode)));
    if (!block.p) return SPRINST_NO_DEVOPTION;
    DWORD err = ERROR_SUCCESS;
    if (ReadDeviceBlockData(hPrinter, block.p, &err) == SPRINST_OK) {
        std::memcpy(pOption, &block.p->Option, sizeof *pOption);
        return SPRINST_OK;
    }
    // Only a block that was not found is replaced by the built-in default and reported as success.
    // Other errors are passed on as failure, so that an unreadable block is not mistaken for one
    // never stored.
    if (err != ERROR_FILE_NOT_FOUND) return SPRINST_NO_DEVOPTION;
    std::memcpy(pOption, &BuiltInDefaultDevOption, sizeof *pOption);
    return SPRINST_OK;
}

LONG WriteDeviceBlockData(HANDLE hPrinter, const DevDMode* pBlock) {
    if (!pBlock) return SPRINST_DEVOPTION_NOT_STORED;
    return WriteDevDModeChunks(PrinterDataOf(hPrinter), pBlock) == ERROR_SUCCESS ? SPRINST_OK
                                                                                 : SPRINST_DEVOPTION_NOT_STORED;
}

// Reads the whole block, replaces its option part and writes everything back, which preserves the
// other parts. Unlike GetStoredDevOption it does not fall back on the default: without a readable
// block nothing is written.
LONG StoreDevOption(HANDLE hPrinter, const DevOption* pOption) {
    if (!pOption) return SPRINST_DEVOPTION_NOT_STORED;
    sprinst::Global<DevDMode> block;
    block.p = static_cast<DevDMode*>(GlobalAlloc(GPTR, sizeof(DevDMode)));
    DWORD err = ERROR_SUCCESS;
    if (!block.p || ReadDeviceBlockData(hPrinter, block.p, &err) != SPRINST_OK) return SPRINST_DEVOPTION_NOT_STORED;
    std::memcpy(&block.p->Option, pOption, sizeof block.p->Option);
    return WriteDeviceBlockData(hPrinter, block.p);
}
