// Font headers and characters of downloaded fonts. Outline fonts carry only the TrueType tables the
// rasteriser needs ("GT"); every character brings its own metrics and outline.
#include "drender/fonts/font_download.h"

#include <cstring>

#include "drender/core/xl_encoder.h"
#include "drender/core/xl_tags.h"
#include "drender/core/xl_text.h"

namespace {

// Writes downloaded fonts to the printer, first a header and then characters one at a time.
// XlWriteFontHeader opens the header, sends its segments in order and closes it; outline fonts get
// a cut-down TrueType file from XlWriteTrueTypeSegment. XlDownloadTrueTypeChar finds a glyph in
// the font image and sends it with the parts it is composed of, while XlDownloadBitmapChar sends
// the engine's bitmap. With estimate set, these functions return a byte count and write nothing.
constexpr DWORD kGtTables[6] = {TtTag('c', 'v', 't', ' '), TtTag('f', 'p', 'g', 'm'), TtTag('g', 'd', 'i', 'r'),
                                TtTag('h', 'e', 'a', 'd'), TtTag('m', 'a', 'x', 'p'), TtTag('p', 'r', 'e', 'p')};

// Composite glyph flags.
constexpr WORD kArgsAreWords = 0x0001, kHaveScale = 0x0008, kMoreComponents = 0x0020, kHaveXYScale = 0x0040,
               kHaveTwoByTwo = 0x0080;
// A composite that nests deeper than this, or lists more parts, is not a glyph any rasteriser draws.
constexpr int kMaxCompositeDepth = 8;
constexpr int kMaxComponents = 256;

void PutBE16(BYTE* p, WORD v) { p[0] = BYTE(v >> 8), p[1] = BYTE(v); }
void PutBE32(BYTE* p, DWORD v) { PutBE16(p, WORD(v >> 16)), PutBE16(p + 2, WORD(v)); }
// 5 becomes 8, and 8 stays 8.
DWORD Pad4(DWORD n) { return (n + 3) & ~3u; }

// The length is narrowed to 16 bits, so a caller may pass at most 0xFFFF bytes at once.
void Header(XlPDEV* pdev, const BYTE* p, DWORD cb) { XlReadFontHeader(pdev, p, WORD(cb)); }

// 0x0102 becomes 0x0201, so a little-endian machine stores the metrics in the byte order TrueType
// uses.
WORD BigEndianWord(WORD v) { return WORD(v >> 8 | v << 8); }

// One glyph's record as the character writer sends it.
void SendGlyph(XlPDEV* pdev, const char* name, WORD code, WORD glyphId, const TtImage& f, const XlTTFontRecord* rec,
               DWORD at, DWORD len, DWORD flags, DWORD component) {
    SHORT lsb;
    WORD aw;
    TtGlyphMetrics(f, rec, glyphId, at, len, &lsb, &aw);
    XlGlyphMetrics m{};
    m.wLeftSideBearing = BigEndianWord(WORD(lsb));
    m.wAdvanceWidth = BigEndianWord(aw);
    m.dwFlags = flags;
    m.dwComponentFlags = component;
    m.wGlyphId = glyphId;
    // A glyph without an outline, such as a space, is still sent, with null data and length 0, for
    // its advance width.
    XlDownloadChar(pdev, name, len ? f.pb + at : nullptr, len, code, &m, nullptr, FALSE);
}

// The parts of a composite glyph, sent under code 0xFFFF with their own glyph IDs.
DWORD SendComponents(XlPDEV* pdev, const char* name, const TtImage& f, const XlTTFontRecord* rec, DWORD at, DWORD len,
                     int depth, int* budget, BOOL estimate) {
    WORD contours;
    // A glyph starts with 10 bytes, of which the first two are a signed contour count; only a
    // negative count marks a composite. Simple glyphs therefore end the recursion with 0.
    if (len < 10 || !TtRead16(f, at, &contours) || SHORT(contours) >= 0 || depth >= kMaxCompositeDepth) return 0;
    DWORD total = 0;
    DWORD p = 10;
    for (;;) {
        WORD flags, g;
        // A part list that runs past the glyph ends the walk, and the bytes counted so far still
        // stand.
        if (p + 4 > len || !TtRead16(f, at + p, &flags) || !TtRead16(f, at + p + 2, &g)) break;
        if (--*budget < 0) break;
        DWORD cAt, cLen;
        // A part with a bad glyph number is passed over, but its record is still stepped across to
        // reach the next one.
        if (g < rec->numGlyphs && ReadLocaEntry(f, rec, g, &cAt, &cLen)) {
            if (!estimate) SendGlyph(pdev, name, 0xFFFF, g, f, rec, cAt, cLen, 0, 1);
            total += cLen;
            // Parts may be composites themselves; their own parts are sent and counted too.
            total += SendComponents(pdev, name, f, rec, cAt, cLen, depth + 1, budget, estimate);
        }
        // A record is 4 bytes of flags and glyph number, 2 or 4 of arguments and 0, 2, 4 or 8 of
        // scaling. Flags 0x0029 mean word arguments, one scale and more to come: 4 + 4 + 2 = 10
        // bytes.
        p += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kHaveScale) p += 2;
        else if (flags & kHaveXYScale) p += 4;
        else if (flags & kHaveTwoByTwo) p += 8;
        if (!(flags & kMoreComponents)) break;
    }
    return total;
}

}  // namespace

// The record is made zeroed at the first call and kept on the font object, so later characters
// find the same one. Null when there is no font object or no memory.
XlTTFontRecord* TTFontRecordOf(FONTOBJ* pfo) {
    if (!pfo) return nullptr;
    if (!pfo->pvConsumer) pfo->pvConsumer = GlobalAlloc(GPTR, sizeof(XlTTFontRecord));
    return static_cast<XlTTFontRecord*>(pfo->pvConsumer);
}

DWORD SumGtTableSizes(const TtImage& image) {
    DWORD total = 0;
    for (DWORD tag : kGtTables) {
        DWORD at, len;
        if (TtFindTable(image, tag, &at, &len)) total += Pad4(len);
    }
    return total;
}

DWORD XlWriteTrueTypeSegment(XlPDEV* pdev, const TtImage& image, BOOL estimate) {
    const DWORD total = SumGtTableSizes(image);
    if (total == 0) return 0;
    // 6 bytes of segment head, 12 of directory head and 6 records of 16 make 114. The length
    // written in the head leaves out its own 6 bytes, hence 108 there.
    if (estimate) return total + 114;
    BYTE head[6] = {'G', 'T'};
    PutBE32(head + 2, total + 108);
    Header(pdev, head, sizeof head);
    BYTE dir[12] = {};
    WORD entrySelector = 0;
    TtRead16(image, image.member + 8, &entrySelector);
    std::memcpy(dir, image.pb + image.member, 4);
    PutBE16(dir + 4, 6);
    PutBE16(dir + 6, 0x60);
    PutBE16(dir + 8, entrySelector);
    Header(pdev, dir, sizeof dir);
    BYTE records[96] = {};
    // Offsets count from the start of the directory, so the first table begins behind 12 + 96
    // bytes.
    DWORD next = 108;
    DWORD at[6] = {}, len[6] = {};
    bool present[6] = {};
    for (int i = 0; i < 6; ++i) {
        present[i] = TtFindTable(image, kGtTables[i], &at[i], &len[i]);
        // A missing table keeps its tag with offset and length 0, because the directory head
        // promises six records. They go out in the order of kGtTables, which is ascending by tag
        // as TrueType directories require.
        PutBE32(records + 16 * i, kGtTables[i]);
        if (!present[i]) continue;
        PutBE32(records + 16 * i + 8, next);
        PutBE32(records + 16 * i + 12, len[i]);
        // Must advance by the padded length, as the tables are sent padded: a 5-byte table at 108
        // puts the next at 116.
        next += Pad4(len[i]);
    }
    Header(pdev, records, sizeof records);
    for (int i = 0; i < 6; ++i) {
        if (!present[i] || len[i] == 0) continue;
        // A table goes out in pieces the header operator can carry, the last one padded to four bytes.
        const DWORD padded = Pad4(len[i]);
        for (DWORD done = 0; done < padded;) {
            // 70000 bytes go as 32768, 32768 and 4464. The full piece is a multiple of four, so
            // only the last can contain padding.
            const DWORD piece = padded - done > 0x8000 ? 0x8000 : padded - done;
            BYTE buf[0x8000];
            const DWORD real = done >= len[i] ? 0 : (len[i] - done < piece ? len[i] - done : piece);
            std::memcpy(buf, image.pb + at[i] + done, real);
            std::memset(buf + real, 0, piece - real);
            Header(pdev, buf, piece);
            done += piece;
        }
    }
    return total + 114;
}

DWORD XlWriteFontHeader(XlPDEV* pdev, FONTOBJ*, const char* name, const TtImage* image, BOOL bitmap,
                        BOOL estimate) {
    // The fixed parts add up as 7 to open, 8 of header, 10 or 12 of the BR or GC segment, 6 of the
    // end segment and 1 to close: 32 for a bitmap font, 34 for an outline font before its tables.
    if (estimate) return bitmap ? 32 : 34 + (image && image->pb ? XlWriteTrueTypeSegment(pdev, *image, TRUE) : 0);
    XlSeq(pdev)
        .UByteArray(reinterpret_cast<const BYTE*>(name), WORD(strnlen(name, 63))).Attr(xl::Attr::FontName)
        .UByte(0).Attr(xl::Attr::FontFormat)
        .Op(xl::Op::BeginFontHeader);
    pdev->cbFontMemUsed += 7;
    const BYTE header[8] = {0, 0, 0, 0, BYTE(bitmap ? 0xFE : 0x01), 0, 0x04, 0x00};
    Header(pdev, header, sizeof header);
    if (bitmap) {
        // Two letters, a four-byte length of 4, then the two resolutions that fill it.
        BYTE br[10] = {'B', 'R', 0, 0, 0, 4};
        PutBE16(br + 6, WORD(pdev->nResoX));
        PutBE16(br + 8, WORD(pdev->nResoY));
        Header(pdev, br, sizeof br);
    } else {
        if (image && image->pb) XlWriteTrueTypeSegment(pdev, *image, FALSE);
        const BYTE gc[12] = {'G', 'C', 0, 0, 0, 6, 0, 0, 0xFF, 0xFF, 0, 0};
        Header(pdev, gc, sizeof gc);
    }
    // The end segment, with length 0; no segment may follow it.
    const BYTE null[6] = {0xFF, 0xFF, 0, 0, 0, 0};
    Header(pdev, null, sizeof null);
    XlPutOperator(pdev, xl::Op::EndFontHeader);
    pdev->cbFontMemUsed += 1;
    return 0;
}

DWORD XlDownloadTrueTypeChar(XlPDEV* pdev, FONTOBJ* pfo, const char* name, WORD code, HGLYPH hg, BOOL defaultChar,
                             const TtImage* image, BOOL glyphIndex, BOOL estimate) {
    if (!image || !image->pb) return 0;
    XlTTFontRecord* rec = TTFontRecordOf(pfo);
    if (!rec || !TtReadCharTables(*image, rec)) return 0;
    // Text given as glyph indices already names the glyph. Otherwise the character map decides,
    // and the engine's glyph handle stands in when the map answers 0.
    WORD g = code;
    if (!glyphIndex) {
        g = LookupCmap4(rec, code);
        if (g == 0) g = WORD(hg);
    }
    // Fills numGlyphs, which the range check below and SendComponents both depend on.
    if (!TtReadGlyphCount(*image, rec)) return 0;
    DWORD at, len;
    if (g >= rec->numGlyphs || !ReadLocaEntry(*image, rec, g, &at, &len)) return 0;
    if (!estimate) SendGlyph(pdev, name, code, g, *image, rec, at, len, defaultChar ? 1 : 0, 0);
    // One allowance for the whole tree of parts. The depth limit alone would still let the number
    // of parts multiply at each level.
    int budget = kMaxComponents;
    return len + SendComponents(pdev, name, *image, rec, at, len, 0, &budget, estimate);
}

DWORD XlDownloadBitmapChar(XlPDEV* pdev, GLYPHPOS* pgp, FONTOBJ* pfo, const char* name, WORD code, BOOL estimate) {
    if (!pgp) return 0;
    GLYPHDATA* gd = nullptr;
    HGLYPH hg = pgp->hg;
    if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)) != 1 || !gd || !gd->gdf.pgb)
        return 0;
    pgp->pgdf = gd;
    const GLYPHBITS* gb = gd->gdf.pgb;
    const LONG w = gb->sizlBitmap.cx, h = gb->sizlBitmap.cy;
    // Width and height travel as 16-bit fields.
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF) return 0;
    const DWORD srcRow = ((DWORD(w) + 31) / 32) * 4;
    const DWORD dstRow = (DWORD(w) + 7) / 8;
    const DWORD cb = dstRow * DWORD(h);
    if (cb > 0xFFFF0) return 0;
    if (estimate) return srcRow * DWORD(h);
    // Rows go out cut to the glyph's own width, as the printer packs them to whole bytes.
    BYTE* rows = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, cb ? cb : 1));
    if (!rows) return 0;
    for (LONG y = 0; y < h; ++y) std::memcpy(rows + DWORD(y) * dstRow, gb->aj + DWORD(y) * srcRow, dstRow);
    XlBitmapGlyph bg{};
    bg.nLeft = SHORT(gb->ptlOrigin.x);
    // The engine counts y downwards and the printer's offset upwards: an origin of -20 becomes 20.
    bg.nTop = SHORT(-gb->ptlOrigin.y);
    bg.wWidth = WORD(w);
    bg.wHeight = WORD(h);
    bg.wSourceWidth = WORD(w);
    XlDownloadChar(pdev, name, rows, cb, code, nullptr, &bg, TRUE);
    GlobalFree(rows);
    return srcRow * DWORD(h);
}
