// Path objects: building, enumeration as PATHDATA runs, bounds, and their flattening and
// scan conversion into pixel spans.
#include "eng_internal.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace eng {

namespace {
Path* path_of(PATHOBJ* ppo) { return paths().find(ppo); }

void update_counts(Path* p) {
    ULONG curves = 0;
    bool bez = false;
    for (const SubPath& s : p->subs) {
        for (size_t i = 0; i < s.bez.size();) {
            if (s.bez[i]) { bez = true; ++curves; i += 3; } else { ++curves; ++i; }
        }
        if (s.closed) ++curves;
    }
    p->po.cCurves = curves;
    p->po.fl = bez ? PO_BEZIERS : 0;
}

void bezier(std::vector<POINTFIX>& out, POINTFIX p0, POINTFIX p1, POINTFIX p2, POINTFIX p3) {
    const double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                       std::hypot(p3.x - p2.x, p3.y - p2.y);
    // About one segment per two pixels of control polygon keeps curves smooth at print resolutions.
    const int n = std::clamp(int(len / 32.0) + 1, 1, 512);
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back(POINTFIX{FIX(std::lround(a * p0.x + b * p1.x + c * p2.x + d * p3.x)),
                               FIX(std::lround(a * p0.y + b * p1.y + c * p2.y + d * p3.y))});
    }
}
}  // namespace

std::vector<std::vector<POINTFIX>> flatten(const std::vector<SubPath>& subs) {
    std::vector<std::vector<POINTFIX>> out;
    for (const SubPath& s : subs) {
        if (s.pts.empty()) continue;
        std::vector<POINTFIX> poly{s.pts[0]};
        for (size_t i = 1; i < s.pts.size();) {
            if (s.bez[i - 1] && i + 2 < s.pts.size()) {
                bezier(poly, s.pts[i - 1], s.pts[i], s.pts[i + 1], s.pts[i + 2]);
                i += 3;
            } else {
                poly.push_back(s.pts[i]);
                ++i;
            }
        }
        out.push_back(std::move(poly));
    }
    return out;
}

void scan_rows(const std::vector<std::vector<POINTFIX>>& polys, bool winding, const RECTL& limit,
               const std::function<void(LONG, const std::vector<Span>&, bool)>& row) {
    struct Edge { double x0, y0, x1, y1; int dir; };
    std::vector<Edge> edges;
    double ymin = 1e18, ymax = -1e18;
    for (const auto& poly : polys) {
        const size_t n = poly.size();
        for (size_t i = 0; i < n; ++i) {
            const POINTFIX a = poly[i], b = poly[(i + 1) % n];
            if (a.y == b.y) continue;
            Edge e = a.y < b.y ? Edge{double(a.x), double(a.y), double(b.x), double(b.y), 1}
                               : Edge{double(b.x), double(b.y), double(a.x), double(a.y), -1};
            ymin = std::min(ymin, e.y0);
            ymax = std::max(ymax, e.y1);
            edges.push_back(e);
        }
    }
    if (edges.empty()) return;
    // Pixel row y is sampled at its centre, y * 16 + 8 in 28.4.
    const LONG y0 = std::max(limit.top, LONG(std::ceil((ymin - 8) / 16.0)));
    const LONG y1 = std::min(limit.bottom, LONG(std::ceil((ymax - 8) / 16.0)));
    // Edges sorted by their top enter the active list as the rows reach them and leave it below
    // their bottom, so a row looks only at the edges that cross it. The list stays in the order of
    // the row above, where crossings seldom change places, so an insertion sort puts it in order.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    struct Crossing { double x; int dir; const Edge* e; };
    std::vector<Crossing> xs;
    std::vector<Span> spans;
    size_t next = 0;
    // Vertical edges cross every row at the same place: between rows where no edge enters or leaves and
    // all that cross are vertical (the teeth of a comb), a row's spans are those of the row above, found
    // without looking at its crossings again.
    double nextExit = HUGE_VAL;   // the lowest bottom of the active edges
    size_t slanted = 0;           // active edges that are not vertical
    bool found = false;           // the row above had spans, and `spans` hold them
    for (LONG y = y0; y < y1; ++y) {
        const double yc = double(y) * 16 + 8;
        bool changed = false;
        if (yc >= nextExit) {
            nextExit = HUGE_VAL;
            xs.erase(std::remove_if(xs.begin(), xs.end(),
                                    [&](const Crossing& c) {
                                        if (yc >= c.e->y1) {
                                            slanted -= c.e->x0 != c.e->x1;
                                            return true;
                                        }
                                        nextExit = std::min(nextExit, c.e->y1);
                                        return false;
                                    }),
                     xs.end());
            changed = true;
        }
        const size_t kept = xs.size();
        for (; next < edges.size() && edges[next].y0 <= yc; ++next)
            if (yc < edges[next].y1) {
                xs.push_back(Crossing{0, edges[next].dir, &edges[next]});
                nextExit = std::min(nextExit, edges[next].y1);
                slanted += edges[next].x0 != edges[next].x1;
                changed = true;
            }
        if (!changed && slanted == 0 && found) {
            row(y, spans, true);
            continue;
        }
        for (Crossing& c : xs) c.x = c.e->x0 + (c.e->x1 - c.e->x0) * (yc - c.e->y0) / (c.e->y1 - c.e->y0);
        auto before = [](const Crossing& a, const Crossing& b) { return a.x < b.x || (a.x == b.x && a.dir < b.dir); };
        // Many edges starting on one row would each travel the whole list.
        if (xs.size() - kept > 8) {
            std::sort(xs.begin(), xs.end(), before);
        } else {
            for (size_t i = 1; i < xs.size(); ++i)
                for (size_t j = i; j > 0 && before(xs[j], xs[j - 1]); --j) std::swap(xs[j], xs[j - 1]);
        }
        int wind = 0;
        spans.clear();
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            wind = winding ? wind + xs[i].dir : (wind ^ 1);
            if (wind == 0) continue;
            const LONG xa = LONG(std::clamp(std::ceil((xs[i].x - 8) / 16.0), double(limit.left), double(limit.right)));
            const LONG xb = LONG(std::clamp(std::ceil((xs[i + 1].x - 8) / 16.0), double(limit.left), double(limit.right)));
            if (xa < xb) {
                if (!spans.empty() && spans.back().y == y && spans.back().x1 >= xa)
                    spans.back().x1 = std::max(spans.back().x1, xb);
                else
                    spans.push_back(Span{y, xa, xb});
            }
        }
        found = !spans.empty();
        if (found) row(y, spans, false);
    }
}

// A row alike to the band above it lengthens that band; any other starts one. Linear, and without
// a rectangle per span; a band's rectangles take their height when it ends, so that a band of many rows
// and many rectangles is not rewritten on each row.
std::vector<RECTL> path_region(const std::vector<std::vector<POINTFIX>>& polys, bool winding, const RECTL& limit) {
    std::vector<RECTL> out, row;
    size_t bandStart = 0;
    LONG bandEnd = 0;   // the row below the band
    const auto end_band = [&] {
        for (size_t k = bandStart; k < out.size(); ++k) out[k].bottom = bandEnd;
    };
    scan_rows(polys, winding, limit, [&](LONG y, const std::vector<Span>& spans, bool sameAsAbove) {
        // Spans lie within the limit, so a row alike to the one above lengthens a band that row ended.
        if (sameAsAbove) {
            bandEnd = y + 1;
            return;
        }
        row.clear();
        for (const Span& s : spans) {
            RECTL r{s.x0, y, s.x1, y + 1};
            if (!intersect(r, limit)) continue;
            if (!row.empty() && r.left <= row.back().right) row.back().right = std::max(row.back().right, r.right);
            else row.push_back(r);
        }
        if (row.empty()) return;
        const bool alike = out.size() - bandStart == row.size() && bandEnd == y &&
                           std::equal(row.begin(), row.end(), out.begin() + std::ptrdiff_t(bandStart),
                                      [](const RECTL& a, const RECTL& b) { return a.left == b.left && a.right == b.right; });
        if (!alike) {
            end_band();
            bandStart = out.size();
            out.insert(out.end(), row.begin(), row.end());
        }
        bandEnd = y + 1;
    });
    end_band();
    return out;
}

std::vector<Span> fill_spans(const std::vector<std::vector<POINTFIX>>& polys, bool winding, const RECTL& limit) {
    std::vector<Span> spans;
    scan_rows(polys, winding, limit, [&](LONG y, const std::vector<Span>& r, bool) {
        for (Span s : r) spans.push_back(Span{y, s.x0, s.x1});
    });
    return spans;
}

}  // namespace eng

using namespace eng;

PLAT_EXPORT PATHOBJ* EngCreatePath() {
    return &paths().add(std::make_unique<Path>())->po;
}

PLAT_EXPORT VOID EngDeletePath(PATHOBJ* ppo) { paths().remove(ppo); }

PLAT_EXPORT BOOL PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx) {
    Path* p = path_of(ppo);
    if (!p) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    if (!p->subs.empty() && p->subs.back().pts.size() == 1 && !p->subs.back().closed)
        p->subs.back().pts[0] = ptfx;
    else
        p->subs.push_back(SubPath{{ptfx}, {}, false});
    update_counts(p);
    return TRUE;
}

namespace {
// Points drawn after a closed figure start a new figure at its first point.
SubPath* open_sub(Path* p) {
    if (p->subs.empty()) return nullptr;
    if (p->subs.back().closed) p->subs.push_back(SubPath{{p->subs.back().pts[0]}, {}, false});
    return &p->subs.back();
}
}  // namespace

PLAT_EXPORT BOOL PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx) {
    Path* p = path_of(ppo);
    SubPath* s = p ? open_sub(p) : nullptr;
    if (!s || (cptfx && !pptfx)) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    s->pts.insert(s->pts.end(), pptfx, pptfx + cptfx);
    s->bez.insert(s->bez.end(), cptfx, 0);
    update_counts(p);
    return TRUE;
}

PLAT_EXPORT BOOL PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx) {
    Path* p = path_of(ppo);
    SubPath* s = p ? open_sub(p) : nullptr;
    if (!s || cptfx % 3 || (cptfx && !pptfx)) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    s->pts.insert(s->pts.end(), pptfx, pptfx + cptfx);
    s->bez.insert(s->bez.end(), cptfx, 1);
    update_counts(p);
    return TRUE;
}

PLAT_EXPORT BOOL PATHOBJ_bCloseFigure(PATHOBJ* ppo) {
    Path* p = path_of(ppo);
    if (!p || p->subs.empty()) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    p->subs.back().closed = true;
    update_counts(p);
    return TRUE;
}

PLAT_EXPORT VOID PATHOBJ_vEnumStart(PATHOBJ* ppo) {
    if (Path* p = path_of(ppo)) { p->eSub = 0; p->ePt = 0; }
}

// One run per call: the points of one kind (lines or Béziers) within a figure; the first run
// of a figure starts with its first point.
PLAT_EXPORT BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
    Path* p = path_of(ppo);
    if (!p || !ppd) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    while (p->eSub < p->subs.size() && p->subs[p->eSub].pts.empty()) { ++p->eSub; p->ePt = 0; }
    if (p->eSub >= p->subs.size()) {
        ppd->flags = 0; ppd->count = 0; ppd->pptfx = nullptr;
        return FALSE;
    }
    const SubPath& s = p->subs[p->eSub];
    FLONG flags = 0;
    size_t first = p->ePt, last;
    if (first == 0) {
        flags |= PD_BEGINSUBPATH | PD_RESETSTYLE;
        // The run's kind is that of the segment after the start point.
        const BYTE kind = s.bez.empty() ? 0 : s.bez[0];
        last = 1;
        while (last < s.pts.size() && s.bez[last - 1] == kind) ++last;
        if (kind) flags |= PD_BEZIERS;
    } else {
        const BYTE kind = s.bez[first - 1];
        last = first;
        while (last < s.pts.size() && s.bez[last - 1] == kind) ++last;
        if (kind) flags |= PD_BEZIERS;
    }
    if (last >= s.pts.size()) {
        flags |= PD_ENDSUBPATH;
        if (s.closed) flags |= PD_CLOSEFIGURE;
        ++p->eSub;
        p->ePt = 0;
    } else {
        p->ePt = last;
    }
    ppd->flags = flags;
    ppd->count = ULONG(last - first);
    ppd->pptfx = const_cast<POINTFIX*>(s.pts.data() + first);
    size_t more = p->eSub;
    while (more < p->subs.size() && p->subs[more].pts.empty() && p->ePt == 0) ++more;
    return p->ePt != 0 || more < p->subs.size();
}

PLAT_EXPORT VOID PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx) {
    Path* p = path_of(ppo);
    if (!prectfx) return;
    *prectfx = RECTFX{0, 0, 0, 0};
    if (!p) return;
    bool any = false;
    for (const SubPath& s : p->subs)
        for (const POINTFIX& q : s.pts) {
            if (!any) { *prectfx = RECTFX{q.x, q.y, q.x, q.y}; any = true; continue; }
            prectfx->xLeft = std::min(prectfx->xLeft, q.x);
            prectfx->yTop = std::min(prectfx->yTop, q.y);
            prectfx->xRight = std::max(prectfx->xRight, q.x);
            prectfx->yBottom = std::max(prectfx->yBottom, q.y);
        }
}
