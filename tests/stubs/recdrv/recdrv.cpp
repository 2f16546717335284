// Recording graphics library: logs every DDI call it receives, one line each, to the file named
// by REC_DRV_LOG, and writes a short record of the job to the port. REC_DRV_SURFACE picks the
// surface: "device" (default; every drawing call hooked), "bitmap" (an engine bitmap with no
// hooks: the engine draws, and each page goes to the port as a PPM picture) or "band" (the same
// bitmap as two bands of half a page). REC_DRV_REFUSE lists drawing calls ("BitBlt,StrokePath")
// that it answers FALSE, as a driver does that cannot render them.
#include "plat/ddi.h"
#include "plat/files.h"
#include "plat/spooler.h"
#include "../stub_log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The engine gets a table of entry points from DrvEnableDriver and then drives a print job through
// them. EnablePDEV makes a Pdev, whose address comes back as the dhpdev of its surfaces, so the
// job calls reach the printer handle, page counters and escape state through pdev_of. An entry
// builds its log text first and writes it through rec. The drawing entries only describe their
// arguments and answer TRUE or FALSE, while the page calls also send bytes to the printer through
// put. The surface has to be released by DisableSurface before DisablePDEV frees the Pdev that
// holds its handle.
void rec(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    stub_log_line("REC_DRV_LOG", fmt, ap);
    va_end(ap);
}

// Whether REC_DRV_REFUSE names this call.
bool refuse(const char* call) {
    const char* list = std::getenv("REC_DRV_REFUSE");
    if (!list) return false;
    // Commas put around both the list and the name make only whole names match: with the list
    // "StrokeAndFillPath,LineTo", a search for ",FillPath," finds nothing. A blank next to a comma
    // in the list also prevents a match.
    const std::string l = std::string(",") + list + ",";
    return l.find(std::string(",") + call + ",") != std::string::npos;
}

// An empty value counts as unset. The text is not checked here: EnableSurface compares it with
// "device" and "band", and any other value ends up as the plain bitmap.
std::string mode() {
    const char* m = std::getenv("REC_DRV_SURFACE");
    return m && *m ? m : "device";
}

const char* clip_kind(CLIPOBJ* pco) {
    if (!pco) return "none";
    // Whatever is neither trivial nor a single rectangle is logged as complex, so the drawing
    // entries need no further cases.
    return pco->iDComplexity == DC_TRIVIAL ? "trivial" : pco->iDComplexity == DC_RECT ? "rect" : "complex";
}

std::string utf8(const WCHAR* w) {
    std::string s;
    // Units from 0x80 up become one question mark apiece, which keeps the log and the JOB line
    // plain ASCII. A null pointer yields an empty string, so callers can pass optional names
    // straight in.
    for (; w && *w; ++w) s += *w < 0x80 ? char(*w) : '?';
    return s;
}

// With REC_DRV_SOURCE set, a transfer's source as the driver receives it: bits a pixel, whether its
// rows run down or up, the colours of its indices (RGB values) and the first bytes of its top row.
std::string source_text(SURFOBJ* src, XLATEOBJ* xlo) {
    // The result is appended to the end of a log line, so an empty string leaves the line as it is
    // when there is no source or the variable is unset.
    if (!src || !std::getenv("REC_DRV_SOURCE")) return "";
    static const int kBits[] = {0, 1, 4, 8, 16, 24, 32};
    // The table is indexed by the BMF format number, so BMF_24BPP, which is 5, gives 24. Formats
    // from 7 up are logged with 0 bits, which also makes the byte count below 0, so their data is
    // not read as pixels.
    const int bpp = src->iBitmapFormat < 7 ? kBits[src->iBitmapFormat] : 0;
    char b[32];
    std::string t = " bits=" + std::to_string(bpp) + (src->lDelta < 0 ? "/up" : "/down");
    // Asking with a count of 0 and no buffer returns the number of palette entries; the second
    // call fetches them. A source without a translation object or without a palette gets no "pal="
    // part.
    const ULONG n = xlo ? XLATEOBJ_cGetPalette(xlo, XO_SRCPALETTE, 0, nullptr) : 0;
    if (n) {
        std::vector<ULONG> pal(n);
        XLATEOBJ_cGetPalette(xlo, XO_SRCPALETTE, n, pal.data());
        t += " pal=" + std::to_string(n) + ":";
        // The number before the colon is the full palette size, but no more than the first four
        // colours are listed, so a 256 colour source still gives a short line.
        for (ULONG i = 0; i < n && i < 4; ++i) {
            std::snprintf(b, sizeof b, "%s%06X", i ? "," : "", unsigned(pal[i]));
            t += b;
        }
    }
    t += " row0=";
    // The row length is rounded up to whole bytes and capped at four: 10 pixels at 1 bit give (10
    // + 7) / 8 = 2 bytes, 3 pixels at 24 bits give 9 and so 4. Without the rounding the last
    // partial byte would be lost; without the width limit a narrow source would be read past its
    // row.
    const size_t cb = std::min<size_t>(4, (size_t(src->sizlBitmap.cx) * size_t(bpp) + 7) / 8);
    for (size_t i = 0; i < cb; ++i) {
        // pvScan0 addresses the top row whichever way the rows run, so the bytes can be compared
        // between "/up" and "/down" sources.
        std::snprintf(b, sizeof b, "%02X", static_cast<const BYTE*>(src->pvScan0)[i]);
        t += b;
    }
    return t;
}

// Both axes use this resolution; the page size in EnablePDEV and the resolution reported to the
// engine have to come from the same value.
constexpr ULONG kDpi = 50;

// State of one device context's driver side, allocated by EnablePDEV and deleted by DisablePDEV.
// The printer and hdev handles come from the engine and are not closed here; the surface and
// palette are created here and released by DisableSurface and DisablePDEV.
struct Pdev {
    HANDLE printer = nullptr;
    HDEV hdev = nullptr;
    HSURF surface = nullptr;
    HPALETTE palette = nullptr;
    SIZEL page{};
    // Page number shown in the log and in the PAGE lines. StartDoc leaves it alone and ResetPDEV
    // carries it over, unlike docPages.
    int pages = 0;
    std::vector<BYTE> sheet;   // band mode: the page assembled from its bands
    // What the private escapes of the printer-interface library find, as the renderer keeps it.
    DWORD jobId = 0;
    // Pages started since the last StartDoc; job_record copies it into the record.
    LONG docPages = 0;
    LONG cancelled = 0;
    // Set by escape 0x2000a, cleared by 0x2000e and read back by 0x20010, which copies out its
    // four bytes.
    DWORD hasList = 0;
};

void put(Pdev* p, const void* data, size_t n) {
    DWORD done = 0;
    // WritePrinter takes a non-const buffer, hence the cast.
    WritePrinter(p->printer, const_cast<void*>(data), DWORD(n), &done);
}

void put(Pdev* p, const std::string& s) { put(p, s.data(), s.size()); }

// A page of the engine bitmap, as a PPM: the bitmap holds blue, green, red.
void put_ppm(Pdev* p, const BYTE* bgr, LONG cx, LONG cy, LONG stride) {
    // The P6 header gives width, height and the largest sample value; a portrait page starts with
    // "413 584" on its second line. The rows must follow at once, with no padding.
    put(p, "P6\n" + std::to_string(cx) + " " + std::to_string(cy) + "\n255\n");
    // PPM rows are packed, while bitmap rows may be padded: 413 pixels take 1239 bytes, or 1240
    // when rounded up to a multiple of four. Copying row by row through this buffer drops the
    // padding.
    std::vector<BYTE> row(size_t(cx) * 3);
    for (LONG y = 0; y < cy; ++y) {
        // The row number is widened to a signed pointer offset before multiplying, so a negative
        // stride also steps correctly from the top row.
        const BYTE* s = bgr + ptrdiff_t(y) * stride;
        // The first and third byte of a pixel change places: 10 20 30 in the bitmap goes out as 30
        // 20 10.
        for (LONG x = 0; x < cx; ++x) { row[3 * x] = s[3 * x + 2]; row[3 * x + 1] = s[3 * x + 1]; row[3 * x + 2] = s[3 * x]; }
        put(p, row.data(), row.size());
    }
}

// Solid brushes carry their colour; others are realized on demand, as a driver must.
std::string brush_text(BRUSHOBJ* pbo) {
    if (!pbo) return "none";
    char b[48];
    // 0xFFFFFFFF in iSolidColor is the DDI's mark for a brush that is not one solid colour; such a
    // brush has to be realized before it can be described.
    if (pbo->iSolidColor != 0xFFFFFFFF) { std::snprintf(b, sizeof b, "%06X", pbo->iSolidColor); return b; }
    // For a brush not yet realized the engine calls RealizeBrush from inside this call. Its log
    // line therefore stands before the line of the drawing call that wanted the brush, since
    // callers build their text before rec writes it. A null answer means the realization failed.
    const BYTE* rb = static_cast<const BYTE*>(BRUSHOBJ_pvGetRbrush(pbo));
    std::snprintf(b, sizeof b, "pattern(%s)", rb ? reinterpret_cast<const char*>(rb) : "unrealized");
    return b;
}

// One group per enumerated record: a closed rectangle that comes as a single record of four points
// reads "ML4Z", and a Bezier record carries C in place of L.
std::string path_text(PATHOBJ* ppo) {
    std::string s;
    PATHDATA pd;
    // Enumeration is restarted so that the text covers the whole path wherever an earlier
    // enumeration stopped.
    PATHOBJ_vEnumStart(ppo);
    BOOL more;
    do {
        // The return value says whether more records follow, not whether this one is valid, so the
        // record is used before the loop condition is tested. An empty record ends the loop.
        more = PATHOBJ_bEnum(ppo, &pd);
        if (!pd.count) break;
        s += (pd.flags & PD_BEGINSUBPATH) ? "M" : "";
        s += (pd.flags & PD_BEZIERS) ? "C" : "L";
        s += std::to_string(pd.count);
        s += (pd.flags & PD_CLOSEFIGURE) ? "Z" : "";
    } while (more);
    return s;
}

// ---- entries ---------------------------------------------------------------------------------

DHPDEV EnablePDEV(DEVMODEW* pdm, LPWSTR, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps, ULONG* pdevcaps, ULONG cjDevInfo,
                  DEVINFO* pdi, HDEV hdev, LPWSTR pwszDeviceName, HANDLE hDriver) {
    // The device settings may be absent; their fields are then logged as 0 and the page stays
    // portrait.
    rec("DrvEnablePDEV device=%s orientation=%d paper=%d copies=%d", utf8(pwszDeviceName).c_str(),
        pdm ? pdm->dmOrientation : 0, pdm ? pdm->dmPaperSize : 0, pdm ? pdm->dmCopies : 0);
    // Ownership passes to the engine as the returned DHPDEV; DisablePDEV is where the object is
    // deleted.
    auto* p = new Pdev;
    p->printer = hDriver;
    p->hdev = hdev;
    // A4 at a coarse resolution keeps the pictures small.
    p->page = SIZEL{LONG(210 * kDpi * 10 / 254), LONG(297 * kDpi * 10 / 254)};
    // Integer division gives 210 * 50 * 10 / 254 = 413 by 297 * 50 * 10 / 254 = 584 pixels.
    // Landscape swaps these to 584 by 413, and this must happen before the size is copied into
    // GDIINFO and used for the surface.
    if (pdm && pdm->dmOrientation == DMORIENT_LANDSCAPE) std::swap(p->page.cx, p->page.cy);
    // The palette is reported as the device's default below, so it has to live as long as the
    // PDEV.
    p->palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
    GDIINFO gi{};
    gi.ulVersion = GDI_DRIVER_VERSION;
    gi.ulTechnology = DT_RASPRINTER;
    gi.ulHorzRes = ULONG(p->page.cx);
    gi.ulVertRes = ULONG(p->page.cy);
    gi.ulLogPixelsX = gi.ulLogPixelsY = kDpi;
    gi.cBitsPixel = 24;
    gi.cPlanes = 1;
    gi.szlPhysSize = p->page;
    // The engine's buffer size limits the copy, so a caller with a shorter structure receives only
    // the leading fields and nothing is written behind its buffer. The same holds for DEVINFO
    // below.
    std::memcpy(pdevcaps, &gi, std::min<size_t>(cjCaps, sizeof gi));
    DEVINFO di{};
    di.flGraphicsCaps = GCAPS_BEZIERS | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL;
    di.iDitherFormat = BMF_24BPP;
    di.hpalDefault = p->palette;
    std::memcpy(pdi, &di, std::min<size_t>(cjDevInfo, sizeof di));
    // No pattern surfaces are supplied for the standard hatches; the slots are cleared so that the
    // engine does not read leftover values as handles.
    for (ULONG i = 0; i < cPat; ++i) phsurfPatterns[i] = nullptr;
    return reinterpret_cast<DHPDEV>(p);
}

VOID CompletePDEV(DHPDEV dhpdev, HDEV hdev) {
    // Logs 1 when the engine completes the PDEV with the same handle it gave to EnablePDEV. The
    // stored handle matters because EnableSurface associates the surface with it.
    rec("DrvCompletePDEV same-hdev=%d", reinterpret_cast<Pdev*>(dhpdev)->hdev == hdev);
}

HSURF EnableSurface(DHPDEV dhpdev) {
    Pdev* p = reinterpret_cast<Pdev*>(dhpdev);
    const std::string m = mode();
    rec("DrvEnableSurface %s", m.c_str());
    if (m == "device") {
        // A device surface has no pixels the engine can reach, so its SURFOBJ has a null pvBits.
        // erase and SendPage use exactly that to tell this mode from the two bitmap modes.
        p->surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(p), p->page, BMF_24BPP);
        // The hook flags decide which drawing calls on this surface come to the driver; being
        // listed in kFns is not enough. The bitmap below is associated with 0, so the engine draws
        // on it by itself.
        EngAssociateSurface(p->surface, p->hdev, HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_PAINT | HOOK_STROKEPATH |
                                                     HOOK_FILLPATH | HOOK_STROKEANDFILLPATH | HOOK_LINETO | HOOK_COPYBITS |
                                                     HOOK_STRETCHBLTROP | HOOK_GRADIENTFILL);
        return p->surface;
    }
    SIZEL sz = p->page;
    // Rounded up so that two bands cover an odd height: landscape's 413 rows give bands of 207,
    // while 206 would leave one row for a third band.
    if (m == "band") sz.cy = (sz.cy + 1) / 2;
    // Passing no buffer lets the engine allocate the pixels. Top-down order puts the first row at
    // pvScan0 with a positive lDelta.
    p->surface = reinterpret_cast<HSURF>(EngCreateBitmap(sz, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
    EngAssociateSurface(p->surface, p->hdev, 0);
    // The mark makes the engine print through StartBanding and NextBand, so in this mode the
    // finished page is sent by NextBand.
    if (m == "band") EngMarkBandingSurface(p->surface);
    return p->surface;
}

VOID DisableSurface(DHPDEV dhpdev) {
    rec("DrvDisableSurface");
    Pdev* p = reinterpret_cast<Pdev*>(dhpdev);
    // Only the surface goes away; the Pdev stays valid, and the handle is cleared so that it does
    // not refer to a deleted surface.
    EngDeleteSurface(p->surface);
    p->surface = nullptr;
}

VOID DisablePDEV(DHPDEV dhpdev) {
    rec("DrvDisablePDEV");
    Pdev* p = reinterpret_cast<Pdev*>(dhpdev);
    // The palette handle is stored in the Pdev, so it is released before the object that holds it.
    // After this call the DHPDEV must not be used again.
    EngDeletePalette(p->palette);
    delete p;
}

VOID DisableDriver() { rec("DrvDisableDriver"); }

// The job goes on in the new PDEV: its page count moves over.
BOOL ResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
    Pdev* o = reinterpret_cast<Pdev*>(dhpdevOld);
    Pdev* n = reinterpret_cast<Pdev*>(dhpdevNew);
    rec("DrvResetPDEV pages=%d", o->pages);
    // Numbering goes on without a gap: if the old PDEV stopped at 2, the next StartPage logs 3.
    // Both objects are still alive here, and the old one is freed by its own DisablePDEV.
    n->pages = o->pages;
    return TRUE;
}

// Works for surfaces tied to a PDEV by EngAssociateSurface, whose dhpdev is the value EnablePDEV
// returned.
Pdev* pdev_of(SURFOBJ* pso) { return reinterpret_cast<Pdev*>(pso->dhpdev); }

BOOL StartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
    // Job numbers differ from run to run, so only the presence of one is logged and logs stay
    // comparable. The number itself is kept for job_record.
    rec("DrvStartDoc name=%s job=%s", utf8(pwszDocName).c_str(), dwJobId ? "set" : "0");
    Pdev* p = pdev_of(pso);
    p->jobId = dwJobId;
    p->docPages = 0;
    put(p, "JOB " + utf8(pwszDocName) + "\n");
    return TRUE;
}

void erase(SURFOBJ* pso) {
    // Device surfaces have no pixels to clear, so callers need not check the mode.
    if (!pso->pvBits) return;
    RECTL all{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
    EngEraseSurface(pso, &all, 0xFFFFFF);
}

BOOL StartPage(SURFOBJ* pso) {
    Pdev* p = pdev_of(pso);
    // Counted up before logging, so the first page is number 1 and SendPage reports the same
    // number for it.
    rec("DrvStartPage %d", ++p->pages);
    ++p->docPages;
    // The same bitmap serves all pages of the job; without clearing, the marks of the previous
    // page would show through.
    erase(pso);
    return TRUE;
}

BOOL SendPage(SURFOBJ* pso) {
    Pdev* p = pdev_of(pso);
    rec("DrvSendPage %d", p->pages);
    // Pixels present means the page goes out as a picture; a device surface has none, so only a
    // line with the page number is written.
    if (pso->pvBits) put_ppm(p, static_cast<const BYTE*>(pso->pvScan0), pso->sizlBitmap.cx, pso->sizlBitmap.cy, pso->lDelta);
    else put(p, "PAGE " + std::to_string(p->pages) + "\n");
    return TRUE;
}

BOOL StartBanding(SURFOBJ* pso, POINTL* pptl) {
    Pdev* p = pdev_of(pso);
    rec("DrvStartBanding");
    // The sheet holds the whole page in tightly packed rows, 413 * 3 * 584 = 723576 bytes for
    // portrait. assign also overwrites an earlier page's content with white.
    p->sheet.assign(size_t(p->page.cx) * 3 * size_t(p->page.cy), 0xFF);
    erase(pso);
    *pptl = POINTL{0, 0};
    return TRUE;
}

// On entry the point is the origin of the band just drawn; on return it is the origin of the next
// one, or -1,-1 to tell the engine that the page is complete. With 413 rows and bands of 207, the
// first call moves from 0 to 207, and the second finds 207 + 207 >= 413 and sends the page.
BOOL NextBand(SURFOBJ* pso, POINTL* pptl) {
    Pdev* p = pdev_of(pso);
    rec("DrvNextBand from y=%d", pptl->y);
    const LONG band = pso->sizlBitmap.cy;
    // The second condition cuts off band rows below the page: the second landscape band starts at
    // 207 and supplies 206 of its 207 rows. Without it the copy would run past the end of the
    // sheet.
    for (LONG y = 0; y < band && pptl->y + y < p->page.cy; ++y)
        std::memcpy(p->sheet.data() + size_t(pptl->y + y) * size_t(p->page.cx) * 3,
                    static_cast<const BYTE*>(pso->pvScan0) + ptrdiff_t(y) * pso->lDelta, size_t(p->page.cx) * 3);
    if (pptl->y + band >= p->page.cy) {
        // Sheet rows have no padding, so the stride here is the page width times three and not the
        // band bitmap's lDelta.
        put_ppm(p, p->sheet.data(), p->page.cx, p->page.cy, p->page.cx * 3);
        *pptl = POINTL{-1, -1};
    } else {
        *pptl = POINTL{0, pptl->y + band};
        // The next band is drawn into the same bitmap, so it is cleared only after its rows were
        // copied to the sheet.
        erase(pso);
    }
    return TRUE;
}

BOOL EndDoc(SURFOBJ* pso, FLONG fl) {
    rec("DrvEndDoc flags=%u", fl);
    // The closing line is written whatever the flags say, so an aborted document also ends with
    // END; the log line shows the difference.
    put(pdev_of(pso), "END\n");
    return TRUE;
}

// The private escapes' block sizes, as the renderer takes them: input, output.
struct PrivateSize {
    // Both sizes are minimums: private_escape accepts larger blocks and answers 0 for smaller
    // ones. A size of 0 also means that the pointer may be null.
    ULONG code, in, out;
};
// A code that is not in this table is answered 0, so a new case in private_escape needs a row here
// as well.
constexpr PrivateSize kPrivate[] = {
    {0x10001, 0, 67824}, {0x10004, 0, 1},      {0x20001, 4, 0},      {0x20002, 4, 0},     {0x20004, 4, 0},
    {0x20009, 4, 0},     {0x2000a, 126, 0},    {0x2000d, 5, 0},      {0x2000e, 0, 0},     {0x2000f, 2248, 0},
    {0x20010, 0, 4},     {0x20011, 4, 0},      {0x20012, 4, 0},      {0x20013, 4, 0},     {0x20014, 4, 0},
    {0x20015, 903, 0},   {0x20016, 4, 0},      {0x30002, 0, 0},      {0x30003, 0, 0},     {0x30004, 8, 0},
    {0x30005, 8, 0},     {0x30006, 0, 0},      {0x30007, 27, 0},     {0x30011, 9, 0},     {0x30012, 0, 0},
    {0x30013, 0, 0},     {0x30014, 0, 0},      {0x30015, 19672, 0},  {0x30018, 451, 0},   {0x30019, 4, 0},
    {0x40001, 8, 0},     {0x40002, 0, 0},      {0x40003, 0, 4},      {0x40004, 19672, 0}, {0x40005, 4472, 0},
    {0x40010, 19672, 0}, {0x40011, 0, 0},      {0x40012, 0, 4},      {0x40013, 0, 0},     {0x40015, 520, 0},
    {0x40020, 15828, 0}, {0x40030, 0, 0},      {0x40031, 0, 4},      {0x60001, 2, 544},   {0x60002, 0, 0},
    {0x60003, 0, 0},     {0x60004, 0, 0},
};

// REC_DRV_ESCAPE_FAIL lists codes ("0x20015,0x30007") the stand-in answers 0.
bool escape_refused(ULONG code) {
    const char* list = std::getenv("REC_DRV_ESCAPE_FAIL");
    if (!list) return false;
    char own[16];
    // The code is printed in lower case without leading zeros, so the list must spell it that way:
    // "0x2000a" matches, "0x2000A" does not. The longest text, 0x and eight digits, fits the
    // buffer.
    std::snprintf(own, sizeof own, "0x%x", code);
    const std::string l = std::string(",") + list + ",";
    return l.find(std::string(",") + own + ",") != std::string::npos;
}

// The job record: the bytes of the file REC_DRV_RECORD names (the rest zero), with the job's own counters
// at their places; REC_DRV_RECORD=none answers no record.
bool job_record(const Pdev* p, BYTE* out) {
    const char* path = std::getenv("REC_DRV_RECORD");
    if (path && std::string(path) == "none") return false;
    // The caller must supply 67824 bytes, which private_escape has checked against the table.
    // Clearing first means that an unset variable, a file that cannot be opened or a short file
    // still gives a defined record.
    std::memset(out, 0, 67824);
    if (path && *path) {
        if (FILE* f = std::fopen(path, "rb")) {
            const size_t n = std::fread(out, 1, 67824, f);
            (void)n;
            std::fclose(f);
        }
    }
    const LONG job = LONG(p->jobId);
    // The live values go in after the file was read, so they replace whatever it holds at these
    // three offsets.
    std::memcpy(out + 41272, &job, 4);
    std::memcpy(out + 42856, &p->docPages, 4);
    std::memcpy(out + 56416, &p->cancelled, 4);
    return true;
}

// REC_DRV_SEGMENTS lists the recorded pages as "page:covered,page:covered"; the index picks one.
bool page_segment(SHORT index, BYTE* out) {
    const char* list = std::getenv("REC_DRV_SEGMENTS");
    // Cleared before any check, so the caller sees zeros also when the answer is FALSE.
    std::memset(out, 0, 544);
    if (!list || index < 0) return false;
    const char* at = list;
    // Each round moves behind the next comma. In "1:0.5,3:0.25" index 1 lands on "3:0.25" and
    // gives page 3 with 0.25 covered; index 2 finds no further comma, which leaves a null pointer
    // and ends the search.
    for (SHORT i = 0; i < index && at; ++i) {
        at = std::strchr(at, ',');
        if (at) ++at;
    }
    if (!at || !*at) return false;
    // atol stops at the colon, so the entry need not be cut out of the list first.
    const LONG page = LONG(std::atol(at));
    const char* colon = std::strchr(at, ':');
    const float covered = colon ? float(std::atof(colon + 1)) : 0.0f;
    std::memcpy(out + 4, &page, 4);
    std::memcpy(out + 540, &covered, 4);
    return true;
}

ULONG private_escape(Pdev* p, ULONG code, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
    const PrivateSize* size = nullptr;
    for (const PrivateSize& s : kPrivate)
        if (s.code == code) size = &s;
    // These checks let the cases below read and write their blocks without testing them again.
    // Code 0x60001, for instance, needs at least 2 bytes in and 544 out, both with a pointer.
    if (!size || cjIn < size->in || (size->in && !pvIn) || cjOut < size->out || (size->out && !pvOut) ||
        escape_refused(code))
        return 0;
    switch (code) {
    case 0x10001: return job_record(p, static_cast<BYTE*>(pvOut)) ? 1 : 0;
    case 0x60001: {
        SHORT index;
        // Copied bytewise because the caller's block need not be aligned for the type; the other
        // cases do the same.
        std::memcpy(&index, pvIn, 2);
        return page_segment(index, static_cast<BYTE*>(pvOut)) ? 1 : 0;
    }
    case 0x40001: {
        // The stand-in records no page: the form file handed to it ends at once, whole, as the renderer's does at
        // the end of the job.
        HANDLE form;
        std::memcpy(&form, pvIn, sizeof form);
        // CloseHandle is used only when the commit fails with ERROR_INVALID_HANDLE; after a
        // successful commit the handle is not closed a second time.
        if (!PlatCommitReplaceFile(form) && GetLastError() == ERROR_INVALID_HANDLE) CloseHandle(form);
        return 1;
    }
    case 0x2000a: p->hasList = 1; return 1;
    case 0x2000e: p->hasList = 0; return 1;
    case 0x20010: std::memcpy(pvOut, &p->hasList, 4); return 1;
    // These four codes set one shared flag, and the three codes of the next line read it back, so
    // a value set through one of them is visible through any of the readers.
    case 0x40002: case 0x40011: case 0x40013: case 0x40030: p->cancelled = 1; return 1;
    case 0x40003: case 0x40012: case 0x40031: std::memcpy(pvOut, &p->cancelled, 4); return 1;
    // The remaining codes of the table passed the size check and are accepted without any effect.
    default: return 1;
    }
}

ULONG Escape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
    if (iEsc < 0x10000) {
        rec("DrvEscape %u in=%u", iEsc, cjIn);
        // Of the codes below 0x10000 only the support query is answered with 1, whichever code it
        // asks about.
        return iEsc == QUERYESCSUPPORT ? 1 : 0;
    }
    // The state is found through the surface, so a private escape without one is answered 0 and
    // still logged.
    const ULONG r = pso ? private_escape(pdev_of(pso), iEsc, cjIn, pvIn, cjOut, pvOut) : 0;
    // The job identifier and date are texts; the log shows them.
    if ((iEsc == 0x30007 || iEsc == 0x30011) && r)
        rec("DrvEscape 0x%x in=%u out=%u -> %u text=%.*s", iEsc, cjIn, cjOut, r, int(strnlen(static_cast<const char*>(pvIn), cjIn)),
            static_cast<const char*>(pvIn));
    else
        rec("DrvEscape 0x%x in=%u out=%u -> %u", iEsc, cjIn, cjOut, r);
    return r;
}

BOOL RealizeBrush(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ* psoPattern, SURFOBJ*, XLATEOBJ* pxlo, ULONG iHatch) {
    rec("DrvRealizeBrush hatch=%u pattern=%dx%d", iHatch, psoPattern ? psoPattern->sizlBitmap.cx : 0,
        psoPattern ? psoPattern->sizlBitmap.cy : 0);
    // The memory belongs to the engine, which keeps it with the brush. The text written here, such
    // as "8x8 FF0000", is what brush_text later gets back from BRUSHOBJ_pvGetRbrush, so it must
    // stay a terminated string.
    char* rb = static_cast<char*>(BRUSHOBJ_pvAllocRbrush(pbo, 32));
    if (!rb) return FALSE;
    std::snprintf(rb, 32, "%dx%d %06X", psoPattern ? psoPattern->sizlBitmap.cx : 0, psoPattern ? psoPattern->sizlBitmap.cy : 0,
                  XLATEOBJ_iXlate(pxlo, iHatch < HS_DDI_MAX ? 1 : 0));   // a hatch's foreground is its entry 1
    return TRUE;
}

// A mask, when one comes, is noted with the count of its set bits over the target rectangle.
BOOL BitBlt(SURFOBJ*, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg, POINTL*, POINTL* pptlMask,
            BRUSHOBJ* pbo, POINTL*, ROP4 rop4) {
    std::string mask;
    // The mask's point corresponds to the top left corner of the target rectangle, so both loops
    // run over the target's size and add that offset. The clip region plays no part in the count.
    if (psoMask && pptlMask) {
        int set = 0;
        for (LONG y = 0; y < prclTrg->bottom - prclTrg->top; ++y) {
            const BYTE* row = static_cast<const BYTE*>(psoMask->pvScan0) + ptrdiff_t(pptlMask->y + y) * psoMask->lDelta;
            for (LONG x = 0; x < prclTrg->right - prclTrg->left; ++x) {
                const LONG mx = pptlMask->x + x;
                // One bit a pixel, highest bit leftmost: mask column 10 is in byte 1 and is
                // shifted down by 7 - 2 = 5.
                set += (row[mx >> 3] >> (7 - (mx & 7))) & 1;
            }
        }
        mask = " mask=" + std::to_string(set) + "set";
    }
    rec("DrvBitBlt rop4=%04X rect=%d,%d,%d,%d src=%s brush=%s clip=%s%s%s", rop4, prclTrg->left, prclTrg->top, prclTrg->right,
        prclTrg->bottom, psoSrc ? "bitmap" : "none", brush_text(pbo).c_str(), clip_kind(pco), mask.c_str(),
        source_text(psoSrc, pxlo).c_str());
    // The refusal comes after logging, so a call answered FALSE still has its line in the log,
    // followed by whatever the engine calls instead.
    return !refuse("BitBlt");
}

BOOL CopyBits(SURFOBJ*, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ*, RECTL*, POINTL*) {
    rec("DrvCopyBits clip=%s", clip_kind(pco));
    // REC_DRV_REFUSE is not consulted here; the entries that do so are those returning through
    // refuse.
    return TRUE;
}

BOOL StretchBlt(SURFOBJ*, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT*, POINTL*, RECTL* prclDest,
                RECTL*, POINTL*, ULONG iMode) {
    // "src" is the size of the whole source surface, not of the part being stretched. The source
    // is used without a null check, so this entry relies on the engine passing one.
    rec("DrvStretchBlt mode=%u src=%dx%d dest=%d,%d,%d,%d clip=%s%s", iMode, psoSrc->sizlBitmap.cx, psoSrc->sizlBitmap.cy,
        prclDest->left, prclDest->top, prclDest->right, prclDest->bottom, clip_kind(pco), source_text(psoSrc, pxlo).c_str());
    return TRUE;
}

// Exported only with REC_DRV_STRETCHROP set: without it the engine stretches mixing transfers itself.
BOOL StretchBltROP(SURFOBJ*, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT*, POINTL*,
                   RECTL* prclDest, RECTL* prclSrc, POINTL*, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4) {
    // Unlike StretchBlt this logs the source rectangle too, as "from", since the same target may
    // be filled from different parts of one surface.
    rec("DrvStretchBltROP rop4=%04X mode=%u src=%dx%d from=%d,%d,%d,%d dest=%d,%d,%d,%d mask=%s brush=%s clip=%s%s", unsigned(rop4),
        iMode, psoSrc->sizlBitmap.cx, psoSrc->sizlBitmap.cy, prclSrc->left, prclSrc->top, prclSrc->right, prclSrc->bottom,
        prclDest->left, prclDest->top, prclDest->right, prclDest->bottom, psoMask ? "bitmap" : "none", brush_text(pbo).c_str(),
        clip_kind(pco), source_text(psoSrc, pxlo).c_str());
    return !refuse("StretchBltROP");
}

BOOL StrokePath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* pbo, POINTL*, LINEATTRS* pla, MIX mix) {
    // path_text, brush_text and clip_kind run before the line is written, so a pen that needs
    // realizing logs its RealizeBrush line first.
    rec("DrvStrokePath path=%s pen=%s %s clip=%s mix=%04X", path_text(ppo).c_str(), brush_text(pbo).c_str(),
        (pla->fl & LA_GEOMETRIC) ? "geometric" : "cosmetic", clip_kind(pco), mix);
    return !refuse("StrokePath");
}

BOOL FillPath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX mix, FLONG flOptions) {
    // FP_WINDINGMODE selects the winding rule; without that flag the fill is logged as alternate.
    rec("DrvFillPath path=%s brush=%s mode=%s clip=%s mix=%04X", path_text(ppo).c_str(), brush_text(pbo).c_str(),
        flOptions & FP_WINDINGMODE ? "winding" : "alternate", clip_kind(pco), mix);
    return !refuse("FillPath");
}

BOOL StrokeAndFillPath(SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* pboStroke, LINEATTRS* pla,
                       BRUSHOBJ* pboFill, POINTL*, MIX, FLONG flOptions) {
    // Pen and brush are described separately, so one call can cause two realizations before its
    // own line.
    rec("DrvStrokeAndFillPath path=%s pen=%s %s brush=%s mode=%s clip=%s", path_text(ppo).c_str(),
        brush_text(pboStroke).c_str(), (pla->fl & LA_GEOMETRIC) ? "geometric" : "cosmetic", brush_text(pboFill).c_str(),
        flOptions & FP_WINDINGMODE ? "winding" : "alternate", clip_kind(pco));
    return !refuse("StrokeAndFillPath");
}

BOOL LineTo(SURFOBJ*, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL*, MIX) {
    rec("DrvLineTo %d,%d-%d,%d pen=%s clip=%s", x1, y1, x2, y2, brush_text(pbo).c_str(), clip_kind(pco));
    return TRUE;
}

BOOL Paint(SURFOBJ*, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX) {
    rec("DrvPaint brush=%s clip=%s", brush_text(pbo).c_str(), clip_kind(pco));
    return TRUE;
}

// The vertices' places and the extent, when they are given.
BOOL GradientFill(SURFOBJ*, CLIPOBJ* pco, XLATEOBJ*, TRIVERTEX* pVertex, ULONG nVertex, PVOID, ULONG nMesh, RECTL* prclExtents,
                  POINTL*, ULONG ulMode) {
    std::string at;
    // A null vertex array ends the loop at once. Only the vertices' places are written, so their
    // colours cannot be checked from the log.
    for (ULONG i = 0; pVertex && i < nVertex; ++i) at += " " + std::to_string(pVertex[i].x) + "," + std::to_string(pVertex[i].y);
    // The clip kind is part of this block, so a call without an extent logs neither.
    if (prclExtents)
        at += " ext=" + std::to_string(prclExtents->left) + "," + std::to_string(prclExtents->top) + "," +
              std::to_string(prclExtents->right) + "," + std::to_string(prclExtents->bottom) + " clip=" + clip_kind(pco);
    rec("DrvGradientFill vertices=%u mesh=%u mode=%u%s", nVertex, nMesh, ulMode, at.c_str());
    return TRUE;
}

// The glyphs' origins (enumerated when the string carries none), the font's family and kind, and a
// digest of the font file image the engine hands out.
BOOL TextOut(SURFOBJ*, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque, BRUSHOBJ* pboFore,
             BRUSHOBJ* pboOpaque, POINTL*, MIX) {
    const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
    // The family name is stored as a byte offset from the start of the metrics, hence the
    // arithmetic on a byte pointer.
    std::string family = ifi ? utf8(reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFamilyName)) : "?";
    std::string pos;
    const bool given = pstro->pgp != nullptr;
    if (given) {
        for (ULONG i = 0; i < pstro->cGlyphs; ++i)
            pos += (i ? " " : "") + std::to_string(pstro->pgp[i].ptl.x) + "," + std::to_string(pstro->pgp[i].ptl.y);
    } else {
        // Without a position array the glyphs come in batches. n runs on across batches, so only
        // the very first position lacks the leading blank, and the text has the same form as in
        // the other branch.
        STROBJ_vEnumStart(pstro);
        BOOL more;
        ULONG n = 0;
        do {
            ULONG c = 0;
            GLYPHPOS* gp = nullptr;
            more = STROBJ_bEnum(pstro, &c, &gp);
            for (ULONG i = 0; i < c; ++i, ++n) pos += (n ? " " : "") + std::to_string(gp[i].ptl.x) + "," + std::to_string(gp[i].ptl.y);
        } while (more);
    }
    ULONG cj = 0;
    // Returns null when the font has no TrueType file to hand out; the log then says "none".
    const BYTE* file = static_cast<const BYTE*>(FONTOBJ_pvTrueTypeFontFile(pfo, &cj));
    unsigned long long h = 1469598103934665603ull;   // FNV-1a
    for (ULONG i = 0; file && i < cj; ++i) h = (h ^ file[i]) * 1099511628211ull;
    char fileText[64];
    // Size and digest stand for the whole image, so two lines can be compared to see whether the
    // engine handed out the same font file.
    if (file) std::snprintf(fileText, sizeof fileText, "%u:%016llx", cj, h);
    else std::snprintf(fileText, sizeof fileText, "none");
    std::string opaque;
    if (prclOpaque)
        opaque = " opaque=" + std::to_string(prclOpaque->left) + "," + std::to_string(prclOpaque->top) + "," +
                 std::to_string(prclOpaque->right) + "," + std::to_string(prclOpaque->bottom) + " " + brush_text(pboOpaque);
    // Underlines: rectangles up to an empty one.
    for (const RECTL* r = prclExtra; r && r->left < r->right; ++r)
        opaque += " extra=" + std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) + "," +
                  std::to_string(r->bottom);
    rec("DrvTextOut text=%s glyphs=%u pgp=%s font=%s type=%X codepage=%u pos=%s file=%s brush=%s clip=%s%s", utf8(pstro->pwszOrg).c_str(),
        pstro->cGlyphs, given ? "given" : "enumerated", family.c_str(), pfo->flFontType, STROBJ_dwGetCodePage(pstro), pos.c_str(),
        fileText, brush_text(pboFore).c_str(), clip_kind(pco), opaque.c_str());
    return TRUE;
}

VOID DestroyFont(FONTOBJ* pfo) { rec("DrvDestroyFont type=%X", pfo->flFontType); }

// The casts to PVOID switch off type checking, so a function's signature has to be kept equal to
// the DDI prototype of its index by hand. New entries belong above StretchBltROP, because
// DrvEnableDriver hides that one by shortening the count.
DRVFN kFns[] = {
    {INDEX_DrvEnablePDEV, reinterpret_cast<PVOID>(&EnablePDEV)},
    {INDEX_DrvCompletePDEV, reinterpret_cast<PVOID>(&CompletePDEV)},
    {INDEX_DrvDisablePDEV, reinterpret_cast<PVOID>(&DisablePDEV)},
    {INDEX_DrvEnableSurface, reinterpret_cast<PVOID>(&EnableSurface)},
    {INDEX_DrvDisableSurface, reinterpret_cast<PVOID>(&DisableSurface)},
    {INDEX_DrvDisableDriver, reinterpret_cast<PVOID>(&DisableDriver)},
    {INDEX_DrvResetPDEV, reinterpret_cast<PVOID>(&ResetPDEV)},
    {INDEX_DrvStartDoc, reinterpret_cast<PVOID>(&StartDoc)},
    {INDEX_DrvStartPage, reinterpret_cast<PVOID>(&StartPage)},
    {INDEX_DrvSendPage, reinterpret_cast<PVOID>(&SendPage)},
    {INDEX_DrvStartBanding, reinterpret_cast<PVOID>(&StartBanding)},
    {INDEX_DrvNextBand, reinterpret_cast<PVOID>(&NextBand)},
    {INDEX_DrvEndDoc, reinterpret_cast<PVOID>(&EndDoc)},
    {INDEX_DrvEscape, reinterpret_cast<PVOID>(&Escape)},
    {INDEX_DrvRealizeBrush, reinterpret_cast<PVOID>(&RealizeBrush)},
    {INDEX_DrvBitBlt, reinterpret_cast<PVOID>(&BitBlt)},
    {INDEX_DrvCopyBits, reinterpret_cast<PVOID>(&CopyBits)},
    {INDEX_DrvStretchBlt, reinterpret_cast<PVOID>(&StretchBlt)},
    {INDEX_DrvStrokePath, reinterpret_cast<PVOID>(&StrokePath)},
    {INDEX_DrvFillPath, reinterpret_cast<PVOID>(&FillPath)},
    {INDEX_DrvStrokeAndFillPath, reinterpret_cast<PVOID>(&StrokeAndFillPath)},
    {INDEX_DrvLineTo, reinterpret_cast<PVOID>(&LineTo)},
    {INDEX_DrvPaint, reinterpret_cast<PVOID>(&Paint)},
    {INDEX_DrvGradientFill, reinterpret_cast<PVOID>(&GradientFill)},
    {INDEX_DrvTextOut, reinterpret_cast<PVOID>(&TextOut)},
    {INDEX_DrvDestroyFont, reinterpret_cast<PVOID>(&DestroyFont)},
    {INDEX_DrvStretchBltROP, reinterpret_cast<PVOID>(&StretchBltROP)},   // last: see StretchBltROP
};

}  // namespace

PLAT_EXPORT BOOL DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
    rec("DrvEnableDriver engine=%X", iEngineVersion);
    // The size is checked before the first write, so a smaller structure is left untouched.
    if (cj < sizeof(DRVENABLEDATA)) return FALSE;
    pded->iDriverVersion = DDI_DRIVER_VERSION_NT5_01;
    // The table has 27 entries; without REC_DRV_STRETCHROP 26 are reported and the engine does not
    // see the last one.
    pded->c = sizeof kFns / sizeof kFns[0] - (std::getenv("REC_DRV_STRETCHROP") ? 0 : 1);
    // The engine gets a pointer and no copy from this function, which is why the table has static
    // storage.
    pded->pdrvfn = kFns;
    return TRUE;
}
