// The size limits of the custom paper as both libraries derive them from the model, 0.1 mm.
#pragma once
#include "plat/types.h"

struct CustomPaperLimits {
    LONG wMin, wMax, lMin, lMax;
};

// The user-paper range, widened by the long-paper range when there is one, then narrowed to the
// "UserPaper" row's bounds when the model has that row.
CustomPaperLimits CombineCustomPaperLimits(const CustomPaperLimits& user, const CustomPaperLimits* pLong,
                                           const CustomPaperLimits* pRowBounds);

// (v × 100 + 127) / 254 and (v × 1000 + 127) / 254, truncating toward zero, v in 0.1 mm.
LONG MmToHundredthInch(LONG v);
LONG MmToThousandthInch(LONG v);
