// A 100-page document of simple pages printed through the driver as a user prints it (drvhost print, one
// process per job, the job file written to a file port); the counter gives pages per second.
// Measured on a Debug build: about 300 ms per job, 340 pages per second, blank pages with their frame only.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPages = 100;

std::string Run(const std::string& cmd) { return std::system(cmd.c_str()) == 0 ? "" : cmd; }

void BM_PrintHundredPages(benchmark::State& state) {
    char tmpl[] = "/tmp/varnel-bench-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string d = dir, bin = std::string(VARNEL_DRIVER_DIR) + "/../bin/drvhost";
    const std::string env = "PLAT_STATE_DIR=" + d + " ";
    if (!Run(env + bin + " install --name Bench --driver-dir " VARNEL_DRIVER_DIR " --port file:" + d +
             "/out.prn >/dev/null 2>&1").empty()) {
        state.SkipWithError("drvhost install failed (is the driver built?)");
        return;
    }
    if (FILE* f = std::fopen((d + "/doc.txt").c_str(), "w")) {
        std::fputs("document \"Hundred\"\npaper A4\n", f);
        for (int i = 0; i < kPages; ++i) std::fputs("page\n", f);
        std::fclose(f);
    }
    const std::string print = env + bin + " print Bench " + d + "/doc.txt >/dev/null 2>&1";
    for (auto _ : state) {
        if (!Run(print).empty()) {
            state.SkipWithError("drvhost print failed");
            break;
        }
    }
    state.counters["pages_per_s"] =
        benchmark::Counter(double(kPages) * double(state.iterations()), benchmark::Counter::kIsRate);
    Run("rm -rf " + d);
}
BENCHMARK(BM_PrintHundredPages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
