// The vector writer through its DDI entries and emitters: point encodings, clips, pens, brushes, hatches,
// picture patterns and drawn-area reports, judged on the checker's trace of the stream.
#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "drender/core/ddi_handlers.h"
#include "drender/core/page_reset.h"
#include "drender/core/xl_encoder.h"
#include "drender/vector/brushes.h"
#include "drender/vector/clip.h"
#include "drender/vector/patterns.h"
#include "drender/vector/pens.h"
#include "vector_calls.h"
#include "xl_fixture.h"

namespace {

using namespace xl_test;

// Drives the vector drawing entries and the pen, brush and pattern emitters, then judges the bytes
// they wrote. A test builds engine objects through the fixture's helpers, draws with them, and
// calls Read(), which takes the pending output, wraps it as a job and has the checker parse it.
// The report is then compared by trace text, by attribute or by embedded data. The driver's state
// cache lives on between calls, so the order of drawing within a test matters, and a test that
// wants a stream complete in itself invalidates the cache first. Path points are given in whole
// pixels and scaled by 16 to the engine's fixed point.
POINTFIX Fx(LONG x, LONG y) { return POINTFIX{x * 16, y * 16}; }

// Ties a bare SURFOBJ to the device of the base fixture and owns the engine objects the helpers
// make, so a test can drop its pointers freely.
class VectorTest : public XlTest {
protected:
    void SetUp() override {
        XlTest::SetUp();
        // The entries find their device through dhpdev alone; the rest of so_ stays zero, so there
        // are no bits behind it to draw on.
        so_.dhpdev = core_test::Dh(P());
        // Lets the entries write vector operators. The fallback test sets this to 0 to send the
        // drawing to the engine.
        P()->Settings.fVector = 0x60000;
        P()->iBand = 0;
        P()->Bands[0].fl = 1;
        // The page's clip is the page, as at the start of a page.
        XlCache(P()).dwClipIsPage = 1;
    }
    void TearDown() override {
        for (PATHOBJ* p : paths_) EngDeletePath(p);
        for (BRUSHOBJ* b : brushes_) EngHostDeleteBrush(b);
        for (CLIPOBJ* c : clips_) EngDeleteClip(c);
        // Has to come before the base TearDown, while P() can still be used; the clips it may
        // refer to were deleted just above.
        ForgetClipOnNewPage(P());
        XlTest::TearDown();
    }
    // A reference into the device's own settings, so a test's change counts from the next driver
    // call.
    OEMDEV& Oem() { return P()->pdmState->dm.oem; }
    // Needs at least two points: the first becomes the move, the others the lines.
    PATHOBJ* Polyline(std::vector<POINTFIX> pts, bool close = false) {
        PATHOBJ* p = EngCreatePath();
        PATHOBJ_bMoveTo(p, pts[0]);
        PATHOBJ_bPolyLineTo(p, pts.data() + 1, ULONG(pts.size() - 1));
        if (close) PATHOBJ_bCloseFigure(p);
        paths_.push_back(p);
        return p;
    }
    BRUSHOBJ* Solid(COLORREF c) {
        BRUSHOBJ* b = EngHostCreateSolidBrush(&so_, c, c);
        brushes_.push_back(b);
        return b;
    }
    // A hatch brush realized as the engine does it: the colours come as the translation table, background first.
    BRUSHOBJ* Hatch(ULONG iHatch, COLORREF fore, COLORREF back) {
        ULONG table[2] = {back, fore};
        XLATEOBJ xlo{};
        xlo.flXlate = XO_TABLE;
        xlo.cEntries = 2;
        xlo.pulXlate = table;
        BRUSHOBJ* b = Solid(0);
        b->iSolidColor = 0xFFFFFFFF;
        // A failed realization answers null, but the brush is in brushes_ already and is freed all
        // the same.
        return XlDrvRealizeBrush(b, &so_, nullptr, nullptr, &xlo, iHatch) ? b : nullptr;
    }
    // The limit is larger than the shapes used here, so the path alone shapes the clip.
    CLIPOBJ* PathClip(PATHOBJ* p) {
        CLIPOBJ* c = EngCreateClip();
        const RECTL limit{0, 0, 5000, 7000};
        EngHostClipSetPath(c, p, FP_ALTERNATEMODE, &limit);
        clips_.push_back(c);
        return c;
    }
    CLIPOBJ* RectClip(RECTL r) {
        CLIPOBJ* c = EngCreateClip();
        EngHostClipSetRects(c, &r, 1);
        clips_.push_back(c);
        return c;
    }
    // Strokes with the copy mix for foreground and background, and without a transform or brush
    // origin.
    BOOL Stroke(PATHOBJ* p, LINEATTRS* la, BRUSHOBJ* pen, CLIPOBJ* clip = nullptr) {
        return XlDrvStrokePath(&so_, p, clip, nullptr, pen, nullptr, la, R2_COPYPEN | (R2_COPYPEN << 8));
    }
    // The operators written since the last call, as the checker reads them.
    pclxl::Report Read() {
        // Keeps the wrapped bytes, because the data offsets in the report count from the start of
        // this job and not of the raw output.
        job_ = Job(Take());
        const pclxl::Report r = pclxl::check_job(job_);
        // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a
        // value.
        EXPECT_TRUE(r.ok) << r.text();
        return r;
    }
    // Takes the trace lines of one operator. The space after the name keeps out longer names:
    // SetCursor must not match SetCursorRel.
    static std::vector<std::string> Lines(const pclxl::Report& r, const std::string& op) {
        std::vector<std::string> out;
        for (const std::string& l : r.trace)
            if (l.compare(0, op.size() + 1, op + " ") == 0 || l == op) out.push_back(l);
        return out;
    }
    // Answers the match with index `nth`, counted from 0, or null. The count goes down only on a
    // matching name, as && stops before it otherwise. The pointer leads into `r`, so the report
    // must outlive it.
    static const pclxl::Operator* Find(const pclxl::Report& r, const std::string& op, size_t nth = 0) {
        for (const pclxl::Operator& o : r.ops)
            if (o.row && op == o.row->name && nth-- == 0) return &o;
        return nullptr;
    }
    // The embedded data of an operator the last Read() found.
    Bytes DataOf(const pclxl::Operator* o) const {
        return Bytes(job_.begin() + long(o->dataOffset), job_.begin() + long(o->dataOffset + o->dataLength));
    }
    Bytes job_;
    SURFOBJ so_{};
    // No dashes, miter limit 10 and width 0; tests that stroke with it set the width to 1 first.
    LINEATTRS cosmetic_{0, JOIN_ROUND, ENDCAP_ROUND, {}, 10, 0, nullptr, {}};
    std::vector<PATHOBJ*> paths_;
    std::vector<BRUSHOBJ*> brushes_;
    std::vector<CLIPOBJ*> clips_;
};

// Line points are deltas from the point before. The first case gives (100, 50), (50, -100) and
// (-120, 70), which all fit signed bytes: 3 points of 2 bytes make 6. In the second, the first
// delta is 200, beyond 127, so all three points take 16 bits and the record is 12 bytes.
TEST_F(VectorTest, RelativePointsTakeTheSmallestTypeThatFitsTheWholeRecord) {
    cosmetic_.elWidth.l = 1;
    struct Case { const char* what; std::vector<POINTFIX> pts; double type; size_t bytes; };
    const Case kCases[] = {
        {"three short segments", {Fx(100, 100), Fx(200, 150), Fx(250, 50), Fx(130, 120)}, 1, 6},
        {"one segment of 200 pixels", {Fx(100, 100), Fx(300, 150), Fx(250, 50), Fx(130, 120)}, 3, 12},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Stroke(Polyline(c.pts), &cosmetic_, Solid(0)));
        const pclxl::Report r = Read();
        ASSERT_EQ(Lines(r, "SetCursor").size(), 1u) << r.text();
        EXPECT_EQ(Lines(r, "SetCursor")[0], "SetCursor Point=(100, 100)");
        const pclxl::Operator* rel = Find(r, "LineRelPath");
        ASSERT_TRUE(rel) << r.text();
        EXPECT_EQ(rel->num("NumberOfPoints"), 3);
        EXPECT_EQ(rel->num("PointType"), c.type);
        EXPECT_EQ(rel->dataLength, c.bytes);
        // There must be no second record: the whole polyline goes out in one.
        EXPECT_FALSE(Find(r, "LineRelPath", 1));
    }
}

// Curve points differ from line points in their base. In the first curve (120, 90) is sent as (20,
// -10) from the start (100, 100), not as (10, 0) from the control point before it.
TEST_F(VectorTest, BezierPointsAreRelativeToTheirCurvesStart) {
    PATHOBJ* p = EngCreatePath();
    paths_.push_back(p);
    PATHOBJ_bMoveTo(p, Fx(100, 100));
    POINTFIX curves[6] = {Fx(110, 90), Fx(120, 90), Fx(130, 100), Fx(140, 110), Fx(150, 110), Fx(160, 100)};
    PATHOBJ_bPolyBezierTo(p, curves, 6);
    cosmetic_.elWidth.l = 1;
    ASSERT_TRUE(Stroke(p, &cosmetic_, Solid(0)));
    const pclxl::Report r = Read();
    const pclxl::Operator* rel = Find(r, "BezierRelPath");
    ASSERT_TRUE(rel) << r.text();
    EXPECT_EQ(rel->num("NumberOfPoints"), 6);
    EXPECT_EQ(rel->num("PointType"), 1);
    // Each curve's three points from its own start: (100, 100), then (130, 100).
    EXPECT_EQ(DataOf(rel), Hex("0A F6 14 F6 1E 00  0A 0A 14 0A 1E 00"));
}

// The steps share one cache, so their order is the test. The second finds its clip already set,
// the rectangle then displaces it, and the last has to send the path again.
TEST_F(VectorTest, AComplexClipGoesOutOnceUntilAnotherClipComesBetween) {
    cosmetic_.elWidth.l = 1;
    PATHOBJ* tri = Polyline({Fx(100, 100), Fx(900, 100), Fx(500, 800)}, true);
    PATHOBJ* line = Polyline({Fx(0, 0), Fx(50, 50)});
    CLIPOBJ* complex = PathClip(tri);
    ASSERT_EQ(complex->iDComplexity, DC_COMPLEX);
    struct Step { CLIPOBJ* clip; size_t replaces; size_t rectangles; };
    CLIPOBJ* rect = RectClip(RECTL{10, 10, 400, 400});
    const Step kSteps[] = {{complex, 1, 0}, {complex, 0, 0}, {rect, 0, 1}, {complex, 1, 0}};
    for (const Step& s : kSteps) {
        ASSERT_TRUE(Stroke(line, &cosmetic_, Solid(0), s.clip));
        const pclxl::Report r = Read();
        EXPECT_EQ(Lines(r, "SetClipReplace").size(), s.replaces) << r.text();
        // The page clip's own box may go out before a new clip; the clip rectangle itself is counted.
        const std::vector<std::string> boxes = Lines(r, "SetClipRectangle");
        // Counts the exact box of the rectangle clip, so other boxes in the same stream don't
        // disturb the result.
        EXPECT_EQ(size_t(std::count(boxes.begin(), boxes.end(),
                                    "SetClipRectangle BoundingBox=(10, 10, 400, 400) ClipRegion=eInterior")),
                  s.rectangles)
            << r.text();
    }
}

// Red becomes 76, about three tenths of 255. Snapping to black needs both bPrintBlack and a rule
// set other than 0, and it spares white.
TEST_F(VectorTest, GrayJobsSendGrayLevelsAndBlackSnappingTakesAllButWhite) {
    Oem().nColorMode = 1;
    struct Case { const char* what; COLORREF colour; BYTE printBlack; LONG ruleSet; const char* level; };
    const Case kCases[] = {
        {"red", RGB(255, 0, 0), 0, 1, "GrayLevel=76"},
        {"red snapped to black", RGB(255, 0, 0), 1, 1, "GrayLevel=0"},
        {"red with rule set 0 is not snapped", RGB(255, 0, 0), 1, 0, "GrayLevel=76"},
        {"white stays white", RGB(255, 255, 255), 1, 1, "GrayLevel=255"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The checker reads each case as a separate job, so state sent in an earlier case must not
        // be taken as still set.
        InvalidateStateCache(P());
        Oem().bPrintBlack = c.printBlack;
        XlSetPen(P(), &cosmetic_, Solid(c.colour), nullptr, c.ruleSet);
        const pclxl::Report r = Read();
        ASSERT_EQ(Lines(r, "SetPenSource").size(), 1u) << r.text();
        EXPECT_EQ(Lines(r, "SetPenSource")[0], std::string("SetPenSource ") + c.level);
    }
}

// Cosmetic dash units come out twelve times as long: 3 and 1 give 36 and 12.
TEST_F(VectorTest, PenStylesAndWidths) {
    FLOAT_LONG cosmeticDashes[2];
    cosmeticDashes[0].l = 3, cosmeticDashes[1].l = 1;
    LINEATTRS dashed = cosmetic_;
    dashed.elWidth.l = 1;
    dashed.cstype = 2;
    dashed.pstyle = cosmeticDashes;
    XlSetPen(P(), &dashed, Solid(0), nullptr, 0);
    pclxl::Report r = Read();
    ASSERT_EQ(Lines(r, "SetLineDash").size(), 1u) << r.text();
    EXPECT_EQ(Lines(r, "SetLineDash")[0], "SetLineDash LineDashStyle=[36, 12] DashOffset=0");

    // A style longer than the pen record's twenty entries is cut there.
    std::vector<FLOAT_LONG> many(25);
    for (size_t i = 0; i < many.size(); ++i) many[i].l = LONG(i + 1);
    dashed.cstype = 25;
    dashed.pstyle = many.data();
    XlPenRec pen;
    XlLineAttrsToPen(P(), &dashed, nullptr, &pen);
    EXPECT_EQ(pen.nDashes, 20u);
    // The last entry kept is number 20 of the style, and 20 x 12 is 240.
    EXPECT_EQ(pen.aDash[19], 240);

    LINEATTRS wide = cosmetic_;
    wide.fl = LA_GEOMETRIC;
    // The expected 20 shows that the width loses its fraction before the transform: 10.7 becomes
    // 10 and doubles to 20, where scaling first would give 21.
    wide.elWidth.e = 10.7f;
    const XFORML twice{2.0f, 0, 0, 2.0f, 0, 0};
    XFORMOBJ* xo = EngHostCreateXform(&twice);
    XlSetPen(P(), &wide, Solid(0), xo, 0);
    // The pen is already written at this point, so the transform isn't needed for the reading.
    EngHostDeleteXform(xo);
    r = Read();
    ASSERT_EQ(Lines(r, "SetPenWidth").size(), 1u) << r.text();
    EXPECT_EQ(Lines(r, "SetPenWidth")[0], "SetPenWidth PenWidth=20");
}

TEST_F(VectorTest, DiagonalCrossHatchOfRedOnWhite) {
    // The engine hands a hatch's colours over as its translation table, background first.
    BRUSHOBJ* b = Hatch(HS_DIAGCROSS, RGB(255, 0, 0), RGB(255, 255, 255));
    ASSERT_TRUE(b);
    XlSetBrush(P(), b, 1);
    // Takes the raw bytes instead of calling Read(), because the encoding itself is searched
    // before the checker sees it.
    const Bytes wire = Take();
    const Bytes want = Hex(R"(
        C8 C1 06 00 FF 00 00 FF FF FF F8 06 )");     // the palette, red then white
    EXPECT_NE(std::search(wire.begin(), wire.end(), want.begin(), want.end()), wire.end());
    // Eight rows, each padded to four bytes, make the 32 (0x20) bytes given as the length. The
    // palette has red first, so a clear bit is the hatch line: the first row has its two outer
    // bits clear, where the diagonals meet the corners.
    const Bytes rows = Hex(R"(
        FB 20  7E 00 00 00  3C 00 00 00  99 00 00 00  C3 00 00 00
               C3 00 00 00  99 00 00 00  3C 00 00 00  7E 00 00 00  B5)");
    EXPECT_NE(std::search(wire.begin(), wire.end(), rows.begin(), rows.end()), wire.end());
    const pclxl::Report r = pclxl::check_job(Job(wire));
    ASSERT_TRUE(r.ok) << r.text();
    EXPECT_EQ(Lines(r, "SetColorSpace")[0], "SetColorSpace ColorSpace=eRGB PaletteDepth=e8Bit PaletteData=[255, 0, 0, 255, 255, 255]");
    const pclxl::Operator* begin = Find(r, "BeginRastPattern");
    ASSERT_TRUE(begin);
    EXPECT_EQ(begin->num("SourceWidth"), 8);
    EXPECT_EQ(Lines(r, "SetBrushSource").back(), "SetBrushSource PatternSelectID=1");
}

// A picture brush of the given format and size, realized through the engine as GDI would.
struct PatternBrush {
    HSURF h = nullptr;
    SURFOBJ* so = nullptr;
    PatternBrush(LONG w, LONG hgt, ULONG format) {
        h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{w, hgt}, 0, format, BMF_TOPDOWN, nullptr));
        so = h ? EngLockSurface(h) : nullptr;
    }
    ~PatternBrush() {
        if (so) EngUnlockSurface(so);
        if (h) EngDeleteSurface(h);
    }
};

// Four-bit pixels can name 16 colours, so the palette is 16 x 3 = 48 bytes though the table has
// only 12 entries. The missing four, bytes 36 to 47, are filled with white.
TEST_F(VectorTest, AFourBitTableOfTwelveEntriesGivesSixteenPaletteEntries) {
    PatternBrush pat(8, 8, BMF_4BPP);
    ASSERT_TRUE(pat.so);
    ULONG table[12];
    for (ULONG i = 0; i < 12; ++i) table[i] = RGB(i, 2 * i, 3 * i);
    XLATEOBJ xlo{};
    xlo.flXlate = XO_TABLE;
    xlo.cEntries = 12;
    xlo.pulXlate = table;
    BRUSHOBJ* b = Solid(0);
    b->iSolidColor = 0xFFFFFFFF;
    ASSERT_TRUE(XlDrvRealizeBrush(b, &so_, pat.so, nullptr, &xlo, HS_DDI_MAX));
    EXPECT_EQ(XlSetBrush(P(), b, 1), 1);
    const pclxl::Report r = Read();
    const pclxl::Operator* cs = Find(r, "SetColorSpace");
    ASSERT_TRUE(cs) << r.text();
    const std::string palette = cs->find("PaletteData")->value.bytes;
    ASSERT_EQ(palette.size(), 48u);
    // Blue of the last table entry: RGB(11, 22, 33) ends in 33, which also settles the byte order.
    EXPECT_EQ(BYTE(palette[11 * 3 + 2]), 33);
    for (size_t i = 36; i < 48; ++i) EXPECT_EQ(BYTE(palette[i]), 255) << i;
    EXPECT_EQ(Find(r, "BeginRastPattern")->num("ColorMapping"), 1);
}

// A block's data must stay within 65535 bytes. A 24-bit row of 2048 pixels is 6144 bytes, so ten
// rows take 61440 and an eleventh would make 67584. The noisy rows grow when encoded, so only nine
// fit and the tenth gets a block of its own.
TEST_F(VectorTest, PatternRowsGoInBlocksThatFitTheirLength) {
    struct Case { const char* what; LONG w, h; ULONG format; bool noisy; std::vector<double> heights; };
    const Case kCases[] = {
        {"64 x 64 of 8 bits in one block", 64, 64, BMF_8BPP, false, {64}},
        {"2048 x 40 of 24 bits in blocks of 10 rows", 2048, 40, BMF_24BPP, false, {10, 10, 10, 10}},
        // Rows that differ throughout encode longer than raw ones: the block closes before it overflows.
        {"2048 x 10 of changing 24-bit rows", 2048, 10, BMF_24BPP, true, {9, 1}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        PatternBrush pat(c.w, c.h, c.format);
        ASSERT_TRUE(pat.so);
        if (c.noisy)
            for (LONG y = 0; y < c.h; ++y) {
                BYTE* row = static_cast<BYTE*>(pat.so->pvScan0) + y * pat.so->lDelta;
                // Each byte differs from its neighbours and from the byte above it, so neither
                // runs nor repeated rows can shorten the data.
                for (LONG x = 0; x < c.w * 3; ++x) row[x] = BYTE((x + y) % 2 ? 0x55 : 0xAA);
            }
        BRUSHOBJ* b = Solid(0);
        b->iSolidColor = 0xFFFFFFFF;
        ASSERT_TRUE(XlDrvRealizeBrush(b, &so_, pat.so, nullptr, nullptr, HS_DDI_MAX));
        EXPECT_EQ(XlSetBrush(P(), b, 1), 1);
        const pclxl::Report r = Read();
        std::vector<double> heights;
        double next = 0;
        for (const pclxl::Operator& o : r.ops)
            if (o.row && std::string(o.row->name) == "ReadRastPattern") {
                // A block has to start on the line where the one before it ended, without gap or
                // overlap.
                EXPECT_EQ(o.num("StartLine"), next);
                heights.push_back(o.num("BlockHeight"));
                next += heights.back();
                EXPECT_LE(o.dataLength, 0xFFFFu);
            }
        EXPECT_EQ(heights, c.heights) << r.text();
    }
}

// Direct pixels of a gray job shrink from three bytes to one: the 4 x 2 picture gives 8 bytes, all
// 76 for red, or 0 with black printing on.
TEST_F(VectorTest, DeepPatternsOfAGrayJobGoOutAsGrayLevels) {
    Oem().nColorMode = 1;
    struct Case { const char* what; BYTE printBlack; double level; };
    const Case kCases[] = {{"gray", 0, 76}, {"print black", 1, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        InvalidateStateCache(P());   // each case is read as a stream of its own
        Oem().bPrintBlack = c.printBlack;
        // Stays 1 in both cases, so bPrintBlack alone makes the difference.
        Oem().nPrintBlack = 1;
        PatternBrush pat(4, 2, BMF_24BPP);
        ASSERT_TRUE(pat.so);
        for (LONG y = 0; y < 2; ++y) {
            BYTE* row = static_cast<BYTE*>(pat.so->pvScan0) + y * pat.so->lDelta;
            // A 24-bit bitmap stores blue, green, red, so the third byte is the red one.
            for (LONG x = 0; x < 4; ++x) row[3 * x] = 0, row[3 * x + 1] = 0, row[3 * x + 2] = 255;   // red
        }
        BRUSHOBJ* b = Solid(0);
        b->iSolidColor = 0xFFFFFFFF;
        ASSERT_TRUE(XlDrvRealizeBrush(b, &so_, pat.so, nullptr, nullptr, HS_DDI_MAX));
        EXPECT_EQ(XlSetBrush(P(), b, 1), 1);
        const pclxl::Report r = Read();
        const pclxl::Operator* begin = Find(r, "BeginRastPattern");
        ASSERT_TRUE(begin) << r.text();
        EXPECT_EQ(begin->num("ColorDepth"), 2);     // e8Bit
        EXPECT_EQ(begin->num("ColorMapping"), 0);   // eDirectPixel
        const pclxl::Operator* read = Find(r, "ReadRastPattern");
        ASSERT_TRUE(read);
        ASSERT_EQ(read->rows.size(), 8u) << r.text();
        for (BYTE v : read->rows) EXPECT_EQ(v, c.level);
    }
}

// A realization that fails must leave neither a realized brush behind nor any bytes in the stream.
TEST_F(VectorTest, UnusablePatternSurfacesFailTheRealization) {
    PatternBrush empty(0, 0, BMF_8BPP);
    PatternBrush odd(8, 8, BMF_8BPP);
    ASSERT_TRUE(odd.so);
    odd.so->iBitmapFormat = 9;
    BRUSHOBJ* b = Solid(0);
    b->iSolidColor = 0xFFFFFFFF;
    // Copied after the format was spoiled, so the valid format is put back; the zero width is then
    // the only thing wrong with it.
    SURFOBJ zero = *odd.so;
    zero.iBitmapFormat = BMF_8BPP;
    zero.sizlBitmap = SIZEL{0, 8};
    for (SURFOBJ* s : {odd.so, &zero}) {
        EXPECT_FALSE(XlDrvRealizeBrush(b, &so_, s, nullptr, nullptr, HS_DDI_MAX));
        EXPECT_EQ(b->pvRbrush, nullptr);
    }
    EXPECT_TRUE(Take().empty());
    // An invalid PDEV is refused with ERROR_INVALID_PARAMETER.
    SURFOBJ stranger{};
    // The hatch needs no pattern surface, and what sets this call apart is a surface without a
    // device.
    EXPECT_FALSE(XlDrvRealizeBrush(b, &stranger, nullptr, nullptr, nullptr, HS_DIAGCROSS));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(VectorTest, SmallPatternDataOfMoreThan255BytesTakesTheLongLength) {
    std::vector<BYTE> bytes(16 * 32, 0x5A);   // 32 rows of 16 bytes: 512 bytes
    const BYTE palette[6] = {0, 0, 0, 255, 255, 255};
    // 16 bytes hold 128 pixels, so the pattern has one bit per pixel, and its two values index
    // this black and white palette, which is set first.
    XlSetColorSpace(P(), 2, palette, 6);
    XlDownloadSmallPattern(P(), 7, bytes.data(), DWORD(bytes.size()), 128, 32);
    const pclxl::Report r = Read();
    const pclxl::Operator* read = Find(r, "ReadRastPattern");
    ASSERT_TRUE(read) << r.text();
    EXPECT_EQ(read->dataLength, 512u);
    // The long form is a tag and a four-byte length, so the tag lies five bytes before the data.
    // The short form seen in the hatch test, FB with one byte, can't express 512.
    EXPECT_EQ(job_[read->dataOffset - 5], 0xFA);
}

// What is recorded is the caller's bounds, (0, 0) to (100, 600), and not the extent of the line
// from (10, 10) to (10, 500).
TEST_F(VectorTest, AVerticalLineReportsItsBoundsAsDrawnArea) {
    Oem().bChkBlankRatio = 1;
    RECTL bounds{0, 0, 100, 600};
    ASSERT_TRUE(XlDrvLineTo(&so_, nullptr, Solid(0), 10, 10, 10, 500, &bounds, R2_COPYPEN | (R2_COPYPEN << 8)));
    ASSERT_EQ(P()->nDrawnRects, 1u);
    EXPECT_EQ(std::memcmp(&P()->rcDrawn[0], &bounds, sizeof bounds), 0);
    // A white line leaves nothing.
    ASSERT_TRUE(XlDrvLineTo(&so_, nullptr, Solid(RGB(255, 255, 255)), 10, 10, 50, 500, &bounds, R2_COPYPEN | (R2_COPYPEN << 8)));
    EXPECT_EQ(P()->nDrawnRects, 1u);
    // The list is freed here, and pointer and count are cleared with it so that nothing later uses
    // the freed memory.
    GlobalFree(P()->rcDrawn);
    P()->rcDrawn = nullptr;
    P()->nDrawnRects = 0;
    Take();
}

// Path points are in sixteenths, so 600000 is pixel 37500, which is held at 32767. The other end
// is held at -32768. The step between them, -65535, doesn't fit 16 signed bits, so the line is
// sent with absolute points.
TEST_F(VectorTest, CoordinatesBeyondSixteenBitsAreHeldAtTheRangesEnd) {
    cosmetic_.elWidth.l = 1;
    struct Case { const char* what; LONG pageEnd; std::string cursor; };
    const Case kCases[] = {
        {"in page-end drawing", 1, "SetCursor Point=(32767, 100)"},
        {"in the page's own drawing", 0, "SetCursor Point=(32767, 100)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        P()->bPageEndDrawing = c.pageEnd;
        ASSERT_TRUE(Stroke(Polyline({POINTFIX{600000, 1600}, POINTFIX{-600000, 1600}}), &cosmetic_, Solid(0)));
        const pclxl::Report r = Read();
        ASSERT_FALSE(Lines(r, "SetCursor").empty()) << r.text();
        EXPECT_EQ(Lines(r, "SetCursor")[0], c.cursor);
        // The far end is held too, never wrapped: absolute when the delta is beyond 16 bits.
        EXPECT_TRUE(Find(r, "LinePath")) << r.text();
    }
    // Puts the flag back before the line below, which is judged as ordinary page drawing.
    // XlDrvLineTo takes whole pixels, so 70000 is out of range without any scaling.
    P()->bPageEndDrawing = 0;
    // A line's end points likewise.
    ASSERT_TRUE(XlDrvLineTo(&so_, nullptr, Solid(0), 70000, 100, 10, -70000, nullptr, R2_COPYPEN | (R2_COPYPEN << 8)));
    const pclxl::Report r = Read();
    EXPECT_EQ(Lines(r, "SetCursor"), std::vector<std::string>{"SetCursor Point=(32767, 100)"});
    EXPECT_EQ(Lines(r, "LinePath"), std::vector<std::string>{"LinePath EndPoint=(10, -32768)"});
}

// Two equal fills share one SetFillMode, but each closes its own figure, hence two CloseSubPath.
TEST_F(VectorTest, FillRulesAndTheStrokeAndFillFallback) {
    // Makes the first fill write its mode; the second then finds it in the cache.
    XlCache(P()).byLastFillMode = 0;
    PATHOBJ* square = Polyline({Fx(10, 10), Fx(60, 10), Fx(60, 60), Fx(10, 60)}, true);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(XlDrvFillPath(&so_, square, nullptr, Solid(0), nullptr, R2_COPYPEN | (R2_COPYPEN << 8), FP_ALTERNATEMODE));
    pclxl::Report r = Read();
    EXPECT_EQ(Lines(r, "SetFillMode"), std::vector<std::string>{"SetFillMode FillMode=eEvenOdd"});
    EXPECT_EQ(Lines(r, "CloseSubPath").size(), 2u);

    // An empty path draws nothing of its own.
    PATHOBJ* empty = EngCreatePath();
    paths_.push_back(empty);
    // An empty path still counts as success, so the engine isn't asked to draw it again.
    ASSERT_TRUE(XlDrvFillPath(&so_, empty, nullptr, Solid(0), nullptr, R2_COPYPEN | (R2_COPYPEN << 8), FP_ALTERNATEMODE));
    r = Read();
    EXPECT_TRUE(Lines(r, "SetCursor").empty());
    EXPECT_FALSE(Find(r, "LineRelPath"));

    // Without the vector bit the engine draws it: its answer is the entry's.
    P()->Settings.fVector = 0;
    EXPECT_FALSE(XlDrvFillPath(&so_, square, nullptr, Solid(0), nullptr, R2_COPYPEN, FP_ALTERNATEMODE));
    // Asks the engine directly with the same arguments, so the test compares the two answers
    // instead of fixing one.
    const BOOL engine = EngStrokeAndFillPath(&so_, square, nullptr, nullptr, Solid(0), &cosmetic_, Solid(0), nullptr,
                                             R2_COPYPEN, FP_ALTERNATEMODE);
    EXPECT_EQ(XlDrvStrokeAndFillPath(&so_, square, nullptr, nullptr, Solid(0), &cosmetic_, Solid(0), nullptr, R2_COPYPEN,
                                     FP_ALTERNATEMODE),
              engine);
    EXPECT_TRUE(Take().empty());
}

// A background mix of R2_NOP leaves the gaps of the hatch untouched, so the pattern has to be
// transparent. The mode must be opaque again at the end, or later patterns would let the page show
// through.
TEST_F(VectorTest, ATransparentHatchSwitchesThePatternModeAroundItsDrawing) {
    BRUSHOBJ* hatch = Hatch(HS_CROSS, RGB(0, 0, 255), RGB(255, 255, 255));
    PATHOBJ* square = Polyline({Fx(10, 10), Fx(60, 10), Fx(60, 60), Fx(10, 60)}, true);
    ASSERT_TRUE(XlDrvFillPath(&so_, square, nullptr, hatch, nullptr, R2_COPYPEN | (R2_NOP << 8), FP_WINDINGMODE));
    const pclxl::Report r = Read();
    const std::vector<std::string> modes = Lines(r, "SetPatternTxMode");
    ASSERT_GE(modes.size(), 2u) << r.text();
    EXPECT_EQ(modes.front(), "SetPatternTxMode TxMode=eTransparent");
    EXPECT_EQ(modes.back(), "SetPatternTxMode TxMode=eOpaque");
}

// The checkerboard is taken for page-end drawing with the watermark's background flag set; both
// are set before the brush, whose colour equals the watermark's.
TEST_F(VectorTest, AWatermarkFillUsesTheCheckerboardAndLeavesTransferModesTransparent) {
    P()->bPageEndDrawing = 1;
    Oem().WmkInfo.bBkGrnd = 1;
    Oem().WmkInfo.crColor = LONG(RGB(0, 0, 255));
    XlSetBrush(P(), Solid(RGB(0, 0, 255)), 1);
    P()->bPageEndDrawing = 0;
    const pclxl::Report r = Read();
    EXPECT_EQ(Lines(r, "SetColorSpace")[0], "SetColorSpace ColorSpace=eRGB PaletteDepth=e8Bit PaletteData=[0, 0, 255, 255, 255, 255]");
    const pclxl::Operator* read = Find(r, "ReadRastPattern");
    ASSERT_TRUE(read) << r.text();
    EXPECT_EQ(read->dataLength, 44u);
    EXPECT_EQ(read->num("CompressMode"), 3);
    // Rows 1-4 F0 F0, 5-8 0F 0F, and again: 4 x 4 cells.
    ASSERT_EQ(read->rows.size(), 32u);
    // The first byte of each row is enough to show the cells: row / 4 is even for rows 0 to 3,
    // giving F0, and odd for rows 4 to 7, giving 0F.
    for (size_t row = 0; row < 16; ++row) EXPECT_EQ(read->rows[2 * row], (row / 4) % 2 ? 0x0F : 0xF0) << row;
    // The window is counted from the end of the trace, so an operator added after these two would
    // shift it.
    const std::vector<std::string> tail(r.trace.end() - 6, r.trace.end() - 4);
    EXPECT_EQ(tail, (std::vector<std::string>{"SetPatternTxMode TxMode=eTransparent", "SetSourceTxMode TxMode=eTransparent"}))
        << r.text();
}

// A fill notes marks only when it can leave ink. White must be recognised both as a brush colour
// and as a picture whose pixels are all white.
TEST_F(VectorTest, PaintThatLeavesMarksIsNotedWhileBlankPagesAreDropped) {
    Oem().bStopBlankPaper = 1;
    PATHOBJ* square = Polyline({Fx(10, 10), Fx(60, 10), Fx(60, 60), Fx(10, 60)}, true);
    PatternBrush white(8, 8, BMF_8BPP), inked(8, 8, BMF_8BPP);
    ASSERT_TRUE(white.so && inked.so);
    std::memset(white.so->pvBits, 0xFF, white.so->cjBits);
    std::memset(inked.so->pvBits, 0xFF, inked.so->cjBits);
    // One pixel that isn't white, the fourth of the first row, is enough to make the picture
    // count.
    static_cast<BYTE*>(inked.so->pvScan0)[3] = 0x10;
    auto pattern = [&](SURFOBJ* so) {
        BRUSHOBJ* b = Solid(0);
        b->iSolidColor = 0xFFFFFFFF;
        EXPECT_TRUE(XlDrvRealizeBrush(b, &so_, so, nullptr, nullptr, HS_DDI_MAX));
        return b;
    };
    struct Case { const char* what; BRUSHOBJ* brush; DWORD marks; };
    // The pictures are realized while this table is built, so their pixels have to be filled in
    // before it.
    const Case kCases[] = {
        {"a white fill", Solid(RGB(255, 255, 255)), 0},
        {"a black fill", Solid(0), 0x100 | 0x4 | 0x8},   // LineRelPath, CloseSubPath, PaintPath
        {"an all-white picture", pattern(white.so), 0},
        {"a picture with ink", pattern(inked.so), 0x100 | 0x4 | 0x8},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the marks of an earlier fill can't count for a later one.
        P()->fPageMarks = 0;
        ASSERT_TRUE(XlDrvFillPath(&so_, square, nullptr, c.brush, nullptr, R2_COPYPEN | (R2_COPYPEN << 8), FP_ALTERNATEMODE));
        EXPECT_EQ(P()->fPageMarks, c.marks);
    }
    Take();
}

// Runs 30 seeds of 120 calls each. The checker must accept every stream, and no cached operator
// may repeat the value it last had, since that would mean the cache missed it.
TEST_F(VectorTest, RandomDrawingGivesValidStreamsWithoutRepeatedState) {
    // State operators behind a cache; a pattern brush is defined and selected anew at every use.
    const std::set<std::string> cached = {"SetColorSpace", "SetPenSource", "SetPenWidth", "SetLineDash", "SetFillMode",
                                          "SetROP", "SetClipMode", "SetLineCap", "SetLineJoin", "SetSourceTxMode"};
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        // Odd seeds draw in gray, and every third seed also prints black, so seed 3 has both and
        // seed 6 prints black in colour.
        Oem().nColorMode = seed % 2 ? 1 : 0;
        Oem().bPrintBlack = seed % 3 == 0;
        // The seed's stream is checked as a job of its own, so it starts with a reset cache and
        // the page as its clip.
        ResetStateCache(P());
        XlCache(P()).dwClipIsPage = 1;
        {
            // The Caller ends with this block and frees its objects before the stream is read; the
            // bytes are already written by then.
            vector_calls::Caller caller(&so_, [&](unsigned n) { return n ? unsigned(rng() % n) : 0u; });
            for (int i = 0; i < 120; ++i) caller.Step();
        }
        const pclxl::Report r = Read();
        ASSERT_TRUE(r.ok);
        // Modes taken as set before the stream begins, so sending one of them first counts as a
        // repeat. The trailing space matches the way `v` is built below.
        std::map<std::string, std::string> last = {{"SetFillMode", "FillMode=eNonZeroWinding "},
                                                   {"SetClipMode", "ClipMode=eNonZeroWinding "}};
        for (const pclxl::Operator& o : r.ops) {
            const std::string name = o.row ? o.row->name : "";
            if (!cached.count(name)) continue;
            std::string v;
            // Joins all attributes of the operator into one text, so a change in any of them makes
            // it a new state.
            for (const pclxl::Attribute& a : o.attrs) v += std::string(a.row ? a.row->name : "?") + "=" + a.value.text() + " ";
            auto it = last.find(name);
            EXPECT_FALSE(it != last.end() && it->second == v) << name << " " << v << " at " << o.offset;
            last[name] = v;
        }
        // The Caller's clips are deleted by now, so the next seed must not start with one of them
        // remembered.
        ForgetClipOnNewPage(P());
    }
}

}  // namespace
