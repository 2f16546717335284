// Tab texts from the per-page list: which rows fall on a page, the tab position each takes, the sheets of
// their own, and the records that place nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "drender/core/page_params.h"
#include "drender/core/side_values.h"
#include "drender/pagestore/tab_groups.h"
#include "drender/pagestore/tab_texts.h"
#include "escape_fixture.h"

namespace {

using namespace escape_test;

struct Row {
    std::u16string pages;
    LONG printType = 1;
    LONG tabPaper = 1;
    std::u16string text = u"Tab";
    LONG tabPos = 0;
};

class TabTextTest : public EscapeTest {
protected:
    // The list as the library hands it over by escape, its first tab paper a set of `tabs` tabs.
    void Hand(const std::vector<Row>& rows, LONG tabs = 5, LONG cy = 2970, LONG gap = 2) {
        Bytes block(126 + 1940 * rows.size(), 0);
        const DWORD n = DWORD(rows.size());
        std::memcpy(block.data() + 34, &n, 4);
        TabPaperRecord tp{};
        tp.nPaperSize = 1;
        tp.cx = 2230, tp.cy = cy, tp.ofsHorzTab = 2100, tp.nNumberOfTab = tabs;
        tp.nSpaceAbove = 10, tp.nSpaceBelow = 10, tp.nGap = gap;
        std::memcpy(block.data() + 46, &tp, sizeof tp);
        for (size_t i = 0; i < rows.size(); ++i) {
            ISPageListData r{};
            std::memcpy(r.szPageNumber, rows[i].pages.data(), rows[i].pages.size() * 2);
            r.nPrintType = rows[i].printType;
            r.fgUseTabPaper = rows[i].tabPaper;
            std::memcpy(r.TabText_szText, rows[i].text.data(), rows[i].text.size() * 2);
            r.TabText_nTabPos = rows[i].tabPos;
            std::memcpy(block.data() + 126 + 1940 * i, &r, sizeof r);
        }
        ASSERT_EQ(Esc(0x2000A, block), 1u);
    }
    const InterSheetList* List() { return static_cast<const InterSheetList*>(pdev_->pInterSheetList); }
    PageParams PageSetUp() {
        PageParams p;
        CapturePageSetup(pdev_, &p);
        return p;
    }
    LONG LastTab() { return LoadTabRecordings(pdev_).nLastTab[0]; }
};

TEST_F(TabTextTest, PageRangesPickTheirRows) {
    Hand({{u"1,3-5"}, {u"2-"}, {u"7"}, {u"2-4-6"}, {u"8"}});
    struct Case { LONG page; LONG row; };
    const Case kCases[] = {{1, 0}, {3, 0}, {4, 0}, {5, 0}, {2, -1}, {6, -1}, {7, 2}, {8, -1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(FindPageListRow(List(), 0, c.page), c.row);
    }
    EXPECT_EQ(FindPageListRow(List(), 4, 8), 4) << "the search stops only where it meets three numbers";
}

TEST_F(TabTextTest, RowsWithoutAPositionTakeTheTabsInTurn) {
    Hand({{u"1"}, {u"2"}, {u"3"}, {u"4"}, {u"5"}, {u"6"}, {u"7", 1, 0}, {u"8", 1, 1, u"Tab", 4}});
    const PageParams page = PageSetUp();
    const LONG want[] = {1, 2, 3, 4, 5, 1};
    for (LONG p = 1; p <= 6; ++p) {
        DrawTabTexts(pdev_, FALSE, page, 1, 1, p);
        EXPECT_EQ(LastTab(), want[p - 1]) << "page " << p;
    }
    DrawTabTexts(pdev_, FALSE, page, 1, 1, 7);
    EXPECT_EQ(LastTab(), 1) << "a row without tab paper takes no tab";
    DrawTabTexts(pdev_, FALSE, page, 1, 1, 8);
    EXPECT_EQ(LastTab(), 4) << "a row's own position";
    DrawTabTexts(pdev_, FALSE, page, 1, 0, 1);
    EXPECT_EQ(LastTab(), 4) << "another print type";
}

// Each matching row on a sheet of its own; those sheets are no sides of the job. Rows of print type 1 also
// go on the page itself at its end.
TEST_F(TabTextTest, OwnSheetsAreNoSidesOfTheJob) {
    Hand({{u"1"}, {u"1-2"}, {u"1", 1, 0}});
    StartDoc();
    ASSERT_TRUE(XlDrvStartPage(&so_));
    Mark(pdev_, 1);
    XlDrvSendPage(&so_);
    const DWORD side = LoadSideValues(pdev_).nSheetSide;
    DrawTabTexts(pdev_, TRUE, PageSetUp(), 1, 1, 1);
    EXPECT_EQ(LoadSideValues(pdev_).nSheetSide, side);
    EXPECT_EQ(LoadTabState(pdev_).bTabPending, 0);
    EXPECT_TRUE(EndDoc());
    size_t pages = 0, strips = 0;
    for (const std::string& op : Ops()) {
        pages += op == "BeginPage";
        strips += op == "Rectangle";
    }
    EXPECT_EQ(pages, 3u) << "the page and two tab sheets";
    // The sample model draws the list's tab texts itself: the page's end drew both rows on the page.
    EXPECT_EQ(strips, 4u) << "each row's strip blanked on the page and on its own sheet";
}

// A record without tabs or with tabs of no length places nothing and divides by nothing; nor does one whose
// sizes add up past LONG (in 32 bits the gaps below wrap to a tab of ordinary length), or whose positions reach
// past any paper.
TEST_F(TabTextTest, ATabSetWithoutTabsPlacesNothing) {
    struct Case { const char* what; LONG tabs; LONG cy; LONG gap; };
    const Case kCases[] = {
        {"no tabs", 0, 2970, 2},
        {"negative tabs", -3, 2970, 2},
        {"no length", 5, 100, 2},
        {"gaps that overflow LONG", 5, 2970, INT32_MIN},
        {"gaps longer than LONG", 2, 2970, INT32_MAX},
        {"one tab whose gap in tenths of a millimetre passes LONG", 1, 2970, 400000000},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EscapeTest::Esc(0x2000E, {});
        Hand({{u"1"}}, c.tabs, c.cy, c.gap);
        g_out.clear();
        DrawTabTexts(pdev_, TRUE, PageSetUp(), 1, 1, 1);
        EXPECT_TRUE(g_out.empty());
        EXPECT_EQ(LastTab(), 0);
    }
}

TEST_F(TabTextTest, APositionPastTheLastTabStaysOneBeyondIt) {
    TabPaperRecord tp{};
    tp.cx = 2230, tp.cy = 2970, tp.ofsHorzTab = 2100, tp.nNumberOfTab = 5, tp.nSpaceAbove = 10, tp.nGap = 2;
    for (bool layoutB : {false, true})
        for (bool portrait : {true, false})
            for (bool rotated : {true, false}) {
                const TabGeometry g{&tp, 130, 500, portrait, rotated, layoutB};
                EXPECT_EQ(TabCorner(g, 9, false).x, TabCorner(g, 6, false).x);
                EXPECT_EQ(TabCorner(g, 9, false).y, TabCorner(g, 6, false).y);
                EXPECT_NE(TabCorner(g, 2, false).x == TabCorner(g, 1, false).x &&
                              TabCorner(g, 2, false).y == TabCorner(g, 1, false).y,
                          true)
                    << "tabs step along the edge";
            }
}

// A record may count tabs up to the LONG limit while their pitch (length and gap) is nil, and a row's position
// is signed: every tab of it then sits at the first one's place, on every layout.
TEST_F(TabTextTest, ANilPitchPlacesEveryTabAtTheFirst) {
    TabPaperRecord tp{};
    tp.cx = 2230, tp.cy = 2970, tp.nNumberOfTab = INT32_MAX, tp.nGap = -2;
    for (bool layoutB : {false, true})
        for (bool portrait : {true, false})
            for (bool rotated : {true, false})
                for (LONG t : {-255, -1, 1, 255}) {
                    const TabGeometry g{&tp, 130, 20, portrait, rotated, layoutB};
                    const POINTL o = TabOffset(g, t);
                    EXPECT_EQ(o.x, 0);
                    EXPECT_EQ(o.y, 0);
                }
}

}  // namespace
