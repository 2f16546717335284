// Device contexts and GDI objects shared by the DC calls and the font calls.
#pragma once
#include "fonts/font_internal.h"

#include "plat/ddi.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace gdi {

struct FontObj { LOGFONTW lf{}; };

// A figure as a printer's driver receives it, in 28.4 device units: a start point, then runs of
// lines or of Béziers (three points a curve), each run starting where the last ended.
struct FixRun {
    bool bezier = false;
    std::vector<POINTFIX> pts;
};
struct FixFigure {
    POINTFIX start{0, 0};
    std::vector<FixRun> runs;
    bool closed = false;
};
// A clip that is a path's area by a fill mode, as a printer's driver is handed it.
struct ClipPath {
    std::vector<FixFigure> figs;
    bool winding = false;
};
struct Obj;   // pens, brushes, bitmaps and regions (gdi_objects.h)
struct PrinterDc;   // the driver's device behind a printer DC (gdi_printer.cpp)

struct DcState {
    int mapMode = MM_TEXT;
    // World space before the page's mapping; only GM_ADVANCED lets it differ from the identity.
    int graphicsMode = 1;
    XFORM world{1, 0, 0, 1, 0, 0};
    SIZE wext{1, 1}, vext{1, 1};
    POINT worg{0, 0}, vorg{0, 0};
    std::shared_ptr<FontObj> font;
    HGDIOBJ hfont = nullptr;       // the handle selected, NULL for the default font
    std::shared_ptr<Obj> pen, brush;   // NULL: the stock black pen and white brush
    HGDIOBJ hpen = nullptr, hbrush = nullptr;
    COLORREF text = 0, bk = 0xFFFFFF;
    int bkMode = 2, rop2 = 13, fillMode = 1, stretchMode = 1;
    UINT align = 0;
    int charExtra = 0;  // logical units added after every character
    POINT cur{0, 0};
    bool clipped = false;
    std::vector<RECT> clip;        // device pixels, when clipped
    // Set when the clip is exactly a path's area (SelectClipPath on a printer DC): the driver is
    // handed the path itself; `clip` then holds its pixels for the calls that ask about the clip.
    std::shared_ptr<const ClipPath> clipPath;
    HPALETTE hpal = nullptr;       // NULL: the default palette
};

struct Dc {
    bool screen = true;
    DcState st;
    std::vector<DcState> saved;
    // The selected font realised for the current mapping; made again when either changes.
    std::shared_ptr<fnt::Realized> realized;
    std::shared_ptr<FontObj> realizedFont;
    double realizedSx = 0, realizedSy = 0;
    // What the DC draws into: NULL for the screen, a stock 1x1 monochrome bitmap for a new memory DC.
    std::shared_ptr<Obj> bitmap;
    HGDIOBJ hbitmap = nullptr;
    // The path between BeginPath and its use: figures in device pixels.
    bool pathOpen = false, pathDone = false;
    std::vector<std::vector<POINT>> figures;
    std::vector<bool> figureClosed;
    // On a printer DC, the same figures as the driver is to receive them: finer than pixels, and
    // with their curves kept.
    std::vector<FixFigure> fixFigures;
    // The calls made on the DC, one a line, while recording.
    bool recording = false;
    std::string calls;
    // Set on a printer DC only.
    std::shared_ptr<PrinterDc> printer;
    // The thread a window's DC was given to, the only one that may use and release it; unset (any
    // thread, one at a time) for memory and printer DCs.
    std::thread::id owner;
};

Dc* dc_of(HDC h);
// Bits per pixel of the display as a test set it (PlatSetDisplayBitsPerPixel).
int display_bits();
HDC add_dc(std::unique_ptr<Dc> d);
// A DC that measures as the screen does and draws nothing, and its release.
HDC screen_dc();
int release_screen_dc(HDC hdc);
// A printer DC's part of DeleteDC: its last document event, the job aborted, the driver let go.
BOOL printer_dc_delete(HDC hdc);
int printer_dc_caps(const Dc* d, int index);
std::shared_ptr<FontObj> font_of(HGDIOBJ h);
HGDIOBJ stock_font_handle();
std::shared_ptr<FontObj> stock_font();
// A logical point in device pixels: world transform, then the page's mapping; and back.
void lp_to_dp(const DcState& s, double& x, double& y);
bool dp_to_lp(const DcState& s, double& x, double& y);
// Whether the world transform turns or shears, so that a rectangle no longer stays one.
bool world_turns(const DcState& s);
// Device pixels per logical unit, across and down.
double scale_x(const Dc* dc);
double scale_y(const Dc* dc);
// The selected font, realised; NULL (with the error set) when no face can be had.
std::shared_ptr<fnt::Realized> dc_font(Dc* dc);
// Realises a logical font at `sx`, `sy` device pixels per logical unit.
std::shared_ptr<fnt::Realized> realize(const LOGFONTW& lf, double sx, double sy);

constexpr int kScreenDpi = 96;
constexpr int kScreenCx = 1920, kScreenCy = 1080;

}  // namespace gdi
