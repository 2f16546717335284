// The surface of a PDEV: band layout, the surface the engine receives, its hooks and banding, the
// work allocation, and the walk through the bands of a page.
#include <vector>

#include "core_fixture.h"
#include "drender/core/spool.h"

namespace {

using core_test::BarePdev;
using core_test::Dh;

// The page size, the order and the wanted number of bands go in, and the rest is expected. A
// stride is three bytes a pixel rounded up to a multiple of 4: 4761 pixels need 14283 bytes and
// get 14284.
struct LayoutCase {
    const char* what;
    LONG W, H, order, n;
    SIZEL size;
    LONG stride, bands;
    std::vector<POINTL> origins;
    LONG lastUsed;   // rows of the last band, or columns of the rightmost strip
};

}  // namespace

// Band heights round up, so the last band takes what is left: (6814 + 2) / 3 = 2272 rows, then
// 2270 in the third. The number made can differ from the number asked for: five bands on 2 rows
// are 1 row high, and two of them already cover the page.
TEST(BandLayout, CutsThePageIntoBandsOrStrips) {
    const LayoutCase kCases[] = {
        {"one band", 4760, 6814, 17, 1, {4760, 6814}, 14280, 1, {{0, 0}}, 6814},
        {"three bands", 4760, 6814, 17, 3, {4760, 2272}, 14280, 3, {{0, 0}, {0, 2272}, {0, 4544}}, 2270},
        {"odd width", 4761, 100, 17, 1, {4761, 100}, 14284, 1, {{0, 0}}, 100},
        {"strips left to right", 100, 50, 18, 2, {50, 50}, 152, 2, {{0, 0}, {50, 0}}, 50},
        {"strips right to left", 100, 50, 34, 2, {50, 50}, 152, 2, {{50, 0}, {0, 0}}, 50},
        // 2 strips of (303 + 1) / 2 bytes hold 50 pixels each: a third strip takes the last column.
        {"strips that do not divide the width", 101, 50, 18, 2, {50, 50}, 152, 3, {{0, 0}, {50, 0}, {100, 0}}, 1},
        {"more bands than rows", 10, 2, 17, 5, {10, 1}, 32, 2, {{0, 0}, {0, 1}}, 1},
        {"an empty page", 0, 0, 17, 1, {0, 0}, 0, 1, {{0, 0}}, 0},
    };
    for (const LayoutCase& c : kCases) {
        SCOPED_TRACE(c.what);
        BarePdev pdev;
        pdev.p->PageGeo[1].cxPrintablePx = c.W;
        pdev.p->PageGeo[1].cyPrintablePx = c.H;
        pdev.p->BandParams = BandParamsRec{1, 1, 4, 1, c.order, 0};
        SIZEL size{};
        LONG stride = 0;
        LayoutBands(pdev.p, c.n, &size, &stride);
        EXPECT_EQ(size.cx, c.size.cx);
        EXPECT_EQ(size.cy, c.size.cy);
        EXPECT_EQ(stride, c.stride);
        // Must hold before the loop, which indexes both the band table and the expected origins by
        // this count.
        ASSERT_EQ(pdev.p->nBands, c.bands);
        for (LONG i = 0; i < c.bands; ++i) {
            const BandEntry& e = pdev.p->Bands[i];
            EXPECT_EQ(e.x, c.origins[size_t(i)].x) << "band " << i;
            EXPECT_EQ(e.y, c.origins[size_t(i)].y) << "band " << i;
            EXPECT_EQ(e.lStride, c.stride);
            EXPECT_EQ(e.fl, 1u);
        }
        // Bit 0 of the order tells the two layouts apart: 17 is odd and gives bands, 18 and 34 are
        // even and give strips.
        const bool strips = (c.order & 1) == 0;
        // Only the rightmost strip can be narrower than the others. Order 34 lays strips from
        // right to left, so there it is entry 0 instead of the last entry.
        const BandEntry& last = strips ? pdev.p->Bands[c.order == 34 ? 0 : c.bands - 1] : pdev.p->Bands[c.bands - 1];
        EXPECT_EQ(strips ? last.cxUsed : last.cyUsed, c.lastUsed);
        // The division drops a remainder: a stride of 152 gives 50 pixels, and the 2 padding bytes
        // do not count.
        EXPECT_EQ(pdev.p->BandGeo.rcErase.right, c.stride / 3);
        EXPECT_EQ(pdev.p->BandGeo.cxPage, c.W);
    }
}

class SurfaceTest : public core_test::QueueTest {
protected:
    void SetUp() override {
        QueueTest::SetUp();
        DRVENABLEDATA ded{};
        hdev_ = EngHostCreateDevice(&ded);
    }
    // Tears down in the reverse order of creation: the PDEV, then the device it was completed
    // with, then the queue. The checks cover a test that stopped before either existed.
    void TearDown() override {
        if (pdev_) XlDrvDisablePDEV(Dh(pdev_));
        if (hdev_) EngHostDeleteDevice(hdev_);
        QueueTest::TearDown();
    }
    // Ties the PDEV and the device together in both directions: the device is given the PDEV, and
    // completing the PDEV stores the device handle in it. Tests call this before they enable a
    // surface.
    void Open() {
        DEVMODEW dm{};
        dm.dmSize = sizeof dm;
        dm.dmFields = DM_PAPERSIZE;
        dm.dmPaperSize = 9;   // A4: 4,762 x 6,817 printable pixels at 600 dpi
        pdev_ = Enable(&dm);
        ASSERT_NE(pdev_, nullptr);
        EngHostSetDevicePdev(hdev_, Dh(pdev_));
        XlDrvCompletePDEV(Dh(pdev_), hdev_);
        EXPECT_EQ(pdev_->hdev, hdev_);
    }
    XlPDEV* pdev_ = nullptr;
    HDEV hdev_ = nullptr;
};

TEST_F(SurfaceTest, OneBandCoversThePrintablePage) {
    Open();
    HSURF surf = XlDrvEnableSurface(Dh(pdev_));
    ASSERT_NE(surf, nullptr) << GetLastError();
    EXPECT_EQ(EngHostSurfaceHooks(surf), FLONG(0x225FB));
    EXPECT_FALSE(EngHostIsBandingSurface(surf));
    EXPECT_EQ(pdev_->bBanding, 0);
    SURFOBJ* so = EngLockSurface(surf);
    ASSERT_NE(so, nullptr);
    EXPECT_EQ(so->iType, STYPE_DEVICE);
    EXPECT_EQ(so->dhpdev, Dh(pdev_));
    EXPECT_EQ(so->sizlBitmap.cx, 4762);
    EXPECT_EQ(so->sizlBitmap.cy, 6817);
    EngUnlockSurface(so);
    EXPECT_EQ(pdev_->SurfInfo[0], 4762);
    EXPECT_EQ(pdev_->SurfInfo[2], 14288);   // 3 x 4762 = 14286, rounded up to 4
    EXPECT_EQ(pdev_->SurfInfo[3], 6817);
    EXPECT_EQ(pdev_->nSurfPixel, 2);
    // Gathering is limited by this value and not by the 65536 bytes recorded for the slot.
    EXPECT_EQ(pdev_->cbSpoolCap, 512u);
    EXPECT_EQ(pdev_->acbBuf[kSpoolSlot], 65536u);
    EXPECT_NE(pdev_->apBuf[kSpoolSlot], nullptr);
    EXPECT_EQ(pdev_->cbSpoolFill, 0u);

    XlDrvDisableSurface(Dh(pdev_));
    EXPECT_EQ(pdev_->hSurface, nullptr);
    EXPECT_EQ(pdev_->pWork, nullptr);
    EXPECT_EQ(pdev_->cbSpoolCap, 0u);
    XlDrvDisableSurface(Dh(pdev_));   // nothing left to free
    // Disabling the surface leaves the PDEV usable, so a new surface can be enabled on it.
    EXPECT_NE(XlDrvEnableSurface(Dh(pdev_)), nullptr);
}

TEST_F(SurfaceTest, BandsAreWalkedInTableOrder) {
    Open();
    // Equal minimum and maximum leave no choice in the number of bands, whatever the page size.
    pdev_->BandParams.nMinBands = pdev_->BandParams.nMaxBands = 3;
    HSURF surf = XlDrvEnableSurface(Dh(pdev_));
    ASSERT_NE(surf, nullptr);
    EXPECT_TRUE(EngHostIsBandingSurface(surf));
    EXPECT_EQ(pdev_->bBanding, 1);
    // The calls below find their PDEV through dhpdev, so a zeroed surface object with that one
    // field set is enough.
    SURFOBJ so{};
    so.dhpdev = Dh(pdev_);
    // No spooler job here: the page's bytes go to a sink that takes them.
    SetSpoolWriterForTest([](HANDLE, LPVOID, DWORD cb, LPDWORD done) -> BOOL { *done = cb; return TRUE; });
    ASSERT_TRUE(XlDrvStartDoc(&so, const_cast<LPWSTR>(u"Bands\nsecond line"), 7));
    // The document name is cut at the line break.
    EXPECT_EQ(std::u16string(pdev_->szDocName), u"Bands");
    EXPECT_EQ(pdev_->nJobId, 7);
    ASSERT_TRUE(XlDrvStartPage(&so));
    std::vector<POINTL> seen;
    POINTL ptl{};
    ASSERT_TRUE(XlDrvStartBanding(&so, &ptl));
    // The walk ends when the position comes back as (-1, -1). The guard stops a walk that never
    // ends, and the count of seen bands then fails the test.
    for (int guard = 0; guard < 10 && !(ptl.x == -1 && ptl.y == -1); ++guard) {
        seen.push_back(ptl);
        ASSERT_TRUE(XlDrvNextBand(&so, &ptl));
    }
    // 6,817 rows in three bands of (6817 + 2) / 3 = 2273.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].y, 2273);
    EXPECT_EQ(seen[2].y, 4546);
    EXPECT_EQ(pdev_->Bands[2].cyUsed, 6817 - 4546);
    // The page went out during the walk itself: the NextBand call after the last band completes
    // it.
    EXPECT_TRUE(pdev_->fJobState & JOB_PAGE_SENT);
    // Ending the document clears the job state and the document's page count, while the PDEV's own
    // count keeps the page.
    ASSERT_TRUE(XlDrvEndDoc(&so, 0));
    EXPECT_EQ(pdev_->fJobState, 0u);
    EXPECT_EQ(pdev_->nPagesDoc, 0);
    EXPECT_EQ(pdev_->nPagesPDEV, 1);
    SetSpoolWriterForTest(nullptr);
}

TEST_F(SurfaceTest, AnEngineBitmapIsMadeWhenTheSettingsAskForIt) {
    Open();
    // With this setting the surface is a 24-bit bitmap instead of a device surface, with the same
    // stride rounded up to 4.
    pdev_->Settings.nSurfaceKind = 1;
    HSURF surf = XlDrvEnableSurface(Dh(pdev_));
    ASSERT_NE(surf, nullptr);
    SURFOBJ* so = EngLockSurface(surf);
    ASSERT_NE(so, nullptr);
    EXPECT_EQ(so->iType, STYPE_BITMAP);
    EXPECT_EQ(so->iBitmapFormat, ULONG(BMF_24BPP));
    EXPECT_EQ(so->lDelta, 14288);
    EngUnlockSurface(so);
    // A pixel kind that allows no 24-bit surface makes none.
    XlDrvDisableSurface(Dh(pdev_));
    pdev_->Settings.nPixelKind = 1;
    // Cleared first, so the code read below can only come from this attempt.
    SetLastError(0);
    EXPECT_EQ(XlDrvEnableSurface(Dh(pdev_)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    // A failed enable must leave no work allocation behind on the PDEV.
    EXPECT_EQ(pdev_->pWork, nullptr);
}
