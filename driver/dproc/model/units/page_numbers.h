// Fixed-point number texts of the edit fields, the text limit of a number range, and the size of
// a bitmap.
#pragma once
#include "plat/gdi_draw.h"
#include "plat/win.h"

LONG ParseDecimalX100(LPCWSTR psz);
LONG ParseDecimalX1000(LPCWSTR psz);
void FormatFixed1(LONG nValue, LPWSTR pszOut, int cchOut);
void FormatFixed2(LONG nValue, LPWSTR pszOut, int cchOut);
void FormatFixed3(LONG nValue, LPWSTR pszOut, int cchOut);
int GetRangeDigitCount(LONG a, LONG b);
// Width in the low half, height in the high half; 0 on failure.
ULONGLONG GetBitmapSize(HBITMAP hBitmap);

// This driver has no fax destination dialog: it answers at once.
PLAT_EXPORT INT_PTR Popup_FaxSendToDlg();
