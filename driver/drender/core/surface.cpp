// Surface, banding and work buffers. With the values set at enable the page is one band and the surface
// is the whole printable page; other band parameters split it into bands or strips.
#include "drender/core/surface.h"

#include <algorithm>
#include <cstring>

#include "drender/core/ddi_handlers.h"
#include "drender/core/pdev_state.h"
#include "plat/win.h"

namespace {

// Builds the GDI surface a page is drawn on and the buffers that live beside it, and tears both
// down again. XlDrvEnableSurface checks the PDEV and calls CreateSurface, which lays out bands,
// tries to make a surface of that size and repeats with a higher band count until one succeeds,
// then adds the spool region and the extra buffers. Everything made is recorded in the PDEV, where
// a null pointer means not yet allocated, so creation can be repeated and DeleteSurface can clean
// up after a partial failure.
constexpr DWORD kSpoolRegionUnit = 65536;

// Works for any multiple, not just powers of two: 10 with m = 8 gives 16. An m of 1 or less
// returns v unchanged.
LONG RoundUp(LONG v, LONG m) { return m > 1 ? (v + m - 1) / m * m : v; }

HSURF MakeSurface(XlPDEV* pdev, SIZEL size, LONG stride) {
    const XlSettings& s = pdev->Settings;
    // Both accepted pixel kinds get the same 24-bit surface; any other kind yields null, which
    // CreateSurface treats like a surface that could not be made.
    if (s.nPixelKind != 2 && s.nPixelKind != 3) return nullptr;
    if (s.nSurfaceKind == 1)
        return reinterpret_cast<HSURF>(EngCreateBitmap(size, stride, BMF_24BPP, BMF_TOPDOWN, nullptr));
    // The PDEV itself serves as the device surface handle, so drawing calls on the surface can get
    // back to it.
    if (s.nSurfaceKind == 2) return EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), size, BMF_24BPP);
    return nullptr;
}

}  // namespace

void LayoutBands(XlPDEV* pdev, LONG n, SIZEL* size, LONG* stride) {
    const BandParamsRec& bp = pdev->BandParams;
    const LONG W = pdev->PageGeo[1].cxPrintablePx, H = pdev->PageGeo[1].cyPrintablePx;
    const LONG ax = std::max<LONG>(1, bp.nAlignX), ay = std::max<LONG>(1, bp.nAlignY);
    n = std::clamp<LONG>(n, 1, kMaxBands);
    const bool bands = (bp.nOrder & 1) != 0;
    LONG bandW, bandH, lineBytes;
    if (bands) {
        bandW = W;
        // With H = 1000, n = 3 and ay = 8 the share of 334 lines becomes 336; the bands then start
        // at 0, 336 and 672, and the last one uses only 328 lines.
        bandH = RoundUp((H + n - 1) / n, ay);
        lineBytes = 3 * W;
    } else {
        // A strip is measured in bytes, three per pixel, and becomes whole pixels only after
        // alignment.
        const LONG strip = (3 * W + n - 1) / n;
        bandW = RoundUp(strip, ax) / 3;
        bandH = RoundUp(H, ay);
        lineBytes = strip;
    }
    const LONG lStride = RoundUp(lineBytes, ax);
    const LONG extent = bands ? H : W, step = bands ? bandH : bandW;
    // The count is worked out again because rounding changes the band size. H = 10, n = 4 and ay =
    // 8 give bands of 8 lines, so two suffice; W = 100, n = 3 and ax = 4 give strips of 33 pixels,
    // so four are needed.
    const LONG count = step > 0 ? std::clamp<LONG>((extent + step - 1) / step, 1, kMaxBands) : 1;

    BandGeoRec& g = pdev->BandGeo;
    g = BandGeoRec{};
    g.cxBand = bandW, g.cyBand = bandH, g.lStride = lStride;
    g.rcErase = RECTL{0, 0, lStride / 3, bandH};
    g.rcPage = RECTL{0, 0, RoundUp(3 * W, ax) / 3, RoundUp(H, ay)};
    g.cxPage = W, g.cyPage = H, g.lStridePage = lStride;

    // CreateSurface may lay out several times, so entries of an earlier attempt must not survive.
    std::memset(pdev->Bands, 0, sizeof pdev->Bands);
    pdev->nBands = count;
    for (LONG i = 0; i < count; ++i) {
        BandEntry& e = pdev->Bands[i];
        if (bands) {
            e.x = 0, e.y = i * bandH;
            e.cxSurface = g.rcPage.right, e.cySurface = bandH;
            e.cxUsed = W, e.cyUsed = std::min(bandH, H - e.y);
        } else {
            // Order 34 lists the strips from the right edge to the left.
            const LONG k = bp.nOrder == 34 ? count - 1 - i : i;
            e.x = k * bandW, e.y = 0;
            e.cxSurface = bandW, e.cySurface = g.rcPage.bottom;
            e.cxUsed = std::min(bandW, W - e.x), e.cyUsed = H;
        }
        e.lStride = lStride;
        e.fl = 1;
    }
    *size = bands ? SIZEL{g.rcPage.right, bandH} : SIZEL{bandW, g.rcPage.bottom};
    *stride = lStride;
}

BOOL AllocWorkBuffers(XlPDEV* pdev) {
    // An existing region is kept as it is; a changed cbSpool takes effect only after
    // DeleteSurface.
    if (pdev->pWork) return TRUE;
    const DWORD cbSpool = DWORD(std::max<LONG>(0, pdev->Settings.cbSpool));
    // Room for the lead before the buffered bytes is added before rounding up to whole units: a
    // cbSpool of 64512 fits in 65536 bytes, while 65536 needs 131072.
    const DWORD cbRegion = (cbSpool + 1024 + kSpoolRegionUnit - 1) / kSpoolRegionUnit * kSpoolRegionUnit;
    BYTE* work = static_cast<BYTE*>(GlobalAlloc(GPTR, cbRegion));
    if (!work) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    pdev->pWork = work;
    // The slot is a second pointer to the same block, which is freed through pWork alone.
    pdev->apBuf[kSpoolSlot] = work;
    pdev->acbBuf[kSpoolSlot] = cbRegion;
    pdev->cbSpoolFill = 0;
    pdev->cbSpoolCap = cbSpool;
    return TRUE;
}

void FreeExtraBuffers(XlPDEV* pdev) {
    for (int i = 0; i < kExtraSlots; ++i) {
        if (pdev->apExtra[i]) GlobalFree(pdev->apExtra[i]);
        pdev->apExtra[i] = nullptr;
        pdev->acbExtra[i] = 0;
    }
}

void FreeBlockChain(XlPDEV* pdev) {
    BYTE* block = pdev->BlockChain.pFirst;
    while (block) {
        BYTE* next;
        // The link to the next block sits 8 bytes into each block and must be read before the
        // block is freed.
        std::memcpy(&next, block + 8, sizeof next);
        GlobalFree(block);
        block = next;
    }
    pdev->BlockChain.pFirst = nullptr;
    pdev->BlockChain.pLast = nullptr;
}

// Can be called at any stage, even twice, since each pointer is cleared once released. Bytes still
// waiting in the spool buffer are dropped, not written.
BOOL DeleteSurface(XlPDEV* pdev) {
    if (pdev->hSurface) EngDeleteSurface(pdev->hSurface);
    pdev->hSurface = nullptr;
    if (pdev->pWork) GlobalFree(pdev->pWork);
    pdev->pWork = nullptr;
    std::memset(pdev->apBuf, 0, sizeof pdev->apBuf);
    std::memset(pdev->acbBuf, 0, sizeof pdev->acbBuf);
    pdev->cbSpoolCap = 0;
    pdev->cbSpoolFill = 0;
    FreeExtraBuffers(pdev);
    return TRUE;
}

BOOL CreateSurface(XlPDEV* pdev) {
    if (!pdev->hSurface) {
        const BandParamsRec& bp = pdev->BandParams;
        const LONG hi = std::min<LONG>(kMaxBands, bp.nMaxBands);
        // A maximum below 1 pulls lo below 1 too, so the loop makes no attempt and the call fails.
        const LONG lo = std::min(std::max<LONG>(1, bp.nMinBands), hi);
        HSURF surf = nullptr;
        LONG n = lo, stride = 0;
        SIZEL size{};
        // A surface too large to make is tried again with more, smaller bands.
        for (; n >= 1 && n <= hi && !surf; ++n) {
            LayoutBands(pdev, n, &size, &stride);
            surf = MakeSurface(pdev, size, stride);
        }
        if (!surf) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            DeleteSurface(pdev);
            return FALSE;
        }
        // The loop steps n once more after the successful attempt; this brings it back to the
        // count that worked, which decides about banding below.
        --n;
        if (!EngAssociateSurface(surf, pdev->hdev, kSurfaceHooks)) {
            // The surface is not in pdev->hSurface yet, so DeleteSurface would not release it.
            EngDeleteSurface(surf);
            SetLastError(ERROR_INVALID_PARAMETER);
            DeleteSurface(pdev);
            return FALSE;
        }
        if (n == 1 && !(bp.fBand & 1)) {
            pdev->bBanding = 0;
        } else {
            if (!EngMarkBandingSurface(surf)) {
                EngDeleteSurface(surf);
                SetLastError(ERROR_INVALID_PARAMETER);
                DeleteSurface(pdev);
                return FALSE;
            }
            pdev->bBanding = 1;
        }
        pdev->pvBandBits = nullptr;
        pdev->SurfInfo[0] = size.cx, pdev->SurfInfo[1] = size.cy;
        pdev->SurfInfo[2] = stride, pdev->SurfInfo[3] = size.cy;
        pdev->nSurfPixel = pdev->Settings.nPixelKind;
        pdev->hSurface = surf;
    }
    if (!AllocWorkBuffers(pdev)) {
        DeleteSurface(pdev);
        return FALSE;
    }
    for (int i = 0; i < kExtraSlots; ++i) {
        const DWORD cb = pdev->Settings.acbExtra[i];
        // Buffers left from an earlier call are kept, and a size of 0 means the slot is unused.
        if (cb == 0 || pdev->apExtra[i]) continue;
        pdev->apExtra[i] = static_cast<BYTE*>(GlobalAlloc(GPTR, cb));
        if (!pdev->apExtra[i]) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            FreeExtraBuffers(pdev);
            DeleteSurface(pdev);
            return FALSE;
        }
        pdev->acbExtra[i] = cb;
    }
    return TRUE;
}

HSURF XlDrvEnableSurface(DHPDEV dhpdev) {
    XlPDEV* pdev = reinterpret_cast<XlPDEV*>(dhpdev);
    if (!IsValidPDEV(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!CreateSurface(pdev) || !ResetPDEVState(pdev, pdev->pdmState, kPhaseSurfaceEnable)) {
        DeleteSurface(pdev);
        // Set after the cleanup, so every failure past the PDEV check reports this code, whatever
        // CreateSurface had set.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return pdev->hSurface;
}

VOID XlDrvDisableSurface(DHPDEV dhpdev) {
    XlPDEV* pdev = reinterpret_cast<XlPDEV*>(dhpdev);
    if (!IsValidPDEV(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    DeleteSurface(pdev);
    // The block chain is released only here; DeleteSurface leaves it alone, so a failed enable
    // does not touch it.
    FreeBlockChain(pdev);
    ResetPDEVState(pdev, pdev->pdmState, kPhaseSurfaceDisable);
}
