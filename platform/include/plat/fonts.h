// Fonts as applications see them: logical fonts, their metrics, glyph indices, outlines and
// files, and the enumeration of the installed faces.
#pragma once
#include "plat/types.h"
#include "plat/error.h"
#include "plat/gdi.h"
#include "plat/gdi_dc.h"

#define GDI_ERROR 0xFFFFFFFFu

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGEUL_CHARSET 129
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define OEM_CHARSET 255

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// tmPitchAndFamily bits.
#define TMPF_FIXED_PITCH 0x01   // set for a proportional font, despite its name
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

// Font types handed to enumeration callbacks.
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

#define NTM_ITALIC 0x00000001
#define NTM_BOLD 0x00000020
#define NTM_REGULAR 0x00000040
#define NTM_PS_OPENTYPE 0x00020000
#define NTM_TT_OPENTYPE 0x00040000

struct TEXTMETRICW {
    LONG tmHeight;            // +0
    LONG tmAscent;            // +4
    LONG tmDescent;           // +8
    LONG tmInternalLeading;   // +12
    LONG tmExternalLeading;   // +16
    LONG tmAveCharWidth;      // +20
    LONG tmMaxCharWidth;      // +24
    LONG tmWeight;            // +28
    LONG tmOverhang;          // +32
    LONG tmDigitizedAspectX;  // +36
    LONG tmDigitizedAspectY;  // +40
    WCHAR tmFirstChar;        // +44
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;            // +52
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;           // +56
};
typedef TEXTMETRICW* LPTEXTMETRICW;
static_assert(sizeof(TEXTMETRICW) == 60 && offsetof(TEXTMETRICW, tmFirstChar) == 44 && offsetof(TEXTMETRICW, tmCharSet) == 56);

struct NEWTEXTMETRICW {
    TEXTMETRICW tm;           // +0 (the fields of TEXTMETRICW, by name in the original)
    DWORD ntmFlags;           // +60
    UINT ntmSizeEM;           // +64
    UINT ntmCellHeight;       // +68
    UINT ntmAvgWidth;         // +72
};
struct FONTSIGNATURE { DWORD fsUsb[4]; DWORD fsCsb[2]; };
struct NEWTEXTMETRICEXW { NEWTEXTMETRICW ntmTm; FONTSIGNATURE ntmFontSig; };
static_assert(sizeof(NEWTEXTMETRICW) == 76 && sizeof(NEWTEXTMETRICEXW) == 100);

#define LF_FULLFACESIZE 64
struct ENUMLOGFONTEXW {
    LOGFONTW elfLogFont;                  // +0
    WCHAR elfFullName[LF_FULLFACESIZE];   // +92
    WCHAR elfStyle[LF_FACESIZE];          // +220
    WCHAR elfScript[LF_FACESIZE];         // +284
};
static_assert(sizeof(ENUMLOGFONTEXW) == 348);

typedef int (*FONTENUMPROCW)(const LOGFONTW* lpelfe, const TEXTMETRICW* lpntme, DWORD FontType, LPARAM lParam);

struct ABC { int abcA; UINT abcB; int abcC; };
static_assert(sizeof(ABC) == 12);

struct FIXED { WORD fract; SHORT value; };
struct MAT2 { FIXED eM11; FIXED eM12; FIXED eM21; FIXED eM22; };
struct GLYPHMETRICS {
    UINT gmBlackBoxX;         // +0
    UINT gmBlackBoxY;         // +4
    POINT gmptGlyphOrigin;    // +8  left and top of the black box from the origin, y up
    SHORT gmCellIncX;         // +16
    SHORT gmCellIncY;         // +18
};
struct POINTFX { FIXED x; FIXED y; };
struct TTPOLYGONHEADER { DWORD cb; DWORD dwType; POINTFX pfxStart; };
struct TTPOLYCURVE { WORD wType; WORD cpfx; POINTFX apfx[1]; };
static_assert(sizeof(FIXED) == 4 && sizeof(MAT2) == 16 && sizeof(GLYPHMETRICS) == 20);
static_assert(sizeof(TTPOLYGONHEADER) == 16 && sizeof(TTPOLYCURVE) == 12);

#define GGO_METRICS 0
#define GGO_BITMAP 1
#define GGO_NATIVE 2
#define GGO_BEZIER 3
#define GGO_GRAY2_BITMAP 4
#define GGO_GRAY4_BITMAP 5
#define GGO_GRAY8_BITMAP 6
#define GGO_GLYPH_INDEX 0x0080
#define GGO_UNHINTED 0x0100
#define TT_POLYGON_TYPE 24
#define TT_PRIM_LINE 1
#define TT_PRIM_QSPLINE 2
#define TT_PRIM_CSPLINE 3

#define GGI_MARK_NONEXISTING_GLYPHS 0x0001

// The outline metrics of the selected face, in logical units; names follow the record as offsets from
// its start (family, face, style, full name). A null buffer asks for the size.
struct OUTLINETEXTMETRICW {
    UINT otmSize;                   // +0
    TEXTMETRICW otmTextMetrics;     // +4
    BYTE otmFiller;                 // +64
    BYTE otmPanoseNumber[10];       // +65
    BYTE otmPad[1];
    UINT otmfsSelection;            // +76
    UINT otmfsType;
    int otmsCharSlopeRise;
    int otmsCharSlopeRun;
    int otmItalicAngle;
    UINT otmEMSquare;               // +96
    int otmAscent;
    int otmDescent;
    UINT otmLineGap;
    UINT otmsCapEmHeight;
    UINT otmsXHeight;
    RECT otmrcFontBox;              // +120
    int otmMacAscent;
    int otmMacDescent;
    UINT otmMacLineGap;
    UINT otmusMinimumPPEM;
    POINT otmptSubscriptSize;       // +152
    POINT otmptSubscriptOffset;
    POINT otmptSuperscriptSize;
    POINT otmptSuperscriptOffset;
    UINT otmsStrikeoutSize;         // +184
    int otmsStrikeoutPosition;
    int otmsUnderscoreSize;
    int otmsUnderscorePosition;
    ULONG_PTR otmpFamilyName;       // +200
    ULONG_PTR otmpFaceName;
    ULONG_PTR otmpStyleName;
    ULONG_PTR otmpFullName;
};
static_assert(sizeof(OUTLINETEXTMETRICW) == 232 && offsetof(OUTLINETEXTMETRICW, otmrcFontBox) == 120);
PLAT_EXPORT UINT GetOutlineTextMetricsW(HDC hdc, UINT cjCopy, OUTLINETEXTMETRICW* potm);
// The width and height of the text in the selected font (the older form of GetTextExtentPoint32W).
PLAT_EXPORT BOOL GetTextExtentPointW(HDC hdc, LPCWSTR lpString, int c, SIZE* psizl);

PLAT_EXPORT HFONT CreateFontIndirectW(const LOGFONTW* lplf);
PLAT_EXPORT int GetTextFaceW(HDC hdc, int c, LPWSTR lpName);
PLAT_EXPORT int EnumFontFamiliesExW(HDC hdc, LOGFONTW* lpLogfont, FONTENUMPROCW lpProc, LPARAM lParam, DWORD dwFlags);
PLAT_EXPORT BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* lptm);
PLAT_EXPORT BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, SIZE* psizl);
PLAT_EXPORT BOOL GetCharABCWidthsW(HDC hdc, UINT wFirst, UINT wLast, ABC* lpABC);
PLAT_EXPORT DWORD GetGlyphIndicesW(HDC hdc, LPCWSTR lpstr, int c, WORD* pgi, DWORD fl);
PLAT_EXPORT DWORD GetGlyphOutlineW(HDC hdc, UINT uChar, UINT fuFormat, GLYPHMETRICS* lpgm, DWORD cjBuffer,
                                   LPVOID pvBuffer, const MAT2* lpmat2);
// dwTable 0: the whole file; the tag 'ttcf' the whole collection. Tags are as stored, first byte lowest.
PLAT_EXPORT DWORD GetFontData(HDC hdc, DWORD dwTable, DWORD dwOffset, PVOID pvBuffer, DWORD cjBuffer);
