// Downloaded fonts rebuilt as font files and drawn with FreeType. The downloads are outside input: every
// segment and character is taken only within its bytes, and a font that does not rebuild draws nothing.
#include "pxl_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace pclxl {

namespace {

// Turns a downloaded font's big-endian tables and glyph blocks into an sfnt in memory, and draws
// single glyphs from it. rebuild_truetype collects the tables with gt_tables and the outlines with
// glyph_of, writes the glyph-dependent tables anew and lays out the directory. GlyphSource::open
// needs that result; render may then be called repeatedly, setting size and transform on the one
// shared face before loading a glyph. The byte helpers here check no bounds, so a caller has to
// know the length first.
uint16_t be16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) << 8 | uint8_t(s[at + 1])); }
uint32_t be32(const std::string& s, size_t at) { return uint32_t(be16(s, at)) << 16 | be16(s, at + 2); }
void put16(std::string& s, uint16_t v) { s += char(v >> 8); s += char(v); }
void put32(std::string& s, uint32_t v) { put16(s, uint16_t(v >> 16)); put16(s, uint16_t(v)); }
void set16(std::string& s, size_t at, uint16_t v) { s[at] = char(v >> 8); s[at + 1] = char(v); }

// Packs the first character highest, so numeric order of the keys is the byte order of the tags:
// "glyf" gives 0x676C7966. Exactly four characters are read, which is why "cvt " keeps its space.
uint32_t tag(const char* t) { return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3]); }

// The tables of the "GT" segment by tag.
bool gt_tables(const std::string& h, std::map<uint32_t, std::string>* out, std::string* err) {
    size_t at = 8;
    while (at + 6 <= h.size()) {
        const uint16_t sig = be16(h, at);
        if (sig == 0xFFFF) return true;
        const uint32_t size = be32(h, at + 2);
        // Compared by subtraction, because at + 6 + size could wrap for a huge size; the loop
        // condition keeps the difference from going below zero.
        if (size > h.size() - at - 6) { *err = "font header segment runs past the header"; return false; }
        if (sig == 0x4754 && size >= 12) {   // "GT"
            const std::string seg = h.substr(at + 6, size);
            const uint16_t n = be16(seg, 4);
            // The directory has a 12-byte head and 16 bytes per entry, so three tables need 60
            // bytes. Table offsets count from the start of the segment.
            if (12 + size_t(n) * 16 > seg.size()) { *err = "GT directory runs past its segment"; return false; }
            for (uint16_t i = 0; i < n; ++i) {
                const size_t r = 12 + size_t(i) * 16;
                const uint32_t off = be32(seg, r + 8), len = be32(seg, r + 12);
                if (off == 0 && len == 0) continue;
                if (off > seg.size() || len > seg.size() - off) { *err = "GT table runs past its segment"; return false; }
                (*out)[be32(seg, r)] = seg.substr(off, len);
            }
        }
        at += 6 + size;
    }
    // A header without the closing 0xFFFF segment is accepted, and a tail shorter than six bytes
    // is ignored.
    return true;
}

// Sums big-endian 32-bit words modulo 2^32, the last word filled with zeros: 00 00 00 01 02 gives
// 1 + 0x02000000 = 0x02000001.
uint32_t checksum(const std::string& t) {
    uint32_t sum = 0;
    for (size_t i = 0; i < t.size(); i += 4) {
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) v = v << 8 | (i + k < t.size() ? uint8_t(t[i + k]) : 0);
        sum += v;
    }
    return sum;
}

struct Glyph { int16_t lsb = 0; uint16_t aw = 0; std::string data; };

// Class 1 character block: format, class, size, then left side bearing, advance, glyph ID and the outline.
bool glyph_of(const std::string& c, unsigned* gid, Glyph* g) {
    if (c.size() < 10 || uint8_t(c[0]) != 1 || uint8_t(c[1]) != 1) return false;
    g->lsb = int16_t(be16(c, 4));
    g->aw = be16(c, 6);
    *gid = be16(c, 8);
    // A block of exactly ten bytes gives an empty outline, which is valid: a space has an advance
    // but nothing to draw.
    g->data = c.substr(10);
    return true;
}

}  // namespace

std::string rebuild_truetype(const DownloadedFont& font, std::string* err) {
    std::string e;
    if (!err) err = &e;
    if (!font.truetype()) { *err = "not a TrueType font"; return {}; }
    std::map<uint32_t, std::string> t;
    if (!gt_tables(font.header, &t, err)) return {};
    // These sizes cover the highest bytes touched below: 50 and 51 of head, 4 and 5 of maxp.
    if (!t.count(tag("head")) || t[tag("head")].size() < 54 || !t.count(tag("maxp")) || t[tag("maxp")].size() < 6) {
        *err = "the font header has no head or maxp table";
        return {};
    }
    std::map<unsigned, Glyph> glyphs;
    std::map<unsigned, unsigned> cmap;
    for (const auto& [code, ch] : font.chars) {
        unsigned gid;
        Glyph g;
        if (!glyph_of(ch.data, &gid, &g)) continue;
        if (code != 0xFFFF) cmap[code] = gid;
        // Where two codes share a glyph ID the higher code's block wins, since the codes come in
        // rising order.
        glyphs[gid] = g;
    }
    for (const auto& [gid0, data] : font.parts) {
        unsigned gid;
        Glyph g;
        // emplace leaves an existing entry alone, so a character takes precedence over a component
        // with the same ID.
        if (glyph_of(data, &gid, &g)) glyphs.emplace(gid, g);
        (void)gid0;
    }
    // IDs 3 and 36 give 37 glyphs, the other 35 of them empty. The cap keeps the count within the
    // 16 bits of maxp.
    const unsigned numGlyphs = glyphs.empty() ? 1 : std::min(65535u, glyphs.rbegin()->first + 1);
    std::string glyf, loca, hmtx;
    for (unsigned g = 0; g < numGlyphs; ++g) {
        // Written before the outline is added; a missing ID adds none, so two equal offsets in a
        // row mark it as empty.
        put32(loca, uint32_t(glyf.size()));
        auto it = glyphs.find(g);
        if (it == glyphs.end()) { put16(hmtx, 0); put16(hmtx, 0); continue; }
        glyf += it->second.data;
        while (glyf.size() % 4) glyf += '\0';
        put16(hmtx, it->second.aw);
        put16(hmtx, uint16_t(it->second.lsb));
    }
    put32(loca, uint32_t(glyf.size()));
    std::string head = t[tag("head")];
    set16(head, 50, 1);                     // long loca
    std::memset(&head[8], 0, 4);            // checkSumAdjustment, recomputed by nobody
    std::string maxp = t[tag("maxp")];
    set16(maxp, 4, uint16_t(numGlyphs));
    const int16_t yMax = int16_t(be16(head, 42)), yMin = int16_t(be16(head, 38));
    uint16_t advMax = 0;
    for (const auto& [g, gl] : glyphs) advMax = std::max(advMax, gl.aw);
    std::string hhea;
    put32(hhea, 0x00010000);
    put16(hhea, uint16_t(yMax));             // ascender
    put16(hhea, uint16_t(yMin));             // descender
    put16(hhea, 0);                          // lineGap
    put16(hhea, advMax);
    for (int i = 0; i < 3; ++i) put16(hhea, 0);   // side bearings and extent
    put16(hhea, 1);                          // caretSlopeRise
    for (int i = 0; i < 7; ++i) put16(hhea, 0);   // run, offset, reserved, metricDataFormat
    // Equal to the glyph count, because hmtx holds a full advance and bearing pair for every ID.
    put16(hhea, uint16_t(numGlyphs));
    // cmap: format 4, one segment per code, then the closing segment.
    std::string sub;
    std::vector<std::pair<unsigned, unsigned>> segs(cmap.begin(), cmap.end());
    const uint16_t segCount = uint16_t(segs.size() + 1);
    put16(sub, 4);
    put16(sub, uint16_t(16 + 8 * segCount));
    put16(sub, 0);
    put16(sub, uint16_t(segCount * 2));
    // Finds the largest power of two within segCount: five segments give range 4 and sel 2, hence
    // a search range of 8 and a shift of 2.
    uint16_t range = 1, sel = 0;
    while (range * 2 <= segCount) range = uint16_t(range * 2), ++sel;
    put16(sub, uint16_t(range * 2));
    put16(sub, sel);
    put16(sub, uint16_t(segCount * 2 - range * 2));
    for (auto& s : segs) put16(sub, uint16_t(s.first));
    put16(sub, 0xFFFF);
    put16(sub, 0);
    for (auto& s : segs) put16(sub, uint16_t(s.first));
    put16(sub, 0xFFFF);
    // The delta works modulo 65536: code 65 for glyph 36 stores 65507, and 65 + 65507 wraps to 36.
    for (auto& s : segs) put16(sub, uint16_t(s.second - s.first));
    put16(sub, 1);
    for (size_t i = 0; i < segCount; ++i) put16(sub, 0);
    std::string cmapT;
    put16(cmapT, 0);
    put16(cmapT, 1);
    put16(cmapT, 3);
    put16(cmapT, 1);
    put32(cmapT, 12);
    cmapT += sub;
    std::string post;
    put32(post, 0x00030000);
    post.resize(32);

    std::map<uint32_t, std::string> out;
    for (const char* keep : {"cvt ", "fpgm", "prep"})
        if (t.count(tag(keep))) out[tag(keep)] = t[tag(keep)];
    out[tag("head")] = head;
    out[tag("maxp")] = maxp;
    out[tag("hhea")] = hhea;
    out[tag("hmtx")] = hmtx;
    out[tag("loca")] = loca;
    out[tag("glyf")] = glyf;
    out[tag("cmap")] = cmapT;
    out[tag("post")] = post;
    std::string file;
    const uint16_t n = uint16_t(out.size());
    put32(file, 0x00010000);
    put16(file, n);
    uint16_t sr = 1, es = 0;
    while (sr * 2 <= n) sr = uint16_t(sr * 2), ++es;
    put16(file, uint16_t(sr * 16));
    put16(file, es);
    put16(file, uint16_t(n * 16 - sr * 16));
    uint32_t off = uint32_t(12 + 16 * n);
    std::string body;
    // Directory and bodies grow in one pass, as off is known from the table count. The map yields
    // tags in the rising order sfnt asks for; lengths are stored without the padding.
    for (const auto& [tg, data] : out) {
        put32(file, tg);
        put32(file, checksum(data));
        put32(file, off + uint32_t(body.size()));
        put32(file, uint32_t(data.size()));
        body += data;
        while (body.size() % 4) body += '\0';
    }
    return file + body;
}

struct GlyphSource::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    std::string file;
};

std::unique_ptr<GlyphSource> GlyphSource::open(const std::string& sfnt, std::string* err) {
    std::unique_ptr<GlyphSource> s(new GlyphSource);
    s->impl_ = new Impl;
    // FreeType does not copy a memory face's bytes, so this copy has to live, unchanged, as long
    // as the face.
    s->impl_->file = sfnt;
    if (FT_Init_FreeType(&s->impl_->lib)) { if (err) *err = "FreeType does not start"; return nullptr; }
    if (FT_New_Memory_Face(s->impl_->lib, reinterpret_cast<const FT_Byte*>(s->impl_->file.data()),
                           FT_Long(s->impl_->file.size()), 0, &s->impl_->face)) {
        if (err) *err = "the rebuilt font does not open";
        return nullptr;
    }
    return s;
}

// Also cleans up after an open that failed halfway. The face goes before its library, and the font
// bytes last.
GlyphSource::~GlyphSource() {
    if (!impl_) return;
    if (impl_->face) FT_Done_Face(impl_->face);
    if (impl_->lib) FT_Done_FreeType(impl_->lib);
    delete impl_;
}

bool GlyphSource::render(unsigned glyphId, double em, const double m[4], double bold, GlyphImage* out) {
    FT_Face f = impl_->face;
    // Phrased positively so that a NaN em is refused too.
    if (!(em > 0 && em < 20000) || glyphId >= unsigned(f->num_glyphs)) return false;
    // At 72 dpi a point is a pixel, so em is in pixels; the unit is 1/64, and 12.5 becomes 800.
    if (FT_Set_Char_Size(f, 0, FT_F26Dot6(std::lround(em * 64)), 72, 72)) return false;
    FT_Matrix mx{FT_Fixed(std::lround(m[0] * 65536)), FT_Fixed(std::lround(m[1] * 65536)),
                 FT_Fixed(std::lround(m[2] * 65536)), FT_Fixed(std::lround(m[3] * 65536))};
    FT_Set_Transform(f, &mx, nullptr);
    if (FT_Load_Glyph(f, glyphId, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return false;
    if (f->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    // bold is a fraction of the em: 0.02 at an em of 50 thickens by one pixel, 64 units.
    if (bold > 0) FT_Outline_Embolden(&f->glyph->outline, FT_Pos(std::lround(bold * em * 64)));
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_MONO)) return false;
    const FT_Bitmap& b = f->glyph->bitmap;
    out->width = int(b.width);
    out->height = int(b.rows);
    out->left = f->glyph->bitmap_left;
    // FreeType measures the top upwards from the baseline; negated, 9 becomes -9 in y-down rows.
    out->top = -f->glyph->bitmap_top;
    out->advX = f->glyph->advance.x / 64.0;
    out->advY = -f->glyph->advance.y / 64.0;
    out->bits.assign(size_t(b.width) * b.rows, 0);
    // Source rows are pitch bytes apart and start at the high bit: x = 10 is byte 1, shifted by 5.
    for (unsigned y = 0; y < b.rows; ++y)
        for (unsigned x = 0; x < b.width; ++x)
            out->bits[size_t(y) * b.width + x] = (b.buffer[y * b.pitch + int(x / 8)] >> (7 - x % 8)) & 1;
    return true;
}

}  // namespace pclxl
