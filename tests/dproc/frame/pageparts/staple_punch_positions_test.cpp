// Staple and punch positions that do not fit the binding edge: the marks by table and by feed
// direction, the four-edge models that mark nothing, the numbers copied into the model's choices and
// the normalisers that then act on them.
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "common/section_readers.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/staple_punch_positions.h"
#include "dproc/ui_model_fixture.h"

namespace {

// The value of each choice is the number a document stores as its staple position. The merge test
// below relies on 1 for OneStapleLeftTop, 4 for TwoStaplesRight and 7 for the spare choice.
const char kStaples[] =
    "section Staple option\n"
    "  StapleOff name=\"Off\" value=0\n"
    "  OneStapleLeftTop name=\"a\" value=1\n"
    "  OneStapleRightTop name=\"b\" value=2\n"
    "  TwoStaplesLeft name=\"c\" value=3\n"
    "  TwoStaplesRight name=\"d\" value=4\n"
    "  TwoStaplesTop name=\"e\" value=5\n"
    "  TwoStaplesCenter name=\"f\" value=6\n"
    "  StapleSpare name=\"case differs\" value=7\n";

// The spare choice takes a table key in other letter case: a different key, since case counts.
void lower_spare(UiDeviceModel* m)
{
    // The items are cb bytes long, so the walk steps by bytes and not by the size of OptionItem,
    // and an empty key ends the list. The new key has 16 characters, and strcpy checks no room, so
    // the key must hold 17 bytes.
    for (OptionItem* p = m->pStaple; p && p->key[0]; p = reinterpret_cast<OptionItem*>(reinterpret_cast<BYTE*>(p) + p->cb))
        if (std::strcmp(p->key, "StapleSpare") == 0) std::strcpy(p->key, "onestaplelefttop");
}

std::string punches()
{
    // Values run on through the nested loops, three per hole kind in the order Left, Right, Top:
    // TwoHolesLeft is 1, ThreeHolesTop is 6 and FourHolesRight is 8. The merge test uses the last
    // two, so reordering either loop changes its numbers.
    std::string s = "section HolePunch option\n  PunchOff name=\"Off\" value=0\n";
    int v = 1;
    for (const char* n : {"Two", "Three", "Four", "Stream", "Double"})
        for (const char* e : {"Left", "Right", "Top"})
            s += std::string("  ") + n + "Holes" + e + " name=\"x\" value=" + std::to_string(v++) + "\n";
    return s;
}

std::string model_source(bool fourEdges)
{
    return uitest::features({{"Staple", "Enable"}, {"HolePunch", "Enable"}, {"BindingEdge", fourEdges ? "4Bind" : "Normal"}}) +
           kStaples + punches();
}

// Returns a set, so the expectations do not depend on list order. A null list gives an empty set,
// the same result as a list without marks.
std::set<std::string> marked(const OptionItem* list)
{
    std::set<std::string> keys;
    for (const OptionItem* p = list; p && p->key[0]; p = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(p) + p->cb))
        if (p->mark) keys.insert(p->key);
    return keys;
}

// Gives five keys for each edge named, so {"Right", "Top"} stands for ten expected marks.
std::set<std::string> holes(std::initializer_list<const char*> edges)
{
    std::set<std::string> s;
    for (const char* n : {"Two", "Three", "Four", "Stream", "Double"})
        for (const char* e : edges) s.insert(std::string(n) + "Holes" + e);
    return s;
}

struct Block {
    std::unique_ptr<OEMDEV> p = std::make_unique<OEMDEV>();
};

// The numeric members are the settings put into the document; staples and punches are the exact
// sets of keys that must be marked for them.
struct PosCase {
    const char* name;
    BYTE orientation, binding, staple, punch, duplex;
    SHORT feed;
    std::set<std::string> staples, punches;
};

class StaplePunchPositions : public ::testing::TestWithParam<PosCase> {};

TEST_P(StaplePunchPositions, MarksWhatDoesNotFit)
{
    const PosCase& c = GetParam();
    uitest::LoadedModel m(model_source(false));
    // The renamed spare differs from OneStapleLeftTop in letter case alone. As the comparison is
    // of whole sets, a match that ignored case would show up as an extra mark in
    // LandscapeRightFeed2Punching.
    lower_spare(m.model());
    dmode::PaperCatalog cat;
    cat.pModel = m.model();
    Block b;
    b.p->nOrientation = c.orientation;
    b.p->nBinding = c.binding;
    b.p->bStaple = c.staple;
    b.p->bPunch = c.punch;
    b.p->nDuplex = c.duplex;
    b.p->InTrayPPFValue.nPPFFeedDirection = c.feed;
    for (int pass = 0; pass < 2; ++pass) {   // a second call without clearing changes nothing
        SCOPED_TRACE(pass);
        EXPECT_TRUE(MarkStaplePunchPositions(m.model(), cat, *b.p));
        EXPECT_EQ(marked(m.model()->pStaple), c.staples);
        EXPECT_EQ(marked(m.model()->pHolePunch), c.punches);
    }
    ClearStaplePunchMarks(m.model());
    EXPECT_TRUE(marked(m.model()->pStaple).empty());
    EXPECT_TRUE(marked(m.model()->pHolePunch).empty());
}

// The marks for portrait, binding 15, whatever the feed. TwoStaplesLeft is not among them: it
// joins only in the case where stapling is on and the feed is 1.
const std::set<std::string> kLeftTable = {"OneStapleRightTop", "TwoStaplesRight", "TwoStaplesTop"};

// The first three cases differ in stapling and feed alone, which separates table marks from feed
// marks. In LandscapeRightFeed2Punching the feed rule shows on the punches, where even the Right
// holes are marked. A binding outside the table marks nothing, yet the call still returns TRUE.
INSTANTIATE_TEST_SUITE_P(
    Cases, StaplePunchPositions,
    ::testing::Values(
        PosCase{"PortraitLeftFeedOther", 1, 15, 1, 0, 1, 0, kLeftTable, holes({"Right", "Top"})},
        PosCase{"PortraitLeftFeed1", 1, 15, 1, 0, 1, 1,
                {"OneStapleRightTop", "TwoStaplesRight", "TwoStaplesTop", "TwoStaplesLeft"}, holes({"Right", "Top"})},
        PosCase{"StaplingOffKeepsTableMarks", 1, 15, 0, 0, 1, 1, kLeftTable, holes({"Right", "Top"})},
        // Booklet without the model's booklet switch binds a landscape sheet at the top.
        PosCase{"AutomaticResolvedToTop", 2, 14, 1, 1, 3, 1, {"TwoStaplesLeft", "TwoStaplesRight"},
                holes({"Left", "Right"})},
        PosCase{"LandscapeRightFeed2Punching", 2, 16, 0, 1, 1, 2, {"OneStapleLeftTop", "TwoStaplesLeft", "TwoStaplesTop"},
                holes({"Left", "Right", "Top"})},
        PosCase{"BindingOutsideTheEdges", 1, 3, 1, 1, 1, 1, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StaplePunchPositionsFourEdges, NothingMarkedNothingRedrawnNothingMerged)
{
    uitest::LoadedModel m(model_source(true));
    auto s = std::make_unique<SheetState>();
    // The clearing has to come before pWorkState is set, since it would wipe the pointer again.
    std::memset(s.get(), 0, sizeof(SheetState));
    s->pWorkState = s->abWorkState;
    PROPSHEETPAGEW page{};
    page.lParam = reinterpret_cast<LPARAM>(s.get());
    OEMDEV* doc = GetSheetDocDMode(&page);
    doc->nOrientation = 1;
    doc->nBinding = 15;
    doc->bStaple = 1;
    doc->InTrayPPFValue.nPPFFeedDirection = 1;
    HWND w = CreateWindowExW(0, u"STATIC", u"p", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // The log is reset once for both halves of the test, so the single redraw expected at the end
    // also proves that the four-edge call added none.
    ResetPreviewCallLog();
    EXPECT_EQ(SetStaplePunchPosAvail(w, &page, 0), 1);
    EXPECT_TRUE(marked(m.model()->pStaple).empty());
    EXPECT_EQ(g_PreviewCallLog.nInvalidates, 0);
    EXPECT_EQ(MergeStaticOptionParams(m.model()), 1);
    // Stepping over the first row, StapleOff, lands on OneStapleLeftTop, whose params would be
    // filled if the merge had acted.
    const auto* row = reinterpret_cast<const ParamOptionItem*>(
        reinterpret_cast<const BYTE*>(m.model()->pStaple) + m.model()->pStaple->cb);
    EXPECT_EQ(+row->params[4], 0) << "a four-edge model keeps its choices' numbers";

    // The same model on ordinary edges marks and redraws.
    m.model()->bBindingEdge4Bind = 0;
    // The defaults are built after the binding flag is cleared, so they belong to the changed
    // model, and are released before that model goes out of scope.
    dmode::BuildProcessDefaults(m.wrx(), m.model(), nullptr);
    EXPECT_EQ(SetStaplePunchPosAvail(w, &page, 0), 1);
    // The settings are those of PortraitLeftFeed1 (orientation 1, binding 15, stapling on, feed
    // 1), so the same four marks are due.
    EXPECT_EQ(marked(m.model()->pStaple), (std::set<std::string>{"OneStapleRightTop", "TwoStaplesRight", "TwoStaplesTop", "TwoStaplesLeft"}));
    EXPECT_EQ(g_PreviewCallLog.nInvalidates, 1);
    EXPECT_EQ(g_PreviewCallLog.hInvalidated, w);
    dmode::ReleaseProcessDefaults();
    DestroyWindow(w);
}

// After the merge the normalisers move a position that does not fit to the table's replacement.
TEST(StaplePunchPositionsMerge, NormalisersUseTheMergedNumbers)
{
    uitest::LoadedModel m(model_source(false));
    lower_spare(m.model());
    // The normalisers read the numbers this merge copies into the choices, so nothing below has
    // meaning if it fails.
    ASSERT_EQ(MergeStaticOptionParams(m.model()), 1);
    dmode::PaperCatalog cat;
    cat.pModel = m.model();
    Block b;
    b.p->nOrientation = 1;
    b.p->nBinding = 16;
    b.p->nStapleMode = 1;   // OneStapleLeftTop
    // The return value tells whether the position was changed: 1 for the move from 1 to 4, then 0
    // when the same call finds 4 in place.
    EXPECT_EQ(dmode::AdjustStapleMode(cat, b.p.get()), 1);
    EXPECT_EQ(+b.p->nStapleMode, 4);
    EXPECT_EQ(dmode::AdjustStapleMode(cat, b.p.get()), 0) << "TwoStaplesRight fits the right edge";
    b.p->nPunchNum = 6;     // ThreeHolesTop on a right binding: the table names 8
    EXPECT_EQ(dmode::AdjustPunchSetting(cat, b.p.get()), 1);
    EXPECT_EQ(+b.p->nPunchNum, 8);
    // The lower-case key is another option: it got no numbers.
    b.p->nStapleMode = 7;
    EXPECT_EQ(dmode::AdjustStapleMode(cat, b.p.get()), 0);
}

TEST(StaplePunchPositionsLayout, PosterAndBookletQueries)
{
    EXPECT_TRUE(IsBookletUnavailable());
    // The answer follows the mark in row 2 of a global table. The mark is put back below because
    // the table outlives this test.
    g_DoubleSidesTable[2].mark = 1;
    EXPECT_FALSE(IsBookletUnavailable());
    g_DoubleSidesTable[2].mark = 0;
    EXPECT_TRUE(IsPosterUnavailable());
}

}  // namespace
