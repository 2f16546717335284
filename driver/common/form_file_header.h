// The header of an overlay form file: what a job that records a form writes before the form, and what
// the pages show of a form (its name, paper, colour, orientation, resolution).
#pragma once
#include "common/oemdev.h"
#include "plat/win.h"

#pragma pack(push, 1)
struct FormFileHeader {
    char magic[4];                  // "WFV1"
    WORD wVersion;                  // 2
    WORD wHeaderSize;               // 224
    BYTE reserved8[8];
    char szFormName[64];            // +16 ANSI
    LONG nPaperWidth;               // +80 0.1 mm
    LONG nPaperLength;              // +84
    WORD wColor;                    // +88 1 colour, 2 monochrome
    WORD wOrientation;              // +90 1 portrait, 2 landscape
    WORD wResolution;               // +92
    BYTE reserved94[2];
    WCHAR szFormNameW[64];          // +96 only when the ANSI form needed a default character
};
#pragma pack(pop)
static_assert(sizeof(FormFileHeader) == 224 && offsetof(FormFileHeader, szFormNameW) == 96);

// The header of a form recorded with the job's settings: the name (at most 63 characters, in the ANSI
// field unless it needs a default character there), the paper (the original size when bOriginalSize, as
// the model's original-size switches ask, else the output size), colour, orientation and resolution.
void FillFormFileHeader(const OEMDEV& oem, LPCWSTR pszName, bool bOriginalSize, FormFileHeader* pOut);
