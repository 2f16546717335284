// The image writer: a rectangle of a bitmap as one PCL XL image, with its colour space, the compression chosen
// for the image and for each row, and the marks it leaves for the blank-page features.
#pragma once
#include "drender/core/pdev.h"
#include "plat/win.h"

// Pixel kinds of the image operators: 1 one bit, 2 four bits, 3 eight bits, 5 twenty-four bits.
inline constexpr LONG kKind1Bit = 1, kKind4Bit = 2, kKind8Bit = 3, kKindRGB = 5;

// Whether the printer's protocol class reads delta-row images.
bool DeltaRowAllowed();
// Every grey level other than white printed black; the gradient variant also leaves forms and overlays alone.
bool ImagePrintBlack(XlPDEV* pdev, BOOL gradient);
// Bits per pixel of a bitmap format; 0 for the formats the writer does not send.
LONG BitsOfFormat(ULONG format);
// The compression an image of w x h pixels starts with (0 none, 1 RLE, 2 JPEG, 3 delta row).
LONG ImageCompressMode(XlPDEV* pdev, LONG w, LONG h, BOOL noJpeg);

BOOL SendImage(XlPDEV* pdev, CLIPOBJ* clip, SURFOBJ* pso, SIZEL size, POINTL origin, const RECTL& dest,
               XLATEOBJ* xlate, BOOL noJpeg, BOOL gradient);
