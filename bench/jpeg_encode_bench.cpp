// One encoding pass of a full A4 page at 300 dpi (2480 x 3508, 24 bits, bottom-up, blue first) by
// VARNEL_J, beside libjpeg-turbo on the same pixels with its SIMD code off (the goal: time at most
// 1.5 times, size at most 1.05 times), and libjpeg-turbo's tjbench with SIMD for reference.
// Measured on a RelWithDebInfo build of a busy 8-core machine, medians of 3 (counters: encoded bytes):
//   quality 95, 4:2:0   VARNEL_J 174 ms, 2,012,830 bytes; libjpeg-turbo without SIMD 227 ms, 2,011,710 bytes
//   quality 75, 4:2:0   VARNEL_J 141 ms,   494,323 bytes; libjpeg-turbo without SIMD 199 ms,   493,882 bytes
//   quality 95, 4:4:4   VARNEL_J 269 ms, 3,045,160 bytes; libjpeg-turbo without SIMD 398 ms, 3,046,750 bytes
//   tjbench with SIMD, quality 95, 4:2:0: about 46 ms per page.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ljpeg/jpeg_encode.h"
#include "plat/win.h"

#if VARNEL_BENCH_LIBJPEG
#include <jpeglib.h>
#endif

namespace {

// libjpeg-turbo reads this once, at its first use: set before any benchmark runs.
const bool kPeerSimdOff = setenv("JSIMD_FORCENONE", "1", 1) == 0;

constexpr DWORD kWidth = 2480, kHeight = 3508;
constexpr size_t kStride = (size_t(kWidth) * 24 + 31) / 32 * 4;

// Shading, edges and a little noise, as a scanned photograph has; rows bottom-up, blue first.
const std::vector<BYTE>& Page() {
    static const std::vector<BYTE> bits = [] {
        std::vector<BYTE> b(kStride * kHeight);
        unsigned lcg = 7;
        for (DWORD y = 0; y < kHeight; ++y) {
            BYTE* row = b.data() + size_t(kHeight - 1 - y) * kStride;
            for (DWORD x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c) {
                    lcg = lcg * 1103515245u + 12345;
                    int v = int(128 + 100 * __builtin_sin((x + 40.0 * c) / (53.0 + 9 * c)) *
                                          __builtin_cos((y + 17.0 * c) / 71.0));
                    if (((x / 97) + (y / 61)) % 7 == 0) v = 235 - 70 * c;
                    v += int((lcg >> 16) % 9) - 4;
                    row[x * 3 + c] = BYTE(v < 0 ? 0 : v > 255 ? 255 : v);
                }
        }
        return b;
    }();
    return bits;
}

PFN_Jpeg_EncodeStart Encoder() {
    static PFN_Jpeg_EncodeStart fn = [] {
        const std::string path = std::string(VARNEL_DRIVER_DIR) + "/VARNEL_J.DLL";
        HMODULE h = LoadLibraryW(std::u16string(path.begin(), path.end()).c_str());
        return h ? reinterpret_cast<PFN_Jpeg_EncodeStart>(GetProcAddress(h, "Jpeg_EncodeStart")) : nullptr;
    }();
    return fn;
}

void BM_VarnelJ_WritePass(benchmark::State& state) {
    auto encode = Encoder();
    if (!encode) {
        state.SkipWithError("VARNEL_J.DLL or Jpeg_EncodeStart is missing (is the driver built?)");
        return;
    }
    const std::vector<BYTE>& page = Page();
    JpegEncodeInfo rec{};
    rec.pvSrc = page.data();
    rec.cbSrc = INT(page.size());
    rec.nWidth = INT(kWidth);
    rec.nHeight = INT(kHeight);
    rec.nStride = INT(kStride);
    rec.nBitsPerPixel = 24;
    rec.bQuality = BYTE(state.range(0));
    rec.bSampling = BYTE(state.range(1));
    rec.bSwapRB = 1;
    if (encode(&rec, JpegSizePass) != 0) {
        state.SkipWithError("the size pass failed");
        return;
    }
    std::vector<BYTE> out(rec.cbDst);
    const DWORD size = rec.cbDst;
    for (auto _ : state) {
        rec.pvDst = out.data();
        rec.cbDst = size;
        if (encode(&rec, JpegWritePass) != 0) {
            state.SkipWithError("the write pass failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_VarnelJ_WritePass)->Args({95, 0})->Args({75, 0})->Args({95, 2})->Unit(benchmark::kMillisecond);

#if VARNEL_BENCH_LIBJPEG
// The same rows, the same quality, sampling and integer DCT, standard tables, in memory.
void BM_LibjpegTurbo_NoSimd(benchmark::State& state) {
    if (!kPeerSimdOff) {
        state.SkipWithError("JSIMD_FORCENONE could not be set");
        return;
    }
    const std::vector<BYTE>& page = Page();
    std::vector<JSAMPROW> rows(kHeight);
    for (DWORD y = 0; y < kHeight; ++y) rows[y] = const_cast<BYTE*>(page.data() + size_t(kHeight - 1 - y) * kStride);
    unsigned long size = 0;
    for (auto _ : state) {
        jpeg_compress_struct c;
        jpeg_error_mgr err;
        c.err = jpeg_std_error(&err);
        jpeg_create_compress(&c);
        unsigned char* buf = nullptr;
        size = 0;
        jpeg_mem_dest(&c, &buf, &size);
        c.image_width = kWidth;
        c.image_height = kHeight;
        c.input_components = 3;
        c.in_color_space = JCS_EXT_BGR;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, int(state.range(0)), TRUE);
        c.dct_method = JDCT_ISLOW;
        c.comp_info[0].h_samp_factor = state.range(1) == 2 ? 1 : 2;
        c.comp_info[0].v_samp_factor = state.range(1) == 0 ? 2 : 1;
        jpeg_start_compress(&c, TRUE);
        jpeg_write_scanlines(&c, rows.data(), kHeight);
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        benchmark::DoNotOptimize(buf);
        std::free(buf);
    }
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_LibjpegTurbo_NoSimd)->Args({95, 0})->Args({75, 0})->Args({95, 2})->Unit(benchmark::kMillisecond);
#endif

// The SIMD figure, for reference: tjbench's compression rate on the page as a PPM, in a process of
// its own (this one has SIMD off); reported as milliseconds per page.
void BM_TjbenchSimdReference(benchmark::State& state) {
    if (std::system("command -v tjbench >/dev/null 2>&1") != 0) {
        state.SkipWithError("tjbench is missing: install the Debian package 'libjpeg-turbo-progs'");
        return;
    }
    char dir[] = "/tmp/varnel-jpeg-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string ppm = std::string(dir) + "/page.ppm";
    if (FILE* f = std::fopen(ppm.c_str(), "wb")) {
        std::fprintf(f, "P6\n%u %u\n255\n", kWidth, kHeight);
        const std::vector<BYTE>& page = Page();
        std::vector<BYTE> rgb(size_t(kWidth) * 3);
        for (DWORD y = 0; y < kHeight; ++y) {
            const BYTE* row = page.data() + size_t(kHeight - 1 - y) * kStride;
            for (DWORD x = 0; x < kWidth; ++x) {
                rgb[x * 3] = row[x * 3 + 2];
                rgb[x * 3 + 1] = row[x * 3 + 1];
                rgb[x * 3 + 2] = row[x * 3];
            }
            std::fwrite(rgb.data(), 1, rgb.size(), f);
        }
        std::fclose(f);
    }
    const char* sub = state.range(1) == 0 ? "420" : state.range(1) == 1 ? "422" : "444";
    const std::string cmd = "env -u JSIMD_FORCENONE tjbench '" + ppm + "' " + std::to_string(state.range(0)) +
                            " -subsamp " + sub + " -componly -quiet -nowrite -benchtime 1 -warmup 0.5 2>/dev/null";
    double mpixPerS = 0;
    for (auto _ : state) {
        FILE* p = popen(cmd.c_str(), "r");
        char line[256];
        while (p && std::fgets(line, sizeof line, p)) {
            char fmt[16], td[16], samp[16];
            int q, w, h;
            double perf;
            if (std::sscanf(line, "%15s %15s %15s %d %d %d %lf", fmt, td, samp, &q, &w, &h, &perf) == 7) mpixPerS = perf;
        }
        if (p) pclose(p);
    }
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
    if (mpixPerS <= 0) {
        state.SkipWithError("tjbench gave no compression rate");
        return;
    }
    state.counters["simd_ms_per_page"] = double(kWidth) * kHeight / (mpixPerS * 1e6) * 1e3;
}
BENCHMARK(BM_TjbenchSimdReference)->Args({95, 0})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
