// Punch and staple decisions against a small model of paper codes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ddproc/checks/finishing_checks.h"

namespace {

// A4, A3, B5_JIS, A5, POSTCARD and K16 have the values of the Windows DMPAPER codes. UNKNOWN is
// left out of Fixture's table, so it has no keyword there.
enum : SHORT { A4 = 9, A3 = 8, B5_JIS = 13, A5 = 11, SRA3 = 600, POSTCARD = 43, K16 = 93, UNKNOWN = 777 };
// The A4 and A3 outputs share their numbers with the paper codes. ORIGINAL and DOUBLED have no row
// in Fixture's output table.
enum : SHORT { OUT_A4 = 9, OUT_A3 = 8, ORIGINAL = 357, DOUBLED = 358 };

// The model points into this object's own arrays, so a Fixture must stay where it was built. A
// copy's model would still point at the arrays of the first one.
struct Fixture {
    // Seven of the eight entries are filled, which leaves a zeroed one at the end. The fixture
    // sets no count beside the pointers.
    devmodel::PaperEntry papers[8] = {};
    devmodel::OutPaperItem outs[3] = {};
    devmodel::UiDeviceModel model = {};
    Fixture()
    {
        const struct { SHORT code; const char* key; } p[] = {
            {A4, "A4"}, {A3, "A3"}, {B5_JIS, "B5_JIS"}, {A5, "A5"}, {SRA3, "SRA3"}, {POSTCARD, "JpnPostcard"}, {K16, "16K"}};
        for (size_t i = 0; i < 7; ++i) {
            papers[i].nId = p[i].code;
            std::strcpy(papers[i].szKey, p[i].key);
        }
        outs[0].nValue = OUT_A4;
        std::strcpy(outs[0].szKey, "OutA4");
        outs[1].nValue = OUT_A3;
        std::strcpy(outs[1].szKey, "OutA3");
        model.pPaperSize = papers;
        model.pOutPaperSize = outs;
    }
};

// The cases fill this by position, so a new field belongs at the end. {1, 0, 2, 17, 0, 0, 0, 0,
// SRA3} reads as orient 1, no N-up, nNup 2, binding 17, no layout, mode, staple or musen, then the
// paper; out keeps its default, ORIGINAL.
struct Settings {
    BYTE orient = 1, bNup = 0, nNup = 2, binding = 15, layout = 0, layoutMode = 0, staple = 0, musen = 0;
    SHORT paper = A4, out = ORIGINAL;
};

std::unique_ptr<OEMDEV> make(const Settings& s)
{
    auto dm = std::make_unique<OEMDEV>();
    // Fields that Settings doesn't carry are zero in each case, so a result depends on the listed
    // values alone.
    std::memset(dm.get(), 0, sizeof(OEMDEV));
    dm->nOrientation = s.orient;
    dm->bNup = s.bNup;
    dm->nNup = s.nNup;
    dm->nBinding = s.binding;
    dm->bLayout = s.layout;
    dm->nLayoutMode = s.layoutMode;
    dm->bStaple = s.staple;
    dm->bMusenToji = s.musen;
    dm->nPaperSize = s.paper;
    dm->nOutPaperSize = s.out;
    return dm;
}

// An option list of two rows, OpPunchKit and OpStreamPunch, each with its own items.
struct Options {
    PlainOptionItem punchItems[3] = {}, streamItems[3] = {};
    DeviceOptionDef defs[3] = {};
    DWORD selection[64] = {};
    static void item(PlainOptionItem& r, const char* key, LONG value)
    {
        // cb takes the size of the whole item, not of the head, although pValues in the row points
        // at the head.
        r.head.cb = sizeof r;
        std::strcpy(r.head.key, key);
        r.head.value = value;
    }
    static void row(DeviceOptionDef& d, const char* key, PlainOptionItem* items)
    {
        d.cb = sizeof d;
        std::strcpy(d.key, key);
        // The rows point into this object's own item arrays, so Options must not be copied or
        // moved once it is built.
        d.pValues = &items[0].head;
    }
    Options(bool punchKit, bool streamPunch)
    {
        item(punchItems[0], "DisOpPunchKit", 0);
        item(punchItems[1], "OpPunchKit1", 1);
        item(streamItems[0], "DisOpStreamPunch", 0);
        item(streamItems[1], "OpStreamPunch1", 1);
        row(defs[0], "OpPunchKit", punchItems);
        row(defs[1], "OpStreamPunch", streamItems);
        // selection runs parallel to defs: entry 0 is the punch kit, entry 1 the stream punch. The
        // items are laid out so that 1 is both the index and the value of the fitted choice.
        selection[0] = punchKit ? 1 : 0;
        selection[1] = streamPunch ? 1 : 0;
    }
};

TEST(BindingClass, OrientationNupAndLayoutTurnTheSheet)
{
    // nNup is a code, not a page count: the 2-up rows use 1 and the poster rows 8. Portrait with
    // binding 17 is se; 2-up turns the sheet and makes it le; layout turns it back to se. The
    // poster rows set pa, and layout adds pal.
    struct Case { const char* what; Settings s; bool se, le, b16, pa, pal; } cases[] = {
        {"portrait, binding 17", {1, 0, 2, 17}, true, false, false, false, false},
        {"with 2-up", {1, 1, 1, 17}, false, true, false, false, false},
        {"with 2-up and layout", {1, 1, 1, 17, 1}, true, false, false, false, false},
        {"landscape, binding 15", {2, 0, 2, 15}, true, false, false, false, false},
        {"portrait, binding 16 without layout", {1, 0, 2, 16}, false, true, true, false, false},
        {"nNup 6 is outside every class", {1, 1, 6, 17}, false, false, false, false, false},
        {"poster with automatic binding", {1, 1, 8, 14}, false, false, false, true, false},
        {"poster with layout", {1, 1, 8, 14, 1}, false, false, false, true, true},
        {"binding 14 outside the poster rows", {1, 0, 2, 14}, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const DdBindingClass k = DdGetBindingClass(*make(c.s));
        EXPECT_EQ(k.se, c.se) << c.what;
        EXPECT_EQ(k.le, c.le) << c.what;
        EXPECT_EQ(k.b16, c.b16) << c.what;
        EXPECT_EQ(k.pa, c.pa) << c.what;
        EXPECT_EQ(k.pal, c.pal) << c.what;
    }
}

TEST(PaperGroups, ExactKeywordsOnly)
{
    // The group is matched by name and the keyword by exact case. An empty keyword and a group
    // name that doesn't exist both give false, not an error.
    EXPECT_TRUE(DdInPaperGroup("G1", "SRA3"));
    EXPECT_FALSE(DdInPaperGroup("G1", "sra3"));
    EXPECT_FALSE(DdInPaperGroup("G3", ""));
    EXPECT_FALSE(DdInPaperGroup("G99", "A4"));
    EXPECT_TRUE(DdInPaperGroup("O5", "OutUserPaper"));
}

TEST(AvailablePunch, Cases)
{
    Fixture f;
    // A want of 1 means that punching is allowed. A4 and B5_JIS with the stream punch differ in
    // nothing but the paper, so their 0 and 1 come from the paper groups. The two plain 16K rows
    // differ only in the output: ORIGINAL gives 0 and DOUBLED gives 1. UNKNOWN gives 1, because
    // without a keyword it matches no forbidding group.
    struct Case { const char* what; Settings s; bool kit, stream; WORD ctrl; LONG want; } cases[] = {
        {"SRA3 never", {1, 0, 2, 17, 0, 0, 0, 0, SRA3}, true, false, 1000, 0},
        {"A3 long edge", {1, 0, 2, 15, 0, 0, 0, 0, A3}, true, false, 1000, 0},
        {"A3 short edge", {1, 0, 2, 17, 0, 0, 0, 0, A3}, true, false, 1000, 1},
        {"A4 stream punch only, short edge", {1, 0, 2, 17, 0, 0, 0, 0, A4}, false, true, 1000, 0},
        {"B5_JIS stream punch only, short edge", {1, 0, 2, 17, 0, 0, 0, 0, B5_JIS}, false, true, 1000, 1},
        {"A3 stream punch only, long edge, paper combo", {1, 0, 2, 15, 0, 0, 0, 0, A3}, false, true, 1000, 0},
        {"user size", {1, 0, 2, 17, 0, 0, 0, 0, 520}, true, false, 1000, 0},
        {"unknown code is in no group", {1, 0, 2, 15, 0, 0, 0, 0, UNKNOWN}, true, false, 1000, 1},
        {"short edge, stapled A5", {1, 0, 2, 17, 0, 0, 1, 0, A5, ORIGINAL}, true, false, 1000, 0},
        {"short edge, 16K", {1, 0, 2, 17, 0, 0, 0, 0, K16, ORIGINAL}, true, false, 1000, 0},
        {"short edge, 16K doubled", {1, 0, 2, 17, 0, 0, 0, 0, K16, DOUBLED}, true, false, 1000, 1},
    };
    for (const Case& c : cases) {
        Options o(c.kit, c.stream);
        EXPECT_EQ(DdAvailablePunch(&f.model, *make(c.s), c.ctrl, o.defs, o.selection), c.want) << c.what;
    }
}

TEST(AvailablePunch, AControlRuleAppliesOnlyToItsControl)
{
    Fixture f;
    Options o(false, true);
    // B5_JIS long edge with stream punch only: rule for the paper combo stops it, the output combo not.
    const Settings s{1, 0, 2, 15, 0, 0, 0, 0, B5_JIS};
    EXPECT_EQ(DdAvailablePunch(&f.model, *make(s), 1000, o.defs, o.selection), 0);
    EXPECT_EQ(DdAvailablePunch(&f.model, *make(s), 1040, o.defs, o.selection), 1);
    // An unrelated control gives the same answer as the output combo, which shows that the refusal
    // belongs to 1000 and is not merely lifted for 1040.
    EXPECT_EQ(DdAvailablePunch(&f.model, *make(s), 1234, o.defs, o.selection), 1);
}

TEST(AvailableStaple, Cases)
{
    Fixture f;
    // The output is passed as an argument of its own, while the output in the settings stays
    // ORIGINAL in each of these rows.
    struct Case { const char* what; Settings s; WORD ctrl; LONG out; LONG want; } cases[] = {
        {"postcard", {1, 0, 2, 15, 0, 0, 0, 0, POSTCARD}, 1000, OUT_A4, 0},
        {"poster, stapled", {1, 1, 8, 14, 0, 0, 1, 0, A4}, 1000, OUT_A4, 0},
        {"A4", {1, 0, 2, 15, 0, 0, 0, 0, A4}, 1000, OUT_A4, 1},
        {"unknown paper", {1, 0, 2, 15, 0, 0, 0, 0, UNKNOWN}, 1000, OUT_A4, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(DdAvailableStaple(&f.model, *make(c.s), c.ctrl, c.out), c.want) << c.what;
}

TEST(ChangeMessages, Cases)
{
    Fixture f;
    // One row holds both expected answers, staple first, then punch. The same settings go from 1,
    // 1 on control 1000 to 0, 0 on control 1296, so that rule depends on the control. In the two
    // long edge rows only the stored output differs, and only the punch answer moves, from 0 to 1.
    struct Case { const char* what; Settings s; WORD ctrl; LONG paper, out; LONG staple, punch; } cases[] = {
        {"nothing set", {1, 0, 2, 17, 0, 0, 0, 0, A4}, 1000, A4, OUT_A4, 1, 1},
        {"bound without stitching", {1, 0, 2, 15, 0, 0, 0, 1, A4}, 1000, A4, OUT_A4, 0, 0},
        {"consolidating A4 at original size", {1, 0, 2, 17, 0, 0, 0, 0, A4, ORIGINAL}, 1296, A4, OUT_A4, 0, 0},
        {"the same on the paper combo", {1, 0, 2, 17, 0, 0, 0, 0, A4, ORIGINAL}, 1000, A4, OUT_A4, 1, 1},
        {"layout with a mode", {1, 0, 2, 17, 1, 2, 0, 0, A4}, 1000, A4, OUT_A4, 1, 0},
        {"long edge A4 to an output of no O5 size", {1, 0, 2, 15, 0, 0, 0, 0, A4, ORIGINAL}, 1000, A4, OUT_A4, 1, 0},
        {"long edge A4 to A4 output", {1, 0, 2, 15, 0, 0, 0, 0, A4, OUT_A4}, 1000, A4, OUT_A4, 1, 1},
        {"doubled A5 to A3", {1, 0, 2, 17, 0, 0, 0, 0, A5, DOUBLED}, 1000, A5, OUT_A4, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DdChangeMessageStaple(&f.model, *make(c.s), c.ctrl, c.paper, c.out), c.staple) << c.what;
        EXPECT_EQ(DdChangeMessagePunch(&f.model, *make(c.s), c.ctrl, c.paper, c.out), c.punch) << c.what;
    }
}

TEST(FinishingExports, NoSheetKeepsTheSetting)
{
    // With a null sheet there is nothing to judge, and the export answers 1, the same value that
    // means "allowed" in the cases above. A caller thus leaves the user's setting as it is.
    EXPECT_EQ(DDProc_Chk_AvailablePunch(nullptr, 0, 0, 0, 1000, nullptr), 1);
    EXPECT_EQ(DDProc_Chk_ChangeMessage_Punch(nullptr, 1000, A4, OUT_A4), 1);
}

}  // namespace
