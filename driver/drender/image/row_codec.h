// Row operations shared by the pattern and image writers: delta-row compression, grey conversion of
// deep pictures and the near-white tests that tell whether a row leaves marks.
#pragma once
#include "drender/core/pdev.h"
#include "plat/win.h"

// The largest output of the delta-row encoders for a row of `cb` bytes: one command byte per eight
// replaced bytes at most, and offset extensions only where at least 31 bytes were skipped.
inline DWORD DeltaRowBound(DWORD cb) { return cb + (cb + 7) / 8; }

// The whole row as replacements, without a seed. Returns the bytes written to `out`.
DWORD DeltaRowEncodeFirst(const BYTE* row, BYTE* out, DWORD cb);
// The bytes of `row` that differ from `seed` as replacement commands. Returns the length of the commands;
// `out` holds DeltaRowBound(cb) bytes, and those past the returned length may be overwritten.
DWORD DeltaRowEncode(const BYTE* row, const BYTE* seed, BYTE* out, DWORD cb);

// Grey levels of the rectangle (origin, size) of `src` into the 8-bit `dst` at the same positions.
// FALSE when an indexed source comes without a translation table, or a surface is unusable. Deep pixels are
// read blue first as bitmaps hold them, or red first (`redFirst`) for bitmaps the engine drew in the
// device's colours.
BOOL ConvertToGray(SURFOBJ* src, POINTL origin, SIZEL size, XLATEOBJ* xlate, SURFOBJ* dst, BOOL redFirst = FALSE);
// The same with every level other than white turned black.
BOOL ConvertToGrayBlack(SURFOBJ* src, POINTL origin, SIZEL size, XLATEOBJ* xlate, SURFOBJ* dst);

// Whether a row of `bitsPerPixel` holds a pixel other than near-white; `bits` is the row's length in bits.
BOOL IsRowMarked(const BYTE* row, LONG bitsPerPixel, DWORD bits);
// Whether an indexed row of pixel format `kind` (1: 1 bit, 2: 4 bits, 3: 8 bits) uses a palette entry
// that is not near-white; `space` is the palette's colour space (1 grey, 2 RGB).
BOOL IsIndexedRowMarked(XlPDEV* pdev, const BYTE* row, DWORD cbRow, BYTE space, const BYTE* palette, DWORD cbPalette,
                        LONG kind, DWORD bits);
