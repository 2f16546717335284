#include "common/wrx_vendor_name.h"

#include "common/wrx_reader.h"
#include "plat/win.h"

BOOL VisitWrxVendorNames(WrxFile* pFile, bool (*visit)(const char* text, void* ctx), void* ctx) {
    const DWORD dwSection = pFile ? FindWrxSection(pFile, "RegistryKeySetting") : 0;
    if (!dwSection || !visit) return FALSE;
    WrxList list = {};
    DWORD dwBlock = 0;
    WrxPairBlock block = {};
    if (!ReadWrxListHeader(pFile, dwSection + sizeof(WrxSection), &list) || !ReadWrxDword(pFile, list.dwTable, &dwBlock) ||
        !dwBlock || ReadWrxFile(pFile, &block, sizeof block, dwBlock) != sizeof block)
        return FALSE;
    for (DWORD i = 0; i < block.dwCount; ++i) {
        const unsigned long long at = block.dwFirstPair + 1ull * (kWrxVendorKeyBytes + kWrxVendorTextBytes) * i;
        if (at > 0xFFFFFFFFull) break;
        char pair[kWrxVendorKeyBytes + kWrxVendorTextBytes + 1] = {};
        const DWORD got = ReadWrxFile(pFile, pair, kWrxVendorKeyBytes + kWrxVendorTextBytes, DWORD(at));
        if (got != kWrxVendorKeyBytes + kWrxVendorTextBytes) break;   // a pair cut by the end of the file is no pair
        pair[kWrxVendorKeyBytes - 1] = 0;
        if (_stricmp(pair, "VendorName") != 0) continue;
        if (!visit(pair + kWrxVendorKeyBytes, ctx)) break;   // the text is terminated by the extra byte
    }
    return TRUE;
}
