// Object services as a driver calls them: path runs, clip enumeration, brush realization,
// colour translation and transforms.
#include "plat/ddi.h"
#include "platform/eng_bitmap.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using engtest::Bitmap;
using engtest::fix;

namespace {

// Drains a path's enumeration into one string, so a single comparison checks flags, counts and
// split points. A run reads as B if it begins a figure, z or l for curves or lines, its point
// count, E if it ends the figure, C if it closes it, then the x of its first point in whole units.
// Coordinates carry four fraction bits, hence the division by 16.
std::string runs(PATHOBJ* ppo) {
    std::string s;
    PATHDATA pd;
    PATHOBJ_vEnumStart(ppo);
    BOOL more;
    do {
        more = PATHOBJ_bEnum(ppo, &pd);
        // An empty path yields a count of zero, and then there is no first point to read, so the
        // loop must leave before touching pptfx.
        if (!pd.count) break;
        s += (pd.flags & PD_BEGINSUBPATH) ? "B" : "";
        s += (pd.flags & PD_BEZIERS) ? "z" : "l";
        s += std::to_string(pd.count);
        s += (pd.flags & PD_ENDSUBPATH) ? "E" : "";
        s += (pd.flags & PD_CLOSEFIGURE) ? "C" : "";
        s += "(" + std::to_string(pd.pptfx[0].x / 16) + ")";
        s += more ? " " : "";
    } while (more);
    return s;
}

}  // namespace

TEST(EngPathObj, EnumeratesRunsPerFigure) {
    PATHOBJ* p = EngCreatePath();
    ASSERT_TRUE(PATHOBJ_bMoveTo(p, fix(1, 0)));
    POINTFIX l[2] = {fix(2, 0), fix(3, 0)};
    // A run after the first in a figure leaves out the point it continues from. The first line run
    // holds the start point and two ends, giving l3(1), while the curve holds only its three new
    // points, giving z3(4).
    POINTFIX z[3] = {fix(4, 0), fix(5, 0), fix(6, 0)};
    ASSERT_TRUE(PATHOBJ_bPolyLineTo(p, l, 2));
    ASSERT_TRUE(PATHOBJ_bPolyBezierTo(p, z, 3));
    ASSERT_TRUE(PATHOBJ_bPolyLineTo(p, l, 1));
    ASSERT_TRUE(PATHOBJ_bCloseFigure(p));
    ASSERT_TRUE(PATHOBJ_bMoveTo(p, fix(7, 0)));
    // This figure is never closed, so its run shows E without C. Its four points are the start at
    // 7 and the three curve points.
    ASSERT_TRUE(PATHOBJ_bPolyBezierTo(p, z, 3));
    EXPECT_EQ(runs(p), "Bl3(1) z3(4) l1EC(2) Bz4E(7)");
    EXPECT_EQ(p->fl & PO_BEZIERS, ULONG(PO_BEZIERS));
    EXPECT_EQ(p->cCurves, 6u);   // two lines, a curve, a line, the closing line, a curve
    RECTFX b;
    PATHOBJ_vGetBounds(p, &b);
    EXPECT_EQ(b.xLeft, 16);
    // The right edge comes from the second figure's start point at x 7, so the bounds cover all
    // figures and not just the latest.
    EXPECT_EQ(b.xRight, 7 * 16);
    // Enumeration starts over.
    EXPECT_EQ(runs(p), "Bl3(1) z3(4) l1EC(2) Bz4E(7)");
    EXPECT_FALSE(PATHOBJ_bPolyBezierTo(p, z, 2));   // not a whole curve
    EngDeletePath(p);

    PATHOBJ* empty = EngCreatePath();
    PATHDATA pd;
    PATHOBJ_vEnumStart(empty);
    EXPECT_FALSE(PATHOBJ_bEnum(empty, &pd));
    EXPECT_EQ(pd.count, 0u);
    EXPECT_FALSE(PATHOBJ_bPolyLineTo(empty, l, 2));   // no current figure
    EngDeletePath(empty);
}

TEST(EngClipObj, EnumeratesInTheAskedDirectionAndBufferSize) {
    CLIPOBJ* c = EngCreateClip();
    // Two rectangles share the top row and one lies below, so the four directions give different
    // orders. Left-down, for example, visits the lefts 4, 0, 1, and right-up visits 1, 0, 4.
    RECTL r[3] = {{0, 0, 2, 1}, {4, 0, 6, 1}, {1, 3, 3, 5}};
    ASSERT_TRUE(EngHostClipSetRects(c, r, 3));
    EXPECT_EQ(c->iDComplexity, DC_COMPLEX);
    EXPECT_EQ(c->rclBounds.left, 0);
    EXPECT_EQ(c->rclBounds.bottom, 5);
    struct Case { ULONG dir; LONG firstLeft, lastLeft; };
    const Case cases[] = {{CD_RIGHTDOWN, 0, 1}, {CD_LEFTDOWN, 4, 1}, {CD_RIGHTUP, 1, 4}, {CD_LEFTUP, 1, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dir);
        EXPECT_EQ(CLIPOBJ_cEnumStart(c, TRUE, CT_RECTANGLES, k.dir, 0), 3u);
        // Room for two rectangles per call.
        struct { ULONG c; RECTL arcl[2]; } buf;
        std::vector<RECTL> got;
        BOOL more;
        do {
            // The size in bytes limits how many rectangles one call may write after the count, so
            // three rectangles need at least two calls.
            more = CLIPOBJ_bEnum(c, sizeof buf, reinterpret_cast<ULONG*>(&buf));
            // The batch is taken before the return value is tested, because the call that reports
            // no more can still deliver rectangles.
            for (ULONG i = 0; i < buf.c; ++i) got.push_back(buf.arcl[i]);
        } while (more);
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got.front().left, k.firstLeft);
        EXPECT_EQ(got.back().left, k.lastLeft);
    }
    // Saved by value because the same clip object is changed in place below; a changed region must
    // carry a new iUniq, so that data a driver cached for the old one can be told apart.
    const ULONG uniq = c->iUniq;
    RECTL one{1, 1, 2, 2};
    EngHostClipSetRects(c, &one, 1);
    EXPECT_NE(c->iUniq, uniq);
    EXPECT_EQ(c->iDComplexity, DC_RECT);
    EngDeleteClip(c);
}

TEST(EngClipObj, PathOfAClip) {
    CLIPOBJ* c = EngCreateClip();
    PATHOBJ* tri = EngCreatePath();
    PATHOBJ_bMoveTo(tri, fix(0, 0));
    POINTFIX pts[2] = {fix(8, 0), fix(0, 8)};
    PATHOBJ_bPolyLineTo(tri, pts, 2);
    PATHOBJ_bCloseFigure(tri);
    RECTL lim{0, 0, 100, 100};
    ASSERT_TRUE(EngHostClipSetPath(c, tri, FP_WINDINGMODE, &lim));
    EXPECT_EQ(c->iDComplexity, DC_COMPLEX);
    EXPECT_TRUE(EngHostClipContains(c, 1, 1));
    // Pixel (7,7) lies within the triangle's 8 by 8 bounding box but beyond its slanted edge, so a
    // clip reduced to its bounds would fail here.
    EXPECT_FALSE(EngHostClipContains(c, 7, 7));
    // The driver gets the figure back, not the rows it was turned into.
    PATHOBJ* back = CLIPOBJ_ppoGetPath(c);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(runs(back), "Bl3EC(0)");
    EngDeletePath(back);

    RECTL r[2] = {{0, 0, 1, 1}, {2, 2, 3, 3}};
    // Setting rectangles replaces the triangle, so the path handed back now has one closed
    // four-point figure for each rectangle.
    EngHostClipSetRects(c, r, 2);
    back = CLIPOBJ_ppoGetPath(c);
    EXPECT_EQ(runs(back), "Bl4EC(0) Bl4EC(2)");
    EngDeletePath(back);
    EngDeletePath(tri);
    EngDeleteClip(c);
}

namespace {

// The region's rectangles in enumeration order, top to bottom and left to right.
std::vector<RECTL> region_of(CLIPOBJ* c) {
    std::vector<RECTL> got;
    // The direction has to match the order bands_of builds, since the test compares the two lists
    // position by position.
    CLIPOBJ_cEnumStart(c, TRUE, CT_RECTANGLES, CD_RIGHTDOWN, 0);
    struct { ULONG c; RECTL arcl[16]; } buf;
    BOOL more;
    do {
        more = CLIPOBJ_bEnum(c, sizeof buf, reinterpret_cast<ULONG*>(&buf));
        got.insert(got.end(), buf.arcl, buf.arcl + buf.c);
    } while (more);
    return got;
}

// Runs of inside pixels per row, rows alike and adjacent joined into one band.
std::vector<RECTL> bands_of(const std::vector<std::vector<bool>>& inside) {
    // bandStart is the index in out of the first rectangle of the latest band; everything from
    // there to the end belongs to that band.
    std::vector<RECTL> out;
    size_t bandStart = 0;
    for (size_t y = 0; y < inside.size(); ++y) {
        std::vector<RECTL> row;
        // The header has no increment: the body advances x past either one outside pixel or a
        // whole run. Pixels 2, 3 and 4 inside give left 2 and right 5, the right edge being
        // exclusive.
        for (size_t x = 0; x < inside[y].size();) {
            if (!inside[y][x]) { ++x; continue; }
            const size_t from = x;
            while (x < inside[y].size() && inside[y][x]) ++x;
            row.push_back(RECTL{LONG(from), LONG(y), LONG(x), LONG(y + 1)});
        }
        // An empty row adds nothing, and the band above then ends short of the next filled row, so
        // the bottom test below keeps the two from joining across the gap.
        if (row.empty()) continue;
        // The size comparison must come first: while out is empty it gives 0 against a row of at
        // least one run, so back() is never called on an empty vector.
        bool alike = out.size() - bandStart == row.size() && out.back().bottom == LONG(y);
        for (size_t k = 0; alike && k < row.size(); ++k)
            alike = out[bandStart + k].left == row[k].left && out[bandStart + k].right == row[k].right;
        if (alike) {
            // The whole band grows by one row. If rows 0 and 1 both hold the run 2 to 5, the
            // rectangle (2,0,5,1) becomes (2,0,5,2).
            for (size_t k = bandStart; k < out.size(); ++k) out[k].bottom = LONG(y + 1);
        } else {
            bandStart = out.size();
            out.insert(out.end(), row.begin(), row.end());
        }
    }
    return out;
}

// As text, two lists match only if count, order and every edge agree, and a failed comparison
// prints the coordinates.
std::string text(const std::vector<RECTL>& rs) {
    std::string s;
    for (const RECTL& r : rs)
        s += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
             std::to_string(r.bottom) + ")";
    return s;
}

}  // namespace

// A star of 2,000 points whose chords cross each other everywhere, part of it past the limit: its
// region holds exactly the pixels whose centres the figure covers under each fill rule, counted
// crossing by crossing, in bands; the same pixels given as overlapping rectangles in any order
// make the same region.
TEST(EngClipObj, ALargePathsRegionIsItsPixelsByTheFillRule) {
    // 601 and 2000 share no factor, so stepping by 601 visits each of the 2000 angles once before
    // returning to the start. Each chord spans about 108 degrees.
    constexpr int kPoints = 2000, kStep = 601, kW = 64, kH = 48;
    std::vector<POINTFIX> star;
    for (int i = 0; i < kPoints; ++i) {
        const double a = 6.283185307179586 * double((i * kStep) % kPoints) / kPoints;
        // Centre (32,24) and radius 30 keep x within 2 to 62, but y runs from -6 to 54 and so
        // passes the 48-row limit at top and bottom. Points are rounded to sixteenths here, so the
        // path and the pixel count below use identical vertices.
        star.push_back(POINTFIX{FIX(std::lround((32 + 30 * std::cos(a)) * 16)), FIX(std::lround((24 + 30 * std::sin(a)) * 16))});
    }
    PATHOBJ* p = EngCreatePath();
    ASSERT_TRUE(PATHOBJ_bMoveTo(p, star[0]));
    ASSERT_TRUE(PATHOBJ_bPolyLineTo(p, star.data() + 1, ULONG(star.size() - 1)));
    ASSERT_TRUE(PATHOBJ_bCloseFigure(p));
    const RECTL limit{0, 0, kW, kH};
    for (const bool winding : {false, true}) {
        SCOPED_TRACE(winding ? "winding" : "alternate");
        std::vector<std::vector<bool>> inside(kH, std::vector<bool>(kW));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Pixel centres in the path's own units: half a pixel is 8 sixteenths.
                const double cx = x * 16 + 8, cy = y * 16 + 8;
                int crossings = 0, wind = 0;
                for (int i = 0; i < kPoints; ++i) {
                    POINTFIX a = star[size_t(i)], b = star[size_t((i + 1) % kPoints)];
                    if (a.y == b.y) continue;
                    const int dir = a.y < b.y ? 1 : -1;
                    // Ordering the ends top to bottom simplifies the range test; dir has already
                    // kept the edge's original direction for the winding sum.
                    if (dir < 0) std::swap(a, b);
                    // The range includes the top end and excludes the bottom, so a vertex exactly
                    // on the centre line, shared by an edge above and one below, is counted once
                    // and not twice.
                    if (cy < a.y || cy >= b.y) continue;
                    // Only edges at or left of the centre count. A centre exactly on an edge
                    // therefore counts that edge as crossed.
                    if (a.x + double(b.x - a.x) * (cy - a.y) / double(b.y - a.y) > cx) continue;
                    ++crossings;
                    wind += dir;
                }
                // Two downward edges to the left give a wind of 2 and 2 crossings: inside under
                // the winding rule, outside under the alternate one.
                inside[size_t(y)][size_t(x)] = winding ? wind != 0 : (crossings & 1) != 0;
            }
        const std::vector<RECTL> expected = bands_of(inside);
        ASSERT_GT(expected.size(), 20u);   // a region of many bands, not a trivial one

        CLIPOBJ* c = EngCreateClip();
        ASSERT_TRUE(EngHostClipSetPath(c, p, winding ? FP_WINDINGMODE : FP_ALTERNATEMODE, &limit));
        EXPECT_EQ(text(region_of(c)), text(expected));

        // Each row's runs as two overlapping halves, bottom row first.
        std::vector<RECTL> pieces;
        for (auto r = expected.rbegin(); r != expected.rend(); ++r) {
            // A run from 2 to 7 has mid 5 and becomes 2 to 5 and 4 to 7, sharing column 4. A run
            // one pixel wide becomes the same rectangle twice, so duplicates are exercised too.
            const LONG mid = (r->left + r->right + 1) / 2;
            pieces.push_back(RECTL{r->left, r->top, mid, r->bottom});
            pieces.push_back(RECTL{std::max(r->left, mid - 1), r->top, r->right, r->bottom});
        }
        ASSERT_TRUE(EngHostClipSetRects(c, pieces.data(), ULONG(pieces.size())));
        EXPECT_EQ(text(region_of(c)), text(expected));
        EngDeleteClip(c);
    }
    EngDeletePath(p);
}

namespace {

// The callback's signature has no room for test context, so it reports through this global. answer
// is the one input, set by the test before a realization; the other fields record what the driver
// was given.
struct RealizeLog {
    int calls = 0;
    ULONG iHatch = 0;
    LONG patCx = 0;
    ULONG xlate1 = 0;
    BOOL answer = TRUE;
} gLog;

BOOL record_realize(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ* psoPattern, SURFOBJ*, XLATEOBJ* pxlo, ULONG iHatch) {
    ++gLog.calls;
    gLog.iHatch = iHatch;
    gLog.patCx = psoPattern ? psoPattern->sizlBitmap.cx : -1;
    gLog.xlate1 = XLATEOBJ_iXlate(pxlo, 1);
    // Refusal comes after the recording, so a refused request still counts as a call and its
    // arguments can be checked.
    if (!gLog.answer) return FALSE;
    // The marker byte written here lets the test recognise this very block in what
    // BRUSHOBJ_pvGetRbrush returns.
    BYTE* rb = static_cast<BYTE*>(BRUSHOBJ_pvAllocRbrush(pbo, 16));
    if (rb) rb[0] = 0x5A;
    return rb != nullptr;
}

}  // namespace

TEST(EngBrushObj, RealizationGoesToTheDriverOnce) {
    DRVFN fns[] = {{INDEX_DrvRealizeBrush, reinterpret_cast<PVOID>(&record_realize)}};
    DRVENABLEDATA ded{DDI_DRIVER_VERSION_NT5, 1, fns};
    HDEV hdev = EngHostCreateDevice(&ded);
    Bitmap target(BMF_24BPP, 4, 4);
    // The brushes below are created against this surface, and the association is what ties it to
    // the device whose table holds record_realize.
    ASSERT_TRUE(EngAssociateSurface(target.handle(), hdev, 0));

    struct Case { const char* what; int kind; BOOL answer; ULONG hatch; LONG patCx; ULONG xlate1; bool realized; };
    const Case cases[] = {
        {"hatch", 0, TRUE, HS_CROSS, 8, 0xFF0000, true},   // entry 1 is the foreground
        {"pattern", 1, TRUE, HS_DDI_MAX, 3, 1, true},
        {"solid", 2, TRUE, HS_DDI_MAX, 8, 1, true},
        {"refused", 1, FALSE, HS_DDI_MAX, 3, 1, false},
    };
    Bitmap pat(BMF_8BPP, 3, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset restores answer to TRUE, so the case's own answer has to be set after it.
        gLog = RealizeLog{};
        gLog.answer = c.answer;
        BRUSHOBJ* b = c.kind == 0 ? EngHostCreateHatchBrush(target.so(), HS_CROSS, 0xFF0000, 0x00FF00)
                    : c.kind == 1 ? EngHostCreatePatternBrush(target.so(), pat.so(), nullptr)
                                  : EngHostCreateSolidBrush(target.so(), 0x123456, RGB(0x56, 0x34, 0x12));
        ASSERT_NE(b, nullptr);
        PVOID rb = BRUSHOBJ_pvGetRbrush(b);
        EXPECT_EQ(rb != nullptr, c.realized);
        if (rb) { EXPECT_EQ(static_cast<BYTE*>(rb)[0], 0x5A); }
        EXPECT_EQ(b->pvRbrush, rb);
        EXPECT_EQ(BRUSHOBJ_pvGetRbrush(b), rb);   // asked again: no second call
        // This holds for the refused case as well: the second request returns null again without
        // another call to the driver.
        EXPECT_EQ(gLog.calls, 1);
        EXPECT_EQ(gLog.iHatch, c.hatch);
        EXPECT_EQ(gLog.patCx, c.patCx);
        EXPECT_EQ(gLog.xlate1, c.xlate1);
        // Only the solid brush reports a colour; hatch and pattern brushes give all ones, even
        // when realized.
        EXPECT_EQ(BRUSHOBJ_ulGetBrushColor(b), c.kind == 2 ? RGB(0x56, 0x34, 0x12) : 0xFFFFFFFFu);
        EngHostDeleteBrush(b);
    }
    EngHostDeleteDevice(hdev);
}

TEST(EngXlateObj, TablesAndPaletteConversions) {
    ULONG four[4] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 255)};
    HPALETTE idx = EngCreatePalette(PAL_INDEXED, 4, four, 0, 0, 0);
    HPALETTE bgr = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
    XLATEOBJ* x = EngHostCreateXlate(idx, bgr);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->flXlate & XO_TABLE, ULONG(XO_TABLE));
    EXPECT_EQ(x->cEntries, 4u);
    EXPECT_EQ(XLATEOBJ_iXlate(x, 1), 0xFF0000u);   // red, blue in the low byte
    EXPECT_EQ(XLATEOBJ_iXlate(x, 9), 0u);          // past the table
    ULONG pal[4];
    EXPECT_EQ(XLATEOBJ_cGetPalette(x, XO_SRCPALETTE, 4, pal), 4u);
    EXPECT_EQ(pal[2], RGB(0, 255, 0));
    EngHostDeleteXlate(x);

    // A null source palette stands for RGB values. RGB(1, 2, 3) is 0x030201, with red in the low
    // byte, and comes out as 0x010203.
    XLATEOBJ* rgb2bgr = EngHostCreateXlate(nullptr, bgr);
    EXPECT_EQ(rgb2bgr->flXlate & XO_TRIVIAL, 0u);
    EXPECT_EQ(XLATEOBJ_iXlate(rgb2bgr, RGB(1, 2, 3)), 0x010203u);
    EngHostDeleteXlate(rgb2bgr);
    XLATEOBJ* same = EngHostCreateXlate(nullptr, nullptr);
    EXPECT_EQ(same->flXlate, ULONG(XO_TRIVIAL));
    EXPECT_EQ(XLATEOBJ_iXlate(same, 77), 77u);
    EngHostDeleteXlate(same);
    // A null translation passes the value through, so record_realize can translate without
    // checking pxlo first.
    EXPECT_EQ(XLATEOBJ_iXlate(nullptr, 5), 5u);
    EngDeletePalette(idx);
    EngDeletePalette(bgr);
}

TEST(EngXformObj, ClassifiesAndApplies) {
    struct Case { XFORML xf; ULONG kind; };
    const Case cases[] = {
        {{1, 0, 0, 1, 0, 0}, GX_IDENTITY},
        {{1, 0, 0, 1, 5, 0}, GX_OFFSET},
        {{2, 0, 0, 3, 0, 0}, GX_SCALE},
        {{0, 1, -1, 0, 0, 0}, GX_GENERAL},
    };
    for (const Case& c : cases) {
        XFORMOBJ* x = EngHostCreateXform(&c.xf);
        XFORML out;
        EXPECT_EQ(XFORMOBJ_iGetXform(x, &out), c.kind);
        EXPECT_EQ(out.eM11, c.xf.eM11);
        EngHostDeleteXform(x);
    }
    XFORML m{2, 0, 0, 4, 10, 20};
    XFORMOBJ* x = EngHostCreateXform(&m);
    POINTL in[2] = {{1, 1}, {-3, 2}}, out[2];
    // This matrix maps x to 2x + 10 and y to 4y + 20, so (-3,2) becomes (4,28). The inverse below
    // must run on these results before out is reused.
    ASSERT_TRUE(XFORMOBJ_bApplyXform(x, XF_LTOL, 2, in, out));
    EXPECT_EQ(out[1].x, 4);
    EXPECT_EQ(out[1].y, 28);
    POINTL back[2];
    ASSERT_TRUE(XFORMOBJ_bApplyXform(x, XF_INV_LTOL, 2, out, back));
    EXPECT_EQ(back[1].x, -3);
    EXPECT_EQ(back[1].y, 2);
    // Same mapping with a fixed-point result: x 1 becomes 12, stored as 192 sixteenths.
    ASSERT_TRUE(XFORMOBJ_bApplyXform(x, XF_LTOFX, 1, in, out));
    EXPECT_EQ(out[0].x, 12 * 16);
    XFORML flat{0, 0, 0, 0, 0, 0};
    XFORMOBJ* sing = EngHostCreateXform(&flat);
    // An all-zero matrix sends every point to the origin and has no inverse, so the call must
    // report failure.
    EXPECT_FALSE(XFORMOBJ_bApplyXform(sing, XF_INV_LTOL, 1, in, out));
    EngHostDeleteXform(sing);
    EngHostDeleteXform(x);
}
