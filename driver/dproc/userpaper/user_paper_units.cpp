/*
 * Converts user paper sizes between metric and inch units in integer arithmetic and carries them
 * to and from the dialog's controls. Limits are held in tenths of a millimetre; a display code
 * picks the unit and the decimal places. DisplayBounds derives the shown bounds from both, and the
 * range label, the spin range and the range warning all take theirs from it, so they agree. Typed
 * text passes through ParseScaled and comes back as a whole number of the smallest displayed unit,
 * except that whole millimetres come back as tenths.
 */
#include "dproc/userpaper/user_paper_units.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "dproc/framework/msg_tables.h"
#include "plat/commctrl.h"

namespace userpaper {
namespace {

// Far outside every size a 16- or 32-bit field holds, and small enough that a scale of 1,000 and
// the conversions below stay inside 64 bits.
constexpr LONGLONG kSaturated = 1LL << 40;

// Dimension 0 is the width, any other value the length; the result is in tenths of a millimetre.
LONGLONG bound_of(const UserPaperLimits& lim, int dim, bool max)
{
    const SIZE32& s = max ? lim.max : lim.min;
    return dim == 0 ? s.cx : s.cy;
}

void put_ascii(LPWSTR psz, int cch, const char* s)
{
    // Text that does not fit is cut at cch - 1 characters and still terminated.
    if (!psz || cch <= 0) return;
    int i = 0;
    for (; s[i] && i < cch - 1; ++i) psz[i] = WCHAR(s[i]);
    psz[i] = 0;
}

void format_ascii(LONGLONG value, int code, char* out, size_t cb)
{
    // The sign is printed apart from the magnitude, since the whole part alone would lose it: -5
    // tenths has a whole part of 0 and must read "-0.5".
    const char* sign = value < 0 ? "-" : "";
    const long long a = value < 0 ? -value : value;
    switch (code) {
    case UPD_MM_TENTHS: std::snprintf(out, cb, "%s%lld.%lld", sign, a / 10, a % 10); break;
    case UPD_INCH_100: std::snprintf(out, cb, "%s%lld.%02lld", sign, a / 100, a % 100); break;
    case UPD_INCH_1000: std::snprintf(out, cb, "%s%lld.%03lld", sign, a / 1000, a % 1000); break;
    default: std::snprintf(out, cb, "%lld", static_cast<long long>(value)); break;
    }
}

DWORD wlen(LPCWSTR p)
{
    DWORD n = 0;
    if (p) while (p[n]) ++n;
    return n;
}

// MessageStr's general range text: a backslash becomes a space and the character after it a line feed.
void expand_backslashes(LPWSTR p)
{
    for (; *p; ++p)
        if (*p == u'\\') {
            *p = u' ';
            // The character after the backslash is overwritten and skipped, so "\n" becomes a
            // space and a line feed. A backslash at the very end becomes just a space, which keeps
            // the terminator in place.
            if (p[1]) *++p = u'\n';
        }
}

}  // namespace

bool IsFineUnitModel(const UiDeviceModel* m) { return m && m->bPaperFigureMFP; }

int DisplayCode(bool inch, bool fine)
{
    if (inch) return fine ? UPD_INCH_1000 : UPD_INCH_100;
    return fine ? UPD_MM_TENTHS : UPD_MM;
}

// Tenths of a millimetre to inch units, 254 tenths being one inch. With a scale of 100, 2100
// tenths are 826.77 units: nearest and up give 827, down gives 826. The added amounts round as
// named for values from 0 up.
LONGLONG InchNearest(LONGLONG v, bool fine) { return (v * InchScale(fine) + 127) / 254; }
LONGLONG InchUp(LONGLONG v, bool fine) { return (v * InchScale(fine) + 253) / 254; }
LONGLONG InchDown(LONGLONG v, bool fine) { return v * InchScale(fine) / 254; }
// The way back is not exact: 2100 tenths become 827 hundredths of an inch, and those become 2101
// tenths.
LONGLONG TenthsFromInch(LONGLONG u, bool fine) { return fine ? (u * 254 + 500) / 1000 : (u * 254 + 50) / 100; }
LONGLONG WholeMmFromTenths(LONGLONG v) { return (v + 5) / 10; }
LONGLONG TenthsFromMicrons(LONGLONG w) { return (w + 50) / 100; }
LONGLONG WholeMmFromMicrons(LONGLONG w) { return (w + 500) / 1000; }
// A hundredth of an inch is exactly 254 microns, a thousandth 25.4, hence the factor of 10 in the
// fine case.
LONGLONG InchFromMicrons(LONGLONG w, bool fine) { return fine ? (w * 10 + 127) / 254 : (w + 127) / 254; }
LONGLONG MicronsFromInch(LONGLONG u, bool fine) { return fine ? (u * 254 + 5) / 10 : u * 254; }
LONGLONG MicronsFromTenths(LONGLONG v) { return v * 100; }
LONGLONG MicronsFromWholeMm(LONGLONG m) { return m * 1000; }

// A limit that is no whole millimetre is shown rounded, and typing the number shown must be
// accepted. With a minimum of 1484 tenths, 148 would give 1480, below the limit, so 1484 is
// returned; with a maximum of 2159, 216 gives 2159 instead of 2160.
LONGLONG SnapWholeMm(LONGLONG m, LONG min, LONG max)
{
    const LONGLONG v = m * 10;
    if (m == WholeMmFromTenths(min) && v < min) return min;
    if (m == WholeMmFromTenths(max) && v > max) return max;
    return v;
}

// Reads a decimal number as an integer scaled by 10 to the power of places: "8.5" with 2 places
// gives 850. Further decimals are dropped, not rounded, and null or text without a leading number
// gives 0.
LONGLONG ParseScaled(LPCWSTR psz, int places)
{
    if (!psz) return 0;
    while (*psz == u' ') ++psz;
    LONGLONG sign = 1;
    if (*psz == u'-') { sign = -1; ++psz; }
    else if (*psz == u'+') ++psz;
    LONGLONG whole = 0;
    // Once the value reaches kSaturated, further digits are consumed but no longer added, so a
    // long entry cannot overflow and the decimal point behind it is still found.
    for (; *psz >= u'0' && *psz <= u'9'; ++psz)
        if (whole < kSaturated) whole = whole * 10 + (*psz - u'0');
    if (whole > kSaturated) whole = kSaturated;
    LONGLONG scale = 1, fraction = 0;
    bool digits = *psz == u'.';
    if (digits) ++psz;
    for (int i = 0; i < places; ++i) {
        scale *= 10;
        fraction *= 10;
        // The first character that is not a digit ends the fraction; missing places are zeros.
        if (digits && *psz >= u'0' && *psz <= u'9') fraction += *psz++ - u'0';
        else digits = false;
    }
    return sign * (whole * scale + fraction);
}

// The result is in tenths of a millimetre for both metric codes, but in hundredths or thousandths
// of an inch for the inch codes. In whole millimetres the decimals are ignored: "210.9" reads as
// 210 and gives 2100, unless a limit shown as 210 takes its place.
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

// Gives the value in the unit the spin control counts in, so whole millimetres stay whole
// millimetres here. Unlike ParseTyped it rounds them: "210.9" gives 211.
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

// A null model yields 0 for both limits, and either output pointer may be null.
void GetPBUserPaperLimits(const UiDeviceModel* m, SIZE32* pMin, SIZE32* pMax)
{
    const SIZE32 lo = m ? SIZE32{m->nPBUserPaperWidthMin, m->nPBUserPaperLengthMin} : SIZE32{0, 0};
    const SIZE32 hi = m ? SIZE32{m->nPBUserPaperWidthMax, m->nPBUserPaperLengthMax} : SIZE32{0, 0};
    if (pMin) *pMin = lo;
    if (pMax) *pMax = hi;
}

void DisplayBounds(const UserPaperLimits& lim, int dim, int code, LONGLONG* pMin, LONGLONG* pMax)
{
    // Inch bounds round inwards, so both ends shown lie within the limits. Whole millimetres round
    // to the nearest and may fall just outside; SnapWholeMm brings those back when they are typed.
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
    // Gives for example "mm [148...216]" for limits of 1484 and 2159 tenths.
    std::snprintf(s, sizeof s, "%s [%s...%s]", inch ? "inch" : "mm", a, b);
    put_ascii(psz, cch, s);
}

void FormatRangeErrorBounds(const UserPaperLimits& lim, int dim, int code, LPWSTR pszMin, LPWSTR pszMax, int cch)
{
    LONGLONG lo = 0, hi = 0;
    DisplayBounds(lim, dim, code, &lo, &hi);
    char a[64], b[64];
    format_ascii(lo, code, a, sizeof a);
    format_ascii(hi, code, b, sizeof b);
    // Only whole millimetres can be shown beyond the exact limit. For limits of 1484 and 2159
    // tenths the texts become "148(148.4)" and "216(215.9)"; a bound that lies within its limit
    // keeps the plain number.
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

bool ComposeRangeError(int nEntry, LPCWSTR pszMin, LPCWSTR pszMax, LPWSTR pszOut, DWORD cchOut)
{
    if (!pszOut || !cchOut) return false;
    // Emptied first, so the early failures below leave an empty string, not old text.
    pszOut[0] = 0;
    const HGLOBAL h = g_MsgTables.ahTable[MSGTBL_MESSAGE];
    if (!h) return false;
    // The raw entries, unexpanded: the general text's backslashes are turned here, the dimension's
    // text keeps its own form.
    WCHAR head[MSG_ENTRY_CCH] = {}, tail[MSG_ENTRY_CCH] = {};
    // The table is a run of fixed rows of MSG_ENTRY_CCH characters, so an entry starts at its
    // number times that size. The copies stop one short of a full row and end in the zeros of the
    // initialised arrays.
    auto* p = static_cast<const WCHAR*>(GlobalLock(h));
    if (!p) return false;
    for (DWORD i = 0; i + 1 < MSG_ENTRY_CCH && p[DWORD(UPM_RANGE) * MSG_ENTRY_CCH + i]; ++i)
        head[i] = p[DWORD(UPM_RANGE) * MSG_ENTRY_CCH + i];
    // A number outside the table leaves the second part empty; the general text is still composed.
    if (nEntry > 0 && nEntry < MSG_TABLE_ENTRIES)
        for (DWORD i = 0; i + 1 < MSG_ENTRY_CCH && p[DWORD(nEntry) * MSG_ENTRY_CCH + i]; ++i)
            tail[i] = p[DWORD(nEntry) * MSG_ENTRY_CCH + i];
    GlobalUnlock(h);
    expand_backslashes(head);
    ExpandNewlineEscapes(tail);
    // Sized to the texts, so no entry of the data file is ever cut.
    const DWORD cchFormat = wlen(head) + 2 + wlen(tail) + 1;
    // LPTR zero-fills the block, which supplies the terminator the copies below do not write.
    auto* format = static_cast<WCHAR*>(LocalAlloc(LPTR, cchFormat * sizeof(WCHAR)));
    if (!format) return false;
    std::memcpy(format, head, wlen(head) * sizeof(WCHAR));
    format[wlen(head)] = u'\n';
    format[wlen(head) + 1] = u'\n';
    std::memcpy(format + wlen(head) + 2, tail, wlen(tail) * sizeof(WCHAR));
    const PlatFmtArg args[2] = {PlatFmtWStr(pszMin ? pszMin : u""), PlatFmtWStr(pszMax ? pszMax : u"")};
    const HRESULT hr = PlatFormatMessageText(pszOut, cchOut, format, args, 2);
    LocalFree(format);
    return SUCCEEDED(hr);
}

void ShowUserPaperRangeError(HWND hDlg, const UserPaperLimits& lim, int dim, bool inch, bool fine)
{
    const int code = DisplayCode(inch, fine);
    WCHAR lo[64], hi[64];
    FormatRangeErrorBounds(lim, dim, code, lo, hi, 64);
    const int entry = dim == 0 ? (inch ? UPM_WIDTH_INCH : UPM_WIDTH_MM) : (inch ? UPM_LENGTH_INCH : UPM_LENGTH_MM);
    // Room for two full entries, the two line feeds between them, each bound once and the
    // terminator.
    const DWORD cch = 2 * MSG_ENTRY_CCH + 2 + wlen(lo) + wlen(hi) + 1;
    auto* text = static_cast<WCHAR*>(LocalAlloc(LPTR, cch * sizeof(WCHAR)));
    if (!text) return;
    if (ComposeRangeError(entry, lo, hi, text, cch)) {
        WCHAR caption[MSG_ENTRY_CCH];
        GetMessageStr(UPM_CAPTION, caption, MSG_ENTRY_CCH);
        MessageBoxW(hDlg, text, caption, MB_ICONWARNING);
    }
    LocalFree(text);
}

// Both sizes must be in the same unit; equal sizes pass. FALSE comes only after the warning was
// shown.
BOOL CheckLengthNotBelowWidth(HWND hDlg, const UiDeviceModel* m, LONGLONG width, LONGLONG length)
{
    if (!m || !m->bPaper_L_LargerThan_W || width <= length) return TRUE;
    WCHAR caption[MSG_ENTRY_CCH], text[MSG_ENTRY_CCH];
    GetMessageStr(UPM_CAPTION, caption, MSG_ENTRY_CCH);
    GetMessageStr(UPM_LENGTH_BELOW_WIDTH, text, MSG_ENTRY_CCH);
    // Without its texts the check lets the sizes pass, so the user is not held back with no reason
    // given.
    if (!caption[0] || !text[0]) return TRUE;
    MessageBoxW(hDlg, text, caption, MB_ICONWARNING);
    return FALSE;
}

// Returns 1 to go on, with the width kept or replaced, and 0 when the user did not agree to the
// change. Length and width are in tenths of a millimetre, and the question comes up only for a
// length inside the model's long-paper range.
int ConfirmLongLengthWidth(HWND hDlg, const UiDeviceModel* m, LONGLONG length, LONGLONG* pWidth,
                           LONGLONG* pWidthInch)
{
    if (!m || !m->bUseLongLengthPaper || !pWidth) return 1;
    const LONGLONG w = *pWidth, l = length;
    if (l < m->nLongPaperLengthMin || l > m->nLongPaperLengthMax) return 1;
    const bool fine = IsFineUnitModel(m);
    LONGLONG candidate = 0, candidateInch = 0;
    int entry = 0;
    if (w < m->nLongPaperWidthMin) {
        candidate = m->nLongPaperWidthMin;
        // Rounded towards the inside of the allowed range: a minimum of 2100 tenths gives 827
        // hundredths of an inch, as 826 would be too narrow. The maximum below rounds down for the
        // same reason.
        candidateInch = InchUp(candidate, fine);
        entry = UPC_NARROW;
    } else if (w > m->nLongPaperWidthMax) {
        candidate = m->nLongPaperWidthMax;
        candidateInch = InchDown(candidate, fine);
        entry = UPC_WIDEN;
    } else {
        return 1;
    }
    // No question can be put without the table, so the width stays as it is and the caller goes
    // on.
    if (!g_MsgTables.ahTable[MSGTBL_CHG]) return 1;
    constexpr DWORD kTextCch = 1024;
    auto* text = static_cast<WCHAR*>(LocalAlloc(LPTR, 2 * kTextCch));
    if (!text) return 1;
    CopyMsgTableEntry(MSGTBL_CHG, UPC_HEAD, text, kTextCch);
    const DWORD used = wlen(text);
    // The second entry is written over the first one's terminator, and only if there is room for
    // at least one character and a new terminator.
    if (used + 1 < kTextCch) CopyMsgTableEntry(MSGTBL_CHG, entry, text + used, kTextCch - used);
    ExpandNewlineEscapes(text);
    WCHAR caption[MSG_ENTRY_CCH];
    CopyMsgTableEntry(MSGTBL_CHG, UPC_CAPTION, caption, MSG_ENTRY_CCH);
    ExpandNewlineEscapes(caption);
    const int answer = MessageBoxW(hDlg, text, caption, MB_ICONQUESTION | MB_YESNO);
    LocalFree(text);
    // A message box that could not be shown returns 0 and counts as a refusal; the caller's widths
    // are untouched.
    if (answer != IDYES) return 0;
    *pWidth = candidate;
    if (pWidthInch) *pWidthInch = candidateInch;
    return 1;
}

void SetDimensionRange(HWND hDlg, int nLabelId, int nEditId, int nSpinId, const UserPaperLimits& lim, int dim,
                       int code)
{
    WCHAR label[120];
    FormatRangeLabel(lim, dim, code, label, 120);
    SetDlgItemTextW(hDlg, nLabelId, label);
    LONGLONG lo = 0, hi = 0;
    DisplayBounds(lim, dim, code, &lo, &hi);
    char a[48], b[48];
    format_ascii(lo, code, a, sizeof a);
    format_ascii(hi, code, b, sizeof b);
    const size_t la = std::strlen(a), lb = std::strlen(b);
    // The longer bound sets how much can be typed: "5.83" and "11.69" allow 5 characters.
    SendDlgItemMessageW(hDlg, nEditId, EM_LIMITTEXT, WPARAM(la > lb ? la : lb), 0);
    // The spin counts in display units, so one step is one unit of the last place shown, such as
    // 0.01 inch.
    SendDlgItemMessageW(hDlg, nSpinId, UDM_SETRANGE32, WPARAM(LONG(lo)), LPARAM(LONG(hi)));
}

BOOL OnUserPaperSpin(HWND hDlg, const NMUPDOWN* pNm, int nMmRadioId, bool fine, DWORD* pFlags)
{
    if (!pNm) return FALSE;
    HWND hSpin = pNm->hdr.hwndFrom;
    HWND hBuddy = reinterpret_cast<HWND>(SendMessageW(hSpin, UDM_GETBUDDY, 0, 0));
    INT lo = 0, hi = 0;
    SendMessageW(hSpin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    // Added in 64 bits, so a position near the end of the 32-bit range cannot overflow before it
    // is clamped.
    LONGLONG v = LONGLONG(pNm->iPos) + pNm->iDelta;
    if (v > hi) v = hi;
    if (v < lo) v = lo;
    // Raised before the text is set: an edit control sends EN_CHANGE from within SetWindowTextW,
    // and its handler can then tell this change from typing.
    if (pFlags) *pFlags |= UPF_SPIN_WROTE;
    // The radio button must agree with the code the spin range was set with, since v is formatted
    // as it stands, without conversion.
    const bool mm = IsDlgButtonChecked(hDlg, nMmRadioId) == BST_CHECKED;
    WCHAR text[48];
    FormatDisplay(v, DisplayCode(!mm, fine), text, 48);
    if (hBuddy) SetWindowTextW(hBuddy, text);
    return TRUE;
}

}  // namespace userpaper
