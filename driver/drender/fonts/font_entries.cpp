// The font entries of the DDI table: queries of the printer's fonts, which GDI is never told of but the
// text code asks all the same, and the release of what a download attached to a font.
#include <cstring>

#include "drender/core/ddi_handlers.h"
#include "drender/fonts/device_fonts.h"
#include "drender/fonts/fonts.h"
#include "drender/fonts/truetype_file.h"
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

LONG MixToRop3(ULONG mix) { return mix >= 1 && mix <= 16 ? kRop3OfMix[mix - 1] : -1; }

ULONG XlDrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* /*pfo*/) { return Valid(dhpdev) ? FO_GLYPHBITS : 0; }

PIFIMETRICS XlDrvQueryFont(DHPDEV dhpdev, ULONG_PTR /*iFile*/, ULONG iFace, ULONG_PTR* pid) {
    if (pid) *pid = 0;
    XlPDEV* pdev = Valid(dhpdev);
    XlDeviceFont* e = pdev ? DeviceFont(pdev, iFace) : nullptr;
    return e ? e->ifi : nullptr;
}

PVOID XlDrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR /*iFile*/, ULONG iFace, ULONG iMode, ULONG_PTR* pid) {
    if (pid) *pid = 0;
    XlPDEV* pdev = Valid(dhpdev);
    XlDeviceFont* e = pdev ? DeviceFont(pdev, iFace) : nullptr;
    // The printer's fonts have no kerning pairs; only the glyph set is answered.
    return e && iMode == 3 ? e->glyphSet : nullptr;
}

LONG XlDrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                        ULONG /*cjSize*/) {
    XlPDEV* pdev = Valid(dhpdev);
    return pdev ? XlQueryDeviceFontData(pdev, pfo, iMode, hg, pgd, pv) : LONG(FD_ERROR);
}

VOID XlDrvDestroyFont(FONTOBJ* pfo) {
    if (!pfo || !pfo->pvConsumer) return;
    FreeTTFontRecord(static_cast<XlTTFontRecord*>(pfo->pvConsumer));
    pfo->pvConsumer = nullptr;
}

LONG XlDrvQueryTrueTypeOutline(DHPDEV dhpdev, FONTOBJ* /*pfo*/, HGLYPH /*hglyph*/, BOOL /*bMetricsOnly*/,
                               GLYPHDATA* /*pgldt*/, ULONG /*cjBuf*/, TTPOLYGONHEADER* /*ppoly*/) {
    return Valid(dhpdev) ? 0 : LONG(FD_ERROR);
}
