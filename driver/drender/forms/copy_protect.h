// The copy-protect pattern the driver lays on every page: a tile recorded once per job as the user stream
// "CP0" and run over the printable area under or over the page's drawing.
#pragma once
#include "drender/core/pdev.h"
#include "plat/win.h"

inline constexpr LONG kCopyProtectByDriver = 256;   // the model's CopyProtect of "Driver"

// At BeginPage (placement 1, under the drawing) and EndPage (0, over it): the tiles when the job's method
// places them there. 1 when placed, 0 when nothing was to be placed or no tile could be had.
BOOL DrawCopyProtect(XlPDEV* pdev, LONG placement);
// The tile's stream and size from the pattern bitmaps of the device-dependent library beside the renderer;
// without its background pattern nothing is built and the tile size stays 0.
void BuildCopyProtectStream(XlPDEV* pdev);

// A monochrome bitmap as the pattern steps combine them: rows top to bottom, a set bit a set pixel.
struct MonoBitmap {
    LONG width, height;             // pixels
    LONG rowBytes;
    BYTE* bits;
};
// A 1-bit bitmap resource of `module` as a pattern; its bits come from GlobalAlloc, for the caller to free.
// The byte count of the bits, 0 (and an empty record) when it cannot be loaded or is not 1 bit deep.
LONG LoadPatternBitmap(HMODULE module, MonoBitmap* out, UINT id);
// A latent set by colour (`black` is the set's first id): the chosen id, then its colour twin, then the black
// one; the byte count of the one loaded, 0 when none loads.
LONG LoadLatentSet(HMODULE module, MonoBitmap* out, UINT black, LONG colour);
// ORs the pattern, repeated over the target, into the target; without a pattern the built-in one of `type`
// (1 for the first latent set, 2 for the second); with neither nothing changes. A pattern narrower than 8
// pixels, not a multiple of 8 wide or without rows is refused (nothing changes): its repeat is counted in
// whole bytes.
void OrTilePattern(MonoBitmap& target, const MonoBitmap* pattern, int type);

// The protect text drawn, at its angle, into a text bitmap and its inverse, each as wide as the turned text
// and two text heights and as high as the turned text, rounded up to whole repeats of the background
// pattern; both in one zeroed block from GlobalAlloc (the text bitmap's bits), for the caller to free.
// FALSE when no screen context, no memory or no size can be had.
BOOL RenderCopyProtectText(XlPDEV* pdev, const MonoBitmap& background, MonoBitmap* text, MonoBitmap* inverse);
// The tile from its patterns: the text over the background (simple method) or the text and the background
// told apart by the two latent patterns (composite), recorded as an image and sent as the stream "CP0"
// before anything that runs it; the tile size is set when it was sent. Missing latent sets take the built-in
// patterns; the background is required.
BOOL BuildCopyProtectTile(XlPDEV* pdev, const MonoBitmap& background, const MonoBitmap* setA, const MonoBitmap* setB);
