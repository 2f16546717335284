// The compiled-in default private block and default per-page row, in place before any code
// runs; the default builder overwrites part of them once per process.
#pragma once
#include "common/oemdev.h"

extern OEMDEV BuiltInDefaultOEMDev;

// One per-page list row (1,940 bytes). Only the offsets the default row sets are named here;
// the row's full layout belongs to the per-page list store.
#define PER_PAGE_ROW_SIZE 1940u
struct PerPageRowImage {
    BYTE ab[PER_PAGE_ROW_SIZE];
};
enum PerPageRowOffset : WORD {
    PPR_nPaperSource = 518,          // i32
    PPR_nStaple = 526,               // i16
    PPR_nStapleWidth = 528,          // i32
    PPR_nHolePunch = 532,            // i16
    PPR_TabText_nPositionV = 1152,   // i32
    PPR_TabText_nPositionH = 1156,   // i32
    PPR_TabText_szFontName = 1160,   // UTF-16
    PPR_TabText_dwSize = 1228,       // i32
    PPR_TabText_nRealTabPos = 1232,  // i32
    PPR_nIndex = 1240,               // i32
    PPR_wInsertCount = 1244,         // u16
    PPR_sizPPS_UserPaperMM = 1507,   // i32 cx, i32 cy
    PPR_sizPPS_UserPaperIN = 1515,   // i32 cx, i32 cy
    PPR_nPPSGlossyMode = 1932,       // 32-bit
};
extern PerPageRowImage BuiltInDefaultPerPageRow;

// The two as compiled, before any builder wrote into them: a library that keeps a default block
// of its own starts from these.
const OEMDEV& CompiledDefaultOEMDev();
const PerPageRowImage& CompiledDefaultPerPageRow();
