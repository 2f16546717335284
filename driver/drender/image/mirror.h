// Mirrored copies of a bitmap's pixels for stretches whose destination is turned around.
#pragma once
#include "plat/win.h"

inline constexpr DWORD kMirrorX = 1, kMirrorY = 2;

// A GlobalAlloc block of |lDelta| x |height| bytes laid out as a bottom-up bitmap of the same format, holding the
// picture mirrored as `flags` ask; null for an unsupported format, no flag, a size beyond 31 bits or no memory.
BYTE* MirrorBitmapBits(const BYTE* bits, LONG width, LONG height, ULONG format, LONG lDelta, DWORD flags);
