// The application side of the graphics engine: what the host that plays GDI uses to
// describe a device and to build the objects it hands to a driver's drawing entries.
// Drivers never call these; they only receive the objects.
#pragma once
#include "plat/types.h"
#include "plat/ddi.h"

// A device: the driver's function table (copied) and, once enabled, its PDEV. Surfaces
// associated with it call the driver's DrvRealizeBrush through it.
PLAT_EXPORT HDEV EngHostCreateDevice(const DRVENABLEDATA* pded);
PLAT_EXPORT VOID EngHostSetDevicePdev(HDEV hdev, DHPDEV dhpdev);
PLAT_EXPORT PVOID EngHostDriverFunction(HDEV hdev, ULONG iFunc);
PLAT_EXPORT VOID EngHostDeleteDevice(HDEV hdev);

// What EngAssociateSurface and EngMarkBandingSurface recorded on a surface.
PLAT_EXPORT FLONG EngHostSurfaceHooks(HSURF hsurf);
PLAT_EXPORT BOOL EngHostIsBandingSurface(HSURF hsurf);
// The device's style step (GDIINFO xStyleStep, yStyleStep, denStyleStep), by which cosmetic styled
// lines drawn on the surface advance through their style array: a style unit is den / step pixels.
// Without one a style unit is one pixel. FALSE for an unknown surface or a step that is not positive.
PLAT_EXPORT BOOL EngHostSetStyleStep(HSURF hsurf, LONG xStep, LONG yStep, LONG den);

// Palettes: a logical colour (COLORREF) as an index of the palette, and back.
// A NULL palette is the RGB palette of COLORREF values.
PLAT_EXPORT ULONG EngHostPaletteIndex(HPALETTE hpal, COLORREF rgb);
PLAT_EXPORT COLORREF EngHostPaletteColor(HPALETTE hpal, ULONG iColor);

// Colour translation from one palette to another; XO_TRIVIAL when both are the same kind,
// XO_TABLE with a table when the source is indexed.
PLAT_EXPORT XLATEOBJ* EngHostCreateXlate(HPALETTE hpalSrc, HPALETTE hpalDst);
PLAT_EXPORT VOID EngHostDeleteXlate(XLATEOBJ* pxlo);

// Clip regions. A trivial clip covers its bounds (usually the whole surface); a list of
// one rectangle is DC_RECT, more is DC_COMPLEX. A path clip is filled with the given mode
// (FP_ALTERNATEMODE or FP_WINDINGMODE), intersected with `limit`, and kept for CLIPOBJ_ppoGetPath.
PLAT_EXPORT BOOL EngHostClipSetTrivial(CLIPOBJ* pco, const RECTL* prclBounds);
PLAT_EXPORT BOOL EngHostClipSetRects(CLIPOBJ* pco, const RECTL* prcl, ULONG c);
PLAT_EXPORT BOOL EngHostClipSetPath(CLIPOBJ* pco, PATHOBJ* ppo, FLONG flMode, const RECTL* prclLimit);
// Whether the clip lets the pixel (x, y) through.
PLAT_EXPORT BOOL EngHostClipContains(CLIPOBJ* pco, LONG x, LONG y);

// Brushes. A solid brush carries its colour as an index of the target's palette and as
// the logical colour. A pattern brush carries a pattern surface (copied) with the
// translation of its colours into the target; a hatch brush (iHatch < HS_DDI_MAX) draws
// its hatch in the foreground colour over the background colour.
PLAT_EXPORT BRUSHOBJ* EngHostCreateSolidBrush(SURFOBJ* psoTarget, ULONG iSolidColor, COLORREF rgb);
PLAT_EXPORT BRUSHOBJ* EngHostCreatePatternBrush(SURFOBJ* psoTarget, SURFOBJ* psoPattern, XLATEOBJ* pxlo);
PLAT_EXPORT BRUSHOBJ* EngHostCreateHatchBrush(SURFOBJ* psoTarget, ULONG iHatch, ULONG iFore, ULONG iBack);
PLAT_EXPORT VOID EngHostDeleteBrush(BRUSHOBJ* pbo);

// A world-to-device transform for XFORMOBJ.
PLAT_EXPORT XFORMOBJ* EngHostCreateXform(const XFORML* pxf);
PLAT_EXPORT VOID EngHostDeleteXform(XFORMOBJ* pxo);

// Fonts. A logical font realised for a device at its resolution (lfHeight and lfWidth in the
// device's pixels; dpiX against dpiY stretches the glyphs across); NULL when no face can be had.
// Deleting it calls the driver's DrvDestroyFont, when the device has one, while pvConsumer is still set.
PLAT_EXPORT FONTOBJ* EngHostCreateFont(HDEV hdev, const LOGFONTW* plf, ULONG dpiX, ULONG dpiY);
PLAT_EXPORT VOID EngHostDeleteFont(FONTOBJ* pfo);
// A run of text whose first glyph has its origin (on the baseline) at `ptlOrigin`; the glyphs
// follow one another by their advances along the font's baseline.
PLAT_EXPORT STROBJ* EngHostCreateString(FONTOBJ* pfo, LPCWSTR pwsz, ULONG cwc, const POINTL* ptlOrigin);
// The same with each glyph's advance given in device pixels (`plDx`, cwc of them), as a caller
// that spaces its characters itself asks; NULL takes the font's advances.
PLAT_EXPORT STROBJ* EngHostCreateStringDx(FONTOBJ* pfo, LPCWSTR pwsz, ULONG cwc, const POINTL* ptlOrigin, const LONG* plDx);
PLAT_EXPORT VOID EngHostDeleteString(STROBJ* pstro);
