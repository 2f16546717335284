// The setting summary below the paper view: which icon pair and which tips each cell shows for the
// settings, the cells a model leaves empty, and how an icon is fitted into a small cell.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/model/sheet/page_context.h"
#include "dproc/frame/preview/setting_summary.h"
#include "plat/gdi_draw.h"
#include "plat/win.h"
#include "dproc/preview_fixture.h"

namespace {

// Builds a zeroed settings block and a blank model, switches single fields on and compares what
// GetSummaryCell reports for one cell of the grid of three rows and five columns. Model switches
// decide whether a cell exists, while the fields of the settings block pick its icons and tips.
// The later tests put the same settings into a sheet, let DrawSettingSummary paint into a memory
// bitmap, and read back pixels or tooltip texts. Within a test the settings pile up from one check
// to the next, so the order of the statements matters.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class SummaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        blk_ = std::make_unique<OEMDEV>();
        // With all bytes zero each setting starts as off, so a test states just the fields it
        // depends on and the first expectation of a test usually shows the off state.
        std::memset(blk_.get(), 0, sizeof(OEMDEV));
    }
    UiDeviceModel* m() { return model_.get(); }
    OEMDEV* d() { return blk_.get(); }
    // The cell's pairs and tips as one list: image/mask pairs, then "tip" and the tips.
    std::vector<int> cell(int row, int col, BOOL bHostPage = FALSE)
    {
        SummaryCell c;
        // A refused cell becomes {-1}, which differs from a cell that is accepted but has neither
        // icon nor tip: that one comes out as {0}, the bare separator.
        if (!GetSummaryCell(row, col, d(), nullptr, bHostPage, &c))
            return {-1};
        std::vector<int> out;
        for (int i = 0; i < c.nPairs; ++i) {
            out.push_back(c.aImage[i]);
            out.push_back(c.aMask[i]);
        }
        // The zero marks where the pairs end, so a missing icon can't be mistaken for a missing
        // tip. One pair and one tip read as {807, 808, 0, 2}.
        out.push_back(0);
        for (int i = 0; i < c.nTips; ++i)
            out.push_back(c.aTips[i]);
        return out;
    }
    previewtest::BlankModel model_;
    std::unique_ptr<OEMDEV> blk_;
};

TEST_F(SummaryTest, OutputMethodCellByMethod)
{
    // The cell at 1,1 depends on this switch; the last check of the test clears it and gets {-1},
    // although the settings still ask for an icon.
    m()->bJobRetention = 1;
    struct Case {
        BYTE method;
        std::vector<int> expected;
    };
    // Several methods share an icon but differ in their tip: 2, 8, 19 and 20 all show 809/810,
    // with tips 15, 3, 13 and 14. Methods 3 and 9 need two pairs, a base of 803/804 and one more.
    // The values 0, 5 and 99 end in the default, 803/804 with tip 1.
    const Case cases[] = {
        {1, {807, 808, 0, 2}},    {7, {807, 808, 0, 2}},    {2, {809, 810, 0, 15}},   {21, {809, 810, 0, 15}},
        {3, {803, 804, 811, 812, 0, 4}},                    {4, {805, 806, 0, 5}},    {10, {805, 806, 0, 5}},
        {8, {809, 810, 0, 3}},    {9, {803, 804, 815, 816, 0, 6}},                    {11, {1086, 1087, 0, 9}},
        {12, {11146, 11147, 0, 332}},                       {13, {11148, 11149, 0, 333}},
        {14, {1147, 1148, 0, 10}}, {15, {1149, 1150, 0, 11}}, {16, {1151, 1152, 0, 12}}, {19, {809, 810, 0, 13}},
        {20, {809, 810, 0, 14}},  {22, {1151, 1152, 0, 16}}, {23, {1151, 1152, 0, 17}}, {24, {1151, 1152, 0, 18}},
        {0, {803, 804, 0, 1}},    {5, {803, 804, 0, 1}},    {99, {803, 804, 0, 1}},
    };
    for (const Case& c : cases) {
        d()->nOutputMethod = c.method;
        // The cast prints the method as a number; a BYTE would go to the stream as a character.
        EXPECT_EQ(cell(1, 1), c.expected) << int(c.method);
    }
    // Tandem needs both the model switch and the setting. It adds to the method instead of
    // replacing it: the pair 813/814 goes in front of 807/808, while tip 7 goes behind tip 2.
    m()->bTandem = 1;
    d()->bTandem = 1;
    d()->nOutputMethod = 1;
    EXPECT_EQ(cell(1, 1), (std::vector<int>{813, 814, 807, 808, 0, 2, 7})) << "tandem first, its tip second";
    // Form creation takes over the whole cell. Tandem and method 1 are still set here, yet their
    // pairs and tips are gone from the result.
    m()->nOverlay_DlgType = 2;
    d()->nOverlay_Switch_op = 4;
    EXPECT_EQ(cell(1, 1), (std::vector<int>{801, 802, 0, 8})) << "form creation";
    m()->bJobRetention = 0;
    EXPECT_EQ(cell(1, 1), std::vector<int>{-1});
}

TEST_F(SummaryTest, FinishingCellByFoldingAndCutting)
{
    // With all four switches on, each row below yields four tips in a fixed order: folding, centre
    // staple (80 or 81), trim (90 or 91) and slit (262 or 263).
    m()->bFolding = m()->bCenterStaple = m()->bTrim = m()->bSlit = 1;
    struct Case {
        BYTE fold, mode, staple, trim;
        LONG slit;
        std::vector<int> expected;
    };
    // One icon stands for the whole combination, while the tips name each setting separately. Fold
    // mode 15 gives 853/854 alone, 855/856 with trim and 11352/11353 with trim and slit. The row
    // {0, 5, 1, 1, 1} shows that a mode left behind is ignored once folding is off, as its first
    // tip is 50. Trim without fold, staple or slit has tips but no icon.
    const Case cases[] = {
        {1, 1, 0, 0, 0, {861, 862, 0, 53, 80, 90, 262}},
        {1, 4, 0, 0, 0, {847, 848, 0, 52, 80, 90, 262}},
        {1, 12, 0, 0, 0, {843, 844, 0, 62, 80, 90, 262}},
        {1, 13, 0, 0, 1, {11346, 11347, 0, 63, 80, 90, 263}},
        {1, 13, 0, 0, 0, {857, 858, 0, 63, 80, 90, 262}},
        {1, 15, 0, 1, 1, {11352, 11353, 0, 65, 80, 91, 263}},
        {1, 15, 0, 1, 0, {855, 856, 0, 65, 80, 91, 262}},
        {1, 15, 0, 0, 0, {853, 854, 0, 65, 80, 90, 262}},
        {1, 16, 0, 0, 1, {11358, 11359, 0, 67, 80, 90, 263}},
        {1, 16, 0, 1, 0, {11215, 11216, 0, 67, 80, 91, 262}},
        {1, 17, 0, 0, 0, {861, 862, 0, 68, 80, 90, 262}},
        {1, 3, 0, 0, 0, {845, 846, 0, 51, 80, 90, 262}},
        {0, 5, 1, 1, 1, {11340, 11341, 0, 50, 81, 91, 263}},
        {0, 0, 1, 1, 0, {839, 840, 0, 50, 81, 91, 262}},
        {0, 0, 1, 0, 1, {11342, 11343, 0, 50, 81, 90, 263}},
        {0, 0, 1, 0, 0, {837, 838, 0, 50, 81, 90, 262}},
        {0, 0, 0, 1, 0, {0, 50, 80, 91, 262}},
        {0, 0, 0, 0, 1, {11344, 11345, 0, 50, 80, 90, 263}},
        {0, 0, 0, 0, 0, {833, 834, 0, 50, 80, 90, 262}},
    };
    // Each pass writes all five fields, so no row inherits a value from the row before it.
    for (const Case& c : cases) {
        d()->bFolding = c.fold;
        d()->nFoldingMode = c.mode;
        d()->bCenterStapleFold = c.staple;
        d()->bTrim = c.trim;
        d()->bSlit = c.slit;
        EXPECT_EQ(cell(1, 5), c.expected) << int(c.fold) << "/" << int(c.mode) << " s" << int(c.staple) << " t"
                                          << int(c.trim) << " l" << c.slit;
    }
    // Settings of switches the model lacks count as off.
    m()->bTrim = m()->bSlit = m()->bFolding = 0;
    d()->bFolding = 1;
    d()->bTrim = 1;
    d()->bSlit = 1;
    // Of the four switches just bCenterStaple is still on, so tip 80 is the one tip left, and the
    // plain icon 833/834 shows that fold, trim and slit had no effect.
    d()->bCenterStapleFold = 0;
    EXPECT_EQ(cell(1, 5), (std::vector<int>{833, 834, 0, 80}));
}

TEST_F(SummaryTest, CoverCellLayersAndTips)
{
    // These two switches bring the cell to its full five tips. Without any cover set it has a
    // single pair, 871/872.
    m()->bPerPageSetting = m()->bPICover = 1;
    EXPECT_EQ(cell(2, 1), (std::vector<int>{871, 872, 0, 100, 103, 108, 113, 115}));
    d()->bFrontCover = 1;
    d()->nFrontCoverMode = 2;
    d()->bBackCover = 1;
    d()->nBackCoverMode = 4;
    // With front, back and PI cover set, the icon is built from four pairs. Four of the five tips
    // change, 100, 103, 108 and 115 to 101, 106, 109 and 116, while 113 stays.
    d()->CoverMFP.bPIBCover = 1;
    EXPECT_EQ(cell(2, 1), (std::vector<int>{881, 882, 867, 868, 873, 874, 879, 880, 0, 101, 106, 109, 113, 116}));
    d()->CoverMFP.bUsePerPageSet = 1;
    // Mode 7 is not a known front mode. Tip 106 disappears without a replacement, so the list
    // shrinks to four tips and the icon to three pairs.
    d()->nFrontCoverMode = 7;
    EXPECT_EQ(cell(2, 1), (std::vector<int>{881, 882, 867, 868, 875, 876, 0, 102, 109, 113, 116}))
        << "an unknown front mode draws no front layer and names no front tip";
}

TEST_F(SummaryTest, WatermarkOverlayAndProtectionCells)
{
    // No Overlay switch: the watermark cell.
    EXPECT_EQ(cell(2, 4), (std::vector<int>{907, 906, 0, 150}));
    d()->bWmk = 1;
    EXPECT_EQ(cell(2, 4), (std::vector<int>{908, 906, 0, 152}));
    // The watermark's three states share the mask 906 and differ in the image: 907 for none, 908
    // for a watermark, 909 for one in the background.
    d()->WmkInfo.bBkGrnd = 1;
    EXPECT_EQ(cell(2, 4), (std::vector<int>{909, 906, 0, 151}));
    m()->bBookletPrint = 1;
    // A booklet model and nDuplex 3 are what make the host flag matter. With TRUE the cell reports
    // no watermark although bWmk is still set; with FALSE the same settings give the background
    // icon.
    d()->nDuplex = 3;
    EXPECT_EQ(cell(2, 4, TRUE), (std::vector<int>{907, 906, 0, 150})) << "a host-record booklet";
    EXPECT_EQ(cell(2, 4, FALSE), (std::vector<int>{909, 906, 0, 151}));

    // With the overlay switch the same cell reports overlay and watermark together, so it uses
    // different icons. The watermark set above is still on and accounts for tip 244; clearing bWmk
    // gives 240.
    m()->bOverlay = 1;
    m()->nOverlay_DlgType = 2;
    d()->nOverlay_Switch_op = 3;
    EXPECT_EQ(cell(2, 4), (std::vector<int>{11120, 11121, 0, 244}));
    d()->bWmk = 0;
    EXPECT_EQ(cell(2, 4), (std::vector<int>{11114, 11115, 0, 240}));
    // The dialog type selects which field says that an overlay is on. For type 0 it is bOverlay,
    // so the value 3 left in nOverlay_Switch_op no longer counts and the cell shows tip 220.
    m()->nOverlay_DlgType = 0;
    d()->bOverlay = 0;
    EXPECT_EQ(cell(2, 4), (std::vector<int>{11112, 11113, 0, 220}));

    EXPECT_EQ(cell(2, 5), std::vector<int>{-1}) << "no CopyProtect";
    m()->nCopyProtect = 2;
    // Values 5 and 0xFF have no icon and no tip, but the cell still belongs to the model, hence
    // {0} and not {-1}.
    const std::pair<int, std::vector<int>> guard[] = {
        {0, {1101, 1102, 0, 245}}, {1, {1093, 1094, 0, 246}}, {4, {1099, 1100, 0, 249}}, {5, {0}}, {0xFF, {0}},
    };
    for (const auto& [op, expected] : guard) {
        // The switch and the operation are set together, so that operation 0 is tested as
        // protection off.
        d()->bCopyProtect = op != 0;
        d()->nCSE_CopyProtectOp = BYTE(op);
        EXPECT_EQ(cell(2, 5), expected) << op;
    }
    // The loop leaves bCopyProtect on with operation 0xFF, which drew nothing under model value 2.
    // Under 256 and 1 the cell shows 11110/11111 all the same, and just the tip tells them apart:
    // 250 and 227.
    m()->nCopyProtect = 256;
    d()->bCompositeMethod = 1;
    EXPECT_EQ(cell(2, 5), (std::vector<int>{11110, 11111, 0, 250}));
    m()->nCopyProtect = 1;
    EXPECT_EQ(cell(2, 5), (std::vector<int>{11110, 11111, 0, 227}));
}

TEST_F(SummaryTest, RemainingCellsAndTheCellNeverDrawn)
{
    // Every switch on: 3,1 still stays empty.
    m()->bJobRetention = m()->bImageShift = m()->bChapter = m()->bDivideOutput = m()->bFolding = 1;
    m()->bPerfectBinding = m()->bOHP_Interleave = m()->bUserAuthentication = m()->bAccountTrackSetting = 1;
    m()->bDateTimePage = m()->bCropMark = 1;
    m()->nCopyProtect = 1;
    // No setting or switch made here brings this cell to life, so a refusal is the expected answer
    // and not a sign of a missing switch.
    EXPECT_EQ(cell(3, 1), std::vector<int>{-1});
    EXPECT_EQ(cell(1, 2), (std::vector<int>{817, 818, 0, 20}));
    // From here on the settings pile up. That works because each cell reads its own fields:
    // bImgShift still being set doesn't disturb the checks of 1,4 or 2,3.
    d()->bImgShift = 1;
    EXPECT_EQ(cell(1, 2), (std::vector<int>{819, 820, 0, 21}));
    d()->bPageLoop = 1;
    EXPECT_EQ(cell(1, 4), (std::vector<int>{827, 828, 0, 41}));
    EXPECT_EQ(cell(2, 2), (std::vector<int>{0})) << "no perfect-binding row: no icon";
    // The cover mode picks the icon when binding is on: mode 1 gives image 11165 and mode 3 gives
    // 11164, with the same mask and tip 261.
    d()->bPerfectBinding = 1;
    d()->nCoverMode = 1;
    EXPECT_EQ(cell(2, 2), (std::vector<int>{11165, 11166, 0, 261}));
    d()->nCoverMode = 3;
    EXPECT_EQ(cell(2, 2), (std::vector<int>{11164, 11166, 0, 261}));
    // The cover mode stays 3, and so the off state has an icon and tip 260. In the first check of
    // this cell both fields were zero and no icon came out, so the mode matters even while binding
    // is off.
    d()->bPerfectBinding = 0;
    EXPECT_EQ(cell(2, 2), (std::vector<int>{11167, 11168, 0, 260}));
    d()->bOHP = 1;
    d()->nOHPMode = 2;
    EXPECT_EQ(cell(2, 3), (std::vector<int>{900, 898, 0, 132}));
    EXPECT_EQ(cell(3, 2), (std::vector<int>{950, 951, 0, 201})) << "no device option block: not disabled";
    EXPECT_EQ(cell(3, 3), (std::vector<int>{952, 953, 0, 210}));
    d()->bCropMark = 1;
    EXPECT_EQ(cell(3, 5), (std::vector<int>{11172, 11170, 0, 340}));

    struct Stamp {
        LONG type;
        BYTE dt, pn, num;
        std::vector<int> expected;
    };
    // The dialog type decides which flags count. Date and page number without numbering give tip
    // 334 for type 3 but 232 for type 1. Numbering alone gives 339 for type 3, while type 0 treats
    // it as nothing set and shows 229.
    const Stamp stamps[] = {
        {3, 1, 1, 1, {11128, 11129, 0, 232}}, {3, 1, 1, 0, {11128, 11129, 0, 334}}, {4, 1, 0, 0, {11128, 11129, 0, 336}},
        {4, 0, 1, 1, {11128, 11129, 0, 337}}, {3, 0, 0, 1, {11128, 11129, 0, 339}}, {3, 0, 0, 0, {11126, 11127, 0, 229}},
        {1, 1, 1, 0, {11128, 11129, 0, 232}}, {1, 1, 0, 1, {11130, 11131, 0, 231}}, {0, 0, 1, 0, {11124, 11125, 0, 230}},
        {0, 0, 0, 1, {11126, 11127, 0, 229}},
    };
    for (const Stamp& s : stamps) {
        m()->nDateTimePage_DlgType = s.type;
        d()->DateTimePageNo.bDateTime = s.dt;
        d()->DateTimePageNo.bPageNo = s.pn;
        d()->DateTimePageNo.bNumbering = s.num;
        EXPECT_EQ(cell(3, 4), s.expected) << s.type << int(s.dt) << int(s.pn) << int(s.num);
    }
}

// The drawn icons, found by their pixels: a pair draws its image's non-white pixels.
RECT ink_box(HDC dc, int cx, int cy)
{
    // The box starts inside out, so the first inked pixel sets all four sides. Right and bottom
    // are exclusive: one pixel at 10,10 gives 10,10,11,11. Without ink, right stays -1, which
    // callers use as the test for a blank bitmap. The size passed in must lie within the bitmap,
    // because GetPixel returns CLR_INVALID outside it and that would count as ink.
    RECT box{cx, cy, -1, -1};
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

// Adds what painting needs to the settings and the model: the library that holds the icons and a
// bitmap to draw on.
class SummaryDrawTest : public SummaryTest {
protected:
    void SetUp() override
    {
        SummaryTest::SetUp();
        // The library handle goes into the global framework state because the drawing functions
        // take no module argument. The assertion stops the test here if loading fails.
        g_Framework.hImgRes = LoadLibraryW(wide(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_R.DLL").c_str());
        ASSERT_TRUE(g_Framework.hImgRes);
    }
    void TearDown() override
    {
        FreeLibrary(g_Framework.hImgRes);
        // The handle is global, so it's reset after the release; otherwise the next test would
        // start with a handle to a library that is gone.
        g_Framework.hImgRes = nullptr;
        SummaryTest::TearDown();
    }
    // Must run before each drawing whose pixels are examined, since ink_box counts everything that
    // isn't white, including what an earlier drawing left.
    void clear()
    {
        const RECT all{0, 0, 200, 120};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // Has to be declared before dc_, which is initialised from it; members are initialised in the
    // order of their declaration.
    previewtest::MemoryDc mem_{200, 120};
    HDC dc_ = mem_.dc;
};

TEST_F(SummaryDrawTest, LargerIconsShrinkCentredSmallerOnesStayTopLeft)
{
    // 801 / 802 are 39 x 34.
    clear();
    const RECT big{10, 10, 110, 110};
    FitBitmapPair(dc_, &big, 801, 802);
    const RECT natural = ink_box(dc_, 200, 120);
    EXPECT_GE(natural.left, 10);
    EXPECT_GE(natural.top, 10);
    EXPECT_LE(natural.right, 10 + 39) << "natural size at the top left";
    EXPECT_LE(natural.bottom, 10 + 34);
    // A lower bound as well, so that an icon shrunk without need would fail and not just one that
    // is too large.
    EXPECT_GT(natural.right - natural.left, 20);

    clear();
    // The width limits the scale: 39 shrinks to 20, and 34 * 20 / 39 gives a height of 17. The
    // spare 13 pixels are split, 6 of them above, so the icon covers y from 16 to 33.
    const RECT small{10, 10, 30, 40};   // 20 x 30: scale 20 / 39
    FitBitmapPair(dc_, &small, 801, 802);
    const RECT fitted = ink_box(dc_, 200, 120);
    EXPECT_GE(fitted.left, 10);
    EXPECT_LE(fitted.right, 30);
    EXPECT_GE(fitted.top, 10 + (30 - 17) / 2) << "centred downwards";
    EXPECT_LE(fitted.bottom, 10 + (30 - 17) / 2 + 17);

    clear();
    // The image 801 exists and the mask does not. Nothing may be drawn from half a pair.
    FitBitmapPair(dc_, &small, 801, 99999);
    EXPECT_EQ(ink_box(dc_, 200, 120).right, -1) << "a missing bitmap leaves the cell blank";
}

TEST_F(SummaryDrawTest, GridDrawsOnlyTheCellsOfTheModel)
{
    // A model without switches: covers (2,1) and the watermark (2,4) only, in a 159 x 74 item.
    clear();
    previewtest::Sheet sheet;
    HWND page = CreateWindowExW(0, previewtest::page_class(), u"", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, nullptr,
                                nullptr, nullptr);
    // DrawSettingSummary is given a window and no settings, so the page context has to hang on the
    // window before the call.
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(&sheet.page));
    const RECT item{0, 0, 159, 74};
    DrawSettingSummary(dc_, &item, page, nullptr);
    DestroyWindow(page);
    // A margin of 3 on each side leaves 153 by 68 pixels, which makes cells of 30 by 22. The
    // drawing code must divide the item in the same way for the probes below to hit the right
    // cell.
    const int cw = (159 - 6) / 5, ch = (74 - 6) / 3;
    auto ink_in = [&](int row, int col) {
        // The probe stays 4 pixels inside the cell, so lines along the cell's edge don't count as
        // an icon. For cell 2,4 it looks at x from 97 to 118 and y from 29 to 42.
        for (int y = 3 + (row - 1) * ch + 4; y < 3 + row * ch - 4; ++y)
            for (int x = 3 + (col - 1) * cw + 4; x < 3 + col * cw - 4; ++x)
                if (GetPixel(dc_, x, y) != RGB(255, 255, 255))
                    return true;
        return false;
    };
    for (int row = 1; row <= 3; ++row)
        for (int col = 1; col <= 5; ++col)
            EXPECT_EQ(ink_in(row, col), (row == 2 && (col == 1 || col == 4))) << row << "," << col;
}

// Hovering a cell shows that cell's tips, after any number of repaints: every cell keeps a tool of its own,
// and a cell that stops showing a tip loses its tool.
TEST_F(SummaryDrawTest, EachCellKeepsItsOwnToolAcrossRepaints)
{
    ASSERT_TRUE(AllocMsgTables());
    auto* tips = static_cast<WCHAR*>(GlobalLock(g_MsgTables.ahTable[MSGTBL_VIEWTIPS]));
    // Text is written for the numbers the expected tooltips use, and also for 260: if the binding
    // cell wrongly reported its off state, the hover would read "Tip 260" instead of 261.
    for (int n : {20, 30, 40, 103, 108, 150, 260, 261, 341}) {
        const std::u16string t = u"Tip " + wide(std::to_string(n));
        // The table is one block of entries with a fixed length, so entry n begins at n *
        // MSG_ENTRY_CCH characters. The extra character copies the terminator.
        std::memcpy(tips + n * MSG_ENTRY_CCH, t.c_str(), (t.size() + 1) * sizeof(WCHAR));
    }
    GlobalUnlock(g_MsgTables.ahTable[MSGTBL_VIEWTIPS]);
    m()->bImageShift = m()->bChapter = m()->bDivideOutput = m()->bPerfectBinding = m()->bCropMark = 1;
    previewtest::Sheet sheet;
    d()->bPerfectBinding = 1;
    d()->nCoverMode = 1;
    // The drawing reads the sheet's own document, so the settings prepared in the fixture's block
    // are copied over. Later changes have to be made through sheet.doc().
    std::memcpy(sheet.doc(), d(), sizeof(OEMDEV));
    HWND page = CreateWindowExW(0, previewtest::page_class(), u"", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, nullptr,
                                nullptr, nullptr);
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(&sheet.page));
    HWND tip = CreateToolTipWnd(page);
    ASSERT_TRUE(tip);
    const RECT item{0, 0, 159, 74};
    const int cw = (159 - 6) / 5, ch = (74 - 6) / 3;
    // The text a hover over the middle of the cell shows.
    auto text_at = [&](int row, int col) {
        TTHITTESTINFOW hit = {};
        hit.hwnd = page;
        // The middle of the cell in client coordinates of the page. For cell 1,2 that is 3 + 30 +
        // 15 = 48 across and 3 + 11 = 14 down.
        hit.pt = POINT{3 + (col - 1) * cw + cw / 2, 3 + (row - 1) * ch + ch / 2};
        hit.ti.cbSize = sizeof hit.ti;
        if (!SendMessageW(tip, TTM_HITTESTW, 0, LPARAM(&hit)))
            return std::u16string(u"(none)");
        WCHAR t[400] = {};
        // TTM_GETTEXT writes into a buffer the caller supplies, so the pointer is set after the
        // hit test has filled the structure and before the text is asked for.
        hit.ti.lpszText = t;
        SendMessageW(tip, TTM_GETTEXTW, 400, LPARAM(&hit.ti));
        return std::u16string(t);
    };
    struct Cell {
        int row, col;
        std::u16string text;
    };
    const Cell drawn[] = {
        {1, 2, u"Tip 20"}, {1, 3, u"Tip 30"}, {1, 4, u"Tip 40"}, {2, 1, u"Tip 103\r\nTip 108"},
        {2, 2, u"Tip 261"}, {2, 4, u"Tip 150"}, {3, 5, u"Tip 341"},
    };
    // The second pass repaints with unchanged settings. The count must stay at seven; tools added
    // afresh on each paint would make it fourteen.
    for (int paint = 0; paint < 2; ++paint) {
        DrawSettingSummary(dc_, &item, page, tip);
        EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), LRESULT(std::size(drawn))) << "paint " << paint;
        for (const Cell& c : drawn)
            EXPECT_EQ(text_at(c.row, c.col), c.text) << c.row << "," << c.col << " paint " << paint;
        EXPECT_EQ(text_at(1, 1), u"(none)");
    }
    // Perfect binding with a cover mode of no row: the cell shows nothing and its old tip goes.
    sheet.doc()->nCoverMode = 5;
    DrawSettingSummary(dc_, &item, page, tip);
    // One tool fewer, and the check of 3,5 below shows that removing the tool of 2,2 leaves the
    // texts of the other cells where they were.
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), LRESULT(std::size(drawn) - 1));
    EXPECT_EQ(text_at(2, 2), u"(none)");
    EXPECT_EQ(text_at(3, 5), u"Tip 341");
    DestroyWindow(tip);
    DestroyWindow(page);
    FreeMsgTables();
}

// A booklet with a watermark on a booklet model: every sheet of this package shows the watermark in its
// cell, the document sheet an application opens as the defaults sheet does; only a host's record page
// would show none (GetSummaryCell's host flag, above).
TEST_F(SummaryDrawTest, ABookletsWatermarkShowsOnTheDocumentSheetAsOnTheDefaultsSheet)
{
    ASSERT_TRUE(AllocMsgTables());
    auto* tips = static_cast<WCHAR*>(GlobalLock(g_MsgTables.ahTable[MSGTBL_VIEWTIPS]));
    // The three texts make the outcome visible: 150 would mean the watermark was suppressed, 152
    // that the background flag was missed. The %s is where the title of the watermark goes.
    for (auto [n, t] : {std::pair<int, std::u16string>{150, u"No watermark"}, {151, u"Watermark %s behind the text"},
                        {152, u"Watermark %s"}})
        std::memcpy(tips + n * MSG_ENTRY_CCH, t.c_str(), (t.size() + 1) * sizeof(WCHAR));
    GlobalUnlock(g_MsgTables.ahTable[MSGTBL_VIEWTIPS]);
    m()->bBookletPrint = 1;
    previewtest::Sheet sheet;
    OEMDEV* doc = sheet.doc();
    doc->bWmk = 1;
    doc->nDuplex = 3;
    doc->WmkInfo.bBkGrnd = 1;
    // Twelve bytes are the five letters and the terminator, two bytes each.
    std::memcpy(doc->WmkInfo.szWmkTitle, u"Draft", 12);
    HWND page = CreateWindowExW(0, previewtest::page_class(), u"", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, nullptr,
                                nullptr, nullptr);
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(&sheet.page));
    HWND tip = CreateToolTipWnd(page);
    ASSERT_TRUE(tip);
    const RECT item{0, 0, 159, 74};
    const int cw = (159 - 6) / 5, ch = (74 - 6) / 3;
    // Changes the kind on the same sheet and window, so the settings are identical for all three
    // kinds and a difference could come just from the kind.
    for (const SheetKind kind : {SHEET_DOC, SHEET_DOC_ADVANCED, SHEET_DEFAULTS}) {
        SCOPED_TRACE(int(kind));
        sheet.s->dwSheetKind = kind;
        for (const BYTE duplex : {3, 4}) {
            doc->nDuplex = duplex;
            DrawSettingSummary(dc_, &item, page, tip);
            TTHITTESTINFOW hit = {};
            hit.hwnd = page;
            // The middle of cell 2,4, the watermark cell: 3 + 90 + 15 = 108 across and 3 + 22 + 11
            // = 36 down.
            hit.pt = POINT{3 + 3 * cw + cw / 2, 3 + ch + ch / 2};
            hit.ti.cbSize = sizeof hit.ti;
            // An assertion, because without a tool under the point there is no text to compare.
            ASSERT_TRUE(SendMessageW(tip, TTM_HITTESTW, 0, LPARAM(&hit)));
            WCHAR t[400] = {};
            hit.ti.lpszText = t;
            SendMessageW(tip, TTM_GETTEXTW, 400, LPARAM(&hit.ti));
            EXPECT_EQ(std::u16string(t), u"Watermark Draft behind the text") << "nDuplex " << int(duplex);
        }
    }
    DestroyWindow(tip);
    DestroyWindow(page);
    FreeMsgTables();
}

}  // namespace
