#include "common/paper_limits.h"

#include <algorithm>

CustomPaperLimits CombineCustomPaperLimits(const CustomPaperLimits& user, const CustomPaperLimits* pLong,
                                           const CustomPaperLimits* pRow)
{
    CustomPaperLimits r = user;
    if (pLong)
        r = {std::min(r.wMin, pLong->wMin), std::max(r.wMax, pLong->wMax), std::min(r.lMin, pLong->lMin),
             std::max(r.lMax, pLong->lMax)};
    if (pRow)
        r = {std::max(r.wMin, pRow->wMin), std::min(r.wMax, pRow->wMax), std::max(r.lMin, pRow->lMin),
             std::min(r.lMax, pRow->lMax)};
    return r;
}

// The products fit 32 bits for every length a 16-bit field can hold; C++ division truncates
// toward zero, which is the rounding the stored inch values were made with.
LONG MmToHundredthInch(LONG v) { return (v * 100 + 127) / 254; }
LONG MmToThousandthInch(LONG v) { return (v * 1000 + 127) / 254; }
