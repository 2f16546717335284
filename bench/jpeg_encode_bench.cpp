// VARNEL_J's two passes (the size pass, then the write pass into a buffer of the counted size, as the
// renderer calls them) beside libjpeg-turbo encoding the same pixels in memory with its SIMD code and
// without it, on A4 pages at 300 and 600 dpi (24 bits, bottom-up, blue first). The peer takes the
// same quality, sampling, integer DCT and standard tables. libjpeg-turbo decides at its first call
// whether to use SIMD, so the side without SIMD runs in a child process started with JSIMD_FORCENONE=1.
// Prints, per page, the medians of each side's CPU time and the ratios of time and of bytes. The goals:
// both passes together at or under the peer without SIMD, within 3 times the peer with SIMD, and at
// most 1.05 times its bytes.
//
//   jpeg_encode_bench [--runs N] [--library PATH]
//     --runs N        timed runs of each side per page (default 7; 600 dpi pages take half as many)
//     --library PATH  another build of VARNEL_J.DLL, to compare with (default: the one built beside this)
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "ljpeg/jpeg_encode.h"
#include "plat/win.h"

namespace {

struct Page {
    const char* name;
    DWORD width, height;
    int quality, sampling;
};

const Page kPages[] = {
    {"A4 300 dpi", 2480, 3508, 95, 0},
    {"A4 300 dpi", 2480, 3508, 95, 2},
    {"A4 300 dpi", 2480, 3508, 75, 0},
    {"A4 600 dpi", 4960, 7016, 95, 0},
    {"A4 600 dpi", 4960, 7016, 95, 2},
};

const char* SamplingName(int s) { return s == 0 ? "4:2:0" : s == 1 ? "4:2:2" : "4:4:4"; }

size_t Stride(DWORD width) { return (size_t(width) * 24 + 31) / 32 * 4; }

// Shading, edges and a little noise, as a scanned photograph has, drawn in 300-dpi units so that the
// 600-dpi page shows the same picture; rows bottom-up, blue first.
std::vector<BYTE> MakePage(DWORD w, DWORD h) {
    const double unit = 2480.0 / w;
    std::vector<double> across(size_t(w) * 3), down(size_t(h) * 3);
    for (DWORD x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) across[x * 3 + c] = std::sin((x * unit + 40.0 * c) / (53.0 + 9 * c));
    for (DWORD y = 0; y < h; ++y)
        for (int c = 0; c < 3; ++c) down[y * 3 + c] = std::cos((y * unit + 17.0 * c) / 71.0);
    const size_t stride = Stride(w);
    std::vector<BYTE> bits(stride * h);
    unsigned lcg = 7;
    for (DWORD y = 0; y < h; ++y) {
        BYTE* row = bits.data() + size_t(h - 1 - y) * stride;
        for (DWORD x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                lcg = lcg * 1103515245u + 12345;
                int v = int(128 + 100 * across[x * 3 + c] * down[y * 3 + c]);
                if ((int(x * unit / 97) + int(y * unit / 61)) % 7 == 0) v = 235 - 70 * c;
                v += int((lcg >> 16) % 9) - 4;
                row[x * 3 + c] = BYTE(v < 0 ? 0 : v > 255 ? 255 : v);
            }
    }
    return bits;
}

double CpuMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// --- The peer ------------------------------------------------------------------------------------------

// One encoding by libjpeg-turbo; its length, or 0 after a failure.
size_t PeerEncode(const std::vector<BYTE>& bits, const Page& p) {
    std::vector<JSAMPROW> rows(p.height);
    const size_t stride = Stride(p.width);
    for (DWORD y = 0; y < p.height; ++y) rows[y] = const_cast<BYTE*>(bits.data() + size_t(p.height - 1 - y) * stride);
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = p.width;
    c.image_height = p.height;
    c.input_components = 3;
    c.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, p.quality, TRUE);
    c.dct_method = JDCT_ISLOW;
    c.comp_info[0].h_samp_factor = p.sampling == 2 ? 1 : 2;
    c.comp_info[0].v_samp_factor = p.sampling == 0 ? 2 : 1;
    jpeg_start_compress(&c, TRUE);
    jpeg_write_scanlines(&c, rows.data(), p.height);
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::free(buf);
    return size;
}

struct PeerFigures {
    double ms = 0;
    size_t bytes = 0;
};

PeerFigures MeasurePeer(const std::vector<BYTE>& bits, const Page& p, int runs) {
    std::vector<double> ms;
    PeerFigures f;
    for (int r = -1; r < runs; ++r) {
        const double t0 = CpuMs();
        f.bytes = PeerEncode(bits, p);
        if (r >= 0) ms.push_back(CpuMs() - t0);
    }
    f.ms = Median(ms);
    return f;
}

// --- VARNEL_J ------------------------------------------------------------------------------------------

PFN_Jpeg_EncodeStart LoadEncoder(const std::string& path) {
    HMODULE h = LoadLibraryW(std::u16string(path.begin(), path.end()).c_str());
    return h ? reinterpret_cast<PFN_Jpeg_EncodeStart>(GetProcAddress(h, "Jpeg_EncodeStart")) : nullptr;
}

// One run is the renderer's protocol: count, allocate the counted size, write.
bool EncodeOnce(PFN_Jpeg_EncodeStart encode, const std::vector<BYTE>& bits, const Page& p, double& sizeMs,
                double& writeMs, size_t& bytes) {
    JpegEncodeInfo rec{};
    rec.pvSrc = bits.data();
    rec.cbSrc = INT(bits.size());
    rec.nWidth = INT(p.width);
    rec.nHeight = INT(p.height);
    rec.nStride = INT(Stride(p.width));
    rec.nBitsPerPixel = 24;
    rec.bQuality = BYTE(p.quality);
    rec.bSampling = BYTE(p.sampling);
    rec.bSwapRB = 1;
    const double t0 = CpuMs();
    if (encode(&rec, JpegSizePass) != 0) return false;
    const double t1 = CpuMs();
    std::vector<BYTE> out(rec.cbDst);
    const double t2 = CpuMs();
    rec.pvDst = out.data();
    if (encode(&rec, JpegWritePass) != 0 || rec.cbDst != out.size()) return false;
    const double t3 = CpuMs();
    sizeMs = t1 - t0;
    writeMs = t3 - t2;
    bytes = rec.cbDst;
    return true;
}

// --- The child: the peer without SIMD ----------------------------------------------------------------

int RunPeerChild(int runs) {
    for (const Page& p : kPages) {
        const std::vector<BYTE> bits = MakePage(p.width, p.height);
        const PeerFigures f = MeasurePeer(bits, p, p.width > 2480 ? (runs + 1) / 2 : runs);
        std::printf("%.3f %zu\n", f.ms, f.bytes);
        std::fflush(stdout);
    }
    return 0;
}

std::vector<PeerFigures> PeerWithoutSimd(int runs) {
    std::vector<PeerFigures> figures;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return figures;
    self[n] = 0;
    const std::string cmd = "JSIMD_FORCENONE=1 '" + std::string(self) + "' --peer-without-simd --runs " + std::to_string(runs);
    FILE* child = popen(cmd.c_str(), "r");
    if (!child) return figures;
    PeerFigures f;
    while (std::fscanf(child, "%lf %zu", &f.ms, &f.bytes) == 2) figures.push_back(f);
    pclose(child);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    bool child = false;
    std::string library = std::string(VARNEL_DRIVER_DIR) + "/VARNEL_J.DLL";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--library") && i + 1 < argc) {
            library = argv[++i];
        } else if (!std::strcmp(argv[i], "--peer-without-simd")) {
            child = true;
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--library PATH]\n", argv[0]);
            return 2;
        }
    }
    if (child) return RunPeerChild(runs);
    // This side measures the peer with its SIMD code, which an inherited setting would turn off.
    unsetenv("JSIMD_FORCENONE");

    const PFN_Jpeg_EncodeStart encode = LoadEncoder(library);
    if (!encode) {
        std::fprintf(stderr, "%s or its export Jpeg_EncodeStart is missing\n", library.c_str());
        return 1;
    }
    // The child runs after this side's figures are taken, so that neither disturbs the other; a second
    // of both encoders first brings the machine to its working pace, which the first page would
    // otherwise pay for.
    {
        const Page& p = kPages[0];
        const std::vector<BYTE> bits = MakePage(p.width, p.height);
        double s = 0, w = 0;
        size_t bytes = 0;
        for (const double start = CpuMs(); CpuMs() - start < 1000;) {
            EncodeOnce(encode, bits, p, s, w, bytes);
            PeerEncode(bits, p);
        }
    }
    struct Row {
        double sizeMs, writeMs, bothMs, simdMs;
        size_t bytes, peerBytes;
        bool ok;
    };
    std::vector<Row> table;
    for (size_t i = 0; i < std::size(kPages); ++i) {
        const Page& p = kPages[i];
        const std::vector<BYTE> bits = MakePage(p.width, p.height);
        const int n = p.width > 2480 ? (runs + 1) / 2 : runs;
        std::vector<double> sizeMs, writeMs, bothMs, peerMs;
        size_t bytes = 0, peerBytes = 0;
        bool ok = true;
        // The two sides in turn, so that a change in the machine's load falls on both; the first round
        // (the memory's first use) is not counted.
        for (int r = -1; r < n; ++r) {
            double s = 0, w = 0;
            ok = ok && EncodeOnce(encode, bits, p, s, w, bytes);
            const double t0 = CpuMs();
            peerBytes = PeerEncode(bits, p);
            const double t1 = CpuMs();
            if (r < 0) continue;
            sizeMs.push_back(s);
            writeMs.push_back(w);
            bothMs.push_back(s + w);
            peerMs.push_back(t1 - t0);
        }
        table.push_back({Median(sizeMs), Median(writeMs), Median(bothMs), Median(peerMs), bytes, peerBytes, ok});
    }
    const std::vector<PeerFigures> plain = PeerWithoutSimd(runs);
    std::printf("Medians of CPU milliseconds; ratios are VARNEL_J's two passes together over libjpeg-turbo.\n");
    std::printf("%-11s %-4s %-6s %9s %9s %9s %9s %9s %8s %8s %10s %10s %6s\n", "page", "q", "sampl", "size", "write",
                "both", "turbo", "turbo", "both/", "both/", "bytes", "bytes", "bytes");
    std::printf("%-11s %-4s %-6s %9s %9s %9s %9s %9s %8s %8s %10s %10s %6s\n", "", "", "", "pass", "pass", "passes",
                "SIMD", "no SIMD", "SIMD", "no SIMD", "VARNEL_J", "turbo", "ratio");
    for (size_t i = 0; i < table.size(); ++i) {
        const Page& p = kPages[i];
        const Row& r = table[i];
        if (!r.ok) {
            std::printf("%-11s %-4d %-6s VARNEL_J failed\n", p.name, p.quality, SamplingName(p.sampling));
            continue;
        }
        const double without = i < plain.size() ? plain[i].ms : 0;
        std::printf("%-11s %-4d %-6s %9.1f %9.1f %9.1f %9.1f %9.1f %8.2f %8.2f %10zu %10zu %6.3f\n", p.name, p.quality,
                    SamplingName(p.sampling), r.sizeMs, r.writeMs, r.bothMs, r.simdMs, without, r.bothMs / r.simdMs,
                    without > 0 ? r.bothMs / without : 0.0, r.bytes, r.peerBytes, double(r.bytes) / double(r.peerBytes));
    }
    if (plain.size() != std::size(kPages)) std::printf("(the child without SIMD gave no figures)\n");
    return 0;
}
