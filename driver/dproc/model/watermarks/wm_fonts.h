// The watermark font names that the description offers, and the default watermark font.
#pragma once
#include "common/wrx_reader.h"
#include "plat/types.h"

#define WM_FONT_MAX 32
#define WM_FONT_CCH 32

struct WMFontList {
    WCHAR aszName[WM_FONT_MAX][WM_FONT_CCH];
    int   nNames;
    WCHAR szDefault[WM_FONT_CCH];   // at most 31 characters; built-in "Arial"
};
extern WMFontList g_WMFonts;

void ResetWMFonts();
// Section WM_Font in index order, at most 32 names; the entry of the section's default key gives
// the default font. A missing section keeps the built-in list.
BOOL LoadWMFonts(WrxFile* pFile);
