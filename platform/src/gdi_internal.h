// Device contexts and GDI objects shared by the DC calls and the font calls.
#pragma once
#include "font_internal.h"

#include <memory>
#include <vector>

namespace gdi {

struct FontObj { LOGFONTW lf{}; };

struct DcState {
    int mapMode = MM_TEXT;
    SIZE wext{1, 1}, vext{1, 1};
    POINT worg{0, 0}, vorg{0, 0};
    std::shared_ptr<FontObj> font;
    HGDIOBJ hfont = nullptr;       // the handle selected, NULL for the default font
};

struct Dc {
    bool screen = true;
    DcState st;
    std::vector<DcState> saved;
    // The selected font realised for the current mapping; made again when either changes.
    std::shared_ptr<fnt::Realized> realized;
    std::shared_ptr<FontObj> realizedFont;
    double realizedSx = 0, realizedSy = 0;
};

Dc* dc_of(HDC h);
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
