// The private block's checksum, the same in every library that seals or checks a DEVMODE.
#pragma once
#include "common/oemdev.h"

// Wrapping 32-bit sum of the little-endian words before the checksum field; 0 for a null block.
DWORD OEMDevChecksumOf(const OEMDEV* pBlk);
