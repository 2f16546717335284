/*
 * Reads numeric locale fields as text and parses them by hand; both callers turn the failure value
 * -1 into 0.
 */
#include "common/locale_numbers.h"

#include "plat/win.h"

LONG UserLocaleNumber(DWORD lcType)
{
    WCHAR buf[32] = {};
    if (!GetLocaleInfoW(GetUserDefaultLCID(), lcType, buf, 32)) return -1;
    buf[31] = 0;
    const WCHAR* p = buf;
    while (*p == u' ' || *p == u'\t') ++p;
    const bool neg = *p == u'-';
    if (*p == u'-' || *p == u'+') ++p;
    LONG v = 0;
    // Digits past the ninth are skipped, so v peaks at 999999999.
    for (; *p >= u'0' && *p <= u'9'; ++p)
        if (v < 100000000) v = v * 10 + (*p - u'0');
    return neg ? -v : v;
}

LONG UserCountryCode()
{
    const LONG c = UserLocaleNumber(LOCALE_ICOUNTRY);
    return c > 0 ? c : 0;
}

BYTE IsUSMeasureLocale() { return UserLocaleNumber(LOCALE_IMEASURE) == 1 ? 1 : 0; }
