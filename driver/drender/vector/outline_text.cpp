// Outline text. The layout is done in the screen context's logical units (0.1 mm at the printer's
// resolution) and turned into device pixels by the context's own mapping; the glyphs come as native
// TrueType outlines, whose quadratic splines become cubic Bézier segments.
#include "drender/vector/outline_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "drender/core/xl_state.h"
#include "drender/vector/path_ops.h"
#include "plat/fonts.h"
#include "plat/gdi.h"
#include "plat/gdi_dc.h"

namespace {

// Computes v * num / den in 64 bits, rounding halves away from zero: 5 * 1 / 2 gives 3 and -5 * 1
// / 2 gives -3. A zero denominator gives 0, and a result too large for a LONG is held at the
// limit.
LONG Scale(LONG v, LONG num, LONG den) {
    if (den == 0) return 0;
    const long long p = static_cast<long long>(v) * num;
    const long long q = ((p >= 0) == (den > 0) ? p + std::llabs(den) / 2 : p - std::llabs(den) / 2) / den;
    return LONG(std::clamp<long long>(q, -0x7FFFFFFF, 0x7FFFFFFF));
}

// cos and sin of (i - 180) degrees times 1,000,000, truncated toward zero.
struct Trig {
    std::array<LONG, 360> cosine{}, sine{};
    Trig() {
        const double pi = std::acos(-1.0);
        for (int i = 0; i < 360; ++i) {
            const int degrees = i - 180;
            // The quarter turns are exact; the library functions leave a residue there.
            if (degrees % 90 == 0) {
                // The double modulo keeps the quarter in 0 to 3 for negative angles: -90 gives -1,
                // then 3, so the sine is -1000000.
                const int q = ((degrees / 90) % 4 + 4) % 4;
                cosine[i] = q == 0 ? 1000000 : q == 2 ? -1000000 : 0;
                sine[i] = q == 1 ? 1000000 : q == 3 ? -1000000 : 0;
                continue;
            }
            cosine[i] = LONG(std::trunc(std::cos(degrees * pi / 180.0) * 1000000.0));
            sine[i] = LONG(std::trunc(std::sin(degrees * pi / 180.0) * 1000000.0));
        }
    }
};
const Trig& Table() {
    static const Trig t;
    return t;
}

// With the window at 254 units and the viewport at 600 pixels, a length of 127 gives 300. It
// always uses the horizontal extents, and returns the length unscaled when they cannot be read.
LONG LogicalToDevice(HDC hdc, LONG length) {
    SIZE viewport{}, window{};
    if (!GetViewportExtEx(hdc, &viewport) || !GetWindowExtEx(hdc, &window)) return length;
    return Scale(length, viewport.cx, window.cx);
}

// The text's lines: from each CR LF break to the next, the break's two characters skipped.
std::vector<std::u16string> Lines(const OutlineTextStyle& s) {
    std::u16string all;
    for (size_t i = 0; i < s.cch && s.text[i]; ++i) all += s.text[i];
    std::vector<std::u16string> lines;
    size_t at = 0;
    // A lone CR breaks the line too, while a lone LF stays in its line. A break at the very end
    // leaves an empty last line, so there is always at least one line.
    for (size_t cr; (cr = all.find(u'\r', at)) != std::u16string::npos;) {
        lines.push_back(all.substr(at, cr - at));
        at = cr + 1;
        if (at < all.size() && all[at] == u'\n') ++at;
    }
    lines.push_back(all.substr(at));
    return lines;
}

SIZE Extent(HDC hdc, const std::u16string& line) {
    SIZE s{};
    // An empty line is measured as a space to get a height, so that it still takes up its row in
    // the block.
    const std::u16string measured = line.empty() ? u" " : line;
    GetTextExtentPoint32W(hdc, measured.c_str(), int(measured.size()), &s);
    if (line.empty()) s.cx = 0;
    return s;
}

// One delta outside the signed-byte range moves the whole operator to 16-bit points, since an
// operator carries a single point type.
BYTE PointType(const std::vector<POINTS>& deltas) {
    for (const POINTS& d : deltas)
        if (d.x < -128 || d.x > 127 || d.y < -128 || d.y > 127) return kPointSInt16;
    return kPointSByte;
}

SHORT Short(LONG v) { return SHORT(std::clamp<LONG>(v, -32768, 32767)); }

BOOL DrawGlyphOutline(XlPDEV* pdev, HDC hdc, WCHAR ch, LONG b, LONG x, LONG y) {
    GLYPHMETRICS gm{};
    MAT2 identity{};
    identity.eM11.value = 1;
    identity.eM22.value = 1;
    // The first call only asks for the buffer size. Zero means a glyph without an outline, which
    // counts as success with nothing drawn.
    const DWORD cb = GetGlyphOutlineW(hdc, ch, GGO_NATIVE, &gm, 0, nullptr, &identity);
    if (cb == GDI_ERROR) return FALSE;
    if (cb == 0) return TRUE;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[cb]);
    if (!buffer) return FALSE;
    if (GetGlyphOutlineW(hdc, ch, GGO_NATIVE, &gm, cb, buffer.get(), &identity) == GDI_ERROR) return FALSE;
    DrawGlyphPaths(pdev, buffer.get(), cb, b, x, y);
    return TRUE;
}

// Glyph origins are laid out on an unturned line from (x, y) and then turned about that point. At
// 90 degrees an advance of 100 lands at (x, y - 100), so the run climbs the page. Characters up to
// 0x20 draw nothing but still advance; a width that cannot be read ends the run.
BOOL DrawTextOutlines(XlPDEV* pdev, HDC hdc, const std::u16string& line, LONG b, LONG theta, LONG x, LONG y) {
    LONG advance = 0;
    for (char16_t ch : line) {
        if (!ch) break;
        if (ch > 0x20) {
            LONG px = 0, py = 0;
            RotatePoint(x, y, theta, x + advance, y, &px, &py);
            DrawGlyphOutline(pdev, hdc, ch, b, px, py);   // one glyph failing does not stop the run
        }
        ABC abc{};
        if (!GetCharABCWidthsW(hdc, ch, ch, &abc)) return FALSE;
        advance += LogicalToDevice(hdc, abc.abcA + LONG(abc.abcB) + abc.abcC);
    }
    return TRUE;
}

// Measures all lines first, as the widest width and the summed heights, places that block in the
// tab in unturned coordinates, and then turns each line's origin by whole quarters about (x, y).
void DrawLines(XlPDEV* pdev, HDC hdc, const OutlineTextBox& box, const OutlineTextStyle& s, LONG theta, bool along,
               LONG x, LONG y) {
    const std::vector<std::u16string> lines = Lines(s);
    SIZE block{};
    for (const std::u16string& line : lines) {
        const SIZE e = Extent(hdc, line);
        block.cx = std::max(block.cx, e.cx);
        block.cy += e.cy;
    }
    const LONG ew = LogicalToDevice(hdc, block.cx), eh = LogicalToDevice(hdc, block.cy);
    // 254 tenths of a millimetre make an inch, so this is the rounded pixel count for a tenth of
    // the distance; the factor 10 comes below. For 5 mm at 600 dots per inch it is 12, and the
    // shift is 120 pixels.
    const LONG tp = Scale(box.nTextPosition, box.xr, 254);
    // The tab in device pixels; which component runs along the tab depends on the layout.
    const LONG tx = box.layoutB ? Scale(box.L, box.xr, 254) : Scale(box.W, box.xr, 254);
    const LONG ty = box.layoutB ? Scale(box.W, box.yr, 254) : Scale(box.L, box.yr, 254);
    const LONG alongTab = box.layoutB ? tx : ty, acrossTab = box.layoutB ? ty : tx;
    // The free space along and across the tab. Both go negative when the text is larger than the
    // tab, and the block then runs over its edges.
    const LONG fl = alongTab - ew, fw = acrossTab - eh;
    // A position outside 0 to 2 falls back to 2 in layout B and to 0 in layout A.
    auto position = [&](LONG v) { return v == 0 || v == 1 || v == 2 ? v : box.layoutB ? 2 : 0; };
    const LONG pv = position(s.nPositionV), ph = position(s.nPositionH);
    // The start and end positions swap with the direction of the text: position 0 puts the block
    // at fl when it runs along the tab and at 0 otherwise. Centring is the same for both.
    const LONG bx = pv == 1 ? fl / 2 : pv == 2 ? (along ? 0 : fl) : (along ? fl : 0);
    LONG by = ph == 1 ? fw / 2 : ph == 2 ? (along ? fw : 0) : (along ? 0 : fw);
    by += along ? 10 * tp : -10 * tp;
    const LONG k = theta / 90;
    LONG acc = 0;
    for (const std::u16string& line : lines) {
        const SIZE e = Extent(hdc, line);
        const LONG sw = LogicalToDevice(hdc, e.cx), sh = LogicalToDevice(hdc, e.cy);
        if (!line.empty()) {
            const LONG d = ew - sw;
            const LONG a = s.nPositionV == 1 ? d / 2 : s.nPositionV == 2 ? (along ? 0 : d) : (along ? d : 0);
            // The line's own height is added because y is the baseline: the glyphs stand on the
            // lower edge of their row.
            const LONG px = bx + a, py = by + acc + sh;
            // The same turn as RotatePoint, done exactly with swaps and signs. For k = 1 the
            // offset (30, 10) becomes (10, -30).
            const LONG dx = k == 0 ? px : k == 1 ? py : k == 2 ? -px : -py;
            const LONG dy = k == 0 ? py : k == 1 ? -px : k == 2 ? -py : px;
            DrawTextOutlines(pdev, hdc, line, 0, theta, x + dx, y + dy);
        }
        // Empty lines advance as well, which keeps blank rows between paragraphs.
        acc += sh;
    }
}

}  // namespace

// The columns are portrait, landscape with the rotated flag, and other landscape. The second row
// is the first turned by 180 degrees: layout A in portrait gives 90 along the tab and 270
// otherwise.
LONG OutlineTextAngle(const OutlineTextBox& box, bool along) {
    static const LONG kA[2][3] = {{90, 0, 180}, {270, 180, 0}};
    static const LONG kB[2][3] = {{0, 90, 270}, {180, 270, 90}};
    const int column = box.portrait ? 0 : box.rotated ? 1 : 2;
    return (box.layoutB ? kB : kA)[along ? 0 : 1][column];
}

void RotatePoint(LONG cx, LONG cy, LONG theta, LONG x, LONG y, LONG* outX, LONG* outY) {
    // Brings any angle, negative ones included, into the table's 0 to 359: 270 gives index 90,
    // which holds the values of -90 degrees.
    const int i = int(((theta + 180) % 360 + 360) % 360);
    const long long c = Table().cosine[i] / 100, s = Table().sine[i] / 100;
    *outX = LONG(cx + (c * (x - cx) + s * (y - cy)) / 10000);
    *outY = LONG(cy + (c * (y - cy) - s * (x - cx)) / 10000);
}

// Walks the contours by the sizes in their headers, adds each to the current path as relative
// operators and paints once at the end. Only the whole part of each fixed-point coordinate is
// used. px and py hold the current point in glyph units, with y running up, and each record starts
// from where the last one ended.
void DrawGlyphPaths(XlPDEV* pdev, const BYTE* buffer, DWORD cb, LONG b, LONG x, LONG y) {
    bool drew = false;
    for (DWORD at = 0; at + sizeof(TTPOLYGONHEADER) <= cb;) {
        TTPOLYGONHEADER h;
        std::memcpy(&h, buffer + at, sizeof h);
        // A contour ends inside the buffer and holds at least its header.
        if (h.cb < sizeof h || h.cb > cb - at) break;
        const DWORD end = at + h.cb;
        LONG px = h.pfxStart.x.value, py = h.pfxStart.y.value;
        XlSetCursor(pdev, x + px, y + b - py);
        drew = true;
        for (DWORD c = at + sizeof h; c + 4 <= end;) {
            WORD type, n;
            std::memcpy(&type, buffer + c, 2);
            std::memcpy(&n, buffer + c + 2, 2);
            // A record is a type and a count of two bytes each, followed by 8 bytes a point. One
            // that is empty or passes the contour's end stops the walk, but the contour is still
            // closed and the next one is found by its header's size.
            const DWORD bytes = 4 + 8 * DWORD(n);
            if (n == 0 || bytes > end - c) break;
            std::vector<POINTS> q(n);
            for (WORD i = 0; i < n; ++i) {
                POINTFX p;
                std::memcpy(&p, buffer + c + 4 + 8 * i, sizeof p);
                q[i] = POINTS{Short(p.x.value), Short(p.y.value)};
            }
            if (type == TT_PRIM_LINE) {
                std::vector<POINTS> d(n);
                LONG lx = px, ly = py;
                for (WORD i = 0; i < n; ++i) {
                    // Each delta runs from the point before it, not from the start of the record,
                    // and y changes sign for the page.
                    d[i] = POINTS{Short(q[i].x - lx), Short(-(q[i].y - ly))};
                    lx = q[i].x, ly = q[i].y;
                }
                XlLineRelPath(pdev, n, d.data(), PointType(d));
                px = lx, py = ly;
            } else if (type == TT_PRIM_QSPLINE && n >= 2) {
                // In a quadratic spline only the last point lies on the curve; between two control
                // points the curve passes through their midpoint. So n points give n - 1 cubic
                // segments, or 3 * (n - 1) deltas.
                std::vector<POINTS> d;
                for (WORD i = 0; i + 1 < n; ++i) {
                    const bool last = i + 2 == n;
                    const LONG qx = q[i].x, qy = q[i].y, nx = q[i + 1].x, ny = q[i + 1].y;
                    const LONG ex = last ? nx : (qx + nx) / 2, ey = last ? ny : (qy + ny) / 2;
                    // Raises the quadratic to a cubic whose control points lie two thirds of the
                    // way from each end to the quadratic's control point. From 0 with control 30
                    // and next control 60, the segment ends at 45 and its controls are 20 and 35.
                    const LONG c1x = 2 * qx / 3 + px / 3, c1y = 2 * qy / 3 + py / 3;
                    const LONG c2x = last ? 2 * qx / 3 + nx / 3 : (qx + nx) / 6 + 2 * qx / 3;
                    const LONG c2y = last ? 2 * qy / 3 + ny / 3 : (qy + ny) / 6 + 2 * qy / 3;
                    // The segment's three points relative to its start; the glyph's y runs up, the page's down.
                    d.push_back(POINTS{Short(c1x - px), Short(-(c1y - py))});
                    d.push_back(POINTS{Short(c2x - px), Short(-(c2y - py))});
                    d.push_back(POINTS{Short(ex - px), Short(-(ey - py))});
                    px = ex, py = ey;
                }
                XlBezierRelPath(pdev, DWORD(d.size()), d.data(), PointType(d));
            }
            c += bytes;
        }
        XlCloseSubPath(pdev);
        at = end;
    }
    // All contours are painted as one path; painting them one by one would fill the hole in a
    // letter such as o.
    if (drew) XlPaintPath(pdev);
}

void DrawOutlineTabText(XlPDEV* pdev, const OutlineTextBox& box, const OutlineTextStyle& s, LONG x, LONG y) {
    HDC hdc = GetDC(nullptr);
    if (!hdc) return;
    const int saved = SaveDC(hdc);
    // The anisotropic mode must come before the extents, because GDI ignores extents set under its
    // fixed mapping modes.
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetWindowExtEx(hdc, 254, 254, nullptr);
    SetViewportExtEx(hdc, box.xr, box.yr, nullptr);
    SetWindowOrgEx(hdc, 0, 0, nullptr);

    const bool along = s.nOrient == 1;
    const LONG theta = OutlineTextAngle(box, along);
    const BOOL bold = s.nStyle == 1 || s.nStyle == 3, italic = s.nStyle == 2 || s.nStyle == 3;
    WCHAR face[LF_FACESIZE] = {};
    for (size_t i = 0; i < 31 && s.face[i]; ++i) face[i] = s.face[i];
    LOGFONTW lf{};
    bool found = false;
    if (s.nOrient == 2) {
        // The @ prefix names a font's vertical-writing variant. It takes one place, so at most 30
        // characters of the name follow; when no such face is found the plain name is tried.
        WCHAR vertical[LF_FACESIZE] = {u'@'};
        for (size_t i = 0; i + 2 < LF_FACESIZE && face[i]; ++i) vertical[i + 1] = face[i];
        found = FindFontByFaceName(hdc, vertical, italic, &lf) != FALSE;
    }
    if (!found) found = FindFontByFaceName(hdc, face, italic, &lf) != FALSE;
    if (found) {
        // Only bold overrides the weight; otherwise the found font keeps its own.
        if (bold) lf.lfWeight = 700;
    } else {
        std::memset(&lf, 0, sizeof lf);
        lf.lfWeight = bold ? 700 : 400;
        lf.lfItalic = italic ? 1 : 0;
        std::memcpy(lf.lfFaceName, face, sizeof face);
    }
    // The size is the per-page list's (outside input): taken wide, a size past any font is cut to LONG and the
    // font maker then refuses it.
    lf.lfHeight = -LONG(std::clamp<long long>(static_cast<long long>(s.dwSize) * 254 / 72, -0x7FFFFFFF, 0x7FFFFFFF));
    lf.lfWidth = 0;
    // GDI counts these in tenths of a degree, so 270 becomes 2700. They must agree with the angle
    // by which the glyph origins are turned.
    lf.lfEscapement = lf.lfOrientation = 10 * theta;
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ previous = font ? SelectObject(hdc, font) : nullptr;
    DrawLines(pdev, hdc, box, s, theta, along, x, y);
    if (font) {
        // The font has to leave the context before it is deleted, since GDI does not delete a
        // selected object.
        SelectObject(hdc, previous);
        DeleteObject(font);
    }
    RestoreDC(hdc, saved);
    ReleaseDC(nullptr, hdc);
}
