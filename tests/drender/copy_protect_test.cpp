// Copy protection: the tile's patterns combined byte by byte, and the tiles laid over the printable area
// under or over the page's drawing as the job's method places them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "drender/forms/copy_protect.h"
#include "escape_fixture.h"
#include "plat/modules.h"

namespace {

using namespace escape_test;

TEST(CopyProtectPattern, PatternsRepeatOverTheTargetAndOddWidthsAreRefused) {
    std::vector<BYTE> pattern16 = {0x80, 0x01, 0x40, 0x02};   // 16 pixels wide, two rows
    const MonoBitmap wide{16, 2, 2, pattern16.data()};
    const MonoBitmap narrow{4, 2, 1, pattern16.data()};
    const MonoBitmap odd{12, 2, 2, pattern16.data()};
    const MonoBitmap empty{16, 0, 2, pattern16.data()};
    struct Case { const char* what; const MonoBitmap* pattern; int type; std::vector<BYTE> want; };
    const Case kCases[] = {
        {"a pattern two bytes wide", &wide, 0, {0x80, 0x01, 0x80, 0x40, 0x02, 0x40, 0x80, 0x01, 0x80}},
        {"narrower than a byte", &narrow, 0, std::vector<BYTE>(9, 0)},
        {"not whole bytes", &odd, 0, std::vector<BYTE>(9, 0)},
        {"no rows", &empty, 0, std::vector<BYTE>(9, 0)},
        {"built-in set A", nullptr, 1, {0x0F, 0xFF, 0x0F, 0x0F, 0xFF, 0x0F, 0x0F, 0xFF, 0x0F}},
        {"built-in set B", nullptr, 2, {0x77, 0x77, 0x77, 0xFF, 0xFF, 0xFF, 0xDD, 0xDD, 0xDD}},
        {"neither", nullptr, 0, std::vector<BYTE>(9, 0)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> bits(9, 0);
        MonoBitmap target{24, 3, 3, bits.data()};
        OrTilePattern(target, c.pattern, c.type);
        EXPECT_EQ(bits, c.want);
    }
}

// VARNEL_D carries the fourteen patterns as 1-bit pictures a whole number of bytes wide; an id it lacks and a
// picture of more than one bit per pixel are refused with nothing kept.
TEST(CopyProtectPattern, TheDeviceLibraryCarriesItsPatterns) {
    HMODULE d = LoadLibraryW(reinterpret_cast<LPCWSTR>(u"" VARNEL_DRIVER_DIR "/VARNEL_D.DLL"));
    HMODULE r = LoadLibraryW(reinterpret_cast<LPCWSTR>(u"" VARNEL_DRIVER_DIR "/VARNEL_R.DLL"));
    ASSERT_TRUE(d && r);
    for (UINT id : {1001u, 1002u, 1003u, 1004u, 1005u, 1006u, 1011u, 1012u, 1013u, 1014u, 1015u, 1016u, 1017u, 1018u}) {
        SCOPED_TRACE(id);
        MonoBitmap bm{};
        const LONG n = LoadPatternBitmap(d, &bm, id);
        ASSERT_GT(n, 0);
        EXPECT_EQ(n, bm.rowBytes * bm.height);
        EXPECT_EQ(bm.width % 8, 0);
        EXPECT_GE(bm.rowBytes, bm.width / 8);
        bool ink = false, paper = false;
        for (LONG i = 0; i < n; ++i) ink |= bm.bits[i] != 0xFF, paper |= bm.bits[i] != 0;
        EXPECT_TRUE(ink && paper) << "a pattern of dots";
        GlobalFree(bm.bits);
    }
    struct Case { const char* what; HMODULE module; UINT id; };
    const Case kRefused[] = {{"an id it lacks", d, 1010}, {"four bits deep", r, 178}, {"no library", nullptr, 1011}};
    for (const Case& c : kRefused) {
        SCOPED_TRACE(c.what);
        MonoBitmap bm{1, 1, 1, nullptr};
        EXPECT_EQ(LoadPatternBitmap(c.module, &bm, c.id), 0);
        EXPECT_EQ(bm.bits, nullptr);
    }
    FreeLibrary(r);
    FreeLibrary(d);
}

// A library lacking the chosen latent pattern gives its colour twin, then the black one, then none (the
// tile then takes the built-in pattern of the set). The fixture holds only 1003, 1004 and 1011.
TEST(CopyProtectPattern, ALatentSetFallsBackToItsTwinThenToBlack) {
    HMODULE lib = LoadLibraryW(reinterpret_cast<LPCWSTR>(u"" LATENT_FIXTURE));
    ASSERT_NE(lib, nullptr);
    struct Case { const char* what; UINT black; LONG colour; UINT loads; };
    const Case kCases[] = {
        {"set A magenta: its cyan twin", 1001, 6, 1003},
        {"set A cyan: itself", 1001, 7, 1003},
        {"set A black: none", 1001, 0, 0},
        {"set B magenta: black after both colours", 1004, 6, 1004},
        {"set B cyan: black", 1004, 7, 1004},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        MonoBitmap got{};
        const LONG n = LoadLatentSet(lib, &got, c.black, c.colour);
        if (c.loads == 0) {
            EXPECT_EQ(n, 0);
            EXPECT_EQ(got.bits, nullptr);
            continue;
        }
        MonoBitmap want{};
        ASSERT_EQ(LoadPatternBitmap(lib, &want, c.loads), n);
        ASSERT_GT(n, 0);
        EXPECT_EQ(std::memcmp(got.bits, want.bits, size_t(n)), 0);
        GlobalFree(got.bits);
        GlobalFree(want.bits);
    }
    // The comparison tells the ids apart: in the real library each loaded id differs from those it stands in for.
    HMODULE d = LoadLibraryW(reinterpret_cast<LPCWSTR>(u"" VARNEL_DRIVER_DIR "/VARNEL_D.DLL"));
    ASSERT_NE(d, nullptr);
    for (const auto& [loaded, other] : {std::pair{1003u, 1001u}, {1003u, 1002u}, {1004u, 1005u}, {1004u, 1006u}}) {
        MonoBitmap a{}, b{};
        ASSERT_GT(LoadPatternBitmap(d, &a, loaded), 0);
        ASSERT_GT(LoadPatternBitmap(d, &b, other), 0);
        const bool same = a.rowBytes * a.height == b.rowBytes * b.height &&
                          std::memcmp(a.bits, b.bits, size_t(a.rowBytes * a.height)) == 0;
        EXPECT_FALSE(same) << loaded << " and " << other;
        GlobalFree(a.bits);
        GlobalFree(b.bits);
    }
    FreeLibrary(d);
    FreeLibrary(lib);
}

class CopyProtectTest : public EscapeTest {
protected:
    void SetUp() override {
        EscapeTest::SetUp();
        saved_ = Model()->CopyProtect;
        Model()->CopyProtect = kCopyProtectByDriver;
    }
    void TearDown() override {
        Model()->CopyProtect = saved_;
        EscapeTest::TearDown();
    }
    // Where the tiles run in a one-page job: the stream's name in the bytes, before or after the page's own
    // drawing (the checker is not asked: the tile's stream is the pattern bitmaps' to define).
    struct Runs { size_t count = 0, first = std::string::npos, drawnFrom = 0, drawnTo = 0; };
    Runs PageRuns() {
        Runs r;
        StartDoc();
        EXPECT_TRUE(XlDrvStartPage(&so_));
        FlushSpool(pdev_);
        r.drawnFrom = g_out.size();
        Mark(pdev_, 1);
        FlushSpool(pdev_);
        r.drawnTo = g_out.size();
        XlDrvSendPage(&so_);
        EXPECT_TRUE(EndDoc());
        for (size_t at = g_out.find("CP0"); at != std::string::npos; at = g_out.find("CP0", at + 1)) {
            if (r.count++ == 0) r.first = at;
        }
        return r;
    }
    LONG saved_ = 0;
};

// Placement 1 lays the tiles right after BeginPage, 0 right before EndPage; tiles start at the printable
// area's top left and the last ones pass its edges.
TEST_F(CopyProtectTest, TilesCoverThePrintableAreaUnderOrOverThePage) {
    Job().bCopyProtect = 1;
    Job().bCompositeMethod = 0;
    const PageGeometry& g = pdev_->PageGeo[2];
    const LONG tile = 1000;
    const size_t tiles = size_t((g.cxPrintablePx + tile - 1) / tile) * size_t((g.cyPrintablePx + tile - 1) / tile);
    for (BYTE placement : {1, 0}) {
        SCOPED_TRACE(int(placement));
        Job().nCPE_SS_Placement = placement;
        pdev_->cpTile[0] = pdev_->cpTile[1] = tile;
        g_out.clear();
        const Runs r = PageRuns();
        EXPECT_EQ(r.count, tiles);
        EXPECT_EQ(placement == 1 ? r.first < r.drawnFrom : r.first >= r.drawnTo, true) << "under the drawing, or over it";
    }
    pdev_->cpTile[0] = pdev_->cpTile[1] = tile;
    pdev_->bBlankSide = 1;
    g_out.clear();
    EXPECT_EQ(PageRuns().count, 0u) << "an empty side written by the replay";
    pdev_->bBlankSide = 0;
    pdev_->cpTile[0] = pdev_->cpTile[1] = 0;
    g_out.clear();
    EXPECT_EQ(PageRuns().count, 0u) << "no tile could be built";
}

// A tile made from a background pattern: the protect text drawn into it, recorded as an image and defined
// once as "CP0", then run over the page; the stream and the page pass the checker, for both methods.
TEST_F(CopyProtectTest, ATileFromItsPatternsIsDefinedOnceAndRunOverThePage) {
    std::vector<BYTE> dots(8, 0);
    dots[0] = 0x80;
    dots[4] = 0x08;
    const MonoBitmap background{8, 8, 1, dots.data()};
    for (BYTE composite : {0, 1}) {
        SCOPED_TRACE(int(composite));
        Job().bCopyProtect = 1;
        Job().bCompositeMethod = composite;
        Job().nCPE_SS_Placement = Job().nCPE_CP_Placement = 0;
        Job().nFixedStamp = 100;
        std::memset(Job().szCPText, 0, sizeof Job().szCPText);
        Job().nAngle = 1;
        pdev_->cpTile[0] = pdev_->cpTile[1] = 0;
        g_out.clear();
        StartDoc();
        ASSERT_TRUE(XlDrvStartPage(&so_));
        ASSERT_TRUE(BuildCopyProtectTile(pdev_, background, nullptr, nullptr));
        const LONG w = pdev_->cpTile[0], h = pdev_->cpTile[1];
        EXPECT_GT(w, h) << "\"Copy Protect\" runs across a horizontal tile";
        EXPECT_EQ(w % 8, 0);
        EXPECT_EQ(h % 8, 0);
        Mark(pdev_, 1);
        XlDrvSendPage(&so_);
        EXPECT_TRUE(EndDoc());
        size_t defined = 0, runs = 0;
        for (const std::string& op : Ops()) {
            defined += op == "BeginStream";
            runs += op == "ExecStream";
        }
        const PageGeometry& g = pdev_->PageGeo[2];
        EXPECT_EQ(defined, 1u);
        EXPECT_EQ(runs, size_t((g.cxPrintablePx + w - 1) / w) * size_t((g.cyPrintablePx + h - 1) / h));
    }
}

}  // namespace

