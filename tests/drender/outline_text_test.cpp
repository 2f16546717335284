// Outline text: glyphs turned with the text, outlines walked within their records, and a tab's text drawn as
// filled paths that the PCL XL checker accepts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drender/vector/outline_text.h"
#include "escape_fixture.h"
#include "plat/fonts.h"

namespace {

using namespace escape_test;

TEST(OutlineText, GlyphsMoveTheWayTheTextTurns) {
    struct Case { LONG theta; LONG x, y; };
    // The pen 100 pixels on from (1000, 1000) along the turned baseline.
    const Case kCases[] = {{0, 1100, 1000}, {90, 1000, 900}, {180, 900, 1000}, {270, 1000, 1100}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.theta);
        LONG x = 0, y = 0;
        RotatePoint(1000, 1000, c.theta, 1100, 1000, &x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST(OutlineText, AnglesFollowTheTab) {
    struct Case { bool layoutB, portrait, rotated, along; LONG theta; };
    const Case kCases[] = {
        {false, true, false, true, 90},  {false, false, true, true, 0},   {false, false, false, true, 180},
        {false, true, false, false, 270}, {false, false, true, false, 180}, {false, false, false, false, 0},
        {true, true, false, true, 0},    {true, false, true, true, 90},   {true, false, false, true, 270},
        {true, true, false, false, 180}, {true, false, true, false, 270}, {true, false, false, false, 90},
    };
    for (const Case& c : kCases) {
        const OutlineTextBox box{c.layoutB, c.portrait, c.rotated, 130, 500, 5, 600, 600};
        EXPECT_EQ(OutlineTextAngle(box, c.along), c.theta) << c.layoutB << c.portrait << c.rotated << c.along;
    }
}

class OutlinePageTest : public EscapeTest {
protected:
    std::vector<std::string> Drawn(const std::function<void()>& draw) {
        StartDoc();
        EXPECT_TRUE(XlDrvStartPage(&so_));
        g_out.clear();
        draw();
        XlDrvSendPage(&so_);
        const std::string page = g_out;
        EXPECT_TRUE(EndDoc());
        std::vector<std::string> ops;
        for (const std::string& op : Ops())
            if (op == "SetCursor" || op == "LineRelPath" || op == "BezierRelPath" || op == "CloseSubPath" ||
                op == "PaintPath")
                ops.push_back(op);
        return ops;
    }
};

// One contour of a line and a two-point spline, as GGO_NATIVE gives it; a contour claiming more bytes than
// the buffer holds is not read.
TEST_F(OutlinePageTest, AnOutlineBecomesOnePathOfItsContours) {
    std::vector<BYTE> buffer(16 + 12 + 20, 0);
    const DWORD cb = DWORD(buffer.size());
    const DWORD polygon = TT_POLYGON_TYPE;
    std::memcpy(buffer.data(), &cb, 4);
    std::memcpy(buffer.data() + 4, &polygon, 4);
    auto point = [&](size_t at, SHORT x, SHORT y) {
        std::memcpy(buffer.data() + at + 2, &x, 2);
        std::memcpy(buffer.data() + at + 6, &y, 2);
    };
    point(8, 0, 0);
    const WORD line = TT_PRIM_LINE, one = 1, spline = TT_PRIM_QSPLINE, two = 2;
    std::memcpy(buffer.data() + 16, &line, 2);
    std::memcpy(buffer.data() + 18, &one, 2);
    point(20, 300, 0);
    std::memcpy(buffer.data() + 28, &spline, 2);
    std::memcpy(buffer.data() + 30, &two, 2);
    point(32, 300, 300);
    point(40, 0, 0);
    const std::vector<std::string> want = {"SetCursor", "LineRelPath", "BezierRelPath", "CloseSubPath", "PaintPath"};
    EXPECT_EQ(Drawn([&] { DrawGlyphPaths(pdev_, buffer.data(), cb, 100, 500, 500); }), want);
    const DWORD tooLong = cb + 1;
    std::memcpy(buffer.data(), &tooLong, 4);
    EXPECT_TRUE(Drawn([&] { DrawGlyphPaths(pdev_, buffer.data(), cb, 100, 500, 500); }).empty());
}

// Three lines, the middle one empty, become two runs of glyph outlines; a space draws nothing.
TEST_F(OutlinePageTest, ATabTextIsDrawnAsFilledGlyphs) {
    LOGFONTW lf{};
    HDC screen = GetDC(nullptr);
    const bool face = FindFontByFaceName(screen, u"Liberation Sans", FALSE, &lf) != FALSE;
    ReleaseDC(nullptr, screen);
    if (!face) GTEST_SKIP() << "no Liberation Sans installed";
    const std::u16string text = u"A\r\n\r\nB C";
    OutlineTextStyle style{};
    style.text = text.c_str();
    style.cch = text.size();
    style.nOrient = 1;
    std::memcpy(style.face, u"Liberation Sans", 30);
    style.dwSize = 12;
    const OutlineTextBox box{false, true, false, 130, 500, 5, 600, 600};
    size_t paints = 0;
    for (const std::string& op : Drawn([&] { DrawOutlineTabText(pdev_, box, style, 2000, 1000); }))
        paints += op == "PaintPath";
    EXPECT_EQ(paints, 3u) << "A, B and C; the empty line and the space draw nothing";
}

// Lines stack by their heights across the tab: with the text along a portrait tab (θ 90) each line of the
// same letter starts one line height further across, the same letter at the same place along.
TEST_F(OutlinePageTest, LinesStackByTheirHeight) {
    LOGFONTW lf{};
    HDC screen = GetDC(nullptr);
    const bool face = FindFontByFaceName(screen, u"Liberation Sans", FALSE, &lf) != FALSE;
    ReleaseDC(nullptr, screen);
    if (!face) GTEST_SKIP() << "no Liberation Sans installed";
    const std::u16string text = u"H\r\nH\r\nH";
    OutlineTextStyle style{};
    style.text = text.c_str();
    style.cch = text.size();
    style.nOrient = 1;
    style.nPositionV = 0;
    std::memcpy(style.face, u"Liberation Sans", 30);
    style.dwSize = 12;
    const OutlineTextBox box{false, true, false, 130, 500, 5, 600, 600};
    StartDoc();
    ASSERT_TRUE(XlDrvStartPage(&so_));
    DrawOutlineTabText(pdev_, box, style, 2000, 1000);
    XlDrvSendPage(&so_);
    ASSERT_TRUE(EndDoc());
    // The first cursor of each glyph (the one after a PaintPath, or the first of the page's glyphs).
    std::vector<std::pair<double, double>> starts;
    bool next = true;
    for (const pclxl::Operator& op : Check().ops) {
        const std::string name = op.row ? op.row->name : "";
        if (name == "SetCursor" && next && op.find("Point")) {
            starts.emplace_back(op.find("Point")->value.nums.at(0), op.find("Point")->value.nums.at(1));
            next = false;
        }
        if (name == "PaintPath") next = true;
    }
    ASSERT_EQ(starts.size(), 3u);
    const double step = starts[1].first - starts[0].first;
    EXPECT_GT(step, 0);
    EXPECT_EQ(starts[2].first - starts[1].first, step);
    EXPECT_EQ(starts[0].second, starts[1].second);
    EXPECT_EQ(starts[1].second, starts[2].second);
}

}  // namespace
