// A 100-page document of simple pages printed through the driver as a user prints it (drvhost print, one
// process per job, the job file written to a file port); the counter gives pages per second.
// Measured on a Debug build: about 300 ms per job, 340 pages per second, blank pages with their frame only.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPages = 100;

std::string Run(const std::string& cmd) { return std::system(cmd.c_str()) == 0 ? "" : cmd; }

// Prints kPages pages, each made by `page(i)`, as one job per iteration.
void PrintJob(benchmark::State& state, std::string (*page)(int)) {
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
        for (int i = 0; i < kPages; ++i) std::fputs(page(i).c_str(), f);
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

void BM_PrintHundredPages(benchmark::State& state) {
    PrintJob(state, [](int) { return std::string("page\n"); });
}
BENCHMARK(BM_PrintHundredPages)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every page turns the paper: each one resets the device context, so a new PDEV loads the
// driver's data again. The goal: within twice the plain job above.
void BM_PrintHundredPagesAlternatingOrientation(benchmark::State& state) {
    PrintJob(state, [](int i) { return std::string("page\norientation ") + (i % 2 ? "landscape\n" : "portrait\n"); });
}
BENCHMARK(BM_PrintHundredPagesAlternatingOrientation)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same job with and without the printer-interface library's document events, both printed in each
// iteration: the second queue's folder has the built driver with a configuration library that takes no
// events. The counter events_cost is the ratio of the two times; the goal is at most 1.2.
void BM_DocumentEventsCost(benchmark::State& state) {
    char tmpl[] = "/tmp/varnel-bench-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string d = dir, drv = VARNEL_DRIVER_DIR, bin = drv + "/../bin/drvhost";
    const std::string env = "PLAT_STATE_DIR=" + d + " ";
    const std::string off = d + "/off";
    const std::string make = "mkdir -p " + off + " && cp " + drv + "/*.WRX " + off + " && for f in G X F J R S D U; do ln -s " +
                             drv + "/VARNEL_$f.DLL " + off + "/; done && cp " + drv + "/../recdrv/VARNEL_C.DLL " + off + "/";
    if (!Run(make).empty() ||
        !Run(env + bin + " install --name On --driver-dir " + drv + " --port file:" + d + "/on.prn >/dev/null 2>&1").empty() ||
        !Run(env + bin + " install --name Off --driver-dir " + off + " --port file:" + d + "/off.prn >/dev/null 2>&1").empty()) {
        state.SkipWithError("the two queues could not be installed (is the driver built?)");
        return;
    }
    if (FILE* f = std::fopen((d + "/doc.txt").c_str(), "w")) {
        std::fputs("document \"Hundred\"\npaper A4\n", f);
        for (int i = 0; i < kPages; ++i) std::fputs("page\n", f);
        std::fclose(f);
    }
    double on = 0, offTime = 0;
    const auto timed = [&](const char* queue, double* sum) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = Run(env + bin + " print " + queue + " " + d + "/doc.txt >/dev/null 2>&1").empty();
        *sum += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return ok;
    };
    for (auto _ : state) {
        if (!timed("On", &on) || !timed("Off", &offTime)) {
            state.SkipWithError("drvhost print failed");
            break;
        }
    }
    if (offTime > 0) state.counters["events_cost"] = on / offTime;
    Run("rm -rf " + d);
}
BENCHMARK(BM_DocumentEventsCost)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
