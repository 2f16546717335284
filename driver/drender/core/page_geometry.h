// The page's paper and printable area in 0.1 mm and in device pixels, in the page's own orientation.
#pragma once
#include "drender/core/pdev.h"

BOOL IsBorderlessJob(const OEMDEV& oem);
// orientation 1 portrait, else landscape; extra (16 bytes) is set to zero.
void CalcPageGeometry(PageGeometry* geo, BYTE* extra, const DModeState* state, LONG orientation);
