// The job's watermark, drawn by VARNEL_C itself with ordinary GDI calls into the printer DC when a page ends:
// one stamp or a grid of them, turned, framed, in a real or a synthetic bold, in colour or grey.
#pragma once
#include "common/oemdev.h"
#include "plat/gdi_draw.h"
#include "plat/win.h"

// cos and sin of whole degrees in 1/10,000, the angle brought into 0-359 first.
LONG WatermarkCos(LONG angle);
LONG WatermarkSin(LONG angle);
// (dx, dy) about (cx, cy) turned counter-clockwise on a y-down page.
POINT TurnPoint(LONG dx, LONG dy, LONG angle, LONG cx, LONG cy);
// The watermark colour: the top byte cleared; in grey mode (30 R + 59 G + 11 B) / 100 in all three channels.
COLORREF WatermarkColour(DWORD crColor, BOOL grey);

// 1 drawn, 0 nothing drawn; width and height are the page's, in device pixels.
int DrawPageEndWatermark(HDC hdc, HMODULE hModule, const OEMDEV* pOem, LONG nWidth, LONG nHeight);
// The installed TrueType face of exactly that name (case counts), the italic one first when asked.
int FindTrueTypeFont(HDC hdc, HMODULE hModule, LPCWSTR pszFace, BOOL bItalic, LOGFONTW* pOut);
int DrawStampAt(HDC hdc, LONG cx, LONG cy, const TEXTMETRICW& tm, LONG width, BOOL bSynthBold, COLORREF colour,
                BOOL bWhiteFill, LPCWSTR text, LONG style, LONG angle, LONG frame, LONG penWidth);
int DrawStampTiled(HDC hdc, LONG resoH, LONG resoV, const TEXTMETRICW& tm, LONG width, BOOL bSynthBold,
                   COLORREF colour, BOOL bWhiteFill, LPCWSTR text, LONG style, LONG angle, LONG frame, LONG penWidth,
                   LONG posX, LONG posY, LONG pageW, LONG pageH);
BOOL DrawRotatedText(HDC hdc, LPCWSTR text, LONG x, LONG y, LONG angle, LONG cx, LONG cy);
BOOL DrawOutlinedText(HDC hdc, LPCWSTR text, LONG x, LONG y, LONG angle, LONG cx, LONG cy, COLORREF colour,
                      BOOL bWhiteFill, LONG penWidth);
BOOL DrawRotatedEllipseFrame(HDC hdc, LONG cx, LONG cy, LONG width, LONG height, LONG angle, COLORREF colour,
                             LONG penWidth);
BOOL DrawRotatedRectFrame(HDC hdc, LONG cx, LONG cy, LONG width, LONG height, LONG angle, COLORREF colour,
                          LONG penWidth);
