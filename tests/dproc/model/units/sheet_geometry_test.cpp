// Length conversions at their rounding edges, and the printed sheet's orientation, binding edge
// and tray paper type.
// Fields of the packed records are compared by value (unary +): the test macros would bind a
// reference to a field that may sit at any address.
#include <cstring>

#include <gtest/gtest.h>

#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/services/sheet/paper_change_record.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/services/sheet/perpage_state.h"

namespace {

using namespace pages;

// Both conversions take tenths of a millimetre, add 127 (half of 254) and divide by 254. For 2100
// that is 210127 / 254 = 827 hundredths and 2100127 / 254 = 8268 thousandths of an inch. The 127
// is added to negative input too, so the rounding is not symmetric: -1 gives -3 thousandths where
// +1 gives 4.
TEST(SheetGeometry, ConversionsRoundAtTheirEdges)
{
    const struct {
        LONG v, hundredths, thousandths;
    } cases[] = {
        {2100, 827, 8268},
        {2970, 1169, 11693},
        {0, 0, 0},
        {1, 0, 4},        // 100 + 127 < 254; 1000 + 127 = 1127 -> 4
        {2, 1, 8},        // 327 / 254 = 1
        {125, 49, 492},   // 12,627 / 254 = 49.7: still 49
        {126, 50, 496},   // 12,727 / 254 = 50.1: the step to 50
        {-1, 0, -3},      // truncation toward zero: (−100 + 127) / 254 = 0, (−1000 + 127) / 254 = −3
        {-2, 0, -7},
        {-3, 0, -11},
        {32767, 12900, 129004},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MmToHundredthInch(c.v), c.hundredths) << c.v;
        EXPECT_EQ(MmToThousandthInch(c.v), c.thousandths) << c.v;
    }
}

class Geometry : public ::testing::Test {
protected:
    // Sets the fields these tests depend on to a plain one-sided portrait job, whatever the
    // built-in block holds. The catalogue has one paper, id 9 at 210 x 297 mm, so a lookup of
    // another id misses. It points at the fixture's own model, so a flag a test sets in the model
    // is seen through the catalogue.
    void SetUp() override
    {
        b = BuiltInDefaultOEMDev;
        b.bNup = 0, b.nNup = 0, b.bLayout = 0, b.nLayoutMode = 0, b.nDuplex = 1, b.bMusenToji = 0;
        b.nOrientation = 1;
        b.nOutPaperSize = 357;
        b.InTrayPPFValue.nPPFIndex = 0;
        cat.pModel = &model;
        dmode::PaperRow a4{};
        a4.nId = 9, a4.nWidth = 2100, a4.nLength = 2970;
        cat.papers.push_back(a4);
    }
    OEMDEV b;
    UiDeviceModel model{};
    dmode::PaperCatalog cat;
};

// The orientation to judge is passed as an argument; b.nOrientation stays 1 throughout, so a
// result of 2 for a portrait document comes from the N-up, layout or booklet fields. Orientation 1
// is portrait and 2 landscape.
TEST_F(Geometry, SheetOrientation)
{
    const struct {
        const char* what;
        BYTE bNup, nNup, bLayout, nLayoutMode, nDuplex;
        LONG booklet;
        BYTE o, want;
    } cases[] = {
        {"plain portrait", 0, 0, 0, 0, 1, 0, 1, 1},
        {"2up turns a portrait document", 1, 1, 0, 0, 1, 0, 1, 2},
        {"2up with layout 2 turns it back", 1, 1, 1, 2, 1, 0, 1, 1},
        {"poster 8 with layout keeps the orientation", 1, 8, 1, 2, 1, 0, 2, 2},
        {"6up turns landscape to portrait", 1, 3, 0, 0, 1, 0, 2, 1},
        {"4up normalises any other code to landscape", 1, 2, 0, 0, 1, 0, 5, 2},
        {"an unknown N-up code keeps the value", 1, 6, 0, 0, 1, 0, 5, 5},
        {"booklet by the driver turns the sheet whatever N-up says", 1, 1, 1, 2, 3, 1, 1, 2},
        {"booklet by the printer does not", 0, 0, 0, 0, 3, 0, 1, 1},
        {"layout fold 8 does not turn", 0, 0, 1, 8, 1, 0, 1, 1},
    };
    for (const auto& c : cases) {
        // All six inputs are written for each row, so no row inherits a setting from the one
        // before.
        b.bNup = c.bNup, b.nNup = c.nNup, b.bLayout = c.bLayout, b.nLayoutMode = c.nLayoutMode, b.nDuplex = c.nDuplex;
        model.bBookletPrint = c.booklet;
        EXPECT_EQ(GetSheetOrientation(cat, c.o, b), c.want) << c.what;
    }
}

// The steps build on one another: a field set for one expectation stays set for the following
// ones, so moving or removing a step changes what the later ones test.
TEST_F(Geometry, BindingEdges)
{
    b.nBinding = kBindingAuto;
    b.nPaperSize = 77;   // missing from the table
    EXPECT_EQ(GetBindingEdge(cat, 1, b), kBindingLeft);
    b.nPaperSize = 9;
    EXPECT_EQ(GetBindingEdge(cat, 2, b), kBindingTop);   // no feed flag, landscape sheet
    model.bFeedDirection = 1;
    b.nFeedDirection = 1;
    EXPECT_EQ(GetBindingEdge(cat, 1, b), kBindingTop);
    // A feed direction with no edge assigned to it gives 0 rather than falling back to the left
    // edge.
    b.nFeedDirection = 5;
    EXPECT_EQ(GetBindingEdge(cat, 1, b), 0);
    // From here the direction comes from the paper profile. nFeedDirection still holds 5, which
    // gave 0 just above, so a left edge can only come from the profile's value 2.
    b.nOutPaperSize = 359;
    b.InTrayPPFValue.nPPFIndex = 1;
    b.InTrayPPFValue.nPPFPaper = 9;
    b.InTrayPPFValue.nPPFFeedDirection = 2;
    EXPECT_EQ(GetBindingEdge(cat, 1, b), kBindingLeft);   // the profile's direction
    b.nDuplex = 3;                                          // booklet by the printer
    EXPECT_EQ(GetAutoBindingEdge(cat, 9, 2, b), kBindingTop);
    EXPECT_EQ(GetAutoBindingEdge(cat, 0x1005, 1, b), kBindingLeft);   // a form is looked up as the custom size
    EXPECT_EQ(GetFeedBindingEdge(cat, 1, 1, b), kBindingTop);         // a paper that cannot feed the other way

    // Codes 15 and 17 depend on the sheet: 15 is the long edge in portrait only, 17 in landscape
    // only. The remaining codes are tried in one orientation each.
    const struct {
        BYTE edge, o;
        BYTE want;
    } longEdge[] = {{0, 1, 1}, {3, 2, 1}, {10, 1, 1}, {12, 2, 1}, {4, 1, 0}, {15, 1, 1}, {15, 2, 0},
                    {16, 1, 1}, {17, 1, 0}, {17, 2, 1}, {11, 1, 0}};
    // The booklet setting made above would otherwise still be in force for the table.
    b.nDuplex = 1;
    for (const auto& c : longEdge) {
        b.nBinding = c.edge;
        EXPECT_EQ(IsLongEdgeBinding(cat, c.o, b), c.want) << int(c.edge) << " " << int(c.o);
    }
}

TEST_F(Geometry, TrayRecordsAndNupSheet)
{
    // Clears the tray numbers that came with the built-in block, so that the two records written
    // next are the only ones that can match 258.
    for (PTInfo& e : b.PTInfoEach) e.nValue = 0;
    b.PTInfoEach[3].nValue = 258, b.PTInfoEach[3].nPaperType2 = 5;
    b.PTInfoEach[9].nValue = 258, b.PTInfoEach[9].nPaperType2 = 6;
    b.PTInfoAuto.nPaperType2 = 11;
    b.nMediaType = 12;
    EXPECT_EQ(FindTrayPTInfo(258, b), 3);   // the first of two
    // Index 17 stands for the separate automatic record, PTInfoAuto. An unknown tray gets the same
    // index, yet its media type is 0 and not the 11 of that record.
    EXPECT_EQ(FindTrayPTInfo(kAutoTray, b), 17);
    EXPECT_EQ(FindTrayPTInfo(999, b), 17);
    EXPECT_EQ(GetTrayMediaType(cat, 258, b), 5);
    EXPECT_EQ(GetTrayMediaType(cat, 999, b), 0);
    EXPECT_EQ(GetTrayMediaType(cat, kAutoTray, b), 12);
    model.bMediaTypeDetail = 1;
    // kSelectedTray is resolved through nDefaultSource. With the detail flag on, the automatic
    // tray takes its type from PTInfoAuto (11); with the flag off it was nMediaType (12).
    b.nDefaultSource = kAutoTray;
    EXPECT_EQ(GetTrayMediaType(cat, kSelectedTray, b), 11);

    // The result is 1 for landscape, 0 for portrait and -1 for an unknown N-up code, where
    // GetSheetOrientation keeps the value it was given. Here the orientation is read from the
    // block.
    const struct {
        BYTE bNup, nNup, o;
        int want;
    } nup[] = {{0, 0, 1, 0}, {0, 0, 2, 1}, {1, 1, 1, 1}, {1, 3, 2, 0}, {1, 8, 2, 1}, {1, 6, 1, -1}, {1, 2, 1, 0}};
    for (const auto& c : nup) {
        b.bNup = c.bNup, b.nNup = c.nNup, b.nOrientation = c.o;
        EXPECT_EQ(GetNupSheetLandscape(b), c.want) << int(c.nNup);
    }
}

TEST(PaperChange, RecordsOnlyTheChangedControlsValue)
{
    OEMDEV b = BuiltInDefaultOEMDev;
    b.nPaperSize = 9;
    b.nOutPaperSize = 357;
    PaperChangeRecord r{-1, -1, 0};
    // Control 1296 is neither of the two paper controls, so the record keeps its -1 marks.
    RecordPaperChange(&r, 1296, b);
    EXPECT_EQ(+r.nPaperSizeBefore, -1);
    RecordPaperChange(&r, kCtlPaperSize, b);
    EXPECT_EQ(+r.nPaperSizeBefore, 9);
    EXPECT_EQ(+r.nOutPaperSizeBefore, -1);
    RecordPaperChange(&r, kCtlOutPaperSize, b);
    EXPECT_EQ(+r.nOutPaperSizeBefore, 357);
}

TEST(PaperChange, BeforeValuesFallBackToTheBlockUntilRecorded)
{
    OEMDEV b = BuiltInDefaultOEMDev;
    b.nPaperSize = 9;
    b.nOutPaperSize = 357;
    PaperChangeRecord r{};
    EXPECT_EQ(PaperSizeBeforeChange(&r, b), 9);
    EXPECT_EQ(OutPaperSizeBeforeChange(nullptr, b), 357);
    // The value is recorded before the block is overwritten. Recording after the write would store
    // 358 as the earlier size.
    RecordPaperChange(&r, kCtlOutPaperSize, b);
    b.nOutPaperSize = 358;
    b.nPaperSize = 11;
    EXPECT_EQ(PaperSizeBeforeChange(&r, b), 11);      // the paper itself was never changed
    EXPECT_EQ(OutPaperSizeBeforeChange(&r, b), 357);
}

TEST(PerPageEdit, StartsFromTheDefaultRowAndResetsTheAction)
{
    // The shared edit row is made dirty first, so the checks below show that beginning an edit
    // resets it.
    paperdlg::PerPageEditRow.bChanged = 1;
    paperdlg::PerPageEditRow.nRow = 4;
    paperdlg::BeginPerPageEdit();
    EXPECT_EQ(std::memcmp(&paperdlg::PerPageEditRow.row, &BuiltInDefaultPerPageRow, sizeof BuiltInDefaultPerPageRow), 0);
    EXPECT_EQ(+(paperdlg::PerPageEditRow.bChanged), 0);
    EXPECT_EQ(+(paperdlg::PerPageEditRow.nRow), 0);
    paperdlg::PerPageAction = 11;
    // Control 1610 leaves the pending action alone, while 1000 clears it.
    paperdlg::ResetPerPageAction(1610);
    EXPECT_EQ(+(paperdlg::PerPageAction), 11);
    paperdlg::ResetPerPageAction(1000);
    EXPECT_EQ(+(paperdlg::PerPageAction), paperdlg::kNoPerPageAction);
    EXPECT_EQ(+(paperdlg::PerPageEditLists.nCurrent), -1);
}

}  // namespace
