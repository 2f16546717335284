// The adjustment steps that follow orientation and N-up, the zoom that fits one paper onto
// another, and paper sizes in micrometres. Packed fields are read by value (unary +).
#include <gtest/gtest.h>

#include "dproc/model/devmode/dmode_adjust.h"

namespace {

using namespace dmode;

PaperRow Row(LONG id, LONG w, LONG l, LONG margin)
{
    PaperRow r{};
    r.nId = id;
    r.nWidth = w;
    r.nLength = l;
    for (LONG& m : r.anMargin) m = margin;
    r.bMargins = 1;
    return r;
}

TEST(DModeAdjust, BookletOrderFollowsTheDocumentOrientation)
{
    struct Case { BYTE orientation, before, after; int changed; };
    const Case cases[] = {
        {1, 0, 1, 1}, {2, 0, 3, 1}, {1, 9, 1, 1}, {1, 1, 1, 0}, {1, 2, 2, 0}, {2, 1, 3, 1}, {2, 2, 4, 1},
        {1, 3, 1, 1}, {1, 4, 2, 1}, {2, 3, 3, 0}, {2, 4, 4, 0},
    };
    for (const Case& c : cases) {
        OEMDEV b{};
        b.nOrientation = c.orientation;
        b.nBookletOrder = c.before;
        EXPECT_EQ(AdjustBookletOrder(&b), c.changed) << int(c.orientation) << "/" << int(c.before);
        EXPECT_EQ(+b.nBookletOrder, c.after) << int(c.orientation) << "/" << int(c.before);
    }
}

TEST(DModeAdjust, BindingPositionByModelKindAndSheet)
{
    UiDeviceModel model{};
    PaperCatalog cat;
    cat.pModel = &model;
    struct Case { LONG edge4; BYTE orientation, nup, before, after; };
    const Case cases[] = {
        // Edge switch off: only the automatic and edge values 14-17 stand.
        {0, 1, 0, 0, 14}, {0, 1, 0, 16, 16}, {0, 2, 0, 18, 14}, {0, 2, 0, 14, 14},
        // Portrait sheet: the landscape values turn to their portrait partners.
        {1, 1, 0, 2, 0}, {1, 1, 0, 3, 1}, {1, 1, 0, 4, 6}, {1, 1, 0, 5, 7}, {1, 1, 0, 9, 0}, {1, 1, 0, 7, 7},
        // Landscape sheet, also a portrait document turned by 2-up.
        {1, 2, 0, 0, 2}, {1, 2, 0, 1, 3}, {1, 2, 0, 6, 4}, {1, 2, 0, 7, 5}, {1, 2, 0, 8, 2}, {1, 1, 1, 0, 2},
        // A layout the sheet rule does not know leaves the binding.
        {1, 1, 6, 9, 9},
    };
    for (const Case& c : cases) {
        model.bBindingEdge4Bind = c.edge4;
        OEMDEV b{};
        b.nOrientation = c.orientation;
        b.bNup = c.nup != 0;
        b.nNup = c.nup;
        b.nBinding = c.before;
        AdjustBindingPosition(cat, &b);
        EXPECT_EQ(+b.nBinding, c.after) << c.edge4 << "/" << int(c.orientation) << "/" << int(c.nup) << "/" << int(c.before);
    }
}

TEST(DModeAdjust, PageLayoutByNupClass)
{
    struct Case { BYTE orientation, nup, before, after; };
    const Case cases[] = {
        {1, 1, 3, 1}, {1, 1, 1, 1}, {1, 1, 5, 0}, {2, 1, 1, 3}, {2, 1, 2, 2}, {2, 1, 0, 2},
        {1, 2, 6, 6}, {1, 4, 1, 4}, {1, 8, 1, 1} /* poster: none */, {1, 0, 5, 5},
    };
    for (const Case& c : cases) {
        OEMDEV b{};
        b.nOrientation = c.orientation;
        b.bNup = c.nup != 0;
        b.nNup = c.nup;
        b.nPageLayout = c.before;
        AdjustPageLayout(&b);
        EXPECT_EQ(+b.nPageLayout, c.after) << int(c.orientation) << "/" << int(c.nup) << "/" << int(c.before);
    }
}

TEST(DModeAdjust, ZoomFitsThePrintableAreas)
{
    UiDeviceModel model{};
    PaperCatalog cat;
    cat.pModel = &model;
    cat.papers = {Row(9, 2100, 2970, 43), Row(8, 2970, 4200, 43), Row(70, 2100, 2970, 43), Row(71, 80, 80, 43),
                  Row(72, 86, 2970, 43)};
    struct Case { SHORT in, out; LONG zoom; };
    const Case cases[] = {
        {9, 8, 143},    // the smaller of 143.2 and 142.6, each to the nearest integer
        {8, 9, 70},
        {9, 70, 100},   // the same size and margins
        {9, 71, 100},   // an output paper without printable area
        {71, 9, 100},   // an input paper without printable area: no zoom of −1
        {72, 9, 100},   // printable width exactly zero
        {9, 99, 100},   // an output paper the model does not have
    };
    for (const Case& c : cases) {
        OEMDEV b{};
        b.nPaperSize = c.in;
        b.nOutPaperSize = c.out;
        EXPECT_EQ(GetAutoFitScale(cat, &b), c.zoom) << c.in << " onto " << c.out;
    }
}

TEST(DModeAdjust, CustomPaperMicronsTrustTheInchFieldsOnlyWhenTheyAgree)
{
    PaperCatalog cat;
    struct Case { LONG inW, inL; LONG w, l; };
    const Case cases[] = {
        {8268, 11693, 210007, 297002},   // thousandths of an inch
        {827, 1169, 210000, 297000},     // hundredths: no agreement, the millimetre size
    };
    for (const Case& c : cases) {
        OEMDEV b{};
        b.sizInUserDefPaperMM = {2100, 2970};
        b.sizInUserDefPaperIN = {c.inW, c.inL};
        LONG w = 0, l = 0;
        ASSERT_TRUE(GetPaperSizeMicrons(cat, b, nullptr, 256, 0, &w, &l));
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(l, c.l);
    }
    OEMDEV b{};
    LONG w = 0, l = 0;
    cat.papers = {Row(9, 2100, 2970, 0)};
    ASSERT_TRUE(GetPaperSizeMicrons(cat, b, nullptr, 9, 0, &w, &l));
    EXPECT_EQ(l, 297000);
    EXPECT_FALSE(GetPaperSizeMicrons(cat, b, nullptr, 10, 0, &w, &l));
    EXPECT_FALSE(GetPaperSizeMicrons(cat, b, nullptr, 0x1003, 0, &w, &l)) << "a form without a paper list";
}

}  // namespace
