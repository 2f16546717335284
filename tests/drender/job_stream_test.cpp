// The arithmetic of the job's frame: how far EndPage moves the side counter, what a custom page sends as
// its size, and which MediaSize code a numbered paper takes.
#include <gtest/gtest.h>

#include "drender/core/job_stream.h"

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
