// The page geometry of a borderless job on the sample model (whose full-bleed switch allows it): no
// margins, no physical offset, the printable area the whole paper, in either orientation.
#include "core_fixture.h"
#include "drender/core/page_geometry.h"

namespace {

class JobGeometryTest : public core_test::QueueTest {
protected:
    void TearDown() override {
        // The PDEV goes before the base fixture takes the queue down. The pointer is still null
        // when a test stops before or at a failed Enable().
        if (pdev_) XlDrvDisablePDEV(core_test::Dh(pdev_));
        QueueTest::TearDown();
    }
    XlPDEV* pdev_ = nullptr;
};

}  // namespace

TEST_F(JobGeometryTest, ABorderlessJobPrintsTheWholePaper) {
    pdev_ = Enable();
    ASSERT_NE(pdev_, nullptr);
    OEMDEV& oem = JobOem(pdev_);
    oem.nPaperSize = 9;
    oem.sizPaper = {2100, 2970};
    // A margin of 42 on either side leaves a bordered printable width of 2100 - 84 = 2016; a
    // borderless job must ignore these values.
    oem.rcMargin = {42, 42, 42, 42};
    struct Case { const char* what; SHORT fullBleed; LONG orientation; bool borderless; LONG cxPaper; };
    // Orientation 2 swaps the sides, so the paper width becomes the 2970 of the sheet's length.
    const Case kCases[] = {
        {"bordered portrait", 0, 1, false, 2100},
        {"borderless portrait", 1, 1, true, 2100},
        {"borderless landscape", 1, 2, true, 2970},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        oem.nFullBleed = c.fullBleed;
        EXPECT_EQ(IsBorderlessJob(oem) != FALSE, c.borderless);
        PageGeometry g{};
        BYTE extra[16];
        // The buffer starts as 0xAA, so a zero in its first byte shows that CalcPageGeometry wrote
        // it and not that it was zero before.
        std::memset(extra, 0xAA, sizeof extra);
        CalcPageGeometry(&g, extra, pdev_->pdmState, c.orientation);
        EXPECT_EQ(g.cxPaper, c.cxPaper);
        EXPECT_EQ(extra[0], 0);
        if (c.borderless) {
            EXPECT_EQ(g.xOffsetPx, 0);
            EXPECT_EQ(g.yOffsetPx, 0);
            EXPECT_EQ(g.cxPrintable, g.cxPaper);
            EXPECT_EQ(g.cyPrintable, g.cyPaper);
            EXPECT_EQ(g.cxPrintablePx, g.cxPaperPx);
            EXPECT_EQ(g.cyPrintablePx, g.cyPaperPx);
        } else {
            EXPECT_EQ(g.cxPrintable, 2100 - 84);
            EXPECT_GT(g.xOffsetPx, 0);
        }
    }
}
