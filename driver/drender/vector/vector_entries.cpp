// The five vector drawing entries of the DDI table: lines, stroked, filled and stroked-and-filled paths, and
// paints of a clip region.
#include <algorithm>

#include "drender/core/ddi_handlers.h"
#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"
#include "drender/devmodel/model_state.h"
#include "drender/fonts/fonts.h"
#include "drender/vector/brushes.h"
#include "drender/vector/clip.h"
#include "drender/vector/drawn_area.h"
#include "drender/vector/path_ops.h"
#include "drender/vector/path_send.h"
#include "drender/vector/pens.h"

namespace {

// Drawing is discarded on bands that do not carry the page's vector output, and once the job is cancelled.
bool Discarded(XlPDEV* pdev) {
    // The page is marked as drawn before the band is judged, so a call dropped here still counts.
    // The range test on iBand must come before Bands is indexed.
    pdev->bPageDrawn = 1;
    const bool vectorBand = pdev->iBand >= 0 && pdev->iBand < kBandSlots && (pdev->Bands[pdev->iBand].fl & 1);
    return !vectorBand || pdev->bCancelled;
}

// A MIX holds the foreground mix in its low byte and the background mix in the next; the
// operation's code is bits 16 to 23 of the ROP3 value.
BYTE ForegroundRop(MIX mix) { return BYTE(MixToRop3(mix & 0xFF) >> 16); }
BYTE BackgroundRop(MIX mix) { return BYTE(MixToRop3((mix >> 8) & 0xFF) >> 16); }

// A hatch drawn with a background mix that leaves the page alone lets the page show between its lines.
bool TransparentHatch(MIX mix, BRUSHOBJ* a, BRUSHOBJ* b = nullptr) {
    const BYTE fg = ForegroundRop(mix), bg = BackgroundRop(mix);
    // 0xAA is the ROP3 that leaves the destination unchanged. Equal foreground and background
    // operations are turned away first, as there is then no difference to show.
    if (fg == bg || bg != 0xAA) return false;
    return GetBrushRealizationKind(a) == kBrushHatch || GetBrushRealizationKind(b) == kBrushHatch;
}

// Holds the transparent pattern mode for the rest of the calling function. The destructor sets the
// mode back after the path is painted, so the object must be a named local that outlives
// SendAndPaint.
struct TxScope {
    XlPDEV* pdev;
    bool on;
    TxScope(XlPDEV* p, bool transparent) : pdev(p), on(transparent) {
        if (on) XlSetPatternTxMode(pdev, 1);
    }
    ~TxScope() {
        if (on) XlSetPatternTxMode(pdev, 0);
    }
};

bool Collecting(XlPDEV* pdev) {
    const OEMDEV& oem = pdev->pdmState->dm.oem;
    return IsDrawnAreaCollected(pdev) && oem.nOverlay_Switch_op != 4;
}

// Cuts the drawn area to the clip's bounds and drops an empty result. Right and bottom count as
// exclusive, so a rectangle with equal left and right adds nothing.
void ReportDrawn(XlPDEV* pdev, CLIPOBJ* pco, const RECTL& drawn) {
    RECTL r = drawn;
    if (pco && !IntersectDrawn(pco->rclBounds, drawn, &r)) return;
    if (r.left >= r.right || r.top >= r.bottom) return;
    AddDrawnRect(pdev, &r);
}

// Path bounds come in 28.4 fixed point and are widened to whole pixels: 33 (2.0625) gives 2 as a
// left edge and (33 + 15) >> 4 = 3 as a right edge. The 64-bit sum keeps the rounding from
// overflowing.
RECTL PathBounds(PATHOBJ* ppo) {
    RECTFX b{};
    PATHOBJ_vGetBounds(ppo, &b);
    return RECTL{b.xLeft >> 4, b.yTop >> 4, LONG((LONGLONG(b.xRight) + 15) >> 4), LONG((LONGLONG(b.yBottom) + 15) >> 4)};
}

// Reads the pen from the state cache, so it answers for the drawing only after XlSetPen has run.
bool PenMarks(XlPDEV* pdev) {
    const XlStateCacheRec& c = XlCache(pdev);
    return c.byPenKind != 1 && c.byPenKind != 255 && !c.bPenWhite;
}

BYTE FillRule(FLONG options) { return options == FP_ALTERNATEMODE ? 1 : 0; }

// The PDEV of a drawing call, or null with the call's answer in *result when it ends before drawing.
XlPDEV* DrawingPdev(SURFOBJ* pso, DWORD vectorBit, BOOL* result) {
    XlPDEV* pdev = PdevOf(pso);
    *result = FALSE;
    if (!IsValidPDEV(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A vector bit that is switched off answers FALSE without setting an error, while a discarded
    // call answers TRUE, so that GDI takes it as done. A vectorBit of 0 skips the settings test.
    if (vectorBit && !(pdev->Settings.fVector & vectorBit)) return nullptr;
    *result = TRUE;
    return Discarded(pdev) ? nullptr : pdev;
}

// Paints with whatever pen, brush and raster operation are current, so callers set those first.
// The new path must begin before the points are sent, or they would join the previous one.
void SendAndPaint(XlPDEV* pdev, PATHOBJ* ppo, BYTE fillMode) {
    XlSetFillMode(pdev, fillMode);
    XlNewPath(pdev);
    XlSendPath(pdev, ppo, 0);
    XlPaintPath(pdev);
}

}  // namespace

BOOL XlDrvLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* prclBounds,
                 MIX mix) {
    BOOL result;
    XlPDEV* pdev = DrawingPdev(pso, 0x20000, &result);
    if (!pdev) return result;
    XlSetClip(pdev, pco);
    // A null brush leaves the stroke as the only thing XlPaintPath can mark.
    XlSetBrush(pdev, nullptr, 0);
    XlSelectROP(pdev, ForegroundRop(mix));
    LINEATTRS cosmetic{};
    // The other attributes stay zero, so XlLineAttrsToPen sees neither a geometric line nor a
    // style and yields a solid pen one unit wide.
    cosmetic.elWidth.l = 1;
    XlSetPen(pdev, &cosmetic, pbo, nullptr, 0);
    XlSetFillMode(pdev, 0);
    XlNewPath(pdev);
    // End points beyond 16 bits are held at the range's end, as path points are.
    XlSetCursor(pdev, XlClamp16(x1), XlClamp16(y1));
    const POINTS end{XlClamp16(x2), XlClamp16(y2)};
    XlLinePath(pdev, 1, &end);
    XlPaintPath(pdev);
    if (Collecting(pdev) && PenMarks(pdev)) {
        RECTL drawn{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
        // A horizontal or vertical line has no area between its end points: (10,20) to (50,20)
        // gives top = bottom = 20, which ReportDrawn would drop. The caller's bounds are used for
        // such lines.
        if ((x1 == x2 || y1 == y2) && prclBounds) drawn = *prclBounds;
        ReportDrawn(pdev, pco, drawn);
    }
    return TRUE;
}

BOOL XlDrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL*, LINEATTRS* plineattrs,
                     MIX mix) {
    BOOL result;
    XlPDEV* pdev = DrawingPdev(pso, 0x40000, &result);
    if (!pdev) return result;
    XlSetClip(pdev, pco);
    // The brush is realized before TransparentHatch asks for its kind and before XlSetPen may take
    // its colour from the realization.
    EnsureBrushRealized(pdev, pbo);
    const TxScope tx(pdev, TransparentHatch(mix, pbo));
    XlSetBrush(pdev, nullptr, 0);
    XlSelectROP(pdev, ForegroundRop(mix));
    XlSetPen(pdev, plineattrs, pbo, pxo, 0);
    SendAndPaint(pdev, ppo, 0);
    if (ppo && Collecting(pdev) && PenMarks(pdev)) ReportDrawn(pdev, pco, PathBounds(ppo));
    return TRUE;
}

BOOL XlDrvPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX mix) {
    BOOL result;
    XlPDEV* pdev = DrawingPdev(pso, 0, &result);
    if (!pdev) return result;
    XlSetClip(pdev, pco);
    EnsureBrushRealized(pdev, pbo);
    XlSetBrush(pdev, pbo, 1);
    XlSelectROP(pdev, ForegroundRop(mix));
    XlSetPen(pdev, nullptr, nullptr, nullptr, 0);
    XlSetFillMode(pdev, 0);
    if (!pco) return TRUE;
    const RECTL& b = pco->rclBounds;
    // The region is painted as its bounding rectangle; the clip set above cuts it to the actual
    // shape.
    XlRectangle(pdev, XlClamp16(b.left), XlClamp16(b.top), XlClamp16(b.right), XlClamp16(b.bottom));
    // No clip object is passed on, since the rectangle already is the clip's bounds.
    if (Collecting(pdev) && XlIsMarkingPaint(pdev)) ReportDrawn(pdev, nullptr, b);
    return TRUE;
}

BOOL XlDrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX mix, FLONG flOptions) {
    BOOL result;
    XlPDEV* pdev = DrawingPdev(pso, 0x40000, &result);
    if (!pdev) return result;
    XlSetClip(pdev, pco);
    EnsureBrushRealized(pdev, pbo);
    const TxScope tx(pdev, TransparentHatch(mix, pbo));
    XlSetBrush(pdev, pbo, 1);
    BYTE rop = ForegroundRop(mix);
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    // While the page end is being drawn, a background watermark of draw type 2 replaces the mix's
    // operation with 0xA8, destination AND (pattern OR source), so what is already on the page
    // takes part in the result.
    if (pdev->bPageEndDrawing && model && model->Watermark_DrawType == 2 && pdev->pdmState->dm.oem.WmkInfo.bBkGrnd)
        rop = 0xA8;
    XlSelectROP(pdev, rop);
    XlSetPen(pdev, nullptr, nullptr, nullptr, 0);
    SendAndPaint(pdev, ppo, FillRule(flOptions));
    if (ppo && Collecting(pdev) && XlIsMarkingPaint(pdev)) ReportDrawn(pdev, pco, PathBounds(ppo));
    return TRUE;
}

BOOL XlDrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                            LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions) {
    XlPDEV* pdev = PdevOf(pso);
    // This entry does not use DrawingPdev because its answer differs: an invalid device or a
    // switched-off path bit passes the whole call to GDI's own routine instead of returning FALSE.
    if (!IsValidPDEV(pdev) || !(pdev->Settings.fVector & 0x40000))
        return EngStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill, flOptions);
    if (Discarded(pdev)) return TRUE;
    XlSetClip(pdev, pco);
    EnsureBrushRealized(pdev, pboStroke);
    EnsureBrushRealized(pdev, pboFill);
    const TxScope tx(pdev, TransparentHatch(mixFill, pboStroke, pboFill));
    XlSetPen(pdev, plineattrs, pboStroke, pxo, 0);
    XlSetBrush(pdev, pboFill, 1);
    XlSelectROP(pdev, ForegroundRop(mixFill));
    // The pen is set again with rule set 1, which allows XlBlackSnaps to turn its gray level
    // black; rule set 0 never does. The path is painted with this second pen.
    XlSetPen(pdev, plineattrs, pboStroke, pxo, 1);
    SendAndPaint(pdev, ppo, FillRule(flOptions));
    // Either half is enough to count the area: a white stroke around a marking fill is still
    // reported.
    if (ppo && Collecting(pdev) && (XlIsMarkingPaint(pdev) || PenMarks(pdev))) ReportDrawn(pdev, pco, PathBounds(ppo));
    return TRUE;
}
