// Values that come from outside the installed model files (names, typed texts, escape data) made safe to
// stand inside a PJL command, and the small writers the job variables share.
#pragma once
#include "drender/jobticket/template_expand.h"

// Control characters (U+0000-U+001F, U+007F-U+009F) become a space and a double quote an apostrophe, so
// that no value can end its command's quoted text or start a command of its own. Works in place on the
// first `cch` units (up to a NUL when cch is negative).
void CleanOutsideText(WCHAR* text, int cch);

// An outside UTF-16 text, at most `cchMax` units of it, cleaned and written as UTF-8 or in the ANSI code
// page, cut to `limit` bytes on a whole character. It never takes PutText's line-break step. Result 1.
int PutOutsideText(const WCHAR* text, int cchMax, int utf8, char* out, DWORD limit);
// An outside 8-bit text of the ANSI code page, at most `cbMax` bytes, read, cleaned and written the same way.
int PutOutsideAnsi(const char* text, int cbMax, int utf8, char* out, DWORD limit);

// A number or a keyword of the driver's own through PutText.
int PutNumber(LONG value, int utf8, char* out, DWORD limit);
int PutUnsigned(DWORD value, int utf8, char* out, DWORD limit);
int PutWord(const char* word, int utf8, char* out, DWORD limit);
