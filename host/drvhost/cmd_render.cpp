// drvhost render: draws a page description with the graphics engine alone onto plain 24-bit
// bitmaps, as a reference for the printed job. The driver is only asked for the page's geometry
// (GDIINFO: resolution, physical size, printable-area offset), so that the pictures line up with
// the pages of its job.
#include "command.h"
#include "engine_draw.h"
#include "job_devmode.h"
#include "print_dc.h"
#include "print_image.h"

#include <cstdio>
#include <cstring>

namespace drvhost {
namespace {

const char kUsage[] = "render PRINTER DOCUMENT PREFIX [--set KEY=VALUE ...]   (PREFIX-<n>.png per page, at the job's "
                      "resolution, drawn by the engine alone)";

// Pages beyond this many pixels are refused rather than allocated.
constexpr uint64_t kMaxPagePixels = uint64_t(300) << 20;

bool render_page(const Page& page, const GDIINFO& g, const std::string& path, std::string* err) {
    const LONG w = g.szlPhysSize.cx, h = g.szlPhysSize.cy;
    if (w <= 0 || h <= 0 || uint64_t(w) * uint64_t(h) > kMaxPagePixels) {
        if (err) *err = "the driver reports a page of " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
        return false;
    }
    HSURF bmp = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{w, h}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
    if (!bmp) { if (err) *err = "no memory for the page bitmap"; return false; }
    if (g.xStyleStep > 0 && g.yStyleStep > 0 && g.denStyleStep > 0) EngHostSetStyleStep(bmp, g.xStyleStep, g.yStyleStep, g.denStyleStep);
    SURFOBJ* so = EngLockSurface(bmp);
    for (LONG y = 0; y < h; ++y) std::memset(static_cast<BYTE*>(so->pvScan0) + ptrdiff_t(y) * so->lDelta, 0xFF, size_t(w) * 3);
    HPALETTE pal = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
    EngineTarget t(so, pal, g.ulLogPixelsX, g.ulLogPixelsY, "render");
    FontCache fonts(nullptr, g.ulLogPixelsX, g.ulLogPixelsY);
    // The document measures from the printable area, which lies at the physical offset on the page.
    const Band band{-g.ptlPhysOffset.x, -g.ptlPhysOffset.y, true};
    bool ok = true;
    for (const Item& it : page.items) {
        if (it.kind == Item::Escape) continue;   // escapes talk to a driver; there is none here
        ok = it.kind == Item::Text ? draw_text_item(t, fonts, it, band, err) : draw_item(t, it, band, err);
        if (!ok) break;
    }
    if (ok) {
        Picture pic;
        pic.width = uint32_t(w);
        pic.height = uint32_t(h);
        pic.rgb.resize(size_t(w) * size_t(h) * 3);
        for (LONG y = 0; y < h; ++y) {
            const BYTE* row = static_cast<const BYTE*>(so->pvScan0) + ptrdiff_t(y) * so->lDelta;
            uint8_t* out = pic.rgb.data() + size_t(y) * size_t(w) * 3;
            for (LONG x = 0; x < w; ++x) {
                out[3 * x] = row[3 * x + 2];
                out[3 * x + 1] = row[3 * x + 1];
                out[3 * x + 2] = row[3 * x];
            }
        }
        ok = save_picture(path, pic, err);
    }
    EngDeletePalette(pal);
    EngUnlockSurface(so);
    EngDeleteSurface(bmp);
    return ok;
}

int render(const Args& argsIn) {
    Args args = argsIn;
    std::vector<std::string> sets;
    for (std::string s; !(s = take_option(args, "--set")).empty();) sets.push_back(s);
    if (args.size() != 3) return usage_error(kUsage);
    const std::string printer = args[0], docPath = args[1], prefix = args[2];
    Document doc;
    std::string err;
    if (!read_document(docPath, doc, &err)) {
        std::fprintf(stderr, "drvhost render: %s\n", err.c_str());
        return 1;
    }
    if (!printer_exists(printer, &err)) {
        std::fprintf(stderr, "drvhost render: %s\n", err.c_str());
        return 1;
    }
    std::vector<BYTE> dm;
    if (!document_devmode(printer, doc, sets, dm, &err)) {
        std::fprintf(stderr, "drvhost render: %s\n", err.c_str());
        return 2;
    }
    PrinterDC dc;
    if (!dc.open(printer, dm, &err)) {
        std::fprintf(stderr, "drvhost render: %s\n", err.c_str());
        return 1;
    }
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        const Page& page = doc.pages[i];
        if (page.paper || page.orientation) {
            page_devmode(page, dm);
            if (!dc.reset(dm, &err)) {
                std::fprintf(stderr, "drvhost render: page %zu: %s\n", i + 1, err.c_str());
                return 1;
            }
        }
        const std::string path = prefix + "-" + std::to_string(i + 1) + ".png";
        if (!render_page(page, dc.gdiinfo(), path, &err)) {
            std::fprintf(stderr, "drvhost render: page %zu: %s\n", i + 1, err.c_str());
            return 1;
        }
        std::printf("wrote %s (%d x %d at %u dpi)\n", path.c_str(), dc.gdiinfo().szlPhysSize.cx, dc.gdiinfo().szlPhysSize.cy,
                    dc.gdiinfo().ulLogPixelsX);
    }
    dc.close();
    return 0;
}

const Registrar reg({"render", kUsage, render});

}  // namespace
}  // namespace drvhost
