// Font download, font selection, the character state and the Text operator of the PCL XL writer.
#pragma once
#include <cstddef>
#include "drender/core/pdev.h"

#pragma pack(push, 1)
struct XlFontSelect {
    char szName[64];                // NUL-terminated
    WORD wCharSize;
    WORD wSymbolSet;
};
// Metrics that come with a TrueType glyph; bearing and advance are already big-endian.
struct XlGlyphMetrics {
    WORD wLeftSideBearing;
    WORD wAdvanceWidth;
    DWORD dwFlags;                  // set by the caller
    DWORD dwComponentFlags;         // set for the parts of a composite glyph
    WORD wGlyphId;
};
struct XlBitmapGlyph {
    SHORT nLeft, nTop;
    WORD wWidth, wHeight;           // pixels
    WORD wSourceWidth;              // pixels of one source row
};
#pragma pack(pop)
static_assert(sizeof(XlFontSelect) == 68 && offsetof(XlFontSelect, wSymbolSet) == 66);
static_assert(sizeof(XlGlyphMetrics) == 14 && offsetof(XlGlyphMetrics, wGlyphId) == 12);
static_assert(sizeof(XlBitmapGlyph) == 10 && offsetof(XlBitmapGlyph, wSourceWidth) == 8);

void XlRemoveFont(XlPDEV* pdev, const char* fontName);
void XlReadFontHeader(XlPDEV* pdev, const BYTE* header, WORD cb);
void XlDownloadChar(XlPDEV* pdev, const char* fontName, const BYTE* data, DWORD cb, WORD code,
                    const XlGlyphMetrics* metrics, const XlBitmapGlyph* bitmap, BOOL isBitmap);
void XlEndChar(XlPDEV* pdev);
void XlSetFont(XlPDEV* pdev, const XlFontSelect& font);
void XlSetCharScale(XlPDEV* pdev, float x, float y);
void XlSetCharShear(XlPDEV* pdev, float x, float y);
void XlSetCharBoldValue(XlPDEV* pdev, float value);
void XlSetCharAngle(XlPDEV* pdev, SHORT angle);
void XlText(XlPDEV* pdev, BOOL wide, BOOL forceInk, BOOL doubleByte, const void* text, const SHORT* xSpacing,
            const SHORT* ySpacing, WORD count);
BOOL IsNonBlankText(BOOL wide, BOOL forceInk, BOOL doubleByte, const void* text, WORD count);
