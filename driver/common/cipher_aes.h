// AES with a 256-bit key (FIPS 197) and its CBC mode (SP 800-38A).
#pragma once
#include "plat/types.h"

struct Aes256Schedule {
    BYTE roundKey[240];   // 15 round keys of 16 bytes
};

void Aes256ExpandKey(Aes256Schedule* ks, const BYTE key[32]);
void Aes256EncryptBlock(const Aes256Schedule* ks, const BYTE in[16], BYTE out[16]);
void Aes256DecryptBlock(const Aes256Schedule* ks, const BYTE in[16], BYTE out[16]);

// CBC over whole blocks in place; cbData must be a multiple of 16 (FALSE otherwise, data untouched).
BOOL Aes256CbcEncrypt(const BYTE key[32], const BYTE iv[16], BYTE* pData, SIZE_T cbData);
BOOL Aes256CbcDecrypt(const BYTE key[32], const BYTE iv[16], BYTE* pData, SIZE_T cbData);
