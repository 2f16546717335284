// The engine's half of a printer device context: it loads the graphics library, calls its DDI
// entries in the order the graphics engine does, and builds the objects each drawing call carries,
// drawing with the engine's own services where the surface does not hook a call.
#include "print_dc.h"
#include "print_image.h"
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

// Objects of one drawing call, released when it returns.
struct CallObjects {
    CLIPOBJ* clip = EngCreateClip();
    PATHOBJ* path = nullptr;
    BRUSHOBJ* fill = nullptr;
    BRUSHOBJ* pen = nullptr;
    XLATEOBJ* xlate = nullptr;
    XFORMOBJ* xform = nullptr;
    HSURF bitmap = nullptr;
    ~CallObjects() {
        EngDeleteClip(clip);
        if (path) EngDeletePath(path);
        if (fill) EngHostDeleteBrush(fill);
        if (pen) EngHostDeleteBrush(pen);
        if (xlate) EngHostDeleteXlate(xlate);
        if (xform) EngHostDeleteXform(xform);
        if (bitmap) EngDeleteSurface(bitmap);
    }
};

bool intersect_rect(RECTL& a, const RECTL& b) {
    a.left = std::max(a.left, b.left);
    a.top = std::max(a.top, b.top);
    a.right = std::min(a.right, b.right);
    a.bottom = std::min(a.bottom, b.bottom);
    return a.left < a.right && a.top < a.bottom;
}

std::string hexu(ULONG v) { char b[16]; std::snprintf(b, sizeof b, "0x%X", v); return b; }

// A picture as a top-down 24-bit engine bitmap, blue first as bitmaps store it.
HSURF picture_bitmap(const Picture& pic) {
    HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{LONG(pic.width), LONG(pic.height)}, 0, BMF_24BPP,
                                                      BMF_TOPDOWN, nullptr));
    if (!h) return nullptr;
    SURFOBJ* so = EngLockSurface(h);
    for (uint32_t y = 0; y < pic.height; ++y) {
        BYTE* row = static_cast<BYTE*>(so->pvScan0) + ptrdiff_t(y) * so->lDelta;
        const uint8_t* src = pic.rgb.data() + size_t(y) * pic.width * 3;
        for (uint32_t x = 0; x < pic.width; ++x) {
            row[3 * x] = src[3 * x + 2];
            row[3 * x + 1] = src[3 * x + 1];
            row[3 * x + 2] = src[3 * x];
        }
    }
    EngUnlockSurface(so);
    return h;
}

}  // namespace

PrinterDC::~PrinterDC() { close(); }

bool PrinterDC::open(const std::string& printer, const std::vector<BYTE>& devmode, std::string* err) {
    auto bad = [&](const std::string& why) { if (err) *err = why; return false; };
    printerName_ = to_u16(printer);
    if (!OpenPrinterW(printerName_.data(), &printer_, nullptr)) {
        printer_ = nullptr;
        return bad("no printer '" + printer + "' (error " + std::to_string(GetLastError()) + ")");
    }
    DWORD cb = 0;
    GetPrinterDriverW(printer_, nullptr, 2, nullptr, 0, &cb);
    std::vector<BYTE> di(cb ? cb : 1);
    if (!cb || !GetPrinterDriverW(printer_, nullptr, 2, di.data(), cb, &cb))
        return bad("the queue's driver cannot be read (error " + std::to_string(GetLastError()) + ")");
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(di.data());
    const std::u16string libPath = info->pDriverPath ? info->pDriverPath : u"";
    cb = 0;
    GetPrinterW(printer_, 2, nullptr, 0, &cb);
    std::vector<BYTE> pi(cb ? cb : 1);
    if (!cb || !GetPrinterW(printer_, 2, pi.data(), cb, &cb))
        return bad("the queue cannot be read (error " + std::to_string(GetLastError()) + ")");
    std::u16string port = reinterpret_cast<const PRINTER_INFO_2W*>(pi.data())->pPortName
                              ? reinterpret_cast<const PRINTER_INFO_2W*>(pi.data())->pPortName : u"";

    lib_ = LoadLibraryW(libPath.c_str());
    if (!lib_) return bad("cannot load the graphics library " + to_u8(libPath.c_str()) + " (error " + std::to_string(GetLastError()) + ")");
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
    if (!pdev_) return bad("DrvEnablePDEV failed (error " + std::to_string(GetLastError()) + ")");
    EngHostSetDevicePdev(hdev_, pdev_);
    complete(pdev_, hdev_);
    surf_ = enableSurface(pdev_);
    if (!surf_) return bad("DrvEnableSurface failed (error " + std::to_string(GetLastError()) + ")");
    so_ = EngLockSurface(surf_);
    if (!so_) return bad("the driver's surface is not an engine surface");
    hooks_ = EngHostSurfaceHooks(surf_);
    banding_ = EngHostIsBandingSurface(surf_) != FALSE;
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
    if (!job_) { if (err) *err = "StartDocPrinter failed (error " + std::to_string(GetLastError()) + ")"; return false; }
    docOpen_ = true;
    auto startDoc = reinterpret_cast<PFN_DrvStartDoc>(fn(INDEX_DrvStartDoc));
    if (startDoc && !startDoc(so_, wname.data(), job_)) {
        if (err) *err = "DrvStartDoc failed (error " + std::to_string(GetLastError()) + ")";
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
    if (!EndDocPrinter(printer_)) { if (err) *err = "EndDocPrinter failed (error " + std::to_string(GetLastError()) + ")"; return false; }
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

LONG PrinterDC::escape(ULONG code, const std::vector<BYTE>& in, std::vector<BYTE>* out) {
    auto esc = reinterpret_cast<PFN_DrvEscape>(fn(INDEX_DrvEscape));
    if (!esc) return -1;
    std::vector<BYTE> buf(256);
    const ULONG r = esc(so_, code, ULONG(in.size()), in.empty() ? nullptr : const_cast<BYTE*>(in.data()), ULONG(buf.size()), buf.data());
    if (out) *out = buf;
    return LONG(r);
}

bool PrinterDC::draw_page(const Page& page, Band band, std::string* err) {
    for (const Item& it : page.items)
        if (!draw(it, band, err)) return false;
    return true;
}

bool PrinterDC::draw(const Item& it, Band band, std::string* err) {
    const std::string where = "line " + std::to_string(it.line) + ": ";
    if (it.kind == Item::Escape) {
        // An escape reaches the driver when the application makes it, not once per band.
        if (!band.first) return true;
        const LONG r = escape(it.escape, it.data, nullptr);
        std::printf("escape %s: %d\n", hexu(it.escape).c_str(), r);
        return true;
    }
    const double sx = gdi_.ulLogPixelsX / 25.4, sy = gdi_.ulLogPixelsY / 25.4;
    auto X = [&](double mm) { return mm * sx - band.x; };
    auto Y = [&](double mm) { return mm * sy - band.y; };
    auto fx = [](double px) { return FIX(std::lround(px * 16)); };
    const RECTL surface{0, 0, so_->sizlBitmap.cx, so_->sizlBitmap.cy};
    CallObjects o;

    // Bounds of the drawing in device pixels, the pen's reach included.
    const double reach = it.pen.none ? 0 : it.pen.width * sx / 2 + 1;
    RECTL bounds{LONG(1) << 30, LONG(1) << 30, -(LONG(1) << 30), -(LONG(1) << 30)};
    auto grow = [&](double x, double y) {
        bounds.left = std::min(bounds.left, LONG(std::floor(x - reach)));
        bounds.top = std::min(bounds.top, LONG(std::floor(y - reach)));
        bounds.right = std::max(bounds.right, LONG(std::ceil(x + reach)) + 1);
        bounds.bottom = std::max(bounds.bottom, LONG(std::ceil(y + reach)) + 1);
    };
    if (it.kind == Item::Image) {
        grow(X(it.pts[0]), Y(it.pts[1]));
        grow(X(it.pts[0] + it.pts[2]), Y(it.pts[1] + it.pts[3]));
    } else {
        for (size_t i = 0; i + 1 < it.pts.size(); i += 2) grow(X(it.pts[i]), Y(it.pts[i + 1]));
    }

    // The clip the call carries: the user's clip within the surface, or trivial when the
    // drawing lies inside the surface anyway.
    if (it.clip.kind == ClipSpec::None) {
        RECTL inside = bounds;
        if (bounds.left >= 0 && bounds.top >= 0 && bounds.right <= surface.right && bounds.bottom <= surface.bottom)
            EngHostClipSetTrivial(o.clip, &surface);
        else if (!intersect_rect(inside, surface))
            return true;   // nothing of it falls on this band
        else
            EngHostClipSetRects(o.clip, &surface, 1);
    } else if (it.clip.kind == ClipSpec::Rect) {
        RECTL r{LONG(std::lround(X(std::min(it.clip.pts[0], it.clip.pts[2])))), LONG(std::lround(Y(std::min(it.clip.pts[1], it.clip.pts[3])))),
                LONG(std::lround(X(std::max(it.clip.pts[0], it.clip.pts[2])))), LONG(std::lround(Y(std::max(it.clip.pts[1], it.clip.pts[3]))))};
        if (!intersect_rect(r, surface)) return true;
        EngHostClipSetRects(o.clip, &r, 1);
    } else {
        PATHOBJ* cp = EngCreatePath();
        PATHOBJ_bMoveTo(cp, POINTFIX{fx(X(it.clip.pts[0])), fx(Y(it.clip.pts[1]))});
        std::vector<POINTFIX> rest;
        for (size_t i = 2; i + 1 < it.clip.pts.size(); i += 2) rest.push_back(POINTFIX{fx(X(it.clip.pts[i])), fx(Y(it.clip.pts[i + 1]))});
        PATHOBJ_bPolyLineTo(cp, rest.data(), ULONG(rest.size()));
        PATHOBJ_bCloseFigure(cp);
        EngHostClipSetPath(o.clip, cp, it.clip.winding ? FP_WINDINGMODE : FP_ALTERNATEMODE, &surface);
        EngDeletePath(cp);
        if (o.clip->rclBounds.left >= o.clip->rclBounds.right) return true;
    }

    const HPALETTE pal = devinfo_.hpalDefault;
    // A transparent background leaves the page alone where a hatch has no line.
    const MIX mix = MIX(it.mix) | (MIX(it.transparent ? R2_NOP : it.mix) << 8);
    POINTL org{-band.x, -band.y};
    const bool hasFill = it.brush.kind != BrushSpec::None && (it.kind == Item::Rect || it.kind == Item::Polygon || it.kind == Item::Ellipse);
    const bool hasPen = !it.pen.none && it.kind != Item::Image;
    if (hasFill) {
        switch (it.brush.kind) {
        case BrushSpec::Solid:
            o.fill = EngHostCreateSolidBrush(so_, EngHostPaletteIndex(pal, it.brush.color), it.brush.color);
            break;
        case BrushSpec::Hatch:
            o.fill = EngHostCreateHatchBrush(so_, it.brush.hatch, EngHostPaletteIndex(pal, it.brush.color),
                                             EngHostPaletteIndex(pal, it.brush.back));
            break;
        case BrushSpec::Pattern: {
            Picture pic;
            std::string perr;
            if (!load_picture(it.brush.file, pic, &perr)) { if (err) *err = where + perr; return false; }
            o.bitmap = picture_bitmap(pic);
            HPALETTE bgr = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
            o.xlate = EngHostCreateXlate(bgr, pal);
            EngDeletePalette(bgr);
            SURFOBJ* ps = EngLockSurface(o.bitmap);
            o.fill = EngHostCreatePatternBrush(so_, ps, o.xlate);
            EngUnlockSurface(ps);
            break;
        }
        default: break;
        }
        if (!o.fill) { if (err) *err = where + "the brush cannot be made"; return false; }
    }
    LINEATTRS la{};
    // Dashes and gaps: multiples of the pen's width for wide pens, style units for the one-pixel pen.
    static const LONG kStyles[5][6] = {{0}, {3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
    static const ULONG kStyleCounts[5] = {0, 2, 2, 4, 6};
    FLOAT_LONG style[6];
    if (hasPen) {
        o.pen = EngHostCreateSolidBrush(so_, EngHostPaletteIndex(pal, it.pen.color), it.pen.color);
        const XFORML id{1, 0, 0, 1, 0, 0};
        o.xform = EngHostCreateXform(&id);
        la.iJoin = JOIN_ROUND;
        la.iEndCap = ENDCAP_ROUND;
        la.eMiterLimit = 10;
        if (it.pen.width > 0) {
            la.fl = LA_GEOMETRIC;
            la.elWidth.e = FLOATL(it.pen.width * sx);
        } else {
            la.elWidth.l = 1;
        }
        const int s = it.pen.style >= 0 && it.pen.style < 5 ? it.pen.style : 0;
        if (kStyleCounts[s]) {
            for (ULONG i = 0; i < kStyleCounts[s]; ++i) {
                if (la.fl & LA_GEOMETRIC) style[i].e = FLOATL(kStyles[s][i] * std::max(1.0, it.pen.width * sx));
                else style[i].l = kStyles[s][i];
            }
            la.fl |= LA_STYLED;
            la.cstype = kStyleCounts[s];
            la.pstyle = style;
        }
    }

    auto report = [&](const char* call, BOOL ok) {
        // The engine goes on with the document when a driver refuses one drawing call.
        if (!ok) std::fprintf(stderr, "drvhost print: %s%s failed\n", where.c_str(), call);
        return true;
    };

    if (it.kind == Item::Image) {
        Picture pic;
        std::string perr;
        if (!load_picture(it.file, pic, &perr)) { if (err) *err = where + perr; return false; }
        o.bitmap = picture_bitmap(pic);
        HPALETTE bgr = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
        o.xlate = EngHostCreateXlate(bgr, pal);
        EngDeletePalette(bgr);
        SURFOBJ* src = EngLockSurface(o.bitmap);
        RECTL dst{LONG(std::lround(X(it.pts[0]))), LONG(std::lround(Y(it.pts[1]))),
                  LONG(std::lround(X(it.pts[0] + it.pts[2]))), LONG(std::lround(Y(it.pts[1] + it.pts[3])))};
        RECTL srcRect{0, 0, LONG(pic.width), LONG(pic.height)};
        BOOL ok;
        if (dst.right - dst.left == srcRect.right && dst.bottom - dst.top == srcRect.bottom) {
            POINTL from{0, 0};
            auto blt = reinterpret_cast<PFN_DrvBitBlt>(fn(INDEX_DrvBitBlt));
            ok = hooked(HOOK_BITBLT) && blt ? blt(so_, src, nullptr, o.clip, o.xlate, &dst, &from, nullptr, nullptr, nullptr, 0xCCCC)
                                            : EngBitBlt(so_, src, nullptr, o.clip, o.xlate, &dst, &from, nullptr, nullptr, nullptr, 0xCCCC);
            report("BitBlt", ok);
        } else {
            COLORADJUSTMENT ca{sizeof ca, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
            POINTL ht{0, 0};
            auto stretch = reinterpret_cast<PFN_DrvStretchBlt>(fn(INDEX_DrvStretchBlt));
            ok = hooked(HOOK_STRETCHBLT) && stretch
                     ? stretch(so_, src, nullptr, o.clip, o.xlate, &ca, &ht, &dst, &srcRect, nullptr, HALFTONE)
                     : EngStretchBlt(so_, src, nullptr, o.clip, o.xlate, &ca, &ht, &dst, &srcRect, nullptr, HALFTONE);
            report("StretchBlt", ok);
        }
        EngUnlockSurface(src);
        return true;
    }

    // An unbordered rectangle is a pattern block transfer, as GDI sends it.
    if (it.kind == Item::Rect && !hasPen) {
        if (!hasFill) return true;
        RECTL r{LONG(std::lround(X(std::min(it.pts[0], it.pts[2])))), LONG(std::lround(Y(std::min(it.pts[1], it.pts[3])))),
                LONG(std::lround(X(std::max(it.pts[0], it.pts[2])))), LONG(std::lround(Y(std::max(it.pts[1], it.pts[3]))))};
        auto blt = reinterpret_cast<PFN_DrvBitBlt>(fn(INDEX_DrvBitBlt));
        const BOOL ok = hooked(HOOK_BITBLT) && blt ? blt(so_, nullptr, nullptr, o.clip, nullptr, &r, nullptr, nullptr, o.fill, &org, 0xF0F0)
                                                   : EngBitBlt(so_, nullptr, nullptr, o.clip, nullptr, &r, nullptr, nullptr, o.fill, &org, 0xF0F0);
        return report("BitBlt", ok);
    }
    if (!hasPen && !hasFill) return true;

    // A single cosmetic line goes to DrvLineTo when the driver hooks it.
    if (it.kind == Item::Line && la.fl == 0 && hooked(HOOK_LINETO) && fn(INDEX_DrvLineTo)) {
        RECTL b = bounds;
        const BOOL ok = reinterpret_cast<PFN_DrvLineTo>(fn(INDEX_DrvLineTo))(
            so_, o.clip, o.pen, LONG(std::lround(X(it.pts[0]))), LONG(std::lround(Y(it.pts[1]))),
            LONG(std::lround(X(it.pts[2]))), LONG(std::lround(Y(it.pts[3]))), &b, mix);
        return report("LineTo", ok);
    }

    o.path = EngCreatePath();
    auto P = [&](size_t i) { return POINTFIX{fx(X(it.pts[i])), fx(Y(it.pts[i + 1]))}; };
    switch (it.kind) {
    case Item::Rect: {
        PATHOBJ_bMoveTo(o.path, P(0));
        POINTFIX q[3] = {POINTFIX{fx(X(it.pts[2])), fx(Y(it.pts[1]))}, P(2), POINTFIX{fx(X(it.pts[0])), fx(Y(it.pts[3]))}};
        PATHOBJ_bPolyLineTo(o.path, q, 3);
        PATHOBJ_bCloseFigure(o.path);
        break;
    }
    case Item::Ellipse: {
        // Four quarter arcs, each a cubic Bézier with the usual control distance.
        const double cx = (X(it.pts[0]) + X(it.pts[2])) / 2, cy = (Y(it.pts[1]) + Y(it.pts[3])) / 2;
        const double rx = std::fabs(X(it.pts[2]) - X(it.pts[0])) / 2, ry = std::fabs(Y(it.pts[3]) - Y(it.pts[1])) / 2;
        const double k = 0.5522847498;
        auto F = [&](double x, double y) { return POINTFIX{fx(x), fx(y)}; };
        PATHOBJ_bMoveTo(o.path, F(cx + rx, cy));
        POINTFIX q[12] = {F(cx + rx, cy + k * ry), F(cx + k * rx, cy + ry), F(cx, cy + ry),
                          F(cx - k * rx, cy + ry), F(cx - rx, cy + k * ry), F(cx - rx, cy),
                          F(cx - rx, cy - k * ry), F(cx - k * rx, cy - ry), F(cx, cy - ry),
                          F(cx + k * rx, cy - ry), F(cx + rx, cy - k * ry), F(cx + rx, cy)};
        PATHOBJ_bPolyBezierTo(o.path, q, 12);
        PATHOBJ_bCloseFigure(o.path);
        break;
    }
    case Item::Bezier: {
        PATHOBJ_bMoveTo(o.path, P(0));
        std::vector<POINTFIX> q;
        for (size_t i = 2; i + 1 < it.pts.size(); i += 2) q.push_back(P(i));
        PATHOBJ_bPolyBezierTo(o.path, q.data(), ULONG(q.size()));
        break;
    }
    default: {
        // One figure, or for a polygon with holes one closed figure per part.
        std::vector<size_t> starts{0};
        starts.insert(starts.end(), it.figures.begin(), it.figures.end());
        starts.push_back(it.pts.size());
        for (size_t f = 0; f + 1 < starts.size(); ++f) {
            PATHOBJ_bMoveTo(o.path, P(starts[f]));
            std::vector<POINTFIX> q;
            for (size_t i = starts[f] + 2; i + 1 < starts[f + 1]; i += 2) q.push_back(P(i));
            PATHOBJ_bPolyLineTo(o.path, q.data(), ULONG(q.size()));
            if (it.kind == Item::Polygon) PATHOBJ_bCloseFigure(o.path);
        }
        break;
    }
    }
    const FLONG fillMode = it.winding ? FP_WINDINGMODE : FP_ALTERNATEMODE;
    auto fillPath = [&]() {
        auto f = reinterpret_cast<PFN_DrvFillPath>(fn(INDEX_DrvFillPath));
        return hooked(HOOK_FILLPATH) && f ? f(so_, o.path, o.clip, o.fill, &org, mix, fillMode)
                                          : EngFillPath(so_, o.path, o.clip, o.fill, &org, mix, fillMode);
    };
    auto strokePath = [&]() {
        auto f = reinterpret_cast<PFN_DrvStrokePath>(fn(INDEX_DrvStrokePath));
        return hooked(HOOK_STROKEPATH) && f ? f(so_, o.path, o.clip, o.xform, o.pen, &org, &la, mix)
                                            : EngStrokePath(so_, o.path, o.clip, o.xform, o.pen, &org, &la, mix);
    };
    if (hasFill && hasPen) {
        auto f = reinterpret_cast<PFN_DrvStrokeAndFillPath>(fn(INDEX_DrvStrokeAndFillPath));
        if (hooked(HOOK_STROKEANDFILLPATH) && f)
            return report("StrokeAndFillPath", f(so_, o.path, o.clip, o.xform, o.pen, &la, o.fill, &org, mix, fillMode));
        report("FillPath", fillPath());
        return report("StrokePath", strokePath());
    }
    if (hasFill) return report("FillPath", fillPath());
    return report("StrokePath", strokePath());
}

}  // namespace drvhost
