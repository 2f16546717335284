/*
 * Walks the fixed-size key and text pairs of one section and picks the vendor word out of them.
 * VisitWrxVendorNames goes from section to list header, table and pair block, then hands each
 * matching text to a callback. ReadWrxVendorWord supplies a callback that keeps the last text that
 * converts.
 */
#include "common/wrx_vendor_name.h"

#include <cstring>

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
        // The 1ull makes the sum 64 bits wide, so a large count cannot wrap round to an earlier
        // offset. Pair 2 of a block starting at 0x1000 lies at 0x1000 + 576 = 0x1240.
        const unsigned long long at = block.dwFirstPair + 1ull * (kWrxVendorKeyBytes + kWrxVendorTextBytes) * i;
        if (at > 0xFFFFFFFFull) break;
        char pair[kWrxVendorKeyBytes + kWrxVendorTextBytes + 1] = {};
        const DWORD got = ReadWrxFile(pFile, pair, kWrxVendorKeyBytes + kWrxVendorTextBytes, DWORD(at));
        if (got != kWrxVendorKeyBytes + kWrxVendorTextBytes) break;   // a pair cut by the end of the file is no pair
        // A key that fills all 32 bytes would otherwise run on into the text when compared.
        pair[kWrxVendorKeyBytes - 1] = 0;
        if (_stricmp(pair, "VendorName") != 0) continue;
        if (!visit(pair + kWrxVendorKeyBytes, ctx)) break;   // the text is terminated by the extra byte
    }
    return TRUE;
}

BOOL ReadWrxVendorWord(WrxFile* pFile, WCHAR (&word)[kWrxVendorWordChars + 1]) {
    struct Taken {
        WCHAR wide[kWrxVendorTextBytes + 1];
        bool any;
    } taken = {};
    VisitWrxVendorNames(pFile, [](const char* text, void* ctx) {
        auto* t = static_cast<Taken*>(ctx);
        WCHAR wide[kWrxVendorTextBytes + 1] = {};
        // The returned length counts the terminator, so 1 means an empty word and 0 a failed
        // conversion.
        if (text[0] && MultiByteToWideChar(CP_ACP, 0, text, -1, wide, kWrxVendorTextBytes + 1) > 1) {
            std::memcpy(t->wide, wide, sizeof wide);
            t->any = true;
        }
        return true;   // every pair is read: the last one wins
    }, &taken);
    if (!taken.any) return FALSE;
    std::memset(word, 0, sizeof word);
    // At most 127 characters are copied, so the cleared element 127 remains as the terminator.
    std::memcpy(word, taken.wide, kWrxVendorWordChars * sizeof(WCHAR));
    return TRUE;
}
