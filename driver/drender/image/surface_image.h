// A drawing call's bitmap as an image: clip, brush and raster operation set up, the source reduced or turned
// grey where the job asks, then handed to the image writer; and the bit-block transfer, which paints a
// rectangle instead when its raster operation reads no source.
#pragma once
#include "drender/core/pdev.h"
#include "plat/win.h"

// Whether a raster operation reads its source.
bool RopReadsSource(BYTE rop3);

BOOL SendSurfaceImage(XlPDEV* pdev, CLIPOBJ* clip, SURFOBJ* src, SIZEL size, const POINTL* origin, const RECTL* dest,
                      XLATEOBJ* xlate, COLORADJUSTMENT* pca, POINTL* htOrg, ULONG htMode, BRUSHOBJ* brush, DWORD rop3,
                      BOOL noClip, BOOL gradient, BOOL redFirst = FALSE);
// With `noClip` the clip already in force stays (a masked transfer has narrowed it); the clip object still bounds
// the drawn area.
BOOL XlBitBlt(XlPDEV* pdev, SURFOBJ* pso, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, const RECTL* target,
              const POINTL* srcPoint, BRUSHOBJ* brush, ROP4 rop4, BOOL noClip = FALSE);
