// Printer device contexts: the graphics engine's half of printing. CreateDCW loads the queue's
// graphics library and enables its driver, PDEV and surface; the document and page calls reach its
// DDI entries in the order the engine makes them, and the queue's configuration library hears of
// each step through DrvDocumentEvent when it exports that entry.
#include "gdi_printer.h"
#include "engine/eng_internal.h"

#include "plat/enghost.h"
#include "plat/enghost_dc.h"
#include "plat/modules.h"
#include "plat/printdc.h"
#include "plat/spooler.h"
#include "plat/text.h"
#include "plat/win.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gdi {

struct PrinterDc {
    HANDLE printer = nullptr;
    std::u16string name, port;
    HMODULE lib = nullptr;       // the graphics library
    HMODULE ui = nullptr;        // the configuration library, kept only when it takes document events
    PFN_DrvDocumentEvent event = nullptr;
    PVOID fns[ENGHOST_DRV_ENTRIES] = {};
    // The device: one PDEV with its surface.
    HDEV hdev = nullptr;
    DHPDEV pdev = nullptr;
    HSURF surf = nullptr;
    SURFOBJ* so = nullptr;
    FLONG hooks = 0;
    bool banding = false;
    GDIINFO gdi{};
    DEVINFO devinfo{};
    std::vector<BYTE> devmode;
    // The document.
    DWORD job = 0;
    bool docOpen = false, pageOpen = false;
    // A banding surface's page: drawn once per band at EndPage.
    std::vector<std::function<BOOL(const ENGHOST_PAGE&)>> journal;
    PFN_EngHostDeviceGone gone = nullptr;
    PVOID goneCtx = nullptr;
    // Fonts realised on the device for the DC's own text calls: a driver keeps what it hangs on a
    // font between calls, so the same font object must come back each time.
    std::vector<std::pair<std::string, FONTOBJ*>> fonts;

    PVOID fn(ULONG i) const { return i < ENGHOST_DRV_ENTRIES ? fns[i] : nullptr; }
    template <class F> F entry(ULONG i) const { return reinterpret_cast<F>(fn(i)); }
};

namespace {

BOOL fail(DWORD e) { SetLastError(e); return FALSE; }

// The error a failed driver entry left, or a general failure when it left none.
BOOL driver_failed() {
    const DWORD e = GetLastError();
    return fail(e ? e : ERROR_GEN_FAILURE);
}

PrinterDc* printer_of(HDC hdc) {
    Dc* d = dc_of(hdc);
    return d ? d->printer.get() : nullptr;
}

PFN_PlatPrinterDcTrace g_trace = nullptr;
void* g_traceArg = nullptr;

// The configuration library's answer to an event; SUCCESS when it takes none.
int doc_event(PrinterDc* p, HDC hdc, int ev, ULONG cbIn = 0, PVOID pvIn = nullptr, ULONG cbOut = 0, PVOID pvOut = nullptr) {
    if (!p->event) return DOCUMENTEVENT_SUCCESS;
    if (g_trace) g_trace(g_traceArg, PLAT_DCTRACE_EVENT, ev, cbIn, cbOut, 0);
    return p->event(p->printer, hdc, ev, cbIn, pvIn, cbOut, pvOut);
}

// The whole DEVMODE (public and private parts), or none for NULL.
std::vector<BYTE> devmode_bytes(const DEVMODEW* dm) {
    if (!dm) return {};
    const size_t n = size_t(dm->dmSize) + dm->dmDriverExtra;
    const BYTE* b = reinterpret_cast<const BYTE*>(dm);
    return std::vector<BYTE>(b, b + n);
}

void disable(PrinterDc* p) {
    if (p->hdev && p->gone) p->gone(p->hdev, p->goneCtx);
    for (const auto& kf : p->fonts) EngHostDeleteFont(kf.second);
    p->fonts.clear();
    if (p->so) { EngUnlockSurface(p->so); p->so = nullptr; }
    if (p->surf) {
        if (auto f = p->entry<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface)) f(p->pdev);
        p->surf = nullptr;
    }
    if (p->pdev) {
        if (auto f = p->entry<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)) f(p->pdev);
        p->pdev = nullptr;
    }
    if (p->hdev) { EngHostDeleteDevice(p->hdev); p->hdev = nullptr; }
}

// One PDEV with its surface, on a device of its own. On failure what was made stays for disable().
BOOL enable(PrinterDc* p, std::vector<BYTE> devmode) {
    DRVENABLEDATA ded{};
    std::vector<DRVFN> table;
    for (ULONG i = 0; i < ENGHOST_DRV_ENTRIES; ++i)
        if (p->fns[i]) table.push_back(DRVFN{i, p->fns[i]});
    ded.c = ULONG(table.size());
    ded.pdrvfn = table.data();
    p->hdev = EngHostCreateDevice(&ded);
    auto enablePdev = p->entry<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV);
    auto complete = p->entry<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV);
    auto enableSurface = p->entry<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface);
    if (!p->hdev) return fail(ERROR_NOT_ENOUGH_MEMORY);
    if (!enablePdev || !complete || !enableSurface) return fail(ERROR_PROC_NOT_FOUND);
    p->devmode = std::move(devmode);
    HSURF patterns[HS_DDI_MAX] = {};
    SetLastError(0);
    p->pdev = enablePdev(p->devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(p->devmode.data()), p->port.data(),
                         HS_DDI_MAX, patterns, sizeof p->gdi, reinterpret_cast<ULONG*>(&p->gdi), sizeof p->devinfo,
                         &p->devinfo, p->hdev, p->name.data(), p->printer);
    if (!p->pdev) return driver_failed();
    EngHostSetDevicePdev(p->hdev, p->pdev);
    complete(p->pdev, p->hdev);
    SetLastError(0);
    p->surf = enableSurface(p->pdev);
    if (!p->surf) return driver_failed();
    p->so = EngLockSurface(p->surf);
    if (!p->so) return fail(ERROR_INVALID_HANDLE);   // not an engine surface
    p->hooks = EngHostSurfaceHooks(p->surf);
    p->banding = EngHostIsBandingSurface(p->surf) != FALSE;
    // The engine steps a cosmetic styled line by the device's style step when the driver hands it one.
    const GDIINFO& g = p->gdi;
    if (g.xStyleStep > 0 && g.yStyleStep > 0 && g.denStyleStep > 0) EngHostSetStyleStep(p->surf, g.xStyleStep, g.yStyleStep, g.denStyleStep);
    // Every position the host turns into pixels divides by the resolution.
    if (!g.ulLogPixelsX || !g.ulLogPixelsY) return fail(ERROR_INVALID_DATA);
    return TRUE;
}

// Frees what the DC holds: its device, the graphics library, the configuration library, the printer.
void close(PrinterDc* p) {
    disable(p);
    if (p->lib) {
        if (auto f = p->entry<PFN_DrvDisableDriver>(INDEX_DrvDisableDriver)) f();
        FreeLibrary(p->lib);
        p->lib = nullptr;
    }
    if (p->ui) { FreeLibrary(p->ui); p->ui = nullptr; p->event = nullptr; }
    if (p->printer) { ClosePrinter(p->printer); p->printer = nullptr; }
}

// Opens the queue and reads its libraries' paths and its port.
BOOL open_queue(PrinterDc* p, LPCWSTR device, std::u16string& driverName, std::u16string& driverPath, std::u16string& configPath) {
    if (!OpenPrinterW(device, &p->printer, nullptr)) { p->printer = nullptr; return FALSE; }
    p->name = device;
    DWORD cb = 0;
    GetPrinterDriverW(p->printer, nullptr, 2, nullptr, 0, &cb);
    std::vector<BYTE> di(cb ? cb : 1);
    if (!cb || !GetPrinterDriverW(p->printer, nullptr, 2, di.data(), cb, &cb)) return FALSE;
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(di.data());
    driverName = info->pName ? info->pName : u"";
    driverPath = info->pDriverPath ? info->pDriverPath : u"";
    configPath = info->pConfigFile ? info->pConfigFile : u"";
    cb = 0;
    GetPrinterW(p->printer, 2, nullptr, 0, &cb);
    std::vector<BYTE> pi(cb ? cb : 1);
    if (!cb || !GetPrinterW(p->printer, 2, pi.data(), cb, &cb)) return FALSE;
    const auto* pr = reinterpret_cast<const PRINTER_INFO_2W*>(pi.data());
    p->port = pr->pPortName ? pr->pPortName : u"";
    return TRUE;
}

// The configuration library is loaded as the system loads it for a DC; one that takes no document
// events is let go at once.
void load_config(PrinterDc* p, const std::u16string& path) {
    if (path.empty()) return;
    const DWORD keep = GetLastError();
    p->ui = LoadLibraryW(path.c_str());
    if (p->ui) p->event = reinterpret_cast<PFN_DrvDocumentEvent>(GetProcAddress(p->ui, "DrvDocumentEvent"));
    if (p->ui && !p->event) { FreeLibrary(p->ui); p->ui = nullptr; }
    SetLastError(keep);
}

BOOL load_driver(PrinterDc* p, const std::u16string& path) {
    p->lib = LoadLibraryW(path.c_str());
    if (!p->lib) return FALSE;
    auto enableDriver = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(p->lib, "DrvEnableDriver"));
    if (!enableDriver) return fail(ERROR_PROC_NOT_FOUND);
    DRVENABLEDATA ded{};
    SetLastError(0);
    if (!enableDriver(DDI_DRIVER_VERSION_NT5_01, sizeof ded, &ded)) return driver_failed();
    for (ULONG i = 0; i < ded.c; ++i)
        if (ded.pdrvfn[i].iFunc < ENGHOST_DRV_ENTRIES) p->fns[ded.pdrvfn[i].iFunc] = ded.pdrvfn[i].pfn;
    return TRUE;
}

// Ends the document on the driver's and the spooler's side; an aborted one never reaches the port.
BOOL end_document(PrinterDc* p, bool abort) {
    if (!p->docOpen) return TRUE;
    p->docOpen = p->pageOpen = false;
    p->journal.clear();
    auto endDoc = p->entry<PFN_DrvEndDoc>(INDEX_DrvEndDoc);
    SetLastError(0);
    const bool ok = !endDoc || endDoc(p->so, abort ? ED_ABORTDOC : 0);
    const DWORD e = GetLastError();
    if (abort || !ok) {
        AbortPrinter(p->printer);
        return ok || abort ? TRUE : fail(e ? e : ERROR_GEN_FAILURE);
    }
    return EndDocPrinter(p->printer);
}

// Whether a document event's cancel has reached the spooler's job.
bool job_cancelled(PrinterDc* p) {
    DWORD cb = 0;
    GetJobW(p->printer, p->job, 1, nullptr, 0, &cb);
    if (!cb) return true;   // the job is gone
    std::vector<BYTE> buf(cb);
    if (!GetJobW(p->printer, p->job, 1, buf.data(), cb, &cb)) return true;
    return (reinterpret_cast<const JOB_INFO_1W*>(buf.data())->Status & JOB_STATUS_DELETING) != 0;
}

ENGHOST_PAGE page_of(PrinterDc* p, POINTL band, bool first) {
    return ENGHOST_PAGE{p->so, p->hdev, &p->gdi, &p->devinfo, p->fns, p->hooks, band, first};
}

}  // namespace

FONTOBJ* printer_font(PrinterDc* p, const LOGFONTW& asked) {
    // Underline and strikeout are bars the engine draws beside the glyphs, not part of the font the
    // driver realises: an underlined run uses the same font object as a plain one.
    LOGFONTW lf = asked;
    lf.lfUnderline = lf.lfStrikeOut = 0;
    const std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
    for (const auto& [k, fo] : p->fonts)
        if (k == key) return fo;
    FONTOBJ* fo = EngHostCreateFont(p->hdev, &lf, p->gdi.ulLogPixelsX, p->gdi.ulLogPixelsY);
    if (fo) p->fonts.emplace_back(key, fo);
    return fo;
}

BOOL printer_dc_delete(HDC hdc) {
    Dc* d = dc_of(hdc);
    PrinterDc* p = d ? d->printer.get() : nullptr;
    if (!p) return FALSE;
    doc_event(p, hdc, DOCUMENTEVENT_DELETEDC);
    end_document(p, true);
    close(p);
    return TRUE;
}

int printer_dc_caps(const Dc* d, int index) {
    const GDIINFO& g = d->printer->gdi;
    switch (index) {
    case DRIVERVERSION: return int(g.ulVersion);
    case TECHNOLOGY: return int(g.ulTechnology);
    case HORZSIZE: return int(g.ulHorzSize);
    case VERTSIZE: return int(g.ulVertSize);
    case HORZRES: return int(g.ulHorzRes);
    case VERTRES: return int(g.ulVertRes);
    case BITSPIXEL: return int(g.cBitsPixel);
    case PLANES: return int(g.cPlanes);
    case NUMCOLORS: return int(g.ulNumColors);
    case RASTERCAPS: return int(g.flRaster);
    case TEXTCAPS: return int(g.flTextCaps);
    case LOGPIXELSX: return int(g.ulLogPixelsX);
    case LOGPIXELSY: return int(g.ulLogPixelsY);
    case ASPECTX: return int(g.ulAspectX);
    case ASPECTY: return int(g.ulAspectY);
    case ASPECTXY: return int(g.ulAspectXY);
    case PHYSICALWIDTH: return int(g.szlPhysSize.cx);
    case PHYSICALHEIGHT: return int(g.szlPhysSize.cy);
    case PHYSICALOFFSETX: return int(g.ptlPhysOffset.x);
    case PHYSICALOFFSETY: return int(g.ptlPhysOffset.y);
    case SIZEPALETTE: return int(g.ulNumPalReg);
    default: return 0;
    }
}

}  // namespace gdi

using namespace gdi;

PLAT_EXPORT HDC CreateDCW(LPCWSTR pszDriver, LPCWSTR pszDevice, LPCWSTR, const DEVMODEW* pdm) {
    // "DISPLAY" without a device is the screen: a DC of its own that DeleteDC ends.
    if (pszDriver && (!pszDevice || !*pszDevice) && lstrcmpiW(pszDriver, u"DISPLAY") == 0) return CreateCompatibleDC(nullptr);
    if (!pszDevice || !*pszDevice) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
    auto pd = std::make_shared<PrinterDc>();
    PrinterDc* p = pd.get();
    std::u16string driverName, driverPath, configPath;
    if (!open_queue(p, pszDevice, driverName, driverPath, configPath)) {
        const DWORD e = GetLastError();
        close(p);
        SetLastError(e);
        return nullptr;
    }
    load_config(p, configPath);
    std::vector<BYTE> devmode = devmode_bytes(pdm);
    DOCEVENT_CREATEDCPRE pre{driverName.data(), p->name.data(), devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode.data()), FALSE};
    DEVMODEW* chosen = nullptr;
    if (doc_event(p, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof chosen, &chosen) == DOCUMENTEVENT_FAILURE) {
        close(p);
        SetLastError(ERROR_CANCELLED);
        return nullptr;
    }
    // The configuration library may hand back the DEVMODE the DC is to use.
    if (chosen) devmode = devmode_bytes(chosen);
    DWORD e = ERROR_SUCCESS;
    if (!load_driver(p, driverPath) || !enable(p, devmode)) e = GetLastError();
    HDC hdc = nullptr;
    if (e == ERROR_SUCCESS) {
        auto d = std::make_unique<Dc>();
        d->screen = false;
        d->printer = pd;
        hdc = add_dc(std::move(d));
    }
    doc_event(p, hdc, DOCUMENTEVENT_CREATEDCPOST, sizeof chosen, &chosen);
    if (!hdc) {
        close(p);
        SetLastError(e ? e : ERROR_GEN_FAILURE);
    }
    return hdc;
}

PLAT_EXPORT HDC ResetDCW(HDC hdc, const DEVMODEW* lpdm) {
    PrinterDc* p = printer_of(hdc);
    if (!p) { SetLastError(ERROR_INVALID_HANDLE); return nullptr; }
    if (p->pageOpen) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
    std::vector<BYTE> devmode = devmode_bytes(lpdm);
    DEVMODEW* in = devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode.data());
    DEVMODEW* chosen = nullptr;
    if (doc_event(p, hdc, DOCUMENTEVENT_RESETDCPRE, sizeof in, &in, sizeof chosen, &chosen) == DOCUMENTEVENT_FAILURE) {
        SetLastError(ERROR_CANCELLED);
        return nullptr;
    }
    if (chosen) devmode = devmode_bytes(chosen);
    // The new PDEV is made whole and handed the job before the old one goes, so that a failure
    // leaves the DC as it was.
    PrinterDc old = *p;
    auto restore = [&] {
        p->hdev = old.hdev; p->pdev = old.pdev; p->surf = old.surf; p->so = old.so; p->devmode = old.devmode;
        p->gdi = old.gdi; p->devinfo = old.devinfo; p->hooks = old.hooks; p->banding = old.banding;
    };
    p->hdev = nullptr; p->pdev = nullptr; p->surf = nullptr; p->so = nullptr;
    BOOL ok = enable(p, devmode);
    auto resetPdev = p->entry<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV);
    if (ok && resetPdev) {
        SetLastError(0);
        ok = resetPdev(old.pdev, p->pdev) ? TRUE : driver_failed();
    }
    if (!ok) {
        const DWORD e = GetLastError();
        disable(p);
        restore();
        SetLastError(e);
        return nullptr;
    }
    PrinterDc now = *p;
    restore();
    disable(p);
    p->hdev = now.hdev; p->pdev = now.pdev; p->surf = now.surf; p->so = now.so; p->devmode = now.devmode;
    p->gdi = now.gdi; p->devinfo = now.devinfo; p->hooks = now.hooks; p->banding = now.banding;
    doc_event(p, hdc, DOCUMENTEVENT_RESETDCPOST, sizeof chosen, &chosen);
    return hdc;
}

PLAT_EXPORT int StartDocW(HDC hdc, const DOCINFOW* lpdi) {
    PrinterDc* p = printer_of(hdc);
    if (!p) { SetLastError(ERROR_INVALID_HANDLE); return SP_ERROR; }
    if (!lpdi || p->docOpen) { SetLastError(ERROR_INVALID_PARAMETER); return SP_ERROR; }
    const DOCINFOW* pdi = lpdi;
    if (doc_event(p, hdc, DOCUMENTEVENT_STARTDOC, sizeof pdi, &pdi) == DOCUMENTEVENT_FAILURE) {
        SetLastError(ERROR_CANCELLED);
        return SP_ERROR;
    }
    std::u16string name = lpdi->lpszDocName ? lpdi->lpszDocName : u"";
    std::u16string type = lpdi->lpszDatatype ? lpdi->lpszDatatype : u"RAW";
    std::u16string output = lpdi->lpszOutput ? lpdi->lpszOutput : u"";
    DOC_INFO_1W di{name.data(), output.empty() ? nullptr : output.data(), type.data()};
    p->job = StartDocPrinterW(p->printer, 1, reinterpret_cast<LPBYTE>(&di));
    if (!p->job) return SP_ERROR;
    p->docOpen = true;
    auto startDoc = p->entry<PFN_DrvStartDoc>(INDEX_DrvStartDoc);
    SetLastError(0);
    if (startDoc && !startDoc(p->so, name.data(), p->job)) {
        driver_failed();
        const DWORD e = GetLastError();
        end_document(p, true);
        SetLastError(e);
        return SP_ERROR;
    }
    DWORD job = p->job;
    const int post = doc_event(p, hdc, DOCUMENTEVENT_STARTDOCPOST, sizeof job, &job);
    // A failure, or a cancel the configuration library made through the spooler, ends the job
    // before anything of it is sent.
    if (post == DOCUMENTEVENT_FAILURE || (p->event && job_cancelled(p))) {
        end_document(p, true);
        SetLastError(ERROR_PRINT_CANCELLED);
        return SP_ERROR;
    }
    return int(p->job);
}

PLAT_EXPORT int StartPage(HDC hdc) {
    PrinterDc* p = printer_of(hdc);
    if (!p) { SetLastError(ERROR_INVALID_HANDLE); return SP_ERROR; }
    if (!p->docOpen || p->pageOpen) { SetLastError(ERROR_INVALID_PARAMETER); return SP_ERROR; }
    if (doc_event(p, hdc, DOCUMENTEVENT_STARTPAGE) == DOCUMENTEVENT_FAILURE) { SetLastError(ERROR_CANCELLED); return SP_ERROR; }
    auto startPage = p->entry<PFN_DrvStartPage>(INDEX_DrvStartPage);
    SetLastError(0);
    if (startPage && !startPage(p->so)) { driver_failed(); return SP_ERROR; }
    p->pageOpen = true;
    p->journal.clear();
    return 1;
}

PLAT_EXPORT int EndPage(HDC hdc) {
    PrinterDc* p = printer_of(hdc);
    if (!p) { SetLastError(ERROR_INVALID_HANDLE); return SP_ERROR; }
    if (!p->pageOpen) { SetLastError(ERROR_INVALID_PARAMETER); return SP_ERROR; }
    if (doc_event(p, hdc, DOCUMENTEVENT_ENDPAGE) == DOCUMENTEVENT_FAILURE) { SetLastError(ERROR_CANCELLED); return SP_ERROR; }
    p->pageOpen = false;
    std::vector<std::function<BOOL(const ENGHOST_PAGE&)>> journal;
    journal.swap(p->journal);
    SetLastError(0);
    if (!p->banding) {
        auto sendPage = p->entry<PFN_DrvSendPage>(INDEX_DrvSendPage);
        if (sendPage && !sendPage(p->so)) { driver_failed(); return SP_ERROR; }
        return 1;
    }
    auto startBanding = p->entry<PFN_DrvStartBanding>(INDEX_DrvStartBanding);
    auto nextBand = p->entry<PFN_DrvNextBand>(INDEX_DrvNextBand);
    if (!startBanding || !nextBand) { SetLastError(ERROR_PROC_NOT_FOUND); return SP_ERROR; }
    POINTL band{0, 0};
    if (!startBanding(p->so, &band)) { driver_failed(); return SP_ERROR; }
    // A driver that never ends its bands would keep the engine drawing forever.
    for (int bands = 0; band.x != -1 || band.y != -1; ++bands) {
        if (bands > 100000) { SetLastError(ERROR_INVALID_DATA); return SP_ERROR; }
        const ENGHOST_PAGE page = page_of(p, band, bands == 0);
        for (const auto& draw : journal)
            if (!draw(page)) {
                if (!GetLastError()) SetLastError(ERROR_GEN_FAILURE);
                return SP_ERROR;
            }
        SetLastError(0);
        if (!nextBand(p->so, &band)) { driver_failed(); return SP_ERROR; }
    }
    return 1;
}

PLAT_EXPORT int EndDoc(HDC hdc) {
    PrinterDc* p = printer_of(hdc);
    if (!p) { SetLastError(ERROR_INVALID_HANDLE); return SP_ERROR; }
    if (!p->docOpen) { SetLastError(ERROR_INVALID_PARAMETER); return SP_ERROR; }
    if (doc_event(p, hdc, DOCUMENTEVENT_ENDDOC) == DOCUMENTEVENT_FAILURE) {
        end_document(p, true);
        SetLastError(ERROR_CANCELLED);
        return SP_ERROR;
    }
    if (!end_document(p, false)) return SP_ERROR;
    doc_event(p, hdc, DOCUMENTEVENT_ENDDOCPOST);
    return 1;
}

PLAT_EXPORT int AbortDoc(HDC hdc) {
    PrinterDc* p = printer_of(hdc);
    if (!p) { SetLastError(ERROR_INVALID_HANDLE); return SP_ERROR; }
    if (!p->docOpen) { SetLastError(ERROR_INVALID_PARAMETER); return SP_ERROR; }
    doc_event(p, hdc, DOCUMENTEVENT_ABORTDOC);
    end_document(p, true);
    return 1;
}

PLAT_EXPORT int ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData) {
    PrinterDc* p = printer_of(hdc);
    if (!p) {
        if (!dc_of(hdc)) { SetLastError(ERROR_INVALID_HANDLE); return -1; }
        return 0;   // a display or memory DC takes no driver escapes
    }
    if (cjInput < 0 || cjOutput < 0 || (cjInput && !lpInData) || (cjOutput && !lpOutData)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    DOCEVENT_ESCAPE de{iEscape, cjInput, const_cast<char*>(lpInData)};
    if (doc_event(p, hdc, DOCUMENTEVENT_ESCAPE, sizeof de, &de, ULONG(cjOutput), lpOutData) == DOCUMENTEVENT_FAILURE) {
        SetLastError(ERROR_CANCELLED);
        return -1;
    }
    auto esc = p->entry<PFN_DrvEscape>(INDEX_DrvEscape);
    const int r = esc ? int(esc(p->so, ULONG(iEscape), ULONG(cjInput), const_cast<char*>(lpInData), ULONG(cjOutput), lpOutData)) : 0;
    if (g_trace) g_trace(g_traceArg, PLAT_DCTRACE_ESCAPE, iEscape, ULONG(cjInput), ULONG(cjOutput), r);
    return r;
}

PLAT_EXPORT void PlatSetPrinterDcTrace(PFN_PlatPrinterDcTrace pfn, void* pv) {
    g_trace = pfn;
    g_traceArg = pv;
}

PLAT_EXPORT int Escape(HDC hdc, int iEscape, int cjIn, LPCSTR pvIn, LPVOID) {
    // The old call knows no output size, so nothing is written back.
    return ExtEscape(hdc, iEscape, cjIn, pvIn, 0, nullptr);
}

BOOL gdi::printer_play(Dc* d, std::function<BOOL(const ENGHOST_PAGE&)> draw) {
    PrinterDc* p = d ? d->printer.get() : nullptr;
    if (!p) return fail(ERROR_INVALID_HANDLE);
    if (!p->pageOpen) return fail(ERROR_INVALID_PARAMETER);
    if (p->banding) {
        p->journal.push_back(std::move(draw));
        return TRUE;
    }
    return draw(page_of(p, POINTL{0, 0}, true));
}

bool gdi::printer_journals(const Dc* d) { return d && d->printer && d->printer->banding; }

bool gdi::printer_takes_stretch_rop(const Dc* d) {
    return d && d->printer && (d->printer->hooks & HOOK_STRETCHBLTROP) && d->printer->fn(INDEX_DrvStretchBltROP);
}

PLAT_EXPORT BOOL EngHostDcDraw(HDC hdc, PFN_EngHostDraw pfn, PVOID pv) {
    if (!pfn) return fail(ERROR_INVALID_PARAMETER);
    return printer_play(dc_of(hdc), [hdc, pfn, pv](const ENGHOST_PAGE& page) { return pfn(hdc, &page, pv); });
}

PLAT_EXPORT BOOL EngHostDcGdiInfo(HDC hdc, GDIINFO* pgi) {
    PrinterDc* p = printer_of(hdc);
    if (!p) return fail(ERROR_INVALID_HANDLE);
    if (!pgi) return fail(ERROR_INVALID_PARAMETER);
    *pgi = p->gdi;
    return TRUE;
}

PLAT_EXPORT BOOL EngHostDcOnDeviceGone(HDC hdc, PFN_EngHostDeviceGone pfn, PVOID pv) {
    PrinterDc* p = printer_of(hdc);
    if (!p) return fail(ERROR_INVALID_HANDLE);
    p->gone = pfn;
    p->goneCtx = pv;
    return TRUE;
}
