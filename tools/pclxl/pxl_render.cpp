// Draws a checked PCL XL job: walks its operators with a graphics state of its own, builds paths
// in device pixels, and paints spans through the clip with the ternary raster operation.
#include "pxl_render.h"
#include "pxl_check.h"
#include "pxl_fonts.h"
#include "pxl_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace pclxl {

namespace {

// Checks a whole job, then replays its operators onto a page bitmap. render_job hands the report
// to Renderer::run, and op changes the state on top of gs_, extends path_ or paints. Path points
// pass through the matrix as they are added, so later matrix changes do not move them. Fills,
// strokes, glyphs and images meet in put, which applies clip, transparency and raster operation in
// that order. A limit or an undefined name ends the run through refuse, whose exception render_job
// turns into an error text.
struct RenderFault { std::string what; };
[[noreturn]] void refuse(const std::string& what) { throw RenderFault{what}; }

// Serves as the transparent colour, as the result of a tile lookup that cannot be computed, and as
// the 24-bit mask in rop3.
constexpr uint32_t kWhite = 0xFFFFFF;
// Bounds the recursion of op, since a stream may run other streams or itself.
constexpr int kMaxStreamDepth = 32;
constexpr size_t kMaxGsDepth = 1000;

// user -> device: (x a + y c + e, x b + y d + f)
struct Mat {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Pt apply(Pt p) const { return {p.x * a + p.y * c + e, p.x * b + p.y * d + f}; }
    // For directions and distances such as a glyph's advance: the translation is left out.
    Pt vec(Pt p) const { return {p.x * a + p.y * c, p.x * b + p.y * d}; }
    // The transform `s` applied in user space first, then this one.
    Mat pre(const Mat& s) const {
        // On a matrix that scales by 2, an origin of (10, 5) adds (20, 10), because the shift is
        // itself measured in the old user units. In the other order it would add only (10, 5).
        return {s.a * a + s.b * c, s.a * b + s.b * d, s.c * a + s.d * c, s.c * b + s.d * d,
                s.e * a + s.f * c + e, s.e * b + s.f * d + f};
    }
    double det() const { return a * d - b * c; }
    Mat inverse() const {
        const double k = det();
        // A matrix that flattens the plane has no inverse. The zero matrix returned instead sends
        // every point to (0, 0) without dividing by zero.
        if (k == 0 || !std::isfinite(k)) return Mat{0, 0, 0, 0, 0, 0};
        return {d / k, -b / k, -c / k, a / k, (c * f - d * e) / k, (b * e - a * f) / k};
    }
};

struct Raster {   // a decoded image or pattern tile
    unsigned w = 0, h = 0;
    std::vector<uint8_t> rgb;
    uint32_t px(unsigned x, unsigned y) const {
        // No bounds are checked here. Paint::at folds its indexes into the tile, and end_image
        // tests them before the call.
        const uint8_t* p = rgb.data() + (size_t(y) * w + x) * 3;
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

struct Pattern {
    Raster tile;
    double destW = 1, destH = 1;   // user units at definition
    int life = 0;                  // 0 temporary, 1 page, 2 session
};

// For a tiled paint the matrix and sizes are those at selection, so later changes to the page's
// units do not shift the tiling. The shared pointer keeps the tile alive even after its ID is
// dropped from patterns_.
struct Paint {
    enum Kind { None, Color, Tiled } kind = Color;
    uint32_t rgb = 0;
    std::shared_ptr<const Pattern> pat;
    Mat inv;                       // device -> user at selection
    Pt origin;
    double tileW = 1, tileH = 1;
    uint32_t at(int x, int y) const {
        if (kind != Tiled) return rgb;
        const Pt u = inv.apply({x + 0.5, y + 0.5});
        // The distance from the origin in tile pixels: with a tile 8 pixels wide spread over 100
        // units, an offset of 150 units gives 12, which folds to column 4.
        const double fx = (u.x - origin.x) * pat->tile.w / tileW, fy = (u.y - origin.y) * pat->tile.h / tileH;
        // Tested before the cast, since converting such a value to an integer is undefined. A
        // destination size of zero ends up here as well.
        if (!std::isfinite(fx) || !std::isfinite(fy) || std::fabs(fx) > 1e9 || std::fabs(fy) > 1e9) return kWhite;
        long long tx = (long long)std::floor(fx) % (long long)pat->tile.w, ty = (long long)std::floor(fy) % (long long)pat->tile.h;
        // The remainder takes the sign of its left side, so left of the origin -3 % 8 is -3 and
        // has to become 5.
        if (tx < 0) tx += pat->tile.w;
        if (ty < 0) ty += pat->tile.h;
        return pat->tile.px(unsigned(tx), unsigned(ty));
    }
};

// PushGS copies this whole struct. Clip mask, clip outline and tiles are shared pointers to
// constant data, so a push costs no second mask, and a change has to put a new object in place
// instead of editing the shared one.
struct Gs {
    Mat ctm;
    Paint brush, pen;
    double penWidth = 1;
    Cap cap = Cap::Butt;
    Join join = Join::Miter;
    double miter = 10;
    std::vector<double> dash;
    double dashOffset = 0;
    bool fillEvenOdd = false, clipEvenOdd = false;
    std::shared_ptr<const std::vector<uint8_t>> clip;   // null: the whole page
    std::shared_ptr<const Polys> clipOutline;            // when the clip is one shape
    // 252 is pattern OR source; with the zero source of vector objects that leaves the pattern
    // colour as it is.
    uint8_t rop = 252;
    bool srcTransparent = false, patTransparent = false;
    int colorSpace = 2;
    std::vector<uint8_t> palette;                         // RGB triples
    std::string font;                                     // SetFont
    double charSize = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0, angle = 0, bold = 0;
};

}  // namespace

// Bit i of rop says whether a pixel bit is set for one combination of inputs: 4 stands for
// pattern, 2 for source and 1 for destination. 0x5A has bits 1, 3, 4 and 6, which are the cases
// where pattern and destination differ, so white on white gives black.
uint32_t rop3(uint8_t rop, uint32_t t, uint32_t s, uint32_t d) {
    // The plain copies of pattern and source skip the loop; the general path would give the same
    // result.
    if (rop == 0xF0) return t;
    if (rop == 0xCC) return s;
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if ((rop >> i) & 1) r |= ((i & 4) ? t : ~t) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    // The complements also set the unused top byte, which would upset later comparisons with
    // kWhite.
    return r & kWhite;
}

namespace {

// Portrait sizes of MediaSize values in millimetres.
struct Media { int value; const char* name; double w, h; };
const Media kMedia[] = {
    {0, "LETTER", 215.9, 279.4}, {1, "LEGAL", 215.9, 355.6}, {2, "A4", 210, 297}, {3, "EXEC", 184.15, 266.7},
    {4, "LEDGER", 279.4, 431.8}, {5, "A3", 297, 420}, {6, "COM10", 104.775, 241.3}, {7, "MONARCH", 98.425, 190.5},
    {8, "C5", 162, 229}, {9, "DL", 110, 220}, {10, "JB4", 257, 364}, {11, "JB5", 182, 257}, {12, "B5ENV", 176, 250},
    {13, "B5", 182, 257}, {14, "JPOSTCARD", 100, 148}, {15, "JDOUBLEPOSTCARD", 200, 148}, {16, "A5", 148, 210},
    {17, "A6", 105, 148}, {18, "JB6", 128, 182}, {19, "JIS8K", 267, 390}, {20, "JIS16K", 195, 267}, {21, "JISEXEC", 216, 330},
    {96, "DEFAULT", 215.9, 279.4},
};

// A device coordinate as a pixel index within [lo, hi]; far, infinite or NaN values land on a bound.
int to_px(double v, int lo, int hi) { return v >= lo ? (v <= hi ? int(v) : hi) : lo; }

// Units of the given measure in one inch: millimetres for 1, tenths of a millimetre for 2, and
// inches otherwise.
double per_inch(int measure) { return measure == 1 ? 25.4 : measure == 2 ? 254 : 1; }

class Renderer {
public:
    Renderer(const RenderOptions& opt, RenderStats& st) : opt_(opt), st_(st) {}

    // The resolution comes from the options if set there, else from the job's PJL lines, else from
    // the session's units once BeginSession is reached.
    void run(const uint8_t* data, const Report& r) {
        dpi_ = opt_.dpi;
        for (const std::string& l : r.pjl) {
            std::string u;
            for (char ch : l) if (ch != ' ' && ch != '\t') u += char(std::toupper(static_cast<unsigned char>(ch)));
            // Blanks are gone and letters are upper case by now, so "@PJL SET RESOLUTION = 600"
            // matches too; the number starts after the 18 characters of the prefix. The first line
            // that yields a non-zero value wins.
            if (!dpi_ && u.rfind("@PJLSETRESOLUTION=", 0) == 0) dpi_ = std::atof(u.c_str() + 18);
        }
        ops(data, r.ops, 0);
    }

private:
    const RenderOptions& opt_;
    RenderStats& st_;
    double dpi_ = 0, unitsX_ = 600, unitsY_ = 600;   // device dots and session units per inch
    bool dataLE_ = true, inPage_ = false;
    Bitmap page_;
    Mat base_;
    std::vector<Gs> gs_;
    // Held in device pixels, while cur_ and start_ stay in user space and pass through whatever
    // matrix is current when they are next used.
    Polys path_;
    bool cursor_ = false;
    Pt cur_, start_;                                  // user space: current point, figure start
    std::map<int, std::shared_ptr<Pattern>> patterns_;
    std::map<std::string, std::string> streams_;
    std::string defining_;
    // The one raster being received, image or pattern tile alike. Matrix, cursor and palette are
    // copied when it begins, so the rows and the final placement do not depend on the state at the
    // end.
    struct Image {
        unsigned w = 0, h = 0, bits = 8, comps = 1;
        bool indexed = false;
        std::vector<uint8_t> palette;
        Mat ctm;
        Pt at;
        double destW = 0, destH = 0;
        int id = 0, life = 0;
        Raster ras;
        unsigned next = 0;
    } img_;

    // Bytes of clip masks and pattern tiles alive now; each is counted back when its last holder goes.
    std::shared_ptr<uint64_t> held_ = std::make_shared<uint64_t>(0);

    template <class T>
    std::shared_ptr<T> hold(T* p, uint64_t bytes) {
        // Ownership of p passes in with the call, so it is deleted here before the throw. On
        // success the bytes are added, and the deleter takes the same amount off again.
        if (*held_ + bytes > opt_.maxHeldBytes) {
            delete p;
            refuse("clips and patterns held at once exceed " + std::to_string(opt_.maxHeldBytes) + " bytes");
        }
        *held_ += bytes;
        // The deleter holds its own reference to the counter, so it stays valid whichever of the
        // renderer's members is destroyed first.
        return std::shared_ptr<T>(p, [counter = held_, bytes](T* q) { *counter -= bytes; delete q; });
    }

    Gs& gs() { return gs_.back(); }
    const Gs& gs() const { return gs_.back(); }

    // The offsets in the operators count from data, so the list and the buffer have to come from
    // the same check. A stream run from op comes back here with its own pair.
    void ops(const uint8_t* data, const std::vector<Operator>& list, int depth) {
        for (const Operator& o : list) op(data, o, depth);
    }

    // A missing attribute, or one with fewer than two numbers, gives (0, 0).
    Pt xy(const Operator& o, const char* name) const {
        const Attribute* a = o.find(name);
        return a && a->value.nums.size() >= 2 ? Pt{a->value.nums[0], a->value.nums[1]} : Pt{};
    }

    // ---- colours ---------------------------------------------------------------------------------

    uint32_t gray(double g) const { const uint32_t v = uint32_t(std::clamp(g, 0.0, 255.0)); return v << 16 | v << 8 | v; }

    // The first attribute found decides, in the order tested here; with none of them the paint is
    // solid black. The pen and the brush share this code and differ only in the name of their null
    // attribute.
    Paint source(const Operator& o, bool pen) {
        Paint p;
        const Gs& g = gs();
        if (o.find(pen ? "NullPen" : "NullBrush")) { p.kind = Paint::None; return p; }
        if (const Attribute* a = o.find("GrayLevel")) {
            const bool real = (a->value.tag & 7) == R32;
            // Real levels run from 0 to 1 and are scaled up: 0.5 gives 127.5, rounded to 128. An
            // integer level is an index when the state has a palette.
            const double v = a->value.nums[0] * (real ? 255 : 1);
            if (!real && !g.palette.empty()) p.rgb = palette_rgb(g.palette, unsigned(v));
            else p.rgb = gray(std::lround(v));
        } else if (const Attribute* c = o.find("RGBColor")) {
            const double k = (c->value.tag & 7) == R32 ? 255 : 1;
            uint32_t v = 0;
            for (int i = 0; i < 3; ++i) v = v << 8 | uint32_t(std::clamp(std::lround(c->value.nums[size_t(i)] * k), 0L, 255L));
            p.rgb = v;
        } else if (const Attribute* pa = o.find("PrimaryArray")) {
            const unsigned depth = unsigned(o.num("PrimaryDepth", 2));
            // Brings one-bit, four-bit and eight-bit components to 0-255; 15 * 17 is 255, so the
            // full four-bit value is full intensity.
            const double k = depth == 0 ? 255 : depth == 1 ? 17 : 1;
            const auto& n = pa->value.nums;
            if (n.size() >= 3) {
                uint32_t v = 0;
                for (int i = 0; i < 3; ++i) v = v << 8 | uint32_t(std::clamp(n[size_t(i)] * k, 0.0, 255.0));
                p.rgb = v;
            } else if (!n.empty()) {
                p.rgb = gray(n[0] * k);
            }
        } else if (const Attribute* id = o.find("PatternSelectID")) {
            auto it = patterns_.find(int(id->value.nums[0]));
            if (it == patterns_.end()) refuse("pattern " + std::to_string(int(id->value.nums[0])) + " is not defined");
            p.kind = Paint::Tiled;
            p.pat = it->second;
            // Taken now and not at painting time, so the tile stays fixed to the units in force at
            // this operator.
            p.inv = g.ctm.inverse();
            p.origin = xy(o, "PatternOrigin");
            p.tileW = it->second->destW;
            p.tileH = it->second->destH;
            if (o.find("NewDestinationSize")) { const Pt s = xy(o, "NewDestinationSize"); p.tileW = s.x; p.tileH = s.y; }
        }
        return p;
    }

    static uint32_t palette_rgb(const std::vector<uint8_t>& pal, unsigned i) {
        // An index past the palette's last whole triple gives black.
        if (size_t(i) * 3 + 2 >= pal.size()) return 0;
        return uint32_t(pal[i * 3]) << 16 | uint32_t(pal[i * 3 + 1]) << 8 | pal[i * 3 + 2];
    }

    // ---- painting --------------------------------------------------------------------------------

    void put(int x, int y, const Paint& p, uint8_t rop, uint32_t s, bool hasSource) {
        const Gs& g = gs();
        // The index holds for both buffers, as the clip mask has one byte per page pixel in the
        // same order. Neither is checked against the page here: callers have to pass coordinates
        // inside it.
        const size_t i = size_t(y) * page_.width + size_t(x);
        if (g.clip && !(*g.clip)[i]) return;
        // Only images have a source. Without the flag, a caller's filler value could be taken for
        // a colour to leave out.
        if (hasSource && g.srcTransparent && s == kWhite) return;
        // An image may be painted with a null brush; the operation then sees a black pattern.
        const uint32_t t = p.kind == Paint::None ? 0 : p.at(x, y);
        if (p.kind == Paint::Tiled && g.patTransparent && t == kWhite) return;
        uint8_t* d = page_.rgb.data() + i * 3;
        const uint32_t dv = uint32_t(d[0]) << 16 | uint32_t(d[1]) << 8 | d[2];
        const uint32_t r = rop3(rop, t, s, dv);
        d[0] = uint8_t(r >> 16);
        d[1] = uint8_t(r >> 8);
        d[2] = uint8_t(r);
    }

    // Vector objects have no source: their shape stands for a black source.
    void fill(const Polys& figs, bool evenOdd, const Paint& p, uint8_t rop) {
        // Vector objects with a null paint leave the page alone, whatever the raster operation
        // would do to the destination.
        if (p.kind == Paint::None) return;
        fill_spans(figs, evenOdd, int(page_.width), int(page_.height), [&](int y, int x0, int x1) {
            for (int x = x0; x < x1; ++x) put(x, y, p, rop, 0, false);
        });
    }

    void stroke(const Polys& figs) {
        const Gs& g = gs();
        if (g.pen.kind == Paint::None) return;
        // The square root of the area scale stands for both directions: scales of 2 and 8 give 4.
        // The pen therefore has one width all round, even under an uneven matrix.
        const double k = std::sqrt(std::fabs(g.ctm.det()));
        PenShape s;
        // A line thinner than a pixel could slip between pixel centres and vanish, so it is
        // widened to one.
        s.width = std::max(1.0, g.penWidth * k);
        s.cap = g.cap;
        s.join = g.join;
        s.miterLimit = g.miter;
        for (double d : g.dash) s.dashes.push_back(d * k);
        s.dashOffset = g.dashOffset * k;
        // Printers stroke with a few raster operations only; any other becomes a plain copy.
        static const uint8_t kStrokeRops[] = {0, 160, 170, 240, 250, 255};
        // The default 252 is not in the list and becomes 240, which gives the same colour because
        // the source is zero here.
        const uint8_t rop = std::find(std::begin(kStrokeRops), std::end(kStrokeRops), g.rop) != std::end(kStrokeRops) ? g.rop : 240;
        fill(stroke_outline(figs, s), false, g.pen, rop);
    }

    // The fill comes first, so that the inner half of the pen's line lies on top of it.
    void paint(const Polys& figs) {
        fill(figs, gs().fillEvenOdd, gs().brush, gs().rop);
        stroke(figs);
    }

    // ---- paths -----------------------------------------------------------------------------------

    Pt dev(Pt u) const { return gs_.empty() ? u : gs().ctm.apply(u); }

    void move_to(Pt u) {
        // Each move opens a figure of its own; the earlier ones stay in the path and are filled
        // together with it.
        path_.push_back(Figure{{dev(u)}, false});
        cur_ = start_ = u;
        cursor_ = true;
    }

    Figure& open_figure() {
        // After a figure is closed, the next segment begins a new one at the current point, which
        // closing set back to the figure's start. The reference returned holds only until path_
        // grows again.
        if (path_.empty() || path_.back().closed) path_.push_back(Figure{{dev(cur_)}, false});
        return path_.back();
    }

    void line_to(Pt u) { open_figure().pts.push_back(dev(u)); cur_ = u; }

    void curve_to(Pt c1, Pt c2, Pt e) {
        Figure& f = open_figure();
        // Flattened after the transform, so that the number of steps follows the size on the page
        // and not the size in user units.
        flatten_bezier(dev(cur_), dev(c1), dev(c2), dev(e), f.pts);
        cur_ = e;
    }

    std::vector<Pt> embedded_points(const uint8_t* data, const Operator& o) const {
        std::vector<Pt> pts;
        const unsigned n = unsigned(o.num("NumberOfPoints"));
        const int type = int(o.num("PointType"));
        // Types 0 and 1 are unsigned and signed bytes, 2 and 3 unsigned and signed 16-bit values
        // in the session's byte order.
        const size_t sz = type >= 2 ? 2 : 1;
        // Data too short for the count gives no points at all, not a partial list: five 16-bit
        // points need 20 bytes.
        if (!o.hasData || o.dataLength < size_t(n) * sz * 2) return pts;
        const uint8_t* p = data + o.dataOffset;
        auto rd = [&](size_t i) -> double {
            if (sz == 1) return type == 1 ? double(int8_t(p[i])) : double(p[i]);
            const uint16_t v = dataLE_ ? uint16_t(p[i] | p[i + 1] << 8) : uint16_t(p[i] << 8 | p[i + 1]);
            return type == 3 ? double(int16_t(v)) : double(v);
        };
        for (unsigned i = 0; i < n; ++i) pts.push_back({rd(size_t(i) * sz * 2), rd(size_t(i) * sz * 2 + sz)});
        return pts;
    }

    // Points of an arc of the ellipse inscribed in the box, from the ray through `from` to the
    // ray through `to`, counter-clockwise as seen on the page unless `clockwise`.
    std::vector<Pt> arc(Pt b0, Pt b1, Pt from, Pt to, bool clockwise, bool full) const {
        const double cx = (b0.x + b1.x) / 2, cy = (b0.y + b1.y) / 2;
        const double rx = std::fabs(b1.x - b0.x) / 2, ry = std::fabs(b1.y - b0.y) / 2;
        // Turns a ray's direction into the ellipse's own parameter. With rx = 2 and ry = 1, the
        // diagonal ray (1, 1) gives atan2(2, 1), about 63.4 degrees, and the point (0.894, 0.894)
        // does lie on that ray; the plain angle of 45 degrees would miss it.
        auto param = [&](Pt p) { return std::atan2(rx * (p.y - cy), ry * (p.x - cx)); };
        // For a full ellipse both angles are 0. The sweep is then raised to a whole turn below, as
        // it also is when start and end lie on the same ray.
        double t0 = full ? 0 : param(from), t1 = full ? 0 : param(to);
        // On a page whose y runs down, counter-clockwise is the direction of falling angles.
        double sweep = clockwise ? t1 - t0 : t0 - t1;
        while (sweep <= 1e-12) sweep += 2 * M_PI;
        while (sweep > 2 * M_PI + 1e-12) sweep -= 2 * M_PI;
        const double k = std::sqrt(std::fabs(gs().ctm.det()));
        // Aims at chords of about four device pixels: a full circle with a radius of 100 pixels
        // gets 157. to_px also keeps a far or NaN result between 8 and 1024.
        const int n = to_px(sweep * std::max(rx, ry) * k / 4, 8, 1024);
        std::vector<Pt> pts;
        for (int i = 0; i <= n; ++i) {
            const double t = t0 + (clockwise ? 1 : -1) * sweep * i / n;
            pts.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
        }
        return pts;
    }

    Polys shape(const Operator& o) const {
        const Attribute* bb = o.find("BoundingBox");
        // Relies on a BoundingBox with four numbers being present; nothing is tested here.
        const Pt b0{bb->value.nums[0], bb->value.nums[1]}, b1{bb->value.nums[2], bb->value.nums[3]};
        Figure f;
        f.closed = true;
        auto add = [&](const std::vector<Pt>& u) { for (const Pt& p : u) f.pts.push_back(dev(p)); };
        switch (o.row->tag) {
        case 0xA0: case 0xA1: case 0x68: add({b0, {b1.x, b0.y}, b1, {b0.x, b1.y}}); break;
        case 0x98: case 0x99: add(arc(b0, b1, {}, {}, false, true)); break;
        case 0xA2: case 0xA3: {
            const Pt e = xy(o, "EllipseDimension");
            const double x0 = std::min(b0.x, b1.x), x1 = std::max(b0.x, b1.x), y0 = std::min(b0.y, b1.y), y1 = std::max(b0.y, b1.y);
            // The dimensions are whole diameters, halved where the points are made. Limiting them
            // to the box keeps opposite corners from crossing: at most, the shape becomes an
            // ellipse.
            const double ex = std::min(e.x, x1 - x0), ey = std::min(e.y, y1 - y0);
            // Each corner is a quarter of the corner ellipse, clockwise round the box.
            const Pt corners[4][2] = {{{x1 - ex, y0}, {x1, y0 + ey}}, {{x1 - ex, y1 - ey}, {x1, y1}},
                                      {{x0, y1 - ey}, {x0 + ex, y1}}, {{x0, y0}, {x0 + ex, y0 + ey}}};
            // With y running down, -90 degrees is the top. The quarters run top right, bottom
            // right, bottom left, top left, nine points each, and the straight sides arise between
            // one quarter's last point and the next one's first.
            const double starts[4] = {-M_PI / 2, 0, M_PI / 2, M_PI};
            for (int c = 0; c < 4; ++c) {
                const double cx = (corners[c][0].x + corners[c][1].x) / 2, cy = (corners[c][0].y + corners[c][1].y) / 2;
                for (int i = 0; i <= 8; ++i) {
                    const double t = starts[c] + M_PI / 2 * i / 8;
                    f.pts.push_back(dev({cx + ex / 2 * std::cos(t), cy + ey / 2 * std::sin(t)}));
                }
            }
            break;
        }
        default: {   // ArcPath, Chord, ChordPath, Pie, PiePath
            // Only the arc path takes a direction from the operator; chords and pies run
            // counter-clockwise.
            const bool cw = o.row->tag == 0x91 && o.num("ArcDirection", 1) == 0;
            const std::vector<Pt> a = arc(b0, b1, xy(o, "StartPoint"), xy(o, "EndPoint"), cw, false);
            add(a);
            // The centre as a last point turns a chord into a pie, because closing the figure then
            // draws both radii.
            if (o.row->tag == 0x9E || o.row->tag == 0x9F) f.pts.push_back(dev({(b0.x + b1.x) / 2, (b0.y + b1.y) / 2}));
            f.closed = o.row->tag != 0x91;
            break;
        }
        }
        return Polys{f};
    }

    // Runs of ScanLineRel, each one user unit high, painted with the brush.
    void scan_lines(const uint8_t* data, const Operator& o) {
        if (!o.hasData) return;
        const uint8_t* d = data + o.dataOffset;
        const size_t len = o.dataLength;
        size_t i = 1;   // past the coordinate type, which the checker held to eSInt16
        auto rd16 = [&](size_t at) { return dataLE_ ? unsigned(d[at] | d[at + 1] << 8) : unsigned(d[at] << 8 | d[at + 1]); };
        Polys runs;
        const unsigned lines = unsigned(o.num("NumberOfScanLines", 1));
        // A line's head takes seven bytes: x, y, the number of pairs and their type. Data that
        // ends early ends the loop, and the runs read so far are still painted.
        for (unsigned l = 0; l < lines && len - i >= 7; ++l) {
            double x = int16_t(rd16(i));
            const double y = int16_t(rd16(i + 2));
            const unsigned pairs = rd16(i + 4);
            const bool wide = d[i + 6] == 2;
            i += 7;
            for (unsigned k = 0; k < pairs && len - i >= (wide ? 4u : 2u); ++k) {
                const double u = wide ? rd16(i) : d[i], v = wide ? rd16(i + 2) : d[i + 1];
                i += wide ? 4 : 2;
                // A pair is a gap and a length, counted from the end of the run before it: from x
                // = 10, the pair 5 20 covers 15 to 35, and the next gap starts at 35.
                const double x0 = x + u, x1 = x + u + v;
                runs.push_back(Figure{{dev({x0, y}), dev({x1, y}), dev({x1, y + 1}), dev({x0, y + 1})}, true});
                x = x1;
            }
        }
        // All runs go into one fill, so overlapping runs touch a pixel once; with an operation
        // that inverts, painting twice would undo itself.
        fill(runs, false, gs().brush, gs().rop);
    }

    // ---- clips -----------------------------------------------------------------------------------

    void set_clip(const Polys& figs, bool evenOdd, bool exterior, bool intersect) {
        Gs& g = gs();
        const size_t n = size_t(page_.width) * page_.height;
        // The old mask is still held at this point, because it may be needed for the intersection,
        // so replacing a clip briefly counts both.
        auto m = hold(new std::vector<uint8_t>(), n);
        // An exterior clip starts with every pixel open and closes the inside; an interior one
        // does the opposite.
        m->assign(n, exterior ? 1 : 0);
        fill_spans(figs, evenOdd, int(page_.width), int(page_.height), [&](int y, int x0, int x1) {
            std::memset(m->data() + size_t(y) * page_.width + size_t(x0), exterior ? 0 : 1, size_t(x1 - x0));
        });
        // No mask means the whole page is open, and intersecting with that changes nothing.
        if (intersect && g.clip)
            for (size_t i = 0; i < m->size(); ++i) (*m)[i] &= (*g.clip)[i];
        // The outline is kept just for a plain interior clip. For the others no single shape
        // describes the open area, and operator 0x80 falls back to the page rectangle.
        g.clipOutline = !intersect && !exterior ? std::make_shared<const Polys>(figs) : nullptr;
        // A new mask is put in place and the old one left untouched, as states further down the
        // stack may share it.
        g.clip = std::move(m);
        g.clipEvenOdd = evenOdd;
    }

    // ---- images and patterns ---------------------------------------------------------------------

    void begin_raster(const Operator& o) {
        Image& im = img_;
        im = Image{};
        im.w = unsigned(o.num("SourceWidth"));
        im.h = unsigned(o.num("SourceHeight"));
        // Multiplied in 64 bits and tested before any memory is taken for the pixels.
        if (uint64_t(im.w) * im.h > opt_.maxImagePixels)
            refuse(std::to_string(im.w) + " x " + std::to_string(im.h) + " pixels is beyond the image limit");
        static const unsigned kBits[] = {1, 4, 8};
        im.bits = kBits[std::min(2u, unsigned(o.num("ColorDepth")))];
        im.indexed = o.num("ColorMapping") == 1;
        // An indexed pixel is one sample, whatever the colour space of the palette behind it.
        im.comps = im.indexed || gs().colorSpace == 1 ? 1 : 3;
        im.palette = gs().palette;
        im.ctm = gs().ctm;
        im.at = cur_;
        const Pt ds = xy(o, "DestinationSize");
        im.destW = ds.x;
        im.destH = ds.y;
        im.id = int(o.num("PatternDefineID"));
        im.life = int(o.num("PatternPersistence"));
        im.ras.w = im.w;
        im.ras.h = im.h;
        // Starts white, so rows that no block delivers stay white.
        im.ras.rgb.assign(size_t(im.w) * im.h * 3, 255);
    }

    // Spreads a sample over 0-255: a one-bit 1 becomes 255, a four-bit 15 becomes 15 * 17 = 255.
    uint8_t level(unsigned v) const { return uint8_t(img_.bits == 1 ? v * 255 : img_.bits == 4 ? v * 17 : v); }

    void put_row(unsigned y, const uint8_t* row, size_t rowBytes) {
        Image& im = img_;
        // Blocks may carry more rows than the image announced; the surplus is dropped here.
        if (y >= im.h) return;
        uint8_t* out = im.ras.rgb.data() + size_t(y) * im.w * 3;
        auto sample = [&](size_t k) -> unsigned {   // k-th value of the row
            // Samples are packed from the high bit down. With four bits, sample 5 starts at bit
            // 20, which is the low half of byte 2. A sample past the row's end reads as 0.
            const size_t bit = k * im.bits;
            if (bit / 8 >= rowBytes) return 0;
            const uint8_t b = row[bit / 8];
            return im.bits == 8 ? b : im.bits == 4 ? (b >> (4 - bit % 8)) & 15 : (b >> (7 - bit % 8)) & 1;
        };
        for (unsigned x = 0; x < im.w; ++x) {
            if (im.indexed) {
                const uint32_t c = palette_rgb(im.palette, sample(x));
                out[3 * x] = uint8_t(c >> 16); out[3 * x + 1] = uint8_t(c >> 8); out[3 * x + 2] = uint8_t(c);
            } else if (im.comps == 1) {
                out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = level(sample(x));
            } else {
                for (unsigned c = 0; c < 3; ++c) out[3 * x + c] = level(sample(size_t(x) * 3 + c));
            }
        }
    }

    void read_raster(const Operator& o) {
        Image& im = img_;
        const unsigned rows = unsigned(o.num("BlockHeight"));
        if (rows) {
            // Whole bytes per row, rounded up: ten one-bit pixels take 2 bytes. The rows used here
            // are those in the operator's report, already decoded.
            const size_t rowBytes = (size_t(im.w) * im.bits * im.comps + 7) / 8;
            if (o.rows.size() < rowBytes * rows) refuse("image block of " + std::to_string(rows) + " rows has no decoded rows (too large, or JPEG of indexed pixels)");
            for (unsigned y = 0; y < rows; ++y) put_row(im.next + y, o.rows.data() + size_t(y) * rowBytes, rowBytes);
        }
        // Blocks follow one another down the image, so each one starts where the last ended.
        im.next += rows;
    }

    void end_image() {
        Image& im = img_;
        ++st_.images;
        // The callback gets its own copy of the pixels and a number counting from 1. Returning
        // false ends the job before this image is painted.
        if (opt_.onImage && !opt_.onImage(Bitmap{im.w, im.h, im.ras.rgb}, st_.images)) refuse("stopped");
        // Every device pixel whose centre falls in the destination takes the source pixel under it.
        const Pt corners[4] = {im.ctm.apply(im.at), im.ctm.apply({im.at.x + im.destW, im.at.y}),
                               im.ctm.apply({im.at.x, im.at.y + im.destH}), im.ctm.apply({im.at.x + im.destW, im.at.y + im.destH})};
        double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
        // A turned image is no upright rectangle, so the box round all four corners is scanned and
        // pixels outside the image are passed over one by one.
        for (const Pt& c : corners) { x0 = std::min(x0, c.x); y0 = std::min(y0, c.y); x1 = std::max(x1, c.x); y1 = std::max(y1, c.y); }
        const int W = int(page_.width), H = int(page_.height);
        const int px0 = to_px(std::floor(x0), 0, W), py0 = to_px(std::floor(y0), 0, H);
        const int px1 = to_px(std::ceil(x1), 0, W), py1 = to_px(std::ceil(y1), 0, H);
        const Mat inv = im.ctm.inverse();
        const Gs& g = gs();
        for (int y = py0; y < py1; ++y)
            for (int x = px0; x < px1; ++x) {
                const Pt u = inv.apply({x + 0.5, y + 0.5});
                // From user space to source pixels: 10 pixels over 50 units put an offset of 12
                // units at 2.4, which is column 2.
                const double fx = (u.x - im.at.x) * im.w / im.destW, fy = (u.y - im.at.y) * im.h / im.destH;
                // Phrased positively so that NaN fails too, as 0 / 0 gives for an empty
                // destination. What passes is inside the raster, as px requires.
                if (!(fx >= 0 && fy >= 0 && fx < im.w && fy < im.h)) continue;
                put(x, y, g.brush, g.rop, im.ras.px(unsigned(fx), unsigned(fy)), true);
            }
    }

    void end_pattern() {
        patterns_.erase(img_.id);   // its bytes are free again before the new tile is counted
        auto p = hold(new Pattern(), img_.ras.rgb.size());
        p->tile = std::move(img_.ras);
        p->destW = img_.destW;
        p->destH = img_.destH;
        p->life = img_.life;
        patterns_[img_.id] = std::move(p);
    }

    // Removes the patterns whose life is below the bound: PopGS passes 1 and drops temporary ones,
    // the end of a page passes 2 and drops page patterns too.
    void drop_patterns(int below) {
        for (auto it = patterns_.begin(); it != patterns_.end();) it = it->second->life < below ? patterns_.erase(it) : std::next(it);
    }

    // ---- pages -----------------------------------------------------------------------------------

    void begin_page(const Operator& o) {
        // US Letter applies when the operator names no size, or one that the table does not hold.
        double wmm = 215.9, hmm = 279.4;
        if (const Attribute* ms = o.find("MediaSize")) {
            for (const Media& m : kMedia) {
                bool hit;
                // The size comes either as a name, compared in upper case, or as a number.
                if ((ms->value.tag & 0xF8) == Array) {
                    std::string up;
                    for (char ch : ms->value.bytes) up += char(std::toupper(static_cast<unsigned char>(ch)));
                    hit = up == m.name;
                } else {
                    hit = ms->value.nums[0] == m.value;
                }
                if (hit) { wmm = m.w; hmm = m.h; break; }
            }
        } else if (o.find("CustomMediaSize")) {
            const Pt s = xy(o, "CustomMediaSize");
            // Millimetres per unit: 25.4 for inches, 1 for millimetres and 0.1 for tenths.
            const double k = 25.4 / per_inch(int(o.num("CustomMediaSizeUnits")));
            wmm = s.x * k;
            hmm = s.y * k;
        }
        const int orient = int(o.num("Orientation"));
        // The page is drawn as it reads: a landscape page lies on its long side.
        if (orient == 1 || orient == 3) std::swap(wmm, hmm);
        // Whole device pixels, as the driver counts its page: a part pixel at the edge is not printed.
        const double w = std::floor(wmm / 25.4 * dpi_ + 1e-6), h = std::floor(hmm / 25.4 * dpi_ + 1e-6);
        // The negated test refuses NaN as well. The bounds hold before the casts below, which
        // would be undefined for larger values.
        if (!(w >= 1 && h >= 1) || w > 1e6 || h > 1e6 || w * h > double(opt_.maxPagePixels))
            refuse("page of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is beyond the page limit");
        page_.width = unsigned(w);
        page_.height = unsigned(h);
        page_.rgb.assign(size_t(w) * size_t(h) * 3, 255);
        // Session units to dots: 600 units per inch on a 300 dpi page scale by 0.5.
        base_ = Mat{dpi_ / unitsX_, 0, 0, dpi_ / unitsY_, 0, 0};
        // A page starts with one default state and an empty path; nothing of the previous page's
        // stack carries over.
        gs_.assign(1, Gs{});
        gs().ctm = base_;
        path_.clear();
        cursor_ = false;
        inPage_ = true;
    }

    void end_page() {
        ++st_.pages;
        inPage_ = false;
        // An empty stack also makes op ignore page operators until the next page begins. The
        // bitmap itself stays in place for the callback below.
        gs_.clear();
        drop_patterns(2);
        if (opt_.onPage && !opt_.onPage(page_, st_.pages)) refuse("stopped");
    }

    // ---- text ------------------------------------------------------------------------------------

    std::map<std::string, DownloadedFont> fonts_;
    std::map<std::string, std::unique_ptr<GlyphSource>> sources_;   // rebuilt on demand, dropped on change
    std::string headerOf_, charsOf_;

    void font_op(const uint8_t* data, const Operator& o) {
        const std::string n = o.row->name;
        const auto name = [&] { const Attribute* a = o.find("FontName"); return a ? a->value.bytes : std::string(); };
        const std::string bytes = o.hasData ? std::string(reinterpret_cast<const char*>(data + o.dataOffset), o.dataLength)
                                            : std::string();
        // The name is remembered because the header blocks that follow are added to headerOf_. A
        // second download under the same name starts from an empty font, and its old glyph source
        // goes.
        if (n == "BeginFontHeader") { headerOf_ = name(); fonts_[headerOf_] = DownloadedFont{}; sources_.erase(headerOf_); }
        else if (n == "ReadFontHeader") { fonts_[headerOf_].header += bytes; }
        else if (n == "BeginChar") { charsOf_ = name(); }
        else if (n == "ReadChar") {
            auto it = fonts_.find(charsOf_);
            if (it == fonts_.end()) return;
            const unsigned code = unsigned(o.num("CharCode"));
            // Code 0xFFFF covers two things. With a non-zero glyph ID the block is a component
            // that others refer to; with ID 0 it is kept as a character, which text falls back to
            // for codes the font lacks.
            if (code == 0xFFFF && bytes.size() >= 10 && uint8_t(bytes[1]) == 1 &&
                (uint8_t(bytes[8]) || uint8_t(bytes[9])))
                it->second.parts.emplace_back(code, bytes);   // a component under its own glyph ID
            else
                it->second.chars[code].data = bytes;
            // The source was built from the earlier glyphs, so it is dropped and built again when
            // text next needs it.
            sources_.erase(charsOf_);
        } else if (n == "RemoveFont") {
            const std::string f = name();
            // The callback sees the font before it is erased; fonts never removed by the job are
            // reported at the end of the session.
            if (opt_.onFont && fonts_.count(f) && fonts_[f].truetype()) opt_.onFont(f, fonts_[f]);
            fonts_.erase(f);
            sources_.erase(f);
        }
    }

    void end_session_fonts() {
        if (opt_.onFont)
            for (const auto& [n, f] : fonts_)
                if (f.truetype()) opt_.onFont(n, f);
        fonts_.clear();
        sources_.clear();
    }

    void paint_glyph(int x0, int y0, const GlyphImage& gi) {
        const Gs& g = gs();
        for (int y = 0; y < gi.height; ++y) {
            const long py = long(y0) + gi.top + y;
            // put does not check its coordinates, so the parts of a glyph that hang over the
            // page's edge are cut off here.
            if (py < 0 || py >= long(page_.height)) continue;
            for (int x = 0; x < gi.width; ++x) {
                const long px = long(x0) + gi.left + x;
                if (px < 0 || px >= long(page_.width) || !gi.bits[size_t(y) * size_t(gi.width) + size_t(x)]) continue;
                put(int(px), int(py), g.brush, g.rop, 0, false);
            }
        }
    }

    // Text: each character of the current font at the cursor, the cursor moved by the spacing given, else by
    // the glyph's own advance.
    void text(const Operator& o) {
        // Text along a path (0xA9) and text outside a page are not drawn, just counted in the
        // statistics.
        if (o.row->tag != 0xA8 || !inPage_ || gs_.empty()) { ++st_.textSkipped; return; }
        const Gs& g = gs();
        auto fit = fonts_.find(g.font);
        const Attribute* td = o.find("TextData");
        if (fit == fonts_.end() || !td) { ++st_.textSkipped; return; }
        const DownloadedFont& font = fit->second;
        const Attribute* xsp = o.find("XSpacingData");
        const Attribute* ysp = o.find("YSpacingData");
        const double k = std::sqrt(std::fabs(g.ctm.det()));
        // The em in device pixels: a character size of 50 units at a scale of 2 is drawn at 100
        // pixels.
        const double em = g.charSize * k;
        GlyphSource* src = nullptr;
        if (font.truetype()) {
            auto& s = sources_[g.font];
            // Built at the first use and kept for later text. If building fails, s stays null, the
            // font's characters are not drawn, and the next text operator tries again.
            if (!s) {
                std::string err;
                const std::string file = rebuild_truetype(font, &err);
                if (!file.empty()) s = GlyphSource::open(file, &err);
            }
            src = s.get();
        }
        const double a = g.angle * 3.14159265358979323846 / 180.0;
        const double c = std::cos(a), sn = std::sin(a);
        // Rotation after shear after scale, in the font's y-up space.
        const double h[4] = {g.scaleX, g.shearX * g.scaleY, g.shearY * g.scaleX, g.scaleY};
        const double f[4] = {c * h[0] - sn * h[2], c * h[1] - sn * h[3], sn * h[0] + c * h[2], sn * h[1] + c * h[3]};
        // Then the page's own turn: the user space's linear part, its scale taken out (the em carries it) and
        // seen y up as the font is, so that a page turned in its cell turns its text with it.
        const double u[4] = {k > 0 ? g.ctm.a / k : 1, k > 0 ? -g.ctm.c / k : 0, k > 0 ? -g.ctm.b / k : 0,
                             k > 0 ? g.ctm.d / k : 1};
        // The product of u and f: a point of the glyph goes through the character's own transform
        // first and the page's turn second.
        const double m[4] = {u[0] * f[0] + u[1] * f[2], u[0] * f[1] + u[1] * f[3], u[2] * f[0] + u[3] * f[2],
                             u[2] * f[1] + u[3] * f[3]};
        const Mat toUser = g.ctm.inverse();
        for (size_t i = 0; i < td->value.nums.size(); ++i) {
            const unsigned code = unsigned(td->value.nums[i]);
            const Pt p = dev(cur_);
            GlyphImage gi;
            bool drawn = false;
            auto ch = font.chars.find(code);
            // A code the font does not hold takes the block stored under 0xFFFF, if there is one.
            if (ch == font.chars.end()) ch = font.chars.find(0xFFFF);
            if (ch != font.chars.end()) {
                const std::string& d = ch->second.data;
                if (src && d.size() >= 10 && uint8_t(d[1]) == 1) {
                    // The glyph ID sits in bytes 8 and 9, the same place glyph_of reads it from
                    // when the font is rebuilt.
                    drawn = src->render(unsigned(uint8_t(d[8]) << 8 | uint8_t(d[9])), em, m, g.bold, &gi);
                } else if (font.bitmap() && d.size() >= 10 && uint8_t(d[1]) == 0) {
                    const auto be = [&](size_t at) { return int(int16_t(uint16_t(uint8_t(d[at]) << 8 | uint8_t(d[at + 1])))); };
                    // Four big-endian 16-bit values: left, top, width and height. Top counts
                    // upwards and is negated for y-down rows.
                    gi.left = be(2), gi.top = -be(4);
                    // be yields signed numbers; the mask brings sizes back to 0-65535.
                    gi.width = be(6) & 0xFFFF, gi.height = be(8) & 0xFFFF;
                    const size_t row = (size_t(gi.width) + 7) / 8;
                    // Tested before any memory is taken, so a block shorter than its stated size
                    // draws nothing. A width of 20 needs 3 bytes per row.
                    if (row * size_t(gi.height) <= d.size() - 10) {
                        gi.bits.assign(size_t(gi.width) * size_t(gi.height), 0);
                        for (int y = 0; y < gi.height; ++y)
                            for (int x = 0; x < gi.width; ++x)
                                gi.bits[size_t(y) * size_t(gi.width) + size_t(x)] =
                                    (uint8_t(d[10 + size_t(y) * row + size_t(x) / 8]) >> (7 - x % 8)) & 1;
                        drawn = true;
                    }
                }
            }
            // Rounds to the nearest pixel on both sides of zero; a plain cast would pull negative
            // positions towards the page.
            if (drawn) paint_glyph(int(std::floor(p.x + 0.5)), int(std::floor(p.y + 0.5)), gi);
            // Either list is enough to replace the glyph's own advance for this character; the
            // axis without a value does not move.
            const bool spaced = (xsp && i < xsp->value.nums.size()) || (ysp && i < ysp->value.nums.size());
            if (spaced) {
                cur_.x += xsp && i < xsp->value.nums.size() ? xsp->value.nums[i] : 0;
                cur_.y += ysp && i < ysp->value.nums.size() ? ysp->value.nums[i] : 0;
            } else if (drawn && k > 0) {
                // The advance is measured on the device; the pen moves in user space.
                const Pt adv = toUser.vec({gi.advX, gi.advY});
                cur_.x += adv.x;
                cur_.y += adv.y;
            }
        }
    }

    // ---- operators -------------------------------------------------------------------------------

    void op(const uint8_t* data, const Operator& o, int depth) {
        // The operators in this first switch return from it and also work outside a page. Those in
        // the second need a page and a graphics state.
        const uint8_t t = o.row->tag;
        switch (t) {
        case 0x41: {   // BeginSession
            const Pt u = xy(o, "UnitsPerMeasure");
            const double k = per_inch(int(o.num("Measure")));
            unitsX_ = u.x * k;
            unitsY_ = u.y * k;
            // With uneven units the coarser direction sets the resolution, and the page matrix
            // scales each axis by its own units.
            if (!dpi_) dpi_ = std::min(unitsX_, unitsY_);
            if (!(dpi_ >= 1 && dpi_ <= 4800)) refuse("resolution of " + std::to_string(dpi_) + " dpi is beyond 1-4800");
            patterns_.clear();
            streams_.clear();
            st_.dpi = dpi_;
            return;
        }
        case 0x42: patterns_.clear(); streams_.clear(); end_session_fonts(); return;
        case 0x48: dataLE_ = o.num("DataOrg") == 1; return;
        case 0x43: begin_page(o); return;
        case 0x44: end_page(); return;
        // Defining a name again starts it empty. The name is kept because the data blocks that
        // follow are appended to defining_.
        case 0x5B: defining_ = o.find("StreamName")->value.bytes; streams_[defining_].clear(); return;
        case 0x5C: streams_[defining_].append(reinterpret_cast<const char*>(data + o.dataOffset), o.dataLength); return;
        case 0x5F: streams_.erase(o.find("StreamName")->value.bytes); return;
        case 0x5E: {
            if (depth >= kMaxStreamDepth) refuse("streams nested deeper than " + std::to_string(kMaxStreamDepth));
            auto it = streams_.find(o.find("StreamName")->value.bytes);
            if (it == streams_.end()) refuse("stream is not defined");
            const std::string body = it->second;   // the stream may remove itself while it runs
            // A stream is checked when it runs, not when it is defined, because what it may
            // contain depends on whether a page is open.
            const Report r = check_stream(reinterpret_cast<const uint8_t*>(body.data()), body.size(), inPage_);
            if (!r.ok) refuse("stream \"" + it->first + "\": " + r.error.name + ": " + r.error.detail);
            // Operators of the stream point into body, which stays alive until this nested run
            // returns.
            ops(reinterpret_cast<const uint8_t*>(body.data()), r.ops, depth + 1);
            return;
        }
        case 0xA8: case 0xA9: text(o); return;
        case 0x4F: case 0x50: case 0x51: case 0x52: case 0x53: case 0x54: case 0x55: font_op(data, o); return;
        default: break;
        }
        if (!inPage_ || gs_.empty()) return;
        Gs& g = gs();
        switch (t) {
        case 0x57: { const Mat m = g.ctm; g = Gs{}; g.ctm = m; break; }   // SetDefaultGS keeps the page's units
        case 0x61:
            if (gs_.size() >= kMaxGsDepth) refuse("PushGS nested deeper than " + std::to_string(kMaxGsDepth) + " (MaxGSLevelsExceeded)");
            // The push may move the states and leave g dangling, so nothing may use g after this
            // line.
            gs_.push_back(g);
            break;
        // The page's first state stays, however many pops arrive, so the operators below still
        // find one.
        case 0x60: if (gs_.size() > 1) gs_.pop_back(); drop_patterns(1); break;
        case 0x6F:
            if (const Attribute* f = o.find("FontName")) g.font = f->value.bytes;
            g.charSize = o.num("CharSize");
            break;
        case 0x64: g.angle = o.num("CharAngle"); break;
        case 0x65: { const Pt v = xy(o, "CharScale"); g.scaleX = v.x; g.scaleY = v.y; break; }
        case 0x66: { const Pt v = xy(o, "CharShear"); g.shearX = v.x; g.shearY = v.y; break; }
        case 0x7D: g.bold = o.num("CharBoldValue"); break;
        case 0x6A:
            g.colorSpace = int(o.num("ColorSpace", 2));
            g.palette.clear();
            if (const Attribute* pd = o.find("PaletteData")) {
                const std::string& b = pd->value.bytes;
                for (size_t i = 0; i < b.size(); ++i) {
                    const uint8_t v = uint8_t(b[i]);
                    // Grey entries are stored three times over, so palette_rgb reads both kinds as
                    // triples: two grey bytes become six.
                    if (g.colorSpace == 1) g.palette.insert(g.palette.end(), 3, v);
                    else g.palette.push_back(v);
                }
            }
            break;
        case 0x63: g.brush = source(o, false); break;
        case 0x79: g.pen = source(o, true); break;
        case 0x7A: g.penWidth = o.num("PenWidth"); break;
        // The number becomes the enumerator directly, so the order in Cap, and in Join below, is
        // part of the format.
        case 0x71: g.cap = Cap(std::min(3, int(o.num("LineCapStyle")))); break;
        case 0x72: g.join = Join(std::min(3, int(o.num("LineJoinStyle")))); break;
        case 0x73: g.miter = o.num("MiterLength") == 0 ? 10 : o.num("MiterLength"); break;
        case 0x70:
            g.dash.clear();
            g.dashOffset = 0;
            // Lengths stay in user units here and are scaled in stroke, with the matrix of that
            // moment.
            if (const Attribute* d = o.find("LineDashStyle")) { g.dash = d->value.nums; g.dashOffset = o.num("DashOffset"); }
            break;
        case 0x6E: g.fillEvenOdd = o.num("FillMode") == 1; break;
        case 0x7F: g.clipEvenOdd = o.num("ClipMode") == 1; break;
        case 0x7B: g.rop = uint8_t(o.num("ROP3")); break;
        case 0x7C: g.srcTransparent = o.num("TxMode") == 1; break;
        case 0x78: g.patTransparent = o.num("TxMode") == 1; break;
        case 0x74: g.ctm = base_; break;
        case 0x75: g.ctm = g.ctm.pre(Mat{1, 0, 0, 1, xy(o, "PageOrigin").x, xy(o, "PageOrigin").y}); break;
        case 0x76: {
            // Positive angles turn the axes counter-clockwise as the page is seen, y running down.
            const double r = o.num("PageAngle") * M_PI / 180, c = std::cos(r), s = std::sin(r);
            // At 90 degrees c is 0 and s is 1, so the new x axis points along (0, -1), which is up
            // the page.
            g.ctm = g.ctm.pre(Mat{c, -s, s, c, 0, 0});
            break;
        }
        case 0x77: {
            Pt s = xy(o, "PageScale");
            if (!o.find("PageScale")) {
                const Pt u = xy(o, "UnitsPerMeasure");
                const double k = per_inch(int(o.num("Measure")));
                // The ratio of old to new units per inch: changing from 600 to 300 units per inch
                // scales by 2, as each new unit is twice as long.
                s = {unitsX_ / (u.x * k), unitsY_ / (u.y * k)};
            }
            g.ctm = g.ctm.pre(Mat{s.x, 0, 0, s.y, 0, 0});
            break;
        }
        // 0x67 intersects with the clip in force, 0x62 replaces it. Both use up the path.
        case 0x62: case 0x67: set_clip(path_, g.clipEvenOdd, o.num("ClipRegion") == 1, t == 0x67); path_.clear(); break;
        case 0x68: set_clip(shape(o), false, o.num("ClipRegion") == 1, false); path_.clear(); break;
        case 0x69: g.clip = nullptr; g.clipOutline = nullptr; break;
        case 0x80: {
            path_.clear();
            if (g.clipOutline) path_ = *g.clipOutline;
            else path_.push_back(Figure{{{0, 0}, {double(page_.width), 0}, {double(page_.width), double(page_.height)}, {0, double(page_.height)}}, true});
            break;
        }
        case 0x6B: move_to(xy(o, "Point")); break;
        case 0x6C: { const Pt p = xy(o, "Point"); move_to({cur_.x + p.x, cur_.y + p.y}); break; }
        case 0x85: path_.clear(); break;
        case 0x84:
            // The current point returns to the figure's start, from where a following line sets
            // off.
            if (!path_.empty() && !path_.back().closed) { path_.back().closed = true; cur_ = start_; }
            break;
        // The path is kept, so an operator after this one can still use it.
        case 0x86: paint(path_); break;
        case 0x9B: case 0x9D: {
            const bool rel = t == 0x9D;
            std::vector<Pt> pts = o.find("EndPoint") ? std::vector<Pt>{xy(o, "EndPoint")} : embedded_points(data, o);
            // line_to moves cur_, so each relative point counts from the one before it.
            for (const Pt& p : pts) line_to(rel ? Pt{cur_.x + p.x, cur_.y + p.y} : p);
            break;
        }
        case 0x93: case 0x95: {
            const bool rel = t == 0x95;
            std::vector<Pt> pts = o.find("EndPoint") ? std::vector<Pt>{xy(o, "ControlPoint1"), xy(o, "ControlPoint2"), xy(o, "EndPoint")}
                                                     : embedded_points(data, o);
            // Points are used in threes and an incomplete last group is left out: seven points
            // give two curves.
            for (size_t i = 0; i + 2 < pts.size(); i += 3) {
                // All three relative points count from the curve's start, so it is saved before
                // curve_to moves cur_.
                const Pt s = cur_;
                auto P = [&](size_t k) { return rel ? Pt{s.x + pts[k].x, s.y + pts[k].y} : pts[k]; };
                curve_to(P(i), P(i + 1), P(i + 2));
            }
            break;
        }
        case 0xA0: case 0x98: case 0xA2: case 0x96: case 0x9E: {   // painted at once
            const Polys s = shape(o);
            paint(s);
            path_.clear();
            break;
        }
        case 0xA1: case 0x99: case 0xA3: case 0x97: case 0x9F: case 0x91: {
            const Polys s = shape(o);
            if (t == 0x91 && !path_.empty() && !path_.back().closed) {
                // An arc goes on from the current point.
                path_.back().pts.insert(path_.back().pts.end(), s[0].pts.begin(), s[0].pts.end());
            } else {
                path_.push_back(s[0]);
            }
            break;
        }
        // Image and pattern tile share the receiving code; only the end operator decides whether
        // the pixels go to the page or into patterns_.
        case 0xB0: case 0xB3: begin_raster(o); break;
        case 0xB1: case 0xB4: read_raster(o); break;
        case 0xB2: end_image(); break;
        case 0xB5: end_pattern(); break;
        case 0xB9: scan_lines(data, o); break;
        default: break;
        }
    }
};

}  // namespace

bool render_job(const uint8_t* data, size_t size, const RenderOptions& opt, RenderStats* stats, std::string* err) {
    // Stands in when the caller wants no statistics, so the renderer can count without testing for
    // null.
    RenderStats local;
    RenderStats& st = stats ? *stats : local;
    // The whole job is checked before anything is drawn, so a job with an error leaves no pages
    // behind. The report points into data by offset, so both have to outlive the run.
    const Report r = check_job(data, size);
    if (!r.ok) {
        if (err) *err = r.error.name + " at " + std::to_string(r.error.offset) + ": " + r.error.detail;
        return false;
    }
    try {
        Renderer(opt, st).run(data, r);
    } catch (const RenderFault& f) {
        // Counts in the statistics stay as they were when the run stopped, and pages already
        // passed to the callback are not taken back.
        if (err) *err = f.what;
        return false;
    } catch (const std::bad_alloc&) {
        if (err) *err = "out of memory";
        return false;
    }
    return true;
}

}  // namespace pclxl
