// The graphics-state emitters of the PCL XL writer and the record of the values last sent.
#pragma once
#include <cstddef>

#include "drender/core/pdev.h"

#pragma pack(push, 1)
// Lives in the PDEV's 340 bytes at XlStateCache; the font download list keeps the tail.
struct XlStateCacheRec {
    BYTE bPatTxUnknown;             // +0
    BYTE bSrcTxUnknown;             // +1
    DWORD dwLastRop;                // +2
    SHORT nLastPenWidth;            // +6
    BYTE bLineCapSent;              // +8
    BYTE bLineJoinSent;             // +9
    BYTE byLastFillMode;            // +10
    DWORD dwClipIsPage;             // +11
    BYTE byLastClipMode;            // +15
    SHORT nPatternId;               // +16
    LONG bBrushChanged;             // +18
    BYTE byBrushKind;               // +22
    BYTE* pBrush;                   // +23
    WORD cbBrush;                   // +31
    BYTE byPenKind;                 // +33
    BYTE* pPen;                     // +34
    WORD cbPen;                     // +42
    BYTE bPenWhite;                 // +44
    BYTE bBrushWhite;               // +45
    BYTE byCsKind;                  // +46
    BYTE byCsValue;                 // +47
    BYTE* pPalette;                 // +48
    WORD cbPalette;                 // +56
    BYTE bPaletteNonWhite;          // +58
    BYTE byDashKind;                // +59
    BYTE* pDash;                    // +60
    WORD cbDash;                    // +68
    WORD nWhitePatterns;            // +70
    SHORT* pWhitePatterns;          // +72
    DWORD dwBrushFg, dwBrushBg;     // +80
    float charScale[2];             // +88
    float charShear[2];             // +96
    float charBold;                 // +104
    SHORT charAngle;                // +108
    LONG bCharOpen;                 // +110 between a font's BeginChar and its EndChar
    BYTE patternCounters[16];       // +114 per-page pattern numbering of the brush emitters
    BYTE fontList[210];             // +130 the font download list
};
#pragma pack(pop)
static_assert(sizeof(XlStateCacheRec) == sizeof(XlPDEV::XlStateCache));
static_assert(offsetof(XlStateCacheRec, fontList) == 130);

inline XlStateCacheRec& XlCache(XlPDEV* pdev) { return *reinterpret_cast<XlStateCacheRec*>(pdev->XlStateCache); }

inline constexpr size_t kPageOriginInSide = 56272 - 56252;   // ptPageOrigin within sideValues
POINTS XlGetPageOrigin(const XlPDEV* pdev);
void XlPutPageOrigin(XlPDEV* pdev, SHORT x, SHORT y);

// Forgets every value sent (the printer's state is no longer known) and frees the owned copies.
void InvalidateStateCache(XlPDEV* pdev);
// The brush and pattern state a page starts with: pattern ids numbered from 1 again.
void XlResetPagePatterns(XlPDEV* pdev);

void XlSetPageOrigin(XlPDEV* pdev);
void XlSetPageRotation(XlPDEV* pdev, SHORT angle);
void XlSetPageScale(XlPDEV* pdev, LONG xMillionths, LONG yMillionths);
void XlPopGS(XlPDEV* pdev);
void XlExecStream(XlPDEV* pdev, const char* name);
void XlRemoveStream(XlPDEV* pdev, const char* name);
void XlSetPatternTxMode(XlPDEV* pdev, BYTE mode);
void XlSetSourceTxMode(XlPDEV* pdev, BYTE mode);
void XlSetROP(XlPDEV* pdev, BYTE rop3);
void XlSetCursor(XlPDEV* pdev, LONG x, LONG y);

void XlSelectROP(XlPDEV* pdev, DWORD rop3);
void XlSetFillMode(XlPDEV* pdev, BYTE mode);
void XlSetPenWidth(XlPDEV* pdev, WORD width);
void XlSetLineDash(XlPDEV* pdev, const WORD* dashes, LONG count);
void XlSetPenStyle(XlPDEV* pdev, LONG style, const WORD* dashes, LONG count);
void XlSetColorSpace(XlPDEV* pdev, BYTE space, const BYTE* palette, WORD cbPalette);
void XlSetPenSource(XlPDEV* pdev, const BYTE* colour, BOOL nullPen);
void XlSetBrushSource(XlPDEV* pdev, const BYTE* colour, BOOL nullBrush);

void StoreBrushSource(XlPDEV* pdev, BYTE kind, const BYTE* bytes, WORD cb);
BOOL IsBrushSourceCached(XlPDEV* pdev, BYTE kind, const BYTE* bytes, WORD cb);
void StorePenSource(XlPDEV* pdev, BYTE kind, const BYTE* bytes, WORD cb);
BOOL IsPenSourceCached(XlPDEV* pdev, BYTE kind, const BYTE* bytes, WORD cb);
void ClearColorSpaceCache(XlPDEV* pdev);
void StoreColorSpace(XlPDEV* pdev, BYTE kind, BYTE value, const BYTE* palette, WORD cb);
BOOL IsColorSpaceCached(XlPDEV* pdev, BYTE kind, BYTE value, const BYTE* palette, WORD cb);
void StoreLineDash(XlPDEV* pdev, BYTE kind, const BYTE* bytes, WORD cb);
BOOL IsLineDashCached(XlPDEV* pdev, BYTE kind, const BYTE* bytes, WORD cb);
BOOL PaletteHasNonWhiteEntry(BYTE space, const BYTE* palette, WORD cb);
DWORD XlFixedToReal32(LONG millionths);
