// DES (FIPS 46-3), one 64-bit block at a time; the password cipher runs it in ECB.
#pragma once
#include "plat/types.h"

struct DesSchedule {
    ULONGLONG subkey[16];   // 48-bit round keys, in the order the rounds use them
};

// The parity bits of the key are ignored, as the standard allows.
void DesSetEncryptKey(DesSchedule* ks, const BYTE key[8]);
void DesSetDecryptKey(DesSchedule* ks, const BYTE key[8]);
void DesCryptBlock(const DesSchedule* ks, const BYTE in[8], BYTE out[8]);
