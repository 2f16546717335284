// DrvEnablePDEV, DrvCompletePDEV and DrvDisablePDEV: a PDEV's life, and the device-model reference it holds.
#include <cstring>

#include "drender/core/ddi_handlers.h"
#include "drender/core/job_dmode.h"
#include "drender/core/pdev_state.h"
#include "drender/core/xl_state.h"
#include "drender/devmodel/model_state.h"
#include "drender/fonts/download_cache.h"
#include "drender/fonts/fonts.h"
#include "drender/vector/clip.h"
#include "drender/pagestore/recording.h"
#include "drender/pagestore/tab_groups.h"
#include "plat/win.h"

namespace {

constexpr DWORD kMergeFlags = kMergeAppDMode | kCopyWhole;

// The printer's name as the spooler reports it for the handle GDI passed.
bool ReadPrinterName(HANDLE hPrinter, WCHAR (&name)[260]) {
    DWORD cb = 0;
    if (GetPrinterW(hPrinter, 4, nullptr, 0, &cb) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || cb == 0)
        return false;
    BYTE* buf = static_cast<BYTE*>(GlobalAlloc(GPTR, cb));
    if (!buf) return false;
    bool ok = false;
    if (GetPrinterW(hPrinter, 4, buf, cb, &cb)) {
        const WCHAR* src = reinterpret_cast<PRINTER_INFO_4W*>(buf)->pPrinterName;
        size_t i = 0;
        for (; src && src[i] && i + 1 < 260; ++i) name[i] = src[i];
        name[i] = 0;
        ok = true;
    }
    GlobalFree(buf);
    return ok;
}

// What enable loaded and created beside the PDEV record itself.
void ReleasePdevResources(XlPDEV* pdev) {
    FreeFontCache(pdev);
    FreeDeviceFontTable(pdev);
    if (pdev->hPalette) EngDeletePalette(pdev->hPalette);
    pdev->hPalette = nullptr;
    if (pdev->hFontModule) EngFreeModule(pdev->hFontModule);
    if (pdev->hResModule) EngFreeModule(pdev->hResModule);
    pdev->hFontModule = pdev->hResModule = nullptr;
}

}  // namespace

XlPDEV* AllocPdevRecord() {
    auto* pdev = static_cast<XlPDEV*>(GlobalAlloc(GPTR, sizeof(XlPDEV)));
    if (!pdev) return nullptr;
    pdev->wMarker = kPdevMarker;
    pdev->cbPDEV = kPdevSize;
    pdev->pdmState = &pdev->dmState;
    pdev->wMarker2 = kPdevMarker;
    // Nothing has been sent yet, so no state of the printer is known: zeros would pass for a ROP, a pen
    // width and transfer modes already sent.
    InvalidateStateCache(pdev);
    return pdev;
}

DHPDEV XlDrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                       ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV /*hdev*/, LPWSTR /*pwszDeviceName*/,
                       HANDLE hDriver) {
    if (!devmodel::AttachDeviceModel()) return nullptr;
    // From here every failure gives the model reference back, so a model nobody holds can still be freed.
    auto fail = [](XlPDEV* pdev) -> DHPDEV {
        if (pdev) {
            const DWORD err = GetLastError();
            ReleasePdevResources(pdev);
    ForgetClipOnNewPage(pdev);
    if (pdev->rcDrawn) GlobalFree(pdev->rcDrawn);
    pdev->rcDrawn = nullptr;
    pdev->nDrawnRects = 0;
            GlobalFree(pdev);
            SetLastError(err);
        }
        devmodel::DetachDeviceModel();
        return nullptr;
    };
    WCHAR printerName[260] = {};
    if (!ReadPrinterName(hDriver, printerName)) return fail(nullptr);
    XlPDEV* pdev = AllocPdevRecord();
    if (!pdev) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return fail(nullptr);
    }
    if (!BuildJobDMode(&pdev->dmState, pdm, hDriver, printerName, kMergeFlags)) return fail(pdev);
    InitPDEVSettings(pdev, pdev->pdmState);
    if (!InitPDEVDevInfo(pdev, pdev->pdmState, hDriver, printerName, pwszLogAddress)) return fail(pdev);
    ResetPDEVState(pdev, pdev->pdmState, kPhasePdevEnable);
    pdev->wDevFontState = 0;
    FontState(pdev).byPrnFontCount = kDefaultPrnFontCount;
    FontState(pdev).iCurSlot = FontState(pdev).iCurVariant = -1;
    LoadDeviceFontTable(pdev);
    pdev->cFonts = 0;
    pdev->BlockChain = BlockChainRec{};
    pdev->BlockChain.cbBlock = 1024;
    pdev->BlockChain.cbFree = 1008;
    FillGdiInfo(reinterpret_cast<GDIINFO*>(pdevcaps), cjCaps, pdev);
    FillDevInfo(pdi, cjDevInfo, pdev);
    // The driver supplies no standard pattern surfaces.
    if (phsurfPatterns && cPat) std::memset(phsurfPatterns, 0, size_t(cPat) * sizeof(HSURF));
    return reinterpret_cast<DHPDEV>(pdev);
}

VOID XlDrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
    XlPDEV* pdev = reinterpret_cast<XlPDEV*>(dhpdev);
    if (!IsValidPDEV(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    pdev->hdev = hdev;
}

VOID XlDrvDisablePDEV(DHPDEV dhpdev) {
    XlPDEV* pdev = reinterpret_cast<XlPDEV*>(dhpdev);
    if (!IsValidPDEV(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    ResetPDEVState(pdev, pdev->pdmState, kPhasePdevDisable);
    pdev->wDevFontState = 0;
    CloseTabRecordings(pdev);
    // The per-page list ends with its DC: a library that never sent the escape ending it leaves it here.
    if (pdev->pInterSheetList) GlobalFree(pdev->pInterSheetList);
    pdev->pInterSheetList = nullptr;
    // A job that never ended leaves its recording behind: the job store (the job header with its passwords
    // among it) is deleted with the PDEV.
    ReleaseRecording(pdev);
    ReleasePdevResources(pdev);
    HANDLE form;
    std::memcpy(&form, &pdev->hFormFile, sizeof form);
    if (reinterpret_cast<ULONG_PTR>(form) != kNoFormFile && form) CloseHandle(form);
    // The markers go first, so a stale pointer to the freed record is never taken for a PDEV.
    XlPDEV* self = pdev->pSelf ? pdev->pSelf : pdev;
    pdev->wMarker = pdev->wMarker2 = 0;
    GlobalFree(self);
    devmodel::DetachDeviceModel();
}
