// The text pipeline's helpers that others call or test.
#pragma once
#include <cstddef>

#include "drender/core/pdev.h"

// WideCharToMultiByte into a zero-filled buffer whose last byte stays 0; code page -1 is the ANSI one.
int WideToCodePage(const WCHAR* text, int count, char* buf, int cb, UINT codePage);
// The engine's objects stay mapped while the driver runs: a present pointer is a readable one.
BOOL IsReadableMemory(const void* p, size_t cb);
void AddTextDrawnRect(XlPDEV* pdev, BOOL wide, BOOL glyphIndex, BOOL doubleByte, const void* text, WORD count,
                      CLIPOBJ* pco, STROBJ* pstro);
BOOL XlTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
               BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
