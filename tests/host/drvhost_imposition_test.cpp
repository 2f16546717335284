// Where the ink lands on the sheets the driver lays out. A frames document, whose every page draws the edges
// of its printable area, a diagonal, a solid mark in its top-left corner and its number as dots along its top,
// is printed through the driver in every imposition, on four papers, with pages upright, on their side and
// alternating. Every sheet of the job is drawn by the job renderer, and each page is looked for in the
// picture: its frame whole, inside its own cell, standing as the sheet is read, in the imposition's order.
#include "drvhost_run.h"
#include "job_file.h"
#include "pxl_render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using drvhosttest::drvhost;

// The pictures are drawn coarser than the job's 600 dpi: fine enough for a 0.22 scale's dots, quick enough
// for a hundred jobs.
constexpr double kDpi = 150;
constexpr double kPxPerMm = kDpi / 25.4;

// The sample model's papers, in millimetres, with the margin it keeps on every side.
struct Paper { const char* name; double w, h; };
constexpr Paper kLetter{"letter", 215.9, 279.4}, kA4{"A4", 210, 297}, kA3{"A3", 297, 420}, kA5{"A5", 148, 210};
constexpr double kMargin = 4.2;

enum class Pages { Portrait, Landscape, Alternating };
bool IsLandscape(Pages p, int page) { return p == Pages::Landscape || (p == Pages::Alternating && page % 2 == 0); }

// The page's printable width and height (mm) for its orientation.
std::array<double, 2> Printable(const Paper& paper, bool landscape) {
    const double w = paper.w - 2 * kMargin, h = paper.h - 2 * kMargin;
    return landscape ? std::array<double, 2>{h, w} : std::array<double, 2>{w, h};
}

constexpr double kMarkMm = 20, kMarkAt = 4, kDotMm = 5, kDotPitch = 7;

// Page n (from 1) draws its frame, diagonal, corner mark, n dots in rows of ten ending 30 mm short of its
// right edge (clear of every corner and of the diagonal), and its number in large type for a person.
std::string FramesDocument(const Paper& paper, Pages pages, int count) {
    std::ostringstream d;
    d << "document \"Frames\"\npaper " << paper.name << "\norientation "
      << (IsLandscape(pages, 1) ? "landscape" : "portrait") << "\n";
    for (int n = 1; n <= count; ++n) {
        d << "page\n";
        if (pages == Pages::Alternating && n > 1) d << "orientation " << (IsLandscape(pages, n) ? "landscape" : "portrait") << "\n";
        const auto [w, h] = Printable(paper, IsLandscape(pages, n));
        d << "pen 1 black\nbrush none\n";
        d << "rect 0.5 0.5 " << w - 0.5 << " " << h - 0.5 << "\n";
        d << "line 0.5 0.5 " << w - 0.5 << " " << h - 0.5 << "\n";
        d << "pen none\nbrush black\nrect " << kMarkAt << " " << kMarkAt << " " << kMarkAt + kMarkMm << " " << kMarkAt + kMarkMm << "\n";
        for (int k = 0; k < n; ++k) {
            const double x1 = w - 30 - kDotPitch * (k % 10), y0 = 4 + kDotPitch * (k / 10);
            d << "rect " << x1 - kDotMm << " " << y0 << " " << x1 << " " << y0 + kDotMm << "\n";
        }
        d << "pen 0 black\nfont Arial 40 bold\ntext " << w / 2 - 8 << " " << h / 2 - 8 << " \"" << n << "\"\n";
    }
    return d.str();
}

// ---- the picture ----------------------------------------------------------------------------------------

struct Box { int x0, y0, x1, y1; int w() const { return x1 - x0 + 1; } int h() const { return y1 - y0 + 1; } };

struct Sheet {
    int width = 0, height = 0;
    std::vector<uint8_t> ink;                  // 1 where the picture is dark
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && ink[size_t(y) * width + x]; }
};

Sheet InkOf(const pclxl::Bitmap& b) {
    Sheet s;
    s.width = int(b.width), s.height = int(b.height);
    s.ink.resize(size_t(b.width) * b.height);
    for (unsigned y = 0; y < b.height; ++y)
        for (unsigned x = 0; x < b.width; ++x) {
            const uint8_t* p = b.at(x, y);
            s.ink[size_t(y) * b.width + x] = p[0] < 128 && p[1] < 128 && p[2] < 128;
        }
    return s;
}

// The bounding boxes of the picture's pieces of ink, eight pixels touching making one piece.
std::vector<Box> Pieces(const Sheet& s) {
    std::vector<Box> out;
    std::vector<uint8_t> seen(s.ink.size());
    std::vector<int> stack;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const size_t i = size_t(y) * s.width + x;
            if (!s.ink[i] || seen[i]) continue;
            Box b{x, y, x, y};
            seen[i] = 1;
            stack.assign(1, int(i));
            while (!stack.empty()) {
                const int j = stack.back();
                stack.pop_back();
                const int px = j % s.width, py = j / s.width;
                b = {std::min(b.x0, px), std::min(b.y0, py), std::max(b.x1, px), std::max(b.y1, py)};
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int qx = px + dx, qy = py + dy;
                        if (!s.at(qx, qy)) continue;
                        const size_t q = size_t(qy) * s.width + qx;
                        if (!seen[q]) seen[q] = 1, stack.push_back(int(q));
                    }
            }
            out.push_back(b);
        }
    return out;
}

// Share of the positions along one edge of a box (sides 0 top, 1 right, 2 bottom, 3 left) where ink lies
// within two pixels inside it, or `outside` pixels beyond it.
double EdgeInk(const Sheet& s, const Box& b, int side, int outside = 0) {
    const bool across = side == 0 || side == 2;   // top, bottom: run along x
    const int from = across ? b.x0 + 2 : b.y0 + 2, to = across ? b.x1 - 2 : b.y1 - 2;
    int inked = 0, all = 0;
    for (int t = from; t <= to; ++t, ++all) {
        bool hit = false;
        for (int k = -outside; k <= 2 && !hit; ++k) {
            if (side == 0) hit = s.at(t, b.y0 + k);
            if (side == 1) hit = s.at(b.x1 - k, t);
            if (side == 2) hit = s.at(t, b.y1 - k);
            if (side == 3) hit = s.at(b.x0 + k, t);
        }
        inked += hit;
    }
    return all ? double(inked) / all : 0;
}

double InkShare(const Sheet& s, int x0, int y0, int x1, int y1) {
    int inked = 0, all = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x, ++all) inked += s.at(x, y);
    return all ? double(inked) / all : 0;
}

// Whether a square of ink of the given side stands anywhere on the sheet: only a corner mark is that solid.
bool HasSolidBlock(const Sheet& s, int side) {
    const int w = s.width + 1;
    std::vector<int> sum(size_t(w) * (s.height + 1));
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            sum[size_t(y + 1) * w + x + 1] = s.at(x, y) + sum[size_t(y) * w + x + 1] + sum[size_t(y + 1) * w + x] - sum[size_t(y) * w + x];
    const int need = side * side * 95 / 100;
    for (int y = side; y <= s.height; ++y)
        for (int x = side; x <= s.width; ++x)
            if (sum[size_t(y) * w + x] - sum[size_t(y - side) * w + x] - sum[size_t(y) * w + x - side] +
                    sum[size_t(y - side) * w + x - side] >= need)
                return true;
    return false;
}

bool Inside(const Box& inner, const Box& outer, int slack = 0) {
    return inner.x0 >= outer.x0 - slack && inner.y0 >= outer.y0 - slack && inner.x1 <= outer.x1 + slack &&
           inner.y1 <= outer.y1 + slack;
}

enum Corner { TopLeft, TopRight, BottomRight, BottomLeft, NoCorner };
const char* const kCornerNames[] = {"top left", "top right", "bottom right", "bottom left", "no corner"};

// A page found on a sheet: its frame, the corner its mark stands in and the dots it carries.
struct FoundPage {
    Box frame;
    bool whole;
    Corner mark;
    int dots;
};

// Frames are the pieces large enough to be a page: the frame, diagonal, mark (and the number, where the
// printer has its glyphs) are one piece. A piece that holds another is the driver's border round the cells.
std::vector<FoundPage> FindPages(const Sheet& s, const std::vector<Box>& pieces, const double pageMm[2]) {
    const int minSide = int(20 * kPxPerMm);
    std::vector<Box> big;
    for (const Box& b : pieces)
        if (b.w() >= minSide && b.h() >= minSide) big.push_back(b);
    std::vector<FoundPage> found;
    for (const Box& b : big) {
        bool holds = false;
        for (const Box& o : big) holds = holds || (&o != &b && Inside(o, b) && o.w() < b.w());
        if (holds) continue;
        FoundPage p{b, true, NoCorner, 0};
        for (int side = 0; side < 4; ++side) p.whole = p.whole && EdgeInk(s, b, side) >= 0.9;
        // Pixels per millimetre of the page: its long side against the frame's long side.
        const double scale = std::max(b.w(), b.h()) / std::max(pageMm[0], pageMm[1]);
        const int c = std::max(2, int((kMarkAt + kMarkMm) * scale));
        const double shares[4] = {InkShare(s, b.x0, b.y0, b.x0 + c, b.y0 + c), InkShare(s, b.x1 - c, b.y0, b.x1, b.y0 + c),
                                  InkShare(s, b.x1 - c, b.y1 - c, b.x1, b.y1), InkShare(s, b.x0, b.y1 - c, b.x0 + c, b.y1)};
        const int best = int(std::max_element(shares, shares + 4) - shares);
        int strong = 0;
        for (double v : shares) strong += v >= 0.4;
        p.mark = shares[best] >= 0.4 && strong == 1 ? Corner(best) : NoCorner;
        const double dot = kDotMm * scale;
        for (const Box& d : pieces) {
            const bool sized = d.w() >= dot * 0.5 && d.w() <= dot * 1.6 + 1 && d.h() >= dot * 0.5 && d.h() <= dot * 1.6 + 1;
            const int cx = (d.x0 + d.x1) / 2, cy = (d.y0 + d.y1) / 2;
            if (sized && cx > b.x0 && cx < b.x1 && cy > b.y0 && cy < b.y1) ++p.dots;
        }
        found.push_back(p);
    }
    return found;
}

// ---- the cases --------------------------------------------------------------------------------------------

enum class Layout { One, Nup, Booklet, Poster };

struct Imposition {
    const char* name;
    Layout layout;
    int perSide;                       // pages a side (tiles a side for a poster)
    int columnsLandscape, rowsLandscape, columnsPortrait, rowsPortrait;   // cells of a landscape / portrait sheet
    const char* settings;
};

const Imposition kOneUp{"one a side", Layout::One, 1, 1, 1, 1, 1, ""};
const Imposition kTwoUp{"two-up", Layout::Nup, 2, 2, 1, 1, 2, "--set oem.bNup=1 --set oem.nNup=1"};
const Imposition kFourUp{"four-up", Layout::Nup, 4, 2, 2, 2, 2, "--set oem.bNup=1 --set oem.nNup=2"};
const Imposition kSixUp{"six-up", Layout::Nup, 6, 3, 2, 2, 3, "--set oem.bNup=1 --set oem.nNup=3"};
const Imposition kNineUp{"nine-up", Layout::Nup, 9, 3, 3, 3, 3, "--set oem.bNup=1 --set oem.nNup=4"};
const Imposition kSixteenUp{"sixteen-up", Layout::Nup, 16, 4, 4, 4, 4, "--set oem.bNup=1 --set oem.nNup=5"};
const Imposition kBooklet{"booklet", Layout::Booklet, 2, 2, 1, 1, 2, "--set oem.nDuplex=3"};
const Imposition kPoster{"poster 2 x 2", Layout::Poster, 2, 1, 1, 1, 1, "--set oem.bNup=1 --set oem.nNup=7"};

struct Case {
    const Imposition* imposition;
    Pages pages;
    const Paper* paper;
    const char* extra = "";            // settings of the row beyond its imposition
    bool borders = false;              // each cell framed by the driver
    const char* driver = "";           // a variant of the sample model, or the sample itself
    double shift[2] = {0, 0};          // millimetres every cell is moved across and down the sheet
    bool twoSided = false;             // the sheets alternate front and back sides
    double backShift[2] = {0, 0};      // the shift of a back side
    double grow[2] = {0, 0};           // millimetres the printed sheet is wider and longer than the job's paper
    const Paper* printedOn = nullptr;  // the paper the output size prints on, when it is not the job's
};

int PagesFor(const Imposition& i) {
    switch (i.layout) {
    case Layout::One: return 2;
    case Layout::Nup: return i.perSide + 1;     // a full sheet and one partly filled
    case Layout::Booklet: return 6;             // two sheets, the last two pages blank
    case Layout::Poster: return 2;
    }
    return 1;
}

// The page each cell of a sheet shows (0: none), cells numbered row by row from the top left.
std::vector<int> PagesOfSheet(const Imposition& i, int sheet, int count) {
    std::vector<int> cells;
    if (i.layout == Layout::One) return {sheet + 1};
    if (i.layout == Layout::Nup) {
        for (int c = 0; c < i.perSide; ++c) {
            const int n = sheet * i.perSide + c + 1;
            cells.push_back(n <= count ? n : 0);
        }
        return cells;
    }
    // A booklet: four pages a sheet, working in from both ends of the pages rounded up to whole sheets.
    const int m = (count + 3) / 4 * 4, k = sheet / 2;
    const int a = 2 * k + 1, z = m - 2 * k;
    cells = sheet % 2 == 0 ? std::vector<int>{z, a} : std::vector<int>{a + 1, z - 1};
    for (int& n : cells) n = n <= count ? n : 0;
    return cells;
}

struct Rendered {
    std::vector<Sheet> sheets;
    std::string err;
};

Rendered PrintAndDraw(const std::string& dir, const Case& c, int count) {
    Rendered r;
    const std::string doc = dir + "/frames.txt", job = dir + "/frames.prn";
    std::ofstream(doc) << FramesDocument(*c.paper, c.pages, count);
    std::remove(job.c_str());
    const std::string driverDir = c.driver[0] ? std::string(VARNEL_DRIVER_DIR "/../driver-variants/") + c.driver : VARNEL_DRIVER_DIR;
    const auto install = drvhost("install --name F --driver-dir '" + driverDir + "' --port file:" + job);
    if (install.rc != 0) return r.err = install.out, r;
    // The printer's own faces would leave the numbers out of the picture; the pages are downloaded whole.
    const auto print = drvhost("print F " + doc + " --set oem.nTTFont=1 " + c.imposition->settings + " " + c.extra);
    drvhost("remove F");
    if (print.rc != 0) return r.err = print.out, r;
    std::vector<uint8_t> bytes;
    if (!pclxl::read_job_file(job, bytes, &r.err)) return r;
    pclxl::RenderOptions opt;
    opt.dpi = kDpi;
    opt.onPage = [&](const pclxl::Bitmap& page, int) { r.sheets.push_back(InkOf(page)); return true; };
    pclxl::RenderStats stats;
    if (!pclxl::render_job(bytes.data(), bytes.size(), opt, &stats, &r.err)) r.sheets.clear();
    return r;
}

std::string Describe(const Case& c) {
    static const char* const kPages[] = {"portrait pages", "landscape pages", "alternating pages"};
    std::string s = std::string(c.imposition->name) + ", " + kPages[int(c.pages)] + ", " + c.paper->name;
    if (c.extra[0]) s += std::string(", ") + c.extra;
    if (c.driver[0]) s += std::string(", model ") + c.driver;
    return s;
}

// A page whose shape is its cell's stands upright; one on its side is turned a quarter, so that a landscape
// page reads from the bottom of its cell up (its top at the cell's left) and a portrait page from the top
// down (its top at the cell's right), as the printer turns a landscape page on portrait paper.
Corner ExpectedMark(bool landscapePage, bool landscapeCell) {
    if (landscapePage == landscapeCell) return TopLeft;
    return landscapePage ? BottomLeft : TopRight;
}

void CheckImposedSheets(const std::string& dir, const Case& c) {
    SCOPED_TRACE(Describe(c));
    const Imposition& imp = *c.imposition;
    const int count = PagesFor(imp);
    const Rendered r = PrintAndDraw(dir, c, count);
    ASSERT_FALSE(r.sheets.empty()) << r.err;
    int expectedSheets = 0;
    switch (imp.layout) {
    case Layout::One: expectedSheets = count; break;
    case Layout::Nup: expectedSheets = (count + imp.perSide - 1) / imp.perSide; break;
    case Layout::Booklet: expectedSheets = (count + 3) / 4 * 2; break;
    case Layout::Poster: expectedSheets = count * imp.perSide * imp.perSide; break;
    }
    ASSERT_EQ(int(r.sheets.size()), expectedSheets);

    for (size_t n = 0; n < r.sheets.size(); ++n) {
        SCOPED_TRACE("sheet " + std::to_string(n + 1));
        const Sheet& s = r.sheets[n];
        if (imp.layout == Layout::Poster) {
            // A tile shows a quarter of its page twice as large over the whole sheet: the frame's edges on the
            // tile's outer sides only, each running across the sheet, and the corner mark on the first tile alone.
            const int t = imp.perSide, tile = int(n) % (t * t), column = tile % t, row = tile / t;
            auto longRun = [&](bool horizontal, int from, int to, int tenths = 8) {
                int best = 0;
                for (int a = from; a <= to; ++a) {
                    int run = 0;
                    for (int b = 0; b < (horizontal ? s.width : s.height); ++b) {
                        run = (horizontal ? s.at(b, a) : s.at(a, b)) ? run + 1 : 0;
                        best = std::max(best, run);
                    }
                }
                return best >= (horizontal ? s.width : s.height) * tenths / 10;
            };
            if (c.borders) {
                // The driver's border frames the printable area of every tile.
                const int m = int(std::lround(kMargin * kPxPerMm));
                EXPECT_TRUE(longRun(true, m - 2, m + 2, 9)) << "the border's top";
                EXPECT_TRUE(longRun(true, s.height - 1 - m - 2, s.height - 1 - m + 2, 9)) << "the border's bottom";
                EXPECT_TRUE(longRun(false, m - 2, m + 2, 9)) << "the border's left";
                EXPECT_TRUE(longRun(false, s.width - 1 - m - 2, s.width - 1 - m + 2, 9)) << "the border's right";
                EXPECT_FALSE(longRun(false, s.width - 3, s.width - 1, 5)) << "a line at the sheet's right edge";
                EXPECT_FALSE(longRun(true, s.height - 3, s.height - 1, 5)) << "a line at the sheet's bottom edge";
                continue;
            }
            EXPECT_EQ(longRun(true, 0, s.height / 4), row == 0) << "top edge of the page";
            EXPECT_EQ(longRun(true, s.height * 3 / 4, s.height - 1), row == t - 1) << "bottom edge of the page";
            EXPECT_EQ(longRun(false, 0, s.width / 4), column == 0) << "left edge of the page";
            EXPECT_EQ(longRun(false, s.width * 3 / 4, s.width - 1), column == t - 1) << "right edge of the page";
            EXPECT_EQ(HasSolidBlock(s, int(kMarkMm * kPxPerMm)), tile == 0) << "the corner mark";
            continue;
        }
        const bool landscapeSheet = s.width > s.height;
        // A binding margin lengthens the sheet the printer is given; nothing else changes its size.
        const Paper& printed = c.printedOn ? *c.printedOn : *c.paper;
        const double paperW = (landscapeSheet ? printed.h : printed.w) + c.grow[0];
        const double paperH = (landscapeSheet ? printed.w : printed.h) + c.grow[1];
        EXPECT_NEAR(s.width, std::floor(paperW * kPxPerMm), 1) << "the sheet's width";
        EXPECT_NEAR(s.height, std::floor(paperH * kPxPerMm), 1) << "the sheet's length";
        const double* shift = c.twoSided && n % 2 == 1 ? c.backShift : c.shift;
        const int columns = landscapeSheet ? imp.columnsLandscape : imp.columnsPortrait;
        const int rows = landscapeSheet ? imp.rowsLandscape : imp.rowsPortrait;
        const std::vector<int> cellPages = PagesOfSheet(imp, int(n), count);
        int shown = 0;
        for (int pageNo : cellPages) shown += pageNo != 0;
        // The largest page of the job gives the scale at which dots and marks are looked for.
        double pageMm[2];
        const auto first = Printable(*c.paper, false);
        pageMm[0] = first[0], pageMm[1] = first[1];
        const std::vector<Box> pieces = Pieces(s);
        const std::vector<FoundPage> found = FindPages(s, pieces, pageMm);
        ASSERT_EQ(int(found.size()), shown) << "pages found on the sheet";
        for (size_t cell = 0; cell < cellPages.size(); ++cell) {
            const int pageNo = cellPages[cell];
            if (!pageNo) continue;
            SCOPED_TRACE("page " + std::to_string(pageNo) + " in cell " + std::to_string(cell + 1));
            // The cells share the job's paper within its margins and move with the sheet's shifts. (A binding
            // margin may send the printer a paper longer by the margin; the cells stay those of the job's paper.)
            const int cx = int(cell) % columns, cy = int(cell) / columns;
            const double sheetW = (landscapeSheet ? printed.h : printed.w) * kPxPerMm;
            const double sheetH = (landscapeSheet ? printed.w : printed.h) * kPxPerMm;
            const double m = kMargin * kPxPerMm, cw = (sheetW - 2 * m) / columns, ch = (sheetH - 2 * m) / rows;
            const double dx = shift[0] * kPxPerMm, dy = shift[1] * kPxPerMm;
            const Box cellBox{int(std::floor(m + cx * cw + dx)), int(std::floor(m + cy * ch + dy)),
                              int(std::ceil(m + (cx + 1) * cw + dx)), int(std::ceil(m + (cy + 1) * ch + dy))};
            const FoundPage* p = nullptr;
            for (const FoundPage& f : found)
                if (Inside(f.frame, cellBox, 1)) p = &f;
            if (!p) {
                std::string seen;
                for (const FoundPage& f : found)
                    seen += " (" + std::to_string(f.frame.x0) + ", " + std::to_string(f.frame.y0) + ")-(" +
                            std::to_string(f.frame.x1) + ", " + std::to_string(f.frame.y1) + ")";
                FAIL() << "no page lies wholly inside the cell (" << cellBox.x0 << ", " << cellBox.y0 << ")-(" << cellBox.x1
                       << ", " << cellBox.y1 << "); pages found at" << seen;
            }
            EXPECT_TRUE(p->whole) << "the page's frame is cut";
            EXPECT_EQ(p->dots, pageNo) << "another page stands in this cell";
            const bool landscapePage = IsLandscape(c.pages, pageNo);
            const bool landscapeCell = cellBox.w() > cellBox.h();
            EXPECT_EQ(kCornerNames[p->mark], kCornerNames[ExpectedMark(landscapePage, landscapeCell)]) << "the corner mark";
            // The page keeps its shape (turned or not) and fills its cell as far as the cell allows.
            const auto [pw, ph] = Printable(*c.paper, landscapePage);
            const bool turned = landscapePage != landscapeCell;
            const double want = turned ? ph / pw : pw / ph, got = double(p->frame.w()) / p->frame.h();
            EXPECT_NEAR(got / want, 1.0, 0.03) << "the page's proportions";
            if (imp.layout == Layout::One && c.printedOn) {
                // Alone on a larger paper the page keeps its own size, from the sheet's top left.
                EXPECT_NEAR(p->frame.x0, m, 2) << "the page's left edge";
                EXPECT_NEAR(p->frame.y0, m, 2) << "the page's top edge";
                EXPECT_NEAR(p->frame.w(), pw * kPxPerMm, 3) << "the page's width";
                EXPECT_NEAR(p->frame.h(), ph * kPxPerMm, 3) << "the page's length";
                continue;
            }
            EXPECT_GE(std::max(double(p->frame.w()) / cellBox.w(), double(p->frame.h()) / cellBox.h()), 0.8)
                << "the page is far smaller than its cell";
            // Borders of neighbouring cells share their edges: the cell's own four edges are looked for.
            if (c.borders) {
                for (int side = 0; side < 4; ++side) EXPECT_GE(EdgeInk(s, cellBox, side, 2), 0.9) << "the cell's border, side " << side;
            }
        }
    }
}

class ImposedSheets : public testsupport::StateTest, public ::testing::WithParamInterface<const Imposition*> {};

// Every imposition with pages upright, on their side and alternating, on Letter, A4, A3 and A5.
TEST_P(ImposedSheets, EveryPageIsWholeUprightAndInItsCell) {
    for (const Paper* paper : {&kLetter, &kA4, &kA3, &kA5})
        for (Pages pages : {Pages::Portrait, Pages::Landscape, Pages::Alternating})
            CheckImposedSheets(state_.dir(), Case{GetParam(), pages, paper});
}

INSTANTIATE_TEST_SUITE_P(OneASide, ImposedSheets, ::testing::Values(&kOneUp));
INSTANTIATE_TEST_SUITE_P(TwoUp, ImposedSheets, ::testing::Values(&kTwoUp));
INSTANTIATE_TEST_SUITE_P(FourUp, ImposedSheets, ::testing::Values(&kFourUp));
INSTANTIATE_TEST_SUITE_P(SixUp, ImposedSheets, ::testing::Values(&kSixUp));
INSTANTIATE_TEST_SUITE_P(NineUp, ImposedSheets, ::testing::Values(&kNineUp));
INSTANTIATE_TEST_SUITE_P(SixteenUp, ImposedSheets, ::testing::Values(&kSixteenUp));
INSTANTIATE_TEST_SUITE_P(Booklet, ImposedSheets, ::testing::Values(&kBooklet));
INSTANTIATE_TEST_SUITE_P(Poster, ImposedSheets, ::testing::Values(&kPoster));

class ImposedSheetsWithShifts : public testsupport::StateTest {};

// The binding margin and the image shift move the pages without cutting them; the binding margin that shrinks
// the page keeps it whole; pages turned half way by the driver still read upright; the driver's cell borders
// frame each page.
TEST_F(ImposedSheetsWithShifts, PagesStayWholeInTheirCells) {
    const Case kCases[] = {
        // A left binding of upright pages is the long edge, the top of the two-up sheet: the sheet's cells move
        // down by the margin, which Letter has room for beside its pages.
        {&kTwoUp, Pages::Alternating, &kLetter, "--set oem.bBinding=1 --set oem.nBinding=0 --set oem.nBindingUp=10", false,
         "", {0, 10}, false, {0, 0}, {0, 10}},
        // The margin that shrinks the page still lengthens the paper across the bound edge.
        {&kTwoUp, Pages::Alternating, &kA4, "--set oem.bBinding=1 --set oem.nBinding=0 --set oem.nBindingUp=10 --set oem.nBindingMode=1",
         false, "", {0, 0}, false, {0, 0}, {0, 10}},
        {&kBooklet, Pages::Portrait, &kA4, "--set oem.bBinding=1 --set oem.nBinding=0 --set oem.nBindingUp=8 --set oem.nBindingMode=1",
         false, "", {0, 0}, false, {0, 0}, {0, 8}},
        {&kFourUp, Pages::Alternating, &kLetter,
         "--set oem.bImgShift=1 --set oem.ImgShiftFronSide.nX=50 --set oem.ImgShiftFronSide.nY=30 "
         "--set oem.ImgShiftFronSide.byHShift=1 --set oem.ImgShiftFronSide.byVShift=1", false, "", {5, 3}},
        {&kTwoUp, Pages::Portrait, &kA4, "--set oem.bRotate180=1", false, "rotatebydriver"},
        {&kBooklet, Pages::Alternating, &kLetter, "--set oem.bRotate180=1", false, "rotatebydriver"},
        {&kFourUp, Pages::Alternating, &kA4, "--set oem.bNupBorder_ui=1", true},
        {&kSixUp, Pages::Landscape, &kA3, "--set oem.bNupBorder_ui=1", true},
        {&kBooklet, Pages::Portrait, &kA5, "--set oem.bBookletBorder=1", true},
        {&kPoster, Pages::Portrait, &kA4, "--set oem.nPosterMarginLine=1", true},
    };
    for (const Case& c : kCases) CheckImposedSheets(state_.dir(), c);
}

// The edge of the sheet, as it is read, that a job's front sides are bound on.
enum class Bound { Left, Right, Top, Bottom };

class BoundSheets : public testsupport::StateTest, public ::testing::WithParamInterface<const Imposition*> {};

// A binding margin of 10 mm on each edge of the sheet, for upright pages and pages on their side: the printer
// is given a paper longer by the margin across the bound edge, the pages move off that edge when it is the
// sheet's left or top (the paper grows at its right and bottom), and every page stays whole with the margin on
// its bound side. The back of a sheet is bound on its front's edge seen from behind. (The binding values are
// those the settings keep for the imposition and the sides: a two-sided job takes its binding from the pair
// of its duplex direction.)
TEST_P(BoundSheets, PagesStayWholeWithTheMarginOnTheBoundEdge) {
    struct Row { const Imposition* imposition; Pages pages; const char* sides; int binding; Bound front; };
    const Row kRows[] = {
        {&kOneUp, Pages::Portrait, "--set duplex=2", 0, Bound::Left},
        {&kOneUp, Pages::Portrait, "--set duplex=2", 1, Bound::Right},
        {&kOneUp, Pages::Portrait, "--set duplex=3", 6, Bound::Top},
        {&kOneUp, Pages::Portrait, "--set duplex=3", 7, Bound::Bottom},
        {&kOneUp, Pages::Landscape, "--set duplex=3", 4, Bound::Left},
        {&kOneUp, Pages::Landscape, "--set duplex=3", 5, Bound::Right},
        {&kOneUp, Pages::Landscape, "--set duplex=2", 2, Bound::Top},
        {&kOneUp, Pages::Landscape, "--set duplex=2", 3, Bound::Bottom},
        // Two pages to a side turn the sheet: upright pages lie on a landscape sheet.
        {&kTwoUp, Pages::Portrait, "", 4, Bound::Left},
        {&kTwoUp, Pages::Portrait, "", 5, Bound::Right},
        {&kTwoUp, Pages::Portrait, "", 0, Bound::Top},
        {&kTwoUp, Pages::Portrait, "", 1, Bound::Bottom},
        {&kTwoUp, Pages::Landscape, "", 0, Bound::Left},
        {&kTwoUp, Pages::Landscape, "", 1, Bound::Right},
        {&kTwoUp, Pages::Landscape, "", 4, Bound::Top},
        {&kTwoUp, Pages::Landscape, "", 5, Bound::Bottom},
        {&kBooklet, Pages::Portrait, "", 5, Bound::Left},
        {&kBooklet, Pages::Portrait, "", 4, Bound::Right},
        {&kBooklet, Pages::Portrait, "", 0, Bound::Top},
        {&kBooklet, Pages::Portrait, "", 1, Bound::Bottom},
        {&kBooklet, Pages::Landscape, "", 0, Bound::Left},
        {&kBooklet, Pages::Landscape, "", 1, Bound::Right},
        {&kBooklet, Pages::Landscape, "", 5, Bound::Top},
        {&kBooklet, Pages::Landscape, "", 4, Bound::Bottom},
    };
    constexpr double kBindMm = 10;
    auto shiftOf = [&](Bound b, double (&out)[2]) {
        out[0] = b == Bound::Left ? kBindMm : 0;
        out[1] = b == Bound::Top ? kBindMm : 0;
    };
    for (const Row& row : kRows) {
        if (row.imposition != GetParam()) continue;
        const std::string settings = std::string(row.sides) + " --set oem.bBinding=1 --set oem.nBinding=" +
                                     std::to_string(row.binding) + " --set oem.nBindingUp=10 --set oem.nBindingDown=10";
        Case c{row.imposition, row.pages, &kLetter, settings.c_str()};
        c.twoSided = row.sides[0] || row.imposition->layout == Layout::Booklet;
        const Bound back = row.front == Bound::Left    ? Bound::Right
                           : row.front == Bound::Right ? Bound::Left
                           : row.front == Bound::Top   ? Bound::Bottom
                                                       : Bound::Top;
        shiftOf(row.front, c.shift);
        shiftOf(back, c.backShift);
        c.grow[row.front == Bound::Left || row.front == Bound::Right ? 0 : 1] = kBindMm;
        CheckImposedSheets(state_.dir(), c);
    }
}

INSTANTIATE_TEST_SUITE_P(OneASide, BoundSheets, ::testing::Values(&kOneUp));
INSTANTIATE_TEST_SUITE_P(TwoUp, BoundSheets, ::testing::Values(&kTwoUp));
INSTANTIATE_TEST_SUITE_P(Booklet, BoundSheets, ::testing::Values(&kBooklet));

class DoubleSizeOutput : public testsupport::StateTest {};

// "Double size" prints on the paper the document paper is the half of, as the preview shows it: an A4 page
// alone on A3 at its own size, and a booklet of A4 pages on A3 sheets, each page filling its half; a paper
// that is no other's half prints on itself.
TEST_F(DoubleSizeOutput, PagesPrintOnThePaperTheirsIsTheHalfOf) {
    const char* kDouble = "--set oem.nOutPaperSize=358";
    Case kCases[] = {
        {&kOneUp, Pages::Alternating, &kA4, kDouble},
        {&kBooklet, Pages::Portrait, &kA4, kDouble},
        {&kBooklet, Pages::Landscape, &kA5, kDouble},
        {&kOneUp, Pages::Portrait, &kA3, kDouble},
    };
    kCases[0].printedOn = kCases[1].printedOn = &kA3;
    kCases[2].printedOn = &kA4;
    for (const Case& c : kCases) CheckImposedSheets(state_.dir(), c);
}

class TurnedText : public testsupport::StateTest {};

// A page turned in its cell turns its text with it: a dash along a landscape page's top stands upright in
// the portrait-shaped cell of a two-up sheet, and lies flat on the upright page beside it.
TEST_F(TurnedText, TextTurnsWithItsPage) {
    const std::string dir = state_.dir(), doc = dir + "/dashes.txt", job = dir + "/dashes.prn";
    std::ofstream(doc) << "document \"Dashes\"\npaper A4\norientation portrait\n"
                          "page\nfont Arial 72\ntext 40 40 \"-\"\n"
                          "page\norientation landscape\nfont Arial 72\ntext 40 40 \"-\"\n";
    ASSERT_EQ(drvhost("install --name D --driver-dir '" VARNEL_DRIVER_DIR "' --port file:" + job).rc, 0);
    const auto print = drvhost("print D " + doc + " --set oem.nTTFont=1 --set oem.bNup=1 --set oem.nNup=1");
    ASSERT_EQ(print.rc, 0) << print.out;
    std::vector<uint8_t> bytes;
    std::string err;
    ASSERT_TRUE(pclxl::read_job_file(job, bytes, &err)) << err;
    std::vector<Sheet> sheets;
    pclxl::RenderOptions opt;
    opt.dpi = kDpi;
    opt.onPage = [&](const pclxl::Bitmap& page, int) { sheets.push_back(InkOf(page)); return true; };
    pclxl::RenderStats stats;
    ASSERT_TRUE(pclxl::render_job(bytes.data(), bytes.size(), opt, &stats, &err)) << err;
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_EQ(stats.textSkipped, 0) << "the dashes were not drawn";
    const std::vector<Box> dashes = Pieces(sheets[0]);
    ASSERT_EQ(dashes.size(), 2u);
    const Box& left = dashes[0].x0 < dashes[1].x0 ? dashes[0] : dashes[1];
    const Box& right = dashes[0].x0 < dashes[1].x0 ? dashes[1] : dashes[0];
    EXPECT_GT(left.w(), 2 * left.h()) << "the upright page's dash";
    EXPECT_GT(right.h(), 2 * right.w()) << "the turned page's dash";
}

}  // namespace
