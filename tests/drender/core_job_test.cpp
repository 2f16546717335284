// A job through the DDI entries: bytes handed to the sink between page start and page end reach the
// queue's port at DrvSendPage, and an aborted job still ends cleanly.
#include <string>

#include "core_fixture.h"
#include "drender/core/spool.h"
#include "pxl_check.h"

namespace {

using core_test::Dh;

class JobTest : public core_test::QueueTest {
protected:
    void SetUp() override {
        QueueTest::SetUp();
        DRVENABLEDATA ded{};
        hdev_ = EngHostCreateDevice(&ded);
        pdev_ = Enable();
        ASSERT_NE(pdev_, nullptr);
        EngHostSetDevicePdev(hdev_, Dh(pdev_));
        XlDrvCompletePDEV(Dh(pdev_), hdev_);
        ASSERT_NE(XlDrvEnableSurface(Dh(pdev_)), nullptr);
        so_.dhpdev = Dh(pdev_);
    }
    void TearDown() override {
        if (pdev_) {
            XlDrvDisableSurface(Dh(pdev_));
            XlDrvDisablePDEV(Dh(pdev_));
        }
        if (hdev_) EngHostDeleteDevice(hdev_);
        PlatSetPortFault(nullptr, 0, 0, 0);
        QueueTest::TearDown();
    }
    DWORD StartJob() {
        DOC_INFO_1W di{const_cast<LPWSTR>(u"Job"), nullptr, const_cast<LPWSTR>(u"RAW")};
        const DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&di));
        EXPECT_NE(job, 0u);
        EXPECT_TRUE(XlDrvStartDoc(&so_, const_cast<LPWSTR>(u"Job"), job));
        return job;
    }
    XlPDEV* pdev_ = nullptr;
    HDEV hdev_ = nullptr;
    SURFOBJ so_{};
};

}  // namespace

TEST_F(JobTest, BytesOfAPageReachThePortWhenThePageIsSent) {
    StartJob();
    ASSERT_TRUE(XlDrvStartPage(&so_));
    EXPECT_EQ(pdev_->fJobState, DWORD(JOB_OPEN | JOB_PAGE_OPEN));
    ASSERT_TRUE(XlWriteBytes(pdev_, "BeginPage", 9));
    EXPECT_EQ(core_test::Slurp(state_.dir() + "/out.prn"), "");   // still in the spool buffer
    ASSERT_TRUE(XlDrvSendPage(&so_));
    EXPECT_EQ(pdev_->cbSpoolFill, 0u);
    EXPECT_TRUE(pdev_->fJobState & JOB_BYTES_SENT);
    EXPECT_TRUE(pdev_->fJobState & JOB_PAGE_SENT);
    EXPECT_FALSE(pdev_->fJobState & JOB_PAGE_OPEN);
    ASSERT_TRUE(XlWriteBytes(pdev_, "|End", 4));
    ASSERT_TRUE(XlDrvEndDoc(&so_, 0));
    ASSERT_TRUE(EndDocPrinter(printer_));
    // The page's bytes sit inside the job's frame: after the stream header, before CloseDataSource and
    // EndSession.
    const std::string out = core_test::Slurp(state_.dir() + "/out.prn");
    EXPECT_EQ(out.rfind(") HP-PCL XL;", 0), 0u) << out;
    ASSERT_NE(out.find("BeginPage"), std::string::npos);
    EXPECT_LT(out.find("BeginPage"), out.find("|End"));
    EXPECT_EQ(out.substr(out.size() - 2), "\x49\x42");
    EXPECT_EQ(pdev_->fJobState, 0u);
    EXPECT_EQ(pdev_->nPageInDoc, 0);
    EXPECT_EQ(pdev_->nPagesPDEV, 1);
}

TEST_F(JobTest, AFailedWriteAbortsTheJobAndTheDocumentStillEnds) {
    StartJob();
    ASSERT_TRUE(PlatSetPortFault(core_test::Widen(port_).c_str(), 0, 100, ERROR_NOT_READY));
    ASSERT_TRUE(XlDrvStartPage(&so_));
    EXPECT_FALSE(XlWriteBytes(pdev_, std::string(600, 'p').data(), 600));
    EXPECT_TRUE(pdev_->fJobState & JOB_ABORTED);
    EXPECT_FALSE(XlWriteBytes(pdev_, "more", 4));
    // The page could not be written: the engine is told so, while the application's abort ends cleanly.
    EXPECT_FALSE(XlDrvSendPage(&so_));
    EXPECT_TRUE(XlDrvEndDoc(&so_, ED_ABORTDOC));
    EXPECT_EQ(pdev_->fJobState, 0u);
    EXPECT_EQ(pdev_->nPagesDoc, 0);
    AbortPrinter(printer_);
    // The next document writes again.
    PlatSetPortFault(nullptr, 0, 0, 0);
    StartJob();
    EXPECT_TRUE(XlWriteBytes(pdev_, "again", 5));
}

TEST_F(JobTest, AFailedWriteIsReportedByEveryEntryThatWritesUntilTheDocumentEnds) {
    StartJob();
    ASSERT_TRUE(PlatSetPortFault(core_test::Widen(port_).c_str(), 0, 100, ERROR_NOT_READY));
    ASSERT_TRUE(XlDrvStartPage(&so_));
    EXPECT_FALSE(XlWriteBytes(pdev_, std::string(600, 'p').data(), 600));
    EXPECT_FALSE(XlDrvSendPage(&so_));
    EXPECT_FALSE(XlDrvEndDoc(&so_, 0));
    EXPECT_EQ(pdev_->fJobState, 0u);   // the document still ends
    AbortPrinter(printer_);
    PlatSetPortFault(nullptr, 0, 0, 0);
}

TEST_F(JobTest, ACancelledJobIsNotAFailure) {
    StartJob();
    pdev_->bCancelled = 1;
    ASSERT_TRUE(XlDrvStartPage(&so_));
    EXPECT_TRUE(XlDrvSendPage(&so_));
    EXPECT_TRUE(XlDrvEndDoc(&so_, 0));
    pdev_->bCancelled = 0;
    AbortPrinter(printer_);
}

namespace {
std::string g_wire;   // what the spooler received
}  // namespace

TEST_F(JobTest, EachDocumentOnAPdevWritesItsOwnHeaderAndEnd) {
    g_wire.clear();
    SetSpoolWriterForTest([](HANDLE, LPVOID pv, DWORD cb, LPDWORD done) -> BOOL {
        g_wire.append(static_cast<const char*>(pv), cb);
        *done = cb;
        return TRUE;
    });
    for (int doc = 0; doc < 2; ++doc) {
        StartJob();
        ASSERT_TRUE(XlDrvStartPage(&so_));
        ASSERT_TRUE(XlDrvSendPage(&so_));
        ASSERT_TRUE(XlDrvEndDoc(&so_, 0));
        ASSERT_TRUE(EndDocPrinter(printer_));
    }
    SetSpoolWriterForTest(nullptr);
    const size_t second = g_wire.find(") HP-PCL XL;", 1);
    ASSERT_NE(second, std::string::npos) << "one header for two documents";
    EXPECT_EQ(g_wire.substr(second - 2, 2), "\x49\x42");   // the first job ended before the second began
    EXPECT_EQ(g_wire.substr(g_wire.size() - 2), "\x49\x42");
}

// Pages the driver places several to a sheet share one BeginPage and one EndPage per sheet; a sheet left
// partly filled ends with the job.
TEST_F(JobTest, ImposedPagesShareTheirSheet) {
    // Orientation of the sheets: 0 portrait, 1 landscape (a portrait document two-up lies on its side).
    struct Case { const char* what; BYTE nup; int pages; size_t sheets; double orientation; };
    const Case kCases[] = {
        {"one page a sheet", 0, 3, 3, 0},
        {"two-up, five pages", 1, 5, 3, 1},
        {"four-up, four pages", 2, 4, 1, 0},
        {"four-up, five pages", 2, 5, 2, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        g_wire.clear();
        SetSpoolWriterForTest([](HANDLE, LPVOID pv, DWORD cb, LPDWORD done) -> BOOL {
            g_wire.append(static_cast<const char*>(pv), cb);
            *done = cb;
            return TRUE;
        });
        OEMDEV& job = JobOem(pdev_);
        job.bNup = c.nup ? 1 : 0;
        job.nNup = c.nup;
        StartJob();
        for (int i = 0; i < c.pages; ++i) {
            ASSERT_TRUE(XlDrvStartPage(&so_));
            ASSERT_TRUE(XlDrvSendPage(&so_));
        }
        ASSERT_TRUE(XlDrvEndDoc(&so_, 0));
        ASSERT_TRUE(EndDocPrinter(printer_));
        SetSpoolWriterForTest(nullptr);
        const pclxl::Report report = pclxl::check_job(reinterpret_cast<const uint8_t*>(g_wire.data()), g_wire.size());
        EXPECT_TRUE(report.ok) << report.text();
        size_t begins = 0, ends = 0;
        for (const pclxl::Operator& op : report.ops) {
            const std::string name = op.row ? op.row->name : "";
            begins += name == "BeginPage";
            if (name == "BeginPage") {
                EXPECT_EQ(op.num("Orientation", -1), c.orientation);
            }
            ends += name == "EndPage";
        }
        EXPECT_EQ(begins, c.sheets) << report.text();
        EXPECT_EQ(ends, c.sheets);
        EXPECT_EQ(pdev_->nCellCounter, 0);
    }
}

// Under its own imposition the job is laid out in its sheets' orientation from its header on and in its pages'
// own again after it: a second two-up document on the same PDEV lies on its side as the first did, and its
// upright pages are not turned in their cells.
TEST_F(JobTest, AJobTurnedToItsSheetsTurnsBackAtItsEnd) {
    OEMDEV& job = JobOem(pdev_);
    job.bNup = 1;
    job.nNup = 1;
    for (int doc = 0; doc < 2; ++doc) {
        SCOPED_TRACE("document " + std::to_string(doc + 1));
        g_wire.clear();
        SetSpoolWriterForTest([](HANDLE, LPVOID pv, DWORD cb, LPDWORD done) -> BOOL {
            g_wire.append(static_cast<const char*>(pv), cb);
            *done = cb;
            return TRUE;
        });
        StartJob();
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(XlDrvStartPage(&so_));
            EXPECT_EQ(job.nOrientation, 2) << "the job's orientation while it prints";
            ASSERT_TRUE(XlDrvSendPage(&so_));
        }
        ASSERT_TRUE(XlDrvEndDoc(&so_, 0));
        ASSERT_TRUE(EndDocPrinter(printer_));
        SetSpoolWriterForTest(nullptr);
        EXPECT_EQ(job.nOrientation, 1) << "the job's orientation after it";
        EXPECT_LT(pdev_->PageGeo[2].cxPaper, pdev_->PageGeo[2].cyPaper) << "the page geometry after the job";
        const pclxl::Report report = pclxl::check_job(reinterpret_cast<const uint8_t*>(g_wire.data()), g_wire.size());
        ASSERT_TRUE(report.ok) << report.text();
        size_t begins = 0, turns = 0;
        for (const pclxl::Operator& op : report.ops) {
            const std::string name = op.row ? op.row->name : "";
            if (name == "BeginPage") {
                ++begins;
                EXPECT_EQ(op.num("Orientation", -1), 1);
            }
            turns += name == "SetPageRotation";
        }
        EXPECT_EQ(begins, 1u);
        EXPECT_EQ(turns, 0u) << report.text();
    }
}
