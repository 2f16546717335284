// Drawing on memory DCs, checked pixel by pixel against small expected pictures and against a
// plain reference computed in the test.
#include "plat/win.h"
#include "plat/gdi_draw.h"
#include "platform/mem_dc.h"

#include <climits>

#include <algorithm>
#include <cmath>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0);

class GdiDraw : public ::testing::Test {};

TEST_F(GdiDraw, ShapesCoverTheirPixels) {
    struct Case { const char* name; void (*draw)(HDC); std::string want; };
    const Case cases[] = {
        {"rectangle: pen border, brush inside", [](HDC dc) {
             SelectObject(dc, CreateSolidBrush(kRed));
             Rectangle(dc, 1, 1, 6, 5);
         }, rows({"........", ".#####..", ".#rrr#..", ".#rrr#..", ".#####..", "........"})},
        {"rectangle without pen is a pixel smaller", [](HDC dc) {
             SelectObject(dc, GetStockObject(NULL_PEN));
             SelectObject(dc, GetStockObject(BLACK_BRUSH));
             Rectangle(dc, 1, 1, 6, 5);
         }, rows({"........", ".####...", ".####...", ".####...", "........", "........"})},
        {"line leaves its last point", [](HDC dc) {
             MoveToEx(dc, 0, 0, nullptr);
             LineTo(dc, 5, 0);
             LineTo(dc, 5, 3);
         }, rows({"######..", ".....#..", ".....#..", "........", "........", "........"})},
        {"diagonal line", [](HDC dc) {
             MoveToEx(dc, 0, 0, nullptr);
             LineTo(dc, 4, 4);
         }, rows({"#.......", ".#......", "..#.....", "...#....", "........", "........"})},
        {"fill rect ignores the mix", [](HDC dc) {
             SetROP2(dc, R2_NOP);
             RECT r{2, 1, 5, 3};
             FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         }, rows({"........", "..###...", "..###...", "........", "........", "........"})},
        {"fill rect with a system colour index plus one", [](HDC dc) {
             RECT r{2, 1, 5, 3};
             FillRect(dc, &r, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOWTEXT + 1)));
         }, rows({"........", "..###...", "..###...", "........", "........", "........"})},
        {"frame rect", [](HDC dc) {
             RECT r{1, 1, 5, 5};
             FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         }, rows({"........", ".####...", ".#..#...", ".#..#...", ".####...", "........"})},
        {"polygon, alternate fill leaves the hole", [](HDC dc) {
             SelectObject(dc, GetStockObject(NULL_PEN));
             SelectObject(dc, GetStockObject(BLACK_BRUSH));
             const POINT p[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}};
             Polygon(dc, p, 10);
         }, rows({"######..", "######..", "##..##..", "##..##..", "######..", "######.."})},
        {"polygon, winding fill fills the hole", [](HDC dc) {
             SetPolyFillMode(dc, WINDING);
             SelectObject(dc, GetStockObject(NULL_PEN));
             SelectObject(dc, GetStockObject(BLACK_BRUSH));
             const POINT p[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}};
             Polygon(dc, p, 10);
         }, rows({"######..", "######..", "######..", "######..", "######..", "######.."})},
        {"clip rectangles", [](HDC dc) {
             IntersectClipRect(dc, 1, 1, 7, 5);
             ExcludeClipRect(dc, 3, 2, 5, 4);
             RECT r{0, 0, 8, 6};
             FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         }, rows({"........", ".######.", ".##..##.", ".##..##.", ".######.", "........"})},
        {"hatch brush, transparent background", [](HDC dc) {
             SetBkMode(dc, TRANSPARENT);
             RECT r{0, 0, 8, 6};
             FillRect(dc, &r, CreateHatchBrush(HS_CROSS, kBlack));
         }, rows({"....#...", "....#...", "....#...", "....#...", "########", "....#..."})},
        {"dotted pen, opaque gaps in the background colour", [](HDC dc) {
             SelectObject(dc, CreatePen(PS_DOT, 1, kBlack));
             SetBkColor(dc, kRed);
             MoveToEx(dc, 0, 0, nullptr);
             LineTo(dc, 8, 0);
         }, rows({"###rrr##", "........", "........", "........", "........", "........"})},
        {"ellipse inside its box", [](HDC dc) {
             SelectObject(dc, GetStockObject(BLACK_BRUSH));
             Ellipse(dc, 0, 0, 6, 6);
         }, rows({".####...", "######..", "######..", "######..", "######..", ".####...", })},
    };
    for (const Case& c : cases) {
        Mem m(8, 6);
        c.draw(m.dc);
        EXPECT_EQ(m.ascii(), c.want) << c.name;
    }
}

// An ellipse many times larger than the bitmap draws only what falls on it: the right edge of a
// circle reaching far off to the left runs down one column, each pixel inverted once.
TEST_F(GdiDraw, HugeEllipseDrawsItsVisibleOutline) {
    constexpr int R = 1 << 25;
    Mem m(8, 6);
    SelectObject(m.dc, GetStockObject(NULL_BRUSH));
    SetROP2(m.dc, R2_NOT);
    ASSERT_TRUE(Ellipse(m.dc, 4 - 2 * R, -R, 4, R));
    EXPECT_EQ(m.ascii(), rows({"...#....", "...#....", "...#....", "...#....", "...#....", "...#...."}));

    // Wholly off the bitmap, or round it, nothing is touched.
    Mem far(8, 6);
    SelectObject(far.dc, GetStockObject(NULL_BRUSH));
    ASSERT_TRUE(Ellipse(far.dc, 100, 100, 2 * R, 2 * R));
    ASSERT_TRUE(Ellipse(far.dc, -R, -R, R, R));
    EXPECT_EQ(far.ascii(), rows({"........", "........", "........", "........", "........", "........"}));
}

// Filled in black without an outline, a logical unit 2^20 device units: a thousand units take a shape
// past the edge.
void fill_far_mapped(const Mem& m) {
    SelectObject(m.dc, GetStockObject(BLACK_BRUSH));
    SelectObject(m.dc, GetStockObject(NULL_PEN));
    SetMapMode(m.dc, MM_ANISOTROPIC);
    SetWindowExtEx(m.dc, 1, 1, nullptr);
    SetViewportExtEx(m.dc, 1 << 20, 1 << 20, nullptr);
}

// A polygon whose corners lie at the far edge of device space, where the last device unit has no 28.4 form
// of its own, is filled whole or refused whole, and its conversion overflows nothing.
TEST_F(GdiDraw, PolygonAtTheEdgeOfDeviceSpaceIsWholeOrNothing) {
    Mem m(4, 3);
    fill_far_mapped(m);
    const POINT far[] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    const bool drawn = Polygon(m.dc, far, 4);
    EXPECT_EQ(m.ascii(), drawn ? rows({"####", "####", "####"}) : rows({"....", "....", "...."}));
}

// Turned shapes reaching far past the edge of device space (a turning world transform over a map mode of
// 2^20 device units a logical unit): their outline is counted and put in 28.4 without overflowing, and the
// pixels inside are filled whole or left whole.
TEST_F(GdiDraw, TurnedShapesFarPastTheEdgeOfDeviceSpaceOverflowNothing) {
    for (const bool ellipse : {true, false}) {
        Mem m(4, 3);
        fill_far_mapped(m);
        ASSERT_TRUE(SetGraphicsMode(m.dc, GM_ADVANCED));
        const XFORM turn{0.8f, 0.6f, -0.6f, 0.8f, 0, 0};
        ASSERT_TRUE(SetWorldTransform(m.dc, &turn));
        const int r = 1000000;
        const bool drawn = ellipse ? Ellipse(m.dc, -r, -r, r, r) : Rectangle(m.dc, -r, -r, r, r);
        EXPECT_EQ(m.ascii(), drawn ? rows({"####", "####", "####"}) : rows({"....", "....", "...."})) << ellipse;
    }
}

// Every binary mix against every pen/destination bit pair, compared with the truth table it names.
TEST_F(GdiDraw, Rop2TruthTables) {
    for (int rop = R2_BLACK; rop <= R2_WHITE; ++rop) {
        Mem m(2, 2);
        // Left column white, right column black; the top row drawn with a black pen, the bottom with white.
        RECT r{1, 0, 2, 2};
        FillRect(m.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SetROP2(m.dc, rop);
        SelectObject(m.dc, GetStockObject(BLACK_PEN));
        MoveToEx(m.dc, 0, 0, nullptr);
        LineTo(m.dc, 2, 0);
        SelectObject(m.dc, GetStockObject(WHITE_PEN));
        MoveToEx(m.dc, 0, 1, nullptr);
        LineTo(m.dc, 2, 1);
        const int t = rop - 1;
        auto want = [&](int p, int d) { return ((t >> (p * 2 + d)) & 1) ? kWhite : kBlack; };
        EXPECT_EQ(GetPixel(m.dc, 0, 0), want(0, 1)) << rop;
        EXPECT_EQ(GetPixel(m.dc, 1, 0), want(0, 0)) << rop;
        EXPECT_EQ(GetPixel(m.dc, 0, 1), want(1, 1)) << rop;
        EXPECT_EQ(GetPixel(m.dc, 1, 1), want(1, 0)) << rop;
    }
}

// Ternary operations of BitBlt on a random-ish picture, against the bitwise formula per pixel.
TEST_F(GdiDraw, Rop3AgainstReference) {
    const DWORD rops[] = {SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, SRCERASE, NOTSRCCOPY, NOTSRCERASE, MERGECOPY,
                          MERGEPAINT, PATCOPY, PATPAINT, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS, 0x00B8074A};
    const COLORREF pat = RGB(0x30, 0xC0, 0x5A);
    for (DWORD rop : rops) {
        Mem src(4, 4), dst(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                SetPixel(src.dc, x, y, RGB(x * 60, y * 70, (x * y * 37) & 0xFF));
                SetPixel(dst.dc, x, y, RGB(255 - y * 50, x * 33, 0x99));
            }
        SelectObject(dst.dc, CreateSolidBrush(pat));
        std::vector<COLORREF> before;
        for (int y = 0; y < 4; ++y) for (int x = 0; x < 4; ++x) before.push_back(GetPixel(dst.dc, x, y));
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, rop));
        const BYTE r = BYTE(rop >> 16);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const DWORD p = pat, s = GetPixel(src.dc, x, y), d = before[size_t(y * 4 + x)];
                DWORD want = 0;
                for (int i = 0; i < 8; ++i)
                    if ((r >> i) & 1) want |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
                EXPECT_EQ(GetPixel(dst.dc, x, y), want & 0xFFFFFF) << std::hex << rop << " at " << x << "," << y;
            }
    }
}

// Overlapping source and destination in one bitmap: the copy reads the picture as it was.
TEST_F(GdiDraw, OverlappingBlitWithinOneBitmap) {
    Mem m(6, 1);
    SetPixel(m.dc, 0, 0, kBlack);
    SetPixel(m.dc, 1, 0, kRed);
    ASSERT_TRUE(BitBlt(m.dc, 1, 0, 4, 1, m.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(m.ascii(), rows({"##r..."}));
}

TEST_F(GdiDraw, TransparentAndDibTransfers) {
    // TransparentBlt leaves the destination where the source has the transparent colour.
    Mem src(3, 1), dst(3, 1);
    SetPixel(src.dc, 0, 0, kRed);
    SetPixel(src.dc, 2, 0, kBlack);
    RECT r{0, 0, 3, 1};
    FillRect(dst.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ASSERT_TRUE(TransparentBlt(dst.dc, 0, 0, 3, 1, src.dc, 0, 0, 3, 1, kWhite));
    EXPECT_EQ(dst.ascii(), rows({"r##"}));
    EXPECT_FALSE(TransparentBlt(dst.dc, 0, 0, -3, 1, src.dc, 0, 0, 3, 1, kWhite));

    // StretchDIBits from a bottom-up 24-bit DIB of 2x2: its first row in memory is the bottom one.
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const BYTE px[16] = {0, 0, 255, 0, 0, 0, 0, 0,          // bottom: red, black
                         255, 255, 255, 255, 255, 255, 0, 0};  // top: white, white
    Mem m(4, 4);
    EXPECT_EQ(StretchDIBits(m.dc, 0, 0, 4, 4, 0, 0, 2, 2, px, &bi, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(m.ascii(), rows({"....", "....", "rr##", "rr##"}));
}

TEST_F(GdiDraw, RoundRectAndEdges) {
    Mem m(10, 8);
    SelectObject(m.dc, GetStockObject(BLACK_BRUSH));
    RoundRect(m.dc, 0, 0, 10, 8, 6, 6);
    // Corners cut away, edges and middle covered.
    EXPECT_EQ(GetPixel(m.dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(m.dc, 9, 7), kWhite);
    EXPECT_EQ(GetPixel(m.dc, 5, 0), kBlack);
    EXPECT_EQ(GetPixel(m.dc, 0, 4), kBlack);
    EXPECT_EQ(GetPixel(m.dc, 5, 4), kBlack);

    Mem e(6, 6);
    RECT r{0, 0, 6, 6};
    ASSERT_TRUE(DrawEdge(e.dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, 4);
    EXPECT_EQ(GetPixel(e.dc, 0, 3), RGB(160, 160, 160));   // sunken: shadow above and left
    EXPECT_EQ(GetPixel(e.dc, 5, 3), kWhite);               // light below and right
    EXPECT_EQ(GetPixel(e.dc, 1, 3), RGB(105, 105, 105));
}

// A path collects figures without drawing; filling it under a clip covers only the clipped part.
TEST_F(GdiDraw, ClippedPaths) {
    Mem m(8, 6);
    SelectObject(m.dc, GetStockObject(BLACK_BRUSH));
    ASSERT_TRUE(BeginPath(m.dc));
    MoveToEx(m.dc, 0, 0, nullptr);
    LineTo(m.dc, 6, 0);
    LineTo(m.dc, 6, 6);
    LineTo(m.dc, 0, 6);
    CloseFigure(m.dc);
    ASSERT_TRUE(EndPath(m.dc));
    EXPECT_EQ(m.ascii(), rows({"........", "........", "........", "........", "........", "........"}));
    IntersectClipRect(m.dc, 2, 1, 8, 4);
    ASSERT_TRUE(FillPath(m.dc));
    EXPECT_EQ(m.ascii(), rows({"........", "..####..", "..####..", "..####..", "........", "........"}));
    SetLastError(0);
    EXPECT_FALSE(FillPath(m.dc));   // the path is used up
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CAN_NOT_COMPLETE));
    EXPECT_FALSE(EndPath(m.dc));    // none is open
    EXPECT_FALSE(CloseFigure(m.dc));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CAN_NOT_COMPLETE));

    Mem s(8, 6);
    BeginPath(s.dc);
    Rectangle(s.dc, 1, 1, 6, 5);
    EndPath(s.dc);
    ASSERT_TRUE(StrokePath(s.dc));
    EXPECT_EQ(s.ascii(), rows({"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"}));
}

// A screen DC draws nothing, but its record shows each call once with its logical arguments.
TEST_F(GdiDraw, RecordedCalls) {
    HDC dc = GetDC(nullptr);
    ASSERT_TRUE(PlatRecordDcCalls(dc, TRUE));
    Rectangle(dc, 1, 2, 30, 40);
    MoveToEx(dc, 5, 6, nullptr);
    LineTo(dc, 7, 8);
    const POINT tri[] = {{0, 0}, {9, 0}, {0, 9}};
    Polygon(dc, tri, 3);
    BitBlt(dc, 0, 0, 10, 10, dc, 2, 3, SRCCOPY);         // made through StretchBlt, noted once
    const std::u16string t = u"Hi";
    TextOutW(dc, 3, 4, t.c_str(), 2);
    char buf[512];
    const DWORD n = PlatGetDcCalls(dc, buf, sizeof buf);
    EXPECT_EQ(std::string(buf), "Rectangle 1,2,30,40\nMoveToEx 5,6\nLineTo 7,8\nPolyPolygon 3: 0,0 9,0 0,9\nBitBlt 0,0,10,10,2,3,13369376\n"
                                "ExtTextOutW 3,4,0 \"Hi\"\n");
    EXPECT_EQ(n, std::string(buf).size());
    PlatRecordDcCalls(dc, FALSE);
    EXPECT_EQ(PlatGetDcCalls(dc, buf, sizeof buf), 0u);
    EXPECT_EQ(PlatGetDcCalls(nullptr, buf, sizeof buf), 0u);
    ReleaseDC(nullptr, dc);
}

TEST_F(GdiDraw, StretchModes) {
    // A 4x1 source: black, white, white, black, shrunk to 2x1 and stretched to 8x1.
    Mem src(4, 1);
    SetPixel(src.dc, 0, 0, kBlack);
    SetPixel(src.dc, 3, 0, kBlack);
    struct Case { int mode; int w; std::vector<COLORREF> want; };
    const Case cases[] = {
        {BLACKONWHITE, 2, {kBlack, kBlack}},
        {WHITEONBLACK, 2, {kWhite, kWhite}},
        {HALFTONE, 2, {RGB(127, 127, 127), RGB(127, 127, 127)}},
        {COLORONCOLOR, 8, {kBlack, kBlack, kWhite, kWhite, kWhite, kWhite, kBlack, kBlack}},
    };
    for (const Case& c : cases) {
        Mem dst(8, 1);
        SetStretchBltMode(src.dc, c.mode == HALFTONE ? BLACKONWHITE : HALFTONE);   // the source's mode does not count
        SetStretchBltMode(dst.dc, c.mode);
        ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, c.w, 1, src.dc, 0, 0, 4, 1, SRCCOPY));
        for (int x = 0; x < c.w; ++x) EXPECT_EQ(GetPixel(dst.dc, x, 0), c.want[size_t(x)]) << c.mode << " x=" << x;
    }
    // A negative destination width mirrors.
    Mem dst(4, 1);
    SetPixel(src.dc, 1, 0, kRed);
    StretchBlt(dst.dc, 4, 0, -4, 1, src.dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(GetPixel(dst.dc, 2, 0), kRed);
}

TEST_F(GdiDraw, WideAndDashedPens) {
    Mem m(20, 10);
    SelectObject(m.dc, CreatePen(PS_SOLID, 4, kBlack));
    MoveToEx(m.dc, 2, 5, nullptr);
    LineTo(m.dc, 17, 5);
    // Four pixels across the line (the extra one above it), round ends reaching past the end points.
    for (int y = 0; y < 10; ++y) EXPECT_EQ(GetPixel(m.dc, 10, y), (y >= 3 && y <= 6) ? kBlack : kWhite) << y;
    EXPECT_EQ(GetPixel(m.dc, 1, 5), kBlack);
    EXPECT_EQ(GetPixel(m.dc, 18, 5), kBlack);

    // A flat-capped geometric dash: on 4*width/3... pieces with gaps in between.
    Mem d(40, 6);
    LOGBRUSH lb{BS_SOLID, kBlack, 0};
    SelectObject(d.dc, ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 3, &lb, 0, nullptr));
    MoveToEx(d.dc, 0, 3, nullptr);
    LineTo(d.dc, 40, 3);
    // Dashes of 18 and gaps of 6 (for a width of 3).
    EXPECT_EQ(GetPixel(d.dc, 9, 3), kBlack);
    EXPECT_EQ(GetPixel(d.dc, 20, 3), kWhite);
    EXPECT_EQ(GetPixel(d.dc, 30, 3), kBlack);
    EXPECT_EQ(GetPixel(d.dc, 9, 0), kWhite);
}

// Only the dashes that can reach the bitmap are drawn: a line starting a whole number of pattern
// lengths further off shows the same pixels, and a pen far wider than its pattern's gaps, its
// round caps overlapping, covers everything near its line.
TEST_F(GdiDraw, DashedWidePensFarOffDrawWhatShows) {
    LOGBRUSH lb{BS_SOLID, kBlack, 0};
    auto draw = [&](Mem& m, HPEN pen, int fromX, int toX) {
        HGDIOBJ old = SelectObject(m.dc, pen);
        MoveToEx(m.dc, fromX, 3, nullptr);
        LineTo(m.dc, toX, 3);
        DeleteObject(SelectObject(m.dc, old));
    };
    Mem near(40, 6), far(40, 6);
    draw(near, ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 3, &lb, 0, nullptr), -24, 40);
    draw(far, ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 3, &lb, 0, nullptr), -24 * 100000, 40);
    EXPECT_EQ(far.ascii(), near.ascii());
    EXPECT_NE(near.ascii(), Mem(40, 6).ascii());

    const DWORD tiny[] = {1, 1};
    Mem huge(8, 6);
    draw(huge, ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_ROUND, 30000, &lb, 2, tiny), -10000000, 10000000);
    EXPECT_EQ(huge.ascii(), rows({"########", "########", "########", "########", "########", "########"}));
}

TEST_F(GdiDraw, BitmapsAndTheirBits) {
    // A monochrome bitmap made from bits, read back and blitted in the DC's colours.
    const BYTE mono[] = {0xA0, 0x00, 0x50, 0x00};   // rows of 16 bits: 1010..., 0101...
    HBITMAP hb = CreateBitmap(4, 2, 1, 1, mono);
    ASSERT_TRUE(hb);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(hb, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(info.bmWidthBytes, 2);
    BYTE back[4] = {};
    EXPECT_EQ(GetBitmapBits(hb, sizeof back, back), 4);
    EXPECT_EQ(std::vector<BYTE>(back, back + 4), std::vector<BYTE>(mono, mono + 4));

    HDC mdc = CreateCompatibleDC(nullptr);
    SelectObject(mdc, hb);
    Mem m(4, 2);
    SetTextColor(m.dc, kRed);      // the 0 bits
    SetBkColor(m.dc, kBlack);      // the 1 bits
    BitBlt(m.dc, 0, 0, 4, 2, mdc, 0, 0, SRCCOPY);
    EXPECT_EQ(m.ascii(), rows({"#r#r", "r#r#"}));
    DeleteDC(mdc);
    DeleteObject(hb);

    // A DIB section's bits are the pixels; GetDIBits and SetDIBits move rows bottom up.
    Mem d(3, 2);
    SetPixel(d.dc, 0, 0, RGB(1, 2, 3));
    EXPECT_EQ(d.bits[0], 0x010203u);
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    BYTE rowsBuf[2 * 12] = {};
    EXPECT_EQ(GetDIBits(d.dc, d.bm, 0, 2, rowsBuf, &bi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(rowsBuf[12 + 0], 3);   // the top row is the last of a bottom-up DIB
    EXPECT_EQ(rowsBuf[12 + 2], 1);
    rowsBuf[3] = 0xFF;               // bottom row, second pixel, blue
    EXPECT_EQ(SetDIBits(d.dc, d.bm, 0, 2, rowsBuf, &bi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(GetPixel(d.dc, 1, 1), RGB(0, 0, 255) | (GetPixel(d.dc, 1, 1) & 0x00FFFF));

    BITMAPINFO q{};
    q.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    EXPECT_EQ(GetDIBits(d.dc, d.bm, 0, 0, nullptr, &q, DIB_RGB_COLORS), 2);
    EXPECT_EQ(q.bmiHeader.biWidth, 3);
}

TEST_F(GdiDraw, TextAlignment) {
    // The same word drawn with each alignment lands where its extent says.
    const std::u16string word = u"Hi";
    struct Case { UINT align; int x; };
    const Case cases[] = {{TA_LEFT | TA_TOP, 10}, {TA_CENTER | TA_TOP, 40}, {TA_RIGHT | TA_TOP, 70}};
    for (const Case& c : cases) {
        Mem m(80, 30);
        SetBkMode(m.dc, TRANSPARENT);
        SetTextAlign(m.dc, c.align);
        ASSERT_TRUE(TextOutW(m.dc, c.x, 5, word.c_str(), int(word.size())));
        SIZE sz{};
        GetTextExtentPoint32W(m.dc, word.c_str(), int(word.size()), &sz);
        const int left = c.align & TA_CENTER ? ((c.align & TA_CENTER) == TA_CENTER ? c.x - sz.cx / 2 : c.x - sz.cx) : c.x;
        int inkL = 999, inkR = -1, inkT = 999;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x)
                if (GetPixel(m.dc, x, y) == kBlack) { inkL = std::min(inkL, x); inkR = std::max(inkR, x); inkT = std::min(inkT, y); }
        ASSERT_GE(inkR, 0) << c.align;
        EXPECT_GE(inkL, left) << c.align;
        EXPECT_LE(inkL, left + 3) << c.align;
        EXPECT_LT(inkR, left + sz.cx) << c.align;
        EXPECT_GE(inkT, 5) << c.align;
        EXPECT_LE(inkT, 9) << c.align;
    }
    // An opaque background fills the text's cell.
    Mem m(80, 30);
    SetBkColor(m.dc, kRed);
    TextOutW(m.dc, 0, 0, word.c_str(), 2);
    EXPECT_EQ(GetPixel(m.dc, 0, 0), kRed);
}

// Text of glyph indices draws the glyphs the characters would.
TEST_F(GdiDraw, GlyphIndexTextDrawsTheSameGlyphs) {
    const std::u16string word = u"Hg";
    Mem chars(60, 30), glyphs(60, 30);
    WORD gi[2] = {};
    ASSERT_EQ(GetGlyphIndicesW(glyphs.dc, word.c_str(), 2, gi, 0), 2u);
    const WCHAR units[2] = {WCHAR(gi[0]), WCHAR(gi[1])};
    ASSERT_TRUE(ExtTextOutW(chars.dc, 5, 5, 0, nullptr, word.c_str(), 2, nullptr));
    ASSERT_TRUE(ExtTextOutW(glyphs.dc, 5, 5, ETO_GLYPH_INDEX, nullptr, units, 2, nullptr));
    int inked = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            ASSERT_EQ(GetPixel(glyphs.dc, x, y), GetPixel(chars.dc, x, y)) << x << "," << y;
            inked += GetPixel(chars.dc, x, y) == kBlack;
        }
    EXPECT_GT(inked, 20);
}

// Shaded rectangles spread their colours across (or down) their own pixels, the far edge left out;
// a triangle covers the pixels whose centres lie inside it, each the mean of its corners by place.
TEST_F(GdiDraw, GradientFills) {
    struct Case { ULONG mode; int cx, cy; std::vector<COLORREF> row; };
    const Case kCases[] = {
        {GRADIENT_FILL_RECT_H, 4, 1, {RGB(0, 0, 0), RGB(64, 64, 64), RGB(128, 128, 128), RGB(191, 191, 191), kWhite}},
        {GRADIENT_FILL_RECT_V, 1, 4, {RGB(0, 0, 0), RGB(64, 64, 64), RGB(128, 128, 128), RGB(191, 191, 191), kWhite}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mode);
        Mem m(5, 5);
        TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {c.cx, c.cy, 0xFF00, 0xFF00, 0xFF00, 0}};
        GRADIENT_RECT r{0, 1};
        ASSERT_TRUE(GradientFill(m.dc, v, 2, &r, 1, c.mode));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(GetPixel(m.dc, c.mode == GRADIENT_FILL_RECT_H ? i : 0, c.mode == GRADIENT_FILL_RECT_H ? 0 : i), c.row[size_t(i)]) << i;
    }
    Mem m(10, 10);
    TRIVERTEX v[3] = {{0, 0, 0xFF00, 0, 0, 0}, {8, 0, 0xFF00, 0, 0, 0}, {0, 8, 0xFF00, 0, 0, 0}};
    GRADIENT_TRIANGLE tri{0, 1, 2};
    ASSERT_TRUE(GradientFill(m.dc, v, 3, &tri, 1, GRADIENT_FILL_TRIANGLE));
    EXPECT_EQ(GetPixel(m.dc, 0, 0), kRed);
    EXPECT_EQ(GetPixel(m.dc, 3, 3), kRed);
    EXPECT_EQ(GetPixel(m.dc, 4, 4), kWhite);   // its centre lies past the long side
    EXPECT_EQ(GetPixel(m.dc, 8, 0), kWhite);
    // Bad input draws nothing.
    GRADIENT_TRIANGLE far{0, 1, 3};
    SetLastError(0);
    EXPECT_FALSE(GradientFill(m.dc, v, 3, &far, 1, GRADIENT_FILL_TRIANGLE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GradientFill(m.dc, v, 3, &tri, 1, 7));
    EXPECT_FALSE(GradientFill(m.dc, nullptr, 3, &tri, 1, GRADIENT_FILL_TRIANGLE));
    EXPECT_FALSE(GradientFill(nullptr, v, 3, &tri, 1, GRADIENT_FILL_TRIANGLE));
    EXPECT_EQ(GetPixel(m.dc, 9, 9), kWhite);
}

TEST_F(GdiDraw, DrawTextBreaksAndCuts) {
    Mem m(200, 60);
    const std::u16string text = u"one two three four five six";
    RECT r{0, 0, 60, 0};
    const int h = DrawTextW(m.dc, text.c_str(), -1, &r, DT_WORDBREAK | DT_CALCRECT);
    TEXTMETRICW tm{};
    GetTextMetricsW(m.dc, &tm);
    EXPECT_GT(h, tm.tmHeight);            // more than one line
    EXPECT_LE(r.right, 60);
    RECT one{0, 0, 50, 20};
    DrawTextW(m.dc, text.c_str(), -1, &one, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_LE(one.right, 50);
    // Nothing is drawn outside the rectangle unless asked.
    RECT clip{0, 0, 30, 20};
    DrawTextW(m.dc, text.c_str(), -1, &clip, DT_SINGLELINE);
    for (int y = 0; y < 60; ++y)
        for (int x = 30; x < 200; ++x) ASSERT_EQ(GetPixel(m.dc, x, y), kWhite) << x << "," << y;
}

TEST_F(GdiDraw, BadInputFailsAndDrawsNothing) {
    Mem m(4, 4);
    HBRUSH b = CreateSolidBrush(kBlack);
    DeleteObject(b);
    RECT r{0, 0, 4, 4};
    EXPECT_FALSE(FillRect(m.dc, &r, b));
    EXPECT_FALSE(SelectObject(m.dc, b));
    EXPECT_FALSE(Polyline(m.dc, nullptr, 3));
    const POINT one[] = {{0, 0}};
    EXPECT_FALSE(Polyline(m.dc, one, 1));
    const INT counts[] = {1};
    EXPECT_FALSE(PolyPolygon(m.dc, one, counts, 1));
    EXPECT_FALSE(LineTo(nullptr, 1, 1));
    EXPECT_FALSE(BitBlt(m.dc, 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(CreateBitmap(70000, 70000, 1, 32, nullptr));
    EXPECT_FALSE(CreateBitmap(4, 4, 1, 8, nullptr));
    EXPECT_FALSE(CreateHatchBrush(9, kBlack));
    EXPECT_EQ(m.ascii(), rows({"....", "....", "....", "...."}));
    // Stock objects survive deletion.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), DWORD(OBJ_BRUSH));
}

TEST_F(GdiDraw, SaveAndRestoreKeepPenAndClip) {
    Mem m(4, 4);
    const int level = SaveDC(m.dc);
    SelectObject(m.dc, GetStockObject(WHITE_PEN));
    IntersectClipRect(m.dc, 0, 0, 1, 1);
    RestoreDC(m.dc, level);
    MoveToEx(m.dc, 0, 2, nullptr);
    LineTo(m.dc, 4, 2);
    EXPECT_EQ(m.ascii(), rows({"....", "....", "####", "...."}));
}

// Curves: a straight one lies on its line; a bowed one keeps within a pixel of the curve computed
// here, reaches its far point, and leaves the current position at its end.
TEST_F(GdiDraw, BezierCurves) {
    Mem line(8, 3);
    const POINT straight[] = {{0, 1}, {2, 1}, {4, 1}, {6, 1}};
    ASSERT_TRUE(PolyBezier(line.dc, straight, 4));
    EXPECT_EQ(line.ascii(), rows({"........", "######..", "........"}));

    Mem bow(10, 8);
    MoveToEx(bow.dc, 1, 0, nullptr);
    const POINT rest[] = {{1, 8}, {7, 8}, {7, 0}};
    ASSERT_TRUE(PolyBezierTo(bow.dc, rest, 3));
    POINT at{};
    MoveToEx(bow.dc, 0, 0, &at);
    EXPECT_EQ(at.x, 7);
    EXPECT_EQ(at.y, 0);
    std::vector<std::pair<double, double>> curve;
    for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0, u = 1 - t;
        curve.emplace_back(u * u * u * 1 + 3 * u * u * t * 1 + 3 * u * t * t * 7 + t * t * t * 7, 3 * u * u * t * 8 + 3 * u * t * t * 8);
    }
    int ink = 0;
    for (int y = 0; y < bow.h; ++y)
        for (int x = 0; x < bow.w; ++x) {
            if ((bow.bits[y * bow.w + x] & 0xFFFFFF) != 0) continue;
            ++ink;
            double best = 1e9;
            for (const auto& [cx, cy] : curve) best = std::min(best, std::hypot(cx - x, cy - y));
            EXPECT_LE(best, 1.0) << x << "," << y << "\n" << bow.ascii();
        }
    EXPECT_GE(ink, 12) << bow.ascii();
    EXPECT_EQ(bow.bits[6 * bow.w + 4] & 0xFFFFFF, 0u) << bow.ascii();   // the far point, (4, 6)

    // Inside a path a curve continues the figure: closed and filled, it is a bowl.
    Mem bowl(10, 8);
    SelectObject(bowl.dc, GetStockObject(BLACK_BRUSH));
    SelectObject(bowl.dc, GetStockObject(NULL_PEN));
    BeginPath(bowl.dc);
    MoveToEx(bowl.dc, 1, 0, nullptr);
    PolyBezierTo(bowl.dc, rest, 3);
    CloseFigure(bowl.dc);
    EndPath(bowl.dc);
    ASSERT_TRUE(FillPath(bowl.dc));
    EXPECT_EQ(bowl.bits[3 * bowl.w + 4] & 0xFFFFFF, 0u) << bowl.ascii();
    EXPECT_EQ(bowl.bits[7 * bowl.w + 4] & 0xFFFFFF, 0xFFFFFFu) << bowl.ascii();

    struct Bad { const char* what; const POINT* pts; DWORD n; bool to; };
    for (const Bad& b : {Bad{"no points", nullptr, 4, false}, Bad{"three", straight, 3, false}, Bad{"five", straight, 5, false},
                         Bad{"two after the position", straight, 2, true}, Bad{"none after it", straight, 0, true}}) {
        SCOPED_TRACE(b.what);
        Mem m(8, 3);
        SetLastError(0);
        EXPECT_FALSE(b.to ? PolyBezierTo(m.dc, b.pts, b.n) : PolyBezier(m.dc, b.pts, b.n));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(m.ascii(), rows({"........", "........", "........"}));
    }
}

// A path's area as the clip, combined with the clip before it by each mode; a black fill of the
// whole bitmap shows what the clip lets through.
TEST_F(GdiDraw, ClipToAPath) {
    struct Case { const char* what; RECT before; int mode; std::string want; };
    const RECT none{0, 0, 0, 0};
    const Case cases[] = {
        {"copy", none, RGN_COPY, rows({"........", "........", "..###...", "..###...", "..###...", "........"})},
        {"and", {0, 0, 4, 6}, RGN_AND, rows({"........", "........", "..##....", "..##....", "..##....", "........"})},
        {"or", {0, 0, 1, 6}, RGN_OR, rows({"#.......", "#.......", "#.###...", "#.###...", "#.###...", "#......."})},
        {"diff", {0, 0, 8, 6}, RGN_DIFF, rows({"########", "########", "##...###", "##...###", "##...###", "########"})},
        {"xor", {0, 0, 3, 6}, RGN_XOR, rows({"###.....", "###.....", "##.##...", "##.##...", "##.##...", "###....."})},
        {"and with no clip before", none, RGN_AND, rows({"........", "........", "..###...", "..###...", "..###...", "........"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mem m(8, 6);
        if (c.before.right) IntersectClipRect(m.dc, c.before.left, c.before.top, c.before.right, c.before.bottom);
        BeginPath(m.dc);
        Rectangle(m.dc, 2, 2, 6, 6);   // a figure through the centres of (2,2) .. (5,5)
        EndPath(m.dc);
        ASSERT_TRUE(SelectClipPath(m.dc, c.mode));
        const RECT all{0, 0, 8, 6};
        FillRect(m.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EXPECT_EQ(m.ascii(), c.want);
        EXPECT_FALSE(SelectClipPath(m.dc, RGN_COPY));   // the path was used up
    }
    Mem m(8, 6);
    SetLastError(0);
    EXPECT_FALSE(SelectClipPath(m.dc, RGN_COPY));   // no path
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CAN_NOT_COMPLETE));
    BeginPath(m.dc);
    Rectangle(m.dc, 2, 2, 6, 6);
    EndPath(m.dc);
    SetLastError(0);
    EXPECT_FALSE(SelectClipPath(m.dc, 9));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(SelectClipPath(nullptr, RGN_COPY));
}

// The record shows the selections and attribute changes between the drawing calls, each once,
// and nothing of what a call does inside itself.
TEST_F(GdiDraw, RecordedSelectionsAndSettings) {
    Mem m(8, 8);
    HPEN pen = CreatePen(PS_DASH, 1, RGB(0, 0, 255));
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(255, 0, 0));
    LOGFONTW lf{};
    lf.lfHeight = -12;
    lf.lfWeight = 700;
    const std::u16string face = u"Liberation Sans";
    face.copy(lf.lfFaceName, face.size());
    HFONT font = CreateFontIndirectW(&lf);
    ASSERT_TRUE(PlatRecordDcCalls(m.dc, TRUE));
    const HGDIOBJ oldPen = SelectObject(m.dc, pen), oldBrush = SelectObject(m.dc, hatch), oldFont = SelectObject(m.dc, font);
    SetROP2(m.dc, R2_XORPEN);
    SetBkMode(m.dc, TRANSPARENT);
    SetTextColor(m.dc, RGB(1, 2, 3));
    SetBkColor(m.dc, RGB(255, 255, 255));
    SetTextAlign(m.dc, TA_BASELINE);
    SetPolyFillMode(m.dc, WINDING);
    SetStretchBltMode(m.dc, HALFTONE);
    const int level = SaveDC(m.dc);
    SetMapMode(m.dc, MM_ANISOTROPIC);
    SetWindowExtEx(m.dc, 2, 2, nullptr);
    SetViewportExtEx(m.dc, 1, 1, nullptr);
    SetViewportOrgEx(m.dc, 1, 0, nullptr);
    IntersectClipRect(m.dc, 0, 0, 4, 4);
    ExcludeClipRect(m.dc, 1, 1, 2, 2);
    RestoreDC(m.dc, level);
    HRGN rgn = CreateRectRgn(0, 0, 3, 3);
    SelectClipRgn(m.dc, rgn);
    SelectClipRgn(m.dc, nullptr);
    RECT r{0, 0, 8, 8};
    DrawTextW(m.dc, u"x", 1, &r, DT_LEFT);   // its own clip and alignment are not noted
    char buf[2048];
    PlatGetDcCalls(m.dc, buf, sizeof buf);
    EXPECT_EQ(std::string(buf),
              "SelectObject pen 1,1,16711680\n"
              "SelectObject brush 2,255,4\n"
              "SelectObject font -12,0,0,700,0 \"Liberation Sans\"\n"
              "SetROP2 7\n"
              "SetBkMode 1\n"
              "SetTextColor 197121\n"
              "SetBkColor 16777215\n"
              "SetTextAlign 24\n"
              "SetPolyFillMode 2\n"
              "SetStretchBltMode 4\n"
              "SaveDC\n"
              "SetMapMode 8\n"
              "SetWindowExtEx 2,2\n"
              "SetViewportExtEx 1,1\n"
              "SetViewportOrgEx 1,0\n"
              "IntersectClipRect 0,0,4,4\n"
              "ExcludeClipRect 1,1,2,2\n"
              "RestoreDC 1\n"
              "SelectClipRgn 0,0,3,3\n"
              "SelectClipRgn\n"
              "DrawTextW 0,0,8,8,0 \"x\"\n");
    PlatRecordDcCalls(m.dc, FALSE);
    SelectObject(m.dc, oldPen);
    SelectObject(m.dc, oldBrush);
    SelectObject(m.dc, oldFont);
    DeleteObject(rgn);
    DeleteObject(pen);
    DeleteObject(hatch);
    DeleteObject(font);
}

// A font scaled past any page is refused, and its text draws nothing (and at once).
TEST_F(GdiDraw, HugeFontsAreRefused) {
    Mem m(8, 8);
    SetMapMode(m.dc, MM_ANISOTROPIC);
    SetWindowExtEx(m.dc, 1, 1, nullptr);
    SetViewportExtEx(m.dc, 100000, 100000, nullptr);
    SetLastError(0);
    EXPECT_FALSE(TextOutW(m.dc, 0, 0, u"W", 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(m.ascii(), rows({"........", "........", "........", "........", "........", "........", "........", "........"}));
    SetViewportExtEx(m.dc, 1, 1, nullptr);
    EXPECT_TRUE(TextOutW(m.dc, 0, 0, u"W", 1));
}

// A window's DC belongs to the thread that got it: another thread can neither draw on it nor
// release it. A memory DC serves whichever thread uses it.
TEST_F(GdiDraw, WindowDcsStayWithTheirThread) {
    HDC screen = GetDC(nullptr);
    Mem m(4, 4);
    std::thread other([&] {
        SetLastError(0);
        EXPECT_FALSE(Rectangle(screen, 0, 0, 2, 2));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        EXPECT_EQ(SetTextColor(screen, kRed), CLR_INVALID);
        EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
        EXPECT_TRUE(PatBlt(m.dc, 0, 0, 1, 1, BLACKNESS));
    });
    other.join();
    EXPECT_TRUE(Rectangle(screen, 0, 0, 2, 2));
    EXPECT_EQ(m.ascii(), rows({"#...", "....", "....", "...."}));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

}  // namespace

namespace {

// A DIB header with its colour table (RGB values), `height` negative for rows that run down.
std::vector<BYTE> dib_info(int width, int height, int bits, std::initializer_list<COLORREF> colors) {
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 4 * colors.size());
    *reinterpret_cast<BITMAPINFOHEADER*>(info.data()) =
        BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, WORD(bits), BI_RGB, 0, 0, 0, DWORD(colors.size()), 0};
    BYTE* q = info.data() + sizeof(BITMAPINFOHEADER);
    for (COLORREF c : colors) q[0] = GetBValue(c), q[1] = GetGValue(c), q[2] = GetRValue(c), q += 4;
    return info;
}

}  // namespace

// DIBs of every uncompressed depth reach a memory DC by their own colour tables; a section of
// indexed pixels keeps the indices it is given and takes drawing at its nearest colours.
TEST_F(GdiDraw, DibsOfEveryDepth) {
    constexpr COLORREF kBlue = RGB(0, 0, 255);
    struct Case { const char* what; std::vector<BYTE> info; std::vector<BYTE> bits; const char* want; };
    const Case kCases[] = {
        {"one bit, its own colours", dib_info(4, -1, 1, {kRed, kBlue}), {0x50, 0, 0, 0}, "rbrb"},
        {"four bits, an index past the table black", dib_info(4, -1, 4, {kWhite, kRed}), {0x01, 0x10 | 0x0F, 0, 0}, ".rr#"},
        {"eight bits", dib_info(4, -1, 8, {kBlack, kWhite, kRed, kBlue}), {3, 2, 1, 0}, "br.#"},
        {"eight bits, rows up", dib_info(4, 2, 8, {kBlack, kRed}), {0, 0, 0, 0, 1, 1, 1, 1}, "rrrr\n####"},
        {"sixteen bits of five each", dib_info(4, -1, 16, {}), {0x00, 0x7C, 0x1F, 0x00, 0xFF, 0x7F, 0, 0}, "rb.#"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const auto* bi = reinterpret_cast<const BITMAPINFO*>(c.info.data());
        const int h = std::abs(bi->bmiHeader.biHeight);
        Mem m(4, h);
        EXPECT_EQ(StretchDIBits(m.dc, 0, 0, 4, h, 0, 0, 4, h, c.bits.data(), bi, DIB_RGB_COLORS, SRCCOPY), h);
        EXPECT_EQ(m.ascii(), std::string(c.want) + "\n");
    }

    // An eight-bit section: SetDIBits of the same table moves the indices as they are; a fill takes
    // the nearest colour of the table.
    const auto info = dib_info(4, -1, 8, {kBlack, kWhite, kRed});
    const auto* bi = reinterpret_cast<const BITMAPINFO*>(info.data());
    HDC mem = CreateCompatibleDC(nullptr);
    void* pv = nullptr;
    HBITMAP sec = CreateDIBSection(mem, bi, DIB_RGB_COLORS, &pv, nullptr, 0);
    ASSERT_NE(sec, nullptr);
    const BYTE idx[4] = {2, 1, 0, 2};
    EXPECT_EQ(SetDIBits(mem, sec, 0, 1, idx, bi, DIB_RGB_COLORS), 1);
    EXPECT_EQ(std::vector<BYTE>(static_cast<BYTE*>(pv), static_cast<BYTE*>(pv) + 4), std::vector<BYTE>(idx, idx + 4));
    HGDIOBJ old = SelectObject(mem, sec);
    HBRUSH dark = CreateSolidBrush(RGB(200, 10, 10));
    const RECT two{0, 0, 2, 1};
    FillRect(mem, &two, dark);
    EXPECT_EQ(static_cast<BYTE*>(pv)[0], 2);   // the table's red
    EXPECT_EQ(GetPixel(mem, 1, 0), kRed);
    HBITMAP like = CreateCompatibleBitmap(mem, 2, 1);   // a section as the DC's
    BITMAP likeInfo{};
    ASSERT_EQ(GetObjectW(like, sizeof likeInfo, &likeInfo), int(sizeof likeInfo));
    EXPECT_EQ(likeInfo.bmBitsPixel, 8);
    DeleteObject(like);
    SelectObject(mem, old);
    DeleteObject(dark);
    DeleteObject(sec);
    DeleteDC(mem);

    // Scan lines given apart: the second of three rows of a DIB whose rows run up.
    const auto up = dib_info(2, 3, 8, {kBlack, kRed});
    const BYTE line[4] = {1, 0, 0, 0};
    Mem s(2, 3);
    EXPECT_EQ(SetDIBitsToDevice(s.dc, 0, 0, 2, 3, 0, 0, 1, 1, line, reinterpret_cast<const BITMAPINFO*>(up.data()),
                                DIB_RGB_COLORS), 1);
    EXPECT_EQ(s.ascii(), rows({"..", "r#", ".."}));
}

// Transfers through a mask: the foreground operation where the mask is 1, the background one where
// it is 0; PlgBlt copies through its mask onto a rectangle of corners, mirrored when they run back.
TEST_F(GdiDraw, MaskedTransfers) {
    Mem src(4, 1);
    SetPixel(src.dc, 0, 0, kRed);
    SetPixel(src.dc, 1, 0, kRed);
    const BYTE maskBits[2] = {0xA0, 0};   // 1010
    HBITMAP mask = CreateBitmap(4, 1, 1, 1, maskBits);
    auto black = [](Mem& m) {
        const RECT r{0, 0, m.w, m.h};
        FillRect(m.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    };
    Mem a(4, 1);
    black(a);
    ASSERT_TRUE(MaskBlt(a.dc, 0, 0, 4, 1, src.dc, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
    EXPECT_EQ(a.ascii(), rows({"r#.#"}));
    Mem b(4, 1);
    black(b);
    ASSERT_TRUE(MaskBlt(b.dc, 0, 0, 4, 1, src.dc, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, WHITENESS)));
    EXPECT_EQ(b.ascii(), rows({"r..."}));
    Mem c(8, 1);
    black(c);
    const POINT mirrored[3] = {{8, 0}, {0, 0}, {8, 1}};
    ASSERT_TRUE(PlgBlt(c.dc, mirrored, src.dc, 0, 0, 4, 1, mask, 0, 0));
    EXPECT_EQ(c.ascii(), rows({"##..##rr"}));
    // A mask of colour is refused, and a turned parallelogram.
    HBITMAP colour = CreateBitmap(4, 1, 1, 32, nullptr);
    EXPECT_FALSE(MaskBlt(a.dc, 0, 0, 4, 1, src.dc, 0, 0, colour, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
    const POINT turned[3] = {{0, 0}, {0, 4}, {1, 0}};
    EXPECT_FALSE(PlgBlt(c.dc, turned, src.dc, 0, 0, 4, 1, nullptr, 0, 0));
    EXPECT_EQ(c.ascii(), rows({"##..##rr"}));
    DeleteObject(colour);
    DeleteObject(mask);
}
