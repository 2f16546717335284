// Vector pages side by side with a peer: a generated 100-page document of 150 random shapes a page (lines,
// outlined and filled rectangles, polygons, ellipses, curves; wide, thin and dashed pens; solid and hatched
// brushes) printed through the driver with drvhost print, and the same pages as PostScript through
// ghostscript's PCL XL colour device at 600 dpi. Each run reports its job size as a counter.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_jobs.h"

namespace {

// Each file gets 100 * 150 = 15,000 shapes. kPages also goes to both printing helpers, so the
// count they are told follows the generated document.
constexpr int kPages = 100, kShapes = 150;
constexpr double kPt = 72.0 / 25.4;                 // PostScript points per millimetre
constexpr double kPageH = 297.0, kMargin = 4.2;     // A4; drvhost measures from the printable area


// Writes the document both ways; the PostScript draws what drvhost draws, in points from the page's corner.
void Generate(const std::string& txt, const std::string& ps) {
    // Both files must open, or nothing is written; the one that did open is closed again. The
    // function returns no result, so a caller is not told.
    FILE* t = std::fopen(txt.c_str(), "w");
    FILE* p = std::fopen(ps.c_str(), "w");
    if (!t || !p) {
        if (t) std::fclose(t);
        if (p) std::fclose(p);
        return;
    }
    // The fixed seed gives both benchmarks the same shapes in every run. One more draw, or one in
    // another place, changes all the shapes after it and with them the job sizes.
    std::mt19937 rng(22);
    // Yields one of 10,000 even steps from lo up to just below hi: U(5, 180) moves in steps of
    // 0.0175 and never reaches 180.
    auto U = [&](double lo, double hi) { return lo + (hi - lo) * double(rng() % 10000) / 10000.0; };
    std::fputs("document \"Vector bench\"\npaper A4\n", t);
    std::fputs("%!PS-Adobe-3.0\n<< /PageSize [595 842] >> setpagedevice\n1 setlinejoin 1 setlinecap\n", p);
    auto X = [](double mm) { return (mm + kMargin) * kPt; };
    // PostScript counts upwards from the foot of the page, so y is turned over: 0 mm becomes (297
    // - 4.2) * 72 / 25.4, about 829.98 points.
    auto Y = [](double mm) { return (kPageH - mm - kMargin) * kPt; };
    static const char* const kColours[] = {"black", "red", "green", "blue", "#FFD000", "cyan", "magenta", "gray"};
    // Runs parallel to kColours: the same index must mean the same colour in both, as #FFD000 and
    // 1, 0.82, 0 do.
    static const double kRgb[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0.5, 0}, {0, 0, 1}, {1, 0.82, 0}, {0, 1, 1}, {1, 0, 1}, {0.5, 0.5, 0.5}};
    static const char* const kHatches[] = {"horizontal", "vertical", "fdiagonal", "bdiagonal", "cross", "diagcross"};
    for (int page = 0; page < kPages; ++page) {
        std::fputs("page\n", t);
        for (int s = 0; s < kShapes; ++s) {
            const int pen = int(rng() % 8), fill = int(rng() % 8);
            const double width = (rng() % 3) * 0.4;
            const bool dashed = rng() % 5 == 0, hatch = rng() % 6 == 0, hollow = rng() % 4 == 0;
            std::fprintf(t, "pen %.1f %s%s\n", width, kColours[pen], dashed ? " dash" : "");
            // hollow goes before hatch, and the fill at the end of the loop tests it again. The
            // hatch style is drawn from rng only when it is used.
            if (hollow) std::fputs("brush none\n", t);
            else if (hatch) std::fprintf(t, "brush hatch %s %s\n", kHatches[rng() % 6], kColours[fill]);
            else std::fprintf(t, "brush %s\n", kColours[fill]);
            // Widths are 0, 0.4 or 0.8 mm. A width of 0 is raised to 0.12 points, which is one dot
            // at 600 dpi (72 / 600); 0.4 mm gives 1.13 points. An empty array in setdash means a
            // solid line.
            std::fprintf(p, "%.2f setlinewidth [%s] 0 setdash\n", std::max(width * kPt, 0.12), dashed ? "3 1" : "");
            const double x0 = U(5, 180), y0 = U(5, 270);
            std::string path;
            char buf[256];
            // The closed shapes leave their outline in path and break, to be filled and stroked
            // below. The line and the curve are open, so they write their own stroke and continue
            // with the next shape, past the fill.
            switch (rng() % 5) {
            case 0: {
                const double x1 = U(5, 200), y1 = U(5, 285);
                std::fprintf(t, "line %.1f %.1f %.1f %.1f\n", x0, y0, x1, y1);
                std::snprintf(buf, sizeof buf, "newpath %.2f %.2f moveto %.2f %.2f lineto", X(x0), Y(y0), X(x1), Y(y1));
                std::fprintf(p, "%s %g %g %g setrgbcolor stroke\n", buf, kRgb[pen][0], kRgb[pen][1], kRgb[pen][2]);
                continue;
            }
            case 1: {
                const double x1 = x0 + U(2, 20), y1 = y0 + U(2, 20);
                std::fprintf(t, "rect %.1f %.1f %.1f %.1f\n", x0, y0, x1, y1);
                std::snprintf(buf, sizeof buf, "newpath %.2f %.2f moveto %.2f %.2f lineto %.2f %.2f lineto %.2f %.2f lineto closepath",
                              X(x0), Y(y0), X(x1), Y(y0), X(x1), Y(y1), X(x0), Y(y1));
                path = buf;
                break;
            }
            case 2: {
                std::string txtPts;
                path = "newpath";
                // Five points within 20 mm of x0, y0, in random order, so the sides may cross.
                // Each point is drawn once and written to both files, in millimetres and in
                // points.
                for (int k = 0; k < 5; ++k) {
                    const double x = x0 + U(0, 20), y = y0 + U(0, 20);
                    std::snprintf(buf, sizeof buf, " %.1f %.1f", x, y);
                    txtPts += buf;
                    std::snprintf(buf, sizeof buf, " %.2f %.2f %s", X(x), Y(y), k ? "lineto" : "moveto");
                    path += buf;
                }
                path += " closepath";
                std::fprintf(t, "polygon%s\n", txtPts.c_str());
                break;
            }
            case 3: {
                const double rx = U(2, 10), ry = U(2, 10);
                // The document takes two opposite corners of the bounding box, so the radii count
                // twice: x0 = 10 and rx = 4 reach from 10 to 18.
                std::fprintf(t, "ellipse %.1f %.1f %.1f %.1f\n", x0, y0, x0 + 2 * rx, y0 + 2 * ry);
                std::snprintf(buf, sizeof buf, "newpath gsave %.2f %.2f translate %.4f %.4f scale 0 0 1 0 360 arc closepath grestore",
                              X(x0 + rx), Y(y0 + ry), rx * kPt, ry * kPt);
                path = buf;
                break;
            }
            default: {
                double q[8];
                // Holds x and y in turn for the start, the two control points and the end, which
                // is the order that moveto and curveto take them in.
                for (int k = 0; k < 8; k += 2) q[k] = x0 + U(0, 20), q[k + 1] = y0 + U(0, 20);
                std::fprintf(t, "bezier %.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f\n", q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]);
                std::snprintf(buf, sizeof buf, "newpath %.2f %.2f moveto %.2f %.2f %.2f %.2f %.2f %.2f curveto", X(q[0]), Y(q[1]),
                              X(q[2]), Y(q[3]), X(q[4]), Y(q[5]), X(q[6]), Y(q[7]));
                std::fprintf(p, "%s %g %g %g setrgbcolor stroke\n", buf, kRgb[pen][0], kRgb[pen][1], kRgb[pen][2]);
                continue;
            }
            }
            // The fill comes before the stroke, so that the outline lies on top. eofill uses the
            // even-odd rule, which leaves areas enclosed twice by a self-crossing polygon empty.
            if (!hollow)
                std::fprintf(p, "%s gsave %g %g %g setrgbcolor eofill grestore\n", path.c_str(), kRgb[fill][0], kRgb[fill][1], kRgb[fill][2]);
            std::fprintf(p, "%s %g %g %g setrgbcolor stroke\n", path.c_str(), kRgb[pen][0], kRgb[pen][1], kRgb[pen][2]);
        }
        std::fputs("showpage\n", p);
    }
    // Closing writes out what is still buffered, so the files are complete when a printing helper
    // reads them.
    std::fclose(t);
    std::fclose(p);
}

void BM_VectorPagesThroughTheDriver(benchmark::State& state) {
    bench::ScratchFolder f("vbench");
    // The lambda holds f by reference, which is valid because f lives until the helper returns.
    bench::PrintThroughDriver(state, f, "VBench", kPages, [&] { Generate(f.d + "/doc.txt", f.d + "/doc.ps"); });
}
// Wall time is measured, since this process's CPU time would leave out work done in other
// processes. The fixed count of 3 replaces the library's own search for a number of rounds.
BENCHMARK(BM_VectorPagesThroughTheDriver)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_VectorPagesThroughGhostscript(benchmark::State& state) {
    // Asked first, so that no folder or document is made when ghostscript cannot be used.
    if (!bench::HaveGhostscript(state)) return;
    bench::ScratchFolder f("vbench");
    Generate(f.d + "/doc.txt", f.d + "/doc.ps");
    bench::PrintThroughGhostscript(state, f, "", kPages);
}
BENCHMARK(BM_VectorPagesThroughGhostscript)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
