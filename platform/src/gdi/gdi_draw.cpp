// Drawing into the bitmap a DC holds: lines with the pen and its mix, filled shapes with the brush,
// block transfers with ternary raster operations, all within the DC's clip rectangles. Filled
// areas use the engine's span filler, so a shape covers the pixels whose centres lie inside it.
#include "gdi_objects.h"
#include "gdi_printer.h"
#include "engine/eng_internal.h"
#include "plat/window.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <set>

namespace gdi {

// Lines longer than this are cut to the bitmap before they are walked.
constexpr LONG kLongLine = 1 << 16;

// A device coordinate far past any bitmap is held at a bound every later sum stays inside.
LONG device_long(double v) {
    constexpr double kBound = 1 << 27;
    return LONG(std::lround(std::clamp(v, -kBound, kBound)));
}

// A device coordinate in 28.4: past the edge of device space it is held at the nearer end of FIX's
// range (not a number at the low end), where a conversion that overflowed would leave it anything.
FIX fix_of(double v) {
    const double f = v * 16;
    if (!(f > double(INT32_MIN))) return INT32_MIN;
    if (f >= double(INT32_MAX)) return INT32_MAX;
    return FIX(std::lround(f));
}

// Points round an ellipse or a round end: two a device unit of its reach, at least 8 and at most 256.
int round_points(double reach) {
    const double n = reach * 2;
    return n >= 256 ? 256 : n > 8 ? int(n) : 8;
}

POINT to_dev(const Dc* d, LONG x, LONG y) {
    double dx = x, dy = y;
    lp_to_dp(d->st, dx, dy);
    return POINT{device_long(dx), device_long(dy)};
}

Bitmap* draw_target(Dc* d, std::vector<RECT>& clip) {
    clip.clear();
    if (d->screen) return nullptr;   // the screen shows nothing here; drawing on it succeeds
    auto o = d->bitmap ? d->bitmap : stock_obj(-1);
    Bitmap* bm = o->bm.get();
    const RECT all{0, 0, bm->cx, bm->cy};
    clip = d->st.clipped ? combine_rects(d->st.clip, {all}, RGN_AND) : std::vector<RECT>{all};
    return bm;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// The pixels a call may touch: the bitmap's, within the DC's clip.
struct Canvas {
    Dc* dc = nullptr;
    Bitmap* bm = nullptr;
    std::vector<RECT> clip;

    explicit Canvas(Dc* d) : dc(d) { bm = draw_target(d, clip); }
    // Calls f(x) for each visible pixel of row y in [x0, x1).
    template <class F> void span(LONG y, LONG x0, LONG x1, F&& f) const {
        for (const RECT& r : clip) {
            if (y < r.top || y >= r.bottom) continue;
            const LONG a = std::max(x0, r.left), b = std::min(x1, r.right);
            for (LONG x = a; x < b; ++x) f(x);
        }
    }
    bool visible(LONG x, LONG y) const {
        for (const RECT& r : clip)
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
        return false;
    }
    RECT bounds() const {
        RECT b{0, 0, 0, 0};
        for (size_t i = 0; i < clip.size(); ++i)
            b = i == 0 ? clip[i] : RECT{std::min(b.left, clip[i].left), std::min(b.top, clip[i].top),
                                        std::max(b.right, clip[i].right), std::max(b.bottom, clip[i].bottom)};
        return b;
    }
};

ULONG mix2(int rop2, ULONG p, ULONG d) {
    const ULONG t = ULONG(rop2 - 1) & 0xF;
    ULONG r = 0;
    for (int i = 0; i < 4; ++i)
        if ((t >> i) & 1) r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
    return r & 0xFFFFFF;
}

// 8x8 hatch patterns, one byte a row, the high bit leftmost.
const BYTE kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},   // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},   // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},   // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},   // backward diagonal
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},   // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},   // diagonal cross
};

// A brush's colour at a device pixel; false where it leaves the pixel alone (a hatch's gaps
// in transparent mode, a null brush).
bool brush_at(const Obj& b, const DcState& st, LONG x, LONG y, ULONG& v) {
    switch (b.style) {
    case BS_SOLID: v = to_px(b.color); return true;
    case BS_HATCHED: {
        const bool ink = (kHatch[b.hatch][y & 7] & (0x80 >> (x & 7))) != 0;
        if (ink) { v = to_px(b.color); return true; }
        if (st.bkMode != OPAQUE) return false;
        v = to_px(st.bk);
        return true;
    }
    case BS_PATTERN: {
        const Bitmap& p = *b.pattern;
        v = p.get(((x % p.cx) + p.cx) % p.cx, ((y % p.cy) + p.cy) % p.cy);
        // A monochrome pattern takes the DC's colours.
        if (p.mono()) v = v ? to_px(st.bk) : to_px(st.text);
        return true;
    }
    default: return false;
    }
}

// Fills device polygons (points in 28.4) with the brush and the DC's mix.
void fill_polys(const Canvas& cv, const std::vector<std::vector<POINTFIX>>& polys, bool winding, const Obj& brush) {
    if (!cv.bm || brush.style == BS_NULL || cv.clip.empty()) return;
    const RECT b = cv.bounds();
    const auto spans = eng::fill_spans(polys, winding, RECTL{b.left, b.top, b.right, b.bottom});
    const DcState& st = cv.dc->st;
    for (const auto& s : spans)
        cv.span(s.y, s.x0, s.x1, [&](LONG x) {
            ULONG v;
            if (brush_at(brush, st, x, s.y, v)) cv.bm->put(x, s.y, mix2(st.rop2, v, cv.bm->get(x, s.y)));
        });
}

std::vector<POINTFIX> rect_poly(double l, double t, double r, double b) {
    auto f = fix_of;
    return {{f(l), f(t)}, {f(r), f(t)}, {f(r), f(b)}, {f(l), f(b)}};
}

std::vector<POINTFIX> circle_poly(double cx, double cy, double rx, double ry) {
    const int n = round_points(std::max(rx, ry));
    std::vector<POINTFIX> v;
    v.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n;
        v.push_back(POINTFIX{fix_of(cx + rx * std::cos(a)), fix_of(cy + ry * std::sin(a))});
    }
    return v;
}

// The on and off lengths of a pen style, in pixels; empty for a solid pen.
std::vector<LONG> dash_pattern(const Obj& pen) {
    const LONG unit = std::max<LONG>(pen.width, 1);
    const bool geometric = (pen.style & PS_TYPE_MASK) == PS_GEOMETRIC;
    std::vector<LONG> p;
    switch (pen.style & PS_STYLE_MASK) {
    case PS_DASH: p = {18, 6}; break;
    case PS_DOT: p = {3, 3}; break;
    case PS_DASHDOT: p = {9, 6, 3, 6}; break;
    case PS_DASHDOTDOT: p = {9, 3, 3, 3, 3, 3}; break;
    case PS_USERSTYLE: for (DWORD d : pen.dashes) p.push_back(LONG(d)); return p;
    default: return p;
    }
    if (geometric)
        for (LONG& v : p) v = v * unit / 3;   // geometric dashes grow with the pen
    return p;
}

// The part [t0, t1] of the segment from (px, py) by (qx, qy), t running 0 to 1, that lies within r
// grown by m on every side; false when no part does.
bool clip_segment(const RECT& r, double m, double px, double py, double qx, double qy, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    auto cut = [&](double p, double q) {   // keeps t where p*t <= q
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        return t0 <= t1;
    };
    return cut(-qx, px - (r.left - m)) && cut(qx, (r.right + m) - px) && cut(-qy, py - (r.top - m)) &&
           cut(qy, (r.bottom + m) - py);
}

// Cuts a line far longer than any bitmap to its part near the visible pixels. `before` is how
// many pixels of the line lie before the part kept; false when no pixel of it can be seen (then
// `before` is the whole line's length).
bool cut_to_view(const Canvas& cv, POINT& a, POINT& b, LONG& before) {
    before = 0;
    const LONG steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    if (steps <= kLongLine) return true;
    const double px = a.x, py = a.y, qx = double(b.x) - a.x, qy = double(b.y) - a.y;
    double t0 = 0, t1 = 1;
    if (!clip_segment(cv.bounds(), 2, px, py, qx, qy, t0, t1)) {
        before = steps;
        return false;
    }
    const POINT na{LONG(std::lround(px + qx * t0)), LONG(std::lround(py + qy * t0))};
    const POINT nb{LONG(std::lround(px + qx * t1)), LONG(std::lround(py + qy * t1))};
    before = LONG(t0 * steps);
    if (na.x == nb.x && na.y == nb.y) return false;
    a = na;
    b = nb;
    return true;
}

struct Stroke {
    const Canvas& cv;
    const Obj& pen;
    std::vector<LONG> dashes;
    LONG dashLen = 0;
    LONG phase = 0;                 // distance into the pattern, carried from segment to segment

    Stroke(const Canvas& c, const Obj& p) : cv(c), pen(p), dashes(dash_pattern(p)) {
        for (LONG v : dashes) dashLen += v;
        if (dashLen <= 0) dashes.clear();
    }
    // Moves along the pattern by n pixels not drawn; only the place within the pattern matters.
    void skip(LONG n) { phase = dashLen > 0 ? LONG((static_cast<long long>(phase) + n) % dashLen) : 0; }
    bool on(LONG at) const {
        if (dashes.empty()) return true;
        LONG m = at % dashLen;
        for (size_t i = 0; i < dashes.size(); ++i) {
            if (m < dashes[i]) return i % 2 == 0;
            m -= dashes[i];
        }
        return true;
    }
    LONG device_width() const {
        if (pen.width <= 1) return 1;
        return std::max<LONG>(1, LONG(std::lround(pen.width * scale_x(cv.dc))));
    }

    // A one-pixel line from a to b, b itself left out, as the original draws it.
    void thin(POINT a, POINT b) {
        const DcState& st = cv.dc->st;
        // A line far longer than any bitmap is first cut to the part near the visible pixels, so
        // that a huge scale does not walk millions of pixels nobody sees; the dashes keep their phase.
        LONG before = 0;
        const bool seen = cut_to_view(cv, a, b, before);
        skip(before);
        if (!seen) return;
        const LONG dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
        const LONG sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        LONG err = dx + dy, x = a.x, y = a.y;
        const ULONG pc = to_px(pen.color), bk = to_px(st.bk);
        while (x != b.x || y != b.y) {
            const bool ink = on(phase++);
            if ((ink || st.bkMode == OPAQUE) && cv.visible(x, y))
                cv.bm->put(x, y, mix2(st.rop2, ink ? pc : bk, cv.bm->get(x, y)));
            const LONG e2 = 2 * err;
            if (e2 >= dy) { err += dy; x += sx; }
            if (e2 <= dx) { err += dx; y += sy; }
        }
        skip(0);   // the phase stays small however many segments follow
    }

    // A wide line through the points as one area, so that a mix touches each pixel once.
    void wide(const std::vector<POINT>& pts, bool closed) {
        const double w = device_width() / 2.0;
        const RECT view = cv.bounds();
        const UINT cap = pen.style & PS_ENDCAP_MASK, join = pen.style & PS_JOIN_MASK;
        std::vector<std::vector<POINTFIX>> polys;
        auto piece = [&](double ax, double ay, double bx, double by, bool startCap, bool endCap) {
            const double len = std::hypot(bx - ax, by - ay);
            if (len <= 0) return;
            double ux = (bx - ax) / len, uy = (by - ay) / len;
            const double ext = cap == PS_ENDCAP_SQUARE ? w : 0;
            const double sa = startCap ? ext : 0, eb = endCap ? ext : 0;
            const double nx = -uy * w, ny = ux * w;
            const double x0 = ax - ux * sa, y0 = ay - uy * sa, x1 = bx + ux * eb, y1 = by + uy * eb;
            auto f = fix_of;
            polys.push_back({{f(x0 + nx), f(y0 + ny)}, {f(x1 + nx), f(y1 + ny)}, {f(x1 - nx), f(y1 - ny)}, {f(x0 - nx), f(y0 - ny)}});
            if (cap == PS_ENDCAP_ROUND) {
                if (startCap) polys.push_back(circle_poly(ax, ay, w, w));
                if (endCap) polys.push_back(circle_poly(bx, by, w, w));
            }
        };
        // Pixel centres sit half a pixel in from the coordinates the caller gives.
        auto px = [](const POINT& p) { return std::pair<double, double>(p.x + 0.5, p.y + 0.5); };
        const size_t n = pts.size();
        const size_t segs = closed ? n : n - 1;
        double along = 0;
        for (size_t i = 0; i < segs; ++i) {
            auto [ax, ay] = px(pts[i]);
            auto [bx, by] = px(pts[(i + 1) % n]);
            const double len = std::hypot(bx - ax, by - ay);
            double c0 = 0, c1 = 0;
            if (dashes.empty()) {
                if (clip_segment(view, w + 2, ax, ay, bx - ax, by - ay, c0, c1))
                    piece(ax, ay, bx, by, !closed && i == 0, !closed && i + 1 == segs);
            } else {
                // Walk the pattern along the segment, each dash a piece with its own caps. Only the
                // dashes that can touch a visible pixel are walked: those whose place along the line,
                // caps included, meets the place of the visible pixels. Under a large scale a segment
                // holds millions of dashes nobody sees. The pattern is placed by the distance from
                // the start, so starting inside the segment keeps it where it was.
                const double ux = (bx - ax) / len, uy = (by - ay) / len;
                const double reach = cap == PS_ENDCAP_FLAT ? 1 : w + 1;
                double lo = len, hi = 0;
                for (const auto& [cx, cy] : {std::pair<double, double>(view.left, view.top), {view.right, view.top},
                                             {view.left, view.bottom}, {view.right, view.bottom}}) {
                    const double at = (cx - ax) * ux + (cy - ay) * uy;
                    lo = std::min(lo, at);
                    hi = std::max(hi, at);
                }
                double t = std::max(0.0, lo - reach);
                const double end = clip_segment(view, w + 2, ax, ay, bx - ax, by - ay, c0, c1) ? std::min(len, hi + reach) : 0;
                // A pen so wide that thousands of capped dashes reach the same pixels covers them
                // as one piece: the pattern's gaps are far below the precision of its caps.
                const bool solid = cap != PS_ENDCAP_FLAT && (end - t) / dashLen > 2048;
                if (solid && t < end)
                    piece(ax + ux * t, ay + uy * t, ax + ux * end, ay + uy * end, true, true);
                while (!solid && t < end) {
                    LONG m = LONG(std::fmod(along + t, double(dashLen)));
                    size_t k = 0;
                    while (k < dashes.size() && m >= dashes[k]) { m -= dashes[k]; ++k; }
                    const double left = std::min(double(dashes[k % dashes.size()] - m), len - t);
                    if (k % 2 == 0)
                        piece(ax + ux * t, ay + uy * t, ax + ux * (t + left), ay + uy * (t + left), true, true);
                    t += std::max(left, 1.0);
                }
            }
            along += len;
            // A join far from every visible pixel is left out: under a large scale a curve's many
            // joins are each a polygon of hundreds of points.
            const bool inner = closed || i + 1 < segs;
            const bool seen = bx > view.left - w - 2 && bx < view.right + w + 2 && by > view.top - w - 2 && by < view.bottom + w + 2;
            if (inner && dashes.empty() && seen) {
                if (join == PS_JOIN_ROUND) polys.push_back(circle_poly(bx, by, w, w));
                else {
                    // Bevel (and miter, drawn as a bevel): the triangle between the two sides.
                    auto [cx, cy] = px(pts[(i + 2) % n]);
                    const double l1 = std::hypot(bx - ax, by - ay), l2 = std::hypot(cx - bx, cy - by);
                    if (l1 > 0 && l2 > 0) {
                        const double n1x = -(by - ay) / l1 * w, n1y = (bx - ax) / l1 * w;
                        const double n2x = -(cy - by) / l2 * w, n2y = (cx - bx) / l2 * w;
                        auto f = fix_of;
                        polys.push_back({{f(bx), f(by)}, {f(bx + n1x), f(by + n1y)}, {f(bx + n2x), f(by + n2y)}});
                        polys.push_back({{f(bx), f(by)}, {f(bx - n1x), f(by - n1y)}, {f(bx - n2x), f(by - n2y)}});
                    }
                }
            }
        }
        Obj solid;
        solid.type = OBJ_BRUSH;
        solid.color = pen.color;
        fill_polys(cv, polys, true, solid);
    }

    void path(const std::vector<POINT>& pts, bool closed) {
        if (!cv.bm || (pen.style & PS_STYLE_MASK) == PS_NULL || pts.size() < 2) return;
        if (device_width() > 1) { wide(pts, closed); return; }
        for (size_t i = 0; i + 1 < pts.size(); ++i) thin(pts[i], pts[i + 1]);
        if (closed) thin(pts.back(), pts.front());
    }
};

std::vector<POINT> dev_points(const Dc* d, const POINT* p, int n) {
    std::vector<POINT> v(size_t(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) v[size_t(i)] = to_dev(d, p[i].x, p[i].y);
    return v;
}

std::vector<POINTFIX> fix_poly(const std::vector<POINT>& v) {
    std::vector<POINTFIX> o;
    for (const POINT& p : v) o.push_back(POINTFIX{fix_of(p.x), fix_of(p.y)});
    return o;
}

// A logical point in 28.4 device units, as a printer's driver receives it: finer than the pixel.
POINTFIX fix_at(const Dc* d, LONG x, LONG y) {
    double dx = x, dy = y;
    lp_to_dp(d->st, dx, dy);
    return POINTFIX{FIX(device_long(dx * 16)), FIX(device_long(dy * 16))};
}

// Logical points as one figure of lines (or, with `bezier`, of curves after the start point) in
// 28.4 device units.
FixFigure fix_points(const Dc* d, const POINT* p, int n, bool closed, bool bezier = false) {
    FixFigure f;
    f.closed = closed;
    if (n <= 0) return f;
    f.start = fix_at(d, p[0].x, p[0].y);
    FixRun r;
    r.bezier = bezier;
    for (int i = 1; i < n; ++i) r.pts.push_back(fix_at(d, p[i].x, p[i].y));
    if (!r.pts.empty()) f.runs.push_back(std::move(r));
    return f;
}

// Adds a figure to the open path; a one-point figure is a pen position that later lines extend.
// A printer DC keeps it as its driver is to receive it too: `fine` when the caller has it finer
// than the pixels.
void add_figure(Dc* d, std::vector<POINT> pts, bool closed, const FixFigure* fine = nullptr) {
    if (d->printer) d->fixFigures.push_back(fine ? *fine : fix_figure(pts, closed));
    d->figures.push_back(std::move(pts));
    d->figureClosed.push_back(closed);
}

// Points that continue the open path's last figure on a printer DC.
void extend_fix(Dc* d, const std::vector<POINTFIX>& pts, bool bezier) {
    if (!d->printer || d->fixFigures.empty() || pts.empty()) return;
    FixFigure& f = d->fixFigures.back();
    if (f.runs.empty() || f.runs.back().bezier != bezier) f.runs.push_back(FixRun{bezier, {}});
    f.runs.back().pts.insert(f.runs.back().pts.end(), pts.begin(), pts.end());
}

void clear_path(Dc* d) {
    d->figures.clear();
    d->figureClosed.clear();
    d->fixFigures.clear();
}

BOOL bad() { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
BOOL bad_handle() { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }

// Points beyond this are refused, so no arithmetic on them overflows.
constexpr LONG kMaxCoord = 1 << 26;
bool sane(const POINT& p) { return std::abs(p.x) <= kMaxCoord && std::abs(p.y) <= kMaxCoord; }
constexpr int kMaxPoints = 1 << 20;

RECT dev_rect(const Dc* d, int l, int t, int r, int b) {
    const POINT a = to_dev(d, l, t), c = to_dev(d, r, b);
    return RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

}  // namespace

// A transfer onto a printer DC: without a source, a painted rectangle; with one, the source bitmap
// handed to the driver in its own format with the destination (turned round for a mirrored
// transfer), stretched by the driver. A transfer that leaves a colour out, or one that mixes with the
// page while stretched for a driver that takes no stretched mixing transfer, is first stretched here to
// the part of the destination the page and the clip show, so that the driver gets a same-size
// transfer (with a mask for what is left out). `mask`, aligned with the source, is set where it shows;
// `back` is the raster operation where it is clear.
BOOL printer_transfer(Dc* dd, RECT dst, bool flipX, bool flipY, Dc* sd, double sx0, double sy0, double sw, double sh, DWORD rop,
                      ULONG transparent, const std::shared_ptr<Bitmap>& mask, BYTE back) {
    if (!sd || !(eng::rop_uses_src(BYTE(rop >> 16)) || (mask && eng::rop_uses_src(back)))) return printer_blt(dd, dst, rop, nullptr);
    const Canvas sc(sd);
    if (!sc.bm) return TRUE;
    // A monochrome source takes the destination's colours, as on a bitmap.
    const bool srcMono = sc.bm->mono();
    const ULONG text = to_px(dd->st.text), bk = to_px(dd->st.bk);
    auto read = [&](LONG x, LONG y) {
        const ULONG v = sc.bm->get(x, y);
        return srcMono ? (v ? bk : text) : v;
    };
    const bool stretched = std::lround(sw) != dst.right - dst.left || std::lround(sh) != dst.bottom - dst.top || flipX || flipY;
    const RECTL from{LONG(std::lround(sx0)), LONG(std::lround(sy0)), LONG(std::lround(sx0 + sw)), LONG(std::lround(sy0 + sh))};
    // A driver reads the whole of the source rectangle: one reaching past the bitmap is cut here instead.
    const bool inside = from.left >= 0 && from.top >= 0 && from.right <= sc.bm->cx && from.bottom <= sc.bm->cy &&
                        (!mask || (from.right <= mask->cx && from.bottom <= mask->cy));
    if ((stretched && BYTE(rop >> 16) != 0xCC && !printer_takes_stretch_rop(dd)) || transparent != 0xFFFFFFFFu ||
        (stretched && mask && !printer_takes_stretch_rop(dd)) || !inside) {
        RECT vis{0, 0, printer_dc_caps(dd, HORZRES), printer_dc_caps(dd, VERTRES)};
        if (dd->st.clipped) {
            const auto shown = combine_rects(dd->st.clip, {vis}, RGN_AND);
            vis = RECT{0, 0, 0, 0};
            for (size_t i = 0; i < shown.size(); ++i)
                vis = i == 0 ? shown[i] : RECT{std::min(vis.left, shown[i].left), std::min(vis.top, shown[i].top),
                                               std::max(vis.right, shown[i].right), std::max(vis.bottom, shown[i].bottom)};
        }
        const RECT part{std::max(dst.left, vis.left), std::max(dst.top, vis.top), std::min(dst.right, vis.right), std::min(dst.bottom, vis.bottom)};
        if (part.left >= part.right || part.top >= part.bottom || sw <= 0 || sh <= 0) return TRUE;
        const LONG dw = dst.right - dst.left, dh = dst.bottom - dst.top;
        SourcePixels px;
        px.cx = part.right - part.left;
        px.cy = part.bottom - part.top;
        px.px.assign(size_t(px.cx) * size_t(px.cy), 0);
        px.shows.assign(px.px.size(), 1);
        bool hidden = false;
        for (LONG y = part.top; y < part.bottom; ++y)
            for (LONG x = part.left; x < part.right; ++x) {
                // The source pixel under the destination pixel's centre.
                const LONG ix = flipX ? dw - 1 - (x - dst.left) : x - dst.left, iy = flipY ? dh - 1 - (y - dst.top) : y - dst.top;
                const LONG u = LONG(std::floor(sx0 + (ix + 0.5) * sw / dw)), v = LONG(std::floor(sy0 + (iy + 0.5) * sh / dh));
                const size_t at = size_t(y - part.top) * size_t(px.cx) + size_t(x - part.left);
                if (u < 0 || v < 0 || u >= sc.bm->cx || v >= sc.bm->cy) { px.shows[at] = 0; hidden = true; continue; }
                px.px[at] = read(u, v);
                if (px.px[at] == transparent || (mask && (u >= mask->cx || v >= mask->cy || !mask->index(u, v)))) { px.shows[at] = 0; hidden = true; }
            }
        if (!hidden) px.shows.clear();
        const RECTL all{0, 0, px.cx, px.cy};
        return printer_copy(dd, RECTL{part.left, part.top, part.right, part.bottom}, std::move(px), all, rop);
    }
    if (sw <= 0 || sh <= 0 || dst.right <= dst.left || dst.bottom <= dst.top) return TRUE;
    SourceBitmap src;
    // A page drawn at once uses the bitmap where it is; one drawn band by band keeps a copy, which
    // the caller may change or free before EndPage.
    auto keep = [&](Bitmap* b) -> std::shared_ptr<const Bitmap> {
        if (!printer_journals(dd)) return std::shared_ptr<const Bitmap>(std::shared_ptr<void>(), b);
        auto c = std::make_shared<Bitmap>(*b);
        c->own.assign(b->bits, b->bits + size_t(b->stride) * size_t(b->cy));
        c->bits = c->own.data();
        return c;
    };
    src.bm = keep(sc.bm);
    if (mask) src.mask = keep(mask.get());
    src.colors = srcMono ? std::vector<ULONG>{text, bk} : sc.bm->colors;
    RECTL to{dst.left, dst.top, dst.right, dst.bottom};
    if (flipX) std::swap(to.left, to.right);
    if (flipY) std::swap(to.top, to.bottom);
    return printer_bitmap(dd, to, std::move(src), from, DWORD(back) << 8 | BYTE(rop >> 16));
}

// Block transfer with a ternary operation: the source (when given) sampled over its rectangle by
// the stretch mode, the pattern from the destination's brush.
BOOL blt(Dc* dd, RECT dst, bool flipX, bool flipY, Dc* sd, double sx0, double sy0, double sw, double sh, DWORD rop,
         ULONG transparent = 0xFFFFFFFFu, const std::shared_ptr<Bitmap>& mask = nullptr, BYTE back = 0xAA) {
    const BYTE r3 = BYTE(rop >> 16);
    if (dd->printer) return printer_transfer(dd, dst, flipX, flipY, sd, sx0, sy0, sw, sh, rop, transparent, mask, back);
    const Canvas cv(dd);
    if (!cv.bm) return TRUE;
    const Obj& brush = *dc_brush(dd);
    Bitmap* src = nullptr;
    Bitmap snapshot;
    if (sd && (eng::rop_uses_src(r3) || (mask && eng::rop_uses_src(back)))) {
        const Canvas sc(sd);
        src = sc.bm;
        if (!src) return TRUE;
        // A transfer within one bitmap reads the pixels as they were before it began.
        if (src == cv.bm) {
            snapshot = *src;
            snapshot.own.assign(src->bits, src->bits + size_t(src->stride) * size_t(src->cy));
            snapshot.bits = snapshot.own.data();
            src = &snapshot;
        }
    }
    const LONG dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    if (dw <= 0 || dh <= 0) return TRUE;
    const DcState& st = dd->st;
    const ULONG text = to_px(st.text), bk = to_px(st.bk);
    const bool srcMono = src && src->mono(), dstMono = cv.bm->mono();
    const int mode = dd->st.stretchMode;   // the destination's mode, as the caller set it there
    const ULONG srcBk = sd ? to_px(sd->st.bk) : 0;
    auto convert = [&](ULONG v) -> ULONG {
        if (srcMono && !dstMono) return v ? bk : text;
        if (!srcMono && dstMono) return v == srcBk ? 0xFFFFFF : 0;
        return v;
    };
    // Rows the clip shows are the only ones visited, however far the rectangle reaches.
    const RECT vis = cv.bounds();
    for (LONG y = std::max(dst.top, vis.top), ye = std::min(dst.bottom, vis.bottom); y < ye; ++y) {
        cv.span(y, dst.left, dst.right, [&](LONG x) {
            ULONG s = 0;
            BYTE code = r3;
            if (src) {
                LONG ix = x - dst.left, iy = y - dst.top;
                if (flipX) ix = dw - 1 - ix;
                if (flipY) iy = dh - 1 - iy;
                const double fx0 = sx0 + ix * sw / dw, fx1 = sx0 + (ix + 1) * sw / dw;
                const double fy0 = sy0 + iy * sh / dh, fy1 = sy0 + (iy + 1) * sh / dh;
                LONG ax = LONG(std::floor(fx0)), bx = std::max(ax + 1, LONG(std::ceil(fx1)));
                LONG ay = LONG(std::floor(fy0)), by = std::max(ay + 1, LONG(std::ceil(fy1)));
                if (mode == COLORONCOLOR || (bx - ax == 1 && by - ay == 1)) {
                    ax = LONG(std::floor((fx0 + fx1) / 2));
                    ay = LONG(std::floor((fy0 + fy1) / 2));
                    bx = ax + 1;
                    by = ay + 1;
                }
                ax = std::max<LONG>(ax, 0); ay = std::max<LONG>(ay, 0);
                bx = std::min(bx, src->cx); by = std::min(by, src->cy);
                if (ax >= bx || ay >= by) return;   // outside the source: left alone
                ULONG acc = mode == WHITEONBLACK ? 0 : 0xFFFFFF;
                ULONG sum[3] = {0, 0, 0}, n = 0;
                for (LONG v = ay; v < by; ++v)
                    for (LONG u = ax; u < bx; ++u) {
                        const ULONG p = convert(src->get(u, v));
                        if (mode == WHITEONBLACK) acc |= p;
                        else acc &= p;
                        sum[0] += p & 0xFF; sum[1] += (p >> 8) & 0xFF; sum[2] += (p >> 16) & 0xFF;
                        ++n;
                    }
                if (mode == HALFTONE)
                    acc = (sum[0] / n) | (sum[1] / n) << 8 | (sum[2] / n) << 16;
                else if (mode == COLORONCOLOR)
                    acc = convert(src->get(ax, ay));
                s = acc;
                if (s == transparent) return;
                // The mask is read under the pixel's centre, as the source is by COLORONCOLOR.
                if (mask) {
                    const LONG mu = LONG(std::floor((fx0 + fx1) / 2)), mv = LONG(std::floor((fy0 + fy1) / 2));
                    if (mu < 0 || mv < 0 || mu >= mask->cx || mv >= mask->cy || !mask->index(mu, mv)) code = back;
                }
            }
            ULONG p = 0;
            if (eng::rop_uses_pat(code) && !brush_at(brush, st, x, y, p)) p = 0;
            cv.bm->put(x, y, eng::rop3(code, p, s, cv.bm->get(x, y)) & 0xFFFFFF);
        });
    }
    return TRUE;
}

}  // namespace gdi

using namespace gdi;

PLAT_EXPORT COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    const Recorded rec(hdc, "SetPixel", {x, y, color});
    Dc* d = dc_of(hdc);
    if (!d) { bad_handle(); return CLR_INVALID; }
    const Canvas cv(d);
    const POINT p = to_dev(d, x, y);
    if (!cv.bm || !cv.visible(p.x, p.y)) return CLR_INVALID;
    cv.bm->put(p.x, p.y, to_px(color));
    return to_rgb(cv.bm->get(p.x, p.y));
}

PLAT_EXPORT COLORREF GetPixel(HDC hdc, int x, int y) {
    Dc* d = dc_of(hdc);
    if (!d) { bad_handle(); return CLR_INVALID; }
    const Canvas cv(d);
    const POINT p = to_dev(d, x, y);
    if (!cv.bm || !cv.visible(p.x, p.y)) return CLR_INVALID;
    return to_rgb(cv.bm->get(p.x, p.y));
}

PLAT_EXPORT BOOL MoveToEx(HDC hdc, int x, int y, POINT* lppt) {
    const Recorded rec(hdc, "MoveToEx", {x, y});
    Dc* d = dc_of(hdc);
    if (!d) return bad_handle();
    if (lppt) *lppt = d->st.cur;
    d->st.cur = POINT{x, y};
    if (d->pathOpen) {
        const FixFigure at{fix_at(d, x, y), {}, false};
        add_figure(d, {to_dev(d, x, y)}, false, &at);
    }
    return TRUE;
}

PLAT_EXPORT BOOL LineTo(HDC hdc, int x, int y) {
    const Recorded rec(hdc, "LineTo", {x, y});
    Dc* d = dc_of(hdc);
    if (!d) return bad_handle();
    const POINT pts[2] = {d->st.cur, POINT{x, y}};
    if (!sane(pts[1])) return bad();
    d->st.cur = pts[1];
    if (d->pathOpen) {
        if (d->figures.empty() || d->figureClosed.back()) {
            const FixFigure at{fix_at(d, pts[0].x, pts[0].y), {}, false};
            add_figure(d, {to_dev(d, pts[0].x, pts[0].y)}, false, &at);
        }
        d->figures.back().push_back(to_dev(d, x, y));
        extend_fix(d, {fix_at(d, x, y)}, false);
        return TRUE;
    }
    if (d->printer) return printer_figures(d, {fix_points(d, pts, 2, false)}, false, true);
    const Canvas cv(d);
    Stroke(cv, *dc_pen(d)).path(dev_points(d, pts, 2), false);
    return TRUE;
}

PLAT_EXPORT BOOL Polyline(HDC hdc, const POINT* apt, int cpt) {
    Dc* d = dc_of(hdc);
    if (!d) return bad_handle();
    if (!apt || cpt < 2 || cpt > kMaxPoints) return bad();
    for (int i = 0; i < cpt; ++i) if (!sane(apt[i])) return bad();
    const Recorded rec(hdc, "Polyline", apt, cpt);
    if (d->pathOpen) {
        const FixFigure fine = fix_points(d, apt, cpt, false);
        add_figure(d, dev_points(d, apt, cpt), false, &fine);
        return TRUE;
    }
    if (d->printer) return printer_figures(d, {fix_points(d, apt, cpt, false)}, false, true);
    const Canvas cv(d);
    Stroke(cv, *dc_pen(d)).path(dev_points(d, apt, cpt), false);
    return TRUE;
}

namespace {

// Cubic curves from `start` through the points (three a curve) in device pixels, each cut into
// lines of a few pixels; the start point first.
std::vector<POINT> bezier_points(const Dc* d, POINT start, const POINT* apt, DWORD n) {
    auto dev = [d](const POINT& p) {
        double x = p.x, y = p.y;
        lp_to_dp(d->st, x, y);
        return std::pair<double, double>(x, y);
    };
    std::vector<POINT> out{to_dev(d, start.x, start.y)};
    auto p0 = dev(start);
    for (DWORD i = 0; i + 2 < n; i += 3) {
        const auto p1 = dev(apt[i]), p2 = dev(apt[i + 1]), p3 = dev(apt[i + 2]);
        const double reach = std::hypot(p1.first - p0.first, p1.second - p0.second) + std::hypot(p2.first - p1.first, p2.second - p1.second) +
                             std::hypot(p3.first - p2.first, p3.second - p2.second);
        const int steps = int(std::clamp(reach / 3, 1.0, 256.0));
        for (int k = 1; k <= steps; ++k) {
            const double t = double(k) / steps, u = 1 - t;
            const double x = u * u * u * p0.first + 3 * u * u * t * p1.first + 3 * u * t * t * p2.first + t * t * t * p3.first;
            const double y = u * u * u * p0.second + 3 * u * u * t * p1.second + 3 * u * t * t * p2.second + t * t * t * p3.second;
            const POINT q{device_long(x), device_long(y)};
            if (q.x != out.back().x || q.y != out.back().y) out.push_back(q);
        }
        p0 = p3;
    }
    return out;
}

// An open run of lines in device pixels: added to the open path (continuing its last figure when
// `extend`), handed to the driver, or drawn with the pen.
// On a printer DC `fine` is the same run as the driver receives it: its curves kept whole.
BOOL draw_open(Dc* d, std::vector<POINT> pts, bool extend, const FixFigure& fine) {
    if (d->pathOpen) {
        if (extend && !d->figures.empty() && !d->figureClosed.back()) {
            d->figures.back().insert(d->figures.back().end(), pts.begin() + 1, pts.end());
            for (const FixRun& r : fine.runs) extend_fix(d, r.pts, r.bezier);
        } else {
            add_figure(d, std::move(pts), false, &fine);
        }
        return TRUE;
    }
    if (pts.size() < 2) return TRUE;
    if (d->printer) return printer_figures(d, {fine}, false, true);
    const Canvas cv(d);
    Stroke(cv, *dc_pen(d)).path(pts, false);
    return TRUE;
}

}  // namespace

PLAT_EXPORT BOOL PolyBezier(HDC hdc, const POINT* apt, DWORD cpt) {
    Dc* d = dc_of(hdc);
    if (!d) return bad_handle();
    if (!apt || cpt < 4 || (cpt - 1) % 3 != 0 || cpt > DWORD(kMaxPoints)) return bad();
    for (DWORD i = 0; i < cpt; ++i) if (!sane(apt[i])) return bad();
    const Recorded rec(hdc, "PolyBezier", apt, cpt);
    return draw_open(d, bezier_points(d, apt[0], apt + 1, cpt - 1), false, fix_points(d, apt, int(cpt), false, true));
}

PLAT_EXPORT BOOL PolyBezierTo(HDC hdc, const POINT* apt, DWORD cpt) {
    Dc* d = dc_of(hdc);
    if (!d) return bad_handle();
    if (!apt || cpt < 3 || cpt % 3 != 0 || cpt > DWORD(kMaxPoints)) return bad();
    for (DWORD i = 0; i < cpt; ++i) if (!sane(apt[i])) return bad();
    const Recorded rec(hdc, "PolyBezierTo", apt, cpt);
    const POINT from = d->st.cur;
    d->st.cur = apt[cpt - 1];
    std::vector<POINT> all{from};
    all.insert(all.end(), apt, apt + cpt);
    return draw_open(d, bezier_points(d, from, apt, cpt), true, fix_points(d, all.data(), int(all.size()), false, true));
}

namespace {

// Closed figures in device pixels: filled with the brush by the fill mode (along `fill` when it is
// given, finer than whole pixels) and outlined with the pen, or added to the open path.
// On a printer DC `fine` holds the same figures as the driver is to receive them, when the caller has them.
BOOL draw_polys(Dc* d, const std::vector<std::vector<POINT>>& figs, const std::vector<std::vector<POINTFIX>>* fill = nullptr,
                const std::vector<FixFigure>* fine = nullptr) {
    if (d->pathOpen) {
        for (size_t i = 0; i < figs.size(); ++i) add_figure(d, figs[i], true, fine && i < fine->size() ? &(*fine)[i] : nullptr);
        return TRUE;
    }
    if (d->printer) {
        if (fine) return printer_figures(d, *fine, true, true);
        return printer_path(d, figs, true);
    }
    const Canvas cv(d);
    std::vector<std::vector<POINTFIX>> polys;
    if (fill) polys = *fill;
    else for (const auto& f : figs) polys.push_back(fix_poly(f));
    fill_polys(cv, polys, d->st.fillMode == WINDING, *dc_brush(d));
    Stroke s(cv, *dc_pen(d));
    for (const auto& f : figs) s.path(f, true);
    return TRUE;
}

// A shape whose rectangle a turning world transform no longer keeps upright, carried to the
// device point by point: its four corners, or (ellipse) points round it, whose area keeps half a
// pixel inside the outline as an upright ellipse's does.
BOOL draw_turned(Dc* d, int l, int t, int r, int b, bool ellipse) {
    std::vector<POINT> fig;
    std::vector<POINTFIX> area;
    auto put = [&](double x, double y, double shrinkTo, double cx, double cy) {
        lp_to_dp(d->st, x, y);
        x = double(device_long(x));
        y = double(device_long(y));
        if (shrinkTo > 0) {
            const double len = std::hypot(x - cx, y - cy);
            if (len > 0.5) area.push_back(POINTFIX{fix_of(cx + (x - cx) * (len - 0.5) / len),
                                                   fix_of(cy + (y - cy) * (len - 0.5) / len)});
        } else {
            area.push_back(POINTFIX{fix_of(x), fix_of(y)});
        }
        const POINT p{LONG(std::lround(x)), LONG(std::lround(y))};
        if (fig.empty() || p.x != fig.back().x || p.y != fig.back().y) fig.push_back(p);
    };
    if (!ellipse) {
        put(l, t, 0, 0, 0); put(r, t, 0, 0, 0); put(r, b, 0, 0, 0); put(l, b, 0, 0, 0);
    } else {
        const double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
        double dcx = cx, dcy = cy;
        lp_to_dp(d->st, dcx, dcy);
        const double reach = std::max(std::fabs(rx) * scale_x(d), std::fabs(ry) * scale_y(d));
        const int n = round_points(reach);
        for (int i = 0; i < n; ++i) put(cx + rx * std::cos(2 * kPi * i / n), cy + ry * std::sin(2 * kPi * i / n), 1, dcx, dcy);
    }
    if (fig.size() < 2 || area.size() < 3) return TRUE;
    const std::vector<std::vector<POINTFIX>> fill{area};
    return draw_polys(d, {fig}, &fill);
}

}  // namespace

PLAT_EXPORT BOOL PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz) {
    Dc* d = dc_of(hdc);
    if (!d) return bad_handle();
    if (!apt || !asz || csz <= 0 || csz > kMaxPoints) return bad();
    long long total = 0;
    for (int i = 0; i < csz; ++i) {
        if (asz[i] < 2) return bad();
        total += asz[i];
    }
    if (total > kMaxPoints) return bad();
    for (long long i = 0; i < total; ++i) if (!sane(apt[i])) return bad();
    // Noted once the points are known to be there.
    const Recorded rec(hdc, "PolyPolygon", apt, total);
    std::vector<std::vector<POINT>> figs;
    std::vector<FixFigure> fine;
    for (int i = 0, at = 0; i < csz; at += asz[i++]) {
        figs.push_back(dev_points(d, apt + at, asz[i]));
        if (d->printer) fine.push_back(fix_points(d, apt + at, asz[i], true));
    }
    return draw_polys(d, figs, nullptr, d->printer ? &fine : nullptr);
}

PLAT_EXPORT BOOL Polygon(HDC hdc, const POINT* apt, int cpt) {
    const INT n = cpt;
    return PolyPolygon(hdc, apt, &n, 1);
}

PLAT_EXPORT BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    const Recorded rec(hdc, "Rectangle", {left, top, right, bottom});
    Dc* d = dc_of(hdc);
    if (!d) return bad_handle();
    if (!sane(POINT{left, top}) || !sane(POINT{right, bottom})) return bad();
    if (d->printer && !d->pathOpen && !world_turns(d->st) && (dc_pen(d)->style & PS_STYLE_MASK) == PS_NULL) {
        // A plain area without an outline (a pixel smaller each way) goes to a printer's driver as a
        // block transfer of the brush by the mix in force: the mix's truth table over pattern and
        // destination, the source ignored.
        const RECT r = dev_rect(d, left, top, right, bottom);
        if (r.right - r.left < 2 || r.bottom - r.top < 2 || dc_brush(d)->style == BS_NULL) return TRUE;
        const UINT table = UINT(d->st.rop2 - 1) & 0xF;
        DWORD rop3 = 0;
        for (int i = 0; i < 8; ++i)   // bit i: pattern (4), source (2), destination (1)
            if ((table >> (((i >> 2) & 1) * 2 + (i & 1))) & 1) rop3 |= 1u << i;
        return printer_blt(d, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, rop3 << 16, nullptr);
    }
    // A printer's driver takes the shape as a path, as it takes a turned one.
    if (world_turns(d->st) || (d->printer && !d->pathOpen)) return draw_turned(d, left, top, right, bottom, false);
    const Canvas cv(d);
    const RECT r = dev_rect(d, left, top, right, bottom);
    if (d->pathOpen) {
        add_figure(d, {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}}, true);
        return TRUE;
    }
    const Obj& pen = *dc_pen(d);
    if ((pen.style & PS_STYLE_MASK) == PS_NULL) {
        // Without a pen the area is a pixel smaller each way.
        fill_polys(cv, {rect_poly(r.left, r.top, r.right - 1, r.bottom - 1)}, false, *dc_brush(d));
        return TRUE;
    }
    if (r.right - r.left < 2 || r.bottom - r.top < 2) return TRUE;
    fill_polys(cv, {rect_poly(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1)}, false, *dc_brush(d));
    const std::vector<POINT> edge = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    Stroke(cv, pen).path(edge, true);
    return TRUE;
}

PLAT_EXPORT BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    const Recorded rec(hdc, "Ellipse", {left, top, right, bottom});
    Dc* d = dc_of(hdc);
    if (!d) return bad_handle();
    if (!sane(POINT{left, top}) || !sane(POINT{right, bottom})) return bad();
    if (d->printer && !d->pathOpen) {
        // A printer's driver takes the ellipse as four Béziers round its box, through the world
        // transform and the page's mapping, as the engine hands it.
        // An upright one spans the pixels of its box but the last column and row, as on a bitmap.
        constexpr double k = 0.5522847498;   // a quarter circle's control distance
        const bool upright = !world_turns(d->st);
        const RECT box = upright ? dev_rect(d, left, top, right, bottom) : RECT{left, top, right, bottom};
        const double inset = upright ? 1 : 0;
        const double cx = (box.left + box.right - inset) / 2.0, cy = (box.top + box.bottom - inset) / 2.0;
        const double rx = (box.right - inset - box.left) / 2.0, ry = (box.bottom - inset - box.top) / 2.0;
        const double pts[13][2] = {{1, 0},  {1, k},  {k, 1},  {0, 1},   {-k, 1}, {-1, k}, {-1, 0},
                                   {-1, -k}, {-k, -1}, {0, -1}, {k, -1}, {1, -k}, {1, 0}};
        FixFigure curve;
        curve.closed = true;
        curve.runs.push_back(FixRun{true, {}});
        for (size_t i = 0; i < std::size(pts); ++i) {
            double x = cx + pts[i][0] * rx, y = cy + pts[i][1] * ry;
            if (!upright) lp_to_dp(d->st, x, y);
            const POINTFIX q{FIX(device_long(x * 16)), FIX(device_long(y * 16))};
            if (i == 0) curve.start = q;
            else curve.runs[0].pts.push_back(q);
        }
        return printer_figures(d, {std::move(curve)}, true, true);
    }
    if (world_turns(d->st)) return draw_turned(d, left, top, right, bottom, true);
    const Canvas cv(d);
    const RECT r = dev_rect(d, left, top, right, bottom);
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return TRUE;
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
    if (!d->pathOpen) fill_polys(cv, {circle_poly(cx, cy, rx - 0.5, ry - 0.5)}, false, *dc_brush(d));
    // The outline runs through the centres of the outermost pixels.
    const int n = std::clamp(int(std::max(rx, ry) * 4), 8, 512);
    std::vector<POINT> edge;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n;
        const POINT p{LONG(std::floor(cx - 0.5 + (rx - 0.5) * std::cos(a) + 0.5)),
                      LONG(std::floor(cy - 0.5 + (ry - 0.5) * std::sin(a) + 0.5))};
        if (edge.empty() || p.x != edge.back().x || p.y != edge.back().y) edge.push_back(p);
    }
    if (d->pathOpen) { add_figure(d, edge, true); return TRUE; }
    Obj pen = *dc_pen(d);
    if ((pen.style & PS_STYLE_MASK) != PS_NULL && Stroke(cv, pen).device_width() <= 1) {
        // Each outline pixel once, so that a mix such as XOR leaves no doubled points.
        std::set<std::pair<LONG, LONG>> seen;
        const DcState& st = d->st;
        for (size_t i = 0; i < edge.size(); ++i) {
            POINT a = edge[i], b = edge[(i + 1) % edge.size()];
            LONG before = 0;
            if (!cut_to_view(cv, a, b, before)) continue;
            LONG dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y), sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
            LONG err = dx + dy, x = a.x, y = a.y;
            while (x != b.x || y != b.y) {
                if (cv.visible(x, y) && seen.insert({x, y}).second)
                    cv.bm->put(x, y, mix2(st.rop2, to_px(pen.color), cv.bm->get(x, y)));
                const LONG e2 = 2 * err;
                if (e2 >= dy) { err += dy; x += sx; }
                if (e2 <= dx) { err += dx; y += sy; }
            }
        }
    } else {
        Stroke(cv, pen).path(edge, true);
    }
    return TRUE;
}

PLAT_EXPORT int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    // A small number is a system colour index plus one; those are the brushes of the standard look.
    const uintptr_t sysColor = reinterpret_cast<uintptr_t>(hbr);
    if (sysColor >= 1 && sysColor <= COLOR_MENUBAR + 1) {
        const HBRUSH solid = CreateSolidBrush(GetSysColor(int(sysColor - 1)));
        const int done = FillRect(hDC, lprc, solid);
        DeleteObject(solid);
        return done;
    }
    const Recorded rec(hDC, "FillRect", lprc ? std::initializer_list<long long>{lprc->left, lprc->top, lprc->right, lprc->bottom} : std::initializer_list<long long>{});
    Dc* d = dc_of(hDC);
    if (!d) return bad_handle();
    std::shared_ptr<Obj> brush = obj_of(hbr, OBJ_BRUSH);
    if (!brush || !lprc) return bad();
    const RECT r = dev_rect(d, lprc->left, lprc->top, lprc->right, lprc->bottom);
    if (d->printer) return printer_blt(d, r, PATCOPY, brush.get());
    const Canvas cv(d);
    // FillRect paints with the brush as it is, whatever the DC's mix.
    const int rop = d->st.rop2;
    d->st.rop2 = R2_COPYPEN;
    fill_polys(cv, {rect_poly(r.left, r.top, r.right, r.bottom)}, false, *brush);
    d->st.rop2 = rop;
    return TRUE;
}

PLAT_EXPORT int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
    const Recorded rec(hDC, "FrameRect", lprc ? std::initializer_list<long long>{lprc->left, lprc->top, lprc->right, lprc->bottom} : std::initializer_list<long long>{});
    Dc* d = dc_of(hDC);
    if (!d) return bad_handle();
    if (!lprc || !obj_of(hbr, OBJ_BRUSH)) return bad();
    const RECT& r = *lprc;
    if (r.right <= r.left || r.bottom <= r.top) return TRUE;
    const RECT sides[4] = {{r.left, r.top, r.right, r.top + 1}, {r.left, r.bottom - 1, r.right, r.bottom},
                           {r.left, r.top + 1, r.left + 1, r.bottom - 1}, {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
    for (const RECT& s : sides)
        if (s.left < s.right && s.top < s.bottom) FillRect(hDC, &s, hbr);
    return TRUE;
}

PLAT_EXPORT BOOL InvertRect(HDC hDC, const RECT* lprc) {
    const Recorded rec(hDC, "InvertRect", lprc ? std::initializer_list<long long>{lprc->left, lprc->top, lprc->right, lprc->bottom} : std::initializer_list<long long>{});
    if (!lprc) return bad();
    return PatBlt(hDC, lprc->left, lprc->top, lprc->right - lprc->left, lprc->bottom - lprc->top, DSTINVERT);
}

PLAT_EXPORT BOOL DrawFocusRect(HDC hDC, const RECT* lprc) {
    const Recorded rec(hDC, "DrawFocusRect", lprc ? std::initializer_list<long long>{lprc->left, lprc->top, lprc->right, lprc->bottom} : std::initializer_list<long long>{});
    Dc* d = dc_of(hDC);
    if (!d) return bad_handle();
    if (!lprc) return bad();
    // A dotted frame, every other pixel inverted, so that drawing it twice takes it away.
    const RECT r = dev_rect(d, lprc->left, lprc->top, lprc->right, lprc->bottom);
    if (d->printer) {
        // The driver gets the four sides painted by a checked pattern that inverts its white dots.
        Obj dots;
        dots.type = OBJ_BRUSH;
        dots.style = BS_PATTERN;
        dots.pattern = std::make_shared<Bitmap>();
        Bitmap& p = *dots.pattern;
        p.cx = p.cy = 8;
        p.stride = 8 * 4;
        p.own.assign(size_t(p.stride) * 8, 0);
        p.bits = p.own.data();
        for (LONG y = 0; y < 8; ++y)
            for (LONG x = 0; x < 8; ++x) p.put(x, y, ((x + y) & 1) == 0 ? 0xFFFFFF : 0);
        if (r.right <= r.left || r.bottom <= r.top) return TRUE;
        const RECT sides[4] = {{r.left, r.top, r.right, r.top + 1}, {r.left, r.bottom - 1, r.right, r.bottom},
                               {r.left, r.top + 1, r.left + 1, r.bottom - 1}, {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
        // A frame one pixel high or wide has a single side there, inverted once.
        const bool single[4] = {false, r.bottom - 1 == r.top, false, r.right - 1 == r.left};
        for (int i = 0; i < 4; ++i)
            if (!single[i] && sides[i].left < sides[i].right && sides[i].top < sides[i].bottom && !printer_blt(d, sides[i], PATINVERT, &dots))
                return FALSE;
        return TRUE;
    }
    const Canvas cv(d);
    if (!cv.bm) return TRUE;
    auto inv = [&](LONG x, LONG y) {
        if (((x + y) & 1) == 0 && cv.visible(x, y)) cv.bm->put(x, y, ~cv.bm->get(x, y) & 0xFFFFFF);
    };
    // Only the visible stretch of each edge is walked; the dots keep their places.
    const RECT vis = cv.bounds();
    for (LONG x = std::max(r.left, vis.left), xe = std::min(r.right, vis.right); x < xe; ++x) {
        inv(x, r.top);
        if (r.bottom - 1 > r.top) inv(x, r.bottom - 1);
    }
    for (LONG y = std::max(r.top + 1, vis.top), ye = std::min(r.bottom - 1, vis.bottom); y < ye; ++y) {
        inv(r.left, y);
        if (r.right - 1 > r.left) inv(r.right - 1, y);
    }
    return TRUE;
}

PLAT_EXPORT BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    const Recorded rec(hdc, "PatBlt", {x, y, w, h, rop});
    Dc* d = dc_of(hdc);
    if (!d) return bad_handle();
    if (eng::rop_uses_src(BYTE(rop >> 16))) return bad();
    const RECT r = dev_rect(d, x, y, x + w, y + h);
    if (d->printer) return printer_blt(d, r, rop, nullptr);
    return blt(d, r, false, false, nullptr, 0, 0, 0, 0, rop);
}

PLAT_EXPORT BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                            int wSrc, int hSrc, DWORD rop) {
    const Recorded rec(hdcDest, "StretchBlt", {xDest, yDest, wDest, hDest, xSrc, ySrc, wSrc, hSrc, rop});
    Dc* d = dc_of(hdcDest);
    if (!d) return bad_handle();
    const bool needSrc = eng::rop_uses_src(BYTE(rop >> 16));
    Dc* s = hdcSrc ? dc_of(hdcSrc) : nullptr;
    if (needSrc && !s) return bad_handle();
    if (!sane(POINT{xDest, yDest}) || !sane(POINT{wDest, hDest}) || !sane(POINT{xSrc, ySrc}) || !sane(POINT{wSrc, hSrc}))
        return bad();
    const POINT a = to_dev(d, xDest, yDest), b = to_dev(d, xDest + wDest, yDest + hDest);
    POINT sa{xSrc, ySrc}, sb{xSrc + wSrc, ySrc + hSrc};
    if (s) { sa = to_dev(s, sa.x, sa.y); sb = to_dev(s, sb.x, sb.y); }
    // Opposite signs of the two widths (or heights) mirror the picture.
    const bool flipX = (b.x < a.x) != (sb.x < sa.x), flipY = (b.y < a.y) != (sb.y < sa.y);
    const RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return blt(d, r, flipX, flipY, needSrc ? s : nullptr, std::min(sa.x, sb.x), std::min(sa.y, sb.y),
               std::abs(sb.x - sa.x), std::abs(sb.y - sa.y), rop);
}

PLAT_EXPORT BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    const Recorded rec(hdc, "BitBlt", {x, y, cx, cy, x1, y1, rop});
    return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

PLAT_EXPORT BOOL TransparentBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                                int wSrc, int hSrc, UINT crTransparent) {
    Dc* d = dc_of(hdcDest);
    Dc* s = dc_of(hdcSrc);
    if (!d || !s) return bad_handle();
    // Sizes are positive here: the call does not mirror.
    if (wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0 || !sane(POINT{xDest, yDest}) || !sane(POINT{wDest, hDest}) ||
        !sane(POINT{xSrc, ySrc}) || !sane(POINT{wSrc, hSrc}))
        return bad();
    const RECT r = dev_rect(d, xDest, yDest, xDest + wDest, yDest + hDest);
    const POINT sa = to_dev(s, xSrc, ySrc), sb = to_dev(s, xSrc + wSrc, ySrc + hSrc);
    return blt(d, r, false, false, s, std::min(sa.x, sb.x), std::min(sa.y, sb.y), std::abs(sb.x - sa.x),
               std::abs(sb.y - sa.y), SRCCOPY, to_px(crTransparent & 0xFFFFFF));
}

PLAT_EXPORT int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                              int SrcWidth, int SrcHeight, const VOID* lpBits, const BITMAPINFO* lpbmi, UINT iUsage,
                              DWORD rop) {
    if (!dc_of(hdc)) { bad_handle(); return 0; }
    if (!lpBits || !lpbmi || iUsage != DIB_RGB_COLORS) { bad(); return 0; }
    // The caller's bits become a DIB section of a memory DC for the time of the transfer.
    const BITMAPINFOHEADER& h = lpbmi->bmiHeader;
    HDC mem = CreateCompatibleDC(hdc);
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(mem, lpbmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    int lines = 0;
    if (bm) {
        const LONG rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
        lines = SetDIBits(mem, bm, 0, UINT(rows), lpBits, lpbmi, DIB_RGB_COLORS);
        HGDIOBJ old = SelectObject(mem, bm);
        // The source rectangle counts rows from the bottom of a bottom-up DIB.
        const int sy = h.biHeight > 0 ? int(rows) - ySrc - SrcHeight : ySrc;
        if (lines <= 0 || !StretchBlt(hdc, xDest, yDest, DestWidth, DestHeight, mem, xSrc, sy, SrcWidth, SrcHeight, rop)) lines = 0;
        SelectObject(mem, old);
        DeleteObject(bm);
    }
    DeleteDC(mem);
    return lines;
}

PLAT_EXPORT int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT uStartScan,
                                  UINT cLines, const VOID* lpvBits, const BITMAPINFO* lpbmi, UINT iUsage) {
    if (!dc_of(hdc)) { bad_handle(); return 0; }
    if (!lpvBits || !lpbmi || iUsage != DIB_RGB_COLORS || lpbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) ||
        lpbmi->bmiHeader.biHeight == INT_MIN || w > DWORD(kMaxCoord) || h > DWORD(kMaxCoord) || lpbmi->bmiHeader.biBitCount > 32 ||
        (lpbmi->bmiHeader.biBitCount <= 8 && lpbmi->bmiHeader.biClrUsed > (1u << lpbmi->bmiHeader.biBitCount))) {
        bad();
        return 0;
    }
    const BITMAPINFOHEADER& bh = lpbmi->bmiHeader;
    const LONG rows = bh.biHeight < 0 ? -bh.biHeight : bh.biHeight;
    if (uStartScan >= UINT(rows) || !cLines || !w || !h) return 0;
    const LONG n = LONG(std::min<UINT>(cLines, UINT(rows) - uStartScan));
    // The lines given are a DIB of their own: the same header with their count as its height.
    const size_t colors = bh.biBitCount <= 8 ? size_t(bh.biClrUsed ? bh.biClrUsed : 1u << bh.biBitCount) : 0;
    std::vector<BYTE> info(bh.biSize + colors * 4);
    std::memcpy(info.data(), lpbmi, info.size());
    auto* sub = reinterpret_cast<BITMAPINFO*>(info.data());
    sub->bmiHeader.biHeight = bh.biHeight < 0 ? -n : n;
    // Source rows count from the DIB's first line in memory, as the lines do; only those given are drawn.
    const LONG ys = ySrc - LONG(uStartScan), y0 = std::max<LONG>(ys, 0), y1 = std::min<LONG>(ys + LONG(h), n);
    if (y0 >= y1) return 0;
    // A bottom-up DIB's source rectangle stands on its lowest row; the destination still runs down.
    const LONG down = bh.biHeight < 0 ? y0 - ys : ys + LONG(h) - y1;
    return StretchDIBits(hdc, xDest, yDest + int(down), int(w), int(y1 - y0), xSrc, int(y0), int(w), int(y1 - y0), lpvBits,
                         sub, DIB_RGB_COLORS, SRCCOPY)
               ? int(n)
               : 0;
}

namespace {

// A mask of one bit a pixel lined up with the source: source pixel (x, y) reads the mask at
// (x + dx, y + dy), and what lies outside the mask does not show.
std::shared_ptr<Bitmap> aligned_mask(const std::shared_ptr<Bitmap>& m, const Bitmap* src, LONG dx, LONG dy) {
    if (!src || (dx == 0 && dy == 0 && m->cx == src->cx && m->cy == src->cy)) return m;
    std::shared_ptr<Bitmap> a = new_bitmap(src->cx, src->cy, 1, false, false);
    if (!a) return nullptr;
    for (LONG y = 0; y < a->cy; ++y)
        for (LONG x = 0; x < a->cx; ++x) {
            const LONG u = x + dx, v = y + dy;
            a->put(x, y, u >= 0 && v >= 0 && u < m->cx && v < m->cy && m->index(u, v) ? 0xFFFFFFu : 0);
        }
    return a;
}

// The monochrome bitmap of a masked transfer; NULL (with the error set) for anything else.
std::shared_ptr<Bitmap> mask_bitmap(HBITMAP hbm) {
    auto o = obj_of(hbm, OBJ_BITMAP);
    if (!o || !o->bm) { SetLastError(ERROR_INVALID_HANDLE); return nullptr; }
    if (o->bm->bpp != 1) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
    return o->bm;
}

}  // namespace

PLAT_EXPORT BOOL MaskBlt(HDC hdcDest, int xDest, int yDest, int width, int height, HDC hdcSrc, int xSrc, int ySrc,
                         HBITMAP hbmMask, int xMask, int yMask, DWORD rop) {
    const Recorded rec(hdcDest, "MaskBlt", {xDest, yDest, width, height, xSrc, ySrc, xMask, yMask, rop});
    const DWORD fore = rop & 0x00FFFFFF;
    if (!hbmMask) return BitBlt(hdcDest, xDest, yDest, width, height, hdcSrc, xSrc, ySrc, fore);
    Dc* d = dc_of(hdcDest);
    if (!d) return bad_handle();
    const BYTE back = BYTE(rop >> 24);
    const bool needSrc = eng::rop_uses_src(BYTE(fore >> 16)) || eng::rop_uses_src(back);
    Dc* s = hdcSrc ? dc_of(hdcSrc) : nullptr;
    if (needSrc && !s) return bad_handle();
    if (width <= 0 || height <= 0 || !sane(POINT{xDest, yDest}) || !sane(POINT{width, height}) || !sane(POINT{xSrc, ySrc}) ||
        !sane(POINT{xMask, yMask}))
        return bad();
    std::shared_ptr<Bitmap> m = mask_bitmap(hbmMask);
    if (!m) return FALSE;
    const RECT r = dev_rect(d, xDest, yDest, xDest + width, yDest + height);
    const POINT sa = s ? to_dev(s, xSrc, ySrc) : POINT{xSrc, ySrc}, sb = s ? to_dev(s, xSrc + width, ySrc + height) : POINT{xSrc + width, ySrc + height};
    const Canvas sc(s ? s : d);
    m = aligned_mask(m, s ? sc.bm : nullptr, xMask - sa.x, yMask - sa.y);
    if (!m) return FALSE;
    return blt(d, r, false, false, s, sa.x, sa.y, sb.x - sa.x, sb.y - sa.y, fore, 0xFFFFFFFFu, m, back);
}

PLAT_EXPORT BOOL PlgBlt(HDC hdcDest, const POINT* lpPoint, HDC hdcSrc, int xSrc, int ySrc, int width, int height,
                        HBITMAP hbmMask, int xMask, int yMask) {
    Dc* d = dc_of(hdcDest);
    Dc* s = dc_of(hdcSrc);
    if (!d || !s) return bad_handle();
    if (!lpPoint || width <= 0 || height <= 0 || !sane(POINT{xSrc, ySrc}) || !sane(POINT{width, height}) ||
        !sane(POINT{xMask, yMask}))
        return bad();
    for (int i = 0; i < 3; ++i) if (!sane(lpPoint[i])) return bad();
    const Recorded rec(hdcDest, "PlgBlt", lpPoint, 3);
    // A turned or sheared parallelogram would need a rotating transfer, which no caller makes.
    if (lpPoint[1].y != lpPoint[0].y || lpPoint[2].x != lpPoint[0].x) { SetLastError(ERROR_NOT_SUPPORTED); return FALSE; }
    const POINT a = to_dev(d, lpPoint[0].x, lpPoint[0].y), b = to_dev(d, lpPoint[1].x, lpPoint[2].y);
    const POINT sa = to_dev(s, xSrc, ySrc), sb = to_dev(s, xSrc + width, ySrc + height);
    // Corners given right to left or bottom to top mirror the picture.
    const bool flipX = b.x < a.x, flipY = b.y < a.y;
    const RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    std::shared_ptr<Bitmap> m;
    if (hbmMask) {
        m = mask_bitmap(hbmMask);
        const Canvas sc(s);
        if (m) m = aligned_mask(m, sc.bm, xMask - sa.x, yMask - sa.y);
        if (!m) return FALSE;
    }
    return blt(d, r, flipX, flipY, s, std::min(sa.x, sb.x), std::min(sa.y, sb.y), std::abs(sb.x - sa.x), std::abs(sb.y - sa.y),
               SRCCOPY, 0xFFFFFFFFu, m, 0xAA);
}

PLAT_EXPORT BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    const Recorded rec(hdc, "RoundRect", {left, top, right, bottom, width, height});
    Dc* d = dc_of(hdc);
    if (!d) return bad_handle();
    if (!sane(POINT{left, top}) || !sane(POINT{right, bottom}) || !sane(POINT{width, height})) return bad();
    const Canvas cv(d);
    const RECT r = dev_rect(d, left, top, right, bottom);
    if (r.right - r.left < 2 || r.bottom - r.top < 2) return TRUE;
    const double rx = std::min(std::abs(width * scale_x(d)), double(r.right - r.left)) / 2;
    const double ry = std::min(std::abs(height * scale_y(d)), double(r.bottom - r.top)) / 2;
    // The outline through the centres of the edge pixels, the corners quarter ellipses.
    auto outline = [&](double inset) {
        std::vector<POINTFIX> v;
        const double l = r.left + inset, t = r.top + inset, rr = r.right - inset, b = r.bottom - inset;
        const double ex = std::max(rx - inset, 0.0), ey = std::max(ry - inset, 0.0);
        const double cx[4] = {rr - ex, l + ex, l + ex, rr - ex}, cy[4] = {t + ey, t + ey, b - ey, b - ey};
        for (int q = 0; q < 4; ++q)
            for (int i = 0; i <= 8; ++i) {
                const double a = (q * 90 + i * 90.0 / 8) * kPi / 180;
                v.push_back(POINTFIX{fix_of(cx[q] + ex * std::cos(a)), fix_of(cy[q] - ey * std::sin(a))});
            }
        return v;
    };
    if (d->printer || d->pathOpen) {
        // A figure of the path, or the driver's, along the rectangle's own edges.
        std::vector<POINT> fig;
        for (const POINTFIX& p : outline(0)) {
            const POINT q{LONG(std::lround(p.x / 16.0)), LONG(std::lround(p.y / 16.0))};
            if (fig.empty() || q.x != fig.back().x || q.y != fig.back().y) fig.push_back(q);
        }
        return draw_polys(d, {fig});
    }
    fill_polys(cv, {outline(0.5)}, false, *dc_brush(d));
    std::vector<POINT> edge;
    for (const POINTFIX& p : outline(0.5)) {
        const POINT q{LONG(std::floor(p.x / 16.0)), LONG(std::floor(p.y / 16.0))};
        if (edge.empty() || q.x != edge.back().x || q.y != edge.back().y) edge.push_back(q);
    }
    Stroke(cv, *dc_pen(d)).path(edge, true);
    return TRUE;
}

PLAT_EXPORT BOOL DrawEdge(HDC hdc, RECT* qrc, UINT edge, UINT grfFlags) {
    const Recorded rec(hdc, "DrawEdge", qrc ? std::initializer_list<long long>{qrc->left, qrc->top, qrc->right, qrc->bottom, edge, grfFlags} : std::initializer_list<long long>{});
    Dc* d = dc_of(hdc);
    if (!d) return bad_handle();
    if (!qrc) return bad();
    // Outer then inner line: raised edges light above and left, sunken ones the other way round.
    const COLORREF light = RGB(255, 255, 255), face = RGB(240, 240, 240), shadow = RGB(160, 160, 160), dark = RGB(105, 105, 105);
    RECT r = *qrc;
    auto side = [&](RECT s, COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        FillRect(hdc, &s, b);
        DeleteObject(b);
    };
    const struct { UINT raised, sunken; COLORREF hiR, loR, hiS, loS; } layers[2] = {
        {BDR_RAISEDOUTER, BDR_SUNKENOUTER, face, dark, shadow, light},
        {BDR_RAISEDINNER, BDR_SUNKENINNER, light, shadow, dark, face},
    };
    for (const auto& l : layers) {
        if (!(edge & (l.raised | l.sunken))) continue;
        const bool raised = (edge & l.raised) != 0;
        const COLORREF hi = raised ? l.hiR : l.hiS, lo = raised ? l.loR : l.loS;
        if (r.right <= r.left || r.bottom <= r.top) break;
        if (grfFlags & BF_LEFT) side(RECT{r.left, r.top, r.left + 1, r.bottom}, hi);
        if (grfFlags & BF_TOP) side(RECT{r.left, r.top, r.right, r.top + 1}, hi);
        if (grfFlags & BF_RIGHT) side(RECT{r.right - 1, r.top, r.right, r.bottom}, lo);
        if (grfFlags & BF_BOTTOM) side(RECT{r.left, r.bottom - 1, r.right, r.bottom}, lo);
        if (grfFlags & BF_LEFT) ++r.left;
        if (grfFlags & BF_TOP) ++r.top;
        if (grfFlags & BF_RIGHT) --r.right;
        if (grfFlags & BF_BOTTOM) --r.bottom;
    }
    if ((grfFlags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top) side(r, face);
    if (grfFlags & BF_ADJUST) *qrc = r;
    return TRUE;
}

namespace {
Dc* path_dc(HDC hdc) {
    Dc* d = dc_of(hdc);
    if (!d) bad_handle();
    return d;
}

// Draws the finished path and discards it; without one, fails as the original does.
BOOL use_path(HDC hdc, bool fill, bool stroke) {
    Dc* d = path_dc(hdc);
    if (!d) return FALSE;
    if (!d->pathDone) { SetLastError(ERROR_CAN_NOT_COMPLETE); return FALSE; }
    if (d->printer) {
        BOOL ok = printer_figures(d, std::move(d->fixFigures), fill, stroke);
        clear_path(d);
        d->pathDone = false;
        return ok;
    }
    const Canvas cv(d);
    if (fill) {
        std::vector<std::vector<POINTFIX>> polys;
        for (const auto& f : d->figures)
            if (f.size() > 2) polys.push_back(fix_poly(f));
        fill_polys(cv, polys, d->st.fillMode == WINDING, *dc_brush(d));
    }
    if (stroke) {
        Stroke s(cv, *dc_pen(d));
        for (size_t i = 0; i < d->figures.size(); ++i) s.path(d->figures[i], fill || d->figureClosed[i]);
    }
    d->figures.clear();
    d->figureClosed.clear();
    d->pathDone = false;
    return TRUE;
}
}  // namespace

PLAT_EXPORT BOOL BeginPath(HDC hdc) {
    const Recorded rec(hdc, "BeginPath", {});
    Dc* d = path_dc(hdc);
    if (!d) return FALSE;
    clear_path(d);
    d->pathOpen = true;
    d->pathDone = false;
    return TRUE;
}

PLAT_EXPORT BOOL EndPath(HDC hdc) {
    const Recorded rec(hdc, "EndPath", {});
    Dc* d = path_dc(hdc);
    if (!d) return FALSE;
    if (!d->pathOpen) { SetLastError(ERROR_CAN_NOT_COMPLETE); return FALSE; }
    d->pathOpen = false;
    d->pathDone = true;
    return TRUE;
}

PLAT_EXPORT BOOL AbortPath(HDC hdc) {
    Dc* d = path_dc(hdc);
    if (!d) return FALSE;
    d->pathOpen = d->pathDone = false;
    clear_path(d);
    return TRUE;
}

PLAT_EXPORT BOOL CloseFigure(HDC hdc) {
    Dc* d = path_dc(hdc);
    if (!d) return FALSE;
    if (!d->pathOpen || d->figures.empty()) { SetLastError(ERROR_CAN_NOT_COMPLETE); return FALSE; }
    d->figureClosed.back() = true;
    if (d->printer && !d->fixFigures.empty()) d->fixFigures.back().closed = true;
    return TRUE;
}

PLAT_EXPORT BOOL SelectClipPath(HDC hdc, int mode) {
    const Recorded rec(hdc, "SelectClipPath", {mode});
    Dc* d = path_dc(hdc);
    if (!d) return FALSE;
    if (mode < RGN_AND || mode > RGN_COPY) return bad();
    if (!d->pathDone) { SetLastError(ERROR_CAN_NOT_COMPLETE); return FALSE; }
    // The area is taken only over the surface, where anything is ever drawn: the pixels whose centres
    // lie inside, row by row, rows alike joined into one rectangle.
    RECT surface{0, 0, kScreenCx, kScreenCy};
    if (d->printer) surface = RECT{0, 0, printer_dc_caps(d, HORZRES), printer_dc_caps(d, VERTRES)};
    else if (!d->screen) {
        std::vector<RECT> all;
        const Bitmap* bm = draw_target(d, all);
        surface = RECT{0, 0, bm->cx, bm->cy};
    }
    std::vector<std::vector<POINTFIX>> polys;
    for (const auto& f : d->figures)
        if (f.size() > 2) polys.push_back(fix_poly(f));
    std::vector<RECT> area;
    for (const RECTL& r : eng::path_region(polys, d->st.fillMode == WINDING,
                                           RECTL{surface.left, surface.top, surface.right, surface.bottom}))
        area.push_back(RECT{r.left, r.top, r.right, r.bottom});
    constexpr LONG kAll = 1 << 28;
    const std::vector<RECT> current = d->st.clipped ? d->st.clip : std::vector<RECT>{RECT{-kAll, -kAll, kAll, kAll}};
    // A printer's driver is handed a clip that is the path's area alone as the path itself.
    std::shared_ptr<ClipPath> asPath;
    if (d->printer && (mode == RGN_COPY || (mode == RGN_AND && !d->st.clipped))) {
        asPath = std::make_shared<ClipPath>();
        for (size_t i = 0; i < d->fixFigures.size(); ++i)
            if (i < d->figures.size() && d->figures[i].size() > 2) asPath->figs.push_back(d->fixFigures[i]);
        asPath->winding = d->st.fillMode == WINDING;
    }
    d->st.clip = mode == RGN_COPY ? area : combine_rects(current, area, mode);
    d->st.clipped = true;
    d->st.clipPath = std::move(asPath);
    clear_path(d);
    d->pathDone = false;
    return TRUE;
}

PLAT_EXPORT BOOL FillPath(HDC hdc) { const Recorded rec(hdc, "FillPath", {}); return use_path(hdc, true, false); }
PLAT_EXPORT BOOL StrokePath(HDC hdc) { const Recorded rec(hdc, "StrokePath", {}); return use_path(hdc, false, true); }
PLAT_EXPORT BOOL StrokeAndFillPath(HDC hdc) { const Recorded rec(hdc, "StrokeAndFillPath", {}); return use_path(hdc, true, true); }

PLAT_EXPORT BOOL GradientFill(HDC hdc, TRIVERTEX* pVertex, ULONG nVertex, PVOID pMesh, ULONG nMesh, ULONG ulMode) {
    Dc* d = dc_of(hdc);
    if (!d) return bad_handle();
    const bool triangles = ulMode == GRADIENT_FILL_TRIANGLE;
    const ULONG per = triangles ? 3 : 2;
    if (!pVertex || !pMesh || nVertex == 0 || nMesh == 0 || nVertex > ULONG(kMaxPoints) || nMesh > ULONG(kMaxPoints) ||
        (ulMode != GRADIENT_FILL_RECT_H && ulMode != GRADIENT_FILL_RECT_V && !triangles))
        return bad();
    const ULONG* mesh = static_cast<const ULONG*>(pMesh);
    for (ULONG i = 0; i < nMesh * per; ++i)
        if (mesh[i] >= nVertex) return bad();
    for (ULONG i = 0; i < nVertex; ++i)
        if (!sane(POINT{pVertex[i].x, pVertex[i].y})) return bad();
    std::vector<long long> args{ulMode};
    for (ULONG i = 0; i < nVertex; ++i) {
        args.push_back(pVertex[i].x);
        args.push_back(pVertex[i].y);
    }
    const Recorded rec(hdc, "GradientFill", args);
    // The vertices in device pixels; the extent holds every pixel the exact shape touches.
    std::vector<TRIVERTEX> v(pVertex, pVertex + nVertex);
    RECTL ext{LONG(1) << 30, LONG(1) << 30, -(LONG(1) << 30), -(LONG(1) << 30)};
    for (TRIVERTEX& t : v) {
        double x = t.x, y = t.y;
        lp_to_dp(d->st, x, y);
        ext.left = std::min(ext.left, device_long(std::floor(x))), ext.top = std::min(ext.top, device_long(std::floor(y)));
        ext.right = std::max(ext.right, device_long(std::ceil(x))), ext.bottom = std::max(ext.bottom, device_long(std::ceil(y)));
        t.x = device_long(x), t.y = device_long(y);
    }
    if (d->printer) return printer_gradient(d, std::move(v), std::vector<ULONG>(mesh, mesh + nMesh * per), ulMode, ext);
    if (d->pathOpen) return TRUE;
    const Canvas cv(d);
    if (!cv.bm) return TRUE;
    auto mixed = [](const TRIVERTEX* const c[3], const double w[3]) {
        double r = 0, g = 0, b = 0;
        for (int k = 0; k < 3; ++k)
            if (c[k]) r += w[k] * (c[k]->Red >> 8), g += w[k] * (c[k]->Green >> 8), b += w[k] * (c[k]->Blue >> 8);
        return ULONG(std::lround(std::clamp(r, 0.0, 255.0))) << 16 | ULONG(std::lround(std::clamp(g, 0.0, 255.0))) << 8 |
               ULONG(std::lround(std::clamp(b, 0.0, 255.0)));
    };
    const RECT vis = cv.bounds();
    for (ULONG m = 0; m < nMesh; ++m) {
        const ULONG* ix = mesh + m * per;
        if (!triangles) {
            // The rectangle's own pixels, its right and bottom edges left out; the colours spread
            // from its left edge to its right (or top to bottom).
            const TRIVERTEX& a = v[ix[0]];
            const TRIVERTEX& b = v[ix[1]];
            const LONG l = std::min(a.x, b.x), r = std::max(a.x, b.x), t = std::min(a.y, b.y), btm = std::max(a.y, b.y);
            const bool across = ulMode == GRADIENT_FILL_RECT_H;
            const TRIVERTEX& first = (across ? a.x <= b.x : a.y <= b.y) ? a : b;
            const TRIVERTEX& last = &first == &a ? b : a;
            const LONG span = across ? r - l : btm - t;
            for (LONG y = std::max(t, vis.top); y < std::min(btm, vis.bottom); ++y)
                cv.span(y, l, r, [&](LONG x) {
                    const double f = span > 0 ? double((across ? x - l : y - t)) / span : 0;
                    const TRIVERTEX* const c[3] = {&first, &last, nullptr};
                    const double w[3] = {1 - f, f, 0};
                    cv.bm->put(x, y, mixed(c, w));
                });
            continue;
        }
        // A triangle's pixels whose centres lie inside it, each the mean of the corners' colours
        // weighted by its place.
        const TRIVERTEX* const c[3] = {&v[ix[0]], &v[ix[1]], &v[ix[2]]};
        const double x0 = c[0]->x, y0 = c[0]->y, x1 = c[1]->x, y1 = c[1]->y, x2 = c[2]->x, y2 = c[2]->y;
        const double area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
        if (area == 0) continue;
        const LONG top = std::max<LONG>(LONG(std::floor(std::min({y0, y1, y2}))), vis.top);
        const LONG bottom = std::min<LONG>(LONG(std::ceil(std::max({y0, y1, y2}))), vis.bottom);
        const LONG left = LONG(std::floor(std::min({x0, x1, x2}))), right = LONG(std::ceil(std::max({x0, x1, x2})));
        for (LONG y = top; y < bottom; ++y)
            cv.span(y, left, right, [&](LONG x) {
                const double px = x + 0.5, py = y + 0.5;
                double w[3] = {((x1 - px) * (y2 - py) - (x2 - px) * (y1 - py)) / area,
                               ((x2 - px) * (y0 - py) - (x0 - px) * (y2 - py)) / area, 0};
                w[2] = 1 - w[0] - w[1];
                if (w[0] < 0 || w[1] < 0 || w[2] < 0) return;
                cv.bm->put(x, y, mixed(c, w));
            });
    }
    return TRUE;
}
