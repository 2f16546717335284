/*
 * Keeps the allowed ranges of the image shift fields and converts shift values between text,
 * millimetre units and inch units. LoadImageShiftRanges lays the description's ranges over the
 * built-in ones. A range can then go through ConvertShiftRange to its inch form, into a label or
 * warning, or into ReadShiftText, which parses a text and returns both units together. Offsets in
 * ShiftFieldRef let one set of getters and setters serve different fields of the block. The edit
 * and spin helpers share a mark that tells text written by an arrow click from typed text.
 */
#include "dproc/dialogs/layout/shift_values.h"

#include <climits>
#include <cstring>

#include "common/wrx_reader.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/options/option_names.h"
#include "dproc/model/units/page_numbers.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/model/units/units.h"

namespace {

// The pair read under name is multiplied by scale, while builtin is already in the field's unit
// and is used as it stands.
struct RangeRow {
    const char* name;
    LONG scale;
    ShiftRange builtin;
};
// In the order of ShiftRangeId. The description states every range in a unit ten times coarser
// than the field it limits; the two precise page intervals are compared with 0.01-mm values, and
// their built-in pair is in 0.01 mm, so they take 100 where the other ranges take 10.
const RangeRow kRanges[ISR_COUNT] = {
    {"ImgShiftMFP_FrontH", 10, {0, 2500}},     {"ImgShiftMFP_FrontV", 10, {0, 2500}},
    {"ImgShiftMFP_BackH", 10, {0, 2500}},      {"ImgShiftMFP_BackV", 10, {0, 2500}},
    {"ImgShiftMFP_FrontI", 10, {0, 2500}},     {"ImgShiftMFP_BackI", 10, {0, 2500}},
    {"ImgShiftMFP_FrontO", 10, {0, 500}},      {"ImgShiftMFP_BackO", 10, {0, 500}},
    {"ImgShiftPOD_FrontH", 10, {-2500, 2500}}, {"ImgShiftPOD_FrontV", 10, {-2500, 2500}},
    {"ImgShiftPOD_BackH", 10, {-2500, 2500}},  {"ImgShiftPOD_BackV", 10, {-2500, 2500}},
    {"ImgShiftPOD_FrontI", 100, {-25000, 25000}}, {"ImgShiftPOD_BackI", 100, {-25000, 25000}},
    {"ImgShiftPrn_FrontH", 10, {-1000, 1000}}, {"ImgShiftPrn_FrontV", 10, {-1000, 1000}},
    {"ImgShiftPrn_BackH", 10, {-1000, 1000}},  {"ImgShiftPrn_BackV", 10, {-1000, 1000}},
};
constexpr ShiftRange kTabRange{100, 150};

// Ranges past 32 bits stop at the end instead of wrapping.
LONG scaled(LONG v, LONG scale)
{
    // The product is formed in 64 bits: 30000000 times 100 is 3000000000, which then stops at
    // 2147483647.
    const LONGLONG x = LONGLONG(v) * scale;
    return x > INT_MAX ? INT_MAX : x < INT_MIN ? INT_MIN : LONG(x);
}

// Negating as unsigned also works for the lowest LONG, giving 2147483648, where -v would overflow.
DWORD magnitude(LONG v) { return v < 0 ? DWORD(0) - DWORD(v) : DWORD(v); }

// "-12.3" with the given number of decimals of a value in 1/10^decimals units; decimals shown are
// the first `shown` of them.
void append_fixed(LPWSTR pszOut, LONG v, DWORD divisor, DWORD cut)
{
    const DWORD m = magnitude(v);
    WCHAR sz[40];
    // Surplus decimals are cut, not rounded. For -1239 with divisor 100 and cut 10, the remainder
    // 39 becomes 3 and the text is "-12.3".
    const DWORD frac = (m % divisor) / cut;
    int digits = 0;
    for (DWORD d = divisor / cut; d > 1; d /= 10)
        ++digits;
    // The first wsprintfW builds the format for the second: three digits give "%s%u.%03u". The
    // zero padding makes 5 of 1000 read 0.005 and not 0.5.
    WCHAR fmt[16];
    wsprintfW(fmt, u"%%s%%u.%%0%du", digits);
    // The sign is printed on its own because the whole part may be 0: -5 with divisor 10 becomes
    // "-0.5".
    wsprintfW(sz, fmt, v < 0 ? u"-" : u"", m / divisor, frac);
    lstrcatW(pszOut, sz);
}

// unit word, then "[min...max]"; empty for 0..0.
void range_text(LPWSTR pszOut, LPCWSTR pszUnit, LONG nMin, LONG nMax, DWORD divisor, DWORD cut)
{
    // Everything below appends, and no length is passed, so the caller's buffer must have room for
    // the whole text, such as "mm[-250.0...250.0]".
    pszOut[0] = 0;
    if (nMin == 0 && nMax == 0)
        return;
    lstrcpyW(pszOut, pszUnit);
    lstrcatW(pszOut, u"[");
    append_fixed(pszOut, nMin, divisor, cut);
    lstrcatW(pszOut, u"...");
    append_fixed(pszOut, nMax, divisor, cut);
    lstrcatW(pszOut, u"]");
}

LONG clamp(LONG v, LONG lo, LONG hi) { return v < lo ? lo : v > hi ? hi : v; }

// A damaged range or text can give values near the ends of 32 bits: they stop there.
LONG times10(LONG v)
{
    const LONGLONG x = LONGLONG(v) * 10;
    return x > INT_MAX ? INT_MAX : x < INT_MIN ? INT_MIN : LONG(x);
}

LONG mil_of(LONG mm10)
{
    // Starting from 0 gives a defined result even if the conversion stores nothing.
    LONG r = 0;
    Mm10ToMil(mm10, &r);
    return r;
}
LONG mm10_of(LONG mil)
{
    LONG r = 0;
    MilToMm10(mil, &r);
    return r;
}

LONG get_le(const OEMDEV* pBlk, DWORD off, BYTE cb)
{
    // memcpy is used because a byte offset need not be aligned for a LONG or SHORT. A size other
    // than 4 reads two bytes, and the sign is carried into the LONG.
    const auto* p = reinterpret_cast<const BYTE*>(pBlk) + off;
    if (cb == 4) {
        LONG v;
        std::memcpy(&v, p, 4);
        return v;
    }
    SHORT s;
    std::memcpy(&s, p, 2);
    return s;
}

void set_le(OEMDEV* pBlk, DWORD off, BYTE cb, LONG v)
{
    auto* p = reinterpret_cast<BYTE*>(pBlk) + off;
    if (cb == 4) {
        std::memcpy(p, &v, 4);
        return;
    }
    // A value too big for two bytes stops at the limit: 40000 is stored as 32767 instead of
    // wrapping to -25536.
    const SHORT s = SHORT(clamp(v, SHRT_MIN, SHRT_MAX));
    std::memcpy(p, &s, 2);
}

}  // namespace

// These pairs are all 0 to 0 until ResetImageShiftRanges or LoadImageShiftRanges has run; the tab
// range below starts with its built-in pair.
ShiftRange g_ImgShiftRanges[ISR_COUNT];
ShiftRange g_TabImageShiftRange = kTabRange;

void ResetImageShiftRanges()
{
    for (int i = 0; i < ISR_COUNT; ++i)
        g_ImgShiftRanges[i] = kRanges[i].builtin;
    g_TabImageShiftRange = kTabRange;
}

void LoadImageShiftRanges(WrxFile* pFile)
{
    // Resetting first means that a null file or an unread name leaves the built-in range, not one
    // from an earlier load.
    ResetImageShiftRanges();
    if (!pFile)
        return;
    for (int i = 0; i < ISR_COUNT; ++i) {
        LONG lo = 0, hi = 0;
        // A 250 read for "ImgShiftMFP_FrontH" becomes 2500, that is 250.0 mm; for
        // "ImgShiftPOD_FrontI" it becomes 25000, that is 250.00 mm.
        if (ReadWrxRangePair(pFile, kRanges[i].name, &lo, &hi))
            g_ImgShiftRanges[i] = {scaled(lo, kRanges[i].scale), scaled(hi, kRanges[i].scale)};
    }
    // The tab pair is stored as read, without a scale.
    LONG lo = 0, hi = 0;
    // The tab width lives in a 16-bit field and a 16-bit up-down: a pair that does not fit, or that is
    // upside down, keeps the built-in range.
    if (ReadWrxRangePair(pFile, "TABImageShift", &lo, &hi) && lo <= hi && lo >= SHRT_MIN && hi <= SHRT_MAX)
        g_TabImageShiftRange = {lo, hi};
}

const char* ImageShiftRangeName(int nRange)
{
    return nRange >= 0 && nRange < ISR_COUNT ? kRanges[nRange].name : "";
}

void ConvertShiftRange(int nUnit, LONG* pMinOut, LONG* pMaxOut, LONG nMin, LONG nMax)
{
    if (nUnit != SHIFT_UNIT_INCH) {
        *pMinOut = nMin;
        *pMaxOut = nMax;
        return;
    }
    // Equal magnitudes are converted once so that both ends stay mirror images: -2500 to 2500
    // gives -9842 to 9842. The inward rounding below would turn the minimum into -9841. The factor
    // 1000/254 serves 0.1 mm to 0.001 inch as well as 0.01 mm to 0.0001 inch.
    if (magnitude(nMin) == magnitude(nMax)) {
        const LONG m = LONG(LONGLONG(magnitude(nMax)) * 1000 / 254);
        *pMinOut = nMin < 0 ? -m : m;
        *pMaxOut = m;
        return;
    }
    // The minimum moves inward so that its millimetre value stays inside the range.
    *pMinOut = LONG((LONGLONG(nMin) * 1000 + 253) / 254);
    *pMaxOut = LONG(LONGLONG(nMax) * 1000 / 254);
}

void FormatShiftRangeText(int nUnit, LONG nMin, LONG nMax, LPWSTR pszOut)
{
    // 0 to 9842 gives "inch[0.000...9.842]"; in millimetres 0 to 2500 gives "mm[0.0...250.0]".
    if (nUnit == SHIFT_UNIT_INCH)
        range_text(pszOut, u"inch", nMin, nMax, 1000, 1);
    else
        range_text(pszOut, u"mm", nMin, nMax, 10, 1);
}

void FormatPreciseRangeText(const OEMDEV* pBlk, int nUnit, LONG nMin, LONG nMax, LPWSTR pszOut)
{
    // With precision off, or no block, the last decimal is dropped from the label: 25000 shows as
    // 250.0 instead of 250.00. The range itself keeps its scale.
    const BOOL bOn = pBlk && pBlk->ImgShiftFronSide.bImgShiftPOD_Precision;
    if (nUnit == SHIFT_UNIT_INCH)
        range_text(pszOut, u"inch", nMin, nMax, 10000, bOn ? 1 : 10);
    else
        range_text(pszOut, u"mm", nMin, nMax, 100, bOn ? 1 : 10);
}

void FormatMmRangeText(LONG nMin, LONG nMax, LPWSTR pszOut, BOOL bTwoDecimals)
{
    range_text(pszOut, u"mm", nMin, nMax, 100, bTwoDecimals ? 1 : 10);
}

BOOL CheckShiftNumberString(LPCWSTR psz)
{
    // Judges just the placing of minus and point. A null or empty text passes, while "-", "-.5",
    // ".5", "1-2" and "1.2.3" are refused.
    if (!psz)
        return TRUE;
    WCHAR t[64];
    lstrcpynW(t, psz, 64);
    int minus = 0, points = 0, minusAt = -1, pointAt = -1;
    const int n = lstrlenW(t);
    for (int i = 0; i < n; ++i) {
        if (t[i] == u'-') {
            ++minus;
            minusAt = i;
        } else if (t[i] == u'.') {
            ++points;
            pointAt = i;
        }
    }
    if (minus > 1)
        return FALSE;
    if (minus == 1 && (minusAt != 0 || t[1] == 0 || t[1] == u'.'))
        return FALSE;
    if (points > 1)
        return FALSE;
    if (points == 1) {
        if (pointAt == 0)
            return FALSE;
        // Looks for a point with nothing after it. In "-12." the digits start at 1 and number 2,
        // so the point at 3 is both next and last and the text is refused; "-12.5" passes.
        const int start = minus ? 1 : 0;
        int digits = 0;
        while (start + digits < n && t[start + digits] >= u'0' && t[start + digits] <= u'9')
            ++digits;
        if (digits >= 1 && digits <= 7 && start + digits == pointAt && pointAt == n - 1)
            return FALSE;
    }
    return TRUE;
}

BOOL CheckShiftNumberText(HWND hDlg, int nCtrlId)
{
    if (nCtrlId == 0)
        return FALSE;
    // Zeroed so that a failed read is judged as an empty text.
    WCHAR t[64] = {};
    GetDlgItemTextW(hDlg, nCtrlId, t, 64);
    return CheckShiftNumberString(t);
}

namespace {

// MessageStr 2 (each backslash and the character after it a blank and a line feed), a blank line,
// then the entry; the composed format holds at most 289 characters, the text at most 259.
void compose_warning(int nEntry, const PlatFmtArg* args, size_t n, LPWSTR pszOut)
{
    WCHAR fmt[MSG_ENTRY_CCH] = {}, entry[MSG_ENTRY_CCH] = {};
    CopyMsgTableEntry(MSGTBL_MESSAGE, DLG_RANGE_TEXT, fmt, MSG_ENTRY_CCH);
    // The extra step skips the character just replaced, so it cannot start another pair. A lone
    // backslash at the end has no partner and stays.
    for (WCHAR* p = fmt; *p; ++p)
        if (p[0] == u'\\' && p[1]) {
            p[0] = u' ';
            p[1] = u'\n';
            ++p;
        }
    CopyMsgTableEntry(MSGTBL_MESSAGE, nEntry, entry, MSG_ENTRY_CCH);
    const int used = lstrlenW(fmt);
    // Needs room for the two line feeds, one character of the entry and the terminator; otherwise
    // the entry is left out. A longer entry is cut to what fits.
    if (used + 2 < MSG_ENTRY_CCH - 1) {
        lstrcatW(fmt, u"\n\n");
        lstrcpynW(fmt + used + 2, entry, MSG_ENTRY_CCH - used - 2);
    }
    pszOut[0] = 0;
    // The texts come from the description: only conversions that match the numbers are filled.
    if (FAILED(PlatFormatMessageText(pszOut, SHIFT_TEXT_CCH, fmt, args, n)))
        pszOut[SHIFT_TEXT_CCH - 1] = 0;
}

}  // namespace

void ComposeShiftRangeWarning(int nEntry, BOOL bFourDecimals, LONG nMin, LONG nMax, LPWSTR pszOut)
{
    // The entry number's parity selects the unit: even entries take two whole millimetre numbers,
    // odd ones take four numbers, a whole part and a fraction for each end.
    if (nEntry % 2 == 0) {   // millimetres: whole numbers
        ComposeWholeMmWarning(nEntry, nMin, nMax, pszOut);
        return;
    }
    const LONG d = bFourDecimals ? 10000 : 1000;
    // magnitude keeps a second minus out of the fraction: with three decimals, -9842 is passed as
    // -9 and 842.
    const PlatFmtArg args[4] = {PlatFmtInt(nMin / d), PlatFmtInt(LONG(magnitude(nMin % d))), PlatFmtInt(nMax / d),
                                PlatFmtInt(nMax % d)};
    compose_warning(nEntry, args, 4, pszOut);
}

void ComposeWholeMmWarning(int nEntry, LONG nMin, LONG nMax, LPWSTR pszOut)
{
    // The limits come in 0.1 mm, so -2500 and 2500 are passed as -250 and 250; a remainder is
    // dropped.
    const PlatFmtArg args[2] = {PlatFmtInt(nMin / 10), PlatFmtInt(nMax / 10)};
    compose_warning(nEntry, args, 2, pszOut);
}

void ShowRangeWarningText(HWND hDlg, LPCWSTR pszText)
{
    WCHAR caption[MSG_ENTRY_CCH] = {};
    GetMessageStr(DLG_RANGE_CAPTION, caption, MSG_ENTRY_CCH);
    MessageBoxW(hDlg, pszText, caption, MB_OK | MB_ICONWARNING);
}

void ShowShiftRangeWarning(HWND hDlg, const OEMDEV* pBlk, LONG nMin, LONG nMax, int nEntry)
{
    // Four decimals need both the precision flag and the inch unit; a null block means three.
    const BOOL bFour = pBlk && pBlk->ImgShiftFronSide.bImgShiftPOD_Precision && pBlk->byImageShiftUnit == SHIFT_UNIT_INCH;
    // compose_warning takes no length and assumes this size, so a caller's buffer must hold
    // SHIFT_TEXT_CCH characters.
    WCHAR text[SHIFT_TEXT_CCH] = {};
    ComposeShiftRangeWarning(nEntry, bFour, nMin, nMax, text);
    ShowRangeWarningText(hDlg, text);
}

// Returns 1 with both outputs set, or 0 with both untouched, so a caller can keep its old pair on
// 0. The limits in r are in millimetre units even when the text is in inches.
int ReadShiftText(LPCWSTR pszText, const ShiftReadRule& r, LONG* pMm, LONG* pInch)
{
    if (!pszText || !pszText[0])
        return 0;
    WCHAR t[64];
    lstrcpynW(t, pszText, 64);
    const BOOL precise = r.scale == SHIFT_PRECISE;
    LONG inMin = 0, inMax = 0;
    ConvertShiftRange(SHIFT_UNIT_INCH, &inMin, &inMax, r.nMin, r.nMax);
    LONG mm = 0, inch = 0;
    if (r.nUnit == SHIFT_UNIT_INCH) {
        inch = precise ? ParseDecimalX10000(t) : ParseDecimalX1000(t);
        // In the precise scale without high precision the conversion is done one digit coarser and
        // multiplied by ten. A text of 1.5 inch gives 15000, then 1500, then 381, and is stored as
        // 3810 for 38.10 mm.
        mm = !precise ? mm10_of(inch) : r.bHighPrecision ? mm10_of(inch) : times10(mm10_of(inch / 10));
        const BOOL inside = inch >= inMin && inch <= inMax;
        if (r.nSwitch && r.bPreCheck) {
            // A unit switch re-reads only a text outside the range of the unit being left.
            if ((inMin == 0 && inMax == 0) || inside || r.nSwitch != SHIFT_SWITCH_TO_MM)
                return 0;
        }
        // Without bClamp an outside value is refused. With it the inch value goes to the nearer
        // limit, and the millimetres are derived again from that limit.
        if (!inside) {
            if (!r.bClamp)
                return 0;
            inch = clamp(inch, inMin, inMax);
            mm = !precise ? mm10_of(inch) : r.bHighPrecision ? mm10_of(inch) : times10(mm10_of(inch / 10));
        }
    } else {
        if (precise) {
            // Three decimals are parsed so that both steps can cut from one number: 12.34 gives
            // 12340, hence 1234 for the field and 123 for the coarser inch conversion.
            const LONG x1000 = ParseDecimalX1000(t);
            mm = x1000 / 10;
            inch = r.bHighPrecision ? mil_of(mm) : times10(mil_of(x1000 / 100));
        } else {
            mm = ParseDecimalX100(t) / 10;
            inch = mil_of(mm);
        }
        const BOOL inside = mm >= r.nMin && mm <= r.nMax;
        if (r.nSwitch && r.bPreCheck) {
            if ((r.nMin == 0 && r.nMax == 0) || inside || r.nSwitch != SHIFT_SWITCH_TO_INCH)
                return 0;
        }
        BOOL inchClamped = FALSE;
        // The inch value is held to its own limits as well, since it is derived from the text and
        // not from the clamped millimetres. An inch range of 0 to 0 means no limit here.
        if (!(inMin == 0 && inMax == 0)) {
            const LONG c = clamp(inch, inMin, inMax);
            inchClamped = c != inch;
            inch = c;
        }
        if (!inside) {
            if (!r.bClamp)
                return 0;
            // An inch value already moved to its limit is kept. With -2500 to 2500, a text of 300
            // gives 3000 and about 11811, which end as 2500 and 9842.
            mm = clamp(mm, r.nMin, r.nMax);
            if (!inchClamped)
                inch = !precise ? mil_of(mm)
                       : r.bHighPrecision ? ShiftDefaultPreciseInch(mm)
                                          : times10(ShiftDefaultMil(mm / 10));
        }
    }
    *pMm = mm;
    *pInch = inch;
    return 1;
}

LONG GetShiftMm(const OEMDEV* pBlk, const ShiftFieldRef& f) { return get_le(pBlk, f.dwMm, 2); }
// cbInch is 0 for a field stored in millimetres alone; its inch value reads as 0.
LONG GetShiftInch(const OEMDEV* pBlk, const ShiftFieldRef& f) { return f.cbInch ? get_le(pBlk, f.dwInch, f.cbInch) : 0; }
LONG GetShiftValue(const OEMDEV* pBlk, const ShiftFieldRef& f, int nUnit)
{
    return nUnit == SHIFT_UNIT_INCH ? GetShiftInch(pBlk, f) : GetShiftMm(pBlk, f);
}

void SetShiftPair(OEMDEV* pBlk, const ShiftFieldRef& f, LONG nMm, LONG nInch)
{
    // Both units are written together so that they keep describing the same shift; without an inch
    // field nInch is dropped.
    set_le(pBlk, f.dwMm, 2, nMm);
    if (f.cbInch)
        set_le(pBlk, f.dwInch, f.cbInch, nInch);
}

void CopyShiftPair(OEMDEV* pBlk, const ShiftFieldRef& to, const ShiftFieldRef& from)
{
    // Both values are read before anything is written. A source without an inch field puts 0 into
    // a target that has one.
    SetShiftPair(pBlk, to, GetShiftMm(pBlk, from), GetShiftInch(pBlk, from));
}

LONG ShiftSpinPosition(LPCWSTR t, int nUnit, BYTE scale, BOOL bHigh)
{
    // The position counts steps of the last decimal in use, so the precise scale changes with
    // bHigh: 12.34 mm is 1234 with it and 123 without.
    if (scale == SHIFT_PRECISE) {
        if (nUnit == SHIFT_UNIT_INCH)
            return bHigh ? ParseDecimalX10000(t) : ParseDecimalX1000(t);
        return bHigh ? ParseDecimalX1000(t) / 10 : ParseDecimalX1000(t) / 100;
    }
    return nUnit == SHIFT_UNIT_INCH ? ParseDecimalX1000(t) : ParseDecimalX100(t) / 10;
}

void FormatShiftValue(LONG v, int nUnit, BYTE scale, BOOL bHigh, LPWSTR pszOut, int cch)
{
    // bHigh matters for the precise scale alone; other fields have one inch form and one
    // millimetre form.
    if (scale == SHIFT_PRECISE) {
        if (nUnit == SHIFT_UNIT_INCH)
            (bHigh ? FormatFixed4 : FormatFixed4As3)(v, pszOut, cch);
        else
            (bHigh ? FormatFixed2 : FormatFixed2As1)(v, pszOut, cch);
        return;
    }
    (nUnit == SHIFT_UNIT_INCH ? FormatFixed3 : FormatFixed1)(v, pszOut, cch);
}

void ShiftEditFilter(HWND hDlg, PageContext ctx, int nEdit, int nSpin, BOOL bAllowMinus, LONG (*pfnPos)(LPCWSTR, void*),
                     void* pv, BOOL bSpin32)
{
    WCHAR t[64] = {};
    GetDlgItemTextW(hDlg, nEdit, t, 64);
    FilterNumericEdit(hDlg, nEdit, t, bAllowMinus, TRUE);
    // The filter may have rewritten the edit, so the text is read again before a position is taken
    // from it.
    GetDlgItemTextW(hDlg, nEdit, t, 64);
    const LONG pos = pfnPos(t, pv);
    // The mark means that an arrow click wrote this text; the up-down then moves itself and must
    // not be positioned here.
    if (TakeSpinSetText(ctx))
        return;
    // An nSpin of 0 stands for an edit without an up-down. The 16-bit message carries the position
    // in its low word, hence the cut to WORD.
    if (HWND hSpin = nSpin ? GetDlgItem(hDlg, nSpin) : nullptr)
        SendMessageW(hSpin, bSpin32 ? UDM_SETPOS32 : UDM_SETPOS, 0, bSpin32 ? LPARAM(pos) : MAKELPARAM(WORD(pos), 0));
}

LONG ShiftSpinTarget(HWND hSpin, const NMUPDOWN* pNm, BOOL bRange32)
{
    if (bRange32)
        return StepSpin(hSpin, pNm->iPos, pNm->iDelta);
    // UDM_GETRANGE returns the upper limit in the low word and the lower in the high word. An
    // up-down may be set up with the two reversed, so they are put in order before clamping.
    const DWORD r = DWORD(SendMessageW(hSpin, UDM_GETRANGE, 0, 0));
    LONG hi = SHORT(LOWORD(r)), lo = SHORT(HIWORD(r));
    if (lo > hi) {
        const LONG t = lo;
        lo = hi;
        hi = t;
    }
    // The 64-bit sum cannot overflow. In a range of 0 to 2500, position 2499 with a delta of 5
    // gives 2504 and stops at 2500.
    const LONGLONG want = LONGLONG(pNm->iPos) + pNm->iDelta;
    return LONG(want < lo ? lo : want > hi ? hi : want);
}

void SetSpinBuddyText(HWND hSpin, PageContext ctx, LPCWSTR pszText)
{
    // Set before the text, because the buddy's update notice arrives during SetWindowTextW and
    // ShiftEditFilter takes the mark then.
    SetSpinSetText(ctx);
    if (HWND hBuddy = reinterpret_cast<HWND>(SendMessageW(hSpin, UDM_GETBUDDY, 0, 0)))
        SetWindowTextW(hBuddy, pszText);
}

void ApplyShiftSpinDelta(HWND hSpin, PageContext ctx, const NMUPDOWN* pNm, BOOL bRange32,
                         void (*pfnFormat)(LONG, LPWSTR, int))
{
    WCHAR t[64] = {};
    // pfnFormat must write the text in the form that the edit's position parser reads back, within
    // 64 characters.
    pfnFormat(ShiftSpinTarget(hSpin, pNm, bRange32), t, 64);
    SetSpinBuddyText(hSpin, ctx, t);
}

void SetShiftTextLimit(HWND hDlg, int nEdit, LONG nMin, LONG nMax, void (*pfnFormat)(LONG, LPWSTR, int))
{
    WCHAR a[64] = {}, b[64] = {};
    pfnFormat(nMin, a, 64);
    pfnFormat(nMax, b, 64);
    // Either end can be the longer text: "-250.0" needs six characters where "250.0" needs five,
    // so the limit is six.
    const int la = lstrlenW(a), lb = lstrlenW(b);
    SendDlgItemMessageW(hDlg, nEdit, EM_LIMITTEXT, WPARAM(la > lb ? la : lb), 0);
}
