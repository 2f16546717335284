// Signatures of the font entries of the graphics DDI; the records are the engine header's.
#pragma once
#include "plat/ddi.h"

typedef PIFIMETRICS (*PFN_DrvQueryFont)(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid);
typedef PVOID (*PFN_DrvQueryFontTree)(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR* pid);
typedef LONG (*PFN_DrvQueryFontData)(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                                     ULONG cjSize);
typedef VOID (*PFN_DrvDestroyFont)(FONTOBJ* pfo);
typedef ULONG (*PFN_DrvGetGlyphMode)(DHPDEV dhpdev, FONTOBJ* pfo);
typedef LONG (*PFN_DrvQueryTrueTypeOutline)(DHPDEV dhpdev, FONTOBJ* pfo, HGLYPH hglyph, BOOL bMetricsOnly,
                                            GLYPHDATA* pgldt, ULONG cjBuf, TTPOLYGONHEADER* ppoly);
