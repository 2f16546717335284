// The GDIINFO and DEVINFO a PDEV reports: resolution and printable page, colour format, fonts and capabilities.
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/remote_printer.h"
#include "common/user_keys.h"
#include "drender/core/pdev_state.h"
#include "drender/core/user_values.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/model_state.h"
#include "drender/pagestore/tab_texts.h"
#include "plat/win.h"

namespace {

// The capabilities reported for every job; FillDevInfo starts from these and decides on
// GCAPS_DONTJOURNAL separately.
constexpr FLONG kAlwaysCaps = GCAPS_BEZIERS | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL | GCAPS_HALFTONE | GCAPS_OPAQUERECT;
static_assert(kAlwaysCaps == 0x11D);

// A failed version query counts as an older system, so FillDevInfo then goes on to ask whether the
// printer is remote.
bool IsVistaOrLater() {
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    return GetVersionExW(&v) && v.dwMajorVersion >= 6;
}

// If the printer's name cannot be read the answer is false, and the printer is treated as local.
bool PrinterIsRemote(XlPDEV* pdev) {
    WCHAR printer[kUserNameCch];
    return GetPrinterNameByHandle(pdev->hPrinter, printer, kUserNameCch) && PrinterNameIsRemote(printer);
}

// `off` counts bytes, not words, and the copy avoids an unaligned read from the byte array.
WORD DevOptionWord(XlPDEV* pdev, DWORD off) {
    WORD w;
    std::memcpy(&w, JobDevOption(pdev) + off, sizeof w);
    return w;
}

}  // namespace

// Reads the orientation, resolutions, page geometry and colour block, so these must be set in the
// PDEV first. Besides filling `out` it stores the page size in pixels in the PDEV.
void FillGdiInfo(GDIINFO* out, ULONG cb, XlPDEV* pdev) {
    if (!out || !cb) return;
    const OEMDEV& oem = JobOem(pdev);
    const PageGeometry& geo = pdev->PageGeo[2];
    const bool portrait = pdev->nOrientation == 1;
    // The geometry is in the page's own orientation, so landscape swaps the resolutions: 600 x
    // 1200 is reported as 1200 x 600.
    const LONG dpiX = portrait ? pdev->nResoX : pdev->nResoY;
    const LONG dpiY = portrait ? pdev->nResoY : pdev->nResoX;
    GDIINFO g{};
    g.ulVersion = 0x400;
    g.ulTechnology = DT_RASPRINTER;
    // Tenths of a millimetre become whole millimetres, rounded down: 2055 gives 205.
    g.ulHorzSize = ULONG(geo.cxPrintable / 10);
    g.ulVertSize = ULONG(geo.cyPrintable / 10);
    g.ulHorzRes = ULONG(geo.cxPrintablePx);
    g.ulVertRes = ULONG(geo.cyPrintablePx);

    // The printer's engine prints no wider than its printable width across the feed for these custom papers.
    devmodel::UiDeviceModel* model = const_cast<devmodel::UiDeviceModel*>(devmodel::DeviceModel());
    if (model) {
        // Receives the model as writable, so the model's width and custom paper type are read only
        // after this call.
        devmodel::ApplyOpMachineWidth(JobDevOption(pdev), devmodel::DeviceOptions(), model);
        const LONG across = portrait ? geo.cxPrintable : geo.cyPrintable;
        const LONG maxTenths = model->PrintableWidth;
        if ((model->CustomPaperType == 2 || model->CustomPaperType == 3) && maxTenths > 0 && across > maxTenths) {
            const ULONG mm = ULONG(maxTenths / 10);
            // Both branches come to nResoX, because the landscape swap above put it in dpiY.
            const LONG dpi = portrait ? dpiX : dpiY;
            // Tenths of a millimetre become thousandths of an inch, rounded, then pixels, rounded
            // down: 2970 gives 11693, which at 600 dpi is 7015. The 64-bit products cannot
            // overflow a LONG.
            const ULONG px = ULONG(LONGLONG(dpi) * ((LONGLONG(maxTenths) * 1000 + 127) / 254) / 1000);
            if (portrait) g.ulHorzSize = mm, g.ulHorzRes = px;
            else g.ulVertSize = mm, g.ulVertRes = px;
        }
    }
    // Stored after the width limit, so the PDEV holds the same size the engine is told.
    pdev->cxPagePixels = LONG(g.ulHorzRes);
    pdev->cyPagePixels = LONG(g.ulVertRes);

    const bool mono = oem.nBitsPixel == 1;
    g.cBitsPixel = mono ? 1 : 24;
    g.ulNumColors = mono ? 256 : 0xFFFFFF;
    g.ulHTOutputFormat = mono ? HT_FORMAT_1BPP : HT_FORMAT_24BPP;
    g.cPlanes = 1;
    g.ulLogPixelsX = ULONG(dpiX), g.ulLogPixelsY = ULONG(dpiY);
    g.ulAspectX = ULONG(dpiX), g.ulAspectY = ULONG(dpiY);
    g.flTextCaps = 0x419;
    g.ulAspectXY = ULONG(pdev->nResoXY);
    // Integer division: 600 dpi gives 12, and a resolution below 50 would give 0.
    g.xStyleStep = 1, g.yStyleStep = 1, g.denStyleStep = dpiX / 50;
    g.ptlPhysOffset = POINTL{geo.xOffsetPx, geo.yOffsetPx};
    g.szlPhysSize = SIZEL{geo.cxPaperPx, geo.cyPaperPx};
    g.ciDevice = pdev->DevColor.ci;
    g.ulDevicePelsDPI = ULONG(pdev->DevColor.ulDevicePelsDPI);
    g.ulHTPatternSize = ULONG(pdev->DevColor.ulHTPatternSize);
    g.ulPrimaryOrder = PRIMARY_ORDER_ABC;
    g.flHTFlags = HT_FLAG_HAS_BLACK_DYE;
    // A buffer larger than the structure ends in zeros; a smaller one gets only the leading fields
    // that fit.
    std::memset(out, 0, cb);
    std::memcpy(out, &g, std::min<size_t>(cb, sizeof g));
}

BOOL HasPerPageListText(XlPDEV* pdev) {
    if (!pdev || !JobOem(pdev).CoverMFP.bUsePerPageSet) return FALSE;
    // The list lies under the machine the job came from; before the job exists the printer's own is meant.
    std::vector<BYTE> job;
    const WCHAR* machine = nullptr;
    DWORD cb = 0;
    if (pdev->nJobId) {
        // This call only asks for the size; if it fails to give one, cb stays 0 and the machine
        // name stays null.
        GetJobW(pdev->hPrinter, DWORD(pdev->nJobId), 1, nullptr, 0, &cb);
        job.resize(std::max<DWORD>(cb, sizeof(JOB_INFO_1W)));
        if (cb && GetJobW(pdev->hPrinter, DWORD(pdev->nJobId), 1, job.data(), DWORD(job.size()), &cb)) {
            // The name points into `job`, which is why that buffer is declared outside this block:
            // it must outlive the list lookup below.
            machine = reinterpret_cast<const JOB_INFO_1W*>(job.data())->pMachineName;
            while (machine && *machine == u'\\') ++machine;
        }
    }
    WCHAR printer[kUserNameCch], driver[kUserNameCch];
    if (!GetPrinterNameByHandle(pdev->hPrinter, printer, kUserNameCch) || !GetDriverNameByHandle(pdev->hPrinter, driver))
        return FALSE;
    InterSheetList* list = LoadJobInterSheetList(machine, printer, driver, JobOem(pdev).CoverMFP.nPerPageList);
    const BOOL has = HasTabText(list);
    if (list) {
        // The loaded list belongs to this function. The rows go first, since their pointer is
        // stored in the list, and the answer was taken before either is freed.
        ISPageListData* rows;
        std::memcpy(&rows, &list->pRows, sizeof rows);      // the packed field may sit unaligned
        if (rows) GlobalFree(rows);
        GlobalFree(list);
    }
    return has;
}

void FillDevInfo(DEVINFO* out, ULONG cb, XlPDEV* pdev) {
    if (!out || !cb) return;
    const OEMDEV& oem = JobOem(pdev);
    DEVINFO d{};
    d.lfDefaultFont = pdev->lfDefault;
    d.lfAnsiVarFont = pdev->lfAnsiVar;
    d.lfAnsiFixFont = pdev->lfAnsiFix;
    d.cFonts = ULONG(pdev->cFonts);
    d.iDitherFormat = BMF_24BPP;
    d.hpalDefault = pdev->hPalette;
    d.flGraphicsCaps = kAlwaysCaps;
    // With a nonzero option word GCAPS_DONTJOURNAL is never added, and none of the checks below
    // run.
    if (DevOptionWord(pdev, kDevOptionEmfSpoolWord) == 0) {
        d.flGraphicsCaps |= GCAPS_DONTJOURNAL;
        const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
        // What the driver draws itself needs the journal dropped, except on a remote printer of a system
        // before NT 6.0.
        const bool local = IsVistaOrLater() || !PrinterIsRemote(pdev);
        // The cheap watermark test comes first, so the spooler queries and list loading in
        // HasPerPageListText are skipped when it already decides.
        const bool drawsOwn = oem.bWmk || HasPerPageListText(pdev) ||
                              (oem.bCopyProtect && model && model->CopyProtect == 256 && model->CopyProtect_DlgType == 1);
        if (local && drawsOwn) d.flGraphicsCaps &= ~FLONG(GCAPS_DONTJOURNAL);
    }
    std::memset(out, 0, cb);
    std::memcpy(out, &d, std::min<size_t>(cb, sizeof d));
}
