// Built-in device block, its reset, and its storage in sixteen printer-data chunks.
#include "common/devdmode.h"

#include <cstring>

#include "common/devblock_chunks.h"
#include "plat/error.h"

namespace {

// The device's colour description, chromaticities in 1/10,000.
constexpr COLORINFO kDeviceColorInfo = {
    {6810, 3050, 0},      // Red
    {2260, 6550, 0},      // Green
    {1810, 500, 0},       // Blue
    {2000, 2450, 65534},  // Cyan: Y really is 65,534, as the device reports it
    {5210, 2100, 0},      // Magenta
    {4750, 5100, 0},      // Yellow
    {3324, 3474, 10000},  // AlignmentWhite
    10000, 10000, 10000,  // RedGamma, GreenGamma, BlueGamma
    1422, 952,            // MagentaInCyanDye, YellowInCyanDye
    787, 495,             // CyanInMagentaDye, YellowInMagentaDye
    324, 248,             // CyanInYellowDye, MagentaInYellowDye
};

}  // namespace

// Constant-initialised, so it already holds its values when run-time initialisers start, and a
// reset made from one of them finds it filled. It is not const: a write to it changes what each
// later reset hands out.
constinit DevOption BuiltInDefaultDevOption = MakeCompiledDevOption();

void ResetDevOptionImage(DevOption* pdo) {
    if (pdo) std::memcpy(pdo, &BuiltInDefaultDevOption, sizeof *pdo);
}

void ResetDevDModeImage(DevDMode* pdd) {
    if (!pdd) return;
    // Zeroing comes first because the fields not set below, dwChunkSeal and the reserved bytes
    // among them, must not keep old contents. The image therefore leaves with a seal of 0, not one
    // computed over it.
    std::memset(pdd, 0, sizeof *pdd);
    pdd->nHeader0 = 2;
    pdd->nHeader1 = 7;
    pdd->nHeader2 = 0;
    std::memcpy(&pdd->ColorInfo, &kDeviceColorInfo, sizeof kDeviceColorInfo);
    ResetDevOptionImage(&pdd->Option);
}

bool DevDModeChunkName(UINT i, WCHAR (&name)[18]) { return DevBlockChunkName(i, name); }
DWORD DevDModeChunkSize(UINT i) { return DevBlockChunkSize(i); }
DWORD DevDModeSealOf(const DevDMode* pdd) { return pdd ? DevBlockSealOf(reinterpret_cast<const BYTE*>(pdd)) : 0; }

DWORD ReadDevDModeChunks(const PrinterDataStore& store, DevDMode* pdd) {
    if (!pdd || !store.get) return ERROR_INVALID_PARAMETER;
    return ReadDevBlockChunks(store.ctx, store.get, reinterpret_cast<BYTE*>(pdd));
}

DWORD WriteDevDModeChunks(const PrinterDataStore& store, const DevDMode* pdd) {
    if (!pdd || !store.set) return ERROR_INVALID_PARAMETER;
    return WriteDevBlockChunks(store.ctx, store.set, reinterpret_cast<const BYTE*>(pdd));
}

// A false result still fills pdo, with the built-in options; only a null pdo gets nothing. Reading
// into tmp keeps a failed or partial read from leaving a mixture in pdo.
bool LoadDefaultDevOption(const PrinterDataStore& store, DevOption* pdo) {
    if (!pdo) return false;
    if (store.get) {
        DevOption tmp;
        DWORD type = 0, needed = 0;
        const DWORD rc = store.get(store.ctx, u"DefaultDevOption", &type, reinterpret_cast<BYTE*>(&tmp), sizeof tmp, &needed);
        // A shorter value can be read successfully too and would leave the tail of tmp
        // uninitialised, so the reported length must be exactly one DevOption.
        if (rc == ERROR_SUCCESS && needed == sizeof tmp) {
            std::memcpy(pdo, &tmp, sizeof tmp);
            return true;
        }
    }
    ResetDevOptionImage(pdo);
    return false;
}
