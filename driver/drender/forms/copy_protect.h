// The copy-protect pattern the driver lays on every page: a tile recorded once per job as the user stream
// "CP0" and run over the printable area under or over the page's drawing.
#pragma once
#include "drender/core/pdev.h"
#include "plat/win.h"

inline constexpr LONG kCopyProtectByDriver = 256;   // the model's CopyProtect of "Driver"

// At BeginPage (placement 1, under the drawing) and EndPage (0, over it): the tiles when the job's method
// places them there. 1 when placed, 0 when nothing was to be placed or no tile could be had.
BOOL DrawCopyProtect(XlPDEV* pdev, LONG placement);
// The tile's stream and size; without the pattern bitmaps of the device-dependent library nothing is built
// and the tile size stays 0.
void BuildCopyProtectStream(XlPDEV* pdev);

// A monochrome bitmap as the pattern steps combine them: rows top to bottom, a set bit a set pixel.
struct MonoBitmap {
    LONG width, height;             // pixels
    LONG rowBytes;
    BYTE* bits;
};
// ORs the pattern, repeated over the target, into the target; without a pattern the built-in one of `type`
// (1 for the first latent set, 2 for the second); with neither nothing changes. A pattern narrower than 8
// pixels, not a multiple of 8 wide or without rows is refused (nothing changes): its repeat is counted in
// whole bytes.
void OrTilePattern(MonoBitmap& target, const MonoBitmap* pattern, int type);
