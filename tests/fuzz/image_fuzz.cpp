// Fuzz target: the input's bytes make a small source bitmap (any depth, top-down or bottom-up, with or without a
// palette), the job's colour, print-black, compression and JPEG settings, and one raster call that sends it
// (copy, stretch with mirrors, bit-block transfer with a raster operation, gradient). The stream must pass the
// PCL XL checker, and a lossless copy of a colour picture must decode to its source pixels.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "drender/core/ddi_handlers.h"
#include "drender/core/page_reset.h"
#include "drender/core/pdev.h"
#include "drender/core/spool.h"
#include "drender/core/surface.h"
#include "drender/core/xl_state.h"
#include "drender/devmodel/model_state.h"
#include "drender/image/image_jpeg.h"
#include "drender/vector/clip.h"
#include "plat/win.h"
#include "bare_pdev.h"
#include "fuzz_stream.h"
#include "pxl_check.h"

namespace {

// The sample model says whether delta rows may be sent; the JPEG library lies beside it. Set up on the first
// input, once the globals of the code under test exist.
bool UseSampleModel() {
    static const std::u16string dir = [] {
        const std::string d = VARNEL_FUZZ_DRIVER_DIR "/";
        return std::u16string(d.begin(), d.end());
    }();
    devmodel::SetDeviceModelFolderForTest(dir.c_str());
    SetJpegLibraryForTest(dir + u"VARNEL_J.DLL");
    return devmodel::AttachDeviceModel() == 1;
}

struct Input {
    const uint8_t* data;
    size_t size, at = 0;
    unsigned Pick(unsigned n) { return n && at < size ? data[at++] % n : 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool model = UseSampleModel();
    if (size < 8 || !model) return 0;
    Input in{data, size};
    std::string out;
    fuzz_stream::Sink() = &out;
    SetSpoolWriterForTest(fuzz_stream::Keep);
    XlPDEV* pdev = NewBarePdev();
    if (!pdev) std::abort();
    pdev->nResoX = pdev->nResoY = 600;
    pdev->Bands[0].fl = 1;
    OEMDEV& oem = pdev->pdmState->dm.oem;
    oem.nColorMode = in.Pick(2);
    oem.bPrintBlack = in.Pick(2);
    oem.nPrintBlack = in.Pick(3);
    oem.bStopBlankPaper = in.Pick(2);
    oem.nCompressMode = in.Pick(7);
    static const LONG kCompress[] = {-1, 0, 1, 2, 3};
    pdev->nImageCompress = kCompress[in.Pick(5)];
    pdev->nJpegSampling = in.Pick(3);
    pdev->nJpegQuality = 1 + in.Pick(100);
    ResetStateCache(pdev);
    XlCache(pdev).dwClipIsPage = 1;
    DRVENABLEDATA ded{};
    HDEV hdev = EngHostCreateDevice(&ded);
    pdev->hdev = hdev;

    const bool grey = oem.nColorMode == 1;
    static const ULONG kFormats[] = {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP};
    const ULONG format = kFormats[in.Pick(6)];
    const LONG w = 1 + LONG(in.Pick(40)), h = 1 + LONG(in.Pick(40));
    const bool bottomUp = in.Pick(2);
    HBITMAP hbm = EngCreateBitmap(SIZEL{w, h}, 0, format, bottomUp ? 0 : BMF_TOPDOWN, nullptr);
    SURFOBJ* src = EngLockSurface(reinterpret_cast<HSURF>(hbm));
    for (ULONG i = 0; i < src->cjBits; ++i) static_cast<BYTE*>(src->pvBits)[i] = BYTE(in.Pick(256));
    std::vector<ULONG> table(in.Pick(3) * 100);
    for (ULONG& t : table) t = ULONG(in.Pick(256)) * 0x010101;
    XLATEOBJ tableXlo{};
    tableXlo.flXlate = XO_TABLE;
    tableXlo.cEntries = ULONG(table.size());
    tableXlo.pulXlate = table.data();
    const bool indexed = format <= BMF_8BPP;
    XLATEOBJ* xlo = indexed && in.Pick(2) ? &tableXlo : nullptr;

    SURFOBJ so{};
    so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    so.iType = STYPE_DEVICE;
    const LONG x0 = LONG(in.Pick(5)) - 2, y0 = LONG(in.Pick(5)) - 2;
    RECTL dest{100, 100, 100 + w + LONG(in.Pick(9)) - 4, 100 + h + LONG(in.Pick(9)) - 4};
    POINTL from{x0, y0};
    const unsigned call = in.Pick(5);
    switch (call) {
    case 0: XlDrvCopyBits(&so, src, nullptr, xlo, &dest, &from); break;
    case 1: {
        if (in.Pick(2)) std::swap(dest.left, dest.right);
        if (in.Pick(2)) std::swap(dest.top, dest.bottom);
        RECTL s{0, 0, w, h};
        XlDrvStretchBlt(&so, src, nullptr, nullptr, xlo, nullptr, nullptr, &dest, &s, nullptr, COLORONCOLOR);
        break;
    }
    case 2: {
        BRUSHOBJ* brush = EngHostCreateSolidBrush(&so, in.Pick(256) * 0x010101, 0);
        XlDrvBitBlt(&so, src, nullptr, nullptr, xlo, &dest, &from, nullptr, brush, nullptr, ROP4(in.Pick(256) * 0x101));
        EngHostDeleteBrush(brush);
        break;
    }
    case 3: {
        TRIVERTEX v[3] = {{LONG(in.Pick(80)), LONG(in.Pick(80)), COLOR16(in.Pick(256) << 8), 0, 0, 0},
                          {LONG(in.Pick(80)), LONG(in.Pick(80)), 0, COLOR16(in.Pick(256) << 8), 0, 0},
                          {LONG(in.Pick(80)), LONG(in.Pick(80)), 0, 0, COLOR16(in.Pick(256) << 8), 0}};
        GRADIENT_TRIANGLE tri{0, 1, 2};
        GRADIENT_RECT rect{0, 1};
        RECTL ext{0, 0, 1 + LONG(in.Pick(80)), 1 + LONG(in.Pick(80))};
        POINTL dither{0, 0};
        const ULONG mode = in.Pick(3);
        XlDrvGradientFill(&so, nullptr, nullptr, v, 3, mode == 2 ? static_cast<void*>(&tri) : static_cast<void*>(&rect), 1,
                          &ext, &dither, mode);
        break;
    }
    default: {
        // A masked stretch: the engine renders into a temporary bitmap that goes out as one image.
        HBITMAP mbm = EngCreateBitmap(SIZEL{w, h}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
        SURFOBJ* mask = EngLockSurface(reinterpret_cast<HSURF>(mbm));
        for (ULONG i = 0; i < mask->cjBits; ++i) static_cast<BYTE*>(mask->pvBits)[i] = BYTE(in.Pick(256));
        RECTL s{0, 0, w, h};
        POINTL zero{0, 0};
        XlDrvStretchBltROP(&so, src, mask, nullptr, xlo, nullptr, nullptr, &dest, &s, &zero, HALFTONE, nullptr, 0xAACC);
        EngUnlockSurface(mask);
        EngDeleteSurface(reinterpret_cast<HSURF>(mbm));
        break;
    }
    }
    FlushSpool(pdev);
    ForgetClipOnNewPage(pdev);
    if (pdev->rcDrawn) GlobalFree(pdev->rcDrawn);
    FreeBarePdev(pdev);
    SetSpoolWriterForTest(nullptr);
    EngHostDeleteDevice(hdev);

    const pclxl::Report r = fuzz_stream::CheckPageBytes(out);
    // A colour copy of a 24-bit picture without translation, from inside it, in a lossless form: the decoded rows
    // are the source's rows, as the bytes lie in memory.
    const LONG dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    bool jpeg = false;
    std::vector<uint8_t> rows;
    for (const pclxl::Operator& o : r.ops)
        if (o.row && std::strcmp(o.row->name, "ReadImage") == 0) {
            jpeg |= o.num("CompressMode") == 2;
            rows.insert(rows.end(), o.rows.begin(), o.rows.end());
        }
    if (!grey && format == BMF_24BPP && call == 0 && x0 >= 0 && y0 >= 0 && dw > 0 && dh > 0 && !jpeg) {
        const LONG sw = LONGLONG(dw) * dh == LONGLONG(w) * h ? w : dw, sh = LONGLONG(dw) * dh == LONGLONG(w) * h ? h : dh;
        const LONG iw = std::min(w - x0, sw), ih = std::min(h - y0, sh);
        std::vector<uint8_t> want;
        for (LONG y = 0; iw > 0 && y < ih; ++y) {
            const BYTE* p = static_cast<const BYTE*>(src->pvScan0) + LONGLONG(y0 + y) * src->lDelta + 3 * x0;
            want.insert(want.end(), p, p + 3 * iw);
        }
        if (rows != want) {
            std::fprintf(stderr, "decoded rows differ from the source: %zu bytes, %zu wanted\n", rows.size(), want.size());
            std::abort();
        }
    }
    EngUnlockSurface(src);
    EngDeleteSurface(reinterpret_cast<HSURF>(hbm));
    return 0;
}
