// Random drawing calls through the vector entries, for the random-sequence test and the fuzz target: paths of
// lines and curves near and far, rectangle and path clips, cosmetic, wide and dashed pens, solid, hatch and
// picture brushes, and the mixes. `Pick` answers a number below its argument.
#pragma once
#include <functional>
#include <vector>

#include "drender/core/ddi_handlers.h"
#include "drender/core/pdev.h"
#include "plat/win.h"

namespace vector_calls {

// Makes one random drawing call per Step() on the surface it was given. Step() first builds a
// path, a clip, a pen and two brushes, then hands some of them to one of five driver entries and
// ignores the answer. Every choice comes from the `Pick` function, so the caller decides whether a
// seeded generator or other input steers the drawing. The engine objects go into the lists below
// and live until the Caller is destroyed, because a later step may use an earlier complex clip
// again.
class Caller {
public:
    using Pick = std::function<unsigned(unsigned)>;
    Caller(SURFOBJ* so, Pick pick) : so_(so), pick_(std::move(pick)) {}
    // Surfaces go last, after the brushes that were realized from them.
    ~Caller() {
        for (PATHOBJ* p : paths_) EngDeletePath(p);
        for (BRUSHOBJ* b : brushes_) EngHostDeleteBrush(b);
        for (CLIPOBJ* c : clips_) EngDeleteClip(c);
        for (HSURF h : surfaces_) EngDeleteSurface(h);
    }

    // The pen, brushes, path and clip are drawn before the entry is picked, so an entry that
    // ignores some of them still uses up their picks.
    void Step() {
        PATHOBJ* path = Path();
        CLIPOBJ* clip = Clip();
        LINEATTRS la{};
        // Must live as long as `la`, since Pen() may point la.pstyle at it.
        FLOAT_LONG styles[3];
        const bool pen = Pen(&la, styles);
        BRUSHOBJ* penBrush = Solid();
        BRUSHOBJ* fill = Brush();
        // A MIX holds the foreground mix in its low byte and the background mix in the next.
        // R2_BLACK and 17 leave the background byte zero, and 17 is one past the highest R2 code.
        static const MIX kMixes[] = {R2_COPYPEN | (R2_COPYPEN << 8), R2_XORPEN | (R2_XORPEN << 8),
                                     R2_COPYPEN | (R2_NOP << 8), R2_MASKPEN | (R2_MASKPEN << 8), R2_BLACK, 17};
        const MIX mix = kMixes[pick_(6)];
        const FLONG rule = pick_(2) ? FP_ALTERNATEMODE : FP_WINDINGMODE;
        POINTL org{0, 0};
        switch (pick_(5)) {
        case 0: {
            RECTL bounds{0, 0, LONG(pick_(3000)), LONG(pick_(3000))};
            // The language leaves the order of these argument calls open, so one seed may give
            // different end points under another compiler.
            XlDrvLineTo(so_, clip, penBrush, Coord(), Coord(), Coord(), Coord(), pick_(2) ? &bounds : nullptr, mix);
            break;
        }
        // When Pen() answers false the entry gets no line attributes at all; the stroke-and-fill
        // call below still gets `la`, then with width 0.
        case 1: XlDrvStrokePath(so_, path, clip, nullptr, penBrush, &org, pen ? &la : nullptr, mix); break;
        case 2: XlDrvFillPath(so_, path, clip, fill, &org, mix, rule); break;
        case 3: XlDrvStrokeAndFillPath(so_, path, clip, nullptr, penBrush, &la, fill, &org, mix, rule); break;
        default: XlDrvPaint(so_, clip, fill, &org, mix); break;
        }
    }

private:
    // Nine times in ten a value from 0 to 2999; otherwise one at or beyond the signed 16-bit
    // range, such as 40000 or -70000.
    LONG Coord() {
        static const LONG kFar[] = {-70000, -40000, 32767, 40000, 600000};
        return pick_(10) ? LONG(pick_(3000)) : kFar[pick_(5)];
    }
    // Path points are fixed point with four fraction bits, so pixel 100 with fraction 8 is 1608,
    // or 100.5.
    POINTFIX Point() { return POINTFIX{Coord() * 16 + LONG(pick_(16)), Coord() * 16 + LONG(pick_(16))}; }

    PATHOBJ* Path() {
        PATHOBJ* p = EngCreatePath();
        paths_.push_back(p);
        const unsigned figures = pick_(4);   // 0: an empty path
        for (unsigned f = 0; f < figures; ++f) {
            PATHOBJ_bMoveTo(p, Point());
            std::vector<POINTFIX> pts;
            const bool curves = pick_(3) == 0;
            // Bezier points come in threes, so a curve figure has 3, 6 or 9. A line figure may
            // have none, which leaves a bare move.
            const unsigned n = curves ? 3 * (1 + pick_(3)) : pick_(6);
            // Short steps keep most records in signed bytes; some stretch to 16 bits.
            POINTFIX at = Point();
            for (unsigned i = 0; i < n; ++i) {
                // Moves by -200 to 199 whole pixels.
                at.x += LONG(pick_(400)) * 16 - 200 * 16;
                at.y += LONG(pick_(400)) * 16 - 200 * 16;
                // One point in twenty jumps elsewhere; `at` stays put, so the next point returns
                // to the walk.
                pts.push_back(pick_(20) ? at : Point());
            }
            if (!pts.empty()) {
                if (curves) PATHOBJ_bPolyBezierTo(p, pts.data(), ULONG(pts.size()));
                else PATHOBJ_bPolyLineTo(p, pts.data(), ULONG(pts.size()));
            }
            if (pick_(2)) PATHOBJ_bCloseFigure(p);
        }
        return p;
    }

    // Answers no clip, a trivial one or a single rectangle one time in five each, and a complex
    // path clip the other two.
    CLIPOBJ* Clip() {
        switch (pick_(5)) {
        case 0: return nullptr;
        case 1: {
            CLIPOBJ* c = EngCreateClip();
            clips_.push_back(c);
            const RECTL all{0, 0, 5000, 7000};
            EngHostClipSetTrivial(c, &all);
            return c;
        }
        case 2: {
            CLIPOBJ* c = EngCreateClip();
            clips_.push_back(c);
            const LONG x = LONG(pick_(2000)), y = LONG(pick_(2000));
            // The added 1 keeps the rectangle from being empty.
            const RECTL r{x, y, x + 1 + LONG(pick_(2000)), y + 1 + LONG(pick_(2000))};
            EngHostClipSetRects(c, &r, 1);
            return c;
        }
        default: {
            // Often the same complex clip again, which the cache sends once.
            if (lastComplex_ && pick_(2)) return lastComplex_;
            CLIPOBJ* c = EngCreateClip();
            clips_.push_back(c);
            // This path is deleted below and so stays out of paths_, which would delete it a
            // second time.
            PATHOBJ* p = EngCreatePath();
            PATHOBJ_bMoveTo(p, POINTFIX{LONG(pick_(2000)) * 16, LONG(pick_(2000)) * 16});
            POINTFIX rest[3] = {{LONG(2000 + pick_(2000)) * 16, LONG(pick_(2000)) * 16},
                                {LONG(pick_(4000)) * 16, LONG(2000 + pick_(2000)) * 16},
                                {LONG(pick_(1000)) * 16, LONG(1000 + pick_(2000)) * 16}};
            PATHOBJ_bPolyLineTo(p, rest, 3);
            PATHOBJ_bCloseFigure(p);
            const RECTL limit{0, 0, 2000, 2000};
            EngHostClipSetPath(c, p, pick_(2) ? FP_ALTERNATEMODE : FP_WINDINGMODE, &limit);
            EngDeletePath(p);
            lastComplex_ = c;
            return c;
        }
        }
    }

    // Fills `la` and answers whether a stroke should get it. Cosmetic widths and dashes use the
    // integer member of FLOAT_LONG, geometric ones the float member.
    bool Pen(LINEATTRS* la, FLOAT_LONG styles[3]) {
        la->iJoin = JOIN_ROUND;
        la->iEndCap = ENDCAP_ROUND;
        switch (pick_(5)) {
        case 0: return false;
        case 1: la->elWidth.l = 1; return true;
        case 2: la->fl = LA_GEOMETRIC; la->elWidth.e = float(pick_(300)) / 7.0f; return true;
        case 3:
            la->elWidth.l = 1;
            // Dash lengths may be zero, and the third entry counts only when cstype comes out as
            // 3.
            styles[0].l = LONG(pick_(4)), styles[1].l = LONG(pick_(4)), styles[2].l = 2;
            la->cstype = 2 + pick_(2);
            la->pstyle = styles;
            return true;
        default:
            la->fl = LA_GEOMETRIC;
            la->elWidth.e = 4.5f;
            styles[0].e = 30.0f, styles[1].e = float(pick_(20)), styles[2].e = 0.5f;
            la->cstype = 2 + pick_(2);
            la->pstyle = styles;
            return true;
        }
    }

    COLORREF Colour() {
        static const COLORREF kColours[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 128, 0),
                                            RGB(10, 20, 250)};
        return kColours[pick_(5)];
    }

    BRUSHOBJ* Solid() {
        const COLORREF c = Colour();
        BRUSHOBJ* b = EngHostCreateSolidBrush(so_, c, c);
        brushes_.push_back(b);
        return b;
    }

    // May answer null, both by choice and when the bitmap can't be created.
    BRUSHOBJ* Brush() {
        switch (pick_(5)) {
        case 0: return nullptr;
        case 1: return Solid();
        case 2: {
            ULONG table[2] = {Colour(), Colour()};
            XLATEOBJ xlo{};
            xlo.flXlate = XO_TABLE;
            xlo.cEntries = 2;
            xlo.pulXlate = table;
            BRUSHOBJ* b = Solid();
            // This value marks a brush that has no solid colour, so its realization is what
            // counts.
            b->iSolidColor = 0xFFFFFFFF;
            // Picks 0 to 6: the six standard hatches, and HS_DDI_MAX without a pattern surface. A
            // refused realization still goes on to the drawing call.
            XlDrvRealizeBrush(b, so_, nullptr, nullptr, &xlo, pick_(7));
            return b;
        }
        default: {
            static const ULONG kFormats[] = {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP};
            const ULONG format = kFormats[pick_(6)];
            const LONG w = 1 + LONG(pick_(40)), h = 1 + LONG(pick_(20));
            HSURF hs = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{w, h}, 0, format, pick_(2) ? BMF_TOPDOWN : 0, nullptr));
            if (!hs) return nullptr;
            surfaces_.push_back(hs);
            SURFOBJ* pat = EngLockSurface(hs);
            BYTE* bits = static_cast<BYTE*>(pat->pvBits);
            // Two bytes in three are 0xFF, which leaves runs of equal bytes among the noise.
            for (ULONG i = 0; i < pat->cjBits; ++i) bits[i] = BYTE(pick_(3) ? 0xFF : pick_(256));
            ULONG table[12];
            for (ULONG& t : table) t = Colour();
            XLATEOBJ xlo{};
            xlo.flXlate = pick_(4) ? XO_TABLE : XO_TRIVIAL;
            // The count runs from 1 to 12, so an 8-bit pixel can name an entry beyond the table.
            xlo.cEntries = 1 + pick_(12);
            xlo.pulXlate = table;
            BRUSHOBJ* b = Solid();
            b->iSolidColor = 0xFFFFFFFF;
            XlDrvRealizeBrush(b, so_, pat, nullptr, &xlo, HS_DDI_MAX);
            EngUnlockSurface(pat);
            return b;
        }
        }
    }

    SURFOBJ* so_;
    Pick pick_;
    std::vector<PATHOBJ*> paths_;
    std::vector<BRUSHOBJ*> brushes_;
    std::vector<CLIPOBJ*> clips_;
    std::vector<HSURF> surfaces_;
    // Not an owner: the clip belongs to clips_.
    CLIPOBJ* lastComplex_ = nullptr;
};

}  // namespace vector_calls
