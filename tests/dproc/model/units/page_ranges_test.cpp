// Page texts as page ranges: parsing with its status codes, merging, the pages two rows both claim
// under each kind of model, the page count of all rows, and writing the ranges back.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/ui_device_model.h"
#include "dproc/model/units/page_ranges.h"
#include "support/fresh_state.h"

namespace {

// Checks page-range code by turning its results into short strings and comparing these, with the
// status, against expected values. Texts are parsed into GlobalAlloc-style arrays, which go on to
// sorting, merging, clash detection and formatting; the deleter here frees what those calls hand
// out. The fixture puts a fresh device model behind a global pointer and resets the page limits,
// since both steer the results and would otherwise leak from one test to the next. Fixed tables
// cover chosen cases, and a last test compares random rows with a separate Python calculation.
struct GlobalDeleter {
    void operator()(void* p) const
    {
        if (p) GlobalFree(p);
    }
};

// "3-5/1,0,0" per range: pages, then the three tags.
std::string Show(const PageRange* r, DWORD n)
{
    // With n at 0 the array is not touched, so a null pointer is fine and the result is empty. The
    // tests rely on this for calls that hand out no ranges.
    std::string s;
    for (DWORD i = 0; i < n; ++i) {
        // The longest piece is a space, two 10-digit numbers, three 11-character signed ones and
        // four separators, 58 characters in all, so 80 is enough.
        char buf[80];
        std::snprintf(buf, sizeof buf, "%s%u-%u/%d,%d,%d", i ? " " : "", unsigned(r[i].dwFirst), unsigned(r[i].dwLast),
                      int(r[i].nPrintKind), int(r[i].nSource), int(r[i].bSingle));
        s += buf;
    }
    return s;
}

// Parses, then returns the status and the ranges shown.
std::pair<LONG, std::string> Parse(const std::u16string& text, LONG kind = 0, LONG source = 0, LONG single = 0)
{
    // These start as null and 0 because a failed parse or an empty text leaves them alone; Show
    // then yields "" and the deleter has nothing to free.
    PageRange* r = nullptr;
    DWORD n = 0;
    const LONG e = ParsePageRangeText(text.c_str(), kind, source, single, &r, &n);
    // Takes ownership before the return, yet frees only after Show has read the array into the
    // returned string.
    std::unique_ptr<PageRange, GlobalDeleter> hold(r);
    return {e, Show(r, n)};
}

class PageRanges : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global pointer is kept so that TearDown can put it back before model_ is destroyed;
        // otherwise it would dangle after the test.
        saved_ = pUiDeviceModel;
        model_ = std::make_unique<UiDeviceModel>();
        pUiDeviceModel = model_.get();
        SetPageRangeLimits(kDefaultMaxPageNumber, kDefaultMaxPageTotal);
    }
    void TearDown() override
    {
        pUiDeviceModel = saved_;
        // Some tests lower the limits to 20 or 9998, and these outlast the call that set them, so
        // they are reset here as well as in SetUp.
        SetPageRangeLimits(kDefaultMaxPageNumber, kDefaultMaxPageTotal);
    }
    // Conflicts of the ranges, sorted first as the callers sort them.
    std::pair<LONG, std::string> Conflicts(std::vector<PageRange> v)
    {
        // The vector is taken by value, so sorting does not disturb the table row that a failure
        // message prints later.
        std::qsort(v.data(), v.size(), sizeof(PageRange), ComparePageRange);
        PageRange* out = nullptr;
        DWORD n = 0;
        const LONG e = FindPageRangeConflicts(v.data(), DWORD(v.size()), &out, &n);
        std::unique_ptr<PageRange, GlobalDeleter> hold(out);
        return {e, Show(out, n)};
    }
    std::unique_ptr<UiDeviceModel> model_;
    UiDeviceModel* saved_ = nullptr;
};

TEST_F(PageRanges, ParsingAndItsStatusCodes)
{
    // Reversed bounds are swapped, so "5-3" gives 3-5, and one trailing comma is accepted while a
    // leading or doubled one is not. A leading zero fails even in "01". The last two numbers are
    // 2^64 + 5 and 2^32 + 1, which would wrap to pages 5 and 1 in 64-bit and 32-bit sums.
    struct Case {
        std::u16string text;
        LONG single;
        LONG status;
        const char* ranges;
    } cases[] = {
        {u"", 0, PR_OK, ""},
        {u"1-3,5", 0, PR_OK, "1-3/4,1002,0 5-5/4,1002,0"},
        {u"5-3", 0, PR_OK, "3-5/4,1002,0"},
        {u"7,", 0, PR_OK, "7-7/4,1002,0"},
        {u"9999", 0, PR_OK, "9999-9999/4,1002,0"},
        {u"7", 1, PR_OK, "7-7/4,1002,1"},
        {u"0", 0, PR_ZERO_PAGE, ""},
        {u"01", 0, PR_ZERO_PAGE, ""},
        {u"3-0", 0, PR_ZERO_PAGE, ""},
        {u"1,,2", 0, PR_BAD_COMMA, ""},
        {u",1", 0, PR_BAD_COMMA, ""},
        {u"1-2-3", 0, PR_BAD_DASH, ""},
        {u"1-", 0, PR_EMPTY_NUMBER, ""},
        {u"-1", 0, PR_EMPTY_NUMBER, ""},
        {u"x", 0, PR_BAD_CHAR, ""},
        {u"1 ,2", 0, PR_BAD_CHAR, ""},
        {u"1,2", 1, PR_SINGLE_ONLY, ""},
        {u"1-2", 1, PR_SINGLE_ONLY, ""},
        {u"10000", 0, PR_PAGE_TOO_HIGH, ""},
        // Thirty digits: summed without a check they would wrap to a page inside the range.
        {u"100000000000000000000000000005", 0, PR_PAGE_TOO_HIGH, ""},
        {u"18446744073709551621", 0, PR_PAGE_TOO_HIGH, ""},
        {u"1-4294967297", 0, PR_PAGE_TOO_HIGH, ""},
    };
    for (const Case& c : cases) {
        // Kind 4 and source 1002 are arbitrary here; they must come back unchanged in each range,
        // as must the single flag.
        const auto [e, ranges] = Parse(c.text, 4, 1002, c.single);
        EXPECT_EQ(e, c.status) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(ranges, c.ranges) << std::string(c.text.begin(), c.text.end());
    }

    // A failure, and an empty text, leave what the caller passed in.
    PageRange sentinel{};
    // A pointer to a local and a count of 77 make any write to the outputs visible. In "1,x" the
    // first number is valid, yet nothing of it may be handed out.
    PageRange* r = &sentinel;
    DWORD n = 77;
    EXPECT_EQ(ParsePageRangeText(u"1,x", 0, 0, 0, &r, &n), PR_BAD_CHAR);
    EXPECT_EQ(ParsePageRangeText(u"", 0, 0, 0, &r, &n), PR_OK);
    EXPECT_EQ(r, &sentinel);
    EXPECT_EQ(n, 77u);
    EXPECT_EQ(ParsePageRangeText(u"1", 0, 0, 0, nullptr, &n), PR_BAD_ARGUMENT);
    EXPECT_EQ(ParsePageRangeText(nullptr, 0, 0, 0, &r, &n), PR_BAD_ARGUMENT);

    // The highest page number is the caller's.
    SetPageRangeLimits(20, kDefaultMaxPageTotal);
    // The limit itself is still allowed: 20 passes and 21 fails.
    EXPECT_EQ(Parse(u"20").first, PR_OK);
    EXPECT_EQ(Parse(u"21").first, PR_PAGE_TOO_HIGH);
}

TEST_F(PageRanges, CharacterAndNumberChecks)
{
    EXPECT_EQ(CheckPageRangeChars(nullptr, u"0"), PR_BAD_ARGUMENT);
    // An empty text is an error for this check, unlike for ParsePageRangeText, which accepts it
    // with PR_OK.
    EXPECT_EQ(CheckPageRangeChars(u"", u"0"), PR_EMPTY_NUMBER);
    EXPECT_EQ(CheckPageRangeChars(u"12", u"0123456789"), PR_OK);
    // The first character outside the allowed set decides the status, scanning from the left:
    // "1,2-" reports its comma, "1-2," its dash and "1a," its letter.
    EXPECT_EQ(CheckPageRangeChars(u"1,2-", u"0123456789"), PR_BAD_COMMA);
    EXPECT_EQ(CheckPageRangeChars(u"1-2,", u"0123456789"), PR_BAD_DASH);
    EXPECT_EQ(CheckPageRangeChars(u"1a,", u"0123456789"), PR_BAD_CHAR);
    EXPECT_EQ(CheckPageNumberText(nullptr), PR_BAD_ARGUMENT);
    EXPECT_EQ(CheckPageNumberText(u""), PR_EMPTY_NUMBER);
    // The leading zero is refused although the digits would amount to 12.
    EXPECT_EQ(CheckPageNumberText(u"012"), PR_ZERO_PAGE);
    EXPECT_EQ(CheckPageNumberText(u"2-3"), PR_BAD_DASH);
    EXPECT_EQ(CheckPageNumberText(u"123"), PR_OK);
}

TEST_F(PageRanges, MergingAndFormatting)
{
    // Ranges merge when they overlap or adjoin, so 1-3 and 4-6 become 1-6, while 1-3 and 5-5 stay
    // apart because page 4 is missing. The merged range keeps the tags of the first, here 1,2,1,
    // and differing tags do not prevent the merge.
    struct Case {
        std::vector<PageRange> in;
        const char* merged;
        const char16_t* text;
    } cases[] = {
        {{{1, 3, 1, 2, 1}, {4, 6, 3, 4, 0}}, "1-6/1,2,1", u"1-6"},
        {{{1, 3, 0, 0, 0}, {5, 5, 0, 0, 0}}, "1-3/0,0,0 5-5/0,0,0", u"1-3,5"},
        {{{1, 5, 0, 0, 0}, {3, 4, 0, 0, 0}, {6, 6, 0, 0, 0}, {9, 12, 0, 0, 0}}, "1-6/0,0,0 9-12/0,0,0", u"1-6,9-12"},
        // One range holding the next two takes both, not only its neighbour.
        {{{1, 10, 0, 0, 0}, {2, 3, 0, 0, 0}, {5, 6, 0, 0, 0}}, "1-10/0,0,0", u"1-10"},
        {{{7, 7, 0, 0, 0}}, "7-7/0,0,0", u"7"},
    };
    for (Case& c : cases) {
        // The count goes in as the number of ranges and comes out as the number left. Merging
        // works in place, which is why the cases are not const.
        DWORD n = DWORD(c.in.size());
        ASSERT_EQ(MergePageRanges(c.in.data(), &n), PR_OK);
        EXPECT_EQ(Show(c.in.data(), n), c.merged);
        // The freed slots are zeroed.
        for (DWORD i = n; i < c.in.size(); ++i) EXPECT_EQ(Show(&c.in[i], 1), "0-0/0,0,0");
        LPWSTR text = nullptr;
        ASSERT_EQ(FormatPageRangeText(c.in.data(), n, &text), PR_OK);
        // The text is allocated by the formatter and belongs to the caller, who releases it with
        // GlobalFree.
        std::unique_ptr<WCHAR, GlobalDeleter> hold(text);
        EXPECT_EQ(std::u16string(text), c.text);
    }

    LPWSTR text = nullptr;
    PageRange r{1, 2, 0, 0, 0};
    EXPECT_EQ(FormatPageRangeText(&r, 0, &text), PR_BAD_ARGUMENT);
    EXPECT_EQ(FormatPageRangeText(&r, 1, nullptr), PR_BAD_ARGUMENT);
    // A piece longer than its 15 characters is not written cut short.
    PageRange wide[] = {{1, 1, 0, 0, 0}, {1000000000, 2000000000, 0, 0, 0}};
    // "1000000000-2000000000" has 21 characters. The first piece, "1", would fit, but the whole
    // call fails and text stays null instead of holding half a list.
    EXPECT_EQ(FormatPageRangeText(wide, 2, &text), PR_EMPTY_PIECE);
    EXPECT_EQ(text, nullptr);
}

TEST_F(PageRanges, ConflictsByModelType)
{
    // Kinds: 0 plain (class 1), 4 tab (class 3), others class 2. Sources 1001-1005 are the inserter's.
    struct Case {
        // For types 0 and 1 two overlapping ranges clash when both their kind classes and their
        // source classes match: kinds 2 and 3 are both class 2, sources 7 and 9 both outside the
        // inserter, so 1-5 and 3-8 clash on 3-5. For type 2 the four-number groups below read kind
        // class of one, kind class of the other, then the two source classes, where 2 means the
        // inserter.
        LONG type;
        LONG overlapOn;
        std::vector<PageRange> rows;
        LONG status;
        const char* pages;
    } cases[] = {
        {0, 0, {{1, 3, 0, 0, 0}, {4, 6, 0, 0, 0}}, PR_OK, ""},
        {0, 0, {{1, 5, 0, 7, 0}, {3, 8, 0, 7, 0}}, PR_CONFLICT, "3-5/0,0,0"},
        {1, 0, {{1, 5, 2, 7, 0}, {3, 8, 3, 9, 0}}, PR_CONFLICT, "3-5/0,0,0"},
        {0, 0, {{1, 5, 0, 7, 0}, {3, 8, 4, 7, 0}}, PR_OK, ""},
        {0, 0, {{1, 5, 0, 7, 0}, {3, 8, 0, 1001, 0}}, PR_OK, ""},
        // Three rows: every clash adds its pages, the result merged.
        {0, 0, {{1, 5, 0, 0, 0}, {3, 8, 0, 0, 0}, {7, 9, 0, 0, 0}}, PR_CONFLICT, "3-5/0,0,0 7-8/0,0,0"},
        {0, 0, {{1, 5, 0, 0, 0}, {3, 8, 0, 0, 0}, {6, 9, 0, 0, 0}}, PR_CONFLICT, "3-8/0,0,0"},
        // Type 2, inserter overlap off: (2,1,1,1) clashes, its mirror (1,2,1,1) too, (1,2,2,1) does not.
        {2, 0, {{1, 5, 2, 0, 0}, {3, 8, 0, 0, 0}}, PR_CONFLICT, "3-5/0,0,0"},
        {2, 0, {{1, 5, 0, 0, 0}, {3, 8, 2, 0, 0}}, PR_CONFLICT, "3-5/0,0,0"},
        {2, 0, {{1, 5, 0, 1001, 0}, {3, 8, 2, 0, 0}}, PR_OK, ""},
        {2, 0, {{1, 5, 4, 1003, 0}, {3, 8, 4, 1005, 0}}, PR_CONFLICT, "3-5/0,0,0"},
        {2, 0, {{1, 5, 4, 1003, 0}, {3, 8, 4, 0, 0}}, PR_OK, ""},
        // Overlap on: (3,3,2,1) clashes, (2,1,1,1) no longer does.
        {2, 1, {{1, 5, 4, 1003, 0}, {3, 8, 4, 0, 0}}, PR_CONFLICT, "3-5/0,0,0"},
        {2, 1, {{1, 5, 2, 0, 0}, {3, 8, 0, 0, 0}}, PR_OK, ""},
        // Two single-page rows of plain or tab kinds may share their page...
        {2, 0, {{4, 4, 0, 0, 1}, {4, 4, 0, 0, 1}}, PR_OK, ""},
        {2, 0, {{4, 4, 4, 0, 1}, {4, 4, 4, 0, 1}}, PR_OK, ""},
        // ...but not when one of them is of another kind or allows more pages.
        {2, 0, {{4, 4, 2, 0, 1}, {4, 4, 2, 0, 1}}, PR_CONFLICT, "4-4/0,0,0"},
        {2, 0, {{4, 4, 0, 0, 1}, {4, 4, 0, 0, 0}}, PR_CONFLICT, "4-4/0,0,0"},
        // Any other type: every overlap clashes.
        {5, 0, {{1, 5, 0, 0, 0}, {3, 8, 4, 1001, 0}}, PR_CONFLICT, "3-5/0,0,0"},
        {5, 0, {{1, 2, 0, 0, 0}, {3, 8, 0, 0, 0}}, PR_OK, ""},
    };
    for (const Case& c : cases) {
        // FindPageRangeConflicts takes no type argument; the setting reaches it through the model
        // behind pUiDeviceModel, so both fields must be set before the call.
        model_->nPPS_TabPaperSetting = c.type;
        model_->bPPSInsertOverrap = c.overlapOn;
        const auto [e, pages] = Conflicts(c.rows);
        EXPECT_EQ(e, c.status) << "type " << c.type << " " << Show(c.rows.data(), DWORD(c.rows.size()));
        EXPECT_EQ(pages, c.pages) << "type " << c.type << " " << Show(c.rows.data(), DWORD(c.rows.size()));
    }

    // A lone range has nothing to clash with, so the call succeeds and leaves both outputs as they
    // were. A count of 0 or a null array is refused instead.
    PageRange one{1, 1, 0, 0, 0};
    PageRange* out = &one;
    DWORD n = 9;
    EXPECT_EQ(FindPageRangeConflicts(&one, 1, &out, &n), PR_OK);
    EXPECT_EQ(out, &one);
    EXPECT_EQ(n, 9u);
    EXPECT_EQ(FindPageRangeConflicts(&one, 0, &out, &n), PR_BAD_ARGUMENT);
    EXPECT_EQ(FindPageRangeConflicts(nullptr, 2, &out, &n), PR_BAD_ARGUMENT);
}

TEST_F(PageRanges, ListsOfSeveralRows)
{
    PageRange a[] = {{1, 3, 0, 0, 0}};
    PageRange b[] = {{4, 6, 0, 0, 0}, {8, 8, 0, 0, 0}};
    PageRange c[] = {{3, 8, 0, 0, 0}};
    const PageRange* lists[] = {a, b, c};
    PageRange* out = nullptr;
    DWORD n = 0;

    // A count of 0 leaves out c, whose 3-8 would overlap the others. The ranges that remain, 1-3,
    // 4-6 and 8, share no page.
    DWORD counts[] = {1, 2, 0};
    EXPECT_EQ(MergePageRangeLists(lists, counts, 3, &out, &n), PR_OK);
    EXPECT_EQ(out, nullptr);
    // Now 3-8 meets 1-3 on page 3, 4-6 on all its pages and 8 on page 8. The shared pages 3 and
    // 4-6 join into 3-6; page 7 is absent because only c claims it.
    DWORD clash[] = {1, 2, 1};
    ASSERT_EQ(MergePageRangeLists(lists, clash, 3, &out, &n), PR_CONFLICT);
    EXPECT_EQ(Show(out, n), "3-6/0,0,0 8-8/0,0,0");
    GlobalFree(out);
    out = nullptr;

    // One empty list among others is accepted, but a call whose lists are all empty is an error.
    DWORD none[] = {0, 0, 0};
    EXPECT_EQ(MergePageRangeLists(lists, none, 3, &out, &n), PR_BAD_ARGUMENT);
    EXPECT_EQ(MergePageRangeLists(lists, counts, 0, &out, &n), PR_BAD_ARGUMENT);
    EXPECT_EQ(MergePageRangeLists(nullptr, counts, 3, &out, &n), PR_BAD_ARGUMENT);

    // More pages in all than the limit: 9,999 pass, 10,000 do not.
    PageRange big[] = {{1, 9990, 0, 0, 0}};
    PageRange rest[] = {{9991, 9999, 0, 0, 0}};
    PageRange more[] = {{9991, 9999, 4, 0, 0}};
    const PageRange* two[] = {big, rest};
    DWORD oneEach[] = {1, 1};
    EXPECT_EQ(MergePageRangeLists(two, oneEach, 2, &out, &n), PR_OK);
    // Rows of different kinds may overlap without clashing; their pages still count twice.
    PageRange again[] = {{1, 9990, 4, 0, 0}};
    // Kinds 0 and 4 are of different classes, so big and again cover the same pages without a
    // clash. The total is 9,990 + 9 + 9,990 = 19,989, although only 9,999 different pages are
    // named.
    const PageRange* over[] = {big, more, again};
    DWORD each[] = {1, 1, 1};
    EXPECT_EQ(MergePageRangeLists(over, each, 3, &out, &n), PR_TOO_MANY_PAGES);
    // One page less than the 9,999 that passed above, so the same two lists now fail.
    SetPageRangeLimits(kDefaultMaxPageNumber, 9998);
    EXPECT_EQ(MergePageRangeLists(two, oneEach, 2, &out, &n), PR_TOO_MANY_PAGES);
}

// A second opinion from sets of pages: random rows are parsed, merged, checked for clashes and
// counted here, and python3 works the same rows out page by page.
TEST_F(PageRanges, PeerOracleOverSetsOfPages)
{
    // Without an interpreter there is nothing to compare with, so the test is skipped, not failed.
    if (testsupport::run_command("command -v python3 >/dev/null") != 0) GTEST_SKIP() << "no python3";
    testsupport::FreshState state;
    // A fixed seed repeats the same rows on each run with the same standard library, so a mismatch
    // can be reproduced.
    std::mt19937 rng(6205);
    auto pick = [&](int lo, int hi) { return int(std::uniform_int_distribution<int>(lo, hi)(rng)); };
    // One kind for each class: 0 is class 1, 1 is class 2 and 4 is class 3. The sources likewise
    // include ordinary ones and both ends of the inserter's 1001-1005.
    const LONG kinds[] = {0, 1, 4};
    const LONG sources[] = {0, 7, 1001, 1005};
    std::string cases;
    for (int round = 0; round < 300; ++round) {
        // Types 0 to 2 have rules of their own; 3 stands for any other type, where every overlap
        // clashes.
        const LONG type = pick(0, 3);
        const LONG overlap = pick(0, 1);
        model_->nPPS_TabPaperSetting = type;
        model_->bPPSInsertOverrap = overlap;
        const int nRows = pick(1, 4);
        std::vector<std::unique_ptr<PageRange, GlobalDeleter>> holds;
        std::vector<const PageRange*> lists;
        std::vector<DWORD> counts;
        std::string line = std::to_string(type) + " " + std::to_string(overlap);
        for (int r = 0; r < nRows; ++r) {
            const LONG single = pick(0, 3) == 0;
            std::u16string text;
            // A single-page row gets one item, as a second would make the parser return
            // PR_SINGLE_ONLY and stop the test.
            const int items = single ? 1 : pick(1, 4);
            for (int i = 0; i < items; ++i) {
                // The small span makes overlaps frequent. Even four rows of four items reach at
                // most 16 * 40 = 640 pages, so the total limit stays out of play here. The first
                // number may be the larger one, which exercises the swapping of bounds.
                const int a = pick(1, 40), b = pick(1, 40);
                std::string item = single || pick(0, 1) ? std::to_string(a) : std::to_string(a) + "-" + std::to_string(b);
                text += (i ? u"," : u"") + std::u16string(item.begin(), item.end());
            }
            const LONG kind = kinds[pick(0, 2)], source = sources[pick(0, 3)];
            PageRange* ranges = nullptr;
            DWORD n = 0;
            ASSERT_EQ(ParsePageRangeText(text.c_str(), kind, source, single, &ranges, &n), PR_OK);
            // The holder owns the array while lists keeps a plain pointer to it. Growing the
            // holder vector moves only the owners, so those pointers stay valid for the whole
            // round.
            holds.emplace_back(ranges);
            lists.push_back(ranges);
            counts.push_back(n);
            // Fields are joined by "/" and rows by spaces, which is how the script splits them;
            // the page text contains neither.
            line += " " + std::string(text.begin(), text.end()) + "/" + std::to_string(kind) + "/" +
                    std::to_string(source) + "/" + std::to_string(single);
        }
        PageRange* out = nullptr;
        DWORD n = 0;
        const LONG e = MergePageRangeLists(lists.data(), counts.data(), DWORD(lists.size()), &out, &n);
        std::unique_ptr<PageRange, GlobalDeleter> hold(out);
        std::string pages;
        // Ranges come back only when there is a clash; otherwise pages stays empty and is written
        // as "-" below, so the line keeps its three result fields.
        if (out) {
            LPWSTR text = nullptr;
            ASSERT_EQ(FormatPageRangeText(out, n, &text), PR_OK);
            pages = std::string(text, text + std::char_traits<char16_t>::length(text));
            GlobalFree(text);
        }
        // Each row alone, sorted and merged, written back.
        std::string merged;
        for (size_t r = 0; r < lists.size(); ++r) {
            // Sorting and merging change the array in place, so they work on a copy of the parsed
            // row.
            std::vector<PageRange> v(lists[r], lists[r] + counts[r]);
            std::qsort(v.data(), v.size(), sizeof(PageRange), ComparePageRange);
            DWORD m = DWORD(v.size());
            MergePageRanges(v.data(), &m);
            LPWSTR text = nullptr;
            ASSERT_EQ(FormatPageRangeText(v.data(), m, &text), PR_OK);
            merged += (r ? ";" : "") + std::string(text, text + std::char_traits<char16_t>::length(text));
            GlobalFree(text);
        }
        // The input stands left of " | " and the results of the C++ code right of it. The script
        // recomputes the right side from the left and compares the two as text, so both must use
        // the same layout.
        cases += line + " | " + std::to_string(e) + " " + (pages.empty() ? "-" : pages) + " " + merged + "\n";
    }
    const std::string input = state.dir() + "/cases.txt";
    // The temporary stream closes at the end of this statement, so the cases are fully written
    // before Python opens them.
    std::ofstream(input) << cases;
    const std::string script = state.dir() + "/oracle.py";
    // The script expands clashing ranges into sets of pages and rebuilds the runs, so it shares no
    // merging method with the tested calls. It writes the statuses as plain numbers, 5 for a
    // clash, 12 for too many pages and 0 for success; a change to those PR_ values must be
    // repeated here. OFF and ON hold the clashing class groups for type 2, and both contain the
    // mirror of each group, so the order of a pair does not matter.
    std::ofstream(script) <<
        "import sys\n"
        "OFF = {(2,1,1,1),(2,2,2,2),(2,2,1,1),(1,1,2,2),(1,1,1,1),(1,2,1,1),(3,3,2,2),(3,3,1,1)}\n"
        "ON = {(2,2,2,2),(2,2,1,1),(1,1,2,2),(1,1,1,1),(3,3,2,2),(3,3,2,1),(3,3,1,2),(3,3,1,1)}\n"
        "def pages(text):\n"
        "    out = []\n"
        "    for item in text.split(','):\n"
        "        a, _, b = item.partition('-')\n"
        "        a = int(a); b = int(b) if b else a\n"
        "        out.append((min(a, b), max(a, b)))\n"
        "    return out\n"
        "def fmt(s):\n"
        "    s = sorted(s); runs = []\n"
        "    for p in s:\n"
        "        if runs and runs[-1][1] + 1 == p: runs[-1][1] = p\n"
        "        else: runs.append([p, p])\n"
        "    return ','.join(str(a) if a == b else '%d-%d' % (a, b) for a, b in runs)\n"
        "def kc(k): return 1 if k == 0 else 3 if k == 4 else 2\n"
        "def sc(s): return 2 if 1001 <= s <= 1005 else 1\n"
        "def clash(t, on, x, y):\n"
        "    if t in (0, 1): return kc(x[2]) == kc(y[2]) and sc(x[3]) == sc(y[3])\n"
        "    if t == 2:\n"
        "        if kc(x[2]) != 2 and x[4] and kc(y[2]) != 2 and y[4]: return False\n"
        "        return (kc(x[2]), kc(y[2]), sc(x[3]), sc(y[3])) in (ON if on else OFF)\n"
        "    return True\n"
        "bad = 0\n"
        "for line in open(sys.argv[1]):\n"
        "    left, right = line.split(' | ')\n"
        "    f = left.split(); t, on = int(f[0]), int(f[1])\n"
        "    rows = []\n"
        "    for r in f[2:]:\n"
        "        text, k, s, one = r.split('/')\n"
        "        rows.append([(a, b, int(k), int(s), int(one)) for a, b in pages(text)])\n"
        "    ranges = sorted((x for row in rows for x in row), key=lambda x: (x[0], x[1]))\n"
        "    shared = set()\n"
        "    for i in range(len(ranges)):\n"
        "        for j in range(i + 1, len(ranges)):\n"
        "            x, y = ranges[i], ranges[j]\n"
        "            if x[1] >= y[0] and y[1] >= x[0] and clash(t, on, x, y):\n"
        "                shared |= set(range(max(x[0], y[0]), min(x[1], y[1]) + 1))\n"
        "    count = sum(b - a + 1 for a, b, *_ in ranges)\n"
        "    code = 5 if shared else 12 if count > 9999 else 0\n"
        "    merged = ';'.join(fmt({p for a, b, *_ in row for p in range(a, b + 1)}) for row in rows)\n"
        "    want = '%d %s %s' % (code, fmt(shared) if shared else '-', merged)\n"
        "    if want != right.strip(): bad += 1; print('want', want, 'got', right.strip(), 'for', left)\n"
        "print('mismatches', bad)\n";
    std::string out;
    // The script exits with 0 even when rows differ, so this only shows that it ran. Error output
    // is captured too, which puts a Python traceback into the failure message.
    ASSERT_EQ(testsupport::run_command("python3 '" + script + "' '" + input + "' 2>&1", &out), 0) << out;
    // Each differing row is printed ahead of the count, so a failed comparison also shows the
    // wanted and the actual result.
    EXPECT_EQ(out, "mismatches 0\n");
}

}  // namespace
