// The TrueType reading behind the outline download. Font files are outside input: a table or a glyph that
// does not fit its container is treated as absent, and the characters that need it are not downloaded.
#include "drender/fonts/truetype_file.h"

#include <cstring>

namespace {

WORD BE16(const BYTE* p) { return WORD(p[0] << 8 | p[1]); }

// Subtracting only once at <= size is known keeps the test free of wrap-around: with size 100, at
// 96 and cb 8 only 4 bytes are left, so the range is refused, and an `at` near 0xFFFFFFFF already
// fails the first half.
bool Fits(DWORD size, DWORD at, DWORD cb) { return at <= size && cb <= size - at; }

}  // namespace

// On failure *v is left untouched, so a caller either tests the result or sets a default
// beforehand.
bool TtRead16(const TtImage& f, DWORD at, WORD* v) {
    if (!f.pb || !Fits(f.cb, at, 2)) return false;
    *v = BE16(f.pb + at);
    return true;
}

bool TtRead32(const TtImage& f, DWORD at, DWORD* v) {
    if (!f.pb || !Fits(f.cb, at, 4)) return false;
    *v = DWORD(BE16(f.pb + at)) << 16 | BE16(f.pb + at + 2);
    return true;
}

// Walks the 16-byte records behind the 12-byte header of the member's table directory. Table
// offsets count from the start of the image, not from f.member, so members of a collection can
// share tables.
bool TtFindTable(const TtImage& f, DWORD tag, DWORD* offset, DWORD* length) {
    WORD n;
    if (!TtRead16(f, f.member + 4, &n)) return false;
    for (DWORD i = 0; i < n; ++i) {
        const DWORD rec = f.member + 12 + 16 * i;
        DWORD t, off, len;
        if (!TtRead32(f, rec, &t) || !TtRead32(f, rec + 8, &off) || !TtRead32(f, rec + 12, &len)) return false;
        if (t != tag) continue;
        if (!Fits(f.cb, off, len)) return false;
        *offset = off, *length = len;
        return true;
    }
    return false;
}

// For a named table a null buf skips the copy and the check of offset and cb, so a caller can ask
// for the length first. With tag 0 the range is checked either way and the answer is cb.
DWORD GetTrueTypeTable(const TtImage& f, DWORD tag, DWORD offset, void* buf, DWORD cb) {
    if (tag == 0) {
        if (!f.pb || !Fits(f.cb, offset, cb)) return 0;
        if (buf) std::memcpy(buf, f.pb + offset, cb);
        return cb;
    }
    DWORD at, len;
    if (!TtFindTable(f, tag, &at, &len)) return 0;
    if (buf) {
        if (!Fits(len, offset, cb)) return 0;
        std::memcpy(buf, f.pb + at + offset, cb);
    }
    return len;
}

namespace {

// Name languages a member's family name is taken in, by the character set of the font asked for.
bool AcceptedLanguage(WORD lang, BYTE charSet) {
    static const WORD kAny[] = {0x0407, 0x0C0A, 0x040C, 0x0410, 0x0405, 0x040E, 0x0415, 0x0816,
                                0x041B, 0x0406, 0x040B, 0x0413, 0x0814, 0x0418, 0x041D};
    // These languages are taken for every character set; the ones in the switch only count when
    // the requested set fits them.
    for (WORD l : kAny)
        if (l == lang) return true;
    switch (lang) {
        case 0x0409: case 0x0809: return charSet == 0;
        case 0x0411: return charSet == 128;
        case 0x0804: case 0x1004: return charSet == 134;
        case 0x0404: case 0x0C04: case 0x1404: return charSet == 136;
        case 0x0412: return charSet == 129 || charSet == 130;
        case 0x040D: return charSet == 177;
        case 0x0419: return charSet == 204;
        case 0x3801: return charSet == 178;
        default: return false;
    }
}

bool MemberNamed(const TtImage& m, const WCHAR* family, BYTE charSet) {
    DWORD at, len;
    if (!TtFindTable(m, TtTag('n', 'a', 'm', 'e'), &at, &len) || len < 6) return false;
    // From here on offsets count from the name table and its length is the bound, so a bad record
    // cannot lead into another table.
    const TtImage t{m.pb + at, len, 0};
    WORD count, strings;
    if (!TtRead16(t, 2, &count) || !TtRead16(t, 4, &strings)) return false;
    for (DWORD i = 0; i < count; ++i) {
        WORD r[6];
        for (DWORD k = 0; k < 6; ++k)
            if (!TtRead16(t, 6 + 12 * i + 2 * k, &r[k])) return false;
        // Only Windows platform (3), Unicode BMP (1), family name (1) records count. Their strings
        // are big-endian UTF-16, hence the BE16 comparison below.
        if (r[0] != 3 || r[1] != 1 || r[3] != 1 || !AcceptedLanguage(r[2], charSet)) continue;
        // The first record of the accepted kind decides.
        const DWORD n = r[4] > 63 ? 63 : r[4];
        if (!Fits(len, DWORD(strings) + r[5], n)) return false;
        const BYTE* s = t.pb + strings + r[5];
        DWORD units = 0;
        while (family && units < 32 && family[units]) ++units;
        if (n / 2 != units) return false;
        for (DWORD u = 0; u < units; ++u)
            if (BE16(s + 2 * u) != WORD(family[u])) return false;
        return true;
    }
    return false;
}

}  // namespace

// The collection header has the member count at 8 and 4-byte directory offsets from 12. A bad
// offset ends the walk, and the answer is then the first member, or 0 when not even that one could
// be read.
DWORD SelectTtcMember(const BYTE* image, DWORD cbImage, const WCHAR* family, BYTE charSet) {
    const TtImage f{image, cbImage, 0};
    DWORD count;
    if (!TtRead32(f, 8, &count)) return 0;
    DWORD first = 0;
    for (DWORD i = 0; i < count; ++i) {
        DWORD off;
        if (!TtRead32(f, 12 + 4 * i, &off) || off >= cbImage) break;
        if (i == 0) first = off;
        if (MemberNamed(TtImage{image, cbImage, off}, family, charSet)) return off;
    }
    return first;
}

bool TtReadCharTables(const TtImage& f, XlTTFontRecord* rec) {
    // The flag is set before anything is read, so a font without a usable cmap is searched once
    // and later calls answer from the null pCmap. The record must therefore start zero-filled.
    if (rec->bTablesRead) return rec->pCmap != nullptr;
    rec->bTablesRead = 1;
    DWORD at, len;
    if (TtFindTable(f, TtTag('h', 'h', 'e', 'a'), &at, &len) && len >= 36) rec->numberOfHMetrics = BE16(f.pb + at + 34);
    if (TtFindTable(f, TtTag('h', 'm', 't', 'x'), &at, &len)) {
        rec->offHmtx = at, rec->cbHmtx = len;
        // A full metric takes 4 bytes, so a count the table cannot hold is cut down: 300 metrics
        // in a 1000-byte hmtx become 250. TtGlyphMetrics relies on this, as its reads are checked
        // against the image only.
        if (DWORD(rec->numberOfHMetrics) * 4 > len) rec->numberOfHMetrics = WORD(len / 4);
    } else {
        rec->numberOfHMetrics = 0;
    }
    if (!TtFindTable(f, TtTag('c', 'm', 'a', 'p'), &at, &len) || len < 4) return false;
    rec->offCmap = at;
    const TtImage t{f.pb + at, len, 0};
    WORD n = 0;
    TtRead16(t, 2, &n);
    for (DWORD i = 0; i < n; ++i) {
        WORD platform, encoding, format, subLen;
        DWORD sub;
        if (!TtRead16(t, 4 + 8 * i, &platform) || !TtRead16(t, 6 + 8 * i, &encoding) || !TtRead32(t, 8 + 8 * i, &sub))
            return false;
        // The first usable format 4 subtable wins, whatever its platform. Its encoding id is kept
        // because LookupCmap4 needs it to choose the kind of code it searches for.
        if (!TtRead16(t, sub, &format) || format != 4 || !TtRead16(t, sub + 2, &subLen)) continue;
        WORD segX2;
        if (subLen < 16 || !Fits(len, sub, subLen) || !TtRead16(t, sub + 6, &segX2)) continue;
        segX2 &= 0xFFFE;
        // LookupCmap4 reads the four segment arrays without further checks, so they must fit here:
        // 10 segments give segX2 = 20 and need at least 96 bytes.
        if (segX2 == 0 || 16u + 4u * segX2 > subLen) continue;
        rec->pCmap = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, subLen));
        if (!rec->pCmap) return false;
        std::memcpy(rec->pCmap, t.pb + sub, subLen);
        rec->cbCmap = subLen;
        rec->encodingId = encoding;
        rec->segCountX2 = segX2, rec->segCount = WORD(segX2 / 2);
        // With segX2 = 20 the ends start at 14, the starts at 36 (two padding bytes follow the
        // ends), the deltas at 56 and the range offsets at 76.
        rec->offEnd = 14, rec->offStart = 16u + segX2, rec->offDelta = 16u + 2u * segX2, rec->offRange = 16u + 3u * segX2;
        return true;
    }
    return false;
}

bool TtReadGlyphCount(const TtImage& f, XlTTFontRecord* rec) {
    // Set only after both tables were read, so a failure is tried again on the next call.
    // ReadLocaEntry depends on both values.
    if (rec->bInit) return true;
    DWORD at, len;
    if (!TtFindTable(f, TtTag('h', 'e', 'a', 'd'), &at, &len) || len < 54) return false;
    rec->indexToLocFormat = BE16(f.pb + at + 50);
    if (!TtFindTable(f, TtTag('m', 'a', 'x', 'p'), &at, &len) || len < 6) return false;
    rec->numGlyphs = BE16(f.pb + at + 4);
    rec->bInit = 1;
    return true;
}

WORD LookupCmap4(const XlTTFontRecord* rec, WORD code) {
    if (!rec || !rec->pCmap) return 0;
    WORD c = code;
    if (c >= 127 && (rec->encodingId == 2 || rec->encodingId == 5)) {
        // Subtables of the Shift-JIS and Korean encodings are indexed by code page bytes.
        const UINT cp = rec->encodingId == 2 ? 932 : CP_ACP;
        const WCHAR w = WCHAR(code);
        char mb[4] = {};
        const int n = WideCharToMultiByte(cp, 0, &w, 1, mb, sizeof mb, nullptr, nullptr);
        // A two-byte character is looked up with its lead byte high, so bytes 0x82 0xA0 become
        // 0x82A0. If the conversion yields nothing, c stays the code passed in.
        if (n == 1) c = BYTE(mb[0]);
        else if (n == 2) c = WORD(BYTE(mb[0]) << 8 | BYTE(mb[1]));
    }
    const BYTE* p = rec->pCmap;
    for (WORD i = 0; i < rec->segCount; ++i) {
        const WORD end = BE16(p + rec->offEnd + 2 * i);
        const WORD start = BE16(p + rec->offStart + 2 * i);
        if (c > end || c < start) continue;
        const WORD delta = BE16(p + rec->offDelta + 2 * i);
        const DWORD rangeAt = rec->offRange + 2u * i;
        const WORD range = BE16(p + rangeAt);
        // The sum wraps at 16 bits, which is how negative deltas work: 0x41 + 0xFFE3 gives glyph
        // 0x24.
        if (range == 0) return WORD(c + delta);
        // The range offset counts from its own position in the array: an entry at 76 holding 8,
        // with c three past start, leads to 76 + 8 + 6 = 90.
        const DWORD at = rangeAt + range + 2u * (c - start);
        if (!Fits(rec->cbCmap, at, 2)) return 0;
        const WORD g = BE16(p + at);
        // Glyph 0 means missing and must stay 0; adding the delta would turn it into some other
        // glyph.
        return g ? WORD(g + delta) : 0;
    }
    return 0;
}

bool ReadLocaEntry(const TtImage& f, const XlTTFontRecord* rec, WORD g, DWORD* offset, DWORD* length) {
    if (g >= rec->numGlyphs) return false;
    DWORD locaAt, locaLen, glyfAt, glyfLen;
    if (!TtFindTable(f, TtTag('l', 'o', 'c', 'a'), &locaAt, &locaLen) ||
        !TtFindTable(f, TtTag('g', 'l', 'y', 'f'), &glyfAt, &glyfLen))
        return false;
    DWORD a, b;
    if (rec->indexToLocFormat) {
        // A glyph's length is the distance to the next entry, so entries g and g + 1 must both lie
        // in loca.
        if (!Fits(locaLen, 4u * g, 8) || !TtRead32(f, locaAt + 4u * g, &a) || !TtRead32(f, locaAt + 4u * g + 4, &b))
            return false;
    } else {
        WORD x = 0, y = 0;
        if (!Fits(locaLen, 2u * g, 4) || !TtRead16(f, locaAt + 2u * g, &x) || !TtRead16(f, locaAt + 2u * g + 2, &y))
            return false;
        // Short entries store half the offset: 50 and 80 mean bytes 100 to 160 of glyf.
        a = 2u * x, b = 2u * y;
    }
    // Equal offsets pass with length 0: that is a glyph without an outline, such as a space.
    if (b < a || !Fits(glyfLen, a, b - a) || b - a > 0xFFF0) return false;
    *offset = glyfAt + a;
    *length = b - a;
    return true;
}

void TtGlyphMetrics(const TtImage& f, const XlTTFontRecord* rec, WORD g, DWORD glyphAt, DWORD glyphLen, SHORT* lsb,
                    WORD* advance) {
    *lsb = 0, *advance = 0;
    if (g < rec->numberOfHMetrics) {
        WORD aw, sb;
        if (TtRead16(f, rec->offHmtx + 4u * g, &aw) && TtRead16(f, rec->offHmtx + 4u * g + 2, &sb))
            *advance = aw, *lsb = SHORT(sb);
        return;
    }
    // Glyphs past the full metrics take their values from the glyph header; data shorter than its
    // 10 bytes leaves both at 0.
    WORD xMin, xMax;
    if (glyphLen >= 10 && TtRead16(f, glyphAt + 2, &xMin) && TtRead16(f, glyphAt + 6, &xMax))
        *lsb = SHORT(xMin), *advance = xMax;
}

void FreeTTFontRecord(XlTTFontRecord* rec) {
    if (!rec) return;
    // The cmap copy goes first, as its pointer lives in the record. Both must be GlobalAlloc
    // blocks.
    if (rec->pCmap) GlobalFree(rec->pCmap);
    GlobalFree(rec);
}
