// Pages of text side by side with a peer: 100 A4 pages of 30 lines each in three faces (Arial, Times New Roman,
// Courier New, 10 points) printed through the driver with drvhost print, and the same pages as PostScript in the
// same faces through ghostscript's PCL XL colour device at 600 dpi. Each run reports its job size as a counter:
// the driver downloads each face's outlines once a job, ghostscript sends its glyphs as bitmaps.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_jobs.h"

namespace {

constexpr int kPages = 100, kLines = 30;
constexpr double kPt = 72.0 / 25.4;
const char* const kFaces[3] = {"Arial", "Times New Roman", "Courier New"};
const char* const kPsFaces[3] = {"LiberationSans", "LiberationSerif", "LiberationMono"};


std::string Line(int page, int line) {
    return "Page " + std::to_string(page + 1) + ", line " + std::to_string(line + 1) +
           ": the quick brown fox jumps over the lazy dog 0123456789.";
}

struct Folder : bench::ScratchFolder {
    Folder() : ScratchFolder("tbench") {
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
        Write("doc.txt", txt);
        Write("doc.ps", ps);
    }
};

void BM_TextThroughTheDriver(benchmark::State& state) {
    Folder f;
    bench::PrintThroughDriver(state, f, "TBench", kPages);
}
BENCHMARK(BM_TextThroughTheDriver)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_TextThroughGhostscript(benchmark::State& state) {
    if (!bench::HaveGhostscript(state)) return;
    Folder f;
    bench::PrintThroughGhostscript(state, f, "-sFONTPATH=/usr/share/fonts/truetype/liberation2", kPages);
}
BENCHMARK(BM_TextThroughGhostscript)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
