// Pages of text side by side with a peer: 100 A4 pages of 30 lines each in three faces (Arial, Times New Roman,
// Courier New, 10 points) printed through the driver with drvhost print, and the same pages as PostScript in the
// same faces through ghostscript's PCL XL colour device at 600 dpi. Each run reports its job size as a counter:
// the driver downloads each face's outlines once a job, ghostscript sends its glyphs as bitmaps.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPages = 100, kLines = 30;
constexpr double kPt = 72.0 / 25.4;
const char* const kFaces[3] = {"Arial", "Times New Roman", "Courier New"};
const char* const kPsFaces[3] = {"LiberationSans", "LiberationSerif", "LiberationMono"};

bool Run(const std::string& cmd) { return std::system(cmd.c_str()) == 0; }
double FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? double(st.st_size) : 0.0;
}

std::string Line(int page, int line) {
    return "Page " + std::to_string(page + 1) + ", line " + std::to_string(line + 1) +
           ": the quick brown fox jumps over the lazy dog 0123456789.";
}

struct Folder {
    std::string d;
    Folder() {
        char tmpl[] = "/tmp/varnel-tbench-XXXXXX";
        if (const char* dir = mkdtemp(tmpl)) d = dir;
        if (d.empty()) return;
        std::string txt = "document \"Text bench\"\npaper A4\n", ps = "%!PS-Adobe-3.0\n<< /PageSize [595 842] >> setpagedevice\n";
        for (int p = 0; p < kPages; ++p) {
            txt += "page\n";
            for (int l = 0; l < kLines; ++l) {
                const int face = l % 3;
                const double y = 15 + 8.5 * l;
                txt += std::string("font \"") + kFaces[face] + "\" 10\ntext 15 " + std::to_string(y) + " \"" + Line(p, l) + "\"\n";
                ps += std::string("/") + kPsFaces[face] + " findfont 10 scalefont setfont " + std::to_string(15 * kPt) + " " +
                      std::to_string((297 - y - 3.5) * kPt) + " moveto (" + Line(p, l) + ") show\n";
            }
            ps += "showpage\n";
        }
        for (const auto& [name, text] : {std::pair{"/doc.txt", txt}, std::pair{"/doc.ps", ps}})
            if (FILE* f = std::fopen((d + name).c_str(), "w")) {
                std::fputs(text.c_str(), f);
                std::fclose(f);
            }
    }
    ~Folder() {
        if (!d.empty() && !std::getenv("VARNEL_BENCH_KEEP")) Run("rm -rf " + d);
    }
};

void BM_TextThroughTheDriver(benchmark::State& state) {
    Folder f;
    const std::string bin = std::string(VARNEL_DRIVER_DIR) + "/../bin/drvhost", env = "PLAT_STATE_DIR=" + f.d + " ";
    if (f.d.empty() || !Run(env + bin + " install --name TBench --driver-dir " VARNEL_DRIVER_DIR " --port file:" + f.d +
                            "/out.prn >/dev/null 2>&1")) {
        state.SkipWithError("drvhost install failed (is the driver built?)");
        return;
    }
    for (auto _ : state)
        if (!Run(env + bin + " print TBench " + f.d + "/doc.txt >/dev/null 2>&1")) {
            state.SkipWithError("drvhost print failed");
            break;
        }
    state.counters["job_bytes"] = FileSize(f.d + "/out.prn");
    state.counters["pages_per_s"] = benchmark::Counter(double(kPages) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextThroughTheDriver)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_TextThroughGhostscript(benchmark::State& state) {
    if (!Run("command -v gs >/dev/null 2>&1")) {
        state.SkipWithError("gs is missing (Debian package ghostscript)");
        return;
    }
    Folder f;
    const std::string gs = "gs -q -dNOPAUSE -dBATCH -dSAFER -sFONTPATH=/usr/share/fonts/truetype/liberation2 -sDEVICE=pxlcolor "
                           "-r600 -sOutputFile=" + f.d + "/out.pxl " + f.d + "/doc.ps >/dev/null 2>&1";
    for (auto _ : state)
        if (!Run(gs)) {
            state.SkipWithError("gs failed");
            break;
        }
    state.counters["job_bytes"] = FileSize(f.d + "/out.pxl");
    state.counters["pages_per_s"] = benchmark::Counter(double(kPages) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextThroughGhostscript)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
