// Jpeg_EncodeStart: one bottom-up bitmap to one baseline sequential JPEG stream, in a size pass that
// only counts and a write pass that fills the caller's buffer. The size pass keeps its entropy-coded
// data (up to a limit) for the write pass that follows it, which then copies instead of coding again.
#include "ljpeg/jpeg_encoder.h"

#include <cstdint>
#include <new>

#include "ljpeg/jpeg_huffman.h"
#include "ljpeg/jpeg_stream.h"
#include "ljpeg/jpeg_tables.h"

namespace jpeg {
namespace {

// --- Set-up ----------------------------------------------------------------------------------------------

// The division by a table value as a product and a shift (see QuantTable); the shift grows with the
// value so that the product stays below 2^31.
void ScaleQuant(const BYTE base[64], int quality, QuantTable& q) {
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    for (int n = 0; n < 64; ++n) {
        int v = (base[n] * scale + 50) / 100;
        v = v < 1 ? 1 : v > 255 ? 255 : v;
        int log2 = 0;
        while ((2 << log2) <= v) ++log2;
        q.value[kZigzagIndex[n]] = BYTE(v);
        q.half[n] = 4 * v;
        q.shift[n] = 15 + log2;
        q.mult[n] = int32_t(((int64_t(1) << q.shift[n]) + v - 1) / v);
    }
}

void SetUp(ScanLayout& st, const JpegEncodeInfo& info, Kernel kernel) {
    SourceImage& src = st.src;
    src.width = DWORD(info.nWidth);
    src.height = DWORD(info.nHeight);
    src.bpp = info.nBitsPerPixel;
    src.stride = (uint64_t(src.width) * DWORD(src.bpp) + 31) / 32 * 4;
    src.rowBytes = (uint64_t(src.width) * DWORD(src.bpp) + 7) / 8;
    src.bits = info.pvSrc;
    // The renderer writes height x stride with the stride's sign, so a negative size is a size of
    // that many bytes; read as unsigned it would allow nearly 4 GB and bound nothing.
    const int64_t cb = info.cbSrc;
    src.size = info.pvSrc ? uint64_t(cb < 0 ? -cb : cb) : 0;
    const bool grey = src.bpp == 8;
    src.blueFirst = !grey && info.bSwapRB == 1;
    st.sampling = grey ? 2 : info.bSampling;
    st.transform = ChooseTransform(kernel);

    st.components = grey ? 1 : 3;
    const BYTE yh = st.sampling == 2 ? 1 : 2, yv = st.sampling == 0 ? 2 : 1;
    st.mcuW = 8 * yh;
    st.mcuH = 8 * yv;
    st.mcusPerRow = (src.width + DWORD(st.mcuW) - 1) / DWORD(st.mcuW);
    st.mcuRows = (src.height + DWORD(st.mcuH) - 1) / DWORD(st.mcuH);
    st.comp[0] = {1, yh, yv, 0, &kLumaDcCodes, &kLumaAcCodes};
    st.comp[1] = {2, 1, 1, 1, &kChromaDcCodes, &kChromaAcCodes};
    st.comp[2] = {3, 1, 1, 1, &kChromaDcCodes, &kChromaAcCodes};
    ScaleQuant(kLumaQuant, info.bQuality, st.quant[0]);
    ScaleQuant(kChromaQuant, info.bQuality, st.quant[1]);
}

PictureKey KeyOf(const ScanLayout& st, int quality) {
    return {st.src.bits, st.src.size, st.src.width, st.src.height, st.src.bpp, quality, st.sampling, st.src.blueFirst};
}

// Every row, top to bottom, as the size pass reads them.
uint64_t DigestOf(const SourceImage& src, Kernel kernel) {
    SourceDigest d(kernel);
    for (DWORD y = 0; y < src.height; ++y) d.Add(src.Row(y), src.rowBytes);
    return d.Value();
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

void BuildDqt(Segment& s, const ScanLayout& st) {
    const int tables = st.components == 1 ? 1 : 2;
    s.U16(0xFFDB);
    s.U16(WORD(2 + 65 * tables));
    for (int t = 0; t < tables; ++t) {
        s.U8(BYTE(t));   // 8-bit precision, table t
        s.Bytes(st.quant[t].value, 64);
    }
}

void BuildSof0(Segment& s, const ScanLayout& st) {
    s.U16(0xFFC0);
    s.U16(WORD(8 + 3 * st.components));
    s.U8(8);
    s.U16(WORD(st.src.height));
    s.U16(WORD(st.src.width));
    s.U8(BYTE(st.components));
    for (int c = 0; c < st.components; ++c) {
        s.U8(st.comp[c].id);
        s.U8(BYTE(st.comp[c].h * 16 + st.comp[c].v));
        s.U8(st.comp[c].table);
    }
}

void BuildSos(Segment& s, const ScanLayout& st) {
    s.U16(0xFFDA);
    s.U16(WORD(6 + 2 * st.components));
    s.U8(BYTE(st.components));
    for (int c = 0; c < st.components; ++c) {
        s.U8(st.comp[c].id);
        s.U8(BYTE(st.comp[c].table * 16 + st.comp[c].table));
    }
    s.U8(0);     // Ss
    s.U8(63);    // Se
    s.U8(0);     // Ah, Al
}

// --- Scan --------------------------------------------------------------------------------------------

// Where the scan starts: at the top, or where the kept code of the size pass ends.
struct ScanStart {
    DWORD row = 0;
    EntropyState state;
};

// `keep` and `digest`: the size pass keeps its code and digests the rows as it reads them.
template <bool kWrite>
WORD EncodeScan(const ScanLayout& st, JpegStream<kWrite>& s, ScanStart start, KeptCode* keep, SourceDigest* digest) {
    constexpr WORD kFail = kJpegStatusBase | kJpegFailScan;
    const SourceImage& src = st.src;
    ChunkSamples samples = {};
    ChunkBlocks blocks;
    BYTE code[kMaxChunkCode];
    EntropyState& es = start.state;
    const DWORD mcusPerChunk = DWORD(kChunkPixels / st.mcuW);
    for (DWORD my = start.row; my < st.mcuRows; ++my) {
        const DWORD y0 = my * DWORD(st.mcuH);
        // Every row this MCU row reads lies at or below the one of its top row.
        if (uint64_t(src.height - 1 - y0) * src.stride + src.rowBytes > src.size) return kFail | kJpegNoRoom;
        if (digest) {
            const DWORD end = src.height - y0 < DWORD(st.mcuH) ? src.height : y0 + DWORD(st.mcuH);
            for (DWORD y = y0; y < end; ++y) digest->Add(src.Row(y), src.rowBytes);
        }
        for (DWORD mx = 0; mx < st.mcusPerRow; mx += mcusPerChunk) {
            st.transform(st, mx * DWORD(st.mcuW), y0, samples, blocks);
            const DWORD mcus = st.mcusPerRow - mx < mcusPerChunk ? st.mcusPerRow - mx : mcusPerChunk;
            const size_t n = EncodeChunk(st, blocks, mcus, es, code);
            if (!s.PutBytes(code, n)) return kFail;
            if (keep) keep->Append(code, n);
        }
        if (keep) keep->EndRow(my + 1, es);
    }
    // The bits still held: their whole bytes are scan data, and the last partial byte is completed
    // with 1-bits.
    const size_t n = DrainWholeBytes(es, code);
    if (!s.PutBytes(code, n)) return kFail;
    if (es.bits > 0) {
        const int pad = 8 - es.bits;
        const BYTE b = BYTE(((es.acc << pad) | ((1u << pad) - 1)) & 0xFF);
        if (!s.PutByte(b) || (b == 0xFF && !s.PutByte(0))) return kFail | kJpegNoRoom;
    }
    return 0;
}

template <bool kWrite>
WORD Encode(const ScanLayout& st, JpegStream<kWrite>& s, const KeptCode* resume, KeptCode* keep,
            SourceDigest* digest) {
    constexpr WORD kNoRoom = kJpegStatusBase | kJpegNoRoom;
    if (!s.PutWord(0xFFD8)) return kNoRoom;

    struct Step { void (*build)(Segment&, const ScanLayout&); WORD fail; };
    static constexpr Step kSteps[] = {
        {[](Segment& g, const ScanLayout&) { BuildApp0(g); }, kJpegFailApp0},
        {[](Segment& g, const ScanLayout& e) { BuildDht(g, e.components); }, kJpegFailDht},
        {BuildDqt, kJpegFailDqt},
        {BuildSof0, kJpegFailSof},
        {BuildSos, kJpegFailScan},
    };
    for (const Step& step : kSteps) {
        Segment seg;
        step.build(seg, st);
        if (!s.PutBytes(seg.b, seg.n)) return kNoRoom | step.fail;
    }
    ScanStart start;
    if (resume) {
        if (!s.Put(resume->Size(), [&](BYTE* at) { resume->CopyTo(at); })) return kJpegStatusBase | kJpegFailScan;
        start = {resume->ResumeRow(), resume->ResumeState()};
    }
    if (const WORD status = EncodeScan(st, s, start, keep, digest)) return status;
    if (!s.PutWord(0xFFD9)) return kNoRoom;
    return 0;
}

// The write pass takes the size pass's code when it is for this record over these pixels and the
// destination holds all of it; otherwise it codes everything, and fails where it always would.
WORD WritePass(const ScanLayout& st, JpegEncodeInfo& info, const EncoderOptions& options) {
    std::unique_ptr<KeptCode> kept = options.keptLimit ? TakeKeptCode(KeyOf(st, info.bQuality)) : nullptr;
    if (kept && (kept->Total() > info.cbDst || kept->Digest() != DigestOf(st.src, options.kernel))) kept.reset();
    JpegStream<true> out(info.pvDst, info.cbDst);
    const WORD status = Encode(st, out, kept.get(), nullptr, nullptr);
    info.cbDst = status ? 0 : DWORD(out.Position());
    return status;
}

WORD SizePass(const ScanLayout& st, JpegEncodeInfo& info, const EncoderOptions& options) {
    std::unique_ptr<KeptCode> keep(
        options.keptLimit ? new (std::nothrow) KeptCode(KeyOf(st, info.bQuality), options.keptLimit) : nullptr);
    SourceDigest digest(options.kernel);
    JpegStream<false> out(nullptr, 0xFFFFFFFF);
    const WORD status = Encode(st, out, nullptr, keep.get(), keep ? &digest : nullptr);
    info.cbDst = status ? 0 : DWORD(out.Position());
    if (!status && keep) {
        keep->Finish(digest.Value(), info.cbDst);
        PublishKeptCode(std::move(keep));
    }
    return status;
}

}  // namespace

WORD EncodeStart(JpegEncodeInfo* info, JpegEncodeMode mode, const EncoderOptions& options) {
    // Refusals come first, in this order, and leave the record untouched. The frame header carries
    // 16-bit sides, so a larger side is refused rather than cut.
    const DWORD width = DWORD(info->nWidth), height = DWORD(info->nHeight);
    if (width == 0 || height == 0 || width > kJpegMaxSide || height > kJpegMaxSide) return kJpegBadSize;
    if (info->bQuality == 0 || info->bQuality > 100 || info->bSampling > 2) return kJpegBadParameter;
    const WORD bpp = info->nBitsPerPixel;
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return kJpegBadDepth;
    if (mode != JpegSizePass && mode != JpegWritePass) return kJpegBadParameter;

    ScanLayout st;
    SetUp(st, *info, options.kernel);
    return mode == JpegWritePass ? WritePass(st, *info, options) : SizePass(st, *info, options);
}

}  // namespace jpeg

PLAT_EXPORT WORD Jpeg_EncodeStart(JpegEncodeInfo* info, JpegEncodeMode mode) {
    return jpeg::EncodeStart(info, mode, jpeg::EncoderOptions{});
}
