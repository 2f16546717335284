// Operators that page placement writes around a page; the path operators are the vector writer's own.
#include "drender/core/xl_page_ops.h"

#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"
#include "drender/vector/path_ops.h"

using xl::Op;

namespace xlpage {

void PushGS(XlPDEV* pdev) { XlPutOperator(pdev, Op::PushGS); }
void SetPageDefaultCTM(XlPDEV* pdev) { XlPutOperator(pdev, Op::SetPageDefaultCTM); }

void SetClipToPage(XlPDEV* pdev) { XlPutOperator(pdev, Op::SetClipToPage); }

void NewPath(XlPDEV* pdev) { XlNewPath(pdev); }
void PaintPath(XlPDEV* pdev) { XlPaintPath(pdev); }

void RectanglePath(XlPDEV* pdev, SHORT left, SHORT top, SHORT right, SHORT bottom) {
    XlRectanglePath(pdev, left, top, right, bottom);
}

void Rectangle(XlPDEV* pdev, SHORT left, SHORT top, SHORT right, SHORT bottom) {
    XlRectangle(pdev, left, top, right, bottom);
}

void LinePathTo(XlPDEV* pdev, SHORT x, SHORT y) {
    const POINTS end{x, y};
    XlLinePath(pdev, 1, &end);
}

}  // namespace xlpage
