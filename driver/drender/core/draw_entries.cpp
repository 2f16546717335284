// The raster drawing entries of the DDI table. Each checks its PDEV first; the PCL XL operators that draw
// them come with the raster code, and until then a drawing is refused rather than lost unseen.
#include "drender/core/ddi_handlers.h"
#include "drender/core/pdev.h"
#include "plat/win.h"

namespace {

BOOL NotYetDrawn(SURFOBJ* pso) {
    SetLastError(IsValidPDEV(PdevOf(pso)) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
    return FALSE;
}

}  // namespace

BOOL XlDrvBitBlt(SURFOBJ* psoTrg, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*, POINTL*,
                 ROP4) {
    return NotYetDrawn(psoTrg);
}
BOOL XlDrvStretchBlt(SURFOBJ* psoDest, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*,
                     RECTL*, POINTL*, ULONG) {
    return NotYetDrawn(psoDest);
}
BOOL XlDrvCopyBits(SURFOBJ* psoDest, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*) { return NotYetDrawn(psoDest); }
BOOL XlDrvGradientFill(SURFOBJ* psoDest, CLIPOBJ*, XLATEOBJ*, TRIVERTEX*, ULONG, PVOID, ULONG, RECTL*, POINTL*, ULONG) {
    return NotYetDrawn(psoDest);
}
BOOL XlDrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*,
                        RECTL*, POINTL*, ULONG, BRUSHOBJ*, DWORD) {
    return NotYetDrawn(psoDest);
}
