// Throughput of the PCL XL writer into a spool buffer whose spooler discards the bytes: state and text
// operators per second (the caches defeated, so each call writes), and image bytes per second.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_pdev.h"
#include "drender/core/spool.h"
#include "drender/core/surface.h"
#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"
#include "drender/core/xl_text.h"
#include "plat/win.h"

namespace {

// The cache is invalidated before the first operator and again at the end. The derived destructor
// runs before the base one, so p is still usable there.
struct Pdev : bench::BarePdev {
    Pdev() : BarePdev(4096) {
        p->nResoX = 600;
        InvalidateStateCache(p);
    }
    ~Pdev() { InvalidateStateCache(p); }
};

void BM_StateAndTextOperators(benchmark::State& state) {
    Pdev d;
    const BYTE colours[2][3] = {{0, 0, 0}, {200, 10, 10}};
    const WORD dashes[2][2] = {{60, 30}, {15, 30}};
    const BYTE text[8] = {'V', 'a', 'r', 'n', 'e', 'l', ' ', 'x'};
    const SHORT spacing[8] = {50, 50, 50, 50, 50, 50, 50, 50};
    int64_t ops = 0;
    int i = 0;
    for (auto _ : state) {
        // k alternates between 0 and 1, so consecutive passes send different values: cursor x 100
        // then 101, pen width 1 then 2, ROP 0xF0 then 0xCC.
        const int k = i++ & 1;
        XlSetCursor(d.p, 100 + k, 200);
        XlSetColorSpace(d.p, 2, nullptr, 0);
        XlSetPenSource(d.p, colours[k], FALSE);
        XlSetPenWidth(d.p, WORD(1 + k));
        XlSetLineDash(d.p, dashes[k], 2);
        XlSelectROP(d.p, k ? 0xCC : 0xF0);
        XlSetFillMode(d.p, BYTE(k));
        XlSetCharScale(d.p, 1.0f + float(k), 1.0f);
        XlText(d.p, FALSE, FALSE, FALSE, text, spacing, nullptr, 8);
        // Nine is the number of Xl calls in this loop body, from XlSetCursor to XlText; adding or
        // removing one means changing it.
        ops += 9;
    }
    state.counters["operators/s"] = benchmark::Counter(double(ops), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StateAndTextOperators);

void BM_ImageBlocks(benchmark::State& state) {
    Pdev d;
    const WORD rows = 64;
    // The argument is the row length in bytes at three bytes a pixel, so it should be a multiple
    // of 3: 12 gives 4 pixels, 1200 gives 400 and 14400 gives 4800.
    const DWORD stride = DWORD(state.range(0));
    std::vector<BYTE> block(stride * rows, 0x5A);
    for (auto _ : state) {
        XlBeginImage(d.p, WORD(stride / 3), rows, 5, 0, RECTL{0, 0, LONG(stride / 3), rows});
        XlReadImage(d.p, block.data(), 0, rows, DWORD(block.size()), 0);
        XlEndImage(d.p);
    }
    // The rate counts the source bytes handed in, not the bytes the encoder writes: 14400 * 64 =
    // 921600 for each pass of the widest case.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(block.size()));
}
BENCHMARK(BM_ImageBlocks)->Arg(12)->Arg(1200)->Arg(14400);

}  // namespace
