// The font entries of the DDI table and the device-font table of a PDEV. The printer's own fonts are not
// offered yet: the table stays empty, so every query answers as for a font that does not exist.
#include <cstring>

#include "drender/core/ddi_handlers.h"
#include "drender/fonts/fonts.h"
#include "plat/win.h"

namespace {

XlPDEV* Valid(DHPDEV dhpdev) {
    XlPDEV* pdev = reinterpret_cast<XlPDEV*>(dhpdev);
    if (IsValidPDEV(pdev)) return pdev;
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

// Ternary raster operations of the sixteen binary mixes R2_BLACK (1) to R2_WHITE (16).
constexpr LONG kRop3OfMix[16] = {
    0x00000042, 0x000500A9, 0x000A0329, 0x000F0001, 0x00500325, 0x00550009, 0x005A0049, 0x005F00E9,
    0x00A000C9, 0x00A50065, 0x00AA0029, 0x00AF0229, 0x00F00021, 0x00F50225, 0x00FA0089, 0x00FF0062,
};

}  // namespace

void LoadDeviceFontTable(XlPDEV* pdev) {
    // No device font is loaded: the DEVINFO announces none and GDI asks for none.
    pdev->pDevFontTable = nullptr;
}

void FreeDeviceFontTable(XlPDEV* pdev) {
    if (pdev->pDevFontTable) GlobalFree(pdev->pDevFontTable);
    pdev->pDevFontTable = nullptr;
}

LONG MixToRop3(ULONG mix) { return mix >= 1 && mix <= 16 ? kRop3OfMix[mix - 1] : -1; }

BOOL XlDrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                  BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
    if (!IsValidPDEV(PdevOf(pso)))
        return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
    // Text reaches the page with the text pipeline; until then it is refused rather than silently lost.
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

ULONG XlDrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* /*pfo*/) { return Valid(dhpdev) ? FO_GLYPHBITS : 0; }

PIFIMETRICS XlDrvQueryFont(DHPDEV dhpdev, ULONG_PTR /*iFile*/, ULONG /*iFace*/, ULONG_PTR* pid) {
    if (pid) *pid = 0;
    Valid(dhpdev);
    return nullptr;
}

PVOID XlDrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR /*iFile*/, ULONG /*iFace*/, ULONG /*iMode*/, ULONG_PTR* pid) {
    if (pid) *pid = 0;
    Valid(dhpdev);
    return nullptr;
}

LONG XlDrvQueryFontData(DHPDEV dhpdev, FONTOBJ* /*pfo*/, ULONG /*iMode*/, HGLYPH /*hg*/, GLYPHDATA* /*pgd*/,
                        PVOID /*pv*/, ULONG /*cjSize*/) {
    Valid(dhpdev);
    return LONG(FD_ERROR);
}

VOID XlDrvDestroyFont(FONTOBJ* /*pfo*/) {
    // Consumer records are attached by font downloads, which do not happen yet.
}

LONG XlDrvQueryTrueTypeOutline(DHPDEV dhpdev, FONTOBJ* /*pfo*/, HGLYPH /*hglyph*/, BOOL /*bMetricsOnly*/,
                               GLYPHDATA* /*pgldt*/, ULONG /*cjBuf*/, TTPOLYGONHEADER* /*ppoly*/) {
    return Valid(dhpdev) ? 0 : LONG(FD_ERROR);
}
