// The device-font table read from resources in the font library's layout, and the font queries over it.
#include <cstring>
#include <string>
#include <vector>

#include "drender/core/ddi_handlers.h"
#include "drender/fonts/device_fonts.h"
#include "drender/fonts/font_state.h"
#include "drender/fonts/fonts.h"
#include "xl_fixture.h"

namespace {

using namespace xl_test;

// Checks that device fonts are read from a resource module into a table and that the driver's font
// queries answer from it. Load sets the font count and builds the table anew; the tests then look
// at it directly through DeviceFont and through the XlDrvQuery handlers, both of which take a face
// number counted from 1. The table is read from hFontModule, so a module has to be in place before
// Load runs. The glyph-set test needs neither module nor device: it passes GlyphSetFromResource
// bytes that it builds itself.
class DeviceFontTest : public XlTest {
protected:
    void SetUp() override {
        XlTest::SetUp();
        std::u16string path;
        // Widening byte by byte keeps the path intact as long as it is plain ASCII.
        for (const char* p = DEVICE_FONT_FIXTURE; *p; ++p) path += char16_t(*p);
        P()->hFontModule = EngLoadModule(const_cast<LPWSTR>(reinterpret_cast<const WCHAR*>(path.c_str())));
        ASSERT_NE(P()->hFontModule, nullptr);
    }
    // The table, the fonts and the module go first, while P() still stands, and the base class
    // tears down last. The handle is cleared once freed, so P() holds no stale module by then.
    void TearDown() override {
        FreeDeviceFontTable(P());
        for (FONTOBJ* f : fonts_) EngHostDeleteFont(f);
        if (P()->hFontModule) EngFreeModule(P()->hFontModule);
        P()->hFontModule = nullptr;
        XlTest::TearDown();
    }
    // Frees the previous table first, so one test can load several counts in turn. The count is
    // stored before the load because LoadDeviceFontTable is not passed one.
    void Load(BYTE count) {
        FreeDeviceFontTable(P());
        FontState(P()).byPrnFontCount = count;
        LoadDeviceFontTable(P());
    }
    DHPDEV Dh() { return core_test::Dh(P()); }
    std::vector<FONTOBJ*> fonts_;
};

TEST_F(DeviceFontTest, TheCountOfTheSettingsBoundsTheTable) {
    // A count of 200 is cut to 128, so 0 and 129 below are the face numbers just outside the valid
    // range.
    Load(200);
    EXPECT_EQ(PrnFontCount(P()), 128u);
    // Starting from 7 shows that the handler itself writes the 0, on success here and on failure
    // in the loop.
    ULONG_PTR id = 7;
    EXPECT_NE(XlDrvQueryFont(Dh(), 0, 1, &id), nullptr);
    EXPECT_EQ(id, 0u);
    for (ULONG face : {0u, 129u}) {
        id = 7;
        EXPECT_EQ(XlDrvQueryFont(Dh(), 0, face, &id), nullptr) << face;
        EXPECT_EQ(id, 0u);
    }
    Load(0);
    EXPECT_EQ(XlDrvQueryFont(Dh(), 0, 1, &id), nullptr);
    EXPECT_EQ(DeviceFont(P(), 1), nullptr);
}

TEST_F(DeviceFontTest, EntriesTakeTheirNamesSimulationsAndSymbolSets) {
    Load(128);
    // The PCL names are padded with blanks to 16 characters, and the string comparison below
    // includes the blanks.
    struct Case { ULONG face; const char* pcl; BYTE bold, italic; WORD symbolSet; bool widths; };
    const Case kCases[] = {
        {1, "Symbol          ", 0, 0, 629, true},     // a "B" record at a regular index: no simulation
        {2, "Symbol          ", 1, 0, 629, true},
        {3, "Symbol          ", 0, 1, 629, true},
        {4, "Courier         ", 0, 0, 629, false},    // fixed pitch: no width table
        {100, "Symbol          ", 0, 0, 629, true},
        {101, "Symbol          ", 0, 0, 18540, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.face);
        const XlDeviceFont* e = DeviceFont(P(), c.face);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->pclName, c.pcl);
        EXPECT_EQ(e->boldSim, c.bold);
        EXPECT_EQ(e->italicSim, c.italic);
        EXPECT_EQ(e->symbolSet, c.symbolSet);
        EXPECT_EQ(e->widths != nullptr, c.widths);
        EXPECT_EQ(e->ifi->fsType, 2);
        // Regular holds for faces 2 and 3 as well: their bold and italic show in the entry's
        // simulation flags, not in its metrics.
        EXPECT_EQ(e->ifi->fsSelection, FM_SEL_REGULAR);
    }
    // The two flag words differ in the bits 0x00401000, set for the fixed-pitch face 4 and clear
    // for face 1.
    EXPECT_EQ(DeviceFont(P(), 4)->ifi->flInfo, 0x00483038u);
    EXPECT_EQ(DeviceFont(P(), 1)->ifi->flInfo, 0x00082038u);
    EXPECT_EQ(DeviceFont(P(), 1)->ifi->panose.bWeight, 5);
    EXPECT_EQ(DeviceFont(P(), 1)->ifi->panose.bSerifStyle, 11);
    // Mode 3 asks for the glyph set; mode 2, the kerning pairs, has no answer for this font.
    EXPECT_NE(XlDrvQueryFontTree(Dh(), 0, 1, 3, nullptr), nullptr);
    EXPECT_EQ(XlDrvQueryFontTree(Dh(), 0, 1, 2, nullptr), nullptr);
}

TEST_F(DeviceFontTest, DamagedResourcesLeaveTheirFontsEmpty) {
    Load(128);
    const char* what[] = {"IFIMETRICS past the resource", "cjThis past the resource", "widths past the resource",
                          "name record past the resource"};
    for (ULONG face = 5; face <= 8; ++face) {
        SCOPED_TRACE(what[face - 5]);
        EXPECT_EQ(DeviceFont(P(), face), nullptr);
        EXPECT_EQ(XlDrvQueryFont(Dh(), 0, face, nullptr), nullptr);
    }
    // Fonts the library does not have.
    EXPECT_EQ(DeviceFont(P(), 9), nullptr);
}

// The Japanese fonts of the real font library hand out its glyph set with working run pointers: each
// character maps to its Shift-JIS handle (the preferred one where code page 932 has two).
TEST_F(DeviceFontTest, JapaneseFontsCarryTheLibraryGlyphSet) {
    // No table has been loaded yet, so the fixture's module can be swapped here. TearDown frees
    // whichever module hFontModule holds by then.
    EngFreeModule(P()->hFontModule);
    const std::string path = std::string(VARNEL_DRIVER_DIR) + "/VARNEL_F.DLL";
    std::u16string w(path.begin(), path.end());
    P()->hFontModule = EngLoadModule(reinterpret_cast<LPWSTR>(w.data()));
    ASSERT_NE(P()->hFontModule, nullptr);
    Load(128);
    const XlDeviceFont* e = DeviceFont(P(), 113);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->ifi->jWinCharSet, 128);
    const auto* gs = static_cast<const FD_GLYPHSET*>(XlDrvQueryFontTree(Dh(), 0, 113, 3, nullptr));
    // The query hands out the table entry's own glyph set, not a copy.
    ASSERT_EQ(gs, e->glyphSet);
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(gs->flAccel, 1u);
    EXPECT_EQ(gs->cGlyphsSupported, 7484u);
    ASSERT_EQ(gs->cRuns, 4247u);
    // Finds the run holding the character and takes the handle at the character's distance from
    // the run's start; -1 means that no run holds it. The sum is computed as int, so a run ending
    // at U+FFFF does not wrap.
    auto handle = [&](WCHAR c) -> long {
        for (ULONG i = 0; i < gs->cRuns; ++i) {
            const WCRUN& r = gs->awcrun[i];
            if (c >= r.wcLow && c < r.wcLow + r.cGlyphs) return long(r.phg[c - r.wcLow]);
        }
        return -1;
    };
    struct Case { const char* what; WCHAR c; long handle; };
    const Case kCases[] = {
        {"ASCII", u'A', 0x41},
        {"half-width katakana", 0xFF71, 0xB1},
        {"hiragana", 0x3042, 0x82A0},
        {"the JIS X 0208 code of a doubled character", 0x2235, 0x81E6},
        {"lead byte 0x87 rather than 0xFA", 0x2160, 0x8754},
        {"0xFA.. rather than 0xED..", 0x7E8A, 0xFA5C},
        {"a control character", 0x0007, -1},
        {"the private-use area", 0xE000, -1},
        {"outside code page 932", 0x0100, -1},
    };
    for (const Case& c : kCases) EXPECT_EQ(handle(c.c), c.handle) << c.what;
    // A Western font of the same library keeps the computed set.
    EXPECT_NE(XlDrvQueryFontTree(Dh(), 0, 1, 3, nullptr), gs);
}

// The glyph set's resource as the font library stores it: a 16-byte head whose last two words count the
// handles and the runs, 8-byte runs (first character, count, byte offset of their handles), then the handles.
// A resource that does not hold together gives no glyph set, however it fails.
TEST(DeviceFontGlyphSet, ADamagedResourceGivesNoGlyphSet) {
    // Two words and a double word make 8 bytes, the size of a stored run, so build can copy the
    // struct as it is.
    struct Run { WORD low, count; DWORD at; };
    // The claimed glyph count, the runs and the number of handles stored are independent
    // arguments, so a case can make them contradict each other. Handle i has the value 0x8140 + i.
    const auto build = [](DWORD glyphs, std::vector<Run> runs, size_t handles) {
        std::vector<BYTE> b(16 + runs.size() * 8 + handles * 4, 0);
        std::memcpy(b.data() + 8, &glyphs, 4);
        const DWORD n = DWORD(runs.size());
        std::memcpy(b.data() + 12, &n, 4);
        for (size_t i = 0; i < runs.size(); ++i) std::memcpy(b.data() + 16 + i * 8, &runs[i], 8);
        for (size_t i = 0; i < handles; ++i) {
            const DWORD h = DWORD(0x8140 + i);
            std::memcpy(b.data() + 16 + runs.size() * 8 + i * 4, &h, 4);
        }
        return b;
    };
    // Two runs: 'A' and 'B', then one hiragana; the handles start at byte 32.
    const std::vector<BYTE> whole = build(3, {{0x41, 2, 32}, {0x3042, 1, 40}}, 3);
    // The whole resource takes 16 + 2 * 8 + 3 * 4 = 44 bytes. The second run points at byte 40,
    // past two handles of 4 bytes, and so gets the third handle, 0x8142.
    FD_GLYPHSET* gs = GlyphSetFromResource(whole.data(), ULONG(whole.size()));
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(gs->cGlyphsSupported, 3u);
    ASSERT_EQ(gs->cRuns, 2u);
    EXPECT_EQ(gs->awcrun[0].phg[1], 0x8141u);
    EXPECT_EQ(gs->awcrun[1].wcLow, 0x3042);
    EXPECT_EQ(gs->awcrun[1].phg[0], 0x8142u);
    // The glyph set is a separate global block that belongs to the caller.
    GlobalFree(gs);

    // A cb of 0 stands for the full size of the bytes, and a runCount of 0 leaves the count
    // written by build.
    struct Case { const char* what; std::vector<BYTE> bytes; ULONG cb; DWORD runCount = 0; };
    const auto cut = [&](size_t n) { return std::vector<BYTE>(whole.begin(), whole.begin() + long(n)); };
    // With one run the handles start at 16 + 8 = 24, so an offset of 16 falls on the run itself.
    // Three characters from U+FFFE would reach 0x10000.
    const Case kCases[] = {
        {"shorter than its head", cut(15), 15},
        {"the last handle cut off", cut(whole.size() - 1), ULONG(whole.size() - 1)},
        {"no runs", build(0, {}, 0), 16},
        {"more runs than the resource holds", build(3, {{0x41, 3, 24}}, 3), 0, 1000},
        {"handles inside the run table", build(3, {{0x41, 3, 16}}, 3), 0},
        {"handles past the end", build(3, {{0x41, 3, 4000}}, 3), 0},
        {"a run of no characters", build(3, {{0x41, 0, 24}, {0x42, 3, 32}}, 3), 0},
        {"characters past U+FFFF", build(3, {{0xFFFE, 3, 24}}, 3), 0},
        {"more handles in the runs than counted", build(2, {{0x41, 3, 24}}, 3), 0},
        {"fewer handles in the runs than counted", build(4, {{0x41, 3, 24}}, 4), 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> bytes = c.bytes;
        // Byte 12 holds the run count. A thousand runs would need 8000 bytes after the head, while
        // this resource has 36 in total.
        if (c.runCount) std::memcpy(bytes.data() + 12, &c.runCount, 4);
        const ULONG cb = c.cb ? c.cb : ULONG(bytes.size());
        EXPECT_EQ(GlyphSetFromResource(bytes.data(), cb), nullptr);
    }
}

TEST_F(DeviceFontTest, WidthsOfCodesOutsideTheTable) {
    Load(128);
    LOGFONTW lf{};
    lf.lfHeight = -100;
    const char16_t face[] = u"Symbol";
    std::memcpy(lf.lfFaceName, face, sizeof face);
    FONTOBJ* f = EngHostCreateFont(nullptr, &lf, 600, 600);
    ASSERT_NE(f, nullptr);
    fonts_.push_back(f);
    f->iFace = 1;
    // Transforms a vector of 4096 units; the shift by 12 in expect divides that factor out again,
    // which keeps precision through the integer steps.
    POINTL in{4096, 0}, e{};
    ASSERT_TRUE(XFORMOBJ_bApplyXform(FONTOBJ_pxoGetXform(f), XF_LTOFX, 1, &in, &e));
    const auto width = [&](HGLYPH hg) {
        GLYPHDATA gd{};
        EXPECT_EQ(XlDrvQueryFontData(Dh(), f, 1, hg, &gd, nullptr, 0), 0);
        return gd.fxD;
    };
    // Adding 8 and clearing the low four bits rounds to the nearest multiple of 16, a whole pixel
    // in 28.4 fixed point: 103 becomes 96 and 104 becomes 112.
    const auto expect = [&](LONG w) { return (LONG((LONGLONG(IntVectorLength(e.x, e.y)) * w) >> 12) + 8) & ~15; };
    EXPECT_EQ(width(10), expect(250));    // below chFirstChar: the default character, the period
    EXPECT_EQ(width(65), expect(465));
    EXPECT_EQ(width(300), expect(500));   // beyond the 8-bit codes: the average width
    // Without a buffer the handler returns the size the caller has to provide.
    EXPECT_EQ(XlDrvQueryFontData(Dh(), f, 3, 0, nullptr, nullptr, 0), LONG(sizeof(FD_DEVICEMETRICS)));
    EXPECT_EQ(XlDrvQueryFontData(Dh(), f, 7, 0, nullptr, nullptr, 0), LONG(FD_ERROR));
    // The face is taken from the font object, so a number past the table fails even for a code
    // that worked before.
    f->iFace = 129;
    EXPECT_EQ(XlDrvQueryFontData(Dh(), f, 1, 65, nullptr, nullptr, 0), LONG(FD_ERROR));
}

}  // namespace
