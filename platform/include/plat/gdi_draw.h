// Drawing on screen and memory device contexts: pens, brushes, bitmaps and clip rectangles, the
// line, shape, fill, block-transfer and text calls, drawn into the bitmap selected in the DC.
#pragma once
#include "plat/types.h"
#include "plat/error.h"
#include "plat/gdi.h"
#include "plat/gdi_dc.h"

#define CLR_INVALID 0xFFFFFFFFu

// Pen styles.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

// Brush styles.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#ifndef HS_HORIZONTAL
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5
#endif

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

// Object types (GetObjectType).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2

// Text alignment.
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

// ExtTextOutW options.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010

// DrawTextW formats.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_END_ELLIPSIS 0x00008000

// Region results and combinations.
#define RGN_ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

#define DIB_RGB_COLORS 0

// DrawEdge: edges and sides.
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_MIDDLE 0x0800
#define BF_ADJUST 0x2000

struct LOGPEN { UINT lopnStyle; POINT lopnWidth; COLORREF lopnColor; };
struct LOGBRUSH { UINT lbStyle; COLORREF lbColor; ULONG_PTR lbHatch; };
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

// Objects.
PLAT_EXPORT HPEN CreatePen(int iStyle, int cWidth, COLORREF color);
PLAT_EXPORT HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle, const DWORD* pstyle);
PLAT_EXPORT HBRUSH CreateSolidBrush(COLORREF color);
PLAT_EXPORT HBRUSH CreateHatchBrush(int iHatch, COLORREF color);
PLAT_EXPORT HBRUSH CreatePatternBrush(HBITMAP hbm);
PLAT_EXPORT HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush);
PLAT_EXPORT HGDIOBJ GetStockObject(int i);
PLAT_EXPORT DWORD GetObjectType(HGDIOBJ h);
PLAT_EXPORT HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
PLAT_EXPORT HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const VOID* lpBits);
PLAT_EXPORT HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);
PLAT_EXPORT HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, VOID** ppvBits, HANDLE hSection,
                                     DWORD offset);
PLAT_EXPORT int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, BITMAPINFO* lpbmi, UINT usage);
PLAT_EXPORT int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const VOID* lpBits, const BITMAPINFO* lpbmi,
                          UINT usage);
PLAT_EXPORT LONG GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits);
PLAT_EXPORT HRGN CreateRectRgn(int x1, int y1, int x2, int y2);
PLAT_EXPORT HRGN CreateRectRgnIndirect(const RECT* lprect);
PLAT_EXPORT int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
PLAT_EXPORT int GetRgnBox(HRGN hrgn, RECT* lprc);
PLAT_EXPORT BOOL PtInRegion(HRGN hrgn, int x, int y);
PLAT_EXPORT int SelectClipRgn(HDC hdc, HRGN hrgn);
PLAT_EXPORT int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
PLAT_EXPORT int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
PLAT_EXPORT int GetClipBox(HDC hdc, RECT* lprect);

// Attributes.
PLAT_EXPORT COLORREF SetTextColor(HDC hdc, COLORREF color);
PLAT_EXPORT COLORREF GetTextColor(HDC hdc);
PLAT_EXPORT COLORREF SetBkColor(HDC hdc, COLORREF color);
PLAT_EXPORT COLORREF GetBkColor(HDC hdc);
PLAT_EXPORT int SetBkMode(HDC hdc, int mode);
PLAT_EXPORT int GetBkMode(HDC hdc);
PLAT_EXPORT int SetROP2(HDC hdc, int rop2);
PLAT_EXPORT int GetROP2(HDC hdc);
PLAT_EXPORT UINT SetTextAlign(HDC hdc, UINT align);
PLAT_EXPORT UINT GetTextAlign(HDC hdc);
// Space added after every character of the text calls, in logical units; 0x80000000 on failure.
PLAT_EXPORT int SetTextCharacterExtra(HDC hdc, int extra);
PLAT_EXPORT int GetTextCharacterExtra(HDC hdc);
PLAT_EXPORT int SetPolyFillMode(HDC hdc, int mode);
PLAT_EXPORT int GetPolyFillMode(HDC hdc);
PLAT_EXPORT int SetStretchBltMode(HDC hdc, int mode);
PLAT_EXPORT int GetStretchBltMode(HDC hdc);

// Drawing.
PLAT_EXPORT COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
PLAT_EXPORT COLORREF GetPixel(HDC hdc, int x, int y);
PLAT_EXPORT BOOL MoveToEx(HDC hdc, int x, int y, POINT* lppt);
PLAT_EXPORT BOOL LineTo(HDC hdc, int x, int y);
PLAT_EXPORT BOOL Polyline(HDC hdc, const POINT* apt, int cpt);
PLAT_EXPORT BOOL Polygon(HDC hdc, const POINT* apt, int cpt);
PLAT_EXPORT BOOL PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz);
// Cubic curves: a start point, then three points (two controls and an end) a curve, each curve
// starting where the last ended; PolyBezierTo starts at the current position and moves it.
PLAT_EXPORT BOOL PolyBezier(HDC hdc, const POINT* apt, DWORD cpt);
PLAT_EXPORT BOOL PolyBezierTo(HDC hdc, const POINT* apt, DWORD cpt);
PLAT_EXPORT BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
PLAT_EXPORT BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
PLAT_EXPORT int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
PLAT_EXPORT int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
PLAT_EXPORT BOOL InvertRect(HDC hDC, const RECT* lprc);
PLAT_EXPORT BOOL DrawFocusRect(HDC hDC, const RECT* lprc);
PLAT_EXPORT BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
PLAT_EXPORT BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
PLAT_EXPORT BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                            int wSrc, int hSrc, DWORD rop);
// The source through a monochrome mask: the foreground operation (low byte of rop4's ternary
// operations, see MAKEROP4) where the mask is 1, the background one where it is 0.
#define MAKEROP4(fore, back) (DWORD)((((back) << 8) & 0xFF000000) | (fore))
PLAT_EXPORT BOOL MaskBlt(HDC hdcDest, int xDest, int yDest, int width, int height, HDC hdcSrc, int xSrc, int ySrc,
                         HBITMAP hbmMask, int xMask, int yMask, DWORD rop);
// The source copied onto the parallelogram of three points (upper left, upper right, lower left),
// where the mask (when given) is 1. Parallelograms whose sides run along the axes are taken.
PLAT_EXPORT BOOL PlgBlt(HDC hdcDest, const POINT* lpPoint, HDC hdcSrc, int xSrc, int ySrc, int width, int height,
                        HBITMAP hbmMask, int xMask, int yMask);
PLAT_EXPORT BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
PLAT_EXPORT BOOL DrawEdge(HDC hdc, RECT* qrc, UINT edge, UINT grfFlags);
PLAT_EXPORT int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                              int SrcWidth, int SrcHeight, const VOID* lpBits, const BITMAPINFO* lpbmi, UINT iUsage,
                              DWORD rop);
// Scan lines [uStartScan, uStartScan + cLines) of a DIB (counted from its first row in memory:
// the bottom of a bottom-up DIB) held in lpvBits, copied unstretched; returns the lines copied.
PLAT_EXPORT int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT uStartScan,
                                  UINT cLines, const VOID* lpvBits, const BITMAPINFO* lpbmi, UINT iUsage);
// Shaded rectangles (two vertices each, across with GRADIENT_FILL_RECT_H, down with _V) or
// triangles (three, GRADIENT_FILL_TRIANGLE), each vertex's colour spreading to the others'.
PLAT_EXPORT BOOL GradientFill(HDC hdc, TRIVERTEX* pVertex, ULONG nVertex, PVOID pMesh, ULONG nMesh, ULONG ulMode);
// Copies the source but for the pixels of colour crTransparent.
PLAT_EXPORT BOOL TransparentBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                                int wSrc, int hSrc, UINT crTransparent);

// Paths: between BeginPath and EndPath the line and shape calls add figures instead of drawing.
PLAT_EXPORT BOOL BeginPath(HDC hdc);
PLAT_EXPORT BOOL EndPath(HDC hdc);
PLAT_EXPORT BOOL AbortPath(HDC hdc);
PLAT_EXPORT BOOL CloseFigure(HDC hdc);
PLAT_EXPORT BOOL FillPath(HDC hdc);
PLAT_EXPORT BOOL StrokePath(HDC hdc);
PLAT_EXPORT BOOL StrokeAndFillPath(HDC hdc);
// The finished path's area (by the fill mode) combined with the clip by an RGN_ mode; the path is
// used up.
PLAT_EXPORT BOOL SelectClipPath(HDC hdc, int mode);

// Recording: from PlatRecordDcCalls(hdc, TRUE) the DC keeps each drawing call made on it with its
// logical arguments, one line each ("Rectangle 1,2,30,40"), for tests of geometry without pixels,
// and the selections and attribute changes among them ("SelectObject pen 0,1,255", "SetROP2 7");
// FALSE stops and clears. PlatGetDcCalls copies the record (cut to cb - 1, NUL-ended) and returns
// its full length; 0 with the error set for a bad DC.
PLAT_EXPORT BOOL PlatRecordDcCalls(HDC hdc, BOOL bOn);
PLAT_EXPORT DWORD PlatGetDcCalls(HDC hdc, LPSTR pszCalls, DWORD cb);

// Text, in the selected font and the text colour.
PLAT_EXPORT BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c);
PLAT_EXPORT BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                             const INT* lpDx);
PLAT_EXPORT int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, RECT* lprc, UINT format);

// World transforms (applied before the page's mapping), in the advanced graphics mode only.
#define GM_COMPATIBLE 1
#define GM_ADVANCED 2
#define MWT_IDENTITY 1
#define MWT_LEFTMULTIPLY 2
#define MWT_RIGHTMULTIPLY 3
PLAT_EXPORT int SetGraphicsMode(HDC hdc, int iMode);
PLAT_EXPORT int GetGraphicsMode(HDC hdc);
PLAT_EXPORT BOOL SetWorldTransform(HDC hdc, const XFORM* lpxf);
PLAT_EXPORT BOOL GetWorldTransform(HDC hdc, XFORM* lpxf);
PLAT_EXPORT BOOL ModifyWorldTransform(HDC hdc, const XFORM* lpxf, DWORD mode);
// lpxf1 then lpxf2.
PLAT_EXPORT BOOL CombineTransform(XFORM* lpxfOut, const XFORM* lpxf1, const XFORM* lpxf2);

// ---- Logical palettes ------------------------------------------------------------
struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
struct LOGPALETTE {
    WORD palVersion;               // 0x300
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};
static_assert(sizeof(LOGPALETTE) == 8);
// Null with ERROR_INVALID_PARAMETER for another version or no entries. GetObjectW of a palette
// gives its entry count as a WORD; DeleteObject frees it. Palettes are kept, not realised: every
// DC of this platform draws in true colour.
PLAT_EXPORT HPALETTE CreatePalette(const LOGPALETTE* plpal);
PLAT_EXPORT UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries);

// The palette a DC draws its DIB colours through (the default palette at first, not a handle to
// delete); returns the one selected before. Recorded as "SelectPalette N" with the entry count.
PLAT_EXPORT HPALETTE SelectPalette(HDC hdc, HPALETTE hpal, BOOL bForceBkgd);
// The entries of the selected palette mapped into the system palette: their count on an 8-bit
// display, 0 on a true-colour one (nothing to map), GDI_ERROR for a bad DC.
PLAT_EXPORT UINT RealizePalette(HDC hdc);
// The display's hardware palette: 256 entries on an 8-bit display (the twenty static colours at both
// ends), none on others.
PLAT_EXPORT UINT GetSystemPaletteEntries(HDC hdc, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries);
// A test's display depth: 8 or 32 bits per pixel (the default) as GetDeviceCaps tells of screen
// and memory DCs; every DC still draws in true colour.
PLAT_EXPORT BOOL PlatSetDisplayBitsPerPixel(int nBits);
