// The forward 8x8 DCT of one block, in integer arithmetic.
#pragma once

#include <cstdint>

#include "plat/types.h"

namespace jpeg {

// Reads 8 rows of 8 samples, `stride` bytes apart, level-shifts them by -128 and writes the 64
// coefficients in natural order, each 8 times the true DCT coefficient.
void ForwardDct(const BYTE* samples, int stride, int32_t out[64]);

}  // namespace jpeg
