// Device contexts for measuring and laying out text: the 96 dpi screen, memory DCs made
// compatible with it, their saved states and the mapping of logical units to device pixels.
#pragma once
#include "plat/types.h"
#include "plat/error.h"

// GetDeviceCaps indices.
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define TEXTCAPS 34
#define RASTERCAPS 38
#define RC_PALETTE 0x0100
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113

// Mapping modes.
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

PLAT_EXPORT HDC GetDC(HWND hWnd);                 // NULL: the screen
PLAT_EXPORT int ReleaseDC(HWND hWnd, HDC hDC);
PLAT_EXPORT HDC CreateCompatibleDC(HDC hdc);      // NULL: compatible with the screen
PLAT_EXPORT BOOL DeleteDC(HDC hdc);
PLAT_EXPORT int SaveDC(HDC hdc);                  // the new level, 0 on failure
PLAT_EXPORT BOOL RestoreDC(HDC hdc, int nSavedDC);  // negative: relative to the current level
PLAT_EXPORT int GetDeviceCaps(HDC hdc, int index);

PLAT_EXPORT int SetMapMode(HDC hdc, int iMode);   // the previous mode, 0 on failure
PLAT_EXPORT int GetMapMode(HDC hdc);
PLAT_EXPORT BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* lpsz);
PLAT_EXPORT BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* lpsz);
PLAT_EXPORT BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* lppt);
PLAT_EXPORT BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* lppt);
PLAT_EXPORT BOOL GetWindowExtEx(HDC hdc, SIZE* lpsize);
PLAT_EXPORT BOOL GetViewportExtEx(HDC hdc, SIZE* lpsize);
PLAT_EXPORT BOOL GetWindowOrgEx(HDC hdc, POINT* lppoint);
PLAT_EXPORT BOOL GetViewportOrgEx(HDC hdc, POINT* lppoint);
PLAT_EXPORT BOOL LPtoDP(HDC hdc, POINT* lppt, int c);
PLAT_EXPORT BOOL DPtoLP(HDC hdc, POINT* lppt, int c);

PLAT_EXPORT HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
PLAT_EXPORT BOOL DeleteObject(HGDIOBJ ho);
PLAT_EXPORT int GetObjectW(HANDLE h, int c, LPVOID pv);
