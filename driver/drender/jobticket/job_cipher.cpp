// Reading the job cipher's key parameters from the command file.
#include "drender/jobticket/job_cipher.h"

#include <cstring>
#include <strings.h>

#include "common/wrx_reader.h"
#include "drender/jobticket/command_tables.h"

JobCipherParams g_JobCipher = {1, 0};

namespace {

bool ReadWhole(WrxFile* file, DWORD at, void* dest, DWORD cb) { return ReadWrxFile(file, dest, cb, at) == cb; }

DWORD LoadU32(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

void ReadPJLEncryption(WrxFile* file) {
    const DWORD section = FindCommandSection(file, "PJL_Encryption");
    if (section == 0) return;
    // The list names one pair block; its pairs are 64-byte {key, value} texts.
    BYTE list[sizeof(WrxCmdList)] = {};
    BYTE block[sizeof(WrxPairBlock)] = {};
    BYTE tableEntry[4] = {};
    if (section > 0xFFFFFFFFu - sizeof(WrxCmdSection) ||
        !ReadWhole(file, section + DWORD(sizeof(WrxCmdSection)), list, sizeof list) || LoadU32(list) == 0 ||
        !ReadWhole(file, LoadU32(list + 4), tableEntry, sizeof tableEntry) ||
        !ReadWhole(file, LoadU32(tableEntry), block, sizeof block))
        return;
    const DWORD count = LoadU32(block);
    const DWORD first = LoadU32(block + 8);
    for (DWORD i = 0; i < count; ++i) {
        const ULONGLONG at = first + ULONGLONG(i) * sizeof(WrxPair);
        BYTE pair[sizeof(WrxPair)];
        // A count that runs past the end of the file ends the walk there.
        if (at > 0xFFFFFFFFu || !ReadWhole(file, DWORD(at), pair, sizeof pair)) break;
        char key[33] = {}, value[33] = {};
        std::memcpy(key, pair, 32);
        std::memcpy(value, pair + 32, 32);
        if (strcasecmp(key, "EncKeyID") == 0)
            g_JobCipher.EncKeyID = ParseDecimalA(value);
        else if (strcasecmp(key, "ModelID") == 0)
            g_JobCipher.ModelID = ParseDecimalA(value);
    }
}
