// The vector writer's own records in the PDEV: the clip cache, the clip-path cache, and the colour rules
// that pens, brushes and patterns share.
#pragma once
#include <cstddef>

#include "drender/core/pdev.h"
#include "plat/win.h"

#pragma pack(push, 1)
// The last clip object sent; lives in the PDEV beside the graphics-state cache.
struct XlClipCacheRec {
    ULONG iUniq;                    // +0  0: nothing cached
    BYTE iDComplexity;              // +4
    BYTE iFComplexity;              // +5
    BYTE iMode;                     // +6
    BYTE fjOptions;                 // +7
    RECTL rclBounds;                // +8  rectangle clips only
};
// The last complex clip path sent: one owned point copy per sub-path record.
struct XlClipPathCacheRec {
    DWORD nPaths;                   // +0
    BYTE** ppPoints;                // +4
    DWORD* pcbPoints;               // +12
};
#pragma pack(pop)
static_assert(sizeof(XlClipCacheRec) == 24);
static_assert(sizeof(XlClipPathCacheRec) == sizeof(XlPDEV::clipPathCache));

inline constexpr size_t kClipCacheInReserved = 0;   // first bytes of the PDEV's block before XlStateCache
static_assert(sizeof(XlClipCacheRec) <= sizeof(XlPDEV::reserved_51668));

XlClipCacheRec LoadClipCache(const XlPDEV* pdev);
void StoreClipCache(XlPDEV* pdev, const XlClipCacheRec& c);
XlClipPathCacheRec LoadClipPathCache(const XlPDEV* pdev);
void StoreClipPathCache(XlPDEV* pdev, const XlClipPathCacheRec& c);
// Frees every cached clip path; the next complex clip goes out again.
void EmptyClipPathCache(XlPDEV* pdev);
// Forgets the clip object last sent, so that the next drawing sends its clip again.
void ForgetClipCache(XlPDEV* pdev);

// Colour rules: a GDI colour is 0x00BBGGRR; a gray job sends (30 R + 59 G + 11 B) / 100.
bool XlIsGrayJob(const XlPDEV* pdev);
BYTE XlGrayOf(DWORD colour);
// Whether every gray level other than white becomes black for a caller with this rule set.
bool XlBlackSnaps(const XlPDEV* pdev, LONG ruleSet);
BYTE XlSnappedGray(const XlPDEV* pdev, DWORD colour, LONG ruleSet);
// The colour as the job sends it: one gray byte, or red, green, blue; returns the byte count.
WORD XlColourBytes(const XlPDEV* pdev, DWORD colour, LONG ruleSet, BYTE out[3]);
// eGray (1) in a gray job, else eRGB (2).
BYTE XlJobColourSpace(const XlPDEV* pdev);
