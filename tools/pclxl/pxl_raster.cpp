// Device-space geometry of the renderer: flattening, scan conversion at pixel centres, and the
// outline of a pen along a path.
#include "pxl_raster.h"

#include <algorithm>
#include <cmath>

namespace pclxl {

namespace {

// Turns device-space figures into pixel runs, and lines into figures that can be filled the same
// way. stroke_outline clamps the points, cuts them into dashes and passes each piece to
// stroke_piece, which adds one polygon per segment, join and cap through add_poly. The result
// overlaps itself freely and has to be filled with the non-zero rule in one fill_spans call, which
// reports a pixel at most once. Nothing is kept between calls.
constexpr double kFar = 1e7;   // coordinates are held within this, so every later sum stays exact enough
// Counted over a whole stroke_outline call, not per figure.
constexpr size_t kMaxDashPieces = 200000;

double clampc(double v) { return std::isfinite(v) ? std::clamp(v, -kFar, kFar) : 0; }

Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt operator*(Pt a, double k) { return {a.x * k, a.y * k}; }
double dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
double len(Pt a) { return std::sqrt(dot(a, a)); }

// Signed shoelace sum; the sign tells the turning direction. The square (0,0), (2,0), (2,2), (0,2)
// gives (4 + 4) / 2 = 4, and its reverse -4.
double area(const std::vector<Pt>& p) {
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Pt& a = p[i];
        const Pt& b = p[(i + 1) % p.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return s / 2;
}

// Every polygon of an outline turns the same way, so that non-zero filling unites them.
void add_poly(Polys& out, std::vector<Pt> p) {
    // Overlapping polygons of opposite direction would cancel to winding zero and leave holes at
    // the joins. Polygons without area are dropped.
    const double a = area(p);
    if (p.size() < 3 || a == 0 || !std::isfinite(a)) return;
    if (a < 0) std::reverse(p.begin(), p.end());
    out.push_back(Figure{std::move(p), true});
}

void add_circle(Polys& out, Pt c, double r) {
    // About two sides per pixel of radius, between 8 and 64: a radius of 10 gives 20 sides.
    const int n = r * 2 < 8 || !(r == r) ? 8 : r * 2 > 64 ? 64 : int(r * 2);
    std::vector<Pt> p;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        p.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
    }
    add_poly(out, std::move(p));
}

void add_cap(Polys& out, Pt a, Pt d, double hw, Cap cap) {
    // d points away from the line, out of the end at a.
    const Pt n{-d.y, d.x};
    switch (cap) {
    case Cap::Round: add_circle(out, a, hw); break;
    case Cap::Square: add_poly(out, {a + n * hw, a + n * hw + d * hw, a - n * hw + d * hw, a - n * hw}); break;
    case Cap::Triangle: add_poly(out, {a + n * hw, a + d * hw, a - n * hw}); break;
    case Cap::Butt: break;
    }
}

void add_join(Polys& out, Pt v, Pt d1, Pt d2, const PenShape& pen, double hw) {
    const Pt n1{-d1.y, d1.x}, n2{-d2.y, d2.x};
    // The outer side is the one whose offset points away from where the line goes next.
    const double s = dot(n1, d2) < 0 ? 1 : -1;
    const Pt a = v + n1 * (s * hw), b = v + n2 * (s * hw);
    switch (pen.join) {
    case Join::Round: add_circle(out, v, hw); break;
    case Join::Bevel: add_poly(out, {v, a, b}); break;
    case Join::Miter: {
        // The sum of two unit normals is twice the cosine of half the turn long. A right angle
        // gives c = 0.707, so the tip lies 1.414 half-widths from v.
        const Pt m = n1 + n2;
        const double c = len(m) / 2;   // cosine of half the turn
        if (c > 1e-9 && 1 / c <= pen.miterLimit) add_poly(out, {v, a, v + m * (s * hw / (2 * c * c)), b});
        else add_poly(out, {v, a, b});
        break;
    }
    case Join::None: break;
    }
}

// Repeated points are removed first, because dir divides by the segment length.
void stroke_piece(Polys& out, std::vector<Pt> p, bool closed, const PenShape& pen) {
    const double hw = pen.width / 2;
    std::vector<Pt> q;
    for (const Pt& x : p)
        if (q.empty() || x.x != q.back().x || x.y != q.back().y) q.push_back(x);
    if (closed && q.size() > 1 && q.front().x == q.back().x && q.front().y == q.back().y) q.pop_back();
    if (q.size() == 1) {
        // A dot: only ends that stick out make it visible.
        if (pen.cap == Cap::Round) add_circle(out, q[0], hw);
        if (pen.cap == Cap::Square) add_poly(out, {q[0] + Pt{-hw, -hw}, q[0] + Pt{hw, -hw}, q[0] + Pt{hw, hw}, q[0] + Pt{-hw, hw}});
        return;
    }
    if (q.size() < 2) return;
    const size_t segs = closed ? q.size() : q.size() - 1;
    auto dir = [&](size_t i) { const Pt d = q[(i + 1) % q.size()] - q[i]; return d * (1 / len(d)); };
    for (size_t i = 0; i < segs; ++i) {
        const Pt a = q[i], b = q[(i + 1) % q.size()], d = dir(i), n{-d.y, d.x};
        add_poly(out, {a + n * hw, b + n * hw, b - n * hw, a - n * hw});
        // A closed piece also joins its last segment to its first; an open one gets caps there
        // instead.
        if (i + 1 < segs || closed) add_join(out, b, d, dir((i + 1) % segs), pen, hw);
    }
    if (!closed) {
        add_cap(out, q.front(), dir(0) * -1, hw, pen.cap);
        add_cap(out, q.back(), dir(segs - 1), hw, pen.cap);
    }
}

}  // namespace

// Steps grow with the square root of the control polygon's length, from 2 to 256: a length of 100
// gives 20.
void flatten_bezier(Pt p0, Pt p1, Pt p2, Pt p3, std::vector<Pt>& out) {
    const double span = len(p1 - p0) + len(p2 - p1) + len(p3 - p2);
    const double want = std::isfinite(span) ? std::sqrt(span) * 2 : 0;
    const int n = want < 2 ? 2 : want > 256 ? 256 : int(want);
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        out.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
    }
}

void fill_spans(const Polys& figs, bool evenOdd, int w, int h, const std::function<void(int, int, int)>& span) {
    struct Edge { double x0, y0, x1, y1; int dir; };
    std::vector<Edge> edges;
    for (const Figure& f : figs) {
        for (size_t i = 0; i < f.pts.size(); ++i) {
            Pt a = f.pts[i], b = f.pts[(i + 1) % f.pts.size()];
            a = {clampc(a.x), clampc(a.y)};
            b = {clampc(b.x), clampc(b.y)};
            // A horizontal edge crosses no row centre, and its slope below would divide by zero.
            if (a.y == b.y) continue;
            edges.push_back(a.y < b.y ? Edge{a.x, a.y, b.x, b.y, 1} : Edge{b.x, b.y, a.x, a.y, -1});
        }
    }
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    double ymax = 0;
    for (const Edge& e : edges) ymax = std::max(ymax, e.y1);
    // The first row whose centre is not above the topmost edge: a top of 2.3 gives row 2, one of
    // 2.6 gives row 3.
    const int yFirst = std::max(0, int(std::ceil(edges.front().y0 - 0.5)));
    const int yLast = std::min(h - 1, int(std::ceil(ymax - 0.5)));
    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> xs;
    size_t next = 0;
    for (int y = yFirst; y <= yLast; ++y) {
        const double yc = y + 0.5;
        while (next < edges.size() && edges[next].y0 <= yc) active.push_back(&edges[next++]);
        // An edge covers its top end but not its bottom end, so a vertex shared by two edges
        // running downwards counts once.
        active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->y1 <= yc; }), active.end());
        xs.clear();
        for (const Edge* e : active)
            if (e->y0 <= yc) xs.push_back({e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->dir});
        std::sort(xs.begin(), xs.end());
        int wind = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            wind += evenOdd ? 1 : xs[i].second;
            const bool inside = evenOdd ? (wind & 1) : wind != 0;
            if (!inside) continue;
            // Both ends round alike, so shapes sharing an edge neither overlap nor leave a gap:
            // 2.5 to 5.5 covers pixels 2, 3 and 4.
            const int x0 = std::max(0, int(std::ceil(xs[i].first - 0.5)));
            const int x1 = std::min(w, int(std::ceil(xs[i + 1].first - 0.5)));
            if (x0 < x1) span(y, x0, x1);
        }
    }
}

Polys stroke_outline(const Polys& figs, const PenShape& pen) {
    Polys out;
    std::vector<double> dash = pen.dashes;
    double total = 0;
    for (double& d : dash) { d = std::max(0.0, std::isfinite(d) ? d : 0); total += d; }
    // An odd pattern is doubled so that even indexes are the drawn ones: 3 1 2 becomes 3 1 2 3 1
    // 2. total stays the single sum, hence the 2 * total below.
    if (dash.size() % 2) dash.insert(dash.end(), dash.begin(), dash.end());
    const bool dashed = !dash.empty() && total > 0;
    size_t pieces = 0;
    for (const Figure& f : figs) {
        std::vector<Pt> pts;
        for (const Pt& p : f.pts) pts.push_back({clampc(p.x), clampc(p.y)});
        if (pts.empty()) continue;
        // Once the limit is passed, the figures that remain are drawn solid.
        if (!dashed || pieces > kMaxDashPieces) { stroke_piece(out, pts, f.closed, pen); ++pieces; continue; }
        if (f.closed) pts.push_back(pts.front());
        // Each figure starts the pattern again, at the dash offset.
        size_t k = 0;
        double off = std::fmod(std::fabs(pen.dashOffset), 2 * total);
        // With dashes 4 2 and offset 5, the start lies 1 into the gap, leaving rem = 1 with the
        // pen off.
        while (off >= dash[k]) { off -= dash[k]; k = (k + 1) % dash.size(); }
        double rem = dash[k] - off;
        bool on = k % 2 == 0;
        std::vector<Pt> cur;
        if (on) cur.push_back(pts[0]);
        for (size_t i = 0; i + 1 < pts.size() && pieces <= kMaxDashPieces; ++i) {
            Pt a = pts[i];
            const Pt b = pts[i + 1];
            double l = len(b - a);
            const Pt d = l > 0 ? (b - a) * (1 / l) : Pt{};
            while (l > 0 && pieces <= kMaxDashPieces) {
                // The dash outlasts this side, so the corner is added to it and receives a join.
                if (rem > l) {
                    rem -= l;
                    if (on) cur.push_back(b);
                    break;
                }
                a = a + d * rem;
                l -= rem;
                // A dash of length zero holds the same point twice, which stroke_piece draws as a
                // dot.
                if (on) { cur.push_back(a); stroke_piece(out, cur, false, pen); ++pieces; cur.clear(); }
                k = (k + 1) % dash.size();
                rem = dash[k];
                on = !on;
                if (on) cur.push_back(a);
            }
        }
        if (on && cur.size() > 1) { stroke_piece(out, cur, false, pen); ++pieces; }
    }
    return out;
}

}  // namespace pclxl
