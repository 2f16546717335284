// Watermark font names: index order, the cap of 32, the default key, and a missing section.
#include <string>

#include <gtest/gtest.h>

#include "common/wrx_files.h"
#include "dproc/watermark/wm_fonts.h"

namespace {

// Each test compiles a small description source into a temporary file, opens it and loads it into
// the global g_WMFonts. Both tests share that global, so each resets it before loading. The source
// builder numbers its entries from 1, giving F1 the text "Face 1", and a null defaultKey leaves
// the default= attribute out.
std::string fonts_source(int n, const char* defaultKey)
{
    std::string s = std::string("format sectioned\nsection WM_Font entries") +
                    (defaultKey ? std::string(" default=") + defaultKey : "") + "\n";
    for (int i = 1; i <= n; ++i)
        s += "  F" + std::to_string(i) + " text=\"Face " + std::to_string(i) + "\"\n";
    return s;
}

TEST(WMFonts, IndexOrderCapAndDefault)
{
    // In the last row only F1 to F32 are kept, so F35 matches no kept name and the default stays
    // Arial. Loading still succeeds there.
    struct { const char* what; int n; const char* def; int want; const char16_t* wantDefault; } kCases[] = {
        {"two faces, default the second", 2, "F2", 2, u"Face 2"},
        {"forty faces: 32 kept", 40, "F1", 32, u"Face 1"},
        {"default past the cap", 40, "F35", 32, u"Arial"},
    };
    for (auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ResetWMFonts();
        wrxtest::TempFile file(wrxtest::compile(fonts_source(c.n, c.def)));
        auto f = wrxtest::open(file.path());
        EXPECT_TRUE(LoadWMFonts(f.get()));
        EXPECT_EQ(g_WMFonts.nNames, c.want);
        EXPECT_EQ(std::u16string(g_WMFonts.aszName[0]), u"Face 1");
        EXPECT_EQ(std::u16string(g_WMFonts.szDefault), c.wantDefault);
    }
}

TEST(WMFonts, MissingSectionKeepsTheBuiltInDefault)
{
    // Clears names left by an earlier test, which would otherwise spoil the zero count below.
    ResetWMFonts();
    wrxtest::TempFile file(wrxtest::compile("format sectioned\nsection Other entries\n  A text=\"a\"\n"));
    auto f = wrxtest::open(file.path());
    EXPECT_FALSE(LoadWMFonts(f.get()));
    EXPECT_EQ(g_WMFonts.nNames, 0);
    EXPECT_EQ(std::u16string(g_WMFonts.szDefault), u"Arial");
}

}  // namespace
