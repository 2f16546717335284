// The entropy coder of the scan: a chunk's blocks in MCU order to Huffman-coded bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ljpeg/jpeg_layout.h"

namespace jpeg {

// What the coder carries from one chunk to the next: the bits not yet making up a whole 64-bit word
// (at most 64, in the low end of acc) and the DC predictor of each component.
struct EntropyState {
    uint64_t acc = 0;
    int bits = 0;
    int32_t pred[3] = {};
};

// The most bytes EncodeChunk writes: every block at its longest code (DC 11 + 11 bits, 63 AC
// coefficients of 16 + 10 bits), every byte doubled by a stuffed 00, and the 64 bits carried in.
constexpr size_t kMaxBlockBits = 11 + 11 + 63 * (16 + 10);
constexpr size_t kMaxChunkBlocks = 6 * (kChunkPixels / 16);   // six per 16 pixels at 4:2:0, as at 4:4:4
constexpr size_t kMaxChunkCode = 2 * ((kMaxChunkBlocks * kMaxBlockBits + 63) / 8 + 1);

// Codes the first `mcus` MCUs of the chunk into out; returns the bytes written. Whole 64-bit words of
// code go out as they complete, so up to 64 bits stay behind in the state.
size_t EncodeChunk(const ScanLayout& s, const ChunkBlocks& blocks, DWORD mcus, EntropyState& st, BYTE* out);

// The whole bytes still held in the state; returns their number (stuffed bytes included). The fewer
// than 8 bits left are the scan's last partial byte.
size_t DrainWholeBytes(EntropyState& st, BYTE* out);

}  // namespace jpeg
