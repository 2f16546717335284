// GDI brushes as the PCL XL brush: the driver's realization of a brush, plain colours, hatches and
// picture patterns.
#pragma once
#include "drender/core/pdev.h"
#include "drender/vector/brush_realization.h"
#include "plat/win.h"

struct XlBrushDesc {
    SHORT nKind;                    // 1 (solid: dark or light is worked out), 21, 22 or -1
    ULONG iHatch;
    DWORD crFore, crBack;
    SHORT nPatternId;
};

// Fills the header at `rb` (unaligned memory); returns its size 56 when `rb` is null.
LONG XlFillBrushRealization(XlPDEV* pdev, const XlBrushDesc& desc, BYTE* rb);
// The realization header of a brush, realized on demand; false when the brush has none.
bool XlGetRealization(BRUSHOBJ* pbo, XlBrushRealization* out);
LONG EnsureBrushRealized(XlPDEV* pdev, BRUSHOBJ* pbo);
LONG GetBrushRealizationKind(BRUSHOBJ* pbo);
// The brush of a drawing call: 0 for a null brush or when the pattern cannot be sent, else 1.
LONG XlSetBrush(XlPDEV* pdev, BRUSHOBJ* pbo, LONG ruleSet);
