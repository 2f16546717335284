// The whole attach of VARNEL_U against the sample model: load (attach) timed, unload (detach) not;
// the heap the attached library holds and the process's peak resident size are reported beside.
#include <malloc.h>
#include <string>
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "plat/win.h"

namespace {

std::u16string library_path()
{
    const std::string path = std::string(VARNEL_DRIVER_DIR) + "/VARNEL_U.DLL";
    return std::u16string(path.begin(), path.end());
}

void BM_AttachVarnelU(benchmark::State& state)
{
    const std::u16string path = library_path();
    size_t held = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        const HMODULE h = LoadLibraryW(path.c_str());
        state.PauseTiming();
        if (!h) {
            state.SkipWithError("VARNEL_U.DLL is not built");
            break;
        }
        held = mallinfo2().uordblks - before;
        FreeLibrary(h);
        state.ResumeTiming();
    }
    rusage ru = {};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["heap_held_KiB"] = double(held) / 1024.0;
    state.counters["peak_rss_KiB"] = double(ru.ru_maxrss);
}
BENCHMARK(BM_AttachVarnelU)->Unit(benchmark::kMillisecond);

}  // namespace
