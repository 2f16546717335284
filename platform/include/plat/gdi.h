// GDI records and numbers that the graphics engine and its drivers share with applications.
#pragma once
#include "plat/types.h"
#include "plat/error.h"

// Counted in WCHARs with the terminating NUL, so a face name has room for 31 characters.
#define LF_FACESIZE 32
struct LOGFONTW {
    LONG lfHeight;                 // +0
    LONG lfWidth;                  // +4
    LONG lfEscapement;             // +8
    LONG lfOrientation;            // +12
    LONG lfWeight;                 // +16
    BYTE lfItalic;                 // +20
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;           // +24
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE]; // +28
};
typedef LOGFONTW* PLOGFONTW;
typedef LOGFONTW* LPLOGFONTW;
// Five 4-byte LONGs and eight BYTEs put the name at 28, and 32 two-byte WCHARs end it at 92. A
// build with 4-byte wide characters would give 156 and stop here.
static_assert(sizeof(LOGFONTW) == 92 && offsetof(LOGFONTW, lfFaceName) == 28);

// Colour adjustment handed to halftoning; 24 bytes.
struct COLORADJUSTMENT {
    WORD caSize;
    WORD caFlags;
    WORD caIlluminantIndex;
    WORD caRedGamma;
    WORD caGreenGamma;
    WORD caBlueGamma;
    WORD caReferenceBlack;
    WORD caReferenceWhite;
    SHORT caContrast;
    SHORT caBrightness;
    SHORT caColorfulness;
    SHORT caRedGreenTint;
};
typedef COLORADJUSTMENT* PCOLORADJUSTMENT;
static_assert(sizeof(COLORADJUSTMENT) == 24);

typedef USHORT COLOR16;
// Colour channels are 16 bits wide, so an 8-bit value belongs in the high byte: 0xFF becomes
// 0xFF00.
struct TRIVERTEX {
    LONG x;
    LONG y;
    COLOR16 Red;
    COLOR16 Green;
    COLOR16 Blue;
    COLOR16 Alpha;
};
typedef TRIVERTEX* PTRIVERTEX;
// Mesh records hold indices into the TRIVERTEX array, not coordinates. GradientFill takes the mesh
// as an untyped pointer, so its mode must match the record type passed.
struct GRADIENT_TRIANGLE { ULONG Vertex1; ULONG Vertex2; ULONG Vertex3; };
struct GRADIENT_RECT { ULONG UpperLeft; ULONG LowerRight; };
static_assert(sizeof(TRIVERTEX) == 16 && sizeof(GRADIENT_TRIANGLE) == 12 && sizeof(GRADIENT_RECT) == 8);
#define GRADIENT_FILL_RECT_H 0x00000000
#define GRADIENT_FILL_RECT_V 0x00000001
#define GRADIENT_FILL_TRIANGLE 0x00000002
// Mask the mode with this and compare for equality; GRADIENT_FILL_RECT_H is 0 and can't be found
// by a bit test.
#define GRADIENT_FILL_OP_FLAG 0x000000ff

struct BLENDFUNCTION { BYTE BlendOp; BYTE BlendFlags; BYTE SourceConstantAlpha; BYTE AlphaFormat; };
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01

// Maps x' = x*eM11 + y*eM21 + eDx and y' = x*eM12 + y*eM22 + eDy. With scales of 2 and eDx 10, the
// point (3, 4) goes to (16, 8) when the other members are 0.
struct XFORM { FLOAT eM11; FLOAT eM12; FLOAT eM21; FLOAT eM22; FLOAT eDx; FLOAT eDy; };

// Blue comes first in memory, the reverse of a COLORREF, so the two can't be copied onto each
// other.
struct RGBQUAD { BYTE rgbBlue; BYTE rgbGreen; BYTE rgbRed; BYTE rgbReserved; };
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    // Positive for rows stored bottom-up, negative for top-down; take the absolute value before
    // computing sizes.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
// The colour table runs on past its one declared entry: 256 colours need 40 + 256 * 4 = 1064
// bytes.
struct BITMAPINFO { BITMAPINFOHEADER bmiHeader; RGBQUAD bmiColors[1]; };
static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(BITMAPINFO) == 44);
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define BI_JPEG 4
#define BI_PNG 5

// Raster operations: ternary codes as GDI passes them (the ROP3 in bits 16..23).
#define SRCCOPY 0x00CC0020
// The ROP3 byte is the operation worked on pattern 0xF0, source 0xCC and destination 0xAA: here
// 0xCC | 0xAA = 0xEE.
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// Binary raster operations (mixes).
#define R2_BLACK 1
// Each mix is one more than its result on pen 0xC and destination 0xA: R2_XORPEN is (0xC ^ 0xA) +
// 1 = 7.
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Stretching modes.
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4

// Fill modes.
#define ALTERNATE 1
#define WINDING 2

// Device technologies and text capabilities reported in GDIINFO.
#define DT_PLOTTER 0
// Technologies are single values to compare, whereas the TC_ capabilities below are bits to
// combine and test with &.
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_RASCAMERA 3
#define DT_CHARSTREAM 4
#define DT_METAFILE 5
#define DT_DISPFILE 6
#define TC_OP_CHARACTER 0x00000001
#define TC_OP_STROKE 0x00000002
#define TC_CP_STROKE 0x00000004
#define TC_CR_90 0x00000008
#define TC_CR_ANY 0x00000010
#define TC_SF_X_YINDEP 0x00000020
#define TC_SA_DOUBLE 0x00000040
#define TC_SA_INTEGER 0x00000080
#define TC_SA_CONTIN 0x00000100
#define TC_EA_DOUBLE 0x00000200
#define TC_IA_ABLE 0x00000400
#define TC_UA_ABLE 0x00000800
#define TC_SO_ABLE 0x00001000
#define TC_RA_ABLE 0x00002000
#define TC_VA_ABLE 0x00004000
#define TC_RESERVED 0x00008000
#define TC_SCROLLBLT 0x00010000

// Escapes that reach a printer driver.
#define QUERYESCSUPPORT 8
#define SETCOPYCOUNT 17
#define PASSTHROUGH 19
#define GETTECHNOLOGY 20
#define ENCAPSULATED_POSTSCRIPT 4116
#define POSTSCRIPT_PASSTHROUGH 4115
#define SP_ERROR (-1)
