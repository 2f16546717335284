// The renderer's DDI handlers, as the function table hands them out.
#pragma once
#include "drender/fonts/font_ddi.h"
#include "plat/ddi.h"

// GDI calls this last, once no PDEV of the driver is left.
VOID XlDrvDisableDriver();
// The DHPDEV returned is what GDI hands back to the later handlers, and null means failure; cjCaps
// and cjDevInfo bound what may be written to pdevcaps and pdi.
DHPDEV XlDrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                       ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR pwszDeviceName,
                       HANDLE hDriver);
// Both devices exist during this call, so a job can carry its state from the old one to the new.
BOOL XlDrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
// Before this call GDI's own handle for the device, hdev, is not yet ready for use.
VOID XlDrvCompletePDEV(DHPDEV dhpdev, HDEV hdev);
VOID XlDrvDisablePDEV(DHPDEV dhpdev);
// Follows XlDrvCompletePDEV; XlDrvDisableSurface undoes it before XlDrvDisablePDEV ends the
// device.
HSURF XlDrvEnableSurface(DHPDEV dhpdev);
VOID XlDrvDisableSurface(DHPDEV dhpdev);
// The low byte of rop4 applies where the mask is set and the high byte where it is clear, so
// 0xCCCC copies the source either way.
BOOL XlDrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
                 POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
BOOL XlDrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                     COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                     ULONG iMode);
BOOL XlDrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc);
BOOL XlDrvGradientFill(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex, ULONG nVertex, PVOID pMesh,
                       ULONG nMesh, RECTL* prclExtents, POINTL* pptlDitherOrg, ULONG ulMode);
BOOL XlDrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                        COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                        ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);
BOOL XlDrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                  BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
ULONG XlDrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* pfo);
// GDI calls this from within a drawing call, when that handler asks for a brush's realization.
BOOL XlDrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                       ULONG iHatch);
BOOL XlDrvPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix);
BOOL XlDrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                   FLONG flOptions);
BOOL XlDrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                            LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                            FLONG flOptions);
BOOL XlDrvLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* prclBounds,
                 MIX mix);
BOOL XlDrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                     LINEATTRS* plineattrs, MIX mix);
// A document runs XlDrvStartDoc, then XlDrvStartPage and XlDrvSendPage per page, then XlDrvEndDoc,
// which also ends an aborted job.
BOOL XlDrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
BOOL XlDrvStartPage(SURFOBJ* pso);
BOOL XlDrvSendPage(SURFOBJ* pso);
BOOL XlDrvEndDoc(SURFOBJ* pso, FLONG fl);
BOOL XlDrvStartBanding(SURFOBJ* pso, POINTL* pptl);
// After the last band both coordinates of pptl are set to -1, which tells GDI the page is done.
BOOL XlDrvNextBand(SURFOBJ* pso, POINTL* pptl);
PIFIMETRICS XlDrvQueryFont(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid);
PVOID XlDrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR* pid);
// With pv null the result is the byte count needed, so a caller can size its buffer first.
LONG XlDrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv, ULONG cjSize);
VOID XlDrvDestroyFont(FONTOBJ* pfo);
LONG XlDrvQueryTrueTypeOutline(DHPDEV dhpdev, FONTOBJ* pfo, HGLYPH hglyph, BOOL bMetricsOnly, GLYPHDATA* pgldt,
                               ULONG cjBuf, TTPOLYGONHEADER* ppoly);
ULONG XlDrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
