/*
 * Builds the header in a zeroed local and copies it out whole at the end, so the reserved bytes
 * and the unused name field are zero.
 */
#include "common/form_file_header.h"

#include <cstring>

void FillFormFileHeader(const OEMDEV& oem, LPCWSTR pszName, bool bOriginalSize, FormFileHeader* pOut)
{
    FormFileHeader h{};
    std::memcpy(h.magic, "WFV1", 4);
    h.wVersion = 2;
    h.wHeaderSize = sizeof(FormFileHeader);
    WCHAR name[64] = {};
    // Stops at 63 characters to keep the terminator; a null name gives an empty one.
    for (int i = 0; i < 63 && pszName && pszName[i]; ++i) name[i] = pszName[i];
    BOOL usedDefault = FALSE;
    char ansi[64] = {};
    WideCharToMultiByte(CP_ACP, 0, name, -1, ansi, 64, "?", &usedDefault);
    ansi[63] = 0;
    if (usedDefault) {
        std::memcpy(h.szFormNameW, name, sizeof name);
    } else {
        std::memcpy(h.szFormName, ansi, sizeof ansi);
    }
    const SIZE16& size = bOriginalSize ? oem.sizPaper : oem.sizOutPaper;
    h.nPaperWidth = size.cx;
    h.nPaperLength = size.cy;
    // A mode other than 1 is written as monochrome.
    h.wColor = oem.nColorMode == 1 ? 1 : 2;
    h.wOrientation = oem.nOrientation == 2 ? 2 : 1;
    h.wResolution = WORD(oem.nResoH);
    *pOut = h;
}
