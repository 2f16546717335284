// SHA-256 (FIPS 180-4).
#include "common/cipher_sha256.h"

#include <cstring>

namespace {

constexpr DWORD kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must stay between 1 and 31: with 0 the left shift would be by 32, which is undefined for a
// 32-bit value.
constexpr DWORD rotr(DWORD x, int n) { return (x >> n) | (x << (32 - n)); }

// Folds one 64-byte block into state. The words are put together byte by byte, high byte first, so
// p needs no alignment and the host's byte order has no effect.
void compress(DWORD state[8], const BYTE* p) {
    DWORD w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = DWORD(p[4 * i]) << 24 | DWORD(p[4 * i + 1]) << 16 | DWORD(p[4 * i + 2]) << 8 | p[4 * i + 3];
    for (int i = 16; i < 64; ++i) {
        DWORD s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        DWORD s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    DWORD a = state[0], b = state[1], c = state[2], d = state[3];
    DWORD e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        DWORD t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        DWORD t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The order matters: each variable hands on its old value before it is overwritten, and e
        // takes d + t1 before d is replaced.
        h = g; g = f; f = e; e = d + t1;
        d = c; c = b; b = a; a = t1 + t2;
    }
    state[0] += a; state[1] += b; state[2] += c; state[3] += d;
    state[4] += e; state[5] += f; state[6] += g; state[7] += h;
    // The schedule starts with the message words themselves, which may be a key seed.
    CipherWipe(w, sizeof w);
}

}  // namespace

void CipherWipe(void* p, SIZE_T cb) {
    volatile BYTE* v = static_cast<volatile BYTE*>(p);
    while (cb--) *v++ = 0;
}

void Sha256Init(Sha256Context* ctx) {
    static constexpr DWORD kInit[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::memcpy(ctx->state, kInit, sizeof kInit);
    ctx->cbTotal = 0;
    ctx->cbBlock = 0;
}

void Sha256Update(Sha256Context* ctx, const void* pData, SIZE_T cbData) {
    const BYTE* p = static_cast<const BYTE*>(pData);
    ctx->cbTotal += cbData;
    while (cbData > 0) {
        // With 60 bytes held and 10 to add, n is first 4, which completes a block, and then 6,
        // which wait in the block for the next call.
        SIZE_T n = 64 - ctx->cbBlock;
        if (n > cbData) n = cbData;
        std::memcpy(ctx->block + ctx->cbBlock, p, n);
        ctx->cbBlock += DWORD(n);
        p += n;
        cbData -= n;
        // A full block is compressed at once, so cbBlock is 0-63 at each loop start; at 64, n
        // would be 0 and the loop would not end.
        if (ctx->cbBlock == 64) {
            compress(ctx->state, ctx->block);
            ctx->cbBlock = 0;
        }
    }
}

void Sha256Final(Sha256Context* ctx, BYTE digest[32]) {
    // Taken before the padding goes through Sha256Update, which adds to cbTotal too.
    const ULONGLONG bits = ctx->cbTotal * 8;
    BYTE pad[72] = {0x80};
    // The length field must end exactly on a block boundary.
    SIZE_T cbPad = (ctx->cbBlock < 56 ? 56 : 120) - ctx->cbBlock;
    // With 10 bytes held, cbPad is 46 and 10 + 46 + 8 = 64. With 56 held it is 64, and 64 + 8
    // fills the whole 72-byte pad.
    for (int i = 0; i < 8; ++i) pad[cbPad + i] = BYTE(bits >> (56 - 8 * i));
    Sha256Update(ctx, pad, cbPad + 8);
    for (int i = 0; i < 8; ++i) {
        digest[4 * i] = BYTE(ctx->state[i] >> 24);
        digest[4 * i + 1] = BYTE(ctx->state[i] >> 16);
        digest[4 * i + 2] = BYTE(ctx->state[i] >> 8);
        digest[4 * i + 3] = BYTE(ctx->state[i]);
    }
    CipherWipe(ctx, sizeof *ctx);
}

// With cbData 0 the update loop does not run and pData is not read; the digest is then that of the
// empty message.
void Sha256Digest(const void* pData, SIZE_T cbData, BYTE digest[32]) {
    Sha256Context ctx;
    Sha256Init(&ctx);
    Sha256Update(&ctx, pData, cbData);
    Sha256Final(&ctx, digest);
}
