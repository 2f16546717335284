// GDI line attributes and pen brushes as the PCL XL pen: colour, width, round caps and joins, dashes.
#pragma once
#include "drender/core/pdev.h"
#include "plat/win.h"

inline constexpr int kPenDashes = 20;

// Made per call from the line attributes.
struct XlPenRec {
    SHORT nKind;                    // -1 none, 1 solid, 7 dashed
    BYTE byCap, byJoin;
    LONG nWidth;                    // device units
    DWORD nStyleGiven;              // entries of the attributes' style array
    LONG aDash[kPenDashes];
    DWORD nDashes;                  // entries converted; 0 for a solid line
    DWORD nMiterLimit;
    DWORD reserved;
};
static_assert(sizeof(XlPenRec) == 104);

// Fills the pen record; 0 when no record is given.
LONG XlLineAttrsToPen(XlPDEV* pdev, const LINEATTRS* la, XFORMOBJ* pxo, XlPenRec* pen);
// The pen of a drawing call; without attributes a null pen. 0 for a null pen, else 1.
LONG XlSetPen(XlPDEV* pdev, const LINEATTRS* la, BRUSHOBJ* penBrush, XFORMOBJ* pxo, LONG ruleSet);
