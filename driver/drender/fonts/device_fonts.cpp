// The device-font table: the printer's 128 resident fonts described from the font library's resources, and
// the glyph metrics the text code asks of them. Resources are outside input: every offset inside one is
// checked against its size, and a font whose resource does not hold together stays empty.
#include "drender/fonts/device_fonts.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "drender/core/ddi_handlers.h"
#include "drender/fonts/font_state.h"
#include "drender/fonts/fonts.h"
#include "plat/win.h"

namespace {

// Builds a table of the printer's resident fonts from resources and answers glyph and font metric
// queries from it. LoadDeviceFontTable allocates the zeroed table and has LoadDeviceFont fill it
// entry by entry, with private copies of metrics, glyph set, widths and printer name. The ifi
// pointer marks an entry as loaded: DeviceFont returns null without it, and a rejected resource
// leaves it null. XlQueryDeviceFontData finds its entry by face number and scales its font units
// through the font's transform. FreeDeviceFontTable gives back what the entries own, then the
// table.
constexpr FLONG kFlInfo = 0x00082038;
constexpr FLONG kFlInfoFixed = 0x00483038;
constexpr FLONG kFlInfoFixedDbcs = 0x10482038;
// The name record: a 32-bit value, the name's length, then the 16-character PCL XL name and the style marks.
constexpr DWORD kNameAt = 6;
// Offsets from the start of the name record, past the 22 bytes that the length check in
// LoadDeviceFont covers, so each mark needs a check of its own.
constexpr DWORD kBoldMarkAt = 23, kItalicMarkAt = 24;

// Copied byte by byte because an offset taken from a resource need not be aligned.
DWORD Load32(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}

bool FixedPitch(const IFIMETRICS* ifi) { return (ifi->jWinPitchAndFamily & 0x0F) == 1; }

// Takes the 1-based resource number, so table index 76 is id 77. A value is the set's number times
// 32 plus its letter's place in the alphabet: 19M is 19 * 32 + 13 = 621.
WORD SymbolSetOf(UINT id) {
    if (id >= 77 && id <= 84) return 621;     // 19M
    if (id >= 101 && id <= 104) return 18540; // 579L
    if (id >= 109 && id <= 112) return 460;   // 14L
    if (id >= 113 && id <= 128) return 619;   // 19K
    return 629;                               // 19U
}

// The four names of a symbol font are stored in the private-use area; readers take the low 12 bits.
void MaskSymbolNames(IFIMETRICS* ifi) {
    const PTRDIFF names[4] = {ifi->dpwszFamilyName, ifi->dpwszStyleName, ifi->dpwszFaceName, ifi->dpwszUniqueName};
    for (PTRDIFF at : names) {
        // An absent name has offset 0, and one that starts past the copied record is left alone.
        if (at <= 0 || ULONG(at) >= ifi->cjThis) continue;
        BYTE* p = reinterpret_cast<BYTE*>(ifi) + at;
        for (ULONG off = ULONG(at); off + 2 <= ifi->cjThis; off += 2, p += 2) {
            WORD w;
            std::memcpy(&w, p, 2);
            if (!w) break;
            // 0xF041 becomes 0x0041. A second pass over the same characters changes nothing, so
            // names that share an offset do no harm.
            w &= 0x0FFF;
            std::memcpy(p, &w, 2);
        }
    }
}

// True only if a zero character ends the name before cjThis, so a reader that runs to the zero
// stays inside the record.
bool NameInside(const IFIMETRICS* ifi, PTRDIFF at) {
    if (at <= 0 || ULONG(at) >= ifi->cjThis) return false;
    for (ULONG off = ULONG(at); off + 2 <= ifi->cjThis; off += 2) {
        WORD w;
        std::memcpy(&w, reinterpret_cast<const BYTE*>(ifi) + off, 2);
        if (!w) return true;
    }
    return false;
}

const WCHAR* FamilyName(const IFIMETRICS* ifi) {
    return NameInside(ifi, ifi->dpwszFamilyName)
               ? reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFamilyName)
               : nullptr;
}

// Exact, case-sensitive comparison in which a null name matches nothing, not even another null.
// "AB" and "ABC" part at index 2, where one has its zero and the other a C.
bool SameName(const WCHAR* a, const WCHAR* b) {
    if (!a || !b) return false;
    size_t i = 0;
    for (; a[i] && b[i]; ++i)
        if (a[i] != b[i]) return false;
    return a[i] == b[i];
}

// Leaves the entry's pointers null, so a second call does nothing. The glyph set goes before ifi
// because the character set in ifi tells which allocator it came from.
void FreeEntry(XlDeviceFont& e) {
    if (e.widths) GlobalFree(e.widths);
    e.widths = nullptr;
    e.widthBytes = 0;
    // Character sets 0 and 2 got their glyph set from EngComputeGlyphSet, which needs EngFreeMem;
    // the other kind is a GlobalAlloc block.
    if (e.glyphSet && e.ifi && (e.ifi->jWinCharSet == 0 || e.ifi->jWinCharSet == 2)) EngFreeMem(e.glyphSet);
    else if (e.glyphSet) GlobalFree(e.glyphSet);
    e.glyphSet = nullptr;
    if (e.ifi) GlobalFree(e.ifi);
    e.ifi = nullptr;
}

// The Japanese fonts' glyph set, stored with 8-byte runs whose last field is the byte offset of the run's
// handles in the resource; the copy gets working handle pointers. Null when the resource is missing or does
// not hold together (the fonts then answer no glyph set).
FD_GLYPHSET* LoadJapaneseGlyphSet(HANDLE module) {
    ULONG cb = 0;
    const BYTE* res = static_cast<const BYTE*>(EngFindResource(module, kGlyphSetResId, kGlyphSetResType, &cb));
    return GlyphSetFromResource(res, cb);
}


// Nearest multiple of 16, halves upwards: 23 gives 16, 24 gives 32, -9 gives -16. In 28.4 fixed
// point that is a whole device pixel.
LONG Round16(LONG v) { return (v + 8) & ~15; }

bool Xform(XFORMOBJ* pxo, ULONG mode, LONG x, LONG y, POINTL* out) {
    POINTL in{x, y};
    return XFORMOBJ_bApplyXform(pxo, mode, 1, &in, out) != FALSE;
}

}  // namespace

FD_GLYPHSET* GlyphSetFromResource(const BYTE* res, ULONG cb) {
    if (!res || cb < 16) return nullptr;
    const DWORD glyphs = Load32(res + 8), runs = Load32(res + 12);
    const size_t runTableEnd = 16 + size_t(runs) * 8;
    // The limits on both counts keep the sizes computed below well inside 32 bits.
    if (runs == 0 || runs > 0x10000 || glyphs > 0x10000 || runTableEnd > cb) return nullptr;
    // Header, runs and handles share one block, so a single GlobalFree releases the whole set.
    const size_t handlesAt = offsetof(FD_GLYPHSET, awcrun) + size_t(runs) * sizeof(WCRUN);
    const size_t total = handlesAt + size_t(glyphs) * sizeof(HGLYPH);
    auto* gs = static_cast<FD_GLYPHSET*>(GlobalAlloc(GPTR, total));
    if (!gs) return nullptr;
    gs->cjThis = ULONG(total);
    gs->flAccel = 1;
    gs->cGlyphsSupported = glyphs;
    gs->cRuns = runs;
    HGLYPH* out = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(gs) + handlesAt);
    size_t used = 0;
    for (DWORD i = 0; i < runs; ++i) {
        const BYTE* rec = res + 16 + size_t(i) * 8;
        WORD low, count;
        std::memcpy(&low, rec, 2);
        std::memcpy(&count, rec + 2, 2);
        const DWORD at = Load32(rec + 4);
        const size_t bytes = size_t(count) * 4;
        // A run must be non-empty, end at or before U+FFFF, fit in the handles still free and have
        // its handles inside the resource, behind the run table. Start 0xFFFF with count 1 passes,
        // with count 2 it fails. Testing at > cb first keeps cb - at from wrapping.
        if (count == 0 || size_t(low) + count > 0x10000 || used + count > glyphs || at < runTableEnd || at > cb ||
            cb - at < bytes) {
            GlobalFree(gs);
            return nullptr;
        }
        gs->awcrun[i].wcLow = low;
        gs->awcrun[i].cGlyphs = count;
        // Points into this same block, so the set must not be copied elsewhere byte for byte.
        gs->awcrun[i].phg = out + used;
        std::memcpy(out + used, res + at, bytes);
        used += count;
    }
    // The runs must use exactly the handles the header counts; too many were refused in the loop,
    // too few are refused here.
    if (used != glyphs) {
        GlobalFree(gs);
        return nullptr;
    }
    return gs;
}

// Starts at the longer leg and steps n up until its square reaches the target, using (n+1)^2 = n^2
// + 2n + 1. For (3, 4) the target is 25: 16 + 9 = 25, so n is 5. For (1, 1) the result is 2. The
// squares need 64 bits.
LONG IntVectorLength(LONG x, LONG y) {
    const LONGLONG ax = std::llabs(x), ay = std::llabs(y);
    if (ax == 0) return LONG(ay);
    if (ay == 0) return LONG(ax);
    const LONGLONG target = ax * ax + ay * ay;
    LONGLONG n = ax > ay ? ax : ay;
    LONGLONG sq = n * n;
    while (sq < target) {
        sq += 2 * n + 1;
        ++n;
    }
    return LONG(n);
}

XlDeviceFont* DeviceFontTable(XlPDEV* pdev) { return static_cast<XlDeviceFont*>(pdev->pDevFontTable); }

XlDeviceFont* DeviceFont(XlPDEV* pdev, ULONG iFace) {
    XlDeviceFont* t = DeviceFontTable(pdev);
    if (!t || iFace < 1 || iFace > PrnFontCount(pdev)) return nullptr;
    return t[iFace - 1].ifi ? &t[iFace - 1] : nullptr;
}

// Gives 0 when the module, the entry or the resource is missing, and 1 once a resource was found,
// even if it was then rejected; whether the font is usable shows in entry->ifi. The entry must
// come in zeroed, because ifi is overwritten without being freed.
int LoadDeviceFont(XlPDEV* pdev, XlDeviceFont* entry, UINT index) {
    if (!pdev->hFontModule || !entry) return 0;
    ULONG cbRes = 0;
    const BYTE* res = static_cast<const BYTE*>(EngFindResource(pdev->hFontModule, int(index + 1), kFontIfiResType, &cbRes));
    if (!res) return 0;
    if (cbRes < kFontIfiHeaderSize) return 1;
    const DWORD ifiAt = Load32(res + 8), nameAt = Load32(res + 12), widthAt = Load32(res + 20);
    // Comparing the offset first keeps the unsigned subtraction from wrapping; the width and name
    // checks below follow the same pattern.
    if (ifiAt > cbRes || cbRes - ifiAt < sizeof(IFIMETRICS)) return 1;
    const DWORD cjThis = Load32(res + ifiAt);
    // The record states its own length, which must cover the fixed structure and still end inside
    // the resource.
    if (cjThis < sizeof(IFIMETRICS) || cjThis > cbRes - ifiAt) return 1;
    auto* ifi = static_cast<IFIMETRICS*>(GlobalAlloc(GPTR, cjThis));
    if (!ifi) return 1;
    std::memcpy(ifi, res + ifiAt, cjThis);
    ifi->cjThis = cjThis;
    // A font without a readable family name could never be matched by XlQueryDeviceFontData, so it
    // is not loaded.
    if (!FamilyName(ifi)) {
        GlobalFree(ifi);
        return 1;
    }
    // From here the entry owns the copy, and later failures must go through FreeEntry to leave it
    // empty.
    entry->ifi = ifi;
    ifi->flInfo = kFlInfo;
    if (FixedPitch(ifi)) ifi->flInfo = ifi->jWinCharSet == 128 ? kFlInfoFixedDbcs : kFlInfoFixed;
    if (ifi->fsSelection == 0) ifi->fsSelection = FM_SEL_REGULAR;
    ifi->fsType = 2;
    ifi->ulPanoseCulture = 0;
    if (ifi->jWinCharSet == 2) {
        ifi->lCharBias = 0;
        MaskSymbolNames(ifi);
    }
    ifi->panose = PANOSE{};
    ifi->panose.bSerifStyle = (ifi->jWinPitchAndFamily & 0xF0) == 0x20 ? 11 : 0;
    // Weight 400 gives 5 and 700 gives 8, the PANOSE book and bold grades.
    ifi->panose.bWeight = BYTE(ifi->usWinWeight / 100 + 1);
    ifi->panose.bProportion = FixedPitch(ifi) ? 9 : 0;
    if (ifi->jWinCharSet == 0 || ifi->jWinCharSet == 2) entry->glyphSet = EngComputeGlyphSet(0, 0, 256);
    else if (ifi->jWinCharSet == 128) entry->glyphSet = LoadJapaneseGlyphSet(pdev->hFontModule);
    if (!FixedPitch(ifi) && ifi->chLastChar >= ifi->chFirstChar) {
        // One word per character plus a closing zero: characters 32 to 255 need (223 + 2) * 2 =
        // 450 bytes, of which 448 come from the resource.
        entry->widthBytes = WORD((ifi->chLastChar - ifi->chFirstChar + 2) * 2);
        // The table holds one width per character; the entry past them stays 0.
        const DWORD cbWidths = DWORD(entry->widthBytes) - 2;
        if (widthAt && (widthAt > cbRes || cbRes - widthAt < cbWidths)) {
            FreeEntry(*entry);
            return 1;
        }
        if (!entry->widths) {
            entry->widths = static_cast<WORD*>(GlobalAlloc(GPTR, entry->widthBytes));
            if (entry->widths && widthAt) std::memcpy(entry->widths, res + widthAt, cbWidths);
        }
        // Without the table the glyph query falls back to the font's average or maximum width.
        if (!entry->widths) entry->widthBytes = 0;
    }
    if (nameAt) {
        if (nameAt > cbRes || cbRes - nameAt < kNameAt + 16) {
            FreeEntry(*entry);
            return 1;
        }
        std::memcpy(entry->pclName, res + nameAt + kNameAt, 16);
        entry->pclName[16] = 0;
        const DWORD cbName = cbRes - nameAt;
        // Fonts stand in groups of four, and a mark counts only where the place in the group
        // agrees: index 5 has place 1, so only its B is looked at.
        const UINT style = index % 4;
        if ((style == 1 || style == 3) && cbName > kBoldMarkAt && res[nameAt + kBoldMarkAt] == 'B') entry->boldSim = 1;
        if ((style == 2 || style == 3) && cbName > kItalicMarkAt && res[nameAt + kItalicMarkAt] == 'I')
            entry->italicSim = 1;
    }
    entry->symbolSet = SymbolSetOf(index + 1);
    return 1;
}

void LoadDeviceFontTable(XlPDEV* pdev) {
    std::memset(FontState(pdev).szLastFont, 0, sizeof FontState(pdev).szLastFont);
    // Zeroed memory matters: DeviceFont and FreeEntry take null pointers to mean an entry that was
    // never loaded.
    pdev->pDevFontTable = GlobalAlloc(GPTR, sizeof(XlDeviceFont) * kDeviceFontSlots);
    XlDeviceFont* t = DeviceFontTable(pdev);
    if (!t) return;
    for (UINT i = 0; i < PrnFontCount(pdev); ++i) LoadDeviceFont(pdev, &t[i], i);
}

void FreeDeviceFontTable(XlPDEV* pdev) {
    XlDeviceFont* t = DeviceFontTable(pdev);
    // Walks all slots rather than the font count; unused ones hold only nulls.
    if (t)
        for (UINT i = 0; i < kDeviceFontSlots; ++i) FreeEntry(t[i]);
    if (t) GlobalFree(t);
    pdev->pDevFontTable = nullptr;
}

// Mode 1 fills pgd with one glyph's metrics, mode 3 fills pv with the font's metrics, and any
// other mode is an error. The face must be loaded, and the family name the engine reports must
// belong to some loaded entry, not necessarily this one.
LONG XlQueryDeviceFontData(XlPDEV* pdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv) {
    XlDeviceFont* e = pfo ? DeviceFont(pdev, pfo->iFace) : nullptr;
    XFORMOBJ* pxo = pfo ? FONTOBJ_pxoGetXform(pfo) : nullptr;
    IFIMETRICS* pifi = pfo ? FONTOBJ_pifi(pfo) : nullptr;
    if (!e || !pxo || !pifi) return LONG(FD_ERROR);
    const WCHAR* family = FamilyName(pifi);
    bool known = false;
    XlDeviceFont* t = DeviceFontTable(pdev);
    for (UINT i = 0; i < PrnFontCount(pdev) && !known; ++i)
        known = t[i].ifi && SameName(family, FamilyName(t[i].ifi));
    if (!known) return LONG(FD_ERROR);
    XFORML xf{};
    XFORMOBJ_iGetXform(pxo, &xf);
    const float lx[6] = {xf.eM11, xf.eM12, xf.eM21, xf.eM22, xf.eDx, xf.eDy};
    // Stored before the mode is looked at, so an unsupported mode updates it too.
    std::memcpy(e->lastXform, lx, sizeof lx);
    const IFIMETRICS* m = e->ifi;
    if (iMode == 1) {
        if (!pgd) return 0;
        LONG w;
        if (hg < 256 && e->widths) {
            // Codes outside the font's range take the default character's width. With a first
            // character of 32, code 65 reads entry 33; a default below the first character gives
            // width 0.
            const ULONG c = (hg >= m->chFirstChar && hg <= m->chLastChar) ? hg : m->chDefaultChar;
            const ULONG at = c >= m->chFirstChar ? c - m->chFirstChar : ULONG(-1);
            w = at != ULONG(-1) && (at + 1) * 2 <= e->widthBytes ? e->widths[at] : 0;
        } else {
            w = (m->flInfo & FM_INFO_DBCS_FIXED_PITCH) ? m->fwdMaxCharInc : m->fwdAveCharWidth;
        }
        POINTL p{}, eVec{};
        Xform(pxo, XF_LTOFX, 0, m->rclFontBox.bottom, &p);
        // The length of the transformed vector stays the same when text is rotated; the sign is
        // lost in it and comes back from the font box.
        pgd->fxInkBottom = Round16(m->rclFontBox.bottom < 0 ? -IntVectorLength(p.x, p.y) : IntVectorLength(p.x, p.y));
        Xform(pxo, XF_LTOFX, 0, m->rclFontBox.top, &p);
        pgd->fxInkTop = Round16(m->rclFontBox.top < 0 ? -IntVectorLength(p.x, p.y) : IntVectorLength(p.x, p.y));
        Xform(pxo, XF_LTOFX, 4096, 0, &eVec);
        // A 4096-unit vector keeps precision that a single unit would lose, and the shift by 12
        // divides it out again. If 4096 units map to 8192, width 500 gives 1000, rounded to 1008,
        // which is 63 pixels. The product needs 64 bits.
        pgd->fxD = pgd->fxAB = Round16(LONG((LONGLONG(IntVectorLength(eVec.x, eVec.y)) * w) >> 12));
        pgd->ptqD.x.u.HighPart = Round16(LONG((LONGLONG(eVec.x) * w) >> 12));
        pgd->ptqD.y.u.HighPart = Round16(LONG((LONGLONG(eVec.y) * w) >> 12));
        pgd->ptqD.x.u.LowPart = pgd->ptqD.y.u.LowPart = 0;
        pgd->fxA = 0;
        pgd->hg = hg;
        return 0;
    }
    if (iMode == 3) {
        auto* dm = static_cast<FD_DEVICEMETRICS*>(pv);
        // A null buffer asks for the size only.
        if (!dm) return sizeof(FD_DEVICEMETRICS);
        const bool fixed = FixedPitch(m);
        const bool dbcsFixed = (m->flInfo & FM_INFO_DBCS_FIXED_PITCH) != 0;
        dm->flRealizedType = 0;
        POINTL base{}, side{};
        Xform(pxo, XF_LTOFX, m->fwdUnitsPerEm, 0, &base);
        Xform(pxo, XF_LTOFX, 0, -m->fwdUnitsPerEm, &side);
        const LONG lb = IntVectorLength(base.x, base.y), ls = IntVectorLength(side.x, side.y);
        dm->pteBase.x = lb ? float(base.x) / float(lb) : 0, dm->pteBase.y = lb ? float(base.y) / float(lb) : 0;
        dm->pteSide.x = ls ? float(side.x) / float(ls) : 0, dm->pteSide.y = ls ? float(side.y) / float(ls) : 0;
        // A resolution of 0 would divide by zero in the point size below.
        const LONG yRes = pdev->nResoY ? pdev->nResoY : 600;
        // Em height in whole pixels, from 28.4 fixed point; 100 pixels at 600 dpi make 12 points.
        const LONG h = ls / 16;
        const LONG pt = h * 72 / yRes;
        LONG leading;
        if (m->jWinPitchAndFamily & 0x10) leading = 2;
        else if (m->jWinPitchAndFamily & 0x20) leading = pt <= 12 ? 2 : pt == 13 ? 3 : 4;
        else leading = pt * 196 / 1000;
        const LONG top = m->rclFontBox.top, bottom = m->rclFontBox.bottom;
        // Leading in points becomes pixels, less what the font box already adds beyond 1000 units.
        // At 600 dpi, height 100, leading 2 and a box of 1100: 16 * 16 - 16 * 10 = 96, or 6
        // pixels.
        LONG ext = 16 * (leading * yRes / 72) - 16 * ((top - bottom - 1000) * h / 1000);
        if (top - bottom < 1000 || ext < 0 || fixed || dbcsFixed) ext = 0;
        dm->lNonLinearExtLeading = ext;
        // For other fonts the field keeps the value the caller put there.
        if (fixed || (m->jWinCharSet == 128 && dbcsFixed)) dm->lNonLinearIntLeading = 0;
        POINTL mx{};
        Xform(pxo, XF_LTOL, m->fwdMaxCharInc, 0, &mx);
        dm->cxMax = ULONG(IntVectorLength(mx.x, mx.y));
        const bool constant = m->jWinCharSet == 128 ? (m->flInfo & FM_INFO_CONSTANT_WIDTH) != 0 : fixed;
        dm->lD = constant ? LONG(dm->cxMax) : 0;
        POINTL a{};
        Xform(pxo, XF_LTOFX, 0, top, &a);
        dm->fxMaxAscender = Round16(IntVectorLength(a.x, a.y));
        LONG d = std::labs(bottom);
        // Makes ascent and descent of a fixed font add up to 1000 units: top 800 and bottom -250
        // give 250 - 50 = 200. A top above 1000 would go negative, hence the clamp.
        if (m->jWinCharSet == 128 ? (fixed && !dbcsFixed) : fixed) d += bottom - top + 1000;
        if (d < 0) d = 0;
        Xform(pxo, XF_LTOFX, 0, d, &a);
        dm->fxMaxDescender = Round16(IntVectorLength(a.x, a.y));
        Xform(pxo, XF_LTOL, 0, -m->fwdUnderscorePosition, &dm->ptlUnderline1);
        Xform(pxo, XF_LTOL, 0, -m->fwdStrikeoutPosition, &dm->ptlStrikeOut);
        Xform(pxo, XF_LTOL, 0, m->fwdUnderscoreSize, &dm->ptlULThickness);
        dm->ptlSOThickness = dm->ptlULThickness;
        return sizeof(FD_DEVICEMETRICS);
    }
    return LONG(FD_ERROR);
}
