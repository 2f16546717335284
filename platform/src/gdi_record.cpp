// The record a DC keeps of the drawing calls made on it, for tests of geometry without pixels.
#include "gdi_objects.h"

#include <cstring>

namespace gdi {

namespace {
thread_local int t_depth = 0;
}

Recorded::Recorded(HDC hdc, const char* name, std::initializer_list<long long> args, const WCHAR* text, int cch) {
    if (t_depth++ != 0) return;
    Dc* d = dc_of(hdc);
    if (!d || !d->recording) return;
    std::string& out = d->calls;
    out += name;
    char sep = ' ';
    for (long long a : args) {
        out += sep;
        out += std::to_string(a);
        sep = ',';
    }
    if (text && cch > 0) {
        // The text as ASCII, anything else as "?".
        out += " \"";
        for (int i = 0; i < cch && i < 256; ++i) out += (text[i] >= 0x20 && text[i] < 0x7F) ? char(text[i]) : '?';
        out += '"';
    }
    out += '\n';
}

Recorded::Recorded(HDC hdc, const char* name, const POINT* pts, long long n) {
    if (t_depth++ != 0) return;
    Dc* d = dc_of(hdc);
    if (!d || !d->recording) return;
    std::string& out = d->calls;
    out += name;
    out += ' ' + std::to_string(n) + ':';
    // Points past the first thousand are left out of the note, not out of the drawing.
    for (long long i = 0; pts && i < n && i < 1000; ++i) out += ' ' + std::to_string(pts[i].x) + ',' + std::to_string(pts[i].y);
    out += '\n';
}

Recorded::~Recorded() { --t_depth; }

}  // namespace gdi

using namespace gdi;

PLAT_EXPORT BOOL PlatRecordDcCalls(HDC hdc, BOOL bOn) {
    Dc* d = dc_of(hdc);
    if (!d) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    d->recording = bOn != FALSE;
    d->calls.clear();
    return TRUE;
}

PLAT_EXPORT DWORD PlatGetDcCalls(HDC hdc, LPSTR pszCalls, DWORD cb) {
    Dc* d = dc_of(hdc);
    if (!d) { SetLastError(ERROR_INVALID_HANDLE); return 0; }
    if (pszCalls && cb) {
        const size_t n = std::min<size_t>(d->calls.size(), cb - 1);
        std::memcpy(pszCalls, d->calls.data(), n);
        pszCalls[n] = 0;
    }
    return DWORD(d->calls.size());
}
