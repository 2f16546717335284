// World transforms on memory DCs (points, shapes that turn, mapping back), text outlines in paths,
// and icons drawn with DrawIconEx through their masks, checked on small pictures drawn by hand.
#include "plat/win.h"
#include "plat/gdi_draw.h"
#include "plat/gdi_icon.h"
#include "platform/mem_dc.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace {

// Each test draws on one or more Mem surfaces and checks return values, compares the picture as
// rows of characters, or counts differing pixels straight from the bits. In the expected pictures
// '.' is white, '#' black, 'b' blue and 'r' red. The transform tests switch the DC to GM_ADVANCED
// before they set a matrix, since the call is refused in the default mode. The icon tests share
// TestIcon, whose mask and image are small enough to work out each expected pixel by hand.
constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST(GdiWorld, TransformNeedsTheAdvancedModeAndAUsableMatrix) {
    Mem m(4, 4);
    const XFORM shift{1, 0, 0, 1, 2, 1};
    EXPECT_EQ(GetGraphicsMode(m.dc), GM_COMPATIBLE);
    EXPECT_FALSE(SetWorldTransform(m.dc, &shift));
    EXPECT_EQ(SetGraphicsMode(m.dc, GM_ADVANCED), GM_COMPATIBLE);
    // The matrix flat has determinant 1*4 - 2*2 = 0, so it squashes the plane onto a line and has
    // no inverse; inf has an entry that is not finite. Both must be refused, as mapping device
    // points back needs an inverse.
    const XFORM flat{1, 2, 2, 4, 0, 0}, inf{INFINITY, 0, 0, 1, 0, 0};
    for (const XFORM* bad : {&flat, &inf}) EXPECT_FALSE(SetWorldTransform(m.dc, bad));
    EXPECT_FALSE(SetWorldTransform(m.dc, nullptr));
    ASSERT_TRUE(SetWorldTransform(m.dc, &shift));
    // Leaving the advanced mode waits for the identity.
    EXPECT_EQ(SetGraphicsMode(m.dc, GM_COMPATIBLE), 0);
    // 7 is not one of the MWT_ modes, and the address of a Mem is not a DC handle; both calls must
    // fail and leave the shift in place.
    EXPECT_FALSE(ModifyWorldTransform(m.dc, nullptr, 7));
    EXPECT_FALSE(SetWorldTransform(reinterpret_cast<HDC>(&m), &shift));
    ASSERT_TRUE(ModifyWorldTransform(m.dc, nullptr, MWT_IDENTITY));
    EXPECT_EQ(SetGraphicsMode(m.dc, GM_COMPATIBLE), GM_ADVANCED);
}

TEST(GdiWorld, PointsGoThroughTheWorldThenThePage) {
    Mem m(8, 8);
    SetGraphicsMode(m.dc, GM_ADVANCED);
    const XFORM scale{2, 0, 0, 3, 1, 0};
    ASSERT_TRUE(SetWorldTransform(m.dc, &scale));
    const XFORM turn{0, 1, -1, 0, 0, 0};   // a quarter turn
    // Right multiplication applies the turn after the matrix already set. Scaling gives (2x+1, 3y)
    // and the turn maps (x, y) to (-y, x), so together they give (-3y, 2x+1); hence eM12 = 2, eM21
    // = -3 and eDy = 1.
    ASSERT_TRUE(ModifyWorldTransform(m.dc, &turn, MWT_RIGHTMULTIPLY));
    XFORM now{};
    ASSERT_TRUE(GetWorldTransform(m.dc, &now));
    EXPECT_FLOAT_EQ(now.eM12, 2);
    EXPECT_FLOAT_EQ(now.eM21, -3);
    EXPECT_FLOAT_EQ(now.eDy, 1);
    SetViewportOrgEx(m.dc, 10, 20, nullptr);
    POINT p[2] = {{1, 1}, {0, 0}};
    ASSERT_TRUE(LPtoDP(m.dc, p, 2));
    // (1,1) scaled to (3,3), turned to (-3,3), moved by the viewport origin.
    EXPECT_EQ(p[0].x, 7);
    EXPECT_EQ(p[0].y, 23);
    EXPECT_EQ(p[1].x, 10);
    EXPECT_EQ(p[1].y, 21);
    // The way back undoes the steps in reverse: (7,23) less the origin is (-3,3), and -3y = -3
    // with 2x+1 = 3 gives (1,1).
    ASSERT_TRUE(DPtoLP(m.dc, p, 2));
    EXPECT_EQ(p[0].x, 1);
    EXPECT_EQ(p[0].y, 1);
    EXPECT_EQ(p[1].x, 0);
    EXPECT_EQ(p[1].y, 0);

    XFORM both{};
    // CombineTransform applies its second argument first and its third after it, the same order as
    // MWT_RIGHTMULTIPLY above, and needs no DC.
    ASSERT_TRUE(CombineTransform(&both, &scale, &turn));
    EXPECT_FLOAT_EQ(both.eM12, now.eM12);
    EXPECT_FALSE(CombineTransform(nullptr, &scale, &turn));
}

TEST(GdiWorld, ShapesFollowTheTransform) {
    struct Case { const char* name; XFORM x; void (*draw)(HDC); std::string want; };
    const Case cases[] = {
        {"a scaled and moved rectangle, a pixel smaller without a pen", XFORM{2, 0, 0, 2, 1, 0}, [](HDC dc) {
             // The corners (0,0) and (3,2) map to (1,0) and (7,4), a 6 by 4 box; without a pen it
             // loses a column and a row, leaving 5 by 3.
             SelectObject(dc, GetStockObject(NULL_PEN));
             SelectObject(dc, GetStockObject(BLACK_BRUSH));
             Rectangle(dc, 0, 0, 3, 2);
         }, rows({".#####..", ".#####..", ".#####..", "........", "........", "........"})},
        {"a rectangle turned a quarter stands on its end", XFORM{0, 1, -1, 0, 6, 0}, [](HDC dc) {
             // A point (x, y) lands on (6-y, x), so the box spans columns 4 to 5 and rows 0 to 4.
             // Here the full 2 by 5 is expected, with no pixel taken off as in the scaled case.
             SelectObject(dc, GetStockObject(NULL_PEN));
             SelectObject(dc, GetStockObject(BLACK_BRUSH));
             Rectangle(dc, 0, 0, 5, 2);
         }, rows({"....##..", "....##..", "....##..", "....##..", "....##..", "........"})},
        {"a line", XFORM{1, 0, 0, 1, 2, 2}, [](HDC dc) {
             // The line runs from (2,2) to (6,2) on the device, and LineTo leaves out its end
             // point, so columns 2 to 5 are inked.
             MoveToEx(dc, 0, 0, nullptr);
             LineTo(dc, 4, 0);
         }, rows({"........", "........", "..####..", "........", "........", "........"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new surface for each case keeps the pen, brush and matrix of one from leaking into the
        // next.
        Mem m(8, 6);
        SetGraphicsMode(m.dc, GM_ADVANCED);
        ASSERT_TRUE(SetWorldTransform(m.dc, &c.x));
        c.draw(m.dc);
        EXPECT_EQ(m.ascii(), c.want);
    }
}

// A turned ellipse is the same ellipse: a circle turned by any angle covers the same pixels.
TEST(GdiWorld, TurnedCircleCoversTheSamePixels) {
    Mem plain(20, 20), turned(20, 20);
    for (Mem* m : {&plain, &turned}) {
        SelectObject(m->dc, GetStockObject(NULL_PEN));
        SelectObject(m->dc, GetStockObject(BLACK_BRUSH));
    }
    Ellipse(plain.dc, 2, 2, 18, 18);
    SetGraphicsMode(turned.dc, GM_ADVANCED);
    const double a = 0.5;
    // Turned by a about the circle's centre (10,10).
    const XFORM x{FLOAT(std::cos(a)), FLOAT(std::sin(a)), FLOAT(-std::sin(a)), FLOAT(std::cos(a)),
                  FLOAT(10 - 10 * std::cos(a) + 10 * std::sin(a)), FLOAT(10 - 10 * std::sin(a) - 10 * std::cos(a))};
    ASSERT_TRUE(SetWorldTransform(turned.dc, &x));
    Ellipse(turned.dc, 2, 2, 18, 18);
    int differ = 0, inked = 0;
    // The top byte of a pixel carries no colour, so it is masked off before comparing. The floor
    // on inked keeps two blank pictures from passing as equal.
    for (int i = 0; i < 400; ++i) {
        differ += (plain.bits[i] & 0xFFFFFF) != (turned.bits[i] & 0xFFFFFF);
        inked += (turned.bits[i] & 0xFFFFFF) == 0;
    }
    EXPECT_GT(inked, 150);
    EXPECT_LE(differ, 16) << turned.ascii();   // only edge pixels may round the other way
}

// Text inside a path becomes its glyphs' outlines: filled, they cover what the text itself inks,
// but for the edge pixels the two round differently; the hole of an "O" stays empty.
TEST(GdiPathText, GlyphOutlinesFillLikeTheText) {
    Mem drawn(60, 50), filled(60, 50);
    LOGFONTW lf{};
    // A negative height asks for the size of the characters themselves, not of the line cell. The
    // zeroed struct also ends the face name, as copy adds no terminator.
    lf.lfHeight = -40;
    const std::u16string face = u"Liberation Sans";
    face.copy(lf.lfFaceName, face.size());
    HFONT font = CreateFontIndirectW(&lf);
    for (Mem* m : {&drawn, &filled}) {
        SelectObject(m->dc, font);
        // In OPAQUE mode the background box of the text would count as well, and the hole of the
        // letter could not be told apart in the path.
        SetBkMode(m->dc, TRANSPARENT);
        SelectObject(m->dc, GetStockObject(NULL_PEN));
        SelectObject(m->dc, GetStockObject(BLACK_BRUSH));
    }
    ASSERT_TRUE(TextOutW(drawn.dc, 5, 2, u"O", 1));
    ASSERT_TRUE(BeginPath(filled.dc));
    ASSERT_TRUE(TextOutW(filled.dc, 5, 2, u"O", 1));
    ASSERT_TRUE(EndPath(filled.dc));
    EXPECT_EQ(filled.ascii().find('#'), std::string::npos) << "a path draws nothing until it is used";
    // FillPath works only on a path closed by EndPath; it fills with the current brush and uses
    // the path up.
    ASSERT_TRUE(FillPath(filled.dc));
    int inked = 0, differ = 0;
    for (int i = 0; i < 60 * 50; ++i) {
        const bool a = (drawn.bits[i] & 0xFFFFFF) == 0, b = (filled.bits[i] & 0xFFFFFF) == 0;
        inked += a;
        differ += a != b;
    }
    EXPECT_GT(inked, 200);
    EXPECT_LT(differ, inked / 3) << filled.ascii() << drawn.ascii();
    // The middle of the O is its hole.
    EXPECT_EQ(filled.bits[25 * 60 + 5 + 14] & 0xFFFFFF, 0xFFFFFFu) << filled.ascii();
    DeleteObject(font);
}

// A 4x4 icon: the mask keeps the left column (1 bits) and clears the rest, the image puts red in
// the cleared part; the kept column shows what was under the icon.
struct TestIcon {
    HICON icon = nullptr;
    TestIcon() {
        // Four pixels need half a byte, but a row is padded to 16 bits, so each takes two bytes;
        // 0x80 sets only the leftmost pixel.
        const BYTE maskBits[4 * 2] = {0x80, 0, 0x80, 0, 0x80, 0, 0x80, 0};   // word-aligned rows
        HBITMAP mask = CreateBitmap(4, 4, 1, 1, maskBits);
        Mem color(4, 4);
        // The kept column must be black in the image: the image is combined with what the mask
        // left, and zero bits change nothing there.
        for (int i = 0; i < 16; ++i) color.bits[i] = i % 4 == 0 ? 0 : 0xFF0000;
        // Selecting the old bitmap back returns the drawn one, which frees it from the DC so the
        // icon can be made from it. It is selected again afterwards, so color ends as it began.
        HBITMAP colorBm = static_cast<HBITMAP>(SelectObject(color.dc, color.old));
        const ICONINFO ii{TRUE, 0, 0, mask, colorBm};
        icon = CreateIconIndirect(&ii);
        SelectObject(color.dc, colorBm);
        DeleteObject(mask);   // the icon keeps its own copies
    }
    ~TestIcon() { DestroyIcon(icon); }
};

TEST(GdiIcon, DrawIconExMasksThenPaints) {
    TestIcon ti;
    ASSERT_NE(ti.icon, nullptr);
    struct Case { const char* name; UINT flags; int cx, cy; bool flicker; std::string want; };
    const Case cases[] = {
        {"normal: the mask keeps the blue, the image paints red", DI_NORMAL, 0, 0, false, rows({"brrr..", "brrr..", "brrr..", "brrr.."})},
        {"image alone is copied whole", DI_IMAGE, 0, 0, false, rows({"#rrr..", "#rrr..", "#rrr..", "#rrr.."})},
        {"mask alone is copied whole", DI_MASK, 0, 0, false, rows({".###..", ".###..", ".###..", ".###.."})},
        {"stretched to 6 across, 2 down", DI_NORMAL, 6, 2, false, rows({"brrrrr", "brrrrr", "bbbbbb", "bbbbbb"})},
        {"flicker-free: composed over the brush", DI_NORMAL, 0, 0, true, rows({"#rrr..", "#rrr..", "#rrr..", "#rrr.."})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mem m(6, 4);
        HBRUSH blue = CreateSolidBrush(kBlue);
        RECT all{0, 0, 6, 4};
        FillRect(m.dc, &all, blue);
        RECT right{4, 0, 6, 4};
        // Only columns 4 and 5 turn white, as a RECT leaves out its right and bottom edges. They
        // show that the unstretched icon stays within its 4 columns.
        FillRect(m.dc, &right, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // The stretched icon reaches across all six columns, so the ground is blue again
        // throughout. Its mask column stays one pixel wide: the centre of target column 1 falls at
        // 1.5 * 4 / 6 = 1, already in the red part.
        if (c.cx == 6) FillRect(m.dc, &all, blue);
        // A width and height of 0 without DI_DEFAULTSIZE mean the icon's own size, 4 by 4. With a
        // brush the icon is composed on a ground of that brush and then copied, so the kept column
        // comes out black instead of blue.
        ASSERT_TRUE(DrawIconEx(m.dc, 0, 0, ti.icon, c.cx, c.cy, 0,
                               c.flicker ? static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)) : nullptr, c.flags));
        EXPECT_EQ(m.ascii(), c.want);
        DeleteObject(blue);
    }
}

TEST(GdiIcon, BadIconsAndArgumentsFail) {
    Mem m(4, 4);
    EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
    const ICONINFO noMask{TRUE, 0, 0, nullptr, nullptr};
    EXPECT_EQ(CreateIconIndirect(&noMask), nullptr);
    // Without a colour bitmap the mask holds two halves stacked in height, and a single row cannot
    // be split.
    HBITMAP oneRow = CreateBitmap(4, 1, 1, 1, nullptr);
    const ICONINFO halfMono{TRUE, 0, 0, oneRow, nullptr};
    EXPECT_EQ(CreateIconIndirect(&halfMono), nullptr);   // a monochrome icon needs both halves
    DeleteObject(oneRow);

    TestIcon ti;
    // Each call spoils one argument: the icon, the DC, the width, then the flags. The surface must
    // still be blank after all four.
    EXPECT_FALSE(DrawIconEx(m.dc, 0, 0, nullptr, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_FALSE(DrawIconEx(nullptr, 0, 0, ti.icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_FALSE(DrawIconEx(m.dc, 0, 0, ti.icon, -1, 0, 0, nullptr, DI_NORMAL));
    EXPECT_FALSE(DrawIconEx(m.dc, 0, 0, ti.icon, 0, 0, 0, nullptr, 0));
    EXPECT_EQ(m.ascii(), rows({"....", "....", "....", "...."}));

    ICONINFO back{};
    // GetIconInfo hands out new bitmaps that the caller owns, hence the two deletes below.
    ASSERT_TRUE(GetIconInfo(ti.icon, &back));
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(back.hbmColor, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 4);
    DeleteObject(back.hbmMask);
    DeleteObject(back.hbmColor);
    HICON gone = ti.icon;
    // Cleared before the handle is destroyed, so that the destructor of ti does not pass on a dead
    // handle.
    ti.icon = nullptr;
    EXPECT_TRUE(DestroyIcon(gone));
    EXPECT_FALSE(DestroyIcon(gone));
    EXPECT_FALSE(GetIconInfo(gone, &back));
}

}  // namespace
