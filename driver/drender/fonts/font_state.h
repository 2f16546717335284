// The text and font state a PDEV keeps for a job: the download cache, the font last selected and the
// character attributes that go with it. Lives in the PDEV's font-state bytes.
#pragma once
#include <cstddef>

#include "drender/core/pdev.h"

// One way of using a downloaded font: by font key (bitmaps) or by style and glyph-index text (outlines).
// The cache's records live on the heap only, in their natural alignment.
struct XlFontVariant {
    DWORD dwFontKey;                // bitmap variants; 0 for outlines
    BYTE byStyle;                   // 4 bold italic, 2 italic, 1 bold, 0
    DWORD bGlyphIndex;
    DWORD adwSent[65536 / 32];      // one bit per 16-bit character code already downloaded
};
struct XlFontCacheSlot {
    char szName[64];
    WORD cVariants;
    XlFontVariant** ppVariants;
};
#pragma pack(push, 1)
struct XlFontState {
    XlFontCacheSlot* pSlots;        // +0  room for cSlotsAlloc slots
    WORD cSlotsAlloc;               // +8
    WORD cSlotsUsed;                // +10 at most 200
    WORD iNextSlot;                 // +12 ring position, 0 to 199
    SHORT iCurSlot;                 // +14 -1 when none
    SHORT iCurVariant;              // +16
    DWORD dwLastFontKey;            // +18 of the last SetFont
    char szLastFont[64];            // +22 name of the last SetFont
    WORD wCharSizeDp;               // +86 character size in decipoints
    BYTE bySimCode;                 // +88
    BYTE byPrnFontCount;            // +89 device fonts the job may use
};
#pragma pack(pop)
static_assert(sizeof(XlFontState) == 90 && sizeof(XlFontState) <= sizeof(XlPDEV::fontState));
static_assert(offsetof(XlFontState, szLastFont) == 22 && offsetof(XlFontVariant, adwSent) % 4 == 0);

inline XlFontState& FontState(XlPDEV* pdev) { return *reinterpret_cast<XlFontState*>(pdev->fontState); }

inline constexpr WORD kMaxFontSlots = 200;
inline constexpr WORD kInitialFontSlots = 20;
inline constexpr BYTE kDeviceFontSlots = 128;
// The job settings' device-font count as the default settings give it.
inline constexpr BYTE kDefaultPrnFontCount = 128;

// Device fonts the job may use: the count of the job's settings, never more than the table holds.
inline UINT PrnFontCount(XlPDEV* pdev) {
    const BYTE n = FontState(pdev).byPrnFontCount;
    return n < kDeviceFontSlots ? n : kDeviceFontSlots;
}
