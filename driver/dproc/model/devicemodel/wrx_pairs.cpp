// Walk of the key/text pairs of a switch section ("FeatureSetting", "DevInfo", "PaperSizeFigure").
#include <cstring>

#include "common/ui_device_model.h"

BOOL WalkWrxPairs(WrxFile* pFile, LPCSTR pszSection, void (*pfnPair)(void* ctx, const WrxPair& pair), void* ctx)
{
    const DWORD dwSection = FindWrxSection(pFile, pszSection);
    if (!dwSection)
        return FALSE;
    // The list count is not consulted: the pair block carries its own.
    WrxList list = {};
    DWORD dwBlock = 0;
    WrxPairBlock block = {};
    if (!ReadWrxListHeader(pFile, dwSection + sizeof(WrxSection), &list) ||
        !ReadWrxDword(pFile, list.dwTable, &dwBlock) || !dwBlock ||
        ReadWrxFile(pFile, &block, sizeof block, dwBlock) != sizeof block)
        return TRUE;
    for (DWORD i = 0; i < block.dwCount; ++i) {
        const unsigned long long at = block.dwFirstPair + 64ull * i;
        if (at > 0xFFFFFFFFull)
            break;
        WrxPair pair;
        std::memset(&pair, 0, sizeof pair);
        const DWORD got = ReadWrxFile(pFile, &pair, sizeof pair, DWORD(at));
        if (got == 0 || got == WRX_READ_ERROR)
            break;   // this pair and every later one lie past the end: they would read as empty
        pair.szKey[31] = pair.szText[31] = 0;
        pfnPair(ctx, pair);
    }
    return TRUE;
}
