// The vendor word of the per-user keys from the device description: pair "VendorName" of section
// "RegistryKeySetting", whose texts are 256 bytes wide where other switch sections have 32.
#include <cstring>

#include "common/wrx_reader.h"
#include "dproc/dmode/registry_lists.h"

namespace {

constexpr DWORD kKeyBytes = 32;
constexpr DWORD kTextBytes = 256;

bool same_key(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return false;
        if (!x) return true;
    }
}

}  // namespace

BOOL LoadUserKeyVendorWord(WrxFile* pFile) {
    const DWORD dwSection = pFile ? FindWrxSection(pFile, "RegistryKeySetting") : 0;
    if (!dwSection) return FALSE;
    WrxList list = {};
    DWORD dwBlock = 0;
    WrxPairBlock block = {};
    if (!ReadWrxListHeader(pFile, dwSection + sizeof(WrxSection), &list) || !ReadWrxDword(pFile, list.dwTable, &dwBlock) ||
        !dwBlock || ReadWrxFile(pFile, &block, sizeof block, dwBlock) != sizeof block)
        return FALSE;
    for (DWORD i = 0; i < block.dwCount; ++i) {
        const unsigned long long at = block.dwFirstPair + 1ull * (kKeyBytes + kTextBytes) * i;
        if (at > 0xFFFFFFFFull) break;
        char pair[kKeyBytes + kTextBytes + 1] = {};
        const DWORD got = ReadWrxFile(pFile, pair, kKeyBytes + kTextBytes, DWORD(at));
        if (got != kKeyBytes + kTextBytes) break;   // a pair cut by the end of the file is no pair
        pair[kKeyBytes - 1] = 0;
        if (!same_key(pair, "VendorName")) continue;
        char* text = pair + kKeyBytes;   // terminated by the extra byte at the end
        WCHAR wide[USER_KEY_VENDOR_CCH] = {};
        if (text[0] && MultiByteToWideChar(CP_ACP, 0, text, -1, wide, USER_KEY_VENDOR_CCH) <= 0) return FALSE;
        SetUserKeyVendorWord(wide);
        return TRUE;
    }
    return FALSE;
}
