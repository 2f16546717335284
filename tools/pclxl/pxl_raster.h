// Device-space geometry for the renderer: paths flattened to polygons, filling by either rule
// into spans at pixel centres, and pen outlines (caps, joins, miter limit, dashes) as polygons.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace pclxl {

struct Pt { double x = 0, y = 0; };

// A path in device pixels: figures of straight segments (curves are flattened when added).
struct Figure {
    std::vector<Pt> pts;
    bool closed = false;
};
using Polys = std::vector<Figure>;

// Cubic Bézier from p0 through p1, p2 to p3, flattened into `out` (p0 excluded).
void flatten_bezier(Pt p0, Pt p1, Pt p2, Pt p3, std::vector<Pt>& out);

// Calls span(y, x0, x1) for each run of pixels [x0, x1) of row y whose centres lie inside the
// figures under the rule (even-odd or non-zero winding); rows and columns limited to w x h.
void fill_spans(const Polys& figs, bool evenOdd, int w, int h, const std::function<void(int, int, int)>& span);

enum class Cap { Butt, Round, Square, Triangle };
enum class Join { Miter, Round, Bevel, None };

struct PenShape {
    double width = 1;                 // device pixels
    Cap cap = Cap::Butt;
    Join join = Join::Miter;
    double miterLimit = 10;
    std::vector<double> dashes;       // device pixels; empty for a solid line
    double dashOffset = 0;
};

// The outline a pen makes along the figures: polygons of one orientation, filled together under
// the non-zero rule. The number of dashes is bounded, so a tiny dash cannot exhaust memory.
Polys stroke_outline(const Polys& figs, const PenShape& pen);

}  // namespace pclxl
