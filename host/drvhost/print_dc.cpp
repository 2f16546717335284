// The engine's half of a printer device context: it loads the graphics library, calls its DDI
// entries in the order the graphics engine does, and builds the objects each drawing call carries,
// drawing with the engine's own services where the surface does not hook a call.
#include "print_dc.h"
#include "error_text.h"
#include "queue_text.h"

#include "plat/modules.h"
#include "plat/spooler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace drvhost {

namespace {

std::string hexu(ULONG v) { char b[16]; std::snprintf(b, sizeof b, "0x%X", v); return b; }

// The driver's surface: each call goes to the driver when its surface hooks it, else to the engine.
class DriverTarget : public EngineTarget {
public:
    DriverTarget(SURFOBJ* so, HPALETTE pal, const GDIINFO& gdi, PVOID const* fns, FLONG hooks)
        : EngineTarget(so, pal, gdi.ulLogPixelsX, gdi.ulLogPixelsY, "print"), fns_(fns), hooks_(hooks) {}

    BOOL bit_blt(SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst, POINTL* from, BRUSHOBJ* brush, POINTL* org,
                 ROP4 rop) override {
        auto f = reinterpret_cast<PFN_DrvBitBlt>(fns_[INDEX_DrvBitBlt]);
        return hooked(HOOK_BITBLT) && f ? f(so, src, nullptr, clip, xlate, dst, from, nullptr, brush, org, rop)
                                        : EngineTarget::bit_blt(src, clip, xlate, dst, from, brush, org, rop);
    }
    BOOL stretch_blt(SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, COLORADJUSTMENT* ca, POINTL* ht, RECTL* dst, RECTL* srcRect,
                     ULONG mode) override {
        auto f = reinterpret_cast<PFN_DrvStretchBlt>(fns_[INDEX_DrvStretchBlt]);
        return hooked(HOOK_STRETCHBLT) && f ? f(so, src, nullptr, clip, xlate, ca, ht, dst, srcRect, nullptr, mode)
                                            : EngineTarget::stretch_blt(src, clip, xlate, ca, ht, dst, srcRect, mode);
    }
    BOOL stretch_blt_rop(SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, COLORADJUSTMENT* ca, POINTL* ht,
                         RECTL* dst, RECTL* srcRect, POINTL* maskAt, ULONG mode, BRUSHOBJ* brush, DWORD rop4) override {
        auto f = reinterpret_cast<PFN_DrvStretchBltROP>(fns_[INDEX_DrvStretchBltROP]);
        return hooked(HOOK_STRETCHBLTROP) && f
                   ? f(so, src, mask, clip, xlate, ca, ht, dst, srcRect, maskAt, mode, brush, rop4)
                   : EngineTarget::stretch_blt_rop(src, mask, clip, xlate, ca, ht, dst, srcRect, maskAt, mode, brush, rop4);
    }
    BOOL gradient_fill(CLIPOBJ* clip, XLATEOBJ* xlate, TRIVERTEX* v, ULONG nv, PVOID mesh, ULONG nmesh, RECTL* bounds,
                       POINTL* dither, ULONG mode) override {
        auto f = reinterpret_cast<PFN_DrvGradientFill>(fns_[INDEX_DrvGradientFill]);
        return hooked(HOOK_GRADIENTFILL) && f ? f(so, clip, xlate, v, nv, mesh, nmesh, bounds, dither, mode)
                                              : EngineTarget::gradient_fill(clip, xlate, v, nv, mesh, nmesh, bounds, dither, mode);
    }
    BOOL fill_path(PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* org, MIX mix, FLONG mode) override {
        auto f = reinterpret_cast<PFN_DrvFillPath>(fns_[INDEX_DrvFillPath]);
        return hooked(HOOK_FILLPATH) && f ? f(so, path, clip, brush, org, mix, mode) : EngineTarget::fill_path(path, clip, brush, org, mix, mode);
    }
    BOOL stroke_path(PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* pen, POINTL* org, LINEATTRS* la, MIX mix) override {
        auto f = reinterpret_cast<PFN_DrvStrokePath>(fns_[INDEX_DrvStrokePath]);
        return hooked(HOOK_STROKEPATH) && f ? f(so, path, clip, xform, pen, org, la, mix)
                                            : EngineTarget::stroke_path(path, clip, xform, pen, org, la, mix);
    }
    bool takes_stroke_and_fill() const override { return hooked(HOOK_STROKEANDFILLPATH) && fns_[INDEX_DrvStrokeAndFillPath]; }
    BOOL stroke_and_fill_path(PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* pen, LINEATTRS* la, BRUSHOBJ* fill,
                              POINTL* org, MIX mix, FLONG mode) override {
        return reinterpret_cast<PFN_DrvStrokeAndFillPath>(fns_[INDEX_DrvStrokeAndFillPath])(so, path, clip, xform, pen, la, fill, org, mix, mode);
    }
    bool takes_line_to() const override { return hooked(HOOK_LINETO) && fns_[INDEX_DrvLineTo]; }
    BOOL text_out(STROBJ* str, FONTOBJ* font, CLIPOBJ* clip, BRUSHOBJ* fore, POINTL* org, MIX mix, RECTL* extra,
                  RECTL* opaque, BRUSHOBJ* back) override {
        auto f = reinterpret_cast<PFN_DrvTextOut>(fns_[INDEX_DrvTextOut]);
        return hooked(HOOK_TEXTOUT) && f ? f(so, str, font, clip, extra, opaque, fore, back, org, mix)
                                         : EngineTarget::text_out(str, font, clip, fore, org, mix, extra, opaque, back);
    }
    BOOL line_to(CLIPOBJ* clip, BRUSHOBJ* pen, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* bounds, MIX mix) override {
        return reinterpret_cast<PFN_DrvLineTo>(fns_[INDEX_DrvLineTo])(so, clip, pen, x1, y1, x2, y2, bounds, mix);
    }

private:
    bool hooked(FLONG hook) const { return (hooks_ & hook) != 0; }
    PVOID const* fns_;
    FLONG hooks_;
};

}  // namespace

PrinterDC::~PrinterDC() { close(); }

bool PrinterDC::open(const std::string& printer, const std::vector<BYTE>& devmode, std::string* err) {
    auto bad = [&](const std::string& why) { if (err) *err = why; return false; };
    printerName_ = to_u16(printer);
    if (!OpenPrinterW(printerName_.data(), &printer_, nullptr)) {
        printer_ = nullptr;
        return bad("no printer '" + printer + "': " + error_text(GetLastError()));
    }
    DWORD cb = 0;
    GetPrinterDriverW(printer_, nullptr, 2, nullptr, 0, &cb);
    std::vector<BYTE> di(cb ? cb : 1);
    if (!cb || !GetPrinterDriverW(printer_, nullptr, 2, di.data(), cb, &cb))
        return bad("the queue's driver cannot be read: " + error_text(GetLastError()));
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(di.data());
    const std::u16string libPath = info->pDriverPath ? info->pDriverPath : u"";
    cb = 0;
    GetPrinterW(printer_, 2, nullptr, 0, &cb);
    std::vector<BYTE> pi(cb ? cb : 1);
    if (!cb || !GetPrinterW(printer_, 2, pi.data(), cb, &cb))
        return bad("the queue cannot be read: " + error_text(GetLastError()));
    std::u16string port = reinterpret_cast<const PRINTER_INFO_2W*>(pi.data())->pPortName
                              ? reinterpret_cast<const PRINTER_INFO_2W*>(pi.data())->pPortName : u"";

    lib_ = LoadLibraryW(libPath.c_str());
    if (!lib_) return bad("cannot load the graphics library " + to_u8(libPath.c_str()) + ": " + error_text(GetLastError(), to_u8(libPath.c_str())));
    auto enableDriver = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(lib_, "DrvEnableDriver"));
    if (!enableDriver) return bad(to_u8(libPath.c_str()) + " has no DrvEnableDriver");
    DRVENABLEDATA ded{};
    if (!enableDriver(DDI_DRIVER_VERSION_NT5_01, sizeof ded, &ded)) return bad("DrvEnableDriver failed");
    for (ULONG i = 0; i < ded.c; ++i)
        if (ded.pdrvfn[i].iFunc < 128) fns_[ded.pdrvfn[i].iFunc] = ded.pdrvfn[i].pfn;

    port_ = port;
    return enable(devmode, err);
}

// One PDEV with its surface, on a device of its own.
bool PrinterDC::enable(const std::vector<BYTE>& devmode, std::string* err) {
    auto bad = [&](const std::string& why) { if (err) *err = why; return false; };
    DRVENABLEDATA ded{};
    std::vector<DRVFN> table;
    for (ULONG i = 0; i < 128; ++i)
        if (fns_[i]) table.push_back(DRVFN{i, fns_[i]});
    ded.c = ULONG(table.size());
    ded.pdrvfn = table.data();
    hdev_ = EngHostCreateDevice(&ded);
    auto enablePdev = reinterpret_cast<PFN_DrvEnablePDEV>(fn(INDEX_DrvEnablePDEV));
    auto complete = reinterpret_cast<PFN_DrvCompletePDEV>(fn(INDEX_DrvCompletePDEV));
    auto enableSurface = reinterpret_cast<PFN_DrvEnableSurface>(fn(INDEX_DrvEnableSurface));
    if (!enablePdev || !complete || !enableSurface) return bad("the driver lacks DrvEnablePDEV, DrvCompletePDEV or DrvEnableSurface");
    devmode_ = devmode;
    HSURF patterns[HS_DDI_MAX] = {};
    pdev_ = enablePdev(devmode_.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode_.data()), port_.data(), HS_DDI_MAX,
                       patterns, sizeof gdi_, reinterpret_cast<ULONG*>(&gdi_), sizeof devinfo_, &devinfo_, hdev_,
                       printerName_.data(), printer_);
    if (!pdev_) return bad("DrvEnablePDEV failed: " + error_text(GetLastError()));
    EngHostSetDevicePdev(hdev_, pdev_);
    complete(pdev_, hdev_);
    surf_ = enableSurface(pdev_);
    if (!surf_) return bad("DrvEnableSurface failed: " + error_text(GetLastError()));
    so_ = EngLockSurface(surf_);
    if (!so_) return bad("the driver's surface is not an engine surface");
    hooks_ = EngHostSurfaceHooks(surf_);
    banding_ = EngHostIsBandingSurface(surf_) != FALSE;
    // The engine steps a cosmetic styled line by the device's style step when the driver hands it one.
    if (gdi_.xStyleStep > 0 && gdi_.yStyleStep > 0 && gdi_.denStyleStep > 0)
        EngHostSetStyleStep(surf_, gdi_.xStyleStep, gdi_.yStyleStep, gdi_.denStyleStep);
    if (!gdi_.ulLogPixelsX || !gdi_.ulLogPixelsY) return bad("the driver reports no resolution in GDIINFO");
    return true;
}

bool PrinterDC::reset(const std::vector<BYTE>& devmode, std::string* err) {
    auto resetPdev = reinterpret_cast<PFN_DrvResetPDEV>(fn(INDEX_DrvResetPDEV));
    const HDEV oldHdev = hdev_;
    const DHPDEV oldPdev = pdev_;
    const HSURF oldSurf = surf_;
    SURFOBJ* oldSo = so_;
    const std::vector<BYTE> oldDevmode = devmode_;
    const GDIINFO oldGdi = gdi_;
    const DEVINFO oldDevinfo = devinfo_;
    const FLONG oldHooks = hooks_;
    const bool oldBanding = banding_;
    auto restore = [&]() {
        hdev_ = oldHdev; pdev_ = oldPdev; surf_ = oldSurf; so_ = oldSo; devmode_ = oldDevmode;
        gdi_ = oldGdi; devinfo_ = oldDevinfo; hooks_ = oldHooks; banding_ = oldBanding;
    };
    // The new PDEV is made whole before the old one is touched, so that a failure leaves the
    // DC as it was.
    if (!enable(devmode, err)) {
        disable();
        restore();
        return false;
    }
    if (resetPdev && !resetPdev(oldPdev, pdev_)) {
        if (err) *err = "DrvResetPDEV failed";
        disable();
        restore();
        return false;
    }
    const HDEV newHdev = hdev_;
    const DHPDEV newPdev = pdev_;
    const HSURF newSurf = surf_;
    SURFOBJ* newSo = so_;
    const std::vector<BYTE> newDevmode = devmode_;
    const GDIINFO newGdi = gdi_;
    const DEVINFO newDevinfo = devinfo_;
    const FLONG newHooks = hooks_;
    const bool newBanding = banding_;
    restore();
    disable();
    hdev_ = newHdev; pdev_ = newPdev; surf_ = newSurf; so_ = newSo; devmode_ = newDevmode;
    gdi_ = newGdi; devinfo_ = newDevinfo; hooks_ = newHooks; banding_ = newBanding;
    return true;
}

bool PrinterDC::start_doc(const std::string& name, std::string* err) {
    std::u16string wname = to_u16(name), raw = u"RAW";
    DOC_INFO_1W di{wname.data(), nullptr, raw.data()};
    job_ = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&di));
    if (!job_) { if (err) *err = "StartDocPrinter failed: " + error_text(GetLastError()); return false; }
    docOpen_ = true;
    auto startDoc = reinterpret_cast<PFN_DrvStartDoc>(fn(INDEX_DrvStartDoc));
    if (startDoc && !startDoc(so_, wname.data(), job_)) {
        if (err) *err = "DrvStartDoc failed: " + error_text(GetLastError());
        return false;
    }
    return true;
}

bool PrinterDC::print_page(const Page& page, std::string* err) {
    auto startPage = reinterpret_cast<PFN_DrvStartPage>(fn(INDEX_DrvStartPage));
    if (startPage && !startPage(so_)) { if (err) *err = "DrvStartPage failed"; return false; }
    if (!banding_) {
        if (!draw_page(page, Band{}, err)) return false;
        auto sendPage = reinterpret_cast<PFN_DrvSendPage>(fn(INDEX_DrvSendPage));
        if (sendPage && !sendPage(so_)) { if (err) *err = "DrvSendPage failed"; return false; }
        return true;
    }
    auto startBanding = reinterpret_cast<PFN_DrvStartBanding>(fn(INDEX_DrvStartBanding));
    auto nextBand = reinterpret_cast<PFN_DrvNextBand>(fn(INDEX_DrvNextBand));
    if (!startBanding || !nextBand) { if (err) *err = "a banding surface without DrvStartBanding and DrvNextBand"; return false; }
    POINTL ptl{0, 0};
    if (!startBanding(so_, &ptl)) { if (err) *err = "DrvStartBanding failed"; return false; }
    // A driver that never ends its bands would keep the host drawing forever.
    for (int bands = 0; ptl.x != -1 || ptl.y != -1; ++bands) {
        if (bands > 100000) { if (err) *err = "the driver did not end its bands"; return false; }
        if (!draw_page(page, Band{ptl.x, ptl.y, bands == 0}, err)) return false;
        if (!nextBand(so_, &ptl)) { if (err) *err = "DrvNextBand failed"; return false; }
    }
    return true;
}

bool PrinterDC::end_doc(bool abort, std::string* err) {
    if (!docOpen_) return true;
    docOpen_ = false;
    auto endDoc = reinterpret_cast<PFN_DrvEndDoc>(fn(INDEX_DrvEndDoc));
    const bool ok = !endDoc || endDoc(so_, abort ? ED_ABORTDOC : 0);
    if (abort || !ok) {
        AbortPrinter(printer_);
        if (!ok && err) *err = "DrvEndDoc failed";
        return ok || abort;
    }
    if (!EndDocPrinter(printer_)) { if (err) *err = "the job did not reach port " + to_u8(port_.c_str()) + ": " + error_text(GetLastError()); return false; }
    return true;
}

void PrinterDC::close() {
    if (docOpen_) end_doc(true, nullptr);
    disable();
    if (lib_) {
        if (auto f = reinterpret_cast<PFN_DrvDisableDriver>(fn(INDEX_DrvDisableDriver))) f();
        FreeLibrary(lib_);
        lib_ = nullptr;
    }
    if (printer_) { ClosePrinter(printer_); printer_ = nullptr; }
}

void PrinterDC::disable() {
    fonts_.reset();
    if (so_) { EngUnlockSurface(so_); so_ = nullptr; }
    if (surf_) {
        if (auto f = reinterpret_cast<PFN_DrvDisableSurface>(fn(INDEX_DrvDisableSurface))) f(pdev_);
        surf_ = nullptr;
    }
    if (pdev_) {
        if (auto f = reinterpret_cast<PFN_DrvDisablePDEV>(fn(INDEX_DrvDisablePDEV))) f(pdev_);
        pdev_ = nullptr;
    }
    if (hdev_) { EngHostDeleteDevice(hdev_); hdev_ = nullptr; }
}

LONG PrinterDC::escape(ULONG code, const std::vector<BYTE>& in, ULONG cjOut, std::vector<BYTE>* out) {
    auto esc = reinterpret_cast<PFN_DrvEscape>(fn(INDEX_DrvEscape));
    if (!esc) return -1;
    std::vector<BYTE> buf(cjOut);
    const ULONG r = esc(so_, code, ULONG(in.size()), in.empty() ? nullptr : const_cast<BYTE*>(in.data()), cjOut,
                        buf.empty() ? nullptr : buf.data());
    if (out) *out = buf;
    return LONG(r);
}

void PrinterDC::run_escape(const Item& it) {
    // Without `out` the application's usual 256-byte answer buffer is given and not shown.
    std::vector<BYTE> out;
    const LONG r = escape(it.escape, it.data, it.escapeOut < 0 ? 256 : ULONG(it.escapeOut), &out);
    std::printf("escape %s: %d\n", hexu(it.escape).c_str(), r);
    if (it.escapeOut <= 0) return;
    for (size_t i = 0; i < out.size(); i += 32) {
        std::printf("  %06zx", i);
        for (size_t j = i; j < out.size() && j < i + 32; ++j) std::printf(" %02x", out[j]);
        std::printf("\n");
    }
}

bool PrinterDC::draw_page(const Page& page, Band band, std::string* err) {
    for (const Item& it : page.items)
        if (!draw(it, band, err)) return false;
    return true;
}

bool PrinterDC::draw(const Item& it, Band band, std::string* err) {
    if (it.kind == Item::Escape) {
        // An escape reaches the driver when the application makes it, not once per band.
        if (!band.first) return true;
        run_escape(it);
        return true;
    }
    DriverTarget t(so_, devinfo_.hpalDefault, gdi_, fns_, hooks_);
    t.refused = &refused_;
    if (it.kind == Item::Text) {
        if (!fonts_) fonts_ = std::make_unique<FontCache>(hdev_, gdi_.ulLogPixelsX, gdi_.ulLogPixelsY);
        return draw_text_item(t, *fonts_, it, band, err);
    }
    return draw_item(t, it, band, err);
}

}  // namespace drvhost
