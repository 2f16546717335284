/*
 * Fills a fixed text field by zeroing it whole and then copying up to the first zero unit, so the
 * rest needs no second pass.
 */
#include "drender/escapes/escape_text.h"

#include <cstring>

void CopyWideText(void* to, DWORD cch, const BYTE* from, DWORD available, DWORD limit) {
    BYTE* field = static_cast<BYTE*>(to);
    std::memset(field, 0, cch * sizeof(WCHAR));
    DWORD n = limit < available ? limit : available;
    // Keeps the last unit zero; cch must be at least 1, since 0 - 1 wraps in a DWORD.
    if (n >= cch) n = cch - 1;
    for (DWORD i = 0; i < n; ++i) {
        WCHAR c;
        std::memcpy(&c, from + i * sizeof c, sizeof c);
        if (!c) break;
        std::memcpy(field + i * sizeof c, &c, sizeof c);
    }
}

void CopyNarrowText(void* to, DWORD cch, const BYTE* from, DWORD available, DWORD limit) {
    BYTE* field = static_cast<BYTE*>(to);
    std::memset(field, 0, cch);
    DWORD n = limit < available ? limit : available;
    if (n >= cch) n = cch - 1;
    for (DWORD i = 0; i < n && from[i]; ++i) field[i] = from[i];
}
