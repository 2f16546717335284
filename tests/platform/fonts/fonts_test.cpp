// Fonts on a screen DC and the engine's font objects, checked against fontTools reading the same
// files and against FreeType's own rendering of the glyphs.
#include "plat/win.h"
#include "support/fresh_state.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <gtest/gtest.h>

namespace {

// Kept with its trailing slash because file names are appended directly. These installed files are
// the ones the tests expect behind names such as Arial and Courier New.
const std::string kLib = "/usr/share/fonts/truetype/liberation2/";
const std::string kSans = kLib + "LiberationSans-Regular.ttf";

// Read in binary so that sizes and offsets agree with the font tables; a file that can't be opened
// gives an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What fontTools reads from a file: the face's values, glyphs by character, contours, tables.
struct Facts {
    std::vector<long> face;                            // upem winA winD hheaA hheaD gap avg maxadv
    // The box edges stay text because "-" stands for a glyph without one, such as the space; the
    // metrics test turns that into zero.
    struct Glyph { long gid, adv; std::string xmin, xmax; };
    std::map<std::string, Glyph> glyphs;               // by "U+XXXX"
    // Each contour is one flat list, so point i occupies elements 3 * i to 3 * i + 2.
    std::map<std::string, std::vector<std::vector<long>>> contours;   // x, y, on triples per contour
    // Offset and length by tag. Tags are padded back to four characters, since reading with >>
    // loses the trailing space of one like "cvt " and the test copies four bytes from the key.
    std::map<std::string, std::pair<long, long>> tables;
};

// Runs a Python script over the font and sorts its output lines by their first word. The path and
// characters go to the shell in single quotes, so neither may contain one. A failed run is
// reported but still returns, with whatever was parsed, so callers check the result before
// indexing it.
Facts facts(const std::string& path, const std::u16string& chars) {
    Facts f;
    std::string utf8;
    // Each UTF-16 unit is encoded on its own as one to three bytes; characters outside the basic
    // plane, which take two units, aren't supported.
    for (char16_t c : chars) {
        if (c < 0x80) utf8 += char(c);
        else if (c < 0x800) { utf8 += char(0xC0 | (c >> 6)); utf8 += char(0x80 | (c & 0x3F)); }
        else { utf8 += char(0xE0 | (c >> 12)); utf8 += char(0x80 | ((c >> 6) & 0x3F)); utf8 += char(0x80 | (c & 0x3F)); }
    }
    std::string out;
    const int rc = testsupport::run_command("/usr/bin/python3 " + std::string(VARNEL_SOURCE_DIR) +
                                            "/tests/platform/fixtures/font_facts.py '" + path + "' '" + utf8 + "'", &out);
    EXPECT_EQ(rc, 0) << "fontTools is needed for the font tests (Debian package fonttools)";
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream ls(line);
        std::string kind, p, key;
        // The second word of every line is read only to get past it.
        ls >> kind >> p;
        if (kind == "face") { long v; while (ls >> v) f.face.push_back(v); }
        else if (kind == "glyph") { Facts::Glyph g; ls >> key >> g.gid >> g.adv >> g.xmin >> g.xmax; f.glyphs[key] = g; }
        else if (kind == "contour") {
            ls >> key;
            std::vector<long> pts;
            for (std::string t; ls >> t;) { long x, y, on; std::sscanf(t.c_str(), "%ld,%ld,%ld", &x, &y, &on); pts.insert(pts.end(), {x, y, on}); }
            f.contours[key].push_back(pts);
        } else if (kind == "table") { long o, l; ls >> key >> o >> l; key.resize(4, ' '); f.tables[key] = {o, l}; }
    }
    return f;
}

// Must give the same spelling as the script's keys, for example U+0048 for H, because callers look
// glyphs up with at(), which throws on a miss.
std::string ukey(char16_t c) { char b[16]; std::snprintf(b, sizeof b, "U+%04X", unsigned(c)); return b; }

// A negative height asks for the em size, a positive one for the cell height. esc is in tenths of
// a degree.
LOGFONTW logfont(const std::u16string& face, LONG height, LONG weight = FW_NORMAL, LONG esc = 0, BYTE charset = DEFAULT_CHARSET) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfEscapement = lf.lfOrientation = esc;
    lf.lfCharSet = charset;
    // At most 31 units are copied, which leaves the zero from the initialiser as terminator.
    std::memcpy(lf.lfFaceName, face.data(), std::min<size_t>(face.size(), 31) * 2);
    return lf;
}

// A screen DC with a font selected, released at the end of the case.
struct ScreenFont {
    HDC dc = GetDC(nullptr);
    HFONT font = nullptr;
    explicit ScreenFont(const LOGFONTW& lf) { font = CreateFontIndirectW(&lf); SelectObject(dc, font); }
    // The DC goes first, because GDI doesn't delete a font that is still selected into a DC.
    ~ScreenFont() { ReleaseDC(nullptr, dc); DeleteObject(font); }
};

// Halves round away from zero, for negative values too: -2.5 gives -3.
long r(double v) { return std::lround(v); }

}  // namespace

// Advances, ABC widths, extents, ascent and descent as fontTools' numbers give them, for faces
// of the name table and installed families, at two sizes, in three mapping modes.
TEST(Fonts, MetricsFollowTheFilesAsFontToolsReadsThem) {
    struct Face { const char16_t* name; std::string file; };
    const Face faces[] = {
        {u"Arial", kSans},
        {u"Times New Roman", kLib + "LiberationSerif-Regular.ttf"},
        {u"Courier New", kLib + "LiberationMono-Regular.ttf"},
        {u"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
        {u"MS Gothic", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"},
    };
    const std::u16string text = u"Hag W1.";
    // sx and sy are device pixels per logical unit, both positive even where the y axis points up.
    struct Mode { int mode; SIZE wext, vext; double sx, sy; };
    // The extents are applied for MM_ANISOTROPIC only; MM_LOMETRIC fixes its own, 254 units to an
    // inch of 96 pixels. The anisotropic mode doubles x and leaves y, so a mix-up of the two axes
    // shows.
    const Mode modes[] = {
        {MM_TEXT, {1, 1}, {1, 1}, 1, 1},
        {MM_LOMETRIC, {254, 254}, {96, -96}, 96.0 / 254, 96.0 / 254},
        {MM_ANISOTROPIC, {1, 1}, {2, 1}, 2, 1},
    };
    for (const Face& face : faces) {
        const Facts f = facts(face.file, text);
        // The formulas below index up to f.face[6], so a short line must stop the test here.
        ASSERT_EQ(f.face.size(), 8u) << face.file;
        const double upem = f.face[0];
        for (LONG h : {-12L, -100L}) {
            for (const Mode& m : modes) {
                SCOPED_TRACE(testing::Message() << face.file << " height " << h << " mode " << m.mode);
                // The font is selected before the mapping mode changes, so the metrics have to
                // follow the mode in force at the time of the call.
                ScreenFont s(logfont(face.name, h));
                SetMapMode(s.dc, m.mode);
                if (m.mode == MM_ANISOTROPIC) { SetWindowExtEx(s.dc, m.wext.cx, m.wext.cy, nullptr); SetViewportExtEx(s.dc, m.vext.cx, m.vext.cy, nullptr); }
                // em is in pixels: height -100 in MM_LOMETRIC gives 100 * 96 / 254, about 37.8. ky
                // and kx turn font units into pixels, and kx carries the horizontal stretch.
                const double em = -h * m.sy, ky = em / upem, kx = ky * m.sx / m.sy;
                TEXTMETRICW tm{};
                ASSERT_TRUE(GetTextMetricsW(s.dc, &tm));
                // Values are rounded to whole pixels first and converted to logical units
                // afterwards, with a second rounding. One rounding from font units to logical
                // units could give other numbers.
                const long asc = r(f.face[1] * ky), desc = r(f.face[2] * ky);
                EXPECT_EQ(tm.tmAscent, r(asc / m.sy));
                EXPECT_EQ(tm.tmDescent, r(desc / m.sy));
                // The pixel sum is converted, not the two rounded results added. In MM_LOMETRIC 35
                // and 7 pixels alone become 93 and 19, together 112, but 42 pixels become 111.
                EXPECT_EQ(tm.tmHeight, r((asc + desc) / m.sy));
                EXPECT_EQ(tm.tmAveCharWidth, r(r(f.face[6] * kx) / m.sx));
                long sum = 0;
                for (char16_t c : text) {
                    const auto& g = f.glyphs.at(ukey(c));
                    // Each advance is rounded before it is added, so the extent below is a sum of
                    // whole pixels, converted once at the end.
                    const long adv = r(g.adv * kx);
                    sum += adv;
                    ABC abc{};
                    ASSERT_TRUE(GetCharABCWidthsW(s.dc, c, c, &abc));
                    const long a = g.xmin == "-" ? 0 : r(std::stol(g.xmin) * kx);
                    // The width comes from the two rounded edges, and C below takes the remainder,
                    // so A, B and C add up to the advance in pixels.
                    const long b = g.xmin == "-" ? 0 : r(std::stol(g.xmax) * kx) - a;
                    EXPECT_EQ(abc.abcA, r(a / m.sx)) << ukey(c);
                    EXPECT_EQ(LONG(abc.abcB), r(b / m.sx)) << ukey(c);
                    EXPECT_EQ(abc.abcC, r((adv - a - b) / m.sx)) << ukey(c);
                }
                SIZE ext{};
                ASSERT_TRUE(GetTextExtentPoint32W(s.dc, text.data(), int(text.size()), &ext));
                EXPECT_EQ(ext.cx, r(sum / m.sx));
                EXPECT_EQ(ext.cy, r((asc + desc) / m.sy));
            }
        }
    }
}

TEST(Fonts, FontDataIsTheFileWholeAndTableByTable) {
    ScreenFont s(logfont(u"Arial", -20));
    const std::string file = slurp(kSans);
    // Table 0 means the whole file, and a null buffer asks only for the size.
    ASSERT_EQ(GetFontData(s.dc, 0, 0, nullptr, 0), file.size());
    std::vector<char> all(file.size());
    ASSERT_EQ(GetFontData(s.dc, 0, 0, all.data(), DWORD(all.size())), file.size());
    EXPECT_TRUE(std::memcmp(all.data(), file.data(), file.size()) == 0);
    const Facts f = facts(kSans, u"");
    ASSERT_FALSE(f.tables.empty());
    for (const auto& [tag, ol] : f.tables) {
        DWORD t;
        // The tag's first character lands in the low byte, the order GetFontData expects on a
        // little-endian machine.
        std::memcpy(&t, tag.data(), 4);
        // One byte more than needed, so the call has to return the table's length and not the
        // buffer's.
        std::vector<char> buf(size_t(ol.second) + 1);
        ASSERT_EQ(GetFontData(s.dc, t, 0, buf.data(), DWORD(buf.size())), DWORD(ol.second)) << tag;
        EXPECT_TRUE(std::memcmp(buf.data(), file.data() + ol.first, size_t(ol.second)) == 0) << tag;
    }
    // Out of range: an offset past the table, an absent table, a collection tag on a plain file.
    DWORD head;
    std::memcpy(&head, "head", 4);
    EXPECT_EQ(GetFontData(s.dc, head, 100000, nullptr, 0), GDI_ERROR);
    EXPECT_EQ(GetFontData(s.dc, 0x5A5A5A5A, 0, nullptr, 0), GDI_ERROR);
    EXPECT_EQ(GetFontData(s.dc, 0x66637474, 0, nullptr, 0), GDI_ERROR);
}

// GGO_NATIVE's contours are the glyf contours scaled, each starting at an on-curve point.
TEST(Fonts, NativeOutlineIsTheGlyfOutlineScaled) {
    const std::u16string chars = u"HOg";
    const Facts f = facts(kSans, chars);
    ScreenFont s(logfont(u"Arial", -100));
    const double k = 100.0 / f.face[0];
    // A FIXED holds its fraction first, so {0, 1} is 1.0 and this is the identity matrix.
    const MAT2 id{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    for (char16_t c : chars) {
        SCOPED_TRACE(ukey(c));
        GLYPHMETRICS gm{};
        // The first call, without a buffer, gets the size; the second must return exactly the same
        // number.
        const DWORD n = GetGlyphOutlineW(s.dc, c, GGO_NATIVE, &gm, 0, nullptr, &id);
        ASSERT_NE(n, GDI_ERROR);
        std::vector<BYTE> buf(n);
        ASSERT_EQ(GetGlyphOutlineW(s.dc, c, GGO_NATIVE, &gm, n, buf.data(), &id), n);
        // The fraction is added to a signed whole part: 3 with 0x8000 is 3.5, and -0.25 is stored
        // as -1 with 0xC000.
        auto fx = [](const POINTFX& p, bool y) { const FIXED v = y ? p.y : p.x; return (v.value * 65536.0 + v.fract) / 65536.0; };
        std::vector<std::vector<std::pair<double, double>>> got;
        // Polygons follow one another, and h.cb is the length of one including its header and its
        // curve records. Structures are copied out with memcpy, so alignment inside the buffer
        // doesn't matter.
        for (size_t at = 0; at < n;) {
            TTPOLYGONHEADER h;
            std::memcpy(&h, buf.data() + at, sizeof h);
            ASSERT_EQ(h.dwType, DWORD(TT_POLYGON_TYPE));
            std::vector<std::pair<double, double>> pts{{fx(h.pfxStart, false), fx(h.pfxStart, true)}};
            for (size_t p = at + sizeof h; p < at + h.cb;) {
                // Each curve record is 4 bytes of type and count followed by count points. The
                // type isn't used, because lines and splines both contribute their points in
                // order.
                WORD type, count;
                std::memcpy(&type, buf.data() + p, 2);
                std::memcpy(&count, buf.data() + p + 2, 2);
                for (WORD i = 0; i < count; ++i) {
                    POINTFX q;
                    std::memcpy(&q, buf.data() + p + 4 + i * sizeof q, sizeof q);
                    pts.emplace_back(fx(q, false), fx(q, true));
                }
                p += 4 + count * sizeof(POINTFX);
            }
            // A contour in the file closes implicitly, so a last point that repeats the start has
            // no partner there and is dropped before counting.
            if (pts.size() > 1 && std::fabs(pts.back().first - pts[0].first) < 1e-6 && std::fabs(pts.back().second - pts[0].second) < 1e-6) pts.pop_back();
            got.push_back(pts);
            at += h.cb;
        }
        const auto& want = f.contours.at(ukey(c));
        ASSERT_EQ(got.size(), want.size());
        for (size_t ci = 0; ci < want.size(); ++ci) {
            const auto& w = want[ci];
            const size_t np = w.size() / 3;
            // The file may list an off-curve point first, while the native outline starts on the
            // curve. With on flags 0, 1, 1 the start is point 1, and the returned points 0, 1, 2
            // pair with file points 1, 2, 0.
            size_t s0 = 0;
            while (s0 < np && !w[3 * s0 + 2]) ++s0;
            // Points match one to one, so an on-curve point merely implied between two off-curve
            // ones must not turn up in the output.
            ASSERT_EQ(got[ci].size(), np);
            for (size_t i = 0; i < np; ++i) {
                const size_t j = (s0 + i) % np;
                // 1/32 of a pixel leaves room for fixed-point rounding only.
                EXPECT_NEAR(got[ci][i].first, w[3 * j] * k, 1.0 / 32) << "contour " << ci << " point " << i;
                EXPECT_NEAR(got[ci][i].second, w[3 * j + 1] * k, 1.0 / 32) << "contour " << ci << " point " << i;
            }
        }
    }
}

TEST(Fonts, GlyphCases) {
    const MAT2 id{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    {   // A missing glyph is marked; without the flag it is the default glyph.
        ScreenFont s(logfont(u"DejaVu Sans", -20));
        WORD gi[2] = {};
        ASSERT_EQ(GetGlyphIndicesW(s.dc, u"A\x4E2D", 2, gi, GGI_MARK_NONEXISTING_GLYPHS), 2u);
        EXPECT_NE(gi[0], 0xFFFF);
        // 0xFFFF marks the character the face lacks; the same call without the flag gives glyph 0.
        EXPECT_EQ(gi[1], 0xFFFF);
        ASSERT_EQ(GetGlyphIndicesW(s.dc, u"A\x4E2D", 2, gi, 0), 2u);
        EXPECT_EQ(gi[1], 0);
    }
    {   // Escapement 900: the advance goes up the page.
        ScreenFont s(logfont(u"Arial", -40, FW_NORMAL, 900));
        GLYPHMETRICS gm{};
        ASSERT_NE(GetGlyphOutlineW(s.dc, u'H', GGO_METRICS, &gm, 0, nullptr, &id), GDI_ERROR);
        EXPECT_EQ(gm.gmCellIncX, 0);
        EXPECT_GT(gm.gmCellIncY, 0);   // y grows up in glyph metrics
        EXPECT_GT(gm.gmBlackBoxX, gm.gmBlackBoxY) << "an upright H is taller than wide; turned, wider";
    }
    {   // An "@" face turns its full-width glyphs: the long vowel mark stands up.
        // The same character from the same face, flat and with "@": the bar's longer side changes
        // from horizontal to vertical.
        ScreenFont flat(logfont(u"MS Gothic", -40, FW_NORMAL, 0, SHIFTJIS_CHARSET));
        ScreenFont vert(logfont(u"@MS Gothic", -40, FW_NORMAL, 0, SHIFTJIS_CHARSET));
        GLYPHMETRICS a{}, b{};
        ASSERT_NE(GetGlyphOutlineW(flat.dc, 0x30FC, GGO_METRICS, &a, 0, nullptr, &id), GDI_ERROR);
        ASSERT_NE(GetGlyphOutlineW(vert.dc, 0x30FC, GGO_METRICS, &b, 0, nullptr, &id), GDI_ERROR);
        EXPECT_GT(a.gmBlackBoxX, a.gmBlackBoxY);
        EXPECT_GT(b.gmBlackBoxY, b.gmBlackBoxX);
        WCHAR name[40];
        ASSERT_GT(GetTextFaceW(vert.dc, 40, name), 0);
        EXPECT_EQ(std::u16string(name), u"@MS Gothic");
    }
    {   // Bold of a face without bold is simulated, one pixel wider a glyph.
        ScreenFont reg(logfont(u"MS Gothic", -40));
        ScreenFont bold(logfont(u"MS Gothic", -40, FW_BOLD));
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(bold.dc, &tm));
        EXPECT_EQ(tm.tmWeight, FW_BOLD);
        SIZE a{}, b{};
        GetTextExtentPoint32W(reg.dc, u"abc", 3, &a);
        GetTextExtentPoint32W(bold.dc, u"abc", 3, &b);
        // Three characters, one extra pixel each.
        EXPECT_EQ(b.cx, a.cx + 3);
        FONTOBJ* fo = EngHostCreateFont(nullptr, nullptr, 96, 96);
        EXPECT_EQ(fo, nullptr);
        const LOGFONTW lf = logfont(u"MS Gothic", -40, FW_BOLD);
        fo = EngHostCreateFont(nullptr, &lf, 300, 300);
        ASSERT_NE(fo, nullptr);
        // The mask keeps just these two flags, so others in flFontType don't affect the check.
        EXPECT_EQ(fo->flFontType & (FO_SIM_BOLD | FO_TYPE_TRUETYPE), ULONG(FO_SIM_BOLD | FO_TYPE_TRUETYPE));
        EngHostDeleteFont(fo);
    }
    {   // A cell height gives the cell; a width sets the average character width.
        ScreenFont cell(logfont(u"Arial", 30));
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(cell.dc, &tm));
        // The em has to be worked out from the wanted cell, and rounding may put the cell a pixel
        // off. The leading below is positive because the cell is taller than the em.
        EXPECT_NEAR(tm.tmHeight, 30, 1);
        EXPECT_GT(tm.tmInternalLeading, 0);
        LOGFONTW lf = logfont(u"Arial", -30);
        lf.lfWidth = 40;
        ScreenFont wide(lf);
        ASSERT_TRUE(GetTextMetricsW(wide.dc, &tm));
        EXPECT_EQ(tm.tmAveCharWidth, 40);
    }
    {   // Unknown faces fall back by pitch and family; a name filling all 32 units is read to its end.
        LOGFONTW lf = logfont(u"No Such Face", -20);
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        ScreenFont s(lf);
        WCHAR name[40];
        ASSERT_GT(GetTextFaceW(s.dc, 40, name), 0);
        EXPECT_EQ(std::u16string(name), u"Liberation Mono");
        LOGFONTW full = logfont(u"", -20);
        // No terminator is left, so the reader has to stop at the array's end. The name matches
        // nothing, and without a pitch or family the fallback is the sans face, not the fixed one
        // of the case above.
        for (WCHAR& c : full.lfFaceName) c = u'Q';
        ScreenFont t(full);
        ASSERT_GT(GetTextFaceW(t.dc, 40, name), 0);
        EXPECT_EQ(std::u16string(name), u"Liberation Sans");
    }
    {   // A CFF face gives no TrueType file and says it is PostScript-flavoured.
        const LOGFONTW lf = logfont(u"Nimbus Sans", -40);
        FONTOBJ* fo = EngHostCreateFont(nullptr, &lf, 300, 300);
        ASSERT_NE(fo, nullptr);
        // Starts at 1 so that the zero checked below must have been written by the call.
        ULONG cj = 1;
        EXPECT_EQ(FONTOBJ_pvTrueTypeFontFile(fo, &cj), nullptr);
        EXPECT_EQ(cj, 0u);
        EXPECT_TRUE(fo->flFontType & FO_POSTSCRIPT);
        EXPECT_FALSE(fo->flFontType & FO_TYPE_TRUETYPE);
        EngHostDeleteFont(fo);
        ScreenFont s(lf);
        ABC abc;
        EXPECT_FALSE(GetCharABCWidthsW(s.dc, 'A', 'A', &abc)) << "widths by parts are for TrueType faces";
        SIZE ext{};
        EXPECT_TRUE(GetTextExtentPoint32W(s.dc, u"A", 1, &ext));
    }
}

TEST(Fonts, RequestsOutOfRangeFail) {
    ScreenFont s(logfont(u"Arial", -20));
    const MAT2 id{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    // In turn: an unknown format, a glyph index beyond the face, and a null matrix.
    EXPECT_EQ(GetGlyphOutlineW(s.dc, u'A', 77, &gm, 0, nullptr, &id), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineW(s.dc, 60000, GGO_GLYPH_INDEX | GGO_BITMAP, &gm, 0, nullptr, &id), GDI_ERROR);
    EXPECT_EQ(GetGlyphOutlineW(s.dc, u'A', GGO_BITMAP, &gm, 0, nullptr, nullptr), GDI_ERROR);
    const DWORD n = GetGlyphOutlineW(s.dc, u'A', GGO_BITMAP, &gm, 0, nullptr, &id);
    ASSERT_NE(n, GDI_ERROR);
    // Bitmap rows are padded to 4 bytes: a box 13 pixels wide takes (13 + 31) / 32 * 4 = 4 bytes a
    // row.
    EXPECT_EQ(n, (gm.gmBlackBoxX + 31) / 32 * 4 * gm.gmBlackBoxY);
    // One byte short is enough for a refusal; the glyph isn't cut to fit.
    std::vector<BYTE> small(n - 1);
    EXPECT_EQ(GetGlyphOutlineW(s.dc, u'A', GGO_BITMAP, &gm, DWORD(small.size()), small.data(), &id), GDI_ERROR);
    EXPECT_EQ(GetGlyphIndicesW(s.dc, u"A", 1, nullptr, 0), GDI_ERROR);
    EXPECT_FALSE(GetCharABCWidthsW(s.dc, 'z', 'a', nullptr));
    // SaveDC returns the new depth. With one state saved, level 2 and two steps back don't exist,
    // and those refusals must leave the state in place for the -1 that follows. After it the stack
    // is empty.
    EXPECT_EQ(SaveDC(s.dc), 1);
    EXPECT_FALSE(RestoreDC(s.dc, 2));
    EXPECT_FALSE(RestoreDC(s.dc, -2));
    EXPECT_TRUE(RestoreDC(s.dc, -1));
    EXPECT_FALSE(RestoreDC(s.dc, -1));
}

TEST(Fonts, MappingModesAndSavedStates) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    {   // Font objects: the LOGFONTW back, the DC's first font restored by the handle SelectObject returned.
        const LOGFONTW lf = logfont(u"Courier New", -33);
        HFONT f = CreateFontIndirectW(&lf);
        LOGFONTW back{};
        EXPECT_EQ(GetObjectW(f, sizeof back, &back), int(sizeof back));
        // Comparing raw bytes works because logfont() zeroes the whole structure, the unused end
        // of the face name included.
        EXPECT_EQ(std::memcmp(&back, &lf, sizeof lf), 0);
        TEXTMETRICW before{}, during{}, after{};
        GetTextMetricsW(dc, &before);
        HGDIOBJ old = SelectObject(dc, f);
        ASSERT_NE(old, nullptr);
        GetTextMetricsW(dc, &during);
        // The flag's sense is the reverse of its name: a set bit means variable pitch, so a
        // fixed-pitch face has it clear.
        EXPECT_EQ(during.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "a fixed-pitch face";
        // Getting f back shows that it was the selected font, and it frees f for the deletion
        // below.
        EXPECT_EQ(SelectObject(dc, old), HGDIOBJ(f));
        GetTextMetricsW(dc, &after);
        EXPECT_EQ(after.tmHeight, before.tmHeight);
        EXPECT_TRUE(DeleteObject(f));
        EXPECT_FALSE(DeleteObject(f));
        EXPECT_EQ(GetObjectW(f, sizeof back, &back), 0);
    }
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(SaveDC(dc), 1);
    SetMapMode(dc, MM_LOMETRIC);
    // 254 tenths of a millimetre are one inch, 96 pixels. Logical y points up in this mode, so
    // -254 becomes +96.
    POINT p[2] = {{254, -254}, {0, 0}};
    ASSERT_TRUE(LPtoDP(dc, p, 2));
    EXPECT_EQ(p[0].x, 96);
    EXPECT_EQ(p[0].y, 96);
    // Only the first point is converted back.
    ASSERT_TRUE(DPtoLP(dc, p, 1));
    EXPECT_EQ(p[0].x, 254);
    EXPECT_EQ(p[0].y, -254);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 100, 100, nullptr);
    SetViewportExtEx(dc, 50, 200, nullptr);
    SetWindowOrgEx(dc, 10, 10, nullptr);
    SetViewportOrgEx(dc, 5, 5, nullptr);
    // Window origin off, scale, viewport origin on: x is (110 - 10) * 50 / 100 + 5 = 55, and y is
    // (20 - 10) * 200 / 100 + 5 = 25.
    POINT q{110, 20};
    LPtoDP(dc, &q, 1);
    EXPECT_EQ(q.x, 55);
    EXPECT_EQ(q.y, 25);
    // Level 1 was saved before the first SetMapMode, so both mode changes are undone at once.
    ASSERT_TRUE(RestoreDC(dc, 1));
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
}

// Installed faces, the table's names as TrueType, CFF faces not, Japanese faces also as "@" faces;
// damaged files are left out of the scan.
TEST(Fonts, EnumerationAndTheScan) {
    std::map<std::u16string, DWORD> seen;
    HDC dc = GetDC(nullptr);
    LOGFONTW lf{};
    // With an empty face name and this character set the enumeration covers every family.
    lf.lfCharSet = DEFAULT_CHARSET;
    // A lambda without captures converts to the plain callback pointer, so the map travels through
    // the LPARAM. Returning 1 keeps the enumeration going, and the last value returned becomes the
    // result.
    auto proc = [](const LOGFONTW* f, const TEXTMETRICW*, DWORD type, LPARAM lp) -> int {
        (*reinterpret_cast<std::map<std::u16string, DWORD>*>(lp))[f->lfFaceName] = type;
        return 1;
    };
    EXPECT_EQ(EnumFontFamiliesExW(dc, &lf, proc, LPARAM(&seen), 0), 1);
    EXPECT_EQ(seen.at(u"Arial"), DWORD(TRUETYPE_FONTTYPE));
    EXPECT_EQ(seen.at(u"Liberation Sans"), DWORD(TRUETYPE_FONTTYPE));
    // at() throws when the name is absent, so this shows that the face is listed with type 0 and
    // not just missing.
    EXPECT_EQ(seen.at(u"Nimbus Sans"), 0u);
    EXPECT_TRUE(seen.count(u"@MS Gothic"));
    EXPECT_TRUE(seen.count(u"@IPAGothic"));
    EXPECT_FALSE(seen.count(u"@Arial"));

    testsupport::FreshState st;
    const std::string dir = st.dir() + "/fonts";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(kSans, dir + "/good.ttf");
    std::string bad = slurp(kSans);
    bad.resize(bad.size() / 3);
    // The directory starts after the 12-byte header with 16 bytes a table, so 64 bytes wipe out
    // four records. The header itself still looks like a font's.
    std::memset(bad.data() + 12, 0xEE, 64);   // a torn table directory
    std::ofstream(dir + "/torn.ttf", std::ios::binary) << bad;
    std::ofstream(dir + "/junk.ttf", std::ios::binary) << "not a font at all";
    // The process has already enumerated the installed fonts, so the new folder counts only if the
    // scan follows the variable now. It is unset right after the call so that later tests see the
    // installed fonts again.
    setenv("PLAT_FONT_DIRS", dir.c_str(), 1);
    seen.clear();
    EnumFontFamiliesExW(dc, &lf, proc, LPARAM(&seen), 0);
    unsetenv("PLAT_FONT_DIRS");
    EXPECT_TRUE(seen.count(u"Liberation Sans"));
    EXPECT_TRUE(seen.count(u"Arial"));
    EXPECT_EQ(seen.size(), 5u) << "Liberation Sans, and Arial, Helvetica, MS Sans Serif, MS Shell Dlg of the table";
    ReleaseDC(nullptr, dc);
}

// A face of a collection: its tables, its data from its own directory on, and the whole collection.
TEST(Fonts, FontDataOfACollectionMember) {
    testsupport::FreshState st;
    const std::string dir = st.dir() + "/fonts", ttc = dir + "/pair.ttc";
    std::filesystem::create_directories(dir);
    const std::string subset = std::string(VARNEL_SOURCE_DIR) + "/tests/platform/fixtures/subset.ttf";
    std::string out;
    // Builds a collection of two copies of one font and prints where the first member's head table
    // lies, counted from the start of the file.
    ASSERT_EQ(testsupport::run_command("/usr/bin/python3 -c \"from fontTools.ttLib import TTFont, TTCollection\n"
                                       "c = TTCollection(); c.fonts = [TTFont('" + subset + "'), TTFont('" + subset + "')]; c.save('" + ttc + "')\n"
                                       "r = TTCollection('" + ttc + "').fonts[0].reader.tables['head']; print(r.offset, r.length)\"", &out), 0)
        << "fontTools is needed (Debian package fonttools)";
    long headAt = 0, headLen = 0;
    std::istringstream(out) >> headAt >> headLen;
    const std::string file = slurp(ttc);
    ASSERT_GT(file.size(), 20u);
    // The first member's offset, big-endian, follows the tag, version and count, 12 bytes in all.
    // The BYTE casts keep a character above 0x7F from being sign-extended into the higher bytes.
    const DWORD member0 = DWORD(BYTE(file[12])) << 24 | DWORD(BYTE(file[13])) << 16 | DWORD(BYTE(file[14])) << 8 | BYTE(file[15]);
    setenv("PLAT_FONT_DIRS", dir.c_str(), 1);
    {
        ScreenFont s(logfont(u"Liberation Sans", -20));
        // The collection tag gives the whole file, while table 0 gives only what runs from the
        // member's own directory to the end. Both members carry the same names, and the size
        // expected here is that of the first.
        EXPECT_EQ(GetFontData(s.dc, 0x66637474, 0, nullptr, 0), file.size());
        EXPECT_EQ(GetFontData(s.dc, 0, 0, nullptr, 0), file.size() - member0);
        std::vector<char> head(static_cast<size_t>(headLen));
        DWORD tag;
        std::memcpy(&tag, "head", 4);
        ASSERT_EQ(GetFontData(s.dc, tag, 0, head.data(), DWORD(head.size())), DWORD(headLen));
        EXPECT_TRUE(std::memcmp(head.data(), file.data() + headAt, size_t(headLen)) == 0);
        std::vector<char> whole(file.size());
        ASSERT_EQ(GetFontData(s.dc, 0x66637474, 0, whole.data(), DWORD(whole.size())), file.size());
        EXPECT_TRUE(std::memcmp(whole.data(), file.data(), file.size()) == 0);
    }
    unsetenv("PLAT_FONT_DIRS");
}

// The outline metrics' font box is the head table's box at the em size; a face without a bold of its own keeps
// it at weight 700, one with a bold takes the bold file's.
TEST(Fonts, OutlineFontBoxIsTheHeadBoxOfTheFaceUsed) {
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    struct Case { const char16_t* face; LONG weight; std::string file; };
    const Case kCases[] = {{u"DejaVu Sans", FW_NORMAL, dir + "DejaVuSans.ttf"},
                           {u"DejaVu Sans", FW_BOLD, dir + "DejaVuSans-Bold.ttf"},
                           {u"DejaVu Math TeX Gyre", FW_BOLD, dir + "DejaVuMathTeXGyre.ttf"}};
    for (const Case& c : kCases) {
        std::string out;
        ASSERT_EQ(testsupport::run_command("/usr/bin/python3 -c \"from fontTools.ttLib import TTFont\n"
                                           "h = TTFont('" + c.file + "')['head']; print(h.unitsPerEm, h.xMin, h.yMin, h.xMax, h.yMax)\"",
                                           &out), 0)
            << "fontTools is needed (Debian package fonttools)";
        long upem = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        std::istringstream(out) >> upem >> x0 >> y0 >> x1 >> y1;
        // An em of upem pixels makes one font unit one pixel, so the box compares with the head
        // table's numbers without scaling.
        ScreenFont s(logfont(c.face, -LONG(upem), c.weight));
        OUTLINETEXTMETRICW otm{};
        // The full size exceeds the structure because the name strings follow it; a buffer of just
        // the structure's size is accepted and filled to that size.
        const UINT need = GetOutlineTextMetricsW(s.dc, 0, nullptr);
        ASSERT_GT(need, sizeof otm);
        ASSERT_EQ(GetOutlineTextMetricsW(s.dc, sizeof otm, &otm), sizeof otm);
        EXPECT_EQ(otm.otmEMSquare, UINT(upem));
        EXPECT_EQ(otm.otmrcFontBox.left, x0) << out;
        // The y axis points up: bottom is yMin and top is yMax.
        EXPECT_EQ(otm.otmrcFontBox.bottom, y0) << out;
        EXPECT_EQ(otm.otmrcFontBox.right, x1) << out;
        EXPECT_EQ(otm.otmrcFontBox.top, y1) << out;
    }
}

// A dialog's 8-point arrows (Watermark Setting's up and down buttons): the head's thin slants fall between
// pixel centres, and a one-bit glyph that drops them reads as a letter. Both slants of each head keep ink.
TEST(Fonts, SmallArrowsKeepBothSidesOfTheirHeads) {
    // 8 points at 96 dots per inch are 10.67 pixels, rounded to 11.
    ScreenFont s(logfont(u"MS Shell Dlg", -11));
    const MAT2 id{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    for (const WCHAR arrow : {u'\u2191', u'\u2193'}) {
        SCOPED_TRACE(int(arrow));
        GLYPHMETRICS gm{};
        const DWORD n = GetGlyphOutlineW(s.dc, arrow, GGO_BITMAP, &gm, 0, nullptr, &id);
        ASSERT_NE(n, GDI_ERROR);
        ASSERT_GT(n, 0u);
        std::vector<BYTE> bits(n);
        ASSERT_EQ(GetGlyphOutlineW(s.dc, arrow, GGO_BITMAP, &gm, n, bits.data(), &id), n);
        const int w = int(gm.gmBlackBoxX), h = int(gm.gmBlackBoxY), pitch = (w + 31) / 32 * 4;
        // The leftmost pixel is the top bit of its byte: x 9 is byte 1, mask 0x40.
        auto ink = [&](int x, int y) { return (bits[size_t(y * pitch + x / 8)] & (0x80 >> (x % 8))) != 0; };
        // The stem: the column with the most ink.
        int stem = 0, most = -1;
        // most starts at -1, so column 0 is always taken first; on a tie the leftmost column
        // stays.
        for (int x = 0; x < w; ++x) {
            int c = 0;
            for (int y = 0; y < h; ++y) c += ink(x, y);
            if (c > most) { most = c; stem = x; }
        }
        // The head: a row with ink on both sides of the stem.
        bool head = false;
        // Any row will do, so the same search serves the up arrow, with its head at the top, and
        // the down arrow. An arrow that lost one slant has no row with ink on both sides.
        for (int y = 0; y < h && !head; ++y) {
            bool left = false, right = false;
            for (int x = 0; x < w; ++x)
                if (ink(x, y)) {
                    left |= x < stem;
                    right |= x > stem;
                }
            head = left && right;
        }
        EXPECT_TRUE(head) << "a head with one slant: " << w << "x" << h;
    }
}

// The outline's box, given without drawing the glyph, holds the drawn glyph's ink and is at most a pixel
// wider on each side; a glyph as tall as a page gets its outline too.
TEST(Fonts, OutlineBoxHoldsTheDrawnGlyph) {
    const MAT2 id{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    // The third entry is 0x4000 / 65536 = 0.25, which moves a point right by a quarter of its
    // height: 10 pixels at a height of 40.
    const MAT2 slant{{0, 1}, {0, 0}, {0x4000, 0}, {0, 1}};
    for (LONG h : {-7, -11, -20, -64, -150})
        for (LONG esc : {0, 450, 900, 1234})
            for (LONG weight : {FW_NORMAL, FW_BOLD})
                for (const MAT2* m : {&id, &slant}) {
                    ScreenFont s(logfont(u"MS Shell Dlg", h, weight, esc));
                    for (WCHAR c : std::u16string(u"AgW.|\u00c5\u0416\u2191")) {
                        SCOPED_TRACE(testing::Message() << h << " " << esc << " " << weight << " " << int(c));
                        GLYPHMETRICS outline{}, drawn{};
                        // Without a buffer the outline call still fills in the box, which is
                        // compared with that of the drawn glyph under the same font and matrix.
                        ASSERT_NE(GetGlyphOutlineW(s.dc, c, GGO_NATIVE, &outline, 0, nullptr, m), GDI_ERROR);
                        ASSERT_NE(GetGlyphOutlineW(s.dc, c, GGO_METRICS, &drawn, 0, nullptr, m), GDI_ERROR);
                        // The origin is the box's upper left corner with y pointing up, so the
                        // right edge is left plus width and the bottom edge is top minus height.
                        const LONG ol = outline.gmptGlyphOrigin.x, ot = outline.gmptGlyphOrigin.y;
                        const LONG dl = drawn.gmptGlyphOrigin.x, dt = drawn.gmptGlyphOrigin.y;
                        EXPECT_LE(ol, dl);
                        EXPECT_GE(ot, dt);
                        EXPECT_GE(ol + LONG(outline.gmBlackBoxX), dl + LONG(drawn.gmBlackBoxX));
                        EXPECT_LE(ot - LONG(outline.gmBlackBoxY), dt - LONG(drawn.gmBlackBoxY));
                        // One pixel of slack on each side adds up to 2 across the box.
                        EXPECT_LE(LONG(outline.gmBlackBoxX) - LONG(drawn.gmBlackBoxX), 2);
                        EXPECT_LE(LONG(outline.gmBlackBoxY) - LONG(drawn.gmBlackBoxY), 2);
                        EXPECT_EQ(outline.gmCellIncX, drawn.gmCellIncX);
                        EXPECT_EQ(outline.gmCellIncY, drawn.gmCellIncY);
                    }
                }
    // At 15000 pixels to the em only the outline is requested; the width check shows that the size
    // wasn't cut down.
    ScreenFont huge(logfont(u"MS Shell Dlg", -15000));
    GLYPHMETRICS gm{};
    const DWORD n = GetGlyphOutlineW(huge.dc, u'W', GGO_NATIVE, &gm, 0, nullptr, &id);
    ASSERT_NE(n, GDI_ERROR);
    EXPECT_GT(n, 0u);
    EXPECT_GT(gm.gmBlackBoxX, 10000u);
}
