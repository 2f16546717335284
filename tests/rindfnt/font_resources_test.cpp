// The font resources of the library, checked field by field against their layout: offsets,
// sizes, counts and names of every font, and the glyph set under both of its types.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plat/win.h"
#include "rindfnt/families.h"
#include "rindfnt/font_records.h"

namespace {

using fontlib::kFamilies;

// memcpy lets the field sit at any address, which matters for offsets such as 35 in the type 258
// resource. The bytes are taken in the host's order, and the caller must have checked that four of
// them exist.
DWORD u32(const BYTE* p) { DWORD v; std::memcpy(&v, p, 4); return v; }
WORD u16(const BYTE* p) { WORD v; std::memcpy(&v, p, 2); return v; }

struct Module {
    Module() {
        const std::string path = std::string(VARNEL_DRIVER_DIR) + "/VARNEL_F.DLL";
        std::u16string w(path.begin(), path.end());
        h = EngLoadModule(w.data());
    }
    ~Module() { if (h) EngFreeModule(h); }
    // Takes the type first, while EngFindResource takes the id first. The result is a copy that
    // does not depend on the module staying loaded; a resource that is not found comes back as an
    // empty vector, which is how the test checks for absent ids.
    std::vector<BYTE> find(int type, int id) const {
        ULONG cb = 0;
        const BYTE* p = static_cast<const BYTE*>(EngFindResource(h, id, type, &cb));
        return p ? std::vector<BYTE>(p, p + cb) : std::vector<BYTE>();
    }
    HANDLE h = nullptr;
};

// A UTF-16 name of the IFIMETRICS at ifi + offset, within cjThis; symbol names in their low 12 bits.
std::string ifi_name(const std::vector<BYTE>& r, size_t ifi, DWORD cj, DWORD offset, bool symbol) {
    // The caller must already have checked that ifi + cj lies within r, because the loop is
    // bounded by cj alone. An offset at or past cj fails the expectation but does not return; the
    // loop then reads nothing and the closing failure is reported as well.
    std::string s;
    EXPECT_LT(offset, cj);
    for (size_t at = ifi + offset; at + 2 <= ifi + cj; at += 2) {
        WORD c = u16(&r[at]);
        if (!c) return s;
        // A symbol unit must have all four top bits set: 0xF053 passes and is reduced to 0x053,
        // the letter S.
        if (symbol) {
            EXPECT_EQ(c & 0xF000, 0xF000);
            c &= 0x0FFF;
        }
        EXPECT_LT(c, 0x80);
        s += char(c);
    }
    ADD_FAILURE() << "name runs past cjThis";
    return s;
}

// Families count from 1 and bit 0 of the style selects the heavier faces. Families 1 and 6 carry a
// family name of their own for styles 1 and 3; elsewhere the four styles share the name in
// kFamilies.
std::string family_name_of(int family, int style) {
    if (style & 1 && family == 1) return "ITC AvantGarde Demi";
    if (style & 1 && family == 6) return "ITC Bookman Demi";
    return kFamilies[family - 1].name;
}

TEST(FontResources, EveryFontInTheLayoutOfItsTypes) {
    Module m;
    ASSERT_NE(m.h, nullptr);
    // Ids run from 1 to 128, four styles for each of 32 families, so 129 must be missing under
    // both types.
    EXPECT_TRUE(m.find(XLFONT_RES_IFI, 129).empty());
    EXPECT_TRUE(m.find(XLFONT_RES_PFM, 129).empty());
    for (int id = 1; id <= 128; ++id) {
        // Id 23 gives family 22 / 4 + 1 = 6 and style 22 % 4 = 2. Style bit 0 stands for the
        // heavier weight and bit 1 for italic, as the weight and selection checks below use them.
        const int family = (id - 1) / 4 + 1, style = (id - 1) % 4;
        const auto& row = kFamilies[family - 1];
        const bool fixed = fontlib::is_fixed_pitch(family), symbol = row.charSet == 2;
        SCOPED_TRACE("font " + std::to_string(id));

        const std::vector<BYTE> r = m.find(XLFONT_RES_IFI, id);
        ASSERT_GE(r.size(), sizeof(XlFontIfiHeader));
        XlFontIfiHeader h;
        std::memcpy(&h, r.data(), sizeof h);
        EXPECT_EQ(h.cjHeader, 60u);
        // Fatal, unlike the check before it, because the code below reads the metrics at a fixed
        // 60 instead of through this field.
        ASSERT_EQ(h.dwIfiMetrics, 60u);
        ASSERT_LE(h.dwIfiMetrics + sizeof(IFIMETRICS), r.size());
        IFIMETRICS ifi;
        std::memcpy(&ifi, &r[60], sizeof ifi);
        ASSERT_GE(ifi.cjThis, sizeof(IFIMETRICS));
        // This bound is what lets ifi_name and the simulation checks test their offsets against
        // cjThis alone.
        ASSERT_LE(60 + ifi.cjThis, r.size());
        EXPECT_EQ(ifi.jWinCharSet, row.charSet);
        EXPECT_EQ(ifi.jWinPitchAndFamily & 0x0F, fixed ? 1 : 2);
        EXPECT_EQ(ifi.chFirstChar, 32);
        EXPECT_EQ(ifi.chLastChar, 255);
        EXPECT_EQ(ifi.chDefaultChar, 46);
        EXPECT_EQ(h.wUnitsAcross, WORD(ifi.fwdUnitsPerEm));
        EXPECT_EQ(h.wUnitsDown, WORD(ifi.fwdUnitsPerEm));
        EXPECT_EQ(ifi.fsSelection & 0x01, style & 2 ? 1 : 0);
        // Families 2, 7, 29 and 30 are heavy in all four styles, so for them bit 0 makes no
        // difference to the expected answer.
        EXPECT_EQ(ifi.usWinWeight >= 600, (style & 1) != 0 || family == 2 || family == 7 || family == 29 ||
                                          family == 30);
        EXPECT_LT(ifi.rclFontBox.bottom, 0);
        EXPECT_GT(ifi.rclFontBox.top, 0);

        const std::string fam = ifi_name(r, 60, ifi.cjThis, DWORD(ifi.dpwszFamilyName), symbol);
        EXPECT_EQ(fam, family_name_of(family, style));
        const std::string face = ifi_name(r, 60, ifi.cjThis, DWORD(ifi.dpwszFaceName), symbol);
        EXPECT_EQ(ifi_name(r, 60, ifi.cjThis, DWORD(ifi.dpwszUniqueName), symbol), "QXDV " + face);
        EXPECT_FALSE(ifi_name(r, 60, ifi.cjThis, DWORD(ifi.dpwszStyleName), symbol).empty());
        EXPECT_EQ(face.compare(0, fam.size(), fam), 0);
        // The simulation block lies inside cjThis, each of its offsets too.
        if (ifi.dpFontSim) {
            ASSERT_LE(DWORD(ifi.dpFontSim) + sizeof(FONTSIM), ifi.cjThis);
            FONTSIM sim;
            std::memcpy(&sim, &r[60 + ifi.dpFontSim], sizeof sim);
            // These offsets count from the FONTSIM block, not from the start of the metrics, hence
            // the added dpFontSim. Zero means that the simulation is absent; any other must leave
            // room for 20 bytes before cjThis ends.
            for (PTRDIFF d : {sim.dpBold, sim.dpItalic, sim.dpBoldItalic})
                if (d) { EXPECT_LE(DWORD(ifi.dpFontSim + d + 20), ifi.cjThis); }
        }
        // Style 3 is already both heavy and italic, so it has nothing left to simulate and carries
        // no block.
        EXPECT_EQ(ifi.dpFontSim != 0, style != 3);

        // Widths of proportional fonts, 224 of them, then the name record and the extended metrics.
        DWORD next = 60 + ifi.cjThis;
        // From here next holds the offset where the following block must begin, so a gap or an
        // overlap between blocks fails. Fixed-pitch fonts have no width table and their name
        // record follows the metrics directly.
        if (fixed) {
            EXPECT_EQ(h.dwWidthTable, 0u);
        } else {
            EXPECT_EQ(h.dwWidthTable, next);
            next += 224 * 2;
            ASSERT_LE(next, r.size());
            EXPECT_GT(u16(&r[h.dwWidthTable]), 0);   // the space
        }
        ASSERT_EQ(h.dwNameRecord, next);
        const WORD cchName = u16(&r[next + 4]);
        const std::string pcl(reinterpret_cast<const char*>(&r[next + 6]), cchName);
        EXPECT_EQ(pcl, row.pclNames[style]);
        // The leading dword of the name record is zero for proportional fonts and nonzero for
        // fixed-pitch ones, the reverse of the width table's offset.
        EXPECT_EQ(u32(&r[next]) == 0, !fixed);
        // The renderer reads record bytes 6-25 whatever the name's length: bytes 23 and 24 say
        // "B" and "I" only for the simulated styles, never by what follows a shorter name.
        ASSERT_LE(next + 26, r.size());
        // The name starts at record byte 6, so bytes 23 and 24 are its characters 17 and 18.
        // Testing the length first keeps the index inside pcl when the name is shorter.
        EXPECT_EQ(r[next + 23] == 'B', cchName >= 18 && pcl[17] == 'B');
        EXPECT_EQ(r[next + 24] == 'I', cchName >= 19 && pcl[18] == 'I');
        // Six bytes precede the name, which is padded to an even length: 15 characters occupy 16
        // bytes and the record takes 22.
        next += 6 + ((cchName + 1) & ~1u);
        ASSERT_EQ(h.dwExtTextMetric, next);
        ASSERT_EQ(next + 52, r.size());
        EXPECT_EQ(u16(&r[next]), 52);

        // Type 258: the character set at byte 19 and the face name, equal to the family name.
        const std::vector<BYTE> p = m.find(XLFONT_RES_PFM, id);
        ASSERT_GE(p.size(), 52u + 30u);
        EXPECT_EQ(p[PFM_CHARSET_AT], row.charSet);
        const DWORD dwFace = u32(&p[PFM_FACE_AT]), dwDevice = u32(&p[35]);
        ASSERT_LT(dwFace, p.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p[dwFace])), fam);
        ASSERT_LT(dwDevice, p.size());
        EXPECT_EQ(p[dwDevice], 0);   // no device name
        // The proportional table here has 225 entries, one more than the type 259 counterpart
        // checked above, so the extension starts at 52 + 450 = 502 and the device name at 532; for
        // fixed pitch they are at 52 and 82.
        const DWORD ext = fixed ? 52 : 52 + 225 * 2;
        EXPECT_EQ(u16(&p[ext]), 30);
        EXPECT_EQ(dwDevice, ext + 30);
        const DWORD etm = u32(&p[ext + 2]), driver = u32(&p[ext + 2 + 20]);
        ASSERT_LT(etm + 52, p.size());
        EXPECT_EQ(u16(&p[etm]), 52);
        ASSERT_LT(driver, p.size());
        // The driver information ends with the PCL XL font name.
        const std::string tail(reinterpret_cast<const char*>(&p[driver + 20]));
        EXPECT_EQ(tail, row.pclNames[style]);
    }
}

// The compiled resource stream: entries of {size, header size, type, name, ...} aligned to 4.
struct ResEntry {
    // An entry's type is either a string or a number: a numbered type leaves typeName empty, and a
    // named one leaves typeId at -1.
    std::u16string typeName;
    int typeId = -1;
    int id = -1;
    std::vector<BYTE> data;
};

// A file that cannot be opened yields no entries, and a damaged entry ends the walk with those
// before it kept. Neither is reported here; the test notices through the entries it fails to find.
std::vector<ResEntry> read_res(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<BYTE> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<ResEntry> out;
    size_t off = 0;
    while (off + 8 <= b.size()) {
        const DWORD cbData = u32(&b[off]), cbHeader = u32(&b[off + 4]);
        if (cbHeader < 16 || off + cbHeader + cbData > b.size()) break;
        ResEntry e;
        size_t p = off + 8;
        // A first unit of 0xFFFF announces a number in the next unit; anything else is a
        // zero-terminated UTF-16 string. Either way p ends up past the field, so the type must be
        // read before the name.
        auto field = [&](std::u16string& name, int& num) {
            if (u16(&b[p]) == 0xFFFF) { num = u16(&b[p + 2]); p += 4; return; }
            while (u16(&b[p])) { name += char16_t(u16(&b[p])); p += 2; }
            p += 2;
        };
        std::u16string dummy;
        field(e.typeName, e.typeId);
        field(dummy, e.id);
        e.data.assign(b.begin() + off + cbHeader, b.begin() + off + cbHeader + cbData);
        out.push_back(std::move(e));
        // The padding after the data is not part of cbData: 33 bytes of data advance the offset by
        // 36, while e.data keeps 33.
        off += cbHeader + ((cbData + 3) & ~3u);
    }
    return out;
}

TEST(FontResources, TheGlyphSetUnderItsNameAndItsNumber) {
    const auto entries = read_res(VARNEL_F_RES);
    // Both pointers refer into entries, which is const and outlives them.
    const std::vector<BYTE>* named = nullptr;
    const std::vector<BYTE>* numbered = nullptr;
    bool version = false;
    for (const ResEntry& e : entries) {
        if (e.typeName == u"GLYPHSET" && e.id == 1) named = &e.data;
        if (e.typeId == XLFONT_RES_GLYPHSET && e.id == 1) numbered = &e.data;
        if (e.typeId == 16 && e.id == 1) version = true;
    }
    EXPECT_TRUE(version);
    ASSERT_NE(named, nullptr);
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(*named, *numbered);

    const std::vector<BYTE>& g = *numbered;
    ASSERT_GE(g.size(), 16u);
    const DWORD cj = u32(&g[0]), glyphs = u32(&g[8]), runs = u32(&g[12]);
    EXPECT_EQ(cj, 33992u);
    EXPECT_EQ(u32(&g[4]), 0u);
    EXPECT_EQ(glyphs, 7484u);
    EXPECT_EQ(runs, 4247u);
    // The header and runs take 16 + 8 * 4247 = 33992 bytes, which is cj; the handles, four bytes
    // per glyph, come after that and are not counted in it.
    ASSERT_EQ(g.size(), cj + 4 * glyphs);
    // Each run's reference is the offset of its handles; together they fill the rest, in order.
    DWORD expect = cj, total = 0, last = 0;
    for (DWORD i = 0; i < runs; ++i) {
        const WORD low = u16(&g[16 + 8 * i]), count = u16(&g[18 + 8 * i]);
        ASSERT_GT(count, 0);
        // last is one past the previous run, so an equal start is refused too: after a run of 95
        // from 32, last is 127 and the next may begin at 128 at the earliest.
        if (i) { ASSERT_GT(low, last) << "runs overlap or touch at " << i; }
        last = low + count;
        EXPECT_EQ(u32(&g[20 + 8 * i]), expect);
        expect += 4 * count;
        total += count;
    }
    EXPECT_EQ(total, glyphs);
}

}  // namespace
