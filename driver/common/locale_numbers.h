// The numbers the user's locale gives as texts: the country code and the measurement system.
#pragma once
#include "plat/types.h"

// The number of a locale field of the user's default locale, read as the C runtime's wide atoi does
// (blanks, a sign, digits, bounded so a long run of digits cannot overflow); -1 when the field
// cannot be read.
LONG UserLocaleNumber(DWORD lcType);
// LOCALE_ICOUNTRY, or 0 when it is missing or not positive.
LONG UserCountryCode();
// 1 when the user measures in inches (LOCALE_IMEASURE "1"), else 0, also on failure.
BYTE IsUSMeasureLocale();
