// Watermark font names and factory watermarks: index order, the caps, the default key and the None entry.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "common/wrx_files.h"
#include "dproc/model/watermarks/factory_watermarks.h"
#include "dproc/model/watermarks/wm_fonts.h"

namespace {

// Builds the text of a font section with entries F1 to Fn named Face 1 to Face n. A null
// defaultKey leaves the default attribute out of the section header.
std::string fonts_source(int n, const char* defaultKey)
{
    std::string s = std::string("format sectioned\nsection WM_Font entries") +
                    (defaultKey ? std::string(" default=") + defaultKey : "") + "\n";
    for (int i = 1; i <= n; ++i)
        s += "  F" + std::to_string(i) + " text=\"Face " + std::to_string(i) + "\"\n";
    return s;
}

// The default is looked up among the faces that were kept. With forty faces F35 is in the file but
// past the 32 kept, so the default stays the built-in Arial.
TEST(WMFonts, IndexOrderCapAndDefault)
{
    struct { const char* what; int n; const char* def; int want; const char16_t* wantDefault; } kCases[] = {
        {"two faces, default the second", 2, "F2", 2, u"Face 2"},
        {"forty faces: 32 kept", 40, "F1", 32, u"Face 1"},
        {"default past the cap", 40, "F35", 32, u"Arial"},
    };
    for (auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // The font list is global, so without this a case would start from the names and the
        // default of the one before.
        ResetWMFonts();
        wrxtest::TempFile file(wrxtest::compile(fonts_source(c.n, c.def)));
        auto f = wrxtest::open(file.path());
        EXPECT_TRUE(LoadWMFonts(f.get()));
        EXPECT_EQ(g_WMFonts.nNames, c.want);
        EXPECT_EQ(std::u16string(g_WMFonts.aszName[0]), u"Face 1");
        EXPECT_EQ(std::u16string(g_WMFonts.szDefault), c.wantDefault);
    }
}

// A missing section is reported as FALSE and leaves the list in its reset state: no names, with
// Arial as the default.
TEST(WMFonts, MissingSectionKeepsTheBuiltInDefault)
{
    ResetWMFonts();
    wrxtest::TempFile file(wrxtest::compile("format sectioned\nsection Other entries\n  A text=\"a\"\n"));
    auto f = wrxtest::open(file.path());
    EXPECT_FALSE(LoadWMFonts(f.get()));
    EXPECT_EQ(g_WMFonts.nNames, 0);
    EXPECT_EQ(std::u16string(g_WMFonts.szDefault), u"Arial");
}

}  // namespace

namespace {

// Positions count from 1, and noneAt 0 means no None entry. The None entry takes the place of one
// watermark, so n = 4 with noneAt = 2 yields W1, W3 and W4. The size equals the position, which
// lets a row be traced back to its entry.
std::string watermark_source(int n, int noneAt)
{
    std::string s = "format sectioned\nsection Watermark watermark\n";
    for (int i = 1; i <= n; ++i) {
        if (i == noneAt)
            s += "  wm_none title=\"Nothing\"\n";
        else
            s += "  W" + std::to_string(i) + " title=\"T" + std::to_string(i) + "\" text=\"S\" font=\"F\" style=2 size=" +
                 std::to_string(i) + " angle=-45 pos=10,-20 frame=3 flags=65793\n";
    }
    return s;
}

// The None entry gives its title to the label and uses up no row: 21 entries with None at 5 still
// fill twenty rows. Reading must go on after the twentieth row, or a None entry at 22 would be
// missed.
TEST(FactoryWatermarks, FirstTwentyRowsAndTheNoneLabel)
{
    struct { const char* what; int n, noneAt, want; const char16_t* label; } kCases[] = {
        {"three, no None entry", 3, 0, 3, u"<None>"},
        {"None entry in the middle (case ignored)", 4, 2, 3, u"Nothing"},
        {"twenty-five entries keep the first twenty", 25, 0, 20, u"<None>"},
        {"None among the first twenty takes no row", 21, 5, 20, u"Nothing"},
        {"None past the first twenty rows still names the choice", 25, 22, 20, u"Nothing"},
    };
    for (auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ResetFactoryWatermarks();
        wrxtest::TempFile file(wrxtest::compile(watermark_source(c.n, c.noneAt)));
        auto f = wrxtest::open(file.path());
        EXPECT_TRUE(LoadFactoryWatermarks(f.get(), 0x123456));
        EXPECT_EQ(g_FactoryWatermarks.nInfo, c.want);
        // With all twenty rows in use there is no following row to look at, so the check is
        // skipped.
        if (c.want < FACTORY_WM_MAX) {   // no compiled row left behind
            EXPECT_EQ(g_FactoryWatermarks.aInfo[c.want].szKey[0], 0);
        }
        EXPECT_EQ(std::u16string(g_FactoryWatermarks.szNoneLabel), c.label);
    }
    // The global table still holds the result of the last case, whose first entry is W1. Its size
    // 1 and the colour given to the loader show up below.
    const WMInfo& m = g_FactoryWatermarks.aInfo[0];
    EXPECT_STREQ(m.szKey, "W1");
    WCHAR title[32], font[32];   // the packed record's texts may sit at odd addresses
    std::memcpy(title, m.szWmkTitle, sizeof title);
    std::memcpy(font, m.szFontName, sizeof font);
    EXPECT_EQ(std::u16string(title), u"T1");
    EXPECT_EQ(std::u16string(font), u"F");
    EXPECT_EQ(+m.nStyle, 2);
    EXPECT_EQ(+m.wSize, 1);
    EXPECT_EQ(+m.nAngle, -45);
    EXPECT_EQ(+m.ptWmkPos.x, 10);
    EXPECT_EQ(+m.ptWmkPos.y, -20);
    EXPECT_EQ(+m.wFrame, 3);
    EXPECT_EQ(+m.crColor, 0x123456);
    EXPECT_EQ(+m.bBkGrnd, 1);       // 65793 = 0x010101
    EXPECT_EQ(+m.bFstPg, 1);
    EXPECT_EQ(+m.bMultiStamp, 1);
    EXPECT_EQ(+m.ptStrPOS.x, 0);
}

// The built-in rows keep their own colour: the loader is given 0, yet the row still has 0xFF
// afterwards. The seventh row is empty, so the count and the content agree.
TEST(FactoryWatermarks, MissingSectionKeepsTheCompiledSix)
{
    ResetFactoryWatermarks();
    wrxtest::TempFile file(wrxtest::compile("format sectioned\nsection Other entries\n  A text=\"a\"\n"));
    auto f = wrxtest::open(file.path());
    EXPECT_FALSE(LoadFactoryWatermarks(f.get(), 0));
    ASSERT_EQ(g_FactoryWatermarks.nInfo, 6);
    const WMInfo& m = g_FactoryWatermarks.aInfo[3];
    WCHAR title[32], font[32];
    std::memcpy(title, m.szWmkTitle, sizeof title);
    std::memcpy(font, m.szFontName, sizeof font);
    EXPECT_STREQ(m.szKey, "WM_004");
    EXPECT_EQ(std::u16string(title), u"DO NOT COPY");
    EXPECT_EQ(std::u16string(font), u"Arial");
    EXPECT_EQ(+m.nAngle, -45);
    EXPECT_EQ(+m.ptWmkPos.x, 50);
    EXPECT_EQ(+m.ptWmkPos.y, -50);
    EXPECT_EQ(+m.crColor, 0xFFu);
    EXPECT_EQ(g_FactoryWatermarks.aInfo[6].szWmkTitle[0], 0);
    EXPECT_EQ(std::u16string(g_FactoryWatermarks.szNoneLabel), u"<None>");
}

}  // namespace
