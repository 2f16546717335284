// SHA-256 as published in FIPS 180-4; the password cipher derives its AES key and IV with it.
#pragma once
#include "common/cipher_wipe.h"
#include "plat/types.h"

struct Sha256Context {
    DWORD state[8];
    ULONGLONG cbTotal;
    BYTE block[64];
    DWORD cbBlock;
};

void Sha256Init(Sha256Context* ctx);
void Sha256Update(Sha256Context* ctx, const void* pData, SIZE_T cbData);
// Writes the 32-byte digest and clears the context, which held password-derived state.
void Sha256Final(Sha256Context* ctx, BYTE digest[32]);

// The one-call form: digest of cbData bytes.
void Sha256Digest(const void* pData, SIZE_T cbData, BYTE digest[32]);
