// The driver's realization of a brush as the graphics engine keeps it: the header the brush writer fills and
// the pattern writer reads back.
#pragma once
#include <cstddef>

#include "plat/win.h"

#pragma pack(push, 1)
// The header of a realization; the pattern bits follow it, then the colour translation table.
struct XlBrushRealization {
    SHORT bValid;                   // +0
    SHORT nPatternId;               // +2
    SHORT nKind;                    // +4  1 solid dark, 11 solid light, 21 hatch, 22 pattern bitmap, -1 none
    SHORT nHatchStyle;              // +6
    SHORT wZero;                    // +8
    DWORD crFore, crBack;           // +10
    BYTE cxCell, cyCell;            // +18
    DWORD nXlate;                   // +20
    DWORD offXlate;                 // +24
    LONG cxBitmap, cyBitmap;        // +28
    DWORD iFormat;                  // +36 BMF_, 5 for bits turned into 24 bits
    WORD fBitmap;                   // +40 bit 0: rows run top-down
    BYTE reserved[14];              // +42
};
#pragma pack(pop)
static_assert(sizeof(XlBrushRealization) == 56);
static_assert(offsetof(XlBrushRealization, crFore) == 10 && offsetof(XlBrushRealization, fBitmap) == 40);

inline constexpr SHORT kBrushSolidDark = 1, kBrushSolidLight = 11, kBrushHatch = 21, kBrushPattern = 22,
                       kBrushNone = -1;
