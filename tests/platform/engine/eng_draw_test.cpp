// The engine's drawing services on small bitmaps, compared pixel by pixel with expected pictures.
#include "plat/ddi.h"
#include "platform/eng_bitmap.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using engtest::Bitmap;
using engtest::fix;
using engtest::rows;

namespace {

// A clip object for one test: trivial, one or more rectangles, or a path.
struct Clip {
    // Belongs to this object alone, so a test that stops at a failed assertion still frees it.
    CLIPOBJ* pco = EngCreateClip();
    ~Clip() { EngDeleteClip(pco); }
};

// Takes over a brush made for one surface and deletes it at the end of the scope. The tests
// declare it after that surface's Bitmap, so the brush goes first.
struct Brush {
    BRUSHOBJ* pbo;
    explicit Brush(BRUSHOBJ* b) : pbo(b) {}
    ~Brush() { EngHostDeleteBrush(pbo); }
};

struct PathObj {
    PATHOBJ* ppo = EngCreatePath();
    ~PathObj() { EngDeletePath(ppo); }
    // Adds one figure and may be called again for a second one in the same path. It needs at least
    // one point, since the first is taken as the start without a check. With `close` false the
    // figure stays open for the stroking tests.
    PathObj& poly(std::initializer_list<POINTFIX> pts, bool close = true) {
        auto it = pts.begin();
        PATHOBJ_bMoveTo(ppo, *it++);
        std::vector<POINTFIX> rest(it, pts.end());
        PATHOBJ_bPolyLineTo(ppo, rest.data(), ULONG(rest.size()));
        if (close) PATHOBJ_bCloseFigure(ppo);
        return *this;
    }
};

}  // namespace

TEST(EngBitBlt, RopsWithoutSource) {
    // A ROP4 carries two ROP3 codes, the low byte for the foreground and the high byte for the
    // background. Here both bytes are the same, so no mask is needed to choose between them.
    struct Case { const char* what; ULONG format; ROP4 rop; const char* const before[3]; std::string after; };
    const Case cases[] = {
        {"WHITENESS sets every bit of a 1-bpp map", BMF_1BPP, 0xFFFF, {"00000", "00100", "00000"},
         rows({"00000", "01110", "01110"})},
        {"BLACKNESS clears them", BMF_1BPP, 0x0000, {"11111", "11111", "11111"}, rows({"11111", "10001", "10001"})},
        {"DSTINVERT inverts 4-bit values", BMF_4BPP, 0x5555, {"00000", "0f100", "00000"},
         rows({"00000", "f0eff", "fffff"})},
        {"PATCOPY paints the solid brush", BMF_8BPP, 0xF0F0, {"00000", "00000", "00000"},
         rows({"00000", "07770", "07770"})},
        {"PATINVERT xors it", BMF_8BPP, 0x5A5A, {"11111", "11111", "11111"}, rows({"11111", "16661", "16661"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap b(c.format, 5, 3);
        b.fill(c.before);
        // DSTINVERT uses neither source nor pattern, so this case passes no brush. Its rectangle
        // starts at column 0, which puts the f of "0f100" inside: 0 turns to f, f to 0 and 1 to e,
        // giving "f0eff".
        if (c.format == BMF_4BPP && c.rop == 0x5555) {
            RECTL r{0, 1, 5, 3};
            ASSERT_TRUE(EngBitBlt(b.so(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, nullptr, nullptr, c.rop));
        } else {
            // Value 7 shows in the pattern cases: PATCOPY writes 7, and PATINVERT over 1 gives 1
            // xor 7 = 6. WHITENESS and BLACKNESS ignore it.
            Brush brush(EngHostCreateSolidBrush(b.so(), 7, RGB(7, 7, 7)));
            RECTL r{1, 1, 4, 9};   // runs past the bottom: the engine clips to the bitmap
            ASSERT_TRUE(EngBitBlt(b.so(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, brush.pbo, nullptr, c.rop));
        }
        EXPECT_EQ(b.text(), c.after);
    }
}

TEST(EngBitBlt, PatternBrushTilesFromTheBrushOrigin) {
    Bitmap pat(BMF_1BPP, 2, 2);
    const char* const checker[] = {"10", "01"};
    pat.fill(checker);
    // Pattern bit 0 becomes 3 and bit 1 becomes 9 in the 8-bit target.
    ULONG table[2] = {3, 9};
    XLATEOBJ xo{};
    xo.flXlate = XO_TABLE;
    xo.cEntries = 2;
    xo.pulXlate = table;
    Bitmap b(BMF_8BPP, 5, 3);
    Brush brush(EngHostCreatePatternBrush(b.so(), pat.so(), &xo));
    ASSERT_NE(brush.pbo, nullptr);
    // All ones is the mark of a brush that has no single colour and must be realized as a pattern.
    EXPECT_EQ(brush.pbo->iSolidColor, 0xFFFFFFFFu);
    RECTL r{0, 0, 5, 3};
    // Shifts the tiles one pixel right. Column 0 then shows the pattern's column 1, bit 0 and so
    // value 3, and column 1 starts the pattern anew with 9: "39393". With the origin at 0 the row
    // would begin with 9.
    POINTL org{1, 0};
    ASSERT_TRUE(EngBitBlt(b.so(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, brush.pbo, &org, 0xF0F0));
    EXPECT_EQ(b.text(), rows({"39393", "93939", "39393"}));
}

// The lines go through the cell's first row and column, where a printer's hatch cell has them too.
TEST(EngBitBlt, HatchBrushDrawsForegroundOnBackground) {
    struct Case { ULONG hatch; std::string cell; };
    const Case cases[] = {
        {HS_HORIZONTAL, rows({"11111111", "00000000", "00000000", "00000000", "00000000", "00000000", "00000000", "00000000"})},
        {HS_VERTICAL, rows({"10000000", "10000000", "10000000", "10000000", "10000000", "10000000", "10000000", "10000000"})},
        {HS_FDIAGONAL, rows({"10000000", "01000000", "00100000", "00010000", "00001000", "00000100", "00000010", "00000001"})},
        {HS_BDIAGONAL, rows({"00000001", "00000010", "00000100", "00001000", "00010000", "00100000", "01000000", "10000000"})},
        {HS_CROSS, rows({"11111111", "10000000", "10000000", "10000000", "10000000", "10000000", "10000000", "10000000"})},
        {HS_DIAGCROSS, rows({"10000001", "01000010", "00100100", "00011000", "00011000", "00100100", "01000010", "10000001"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hatch);
        Bitmap b(BMF_8BPP, 8, 8);
        // Foreground 1 and background 0 make the bitmap's text read as the hatch cell itself, and
        // the 8 by 8 target holds exactly one cell.
        Brush brush(EngHostCreateHatchBrush(b.so(), c.hatch, 1, 0));
        RECTL r{0, 0, 8, 8};
        ASSERT_TRUE(EngBitBlt(b.so(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, brush.pbo, nullptr, 0xF0F0));
        EXPECT_EQ(b.text(), c.cell);
    }
}

TEST(EngBitBlt, SourceThroughTranslationAndMask) {
    Bitmap src(BMF_1BPP, 4, 2);
    const char* const s[] = {"1010", "0101"};
    src.fill(s);
    Bitmap mask(BMF_1BPP, 4, 2);
    const char* const m[] = {"1100", "1100"};
    mask.fill(m);
    ULONG table[2] = {2, 5};
    XLATEOBJ xo{};
    xo.flXlate = XO_TABLE;
    xo.cEntries = 2;
    // The source's one-bit values index this table, so 0 is written as 2 and 1 as 5.
    xo.pulXlate = table;
    Bitmap b(BMF_8BPP, 5, 3);
    RECTL r{1, 1, 5, 3};
    POINTL org{0, 0};
    // Foreground SRCCOPY where the mask is set, the target kept (0xAA) elsewhere.
    ASSERT_TRUE(EngBitBlt(b.so(), src.so(), mask.so(), nullptr, &xo, &r, &org, &org, nullptr, nullptr, 0xAACC));
    // The mask "1100" lets the first two columns through. Source "10" becomes "52" and "01"
    // becomes "25", each starting at column 1 of the target; the other two columns keep their 0.
    EXPECT_EQ(b.text(), rows({"00000", "05200", "02500"}));
    // Without a mask a differing background rop is refused.
    EXPECT_FALSE(EngBitBlt(b.so(), src.so(), nullptr, nullptr, &xo, &r, &org, nullptr, nullptr, nullptr, 0xAACC));
}

TEST(EngBitBlt, OverlappingCopyWithinOneBitmap) {
    Bitmap b(BMF_8BPP, 5, 1);
    const char* const s[] = {"12345"};
    b.fill(s);
    // The target lies one pixel to the right of the source in the same row. Copying from left to
    // right in place would carry the first value along and give "11111", so the engine has to read
    // pixels before it overwrites them.
    RECTL r{1, 0, 5, 1};
    POINTL from{0, 0};
    ASSERT_TRUE(EngCopyBits(b.so(), b.so(), nullptr, nullptr, &r, &from));
    EXPECT_EQ(b.text(), rows({"11234"}));
}

TEST(EngBitBlt, ClippedToRectanglesAndPaths) {
    struct Case { const char* what; int kind; std::string after; };
    const Case cases[] = {
        {"one rectangle", 1, rows({"......", ".##...", ".##...", "......"})},
        {"two overlapping rectangles", 2, rows({"......", ".##...", ".####.", "...##."})},
        {"triangle path", 3, rows({"......", "#.....", "##....", "###..."})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap b(BMF_1BPP, 6, 4);
        Clip clip;
        // A single rectangle is reported as DC_RECT, which tells a driver that the bounds alone
        // describe the clip; two rectangles or a path give DC_COMPLEX.
        if (c.kind == 1) {
            RECTL r{1, 1, 3, 3};
            ASSERT_TRUE(EngHostClipSetRects(clip.pco, &r, 1));
            EXPECT_EQ(clip.pco->iDComplexity, DC_RECT);
        } else if (c.kind == 2) {
            // The first rectangle ends at column 3, where the second begins, so row 2, which both
            // hold, comes out as one run of four.
            RECTL r[2] = {{1, 1, 3, 3}, {3, 2, 5, 4}};
            ASSERT_TRUE(EngHostClipSetRects(clip.pco, r, 2));
            EXPECT_EQ(clip.pco->iDComplexity, DC_COMPLEX);
        } else {
            PathObj p;
            // A pixel is inside where x < y: none in row 0, one in row 1, three in row 3. The
            // slanted edge's own pixels stay out.
            p.poly({fix(0, 0), fix(0, 4), fix(4, 4)});
            // Bounds the region made from the path; here it is the whole bitmap, so the path alone
            // shapes the result.
            RECTL lim{0, 0, 6, 4};
            ASSERT_TRUE(EngHostClipSetPath(clip.pco, p.ppo, FP_ALTERNATEMODE, &lim));
            EXPECT_EQ(clip.pco->iDComplexity, DC_COMPLEX);
        }
        RECTL all{0, 0, 6, 4};
        // WHITENESS needs no brush, so the set pixels show the clip's shape directly.
        ASSERT_TRUE(EngBitBlt(b.so(), nullptr, nullptr, clip.pco, nullptr, &all, nullptr, nullptr, nullptr, nullptr, 0xFFFF));
        EXPECT_EQ(b.text(1), c.after);
    }
}

TEST(EngStretchBlt, UpDownAndMirrored) {
    Bitmap src(BMF_8BPP, 2, 2);
    const char* const s[] = {"12", "34"};
    src.fill(s);
    struct Case { const char* what; LONG cx, cy; RECTL dst; ULONG mode; std::string after; };
    // A mirrored copy is asked for by swapping the target's edges: left 4 and right 0 turn "1122"
    // into "2211", and top 2 with bottom 0 swaps the rows. Shrinking two columns to one keeps the
    // second, so "12" gives "2".
    const Case cases[] = {
        {"double", 4, 4, {0, 0, 4, 4}, COLORONCOLOR, rows({"1122", "1122", "3344", "3344"})},
        {"mirrored across", 4, 2, {4, 0, 0, 2}, COLORONCOLOR, rows({"2211", "4433"})},
        {"upside down", 2, 2, {0, 2, 2, 0}, COLORONCOLOR, rows({"34", "12"})},
        {"to one pixel wide", 1, 2, {0, 0, 1, 2}, COLORONCOLOR, rows({"2", "4"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap b(BMF_8BPP, c.cx, c.cy);
        // Copies, because the call takes pointers to rectangles it may write and the cases are
        // const.
        RECTL d = c.dst, sr{0, 0, 2, 2};
        ASSERT_TRUE(EngStretchBlt(b.so(), src.so(), nullptr, nullptr, nullptr, nullptr, nullptr, &d, &sr, nullptr, c.mode));
        EXPECT_EQ(b.text(), c.after);
    }
}

TEST(EngStretchBlt, HalftoneShrinkAveragesIntoTwentyFourBits) {
    Bitmap src(BMF_24BPP, 4, 2);
    RECTL left{0, 0, 2, 2}, right{2, 0, 4, 2}, one{0, 0, 1, 1};
    EngEraseSurface(src.so(), &left, 0xFFFFFF);
    EngEraseSurface(src.so(), &right, 0x000000);
    // Has to follow the white fill of the left half, which would otherwise cover it.
    EngEraseSurface(src.so(), &one, 0x000000);   // one dark pixel in the white half
    Bitmap b(BMF_24BPP, 2, 1);
    RECTL d{0, 0, 2, 1}, s{0, 0, 4, 2};
    ASSERT_TRUE(EngStretchBltROP(b.so(), src.so(), nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr, HALFTONE,
                                 nullptr, 0xCCCC));
    // Each target pixel stands for a 2 by 2 block: 3 * 255 / 4 = 191.25, which is 0xBF in each
    // channel.
    EXPECT_EQ(b.get(0, 0), 0xBFBFBFu);   // three white pixels of four
    EXPECT_EQ(b.get(1, 0), 0u);
    // COLORONCOLOR picks one pixel instead.
    ASSERT_TRUE(EngStretchBlt(b.so(), src.so(), nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s, nullptr, COLORONCOLOR));
    // The pixel picked is a white one, so the dark corner at (0, 0) leaves no trace.
    EXPECT_EQ(b.get(0, 0), 0xFFFFFFu);
}

TEST(EngGradientFill, RectanglesAndTriangles) {
    Bitmap b(BMF_24BPP, 4, 2);
    // Vertex colours have 16 bits a channel with the visible 8 in the high byte, so 0xFF00 is full
    // red and 0x8000 half green.
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {4, 2, 0xFF00, 0x8000, 0, 0}};
    GRADIENT_RECT gr{0, 1};
    ASSERT_TRUE(EngGradientFill(b.so(), nullptr, nullptr, v, 2, &gr, 1, nullptr, nullptr, GRADIENT_FILL_RECT_H));
    // Without a translation, 24 bits hold blue in the low byte.
    const ULONG expectH[4] = {0x000000, 0x3F2000, 0x7F4000, 0xBF6000};
    for (LONG x = 0; x < 4; ++x) {
        // The colour at x is x quarters of the way. At x = 1 red is 0xFF00 / 4 = 0x3FC0, shown as
        // 3F, and green is 0x8000 / 4 = 0x2000, shown as 20. The end colour belongs to x = 4, just
        // outside, and is not reached.
        EXPECT_EQ(b.get(x, 0), expectH[x]) << "x " << x;
        EXPECT_EQ(b.get(x, 1), expectH[x]) << "x " << x;
    }
    // Drawn over the first fill. With two rows, row 0 has the start colour and row 1 is halfway,
    // 7F and 40.
    ASSERT_TRUE(EngGradientFill(b.so(), nullptr, nullptr, v, 2, &gr, 1, nullptr, nullptr, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(b.get(3, 0), 0u);
    EXPECT_EQ(b.get(3, 1), 0x7F4000u);

    Bitmap t(BMF_8BPP, 5, 5);
    // The three corners share one colour, so the picture tests coverage alone: a pixel is filled
    // where x + y < 5.
    TRIVERTEX tv[3] = {{0, 0, 0xFF00, 0xFF00, 0xFF00, 0}, {5, 0, 0xFF00, 0xFF00, 0xFF00, 0}, {0, 5, 0xFF00, 0xFF00, 0xFF00, 0}};
    GRADIENT_TRIANGLE tri{0, 1, 2};
    ASSERT_TRUE(EngGradientFill(t.so(), nullptr, nullptr, tv, 3, &tri, 1, nullptr, nullptr, GRADIENT_FILL_TRIANGLE));
    EXPECT_EQ(t.text(0xFF), rows({"#####", "####.", "###..", "##...", "#...."}));

    // Three vertices allow the indexes 0 to 2, so 3 points past the array and the whole call is
    // refused.
    GRADIENT_TRIANGLE bad{0, 1, 3};
    EXPECT_FALSE(EngGradientFill(t.so(), nullptr, nullptr, tv, 3, &bad, 1, nullptr, nullptr, GRADIENT_FILL_TRIANGLE));
    // The known modes are 0, 1 and 2; anything else fails even with good vertices.
    EXPECT_FALSE(EngGradientFill(t.so(), nullptr, nullptr, tv, 3, &tri, 1, nullptr, nullptr, 7));
}

TEST(EngFillPath, AlternateAndWindingRules) {
    // Two squares drawn the same way round, one inside the other.
    struct Case { FLONG mode; std::string after; };
    const Case cases[] = {
        {FP_ALTERNATEMODE, rows({"######", "#....#", "#....#", "#....#", "#....#", "######"})},
        {FP_WINDINGMODE, rows({"######", "######", "######", "######", "######", "######"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Bitmap b(BMF_1BPP, 6, 6);
        Brush brush(EngHostCreateSolidBrush(b.so(), 1, RGB(255, 255, 255)));
        PathObj p;
        p.poly({fix(0, 0), fix(6, 0), fix(6, 6), fix(0, 6)});
        // Inside this square a ray crosses two edges running the same way. Two is even, so the
        // alternate rule leaves a hole, while the winding count of 2 is not zero and fills it. The
        // square from 1 to 5 covers columns 1 to 4.
        p.poly({fix(1, 1), fix(5, 1), fix(5, 5), fix(1, 5)});
        ASSERT_TRUE(EngFillPath(b.so(), p.ppo, nullptr, brush.pbo, nullptr, R2_COPYPEN, c.mode));
        EXPECT_EQ(b.text(1), c.after);
    }
}

// A transparent background (R2_NOP in the mix's background byte) leaves the page where a hatch has no
// line; the same mix's foreground still draws the lines.
TEST(EngFillPath, HatchBackgroundTakesTheBackgroundMix) {
    // A MIX holds the foreground mode in its low byte and the background mode in the next. When
    // the second byte is zero, as in "foreground only", the expected picture is the same as with
    // R2_COPYPEN in both.
    struct Case { const char* what; MIX mix; std::string after; };
    const Case cases[] = {
        {"opaque", R2_COPYPEN | R2_COPYPEN << 8, rows({"11111111", "22222222", "22222222"})},
        {"transparent", R2_COPYPEN | R2_NOP << 8, rows({"11111111", "33333333", "33333333"})},
        {"foreground only", R2_COPYPEN, rows({"11111111", "22222222", "22222222"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap b(BMF_8BPP, 8, 3);
        const char* const before[] = {"33333333", "33333333", "33333333"};
        b.fill(before);
        // Lines are 1 and the background 2, over a page of 3s, so the three possible origins of a
        // pixel can be told apart. The horizontal hatch has its line in the cell's row 0, hence
        // the single row of 1s.
        Brush brush(EngHostCreateHatchBrush(b.so(), HS_HORIZONTAL, 1, 2));
        PathObj p;
        p.poly({fix(0, 0), fix(8, 0), fix(8, 3), fix(0, 3)}, true);
        ASSERT_TRUE(EngFillPath(b.so(), p.ppo, nullptr, brush.pbo, nullptr, c.mix, FP_ALTERNATEMODE));
        EXPECT_EQ(b.text(), c.after);
    }
}

TEST(EngFillPath, BezierFigureStaysInsideItsControlPolygon) {
    Bitmap b(BMF_8BPP, 10, 10);
    Brush brush(EngHostCreateSolidBrush(b.so(), 9, RGB(9, 9, 9)));
    PathObj p;
    PATHOBJ_bMoveTo(p.ppo, fix(0, 5));
    // The end points lie at y = 5 and both control points at y = 0, so halfway along the curve y
    // is (5 + 0 + 0 + 5) / 8 = 1.25. That is why row 0 stays empty.
    POINTFIX bez[3] = {fix(0, 0), fix(10, 0), fix(10, 5)};
    PATHOBJ_bPolyBezierTo(p.ppo, bez, 3);
    PATHOBJ_bCloseFigure(p.ppo);
    ASSERT_TRUE(EngFillPath(b.so(), p.ppo, nullptr, brush.pbo, nullptr, R2_COPYPEN, FP_ALTERNATEMODE));
    // A row takes 11 characters, 10 pixels and the newline, so row n starts at n * 11 in the
    // checks below.
    const std::string t = b.text(9);
    EXPECT_EQ(t.substr(0, 11), "..........\n");           // the curve peaks below the top row
    EXPECT_EQ(t.substr(4 * 11, 11), "##########\n");      // and is full width near its base
    EXPECT_EQ(t.substr(5 * 11), rows({"..........", "..........", "..........", "..........", ".........."}));
}

TEST(EngStrokePath, CosmeticAndGeometricPens) {
    struct Case { const char* what; LINEATTRS la; bool closed; std::string after; };
    LINEATTRS cosmetic{};
    // elWidth is a union: cosmetic pens read the integer member, geometric pens the floating-point
    // one.
    cosmetic.elWidth.l = 1;
    LINEATTRS thick{};
    thick.fl = LA_GEOMETRIC;
    // Three wide about x = 5 reaches from 3.5 to 6.5. The pixel centres 3.5, 4.5 and 5.5 fall
    // inside and 6.5 is left out, so the upright covers columns 3 to 5.
    thick.elWidth.e = 3;
    thick.iEndCap = ENDCAP_BUTT;
    thick.iJoin = JOIN_MITER;
    thick.eMiterLimit = 10;
    const Case cases[] = {
        {"cosmetic open figure leaves out the last pixel", cosmetic, false,
         rows({"........", ".#####..", ".....#..", ".....#..", ".....#..", "........", "........"})},
        {"cosmetic closed figure", cosmetic, true,
         rows({"........", ".#####..", ".#...#..", ".#...#..", ".#####..", ".#......", "........"})},
        {"geometric 3 wide, butt ends, mitred corner", thick, false,
         rows({".#####..", ".#####..", "...###..", "...###..", "...###..", "........", "........"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap b(BMF_1BPP, 8, 7);
        Brush brush(EngHostCreateSolidBrush(b.so(), 1, 0));
        PathObj p;
        if (c.closed) {
            // The last point lies below the first, so closing draws a line up column 1, over the
            // one already there. No end is left open, so the pixel at (1, 5) is drawn.
            p.poly({fix(1, 1), fix(5, 1), fix(5, 4), fix(1, 4), fix(1, 5)}, false);
            PATHOBJ_bCloseFigure(p.ppo);
        } else {
            // Ends at (5, 5), whose pixel a cosmetic pen leaves out; column 5 therefore stops at
            // row 4.
            p.poly({fix(1, 1), fix(5, 1), fix(5, 5)}, false);
        }
        LINEATTRS la = c.la;
        ASSERT_TRUE(EngStrokePath(b.so(), p.ppo, nullptr, nullptr, brush.pbo, nullptr, &la, R2_COPYPEN));
        EXPECT_EQ(b.text(1), c.after);
    }
}

// Styled lines: dashes and gaps alternate along the whole path, on from one segment to the next.
TEST(EngStrokePath, StyledPensCutTheirDashes) {
    struct Case { const char* what; FLONG fl; FLOAT_LONG style[2]; LONG den; std::string after; };
    FLOAT_LONG geo[2], cos[2];
    // Dash lengths follow the width's rule: floating-point for the geometric pen, integers for the
    // cosmetic ones.
    geo[0].e = 3, geo[1].e = 2;
    cos[0].l = 2, cos[1].l = 1;
    const Case cases[] = {
        // A style unit is den / step pixels: 2, so 2 on and 1 off are 4 and 2 pixels.
        {"cosmetic, by the device's style step", 0, {cos[0], cos[1]}, 2,
         rows({"..........", "####..###.", "........#.", "..........", ".........."})},
        {"cosmetic, starting with a gap", LA_STARTGAP, {cos[0], cos[1]}, 2,
         rows({"..........", "....##....", "..........", "........#.", ".........."})},
        {"geometric, in world units", LA_GEOMETRIC, {geo[0], geo[1]}, 1,
         rows({"###..###..", "..........", "..........", ".......#..", ".........."})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap b(BMF_1BPP, 10, 5);
        // A step of 1 in both directions over den 2 makes a unit 2 pixels long. The geometric case
        // measures its dashes in world units instead.
        ASSERT_TRUE(EngHostSetStyleStep(b.handle(), 1, 1, c.den));
        Brush brush(EngHostCreateSolidBrush(b.so(), 1, 0));
        PathObj p;
        // Eight pixels across and three down. The first case draws columns 0 to 3, skips 4 and 5,
        // then draws 6 and 7 and goes on around the corner with (8, 1) and (8, 2); the gap takes
        // (8, 3). Starting with a gap swaps the two roles, which leaves columns 4 and 5 and the
        // pixel (8, 3).
        p.poly({fix(0, 1), fix(8, 1), fix(8, 4)}, false);
        // la.pstyle points into this copy, so it must stay in scope until the stroke is done.
        FLOAT_LONG style[2] = {c.style[0], c.style[1]};
        LINEATTRS la{};
        la.fl = c.fl | LA_STYLED;
        if (c.fl & LA_GEOMETRIC) la.elWidth.e = 1; else la.elWidth.l = 1;
        la.iEndCap = ENDCAP_BUTT;
        la.iJoin = JOIN_MITER;
        la.eMiterLimit = 10;
        la.cstype = 2;
        la.pstyle = style;
        ASSERT_TRUE(EngStrokePath(b.so(), p.ppo, nullptr, nullptr, brush.pbo, nullptr, &la, R2_COPYPEN));
        EXPECT_EQ(b.text(1), c.after);
    }
    Bitmap b(BMF_1BPP, 2, 2);
    // The style unit is den / step, so a step of zero in either direction gives no length and is
    // refused.
    EXPECT_FALSE(EngHostSetStyleStep(b.handle(), 1, 0, 12));
}

TEST(EngLineTo, EndPointLeftOutAndClipped) {
    Bitmap b(BMF_8BPP, 6, 3);
    Brush brush(EngHostCreateSolidBrush(b.so(), 4, 0));
    Clip clip;
    RECTL r{0, 0, 4, 3};
    EngHostClipSetRects(clip.pco, &r, 1);
    // The line would run to column 5, but the clip ends it at column 3.
    ASSERT_TRUE(EngLineTo(b.so(), clip.pco, brush.pbo, 0, 1, 6, 1, nullptr, R2_COPYPEN));
    // Unclipped, and XORed over 0, it leaves 4 in column 5 of rows 0 to 2. The end point at y = 3
    // is both left out and below the bitmap.
    ASSERT_TRUE(EngLineTo(b.so(), nullptr, brush.pbo, 5, 0, 5, 3, nullptr, R2_XORPEN));
    EXPECT_EQ(b.text(), rows({"000004", "444404", "000004"}));
}

TEST(EngPaint, FillsTheClipWithTheMix) {
    Bitmap b(BMF_8BPP, 4, 2);
    const char* const before[] = {"1111", "1111"};
    b.fill(before);
    Brush brush(EngHostCreateSolidBrush(b.so(), 6, 0));
    Clip clip;
    RECTL r[2] = {{0, 0, 1, 2}, {2, 1, 4, 2}};
    EngHostClipSetRects(clip.pco, r, 2);
    // R2_MERGEPEN ORs brush and target: 6 | 1 = 7 inside the two rectangles, while the 1s outside
    // stay.
    ASSERT_TRUE(EngPaint(b.so(), clip.pco, brush.pbo, nullptr, R2_MERGEPEN));
    EXPECT_EQ(b.text(), rows({"7111", "7177"}));
}

TEST(EngStrokeAndFillPath, FillThenOutline) {
    Bitmap b(BMF_8BPP, 6, 6);
    Brush fill(EngHostCreateSolidBrush(b.so(), 2, 0));
    Brush pen(EngHostCreateSolidBrush(b.so(), 8, 0));
    PathObj p;
    p.poly({fix(1, 1), fix(5, 1), fix(5, 5), fix(1, 5)});
    LINEATTRS la{};
    la.elWidth.l = 1;
    ASSERT_TRUE(EngStrokeAndFillPath(b.so(), p.ppo, nullptr, nullptr, pen.pbo, &la, fill.pbo, nullptr, R2_COPYPEN,
                                     FP_ALTERNATEMODE));
    // The fill covers columns and rows 1 to 4; the outline then overwrites its first column and
    // row and adds column 5 and row 5. The 2s that remain are the 3 by 3 inside, which shows that
    // the pen comes last.
    EXPECT_EQ(b.text(), rows({"000000", "088888", "082228", "082228", "082228", "088888"}));
}

TEST(EngTextOut, OpaqueBoxAndExtraRectangles) {
    Bitmap b(BMF_8BPP, 6, 4);
    Brush fore(EngHostCreateSolidBrush(b.so(), 1, 0));
    Brush back(EngHostCreateSolidBrush(b.so(), 5, 0));
    RECTL opaque{0, 0, 6, 3};
    RECTL extra[2] = {{1, 2, 5, 3}, {0, 0, 0, 0}};   // an underline, then the end of the list
    // The string has no glyphs, so just the rectangles are drawn: the opaque box in the background
    // brush first, then the underline over it in the foreground brush.
    STROBJ str{};
    ASSERT_TRUE(EngTextOut(b.so(), &str, nullptr, nullptr, extra, &opaque, fore.pbo, back.pbo, nullptr, R2_COPYPEN));
    // The opaque box ends at row 3, so the last row keeps its 0s.
    EXPECT_EQ(b.text(), rows({"555555", "555555", "511115", "000000"}));
}

TEST(EngLineTo, FarReachingDrawingCostsOnlyTheSurface) {
    Bitmap b(BMF_8BPP, 4, 3);
    Brush brush(EngHostCreateSolidBrush(b.so(), 2, 0));
    // A line and a figure spanning a billion pixels come out as their part on the bitmap.
    ASSERT_TRUE(EngLineTo(b.so(), nullptr, brush.pbo, -1000000000, 1, 1000000000, 1, nullptr, R2_COPYPEN));
    PathObj p;
    // These corners are raw 28.4 values: 100000000 / 16 is 6250000 pixels to either side. From 2 *
    // 16 to 3 * 16 is exactly row 2.
    p.poly({POINTFIX{-100000000, 2 * 16}, POINTFIX{100000000, 2 * 16}, POINTFIX{100000000, 3 * 16}, POINTFIX{-100000000, 3 * 16}});
    ASSERT_TRUE(EngFillPath(b.so(), p.ppo, nullptr, brush.pbo, nullptr, R2_COPYPEN, FP_ALTERNATEMODE));
    EXPECT_EQ(b.text(), rows({"0000", "2222", "2222"}));
}

namespace {

// Rectangles of a clip as a host may hand them: anywhere on the bitmap, overlapping one another.
std::vector<RECTL> scattered_rects(std::mt19937& rng, LONG cx, LONG cy, int n) {
    std::vector<RECTL> rs;
    for (int i = 0; i < n; ++i) {
        const LONG x = LONG(rng() % ULONG(cx)), y = LONG(rng() % ULONG(cy));
        // Widths run from 1 to 20 and heights from 1 to 14, so no rectangle is empty, but one near
        // the edge may reach past the bitmap. The braces fix the order of the two random draws, so
        // a seed gives the same list each time.
        rs.push_back(RECTL{x, y, x + 1 + LONG(rng() % 20), y + 1 + LONG(rng() % 14)});
    }
    return rs;
}

// A closed figure of n corners crossing itself, in 28.4 (corners between pixel centres as well).
std::vector<POINTFIX> zigzag(std::mt19937& rng, LONG cx, LONG cy, int n) {
    std::vector<POINTFIX> pts;
    // The modulus is taken in sixteenths of a pixel, which puts corners at any fraction within the
    // bitmap.
    for (int i = 0; i < n; ++i) pts.push_back(POINTFIX{FIX(rng() % ULONG(cx * 16)), FIX(rng() % ULONG(cy * 16))});
    return pts;
}

// Needs at least one point. Unlike PathObj::poly it takes a vector, for figures whose corners are
// computed.
void add_figure(PATHOBJ* ppo, const std::vector<POINTFIX>& pts) {
    PATHOBJ_bMoveTo(ppo, pts[0]);
    std::vector<POINTFIX> rest(pts.begin() + 1, pts.end());
    PATHOBJ_bPolyLineTo(ppo, rest.data(), ULONG(rest.size()));
    PATHOBJ_bCloseFigure(ppo);
}

}  // namespace

// Through a clip of many rectangles (a host's list, overlapping, joined into bands) fills, wide and one-pixel
// strokes and lines land exactly as they do unclipped, but only on the pixels the clip holds: each pixel once
// a drawing (XOR would show a second time), none outside.
TEST(EngFillPath, DrawingsThroughManyClipRectanglesLandOnlyInsideThem) {
    // A fixed seed makes a failing round come back the same on the next run.
    std::mt19937 rng(132);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const LONG cx = 90, cy = 70;
        const std::vector<RECTL> rs = scattered_rects(rng, cx, cy, 60);
        const std::vector<POINTFIX> figure = zigzag(rng, cx, cy, 12);
        PathObj p;
        add_figure(p.ppo, figure);
        LINEATTRS wide{}, thin{};
        wide.fl = LA_GEOMETRIC;
        wide.elWidth.e = 4;
        wide.iEndCap = ENDCAP_ROUND;
        wide.iJoin = JOIN_ROUND;
        thin.elWidth.l = 1;
        // Both bitmaps go through the same four drawings, so they can differ by the clip alone.
        // The brush is made inside because it belongs to the surface it is drawn on. 0x0707 is
        // R2_XORPEN in both the foreground and the background byte.
        const auto draw = [&](const Bitmap& b, CLIPOBJ* pco) {
            Brush brush(EngHostCreateSolidBrush(b.so(), 0x5A, 0));
            ASSERT_TRUE(EngFillPath(b.so(), p.ppo, pco, brush.pbo, nullptr, 0x0707, FP_ALTERNATEMODE));
            ASSERT_TRUE(EngStrokePath(b.so(), p.ppo, pco, nullptr, brush.pbo, nullptr, &wide, 0x0707));
            ASSERT_TRUE(EngStrokePath(b.so(), p.ppo, pco, nullptr, brush.pbo, nullptr, &thin, 0x0707));
            ASSERT_TRUE(EngLineTo(b.so(), pco, brush.pbo, 0, 3, cx - 1, cy - 5, nullptr, 0x0707));
        };
        Bitmap clipped(BMF_8BPP, cx, cy), whole(BMF_8BPP, cx, cy);
        Clip clip;
        ASSERT_TRUE(EngHostClipSetRects(clip.pco, rs.data(), ULONG(rs.size())));
        // Confirms that the drawings below go through a list of rectangles; a simple clip would
        // not test the bands.
        ASSERT_EQ(clip.pco->iDComplexity, DC_COMPLEX);
        draw(clipped, clip.pco);
        draw(whole, nullptr);
        std::string want;
        for (LONG y = 0; y < cy; ++y, want += '\n')
            for (LONG x = 0; x < cx; ++x) {
                // Asks the clip itself about each pixel, so the expected picture does not depend
                // on how the engine joins the rectangles. Outside the clip the bitmap must still
                // hold its initial 0.
                const ULONG v = EngHostClipContains(clip.pco, x, y) ? whole.get(x, y) : 0;
                // Has to spell values as Bitmap::text does. A pixel hit an odd number of times
                // holds 0x5A, which is above 15 and prints as '?'; an even number of hits brings
                // it back to '0'.
                want += v < 10 ? char('0' + v) : v < 16 ? char('a' + v - 10) : '?';
            }
        EXPECT_EQ(clipped.text(), want);
        // Guards against an empty success: two blank pictures would compare equal too.
        EXPECT_NE(want.find('?'), std::string::npos) << "the drawings reach the clip";
    }
}

// Rows that vertical edges alone cross are taken from the row above; they must come out as rows scanned one by
// one, here forced by cutting every vertical edge at every row. Combs of random teeth, some of them slanted,
// as clip regions and as fills.
TEST(EngHostClipSetPath, RowsTakenFromTheRowAboveAreThoseScanned) {
    // Seeded once for the eight rounds, so each round has its own comb and the whole series can be
    // repeated.
    std::mt19937 rng(134);
    const LONG cx = 120, cy = 90;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        // Every edge but the slanted teeth of odd rounds is vertical or horizontal.
        std::vector<POINTFIX> comb{fix(2, cy - 2)};
        LONG x = 2;
        for (; x + 6 < cx; x += 6) {
            // Tops lie between 1 and just under 41 pixels down, well above the teeth's foot at cy
            // - 20 = 70. A tooth is 40 / 16 = 2.5 pixels wide, and a lean of at most 39 sixteenths
            // keeps its corner short of the next tooth, 96 sixteenths on.
            const FIX top = FIX(rng() % (40 * 16)) + 16, lean = round % 2 && rng() % 4 == 0 ? FIX(rng() % 40) : 0;
            for (POINTFIX p : {POINTFIX{x * 16, top}, POINTFIX{x * 16 + 40 + lean, top},
                               POINTFIX{x * 16 + 40, FIX(cy - 20) * 16}, POINTFIX{(x + 6) * 16, FIX(cy - 20) * 16}})
                comb.push_back(p);
        }
        comb.push_back(fix(x, cy - 2));
        // Describes the same outline as comb, with extra corners along the vertical edges. A
        // corner on a straight edge must not change the shape, so any difference comes from how
        // rows are scanned.
        std::vector<POINTFIX> cut{comb[0]};
        for (size_t i = 1; i <= comb.size(); ++i) {
            // The modulus brings in the closing edge, from the last point back to the first.
            const POINTFIX a = comb[i - 1], b = comb[i % comb.size()];
            // Cuts fall 5 sixteenths into a row, whichever way the edge runs. From y = 40, going
            // down starts at (2 + 1) * 16 + 5 = 53 and going up at 2 * 16 - 11 = 21, which is 5
            // past 16; both then move on by 16.
            if (a.x == b.x)
                for (FIX y = a.y < b.y ? (a.y / 16 + 1) * 16 + 5 : (a.y / 16) * 16 - 11; a.y < b.y ? y < b.y : y > b.y;
                     y += a.y < b.y ? 16 : -16)
                    cut.push_back(POINTFIX{a.x, y});
            // The closing edge ends at the first point, which cut already holds, so it is not
            // added again.
            if (i < comb.size()) cut.push_back(b);
        }
        // Makes sure that the cutting took place; otherwise the same figure would be compared with
        // itself.
        ASSERT_GT(cut.size(), comb.size() + 100);
        for (const FLONG mode : {FP_ALTERNATEMODE, FP_WINDINGMODE}) {
            std::string regions[2], fills[2];
            for (int k = 0; k < 2; ++k) {
                PathObj p;
                // Index 0 holds the plain comb, whose rows can be taken from the row above, and
                // index 1 the cut one.
                add_figure(p.ppo, k ? cut : comb);
                Clip clip;
                const RECTL lim{0, 0, cx, cy};
                ASSERT_TRUE(EngHostClipSetPath(clip.pco, p.ppo, mode, &lim));
                for (LONG y = 0; y < cy; ++y, regions[k] += '\n')
                    for (LONG x = 0; x < cx; ++x) regions[k] += EngHostClipContains(clip.pco, x, y) ? '#' : '.';
                Bitmap b(BMF_8BPP, cx, cy);
                Brush brush(EngHostCreateSolidBrush(b.so(), 1, 0));
                ASSERT_TRUE(EngFillPath(b.so(), p.ppo, nullptr, brush.pbo, nullptr, R2_COPYPEN, mode));
                // Ink 1 gives '#' and '.', the same letters used for regions, so a fill and a clip
                // region can be compared as strings.
                fills[k] = b.text(1);
            }
            EXPECT_EQ(regions[0], regions[1]);
            EXPECT_EQ(fills[0], fills[1]);
            // A path used as a clip and the same path filled must cover the same pixels under
            // either fill rule.
            EXPECT_EQ(regions[0], fills[0]);
        }
    }
}
