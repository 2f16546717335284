// Three-byte pixels turned between red-first and blue-first order.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes count pixels of src to out with their first and third bytes exchanged. The two must not overlap.
void SwapRedBlue(const uint8_t* src, uint8_t* out, size_t count);
