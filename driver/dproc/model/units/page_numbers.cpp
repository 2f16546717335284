// Number texts with a fixed count of decimal places, as the dialogs show and read them.
#include <cstdio>
#include <cstdlib>

#include "dproc/model/units/page_numbers.h"

namespace {

// Converts between decimal texts and whole numbers scaled by 10, 100 or 1000. The exported parsers
// and formatters only choose the number of places for parse_fixed and format_fixed. Two separate
// helpers measure the widest text of a number range and pack a bitmap's dimensions into one value.
LONG parse_fixed(LPCWSTR psz, int places)
{
    if (!psz)
        return 0;
    while (*psz == u' ')
        ++psz;
    LONG sign = 1;
    if (*psz == u'-') {
        sign = -1;
        ++psz;
    } else if (*psz == u'+') {
        ++psz;
    }
    // Wrapping arithmetic: an absurdly long text gives a wrong number, never undefined behaviour.
    ULONG whole = 0;
    for (; *psz >= u'0' && *psz <= u'9'; ++psz)
        whole = whole * 10 + ULONG(*psz - u'0');
    ULONG fraction = 0;
    if (*psz == u'.') {
        ++psz;
        for (int i = 0; i < places; ++i) {
            // Scaling comes before the end test, so missing digits count as zeros: "1.5" with
            // three places gives 500 here and 1500 in all. Digits past the last place are dropped,
            // not rounded.
            fraction *= 10;
            if (!*psz)
                continue;
            if (*psz >= u'0' && *psz <= u'9')
                fraction += ULONG(*psz - u'0');
            ++psz;
        }
    }
    const ULONG scale = places == 2 ? 100 : 1000;
    // The sign applies to the whole sum, so "-0.5" with two places gives -50 although its whole
    // part is 0.
    return LONG(ULONG(sign) * (whole * scale + fraction));
}

void format_fixed(LONG nValue, int places, LPWSTR pszOut, int cchOut)
{
    if (!pszOut || cchOut <= 0)
        return;
    // Widened before negation, because the lowest LONG has no positive counterpart in 32 bits.
    const long long m = nValue < 0 ? -static_cast<long long>(nValue) : nValue;
    const long long div = places == 1 ? 10 : places == 2 ? 100 : 1000;
    char sz[40];
    // The sign is printed apart from the digits: -5 with two places has whole part 0 and must
    // still read "-0.05".
    std::snprintf(sz, sizeof sz, "%s%lld.%0*lld", nValue < 0 ? "-" : "", m / div, places, m % div);
    int i = 0;
    for (; sz[i] && i < cchOut - 1; ++i)
        pszOut[i] = WCHAR(sz[i]);
    pszOut[i] = 0;
}

}  // namespace

LONG ParseDecimalX100(LPCWSTR psz) { return parse_fixed(psz, 2); }
LONG ParseDecimalX1000(LPCWSTR psz) { return parse_fixed(psz, 3); }
void FormatFixed1(LONG nValue, LPWSTR pszOut, int cchOut) { format_fixed(nValue, 1, pszOut, cchOut); }
void FormatFixed2(LONG nValue, LPWSTR pszOut, int cchOut) { format_fixed(nValue, 2, pszOut, cchOut); }
void FormatFixed3(LONG nValue, LPWSTR pszOut, int cchOut) { format_fixed(nValue, 3, pszOut, cchOut); }

// A minus sign counts as a character: -10 and 5 give 3.
int GetRangeDigitCount(LONG a, LONG b)
{
    char sa[16], sb[16];
    const int na = std::snprintf(sa, sizeof sa, "%d", int(a));
    const int nb = std::snprintf(sb, sizeof sb, "%d", int(b));
    return na > nb ? na : nb;
}

ULONGLONG GetBitmapSize(HBITMAP hBitmap)
{
    BITMAP bm{};
    // A handle that is not a bitmap does not fill a whole BITMAP, and the result is then 0.
    if (GetObjectW(hBitmap, sizeof bm, &bm) != int(sizeof bm))
        return 0;
    return ULONGLONG(DWORD(bm.bmWidth)) | ULONGLONG(DWORD(bm.bmHeight)) << 32;
}

PLAT_EXPORT INT_PTR Popup_FaxSendToDlg() { return 2; }
