// Lines and paths on engine bitmaps: filling under alternate or winding rules, cosmetic
// one-pixel lines, and geometric pens turned into outlines with their joins and caps.
#include "eng_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace eng;

namespace {

bool fail(const char* fn, const char* why) {
    std::fprintf(stderr, "%s: %s\n", fn, why);
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

// The clip's rectangles around a drawing, met row by row from the top: at each row only those that cover
// it, by their left edges, so that a span or a pixel is tested against the few rectangles on its row rather
// than against the whole clip (a clip polygon of thousands of corners has millions of rectangles).
class ClipRows {
public:
    ClipRows(const SURFOBJ* so, CLIPOBJ* pco, const RECTL& bounds) : rects_(clip_rects(so, pco, bounds)) {
        // A region's bands come from the top already.
        const auto higher = [](const RECTL& a, const RECTL& b) { return a.top < b.top; };
        if (!std::is_sorted(rects_.begin(), rects_.end(), higher)) std::stable_sort(rects_.begin(), rects_.end(), higher);
    }
    // Rows are asked in increasing order.
    void seek(LONG y) {
        if (y == row_) return;
        row_ = y;
        active_.erase(std::remove_if(active_.begin(), active_.end(), [y](const RECTL& r) { return r.bottom <= y; }),
                      active_.end());
        bool added = false;
        for (; next_ < rects_.size() && rects_[next_].top <= y; ++next_)
            if (rects_[next_].bottom > y) active_.push_back(rects_[next_]), added = true;
        if (!added) return;
        std::sort(active_.begin(), active_.end(), [](const RECTL& a, const RECTL& b) { return a.left < b.left; });
        disjoint_ = true;
        for (size_t i = 1; i < active_.size() && disjoint_; ++i) disjoint_ = active_[i].left >= active_[i - 1].right;
    }
    // Calls fn(x0', x1') for the part of [x0, x1) of the current row within each rectangle.
    template <class Fn> void each(LONG x0, LONG x1, Fn fn) const {
        size_t i = 0;
        // Rectangles side by side end in the order they start: the first that reaches x0 is found by halving.
        if (disjoint_)
            i = size_t(std::partition_point(active_.begin(), active_.end(), [x0](const RECTL& r) { return r.right <= x0; }) -
                       active_.begin());
        for (; i < active_.size() && active_[i].left < x1; ++i) {
            const LONG a = std::max(x0, active_[i].left), b = std::min(x1, active_[i].right);
            if (a < b) fn(a, b);
        }
    }
    bool has(LONG x) const {
        bool in = false;
        each(x, x + 1, [&](LONG, LONG) { in = true; });
        return in;
    }
private:
    std::vector<RECTL> rects_, active_;
    size_t next_ = 0;
    LONG row_ = LONG(0x80000000);
    bool disjoint_ = true;
};

// The order in which the rows of a drawing are visited: the items' own when already from the top. Spans of
// one drawing never share a pixel and a pixel drawn twice takes the same mix each time, so the order does
// not change the picture.
template <class T, class RowOf> std::vector<size_t> by_rows(const std::vector<T>& items, RowOf row) {
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    const bool sorted = std::is_sorted(items.begin(), items.end(), [&](const T& a, const T& b) { return row(a) < row(b); });
    if (!sorted) std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return row(items[a]) < row(items[b]); });
    return order;
}

void paint_spans(SURFOBJ* so, const std::vector<Span>& spans, CLIPOBJ* pco, const BrushReader& brush, BYTE rop, BYTE back) {
    if (spans.empty()) return;
    RECTL box{spans[0].x0, spans[0].y, spans[0].x1, spans[0].y + 1};
    for (const Span& s : spans) {
        box.left = std::min(box.left, s.x0); box.right = std::max(box.right, s.x1);
        box.top = std::min(box.top, s.y); box.bottom = std::max(box.bottom, s.y + 1);
    }
    ClipRows clip(so, pco, box);
    const ULONG fmask = format_mask(so->iBitmapFormat);
    for (size_t i : by_rows(spans, [](const Span& s) { return s.y; })) {
        const Span& s = spans[i];
        clip.seek(s.y);
        clip.each(s.x0, s.x1, [&](LONG x0, LONG x1) {
            for (LONG x = x0; x < x1; ++x)
                put_pixel(so, x, s.y, rop3(brush.background(x, s.y) ? back : rop, brush.at(x, s.y), 0, get_pixel(so, x, s.y)) & fmask);
        });
    }
}

RECTL bounds_of(const SURFOBJ* so) { return RECTL{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy}; }

// Bresenham steps from a up to b, b left out.
void line_steps(std::vector<POINTL>& out, LONG x0, LONG y0, LONG x1, LONG y1) {
    const LONG dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const LONG sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    LONG err = dx + dy;
    while (!(x0 == x1 && y0 == y1)) {
        out.push_back(POINTL{x0, y0});
        const LONG e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

// Pixels of a one-pixel line from a to b, b itself left out as GDI draws lines. A line reaching
// far beyond `limit` is cut to it first, so that its length costs nothing outside the surface.
void line_pixels(std::vector<POINTL>& out, LONG x0, LONG y0, LONG x1, LONG y1, const RECTL& limit) {
    const RECTL box{limit.left - 1, limit.top - 1, limit.right + 1, limit.bottom + 1};
    auto inside = [&](LONG x, LONG y) { return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom; };
    bool keepEnd = false;
    if (!inside(x0, y0) || !inside(x1, y1)) {
        double t0 = 0, t1 = 1;
        const double dx = double(x1) - x0, dy = double(y1) - y0;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {double(x0) - box.left, double(box.right) - x0, double(y0) - box.top, double(box.bottom) - y0};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0) { if (q[i] < 0) return; continue; }
            const double r = q[i] / p[i];
            if (p[i] < 0) t0 = std::max(t0, r); else t1 = std::min(t1, r);
        }
        if (t0 > t1) return;
        keepEnd = t1 < 1;   // the true end lies outside: the last pixel drawn here is not it
        const LONG nx0 = LONG(std::lround(x0 + t0 * dx)), ny0 = LONG(std::lround(y0 + t0 * dy));
        const LONG nx1 = LONG(std::lround(x0 + t1 * dx)), ny1 = LONG(std::lround(y0 + t1 * dy));
        x0 = nx0; y0 = ny0; x1 = nx1; y1 = ny1;
    }
    line_steps(out, x0, y0, x1, y1);
    if (keepEnd) out.push_back(POINTL{x1, y1});
}

void paint_pixels(SURFOBJ* so, const std::vector<POINTL>& px, CLIPOBJ* pco, const BrushReader& brush, BYTE rop, BYTE back) {
    if (px.empty()) return;
    RECTL box{px[0].x, px[0].y, px[0].x + 1, px[0].y + 1};
    for (const POINTL& p : px) {
        box.left = std::min(box.left, p.x); box.right = std::max(box.right, p.x + 1);
        box.top = std::min(box.top, p.y); box.bottom = std::max(box.bottom, p.y + 1);
    }
    ClipRows clip(so, pco, box);
    const ULONG fmask = format_mask(so->iBitmapFormat);
    for (size_t i : by_rows(px, [](const POINTL& p) { return p.y; })) {
        const POINTL& p = px[i];
        clip.seek(p.y);
        if (clip.has(p.x))
            put_pixel(so, p.x, p.y, rop3(brush.background(p.x, p.y) ? back : rop, brush.at(p.x, p.y), 0, get_pixel(so, p.x, p.y)) & fmask);
    }
}

LONG to_pixel(FIX v) { return (v + 8) >> 4; }

// ---- geometric outlines --------------------------------------------------------------------------

struct V { double x, y; };
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
V operator*(V a, double k) { return {a.x * k, a.y * k}; }

using Poly = std::vector<POINTFIX>;

POINTFIX fx(V v) { return POINTFIX{FIX(std::lround(v.x)), FIX(std::lround(v.y))}; }

// Outlines are added with one orientation, so that overlapping pieces unite under winding.
void add(std::vector<Poly>& out, std::vector<V> pts) {
    double a = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const V p = pts[i], q = pts[(i + 1) % pts.size()];
        a += p.x * q.y - q.x * p.y;
    }
    if (a < 0) std::reverse(pts.begin(), pts.end());
    Poly poly;
    for (V p : pts) poly.push_back(fx(p));
    out.push_back(std::move(poly));
}

void add_circle(std::vector<Poly>& out, V c, double r) {
    const int n = std::clamp(int(r / 4) + 8, 8, 128);
    std::vector<V> pts;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        pts.push_back(V{c.x + r * std::cos(t), c.y + r * std::sin(t)});
    }
    add(out, std::move(pts));
}

std::vector<Poly> outline(const std::vector<Poly>& figs, const std::vector<bool>& closed, double w, ULONG join,
                          ULONG cap, double miterLimit) {
    std::vector<Poly> out;
    const double h = w / 2;
    for (size_t f = 0; f < figs.size(); ++f) {
        std::vector<V> p;
        for (const POINTFIX& q : figs[f])
            if (p.empty() || p.back().x != q.x || p.back().y != q.y) p.push_back(V{double(q.x), double(q.y)});
        const bool isClosed = closed[f] && p.size() > 2;
        if (isClosed && p.front().x == p.back().x && p.front().y == p.back().y) p.pop_back();
        if (p.size() == 1) {
            if (cap == ENDCAP_ROUND) add_circle(out, p[0], h);
            else if (cap == ENDCAP_SQUARE) add(out, {p[0] + V{-h, -h}, p[0] + V{h, -h}, p[0] + V{h, h}, p[0] + V{-h, h}});
            continue;
        }
        const size_t nseg = isClosed ? p.size() : p.size() - 1;
        std::vector<V> dir(nseg), nrm(nseg);
        for (size_t i = 0; i < nseg; ++i) {
            const V d = p[(i + 1) % p.size()] - p[i];
            const double len = std::hypot(d.x, d.y);
            dir[i] = d * (1 / len);
            nrm[i] = V{-dir[i].y, dir[i].x} * h;
        }
        for (size_t i = 0; i < nseg; ++i) {
            V a = p[i], b = p[(i + 1) % p.size()];
            if (!isClosed && cap == ENDCAP_SQUARE) {
                if (i == 0) a = a - dir[i] * h;
                if (i == nseg - 1) b = b + dir[i] * h;
            }
            add(out, {a + nrm[i], b + nrm[i], b - nrm[i], a - nrm[i]});
        }
        // Joins at every vertex between two segments.
        for (size_t i = isClosed ? 0 : 1; i < (isClosed ? p.size() : p.size() - 1); ++i) {
            const size_t in = (i + nseg - 1) % nseg, outS = i % nseg;
            const V c = p[i];
            if (join == JOIN_ROUND) { add_circle(out, c, h); continue; }
            const double turn = dir[in].x * dir[outS].y - dir[in].y * dir[outS].x;
            if (turn == 0) continue;
            const double s = turn > 0 ? -1 : 1;
            const V a = c + nrm[in] * s, b = c + nrm[outS] * s;
            if (join == JOIN_MITER) {
                // The outer edges meet where the offset lines cross.
                const V d1 = dir[in], d2 = dir[outS];
                const double den = d1.x * d2.y - d1.y * d2.x;
                const double t = ((b - a).x * d2.y - (b - a).y * d2.x) / den;
                const V m = a + d1 * t;
                if (std::hypot(m.x - c.x, m.y - c.y) <= miterLimit * h) { add(out, {c, a, m, b}); continue; }
            }
            add(out, {c, a, b});
        }
        if (!isClosed && cap == ENDCAP_ROUND) {
            add_circle(out, p.front(), h);
            add_circle(out, p.back(), h);
        }
    }
    return out;
}

// A styled line cut into its dashes: `pattern` holds dash and gap lengths alternately (the first a
// gap with LA_STARTGAP), in the units `step` measures a segment in; the style runs on across
// segments and figures, as one pen draws them. Each dash is an open figure of its own.
template <class Step>
void cut_dashes(std::vector<Poly>& figs, std::vector<bool>& closed, const std::vector<double>& pattern, bool startGap,
                Step step) {
    double total = 0;
    for (double d : pattern) total += d;
    if (pattern.empty() || !(total > 0)) return;
    std::vector<Poly> out;
    size_t k = 0;
    double left = pattern[0];
    bool on = !startGap;
    for (size_t f = 0; f < figs.size(); ++f) {
        Poly g = figs[f];
        if (closed[f] && g.size() > 1) g.push_back(g.front());
        Poly cur;
        if (on && !g.empty()) cur.push_back(g[0]);
        for (size_t i = 0; i + 1 < g.size(); ++i) {
            const V a{double(g[i].x), double(g[i].y)}, b{double(g[i + 1].x), double(g[i + 1].y)};
            const double len = step(a, b);
            double at = 0;
            while (len - at > left) {
                at += left;
                const V p = a + (b - a) * (at / len);
                if (on) { cur.push_back(fx(p)); out.push_back(std::move(cur)); cur.clear(); }
                else cur.push_back(fx(p));
                on = !on;
                k = (k + 1) % pattern.size();
                left = pattern[k];
            }
            left -= len - at;
            if (on) cur.push_back(g[i + 1]);
        }
        if (on && cur.size() > 1) out.push_back(std::move(cur));
    }
    figs = std::move(out);
    closed.assign(figs.size(), false);
}

bool stroke(const char* fn, SURFOBJ* pso, Path* path, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
            POINTL* pptlBrushOrg, LINEATTRS* pla, MIX mix) {
    const BYTE rop = mix_to_rop3(mix), back = mix_to_back_rop3(mix);
    BrushReader brush(pbo, pptlBrushOrg);
    if (rop_uses_pat(rop) && !brush.valid()) return fail(fn, "no brush");
    auto figs = flatten(path->subs);
    std::vector<bool> closed;
    for (const SubPath& s : path->subs)
        if (!s.pts.empty()) closed.push_back(s.closed);
    // Geometric widths and styles are in world units; the transform's area scale carries them to the device.
    double scale = 1;
    if (pxo) {
        XFORML m;
        XFORMOBJ_iGetXform(pxo, &m);
        scale = std::sqrt(std::fabs(double(m.eM11) * m.eM22 - double(m.eM12) * m.eM21));
    }
    if ((pla->fl & LA_STYLED) && pla->pstyle && pla->cstype) {
        std::vector<double> pattern;
        for (ULONG i = 0; i < pla->cstype && i < 64; ++i)
            pattern.push_back((pla->fl & LA_GEOMETRIC) ? double(pla->pstyle[i].e) * scale * 16 : double(pla->pstyle[i].l));
        if (pla->fl & LA_GEOMETRIC) {
            cut_dashes(figs, closed, pattern, (pla->fl & LA_STARTGAP) != 0, [](V a, V b) { return std::hypot(b.x - a.x, b.y - a.y); });
        } else {
            // A cosmetic line steps through its style by the device's style step for each pixel along
            // its major axis.
            const Surface* sf = surface_of(pso);
            const double sx = sf ? double(sf->styleX) / sf->styleDen : 1, sy = sf ? double(sf->styleY) / sf->styleDen : 1;
            cut_dashes(figs, closed, pattern, (pla->fl & LA_STARTGAP) != 0, [sx, sy](V a, V b) {
                const double dx = std::fabs(b.x - a.x) / 16, dy = std::fabs(b.y - a.y) / 16;
                return dx >= dy ? dx * sx : dy * sy;
            });
        }
    }
    if (!(pla->fl & LA_GEOMETRIC)) {
        std::vector<POINTL> px;
        for (size_t f = 0; f < figs.size(); ++f) {
            const Poly& g = figs[f];
            for (size_t i = 0; i + 1 < g.size(); ++i)
                line_pixels(px, to_pixel(g[i].x), to_pixel(g[i].y), to_pixel(g[i + 1].x), to_pixel(g[i + 1].y), bounds_of(pso));
            if (closed[f] && g.size() > 1)
                line_pixels(px, to_pixel(g.back().x), to_pixel(g.back().y), to_pixel(g[0].x), to_pixel(g[0].y), bounds_of(pso));
        }
        paint_pixels(pso, px, pco, brush, rop, back);
        return true;
    }
    double w = pla->elWidth.e * scale;
    w = std::max(w * 16, 16.0);   // never thinner than a pixel, as the device would print it
    const double limit = pla->eMiterLimit >= 1 ? pla->eMiterLimit : 10.0;
    paint_spans(pso, fill_spans(outline(figs, closed, w, pla->iJoin, pla->iEndCap, limit), true, bounds_of(pso)), pco, brush, rop, back);
    return true;
}

}  // namespace

PLAT_EXPORT BOOL EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
                           RECTL* /*prclBounds*/, MIX mix) {
    if (!has_bits(pso)) return fail("EngLineTo", "no target bitmap");
    const BYTE rop = mix_to_rop3(mix), back = mix_to_back_rop3(mix);
    BrushReader brush(pbo, nullptr);
    if (rop_uses_pat(rop) && !brush.valid()) return fail("EngLineTo", "no brush");
    std::vector<POINTL> px;
    line_pixels(px, x1, y1, x2, y2, bounds_of(pso));
    paint_pixels(pso, px, pco, brush, rop, back);
    return TRUE;
}

PLAT_EXPORT BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                             MIX mix, FLONG flOptions) {
    Path* path = paths().find(ppo);
    if (!has_bits(pso) || !path) return fail("EngFillPath", "no target bitmap or path");
    const BYTE rop = mix_to_rop3(mix), back = mix_to_back_rop3(mix);
    BrushReader brush(pbo, pptlBrushOrg);
    if (rop_uses_pat(rop) && !brush.valid()) return fail("EngFillPath", "no brush");
    paint_spans(pso, fill_spans(flatten(path->subs), (flOptions & FP_WINDINGMODE) != 0, bounds_of(pso)), pco, brush, rop, back);
    return TRUE;
}

PLAT_EXPORT BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                               POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
    Path* path = paths().find(ppo);
    if (!has_bits(pso) || !path || !plineattrs) return fail("EngStrokePath", "no target bitmap, path or line attributes");
    return stroke("EngStrokePath", pso, path, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix) ? TRUE : FALSE;
}

PLAT_EXPORT BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                      BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                      POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions) {
    if (!EngFillPath(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions)) return FALSE;
    return EngStrokePath(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, mixFill);
}
