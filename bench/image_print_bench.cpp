// Full-page pictures side by side with a peer: ten photo-like pictures of 200 x 288 mm at 200 dpi printed through
// the driver with drvhost print (the job's own compression; the sample model's default is delta row), and the
// same pictures as PostScript through ghostscript's PCL XL colour device at 600 dpi with delta row
// (CompressMode 3) and JPEG (CompressMode 2). Each run reports its job size as a counter. The driver sends each
// picture at its own size and lets the printer scale it; ghostscript sends the page's 600-dpi raster.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench_jobs.h"

namespace {

constexpr int kPictures = 10, kW = 1575, kH = 2268;   // 200 x 288 mm at 200 dpi
constexpr double kPt = 72.0 / 25.4;
constexpr double kPageH = 297.0, kMargin = 4.2;


const char kHeader[] = "P6\n1575 2268\n255\n";

// Smooth shading with a few hard-edged shapes, different on each picture: rows change little from one to the next
// except at edges, as in photographs and slides.
void WritePicture(const std::string& path, int n) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fputs(kHeader, f);
    std::vector<unsigned char> row(size_t(kW) * 3);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const double u = double(x) / kW, v = double(y) / kH;
            double r = 120 + 100 * std::sin(6.0 * u + n), g = 140 + 90 * std::cos(5.0 * v + n * 0.5), b = 200 * (1 - v) + 40;
            const double dx = u - 0.3 - 0.04 * n, dy = v - 0.4;
            if (dx * dx + dy * dy < 0.02) r = 250, g = 200, b = 40;
            if (v > 0.7 + 0.05 * std::sin(12 * u + n)) r = 40, g = 150 + 60 * v, b = 50;
            unsigned char* p = row.data() + size_t(x) * 3;
            p[0] = (unsigned char)std::lround(std::fmin(255, std::fmax(0, r)));
            p[1] = (unsigned char)std::lround(std::fmin(255, std::fmax(0, g)));
            p[2] = (unsigned char)std::lround(std::fmin(255, std::fmax(0, b)));
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    // On the disk before any timing: a hundred megabytes still being written back would slow whichever run
    // comes first, and most one that waits for its own output to reach the disk.
    std::fflush(f);
    fsync(fileno(f));
    std::fclose(f);
}

// The pictures, the driver's document and the PostScript, written once per run.
struct Folder : bench::ScratchFolder {
    Folder() : ScratchFolder("ibench") {
        if (d.empty()) return;
        std::string txt = "document \"Image bench\"\npaper A4\n", ps = "%!PS-Adobe-3.0\n<< /PageSize [595 842] >> setpagedevice\n";
        char buf[512];
        for (int i = 0; i < kPictures; ++i) {
            const std::string pic = d + "/pic" + std::to_string(i) + ".ppm";
            WritePicture(pic, i);
            txt += "page\nimage " + pic + " 0 0 200 288\n";
            std::snprintf(buf, sizeof buf,
                          "gsave /f (%s) (r) file def f %d string readstring pop pop\n"
                          "%.3f %.3f translate %.3f %.3f scale /s %d string def\n"
                          "%d %d 8 [%d 0 0 -%d 0 %d] {f s readstring pop} false 3 colorimage grestore showpage\n",
                          pic.c_str(), int(sizeof kHeader - 1), kMargin * kPt, (kPageH - kMargin - 288) * kPt, 200 * kPt,
                          288 * kPt, kW * 3, kW, kH, kW, kH, kH);
            ps += buf;
        }
        Write("doc.txt", txt);
        Write("doc.ps", ps);
    }
};

void BM_PicturesThroughTheDriver(benchmark::State& state) {
    Folder f;
    bench::PrintThroughDriver(state, f, "IBench", kPictures);
}
BENCHMARK(BM_PicturesThroughTheDriver)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_PicturesThroughGhostscript(benchmark::State& state) {
    if (!bench::HaveGhostscript(state)) return;
    Folder f;
    bench::PrintThroughGhostscript(state, f, "--permit-file-read=" + f.d + "/ -dCompressMode=" + std::to_string(state.range(0)),
                                   kPictures);
}
// 3: delta row, 2: JPEG.
BENCHMARK(BM_PicturesThroughGhostscript)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
