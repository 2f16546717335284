// GDI line attributes and pen brushes as the PCL XL pen.
#include "drender/vector/pens.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"
#include "drender/vector/brushes.h"
#include "drender/vector/vector_state.h"

using xl::Attr;
using xl::Op;

namespace {

// The value is held within LONG's range before the cast, because converting an out-of-range double
// to an integer is undefined in C++; 3e9 becomes 2147483647.
LONG ToLong(double v) { return LONG(std::clamp(v, -2147483648.0, 2147483647.0)); }

}  // namespace

LONG XlLineAttrsToPen(XlPDEV* pdev, const LINEATTRS* la, XFORMOBJ* pxo, XlPenRec* pen) {
    if (!pen) return 0;
    *pen = XlPenRec{};
    pen->nKind = 1;
    if (!la) return 1;
    const bool geometric = (la->fl & LA_GEOMETRIC) != 0;
    if (la->pstyle && la->cstype) {
        pen->nKind = 7;
        pen->nStyleGiven = la->cstype;
        // The record holds twenty entries; a longer style is cut there.
        const DWORD n = std::min<DWORD>(la->cstype, kPenDashes);
        bool any = false;
        for (DWORD i = 0; i < n; ++i) {
            // Geometric entries are floats and lose their fraction; cosmetic ones are integers
            // multiplied by 12, so 3 becomes 36. The product is formed in double, so ToLong clamps
            // a large entry instead of letting it overflow.
            pen->aDash[i] = geometric ? ToLong(std::trunc(double(la->pstyle[i].e))) : ToLong(double(la->pstyle[i].l) * 12);
            any = any || pen->aDash[i] != 0;
        }
        pen->nDashes = n;
        // A style whose converted entries are all zero, as with geometric entries below 1, falls
        // back to a solid pen; nStyleGiven still holds the count passed in.
        if (!any) {
            pen->nKind = 1;
            pen->nDashes = 0;
        }
    }
    if (geometric) {
        pen->nWidth = ToLong(std::trunc(double(la->elWidth.e)));
        XFORML xf{};
        // Only a pure scale changes the width, by its horizontal factor: width 10 with eM11 1.5
        // gives 2560 * 1.5 = 3840, and 3840 >> 8 is 15.
        if (pxo && XFORMOBJ_iGetXform(pxo, &xf) == GX_SCALE)
            pen->nWidth = ToLong(std::trunc(double(LONGLONG(pen->nWidth) * 256) * xf.eM11)) >> 8;
    } else {
        pen->nWidth = la->elWidth.l;
    }
    if (pen->nWidth < 0) pen->nWidth = pdev->nResoX == 300 ? 4 : 8;
    pen->byCap = BYTE(la->iEndCap);
    pen->byJoin = BYTE(la->iJoin);
    pen->nMiterLimit = DWORD(ToLong(la->eMiterLimit));
    return 1;
}

LONG XlSetPen(XlPDEV* pdev, const LINEATTRS* la, BRUSHOBJ* penBrush, XFORMOBJ* pxo, LONG ruleSet) {
    if (!la) {
        XlSetPenSource(pdev, nullptr, TRUE);
        return 0;
    }
    // The colour space goes first because the pen bytes are read in it: one byte for gray, three
    // for RGB.
    XlSetColorSpace(pdev, XlJobColourSpace(pdev), nullptr, 0);
    XlPenRec pen;
    XlLineAttrsToPen(pdev, la, pxo, &pen);
    // A pen brush without a colour of its own or a usable realization draws in black.
    DWORD colour = 0;
    if (penBrush) {
        colour = penBrush->iSolidColor;
        // GDI marks a brush that is not a solid colour with 0xFFFFFFFF, so the foreground colour
        // of its realization stands in.
        if (colour == 0xFFFFFFFF) {
            XlBrushRealization rb;
            colour = XlGetRealization(penBrush, &rb) ? rb.crFore : 0;
        }
    }
    BYTE bytes[3];
    XlColourBytes(pdev, colour, ruleSet, bytes);
    XlSetPenSource(pdev, bytes, FALSE);
    // The width is clamped before narrowing to 16 bits; 70000 would otherwise wrap to 4464.
    XlSetPenWidth(pdev, WORD(std::clamp<LONG>(pen.nWidth, 0, 0xFFFF)));
    XlStateCacheRec& c = XlCache(pdev);
    if (c.bLineCapSent != 1) {
        XlSeq(pdev).UByte(1).Attr(Attr::LineCapStyle).Op(Op::SetLineCap);
        c.bLineCapSent = 1;
    }
    if (c.bLineJoinSent != 1) {
        XlSeq(pdev).UByte(1).Attr(Attr::LineJoinStyle).Op(Op::SetLineJoin);
        c.bLineJoinSent = 1;
    }
    if (pen.nDashes) {
        WORD dashes[kPenDashes];
        for (DWORD i = 0; i < pen.nDashes; ++i) dashes[i] = WORD(pen.aDash[i]);
        XlSetPenStyle(pdev, 0, dashes, LONG(pen.nDashes));
    } else {
        XlSetPenStyle(pdev, 0, nullptr, -1);
    }
    return 1;
}
