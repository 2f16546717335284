/*
 * Turns typed paper sizes into stored integers and back, and checks them against a paper's limits.
 * Texts are read as scaled whole numbers, so no floating point enters: millimetre sizes run in
 * tenths, inch sizes in hundredths or, on fine models, thousandths. ComputeUserPaperStore ties the
 * parsing, conversion and limit steps together and yields a size in both units. DisplayBounds
 * feeds the range label as well as the warning, so both name the same bounds. Nothing is kept
 * between calls.
 */
#include "dproc/dialogs/paper/user_paper_units.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>


namespace userpaper {
namespace {

// Far outside every size a 16- or 32-bit field holds, and small enough that a scale of 1,000 and
// the conversions below stay inside 64 bits.
constexpr LONGLONG kSaturated = 1LL << 40;

// Dimension 0 picks the width and any other value the length; the 64-bit result lets callers
// multiply by 1,000 without overflow.
LONGLONG bound_of(const UserPaperLimits& lim, int dim, bool max)
{
    const SIZE32& s = max ? lim.max : lim.min;
    return dim == 0 ? s.cx : s.cy;
}

// Cuts the text to cch - 1 characters and terminates it; a null buffer or a count of 0 or less is
// left untouched.
void put_ascii(LPWSTR psz, int cch, const char* s)
{
    if (!psz || cch <= 0) return;
    int i = 0;
    for (; s[i] && i < cch - 1; ++i) psz[i] = WCHAR(s[i]);
    psz[i] = 0;
}

// The sign is split off first because integer division would lose it: -5 tenths gives 0 and 5, and
// must read "-0.5".
void format_ascii(LONGLONG value, int code, char* out, size_t cb)
{
    const char* sign = value < 0 ? "-" : "";
    const long long a = value < 0 ? -value : value;
    switch (code) {
    case UPD_MM_TENTHS: std::snprintf(out, cb, "%s%lld.%lld", sign, a / 10, a % 10); break;
    case UPD_INCH_100: std::snprintf(out, cb, "%s%lld.%02lld", sign, a / 100, a % 100); break;
    case UPD_INCH_1000: std::snprintf(out, cb, "%s%lld.%03lld", sign, a / 1000, a % 1000); break;
    default: std::snprintf(out, cb, "%lld", static_cast<long long>(value)); break;
    }
}

}  // namespace

bool IsFineUnitModel(const UiDeviceModel* m) { return m && m->bPaperFigureMFP; }

int DisplayCode(bool inch, bool fine)
{
    if (inch) return fine ? UPD_INCH_1000 : UPD_INCH_100;
    return fine ? UPD_MM_TENTHS : UPD_MM;
}

// An inch is 254 tenths of a millimetre, so adding 127 rounds to nearest and 253 rounds up. With
// 2100 (210 mm) at scale 100 the quotient is 826.77: nearest and up give 827, down gives 826.
LONGLONG InchNearest(LONGLONG v, bool fine) { return (v * InchScale(fine) + 127) / 254; }
LONGLONG InchUp(LONGLONG v, bool fine) { return (v * InchScale(fine) + 253) / 254; }
LONGLONG InchDown(LONGLONG v, bool fine) { return v * InchScale(fine) / 254; }
// In hundredths the way back is not exact: 2100 becomes 827, and 827 becomes 2101. In thousandths
// 2100 becomes 8268 and returns as 2100.
LONGLONG TenthsFromInch(LONGLONG u, bool fine) { return fine ? (u * 254 + 500) / 1000 : (u * 254 + 50) / 100; }
LONGLONG WholeMmFromTenths(LONGLONG v) { return (v + 5) / 10; }
LONGLONG TenthsFromMicrons(LONGLONG w) { return (w + 50) / 100; }
LONGLONG WholeMmFromMicrons(LONGLONG w) { return (w + 500) / 1000; }
LONGLONG InchFromMicrons(LONGLONG w, bool fine) { return fine ? (w * 10 + 127) / 254 : (w + 127) / 254; }
// A hundredth of an inch is exactly 254 microns and needs no rounding; a thousandth is 25.4, so 5
// of them give 127.
LONGLONG MicronsFromInch(LONGLONG u, bool fine) { return fine ? (u * 254 + 5) / 10 : u * 254; }
LONGLONG MicronsFromTenths(LONGLONG v) { return v * 100; }
LONGLONG MicronsFromWholeMm(LONGLONG m) { return m * 1000; }

// With a minimum of 1484 the range text shows 148, yet 148 typed is 1480 and would fail; it
// becomes 1484 instead. Only the two shown bounds are pulled in: 147 stays 1470.
LONGLONG SnapWholeMm(LONGLONG m, LONG min, LONG max)
{
    const LONGLONG v = m * 10;
    if (m == WholeMmFromTenths(min) && v < min) return min;
    if (m == WholeMmFromTenths(max) && v > max) return max;
    return v;
}

// With two places "8.5" gives 850 and "8.279" gives 827, as further decimals are dropped, not
// rounded. A null text gives 0.
LONGLONG ParseScaled(LPCWSTR psz, int places)
{
    if (!psz) return 0;
    while (*psz == u' ') ++psz;
    LONGLONG sign = 1;
    if (*psz == u'-') { sign = -1; ++psz; }
    else if (*psz == u'+') ++psz;
    LONGLONG whole = 0;
    // Digits past the saturation point are still consumed, so that the decimal point after them is
    // found.
    for (; *psz >= u'0' && *psz <= u'9'; ++psz)
        if (whole < kSaturated) whole = whole * 10 + (*psz - u'0');
    if (whole > kSaturated) whole = kSaturated;
    LONGLONG scale = 1, fraction = 0;
    bool digits = *psz == u'.';
    if (digits) ++psz;
    // Runs once per wanted place even after the digits end, so the scale is complete and ".5" with
    // two places gives 50.
    for (int i = 0; i < places; ++i) {
        scale *= 10;
        fraction *= 10;
        // The first character that is not a digit ends the fraction; missing places are zeros.
        if (digits && *psz >= u'0' && *psz <= u'9') fraction += *psz++ - u'0';
        else digits = false;
    }
    return sign * (whole * scale + fraction);
}

// The unit of the result follows the code: inch units for the inch codes, tenths of a millimetre
// otherwise. Whole millimetres ignore decimals, then snap to the exact bounds.
LONGLONG ParseTyped(LPCWSTR psz, int code, const UserPaperLimits& lim, int dim)
{
    switch (code) {
    case UPD_MM_TENTHS: return ParseScaled(psz, 2) / 10;
    case UPD_INCH_100: return ParseScaled(psz, 2);
    case UPD_INCH_1000: return ParseScaled(psz, 3);
    default:
        return SnapWholeMm(ParseScaled(psz, 0), LONG(bound_of(lim, dim, false)), LONG(bound_of(lim, dim, true)));
    }
}

LONGLONG SpinValueOfText(LPCWSTR psz, int code)
{
    switch (code) {
    case UPD_MM: return WholeMmFromTenths(ParseScaled(psz, 2) / 10);
    case UPD_MM_TENTHS: return ParseScaled(psz, 2) / 10;
    case UPD_INCH_100: return ParseScaled(psz, 2);
    default: return ParseScaled(psz, 3);
    }
}

void FormatDisplay(LONGLONG value, int code, LPWSTR psz, int cch)
{
    char s[48];
    format_ascii(value, code, s, sizeof s);
    put_ascii(psz, cch, s);
}

void GetPBUserPaperLimits(const UiDeviceModel* m, SIZE32* pMin, SIZE32* pMax)
{
    const SIZE32 lo = m ? SIZE32{m->nPBUserPaperWidthMin, m->nPBUserPaperLengthMin} : SIZE32{0, 0};
    const SIZE32 hi = m ? SIZE32{m->nPBUserPaperWidthMax, m->nPBUserPaperLengthMax} : SIZE32{0, 0};
    if (pMin) *pMin = lo;
    if (pMax) *pMax = hi;
}

// Inch bounds are rounded inward, so a shown bound is itself acceptable. Whole millimetres may
// land outside the exact limit, which SnapWholeMm makes up for.
void DisplayBounds(const UserPaperLimits& lim, int dim, int code, LONGLONG* pMin, LONGLONG* pMax)
{
    const LONGLONG lo = bound_of(lim, dim, false), hi = bound_of(lim, dim, true);
    switch (code) {
    case UPD_INCH_100:
    case UPD_INCH_1000:
        *pMin = InchUp(lo, code == UPD_INCH_1000);
        *pMax = InchDown(hi, code == UPD_INCH_1000);
        break;
    case UPD_MM:
        *pMin = WholeMmFromTenths(lo);
        *pMax = WholeMmFromTenths(hi);
        break;
    default:
        *pMin = lo;
        *pMax = hi;
        break;
    }
}

void FormatRangeLabel(const UserPaperLimits& lim, int dim, int code, LPWSTR psz, int cch)
{
    LONGLONG lo = 0, hi = 0;
    DisplayBounds(lim, dim, code, &lo, &hi);
    char a[48], b[48], s[120];
    format_ascii(lo, code, a, sizeof a);
    format_ascii(hi, code, b, sizeof b);
    const bool inch = code == UPD_INCH_100 || code == UPD_INCH_1000;
    std::snprintf(s, sizeof s, "%s [%s...%s]", inch ? "inch" : "mm", a, b);
    put_ascii(psz, cch, s);
}

// For limits of 1484 and 4318 in whole millimetres the texts are "148(148.4)" and "432(431.8)"; a
// bound whose rounded value lies inside stays plain.
void FormatRangeErrorBounds(const UserPaperLimits& lim, int dim, int code, LPWSTR pszMin, LPWSTR pszMax, int cch)
{
    LONGLONG lo = 0, hi = 0;
    DisplayBounds(lim, dim, code, &lo, &hi);
    char a[64], b[64];
    format_ascii(lo, code, a, sizeof a);
    format_ascii(hi, code, b, sizeof b);
    if (code == UPD_MM) {
        const LONGLONG exactLo = bound_of(lim, dim, false), exactHi = bound_of(lim, dim, true);
        // The whole millimetre shown stands for the exact bound; the warning names both.
        if (lo * 10 < exactLo || hi * 10 > exactHi) {
            char ea[32], eb[32];
            format_ascii(exactLo, UPD_MM_TENTHS, ea, sizeof ea);
            format_ascii(exactHi, UPD_MM_TENTHS, eb, sizeof eb);
            if (lo * 10 < exactLo) std::snprintf(a, sizeof a, "%lld(%s)", static_cast<long long>(lo), ea);
            if (hi * 10 > exactHi) std::snprintf(b, sizeof b, "%lld(%s)", static_cast<long long>(hi), eb);
        }
    }
    put_ascii(pszMin, cch, a);
    put_ascii(pszMax, cch, b);
}

// On 0 the outputs are left untouched, so the caller's old size survives.
int ComputeUserPaperStore(const UserPaperStoreInput& in, LONGLONG* pV, LONGLONG* pU)
{
    if (!in.text || !in.text[0]) return 0;
    const bool f = in.fine;
    // Both dimensions get the same limits, so the parser can be asked for dimension 0 whichever
    // one is being edited.
    const UserPaperLimits lim{{in.lo, in.lo}, {in.hi, in.hi}};
    const LONGLONG lo = in.lo, hi = in.hi;
    const LONGLONG loIn = InchUp(lo, f), hiIn = InchDown(hi, f);
    LONGLONG v = 0, u = 0;
    if (in.unitClick) {
        const LONGLONG x = ParseTyped(in.text, DisplayCode(in.inch, f), lim, 0);
        const LONGLONG xLo = in.inch ? loIn : lo, xHi = in.inch ? hiIn : hi;
        if (lo > 0 && x < xLo) { v = lo; u = loIn; }
        else if (hi > 0 && x > xHi) { v = hi; u = hiIn; }
        else return 0;
    } else if (!in.inch) {
        v = ParseTyped(in.text, DisplayCode(false, f), lim, 0);
        u = InchNearest(v, f);
        // The nearest inch value can fall just outside: a minimum of 1484 gives 584 by InchNearest
        // but 585 by InchUp, so it is raised to 585.
        if (lo > 0 && u < loIn) u = loIn;
        if (hi > 0 && u > hiIn) u = hiIn;
        if (v < lo || v > hi) {
            if (!in.clamp) return 0;
            v = v < lo ? lo : hi;
            u = InchNearest(v, f);
        }
    } else {
        // The saved pair avoids the drift of 2100 to 827 to 2101. Thousandths are finer than a
        // tenth of a millimetre, so the text itself brings the same size back.
        if (in.useSaved && !f) {
            v = in.savedV;
            u = in.savedU;
        } else {
            u = ParseScaled(in.text, f ? 3 : 2);
            v = TenthsFromInch(u, f);
        }
        if (u < loIn || u > hiIn) {
            if (!in.clamp) return 0;
            u = u < loIn ? loIn : hiIn;
            v = TenthsFromInch(u, f);
        }
    }
    if (pV) *pV = v;
    if (pU) *pU = u;
    return 1;
}

}  // namespace userpaper
