// Geometry of a text call: the em height, the angle of the font's transform and the per-character spacing.
#pragma once
#include "drender/core/pdev.h"

LONG XlFontEmHeight(FONTOBJ* pfo, XFORMOBJ* pxo, LONG unitsPerEm);
SHORT XlTextAngle(FONTOBJ* pfo, XFORMOBJ* pxo, LONG unitsPerEm);
// 1000 x cos and sin of a tenth of a degree, 0 to 3,600.
SHORT CosTenths(UINT tenths);
SHORT SinTenths(UINT tenths);
// x advances then y advances, 2 x cGlyphs values (the last character's 0); GlobalFree by the caller.
SHORT* XlBuildTextSpacing(XlPDEV* pdev, FONTOBJ* pfo, STROBJ* pstro, LONG angle, BOOL deviceFont);
