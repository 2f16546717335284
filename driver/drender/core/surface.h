// The drawing surface of a PDEV, its band layout and the work allocation that holds the spool buffer.
#pragma once
#include "drender/core/pdev.h"

inline constexpr FLONG kSurfaceHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_PAINT | HOOK_STROKEPATH |
                                       HOOK_FILLPATH | HOOK_STROKEANDFILLPATH | HOOK_LINETO | HOOK_COPYBITS |
                                       HOOK_STRETCHBLTROP | HOOK_GRADIENTFILL;
static_assert(kSurfaceHooks == 0x225FB);

BOOL CreateSurface(XlPDEV* pdev);
// Fills BandGeo, nBands and Bands for n bands; the surface one band needs comes back in *size and *stride.
void LayoutBands(XlPDEV* pdev, LONG n, SIZEL* size, LONG* stride);
BOOL AllocWorkBuffers(XlPDEV* pdev);
BOOL DeleteSurface(XlPDEV* pdev);
void FreeExtraBuffers(XlPDEV* pdev);
void FreeBlockChain(XlPDEV* pdev);
