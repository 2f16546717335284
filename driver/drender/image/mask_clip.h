// A one-bit mask as the printer's clip: a masked transfer paints only the pixels its mask selects, and the page
// keeps what it had everywhere else.
#pragma once
#include <vector>

#include "drender/core/pdev.h"
#include "plat/win.h"

// Whether a transfer with this mask and ROP4 paints differently where the mask is set: a one-bit mask with its
// bits, a point in it, and foreground and background operations that differ.
bool IsMaskedRop(const SURFOBJ* mask, const POINTL* maskAt, DWORD rop4);

// The set pixels of a one-bit bitmap in the window of `size` at `at`, as rectangles relative to the window. A run
// that repeats on the rows below grows into one rectangle. Pixels outside the bitmap count as clear.
std::vector<RECTL> MaskRects(const SURFOBJ* mask, POINTL at, SIZEL size);

// Narrows the clip in force to the rectangles moved by `offset`, or, with `exterior`, to what lies outside them.
void XlClipToRects(XlPDEV* pdev, const std::vector<RECTL>& rects, POINTL offset, bool exterior);

// The clip in force is no longer one the caches know: the next drawing sends its own again.
void ForgetMaskClip(XlPDEV* pdev);
