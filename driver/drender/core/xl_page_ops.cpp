// Operators that page placement writes around a page; brush sources go through the state cache.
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

void SetNullBrush(XlPDEV* pdev) {
    if (IsBrushSourceCached(pdev, 1, nullptr, 0)) return;
    XlSeq(pdev).UByte(0).Attr(Attr::NullBrush).Op(Op::SetBrushSource);
    StoreBrushSource(pdev, 1, nullptr, 0);
    XlCache(pdev).bBrushWhite = 0;
}

void SetBrushColour(XlPDEV* pdev, const BYTE rgb[3]) {
    XlStateCacheRec& c = XlCache(pdev);
    if (JobOem(pdev).nColorMode == 1) {
        if (IsBrushSourceCached(pdev, 2, rgb, 1)) return;
        XlSeq(pdev).UByte(rgb[0]).Attr(Attr::GrayLevel).Op(Op::SetBrushSource);
        StoreBrushSource(pdev, 2, rgb, 1);
        c.bBrushWhite = rgb[0] == 255;
        return;
    }
    if (IsBrushSourceCached(pdev, 3, rgb, 3)) return;
    XlSeq(pdev).UByteArray(rgb, 3).Attr(Attr::RGBColor).Op(Op::SetBrushSource);
    StoreBrushSource(pdev, 3, rgb, 3);
    c.bBrushWhite = rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255;
}

}  // namespace xlpage
