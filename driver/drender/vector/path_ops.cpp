// Path and figure operators of the PCL XL writer.
#include "drender/vector/path_ops.h"

#include <vector>

#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"

using xl::Attr;
using xl::Op;

namespace {

// Paint that leaves marks is noted only while the job drops blank pages.
void Mark(XlPDEV* pdev, DWORD bit) {
    // The paint is judged at the moment the operator is written, and the bit is only ever added
    // here, so a later change to a white brush does not take the mark back.
    if (pdev->pdmState->dm.oem.bStopBlankPaper && XlIsMarkingPaint(pdev)) pdev->fPageMarks |= bit;
}

// The point block of a path operator: four bytes a point, or two for signed-byte deltas.
void PutPoints(XlSeq& s, DWORD n, const POINTS* p, bool bytes) {
    const DWORD cb = n * (bytes ? 2 : 4);
    s.DataLength(cb);
    for (DWORD i = 0; i < n; ++i) {
        if (bytes) s.Put8(BYTE(p[i].x)).Put8(BYTE(p[i].y));
        else s.Put16(WORD(p[i].x)).Put16(WORD(p[i].y));
    }
}

// The attributes come first, then the operator, then its points as embedded data, which is the
// order the PCL XL stream requires. count goes into the attribute, while n sizes the data block.
void PointsOp(XlPDEV* pdev, Op op, DWORD count, DWORD n, const POINTS* p, BYTE pointType) {
    XlSeq s(pdev);
    s.UInt16(WORD(count)).Attr(Attr::NumberOfPoints).UByte(pointType).Attr(Attr::PointType).Op(op);
    PutPoints(s, n, p, pointType == kPointSByte);
}

// The number of points is a 16-bit attribute: a longer array goes out in pieces that continue the path.
template <typename Send>
void InPieces(DWORD n, const POINTS* p, DWORD unit, Send send) {
    // Rounding down to a multiple of unit keeps the three points of a curve in one piece. 65538
    // Bézier points go out as 65535 and 3.
    const DWORD most = 0xFFFF / unit * unit;
    for (DWORD done = 0; done < n;) {
        const DWORD k = n - done > most ? most : n - done;
        send(k, p + done);
        done += k;
    }
}

}  // namespace

// The paint marks when either the pen or the brush is not blank. During page-end drawing the
// answer is FALSE, so such output does not make the page count as used.
BOOL XlIsMarkingPaint(XlPDEV* pdev) {
    if (pdev->bPageEndDrawing) return FALSE;
    const XlStateCacheRec& c = XlCache(pdev);
    // An unknown source (nothing sent since the last invalidation) counts like a white one.
    const bool brushBlank = c.byBrushKind == 1 || c.byBrushKind == 255 || c.bBrushWhite;
    const bool penBlank = c.byPenKind == 1 || c.byPenKind == 255 || c.bPenWhite;
    if (brushBlank && penBlank) return FALSE;
    // A marking pen settles the answer whatever the brush holds. Kind 5 is the raster pattern
    // stored by XlBeginRastPattern; with a blank pen it marks only if its id is missing from the
    // list of white patterns that TrackPatternId maintains.
    if (c.byBrushKind != 5 || !penBlank) return TRUE;
    for (WORD i = 0; i < c.nWhitePatterns; ++i)
        if (c.pWhitePatterns && c.pWhitePatterns[i] == c.nPatternId) return FALSE;
    return TRUE;
}

void XlNewPath(XlPDEV* pdev) { XlPutOperator(pdev, Op::NewPath); }

void XlPaintPath(XlPDEV* pdev) {
    XlPutOperator(pdev, Op::PaintPath);
    Mark(pdev, kMarkPaintPath);
}

void XlCloseSubPath(XlPDEV* pdev) {
    XlPutOperator(pdev, Op::CloseSubPath);
    Mark(pdev, kMarkCloseSubPath);
}

void XlLinePath(XlPDEV* pdev, DWORD n, const POINTS* points) {
    if (!points || n == 0) return;
    // A single point is sent as an end point attribute and needs no data block.
    if (n < 2) {
        XlSeq(pdev).SInt16XY(points[0].x, points[0].y).Attr(Attr::EndPoint).Op(Op::LinePath);
    } else {
        InPieces(n, points, 1, [&](DWORD k, const POINTS* p) {
            // Splitting can leave one point over, as 65536 points do, and it takes the same short
            // form.
            if (k < 2) XlSeq(pdev).SInt16XY(p[0].x, p[0].y).Attr(Attr::EndPoint).Op(Op::LinePath);
            else PointsOp(pdev, Op::LinePath, k, k, p, kPointSInt16);
        });
    }
    Mark(pdev, kMarkLinePath);
}

void XlBezierPath(XlPDEV* pdev, DWORD n, const POINTS* points) {
    if (!points || n == 0) return;
    // The point count has to be a multiple of three, two control points and an end point for each
    // curve; nothing here checks it.
    InPieces(n, points, 3, [&](DWORD k, const POINTS* p) { PointsOp(pdev, Op::BezierPath, k, k, p, kPointSInt16); });
    Mark(pdev, kMarkBezierPath);
}

void XlLineRelPath(XlPDEV* pdev, DWORD n, const POINTS* deltas, BYTE pointType) {
    if (!deltas || n == 0) return;
    InPieces(n, deltas, 1, [&](DWORD k, const POINTS* p) {
        PointsOp(pdev, Op::LineRelPath, k < 2 ? 1 : k, k, p, pointType);
    });
    Mark(pdev, kMarkLineRelPath);
}

void XlBezierRelPath(XlPDEV* pdev, DWORD n, const POINTS* deltas, BYTE pointType) {
    if (!deltas || n == 0) return;
    InPieces(n, deltas, 3, [&](DWORD k, const POINTS* p) { PointsOp(pdev, Op::BezierRelPath, k, k, p, pointType); });
    Mark(pdev, kMarkBezierRelPath);
}

void XlRectangle(XlPDEV* pdev, SHORT left, SHORT top, SHORT right, SHORT bottom) {
    XlSeq(pdev).SInt16Box(left, top, right, bottom).Attr(Attr::BoundingBox).Op(Op::Rectangle);
    Mark(pdev, kMarkRectangle);
}

void XlRectanglePath(XlPDEV* pdev, SHORT left, SHORT top, SHORT right, SHORT bottom) {
    XlSeq(pdev).SInt16Box(left, top, right, bottom).Attr(Attr::BoundingBox).Op(Op::RectanglePath);
    Mark(pdev, kMarkRectanglePath);
}

void XlPageRectanglePath(XlPDEV* pdev, WORD left, WORD top, WORD right, WORD bottom) {
    // The box is written with its unsigned tag by hand, so coordinates above 32767 keep their
    // value, which the signed box of the other rectangles could not hold.
    XlSeq(pdev)
        .Tag(xl::Tag::UInt16Box).Put16(left).Put16(top).Put16(right).Put16(bottom)
        .Attr(Attr::BoundingBox).Op(Op::RectanglePath);
}
