// What the JPEG encoder's tests share: the library loaded as the renderer loads it, pictures and their
// bitmaps, the two-pass protocol, a segment reader, the peer programs and an in-process decoder.
#pragma once

#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ljpeg/jpeg_encode.h"
#include "plat/win.h"
#include "support/fresh_state.h"

#if VARNEL_HAVE_LIBJPEG
#include <jpeglib.h>
#endif

namespace jpegtest {

// --- The library -------------------------------------------------------------------------------------

inline PFN_Jpeg_EncodeStart Encoder() {
    static PFN_Jpeg_EncodeStart fn = [] {
        const std::string path = std::string(VARNEL_DRIVER_DIR) + "/VARNEL_J.DLL";
        HMODULE h = LoadLibraryW(std::u16string(path.begin(), path.end()).c_str());
        return h ? reinterpret_cast<PFN_Jpeg_EncodeStart>(GetProcAddress(h, "Jpeg_EncodeStart")) : nullptr;
    }();
    return fn;
}

// --- Pictures ----------------------------------------------------------------------------------------

// Top-down samples, 1 (grey) or 3 (red, green, blue) per pixel: the truth a decoded image is compared with.
struct Picture {
    DWORD w = 0, h = 0;
    int channels = 3;
    std::vector<BYTE> px;
    BYTE at(DWORD x, DWORD y, int c) const { return px[(size_t(y) * w + x) * channels + c]; }
};

// Smooth shading, a few hard edges and some noise, as a scanned photograph has.
inline Picture MakePicture(DWORD w, DWORD h, int channels, unsigned seed = 1) {
    Picture p{w, h, channels, std::vector<BYTE>(size_t(w) * h * channels)};
    unsigned lcg = seed * 2654435761u + 12345;
    for (DWORD y = 0; y < h; ++y)
        for (DWORD x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                lcg = lcg * 1103515245u + 12345;
                double v = 128 + 90 * std::sin((x + 7.0 * c) / (11.0 + 5 * c)) * std::cos((y + 3.0 * c) / 17.0);
                if (((x / 13) + (y / 9)) % 5 == 0) v = 230 - 60 * c;
                v += int((lcg >> 16) % 17) - 8;
                p.px[(size_t(y) * w + x) * channels + c] = BYTE(v < 0 ? 0 : v > 255 ? 255 : v);
            }
    return p;
}

inline size_t Stride(DWORD w, int bpp) { return (size_t(w) * bpp + 31) / 32 * 4; }

// The picture as a bottom-up bitmap: rows 32-bit aligned, the bottom row first in memory. Colour
// pictures at 16 bits keep the top 5 bits of each sample; at 32 the fourth byte is `filler`.
inline std::vector<BYTE> ToBitmap(const Picture& p, int bpp, bool blueFirst, BYTE filler = 0) {
    const size_t stride = Stride(p.w, bpp);
    std::vector<BYTE> bits(stride * p.h, 0);
    for (DWORD y = 0; y < p.h; ++y) {
        BYTE* row = bits.data() + (p.h - 1 - y) * stride;
        for (DWORD x = 0; x < p.w; ++x) {
            if (bpp == 8) {
                row[x] = p.at(x, y, 0);
                continue;
            }
            const int r = p.at(x, y, 0), g = p.at(x, y, 1), b = p.at(x, y, 2);
            const int first = blueFirst ? b : r, last = blueFirst ? r : b;
            if (bpp == 16) {
                const unsigned v = unsigned(first >> 3) | unsigned(g >> 3) << 5 | unsigned(last >> 3) << 10;
                row[2 * x] = BYTE(v);
                row[2 * x + 1] = BYTE(v >> 8);
            } else {
                BYTE* q = row + x * (bpp / 8);
                q[0] = BYTE(first);
                q[1] = BYTE(g);
                q[2] = BYTE(last);
                if (bpp == 32) q[3] = filler;
            }
        }
    }
    return bits;
}

// The record as the renderer fills it for a bottom-up copy of the rows.
inline JpegEncodeInfo Record(const std::vector<BYTE>& bits, DWORD w, DWORD h, int bpp, int quality, int sampling,
                             int order) {
    JpegEncodeInfo r{};
    r.pvSrc = bits.data();
    r.cbSrc = INT(bits.size());
    r.nWidth = INT(w);
    r.nHeight = INT(h);
    r.nStride = INT(Stride(w, bpp));
    r.nBitsPerPixel = WORD(bpp);
    r.bQuality = BYTE(quality);
    r.bSampling = BYTE(sampling);
    r.bSwapRB = BYTE(order);
    return r;
}

// The renderer's protocol: count, then encode into a buffer of exactly that size. Fails the test
// (and returns no bytes) when either pass fails or their sizes differ.
inline std::vector<BYTE> EncodeBoth(JpegEncodeInfo rec) {
    auto encode = Encoder();
    EXPECT_NE(encode, nullptr) << "VARNEL_J.DLL or its export is missing";
    if (!encode) return {};
    rec.pvDst = nullptr;
    rec.cbDst = 0;
    const WORD counted = encode(&rec, JpegSizePass);
    EXPECT_EQ(counted, 0) << std::hex << counted;
    if (counted) return {};
    std::vector<BYTE> out(rec.cbDst);
    const DWORD size = rec.cbDst;
    rec.pvDst = out.data();
    const WORD written = encode(&rec, JpegWritePass);
    EXPECT_EQ(written, 0) << std::hex << written;
    EXPECT_EQ(rec.cbDst, size) << "the write pass wrote another length than the size pass counted";
    if (written || rec.cbDst != size) return {};
    return out;
}

inline std::vector<BYTE> Encode(const Picture& p, int bpp, int quality, int sampling, bool blueFirst = true) {
    const std::vector<BYTE> bits = ToBitmap(p, bpp, blueFirst);
    return EncodeBoth(Record(bits, p.w, p.h, bpp, quality, sampling, blueFirst ? 1 : 0));
}

// --- Segments ----------------------------------------------------------------------------------------

// One marker segment up to and including SOS: its marker byte, where it starts, and its bytes after
// the length field. Scan data and EOI are left to ScanData.
struct Segment {
    BYTE marker;
    size_t offset;
    std::vector<BYTE> body;
};

inline std::vector<Segment> Segments(const std::vector<BYTE>& jpg) {
    std::vector<Segment> segs;
    if (jpg.size() < 2 || jpg[0] != 0xFF || jpg[1] != 0xD8) return segs;
    segs.push_back({0xD8, 0, {}});
    size_t off = 2;
    while (off + 4 <= jpg.size() && jpg[off] == 0xFF) {
        const size_t len = size_t(jpg[off + 2]) << 8 | jpg[off + 3];
        if (len < 2 || off + 2 + len > jpg.size()) break;
        segs.push_back({jpg[off + 1], off, std::vector<BYTE>(jpg.begin() + long(off) + 4, jpg.begin() + long(off + 2 + len))});
        off += 2 + len;
        if (segs.back().marker == 0xDA) break;
    }
    return segs;
}

inline const Segment* Find(const std::vector<Segment>& segs, BYTE marker) {
    for (const Segment& s : segs)
        if (s.marker == marker) return &s;
    return nullptr;
}

// The entropy-coded bytes: after the SOS segment, before the closing FF D9.
inline std::vector<BYTE> ScanData(const std::vector<BYTE>& jpg) {
    const auto segs = Segments(jpg);
    const Segment* sos = Find(segs, 0xDA);
    if (!sos || jpg.size() < 2 || jpg[jpg.size() - 2] != 0xFF || jpg.back() != 0xD9) return {};
    const size_t start = sos->offset + 4 + sos->body.size();
    return std::vector<BYTE>(jpg.begin() + long(start), jpg.end() - 2);
}

// First differing offset and a few bytes of each side, for a failing comparison.
inline std::string Diff(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i == a.size() && i == b.size()) return "equal";
    char buf[160];
    std::snprintf(buf, sizeof buf, "sizes %zu and %zu, first difference at %zu:", a.size(), b.size(), i);
    std::string s = buf;
    for (const auto* v : {&a, &b}) {
        s += "\n ";
        for (size_t k = i; k < v->size() && k < i + 16; ++k) {
            std::snprintf(buf, sizeof buf, " %02X", (*v)[k]);
            s += buf;
        }
    }
    return s;
}

// --- Files and peers -----------------------------------------------------------------------------------

inline void WriteFile(const std::string& path, const std::vector<BYTE>& data) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}
inline std::vector<BYTE> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// The picture as a PGM (grey) or PPM file, for the peer encoder.
inline void WriteNetpbm(const std::string& path, const Picture& p) {
    const std::string head = (p.channels == 1 ? "P5\n" : "P6\n") + std::to_string(p.w) + " " + std::to_string(p.h) + "\n255\n";
    std::vector<BYTE> data(head.begin(), head.end());
    data.insert(data.end(), p.px.begin(), p.px.end());
    WriteFile(path, data);
}

inline bool HavePeer(const char* program) {
    return testsupport::run_command(std::string("command -v ") + program + " >/dev/null 2>&1") == 0;
}
inline std::string MissingPeer(const char* program, const char* package) {
    return std::string("the peer '") + program + "' is missing: install the Debian package '" + package +
           "' (listed in .ci/packages)";
}
#define REQUIRE_PEER(program, package) \
    do { if (!jpegtest::HavePeer(program)) FAIL() << jpegtest::MissingPeer(program, package); } while (0)

// --- In-process decoding ---------------------------------------------------------------------------------

struct Decoded {
    int w = 0, h = 0, comps = 0;
    int hs[3] = {}, vs[3] = {};
    int quantCount = 0;
    std::array<std::array<unsigned, 64>, 2> quant{};   // natural order
    std::vector<BYTE> px;                              // top-down, comps samples per pixel
};

#if VARNEL_HAVE_LIBJPEG
namespace detail {
struct StrictErrors {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};
// Every warning counts as an error: the output must be clean, not merely decodable.
inline void Fail(j_common_ptr c) {
    auto* e = reinterpret_cast<StrictErrors*>(c->err);
    (*c->err->format_message)(c, e->text);
    std::longjmp(e->jump, 1);
}
inline void Message(j_common_ptr c, int level) {
    if (level < 0) Fail(c);
}
}  // namespace detail
#endif

// Decodes with the peer library; false and a reason when it refuses or warns.
inline bool Decode(const std::vector<BYTE>& jpg, Decoded* out, std::string* why) {
#if VARNEL_HAVE_LIBJPEG
    jpeg_decompress_struct d;
    detail::StrictErrors err;
    d.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = detail::Fail;
    err.mgr.emit_message = detail::Message;
    std::vector<BYTE>& px = out->px;
    px.clear();
    if (setjmp(err.jump)) {
        *why = err.text;
        jpeg_destroy_decompress(&d);
        return false;
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpg.data(), static_cast<unsigned long>(jpg.size()));
    jpeg_read_header(&d, TRUE);
    out->w = int(d.image_width);
    out->h = int(d.image_height);
    out->comps = d.num_components;
    for (int c = 0; c < d.num_components && c < 3; ++c) {
        out->hs[c] = d.comp_info[c].h_samp_factor;
        out->vs[c] = d.comp_info[c].v_samp_factor;
    }
    out->quantCount = 0;
    for (int t = 0; t < 2; ++t)
        if (d.quant_tbl_ptrs[t]) {
            out->quantCount = t + 1;
            for (int k = 0; k < 64; ++k) out->quant[t][k] = d.quant_tbl_ptrs[t]->quantval[k];
        }
    d.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&d);
    const size_t rowBytes = size_t(d.output_width) * d.output_components;
    px.resize(rowBytes * d.output_height);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = px.data() + rowBytes * d.output_scanline;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return true;
#else
    (void)jpg;
    (void)out;
    *why = "libjpeg is missing: install the Debian package 'libjpeg-dev' (listed in .ci/packages) and configure again";
    return false;
#endif
}

// Peak signal-to-noise ratio of a decoded picture against its source, over all samples.
inline double Psnr(const Picture& src, const Decoded& d) {
    double sum = 0;
    for (size_t i = 0; i < src.px.size() && i < d.px.size(); ++i) {
        const double e = double(src.px[i]) - double(d.px[i]);
        sum += e * e;
    }
    const double mse = sum / double(src.px.size());
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace jpegtest
