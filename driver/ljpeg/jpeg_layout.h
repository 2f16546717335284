// What one encoding call knows of its picture, fixed at set-up: the source rows, the components and
// MCU geometry, the quantisation tables, and the working storage of one chunk of an MCU row.
#pragma once

#include <cstdint>

#include "ljpeg/jpeg_fdct.h"
#include "ljpeg/jpeg_tables.h"
#include "plat/types.h"

namespace jpeg {

// The caller's bottom-up rows: row y, counted from the top, lies at (height - 1 - y) x stride.
struct SourceImage {
    const BYTE* bits;
    uint64_t size;        // bytes readable at bits
    DWORD width, height;
    uint64_t stride;      // derived: rows are 32-bit aligned
    uint64_t rowBytes;    // the bytes of a row that pixels occupy
    int bpp;
    bool blueFirst;

    const BYTE* Row(DWORD y) const { return bits + uint64_t(height - 1 - y) * stride; }
};

// An MCU row is taken a chunk at a time, so that the samples and coefficients being worked on stay
// in the processor's nearest cache. A chunk is a whole number of groups of eight blocks wide in every
// component at every sampling.
constexpr int kChunkPixels = 256;
constexpr int kGroupsPerRow = kChunkPixels / 64;   // groups across a full-resolution block row
static_assert(kChunkPixels % 128 == 0, "half-resolution chroma must be whole groups wide as well");

// One chunk's samples: full resolution, rows kChunkPixels apart, and the chroma after downsampling.
struct ChunkSamples {
    alignas(32) BYTE y[16][kChunkPixels];
    alignas(32) BYTE cb[16][kChunkPixels];
    alignas(32) BYTE cr[16][kChunkPixels];
    alignas(32) BYTE cbHalf[8][kChunkPixels / 2];
    alignas(32) BYTE crHalf[8][kChunkPixels / 2];
};

// One chunk's quantised blocks in groups of eight side by side: the luminance block rows one after the
// other, then each chroma component's one block row.
struct ChunkBlocks {
    BlockGroup y[2 * kGroupsPerRow];
    BlockGroup cb[kGroupsPerRow];
    BlockGroup cr[kGroupsPerRow];
};

struct ScanLayout;
using TransformChunkFn = void (*)(const ScanLayout&, DWORD x0, DWORD y0, ChunkSamples&, ChunkBlocks&);

struct Component {
    BYTE id;
    BYTE h, v;            // sampling factors
    BYTE table;           // quantisation and Huffman table id
    const HuffCodes* dc;
    const HuffCodes* ac;
};

struct ScanLayout {
    SourceImage src;
    int sampling;         // 0 = 4:2:0, 1 = 4:2:2, 2 = 4:4:4 (and grey)
    int components;
    int mcuW, mcuH;
    DWORD mcusPerRow, mcuRows;
    Component comp[3];
    QuantTable quant[2];
    TransformChunkFn transform;
};

// Converts, downsamples, transforms and quantises the chunk of MCU row y0 whose first column is x0:
// every MCU of it, with the edges padded.
TransformChunkFn ChooseTransform(Kernel kernel);

}  // namespace jpeg
