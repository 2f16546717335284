// Deep images as one JPEG block.
#include "drender/image/image_jpeg.h"

#include <cstdlib>
#include <cstring>

#include "drender/core/xl_encoder.h"
#include "drender/vector/drawn_area.h"

namespace {

// The path given to SetJpegLibraryForTest; while it is empty, JpegLibraryPath works one out from
// where this module was loaded.
std::u16string g_jpegLibrary;

// Asking for the module that holds this very function gives the folder of the renderer itself, not
// that of the process that loaded it. The reference count is left unchanged, so nothing has to be
// released. An empty result makes SendImageJpeg give up without loading.
std::u16string JpegLibraryPath() {
    if (!g_jpegLibrary.empty()) return g_jpegLibrary;
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&JpegLibraryPath), &self))
        return {};
    WCHAR path[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
    // A return equal to the buffer size means the path was cut short, so it counts as a failure.
    if (n == 0 || n >= MAX_PATH) return {};
    std::u16string p(path, n);
    const size_t cut = p.find_last_of(u"\\/");
    return (cut == std::u16string::npos ? std::u16string() : p.substr(0, cut + 1)) + u"VARNEL_J.DLL";
}

// The match is by whole triple in memory order, not by a threshold: FE FE FF is listed, while FF
// FE FE is not and counts as a mark.
bool NearWhite(const BYTE* p) {
    static const BYTE kWhite[6][3] = {{0xFF, 0xFF, 0xFF}, {0xFE, 0xFE, 0xFE}, {0xFF, 0xFE, 0xFF},
                                      {0xFE, 0xFE, 0xFF}, {0xFF, 0xFF, 0xFE}, {0xFE, 0xFF, 0xFE}};
    for (const auto& w : kWhite)
        if (p[0] == w[0] && p[1] == w[1] && p[2] == w[2]) return true;
    return false;
}

// The encoder's record and its buffers; the library is let go with them, after every image.
struct JpegJob {
    XlPDEV* pdev;
    BYTE* copy = nullptr;
    BYTE* encoded = nullptr;
    ~JpegJob() {
        if (copy) GlobalFree(copy);
        if (encoded) GlobalFree(encoded);
        if (pdev->hJpegLib) FreeLibrary(pdev->hJpegLib);
        // Cleared so that the next image loads the library again instead of using a freed handle.
        pdev->hJpegLib = nullptr;
    }
};

}  // namespace

void SetJpegLibraryForTest(const std::u16string& path) { g_jpegLibrary = path; }

BOOL IsJpegSourceMarked(const JpegEncodeInfo* info, LONG bitsPerPixel) {
    if (!info || !info->pvSrc || info->nWidth <= 0 || info->nHeight <= 0) return FALSE;
    // pvSrc is the lowest address even when nStride is negative, so rows are walked upwards by its
    // magnitude; their order does not matter to the answer.
    const LONGLONG stride = std::llabs(LONGLONG(info->nStride));
    const LONG step = bitsPerPixel / 8;
    for (LONG y = 0; y < info->nHeight; ++y) {
        const BYTE* row = info->pvSrc + y * stride;
        for (LONG x = 0; x < info->nWidth; ++x) {
            const BYTE* p = row + LONGLONG(x) * step;
            // At 16 bits only 0x7FFF, all fifteen colour bits set, is white. At greater depths the
            // first three bytes decide and a fourth is ignored.
            if (bitsPerPixel == 16 ? (p[0] | (p[1] << 8)) != 0x7FFF : !NearWhite(p)) return TRUE;
        }
    }
    return FALSE;
}

// Both encoder passes finish before the first Xl call, so on FALSE nothing of the image has been
// sent, though the page mark and drawn area may already be updated.
BOOL SendImageJpeg(XlPDEV* pdev, SURFOBJ* pso, POINTL origin, SIZEL size, LONG bitsPerPixel, LONG kind, BYTE mapping,
                   const RECTL& dest, DWORD conv, LONG quality, LONG sampling, CLIPOBJ* clip) {
    JpegJob job{pdev};
    if (!pdev->hJpegLib) {
        const std::u16string path = JpegLibraryPath();
        pdev->hJpegLib = path.empty() ? nullptr : LoadLibraryW(path.c_str());
    }
    auto encode = pdev->hJpegLib
        ? reinterpret_cast<PFN_Jpeg_EncodeStart>(GetProcAddress(pdev->hJpegLib, "Jpeg_EncodeStart")) : nullptr;
    if (!encode || size.cx <= 0 || size.cy <= 0) return FALSE;

    JpegEncodeInfo info{};
    const bool whole = origin.x == 0 && origin.y == 0 && size.cx == pso->sizlBitmap.cx && size.cy == pso->sizlBitmap.cy;
    if (whole && pso->lDelta < 0) {
        // A bottom-up bitmap already is what the encoder reads: its bottom row first in memory.
        info.pvSrc = static_cast<const BYTE*>(pso->pvBits);
        info.nStride = pso->lDelta;
    } else {
        // Rows are padded to 4 bytes: 10 pixels at 24 bits make (240 + 31) / 32 * 4 = 32 bytes, of
        // which cbRow, 30, are copied.
        const ULONGLONG stride = (ULONGLONG(size.cx) * bitsPerPixel + 31) / 32 * 4;
        const ULONGLONG cb = stride * ULONGLONG(size.cy);
        // Keeps the byte count within the signed 32-bit cbSrc.
        if (cb > 0x7FFFFFFF) return FALSE;
        job.copy = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, SIZE_T(cb)));
        if (!job.copy) return FALSE;
        const ULONGLONG cbRow = (ULONGLONG(size.cx) * bitsPerPixel + 7) / 8;
        const BYTE* first = static_cast<const BYTE*>(pso->pvScan0) + LONGLONG(origin.y) * pso->lDelta +
                            LONGLONG(origin.x) * (bitsPerPixel / 8);
        for (LONG y = 0; y < size.cy; ++y)
            std::memcpy(job.copy + (ULONGLONG(size.cy) - 1 - y) * stride, first + LONGLONG(y) * pso->lDelta, cbRow);
        info.pvSrc = job.copy;
        info.nStride = LONG(stride);
    }
    info.cbSrc = INT(LONGLONG(size.cy) * info.nStride);
    info.nWidth = size.cx;
    info.nHeight = size.cy;
    info.nBitsPerPixel = WORD(bitsPerPixel);
    info.bQuality = BYTE(quality);
    info.bSampling = BYTE(sampling);
    info.bSwapRB = bitsPerPixel == 16 ? 1 : BYTE((conv & 0x4) ? 1 : 0);

    const OEMDEV& oem = JobOem(pdev);
    const bool wantPage = oem.bStopBlankPaper && !(pdev->fPageMarks & 0x2);
    const bool collect = IsDrawnAreaCollected(pdev);
    // The pixel scan runs only when its answer is needed: once the page is marked, later images
    // skip it unless the drawn area is collected.
    if ((wantPage || collect) && IsJpegSourceMarked(&info, bitsPerPixel)) {
        if (wantPage) pdev->fPageMarks |= 0x2;
        RECTL drawn;
        if (collect && DrawnImageRect(clip, dest, &drawn)) AddDrawnRect(pdev, &drawn);
    }

    // With pvDst still null, this pass yields the buffer size in cbDst; the write pass leaves
    // there the length that is sent.
    if (encode(&info, JpegSizePass) != 0 || info.cbDst == 0) return FALSE;
    job.encoded = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, info.cbDst));
    if (!job.encoded) return FALSE;
    info.pvDst = job.encoded;
    if (encode(&info, JpegWritePass) != 0 || info.cbDst == 0) return FALSE;
    XlBeginImage(pdev, WORD(size.cx), WORD(size.cy), kind, mapping, dest);
    XlReadImage(pdev, job.encoded, 0, WORD(size.cy), info.cbDst, kCompressJPEG);
    XlEndImage(pdev);
    return TRUE;
}
