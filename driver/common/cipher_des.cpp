// DES (FIPS 46-3). Bit positions in the tables count from 1 at the most significant bit,
// as the standard writes them.
#include "common/cipher_des.h"

namespace {

// Turns an 8-byte key into sixteen 48-bit round keys and runs single 8-byte blocks through DES
// with them. One table-driven routine does the initial and final permutations, the expansion, the
// round permutation and both key selections, and compile-time checks guard the tables it reads. A
// schedule must be filled by one of the two key setters before a block is processed. That choice
// alone fixes the direction, since the block code is the same for both.
constexpr BYTE kIP[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7,
};

// Expansion of 32 bits into eight groups of six. Neighbouring groups share two bits, the last with
// the first as well, so 16 positions appear twice.
constexpr BYTE kE[48] = {
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11, 12, 13, 12, 13, 14, 15, 16, 17,
    16, 17, 18, 19, 20, 21, 20, 21, 22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1,
};

constexpr BYTE kP[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25,
};

constexpr BYTE kPC1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43, 35, 27,
    19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4,
};

constexpr BYTE kPC2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32,
};

// Left rotations per round. They add up to 28, the width of a key half, so both halves end where
// they started.
constexpr BYTE kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr BYTE kS[8][64] = {
    {14, 4,  13, 1,  2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0,  7,
     0,  15, 7,  4,  14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3,  8,
     4,  1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5,  0,
     15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7,  2,  13, 12, 0,  5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0,  1,  10, 6,  9,  11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8,  12, 6,  9,  3,  2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6,  3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3,  4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8,  15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3,  0,  6,  9,  10, 1,  2,  8,  5,  11, 12, 4,  15,
     13, 8,  11, 5,  6,  15, 0,  3,  4,  7,  2,  12, 1,  10, 14, 9,
     10, 6,  9,  0,  12, 11, 7,  13, 15, 1,  3,  14, 5,  2,  8,  4,
     3,  15, 0,  6,  10, 1,  13, 8,  9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0,  14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9,  8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3,  0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7,  12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2,  8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9,  5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8,  13, 3,  12, 9,  7,  5,  10, 6,  1,
     13, 0,  11, 7,  4,  9,  1,  10, 14, 3,  5,  12, 2,  15, 8,  6,
     1,  4,  11, 13, 12, 3,  7,  14, 10, 15, 6,  8,  0,  5,  9,  2,
     6,  11, 13, 8,  1,  4,  10, 7,  9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4,  6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8,  10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1,  9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11},
};

// Mechanical checks of the typed tables: each is the kind of map the standard says it is.
template <size_t N>
constexpr bool is_selection(const BYTE (&t)[N], int range, bool distinct, int skipMultiple) {
    for (size_t i = 0; i < N; ++i) {
        if (t[i] < 1 || t[i] > range) return false;
        if (skipMultiple && t[i] % skipMultiple == 0) return false;
        for (size_t j = 0; distinct && j < i; ++j)
            if (t[i] == t[j]) return false;
    }
    return true;
}
constexpr bool sboxes_are_row_permutations() {
    for (const auto& s : kS)
        for (int row = 0; row < 4; ++row)
            for (int a = 0; a < 16; ++a)
                for (int b = 0; b < a; ++b)
                    if (s[16 * row + a] == s[16 * row + b] || s[16 * row + a] > 15) return false;
    return true;
}
static_assert(is_selection(kIP, 64, true, 0));
static_assert(is_selection(kP, 32, true, 0));
static_assert(is_selection(kE, 32, false, 0));
static_assert(is_selection(kPC1, 64, true, 8));   // parity bits are dropped
static_assert(is_selection(kPC2, 56, true, 0));
static_assert(sboxes_are_row_permutations());

// The final permutation is the inverse of the initial one, so it is derived, not typed.
struct FinalPerm { BYTE t[64]; };
constexpr FinalPerm make_fp() {
    FinalPerm fp{};
    // Entry i of the initial table moves bit kIP[i] to place i + 1, so the inverse fetches it back
    // from there: kIP[0] is 58, hence t[57] is 1.
    for (int i = 0; i < 64; ++i) fp.t[kIP[i] - 1] = BYTE(i + 1);
    return fp;
}
constexpr FinalPerm kFP = make_fp();
static_assert(kFP.t[0] == 40 && kFP.t[63] == 25);

// Each table entry yields one output bit, top bit first, so the result is N bits wide and
// right-aligned. inBits must be the width the table was written for: entry 58 of a 64-bit input
// shifts by 6, while an entry above inBits would make the shift negative.
template <size_t N>
ULONGLONG permute(ULONGLONG in, int inBits, const BYTE (&table)[N]) {
    ULONGLONG out = 0;
    for (size_t i = 0; i < N; ++i) out = (out << 1) | ((in >> (inBits - table[i])) & 1);
    return out;
}

ULONGLONG load_be64(const BYTE* p) {
    ULONGLONG v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
    return v;
}

DWORD feistel(DWORD r, ULONGLONG subkey) {
    ULONGLONG e = permute(r, 32, kE) ^ subkey;
    DWORD out = 0;
    for (int s = 0; s < 8; ++s) {
        // Group 0 is the top six of the 48 bits (shift 42), group 7 the lowest six (shift 0).
        unsigned six = unsigned(e >> (42 - 6 * s)) & 0x3f;
        // The outer two bits pick the row and the middle four the column: 27 is 011011, giving row
        // 1, column 13, and so 5 from the first box.
        unsigned row = ((six & 0x20) >> 4) | (six & 1);
        unsigned col = (six >> 1) & 0xf;
        out = (out << 4) | kS[s][16 * row + col];
    }
    return DWORD(permute(out, 32, kP));
}

void make_schedule(DesSchedule* ks, const BYTE key[8], bool decrypt) {
    ULONGLONG cd = permute(load_be64(key), 64, kPC1);
    DWORD c = DWORD(cd >> 28) & 0x0fffffff, d = DWORD(cd) & 0x0fffffff;
    for (int i = 0; i < 16; ++i) {
        for (int n = 0; n < kShifts[i]; ++n) {
            // The bit leaving at the top of the 28 re-enters at the bottom, and the mask clears
            // its copy above them.
            c = ((c << 1) | (c >> 27)) & 0x0fffffff;
            d = ((d << 1) | (d >> 27)) & 0x0fffffff;
        }
        // Rotations accumulate from round to round, so the keys are derived in encryption order
        // either way. For decryption only the slot is reversed, the first key landing in
        // subkey[15].
        ks->subkey[decrypt ? 15 - i : i] = permute((ULONGLONG(c) << 28) | d, 56, kPC2);
    }
}

}  // namespace

void DesSetEncryptKey(DesSchedule* ks, const BYTE key[8]) { make_schedule(ks, key, false); }
void DesSetDecryptKey(DesSchedule* ks, const BYTE key[8]) { make_schedule(ks, key, true); }

void DesCryptBlock(const DesSchedule* ks, const BYTE in[8], BYTE out[8]) {
    // The whole input is loaded before any output is written, so in and out may be the same
    // buffer.
    ULONGLONG block = permute(load_be64(in), 64, kIP);
    DWORD l = DWORD(block >> 32), r = DWORD(block);
    for (int i = 0; i < 16; ++i) {
        DWORD t = r;
        r = l ^ feistel(r, ks->subkey[i]);
        l = t;
    }
    // The halves are joined with the right one on top, which undoes the exchange of the last
    // round. This lets the same loop decrypt when the round keys come in reverse.
    block = permute((ULONGLONG(r) << 32) | l, 64, kFP.t);
    for (int i = 0; i < 8; ++i) out[i] = BYTE(block >> (56 - 8 * i));
}
