// The TrueType reading of the outline download over damaged font images: every table, cmap entry, loca
// entry and composite part is taken only within its bytes, a glyph that fails is left out, and the
// stream stays sound.
#include <cstring>
#include <string>
#include <vector>

#include "drender/fonts/font_download.h"
#include "drender/fonts/truetype_file.h"
#include "drender/core/xl_text.h"
#include "xl_fixture.h"

namespace {

using namespace xl_test;

void Put16(Bytes& b, size_t at, unsigned v) { b[at] = uint8_t(v >> 8), b[at + 1] = uint8_t(v); }
void Add16(Bytes& b, unsigned v) { b.push_back(uint8_t(v >> 8)), b.push_back(uint8_t(v)); }
void Add32(Bytes& b, uint32_t v) { Add16(b, v >> 16), Add16(b, v & 0xFFFF); }

struct Table { const char* tag; Bytes data; };

Bytes Sfnt(const std::vector<Table>& tables) {
    Bytes f;
    Add32(f, 0x00010000);
    Add16(f, unsigned(tables.size()));
    Add16(f, 0), Add16(f, 0), Add16(f, 0);
    uint32_t at = uint32_t(12 + 16 * tables.size());
    Bytes body;
    for (const Table& t : tables) {
        f.insert(f.end(), t.tag, t.tag + 4);
        Add32(f, 0);
        Add32(f, at + uint32_t(body.size()));
        Add32(f, uint32_t(t.data.size()));
        body.insert(body.end(), t.data.begin(), t.data.end());
        while (body.size() % 4) body.push_back(0);
    }
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

// A font of four glyphs: 0 empty, 1 a one-point contour, 2 a composite of 1 and `part`, 3 like 1.
// 'A' maps to 1, 'B' to 2.
Bytes TestFont(unsigned part = 3, unsigned rangeOffset = 0, unsigned loca3 = 0) {
    Bytes simple = Hex("00 01  00 00 00 00 00 64 00 64  00 00  00 00  01  00 00  00 00");
    simple.push_back(0);   // even length
    Bytes composite = Hex("FF FF  00 00 00 00 00 64 00 64");
    Add16(composite, 0x0021), Add16(composite, 1), Add32(composite, 0);   // words, more components
    Add16(composite, 0x0001), Add16(composite, part), Add32(composite, 0);
    Bytes glyf = simple;
    glyf.insert(glyf.end(), composite.begin(), composite.end());
    glyf.insert(glyf.end(), simple.begin(), simple.end());
    Bytes loca;
    const unsigned ends[5] = {0, 0, unsigned(simple.size()), unsigned(simple.size() + composite.size()),
                              unsigned(glyf.size())};
    for (unsigned i = 0; i < 5; ++i) Add16(loca, (i == 4 && loca3 ? loca3 : ends[i]) / 2);
    Bytes cmap;
    Add16(cmap, 0), Add16(cmap, 1), Add16(cmap, 3), Add16(cmap, 1), Add32(cmap, 12);
    Bytes sub;
    Add16(sub, 4), Add16(sub, 32), Add16(sub, 0), Add16(sub, 4), Add16(sub, 4), Add16(sub, 1), Add16(sub, 0);
    Add16(sub, 0x42), Add16(sub, 0xFFFF), Add16(sub, 0), Add16(sub, 0x41), Add16(sub, 0xFFFF);
    Add16(sub, (1 - 0x41) & 0xFFFF), Add16(sub, 1), Add16(sub, rangeOffset), Add16(sub, 0);
    cmap.insert(cmap.end(), sub.begin(), sub.end());
    Bytes head(54, 0);
    Put16(head, 18, 1000);
    Bytes maxp(6, 0);
    Put16(maxp, 4, 4);
    Bytes hhea(36, 0);
    Put16(hhea, 34, 4);
    Bytes hmtx;
    for (int i = 0; i < 4; ++i) Add16(hmtx, 500), Add16(hmtx, 10);
    return Sfnt({{"cmap", cmap}, {"glyf", glyf}, {"head", head}, {"hhea", hhea}, {"hmtx", hmtx}, {"loca", loca},
                 {"maxp", maxp}});
}

class TrueTypeFileTest : public XlTest {
protected:
    void TearDown() override {
        FreeTTFontRecord(static_cast<XlTTFontRecord*>(fo_.pvConsumer));
        fo_.pvConsumer = nullptr;
        XlTest::TearDown();
    }
    // Codes and glyph IDs of the characters one code's download sends, the stream checked.
    std::vector<std::pair<unsigned, unsigned>> Download(const Bytes& font, WORD code, BOOL glyphIndex = FALSE) {
        FreeTTFontRecord(static_cast<XlTTFontRecord*>(fo_.pvConsumer));
        fo_.pvConsumer = nullptr;
        const TtImage image{font.data(), DWORD(font.size()), 0};
        XlWriteFontHeader(P(), &fo_, "F", &image, FALSE, FALSE);
        XlDownloadTrueTypeChar(P(), &fo_, "F", code, 0, FALSE, &image, glyphIndex, FALSE);
        XlEndChar(P());
        const Bytes job = Job(Take());
        const pclxl::Report r = pclxl::check_job(job);
        EXPECT_TRUE(r.ok) << r.text();
        std::vector<std::pair<unsigned, unsigned>> out;
        for (const pclxl::Operator& o : r.ops)
            if (o.row && std::string(o.row->name) == "ReadChar" && o.dataLength >= 10)
                out.emplace_back(unsigned(o.num("CharCode")), unsigned(job[o.dataOffset + 8] << 8 | job[o.dataOffset + 9]));
        // Only a font header that names its font may be followed by another of the same name.
        XlRemoveFont(P(), "F");
        Take();
        return out;
    }
    FONTOBJ fo_{};
};

using Sent = std::vector<std::pair<unsigned, unsigned>>;

TEST_F(TrueTypeFileTest, GlyphsComeWithTheirPartsAndNothingBeyondTheirTables) {
    struct Case { const char* what; Bytes font; WORD code; Sent sent; };
    const Bytes intact = TestFont();
    Bytes cut = intact;
    cut.resize(20);
    Bytes tableBeyond = intact;
    Put16(tableBeyond, 12 + 16 * 5 + 8, 0xFFFF);   // loca's offset past the file
    const Case kCases[] = {
        {"a simple glyph", intact, 'A', {{'A', 1}}},
        {"a composite and its parts", intact, 'B', {{'B', 2}, {0xFFFF, 1}, {0xFFFF, 3}}},
        {"a part numbered numGlyphs", TestFont(4), 'B', {{'B', 2}, {0xFFFF, 1}}},
        {"a composite that holds itself", TestFont(2), 'B', {}},
        {"idRangeOffset past the subtable", TestFont(3, 0x4000), 'A', {{'A', 0}}},
        {"loca past glyf", TestFont(3, 0, 0x2000), 'A', {{'A', 1}}},
        {"loca past glyf for the last glyph", TestFont(3, 0, 0x2000), 3, {}},
        {"a table past the file", tableBeyond, 'A', {}},
        {"a directory cut short", cut, 'A', {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const Sent s = Download(c.font, c.code, c.code < 0x20);
        if (std::string(c.what) == "a composite that holds itself") {
            // The walk ends within its depth; the composite and a bounded number of parts go out.
            ASSERT_FALSE(s.empty());
            EXPECT_EQ(s[0], (std::pair<unsigned, unsigned>{'B', 2}));
            EXPECT_LE(s.size(), 1u + 2u * 8u);
            continue;
        }
        EXPECT_EQ(s, c.sent);
    }
}

TEST_F(TrueTypeFileTest, CollectionsGiveTheMemberOfTheFamilysName) {
    // Two members with a name table each: "Alpha" and "Beta" in US English.
    auto named = [](const char* family) {
        Bytes name;
        const size_t n = std::strlen(family);
        Add16(name, 0), Add16(name, 1), Add16(name, 18);
        Add16(name, 3), Add16(name, 1), Add16(name, 0x0409), Add16(name, 1), Add16(name, unsigned(2 * n)), Add16(name, 0);
        for (size_t i = 0; i < n; ++i) Add16(name, uint8_t(family[i]));
        return Sfnt({{"name", name}});
    };
    const Bytes a = named("Alpha"), b = named("Beta");
    Bytes ttc = Text("ttcf");
    Add32(ttc, 0x00010000), Add32(ttc, 2), Add32(ttc, 20), Add32(ttc, uint32_t(20 + a.size()));
    // Member table offsets count from the collection's start.
    auto place = [&](Bytes m, uint32_t at) {
        const unsigned n = unsigned(m[4] << 8 | m[5]);
        for (unsigned i = 0; i < n; ++i) {
            const size_t r = 12 + 16 * i + 8;
            const uint32_t off = uint32_t(m[r] << 24 | m[r + 1] << 16 | m[r + 2] << 8 | m[r + 3]) + at;
            m[r] = uint8_t(off >> 24), m[r + 1] = uint8_t(off >> 16), m[r + 2] = uint8_t(off >> 8), m[r + 3] = uint8_t(off);
        }
        ttc.insert(ttc.end(), m.begin(), m.end());
    };
    place(a, 20);
    place(b, uint32_t(20 + a.size()));
    EXPECT_EQ(SelectTtcMember(ttc.data(), DWORD(ttc.size()), u"Beta", 0), 20 + a.size());
    EXPECT_EQ(SelectTtcMember(ttc.data(), DWORD(ttc.size()), u"Alpha", 0), 20u);
    EXPECT_EQ(SelectTtcMember(ttc.data(), DWORD(ttc.size()), u"Gamma", 0), 20u);
    // US English names count only for the Western character set.
    EXPECT_EQ(SelectTtcMember(ttc.data(), DWORD(ttc.size()), u"Beta", 128), 20u);
    Bytes cut(ttc.begin(), ttc.begin() + 14);
    EXPECT_EQ(SelectTtcMember(cut.data(), DWORD(cut.size()), u"Beta", 0), 0u);
}

}  // namespace
