// The job's list of downloaded fonts: their names, the ways each is used and the codes already sent.
#pragma once
#include "drender/fonts/font_state.h"

// "BP" ("BG" for text given as glyph indices) + the font key in eight digits + the family name, at most
// 63 characters.
int MakeDownloadFontName(XlPDEV* pdev, DWORD fontKey, BYTE style, DWORD glyphIndex, const char* family,
                         char (&name)[64]);
int IsFontDownloaded(XlPDEV* pdev, const char* family, DWORD cbFamily, DWORD fontKey, BYTE style,
                     DWORD glyphIndex, BOOL bitmap);
// 1 when found (it becomes current), 0 when added (the caller writes the font header).
int FindOrAddFont(XlPDEV* pdev, const char* family, DWORD cbFamily, DWORD fontKey, BYTE style, DWORD glyphIndex,
                  BOOL bitmap);
int AddFontSlot(XlPDEV* pdev, const char* family, DWORD fontKey, BYTE style, DWORD glyphIndex, WORD slot,
                BOOL bitmap);
// 1 when the code was already sent with the current variant; else marks it (unless testOnly) and gives 0.
int MarkCharSent(XlPDEV* pdev, FONTOBJ* pfo, WORD code, BOOL testOnly);
// RemoveFont for every variant of every slot, then an empty cache and no font selected.
void XlRemoveAllFonts(XlPDEV* pdev);
// Frees the cache without a word to the printer (the job is over or the PDEV goes).
void FreeFontCache(XlPDEV* pdev);
// A new page knows no font: the next text selects its font again.
void ForgetFontSelection(XlPDEV* pdev);
// At a page's end the current font's glyph set goes back to its first, when any font is downloaded.
void SelectFirstGlyphSet(XlPDEV* pdev);
