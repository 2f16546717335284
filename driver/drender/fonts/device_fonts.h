// The printer's resident fonts as the PDEV knows them: a table of 128 entries made from the font library's
// resources, and the glyph-data query over it.
#pragma once
#include <cstddef>

#include "drender/core/pdev.h"

#pragma pack(push, 1)
struct XlDeviceFont {
    IFIMETRICS* ifi;                // private copy (owned)
    FD_GLYPHSET* glyphSet;          // handed out by the font-tree query (owned)
    float lastXform[6];             // eM11, eM12, eM21, eM22, eDx, eDy of the last glyph-data query
    WORD widthBytes;
    WORD* widths;                   // advance widths in font units from chFirstChar (owned)
    char pclName[20];               // at most 16 characters
    WORD symbolSet;
    BYTE boldSim;
    BYTE italicSim;
};
#pragma pack(pop)
static_assert(offsetof(XlDeviceFont, lastXform) == 16 && offsetof(XlDeviceFont, pclName) == 50);
static_assert(sizeof(XlDeviceFont) == 74);

// Resource type and layout of a font's metrics in the font library.
inline constexpr WORD kFontIfiResType = 259;
inline constexpr DWORD kFontIfiHeaderSize = 60;
// The glyph set of the Japanese (character set 128) fonts.
inline constexpr WORD kGlyphSetResType = 260;
inline constexpr int kGlyphSetResId = 1;
// The glyph set held in such a resource of `cb` bytes, with working run pointers (GlobalAlloc'd, the caller's);
// null when it does not hold together: runs and handles past the resource, more handles than it counts,
// characters past U+FFFF.
FD_GLYPHSET* GlyphSetFromResource(const BYTE* res, ULONG cb);

XlDeviceFont* DeviceFontTable(XlPDEV* pdev);
// Entry of the 1-based face number, or null when out of range or not loaded.
XlDeviceFont* DeviceFont(XlPDEV* pdev, ULONG iFace);
int LoadDeviceFont(XlPDEV* pdev, XlDeviceFont* entry, UINT index);
LONG XlQueryDeviceFontData(XlPDEV* pdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv);
// The Euclidean length rounded up, without floating point.
LONG IntVectorLength(LONG x, LONG y);
