// What the benchmarks that print a document through drvhost and through ghostscript share: a scratch folder
// that goes away afterwards (unless VARNEL_BENCH_KEEP is set), the driver's run over a sample queue, and
// ghostscript's run over the same pages, each reporting its job size and pages per second.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

namespace bench {

inline bool Run(const std::string& cmd) { return std::system(cmd.c_str()) == 0; }

inline double FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? double(st.st_size) : 0.0;
}

struct ScratchFolder {
    std::string d;   // empty when the folder could not be made
    explicit ScratchFolder(const char* tag) {
        std::string tmpl = std::string("/tmp/varnel-") + tag + "-XXXXXX";
        if (const char* dir = mkdtemp(tmpl.data())) d = dir;
    }
    ~ScratchFolder() {
        if (!d.empty() && !std::getenv("VARNEL_BENCH_KEEP")) Run("rm -rf " + d);
    }
    void Write(const char* name, const std::string& text) const {
        if (FILE* f = std::fopen((d + "/" + name).c_str(), "w")) {
            std::fputs(text.c_str(), f);
            std::fclose(f);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

inline void CountJob(benchmark::State& state, const std::string& job, int pages) {
    state.counters["job_bytes"] = FileSize(job);
    state.counters["pages_per_s"] = benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Installs a queue printing to <folder>/out.prn in the folder's own state and prints <folder>/doc.txt on it. A
// document written after the queue is installed can be passed as prepare.
template <typename Prepare>
void PrintThroughDriver(benchmark::State& state, const ScratchFolder& f, const char* queue, int pages, Prepare prepare) {
    const std::string bin = std::string(VARNEL_DRIVER_DIR) + "/../bin/drvhost", env = "PLAT_STATE_DIR=" + f.d + " ";
    if (f.d.empty() || !Run(env + bin + " install --name " + queue + " --driver-dir " VARNEL_DRIVER_DIR " --port file:" +
                            f.d + "/out.prn >/dev/null 2>&1")) {
        state.SkipWithError("drvhost install failed (is the driver built?)");
        return;
    }
    prepare();
    for (auto _ : state)
        if (!Run(env + bin + " print " + queue + " " + f.d + "/doc.txt >/dev/null 2>&1")) {
            state.SkipWithError("drvhost print failed");
            break;
        }
    CountJob(state, f.d + "/out.prn", pages);
}

inline void PrintThroughDriver(benchmark::State& state, const ScratchFolder& f, const char* queue, int pages) {
    PrintThroughDriver(state, f, queue, pages, [] {});
}

inline bool HaveGhostscript(benchmark::State& state) {
    if (Run("command -v gs >/dev/null 2>&1")) return true;
    state.SkipWithError("gs is missing (Debian package ghostscript)");
    return false;
}

// Runs ghostscript's PCL XL colour device at 600 dpi over <folder>/doc.ps into <folder>/out.pxl; options come
// before the device.
inline void PrintThroughGhostscript(benchmark::State& state, const ScratchFolder& f, const std::string& options, int pages) {
    const std::string gs = "gs -q -dNOPAUSE -dBATCH -dSAFER " + options + " -sDEVICE=pxlcolor -r600 -sOutputFile=" + f.d +
                           "/out.pxl " + f.d + "/doc.ps >/dev/null 2>&1";
    for (auto _ : state)
        if (!Run(gs)) {
            state.SkipWithError("gs failed");
            break;
        }
    CountJob(state, f.d + "/out.pxl", pages);
}

}  // namespace bench
