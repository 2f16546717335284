// Unit conversions and the fixed-point texts of the adjustment fields.
#include "dproc/model/units/units.h"
#include "plat/win.h"

// The products are taken in 64 bits so that a value past the paper magnitudes gives a number
// rather than an overflow; inside them the result is the 32-bit one.
BOOL Mm10ToMil(LONG v, LONG* plMil)
{
    if (plMil)
        *plMil = LONG(v >= 0 ? (LONGLONG(v) * 1000 + 127) / 254 : (LONGLONG(v) * 1000 - 127) / 254);
    return TRUE;
}

BOOL MilToMm10(LONG v, LONG* plMm10)
{
    if (plMm10)
        *plMm10 = LONG(v >= 0 ? (LONGLONG(v) * 254 + 500) / 1000 : (LONGLONG(v) * 254 - 500) / 1000);
    return TRUE;
}

namespace {

// |v| without overflow for the most negative value, which a damaged setting may hold.
DWORD magnitude(LONG v) { return v < 0 ? DWORD(0) - DWORD(v) : DWORD(v); }

void format_fixed(LONG v, DWORD whole, DWORD frac, LPCWSTR pszFormat, LPWSTR pszOut, int cchOut)
{
    if (!pszOut || cchOut <= 0)
        return;
    WCHAR sz[64];
    wsprintfW(sz, pszFormat, v < 0 ? u"-" : u"", whole, frac);
    lstrcpynW(pszOut, sz, cchOut);
}

}  // namespace

void FormatFixed2As1(LONG v, LPWSTR pszOut, int cchOut)
{
    const DWORD m = magnitude(v);
    format_fixed(v, m / 100, (m % 100) / 10, u"%s%u.%01u", pszOut, cchOut);
}

void FormatFixed4(LONG v, LPWSTR pszOut, int cchOut)
{
    const DWORD m = magnitude(v);
    format_fixed(v, m / 10000, m % 10000, u"%s%u.%04u", pszOut, cchOut);
}

void FormatFixed4As3(LONG v, LPWSTR pszOut, int cchOut)
{
    const DWORD m = magnitude(v);
    format_fixed(v, m / 10000, (m % 10000) / 10, u"%s%u.%03u", pszOut, cchOut);
}

LONG ParseDecimalX10000(LPCWSTR p)
{
    if (!p)
        return 0;
    while (*p == u' ')
        ++p;
    LONG sign = 1;
    if (*p == u'-' || *p == u'+')
        sign = *p++ == u'-' ? -1 : 1;
    // Unsigned arithmetic: a text of too many digits wraps instead of overflowing.
    DWORD whole = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p)
        whole = whole * 10 + DWORD(*p - u'0');
    DWORD frac = 0;
    if (*p == u'.') {
        ++p;
        for (int i = 0; i < 4; ++i) {
            frac *= 10;
            if (!*p)
                continue;   // the end adds 0 and stays where it is
            if (*p >= u'0' && *p <= u'9')
                frac += DWORD(*p - u'0');
            ++p;
        }
    }
    return LONG(DWORD(sign) * (whole * 10000 + frac));
}

int GetRangeDigitCountL(LONG a, LONG b)
{
    WCHAR sa[16], sb[16];
    const int na = wsprintfW(sa, u"%ld", a);
    const int nb = wsprintfW(sb, u"%ld", b);
    return na > nb ? na : nb;
}
