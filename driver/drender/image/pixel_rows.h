// Pixel rows on their way to the printer: the translation a deep source needs, the bit shift of an indexed row
// that starts inside a byte, deep rows as red, green, blue bytes, and PackBits run-length compression.
#pragma once
#include "plat/win.h"

// Flags of GetPixelConversion: 0x2 each pixel through the translation, 0x4 blue and red swapped, 0x8 the fourth
// byte of a 32-bit pixel dropped; an image writer adds 0x1 for a row that starts inside a byte.
inline constexpr DWORD kConvXlate = 0x2, kConvSwapRB = 0x4, kConvDrop4th = 0x8, kConvShift = 0x1;

DWORD GetPixelConversion(XLATEOBJ* xlate, LONG bitsPerPixel, BOOL gradient);
// `bits` bits of `src` moved left by `shift` (1..7) into `out`; reads one byte past the last whole byte only
// while it still belongs to the row.
void ShiftRowBits(const BYTE* src, BYTE* out, DWORD bits, DWORD shift);
// `count` pixels of `bitsPerPixel` (16, 24, 32) as three bytes each, red first.
void ConvertRowToRGB(const BYTE* src, BYTE* out, XLATEOBJ* xlate, DWORD flags, LONG bitsPerPixel, DWORD count);
// PackBits of `cb` bytes of `row` into `out`, which holds at least PackBitsBound(cb) bytes. Returns its length.
DWORD PackBitsEncode(BYTE* out, const BYTE* row, DWORD cb);
// A literal closes on the first of two equal bytes, so literals of two bytes can follow each other: three bytes
// out for every two in, at worst.
inline DWORD PackBitsBound(DWORD cb) { return cb + cb / 2 + 2; }
