// Jpeg_EncodeStart: one bottom-up bitmap to one baseline sequential JPEG stream, in a size pass that
// only counts and a write pass that fills the caller's buffer. Everything lives on the call's stack.
#include <bit>
#include <cstdint>

#include "ljpeg/jpeg_encode.h"
#include "ljpeg/jpeg_fdct.h"
#include "ljpeg/jpeg_stream.h"
#include "ljpeg/jpeg_tables.h"

namespace jpeg {
namespace {

struct QuantTable {
    BYTE value[64];      // zigzag order, as DQT carries it
    uint32_t half[64];   // half the divisor (value x 8), for rounding
    uint32_t recip[64];  // 2^32 / divisor + 1: exact division of any magnitude below 2^16 by it
};

struct Component {
    BYTE id;
    BYTE h, v;           // sampling factors
    BYTE quantId;        // also the Huffman table id
    const HuffCodes* dc;
    const HuffCodes* ac;
    int32_t pred;        // DC predictor
};

struct JpegEncoderState;
using McuFetch = void (*)(JpegEncoderState&, DWORD x0, DWORD y0);

struct JpegEncoderState {
    // Parameters.
    const BYTE* src;
    uint64_t srcSize;
    DWORD width, height;
    uint64_t stride;     // derived: rows are 32-bit aligned
    uint64_t rowBytes;   // the bytes of a row that pixels occupy
    int bpp;
    int sampling;
    McuFetch fetch;
    // Layout.
    int components;
    int mcuW, mcuH;
    DWORD mcusPerRow, mcuRows;
    Component comp[3];
    QuantTable quant[2];
    // One MCU's samples: Y at full resolution, chroma before and after downsampling (rows 16 apart).
    BYTE y[256], cbFull[256], crFull[256], cb[64], cr[64];
};

constexpr BYTE Clamp255(int v) { return BYTE(v > 255 ? 255 : v); }

// --- Pixels -------------------------------------------------------------------------------------------

template <int kBpp, bool kBlueFirst>
inline void LoadRgb(const BYTE* p, int& r, int& g, int& b) {
    if constexpr (kBpp == 16) {
        const unsigned w = unsigned(p[0]) | unsigned(p[1]) << 8;
        const int lo = int(w & 31) << 3, mid = int((w >> 5) & 31) << 3, hi = int((w >> 10) & 31) << 3;
        r = kBlueFirst ? hi : lo;
        g = mid;
        b = kBlueFirst ? lo : hi;
    } else {
        r = kBlueFirst ? p[2] : p[0];
        g = p[1];
        b = kBlueFirst ? p[0] : p[2];
    }
}

template <int kBpp, bool kBlueFirst>
inline void ConvertPixel(const BYTE* p, BYTE* y, BYTE* cb, BYTE* cr) {
    int r, g, b;
    LoadRgb<kBpp, kBlueFirst>(p, r, g, b);
    *y = BYTE((77 * r + 150 * g + 29 * b + 128) >> 8);
    *cb = Clamp255(((128 * b - 43 * r - 85 * g + 128) >> 8) + 128);
    *cr = Clamp255(((128 * r - 107 * g - 21 * b + 128) >> 8) + 128);
}

// Row y counted from the top; the bitmap's first row in memory is its bottom row.
inline const BYTE* SourceRow(const JpegEncoderState& st, DWORD y) {
    return st.src + uint64_t(st.height - 1 - y) * st.stride;
}

// Pixels past the right edge repeat the row's last pixel, rows past the bottom repeat the last row.
template <int kBpp, bool kBlueFirst>
void FetchColourMcu(JpegEncoderState& st, DWORD x0, DWORD y0) {
    constexpr int kStep = kBpp / 8;
    const DWORD lastX = st.width - 1;
    const bool inside = x0 + DWORD(st.mcuW) <= st.width;
    for (int j = 0; j < st.mcuH; ++j) {
        const DWORD y = y0 + DWORD(j) < st.height ? y0 + DWORD(j) : st.height - 1;
        const BYTE* row = SourceRow(st, y);
        BYTE* py = st.y + j * 16;
        BYTE* pcb = st.cbFull + j * 16;
        BYTE* pcr = st.crFull + j * 16;
        if (inside) {
            const BYTE* p = row + uint64_t(x0) * kStep;
            for (int i = 0; i < st.mcuW; ++i, p += kStep) ConvertPixel<kBpp, kBlueFirst>(p, py + i, pcb + i, pcr + i);
        } else {
            for (int i = 0; i < st.mcuW; ++i) {
                const DWORD x = x0 + DWORD(i) < st.width ? x0 + DWORD(i) : lastX;
                ConvertPixel<kBpp, kBlueFirst>(row + uint64_t(x) * kStep, py + i, pcb + i, pcr + i);
            }
        }
    }
}

void FetchGreyMcu(JpegEncoderState& st, DWORD x0, DWORD y0) {
    for (int j = 0; j < 8; ++j) {
        const DWORD y = y0 + DWORD(j) < st.height ? y0 + DWORD(j) : st.height - 1;
        const BYTE* row = SourceRow(st, y);
        BYTE* py = st.y + j * 16;
        if (x0 + 8 <= st.width) {
            for (int i = 0; i < 8; ++i) py[i] = row[x0 + DWORD(i)];
        } else {
            for (int i = 0; i < 8; ++i) py[i] = row[x0 + DWORD(i) < st.width ? x0 + DWORD(i) : st.width - 1];
        }
    }
}

McuFetch ChooseFetch(int bpp, bool blueFirst) {
    switch (bpp) {
    case 16: return blueFirst ? FetchColourMcu<16, true> : FetchColourMcu<16, false>;
    case 24: return blueFirst ? FetchColourMcu<24, true> : FetchColourMcu<24, false>;
    case 32: return blueFirst ? FetchColourMcu<32, true> : FetchColourMcu<32, false>;
    default: return FetchGreyMcu;
    }
}

// Truncated means, after conversion.
void Downsample(JpegEncoderState& st) {
    if (st.sampling == 0) {
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) {
                const int a = (2 * j) * 16 + 2 * i, c = a + 16;
                st.cb[j * 8 + i] = BYTE((st.cbFull[a] + st.cbFull[a + 1] + st.cbFull[c] + st.cbFull[c + 1]) >> 2);
                st.cr[j * 8 + i] = BYTE((st.crFull[a] + st.crFull[a + 1] + st.crFull[c] + st.crFull[c + 1]) >> 2);
            }
    } else {
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) {
                const int a = j * 16 + 2 * i;
                st.cb[j * 8 + i] = BYTE((st.cbFull[a] + st.cbFull[a + 1]) >> 1);
                st.cr[j * 8 + i] = BYTE((st.crFull[a] + st.crFull[a + 1]) >> 1);
            }
    }
}

// --- Set-up ----------------------------------------------------------------------------------------------

void ScaleQuant(const BYTE base[64], int quality, QuantTable& q) {
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    for (int k = 0; k < 64; ++k) {
        int v = (base[kZigzag[k]] * scale + 50) / 100;
        v = v < 1 ? 1 : v > 255 ? 255 : v;
        const uint32_t d = uint32_t(v) * 8;
        q.value[k] = BYTE(v);
        q.half[k] = d / 2;
        q.recip[k] = uint32_t((uint64_t(1) << 32) / d + 1);
    }
}

void SetUp(JpegEncoderState& st, const JpegEncodeInfo& info) {
    st.width = DWORD(info.nWidth);
    st.height = DWORD(info.nHeight);
    st.bpp = info.nBitsPerPixel;
    st.stride = (uint64_t(st.width) * DWORD(st.bpp) + 31) / 32 * 4;
    st.rowBytes = (uint64_t(st.width) * DWORD(st.bpp) + 7) / 8;
    st.src = info.pvSrc;
    // The renderer writes height x stride with the stride's sign, so a negative size is a size of
    // that many bytes; read as unsigned it would allow nearly 4 GB and bound nothing.
    const int64_t cb = info.cbSrc;
    st.srcSize = info.pvSrc ? uint64_t(cb < 0 ? -cb : cb) : 0;
    const bool grey = st.bpp == 8;
    st.sampling = grey ? 2 : info.bSampling;
    st.fetch = ChooseFetch(st.bpp, info.bSwapRB == 1);

    st.components = grey ? 1 : 3;
    const BYTE yh = st.sampling == 2 ? 1 : 2, yv = st.sampling == 0 ? 2 : 1;
    st.mcuW = 8 * yh;
    st.mcuH = 8 * yv;
    st.mcusPerRow = (st.width + DWORD(st.mcuW) - 1) / DWORD(st.mcuW);
    st.mcuRows = (st.height + DWORD(st.mcuH) - 1) / DWORD(st.mcuH);
    st.comp[0] = {1, yh, yv, 0, &kLumaDcCodes, &kLumaAcCodes, 0};
    st.comp[1] = {2, 1, 1, 1, &kChromaDcCodes, &kChromaAcCodes, 0};
    st.comp[2] = {3, 1, 1, 1, &kChromaDcCodes, &kChromaAcCodes, 0};
    ScaleQuant(kLumaQuant, info.bQuality, st.quant[0]);
    ScaleQuant(kChromaQuant, info.bQuality, st.quant[1]);
}

// --- Marker segments -----------------------------------------------------------------------------------

// One segment assembled whole (the largest, DHT with four tables, is 420 bytes) and then written.
struct Segment {
    BYTE b[420];
    size_t n = 0;
    void U8(BYTE v) { b[n++] = v; }
    void U16(WORD v) { U8(BYTE(v >> 8)); U8(BYTE(v)); }
    void Bytes(const BYTE* p, size_t c) { for (size_t i = 0; i < c; ++i) U8(p[i]); }
};

void BuildApp0(Segment& s) {
    static constexpr BYTE kJfif[] = {'J', 'F', 'I', 'F', 0};
    s.U16(0xFFE0);
    s.U16(16);
    s.Bytes(kJfif, sizeof kJfif);
    s.U8(1);     // version 1.01
    s.U8(1);
    s.U8(0);     // no units: the densities give the aspect ratio only
    s.U16(1);
    s.U16(1);
    s.U8(0);     // no thumbnail
    s.U8(0);
}

void AddHuff(Segment& s, BYTE classId, const HuffTable& table) {
    s.U8(classId);
    s.Bytes(table.bits, 16);
    s.Bytes(table.vals, size_t(table.count));
}

void BuildDht(Segment& s, int components) {
    s.U16(0xFFC4);
    s.U16(components == 1 ? 210 : 418);
    AddHuff(s, 0x00, kLumaDc);
    AddHuff(s, 0x10, kLumaAc);
    if (components == 3) {
        AddHuff(s, 0x01, kChromaDc);
        AddHuff(s, 0x11, kChromaAc);
    }
}

void BuildDqt(Segment& s, const JpegEncoderState& st) {
    const int tables = st.components == 1 ? 1 : 2;
    s.U16(0xFFDB);
    s.U16(WORD(2 + 65 * tables));
    for (int t = 0; t < tables; ++t) {
        s.U8(BYTE(t));   // 8-bit precision, table t
        s.Bytes(st.quant[t].value, 64);
    }
}

void BuildSof0(Segment& s, const JpegEncoderState& st) {
    s.U16(0xFFC0);
    s.U16(WORD(8 + 3 * st.components));
    s.U8(8);
    s.U16(WORD(st.height));
    s.U16(WORD(st.width));
    s.U8(BYTE(st.components));
    for (int c = 0; c < st.components; ++c) {
        s.U8(st.comp[c].id);
        s.U8(BYTE(st.comp[c].h * 16 + st.comp[c].v));
        s.U8(st.comp[c].quantId);
    }
}

void BuildSos(Segment& s, const JpegEncoderState& st) {
    s.U16(0xFFDA);
    s.U16(WORD(6 + 2 * st.components));
    s.U8(BYTE(st.components));
    for (int c = 0; c < st.components; ++c) {
        s.U8(st.comp[c].id);
        s.U8(BYTE(st.comp[c].quantId * 16 + st.comp[c].quantId));
    }
    s.U8(0);     // Ss
    s.U8(63);    // Se
    s.U8(0);     // Ah, Al
}

// --- Entropy coding --------------------------------------------------------------------------------------

// Completed bytes go out most significant bit first; an FF byte is followed by a stuffed 00.
struct BitSink {
    uint64_t acc;
    int count;
    BYTE* out;
    inline void Put(uint32_t bits, int n) {   // n <= 32 - 7
        acc = (acc << n) | bits;
        count += n;
        while (count >= 8) {
            count -= 8;
            const BYTE b = BYTE(acc >> count);
            *out++ = b;
            if (b == 0xFF) *out++ = 0;
        }
    }
};

// Bit length of a magnitude, and the bits that follow a category: negative values as value - 1.
inline int Category(int32_t v) { return v ? 32 - std::countl_zero(uint32_t(v < 0 ? -v : v)) : 0; }
inline uint32_t ExtraBits(int32_t v, int n) { return uint32_t(v < 0 ? v - 1 : v) & ((1u << n) - 1); }

template <bool kWrite>
bool EncodeBlock(JpegEncoderState& st, JpegStream<kWrite>& s, const BYTE* samples, int stride, Component& c) {
    int32_t coef[64];
    ForwardDct(samples, stride, coef);

    // Quantised coefficients in zigzag order, and which of them are not zero.
    const QuantTable& q = st.quant[c.quantId];
    int32_t zz[64];
    uint64_t nonzero = 0;
    for (int k = 0; k < 64; ++k) {
        const int32_t v = coef[kZigzag[k]];
        const uint32_t a = uint32_t(v < 0 ? -v : v);
        const int32_t m = int32_t((uint64_t(a + q.half[k]) * q.recip[k]) >> 32);
        zz[k] = v < 0 ? -m : m;
        nonzero |= uint64_t(m != 0) << k;
    }

    BYTE* start = s.BlockSpace();
    BitSink bits{s.bitAcc, s.bitCount, start};

    const int32_t diff = zz[0] - c.pred;
    c.pred = zz[0];
    const int dn = Category(diff);
    bits.Put(uint32_t(c.dc->code[dn]) << dn | ExtraBits(diff, dn), c.dc->size[dn] + dn);

    const HuffCodes& ac = *c.ac;
    int last = 0;
    for (uint64_t rest = nonzero & ~uint64_t(1); rest; rest &= rest - 1) {
        const int k = std::countr_zero(rest);
        int run = k - last - 1;
        for (; run >= 16; run -= 16) bits.Put(ac.code[0xF0], ac.size[0xF0]);
        const int n = Category(zz[k]);
        const int sym = run * 16 + n;
        bits.Put(uint32_t(ac.code[sym]) << n | ExtraBits(zz[k], n), ac.size[sym] + n);
        last = k;
    }
    if (last != 63) bits.Put(ac.code[0x00], ac.size[0x00]);

    s.bitAcc = bits.acc;
    s.bitCount = bits.count;
    return s.Commit(start, size_t(bits.out - start));
}

template <bool kWrite>
WORD EncodeScan(JpegEncoderState& st, JpegStream<kWrite>& s) {
    constexpr WORD kFail = kJpegStatusBase | kJpegFailScan;
    for (DWORD my = 0; my < st.mcuRows; ++my) {
        const DWORD y0 = my * DWORD(st.mcuH);
        // Every row this MCU row reads lies at or below the one of its top row.
        if (uint64_t(st.height - 1 - y0) * st.stride + st.rowBytes > st.srcSize) return kFail | kJpegNoRoom;
        for (DWORD mx = 0; mx < st.mcusPerRow; ++mx) {
            st.fetch(st, mx * DWORD(st.mcuW), y0);
            for (int by = 0; by < st.comp[0].v; ++by)
                for (int bx = 0; bx < st.comp[0].h; ++bx)
                    if (!EncodeBlock(st, s, st.y + by * 8 * 16 + bx * 8, 16, st.comp[0])) return kFail;
            if (st.components == 1) continue;
            if (st.sampling == 2) {
                if (!EncodeBlock(st, s, st.cbFull, 16, st.comp[1]) || !EncodeBlock(st, s, st.crFull, 16, st.comp[2]))
                    return kFail;
            } else {
                Downsample(st);
                if (!EncodeBlock(st, s, st.cb, 8, st.comp[1]) || !EncodeBlock(st, s, st.cr, 8, st.comp[2]))
                    return kFail;
            }
        }
    }
    // The last partial byte is completed with 1-bits.
    if (s.bitCount > 0) {
        const int pad = 8 - s.bitCount;
        const BYTE b = BYTE(((s.bitAcc << pad) | ((1u << pad) - 1)) & 0xFF);
        s.bitCount = 0;
        if (!s.PutByte(b) || (b == 0xFF && !s.PutByte(0))) return kFail | kJpegNoRoom;
    }
    return 0;
}

template <bool kWrite>
WORD Encode(JpegEncoderState& st, JpegStream<kWrite>& s) {
    constexpr WORD kNoRoom = kJpegStatusBase | kJpegNoRoom;
    if (!s.PutWord(0xFFD8)) return kNoRoom;

    struct Step { void (*build)(Segment&, const JpegEncoderState&); WORD fail; };
    static constexpr Step kSteps[] = {
        {[](Segment& g, const JpegEncoderState&) { BuildApp0(g); }, kJpegFailApp0},
        {[](Segment& g, const JpegEncoderState& e) { BuildDht(g, e.components); }, kJpegFailDht},
        {BuildDqt, kJpegFailDqt},
        {BuildSof0, kJpegFailSof},
        {BuildSos, kJpegFailScan},
    };
    for (const Step& step : kSteps) {
        Segment seg;
        step.build(seg, st);
        if (!s.PutBytes(seg.b, seg.n)) return kNoRoom | step.fail;
    }
    if (const WORD status = EncodeScan(st, s)) return status;
    if (!s.PutWord(0xFFD9)) return kNoRoom;
    return 0;
}

}  // namespace
}  // namespace jpeg

PLAT_EXPORT WORD Jpeg_EncodeStart(JpegEncodeInfo* info, JpegEncodeMode mode) {
    // Refusals come first, in this order, and leave the record untouched. The frame header carries
    // 16-bit sides, so a larger side is refused rather than cut.
    const DWORD width = DWORD(info->nWidth), height = DWORD(info->nHeight);
    if (width == 0 || height == 0 || width > kJpegMaxSide || height > kJpegMaxSide) return kJpegBadSize;
    if (info->bQuality == 0 || info->bQuality > 100 || info->bSampling > 2) return kJpegBadParameter;
    const WORD bpp = info->nBitsPerPixel;
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return kJpegBadDepth;
    if (mode != JpegSizePass && mode != JpegWritePass) return kJpegBadParameter;

    jpeg::JpegEncoderState st;
    jpeg::SetUp(st, *info);
    WORD status;
    uint64_t size;
    if (mode == JpegWritePass) {
        jpeg::JpegStream<true> out(info->pvDst, info->cbDst);
        status = jpeg::Encode(st, out);
        size = out.Position();
    } else {
        jpeg::JpegStream<false> out(nullptr, 0xFFFFFFFF);
        status = jpeg::Encode(st, out);
        size = out.Position();
    }
    info->cbDst = status ? 0 : DWORD(size);
    return status;
}
