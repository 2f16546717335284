// A page description's items drawn with the graphics engine's objects onto a target surface:
// the driver's (through the calls its surface hooks) or a plain engine bitmap.
#pragma once
#include "print_document.h"

#include "plat/ddi.h"
#include "plat/enghost.h"

#include <string>
#include <utility>
#include <vector>

namespace drvhost {

// The part of the page a band covers, in device pixels from the surface's origin; negative
// for a surface whose origin lies before the printable area.
struct Band { LONG x = 0, y = 0; bool first = true; };

// The surface the items go to and its drawing calls; by default the engine's own.
class EngineTarget {
public:
    EngineTarget(SURFOBJ* so_, HPALETTE pal_, ULONG dpiX_, ULONG dpiY_, const char* who_)
        : so(so_), pal(pal_), dpiX(dpiX_), dpiY(dpiY_), who(who_) {}
    virtual ~EngineTarget() = default;

    virtual BOOL bit_blt(SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dst, POINTL* from, BRUSHOBJ* brush, POINTL* org, ROP4 rop);
    virtual BOOL stretch_blt(SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, COLORADJUSTMENT* ca, POINTL* ht, RECTL* dst,
                             RECTL* srcRect, ULONG mode);
    virtual BOOL stretch_blt_rop(SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, COLORADJUSTMENT* ca, POINTL* ht,
                                 RECTL* dst, RECTL* srcRect, POINTL* maskAt, ULONG mode, BRUSHOBJ* brush, DWORD rop4);
    virtual BOOL gradient_fill(CLIPOBJ* clip, XLATEOBJ* xlate, TRIVERTEX* v, ULONG nv, PVOID mesh, ULONG nmesh, RECTL* bounds,
                               POINTL* dither, ULONG mode);
    virtual BOOL fill_path(PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* org, MIX mix, FLONG mode);
    virtual BOOL stroke_path(PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform, BRUSHOBJ* pen, POINTL* org, LINEATTRS* la, MIX mix);
    // Calls that only a driver takes whole; the engine draws them as a fill and a stroke, or a path.
    virtual bool takes_stroke_and_fill() const { return false; }
    virtual BOOL stroke_and_fill_path(PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*, POINTL*, MIX, FLONG) { return FALSE; }
    virtual bool takes_line_to() const { return false; }
    // `extra`: rectangles ending in an empty one (underlines); `opaque`: the box painted in `back` first.
    virtual BOOL text_out(STROBJ* str, FONTOBJ* font, CLIPOBJ* clip, BRUSHOBJ* fore, POINTL* org, MIX mix,
                          RECTL* extra = nullptr, RECTL* opaque = nullptr, BRUSHOBJ* back = nullptr);
    virtual BOOL line_to(CLIPOBJ*, BRUSHOBJ*, LONG, LONG, LONG, LONG, RECTL*, MIX) { return FALSE; }

    SURFOBJ* so;
    HPALETTE pal;           // of the surface: colours become its indices
    ULONG dpiX, dpiY;
    const char* who;        // the command, for messages
    // Calls the target refused ("line 6: BitBlt"), which the page went on without; none kept when null.
    std::vector<std::string>* refused = nullptr;
};

// The document's fonts realised for one device, kept until the device goes: a driver keeps what it
// hangs on a font (pvConsumer) between calls, so the same font object must come back each time.
class FontCache {
public:
    FontCache(HDEV hdev, ULONG dpiX, ULONG dpiY) : hdev_(hdev), dpiX_(dpiX), dpiY_(dpiY) {}
    ~FontCache() { clear(); }
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    FONTOBJ* font_for(const FontSpec& f);
    void clear();

private:
    HDEV hdev_;
    ULONG dpiX_, dpiY_;
    std::vector<std::pair<std::string, FONTOBJ*>> fonts_;
};

// An ellipse in the box of two corners (device pixels) as four quarter arcs, each a cubic Bézier
// with the usual control distance: the start point at the right-hand end, then three points a curve.
struct EllipseCurve { double x[13], y[13]; };
EllipseCurve ellipse_curve(double x1, double y1, double x2, double y2);

// Draws a text item through the target's text call; the reference point is the top-left corner
// of its cell, as TextOut places it by default.
bool draw_text_item(EngineTarget& t, FontCache& fonts, const Item& it, Band band, std::string* err);

// Draws one shape, picture or clip change of a page (escapes are the caller's). A drawing call the
// target refuses is reported on stderr and the page goes on; false with *err only when the item
// cannot be drawn at all (a missing picture, a brush that cannot be made).
bool draw_item(EngineTarget& t, const Item& it, Band band, std::string* err);

}  // namespace drvhost
