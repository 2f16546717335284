// The arithmetic of the job's frame: how far EndPage moves the side counter, what a custom page sends as
// its size, which MediaSize code a numbered paper takes, the binding margin, and the page set-up record.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "drender/core/job_handover.h"
#include "drender/core/job_stream.h"
#include "drender/core/page_commands.h"
#include "drender/core/page_placement.h"
#include "drender/pagestore/recording.h"
#include "xl_fixture.h"

// The counter is even when the next side would be the front of a sheet. A one-sided page must
// leave it even: from 0 it moves 2, and from 1 it moves 3, to 4, which passes over the open back
// side. A two-sided page moves it 1, and a requested new sheet rounds that up to the next even
// count: 2 and 3 both end at 4.
TEST(JobStream, EndPageCountsSidesSoOneSidedPagesEndOnASheetBoundary) {
    struct Case { const char* what; BYTE duplexSeen; DWORD counter; BOOL newSheet; DWORD step; };
    const Case kCases[] = {
        {"one-sided on a front side", 1, 0, FALSE, 2},
        {"one-sided after a two-sided front page", 1, 1, FALSE, 3},
        {"one-sided with a new sheet requested", 1, 4, TRUE, 2},
        {"two-sided front side", 2, 0, FALSE, 1},
        {"two-sided back side", 2, 1, FALSE, 1},
        {"two-sided, new sheet asked on a front side", 2, 2, TRUE, 2},
        {"two-sided, new sheet asked on a back side", 2, 3, TRUE, 1},
        {"nothing seen yet counts as two-sided", 0, 0, FALSE, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(XlSideStep(c.duplexSeen, c.counter, c.newSheet), c.step);
    }
}

TEST(JobStream, CustomSizesAreHeldToTheModelsLargestHeight) {
    // A maxH of 0 switches the height limit off, so 3500 passes unchanged in the fourth case. The
    // limit touches the height alone. Independently of it both values must fit a WORD: 70000 is
    // held to 0xFFFF and -5 is raised to 0 instead of wrapping to a large number.
    struct Case { LONG w, h, maxH; WORD sentW, sentH; };
    const Case kCases[] = {
        {2100, 3500, 3000, 2100, 3000},   // too long: held
        {2100, 2970, 3000, 2100, 2970},   // within the range
        {2100, 3000, 3000, 2100, 3000},   // at the edge
        {2100, 3500, 0, 2100, 3500},      // no limit known
        {70000, -5, 0, 0xFFFF, 0},        // beyond what the attribute holds
    };
    for (const Case& c : kCases) {
        // Both outputs start at 1, a value that no case expects, so an output the function left
        // unwritten would fail the comparison.
        WORD w = 1, h = 1;
        XlClampCustomSize(c.w, c.h, c.maxH, &w, &h);
        EXPECT_EQ(w, c.sentW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.sentH) << c.w << "x" << c.h;
    }
}

// The codes come in separate runs of ten rather than one continuous range: 0 to 9 start at 50, 10
// to 19 at 140 and 20 to 29 at 200, while 30 maps to 80. The table checks both ends of the three
// runs, where an error in the run boundaries or the offset would show.
TEST(JobStream, NumberedPapersTakeTheirMediaSizeCode) {
    struct Case { LONG v; BYTE code; };
    const Case kCases[] = {{0, 50}, {1, 51}, {9, 59}, {10, 140}, {19, 149}, {20, 200}, {29, 209}, {30, 80}};
    for (const Case& c : kCases) EXPECT_EQ(XlMediaSizeCode(c.v), c.code) << c.v;
}

// Among the codes 0 to 7 the edges pair up two apart: 0 with 2, 1 with 3, 4 with 6 and 5 with 7.
// Neighbours such as 0 and 1 or 5 and 6 differ although their numbers are close. Code 8 matches
// itself but not 9, and 14 does not match 0.
TEST(JobStream, BindingEdgesOfOneClassShareASheet) {
    struct Case { BYTE from, to; BOOL differs; };
    const Case kCases[] = {
        {1, 3, FALSE}, {3, 1, FALSE}, {4, 6, FALSE}, {5, 7, FALSE}, {0, 2, FALSE}, {2, 0, FALSE},
        {1, 4, TRUE},  {0, 1, TRUE},  {5, 6, TRUE},  {8, 8, FALSE}, {8, 9, TRUE},  {14, 0, TRUE},
    };
    // The unary plus promotes the BYTE to int, so that a failure message prints the code as a
    // number and not as a character.
    for (const Case& c : kCases) EXPECT_EQ(BindingClassDiffers(c.from, c.to), c.differs) << +c.from << "->" << +c.to;
}

// Compares two job settings field by field. The binding is judged by edge class, as in
// BindingClassDiffers: going from 1 to 3 keeps the sheet, going from 1 to 4 breaks it. A media
// type of 256 in the new job is no change either, although the old job asked for type 1.
TEST(JobStream, ASetUpChangeBreaksTheSheet) {
    auto oldJob = std::make_unique<OEMDEV>();
    oldJob->nPaperSize = 9;
    oldJob->sizPaper = {2100, 2970};
    oldJob->nDefaultSource = 7;
    oldJob->nMediaType = 1;
    oldJob->nDuplex = 2;
    oldJob->nBinding = 1;
    struct Case { const char* what; void (*change)(OEMDEV&); BOOL differs; };
    const Case kCases[] = {
        {"same set-up", [](OEMDEV&) {}, FALSE},
        {"another paper", [](OEMDEV& j) { j.nPaperSize = 11; j.sizPaper = {1480, 2100}; }, TRUE},
        {"another tray", [](OEMDEV& j) { j.nDefaultSource = 8; }, TRUE},
        {"another media type", [](OEMDEV& j) { j.nMediaType = 2; }, TRUE},
        {"media type left to the printer", [](OEMDEV& j) { j.nMediaType = 256; }, FALSE},
        {"one-sided now", [](OEMDEV& j) { j.nDuplex = 1; }, TRUE},
        {"binding on the same edge class", [](OEMDEV& j) { j.nBinding = 3; }, FALSE},
        {"binding on another edge", [](OEMDEV& j) { j.nBinding = 4; }, TRUE},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A fresh copy of the old job is taken for each case, so that a difference can come from
        // that case's change alone and does not carry over to the next.
        auto newJob = std::make_unique<OEMDEV>(*oldJob);
        c.change(*newJob);
        EXPECT_EQ(PageSetupDiffers(nullptr, *oldJob, *newJob), c.differs);
    }
}

// An odd nSheetSide means that the next side is a back side. Before it, a change has to be paid
// for at once: the side counter goes from 3 to 4 and the total grows by one blank side per copy,
// 10 + 2 = 12. On an even count nothing is counted yet, and the TRUE result passes the need for a
// new sheet on.
TEST(JobStream, AChangeBeforeABackSideLeavesItBlank) {
    struct Case { const char* what; DWORD side; BOOL differs; DWORD sideAfter, totalAfter; BOOL request; };
    const Case kCases[] = {
        {"no change on a back side", 3, FALSE, 3, 10, FALSE},
        {"change before a back side", 3, TRUE, 4, 12, FALSE},   // two copies of the blank side
        {"change before a front side", 4, TRUE, 4, 10, TRUE},   // the next EndPage completes the sheet
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        XlSideValues v{};
        v.nSheetSide = c.side;
        v.dwSideTotal = 10;
        // The last argument is the number of copies. It weighs on dwSideTotal but not on
        // nSheetSide, which moves by one whatever the copies.
        EXPECT_EQ(BreakSheet(&v, c.differs, 2), c.request);
        EXPECT_EQ(v.nSheetSide, c.sideAfter);
        EXPECT_EQ(v.dwSideTotal, c.totalAfter);
    }
}

// The scale is percent times 1000000 divided by the base: 33 over 100 gives 330000 and 100 over a
// base of 50 gives 2000000. A zero in either place yields full size, 1000000, which keeps a
// missing base from becoming a division by zero and a missing percentage from shrinking the page
// to nothing.
TEST(JobStream, TheZoomIsAPercentageOfTheZoomBaseInMillionths) {
    struct Case { LONG percent, base, scale; };
    const Case kCases[] = {{100, 100, 1000000}, {50, 100, 500000}, {100, 50, 2000000}, {33, 100, 330000},
                           {0, 100, 1000000}, {100, 0, 1000000}};
    for (const Case& c : kCases) EXPECT_EQ(XlZoomScale(c.percent, c.base), c.scale) << c.percent << "/" << c.base;
}

// The remapping depends on the orientation: portrait pages translate kinds 2 to 5, landscape pages
// 0, 1, 6 and 7. Within these a rotation of 1 flips the lowest bit of the resulting code, so kind
// 4 in portrait gives 7 unrotated and 6 rotated. Kinds outside the orientation's set pass through,
// as do the kinds given to a model without four edges.
TEST(JobStream, FourEdgeModelsTellTheEdgesOfASideApartByTheFeedRotation) {
    struct Case { LONG kind; BOOL portrait; BOOL fourEdges; BYTE rotation; LONG edge; };
    const Case kCases[] = {
        {2, TRUE, TRUE, 0, 0},  {2, TRUE, TRUE, 1, 1},  {3, TRUE, TRUE, 0, 1},  {3, TRUE, TRUE, 1, 0},
        {4, TRUE, TRUE, 0, 7},  {4, TRUE, TRUE, 1, 6},  {5, TRUE, TRUE, 0, 6},  {5, TRUE, TRUE, 1, 7},
        {0, FALSE, TRUE, 0, 2}, {0, FALSE, TRUE, 1, 3}, {1, FALSE, TRUE, 0, 3}, {1, FALSE, TRUE, 1, 2},
        {6, FALSE, TRUE, 0, 5}, {6, FALSE, TRUE, 1, 4}, {7, FALSE, TRUE, 0, 4}, {7, FALSE, TRUE, 1, 5},
        {0, TRUE, TRUE, 0, 0},  {2, FALSE, TRUE, 0, 2}, {15, TRUE, TRUE, 0, 15},   // kept as they are
        {2, TRUE, FALSE, 0, 2}, {0, FALSE, FALSE, 1, 0},                          // two-edge models
    };
    for (const Case& c : kCases)
        EXPECT_EQ(XlBindingEdgeCode(c.kind, c.portrait, c.fourEdges, c.rotation), c.edge)
            << "kind " << c.kind << (c.portrait ? " portrait" : " landscape") << " rotation " << +c.rotation;
}

// The amount is ten times the margin, divided by the scale in millionths: 10 at 500000 gives 100 /
// 0.5 = 200, and 1 at 3000000 gives 3.33, rounded to 3. The margin grows as the output shrinks
// because the paper is enlarged before the scaling. For a margin of 500 the product 500 * 10 *
// 1000000 is beyond 32 bits, so arithmetic in a LONG of that width would wrap.
TEST(JobStream, TheBindingMarginGrowsThePaperAcrossTheBoundEdgeAtTheOutputScale) {
    struct Case { const char* what; LONG edge; BOOL portrait; LONG margin, scale, amount; BOOL toWidth; };
    const Case kCases[] = {
        {"left edge at full size", 0, TRUE, 10, 1000000, 100, TRUE},
        {"top edge at full size", 2, TRUE, 10, 1000000, 100, FALSE},
        {"long-edge code", 16, TRUE, 7, 1000000, 70, TRUE},
        {"short-edge code", 17, TRUE, 7, 1000000, 70, FALSE},
        // A landscape page's x runs along the paper's length: its left and right edges lengthen the paper,
        // its top and bottom widen it.
        {"left edge of a landscape page", 4, FALSE, 10, 1000000, 100, FALSE},
        {"right edge of a landscape page", 16, FALSE, 10, 1000000, 100, FALSE},
        {"top edge of a landscape page", 2, FALSE, 10, 1000000, 100, TRUE},
        {"bottom edge of a landscape page", 3, FALSE, 10, 1000000, 100, TRUE},
        {"half size doubles it", 4, TRUE, 10, 500000, 200, TRUE},
        {"rounded to the nearest tenth", 0, TRUE, 1, 3000000, 3, TRUE},
        {"an edge that takes no margin", 8, TRUE, 10, 1000000, 0, FALSE},
        {"a scale of zero is full size, not a division by zero", 0, TRUE, 10, 0, 100, TRUE},
        {"a wide margin does not wrap", 0, TRUE, 500, 1000000, 5000, TRUE},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Starting from 2, which is neither TRUE nor FALSE, shows that the function sets toWidth
        // even where the amount is 0, as for edge 8.
        BOOL toWidth = 2;
        EXPECT_EQ(XlBindingMargin(c.edge, c.portrait, c.margin, c.scale, &toWidth), c.amount);
        EXPECT_EQ(toWidth, c.toWidth);
    }
}

TEST(JobStream, PageParamsTravelBetweenThePageAndTheJobSettings) {
    auto job = std::make_unique<OEMDEV>();
    job->nPaperSize = 11;
    job->sizPaper = {1480, 2100};
    job->nOutPaperSize = 9;
    job->sizOutPaper = {2100, 2970};
    job->nMediaType = 3;
    job->nDefaultSource = 257;
    job->nOrientation = 2;
    job->nScale = 71;
    job->nBinding = 4;
    job->bBinding = 1;
    job->nBindingUp = 12;
    job->nBindingDown = 8;
    job->nDuplex = 2;
    job->bRotate180 = 1;
    job->wWmkListPos = 0x1234;
    job->WmkInfo.szKey[0] = 'W';
    job->nPageStampStartNum = -3;
    job->nCopies = 5;   // not a page setting
    PageParams p;
    // Filling the record with 0xAA first makes a checked field that CapturePageParams skips stand
    // out, since none of the expected byte runs contains that value.
    std::memset(&p, 0xAA, sizeof p);
    CapturePageParams(*job, &p);
    const BYTE* b = reinterpret_cast<const BYTE*>(&p);
    // The record as it is stored with a recorded page: field by field, low byte first.
    struct Field { size_t at; std::vector<BYTE> bytes; };
    // The offsets pin the stored layout, so moving or widening a field in PageParams breaks this
    // table. Paper sizes take two bytes apiece: 1480 is 0x05C8 and goes out as C8 05, 2970 is
    // 0x0B9A and goes out as 9A 0B. Tray 257 becomes 01 01, and the stamp number -3 is kept in
    // two's complement as FD FF.
    const Field kFields[] = {
        {0, {11, 0, 0xC8, 0x05, 0x34, 0x08}}, {6, {9, 0, 0x34, 0x08, 0x9A, 0x0B}}, {12, {3, 0, 0x01, 0x01}},
        {16, {2, 0, 71, 0}}, {20, {4, 1, 12, 0, 8, 0}}, {28, {2, 1}}, {44, {0x34, 0x12, 'W'}},
        {512, {0xFD, 0xFF}},
    };
    for (const Field& f : kFields)
        EXPECT_EQ(std::vector<BYTE>(b + f.at, b + f.at + f.bytes.size()), f.bytes) << "at " << f.at;
    auto back = std::make_unique<OEMDEV>();
    // The captured job had 5 copies. Setting 1 here and finding 1 again after ApplyPageParams
    // shows that the copy count does not travel with the page record.
    back->nCopies = 1;
    ApplyPageParams(p, back.get());
    EXPECT_EQ(back->nPaperSize, 11);
    EXPECT_EQ(back->sizOutPaper.cy, 2970);
    EXPECT_EQ(back->nDefaultSource, 257);
    EXPECT_EQ(back->nBindingDown, 8);
    EXPECT_EQ(back->WmkInfo.szKey[0], 'W');
    EXPECT_EQ(back->nPageStampStartNum, -3);
    EXPECT_EQ(back->nCopies, 1);
}

// CapturePageSetup takes its settings from the PDEV's job and adds the state of the moment:
// bJobHeaderDone follows the header flag at the time of the call, and bTabMark is set to 255. The
// loop therefore changes the flag before it captures again.
TEST(JobStream, APageStartingNowIsMarkedInItsRecord) {
    core_test::BarePdev bare;
    JobOem(bare.p).nPaperSize = 9;
    struct Case { BOOL headerDone; BYTE mark; };
    for (const Case c : {Case{FALSE, 0}, Case{TRUE, 1}}) {
        SetJobHeaderDone(bare.p, c.headerDone);
        PageParams p;
        CapturePageSetup(bare.p, &p);
        EXPECT_EQ(p.nPaperSize, 9);
        EXPECT_EQ(p.bJobHeaderDone, c.mark);
        EXPECT_EQ(p.bTabMark, 255);
    }
}

TEST(JobStream, AOneSidedPageAfterATwoSidedFrontPageSkipsTheBackSide) {
    core_test::BarePdev bare;
    std::string wire;
    // The recorder writes through a global pointer to this local string. The pointer and the
    // writer have to be taken back before the test returns, or later output would go to a
    // destroyed string.
    xl_test::g_wire = &wire;
    SetSpoolWriterForTest(xl_test::RecordWire);
    OEMDEV& job = JobOem(bare.p);
    job.nOrientation = 1;
    struct Case { BYTE duplex; WORD copies; DWORD side, total; };
    // The values are running counts, not steps. The first page moves the side to 1. The one-sided
    // page then steps 3, to 4, and its two copies add 6 to the total, giving 7. The next steps 2,
    // to 6 and 9, and the two-sided pages add 1 apiece, ending at 8 and 11.
    const Case kCases[] = {{2, 1, 1, 1}, {1, 2, 4, 7}, {1, 1, 6, 9}, {2, 1, 7, 10}, {2, 1, 8, 11}};
    for (const Case& c : kCases) {
        job.nDuplex = c.duplex;
        PageParams p;
        CapturePageSetup(bare.p, &p);
        XlBeginPage(bare.p, p);
        // XlEndPage is handed the copies alone, so the duplex mode that decides its step has to
        // reach it through the PDEV. That makes the order capture, begin, end matter.
        XlEndPage(bare.p, c.copies);
        EXPECT_EQ(LoadSideValues(bare.p).nSheetSide, c.side) << "duplex " << +c.duplex;
        EXPECT_EQ(LoadSideValues(bare.p).dwSideTotal, c.total);
        EXPECT_EQ(LoadSideValues(bare.p).wLastCopies, c.copies);
    }
    // Flushing comes before the writer is removed, so that bytes still waiting in the spool go to
    // the recorder while its string exists.
    FlushSpool(bare.p);
    SetSpoolWriterForTest(nullptr);
    xl_test::g_wire = nullptr;
}

TEST(JobStream, ARecordedPageKeepsItsSetUpAndWritesNoBeginPage) {
    core_test::BarePdev bare;
    std::string wire;
    xl_test::g_wire = &wire;
    SetSpoolWriterForTest(xl_test::RecordWire);
    OEMDEV& job = JobOem(bare.p);
    job.nPaperSize = 11;
    job.nOrientation = 2;
    job.nDuplex = 2;
    // The record stays for the replay only while recording; either way the page's duplex mode is the last seen.
    struct Case { LONG recording; BYTE paperInRecord; bool beginPage; };
    // The recording round comes first, so the paper size 0 expected in the second round also
    // proves that the 11 left in curParams was cleared. The job itself keeps paper 11 throughout.
    for (const Case c : {Case{1, 11, false}, Case{0, 0, true}}) {
        XlSideValues side = LoadSideValues(bare.p);
        // The last seen mode is set to one-sided beforehand. The 2 expected below can then come
        // only from StartPageOutput taking over the job's duplex setting.
        side.byLastDuplexSeen = 1;
        StoreSideValues(bare.p, side);
        bare.p->bRecording = c.recording;
        // A recording job keeps its bytes in a page store, without which the job fails.
        if (c.recording) bare.p->pPageBuf = PageStoreCreate(0, kPageStoreMemory);
        StartPageOutput(bare.p);
        FlushSpool(bare.p);
        ReleaseRecording(bare.p);
        EXPECT_EQ(LoadPageParams(bare.p->curParams).nPaperSize, c.paperInRecord) << "recording " << c.recording;
        EXPECT_EQ(LoadSideValues(bare.p).byLastDuplexSeen, 2);
        EXPECT_EQ(LoadSideValues(bare.p).byOrientation, 2);
        // The byte 0x43 is the BeginPage operator. While recording it must be absent from the
        // wire, because writing the page's start is left to the replay.
        EXPECT_EQ(wire.find('\x43') != std::string::npos, c.beginPage);
        wire.clear();
    }
    SetSpoolWriterForTest(nullptr);
    xl_test::g_wire = nullptr;
}

// Raster patterns are numbered per page: a pattern of the last page must not lend its id to the next one.
TEST(JobStream, EveryPageStartsItsPatternNumberingAfresh) {
    core_test::BarePdev bare;
    std::string wire;
    xl_test::g_wire = &wire;
    SetSpoolWriterForTest(xl_test::RecordWire);
    for (const LONG recording : {0, 1}) {
        XlStateCacheRec& cache = XlCache(bare.p);
        // Stands in for what an earlier page leaves behind: a pattern id of 7 and used counters.
        // After StartPageOutput the id has to be back at 1 and the counters at 0, with recording
        // off as well as on.
        cache.nPatternId = 7;
        std::memset(cache.patternCounters, 3, sizeof cache.patternCounters);
        bare.p->bRecording = recording;
        StartPageOutput(bare.p);
        FlushSpool(bare.p);
        EXPECT_EQ(+XlCache(bare.p).nPatternId, 1) << "recording " << recording;
        for (BYTE n : XlCache(bare.p).patternCounters) EXPECT_EQ(+n, 0);
    }
    SetSpoolWriterForTest(nullptr);
    xl_test::g_wire = nullptr;
}

// A recorded page is closed by the replay: neither its page end nor the job end writes an EndPage for it; its
// page end counts its sides, so that the next page knows which side it falls on.
TEST(JobStream, ARecordedPageGetsNoEndPageWhenItEndsOrTheJobEnds) {
    core_test::BarePdev bare;
    std::string wire;
    xl_test::g_wire = &wire;
    SetSpoolWriterForTest(xl_test::RecordWire);
    JobOem(bare.p).nOrientation = 1;
    JobOem(bare.p).nDuplex = 1;
    const std::string endPage = "\xF8\x31\x44";   // PageCopies, EndPage
    // sides: the side counter after the page end, before the job end
    struct Case { LONG recording; bool pageSent; bool endPage; DWORD sides; };
    // The two unrecorded cases both show an EndPage but from different places: EndPageOutput
    // writes it when the page was sent, and EndJob closes the page when it was not. One ended
    // one-sided page counts 2 sides, recorded or not.
    const Case kCases[] = {{1, true, false, 2}, {1, false, false, 0}, {0, true, true, 2}, {0, false, true, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "recording " << c.recording << ", page sent " << c.pageSent);
        // The side counter outlives a job's page, so it is cleared here. Otherwise the 2 sides of
        // one case would be added to the expected count of the next.
        ClearSideValues(bare.p);
        bare.p->bRecording = c.recording;
        if (c.recording) bare.p->pPageBuf = PageStoreCreate(0, kPageStoreMemory);
        StartPageOutput(bare.p);
        if (c.pageSent) {
            EndPageOutput(bare.p);
            // JOB_PAGE_SENT is what tells EndJob that no page is left open. The test sets and
            // clears it by hand to choose between the two ways a job can end.
            bare.p->fJobState |= JOB_PAGE_SENT;
        } else {
            bare.p->fJobState &= ~DWORD(JOB_PAGE_SENT);
        }
        // Taken before EndJob, since closing an open page there may move the counter. The value is
        // meant to show what the page end alone has counted.
        const DWORD sides = LoadSideValues(bare.p).nSheetSide;
        EndJob(bare.p);
        ReleaseRecording(bare.p);
        FlushSpool(bare.p);
        EXPECT_EQ(wire.find(endPage) != std::string::npos, c.endPage);
        EXPECT_EQ(sides, c.sides);
        wire.clear();
    }
    SetSpoolWriterForTest(nullptr);
    xl_test::g_wire = nullptr;
}
