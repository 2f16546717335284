// Throughput of the PCL XL writer into a spool buffer whose spooler copies the bytes into memory, as a
// port's write would: state and text operators per second (the caches defeated, so each call writes),
// and image bytes per second, counted from what reached the spooler.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "drender/core/spool.h"
#include "drender/core/surface.h"
#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"
#include "drender/core/xl_text.h"
#include "plat/win.h"

namespace {

// The spooler's side: every byte is copied into a ring of memory, so a write costs what it would.
struct Received {
    std::vector<BYTE> ring = std::vector<BYTE>(1 << 20);
    size_t at = 0;
    uint64_t total = 0;
};
Received& received() {
    static Received r;
    return r;
}
BOOL CopyOut(HANDLE, LPVOID p, DWORD cb, LPDWORD written) {
    Received& r = received();
    const BYTE* b = static_cast<const BYTE*>(p);
    for (DWORD left = cb; left;) {
        const size_t n = std::min<size_t>(left, r.ring.size() - r.at);
        std::memcpy(r.ring.data() + r.at, b, n);
        r.at = (r.at + n) % r.ring.size();
        b += n;
        left -= DWORD(n);
    }
    r.total += cb;
    benchmark::DoNotOptimize(r.ring.data());
    *written = cb;
    return TRUE;
}

struct Pdev {
    XlPDEV* p;
    Pdev() {
        p = static_cast<XlPDEV*>(GlobalAlloc(GPTR, sizeof(XlPDEV)));
        p->wMarker = p->wMarker2 = kPdevMarker;
        p->cbPDEV = kPdevSize;
        p->pdmState = &p->dmState;
        p->Settings.cbSpool = 4096;
        p->nResoX = 600;
        AllocWorkBuffers(p);
        InvalidateStateCache(p);
        SetSpoolWriterForTest(CopyOut);
    }
    ~Pdev() {
        InvalidateStateCache(p);
        SetSpoolWriterForTest(nullptr);
        DeleteSurface(p);
        GlobalFree(p);
    }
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
        ops += 9;
    }
    state.counters["operators/s"] = benchmark::Counter(double(ops), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StateAndTextOperators);

void BM_ImageBlocks(benchmark::State& state) {
    Pdev d;
    const WORD rows = 64;
    const DWORD stride = DWORD(state.range(0));
    std::vector<BYTE> block(stride * rows, 0x5A);
    const uint64_t before = received().total;
    for (auto _ : state) {
        XlBeginImage(d.p, WORD(stride / 3), rows, 5, 0, RECTL{0, 0, LONG(stride / 3), rows});
        XlReadImage(d.p, block.data(), 0, rows, DWORD(block.size()), 0);
        XlEndImage(d.p);
    }
    FlushSpool(d.p);
    // Figures only count when the image bytes did reach the spooler.
    const uint64_t sent = received().total - before, image = uint64_t(state.iterations()) * block.size();
    if (sent < image) {
        state.SkipWithError(("the spooler received " + std::to_string(sent) + " of " + std::to_string(image) +
                             " image bytes").c_str());
        return;
    }
    state.SetBytesProcessed(int64_t(image));
}
BENCHMARK(BM_ImageBlocks)->Arg(12)->Arg(1200)->Arg(14400);

}  // namespace
