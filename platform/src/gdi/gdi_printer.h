// Drawing on a printer DC's page: what the drawing calls hand over and when it is drawn.
#pragma once
#include "gdi_internal.h"

#include "plat/enghost_dc.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gdi {

struct Bitmap;
struct Obj;
struct PrinterDc;

// The font realised on the DC's device at its resolution, kept until the device goes; NULL when
// no face can be had.
FONTOBJ* printer_font(PrinterDc* p, const LOGFONTW& lf);
// A run of text whose first glyph starts at `at` (device pixels): on its baseline, or at the top or
// bottom of its cell by `valign` (TA_BASELINE, TA_TOP, TA_BOTTOM), in
// the DC's text colour, within `clipTo` as well when given; each glyph advanced by `dx` (device
// pixels) when it is not empty; with `opaque` the string's box painted in the background colour
// beneath it, and with the font's underline a bar under a level baseline (the call's extra rectangle).
BOOL printer_text(Dc* d, const LOGFONTW& lf, std::u16string text, POINT at, UINT valign, const RECT* clipTo, std::vector<LONG> dx,
                  bool opaque, bool glyphIndices);

// Draws on the DC's open page: at once on a surface that does not band, else on each band at
// EndPage. FALSE with nothing drawn when no page is open.
BOOL printer_play(Dc* d, std::function<BOOL(const ENGHOST_PAGE&)> draw);
// Figures in device pixels: filled with the DC's brush when closed, and outlined with its pen.
BOOL printer_path(Dc* d, std::vector<std::vector<POINT>> figs, bool closed);
// Figures as the driver receives them, filled with the DC's brush (all of them closed) when `fill`,
// and outlined with its pen when `stroke`.
BOOL printer_figures(Dc* d, std::vector<FixFigure> figs, bool fill, bool stroke);
// A figure in device pixels as the driver receives it.
FixFigure fix_figure(const std::vector<POINT>& pts, bool closed);
// Shaded rectangles or triangles (GradientFill), the vertices in device pixels, `ext` the pixels
// the shapes reach (right and bottom edges included).
BOOL printer_gradient(Dc* d, std::vector<TRIVERTEX> v, std::vector<ULONG> mesh, ULONG mode, RECTL ext);
// Pixels copied from a source bitmap (0x00RRGGBB, rows top-down) for a transfer to the page.
struct SourcePixels {
    LONG cx = 0, cy = 0;
    std::vector<ULONG> px;
    // One a pixel, 0 where the page is left as it is (a transparent colour); empty: none such.
    std::vector<BYTE> shows;
};
// The source's rectangle `from` (in the copy's pixels) transferred onto `dst` (device pixels,
// left > right or top > bottom to mirror) by a raster operation that reads the source.
BOOL printer_copy(Dc* d, RECTL dst, SourcePixels src, RECTL from, DWORD rop3);
// A bitmap handed to the driver in its own format: its rows as it stores them (1 to 32 bits,
// top-down or bottom-up), the colours its indices stand for (0x00RRGGBB; a monochrome device
// bitmap's are the DC's text and background colours), and a mask of one bit a pixel, aligned with
// it, set where the source shows.
struct SourceBitmap {
    std::shared_ptr<const Bitmap> bm;
    std::vector<ULONG> colors;
    std::shared_ptr<const Bitmap> mask;
};
// The source's rectangle `from` transferred onto `dst` (device pixels, left > right or top > bottom
// to mirror) by `rop4`: its low byte where the mask is set (or everywhere without one), its high
// byte elsewhere. Same size it is a block transfer; stretched, a plain copy goes by the DC's stretch
// mode and anything else as a stretched transfer with a raster operation.
BOOL printer_bitmap(Dc* d, RECTL dst, SourceBitmap src, RECTL from, DWORD rop4);
// Whether the DC's page is kept and drawn band by band at EndPage (what it is handed must then
// outlive the call), and whether its driver takes a stretched transfer with a raster operation.
bool printer_journals(const Dc* d);
bool printer_takes_stretch_rop(const Dc* d);
// A rectangle in device pixels painted by a raster operation with `brush`, or the DC's brush.
BOOL printer_blt(Dc* d, RECT r, DWORD rop3, const Obj* brush);

}  // namespace gdi
