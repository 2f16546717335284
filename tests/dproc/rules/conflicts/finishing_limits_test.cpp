// Paper and finishing limits on explicit inputs: a small paper table, a private block and the
// model's switches. Slit, perfect binding and centre staple by paper family and trims, full
// bleed and print position, the feed-direction tables and the staple and punch refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "dproc/rules/conflicts/conflict_resolution.h"
#include "dproc/rules/conflicts/finishing_limits.h"

namespace {

// Sizes are in tenths of a millimetre, so A4 is 2100 by 2970. The row is zeroed before the copy
// because strncpy writes no terminator when the key fills all 31 characters; the zero behind them
// then ends the string.
dmode::PaperRow in_row(const char* key, LONG id, LONG w, LONG l)
{
    dmode::PaperRow r{};
    std::strncpy(r.szKey, key, 31);
    r.nId = id;
    r.nWidth = w;
    r.nLength = l;
    return r;
}

// An output row carries no size of its own. The size tests take the cross dimension from the
// document instead, so a row here just links an output code to a keyword.
dmode::OutPaperRow out_row(const char* key, LONG id)
{
    dmode::OutPaperRow r{};
    std::strncpy(r.szKey, key, 31);
    r.nId = id;
    return r;
}

// The first group are input paper codes and the OUT_ names are output codes. OUT_SAME stands for
// the "UsePaperSize" row, where the output takes the input paper. Codes 256, 358, 359 and 999 have
// no catalog row here and appear as plain numbers in the tests.
enum : SHORT { A4 = 9, A3 = 8, A5 = 11, B5_ISO = 13, SRA3 = 40, OUT_A4 = 300, OUT_A3 = 301, OUT_A3W = 302,
               OUT_A5 = 303, OUT_SRA3 = 304, OUT_SAME = 357 };

// Every test starts from the same state: slit allowed by the model, slit on in the document, A4 in
// and A4 out. The context borrows pointers to the fixture's own members, so a test changes the
// model, document or catalog in place and the next predicate call sees it. pPapers is left to the
// one test that needs paper lists.
class Limits : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = std::make_unique<UiDeviceModel>();
        doc = std::make_unique<OEMDEV>();
        model->bSlit = 1;
        model->bSetCenterStaple = 1;
        cat.papers = {in_row("A4", A4, 2100, 2970), in_row("A3", A3, 2970, 4200), in_row("A5", A5, 1480, 2100),
                      in_row("B5_ISO", B5_ISO, 1760, 2500), in_row("SRA3", SRA3, 3200, 4500)};
        cat.outPapers = {out_row("OUTA4", OUT_A4), out_row("OUTA3", OUT_A3), out_row("OutA3W", OUT_A3W),
                         out_row("OUTA5", OUT_A5), out_row("OutSRA3", OUT_SRA3), out_row("UsePaperSize", OUT_SAME)};
        doc->nPaperSize = A4;
        doc->nOutPaperSize = OUT_A4;
        doc->bSlit = 1;
        doc->nSlit = 1;
        ctx.pModel = model.get();
        ctx.pDoc = doc.get();
        ctx.pCatalog = &cat;
    }
    // Trims use the same tenths of a millimetre as the paper's cross dimension and are both taken
    // off it: 1300 with trims 60 and 41 leaves 1199.
    void trims(SHORT top, SHORT bottom)
    {
        doc->nTopSlitPostionMM = top;
        doc->nBottomSlitPostionMM = bottom;
    }
    std::unique_ptr<UiDeviceModel> model;
    std::unique_ptr<OEMDEV> doc;
    dmode::PaperCatalog cat;
    LimitContext ctx;
};

// Two limits with different operands. The small-paper test compares the untrimmed cx with 1300,
// the narrow-trim test compares cx less both trims with 1200. That is why 1299 without trims is
// small but not narrow, and 1300 with 101 of trims is narrow but not small.
TEST_F(Limits, SmallPaperAndNarrowTrimByCrossDimension)
{
    struct Case {
        SHORT cx, top, bottom;
        BOOL small, narrow;
    } const cases[] = {
        {2100, 80, 80, FALSE, FALSE},    // 1940 stays above 1200
        {1299, 0, 0, TRUE, FALSE},       // strict: 1299 is short ...
        {1300, 0, 0, FALSE, FALSE},      // ... exactly 1300 passes
        {1300, 60, 41, FALSE, TRUE},     // 1199 left after the trims
        {1300, 50, 50, FALSE, FALSE},    // exactly 1200 passes
    };
    for (const Case& c : cases) {
        doc->sizOutPaper.cx = c.cx;
        trims(c.top, c.bottom);
        EXPECT_EQ(IsSlitInvalidSmallPaper(ctx), c.small) << c.cx;
        EXPECT_EQ(IsSlitInvalidNarrowTrim(ctx), c.narrow) << c.cx << " " << c.top << "+" << c.bottom;
    }
    // The A5 family is exempt, by either keyword.
    doc->sizOutPaper.cx = 1000;
    // At cx 1000 the paper is far below 1300, so a FALSE here can come from nothing but the A5
    // exemption. First the output is A5 with A4 input, then the other way round.
    doc->nOutPaperSize = OUT_A5;
    EXPECT_FALSE(IsSlitInvalidSmallPaper(ctx));
    doc->nOutPaperSize = OUT_A4;
    doc->nPaperSize = A5;
    EXPECT_FALSE(IsSlitInvalidSmallPaper(ctx));
    // The switched-off twin asks the same length with the slit off.
    doc->nPaperSize = A4;
    doc->bSlit = 0;
    EXPECT_FALSE(IsSlitInvalidSmallPaper(ctx));
    EXPECT_TRUE(IsSlitOffSmallPaper(ctx));
}

// The allowed width after trimming is 2790 to 2970, both ends included. The OutA3W keyword adds 51
// to cx before the trims come off: 2970 + 51 - 160 = 2861. Below the range the Short predicates
// answer, above it the Long ones, never both at once in these rows.
TEST_F(Limits, LargePaperCentreStapleWithTrimsAndWAddition)
{
    doc->bCenterStapleFold = 1;
    doc->nCenterStapleCount = 1;
    struct Case {
        SHORT out, cx, top, bottom;
        BOOL shortOne, longOne;
    } const cases[] = {
        {OUT_A3, 2970, 80, 80, FALSE, FALSE},     // 2810 inside 2790..2970
        {OUT_A3W, 2970, 80, 80, FALSE, FALSE},    // counted as 3021: 2861, still inside
        {OUT_A3, 2970, 100, 100, TRUE, FALSE},    // 2770 below 2790
        {OUT_A3, 2970, 0, 0, FALSE, FALSE},       // exactly 2970 passes
        {OUT_A3W, 2970, 0, 0, FALSE, TRUE},       // 3021 above 2970
    };
    for (const Case& c : cases) {
        doc->nOutPaperSize = c.out;
        doc->sizOutPaper.cx = c.cx;
        trims(c.top, c.bottom);
        EXPECT_EQ(IsSlitInvalidLargePaperShort(ctx), c.shortOne) << c.out << " " << c.top;
        EXPECT_EQ(IsSlitInvalidLargePaperLong(ctx), c.longOne) << c.out << " " << c.top;
        // The four-staple predicates use the same range and the same addition, so they share the
        // expected columns while the staple count is one.
        EXPECT_EQ(IsFourStapleOffShort(ctx), c.shortOne);
        EXPECT_EQ(IsFourStapleOffLong(ctx), c.longOne);
    }
    // Two centre staples are not the single-staple limit; four-staple predicates ignore the count.
    doc->nCenterStapleCount = 2;
    // The width is 2970 - 200 = 2770 again, short of 2790, so the two answers differ by the staple
    // count alone.
    doc->nOutPaperSize = OUT_A3;
    trims(100, 100);
    EXPECT_FALSE(IsSlitInvalidLargePaperShort(ctx));
    EXPECT_TRUE(IsFourStapleOffShort(ctx));
    // Nothing else changes, so the model switch by itself turns the previous TRUE into FALSE.
    model->bSetCenterStaple = 0;
    EXPECT_FALSE(IsFourStapleOffShort(ctx));
}

// The large family is also recognised by the input keyword, but the addition of 51 belongs to the
// wide output keyword. If it were added here, 2970 would count as 3021 and be refused; instead
// 2970 passes and 2971 is the first width over the limit.
TEST_F(Limits, LargeFamilyByInputKeywordOnlyGetsNoWAddition)
{
    doc->bCenterStapleFold = 1;
    doc->nCenterStapleCount = 1;
    doc->nPaperSize = A3;
    doc->nOutPaperSize = 999;   // no output keyword
    doc->sizOutPaper.cx = 2970;
    trims(0, 0);
    EXPECT_FALSE(IsSlitInvalidLargePaperLong(ctx));
    EXPECT_FALSE(IsSlitInvalidLargePaperShort(ctx));
    doc->sizOutPaper.cx = 2971;
    EXPECT_TRUE(IsSlitInvalidLargePaperLong(ctx));
}

// With nSlit at 2 the slit limits do not apply. The values are chosen to break them: 500 is under
// 1300, and 500 less 200 of trims leaves 300, under both 1200 and 2790.
TEST_F(Limits, CoverOnlySlitAnswersNothing)
{
    doc->nSlit = 2;
    doc->bCenterStapleFold = 1;
    doc->nCenterStapleCount = 1;
    doc->bPerfectBinding = 1;
    doc->bJobOffset = 1;
    doc->sizOutPaper.cx = 500;
    trims(100, 100);
    for (auto p : {IsSlitInvalidNarrowTrim, IsSlitInvalidSmallPaper, IsPerfectBindInvalidSmallPaper,
                   IsSlitInvalidB5Paper, IsPerfectBindInvalidSRA3})
        EXPECT_FALSE(p(ctx));
    // The large-paper predicates need a large family before they look at the width. With A4 output
    // they would answer FALSE for that reason, and the slit mode would not be what is tested.
    doc->nOutPaperSize = OUT_A3;
    EXPECT_FALSE(IsSlitInvalidLargePaperShort(ctx));
    EXPECT_FALSE(IsFourStapleOffShort(ctx));
}

// Perfect binding has its own lower limit: 1389 is refused and 1390 passes. At 3071 the paper is
// too wide unless the output keyword is SRA3. Output 999 matches no row, so until the last step
// the family comes from the input paper.
TEST_F(Limits, PerfectBindingSmallPaperAndSRA3)
{
    doc->bPerfectBinding = 1;
    doc->nPaperSize = B5_ISO;
    doc->nOutPaperSize = 999;
    doc->sizOutPaper.cx = 1389;
    // ISO B5 is exempt while the feature is on ...
    EXPECT_FALSE(IsPerfectBindInvalidSmallPaper(ctx));
    // ... but not from the test used while it is off.
    doc->bPerfectBinding = 0;
    EXPECT_TRUE(IsPerfectBindOffSmallPaper(ctx));
    doc->bPerfectBinding = 1;
    doc->nPaperSize = A4;
    EXPECT_TRUE(IsPerfectBindInvalidSmallPaper(ctx));
    doc->sizOutPaper.cx = 1390;
    EXPECT_FALSE(IsPerfectBindInvalidSmallPaper(ctx));
    doc->sizOutPaper.cx = 3071;
    EXPECT_TRUE(IsPerfectBindInvalidSRA3(ctx));
    doc->nOutPaperSize = OUT_SRA3;
    EXPECT_FALSE(IsPerfectBindInvalidSRA3(ctx));
}

// Code 256 means a custom size, and the smaller of its two sides then replaces cx. The document's
// cx stays 2100 throughout, which would pass, so the first TRUE proves that the custom size was
// read.
TEST_F(Limits, UserSizesReplaceTheCrossDimension)
{
    doc->sizOutPaper.cx = 2100;
    doc->nOutPaperSize = 256;
    doc->sizOutUserDefPaperMM = {3000, 1200};
    EXPECT_TRUE(IsSlitInvalidSmallPaper(ctx));   // the smaller side, 1200
    // The output follows the input paper, and that is itself custom, so the input's custom size is
    // the one measured: its smaller side, 1400, is not below 1300.
    doc->nOutPaperSize = OUT_SAME;
    doc->nPaperSize = 256;
    doc->sizInUserDefPaperMM = {1400, 2000};
    EXPECT_FALSE(IsSlitInvalidSmallPaper(ctx));
    // A side of 1000 would now be refused, so this FALSE rests on the model's slit switch.
    model->bSlit = 0;
    doc->sizInUserDefPaperMM = {1000, 2000};
    EXPECT_FALSE(IsSlitInvalidSmallPaper(ctx));
}

TEST_F(Limits, FullBleedAndPrintPosition)
{
    dmode::SheetPaperLists papers;
    dmode::PaperListEntry a4{}, a3{}, end{};
    // Real entries carry their size in cb, while the entry closing each list stays zeroed.
    a4.cb = a3.cb = sizeof(dmode::PaperListEntry);
    a4.nValue = A4, a4.nWidth = 2100, a4.nLength = 2970;
    a3.nValue = OUT_A3, a3.nWidth = 2970, a3.nLength = 4200;
    // The copy length is that of anMargin but the source has four values, so the two must stay the
    // same size. Margins of 40 on each side turn 2970 x 4200 into 2890 x 4120.
    std::memcpy(a3.anMargin, (const LONG[]){40, 40, 40, 40}, sizeof a3.anMargin);
    papers.in = {a4, end};
    papers.out = {a3, end};
    ctx.pPapers = &papers;
    model->bFullBleedDepend = 1;
    doc->nFullBleed = 1;
    doc->nOutPaperSize = OUT_A3;
    EXPECT_FALSE(IsFullBleedInvalid(ctx));   // 2890 x 4120 holds 2100 x 2970
    doc->bLayout = 1;
    // This layout doubles both sides of the input: 2100 x 2970 becomes 4200 x 5940, which is
    // compared with the same 2890 x 4120.
    doc->nLayoutMode = 7;                     // 4200 x 5940 does not fit
    EXPECT_TRUE(IsFullBleedInvalid(ctx));
    doc->nOutPaperSize = 358;                 // no fixed output size: never refused
    EXPECT_FALSE(IsFullBleedInvalid(ctx));

    model->nPrintPosition = 1;
    model->bPrintPositionDepend = 1;
    doc->nOutPaperSize = OUT_SAME;            // same size in and out
    EXPECT_TRUE(IsPrintPositionOff(ctx));
    // The papers still match in size, so it is the model's position value that decides: 1 is
    // switched off for equal sizes, 2 is not.
    model->nPrintPosition = 2;
    EXPECT_FALSE(IsPrintPositionOff(ctx));
}

TEST(FeedFinishing, TablesAndProfileChanges)
{
    // Rows are checked by position, so inserting or reordering rows in the table breaks these
    // lines even when the lookups still work.
    ASSERT_EQ(kFeedPunchTable[0].value, 6);
    EXPECT_EQ(kFeedPunchTable[4].value, 19);
    EXPECT_EQ(kFeedPunchTable[9].value, 17);
    EXPECT_EQ(kFeedPunchTable[9].replacement, 19);
    EXPECT_EQ(kFeedPunchTable[29].refusal, 154);

    auto d = std::make_unique<OEMDEV>();
    // This output code is what makes the profile's feed direction count. The same settings with
    // output 300 give FALSE further down.
    d->nOutPaperSize = 359;
    d->nOrientation = 1;
    d->InTrayPPFValue.nPPFFeedDirection = 1;
    d->bStaple = 1;
    d->nStapleMode = 6;
    d->nBinding = 16;
    d->bFolding = 1;
    d->nFoldingMode = 3;
    FeedFinishingChanges c;
    ASSERT_TRUE(GetProfileFeedFinishingChanges(d.get(), &c));
    EXPECT_EQ(c.staple, 110);
    EXPECT_EQ(c.newStapleMode, 4);
    EXPECT_EQ(c.binding, 100);
    EXPECT_EQ(c.folding, 0);   // folding is refused only with feed direction 2
    // The refusal call reports codes separately for staple, punch and folding; the staple code is
    // the one checked here.
    LONG s = 0, p = 0, f = 0;
    EXPECT_TRUE(GetProfileFeedRefusals(d.get(), &s, &p, &f));
    EXPECT_EQ(s, 154);
    d->nOutPaperSize = 300;
    EXPECT_FALSE(GetProfileFeedFinishingChanges(d.get(), &c));

    // Feed direction 2 without a punch row still limits the centre staple.
    d->nOutPaperSize = 359;
    d->InTrayPPFValue.nPPFFeedDirection = 2;
    d->nBinding = 15;
    d->nOrientation = 1;
    // Both start at zero, so 45 must have been written by the call, while zero for punch means no
    // limit.
    LONG centre = 0, punch = 0;
    EXPECT_TRUE(GetOutSizeFinishingLimits(d.get(), &centre, &punch));
    EXPECT_EQ(centre, 45);
    EXPECT_EQ(punch, 0);
}

// All eight staple modes are tried against three edges. Modes 5 to 7 return message 410 together
// with a replacement mode that depends on the edge: 4 for edge 16, 3 for 15 and 17. The other
// modes return 0.
TEST(FeedFinishing, StapleTableRefusesOnlyModesFiveToSeven)
{
    auto m = std::make_unique<UiDeviceModel>();
    auto d = std::make_unique<OEMDEV>();
    m->bFeedDirection = 1;
    d->nOrientation = 1;
    d->InTrayPPFValue.nPPFFeedDirection = 2;
    d->nBinding = 17;
    d->bStaple = 1;
    for (BYTE mode = 1; mode <= 8; ++mode) {
        d->nStapleMode = mode;
        for (LONG edge : {15, 16, 17}) {
            // The start value -1 is no valid replacement, so a refusal that forgot to write its
            // result would show.
            LONG out = -1;
            const LONG n = CheckStapleAvailable(m.get(), d.get(), edge, &out, nullptr, 1046);
            const bool refused = mode >= 5 && mode <= 7;
            EXPECT_EQ(n, refused ? 410 : 0) << int(mode);
            if (refused) {
                EXPECT_EQ(out, edge == 16 ? 4 : 3);
            }
        }
    }
    // Punching: the pair (code, edge) keeps the count only when the code belongs to the edge.
    d->bPunch = 1;
    // Stapling is still on with mode 8 left over from the loop, a mode that the loop showed is not
    // refused. Both punch calls return 411; what differs is the result, 9 for edge 17 and 0 for
    // edge 15.
    d->nPunchNum = 9;
    LONG out = -1;
    EXPECT_EQ(CheckPunchAvailable(m.get(), d.get(), 17, &out, nullptr, 1046), 411);
    EXPECT_EQ(out, 9);
    EXPECT_EQ(CheckPunchAvailable(m.get(), d.get(), 15, &out, nullptr, 1046), 411);
    EXPECT_EQ(out, 0);
}

TEST(FeedFinishing, PerPageStapleCodesAndTabPairs)
{
    // The codes are not contiguous: 259 and 260 are absent, so 258 maps to mode 2 and 261 to mode
    // 3. The list order gives the expected mode as index plus one.
    const LONG codes[] = {257, 258, 261, 262, 263, 264, 265, 266};
    for (LONG i = 0; i < 8; ++i) {
        LONG mode = 0;
        EXPECT_TRUE(MapPerPageStapleCode(codes[i], &mode));
        EXPECT_EQ(mode, i + 1);
    }
    // Starting at 9 shows that an unknown code does not just return FALSE but also resets the mode
    // to 0.
    LONG mode = 9;
    EXPECT_FALSE(MapPerPageStapleCode(259, &mode));
    EXPECT_EQ(mode, 0);
    // Pairs are directional matches, not ranges: 1 goes with 499 and 9 with 500, so 1 with 500
    // fails. 505 pairs with itself while its neighbour 504 does not.
    EXPECT_TRUE(IsTabPaperPair(1, 499));
    EXPECT_TRUE(IsTabPaperPair(9, 500));
    EXPECT_TRUE(IsTabPaperPair(505, 505));
    EXPECT_FALSE(IsTabPaperPair(504, 504));
    EXPECT_FALSE(IsTabPaperPair(1, 500));
    EXPECT_EQ(TabTypePaperCode(7), 0);
}

}  // namespace
