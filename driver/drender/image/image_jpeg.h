// Deep images as one JPEG block, encoded by the JPEG library that lies beside the renderer.
#pragma once
#include <string>

#include "drender/core/pdev.h"
#include "ljpeg/jpeg_encode.h"
#include "plat/win.h"

// TRUE when the image went out as JPEG; FALSE leaves no image bytes in the stream.
BOOL SendImageJpeg(XlPDEV* pdev, SURFOBJ* pso, POINTL origin, SIZEL size, LONG bitsPerPixel, LONG kind, BYTE mapping,
                   const RECTL& dest, DWORD conv, LONG quality, LONG sampling, CLIPOBJ* clip);
// Whether the encoder's source holds a pixel other than near-white.
BOOL IsJpegSourceMarked(const JpegEncodeInfo* info, LONG bitsPerPixel);
// Tests load the library from the build folder instead of the renderer's own; empty restores the default.
void SetJpegLibraryForTest(const std::u16string& path);
