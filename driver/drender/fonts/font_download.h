// Fonts downloaded into the printer: the font header with its segments and the characters of TrueType
// outline fonts and of bitmap fonts.
#pragma once
#include "drender/fonts/truetype_file.h"
#include "drender/core/pdev.h"

// Estimate mode writes nothing and answers the size; otherwise writes the header and answers 0.
DWORD XlWriteFontHeader(XlPDEV* pdev, FONTOBJ* pfo, const char* name, const TtImage* image, BOOL bitmap,
                        BOOL estimate);
DWORD SumGtTableSizes(const TtImage& image);
DWORD XlWriteTrueTypeSegment(XlPDEV* pdev, const TtImage& image, BOOL estimate);
// Bytes of glyph data downloaded (or that would be) for one character and its components.
DWORD XlDownloadTrueTypeChar(XlPDEV* pdev, FONTOBJ* pfo, const char* name, WORD code, HGLYPH hg, BOOL defaultChar,
                             const TtImage* image, BOOL glyphIndex, BOOL estimate);
DWORD XlDownloadBitmapChar(XlPDEV* pdev, GLYPHPOS* pgp, FONTOBJ* pfo, const char* name, WORD code, BOOL estimate);
// The record a TrueType FONTOBJ carries for the download, made on first use.
XlTTFontRecord* TTFontRecordOf(FONTOBJ* pfo);
