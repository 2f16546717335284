// Records of the device-font library: the family list it hands out, the user rows that hide
// families, and the layout of its font resources that the list is read from.
#pragma once
#include <cstddef>

#include "plat/types.h"

// Resource types of the fonts: metrics in the printer-font-metrics layout, and the header with
// the engine's IFIMETRICS; the glyph set of the Japanese families under its numeric type.
#define XLFONT_RES_PFM       258
#define XLFONT_RES_IFI       259
#define XLFONT_RES_GLYPHSET  260

#define XLFONT_STYLES        4     // regular, bold, italic, bold italic
#define XLFONT_MAX_FONTS     128   // 32 families
#define XLFONT_NAME_BYTES    64

#pragma pack(push, 1)

struct XlFontFamily {              // one listed family, zero-filled when made
    WORD wNumber;                  // +0  1-32: place in resource order, listed or not
    BYTE abName[XLFONT_NAME_BYTES]; // +2 8-bit (at most 32 bytes) or UTF-16 (at most 32 units)
    WORD wCharSet;                 // +66 0 ANSI, 2 symbol, 128 Shift-JIS
};
static_assert(sizeof(XlFontFamily) == 68);

struct XlUserDeviceFontRow {       // a record of the description's "XLUserDeviceFont" section
    char  szName[32];              // +0  8-bit; a name that fills the field has no terminator
    DWORD dwEnabled;               // +32 0 hides the family
};
static_assert(sizeof(XlUserDeviceFontRow) == 36);

struct XlFontIfiHeader {           // type 259, at the start of the resource
    DWORD cjHeader;                // +0  60
    DWORD dwReserved1;             // +4
    DWORD dwIfiMetrics;            // +8  offset of the IFIMETRICS
    DWORD dwNameRecord;            // +12 offset of the PCL font name record
    DWORD dwReserved2;             // +16
    DWORD dwWidthTable;            // +20 0 for fixed pitch
    DWORD adwReserved3[2];         // +24
    WORD  wUnitsAcross;            // +32
    WORD  wUnitsDown;              // +34
    DWORD adwReserved4[3];         // +36
    DWORD dwExtTextMetric;         // +48
    DWORD adwReserved5[2];         // +52
};
static_assert(sizeof(XlFontIfiHeader) == 60);
static_assert(offsetof(XlFontIfiHeader, dwWidthTable) == 20 && offsetof(XlFontIfiHeader, dwExtTextMetric) == 48);

#pragma pack(pop)

// Where the type 258 resource keeps the two fields the list reads.
#define PFM_CHARSET_AT   19
#define PFM_FACE_AT      39
