// The arithmetic of the job's frame: how far EndPage moves the side counter, what a custom page sends as
// its size, and which MediaSize code a numbered paper takes.
#include <gtest/gtest.h>

#include <memory>

#include "drender/core/job_handover.h"
#include "drender/core/job_stream.h"
#include "drender/core/page_placement.h"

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
    struct Case { LONG w, h, maxH; WORD sentW, sentH; };
    const Case kCases[] = {
        {2100, 3500, 3000, 2100, 3000},   // too long: held
        {2100, 2970, 3000, 2100, 2970},   // within the range
        {2100, 3000, 3000, 2100, 3000},   // at the edge
        {2100, 3500, 0, 2100, 3500},      // no limit known
        {70000, -5, 0, 0xFFFF, 0},        // beyond what the attribute holds
    };
    for (const Case& c : kCases) {
        WORD w = 1, h = 1;
        XlClampCustomSize(c.w, c.h, c.maxH, &w, &h);
        EXPECT_EQ(w, c.sentW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.sentH) << c.w << "x" << c.h;
    }
}

TEST(JobStream, NumberedPapersTakeTheirMediaSizeCode) {
    struct Case { LONG v; BYTE code; };
    const Case kCases[] = {{0, 50}, {1, 51}, {9, 59}, {10, 140}, {19, 149}, {20, 200}, {29, 209}, {30, 80}};
    for (const Case& c : kCases) EXPECT_EQ(XlMediaSizeCode(c.v), c.code) << c.v;
}

TEST(JobStream, BindingEdgesOfOneClassShareASheet) {
    struct Case { BYTE from, to; BOOL differs; };
    const Case kCases[] = {
        {1, 3, FALSE}, {3, 1, FALSE}, {4, 6, FALSE}, {5, 7, FALSE}, {0, 2, FALSE}, {2, 0, FALSE},
        {1, 4, TRUE},  {0, 1, TRUE},  {5, 6, TRUE},  {8, 8, FALSE}, {8, 9, TRUE},  {14, 0, TRUE},
    };
    for (const Case& c : kCases) EXPECT_EQ(BindingClassDiffers(c.from, c.to), c.differs) << +c.from << "->" << +c.to;
}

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
        auto newJob = std::make_unique<OEMDEV>(*oldJob);
        c.change(*newJob);
        EXPECT_EQ(PageSetupDiffers(nullptr, *oldJob, *newJob), c.differs);
    }
}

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
        EXPECT_EQ(BreakSheet(&v, c.differs, 2), c.request);
        EXPECT_EQ(v.nSheetSide, c.sideAfter);
        EXPECT_EQ(v.dwSideTotal, c.totalAfter);
    }
}

TEST(JobStream, TheZoomIsAPercentageOfTheZoomBaseInMillionths) {
    struct Case { LONG percent, base, scale; };
    const Case kCases[] = {{100, 100, 1000000}, {50, 100, 500000}, {100, 50, 2000000}, {33, 100, 330000},
                           {0, 100, 1000000}, {100, 0, 1000000}};
    for (const Case& c : kCases) EXPECT_EQ(XlZoomScale(c.percent, c.base), c.scale) << c.percent << "/" << c.base;
}
