// The standard's example tables (quantisation and Huffman), the zigzag order, and the per-symbol
// codes derived from the Huffman counts; all fixed at compile time.
#pragma once

#include <array>

#include "plat/types.h"

namespace jpeg {

// Quantisation bases in natural (row-major) order, scaled by quality at run time.
inline constexpr BYTE kLumaQuant[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,
    12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,
    14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,
    24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101,
    72, 92, 95, 98, 112, 100, 103, 99,
};
inline constexpr BYTE kChromaQuant[64] = {
    17, 18, 24, 47, 99, 99, 99, 99,
    18, 21, 26, 66, 99, 99, 99, 99,
    24, 26, 56, 99, 99, 99, 99, 99,
    47, 66, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99,
};

// Natural index of the k-th coefficient in zigzag order: walk the anti-diagonals, alternating direction.
inline constexpr std::array<BYTE, 64> kZigzag = [] {
    std::array<BYTE, 64> z{};
    int k = 0;
    for (int d = 0; d < 15; ++d) {
        const int lo = d < 8 ? 0 : d - 7, hi = d < 8 ? d : 7;
        for (int i = lo; i <= hi; ++i) {
            const int row = (d % 2) ? i : d - i;   // odd diagonals run down-left, even ones up-right
            z[k++] = BYTE(row * 8 + (d - row));
        }
    }
    return z;
}();

// Zigzag position of each natural index: the inverse of kZigzag.
inline constexpr std::array<BYTE, 64> kZigzagIndex = [] {
    std::array<BYTE, 64> z{};
    for (int k = 0; k < 64; ++k) z[kZigzag[k]] = BYTE(k);
    return z;
}();

// One Huffman table as the DHT segment carries it: code counts per length 1..16, then the symbols.
struct HuffTable {
    BYTE bits[16];
    BYTE vals[162];
    int count;   // symbols in vals
};

inline constexpr HuffTable kLumaDc = {
    {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    12};
inline constexpr HuffTable kChromaDc = {
    {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    12};
inline constexpr HuffTable kLumaAc = {
    {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d},
    {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07,
     0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0,
     0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28,
     0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49,
     0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
     0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
     0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7,
     0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5,
     0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
     0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8,
     0xf9, 0xfa},
    162};
inline constexpr HuffTable kChromaAc = {
    {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77},
    {0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71,
     0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0,
     0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26,
     0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48,
     0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68,
     0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87,
     0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5,
     0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
     0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
     0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8,
     0xf9, 0xfa},
    162};

// Code and code length per symbol (EHUFCO, EHUFSI); a length of 0 marks a symbol the table lacks.
struct HuffCodes {
    WORD code[256];
    BYTE size[256];
};

// Code lengths from the counts, codes counting up within a length and doubling between lengths.
constexpr HuffCodes DeriveCodes(const HuffTable& table) {
    HuffCodes out{};
    int k = 0;
    unsigned code = 0;
    for (int len = 1; len <= 16; ++len) {
        for (int i = 0; i < table.bits[len - 1]; ++i, ++k) {
            out.code[table.vals[k]] = WORD(code++);
            out.size[table.vals[k]] = BYTE(len);
        }
        code <<= 1;
    }
    return out;
}

inline constexpr HuffCodes kLumaDcCodes = DeriveCodes(kLumaDc);
inline constexpr HuffCodes kChromaDcCodes = DeriveCodes(kChromaDc);
inline constexpr HuffCodes kLumaAcCodes = DeriveCodes(kLumaAc);
inline constexpr HuffCodes kChromaAcCodes = DeriveCodes(kChromaAc);

// Mechanical checks of the typed tables: counts agree, every symbol once, DC tables hold the
// categories 0..11, AC tables exactly EOB, ZRL and run x 16 + size for sizes 1..10, and no
// code of all 1-bits (which the standard reserves).
constexpr bool CheckHuffTable(const HuffTable& s, bool ac) {
    int total = 0;
    for (BYTE b : s.bits) total += b;
    if (total != s.count) return false;
    bool seen[256] = {};
    for (int i = 0; i < s.count; ++i) {
        if (seen[s.vals[i]]) return false;
        seen[s.vals[i]] = true;
    }
    for (int v = 0; v < 256; ++v) {
        const int size = v & 15;
        const bool wanted = ac ? (v == 0x00 || v == 0xF0 || (size >= 1 && size <= 10)) : v <= 11;
        if (wanted != seen[v]) return false;
    }
    const HuffCodes c = DeriveCodes(s);
    for (int v = 0; v < 256; ++v)
        if (c.size[v] && c.code[v] == (1u << c.size[v]) - 1) return false;
    return true;
}
static_assert(CheckHuffTable(kLumaDc, false) && CheckHuffTable(kChromaDc, false));
static_assert(CheckHuffTable(kLumaAc, true) && CheckHuffTable(kChromaAc, true));
static_assert(kZigzag[0] == 0 && kZigzag[1] == 1 && kZigzag[2] == 8 && kZigzag[3] == 16 && kZigzag[63] == 63);

}  // namespace jpeg
