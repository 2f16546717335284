// The application's half of printing a document: the queue's printer DC from the platform, its
// document and page calls, and each page's items drawn onto the driver's surface that the engine
// hands over (at once, or once per band on a banding surface).
#include "print_dc.h"
#include "print_gdi.h"
#include "state_folder.h"
#include "error_text.h"
#include "queue_text.h"

#include "plat/enghost_dc.h"
#include "plat/printdc.h"
#include "plat/spooler.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace drvhost {

namespace {

std::string hexu(ULONG v) { char b[16]; std::snprintf(b, sizeof b, "0x%X", v); return b; }

// The queue's port, for messages about a job that did not reach it.
std::string queue_port(const std::string& printer) {
    HANDLE h = nullptr;
    const std::u16string name = to_u16(printer);
    if (!OpenPrinterW(name.data(), &h, nullptr)) return "";
    DWORD cb = 0;
    GetPrinterW(h, 2, nullptr, 0, &cb);
    std::vector<BYTE> pi(cb ? cb : 1);
    std::string port;
    if (cb && GetPrinterW(h, 2, pi.data(), cb, &cb)) {
        const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(pi.data());
        if (info->pPortName) port = to_u8(info->pPortName);
    }
    ClosePrinter(h);
    return port;
}

const DEVMODEW* devmode_of(const std::vector<BYTE>& dm) {
    return dm.size() < sizeof(DEVMODEW) ? nullptr : reinterpret_cast<const DEVMODEW*>(dm.data());
}

// A DEVMODE shorter than its own sizes say would be read past its end.
bool devmode_whole(const std::vector<BYTE>& dm, std::string* err) {
    const DEVMODEW* d = devmode_of(dm);
    if (dm.empty() || (d && dm.size() >= size_t(d->dmSize) + d->dmDriverExtra)) return true;
    if (err) *err = "the job's DEVMODE is shorter than its sizes say";
    return false;
}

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
    if (!devmode_whole(devmode, err)) return false;
    printer_ = printer;
    const std::u16string name = to_u16(printer);
    hdc_ = CreateDCW(nullptr, name.data(), nullptr, devmode_of(devmode));
    if (!hdc_) {
        const DWORD e = GetLastError();
        const std::string why = e == ERROR_INVALID_PRINTER_NAME ? "" : state_folder_problem();
        if (err)
            *err = (e == ERROR_INVALID_PRINTER_NAME ? "no printer '" : "no printer DC on '") + printer + "': " +
                   (why.empty() ? "" : why + ": ") + error_text(e);
        return false;
    }
    EngHostDcGdiInfo(hdc_, &gdi_);
    return true;
}

bool PrinterDC::start_doc(const std::string& name, std::string* err) {
    const std::u16string wname = to_u16(name);
    DOCINFOW di{int(sizeof(DOCINFOW)), wname.data(), nullptr, u"RAW", 0};
    const int job = StartDocW(hdc_, &di);
    if (job <= 0) {
        const DWORD e = GetLastError();
        // The spooler's own code rarely says the cause when the state folder is what refuses the job.
        const std::string why = state_folder_problem();
        if (err) *err = "StartDoc failed: " + (why.empty() ? "" : why + ": ") + error_text(e);
        return false;
    }
    job_ = DWORD(job);
    docOpen_ = true;
    return true;
}

bool PrinterDC::reset(const std::vector<BYTE>& devmode, std::string* err) {
    if (!devmode_whole(devmode, err)) return false;
    if (!ResetDCW(hdc_, devmode_of(devmode))) { if (err) *err = "ResetDC failed: " + error_text(GetLastError()); return false; }
    EngHostDcGdiInfo(hdc_, &gdi_);
    return true;
}

bool PrinterDC::print_page(const Page& page, std::string* err) {
    auto bad = [&](const char* call) {
        const DWORD e = GetLastError();
        const std::string why = drawErr_.empty() ? state_folder_problem() : "";
        if (err) *err = !drawErr_.empty() ? drawErr_ : std::string(call) + " failed: " + (why.empty() ? "" : why + ": ") + error_text(e);
        return false;
    };
    drawErr_.clear();
    if (StartPage(hdc_) <= 0) return bad("StartPage");
    pageItems_.clear();
    pageItems_.reserve(page.items.size());
    for (const Item& it : page.items) {
        if (it.kind != Item::Escape && it.kind != Item::Image) {
            if (!draw_with_gdi(hdc_, it, gdi_.ulLogPixelsX, gdi_.ulLogPixelsY, &refused_, &drawErr_)) return bad("drawing");
            continue;
        }
        // Escapes go once a page and pictures at their own depth, onto the driver's surface itself.
        pageItems_.push_back(ItemDraw{this, &it});
        if (!EngHostDcDraw(hdc_, &PrinterDC::draw_callback, &pageItems_.back())) return bad("drawing");
    }
    if (EndPage(hdc_) <= 0) return bad("EndPage");
    return true;
}

bool PrinterDC::end_doc(bool abort, std::string* err) {
    if (!docOpen_) return true;
    docOpen_ = false;
    if (abort) return AbortDoc(hdc_) > 0;
    if (EndDoc(hdc_) > 0) return true;
    const DWORD e = GetLastError();
    // The spooled copy of the job may be what found no room, rather than the port.
    const std::string why = state_folder_problem();
    if (err) *err = "the job did not reach port " + queue_port(printer_) + ": " + (why.empty() ? "" : why + ": ") + error_text(e);
    return false;
}

void PrinterDC::close() {
    if (docOpen_) end_doc(true, nullptr);
    if (hdc_) { DeleteDC(hdc_); hdc_ = nullptr; }
}

LONG PrinterDC::escape(ULONG code, const std::vector<BYTE>& in, ULONG cjOut, std::vector<BYTE>* out) {
    std::vector<BYTE> buf(cjOut);
    const int r = ExtEscape(hdc_, int(code), int(in.size()), reinterpret_cast<const char*>(in.data()), int(cjOut),
                            reinterpret_cast<char*>(buf.data()));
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

BOOL PrinterDC::draw_callback(HDC, const ENGHOST_PAGE* page, PVOID pv) {
    auto* d = static_cast<ItemDraw*>(pv);
    return d->dc->draw(*d->item, *page, &d->dc->drawErr_) ? TRUE : FALSE;
}

bool PrinterDC::draw(const Item& it, const ENGHOST_PAGE& page, std::string* err) {
    const Band band{page.ptlBand.x, page.ptlBand.y, page.bFirstBand != FALSE};
    if (it.kind == Item::Escape) {
        // An escape reaches the driver when the application makes it, not once per band.
        if (!band.first) return true;
        run_escape(it);
        return true;
    }
    DriverTarget t(page.pso, page.pDevInfo->hpalDefault, *page.pGdiInfo, page.apfn, page.flHooks);
    t.refused = &refused_;
    return draw_item(t, it, band, err);
}

}  // namespace drvhost
