// The graphics engine as a printer driver sees it: driver-level records, function
// indices, hook and capability flags, the engine objects and the engine services.
#pragma once
#include "plat/types.h"
#include "plat/error.h"
#include "plat/gdi.h"

// Function indices, flag values and record layouts in this header are shared by the engine and the
// driver at run time. Changing a number or moving a field means rebuilding both sides together.
typedef ULONG FLONG;
// The low four bits hold sixteenths of a pixel, so 2.5 is stored as 40. An arithmetic shift right
// by four rounds down: -8, minus one half, becomes -1 and not 0.
typedef LONG FIX;            // 28.4 fixed point
typedef LONG FLOAT_LONG_BITS;
typedef FLOAT FLOATL;        // engine floats are plain IEEE singles here
// Two ternary raster codes packed together: the low byte applies where the mask bit is 1, the next
// byte where it is 0. 0xCCCC copies the source everywhere, while 0xAACC copies it under the mask
// and leaves the destination alone elsewhere.
typedef ULONG ROP4;
// Each byte holds an R2_ code. 0x0B0D paints the foreground with R2_COPYPEN (13) and leaves the
// background untouched with R2_NOP (11).
typedef ULONG MIX;
typedef ULONG HGLYPH;
typedef ULONG IDENT;
typedef ULONG_PTR HFF;
typedef ULONG_PTR HFC;
typedef LONG PTRDIFF;
typedef PTRDIFF* PPTRDIFF;

PLAT_DECLARE_HANDLE(HSURF);
// DHSURF and DHPDEV are the driver's own values, which the engine only hands back; HSURF and HDEV
// belong to the engine. Mixing the two kinds passes one side's private data to the other.
PLAT_DECLARE_HANDLE(DHSURF);
PLAT_DECLARE_HANDLE(DHPDEV);
PLAT_DECLARE_HANDLE(HDEV);
typedef HBITMAP HBM;

// Both members share the same four bytes and nothing in the union says which one was written. The
// reader must learn that from outside, as LINEATTRS does with LA_GEOMETRIC.
union FLOAT_LONG { FLOATL e; LONG l; };
static_assert(sizeof(FLOAT_LONG) == 4);

struct POINTFIX { FIX x; FIX y; };
typedef POINTFIX* PPOINTFIX;
struct RECTFX { FIX xLeft; FIX yTop; FIX xRight; FIX yBottom; };
typedef RECTFX* PRECTFX;
struct POINTE { FLOATL x; FLOATL y; };
// A point maps to x' = x*eM11 + y*eM21 + eDx and y' = x*eM12 + y*eM22 + eDy. With eM11 2, eM21 0
// and eDx 10, an x of 3 becomes 16.
struct XFORML { FLOATL eM11; FLOATL eM12; FLOATL eM21; FLOATL eM22; FLOATL eDx; FLOATL eDy; };
typedef XFORML* PXFORML;
static_assert(sizeof(POINTFIX) == 8 && sizeof(RECTFX) == 16 && sizeof(XFORML) == 24);

// ---------------------------------------------------------------------------------------------
// Driver entry: DrvEnableDriver fills DRVENABLEDATA with a table of DRVFN pairs.

struct DRVFN {
    ULONG iFunc;       // +0  INDEX_Drv...
    // Stored without a type, so the compiler can't check that the function fits iFunc. The caller
    // has to cast it to the PFN_Drv type of that index, and a wrong pairing shows up only when the
    // call is made.
    PVOID pfn;         // +8
};
typedef DRVFN* PDRVFN;
static_assert(sizeof(DRVFN) == 16 && offsetof(DRVFN, pfn) == 8);

struct DRVENABLEDATA {
    ULONG iDriverVersion;  // +0
    // Counts the pairs present, not the highest index. A driver lists just the entries it
    // implements, in a table that is searched by iFunc rather than subscripted with it.
    ULONG c;               // +4  entries in pdrvfn
    DRVFN* pdrvfn;         // +8
};
typedef DRVENABLEDATA* PDRVENABLEDATA;
static_assert(sizeof(DRVENABLEDATA) == 16 && offsetof(DRVENABLEDATA, pdrvfn) == 8);

// The versions are ordered as plain numbers, so a check for a minimum version can use >=.
#define DDI_DRIVER_VERSION_NT4 0x00020000
#define DDI_DRIVER_VERSION_SP3 0x00020003
#define DDI_DRIVER_VERSION_NT5 0x00030000
#define DDI_DRIVER_VERSION_NT5_01 0x00030100
#define DDI_DRIVER_VERSION_NT5_01_SP1 0x00030101
// Equal to DDI_DRIVER_VERSION_NT5_01 and one below DDI_DRIVER_VERSION_NT5_01_SP1, so a >= test
// against this value passes for the first and fails for the second.
#define ENGINE_VERSION 0x00030100

// DDI function indices. Gaps are indices that no function has.
#define INDEX_DrvEnablePDEV 0
#define INDEX_DrvCompletePDEV 1
#define INDEX_DrvDisablePDEV 2
#define INDEX_DrvEnableSurface 3
#define INDEX_DrvDisableSurface 4
#define INDEX_DrvAssertMode 5
#define INDEX_DrvOffset 6
#define INDEX_DrvResetPDEV 7
#define INDEX_DrvDisableDriver 8
#define INDEX_DrvCreateDeviceBitmap 10
#define INDEX_DrvDeleteDeviceBitmap 11
#define INDEX_DrvRealizeBrush 12
#define INDEX_DrvDitherColor 13
#define INDEX_DrvStrokePath 14
#define INDEX_DrvFillPath 15
#define INDEX_DrvStrokeAndFillPath 16
#define INDEX_DrvPaint 17
#define INDEX_DrvBitBlt 18
#define INDEX_DrvCopyBits 19
#define INDEX_DrvStretchBlt 20
#define INDEX_DrvSetPalette 22
#define INDEX_DrvTextOut 23
#define INDEX_DrvEscape 24
#define INDEX_DrvDrawEscape 25
#define INDEX_DrvQueryFont 26
#define INDEX_DrvQueryFontTree 27
#define INDEX_DrvQueryFontData 28
#define INDEX_DrvSetPointerShape 29
#define INDEX_DrvMovePointer 30
#define INDEX_DrvLineTo 31
#define INDEX_DrvSendPage 32
#define INDEX_DrvStartPage 33
#define INDEX_DrvEndDoc 34
#define INDEX_DrvStartDoc 35
#define INDEX_DrvGetGlyphMode 37
#define INDEX_DrvSynchronize 38
#define INDEX_DrvSaveScreenBits 40
#define INDEX_DrvGetModes 41
#define INDEX_DrvFree 42
#define INDEX_DrvDestroyFont 43
#define INDEX_DrvQueryFontCaps 44
#define INDEX_DrvLoadFontFile 45
#define INDEX_DrvUnloadFontFile 46
#define INDEX_DrvFontManagement 47
#define INDEX_DrvQueryTrueTypeTable 48
#define INDEX_DrvQueryTrueTypeOutline 49
#define INDEX_DrvGetTrueTypeFile 50
#define INDEX_DrvQueryFontFile 51
#define INDEX_DrvMovePanning 52
#define INDEX_DrvQueryAdvanceWidths 53
#define INDEX_DrvSetPixelFormat 54
#define INDEX_DrvDescribePixelFormat 55
#define INDEX_DrvSwapBuffers 56
#define INDEX_DrvStartBanding 57
#define INDEX_DrvNextBand 58
#define INDEX_DrvGetDirectDrawInfo 59
#define INDEX_DrvEnableDirectDraw 60
#define INDEX_DrvDisableDirectDraw 61
#define INDEX_DrvQuerySpoolType 62
#define INDEX_DrvIcmCreateColorTransform 64
#define INDEX_DrvIcmDeleteColorTransform 65
#define INDEX_DrvIcmCheckBitmapBits 66
#define INDEX_DrvIcmSetDeviceGammaRamp 67
#define INDEX_DrvGradientFill 68
#define INDEX_DrvStretchBltROP 69
#define INDEX_DrvPlgBlt 70
#define INDEX_DrvAlphaBlend 71
#define INDEX_DrvSynthesizeFont 72
#define INDEX_DrvGetSynthesizedFontFiles 73
#define INDEX_DrvTransparentBlt 74
#define INDEX_DrvQueryPerBandInfo 75
// The highest index, so an array subscripted by these values needs 77 slots. Slots 9, 21, 36, 39
// and 63 stay empty and must be treated like entries the driver did not supply.
#define INDEX_DrvQueryDeviceSupport 76

// ---------------------------------------------------------------------------------------------
// Device description records returned by DrvEnablePDEV.

struct CIECHROMA { LONG x; LONG y; LONG Y; };   // LDECI4 values
struct COLORINFO {
    CIECHROMA Red;              // +0
    CIECHROMA Green;            // +12
    CIECHROMA Blue;             // +24
    CIECHROMA Cyan;             // +36
    CIECHROMA Magenta;          // +48
    CIECHROMA Yellow;           // +60
    CIECHROMA AlignmentWhite;   // +72
    // The gammas use the same ten-thousandths, so a gamma of 1.0 is 10000 and not 1.
    LONG RedGamma;              // +84
    LONG GreenGamma;
    LONG BlueGamma;
    LONG MagentaInCyanDye;
    LONG YellowInCyanDye;
    LONG CyanInMagentaDye;
    LONG YellowInMagentaDye;
    LONG CyanInYellowDye;
    LONG MagentaInYellowDye;    // +116
};
typedef COLORINFO* PCOLORINFO;
static_assert(sizeof(COLORINFO) == 120 && offsetof(COLORINFO, RedGamma) == 84);

// DrvEnablePDEV receives this record as a bare ULONG array, pdevcaps, with its size in bytes in
// cjCaps. The driver must not write beyond cjCaps, even if its own record is larger; the full 320
// bytes are 80 ULONGs.
struct GDIINFO {
    ULONG ulVersion;            // +0
    ULONG ulTechnology;         // +4
    // Size, resolution and dots per inch describe the same area and should agree: 4800 pixels at
    // an ulLogPixelsX of 600 are 8 inches, which is 203 in whole millimetres.
    ULONG ulHorzSize;           // +8   millimetres
    ULONG ulVertSize;           // +12
    ULONG ulHorzRes;            // +16  pixels
    ULONG ulVertRes;            // +20
    ULONG cBitsPixel;           // +24
    ULONG cPlanes;              // +28
    ULONG ulNumColors;          // +32
    ULONG flRaster;             // +36
    ULONG ulLogPixelsX;         // +40
    ULONG ulLogPixelsY;         // +44
    ULONG flTextCaps;           // +48
    ULONG ulDACRed;             // +52
    ULONG ulDACGreen;           // +56
    ULONG ulDACBlue;            // +60
    ULONG ulAspectX;            // +64
    ULONG ulAspectY;            // +68
    // The diagonal of the two values before it: 300 and 400 give 500.
    ULONG ulAspectXY;           // +72
    // Dash advance per pixel is the step divided by denStyleStep, separately for each axis. A step
    // of 1 over a denominator of 3 makes one style unit last three pixels.
    LONG xStyleStep;            // +76
    LONG yStyleStep;            // +80
    LONG denStyleStep;          // +84
    // Offset of the printable area from the sheet's corner, in device pixels, while szlPhysSize is
    // the whole sheet. At 600 dpi, 8.5 inch paper is 5100 wide; an offset of 150 on both sides
    // leaves an ulHorzRes of 4800.
    POINTL ptlPhysOffset;       // +88
    SIZEL szlPhysSize;          // +96
    ULONG ulNumPalReg;          // +104
    // Made of LONGs alone, so it can start at 108 without padding; its 120 bytes end at 228, where
    // the next field follows directly.
    COLORINFO ciDevice;         // +108
    ULONG ulDevicePelsDPI;      // +228
    ULONG ulPrimaryOrder;       // +232
    ULONG ulHTPatternSize;      // +236
    ULONG ulHTOutputFormat;     // +240
    ULONG flHTFlags;            // +244
    ULONG ulVRefresh;           // +248
    ULONG ulBltAlignment;       // +252
    ULONG ulPanningHorzRes;     // +256
    ULONG ulPanningVertRes;     // +260
    ULONG xPanningAlignment;    // +264
    ULONG yPanningAlignment;    // +268
    ULONG cxHTPat;              // +272
    ULONG cyHTPat;              // +276
    LPBYTE pHTPatA;             // +280
    LPBYTE pHTPatB;             // +288
    LPBYTE pHTPatC;             // +296
    ULONG flShadeBlend;         // +304
    ULONG ulPhysicalPixelCharacteristics;  // +308
    ULONG ulPhysicalPixelGamma; // +312
};
typedef GDIINFO* PGDIINFO;
// The last field ends at 316, and the pointers inside force eight-byte alignment, which adds four
// bytes of tail padding to reach 320.
static_assert(sizeof(GDIINFO) == 320);
static_assert(offsetof(GDIINFO, ptlPhysOffset) == 88 && offsetof(GDIINFO, ciDevice) == 108);
static_assert(offsetof(GDIINFO, ulDevicePelsDPI) == 228 && offsetof(GDIINFO, flHTFlags) == 244);
static_assert(offsetof(GDIINFO, pHTPatA) == 280 && offsetof(GDIINFO, ulPhysicalPixelGamma) == 312);

#define GDI_DRIVER_VERSION 0x4000

// Each LOGFONTW takes 92 bytes, which gives the steps 4, 96, 188 and 280. The two dither sizes end
// at 292, so four bytes of padding come before the palette handle.
struct DEVINFO {
    FLONG flGraphicsCaps;       // +0
    LOGFONTW lfDefaultFont;     // +4
    LOGFONTW lfAnsiVarFont;     // +96
    LOGFONTW lfAnsiFixFont;     // +188
    ULONG cFonts;               // +280
    // Takes a BMF_ value, not an HT_FORMAT_ one, although both name bit depths.
    ULONG iDitherFormat;        // +284
    USHORT cxDither;            // +288
    USHORT cyDither;            // +290
    // The driver makes this palette with EngCreatePalette and stays its owner, so it has to
    // release it with EngDeletePalette when the PDEV is disabled.
    HPALETTE hpalDefault;       // +296
    FLONG flGraphicsCaps2;      // +304
};
typedef DEVINFO* PDEVINFO;
static_assert(sizeof(DEVINFO) == 312);
static_assert(offsetof(DEVINFO, lfAnsiFixFont) == 188 && offsetof(DEVINFO, cFonts) == 280);
static_assert(offsetof(DEVINFO, hpalDefault) == 296 && offsetof(DEVINFO, flGraphicsCaps2) == 304);

// Bits to be ORed into flGraphicsCaps, by which the driver declares what it can handle. 0x00020000
// and 0x00100000 have no name here.
#define GCAPS_BEZIERS 0x00000001
#define GCAPS_GEOMETRICWIDE 0x00000002
#define GCAPS_ALTERNATEFILL 0x00000004
#define GCAPS_WINDINGFILL 0x00000008
#define GCAPS_HALFTONE 0x00000010
#define GCAPS_COLOR_DITHER 0x00000020
#define GCAPS_HORIZSTRIKE 0x00000040
#define GCAPS_VERTSTRIKE 0x00000080
#define GCAPS_OPAQUERECT 0x00000100
#define GCAPS_VECTORFONT 0x00000200
#define GCAPS_MONO_DITHER 0x00000400
#define GCAPS_ASYNCCHANGE 0x00000800
#define GCAPS_ASYNCMOVE 0x00001000
#define GCAPS_DONTJOURNAL 0x00002000
#define GCAPS_DIRECTDRAW 0x00004000
#define GCAPS_ARBRUSHOPAQUE 0x00008000
#define GCAPS_PANNING 0x00010000
#define GCAPS_HIGHRESTEXT 0x00040000
#define GCAPS_PALMANAGED 0x00080000
#define GCAPS_DITHERONREALIZE 0x00200000
#define GCAPS_NO64BITMEMACCESS 0x00400000
#define GCAPS_FORCEDITHER 0x00800000
#define GCAPS_GRAY16 0x01000000
#define GCAPS_ICM 0x02000000
#define GCAPS_CMYKCOLOR 0x04000000
#define GCAPS_LAYERED 0x08000000
#define GCAPS_ARBRUSHTEXT 0x10000000
#define GCAPS_SCREENPRECISION 0x20000000
#define GCAPS_FONT_RASTERIZER 0x40000000
// The top bit of a 32-bit value. Held in a signed LONG it becomes negative, so test it with != 0
// and not with > 0.
#define GCAPS_NUP 0x80000000

// Numbered differently from the BMF_ formats: 8 bits per pixel is 4 here but 3 there, and value 1
// is not defined. Convert between the two sets through a switch, never by assignment.
#define HT_FORMAT_1BPP 0
#define HT_FORMAT_4BPP 2
#define HT_FORMAT_4BPP_IRGB 3
#define HT_FORMAT_8BPP 4
#define HT_FORMAT_16BPP 5
#define HT_FORMAT_24BPP 6
#define HT_FORMAT_32BPP 7
#define HT_FLAG_SQUARE_DEVICE_PEL 0x00000001
#define HT_FLAG_HAS_BLACK_DYE 0x00000002
#define HT_FLAG_ADDITIVE_PRIMS 0x00000004
#define HT_FLAG_USE_8BPP_BITMASK 0x00000008
#define HT_FLAG_OUTPUT_CMY 0x00000100
#define HT_PATSIZE_2x2 0
#define HT_PATSIZE_4x4 2
#define HT_PATSIZE_6x6 4
#define HT_PATSIZE_8x8 6
#define HT_PATSIZE_DEFAULT 7
#define PRIMARY_ORDER_ABC 0

// ---------------------------------------------------------------------------------------------
// Surfaces.

#define BMF_1BPP 1
#define BMF_4BPP 2
#define BMF_8BPP 3
#define BMF_16BPP 4
#define BMF_24BPP 5
#define BMF_32BPP 6
// From here on the data is compressed, so rows have no fixed length and a row's address can't be
// calculated from lDelta.
#define BMF_4RLE 7
#define BMF_8RLE 8
#define BMF_JPEG 9
#define BMF_PNG 10

#define BMF_TOPDOWN 0x0001
#define BMF_NOZEROINIT 0x0002
#define BMF_DONTCACHE 0x0004
#define BMF_USERMEM 0x0008
#define BMF_KMSECTION 0x0010
#define BMF_NOTSYSMEM 0x0020
#define BMF_WINDOW_BLT 0x0040

#define STYPE_BITMAP 0
#define STYPE_DEVICE 1
#define STYPE_DEVBITMAP 3

// Row y starts at pvScan0 + y * lDelta, for either row order. A 24-bit bitmap of 10 by 3 pixels
// has rows of 30 bytes padded to 32 and a cjBits of 96; stored bottom-up, pvScan0 is pvBits + 64,
// lDelta is -32, and row 2 lands on pvBits. Multiply with signed values, since an unsigned y would
// turn a negative lDelta into a huge offset.
struct SURFOBJ {
    DHSURF dhsurf;          // +0
    HSURF hsurf;            // +8
    DHPDEV dhpdev;          // +16
    HDEV hdev;              // +24
    SIZEL sizlBitmap;       // +32
    ULONG cjBits;           // +40
    PVOID pvBits;           // +48
    PVOID pvScan0;          // +56  first scan line as the picture is seen (top)
    LONG lDelta;            // +64  negative for bottom-up bitmaps
    // Changes when the surface's contents change, so a driver may use it as a key for cached
    // copies of the bits.
    ULONG iUniq;            // +68
    ULONG iBitmapFormat;    // +72
    // Check this before touching pvScan0. A surface from EngCreateDeviceSurface is STYPE_DEVICE
    // and has no engine pixels that could be read or written directly.
    USHORT iType;           // +76
    USHORT fjBitmap;        // +78
};
typedef SURFOBJ* PSURFOBJ;
static_assert(sizeof(SURFOBJ) == 80);
static_assert(offsetof(SURFOBJ, sizlBitmap) == 32 && offsetof(SURFOBJ, pvBits) == 48);
static_assert(offsetof(SURFOBJ, lDelta) == 64 && offsetof(SURFOBJ, iType) == 76);

// These bits go into flHooks of EngAssociateSurface. A drawing call reaches the driver only if its
// bit is set, so supplying the function in the DRVFN table is not enough.
#define HOOK_BITBLT 0x00000001
#define HOOK_STRETCHBLT 0x00000002
#define HOOK_PLGBLT 0x00000004
#define HOOK_TEXTOUT 0x00000008
#define HOOK_PAINT 0x00000010
#define HOOK_STROKEPATH 0x00000020
#define HOOK_FILLPATH 0x00000040
#define HOOK_STROKEANDFILLPATH 0x00000080
#define HOOK_LINETO 0x00000100
#define HOOK_COPYBITS 0x00000400
#define HOOK_MOVEPANNING 0x00000800
#define HOOK_SYNCHRONIZE 0x00001000
#define HOOK_STRETCHBLTROP 0x00002000
#define HOOK_SYNCHRONIZEACCESS 0x00004000
#define HOOK_TRANSPARENTBLT 0x00008000
#define HOOK_ALPHABLEND 0x00010000
#define HOOK_GRADIENTFILL 0x00020000
// The OR of the hooks above except HOOK_MOVEPANNING (0x800) and HOOK_SYNCHRONIZEACCESS (0x4000). A
// newly added hook bit has to be added here as well.
#define HOOK_FLAGS 0x0003b5ff

// ---------------------------------------------------------------------------------------------
// Engine objects handed to the driver's drawing entries.

struct CLIPOBJ {
    ULONG iUniq;            // +0
    RECTL rclBounds;        // +4
    // Decides how much work clipping takes: with DC_TRIVIAL the clip can be ignored, with DC_RECT
    // rclBounds is the whole clip, and with DC_COMPLEX rclBounds is merely the outer box and the
    // rectangles must be enumerated.
    BYTE iDComplexity;      // +20
    BYTE iFComplexity;      // +21
    BYTE iMode;             // +22
    BYTE fjOptions;         // +23
};
typedef CLIPOBJ* PCLIPOBJ;
static_assert(sizeof(CLIPOBJ) == 24 && offsetof(CLIPOBJ, iDComplexity) == 20);

#define DC_TRIVIAL 0
#define DC_RECT 1
#define DC_COMPLEX 3
#define FC_RECT 1
#define FC_RECT4 2
#define FC_COMPLEX 3
#define TC_RECTANGLES 4
#define TC_PATHOBJ 2
#define OC_BANK_CLIP 1
#define CT_RECTANGLES 0
#define CD_RIGHTDOWN 0
#define CD_LEFTDOWN 1
#define CD_RIGHTUP 2
#define CD_LEFTUP 3
#define CD_ANY 4
// The four directions are combinations of these two bits: CD_LEFTUP is 1 | 2 = 3. CD_ANY, 4, lies
// outside them and would look like CD_RIGHTDOWN in a bit test, so compare for it first.
#define CD_LEFTWARDS 1
#define CD_UPWARDS 2

// Head of a variable-length record: arcl is declared with one element, but the caller provides
// room for more. A buffer for 20 rectangles needs 4 + 20 * 16 = 324 bytes, and that byte size is
// what CLIPOBJ_bEnum takes as cj.
struct ENUMRECTS {
    ULONG c;
    RECTL arcl[1];
};
static_assert(sizeof(ENUMRECTS) == 20 && offsetof(ENUMRECTS, arcl) == 4);

struct BRUSHOBJ {
    ULONG iSolidColor;      // +0  0xFFFFFFFF for a pattern brush
    // Memory from BRUSHOBJ_pvAllocRbrush. Drawing code should fetch it through
    // BRUSHOBJ_pvGetRbrush, which has the brush realized on first use, and not read a field that
    // may still be null.
    PVOID pvRbrush;         // +8  the driver's realization, once made
    FLONG flColorType;      // +16
};
typedef BRUSHOBJ* PBRUSHOBJ;
static_assert(sizeof(BRUSHOBJ) == 24 && offsetof(BRUSHOBJ, pvRbrush) == 8);

#define BR_DEVICE_ICM 0x01
#define BR_HOST_ICM 0x02
#define BR_CMYKCOLOR 0x04
#define BR_ORIGCOLOR 0x08

#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5
// The number of hatch styles. In DrvRealizeBrush an iHatch below 6 names one of them; other values
// mean the brush is described by its pattern surface.
#define HS_DDI_MAX 6

// Only a header: the points are reached by PATHOBJ_vEnumStart followed by PATHOBJ_bEnum, not
// through fields here.
struct PATHOBJ {
    FLONG fl;               // +0  PO_...
    ULONG cCurves;          // +4
};
typedef PATHOBJ* PPATHOBJ;
static_assert(sizeof(PATHOBJ) == 8);

#define PO_BEZIERS 0x00000001
#define PO_ELLIPSE 0x00000002
#define PO_ALL_INTEGERS 0x00000004
#define PO_ENUM_AS_INTEGERS 0x00000008

struct PATHDATA {
    FLONG flags;            // +0  PD_...
    // Counts points, not segments. With PD_BEZIERS each curve takes three points and begins where
    // the last one ended, so six points after the starting point are two curves.
    ULONG count;            // +4
    POINTFIX* pptfx;        // +8
};
typedef PATHDATA* PPATHDATA;
static_assert(sizeof(PATHDATA) == 16 && offsetof(PATHDATA, pptfx) == 8);

#define PD_BEGINSUBPATH 0x00000001
#define PD_ENDSUBPATH 0x00000002
#define PD_RESETSTYLE 0x00000004
#define PD_CLOSEFIGURE 0x00000008
#define PD_BEZIERS 0x00000010
#define PD_ALL (PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_RESETSTYLE | PD_CLOSEFIGURE | PD_BEZIERS)

// The choice matters for overlapping figures: two nested squares drawn in the same direction leave
// a hole in alternate mode and fill solid in winding mode.
#define FP_ALTERNATEMODE 1
#define FP_WINDINGMODE 2

struct LINEATTRS {
    FLONG fl;               // +0  LA_...
    ULONG iJoin;            // +4
    ULONG iEndCap;          // +8
    // Test LA_GEOMETRIC in fl before picking the union member. A geometric width of 1.0 read
    // through l would come out as 1065353216.
    FLOAT_LONG elWidth;     // +12 float for geometric lines, pixels for cosmetic ones
    // Limit on the miter's length divided by the line width, a ratio equal to 1 / sin(angle / 2).
    // At 10, joins sharper than about 11.5 degrees are no longer mitered.
    FLOATL eMiterLimit;     // +16
    ULONG cstype;           // +20
    // An array of cstype dash and gap lengths, floats for geometric lines and integers for
    // cosmetic ones, by the same rule as elWidth.
    FLOAT_LONG* pstyle;     // +24
    FLOAT_LONG elStyleState;  // +32
};
typedef LINEATTRS* PLINEATTRS;
static_assert(sizeof(LINEATTRS) == 40 && offsetof(LINEATTRS, pstyle) == 24 && offsetof(LINEATTRS, elStyleState) == 32);

#define LA_GEOMETRIC 0x00000001
#define LA_ALTERNATE 0x00000002
#define LA_STARTGAP 0x00000004
#define LA_STYLED 0x00000008
#define JOIN_ROUND 0
#define JOIN_BEVEL 1
#define JOIN_MITER 2
// PostScript numbers its caps butt 0, round 1, square 2, and its joins miter 0, round 1, bevel 2.
// A driver writing PostScript therefore has to map these values and can't print them as they are.
#define ENDCAP_ROUND 0
#define ENDCAP_SQUARE 1
#define ENDCAP_BUTT 2

struct XFORMOBJ { ULONG ulReserved; };
typedef XFORMOBJ* PXFORMOBJ;
#define GX_IDENTITY 0
#define GX_OFFSET 1
#define GX_SCALE 2
#define GX_GENERAL 3
#define XF_LTOL 0
#define XF_INV_LTOL 1
// Takes whole logical points and yields FIX device points: under a scale of 2, a coordinate of 3
// becomes 6 pixels, stored as 96.
#define XF_LTOFX 2
#define XF_INV_FXTOL 3

struct XLATEOBJ {
    ULONG iUniq;            // +0
    FLONG flXlate;          // +4
    USHORT iSrcType;        // +8
    USHORT iDstType;        // +10
    ULONG cEntries;         // +12
    // Meaningful when flXlate has XO_TABLE, with the source index as subscript, which must stay
    // below cEntries. In other cases XLATEOBJ_iXlate translates a single colour, unless XO_TRIVIAL
    // says that none is needed.
    ULONG* pulXlate;        // +16
};
typedef XLATEOBJ* PXLATEOBJ;
static_assert(sizeof(XLATEOBJ) == 24 && offsetof(XLATEOBJ, pulXlate) == 16);

#define XO_TRIVIAL 0x00000001
#define XO_TABLE 0x00000002
#define XO_TO_MONO 0x00000004
#define XO_FROM_CMYK 0x00000008
#define XO_DEVICE_ICM 0x00000010
#define XO_HOST_ICM 0x00000020
// These are selectors for iPal of XLATEOBJ_cGetPalette, not bits: XO_DESTDCPALETTE, 3, is not a
// mix of 1 and 2.
#define XO_SRCPALETTE 1
#define XO_DESTPALETTE 2
#define XO_DESTDCPALETTE 3
#define XO_SRCBITFIELDS 4
#define XO_DESTBITFIELDS 5

#define PAL_INDEXED 0x00000001
#define PAL_BITFIELDS 0x00000002
#define PAL_RGB 0x00000004
#define PAL_BGR 0x00000008
#define PAL_CMYK 0x00000010

// Text objects; their records and services are in ddi_fonts.h.
struct FONTOBJ {
    ULONG iUniq;            // +0
    ULONG iFace;            // +4
    ULONG cxMax;            // +8
    FLONG flFontType;       // +12
    ULONG_PTR iTTUniq;      // +16
    ULONG_PTR iFile;        // +24
    SIZE sizLogResPpi;      // +32
    ULONG ulStyleSize;      // +40
    // Free for the driver that draws the font to hang its own data on; pvProducer is the same for
    // the driver that supplies the font. DrvDestroyFont is the moment to free what was attached.
    PVOID pvConsumer;       // +48
    PVOID pvProducer;       // +56
};
typedef FONTOBJ* PFONTOBJ;
static_assert(sizeof(FONTOBJ) == 64 && offsetof(FONTOBJ, pvConsumer) == 48);

struct GLYPHDATA;
struct GLYPHPOS {
    HGLYPH hg;              // +0
    GLYPHDATA* pgdf;        // +8
    POINTL ptl;             // +16
};
typedef GLYPHPOS* PGLYPHPOS;
static_assert(sizeof(GLYPHPOS) == 24 && offsetof(GLYPHPOS, ptl) == 16);

struct STROBJ {
    ULONG cGlyphs;          // +0
    FLONG flAccel;          // +4
    // Nonzero for evenly spaced text, where only the first glyph's position is to be relied on.
    // Starting at x 100 with an increment of 60, the third glyph stands at 100 + 2 * 60 = 220.
    ULONG ulCharInc;        // +8
    RECTL rclBkGround;      // +12
    // May be null when the glyphs don't come in one piece, and they must then be enumerated in
    // batches.
    GLYPHPOS* pgp;          // +32
    LPWSTR pwszOrg;         // +40
};
typedef STROBJ* PSTROBJ;
static_assert(sizeof(STROBJ) == 48 && offsetof(STROBJ, pgp) == 32);

struct BLENDOBJ { BLENDFUNCTION BlendFunction; };

// Whole-document flags of DrvEndDoc and DrvStartDoc.
#define ED_ABORTDOC 0x00000001
#define SP_NOTREPORTED 0x4000

// Mixes carry a foreground binary rop in the low byte and a background one in the next.
#define MIX_FOREGROUND(mix) ((mix) & 0xFF)

// ---------------------------------------------------------------------------------------------
// The driver's entries, as the engine calls them.

typedef BOOL (*PFN_DrvEnableDriver)(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
typedef VOID (*PFN_DrvDisableDriver)();
// cjCaps and cjDevInfo are byte sizes that limit what may be written to pdevcaps and pdi. A null
// DHPDEV reports failure. The hdev isn't ready for use yet; DrvCompletePDEV delivers the final
// one.
typedef DHPDEV (*PFN_DrvEnablePDEV)(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns,
                                    ULONG cjCaps, ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev,
                                    LPWSTR pwszDeviceName, HANDLE hDriver);
typedef VOID (*PFN_DrvCompletePDEV)(DHPDEV dhpdev, HDEV hdev);
typedef VOID (*PFN_DrvDisablePDEV)(DHPDEV dhpdev);
// Lets the driver carry state from the old PDEV to the new one when the device mode changes within
// a document.
typedef BOOL (*PFN_DrvResetPDEV)(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
// The driver creates its surface, ties it to the HDEV with EngAssociateSurface and returns the
// handle, or null on failure. DrvDisableSurface is its counterpart and deletes that surface before
// DrvDisablePDEV runs.
typedef HSURF (*PFN_DrvEnableSurface)(DHPDEV dhpdev);
typedef VOID (*PFN_DrvDisableSurface)(DHPDEV dhpdev);
typedef BOOL (*PFN_DrvStartDoc)(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
typedef BOOL (*PFN_DrvEndDoc)(SURFOBJ* pso, FLONG fl);
typedef BOOL (*PFN_DrvStartPage)(SURFOBJ* pso);
typedef BOOL (*PFN_DrvSendPage)(SURFOBJ* pso);
typedef BOOL (*PFN_DrvStartBanding)(SURFOBJ* pso, POINTL* pptl);
// Sends the finished band and puts the next band's origin in pptl. A page 3300 rows high in bands
// of 1100 starts at 0, 1100 and 2200; then -1, -1 says that no band is left.
typedef BOOL (*PFN_DrvNextBand)(SURFOBJ* pso, POINTL* pptl);
typedef ULONG (*PFN_DrvEscape)(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
typedef BOOL (*PFN_DrvRealizeBrush)(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                                    XLATEOBJ* pxlo, ULONG iHatch);
// psoSrc may be null when the rop uses no source. For one rop byte, ((r >> 2) ^ r) & 0x33 is
// nonzero if the source matters: 0xCC gives 0x33, 0xF0 gives 0. The pattern test is ((r >> 4) ^ r)
// & 0x0F.
typedef BOOL (*PFN_DrvBitBlt)(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                              RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                              ROP4 rop4);
typedef BOOL (*PFN_DrvCopyBits)(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                                POINTL* pptlSrc);
// prclDest may have its left and right or top and bottom swapped, which asks for a mirrored
// picture, so order it before using it as bounds.
typedef BOOL (*PFN_DrvStretchBlt)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                  XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                  RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
typedef BOOL (*PFN_DrvStretchBltROP)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                     XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                     RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);
// nMesh counts mesh records, not vertex numbers. ulMode tells whether each record in pMesh names
// two corners of a rectangle or three of a triangle.
typedef BOOL (*PFN_DrvGradientFill)(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex,
                                    ULONG nVertex, PVOID pMesh, ULONG nMesh, RECTL* prclExtents,
                                    POINTL* pptlDitherOrg, ULONG ulMode);
typedef BOOL (*PFN_DrvStrokePath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                                  POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
typedef BOOL (*PFN_DrvFillPath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                                MIX mix, FLONG flOptions);
typedef BOOL (*PFN_DrvStrokeAndFillPath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                         BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                         POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);
// The end point is not drawn: a line from 0,0 to 4,0 covers pixels 0 to 3.
typedef BOOL (*PFN_DrvLineTo)(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
                              RECTL* prclBounds, MIX mix);
typedef BOOL (*PFN_DrvPaint)(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix);
typedef BOOL (*PFN_DrvTextOut)(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                               RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                               MIX mix);

// ---------------------------------------------------------------------------------------------
// Engine services: surfaces, palettes and modules.

PLAT_EXPORT HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits);
PLAT_EXPORT HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat);
// Call it after creating the surface and before drawing on it, because flHooks settles which calls
// go to the driver.
PLAT_EXPORT BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
PLAT_EXPORT BOOL EngMarkBandingSurface(HSURF hsurf);
PLAT_EXPORT BOOL EngDeleteSurface(HSURF hsurf);
PLAT_EXPORT SURFOBJ* EngLockSurface(HSURF hsurf);
// Pairs with each successful EngLockSurface; the SURFOBJ pointer must not be used afterwards.
PLAT_EXPORT VOID EngUnlockSurface(SURFOBJ* pso);
PLAT_EXPORT BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);
// iMode picks the arguments that count: PAL_INDEXED uses cColors and pulColors, PAL_BITFIELDS the
// three masks, for example 0xF800, 0x07E0 and 0x001F for 16-bit 5-6-5 pixels.
PLAT_EXPORT HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen,
                                      FLONG flBlue);
PLAT_EXPORT BOOL EngDeletePalette(HPALETTE hpal);
PLAT_EXPORT HANDLE EngLoadModule(LPWSTR pwsz);
PLAT_EXPORT VOID EngFreeModule(HANDLE h);
PLAT_EXPORT PVOID EngFindResource(HANDLE h, int iName, int iType, PULONG pulSize);

// Engine services: drawing on engine-managed bitmaps.
PLAT_EXPORT BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                           RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                           ROP4 rop4);
// The drawing services take the same arguments as the driver entries of the same name, so a driver
// can pass a call on unchanged after swapping in a bitmap surface as the target.
PLAT_EXPORT BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                             POINTL* pptlSrc);
PLAT_EXPORT BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                               POINTL* pptlMask, ULONG iMode);
PLAT_EXPORT BOOL EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                  XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                  RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);
PLAT_EXPORT BOOL EngGradientFill(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex,
                                 ULONG nVertex, PVOID pMesh, ULONG nMesh, RECTL* prclExtents,
                                 POINTL* pptlDitherOrg, ULONG ulMode);
PLAT_EXPORT BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                               POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
PLAT_EXPORT BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                             MIX mix, FLONG flOptions);
PLAT_EXPORT BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                      BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                      POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);
PLAT_EXPORT BOOL EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
                           RECTL* prclBounds, MIX mix);
PLAT_EXPORT BOOL EngPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix);
PLAT_EXPORT BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                            RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);

// Engine services: paths and clips a driver builds or receives.
PLAT_EXPORT PATHOBJ* EngCreatePath();
// Also needed for a path obtained from CLIPOBJ_ppoGetPath, which the caller owns.
PLAT_EXPORT VOID EngDeletePath(PATHOBJ* ppo);
PLAT_EXPORT CLIPOBJ* EngCreateClip();
// Meant for clips from EngCreateClip; a CLIPOBJ received as a drawing argument still belongs to
// the engine.
PLAT_EXPORT VOID EngDeleteClip(CLIPOBJ* pco);
PLAT_EXPORT BOOL PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx);
PLAT_EXPORT BOOL PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
// cptfx must be a multiple of three: two control points and an end point per curve.
PLAT_EXPORT BOOL PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
PLAT_EXPORT BOOL PATHOBJ_bCloseFigure(PATHOBJ* ppo);
PLAT_EXPORT VOID PATHOBJ_vEnumStart(PATHOBJ* ppo);
// TRUE means that more records follow. The call that returns FALSE can still deliver the last
// record, so process ppd before testing the result.
PLAT_EXPORT BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
// The bounds are FIX values, so round outwards for pixels: 20 to 70 becomes 20 >> 4 = 1 and (70 +
// 15) >> 4 = 5.
PLAT_EXPORT VOID PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx);
PLAT_EXPORT ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit);
// Call CLIPOBJ_cEnumStart first. As with paths, the batch that comes with FALSE still counts, so
// loop with do-while and let the record's c say how many rectangles to use.
PLAT_EXPORT BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul);
PLAT_EXPORT PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco);

// Engine services: brushes, colour translation and transforms.
PLAT_EXPORT PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
// Can return null when realization fails, so a drawing entry has to check the pointer before using
// it.
PLAT_EXPORT PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);
PLAT_EXPORT ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo);
PLAT_EXPORT ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);
PLAT_EXPORT ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal);
PLAT_EXPORT ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);
// iMode fixes the types behind the two untyped pointers, whole points or FIX points, and both
// arrays need room for cPoints entries.
PLAT_EXPORT BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut);

#include "plat/fonts.h"
#include "plat/ddi_fonts.h"
#include "plat/enghost.h"
