// Em height, text angle and per-character spacing of a text call.
#include "drender/fonts/text_layout.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "drender/fonts/device_fonts.h"
#include "plat/win.h"

namespace {

// The tables hold what the printer's own firmware tables hold: the angle in radians taken with pi as
// 3.14159, so a few entries sit one below the exactly truncated value (sin 90 degrees is 999).
struct TrigTables {
    // 3,601 entries, so that 3,600 has its own and a full turn needs no wrapping.
    std::array<SHORT, 3601> sin{}, cos{};
    TrigTables() {
        for (UINT t = 0; t <= 3600; ++t) {
            const double a = t * 3.14159 / 1800.0;
            // The cast cuts towards zero: entry 300 comes to 499.9996 and is stored as 499.
            sin[t] = SHORT(1000.0 * std::sin(a));
            cos[t] = SHORT(1000.0 * std::cos(a));
        }
    }
};
// The tables are filled on the first call and only read afterwards.
const TrigTables& Trig() {
    static const TrigTables t;
    return t;
}

// A null transform counts as a failure, and out may be used only when the answer is true.
bool Apply(XFORMOBJ* pxo, ULONG mode, LONG x, LONG y, POINTL* out) {
    POINTL in{x, y};
    return pxo && XFORMOBJ_bApplyXform(pxo, mode, 1, &in, out);
}

}  // namespace

SHORT CosTenths(UINT tenths) { return Trig().cos[tenths > 3600 ? tenths % 3600 : tenths]; }
SHORT SinTenths(UINT tenths) { return Trig().sin[tenths > 3600 ? tenths % 3600 : tenths]; }

// Sends a vertical vector one em long through the transform and measures it. XF_LTOFX answers in
// sixteenths of a pixel, hence the division. 0 means that the transform failed.
LONG XlFontEmHeight(FONTOBJ*, XFORMOBJ* pxo, LONG unitsPerEm) {
    POINTL p{};
    if (!Apply(pxo, XF_LTOFX, 0, -unitsPerEm, &p)) return 0;
    return IntVectorLength(p.x, p.y) / 16;
}

// Angle in whole degrees, taken from where the transform sends the em's vertical vector, in
// integer arithmetic throughout. A result of (100, -100) gives t = -10000, an arc tangent of
// -7854, then -45 and finally 315. A failed transform answers 0, like upright text.
SHORT XlTextAngle(FONTOBJ*, XFORMOBJ* pxo, LONG unitsPerEm) {
    POINTL p{};
    if (!Apply(pxo, XF_LTOFX, 0, -unitsPerEm, &p)) return 0;
    const LONGLONG x = p.x, y = p.y;
    if (y == 0) return 270;
    LONGLONG t = x * 10000 / y;
    int f = 0;
    // A ratio above 1 is replaced by its reciprocal, which keeps the fraction within the range
    // where eight terms suffice; f remembers this. For (200, 100), t goes from 20000 to 5000, the
    // arc tangent gives 26, 90 - 26 is 64, and the quadrant step makes it 244.
    if (t > 10000) t = 100000000LL / t, f = 1;
    else if (t < -10000) t = 100000000LL / t, f = -1;
    // The arc tangent by its continued fraction, eight terms deep, in ten-thousandths.
    LONGLONG g = 0;
    for (LONGLONG n = 8; n >= 1; --n) g = n * n * t * t / (g + 20000 * n + 10000);
    const LONGLONG a = t * 10000 / (g + 10000);
    // 174 ten-thousandths of a radian are about one degree, and 15707 is a quarter turn in the
    // same unit.
    LONGLONG v = (f < 0 ? -15707 - a : a) / 174;
    if (f == 1) v = 90 - v;
    if (f == -1) {
        v += (x > 0 && y < 0) ? 360 : 180;
    } else if (x > 0 && y > 0) {
        v += 180;
    } else if (x > 0 && y < 0) {
        v += 360;
    } else if (x < 0 && y > 0) {
        v += 180;
    }
    return SHORT(v);
}

SHORT* XlBuildTextSpacing(XlPDEV* pdev, FONTOBJ* pfo, STROBJ* pstro, LONG angle, BOOL deviceFont) {
    const ULONG n = pstro->cGlyphs;
    // GPTR zeroes the block, which gives the last character its 0 advances, as the loop below
    // stops before it. An empty string still gets a block, so null means only that memory ran out.
    auto* out = static_cast<SHORT*>(GlobalAlloc(GPTR, sizeof(SHORT) * 2 * (n ? n : 1)));
    if (!out) return nullptr;
    GLYPHPOS* pgp = pstro->pgp;
    GLYPHPOS* copy = nullptr;
    if (!pgp && n) {
        copy = static_cast<GLYPHPOS*>(GlobalAlloc(GPTR, sizeof(GLYPHPOS) * n));
        if (!copy) {
            GlobalFree(out);
            return nullptr;
        }
        STROBJ_vEnumStart(pstro);
        ULONG done = 0;
        BOOL more = TRUE;
        while (more && done < n) {
            ULONG c = 0;
            GLYPHPOS* batch = nullptr;
            more = STROBJ_bEnum(pstro, &c, &batch);
            for (ULONG i = 0; i < c && done < n && batch; ++i) copy[done++] = batch[i];
            // An empty batch ends the loop even if more is promised, or it might not end at all.
            if (c == 0) break;
        }
        pgp = copy;
    }
    // With these three flags together the advance is the glyph's own width, so it is read from the
    // glyph data; otherwise it is the distance between neighbouring positions.
    const FLONG byWidth = SO_CHAR_INC_EQUAL_BM_BASE | SO_MAXEXT_EQUAL_BM_SIDE | SO_ZERO_BEARINGS;
    UINT theta = UINT(angle < 0 ? 0 : angle) * 10;
    if (theta > 3600) theta %= 3600;
    for (ULONG i = 0; i + 1 < n; ++i) {
        LONG dx, dy;
        if ((pstro->flAccel & byWidth) == byWidth) {
            LONG w = 0;
            GLYPHDATA gd{};
            if (deviceFont) {
                if (XlQueryDeviceFontData(pdev, pfo, 1, pgp[i].hg, &gd, nullptr) != LONG(FD_ERROR)) w = gd.fxD / 16;
            } else {
                GLYPHDATA* pgd = nullptr;
                HGLYPH hg = pgp[i].hg;
                if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&pgd)) == 1 && pgd)
                    w = pgd->fxD / 16;
            }
            // The table gives the size and the angle's range gives the sign, with y growing down
            // the page. A width of 50 at 90 degrees gives dx 0 and dy -(50 * 999 / 1000) = -49.
            dx = w * std::abs(LONG(CosTenths(theta))) / 1000;
            if (angle >= 90 && angle <= 270) dx = -dx;
            dy = w * std::abs(LONG(SinTenths(theta))) / 1000;
            if (angle >= 0 && angle <= 180) dy = -dy;
        } else {
            dx = pgp[i + 1].ptl.x - pgp[i].ptl.x;
            dy = pgp[i + 1].ptl.y - pgp[i].ptl.y;
        }
        out[i] = SHORT(dx);
        out[n + i] = SHORT(dy);
    }
    if (copy) GlobalFree(copy);
    return out;
}
