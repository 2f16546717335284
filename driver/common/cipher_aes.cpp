// AES-256 (FIPS 197) and CBC chaining.
#include "common/cipher_aes.h"

#include <array>
#include <cstring>

#include "common/cipher_wipe.h"

namespace {

// Multiplies by 2 in GF(2^8). When the top bit is set, the shift leaves the field, and the XOR
// with 0x1b reduces it modulo the AES polynomial: 0x80 becomes 0x1b, while 0x57 simply becomes
// 0xae.
constexpr BYTE xtime(BYTE x) { return BYTE((x << 1) ^ ((x & 0x80) ? 0x1b : 0)); }

// Shift-and-add multiplication with XOR as the addition: each set bit of b adds the matching
// doubling of a. For gmul(3, 9), bits 0 and 3 give 0x03 ^ 0x18 = 0x1b.
constexpr BYTE gmul(BYTE a, BYTE b) {
    BYTE r = 0;
    while (b) {
        if (b & 1) r ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return r;
}

// The S-box is derived from its definition (multiplicative inverse in GF(2^8), then the
// affine map) rather than typed out, so no mistyped entry can hide in it. The inverses come
// from powers of the generator 3, which keeps the work small enough for any compiler.
constexpr std::array<BYTE, 256> make_sbox() {
    std::array<BYTE, 256> exp{}, log{}, s{};
    BYTE x = 1;
    // The powers of 3 run through all 255 non-zero values before repeating, so each of them gets a
    // logarithm. log[0] is never set, as zero is no power of 3.
    for (int i = 0; i < 255; ++i) {
        exp[i] = x;
        log[x] = BYTE(i);
        x = BYTE(x ^ xtime(x));   // times 3
    }
    for (int v = 0; v < 256; ++v) {
        // The inverse of 3^k is 3^(255 - k). For v = 3, k is 1 and exp[254] is 0xf6. The modulo
        // handles v = 1, whose logarithm 0 would otherwise index entry 255; zero has no inverse
        // and is mapped to itself.
        const BYTE inv = v == 0 ? 0 : exp[(255 - log[v]) % 255];
        // The affine map is the inverse XORed with its own rotations by one to four bits, then
        // with 0x63. For v = 0 only the constant is left, which the assertion below checks.
        BYTE b = inv, r = inv;
        for (int i = 0; i < 4; ++i) {
            b = BYTE((b << 1) | (b >> 7));
            r ^= b;
        }
        s[v] = BYTE(r ^ 0x63);
    }
    return s;
}

constexpr std::array<BYTE, 256> make_inv(const std::array<BYTE, 256>& s) {
    std::array<BYTE, 256> inv{};
    // The S-box is a permutation, so every slot of the inverse is filled exactly once.
    for (int x = 0; x < 256; ++x) inv[s[x]] = BYTE(x);
    return inv;
}

constexpr std::array<BYTE, 256> kSbox = make_sbox();
constexpr std::array<BYTE, 256> kInvSbox = make_inv(kSbox);
static_assert(kSbox[0x00] == 0x63 && kSbox[0x53] == 0xed && kSbox[0xff] == 0x16);
static_assert(kInvSbox[0x63] == 0x00);

constexpr int kRounds = 14;

void add_round_key(BYTE s[16], const BYTE* rk) {
    for (int i = 0; i < 16; ++i) s[i] ^= rk[i];
}

// The state is kept column by column, as the block's bytes come: s[4*c + r].
void shift_rows(BYTE s[16]) {
    BYTE t[16];
    // Row r moves left by r columns, wrapping round: t[1] comes from s[5] and t[13] from s[1]. The
    // separate buffer is needed because bytes would otherwise be overwritten before they are read.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) t[4 * c + r] = s[4 * ((c + r) % 4) + r];
    std::memcpy(s, t, 16);
}

void inv_shift_rows(BYTE s[16]) {
    BYTE t[16];
    // The same index pair with source and destination exchanged, which undoes shift_rows exactly.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) t[4 * ((c + r) % 4) + r] = s[4 * c + r];
    std::memcpy(s, t, 16);
}

void mix_columns(BYTE s[16]) {
    for (int c = 0; c < 4; ++c) {
        BYTE* col = s + 4 * c;
        // All four bytes are saved first, since each output depends on the whole column and col is
        // overwritten as it goes. Multiplying by 3 is written as xtime(a) ^ a.
        BYTE a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = BYTE(xtime(a0) ^ (xtime(a1) ^ a1) ^ a2 ^ a3);
        col[1] = BYTE(a0 ^ xtime(a1) ^ (xtime(a2) ^ a2) ^ a3);
        col[2] = BYTE(a0 ^ a1 ^ xtime(a2) ^ (xtime(a3) ^ a3));
        col[3] = BYTE((xtime(a0) ^ a0) ^ a1 ^ a2 ^ xtime(a3));
    }
}

void inv_mix_columns(BYTE s[16]) {
    for (int c = 0; c < 4; ++c) {
        BYTE* col = s + 4 * c;
        BYTE a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        // 14, 11, 13 and 9 are the coefficients of the inverse matrix, so this undoes mix_columns.
        col[0] = BYTE(gmul(a0, 14) ^ gmul(a1, 11) ^ gmul(a2, 13) ^ gmul(a3, 9));
        col[1] = BYTE(gmul(a0, 9) ^ gmul(a1, 14) ^ gmul(a2, 11) ^ gmul(a3, 13));
        col[2] = BYTE(gmul(a0, 13) ^ gmul(a1, 9) ^ gmul(a2, 14) ^ gmul(a3, 11));
        col[3] = BYTE(gmul(a0, 11) ^ gmul(a1, 13) ^ gmul(a2, 9) ^ gmul(a3, 14));
    }
}

}  // namespace

void Aes256ExpandKey(Aes256Schedule* ks, const BYTE key[32]) {
    BYTE* w = ks->roundKey;
    std::memcpy(w, key, 32);
    BYTE rcon = 1;
    // The schedule is 4 * 15 = 60 words, 240 bytes: one round key before the first round and one
    // after each of the 14. The first eight words are the key itself.
    for (int i = 8; i < 4 * (kRounds + 1); ++i) {
        BYTE t[4];
        std::memcpy(t, w + 4 * (i - 1), 4);
        if (i % 8 == 0) {
            // t[0] is replaced before t[3] needs its old value, so that value is kept here.
            BYTE t0 = t[0];
            t[0] = BYTE(kSbox[t[1]] ^ rcon);
            t[1] = kSbox[t[2]];
            t[2] = kSbox[t[3]];
            t[3] = kSbox[t0];
            rcon = xtime(rcon);
        } else if (i % 8 == 4) {
            // This extra substitution in the middle of each group of eight words belongs to the
            // 256-bit key schedule.
            for (BYTE& b : t) b = kSbox[b];
        }
        for (int j = 0; j < 4; ++j) w[4 * i + j] = BYTE(w[4 * (i - 8) + j] ^ t[j]);
    }
}

// The work is done on a local copy, so in and out may be the same block, which the CBC functions
// rely on.
void Aes256EncryptBlock(const Aes256Schedule* ks, const BYTE in[16], BYTE out[16]) {
    BYTE s[16];
    std::memcpy(s, in, 16);
    add_round_key(s, ks->roundKey);
    for (int round = 1; round <= kRounds; ++round) {
        for (BYTE& b : s) b = kSbox[b];
        shift_rows(s);
        // The last round leaves out the column mixing, as the standard requires; decryption skips
        // its inverse at round 0 to match.
        if (round != kRounds) mix_columns(s);
        add_round_key(s, ks->roundKey + 16 * round);
    }
    std::memcpy(out, s, 16);
    CipherWipe(s, sizeof s);
}

void Aes256DecryptBlock(const Aes256Schedule* ks, const BYTE in[16], BYTE out[16]) {
    BYTE s[16];
    std::memcpy(s, in, 16);
    // Decryption uses the round keys from last to first. Within a round the key is removed before
    // the columns are unmixed, because encryption mixed them before adding it.
    add_round_key(s, ks->roundKey + 16 * kRounds);
    for (int round = kRounds - 1; round >= 0; --round) {
        inv_shift_rows(s);
        for (BYTE& b : s) b = kInvSbox[b];
        add_round_key(s, ks->roundKey + 16 * round);
        if (round != 0) inv_mix_columns(s);
    }
    std::memcpy(out, s, 16);
    CipherWipe(s, sizeof s);
}

// Encrypts in place and adds no padding, so the caller must supply whole 16-byte blocks. A null
// buffer or a length such as 20 fails with the data untouched; a length of 0 with a valid pointer
// succeeds and changes nothing.
BOOL Aes256CbcEncrypt(const BYTE key[32], const BYTE iv[16], BYTE* pData, SIZE_T cbData) {
    if (!pData || cbData % 16 != 0) return FALSE;
    Aes256Schedule ks;
    Aes256ExpandKey(&ks, key);
    BYTE chain[16];
    std::memcpy(chain, iv, 16);
    for (SIZE_T off = 0; off < cbData; off += 16) {
        for (int i = 0; i < 16; ++i) pData[off + i] ^= chain[i];
        Aes256EncryptBlock(&ks, pData + off, pData + off);
        // The ciphertext just written is mixed into the next block, so blocks have to be processed
        // in order.
        std::memcpy(chain, pData + off, 16);
    }
    // The expanded schedule contains the key, so it is cleared before the stack frame is given up.
    CipherWipe(&ks, sizeof ks);
    return TRUE;
}

BOOL Aes256CbcDecrypt(const BYTE key[32], const BYTE iv[16], BYTE* pData, SIZE_T cbData) {
    if (!pData || cbData % 16 != 0) return FALSE;
    Aes256Schedule ks;
    Aes256ExpandKey(&ks, key);
    BYTE chain[16], next[16];
    std::memcpy(chain, iv, 16);
    for (SIZE_T off = 0; off < cbData; off += 16) {
        // Decrypting in place destroys the ciphertext that the next block needs for its XOR, so it
        // is saved first.
        std::memcpy(next, pData + off, 16);
        Aes256DecryptBlock(&ks, pData + off, pData + off);
        for (int i = 0; i < 16; ++i) pData[off + i] ^= chain[i];
        std::memcpy(chain, next, 16);
    }
    CipherWipe(&ks, sizeof ks);
    return TRUE;
}
