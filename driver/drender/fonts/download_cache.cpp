// The download cache: a ring of at most 200 fonts, each with its variants and a bit per code sent, so that
// no font header and no character goes to the printer twice within a job.
#include "drender/fonts/download_cache.h"

#include <cstdio>
#include <cstring>

#include "drender/core/xl_state.h"
#include "drender/core/xl_text.h"
#include "plat/win.h"

namespace {

// Remembers which fonts and characters the printer already holds. A slot is one font name, with
// variants that each keep a bit per code sent. FindOrAddFont makes a slot and variant current in
// the state FontState returns, and MarkCharSent works on that pair, so the font must be chosen
// before its characters. Slots fill in order and, once the limit is reached, the oldest is removed
// from the printer and reused. Freeing a slot's variants also empties its list, so it can be done
// twice.
void FreeVariants(XlFontCacheSlot& slot) {
    for (WORD v = 0; v < slot.cVariants; ++v)
        if (slot.ppVariants && slot.ppVariants[v]) GlobalFree(slot.ppVariants[v]);
    if (slot.ppVariants) GlobalFree(slot.ppVariants);
    slot.ppVariants = nullptr;
    slot.cVariants = 0;
}

// Bitmap variants are told apart by font key alone, outline variants by style and glyph form with
// the key held at 0; Find relies on this. The zeroed allocation means no code counts as sent.
XlFontVariant* NewVariant(DWORD fontKey, BYTE style, DWORD glyphIndex, BOOL bitmap) {
    auto* v = static_cast<XlFontVariant*>(GlobalAlloc(GPTR, sizeof(XlFontVariant)));
    if (!v) return nullptr;
    v->dwFontKey = bitmap ? fontKey : 0;
    v->byStyle = bitmap ? 0 : style;
    v->bGlyphIndex = bitmap ? 0 : glyphIndex;
    return v;
}

// The longer array is allocated before the old one is freed, so on failure the slot is unchanged
// and v still belongs to the caller.
bool AppendVariant(XlFontCacheSlot& slot, XlFontVariant* v) {
    auto** grown = static_cast<XlFontVariant**>(GlobalAlloc(GPTR, sizeof(XlFontVariant*) * (slot.cVariants + 1u)));
    if (!grown) return false;
    if (slot.cVariants) std::memcpy(grown, slot.ppVariants, sizeof(XlFontVariant*) * slot.cVariants);
    if (slot.ppVariants) GlobalFree(slot.ppVariants);
    grown[slot.cVariants] = v;
    slot.ppVariants = grown;
    ++slot.cVariants;
    return true;
}

// The slot and variant that answer a name and a way of use; -1 for what is missing.
void Find(XlPDEV* pdev, const char* name, DWORD fontKey, BYTE style, DWORD glyphIndex, BOOL bitmap, int* slot,
          int* variant) {
    XlFontState& fs = FontState(pdev);
    *slot = *variant = -1;
    for (WORD s = 0; s < fs.cSlotsUsed && fs.pSlots; ++s) {
        const XlFontCacheSlot& c = fs.pSlots[s];
        // The name does not carry the style, so a match here still has to be checked against the
        // variants.
        if (std::strncmp(c.szName, name, sizeof c.szName) != 0) continue;
        *slot = s;
        if (bitmap) {
            for (WORD v = 0; v < c.cVariants; ++v)
                if (c.ppVariants[v] && c.ppVariants[v]->dwFontKey == fontKey) *variant = v;
        } else if (c.cVariants && c.ppVariants[0] && c.ppVariants[0]->dwFontKey == 0 &&
                   c.ppVariants[0]->byStyle == style && c.ppVariants[0]->bGlyphIndex == glyphIndex) {
            *variant = 0;
        }
        // A bitmap font known by name but not by key returns with its slot and variant -1, which
        // lets FindOrAddFont add a variant to that slot.
        if (*variant >= 0 || bitmap) return;
        *slot = -1;   // an outline font of that name in another style is not reused
    }
}

}  // namespace

int MakeDownloadFontName(XlPDEV*, DWORD fontKey, BYTE, DWORD glyphIndex, const char* family, char (&name)[64]) {
    char key[24];
    // Text given as glyph indices numbers its characters by glyph, text given as characters by code: the two
    // cannot share one downloaded font (code 65 would be 'A' in one and glyph 65 in the other), and the printer
    // refuses a second font under a name it already holds. The glyph form therefore has a name of its own.
    std::snprintf(key, sizeof key, glyphIndex ? "BG%08ld" : "BP%08ld", long(LONG(fontKey)));
    // The name is cut to 63 characters, the family's end going first.
    size_t n = 0;
    // The key goes first so that cutting a long family name cannot remove it. Key 65 with family
    // "Abc" gives "BP00000065Abc"; a key with its top bit set prints as a negative number.
    for (; key[n] && n < sizeof name - 1; ++n) name[n] = key[n];
    for (size_t i = 0; family && family[i] && n < sizeof name - 1; ++i) name[n++] = family[i];
    name[n] = 0;
    return 1;
}

// Only looks: the current slot and variant stay as they are.
int IsFontDownloaded(XlPDEV* pdev, const char* family, DWORD, DWORD fontKey, BYTE style, DWORD glyphIndex,
                     BOOL bitmap) {
    char name[64];
    MakeDownloadFontName(pdev, fontKey, style, glyphIndex, family, name);
    int slot, variant;
    Find(pdev, name, fontKey, style, glyphIndex, bitmap, &slot, &variant);
    return slot >= 0 && variant >= 0;
}

int FindOrAddFont(XlPDEV* pdev, const char* family, DWORD, DWORD fontKey, BYTE style, DWORD glyphIndex,
                  BOOL bitmap) {
    XlFontState& fs = FontState(pdev);
    char name[64];
    MakeDownloadFontName(pdev, fontKey, style, glyphIndex, family, name);
    int slot, variant;
    Find(pdev, name, fontKey, style, glyphIndex, bitmap, &slot, &variant);
    if (slot >= 0 && variant >= 0) {
        fs.iCurSlot = SHORT(slot), fs.iCurVariant = SHORT(variant);
        return 1;
    }
    // If the font cannot be added nothing is current, and MarkCharSent then reports every code as
    // not sent. The result is 0 all the same, as for a font newly added.
    if (!AddFontSlot(pdev, family, fontKey, style, glyphIndex, slot >= 0 && bitmap ? WORD(slot) : 0xFFFF, bitmap)) {
        fs.iCurSlot = fs.iCurVariant = -1;
    }
    return 0;
}

// Slot 0xFFFF asks for a new slot; any other value adds a variant to that slot. The new variant is
// this function's to free until AppendVariant has taken it.
int AddFontSlot(XlPDEV* pdev, const char* family, DWORD fontKey, BYTE style, DWORD glyphIndex, WORD slot,
                BOOL bitmap) {
    XlFontState& fs = FontState(pdev);
    XlFontVariant* v = NewVariant(fontKey, style, glyphIndex, bitmap);
    if (!v) return 0;
    if (slot != 0xFFFF) {
        if (slot >= fs.cSlotsUsed || !AppendVariant(fs.pSlots[slot], v)) {
            GlobalFree(v);
            return 0;
        }
        fs.iCurSlot = SHORT(slot), fs.iCurVariant = SHORT(fs.pSlots[slot].cVariants - 1);
        return 1;
    }
    if (!fs.pSlots) {
        fs.pSlots = static_cast<XlFontCacheSlot*>(GlobalAlloc(GPTR, sizeof(XlFontCacheSlot) * kInitialFontSlots));
        fs.cSlotsAlloc = fs.pSlots ? kInitialFontSlots : 0;
        fs.cSlotsUsed = fs.iNextSlot = 0;
    }
    // When the ring is full, iNextSlot stands on the oldest slot.
    if (fs.cSlotsUsed >= kMaxFontSlots) {
        // The oldest font leaves the printer to make room.
        XlFontCacheSlot& old = fs.pSlots[fs.iNextSlot];
        // RemoveFont is sent once per variant, all under the slot's one name, before that name is
        // overwritten.
        for (WORD i = 0; i < old.cVariants; ++i) XlRemoveFont(pdev, old.szName);
        FreeVariants(old);
    } else if (fs.cSlotsUsed >= fs.cSlotsAlloc) {
        // Grows by one slot. If the first allocation failed, both counts are 0 and this asks again
        // for a single slot.
        auto* grown = static_cast<XlFontCacheSlot*>(GlobalAlloc(GPTR, sizeof(XlFontCacheSlot) * (fs.cSlotsAlloc + 1u)));
        if (!grown) {
            GlobalFree(v);
            return 0;
        }
        if (fs.pSlots) std::memcpy(grown, fs.pSlots, sizeof(XlFontCacheSlot) * fs.cSlotsAlloc);
        // Only the old array goes; the variant lists now belong to the copied slots.
        if (fs.pSlots) GlobalFree(fs.pSlots);
        fs.pSlots = grown;
        ++fs.cSlotsAlloc;
    }
    if (!fs.pSlots) {
        GlobalFree(v);
        return 0;
    }
    XlFontCacheSlot& s = fs.pSlots[fs.iNextSlot];
    // Overwrites the variant pointer without freeing it, so a reused slot must have gone through
    // FreeVariants first.
    s = XlFontCacheSlot{};
    MakeDownloadFontName(pdev, fontKey, style, glyphIndex, family, s.szName);
    if (!AppendVariant(s, v)) {
        GlobalFree(v);
        return 0;
    }
    fs.iCurSlot = SHORT(fs.iNextSlot), fs.iCurVariant = 0;
    if (fs.cSlotsUsed < kMaxFontSlots) ++fs.cSlotsUsed;
    // After slot 199 comes slot 0. While the ring is filling, this index equals the number of
    // slots in use.
    fs.iNextSlot = WORD((fs.iNextSlot + 1) % kMaxFontSlots);
    return 1;
}

int MarkCharSent(XlPDEV* pdev, FONTOBJ*, WORD code, BOOL testOnly) {
    XlFontState& fs = FontState(pdev);
    // Without a current font the answer is 0, so the character is sent rather than wrongly
    // skipped.
    if (!fs.pSlots || fs.iCurSlot < 0 || fs.iCurSlot >= SHORT(fs.cSlotsUsed)) return 0;
    const XlFontCacheSlot& s = fs.pSlots[fs.iCurSlot];
    if (fs.iCurVariant < 0 || fs.iCurVariant >= SHORT(s.cVariants) || !s.ppVariants[fs.iCurVariant]) return 0;
    DWORD& word = s.ppVariants[fs.iCurVariant]->adwSent[code / 32];
    // The first code of each word is its highest bit: code 65 is word 2, mask 0x40000000.
    const DWORD mask = 0x80000000u >> (code % 32);
    if (word & mask) return 1;
    if (!testOnly) word |= mask;
    return 0;
}

void FreeFontCache(XlPDEV* pdev) {
    XlFontState& fs = FontState(pdev);
    // Covers allocated slots, not just used ones; the unused are zeroed and have nothing to free.
    for (WORD s = 0; s < fs.cSlotsAlloc && fs.pSlots; ++s) FreeVariants(fs.pSlots[s]);
    if (fs.pSlots) GlobalFree(fs.pSlots);
    fs.pSlots = nullptr;
    fs.cSlotsAlloc = fs.cSlotsUsed = fs.iNextSlot = 0;
    fs.iCurSlot = fs.iCurVariant = -1;
}

void ForgetFontSelection(XlPDEV* pdev) {
    XlFontState& fs = FontState(pdev);
    fs.dwLastFontKey = 0;
    std::memset(fs.szLastFont, 0, sizeof fs.szLastFont);
    fs.wCharSizeDp = 0;
    fs.bySimCode = 0;
}

void SelectFirstGlyphSet(XlPDEV* pdev) {
    XlFontState& fs = FontState(pdev);
    if (fs.cSlotsUsed) fs.iCurVariant = 0;
}

void XlRemoveAllFonts(XlPDEV* pdev) {
    XlFontState& fs = FontState(pdev);
    XlEndChar(pdev);
    // Must run before FreeFontCache, which drops the names RemoveFont needs.
    for (WORD s = 0; s < fs.cSlotsUsed && fs.pSlots; ++s)
        for (WORD v = 0; v < fs.pSlots[s].cVariants; ++v) XlRemoveFont(pdev, fs.pSlots[s].szName);
    FreeFontCache(pdev);
    ForgetFontSelection(pdev);
    XlStateCacheRec& c = XlCache(pdev);
    // Drops the character settings remembered from before the fonts were removed.
    c.charScale[0] = c.charScale[1] = -1.0f;
    c.charShear[0] = c.charShear[1] = -1.0f;
    c.charBold = -1.0f;
    c.charAngle = -1;
}
