// Where pages land on the sheet: the imposition table, sheet orientations, binding edges, zoom and fit scales,
// binding shifts and shrinks, booklet centring, the output sheet's layout, the cells of driver N-up sheets with
// their order, turns and borders, and the bytes of a poster tile and a page border.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "drender/core/page_commands.h"
#include "drender/core/nup_cells.h"
#include "drender/core/page_geometry.h"
#include "drender/core/page_placement.h"
#include "drender/devmodel/model_state.h"
#include "drender/devmodel/paper_queries.h"
#include "drender/vector/clip_page.h"
#include "xl_fixture.h"

namespace {

using xl_test::Bytes;
using xl_test::Hex;

// A bare PDEV with the sample model: an A4 portrait job at 600 dpi with 4.2 mm margins, printed on its own
// paper. The model's switches are put back after each test.
class PlacementTest : public xl_test::XlTest {
protected:
    void SetUp() override {
        XlTest::SetUp();
        devmodel::SetDeviceModelFolderForTest(core_test::Widen(std::string(VARNEL_DRIVER_DIR) + "/").c_str());
        ASSERT_EQ(devmodel::AttachDeviceModel(), 1);
        model_ = const_cast<devmodel::UiDeviceModel*>(devmodel::DeviceModel());
        ASSERT_NE(model_, nullptr);
        saved_ = *model_;
        OEMDEV& job = Job();
        job.nPaperSize = 9;
        job.sizPaper = {2100, 2970};
        job.rcMargin = {42, 42, 42, 42};
        job.nOutPaperSize = 357;
        job.sizOutPaper = {2100, 2970};
        job.nScale = 100;
        job.nOrientation = 1;
        job.nDuplex = 1;
        job.nResoH = job.nResoV = 600;
        job.nColorMode = 2;
        Geometry();
    }
    void TearDown() override {
        if (model_) *model_ = saved_;
        devmodel::DetachDeviceModel();
        devmodel::SetDeviceModelFolderForTest(nullptr);
        XlTest::TearDown();
    }
    OEMDEV& Job() { return JobOem(P()); }
    // The page geometry the job's start computes, in every record.
    void Geometry() {
        CalcPageGeometry(&P()->PageGeo[0], nullptr, P()->pdmState, Job().nOrientation);
        P()->PageGeo[1] = P()->PageGeo[2] = P()->PageGeo[0];
    }
    void Side(DWORD side) {
        XlSideValues v = LoadSideValues(P());
        v.nSheetSide = side;
        StoreSideValues(P(), v);
    }
    devmodel::UiDeviceModel* model_ = nullptr;
    devmodel::UiDeviceModel saved_{};
};

// Page geometry of the fixture's job: A4 at 600 dpi, 99 pixels of margin on every side.
constexpr LONG kOffsetPx = 99;
constexpr LONG kPrintableWidthPx = 4960 - 2 * kOffsetPx, kPrintableHeightPx = 7015 - 2 * kOffsetPx;

}  // namespace

TEST_F(PlacementTest, TheImpositionTableGivesPagesSheetOrientationAndGrid) {
    struct Case {
        const char* what;
        BYTE bNup, nNup, nDuplex, orientation;
        LONG pages, sheet, pdl, columns, rows;   // grid on the imposed sheet
    };
    const Case kCases[] = {
        {"one page a side", 0, 0, 1, 1, 1, 1, 1, 1, 1},
        {"two-up portrait page: landscape sheet, two columns", 1, 1, 1, 1, 2, 2, 2, 2, 1},
        {"two-up landscape page: portrait sheet, two rows", 1, 1, 1, 2, 2, 1, 1, 1, 2},
        {"four-up landscape page keeps its orientation", 1, 2, 1, 2, 4, 2, 2, 2, 2},
        {"six-up portrait page turns", 1, 3, 1, 1, 6, 2, 2, 3, 2},
        {"nine-up", 1, 4, 1, 1, 9, 1, 1, 3, 3},
        {"sixteen-up landscape", 1, 5, 1, 2, 16, 2, 2, 4, 4},
        {"booklet the driver imposes", 0, 0, 3, 1, 2, 2, 2, 2, 1},
        {"the printer's own poster is not imposed", 1, 8, 1, 1, 1, 1, 1, 1, 1},
        {"a damaged N-up code places the page alone", 1, 12, 1, 1, 1, 1, 1, 1, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        OEMDEV& job = Job();
        job.bNup = c.bNup, job.nNup = c.nNup, job.nDuplex = c.nDuplex, job.nOrientation = c.orientation;
        const ImpositionRow& row = GetImpositionRow(P());
        EXPECT_EQ(row.nPages, c.pages);
        EXPECT_EQ(GetImposedOrientation(P()), c.sheet);
        EXPECT_EQ(GetPdlOrientation(P()), c.pdl);
        EXPECT_EQ(c.sheet == 1 ? row.nColumnsPortrait : row.nColumnsLandscape, c.columns);
        EXPECT_EQ(c.sheet == 1 ? row.nRowsPortrait : row.nRowsLandscape, c.rows);
    }
}

TEST_F(PlacementTest, FourEdgeBindingCodesFollowTheSheetsRotation) {
    struct Case { LONG fourEdges, orientation; BOOL swap; LONG code, mapped; };
    const Case kCases[] = {
        {1, 1, TRUE, 2, 0}, {1, 1, FALSE, 2, 1}, {1, 1, TRUE, 3, 1}, {1, 1, FALSE, 3, 0},
        {1, 1, TRUE, 4, 7}, {1, 1, FALSE, 4, 6}, {1, 1, TRUE, 5, 6}, {1, 1, FALSE, 5, 7},
        {1, 1, TRUE, 0, 0}, {1, 1, TRUE, 15, 15},
        {1, 2, TRUE, 0, 2}, {1, 2, FALSE, 0, 3}, {1, 2, TRUE, 1, 3}, {1, 2, FALSE, 1, 2},
        {1, 2, TRUE, 6, 5}, {1, 2, FALSE, 6, 4}, {1, 2, TRUE, 7, 4}, {1, 2, FALSE, 7, 5},
        {1, 2, TRUE, 2, 2}, {1, 2, TRUE, 17, 17},
        {0, 1, TRUE, 2, 2}, {0, 2, TRUE, 0, 0},   // two-edge models keep every code
    };
    for (const Case& c : kCases) {
        model_->BindingEdge = c.fourEdges;
        EXPECT_EQ(MapBindingEdge(c.orientation, c.swap, c.code), c.mapped)
            << "4Bind " << c.fourEdges << ", orientation " << c.orientation << ", swap " << c.swap << ", code " << c.code;
    }
}

TEST_F(PlacementTest, LongEdgeBindingIsJudgedFromThePagesOwnSettings) {
    BYTE params[520] = {};
    const SHORT a4 = 9;
    std::memcpy(params, &a4, sizeof a4);
    params[16] = 1;   // portrait
    struct Case { const char* what; BOOL only; BYTE binding; bool withParams; BOOL longEdge; };
    const Case kCases[] = {
        {"a long-edge code", FALSE, 0, true, TRUE},
        {"a short-edge code", FALSE, 4, true, FALSE},
        {"the flag alone answers no", TRUE, 0, true, FALSE},
        {"no page settings", FALSE, 0, false, FALSE},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        params[20] = c.binding;
        EXPECT_EQ(IsLongEdgeBindingFor(c.only, 1, c.withParams ? params : nullptr), c.longEdge);
    }
}

TEST_F(PlacementTest, DocumentPapersComeFromTheModelOrTheJob) {
    struct Case { const char* what; LONG id; SIZEL cx; BOOL found; SIZEL size; LONG margin; };
    const Case kCases[] = {
        {"a standard paper of the model", 9, {0, 0}, TRUE, {2100, 2970}, 42},
        {"an id the model lacks", 999, {0, 0}, FALSE, {0, 0}, 0},
        {"the user size takes the job's size and printable area", 256, {1000, 1500}, TRUE, {1000, 1500}, 42},
        // The model has no entry under a numbered id, so its page geometry carries no margins.
        {"a numbered custom size", 0x1001, {1200, 1800}, TRUE, {1200, 1800}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        if (c.cx.cx) {
            Job().nPaperSize = SHORT(c.id);
            Job().sizPaper = {SHORT(c.cx.cx), SHORT(c.cx.cy)};
        }
        SIZEL size{-1, -1};
        LONG margins[4] = {-1, -1, -1, -1};
        EXPECT_EQ(GetDocPaperMetrics(P(), c.id, &size, margins), c.found);
        EXPECT_EQ(size.cx, c.size.cx);
        EXPECT_EQ(size.cy, c.size.cy);
        for (LONG m : margins) EXPECT_EQ(m, c.margin);
    }
}

TEST_F(PlacementTest, TheZoomBaseIsTheOutputPapersReduction) {
    struct Case { const char* what; BYTE bNup, nNup; SHORT outPaper, docPaper; SIZE16 docSize; LONG base; };
    const Case kCases[] = {
        {"one page a side", 0, 0, 8, 9, {2100, 2970}, 100},
        {"the output means the original size", 1, 2, 357, 9, {2100, 2970}, 100},
        {"four-up on the same paper", 1, 2, 9, 9, {2100, 2970}, 100},
        {"two-up of A4 onto A3", 1, 1, 8, 9, {2100, 2970}, 143},
        {"a document without printable area keeps the page's size", 1, 2, 9, 256, {0, 0}, 100},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        OEMDEV& job = Job();
        job.bNup = c.bNup, job.nNup = c.nNup, job.nOutPaperSize = c.outPaper;
        job.nPaperSize = c.docPaper, job.sizPaper = c.docSize;
        const LONG base = GetZoomBase(P());
        EXPECT_EQ(base, c.base);
        if (c.base == 100) {
            EXPECT_EQ(XlZoomScale(100, base), 1000000);
        }
    }
}

TEST_F(PlacementTest, AFourUpPageIsScaledToAboutHalf) {
    OEMDEV& job = Job();
    job.bNup = 1, job.nNup = 2;
    ComputeCells(P());
    // Cells of (4,960 - 2 x 99) / 2 by (7,015 - 2 x 99) / 2; the width limits: 2,381 / 4,960 in whole hundredths
    // of a percent.
    EXPECT_EQ(P()->cxCell, 2381);
    EXPECT_EQ(P()->cyCell, 3408);
    EXPECT_EQ(P()->nCellScale[0], 480000);
    EXPECT_EQ(P()->nCellScale[1], 480000);
    EXPECT_EQ(P()->szScaledPage.cx, kPrintableWidthPx * 48 / 100);
    EXPECT_EQ(P()->ptCell[1].x, kOffsetPx + 2381);
    EXPECT_EQ(P()->ptCell[1].y, kOffsetPx);
    EXPECT_EQ(P()->ptCell[2].y, kOffsetPx + 3408);
    EXPECT_EQ(GetZoomBase(P()), 100);
}

TEST_F(PlacementTest, BindingShiftShrinksOnlyTheSideThatIsBound) {
    // Printable 2,016 x 2,886 (0.1 mm) on the A4 sheet.
    struct Case { const char* what; BYTE bBinding, mode, code; SHORT up, down; DWORD side; LONG scale; };
    const Case kCases[] = {
        {"10 mm on the left edge: width only", 1, 1, 15, 10, 0, 0, 950397},    // (1,916e6 + 1,008) / 2,016
        {"10 mm on the top edge: height only", 1, 1, 17, 10, 0, 0, 965350},    // (2,786e6 + 1,443) / 2,886
        {"a back side takes the back margin", 1, 1, 15, 10, 20, 1, 900794},    // (1,816e6 + 1,008) / 2,016
        {"an edge that shrinks nothing", 1, 1, 10, 10, 0, 0, 1000000},
        {"the shifting mode does not shrink", 1, 0, 15, 10, 0, 0, 1000000},
        {"binding off", 0, 1, 15, 10, 0, 0, 1000000},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        OEMDEV& job = Job();
        job.bBinding = c.bBinding, job.nBindingMode = c.mode, job.nBinding = c.code;
        job.nBindingUp = c.up, job.nBindingDown = c.down;
        Side(c.side);
        EXPECT_EQ(GetBindingShiftScale(P()), c.scale);
    }
    // A margin wider than the printable area leaves a sliver of the page, never a zero or mirrored scale.
    OEMDEV& job = Job();
    job.bBinding = 1, job.nBindingMode = 1, job.nBinding = 15, job.nBindingUp = 300;
    Side(0);
    const LONG sliver = GetBindingShiftScale(P());
    EXPECT_GT(sliver, 0);
    EXPECT_LT(sliver, 1000);
}

TEST_F(PlacementTest, BindingMarginsMoveThePageToTheBoundEdge) {
    // 10 mm at 600 dpi is 237 pixels, 20 mm 473.
    struct Case {
        const char* what;
        BYTE mode, code;
        SHORT up, down;
        DWORD side;
        LONG customPod;
        LONG dx, dy;
    };
    const Case kCases[] = {
        // The paper grows by the margin at the page's right or bottom: a page bound on its left or top moves
        // off that edge, one bound on its right or bottom stays. A back side is bound on the mirror edge.
        {"left edge, front", 0, 15, 10, 20, 0, 0, 237, 0},
        {"left edge, back side: bound on its right, it stays", 0, 15, 10, 20, 1, 0, 0, 0},
        {"left edge, back side, original sizes sent", 0, 15, 10, 20, 1, 1, 0, 0},
        {"right edge, front: the paper grows on that side", 0, 16, 10, 20, 0, 0, 0, 0},
        {"right edge, back side takes the back margin", 0, 16, 10, 20, 1, 0, 473, 0},
        {"right edge, back side, original sizes sent", 0, 16, 10, 20, 1, 1, 473, 0},
        {"top edge, front", 0, 17, 10, 20, 0, 0, 0, 237},
        {"top edge, back", 0, 17, 10, 20, 1, 0, 0, 0},
        {"four-edge code 2 on a portrait page is the left edge", 0, 2, 10, 20, 0, 0, 237, 0},
        {"code 0, back side, original sizes sent: no horizontal shift", 0, 0, 10, 20, 1, 1, 0, 0},
        // Shrinking mode: the shrunk page moves to the bound edge and is centred along it.
        {"shrunk, left edge, front", 1, 15, 10, 10, 0, 0, 237, (kPrintableHeightPx - 95 * kPrintableHeightPx / 100) / 2},
        {"shrunk, left edge, back", 1, 15, 10, 10, 1, 0, 0, (kPrintableHeightPx - 95 * kPrintableHeightPx / 100) / 2},
        {"shrunk, top edge, front", 1, 17, 10, 10, 0, 0, (kPrintableWidthPx - 96 * kPrintableWidthPx / 100) / 2, 237},
        {"shrunk, top edge, back", 1, 17, 10, 10, 1, 0, (kPrintableWidthPx - 96 * kPrintableWidthPx / 100) / 2, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        OEMDEV& job = Job();
        job.bBinding = 1, job.nBindingMode = c.mode, job.nBinding = c.code;
        job.nBindingUp = c.up, job.nBindingDown = c.down;
        model_->POD_OriginalSizeToCustomPDL = c.customPod;
        Side(c.side);
        LONG dx = -1, dy = -1;
        GetBindingMarginShift(P(), job, &dx, &dy);
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dy, c.dy);
    }
}

TEST_F(PlacementTest, CellsOfASheetShareTheFirstCellsBinding) {
    OEMDEV& job = Job();
    job.bNup = 1, job.nNup = 2;
    job.bBinding = 1, job.nBinding = 15, job.nBindingUp = 10;
    struct Case { LONG page; SHORT upNow; LONG x2; };
    const Case kCases[] = {
        {0, 10, 237},   // first cell: its own margin, remembered
        {1, 30, 237},   // the sheet's margin, not the changed one
        {3, 30, 237},
        {4, 30, 709},   // the next sheet remembers anew
        {5, 10, 709},
    };
    for (const Case& c : kCases) {
        job.nBindingUp = c.upNow;
        LONG x1 = -1, y1 = -1, x2 = -1, y2 = -1;
        GetPageShift(P(), c.page, &x1, &y1, &x2, &y2);
        EXPECT_EQ(x2, c.x2) << "page " << c.page;
        EXPECT_EQ(y2, 0) << "page " << c.page;
        EXPECT_EQ(job.nBindingUp, c.upNow) << "page " << c.page << ": the job's own margin is put back";
    }
}

TEST_F(PlacementTest, APlainPageStartsAtItsPrintableAreaUnscaled) {
    SendPagePlacement(P(), 0);
    // The page clip follows the scale; its forms are the subject of EveryPageScaleIsFollowedByThePageClip.
    const Bytes kPageClip = Hex(R"(
        E1 00 00 00 00 9A 12 A1 1A F8 42 C0 00 F8 53 68   // SetClipRectangle (0, 0, 4762, 6817)
        E1 00 00 00 00 9A 12 A1 1A F8 42 A1               // the same rectangle as a path,
        C0 00 F8 53 67)");                                //   intersected
    EXPECT_EQ(Take(), xl_test::Cat({Hex(R"(
        D3 63 00 63 00 F8 2A 75               // SetPageOrigin (99, 99)
        D5 00 00 80 3F 00 00 80 3F F8 2B 77   // SetPageScale (1.0, 1.0))"), kPageClip}));
    // The shrinking binding mode scales a second time, after the zoom.
    OEMDEV& job = Job();
    job.bBinding = 1, job.nBindingMode = 1, job.nBinding = 15, job.nBindingUp = 10;
    SendPagePlacement(P(), 0);
    const Bytes out = Take();
    ASSERT_GE(out.size(), 8u + 12u + 12u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), Hex("D3 50 01 0D 01 F8 2A 75"));   // (99 + 237, 99 + 170)
    EXPECT_EQ(Bytes(out.begin() + 20, out.begin() + 30), Hex("D5 38 4D 73 3F 38 4D 73 3F F8"));   // 0.950397

    // A model that sends original sizes works the origin out on the document's paper and keeps the job's
    // output paper.
    job.bBinding = 0, job.nBindingMode = 0;
    model_->POD_OriginalSizeToPDL = 1;
    job.nOutPaperSize = 8;
    job.sizOutPaper = {2970, 4200};
    SendPagePlacement(P(), 0);
    EXPECT_EQ(Take(), xl_test::Cat({Hex("D3 63 00 63 00 F8 2A 75  D5 00 00 80 3F 00 00 80 3F F8 2B 77"), kPageClip}));
    EXPECT_EQ(job.nOutPaperSize, 8);
    EXPECT_EQ(job.sizOutPaper.cy, 4200);
}

TEST_F(PlacementTest, APosterPageIsCentredOnItsSheet) {
    struct Case { const char* what; SHORT outPaper; };
    const Case kCases[] = {{"on its own paper", 357}, {"enlarged onto A3", 8}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Job().nOutPaperSize = c.outPaper;
        PageGeometry sheet{};
        CalcSheetLayout(&sheet, P()->pdmState, 1);
        LONG x = 0, y = 0, w = 0, h = 0;
        GetPosterPlacement(P(), &x, &y, &w, &h);
        EXPECT_LE(w, sheet.cxPrintablePx);
        EXPECT_LE(h, sheet.cyPrintablePx);
        EXPECT_GE(w, kPrintableWidthPx);
        EXPECT_NEAR(2 * x + w, sheet.cxPaperPx, 2);
        EXPECT_NEAR(2 * y + h, sheet.cyPaperPx, 2);
    }
}

namespace {

// A session with the page stream "P1" defined before the page starts.
const Bytes kSessionWithStream = Hex(R"(
    D1 58 02 58 02 F8 89 C0 00 F8 86 C0 02 F8 8F 41     // BeginSession
    C0 00 F8 88 C0 01 F8 82 48                          // OpenDataSource
    C8 C1 02 00 50 31 F8 8B 5B                          // BeginStream "P1"
    C2 12 00 00 00 F8 8C 5C FB 12                       // ReadStream, 18 bytes
    29 20 48 50 2D 50 43 4C 20 58 4C 3B 32 3B 31 3B 0A  //   ") HP-PCL XL;2;1;\n"
    85                                                  //   NewPath
    5D                                                  // EndStream
    C0 00 F8 28 C0 02 F8 25 C0 00 F8 34 43              // BeginPage A4 portrait)");
Bytes StreamJob(const Bytes& body) {
    return xl_test::Cat({xl_test::kEnvelope, kSessionWithStream, body, xl_test::kClose, xl_test::kUel});
}

}  // namespace

TEST_F(PlacementTest, APosterTileIsThePageEnlargedAndMovedWithTheRestPaintedWhite) {
    // 2 x 2 poster, column 1, row 0, page printable area 4,000 x 6,000: tiles of 2,000 x 3,000 page units.
    ASSERT_TRUE(DrawPosterTile(P(), 0, "P1", 2, 4000, 6000, 1, 0));
    const Bytes tile = Take();
    const Bytes golden = Hex(R"(
        61                                     // PushGS
        D5 00 00 00 40 00 00 00 40 F8 2B 77    // SetPageScale (2, 2)
        D3 30 F8 00 00 F8 2A 75                // SetPageOrigin (-2000, 0): one tile width to the left
        61 C8 C1 02 00 50 31 F8 8B 5E 60       // PushGS, ExecStream "P1", PopGS: the tile's scale and origin again
        C0 02 F8 03 6A                         // SetColorSpace RGB
        C8 C1 03 00 FF FF FF F8 0B 63          // SetBrushSource white
        C0 00 F8 2D 78  C0 00 F8 2D 7C         // transfer modes opaque
        C0 F0 F8 2C 7B                         // SetROP 0xF0
        C0 01 F8 46 6E                         // SetFillMode even-odd
        85                                     // NewPath
        C8 C1 03 00 FF FF FF F8 0B 79          // SetPenSource white
        E3 00 00 00 00 9F 0F 6F 17 F8 42 A1    // RectanglePath (0, 0, 3999, 5999): the whole page, in page units
        E3 D0 07 00 00 9F 0F B7 0B F8 42 A1    // RectanglePath (2000, 0, 3999, 2999): the tile, in page units
        86                                     // PaintPath: white between the two
        60                                     // PopGS)");
    EXPECT_EQ(tile, golden);
    const pclxl::Report ok = pclxl::check_job(StreamJob(tile));
    EXPECT_TRUE(ok.ok) << ok.text();
    // The same tile with a stream the session never defined is refused by the checker.
    Bytes twin = tile;
    twin[1 + 12 + 8 + 1 + 4] = 'Q';   // the name's first letter
    EXPECT_FALSE(pclxl::check_job(StreamJob(twin)).ok);
}

TEST_F(PlacementTest, ATileOutsideThePosterWritesNothing) {
    struct Case { const char* what; const char* stream; LONG t, column, row; };
    const Case kCases[] = {
        {"no stream", nullptr, 2, 0, 0},
        {"no tiles", "P1", 0, 0, 0},
        {"a column past the last", "P1", 2, 2, 0},
        {"a negative row", "P1", 3, 0, -1},
        {"a scale beyond 32 bits", "P1", 5000, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(DrawPosterTile(P(), 0, c.stream, c.t, 4000, 6000, c.column, c.row));
        EXPECT_TRUE(Take().empty());
    }
}

TEST_F(PlacementTest, APosterBorderIsDrawnOnlyWhenAsked) {
    Job().nColorMode = 1;
    DrawPageBorder(P(), 99, 99, 4762, 6817);
    EXPECT_TRUE(Take().empty());
    Job().nPosterMarginLine = 1;
    DrawPageBorder(P(), 99, 99, 4762, 6817);
    const Bytes border = Take();
    EXPECT_EQ(border, Hex(R"(
        61 69 74                               // PushGS, SetClipToPage, SetPageDefaultCTM
        D3 63 00 63 00 F8 2A 75                // SetPageOrigin (99, 99) on the sheet
        C0 01 F8 03 6A                         // SetColorSpace grey
        C0 00 F8 46 6E                         // SetFillMode non-zero
        C0 00 F8 09 79                         // SetPenSource black
        C0 00 F8 04 63                         // SetBrushSource none
        E3 00 00 00 00 99 12 A0 1A F8 42 A0    // Rectangle (0, 0, 4761, 6816)
        86 60                                  // PaintPath, PopGS)"));
    const pclxl::Report ok = pclxl::check_job(xl_test::Job(border));
    EXPECT_TRUE(ok.ok) << ok.text();
}

TEST(CellOrder, PagesFillTheCellsByThePageLayout) {
    struct Case { const char* what; LONG code, layout, sheet; std::vector<BYTE> cells; };
    const Case kCases[] = {
        {"two-up left to right", 1, 0, 2, {0, 1}},
        {"two-up right to left", 1, 3, 2, {1, 0}},
        {"two-up layout 1 is right to left too", 1, 1, 2, {1, 0}},
        {"four-up rows left to right", 2, 0, 1, {0, 1, 2, 3}},
        {"four-up rows from the right", 2, 6, 1, {1, 0, 3, 2}},
        {"four-up columns from the right", 2, 7, 1, {1, 3, 0, 2}},
        {"nine-up down the columns", 4, 5, 1, {0, 3, 6, 1, 4, 7, 2, 5, 8}},
        {"six-up on a portrait sheet: 2 x 3", 3, 5, 1, {0, 2, 4, 1, 3, 5}},
        {"six-up on a landscape sheet: 3 x 2", 3, 5, 2, {0, 3, 1, 4, 2, 5}},
        {"sixteen-up rows", 5, 0, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const BYTE* order = GetCellOrder(c.code, c.layout, c.sheet);
        EXPECT_EQ(std::vector<BYTE>(order, order + c.cells.size()), c.cells);
    }
}

namespace {

// Cell placement on the fixture's job; BeginPage is the job frame's, so the bytes start with the placement.
class CellTest : public PlacementTest {
protected:
    void SetUp() override {
        PlacementTest::SetUp();
        Job().bNup = 1;
    }
    void FixSheetOrientation(BYTE o) {
        XlSideValues v = LoadSideValues(P());
        v.wFirstOrientation = o;
        v.byOrientation = o;
        StoreSideValues(P(), v);
    }
    static bool Contains(const Bytes& out, const Bytes& part) {
        return std::search(out.begin(), out.end(), part.begin(), part.end()) != out.end();
    }
};

}  // namespace

TEST_F(CellTest, FourUpCellsOnALandscapeSheetWithWideMargins) {
    // The A4 entry with a pixel table (7,016 x 4,960 at 600 dpi) and 100-pixel margins.
    auto* a4 = const_cast<devmodel::PaperEntry*>(devmodel::FindPaperEntry(model_, 9));
    ASSERT_NE(a4, nullptr);
    const devmodel::PaperEntry saved = *a4;
    a4->bKeyed = 1;
    a4->keyed[0] = {600, 100, 100, 100, 100};
    a4->tableA.nCount = 1;
    a4->tableA.an[0][0] = 600, a4->tableA.an[0][1] = 4960, a4->tableA.an[0][2] = 7016;
    Job().nNup = 2;
    Job().nOrientation = 2;
    ComputeCells(P());
    *a4 = saved;
    EXPECT_EQ(P()->cxCell, 3408);
    EXPECT_EQ(P()->cyCell, 2380);
    EXPECT_EQ(P()->ptCell[0].x, 100);
    EXPECT_EQ(P()->ptCell[1].x, 3508);
    EXPECT_EQ(P()->ptCell[1].y, 100);
    EXPECT_EQ(P()->ptCell[2].y, 2480);
}

TEST_F(CellTest, SixUpOnAFixedPortraitSheetUsesTwoColumnsOfThree) {
    Job().nNup = 3;
    FixSheetOrientation(1);
    ComputeCells(P());
    EXPECT_EQ(P()->ptCell[1].x, P()->ptCell[0].x + P()->cxCell);
    EXPECT_EQ(P()->ptCell[2].x, P()->ptCell[0].x);
    EXPECT_EQ(P()->ptCell[2].y, P()->ptCell[0].y + P()->cyCell);
    EXPECT_EQ(P()->ptCell[5].y, P()->ptCell[0].y + 2 * P()->cyCell);
}

TEST_F(CellTest, APortraitPageTurnsOnTheLandscapeSheetOfSixUp) {
    Job().nNup = 3;
    FixSheetOrientation(2);
    ASSERT_TRUE(PlaceImposedPage(P(), 0));
    const Bytes out = Take();
    const LONG sy = P()->szScaledPage.cy;
    ASSERT_GT(sy, 0);
    const Bytes turn = xl_test::Cat({Hex("D3 00 00"), {BYTE(sy), BYTE(sy >> 8)}, Hex("F8 2A 75  C3 5A 00 F8 29 76")});
    EXPECT_TRUE(Contains(out, turn)) << "origin (0, sy), then a turn of 90 degrees";
    // The first cell opens the sheet: no reset of the page's coordinate system.
    EXPECT_EQ(out[0], 0xD3);
    EXPECT_EQ(P()->bPageOpen, 1);
    const pclxl::Report ok = pclxl::check_job(xl_test::Job(out));
    EXPECT_TRUE(ok.ok) << ok.text();
}

TEST_F(CellTest, PagesTurnInTheirCellsByTheirFamilyAndOrientation) {
    // Pages turned in their cell (two-up) and pages turned with the sheet (four-up) turn opposite ways; the
    // origin moves to the corner the turned page starts from.
    struct Case { const char* what; BYTE nup, page, sheet; bool turns, down; SHORT angle; };
    const Case kCases[] = {
        {"two-up portrait page on a landscape sheet", 1, 1, 2, true, true, 90},
        {"two-up landscape page on a portrait sheet", 1, 2, 1, true, false, -90},
        {"four-up portrait page on a landscape sheet", 2, 1, 2, true, false, -90},
        {"four-up landscape page on a portrait sheet", 2, 2, 1, true, true, 90},
        {"four-up page of the sheet's orientation", 2, 1, 1, false, false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Job().nNup = c.nup, Job().nOrientation = c.page;
        FixSheetOrientation(c.sheet);
        ASSERT_TRUE(PlaceImposedPage(P(), 1));
        const Bytes out = Take();
        const SHORT x = c.down ? 0 : SHORT(P()->szScaledPage.cx), y = c.down ? SHORT(P()->szScaledPage.cy) : 0;
        ASSERT_GT(P()->szScaledPage.cx, 0);
        const Bytes turn = xl_test::Cat({Hex("D3"), {BYTE(x), BYTE(x >> 8), BYTE(y), BYTE(y >> 8)}, Hex("F8 2A 75 C3"),
                                         {BYTE(c.angle), BYTE(c.angle >> 8)}, Hex("F8 29 76")});
        EXPECT_EQ(Contains(out, turn), c.turns);
        EXPECT_EQ(Contains(out, Hex("F8 29 76")), c.turns);
    }
}

TEST_F(CellTest, LaterCellsStartFromThePagesDefaultCoordinates) {
    Job().nNup = 2;
    ASSERT_TRUE(PlaceImposedPage(P(), 0));
    Take();
    ASSERT_TRUE(PlaceImposedPage(P(), 1));
    XlResetClip(P());
    const Bytes out = Take();
    // The cell, then the page clip its caller puts back: the cell's box, then its intersection with the
    // printable area.
    // Cells of 2,381 x 3,408 hold the page at 48 %: 2,285 x 3,272, centred by (48, 68).
    EXPECT_EQ(out, Hex(R"(
        74                                    // SetPageDefaultCTM
        D5 00 00 80 3F 00 00 80 3F F8 2B 77   // SetPageScale (1, 1)
        D3 E0 09 A7 00 F8 2A 75               // SetPageOrigin (99 + 2381 + 48, 99 + 68)
        D5 90 C2 F5 3E 90 C2 F5 3E F8 2B 77   // SetPageScale (0.48, 0.48; the writer rounds up): the cell
        D5 00 00 80 3F 00 00 80 3F F8 2B 77   // SetPageScale (1, 1): the zoom
        E1 00 00 00 00 9A 12 A1 1A F8 42      // BoundingBox (0, 0, 4762, 6817): the page's printable extent
        C0 00 F8 53 68                        // ClipRegion eInterior, SetClipRectangle
        E1 00 00 00 00 9A 12 A1 1A F8 42 A1   // RectanglePath of the same box
        C0 00 F8 53 67                        // ClipRegion eInterior, SetClipIntersect)"));
    const pclxl::Report ok = pclxl::check_job(xl_test::Job(out));
    EXPECT_TRUE(ok.ok) << ok.text();
}

TEST_F(CellTest, APageReversedAgainstItsSheetIsTurnedHalfWay) {
    Job().nNup = 2;
    model_->Rotate180 = 1;
    const Bytes half = Hex("C3 B4 00 F8 29 76");
    struct Case { LONG page; BYTE rotate; bool turned; };
    const Case kCases[] = {{0, 0, false}, {1, 1, true}, {2, 0, false}, {3, 0, false}, {4, 1, false}, {5, 0, true}};
    for (const Case& c : kCases) {
        Job().bRotate180 = c.rotate;
        ASSERT_TRUE(PlaceImposedPage(P(), c.page));
        EXPECT_EQ(Contains(Take(), half), c.turned) << "page " << c.page;
    }
}

TEST_F(CellTest, CellBordersFrameTheCellOrOnlyItsInnerEdges) {
    Job().nNup = 2;
    ASSERT_TRUE(PlaceImposedPage(P(), 0));
    Take();
    const SHORT cx = SHORT(P()->cxCell), cy = SHORT(P()->cyCell);
    auto xy = [](SHORT x, SHORT y) { return Bytes{BYTE(x), BYTE(x >> 8), BYTE(y), BYTE(y >> 8)}; };

    DrawCellBorders(P(), 1);
    const Bytes whole = Take();
    EXPECT_TRUE(Contains(whole, xl_test::Cat({Hex("E3"), xy(0, 0), xy(cx, cy), Hex("F8 42 A0")})));
    EXPECT_TRUE(pclxl::check_job(xl_test::Job(whole)).ok);

    Job().bPageBorder = 2;
    DrawCellBorders(P(), 1);
    const Bytes inner = Take();
    // The first cell of four: its right and bottom edges only.
    const Bytes edges = xl_test::Cat({Hex("85  D3"), xy(cx, 0), Hex("F8 4C 6B  D3"), xy(cx, cy), Hex("F8 45 9B  D3"),
                                      xy(0, cy), Hex("F8 4C 6B  D3"), xy(cx, cy), Hex("F8 45 9B  86")});
    EXPECT_TRUE(Contains(inner, edges));
    EXPECT_FALSE(Contains(inner, Hex("F8 42 A0")));
    const pclxl::Report ok = pclxl::check_job(xl_test::Job(inner));
    EXPECT_TRUE(ok.ok) << ok.text();
}

TEST_F(PlacementTest, ABookletThePrinterImposesIsCentredInItsHalfSheet) {
    model_->BookletPrint = 0;   // the printer imposes, on half sheets (A5 for this A4 job)
    OEMDEV& job = Job();
    job.nScale = 70;
    const LONG scaledW = kPrintableWidthPx * 70 / 100, scaledH = kPrintableHeightPx * 70 / 100;
    struct Case { const char* what; BYTE duplex, musen, scaleAuto; bool centred; };
    const Case kCases[] = {
        {"booklet", 3, 0, 0, true},
        {"perfect binding", 1, 1, 0, true},
        {"booklet fitted to the paper", 3, 0, 1, false},
        {"plain two-sided", 2, 0, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        job.nDuplex = c.duplex, job.bMusenToji = c.musen, job.bScaleAuto = c.scaleAuto;
        PageGeometry sheet{};
        CalcSheetLayout(&sheet, P()->pdmState, 1);
        LONG x = 0, y = 0;
        GetBookletCentring(P(), &x, &y);
        EXPECT_EQ(P()->szScaledPage.cx, scaledW);
        EXPECT_NEAR(2 * x + scaledW, sheet.cxPaperPx, 1);
        EXPECT_NEAR(2 * y + scaledH, sheet.cyPaperPx, 1);
        SendPagePlacement(P(), 0);
        const Bytes out = Take();
        const POINTS origin = c.centred ? POINTS{SHORT(x), SHORT(y)} : POINTS{SHORT(kOffsetPx), SHORT(kOffsetPx)};
        const Bytes want = xl_test::Cat({Hex("D3"), {BYTE(origin.x), BYTE(origin.x >> 8), BYTE(origin.y), BYTE(origin.y >> 8)},
                                         Hex("F8 2A 75")});
        ASSERT_GE(out.size(), want.size());
        EXPECT_EQ(Bytes(out.begin(), out.begin() + LONG(want.size())), want);
    }
}

TEST_F(PlacementTest, TheSheetLayoutIsThatOfTheOutputPaper) {
    struct Case {
        const char* what;
        SHORT outPaper, fullBleed;
        LONG orientation;
        PageGeometry want;
    };
    const Case kCases[] = {
        {"the document's own paper", 357, 0, 1, {2100, 2970, 2016, 2886, 4960, 7015, 4762, 6817, 99, 99}},
        {"A3 output", 8, 0, 1, {2970, 4200, 2886, 4116, 7015, 9921, 6817, 9723, 99, 99}},
        {"A3 output, landscape", 8, 0, 2, {4200, 2970, 4116, 2886, 9921, 7015, 9723, 6817, 99, 99}},
        {"borderless A3", 8, 1, 1, {2970, 4200, 2970, 4200, 7015, 9921, 7015, 9921, 0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Job().nOutPaperSize = c.outPaper;
        // An output paper comes with its size, by which the sheet's paper is found.
        Job().sizOutPaper = c.outPaper == 8 ? SIZE16{2970, 4200} : SIZE16{2100, 2970};
        Job().nFullBleed = c.fullBleed;
        PageGeometry g{};
        CalcSheetLayout(&g, P()->pdmState, c.orientation);
        const LONG* got = &g.cxPaper;
        const LONG* want = &c.want.cxPaper;
        for (int i = 0; i < 10; ++i) EXPECT_EQ(got[i], want[i]) << "field " << i;
    }
}

// The sheet's paper when the output paper is not a paper of its own: a document paper the output list does not
// know takes the description's default output paper, and a paper profile's output paper is found by its size.
TEST_F(PlacementTest, TheSheetPaperIsResolvedFromTheDefaultOutputOrTheProfile) {
    const DModeState saved = *P()->pdmState;
    struct Case {
        const char* what;
        SHORT paper, cx, cy;        // the document paper
        SHORT defaultOut;           // the description's default output paper, -1 none
        SHORT outPaper;
        SHORT profilePaper, pcx, pcy;
        LONG wantCx, wantCy;
    };
    const Case kCases[] = {
        {"Executive, not an output paper, takes the default output A4", 7, 1842, 2667, 9, 357, 0, 0, 0, 2100, 2970},
        {"A5, an output paper, stays itself", 11, 1480, 2100, 9, 357, 0, 0, 0, 1480, 2100},
        {"without a default output paper Executive stays itself", 7, 1842, 2667, -1, 357, 0, 0, 0, 1842, 2667},
        {"the profile's A3", 9, 2100, 2970, 357, 359, 8, 2970, 4200, 2970, 4200},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        *P()->pdmState = saved;
        devmodel::SetDefaultOutPaperForTest(c.defaultOut, 2100, 2970);
        OEMDEV& job = Job();
        job.nPaperSize = c.paper;
        job.sizPaper = {c.cx, c.cy};
        job.nOutPaperSize = c.outPaper;
        job.sizOutPaper = {c.cx, c.cy};
        job.InTrayPPFValue.nPPFIndex = c.profilePaper ? 1 : 0;
        job.InTrayPPFValue.nPPFPaper = c.profilePaper;
        job.sizPPFOutPaper = {c.pcx, c.pcy};
        PageGeometry g{};
        CalcSheetLayout(&g, P()->pdmState, 1);
        EXPECT_EQ(g.cxPaper, c.wantCx);
        EXPECT_EQ(g.cyPaper, c.wantCy);
        // The job's own output paper is left as it was.
        EXPECT_EQ(Job().nOutPaperSize, c.outPaper);
    }
    devmodel::SetDefaultOutPaperForTest(357, 2100, 2970);
    *P()->pdmState = saved;
}

// The page clip that follows a page's scale: the page itself when the page is fitted to a sheet of its own size,
// else the printable extent in page units, reduced where a zoom above the fit would carry drawing off the output
// sheet's printable area; a poster's tiles clip themselves. The clip is sent even when the one in force was
// already the page's, since the scale it was set under has just changed.
TEST_F(PlacementTest, EveryPageScaleIsFollowedByThePageClip) {
    // A4 on A3 fits at 141 %: past that the box is the page printable size times the smaller of the printable
    // ratios (6817 / 4762 and 9723 / 6817, in 1/10,000), divided by the zoom.
    const LONG m = std::min(6817L * 10000 / 4762, 9723L * 10000 / 6817);
    const LONG a3w200 = 4762 * m / 10000 * 10000 / 20000, a3h200 = 6817 * m / 10000 * 10000 / 20000;
    struct Case {
        const char* what;
        BYTE scaleAuto;
        SHORT scale, outPaper;   // 357: the document's own paper; 8: A3
        BYTE poster;             // nNup 7: the printer tiles the page as a 2 x 2 poster
        LONG w, h;               // the clip box; 0 x 0: SetClipToPage; -1: no clip
    };
    const Case kCases[] = {
        {"fitted to its own paper", 1, 100, 357, 0, 0, 0},
        {"fitted to A3", 1, 100, 8, 0, kPrintableWidthPx, kPrintableHeightPx},
        {"50 % on its own paper", 0, 50, 357, 0, kPrintableWidthPx, kPrintableHeightPx},
        {"100 % on its own paper", 0, 100, 357, 0, kPrintableWidthPx, kPrintableHeightPx},
        {"200 % on its own paper", 0, 200, 357, 0, kPrintableWidthPx, kPrintableHeightPx},
        {"50 % on A3", 0, 50, 8, 0, kPrintableWidthPx, kPrintableHeightPx},
        {"100 % on A3", 0, 100, 8, 0, kPrintableWidthPx, kPrintableHeightPx},
        {"200 % on A3", 0, 200, 8, 0, a3w200, a3h200},
        {"fitted poster", 1, 100, 357, 1, -1, -1},
        {"200 % poster", 0, 200, 8, 1, -1, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        OEMDEV& job = Job();
        job.bScaleAuto = c.scaleAuto;
        job.nScale = c.scale;
        job.nOutPaperSize = c.outPaper;
        job.sizOutPaper = c.outPaper == 8 ? SIZE16{2970, 4200} : SIZE16{2100, 2970};
        job.bNup = c.poster, job.nNup = c.poster ? 7 : 0;
        // A new page: the printer's clip is its default, which the cache takes for the page's.
        InvalidateStateCache(P());
        SendPagePlacement(P(), 0);
        const Bytes out = Take();
        const Bytes scaleOp = Hex("F8 2B 77");
        const auto at = std::search(out.begin(), out.end(), scaleOp.begin(), scaleOp.end());
        ASSERT_NE(at, out.end());
        const Bytes after(at + 3, out.end());
        if (c.w < 0) {
            EXPECT_EQ(after, Bytes{});
            continue;
        }
        if (c.w == 0) {
            EXPECT_EQ(after, Hex("69")) << "SetClipToPage";
            continue;
        }
        const BYTE w0 = BYTE(c.w), w1 = BYTE(c.w >> 8), h0 = BYTE(c.h), h1 = BYTE(c.h >> 8);
        const Bytes box = {0xE1, 0, 0, 0, 0, w0, w1, h0, h1, 0xF8, 0x42, 0xC0, 0x00, 0xF8, 0x53, 0x68};
        ASSERT_GE(after.size(), box.size());
        EXPECT_EQ(Bytes(after.begin(), after.begin() + box.size()), box) << "SetClipRectangle (0, 0, w, h)";
        EXPECT_EQ(after.back(), 0x67) << "then intersected with the printable area";
    }
}
