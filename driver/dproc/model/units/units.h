// Lengths and scaled adjustment values as the dialogs show and read them.
#pragma once
#include "plat/types.h"

// Paper and margin magnitudes only: below 214,748 (0.1 mm) and 845,454 (0.001 inch).
BOOL Mm10ToMil(LONG lMm10, LONG* plMil);
BOOL MilToMm10(LONG lMil, LONG* plMm10);

// The text is cut to cchOut with the terminator.
void FormatFixed2As1(LONG lValue, LPWSTR pszOut, int cchOut);
void FormatFixed4(LONG lValue, LPWSTR pszOut, int cchOut);
void FormatFixed4As3(LONG lValue, LPWSTR pszOut, int cchOut);
LONG ParseDecimalX10000(LPCWSTR pszText);
int GetRangeDigitCountL(LONG a, LONG b);
