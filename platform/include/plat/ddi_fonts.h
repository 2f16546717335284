// The graphics engine's font records and the services over its font and string objects.
// Included by ddi.h; the layouts are those of 64-bit drivers.
#pragma once
#include "plat/types.h"

// A signed 16-bit distance in the font's design units, which becomes pixels only once scaled by
// the em: with fwdUnitsPerEm 2048 and an em of 20 pixels, 1024 is 1024 * 20 / 2048 = 10 pixels.
typedef SHORT FWORD;

struct PANOSE {
    BYTE bFamilyType, bSerifStyle, bWeight, bProportion, bContrast;
    BYTE bStrokeVariation, bArmStyle, bLetterform, bMidline, bXHeight;
};
static_assert(sizeof(PANOSE) == 10);

// A record of variable length: the strings and simulation block lie past the fixed 192 bytes and
// are found by adding a dp... offset, in bytes, to the record's address. Offsets keep their
// meaning when the block moves, but a copy must take cjThis bytes; copying sizeof(IFIMETRICS)
// would leave the offsets pointing past the copy.
struct IFIMETRICS {
    ULONG cjThis;             // +0   the record, its strings and its simulation block
    ULONG cjIfiExtra;         // +4
    PTRDIFF dpwszFamilyName;  // +8   offsets from the start of the record
    PTRDIFF dpwszStyleName;   // +12
    PTRDIFF dpwszFaceName;    // +16
    PTRDIFF dpwszUniqueName;  // +20
    PTRDIFF dpFontSim;        // +24
    LONG lEmbedId;            // +28
    LONG lItalicAngle;        // +32
    LONG lCharBias;           // +36
    PTRDIFF dpCharSets;       // +40
    BYTE jWinCharSet;         // +44
    BYTE jWinPitchAndFamily;  // +45
    USHORT usWinWeight;       // +46
    ULONG flInfo;             // +48
    USHORT fsSelection;       // +52
    USHORT fsType;            // +54
    FWORD fwdUnitsPerEm;      // +56
    FWORD fwdLowestPPEm;      // +58
    FWORD fwdWinAscender;     // +60
    FWORD fwdWinDescender;    // +62
    FWORD fwdMacAscender;     // +64
    FWORD fwdMacDescender;    // +66
    FWORD fwdMacLineGap;      // +68
    FWORD fwdTypoAscender;    // +70
    FWORD fwdTypoDescender;   // +72
    FWORD fwdTypoLineGap;     // +74
    FWORD fwdAveCharWidth;    // +76
    FWORD fwdMaxCharInc;      // +78
    FWORD fwdCapHeight;       // +80
    FWORD fwdXHeight;         // +82
    FWORD fwdSubscriptXSize;  // +84
    FWORD fwdSubscriptYSize;
    FWORD fwdSubscriptXOffset;
    FWORD fwdSubscriptYOffset;
    FWORD fwdSuperscriptXSize;  // +92
    FWORD fwdSuperscriptYSize;
    FWORD fwdSuperscriptXOffset;
    FWORD fwdSuperscriptYOffset;
    FWORD fwdUnderscoreSize;    // +100
    FWORD fwdUnderscorePosition;
    FWORD fwdStrikeoutSize;
    FWORD fwdStrikeoutPosition; // +106
    BYTE chFirstChar;         // +108
    BYTE chLastChar;
    BYTE chDefaultChar;
    BYTE chBreakChar;
    WCHAR wcFirstChar;        // +112
    WCHAR wcLastChar;
    WCHAR wcDefaultChar;
    WCHAR wcBreakChar;
    POINTL ptlBaseline;       // +120
    POINTL ptlAspect;         // +128
    POINTL ptlCaret;          // +136
    RECTL rclFontBox;         // +144
    BYTE achVendId[4];        // +160
    ULONG cKerningPairs;      // +164
    ULONG ulPanoseCulture;    // +168
    PANOSE panose;            // +172
    // The pointer gives the record 8-byte alignment: panose ends at 182, two bytes of padding
    // follow, and 184 + 8 makes the 192 asserted below.
    PVOID Align;              // +184
};
static_assert(sizeof(IFIMETRICS) == 192);
static_assert(offsetof(IFIMETRICS, jWinCharSet) == 44 && offsetof(IFIMETRICS, flInfo) == 48);
static_assert(offsetof(IFIMETRICS, fwdUnitsPerEm) == 56 && offsetof(IFIMETRICS, fwdMaxCharInc) == 78);
static_assert(offsetof(IFIMETRICS, fwdUnderscoreSize) == 100 && offsetof(IFIMETRICS, chFirstChar) == 108);
static_assert(offsetof(IFIMETRICS, wcDefaultChar) == 116 && offsetof(IFIMETRICS, rclFontBox) == 144);
static_assert(offsetof(IFIMETRICS, panose) == 172 && offsetof(IFIMETRICS, Align) == 184);
typedef IFIMETRICS* PIFIMETRICS;

// The size of 12 holds only while PTRDIFF is four bytes wide, so these are offsets and cannot
// carry a 64-bit pointer.
struct FONTSIM { PTRDIFF dpBold; PTRDIFF dpItalic; PTRDIFF dpBoldItalic; };
static_assert(sizeof(FONTSIM) == 12);

// Bits for flInfo, to be tested with & because a face can carry several at once.
#define FM_INFO_TECH_TRUETYPE 0x00000001
#define FM_INFO_TECH_BITMAP 0x00000002
#define FM_INFO_TECH_STROKE 0x00000004
#define FM_INFO_TECH_OUTLINE_NOT_TRUETYPE 0x00000008
#define FM_INFO_ARB_XFORMS 0x00000010
#define FM_INFO_1BPP 0x00000020
#define FM_INFO_INTEGER_WIDTH 0x00000800
#define FM_INFO_CONSTANT_WIDTH 0x00001000
#define FM_INFO_NOT_CONTIGUOUS 0x00002000
#define FM_INFO_RETURNS_OUTLINES 0x00008000
#define FM_INFO_RETURNS_BITMAPS 0x00020000
#define FM_INFO_DSIG 0x00040000
#define FM_INFO_RIGHT_HANDED 0x00080000
#define FM_INFO_TECH_CFF 0x04000000
#define FM_INFO_DBCS_FIXED_PITCH 0x10000000
#define FM_INFO_TECH_TYPE1 0x80000000

// Bits for the 16-bit fsSelection; a bold italic face has 0x0020 | 0x0001 = 0x0021.
#define FM_SEL_ITALIC 0x0001
#define FM_SEL_UNDERSCORE 0x0002
#define FM_SEL_NEGATIVE 0x0004
#define FM_SEL_OUTLINED 0x0008
#define FM_SEL_STRIKEOUT 0x0010
#define FM_SEL_BOLD 0x0020
#define FM_SEL_REGULAR 0x0040

// Characters wcLow to wcLow + cGlyphs - 1, without gaps. With wcLow 0x41 and cGlyphs 26 the run
// ends at 0x5A, and 0x43 has the handle phg[0x43 - 0x41] = phg[2]; when phg is NULL its handle is
// 0x43 itself. Check for NULL before indexing.
struct WCRUN {
    WCHAR wcLow;              // +0
    USHORT cGlyphs;           // +2
    HGLYPH* phg;              // +8  NULL: the handles are the characters themselves
};
// awcrun really holds cRuns entries, so the header and runs take 16 + 16 * cRuns bytes: 64 for
// three runs, where sizeof counts only one. The phg members are addresses, not offsets, so after a
// byte copy of the block they still point into the old one and must be rebased.
struct FD_GLYPHSET {
    ULONG cjThis;             // +0  the record, its runs and their handles
    FLONG flAccel;            // +4
    ULONG cGlyphsSupported;   // +8
    ULONG cRuns;              // +12
    WCRUN awcrun[1];          // +16
};
typedef FD_GLYPHSET* PFD_GLYPHSET;
static_assert(sizeof(WCRUN) == 16 && offsetof(WCRUN, phg) == 8);
static_assert(sizeof(FD_GLYPHSET) == 32 && offsetof(FD_GLYPHSET, awcrun) == 16);
#define GS_UNICODE_HANDLES 0x00000001
#define GS_8BIT_HANDLES 0x00000002
#define GS_16BIT_HANDLES 0x00000004

// Size an allocation from offset 16, not from sizeof, whose 20 includes one byte of aj and three
// of padding. A row takes (cx + 31) / 32 * 4 bytes: a bitmap 10 wide and 12 high has 4-byte rows,
// 48 bytes of bits and 64 in all, while a width of 33 already needs 8 bytes a row.
struct GLYPHBITS {
    POINTL ptlOrigin;         // +0  top-left of the bitmap from the glyph's origin
    SIZEL sizlBitmap;         // +8
    BYTE aj[1];               // +16 one bit a pixel, first pixel in the high bit, rows of whole DWORDs; as many as the bitmap needs
};
static_assert(sizeof(GLYPHBITS) == 20 && offsetof(GLYPHBITS, aj) == 16);

// Nothing in the union tells which pointer is valid; that follows from the mode the glyph was
// asked for, FO_GLYPHBITS or FO_PATHOBJ.
union GLYPHDEF { GLYPHBITS* pgb; PATHOBJ* ppo; };
struct POINTQF { LARGE_INTEGER x; LARGE_INTEGER y; };
struct GLYPHDATA {
    GLYPHDEF gdf;             // +0
    HGLYPH hg;                // +8
    // Sixteenths of a pixel, so an advance of 10.5 pixels is 168; ptqD holds the same 10.5 as
    // 0x0000000A80000000, fine enough to add up along a line with less rounding.
    FIX fxD;                  // +12 advance, 28.4
    FIX fxA;                  // +16
    FIX fxAB;                 // +20
    FIX fxInkTop;             // +24
    FIX fxInkBottom;          // +28
    RECTL rclInk;             // +32
    POINTQF ptqD;             // +48 advance vector, 32.32
};
static_assert(sizeof(GLYPHDATA) == 64 && offsetof(GLYPHDATA, rclInk) == 32 && offsetof(GLYPHDATA, ptqD) == 48);

struct FD_XFORM { FLOATL eXX; FLOATL eXY; FLOATL eYX; FLOATL eYY; };
// No member needs more than 4-byte alignment, so the size stays 124 rather than being rounded up
// to a multiple of 8.
struct FD_DEVICEMETRICS {
    FLONG flRealizedType;         // +0
    POINTE pteBase;               // +4
    POINTE pteSide;               // +12
    LONG lD;                      // +20
    FIX fxMaxAscender;            // +24
    FIX fxMaxDescender;           // +28
    POINTL ptlUnderline1;         // +32
    POINTL ptlStrikeOut;          // +40
    POINTL ptlULThickness;        // +48
    POINTL ptlSOThickness;        // +56
    ULONG cxMax;                  // +64
    ULONG cyMax;                  // +68
    ULONG cjGlyphMax;             // +72
    FD_XFORM fdxQuantized;        // +76
    LONG lNonLinearExtLeading;    // +92
    LONG lNonLinearIntLeading;    // +96
    LONG lNonLinearMaxCharWidth;  // +100
    LONG lNonLinearAvgCharWidth;  // +104
    LONG lMinA;                   // +108
    LONG lMinC;                   // +112
    LONG lMinD;                   // +116
    LONG alReserved[1];           // +120
};
static_assert(sizeof(FD_DEVICEMETRICS) == 124 && offsetof(FD_DEVICEMETRICS, cxMax) == 64);
static_assert(offsetof(FD_DEVICEMETRICS, lNonLinearExtLeading) == 92 && offsetof(FD_DEVICEMETRICS, alReserved) == 120);

// Compare for equality: the value is unsigned, so a test for less than zero is never true and a
// test for non-zero takes it for a huge count.
#define FD_ERROR 0xFFFFFFFFu

// flFontType of a FONTOBJ.
#define FO_TYPE_RASTER RASTER_FONTTYPE
// plat/fonts.h gives the names behind these macros the values 0x0002 and 0x0004, so
// FO_TYPE_OPENTYPE is the next free bit. The names are looked up where the macro is used and must
// be defined there.
#define FO_TYPE_DEVICE DEVICE_FONTTYPE
#define FO_TYPE_TRUETYPE TRUETYPE_FONTTYPE
#define FO_TYPE_OPENTYPE 0x00000008
#define FO_SIM_BOLD 0x00002000
#define FO_SIM_ITALIC 0x00004000
#define FO_EM_HEIGHT 0x00008000
#define FO_GRAY16 0x00010000
#define FO_NOHINTS 0x00040000
#define FO_NO_CHOICE 0x00080000
#define FO_CFF 0x00100000
#define FO_POSTSCRIPT 0x00200000
#define FO_MULTIPLEMASTER 0x00400000
#define FO_VERT_FACE 0x00800000
#define FO_DBCS_FONT 0x01000000

// FONTOBJ_cGetGlyphs modes.
#define FO_HGLYPHS 0u
// The modes are plain values to compare with ==, not bits to combine; FO_HGLYPHS is 0 and could
// not be found with &.
#define FO_GLYPHBITS 1u
#define FO_PATHOBJ 2u

// STROBJ flAccel.
#define SO_FLAG_DEFAULT_PLACEMENT 0x00000001
// These are not the GS_ bits, though FD_GLYPHSET also has a flAccel: 0x00000002 means
// SO_HORIZONTAL here and GS_8BIT_HANDLES there.
#define SO_HORIZONTAL 0x00000002
#define SO_VERTICAL 0x00000004
#define SO_REVERSED 0x00000008
#define SO_ZERO_BEARINGS 0x00000010
#define SO_CHAR_INC_EQUAL_BM_BASE 0x00000020
#define SO_MAXEXT_EQUAL_BM_SIDE 0x00000040
#define SO_DO_NOT_SUBSTITUTE_DEVICE_FONT 0x00000080
#define SO_GLYPHINDEX_TEXTOUT 0x00000100
#define SO_ESC_NOT_ORIENT 0x00000200
#define SO_DXDY 0x00000400
#define SO_CHARACTER_EXTRA 0x00000800
#define SO_BREAK_EXTRA 0x00001000

PLAT_EXPORT IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo);
PLAT_EXPORT XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo);
// The font file as loaded; NULL for faces whose outlines are not TrueType.
PLAT_EXPORT PVOID FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile);
// Glyph definitions for handles; the records stay the engine's until the font is deleted.
PLAT_EXPORT ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph);
// No parameter gives the size of phg, so the caller must have room for every handle of the font
// before passing a buffer.
PLAT_EXPORT ULONG FONTOBJ_cGetAllGlyphHandles(FONTOBJ* pfo, HGLYPH* phg);
PLAT_EXPORT FD_GLYPHSET* FONTOBJ_pfdg(FONTOBJ* pfo);

// Puts the enumeration back at the first glyph; call it before a further pass over the same
// string.
PLAT_EXPORT VOID STROBJ_vEnumStart(STROBJ* pstro);
// TRUE while more glyphs follow the batch handed out.
PLAT_EXPORT BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos);
// The last batch of STROBJ_bEnum comes with FALSE, so a loop must draw the *pc glyphs it got
// before testing the result, or it loses the end of the text.
PLAT_EXPORT DWORD STROBJ_dwGetCodePage(STROBJ* pstro);

// Characters nFirstChar.. of a code page as a glyph set whose handles are the 8-bit codes;
// released with EngFreeMem.
PLAT_EXPORT FD_GLYPHSET* EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars);
// Ask for FL_ZERO_MEMORY in fl when the block must start as zeros; without it, set every field
// before reading it.
PLAT_EXPORT PVOID EngAllocMem(ULONG fl, ULONG cj, ULONG tag);
PLAT_EXPORT VOID EngFreeMem(PVOID pv);
#define FL_ZERO_MEMORY 0x00000001
