// Reading the password cipher setting from the model's device description.
#include "common/cipher_setting.h"
#include "common/wrx_reader.h"

void LoadUIEncryptionSetting(WrxFile* pWrx) {
    if (!pWrx) return;
    const DWORD section = FindWrxSection(pWrx, "UI_Encryption");
    if (section == 0) return;
    WrxList list = {};
    DWORD record = 0;
    WrxPairBlock block = {};
    if (!ReadWrxListHeader(pWrx, section + DWORD(sizeof(WrxSection)), &list) ||
        !ReadWrxDword(pWrx, list.dwTable, &record) || record == 0 ||
        !ReadWrxBlock(pWrx, record, sizeof block, &block))
        return;
    for (DWORD i = 0; i < block.dwCount; ++i) {
        const ULONGLONG at = block.dwFirstPair + ULONGLONG(i) * sizeof(WrxPair);
        BYTE pair[sizeof(WrxPair)] = {};
        // A count that runs past the end of the file ends the walk there.
        if (at > 0xFFFFFFFFu) break;
        const DWORD got = ReadWrxFile(pWrx, pair, sizeof pair, DWORD(at));
        if (got == 0 || got == WRX_READ_ERROR) break;
        ApplyUIEncryptionEntries(pair, 1);
    }
}
