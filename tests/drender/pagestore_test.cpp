// The page store and the replay of recorded jobs: store chunks and files, segments, and the sheets that a
// recorded job prints as booklets, posters and plain pages, judged on the PCL XL checker's trace.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "drender/core/nup_cells.h"
#include "drender/core/side_values.h"
#include "drender/core/spool.h"
#include "drender/core/xl_encoder.h"
#include "drender/devmodel/model_state.h"
#include "drender/pagestore/blank_ratio.h"
#include "drender/pagestore/page_segment.h"
#include "drender/pagestore/page_store.h"
#include "drender/pagestore/recording.h"
#include "drender/pagestore/replay.h"
#include "drender/vector/drawn_area.h"
#include "plat/files.h"
#include "pxl_check.h"

namespace {

std::string Utf8(const WCHAR* w) {
    std::string s;
    for (; *w; ++w) s.push_back(char(*w));
    return s;
}
bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A temporary folder of the test's own, so that store files of other jobs are never seen.
class StoreTest : public testsupport::StateTest {
protected:
    void SetUp() override {
        const char* old = std::getenv("TMPDIR");
        oldTmp_ = old ? old : "";
        hadTmp_ = old != nullptr;
        tmp_ = state_.dir() + "/tmp";
        mkdir(tmp_.c_str(), 0700);
        setenv("TMPDIR", tmp_.c_str(), 1);
    }
    void TearDown() override {
        if (hadTmp_) setenv("TMPDIR", oldTmp_.c_str(), 1);
        else unsetenv("TMPDIR");
    }
    std::string tmp_, oldTmp_;
    bool hadTmp_ = false;
};

}  // namespace

TEST_F(StoreTest, MemoryStoresGrowByWholeChunksAndReadWhatWasWritten) {
    PageStore* s = PageStoreCreate(1, kPageStoreMemory);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->nChunks, 1);
    EXPECT_EQ(s->cbCapacity, 65536u);
    std::vector<BYTE> big(70000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = BYTE(i * 7);
    ASSERT_TRUE(PageStoreWrite(s, 0, big.data(), DWORD(big.size())));
    EXPECT_EQ(s->nChunks, 2);
    EXPECT_EQ(s->cbCapacity, 131072u);
    EXPECT_EQ(s->cbLength, 70000u);

    // Ten bytes across the chunk boundary land on both sides of it.
    const BYTE ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(PageStoreWrite(s, 65530, ten, 10));
    BYTE back[100] = {};
    DWORD read = 0;
    ASSERT_TRUE(PageStoreRead(s, 65530, back, 10, &read));
    EXPECT_EQ(read, 10u);
    EXPECT_EQ(std::memcmp(back, ten, 10), 0);
    EXPECT_EQ(s->ppChunks[0][65535], 6);
    EXPECT_EQ(s->ppChunks[1][0], 7);

    struct Case { DWORD offset, count; BOOL ok; DWORD read; };
    const Case kReads[] = {{70000 - 10, 100, TRUE, 10}, {70000, 100, FALSE, 0}, {0, 0, FALSE, 0}};
    for (const Case& c : kReads) {
        SCOPED_TRACE(c.offset);
        read = 0;
        EXPECT_EQ(PageStoreRead(s, c.offset, back, c.count, &read), c.ok);
        EXPECT_EQ(read, c.read);
    }
    EXPECT_EQ(std::memcmp(back, big.data() + 70000 - 10, 10), 0);

    // Offsets are 32 bits: a write that would pass 4 GB fails and changes nothing.
    EXPECT_FALSE(PageStoreWrite(s, 0xFFFFFFF0u, big.data(), 100));
    EXPECT_EQ(s->cbLength, 70000u);
    EXPECT_EQ(s->nChunks, 2);

    // With keep the chunks stay for the next page; without it they go.
    PageStoreReset(s, TRUE);
    EXPECT_EQ(s->cbLength, 0u);
    EXPECT_EQ(s->nChunks, 2);
    PageStoreReset(s, FALSE);
    EXPECT_EQ(s->nChunks, 0);
    EXPECT_EQ(+s->ppChunks, nullptr);   // a copy: the field is packed
    GlobalFree(s);
}

TEST_F(StoreTest, FileStoresArePrivateNewFilesThatGoWhenReleased) {
    // Names no other user can take beforehand: a folder and a file named at random, new for each store.
    WCHAR one[MAX_PATH], two[MAX_PATH];
    ASSERT_TRUE(MakePageStoreFileName(one));
    ASSERT_TRUE(MakePageStoreFileName(two));
    const std::string a = Utf8(one), b = Utf8(two);
    ASSERT_EQ(a.rfind(tmp_ + "/VARNEL_X.", 0), 0u) << a;
    EXPECT_NE(a, b);
    EXPECT_NE(a.substr(0, a.find_last_of("/\\")), b.substr(0, b.find_last_of("/\\"))) << "a folder of its own";

    PageStore* s = PageStoreCreate(0x7F00ABCD, kPageStoreFile);
    ASSERT_NE(s, nullptr);
    std::string path = Utf8(s->szFileName);
    for (char& c : path)
        if (c == '\\') c = '/';
    const std::string folder = path.substr(0, path.rfind('/'));
    EXPECT_EQ(folder.rfind(tmp_ + "/VARNEL_X.", 0), 0u) << path;
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "readable by its owner only";
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "its folder, too";

    ASSERT_TRUE(PageStoreWrite(s, 0, "header", 6));
    ASSERT_TRUE(PageStoreWrite(s, 6, "+page", 5));
    char back[16] = {};
    DWORD read = 0;
    ASSERT_TRUE(PageStoreRead(s, 0, back, sizeof back, &read));
    EXPECT_EQ(std::string(back, read), "header+page");

    PageStoreReset(s, TRUE);
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_TRUE(PageStoreWrite(s, 0, "again", 5)) << "a kept store stays open";
    PageStoreRelease(s);
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(Exists(folder)) << "the folder goes with it";

    // The names the job's id once gave, held by another user's files, block nothing.
    for (DWORD k = 0; k < 300; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "/tq%06x.tmp", unsigned(0x42 + k));
        std::ofstream(tmp_ + name) << "someone else's";
    }
    s = PageStoreCreate(0x42, kPageStoreFile);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(core_test::Slurp(tmp_ + "/tq000042.tmp"), "someone else's");
    PageStoreRelease(s);

    // A store whose job was killed holds the job's header and pages: it goes when the next store is made, and the
    // stores of jobs still at work (in another process or in this one) stay.
    const auto store_in_child = [](bool live, pid_t* pid) {
        int out[2], hold[2];
        if (pipe(out) != 0 || pipe(hold) != 0) return std::string();
        *pid = fork();
        if (*pid == 0) {
            PageStore* st = PageStoreCreate(7, kPageStoreFile);
            if (!st || !PageStoreWrite(st, 0, "@PJL SET USERNAME=x", 19)) _exit(1);
            std::string name = Utf8(st->szFileName);
            std::replace(name.begin(), name.end(), '\\', '/');
            if (write(out[1], name.data(), name.size()) != ssize_t(name.size())) _exit(1);
            close(out[1]);
            char c;
            if (live) (void)!::read(hold[0], &c, 1);   // until the test lets it go
            _exit(0);                                 // killed: nothing released
        }
        close(out[1]);
        close(hold[0]);
        std::string name;
        char buf[512];
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) name.append(buf, size_t(n));
        close(out[0]);
        if (!live) {
            waitpid(*pid, nullptr, 0);
            close(hold[1]);
        }
        return name;
    };
    pid_t killedJob = 0, liveJob = 0;
    // The live job first: a job's new store sweeps those already left.
    const std::string held = store_in_child(true, &liveJob);
    struct Reap {
        pid_t pid;
        ~Reap() {
            if (pid > 0 && kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
        }
    } reap{liveJob};
    const std::string left = store_in_child(false, &killedJob);
    ASSERT_TRUE(Exists(left) && Exists(held)) << left << " " << held;
    PageStore* mine = PageStoreCreate(8, kPageStoreFile);
    ASSERT_NE(mine, nullptr);
    PageStore* next = PageStoreCreate(9, kPageStoreFile);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(Exists(left));
    EXPECT_FALSE(Exists(left.substr(0, left.rfind('/')))) << "its folder too";
    EXPECT_TRUE(Exists(held));
    std::string minePath = Utf8(mine->szFileName);
    std::replace(minePath.begin(), minePath.end(), '\\', '/');
    EXPECT_TRUE(Exists(minePath));
    PageStoreRelease(next);
    PageStoreRelease(mine);

    // No temporary folder to make the store in: no store.
    setenv("TMPDIR", (tmp_ + "/missing").c_str(), 1);
    EXPECT_EQ(PageStoreCreate(1, kPageStoreFile), nullptr);
}

TEST_F(StoreTest, AppendingASegmentCopiesItsBytesBeforeTheListGrows) {
    PageStore* page = PageStoreCreate(1, kPageStoreMemory);
    PageStore* job = PageStoreCreate(1, kPageStoreFile);
    ASSERT_TRUE(page && job);
    ASSERT_TRUE(PageStoreWrite(job, 0, "HDR", 3));
    ASSERT_TRUE(PageStoreWrite(page, 0, "page one", 8));
    PageSegment seg;
    PageParams params{};
    params.nPaperSize = 9;
    PageSegmentInit(&seg, 1, page, &params);
    EXPECT_EQ(seg.nLength, 8);
    PageSegment* list = PageSegmentAppend(nullptr, 0, &seg, job, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0].pStore, job);
    EXPECT_EQ(list[0].nStart, 3);
    EXPECT_EQ(list[0].nPage, 1u);
    EXPECT_EQ(list[0].params.nPaperSize, 9);

    PageStoreReset(page, TRUE);
    ASSERT_TRUE(PageStoreWrite(page, 0, "two", 3));
    PageSegmentInit(&seg, 2, page, &params);
    list = PageSegmentAppend(list, 1, &seg, job, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[1].nStart, 11) << "the job store's length before the copy";
    EXPECT_EQ(list[1].nLength, 3);
    char back[16] = {};
    DWORD read = 0;
    ASSERT_TRUE(PageStoreRead(job, 0, back, sizeof back, &read));
    EXPECT_EQ(std::string(back, read), "HDRpage onetwo");

    // A job store the segment's signed start could not address fails the copy instead of wrapping.
    PageStore* full = PageStoreCreate(1, kPageStoreMemory);
    ASSERT_NE(full, nullptr);
    full->cbLength = 0x7FFFFFFEu;   // three more bytes would pass 2 GB
    EXPECT_EQ(PageSegmentAppend(list, 2, &seg, full, 3), nullptr);
    full->cbLength = 0;
    PageStoreRelease(full);

    // Bad lists give nothing and leave the list alone.
    EXPECT_EQ(PageSegmentAppend(nullptr, 1, &seg, nullptr, 3), nullptr);
    EXPECT_EQ(PageSegmentAppend(list, 0, &seg, nullptr, 3), nullptr);
    EXPECT_EQ(PageSegmentAppend(list, 2, nullptr, nullptr, 3), nullptr);
    GlobalFree(list);
    PageStoreRelease(page);
    PageStoreRelease(job);
}

TEST(BookletOrder, SheetsWorkInwardFromBothEnds) {
    struct Case { LONG order; std::vector<LONG> want; };
    const Case kCases[] = {
        {1, {8, 1, 2, 7, 6, 3, 4, 5}}, {0, {8, 1, 2, 7, 6, 3, 4, 5}}, {3, {8, 1, 2, 7, 6, 3, 4, 5}},
        {2, {1, 8, 7, 2, 3, 6, 5, 4}}, {4, {1, 8, 7, 2, 3, 6, 5, 4}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.order);
        PageSegment pages[8] = {};
        for (LONG i = 0; i < 8; ++i) pages[i].nKind = i + 1;
        ASSERT_TRUE(OrderBookletPages(pages, 8, 0, c.order));
        std::vector<LONG> got;
        for (const PageSegment& p : pages) got.push_back(p.nKind);
        EXPECT_EQ(got, c.want);
    }
}

namespace {

std::string g_spool;
BOOL Keep(HANDLE, LPVOID pv, DWORD cb, LPDWORD done) {
    g_spool.append(static_cast<const char*>(pv), cb);
    *done = cb;
    return TRUE;
}

// One sheet side as the trace shows it: the pages drawn on it (each page marks itself with a pen width of its
// number), its tray and its copies.
struct Side {
    std::vector<int> pages;
    int source = -1;
    int copies = 0;
};

// A queue of the built driver, an enabled PDEV and a surface; each page draws its own number.
class RecordedJobTest : public core_test::QueueTest {
protected:
    void SetUp() override {
        QueueTest::SetUp();
        tmp_ = state_.dir() + "/tmp";
        mkdir(tmp_.c_str(), 0700);
        const char* old = std::getenv("TMPDIR");
        hadTmp_ = old != nullptr;
        oldTmp_ = old ? old : "";
        setenv("TMPDIR", tmp_.c_str(), 1);
        DRVENABLEDATA ded{};
        hdev_ = EngHostCreateDevice(&ded);
        pdev_ = Enable();
        ASSERT_NE(pdev_, nullptr);
        EngHostSetDevicePdev(hdev_, core_test::Dh(pdev_));
        XlDrvCompletePDEV(core_test::Dh(pdev_), hdev_);
        ASSERT_NE(XlDrvEnableSurface(core_test::Dh(pdev_)), nullptr);
        so_.dhpdev = core_test::Dh(pdev_);
        g_spool.clear();
        SetSpoolWriterForTest(Keep);
        // The sample printer spools through the engine's metafile, which turns drawn-area collection off.
        std::memset(JobDevOption(pdev_) + kDevOptionEmfSpoolWord, 0, sizeof(WORD));
    }
    void TearDown() override {
        SetSpoolWriterForTest(nullptr);
        if (pdev_) {
            XlDrvDisableSurface(core_test::Dh(pdev_));
            XlDrvDisablePDEV(core_test::Dh(pdev_));
        }
        if (hdev_) EngHostDeleteDevice(hdev_);
        if (hadTmp_) setenv("TMPDIR", oldTmp_.c_str(), 1);
        else unsetenv("TMPDIR");
        QueueTest::TearDown();
    }
    OEMDEV& Job() { return JobOem(pdev_); }
    static void Mark(XlPDEV* pdev, int page) {
        XlSeq(pdev).UInt16(WORD(page)).Attr(xl::Attr::PenWidth).Op(xl::Op::SetPenWidth);
        pdev->fPageMarks |= 1;
    }
    // Starts the document, prints `pages` pages (before(k) runs ahead of page k's start, draw(k) on it),
    // and returns what DrvEndDoc answered; beforeEnd runs just ahead of DrvEndDoc.
    BOOL Print(int pages, const std::function<void(int)>& before = {}, const std::function<void(int)>& draw = {},
               const std::function<void()>& beforeEnd = {}) {
        DOC_INFO_1W di{const_cast<LPWSTR>(u"Job"), nullptr, const_cast<LPWSTR>(u"RAW")};
        const DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&di));
        EXPECT_TRUE(XlDrvStartDoc(&so_, const_cast<LPWSTR>(u"Job"), job));
        for (int k = 1; k <= pages; ++k) {
            if (before) before(k);
            EXPECT_TRUE(XlDrvStartPage(&so_));
            if (draw) draw(k);
            else Mark(pdev_, k);
            XlDrvSendPage(&so_);
        }
        if (beforeEnd) beforeEnd();
        const BOOL ended = XlDrvEndDoc(&so_, 0);
        EndDocPrinter(printer_);
        return ended;
    }
    pclxl::Report Check() {
        return pclxl::check_job(reinterpret_cast<const uint8_t*>(g_spool.data()), g_spool.size());
    }
    std::vector<Side> Sides() {
        const pclxl::Report report = Check();
        EXPECT_TRUE(report.ok) << report.text();
        std::vector<Side> sides;
        for (const pclxl::Operator& op : report.ops) {
            const std::string name = op.row ? op.row->name : "";
            if (name == "BeginPage") {
                sides.emplace_back();
                sides.back().source = int(op.num("MediaSource", -1));
            } else if (name == "SetPenWidth" && !sides.empty()) {
                sides.back().pages.push_back(int(op.num("PenWidth")));
            } else if (name == "EndPage" && !sides.empty()) {
                sides.back().copies = int(op.num("PageCopies"));
            }
        }
        return sides;
    }
    static std::vector<std::vector<int>> PagesOf(const std::vector<Side>& sides) {
        std::vector<std::vector<int>> out;
        for (const Side& s : sides) out.push_back(s.pages);
        return out;
    }
    size_t Count(const char* op) {
        size_t n = 0;
        for (const pclxl::Operator& o : Check().ops) n += o.row && std::string(o.row->name) == op;
        return n;
    }
    XlPDEV* pdev_ = nullptr;
    HDEV hdev_ = nullptr;
    SURFOBJ so_{};
    std::string tmp_, oldTmp_;
    bool hadTmp_ = false;
};

using Sheets = std::vector<std::vector<int>>;

}  // namespace

TEST_F(RecordedJobTest, BookletsPrintTheirPagesInSheetOrderWithBlankFillers) {
    struct Case { BYTE order; Sheets want; };
    // Four sides of two cells: [8, 1] [2, 7] [6, 3] [4, 5], the pages 6 to 8 blank fillers.
    const Case kCases[] = {{1, {{1}, {2}, {3}, {4, 5}}}, {2, {{1}, {2}, {3}, {5, 4}}}, {4, {{1}, {2}, {3}, {5, 4}}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.order));
        g_spool.clear();
        Job().nDuplex = 3;
        Job().nBookletOrder = c.order;
        EXPECT_TRUE(Print(5));
        EXPECT_EQ(PagesOf(Sides()), c.want);
        EXPECT_EQ(pdev_->pJobStore, nullptr);
        EXPECT_EQ(pdev_->bRecording, 0);
    }
}

TEST_F(RecordedJobTest, ABookletRunThatWouldStartOnABackSideGetsAnEmptySideFirst) {
    // A two-sided page, then four booklet pages: the booklet starts on a sheet of its own.
    Job().bStopBlankPaper = 1;   // records the job from its first page
    const auto before = [&](int k) { Job().nDuplex = k == 1 ? 2 : 3; };
    EXPECT_TRUE(Print(5, before));
    EXPECT_EQ(PagesOf(Sides()), (Sheets{{1}, {}, {5, 2}, {3, 4}}));
}

TEST_F(RecordedJobTest, CoversTakeTheirPagesAndTray) {
    // The sample printer makes covers itself; this test lets the driver make them.
    auto* model = const_cast<devmodel::UiDeviceModel*>(devmodel::DeviceModel());
    const LONG front = model->FCoverPrint, back = model->BCoverPrint;
    model->FCoverPrint = model->BCoverPrint = 1;
    Job().nDuplex = 3;
    Job().bFrontCover = 1;
    Job().nFrontCoverMode = 2;
    Job().bBackCover = 1;
    Job().nBackCoverMode = 2;
    Job().nFrontCoverTray = 4;     // the bypass tray
    Job().nDefaultSource = 257;    // tray 1
    EXPECT_TRUE(Print(6));
    const std::vector<Side> sides = Sides();
    // The cover sheet holds the first and the last page, the body the four between.
    EXPECT_EQ(PagesOf(sides), (Sheets{{6, 1}, {}, {5, 2}, {3, 4}}));
    // A tray is named when it changes: the cover's at the start, the body's after the cover sheet (the sample
    // printer's command table names no tray of its own, so both go out as automatic selection).
    std::vector<int> named;
    for (const Side& s : sides) named.push_back(s.source != -1);
    EXPECT_EQ(named, (std::vector<int>{1, 0, 1, 0}));
    model->FCoverPrint = front;
    model->BCoverPrint = back;
}

TEST_F(RecordedJobTest, OutsideBookletsEveryPageIsPrintedCoversIncluded) {
    Job().bStopBlankPaper = 1;
    Job().bFrontCover = 1;
    Job().nFrontCoverMode = 3;
    Job().bBackCover = 1;
    Job().nBackCoverMode = 2;
    EXPECT_TRUE(Print(4));
    EXPECT_EQ(PagesOf(Sides()), (Sheets{{1}, {2}, {3}, {4}}));
}

TEST_F(RecordedJobTest, APosterPageRunsItsStreamOnEverySheet) {
    Job().bNup = 1;
    Job().nNup = 8;   // 3 x 3
    EXPECT_TRUE(Print(1));
    const pclxl::Report report = Check();
    ASSERT_TRUE(report.ok) << report.text();
    EXPECT_EQ(Count("BeginPage"), 9u);
    EXPECT_EQ(Count("EndPage"), 9u);
    EXPECT_EQ(Count("BeginStream"), 1u);
    EXPECT_EQ(Count("ExecStream"), 9u);
    EXPECT_EQ(Count("RemoveStream"), 1u);
    const std::string text = report.text();
    EXPECT_NE(text.find("StreamName=\"P1\""), std::string::npos) << text.substr(0, 3000);
    // The stream is removed after its last use, inside the last sheet (a printer takes it in a page only).
    EXPECT_LT(text.rfind("ExecStream"), text.find("RemoveStream"));
    EXPECT_LT(text.find("RemoveStream"), text.rfind("EndPage"));
}

TEST_F(RecordedJobTest, APageWithoutMarksIsDroppedWhenBlankPagesAreStopped) {
    Job().bStopBlankPaper = 1;
    Job().nDuplex = 2;
    const auto draw = [&](int k) {
        if (k != 2) Mark(pdev_, k);
    };
    size_t recorded = 0;
    DWORD sides = 0;
    EXPECT_TRUE(Print(3, {}, draw, [&] {
        recorded = size_t(PageSegments(pdev_).n);
        sides = LoadSideValues(pdev_).nSheetSide;
    }));
    EXPECT_EQ(recorded, 2u);
    EXPECT_EQ(sides, 2u) << "the dropped page takes no side";
    EXPECT_EQ(PagesOf(Sides()), (Sheets{{1}, {3}}));
}

TEST_F(RecordedJobTest, ACollatingApplicationGetsOneCopyASheet) {
    struct Case { short collate, appCopies; WORD nCopies; int copies; };
    const Case kCases[] = {{1, 3, 3, 1}, {0, 3, 3, 3}, {1, 1, 2, 2}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.collate);
        g_spool.clear();
        Job().bStopBlankPaper = 1;
        Job().bCollate = 0;
        Job().nCopies = c.nCopies;
        pdev_->pdmState->dm.dm.dmCollate = c.collate;
        pdev_->pdmState->dm.dm.dmCopies = c.appCopies;
        EXPECT_TRUE(Print(2));
        for (const Side& s : Sides()) EXPECT_EQ(s.copies, c.copies);
    }
}

TEST_F(RecordedJobTest, AFormIsMadeOfTheFirstPageOnly) {
    ASSERT_EQ(devmodel::DeviceModel()->Overlay_DlgType, 2);
    Job().nOverlay_Switch_op = 1;
    LONG recorded = 0;
    EXPECT_TRUE(Print(3, {}, {}, [&] { recorded = PageSegments(pdev_).n; }));
    EXPECT_EQ(recorded, 1);
    EXPECT_EQ(Count("BeginPage"), 0u) << "a form is not printed";
}

TEST_F(RecordedJobTest, ARecordingThatCannotBeReadBackOrKeptFailsTheJob) {
    Job().bStopBlankPaper = 1;
    // A page segment whose store is gone: the replay stops there and the trailer is not written.
    EXPECT_FALSE(Print(2, {}, {}, [&] { PageSegments(pdev_).p[1].pStore = nullptr; }));
    EXPECT_EQ(Count("EndSession"), 0u);
    EXPECT_EQ(pdev_->pJobStore, nullptr);

    // No folder for the job store: nothing is recorded into bytes that nothing would print.
    g_spool.clear();
    setenv("TMPDIR", (tmp_ + "/missing").c_str(), 1);
    EXPECT_FALSE(Print(2));
    EXPECT_EQ(Count("BeginPage"), 0u);
    EXPECT_EQ(pdev_->pPageBuf, nullptr);
}

TEST_F(RecordedJobTest, EachRecordedPageKeepsTheShareOfItsAreaThatWasDrawn) {
    Job().bChkBlankRatio = 1;
    Job().bStopBlankPaper = 1;
    const LONG w = pdev_->cxPagePixels, h = pdev_->cyPagePixels;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    const RECTL quarter{0, 0, w / 2, h / 2};
    // Page 1: the same quarter twice; page 2: nothing drawn (dropped); page 3: marks but no rectangles.
    const auto draw = [&](int k) {
        if (k == 1) {
            EXPECT_EQ(AddDrawnRect(pdev_, &quarter), 1);
            EXPECT_EQ(AddDrawnRect(pdev_, &quarter), 1);
        }
        if (k != 2) Mark(pdev_, k);
    };
    std::vector<float> shares;
    EXPECT_TRUE(Print(3, {}, draw, [&] {
        const SegmentList pages = PageSegments(pdev_);
        for (LONG i = 0; i < pages.n; ++i) shares.push_back(pages.p[i].params.rDrawnShare);
    }));
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_NEAR(shares[0], 0.25f, 0.001f);
    EXPECT_EQ(shares[1], 0.0f);
    EXPECT_EQ(pdev_->nDrawnRects, 0u);
}

TEST_F(RecordedJobTest, NoRectangleIsCollectedWhileAFormIsMadeOrOverlaysAreSwitchedOff) {
    const RECTL r{0, 0, 10, 10};
    struct Case { const char* what; BYTE create; BYTE switchOp; WORD emf; LONG added; };
    const Case kCases[] = {
        {"collecting", 0, 0, 0, 1}, {"form creation", 1, 0, 0, 0}, {"overlay switch 1", 0, 1, 0, 0},
        {"metafile spooling", 0, 0, 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Job().bChkBlankRatio = 1;
        Job().bCreateForm = c.create;
        Job().nOverlay_Switch_op = c.switchOp;
        std::memcpy(JobDevOption(pdev_) + kDevOptionEmfSpoolWord, &c.emf, sizeof c.emf);
        EXPECT_EQ(AddDrawnRect(pdev_, &r), c.added);
        if (pdev_->rcDrawn) GlobalFree(pdev_->rcDrawn);
        pdev_->rcDrawn = nullptr;
        pdev_->nDrawnRects = 0;
    }
}

TEST_F(RecordedJobTest, AJobThatNeverEndsLeavesNoStoreBehindItsPdev) {
    Job().nDuplex = 3;
    DOC_INFO_1W di{const_cast<LPWSTR>(u"Job"), nullptr, const_cast<LPWSTR>(u"RAW")};
    const DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&di));
    ASSERT_TRUE(XlDrvStartDoc(&so_, const_cast<LPWSTR>(u"Job"), job));
    ASSERT_TRUE(XlDrvStartPage(&so_));
    ASSERT_TRUE(XlDrvSendPage(&so_));
    ASSERT_NE(pdev_->pJobStore, nullptr);
    const std::string path = Utf8(static_cast<PageStore*>(pdev_->pJobStore)->szFileName);
    EXPECT_TRUE(Exists(path));
    XlDrvDisableSurface(core_test::Dh(pdev_));
    XlDrvDisablePDEV(core_test::Dh(pdev_));
    pdev_ = nullptr;
    EXPECT_FALSE(Exists(path));
    EndDocPrinter(printer_);
}

TEST(HandOver, BytesRecordedAfterAPageEndedJoinThatPage) {
    core_test::BarePdev bare;
    XlPDEV* p = bare.p;
    p->pPageBuf = PageStoreCreate(1, kPageStoreMemory);
    p->pJobStore = PageStoreCreate(1, kPageStoreMemory);   // a memory store holds the same bytes
    p->bRecording = 1;
    auto* buf = static_cast<PageStore*>(p->pPageBuf);
    ASSERT_TRUE(PageStoreWrite(buf, 0, "page", 4));
    RecordPageEnd(p, 0);
    ASSERT_EQ(PageSegments(p).n, 1);
    EXPECT_EQ(PageSegments(p).p[0].nLength, 4);
    // Nothing recorded: nothing to join.
    AppendToLastPage(p);
    EXPECT_EQ(PageSegments(p).p[0].nLength, 4);
    ASSERT_TRUE(PageStoreWrite(buf, 0, "+end", 4));
    AppendToLastPage(p);
    EXPECT_EQ(PageSegments(p).p[0].nLength, 8);
    EXPECT_EQ(buf->cbLength, 0u);
    char back[8] = {};
    DWORD read = 0;
    ASSERT_TRUE(PageStoreRead(static_cast<PageStore*>(p->pJobStore), 0, back, 8, &read));
    EXPECT_EQ(std::string(back, read), "page+end");
    ReleaseRecording(p);
    EXPECT_EQ(p->pPageBuf, nullptr);
    EXPECT_EQ(PageSegments(p).n, 0);
}

TEST_F(RecordedJobTest, RecordedPagesOfTheDriversNupShareTheirSheets) {
    struct Case { BYTE nup; int pages; Sheets want; };
    const Case kCases[] = {{1, 3, {{1, 2}, {3}}}, {2, 5, {{1, 2, 3, 4}, {5}}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.nup));
        g_spool.clear();
        Job().bStopBlankPaper = 1;
        Job().bNup = 1;
        Job().nNup = c.nup;
        EXPECT_TRUE(Print(c.pages));
        EXPECT_EQ(PagesOf(Sides()), c.want);
    }
}
