// The PCL XL renderer: small hand-written streams whose pixels are checked at chosen points, the
// raster operation table, the limits that keep memory bounded, and the pxldump command.
#include "pxl_check.h"
#include "pxl_render.h"
#include "support/fresh_state.h"
#include "support/name_kinds.h"
#include "support/png_compare.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <jpeglib.h>

using Bytes = std::vector<uint8_t>;

namespace {

// A tiny writer of the tagged stream, low byte first; each call is one value and its attribute.
struct Pxl {
    Bytes b;
    Pxl& raw(std::initializer_list<uint8_t> v) { b.insert(b.end(), v); return *this; }
    Pxl& attr(uint8_t a) { return raw({0xF8, a}); }
    Pxl& u8(uint8_t v, uint8_t a) { return raw({0xC0, v}).attr(a); }
    Pxl& u16(unsigned v, uint8_t a) { return raw({0xC1, uint8_t(v), uint8_t(v >> 8)}).attr(a); }
    Pxl& s16(int v, uint8_t a) { return raw({0xC3, uint8_t(v), uint8_t(unsigned(v) >> 8)}).attr(a); }
    Pxl& xy(int x, int y, uint8_t a) {   // sint16_xy
        return raw({0xD3, uint8_t(x), uint8_t(unsigned(x) >> 8), uint8_t(y), uint8_t(unsigned(y) >> 8)}).attr(a);
    }
    Pxl& uxy(unsigned x, unsigned y, uint8_t a) { return raw({0xD1, uint8_t(x), uint8_t(x >> 8), uint8_t(y), uint8_t(y >> 8)}).attr(a); }
    Pxl& box(int x1, int y1, int x2, int y2, uint8_t a) {
        raw({0xE3});
        for (int v : {x1, y1, x2, y2}) raw({uint8_t(v), uint8_t(unsigned(v) >> 8)});
        return attr(a);
    }
    Pxl& rxy(float x, float y, uint8_t a) {
        raw({0xD5});
        for (float f : {x, y}) { uint8_t q[4]; std::memcpy(q, &f, 4); b.insert(b.end(), q, q + 4); }
        return attr(a);
    }
    Pxl& bytes(const Bytes& v, uint8_t a) {
        raw({0xC8, 0xC1, uint8_t(v.size()), uint8_t(v.size() >> 8)});
        b.insert(b.end(), v.begin(), v.end());
        return attr(a);
    }
    Pxl& op(uint8_t o) { return raw({o}); }
    Pxl& data(const Bytes& d) {
        raw({0xFA, uint8_t(d.size()), uint8_t(d.size() >> 8), uint8_t(d.size() >> 16), uint8_t(d.size() >> 24)});
        b.insert(b.end(), d.begin(), d.end());
        return *this;
    }
    // Operator helpers of the drawing state.
    Pxl& gray_space() { return u8(1, 0x03).op(0x6A); }
    Pxl& rgb_space() { return u8(2, 0x03).op(0x6A); }
    Pxl& brush_gray(uint8_t g) { return u8(g, 0x09).op(0x63); }
    Pxl& brush_rgb(uint8_t r, uint8_t g, uint8_t bl) { return bytes({r, g, bl}, 0x0B).op(0x63); }
    Pxl& no_pen() { return u8(0, 0x05).op(0x79); }
    Pxl& no_brush() { return u8(0, 0x04).op(0x63); }
    Pxl& pen_gray(uint8_t g) { return u8(g, 0x09).op(0x79); }
    Pxl& rect(int x1, int y1, int x2, int y2) { return box(x1, y1, x2, y2, 0x42).op(0xA0); }
    Pxl& cursor(int x, int y) { return xy(x, y, 0x4C).op(0x6B); }
    Pxl& line_to(int x, int y) { return xy(x, y, 0x45).op(0x9B); }
};

// A job at 100 dpi whose units are pixels, around the operators of its session.
Bytes session(const Bytes& inner) {
    Bytes j;
    const std::string head = "\x1B%-12345X@PJL SET RESOLUTION=100\r\n@PJL ENTER LANGUAGE=PCLXL\r\n) HP-PCL XL;2;1;\n";
    j.insert(j.end(), head.begin(), head.end());
    Pxl s;
    s.uxy(100, 100, 0x89).u8(0, 0x86).op(0x41).u8(0, 0x88).u8(1, 0x82).op(0x48);
    s.b.insert(s.b.end(), inner.begin(), inner.end());
    s.op(0x49).op(0x42);
    j.insert(j.end(), s.b.begin(), s.b.end());
    const std::string uel = "\x1B%-12345X";
    j.insert(j.end(), uel.begin(), uel.end());
    return j;
}

// Pages of w x h inches (custom size) in a grey colour space, each drawing what it is given.
Bytes job_of(const std::vector<Bytes>& pages, int w = 2, int h = 2) {
    Pxl s;
    for (const Bytes& p : pages) {
        s.u8(0, 0x28).uxy(unsigned(w), unsigned(h), 0x2F).u8(0, 0x30).op(0x43).gray_space();
        s.b.insert(s.b.end(), p.begin(), p.end());
        s.op(0x44);
    }
    return session(s.b);
}

struct Rendered {
    bool ok = false;
    std::string err;
    std::vector<pclxl::Bitmap> pages, images;
    pclxl::RenderStats st;
    uint32_t px(unsigned x, unsigned y, size_t page = 0) const {
        const uint8_t* p = pages.at(page).at(x, y);
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

Rendered render(const Bytes& job, pclxl::RenderOptions opt = {}) {
    Rendered r;
    opt.onPage = [&](const pclxl::Bitmap& b, int) { r.pages.push_back(b); return true; };
    opt.onImage = [&](const pclxl::Bitmap& b, int) { r.images.push_back(b); return true; };
    r.ok = pclxl::render_job(job.data(), job.size(), opt, &r.st, &r.err);
    return r;
}

constexpr uint32_t kBlack = 0, kWhite = 0xFFFFFF, kRed = 0xFF0000;

struct Probe { unsigned x, y; uint32_t want; };

void expect_pixels(const Rendered& r, const std::vector<Probe>& probes, size_t page = 0) {
    ASSERT_TRUE(r.ok) << r.err;
    ASSERT_GT(r.pages.size(), page);
    for (const Probe& p : probes)
        EXPECT_EQ(r.px(p.x, p.y, page), p.want) << "pixel (" << p.x << ", " << p.y << ")";
}

// Two squares one inside the other, drawn the same way round.
Pxl nested_squares() {
    Pxl p;
    p.cursor(20, 20).line_to(180, 20).line_to(180, 180).line_to(20, 180).op(0x84);
    p.cursor(60, 60).line_to(140, 60).line_to(140, 140).line_to(60, 140).op(0x84);
    return p;
}

// A baseline JPEG of a grey picture, made with libjpeg for the test.
Bytes jpeg_of(unsigned w, unsigned h, const std::vector<uint8_t>& grey) {
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    for (unsigned y = 0; y < h; ++y) {
        JSAMPROW row = const_cast<uint8_t*>(grey.data() + size_t(y) * w);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    Bytes b(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return b;
}

// An 8-bit grey image of w x h at the cursor (20, 20), stretched to 80 x 40, in one block.
Bytes image_job(unsigned w, unsigned h, int mode, const Bytes& data) {
    Pxl p;
    p.cursor(20, 20).u8(0, 0x64).u8(2, 0x62).u16(w, 0x6C).u16(h, 0x6B).uxy(80, 40, 0x67).op(0xB0);
    p.u16(0, 0x6D).u16(h, 0x63).u8(uint8_t(mode), 0x65).op(0xB1).data(data).op(0xB2);
    return job_of({p.b});
}

}  // namespace

TEST(PclXlRender, RasterOperationsFollowTheirTruthTable) {
    // Evaluated on T = F0, S = CC, D = AA in every channel, each code gives itself back.
    for (unsigned rop = 0; rop < 256; ++rop)
        EXPECT_EQ(pclxl::rop3(uint8_t(rop), 0xF0F0F0, 0xCCCCCC, 0xAAAAAA), rop * 0x010101u) << "ROP3 " << rop;
}

TEST(PclXlRender, PageSizeFollowsMediaOrientationAndResolution) {
    struct Case { const char* what; Bytes begin; unsigned w, h; };
    auto page = [](Pxl p) { return p.op(0x43).op(0x44).b; };
    const Case cases[] = {
        {"A4 portrait", page(Pxl().u8(0, 0x28).u8(2, 0x25)), 826, 1169},
        {"A4 landscape", page(Pxl().u8(1, 0x28).u8(2, 0x25)), 1169, 826},
        {"letter by name", page(Pxl().u8(0, 0x28).bytes({'l', 'e', 't', 't', 'e', 'r'}, 0x25)), 850, 1100},
        {"custom, millimetres", page(Pxl().u8(0, 0x28).uxy(100, 50, 0x2F).u8(1, 0x30)), 393, 196},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rendered r = render(session(c.begin));
        ASSERT_TRUE(r.ok) << r.err;
        ASSERT_EQ(r.pages.size(), 1u);
        EXPECT_EQ(r.pages[0].width, c.w);
        EXPECT_EQ(r.pages[0].height, c.h);
    }
}

// A landscape page lies on its long side with its user space's origin at the top left as it reads: a bar
// along its top runs further than a portrait page is wide.
TEST(PclXlRender, ALandscapePageReadsFromItsTopLeft) {
    Pxl p;
    p.u8(1, 0x28).u8(2, 0x25).op(0x43).gray_space().no_pen().brush_gray(0).rect(0, 0, 1000, 10).op(0x44);
    const Rendered r = render(session(p.b));
    expect_pixels(r, {{5, 5, kBlack}, {990, 5, kBlack}, {5, 20, kWhite}, {1100, 5, kWhite}});
}

TEST(PclXlRender, FillRulesDecideTheHole) {
    struct Case { uint8_t mode; uint32_t centre; };
    for (const Case& c : {Case{0, kBlack}, Case{1, kWhite}}) {
        SCOPED_TRACE(int(c.mode));
        Pxl p;
        p.no_pen().brush_gray(0).u8(c.mode, 0x46).op(0x6E);
        const Bytes path = nested_squares().b;
        p.b.insert(p.b.end(), path.begin(), path.end());
        p.op(0x86);
        expect_pixels(render(job_of({p.b})), {{100, 100, c.centre}, {40, 40, kBlack}, {10, 10, kWhite}, {190, 100, kWhite}});
    }
}

TEST(PclXlRender, ClipsLimitPainting) {
    struct Case { const char* what; Bytes clip; std::vector<Probe> probes; };
    const Case cases[] = {
        {"rectangle, interior", Pxl().u8(0, 0x53).box(50, 50, 150, 150, 0x42).op(0x68).b,
         {{100, 100, kBlack}, {20, 20, kWhite}, {160, 100, kWhite}, {52, 52, kBlack}, {147, 147, kBlack}}},
        {"rectangle, exterior", Pxl().u8(1, 0x54).op(0x7F).u8(1, 0x53).box(50, 50, 150, 150, 0x42).op(0x68).b,
         {{100, 100, kWhite}, {20, 20, kBlack}, {160, 100, kBlack}}},
        {"ellipse path", Pxl().box(0, 0, 200, 200, 0x42).op(0x99).u8(0, 0x53).op(0x62).b,
         {{100, 100, kBlack}, {5, 5, kWhite}, {195, 195, kWhite}}},
        {"a rectangle replaces the clip", Pxl().u8(0, 0x53).box(0, 0, 120, 120, 0x42).op(0x68).u8(0, 0x53).box(80, 80, 200, 200, 0x42).op(0x68).b,
         {{100, 100, kBlack}, {50, 50, kWhite}, {150, 150, kBlack}, {82, 82, kBlack}, {197, 197, kBlack}}},
        {"a path intersects the clip", Pxl().u8(0, 0x53).box(0, 0, 120, 120, 0x42).op(0x68).box(80, 80, 200, 200, 0x42).op(0xA1).u8(0, 0x53).op(0x67).b,
         {{100, 100, kBlack}, {50, 50, kWhite}, {150, 150, kWhite}}},
        {"the clip outline becomes the path", Pxl().u8(0, 0x53).box(50, 50, 150, 150, 0x42).op(0x68).op(0x80).op(0x69).u8(0, 0x53).op(0x62).b,
         {{100, 100, kBlack}, {20, 20, kWhite}}},
        {"clip to page again", Pxl().u8(0, 0x53).box(50, 50, 150, 150, 0x42).op(0x68).op(0x69).b, {{20, 20, kBlack}}},
        {"clip dropped by PopGS", Pxl().op(0x61).u8(0, 0x53).box(50, 50, 150, 150, 0x42).op(0x68).op(0x60).b, {{20, 20, kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pxl p;
        p.b = c.clip;
        p.no_pen().brush_gray(0).rect(0, 0, 200, 200);
        expect_pixels(render(job_of({p.b})), c.probes);
    }
}

TEST(PclXlRender, PensDrawWidthCapsAndDashes) {
    struct Case { const char* what; Bytes setup; std::vector<Probe> probes; };
    const Case cases[] = {
        {"solid, butt ends", Pxl().u16(10, 0x4B).op(0x7A).b,
         {{100, 100, kBlack}, {100, 94, kWhite}, {100, 96, kBlack}, {15, 100, kWhite}, {185, 100, kWhite}}},
        {"square ends reach half the width past the ends", Pxl().u16(10, 0x4B).op(0x7A).u8(2, 0x47).op(0x71).b,
         {{17, 100, kBlack}, {183, 100, kBlack}, {12, 100, kWhite}}},
        {"dashes 20 on, 20 off", Pxl().u16(4, 0x4B).op(0x7A).raw({0xC9, 0xC0, 2, 20, 0, 20, 0}).attr(0x4A).op(0x70).b,
         {{30, 100, kBlack}, {50, 100, kWhite}, {70, 100, kBlack}, {90, 100, kWhite}}},
        {"dash offset shifts the pattern", Pxl().u16(4, 0x4B).op(0x7A).raw({0xC9, 0xC0, 2, 20, 0, 20, 0}).attr(0x4A).u16(20, 0x43).op(0x70).b,
         {{30, 100, kWhite}, {50, 100, kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pxl p;
        p.b = c.setup;
        p.pen_gray(0).cursor(20, 100).line_to(180, 100).op(0x86);
        expect_pixels(render(job_of({p.b})), c.probes);
    }
}

TEST(PclXlRender, MiterJoinsObeyTheLimit) {
    // A sharp turn: with the default limit the join is bevelled, with a high one its point reaches out.
    struct Case { unsigned limit; uint32_t tip; };
    for (const Case& c : {Case{0, kWhite}, Case{100, kBlack}}) {
        SCOPED_TRACE(c.limit);
        Pxl p;
        p.pen_gray(0).u16(10, 0x4B).op(0x7A).u16(c.limit, 0x49).op(0x73);
        p.cursor(90, 190).line_to(100, 20).line_to(110, 190).op(0x86);
        expect_pixels(render(job_of({p.b})), {{100, 10, c.tip}, {95, 105, kBlack}});
    }
}

TEST(PclXlRender, ArcsEllipsesAndCurvesCloseWhereTheyShould) {
    struct Case { const char* what; Bytes shape; std::vector<Probe> probes; };
    // The arc runs counter-clockwise as the page is seen: from three o'clock up to twelve.
    auto arcOp = [](uint8_t op) { return Pxl().box(0, 0, 200, 200, 0x42).xy(200, 100, 0x4F).xy(100, 0, 0x45).op(op).b; };
    const Case cases[] = {
        {"pie", arcOp(0x9E), {{150, 50, kBlack}, {110, 90, kBlack}, {50, 150, kWhite}, {150, 150, kWhite}, {50, 50, kWhite}}},
        {"chord", arcOp(0x96), {{160, 40, kBlack}, {110, 90, kWhite}, {150, 150, kWhite}}},
        {"ellipse", Pxl().box(0, 50, 200, 150, 0x42).op(0x98).b, {{100, 100, kBlack}, {195, 100, kBlack}, {100, 40, kWhite}, {10, 60, kWhite}}},
        {"round rectangle", Pxl().box(20, 20, 180, 180, 0x42).uxy(60, 60, 0x44).op(0xA2).b,
         {{100, 100, kBlack}, {25, 100, kBlack}, {24, 24, kWhite}, {40, 40, kBlack}}},
        {"filled Bezier figure", Pxl().cursor(20, 180).xy(20, 20, 0x51).xy(180, 20, 0x52).xy(180, 180, 0x45).op(0x93).op(0x84).op(0x86).b,
         {{100, 100, kBlack}, {100, 170, kBlack}, {100, 190, kWhite}, {25, 30, kWhite}}},
        {"relative Bezier from its start", Pxl().cursor(20, 180).xy(0, -160, 0x51).xy(160, -160, 0x52).xy(160, 0, 0x45).op(0x95).op(0x84).op(0x86).b,
         {{100, 100, kBlack}, {100, 190, kWhite}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pxl p;
        p.no_pen().brush_gray(0);
        p.b.insert(p.b.end(), c.shape.begin(), c.shape.end());
        expect_pixels(render(job_of({p.b})), c.probes);
    }
}

TEST(PclXlRender, ScanLinesFillTheirRuns) {
    // Two lines at y 10 and 11 from x 20: runs (5, 10) and (10, 20) cover 25-35 and 45-65.
    Pxl p;
    p.brush_gray(0).op(0xB6).u16(2, 0x73).op(0xB9);
    Bytes d = {3};
    for (uint8_t y : {10, 11}) d.insert(d.end(), {20, 0, y, 0, 2, 0, 0, 5, 10, 10, 20});
    p.data(d).op(0xB8);
    expect_pixels(render(job_of({p.b})), {{30, 10, kBlack}, {30, 11, kBlack}, {40, 10, kWhite}, {50, 11, kBlack}, {66, 10, kWhite}, {30, 12, kWhite}});
}

TEST(PclXlRender, RasterOperationAndColourSpaces) {
    Pxl p;
    p.no_pen().brush_gray(0).rect(0, 0, 100, 200);
    p.u8(0x5A, 0x2C).op(0x7B).brush_gray(255).rect(50, 0, 150, 200);   // D xor T
    p.u8(0xFC, 0x2C).op(0x7B).rgb_space().brush_rgb(255, 0, 0).rect(0, 150, 40, 200);
    expect_pixels(render(job_of({p.b})), {{25, 25, kBlack}, {75, 25, kWhite}, {125, 25, kBlack}, {175, 25, kWhite}, {20, 175, kRed}});
}

TEST(PclXlRender, RasterPatternsTileAndHonourTransparency) {
    // A 2 x 2 checker tile (black, white / white, black) of 10 x 10 units over a red background.
    auto pattern = [](uint8_t life) {
        Pxl p;
        p.gray_space().u8(0, 0x64).u8(2, 0x62).u16(2, 0x6C).u16(2, 0x6B).uxy(10, 10, 0x67).s16(7, 0x69).u8(life, 0x68).op(0xB3);
        p.u16(0, 0x6D).u16(2, 0x63).u8(0, 0x65).op(0xB4).data({0, 255, 0, 0, 255, 0, 0, 0}).op(0xB5);
        return p;
    };
    struct Case { const char* what; uint8_t tx; uint32_t whiteCell; };
    for (const Case& c : {Case{"opaque", 0, kWhite}, Case{"transparent", 1, kRed}}) {
        SCOPED_TRACE(c.what);
        Pxl p = pattern(1);
        p.rgb_space().no_pen().brush_rgb(255, 0, 0).rect(0, 0, 200, 200);
        p.u8(c.tx, 0x2D).op(0x78).s16(7, 0x08).op(0x63).rect(0, 0, 200, 200);
        expect_pixels(render(job_of({p.b})), {{2, 2, kBlack}, {7, 2, c.whiteCell}, {7, 7, kBlack}, {2, 7, c.whiteCell}, {12, 2, kBlack}});
    }
    // A page pattern ends with its page; a session pattern does not.
    Pxl use;
    use.s16(7, 0x08).op(0x63).rect(0, 0, 200, 200);
    Pxl first = pattern(2);
    first.b.insert(first.b.end(), use.b.begin(), use.b.end());
    const Rendered r = render(job_of({first.b, use.b}));
    expect_pixels(r, {{2, 2, kBlack}, {7, 2, kWhite}}, 1);
    Pxl firstPage = pattern(1);
    EXPECT_FALSE(render(job_of({firstPage.b, use.b})).ok);
}

TEST(PclXlRender, ImagesDecodeInEveryCompression) {
    // 4 x 2 grey pixels: 00 40 80 C0 / 10 50 90 D0, stretched to 80 x 40 at (20, 20).
    const Bytes raw = {0x00, 0x40, 0x80, 0xC0, 0x10, 0x50, 0x90, 0xD0};
    struct Case { const char* what; int mode; Bytes data; };
    const Case cases[] = {
        {"uncompressed", 0, raw},
        {"run-length", 1, {7, 0x00, 0x40, 0x80, 0xC0, 0x10, 0x50, 0x90, 0xD0}},
        // The second row replaces three bytes of the seed row, the first is kept from it.
        {"delta row", 3, {5, 0, 0x60, 0x00, 0x40, 0x80, 0xC0, 4, 0, 0x41, 0x50, 0x90, 0xD0}},
    };
    auto grey = [](uint8_t v) { return uint32_t(v) * 0x010101u; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rendered r = render(image_job(4, 2, c.mode, c.data));
        const Bytes secondRow = c.mode == 3 ? Bytes{0x00, 0x50, 0x90, 0xD0} : Bytes{0x10, 0x50, 0x90, 0xD0};
        expect_pixels(r, {{25, 25, grey(0x00)}, {45, 25, grey(0x40)}, {65, 25, grey(0x80)}, {95, 25, grey(0xC0)},
                          {25, 55, grey(secondRow[0])}, {45, 55, grey(secondRow[1])}, {95, 55, grey(secondRow[3])},
                          {19, 25, kWhite}, {101, 55, kWhite}, {50, 61, kWhite}});
        ASSERT_EQ(r.images.size(), 1u);
        EXPECT_EQ(r.images[0].width, 4u);
        EXPECT_EQ(r.images[0].height, 2u);
    }
    // A JPEG block: two flat halves survive the lossy coding within a few levels.
    std::vector<uint8_t> pic(16 * 8);
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 16; ++x) pic[y * 16 + x] = x < 8 ? 40 : 200;
    const Rendered r = render(image_job(16, 8, 2, jpeg_of(16, 8, pic)));
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_NEAR(r.pages[0].at(30, 40)[0], 40, 6);
    EXPECT_NEAR(r.pages[0].at(90, 40)[0], 200, 6);
    // A damaged JPEG block is refused with libjpeg's reason, not a crash.
    Bytes bad = jpeg_of(16, 8, pic);
    bad.erase(bad.begin() + 20, bad.end() - 2);
    const Rendered rb = render(image_job(16, 8, 2, bad));
    EXPECT_FALSE(rb.ok);
    EXPECT_NE(rb.err.find("JPEG"), std::string::npos) << rb.err;
}

TEST(PclXlRender, SourceTransparencyLeavesWhitePixelsOut) {
    // A 1-bit image, black then white, over a red block.
    struct Case { const char* what; uint8_t tx; uint32_t whiteHalf; };
    for (const Case& c : {Case{"opaque", 0, kWhite}, Case{"transparent", 1, kRed}}) {
        SCOPED_TRACE(c.what);
        Pxl p;
        p.rgb_space().no_pen().brush_rgb(255, 0, 0).rect(0, 0, 100, 20).gray_space().brush_gray(0).u8(c.tx, 0x2D).op(0x7C);
        p.cursor(0, 0).u8(0, 0x64).u8(0, 0x62).u16(8, 0x6C).u16(1, 0x6B).uxy(80, 10, 0x67).op(0xB0);
        p.u16(0, 0x6D).u16(1, 0x63).u8(0, 0x65).op(0xB1).data({0x0F, 0, 0, 0}).op(0xB2);
        expect_pixels(render(job_of({p.b})), {{5, 5, kBlack}, {75, 5, c.whiteHalf}, {90, 5, kRed}});
    }
}

// The checker decodes JPEG blocks like the others: its rows are the picture's, and a picture of
// another size than the block is a fault.
TEST(PclXlCheck, JpegBlocksAreDecodedAndMustFitTheirBlock) {
    std::vector<uint8_t> pic(16 * 8);
    for (unsigned i = 0; i < pic.size(); ++i) pic[i] = i % 16 < 8 ? 40 : 200;
    struct Case { const char* what; unsigned w, h; bool ok; };
    const Case cases[] = {{"16 x 8 in a 16 x 8 block", 16, 8, true}, {"16 x 8 in a 16 x 9 block", 16, 9, false}, {"in a 17 wide image", 17, 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes j = image_job(c.w, c.h, 2, jpeg_of(16, 8, pic));
        const pclxl::Report r = pclxl::check_job(j);
        EXPECT_EQ(r.ok, c.ok) << r.text();
        if (!c.ok) { EXPECT_EQ(r.error.name, "IllegalDataValue"); continue; }
        for (const pclxl::Operator& o : r.ops) {
            if (o.row->tag != 0xB1) continue;
            ASSERT_EQ(o.rows.size(), pic.size());
            for (size_t i = 0; i < pic.size(); ++i) EXPECT_NEAR(o.rows[i], pic[i], 6) << "pixel " << i;
        }
    }
}

// A block that cjpeg made (also a seed of the fuzz targets): a 16 x 8 ramp, (x * 16 + y * 8) mod 256.
TEST(PclXlCheck, JpegBlockOfAnotherEncoderDecodesToItsSource) {
    std::ifstream in(std::string(VARNEL_SOURCE_DIR) + "/tests/pclxl/fixtures/render_jpeg.pxl", std::ios::binary);
    const pclxl::Report r = pclxl::check_job(Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    ASSERT_TRUE(r.ok) << r.text();
    bool found = false;
    for (const pclxl::Operator& o : r.ops) {
        if (o.row->tag != 0xB1) continue;
        found = true;
        ASSERT_EQ(o.rows.size(), 128u);
        // The left 8 x 8 block: the right one holds the wrap from 255 to 0, where the coding rings.
        for (unsigned y = 0; y < 8; ++y)
            for (unsigned x = 0; x < 8; ++x) EXPECT_NEAR(o.rows[y * 16 + x], (x * 16 + y * 8) & 255, 12) << x << ", " << y;
    }
    EXPECT_TRUE(found);
}

TEST(PclXlRender, IndexedAndPackedPixels) {
    struct Case { const char* what; Bytes space; uint8_t mapping, depth; Bytes rows; uint32_t left, right; };
    const Case cases[] = {
        {"1-bit indexed, RGB palette", Pxl().u8(2, 0x03).u8(2, 0x02).bytes({255, 0, 0, 0, 0, 255}, 0x06).op(0x6A).b, 1, 0,
         {0x0F, 0, 0, 0}, kRed, 0x0000FF},
        {"4-bit direct grey", Pxl().gray_space().b, 0, 1, {0x00, 0xFF, 0, 0}, kBlack, kWhite},
        {"1-bit direct grey", Pxl().gray_space().b, 0, 0, {0x0F, 0, 0, 0}, kBlack, kWhite},
        {"8-bit direct RGB", Pxl().rgb_space().b, 0, 2, {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}, kRed, 0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned w = c.depth == 0 ? 8 : 4;
        Pxl p;
        p.b = c.space;
        p.cursor(0, 0).u8(c.mapping, 0x64).u8(c.depth, 0x62).u16(w, 0x6C).u16(1, 0x6B).uxy(80, 10, 0x67).op(0xB0);
        p.u16(0, 0x6D).u16(1, 0x63).u8(0, 0x65).op(0xB1).data(c.rows).op(0xB2);
        expect_pixels(render(job_of({p.b})), {{5, 5, c.left}, {75, 5, c.right}});
    }
}

TEST(PclXlRender, PageTransformsMoveTheUserSpace) {
    struct Case { const char* what; Bytes setup; std::vector<Probe> probes; };
    const Case cases[] = {
        // Turned a quarter counter-clockwise: user x runs up the page, user y to the right.
        {"rotation 90 about an origin", Pxl().xy(100, 100, 0x2A).op(0x75).s16(90, 0x29).op(0x76).b,
         {{105, 75, kBlack}, {105, 105, kWhite}, {125, 75, kWhite}}},
        // A quarter clockwise: user x runs down the page, user y to the left.
        {"rotation -90 about an origin", Pxl().xy(100, 100, 0x2A).op(0x75).s16(-90, 0x29).op(0x76).b,
         {{95, 125, kBlack}, {95, 75, kWhite}, {105, 125, kWhite}}},
        {"scale 2", Pxl().rxy(2, 2, 0x2B).op(0x77).b, {{90, 15, kBlack}, {105, 15, kWhite}, {90, 25, kWhite}}},
        {"default transform again", Pxl().rxy(2, 2, 0x2B).op(0x77).op(0x74).b, {{45, 5, kBlack}, {55, 5, kWhite}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pxl p;
        p.b = c.setup;
        p.no_pen().brush_gray(0).rect(0, 0, 50, 10);
        expect_pixels(render(job_of({p.b})), c.probes);
    }
}

TEST(PclXlRender, GraphicsStateStackAndUserStreams) {
    Pxl p;
    p.no_pen().brush_gray(0).op(0x61).brush_gray(128).rect(0, 0, 50, 50).op(0x60).rect(50, 0, 100, 50);
    // A stream with its own header, defined in the page and run twice at two origins.
    Pxl body;
    body.rect(0, 60, 20, 80);
    const std::string hdr = ") HP-PCL XL;2;1;\n";
    Bytes stream(hdr.begin(), hdr.end());
    stream.insert(stream.end(), body.b.begin(), body.b.end());
    const Bytes name = {'S'};
    p.bytes(name, 0x8B).op(0x5B).raw({0xC2, uint8_t(stream.size()), 0, 0, 0}).attr(0x8C).op(0x5C).data(stream).op(0x5D);
    p.bytes(name, 0x8B).op(0x5E).xy(100, 0, 0x2A).op(0x75).bytes(name, 0x8B).op(0x5E).bytes(name, 0x8B).op(0x5F);
    expect_pixels(render(job_of({p.b})), {{25, 25, 0x808080}, {75, 25, kBlack}, {10, 70, kBlack}, {110, 70, kBlack}, {50, 70, kWhite}});
}

TEST(PclXlRender, TextIsCountedNotDrawn) {
    Pxl p;
    p.bytes({'C', 'o', 'u', 'r', 'i', 'e', 'r', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}, 0xA8).u16(20, 0xA6).u16(277, 0xAA).op(0x6F);
    p.cursor(10, 10).bytes({'h', 'i'}, 0xAB).op(0xA8);
    const Rendered r = render(job_of({p.b}));
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.st.textSkipped, 1);
}

TEST(PclXlRender, RefusesWhatWouldExhaustMemory) {
    struct Case { const char* what; Bytes job; pclxl::RenderOptions opt; const char* says; };
    pclxl::RenderOptions small;
    small.maxPagePixels = 1000;
    small.maxImagePixels = 10;
    Pxl img;
    img.cursor(0, 0).u8(0, 0x64).u8(2, 0x62).u16(60000, 0x6C).u16(60000, 0x6B).uxy(10, 10, 0x67).op(0xB0);
    // Delta rows of no change: a few bytes stand for 3.6 gigapixels.
    img.u16(0, 0x6D).u16(60000, 0x63).u8(3, 0x65).op(0xB1).data(Bytes(120000, 0)).op(0xB2);
    pclxl::RenderOptions held;
    held.maxHeldBytes = 100000;   // two clip masks of the 200 x 200 page
    Pxl clips;
    for (int i = 0; i < 3; ++i) clips.op(0x61).u8(0, 0x53).box(i, i, 100, 100, 0x42).op(0x68);
    Pxl deep;
    for (int i = 0; i < 1001; ++i) deep.op(0x61);
    const Case cases[] = {
        {"page beyond the limit", job_of({Bytes{}}), small, "page limit"},
        {"clips held in pushed states", job_of({clips.b}), held, "exceed 100000 bytes"},
        {"graphics states nested too deep", job_of({deep.b}), {}, "MaxGSLevelsExceeded"},
        {"image beyond the limit", job_of({img.b}, 2, 2), {}, "image limit"},
        {"damaged job", Bytes{'x'}, {}, "IllegalTag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rendered r = render(c.job, c.opt);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// A 6 x 4 inch page at 100 dpi with most features at once (also a seed of the renderer's fuzz target):
// an even-odd star with a blue pen, a dashed round-capped red polyline, a miter-joined wedge, a
// checker pattern block, a rectangle turned 30 degrees about (300, 300), an 8 x 8 RGB image and an
// XOR bar across the page.
TEST(PclXlRender, FeatureSampleDrawsAsDescribed) {
    std::ifstream in(std::string(VARNEL_SOURCE_DIR) + "/tests/pclxl/fixtures/render_features.pxl", std::ios::binary);
    const Bytes job((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Rendered r = render(job);
    expect_pixels(r, {{100, 100, kWhite},      // the star's centre under even-odd
                      {100, 60, 0x008000},    // a point of the star
                      {100, 202, kBlack},     // the XOR bar over white
                      {300, 300, 0xFF8000},   // the turned rectangle's centre
                      {250, 260, kWhite},     // beside it, inside its unturned box
                      {25, 225, kBlack}, {35, 225, kWhite}});
    EXPECT_EQ(r.pages[0].width, 600u);
    EXPECT_EQ(r.images.size(), 1u);
}

// The comparison that tests of two renderers rely on: edges a little apart agree, anything else not.
TEST(PngCompare, ForgivesOnlyEdgesThatBothPicturesHave) {
    auto picture = [](int shift, bool line, bool speck) {
        testsupport::RgbImage im;
        im.width = im.height = 40;
        im.rgb.assign(40 * 40 * 3, 255);
        auto set = [&](unsigned x, unsigned y) { std::memset(im.rgb.data() + (size_t(y) * 40 + x) * 3, 0, 3); };
        for (unsigned y = 10; y < 30; ++y)
            for (unsigned x = unsigned(10 + shift); x < unsigned(20 + shift); ++x) set(x, y);
        if (line) for (unsigned x = 5; x < 35; ++x) set(x, 35);
        if (speck) set(30, 5);
        return im;
    };
    struct Case { const char* what; testsupport::RgbImage b; bool agree; };
    const testsupport::RgbImage a = picture(0, true, false);
    const Case cases[] = {
        {"the same picture", picture(0, true, false), true},
        {"a block one pixel over", picture(1, true, false), true},
        {"a block two pixels over", picture(2, true, false), true},
        {"a block four pixels over", picture(4, true, false), false},
        {"a thin line missing", picture(0, false, false), false},
        {"a speck added", picture(0, true, true), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testsupport::ImageDiff d = testsupport::compare_images(a, c.b);
        EXPECT_EQ(d.differing == 0, c.agree) << d.text();
        EXPECT_FALSE(d.sizeMismatch);
    }
}

// A page or an image goes only to a regular file (through a link to one) or a new one: a FIFO, a link to one, a
// folder or a link to nothing at its name is refused at once with the name and left as it was.
TEST(PclXlRender, CommandRefusesPictureNamesThatTakeNoFile) {
    namespace fs = std::filesystem;
    testsupport::FreshState dir;
    const std::string job = dir.dir() + "/image.pxl";
    const Bytes j = image_job(4, 2, 0, {0x00, 0x40, 0x80, 0xC0, 0x10, 0x50, 0x90, 0xD0});
    std::ofstream(job, std::ios::binary).write(reinterpret_cast<const char*>(j.data()), std::streamsize(j.size()));
    struct Kind {
        testsupport::NameKind kind;
        bool written;
    };
    std::vector<Kind> kinds;
    for (const auto& k : testsupport::kNamesThatTakeNoFile) kinds.push_back({k, false});
    kinds.push_back({{"a link to a file", [](const std::string& at) {
                          std::ofstream(at + ".target") << "old";
                          return testsupport::make_link(at, false);
                      }},
                     true});
    int n = 0;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind.what);
        const std::string prefix = dir.dir() + "/case" + std::to_string(++n);
        for (const char* option : {"--render", "--images"}) {
            SCOPED_TRACE(option);
            const std::string picture = prefix + option + "-1.png";
            ASSERT_TRUE(k.kind.make(picture));
            std::string out;
            const int rc = testsupport::run_command("timeout 30 " + std::string(VARNEL_BIN_DIR) + "/pxldump " + option +
                                                        " " + prefix + option + " " + job + " 2>&1", &out);
            EXPECT_EQ(rc, k.written ? 0 : 1) << out;
            if (k.written) {
                EXPECT_TRUE(fs::is_symlink(picture));
                EXPECT_EQ(testsupport::read_whole_file(picture + ".target").rfind("\x89PNG", 0), 0u);
            } else {
                EXPECT_NE(out.find(picture + ": "), std::string::npos) << out;
                EXPECT_FALSE(fs::is_regular_file(picture) || fs::is_regular_file(picture + ".target"));
            }
        }
    }
}

TEST(PclXlRender, CommandWritesPagesAndImages) {
    testsupport::FreshState dir;
    const Rendered want = render(image_job(4, 2, 0, {0x00, 0x40, 0x80, 0xC0, 0x10, 0x50, 0x90, 0xD0}));
    ASSERT_TRUE(want.ok) << want.err;
    const std::string job = dir.dir() + "/image.pxl";
    const Bytes j = image_job(4, 2, 0, {0x00, 0x40, 0x80, 0xC0, 0x10, 0x50, 0x90, 0xD0});
    std::ofstream(job, std::ios::binary).write(reinterpret_cast<const char*>(j.data()), std::streamsize(j.size()));
    std::string out;
    ASSERT_EQ(testsupport::run_command(std::string(VARNEL_BIN_DIR) + "/pxldump --render " + dir.dir() + "/page --images " +
                                       dir.dir() + "/img " + job, &out), 0) << out;
    testsupport::RgbImage page, image;
    std::string err;
    ASSERT_TRUE(testsupport::read_png(dir.dir() + "/page-1.png", page, &err)) << err;
    ASSERT_TRUE(testsupport::read_png(dir.dir() + "/img-1.png", image, &err)) << err;
    EXPECT_EQ(page.rgb, want.pages[0].rgb);
    EXPECT_EQ(image.width, 4u);
    EXPECT_EQ(image.rgb, want.images[0].rgb);
}

// A page's PNG holds its pixels whether it compresses well (a flat page) or hardly at all (noise, which needs
// more room than a flat page's first guess).
TEST(PclXlPng, PagesComeBackPixelForPixel) {
    const struct {
        const char* what;
        bool noise;
    } cases[] = {{"a flat page", false}, {"a page of noise", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pclxl::Bitmap b;
        b.width = 301;
        b.height = 207;
        b.rgb.assign(size_t(b.width) * b.height * 3, 0xFF);
        uint32_t seed = 12345;
        if (c.noise)
            for (uint8_t& v : b.rgb) v = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
        std::vector<uint8_t> png;
        std::string err;
        ASSERT_TRUE(pclxl::encode_png(b, &png, &err)) << err;
        testsupport::FreshState dir;
        const std::string path = dir.dir() + "/page.png";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        testsupport::RgbImage back;
        ASSERT_TRUE(testsupport::read_png(path, back, &err)) << err;
        EXPECT_EQ(back.width, b.width);
        EXPECT_EQ(back.height, b.height);
        EXPECT_TRUE(back.rgb == b.rgb);
    }
}
