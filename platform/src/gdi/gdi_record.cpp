// The record a DC keeps of the drawing calls made on it, for tests of geometry without pixels.
#include "gdi_objects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gdi {

namespace {
// Counts the Recorded objects alive on this thread. Only the outermost one writes, so DrawTextW,
// which reaches ExtTextOutW through TextOutW, leaves one line rather than one per call.
thread_local int t_depth = 0;
}

Recorded::Recorded(HDC hdc, const char* name, const std::vector<long long>& args, const WCHAR* text, int cch) {
    // The count goes up before any return, because the destructor lowers it whichever way the
    // constructor ends.
    if (t_depth++ != 0) return;
    Dc* d = dc_of(hdc);
    if (!d || !d->recording) return;
    std::string& out = d->calls;
    out += name;
    // A space precedes the first number and commas the rest: ExtTextOutW at 10, 20 with options 0
    // and text Hi gives `ExtTextOutW 10,20,0 "Hi"`.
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
    // The count written is the full n, even when the list of points after it is cut short.
    out += ' ' + std::to_string(n) + ':';
    // Points past the first thousand are left out of the note, not out of the drawing.
    for (long long i = 0; pts && i < n && i < 1000; ++i) out += ' ' + std::to_string(pts[i].x) + ',' + std::to_string(pts[i].y);
    out += '\n';
}

Recorded::~Recorded() { --t_depth; }

void note_selection(HDC hdc, HGDIOBJ h) {
    if (t_depth != 0) return;
    const Dc* d = dc_of(hdc);
    if (!d || !d->recording) return;
    if (auto f = font_of(h)) {
        const LOGFONTW& lf = f->lf;
        // The bound matters when the face name fills the whole array with no terminator.
        int n = 0;
        while (n < LF_FACESIZE && lf.lfFaceName[n]) ++n;
        const Recorded rec(hdc, "SelectObject font", {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfWeight, lf.lfItalic}, lf.lfFaceName, n);
        return;
    }
    const auto o = obj_of(h);
    if (!o) { const Recorded rec(hdc, "SelectObject none", {}); return; }
    switch (o->type) {
    case OBJ_PEN: { const Recorded rec(hdc, "SelectObject pen", {o->style, o->width, o->color}); return; }
    case OBJ_BRUSH: { const Recorded rec(hdc, "SelectObject brush", {o->style, o->color, o->hatch}); return; }
    case OBJ_BITMAP: { const Recorded rec(hdc, "SelectObject bitmap", {o->bm->cx, o->bm->cy, o->bm->bpp}); return; }
    default: {
        std::vector<long long> box;
        RECT b;
        // If the box can't be had, the line carries the name alone, without numbers.
        if (GetRgnBox(reinterpret_cast<HRGN>(h), &b) != RGN_ERROR) box = {b.left, b.top, b.right, b.bottom};
        const Recorded rec(hdc, "SelectObject region", box);
        return;
    }
    }
}

// Scales by 1000 and rounds, so 0.5 becomes 500. The clamp keeps the value within what llround can
// return; infinities and NaN become 0.
std::vector<long long> thousandths(const XFORM& x) {
    std::vector<long long> v;
    for (FLOAT f : {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy})
        v.push_back(std::isfinite(f) ? static_cast<long long>(std::llround(std::clamp(double(f) * 1000, -9e15, 9e15))) : 0);
    return v;
}

}  // namespace gdi

using namespace gdi;

PLAT_EXPORT BOOL PlatRecordDcCalls(HDC hdc, BOOL bOn) {
    Dc* d = dc_of(hdc);
    if (!d) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    d->recording = bOn != FALSE;
    // Switching either way empties the record, so read it before turning recording off.
    d->calls.clear();
    return TRUE;
}

// Returns the full length without the terminator, whatever was copied, so a null buffer asks for
// the size. With 12 characters recorded and cb 5, it copies 4 and a zero, and returns 12.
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
