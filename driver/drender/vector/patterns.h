// Raster patterns defined on the printer for brushes: the pattern operators, picture brushes sent as
// delta-row blocks, small one-bit patterns, the list of all-white patterns and the watermark's see-through brush.
#pragma once
#include "drender/core/pdev.h"
#include "plat/win.h"

void XlBeginRastPattern(XlPDEV* pdev, SHORT id, WORD srcWidth, WORD srcHeight, WORD dstWidth, WORD dstHeight,
                        LONG pixelFormat, BYTE colorMapping);
void XlBeginBrushPattern(XlPDEV* pdev, WORD width, WORD height, LONG pixelFormat, BYTE colorMapping);
// Compression 254 is delta row (3) by the writer's own number.
void XlReadRastPattern(XlPDEV* pdev, const BYTE* data, WORD startLine, WORD blockHeight, WORD cbData, BYTE compression);
void XlEndRastPattern(XlPDEV* pdev);
void XlDownloadSmallPattern(XlPDEV* pdev, SHORT id, const BYTE* bytes, DWORD count, WORD width, WORD height);
// Adds a pattern id to the page's all-white list, or removes it; 0 when the list cannot grow, or for id 0.
LONG TrackPatternId(XlPDEV* pdev, SHORT id, BOOL add);
// A picture brush's realization as a raster pattern, selected as the brush. 0, with nothing written, when its
// buffers cannot be had or its rows cannot be said in the format's lengths.
LONG XlDownloadPatternBitmap(XlPDEV* pdev, const BYTE* realization, LONG ruleSet);
void XlSetWatermarkPattern(XlPDEV* pdev);
