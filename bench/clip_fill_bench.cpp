// Fills and lines under complex clips on a letter page at 600 dpi, as drvhost render draws them: a clip
// polygon shaped as a comb of N corners (each of its rows crosses every tooth), straight or slanted (every row
// then a band of its own, so the clip holds about rows x teeth rectangles), and the clip's own scan into
// rectangles.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "plat/ddi.h"
#include "plat/enghost.h"

namespace {

constexpr LONG kWidth = 5100, kHeight = 6600;   // letter at 600 dpi
constexpr double kPx = 600.0 / 25.4;            // pixels a millimetre

POINTFIX at(double xmm, double ymm) { return POINTFIX{FIX(xmm * kPx * 16), FIX(ymm * kPx * 16)}; }

// The comb of `points` corners between x 10 and 200 mm, its teeth from 20 to 250 mm; `slant` moves each
// tooth's foot that far to the right.
std::vector<POINTFIX> comb(int points, double slant) {
    const int teeth = points / 4 - 1;
    const double x0 = 10, x1 = 190, top = 20, base = 250, bottom = 270, w = (x1 - x0) / (2 * teeth);
    std::vector<POINTFIX> pts{at(x0, bottom)};
    for (int i = 0; i < teeth; ++i) {
        const double xa = x0 + 2 * i * w;
        for (POINTFIX p : {at(xa, top + i % 7), at(xa + w, top + i % 7), at(xa + w + slant, base),
                           at(xa + 2 * w + slant, base)})
            pts.push_back(p);
    }
    pts.push_back(at(x1 + slant, bottom));
    return pts;
}

struct Page {
    HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{kWidth, kHeight}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
    SURFOBJ* so = EngLockSurface(h);
    ~Page() {
        EngUnlockSurface(so);
        EngDeleteSurface(h);
    }
};

PATHOBJ* path_of(const std::vector<POINTFIX>& pts, bool close) {
    PATHOBJ* ppo = EngCreatePath();
    PATHOBJ_bMoveTo(ppo, pts[0]);
    std::vector<POINTFIX> rest(pts.begin() + 1, pts.end());
    PATHOBJ_bPolyLineTo(ppo, rest.data(), ULONG(rest.size()));
    if (close) PATHOBJ_bCloseFigure(ppo);
    return ppo;
}

CLIPOBJ* comb_clip(int points, double slant) {
    CLIPOBJ* pco = EngCreateClip();
    PATHOBJ* clip = path_of(comb(points, slant), true);
    const RECTL limit{0, 0, kWidth, kHeight};
    EngHostClipSetPath(pco, clip, FP_ALTERNATEMODE, &limit);
    EngDeletePath(clip);
    return pco;
}

// A page-sized polygon filled through the clip (one span a row, each met by the clip's rectangles).
void BM_FillUnderCombClip(benchmark::State& state) {
    Page page;
    CLIPOBJ* pco = comb_clip(int(state.range(0)), double(state.range(1)));
    PATHOBJ* fill = path_of({at(5, 5), at(205, 5), at(205, 275), at(5, 275)}, true);
    BRUSHOBJ* pbo = EngHostCreateSolidBrush(page.so, 0xFF0000, 0x0000FF);
    for (auto _ : state)
        EngFillPath(page.so, fill, pco, pbo, nullptr, 0x0D0D, FP_ALTERNATEMODE);
    EngHostDeleteBrush(pbo);
    EngDeletePath(fill);
    EngDeleteClip(pco);
}
BENCHMARK(BM_FillUnderCombClip)->Args({2000, 0})->Args({8000, 0})->Args({2000, 10})->Args({8000, 10})
    ->Unit(benchmark::kMillisecond);

// One-pixel lines across the page through the same clip, each pixel tested against it.
void BM_CosmeticLinesUnderCombClip(benchmark::State& state) {
    Page page;
    CLIPOBJ* pco = comb_clip(int(state.range(0)), double(state.range(1)));
    BRUSHOBJ* pbo = EngHostCreateSolidBrush(page.so, 0, 0);
    for (auto _ : state)
        for (LONG y = 100; y < kHeight; y += 200) EngLineTo(page.so, pco, pbo, 0, y, kWidth, y + 150, nullptr, 0x0D0D);
    EngHostDeleteBrush(pbo);
    EngDeleteClip(pco);
}
BENCHMARK(BM_CosmeticLinesUnderCombClip)->Args({8000, 0})->Args({8000, 10})->Unit(benchmark::kMillisecond);

// The clip's own scan: a comb path of up to 100,000 corners into the rectangles of a region.
void BM_CombClipRegion(benchmark::State& state) {
    for (auto _ : state) {
        CLIPOBJ* pco = comb_clip(int(state.range(0)), double(state.range(1)));
        benchmark::DoNotOptimize(pco->rclBounds);
        EngDeleteClip(pco);
    }
}
BENCHMARK(BM_CombClipRegion)->Args({8000, 0})->Args({100000, 0})->Args({8000, 10})->Unit(benchmark::kMillisecond);

}  // namespace
