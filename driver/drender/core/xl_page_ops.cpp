// Operators that page placement writes around a page.
#include "drender/core/xl_page_ops.h"

#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"

using xl::Attr;
using xl::Op;

namespace xlpage {

void PushGS(XlPDEV* pdev) { XlPutOperator(pdev, Op::PushGS); }
void SetPageDefaultCTM(XlPDEV* pdev) { XlPutOperator(pdev, Op::SetPageDefaultCTM); }

void SetClipToPage(XlPDEV* pdev) { XlPutOperator(pdev, Op::SetClipToPage); }

void NewPath(XlPDEV* pdev) { XlPutOperator(pdev, Op::NewPath); }
void PaintPath(XlPDEV* pdev) { XlPutOperator(pdev, Op::PaintPath); }

void RectanglePath(XlPDEV* pdev, SHORT left, SHORT top, SHORT right, SHORT bottom) {
    XlSeq(pdev).SInt16Box(left, top, right, bottom).Attr(Attr::BoundingBox).Op(Op::RectanglePath);
}

void Rectangle(XlPDEV* pdev, SHORT left, SHORT top, SHORT right, SHORT bottom) {
    XlSeq(pdev).SInt16Box(left, top, right, bottom).Attr(Attr::BoundingBox).Op(Op::Rectangle);
}

void LinePathTo(XlPDEV* pdev, SHORT x, SHORT y) {
    XlSeq(pdev).SInt16XY(x, y).Attr(Attr::EndPoint).Op(Op::LinePath);
}

}  // namespace xlpage
