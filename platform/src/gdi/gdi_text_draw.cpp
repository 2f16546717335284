// Text drawn into a DC's bitmap: glyphs of the selected font in the text colour, placed by the
// DC's alignment, over an opaque cell when asked; and DrawTextW's lines, breaks and ellipsis.
#include "gdi_objects.h"
#include "gdi_printer.h"
#include "plat/fonts.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace gdi {
namespace {

BOOL bad() { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }

bool in(const std::vector<RECT>& clip, LONG x, LONG y) {
    for (const RECT& r : clip)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

void fill(Bitmap* bm, const std::vector<RECT>& clip, const RECT& r, ULONG v) {
    for (const RECT& c : clip) {
        const LONG l = std::max(r.left, c.left), t = std::max(r.top, c.top);
        const LONG rr = std::min(r.right, c.right), b = std::min(r.bottom, c.bottom);
        for (LONG y = t; y < b; ++y)
            for (LONG x = l; x < rr; ++x) bm->put(x, y, v);
    }
}

// The font's glyph of each unit of the string: its character's, or the unit itself when the string
// holds glyph indices (ETO_GLYPH_INDEX).
UINT glyph_of(const fnt::Realized& f, WCHAR c, bool indices) { return indices ? UINT(c) : f.glyph_index(c); }

// Device advances of the string: the caller's spacing (logical units) or the font's.
std::vector<LONG> advances(Dc* d, fnt::Realized& f, LPCWSTR s, UINT c, const INT* dx, bool indices) {
    std::vector<LONG> a(c);
    for (UINT i = 0; i < c; ++i)
        a[i] = dx ? LONG(std::lround(dx[i] * scale_x(d))) : f.advance_px(glyph_of(f, s[i], indices));
    return a;
}

// A glyph's contours added to the DC's open path as closed figures in device pixels, its origin on
// the baseline at (ox, oy): curves are cut into short lines, as the path keeps only lines.
void glyph_figures(Dc* d, const fnt::Realized& f, UINT gi, LONG ox, LONG oy) {
    std::vector<FT_Vector> pts;
    std::vector<char> tags;
    std::vector<short> contours;
    if (!f.outline(gi, nullptr, pts, tags, contours)) return;
    using Pt = std::pair<double, double>;
    auto at = [&](size_t i) { return Pt(ox + pts[i].x / 64.0, oy - pts[i].y / 64.0); };
    auto mid = [](Pt a, Pt b) { return Pt((a.first + b.first) / 2, (a.second + b.second) / 2); };
    constexpr int kSteps = 8;
    size_t start = 0;
    for (short last : contours) {
        if (last < 0 || size_t(last) >= pts.size() || size_t(last) < start) break;
        const size_t n = size_t(last) - start + 1;
        auto tag = [&](size_t k) { return tags[start + k % n] & 3; };   // 1 on the curve, 0 conic, 2 cubic
        auto pt = [&](size_t k) { return at(start + k % n); };
        // Start on a point of the curve: the first one, or between two conic controls.
        size_t first = 0;
        while (first < n && tag(first) != 1) ++first;
        Pt cur = first < n ? pt(first) : mid(pt(0), pt(1));
        if (first == n) first = 0;
        std::vector<POINT> fig;
        auto put = [&](Pt p) {
            const POINT q{LONG(std::lround(p.first)), LONG(std::lround(p.second))};
            if (fig.empty() || q.x != fig.back().x || q.y != fig.back().y) fig.push_back(q);
        };
        put(cur);
        for (size_t k = 1; k <= n;) {
            const size_t i = first + k;
            if (tag(i) == 1) { cur = pt(i); put(cur); ++k; continue; }
            if (tag(i) == 0) {
                const Pt c = pt(i);
                const Pt end = tag(i + 1) == 1 ? pt(i + 1) : mid(c, pt(i + 1));
                for (int t = 1; t <= kSteps; ++t) {
                    const double u = double(t) / kSteps, v = 1 - u;
                    put(Pt(v * v * cur.first + 2 * u * v * c.first + u * u * end.first,
                           v * v * cur.second + 2 * u * v * c.second + u * u * end.second));
                }
                cur = end;
                k += tag(i + 1) == 1 ? 2 : 1;
                continue;
            }
            const Pt c1 = pt(i), c2 = pt(i + 1), end = pt(i + 2);
            for (int t = 1; t <= kSteps; ++t) {
                const double u = double(t) / kSteps, v = 1 - u;
                put(Pt(v * v * v * cur.first + 3 * v * v * u * c1.first + 3 * v * u * u * c2.first + u * u * u * end.first,
                       v * v * v * cur.second + 3 * v * v * u * c1.second + 3 * v * u * u * c2.second + u * u * u * end.second));
            }
            cur = end;
            k += 3;
        }
        if (fig.size() > 2) {
            if (d->printer) d->fixFigures.push_back(fix_figure(fig, true));
            d->figures.push_back(std::move(fig));
            d->figureClosed.push_back(true);
        }
        start = size_t(last) + 1;
    }
}

}  // namespace
}  // namespace gdi

using namespace gdi;

PLAT_EXPORT BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                             const INT* lpDx) {
    const Recorded rec(hdc, "ExtTextOutW", {x, y, options}, lpString, c <= 8192 ? int(c) : 0);
    Dc* d = dc_of(hdc);
    if (!d) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    if ((c && !lpString) || c > 8192 || ((options & (ETO_OPAQUE | ETO_CLIPPED)) && !lprect)) return bad();
    std::vector<RECT> clip;
    Bitmap* bm = draw_target(d, clip);
    auto font = dc_font(d);
    if (!font) return FALSE;
    RECT box{0, 0, 0, 0};
    if (lprect) {
        const POINT a = to_dev(d, lprect->left, lprect->top), b = to_dev(d, lprect->right, lprect->bottom);
        box = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    if (bm && (options & ETO_OPAQUE)) fill(bm, clip, box, to_px(d->st.bk));
    if (options & ETO_CLIPPED) clip = combine_rects(clip, {box}, RGN_AND);

    TEXTMETRICW tm;
    fnt::device_text_metrics(*font, tm);
    const bool indices = (options & ETO_GLYPH_INDEX) != 0;
    const auto adv = advances(d, *font, lpString, c, lpDx, indices);
    LONG width = 0;
    for (LONG a : adv) width += a;
    const UINT al = d->st.align;
    const bool cp = (al & TA_UPDATECP) != 0;
    POINT o = to_dev(d, cp ? d->st.cur.x : x, cp ? d->st.cur.y : y);
    const LONG start = (al & TA_CENTER) == TA_CENTER ? o.x - width / 2 : (al & TA_RIGHT) ? o.x - width : o.x;
    const LONG base = (al & TA_BASELINE) == TA_BASELINE ? o.y : (al & TA_BOTTOM) ? o.y - tm.tmDescent : o.y + tm.tmAscent;
    if (cp && (al & TA_CENTER) != TA_CENTER) {
        const LONG logical = LONG(std::lround(width / scale_x(d)));
        d->st.cur.x += (al & TA_RIGHT) ? -logical : logical;
    }
    if (d->pathOpen) {
        // Inside a path the glyphs' outlines become its figures.
        LONG pen = start;
        for (UINT i = 0; i < c; ++i) {
            glyph_figures(d, *font, glyph_of(*font, lpString[i], indices), pen, base);
            pen += adv[i];
        }
        return TRUE;
    }
    if (d->printer) {
        // The driver lays out and draws the glyphs of the font realised on its device.
        if (options & ETO_OPAQUE) {
            Obj cell;
            cell.type = OBJ_BRUSH;
            cell.style = BS_SOLID;
            cell.color = d->st.bk;
            if (!printer_blt(d, box, PATCOPY, &cell)) return FALSE;
        }
        if (!c) return TRUE;
        LOGFONTW lf = (d->st.font ? d->st.font : stock_font())->lf;
        lf.lfHeight = LONG(std::lround(lf.lfHeight * scale_y(d)));
        lf.lfWidth = LONG(std::lround(lf.lfWidth * scale_x(d)));
        // The caller's spacing goes to the driver as the glyphs' places; an opaque background as the
        // string's box beneath them. The baseline is placed by the metrics of the font realised on
        // the driver's device.
        const UINT valign = (al & TA_BASELINE) == TA_BASELINE ? TA_BASELINE : (al & TA_BOTTOM) ? TA_BOTTOM : TA_TOP;
        return printer_text(d, lf, std::u16string(lpString, c), POINT{start, o.y}, valign, (options & ETO_CLIPPED) ? &box : nullptr,
                            lpDx ? adv : std::vector<LONG>{}, d->st.bkMode == OPAQUE, indices);
    }
    if (!bm) return TRUE;
    if (d->st.bkMode == OPAQUE)
        fill(bm, clip, RECT{start, base - tm.tmAscent, start + width, base + tm.tmDescent}, to_px(d->st.bk));
    const ULONG ink = to_px(d->st.text);
    // A glyph whose cell, overhangs included, lies wholly outside the clip is not rendered at all.
    RECT vis{0, 0, 0, 0};
    for (size_t i = 0; i < clip.size(); ++i)
        vis = i == 0 ? clip[i] : RECT{std::min(vis.left, clip[i].left), std::min(vis.top, clip[i].top),
                                      std::max(vis.right, clip[i].right), std::max(vis.bottom, clip[i].bottom)};
    const long long reach = (long long)tm.tmHeight + tm.tmMaxCharWidth;
    const bool rowSeen = base + reach > vis.top && base - reach < vis.bottom;
    LONG pen = start;
    for (UINT i = 0; i < c; ++i) {
        fnt::GlyphImage img;
        const bool seen = rowSeen && !clip.empty() && pen + adv[i] + reach > vis.left && pen - reach < vis.right;
        if (seen && font->render(glyph_of(*font, lpString[i], indices), nullptr, img) && img.cx > 0) {
            const LONG pitch = (img.cx + 31) / 32 * 4;
            for (LONG gy = 0; gy < img.cy; ++gy)
                for (LONG gx = 0; gx < img.cx; ++gx) {
                    if (!(img.bits[size_t(gy * pitch + gx / 8)] & (0x80 >> (gx % 8)))) continue;
                    const LONG px = pen + img.left + gx, py = base + img.top + gy;
                    if (in(clip, px, py)) bm->put(px, py, ink);
                }
        }
        pen += adv[i];
    }
    return TRUE;
}

PLAT_EXPORT BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
    if (c < 0) return bad();
    return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, UINT(c), nullptr);
}

namespace {
LONG text_width(HDC hdc, const std::u16string& s) {
    SIZE sz{0, 0};
    if (!s.empty()) GetTextExtentPoint32W(hdc, s.c_str(), int(s.size()), &sz);
    return sz.cx;
}

// The text with its prefix marks taken out: "&&" stands for "&", a lone "&" marks a mnemonic.
std::u16string strip_prefix(const std::u16string& s) {
    std::u16string o;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'&' && i + 1 < s.size()) { o += s[++i]; continue; }
        if (s[i] == u'&') continue;
        o += s[i];
    }
    return o;
}

// Cuts the line to fit `w` with "..." at its end.
std::u16string ellipsize(HDC hdc, std::u16string s, LONG w) {
    if (text_width(hdc, s) <= w) return s;
    while (!s.empty() && text_width(hdc, s + u"...") > w) s.pop_back();
    return s + u"...";
}
}  // namespace

PLAT_EXPORT int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, RECT* lprc, UINT format) {
    const Recorded rec(hdc, "DrawTextW", lprc ? std::initializer_list<long long>{lprc->left, lprc->top, lprc->right, lprc->bottom, format} : std::initializer_list<long long>{}, lpchText, cchText);
    Dc* d = dc_of(hdc);
    if (!d) { SetLastError(ERROR_INVALID_HANDLE); return 0; }
    if (!lprc || (!lpchText && cchText != 0)) { bad(); return 0; }
    std::u16string text;
    if (cchText < 0) { for (const WCHAR* p = lpchText; *p; ++p) text += char16_t(*p); }
    else for (int i = 0; i < cchText; ++i) text += char16_t(lpchText[i]);
    if (!(format & DT_NOPREFIX)) text = strip_prefix(text);
    if (format & DT_EXPANDTABS) {
        std::u16string o;
        for (char16_t ch : text) o += ch == u'\t' ? std::u16string(8, u' ') : std::u16string(1, ch);
        text = o;
    }
    TEXTMETRICW tm;
    if (!GetTextMetricsW(hdc, &tm)) return 0;
    const LONG width = lprc->right - lprc->left;

    // Lines: hard breaks, then (with DT_WORDBREAK) words that go past the right edge.
    std::vector<std::u16string> lines;
    if (format & DT_SINGLELINE) {
        std::u16string one;
        for (char16_t ch : text) one += (ch == u'\r' || ch == u'\n') ? u' ' : ch;
        lines.push_back(one);
    } else {
        std::u16string cur;
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == u'\n' || text[i] == u'\r') {
                if (i < text.size() && text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
                if (!(format & DT_WORDBREAK)) { lines.push_back(cur); cur.clear(); continue; }
                // The blanks a line of the text begins with are drawn (an indent); the blanks where a
                // line wraps are not.
                size_t p = std::min(cur.find_first_not_of(u' '), cur.size());
                std::u16string line = cur.substr(0, p);
                bool hasWord = false;
                while (p <= cur.size()) {
                    size_t q = cur.find(u' ', p);
                    if (q == std::u16string::npos) q = cur.size();
                    const std::u16string word = cur.substr(p, q - p);
                    const std::u16string tryLine = hasWord ? line + u" " + word : line + word;
                    if (hasWord && text_width(hdc, tryLine) > width) {
                        lines.push_back(line);
                        line = word;
                        hasWord = !word.empty();
                    } else {
                        line = tryLine;
                        hasWord = hasWord || !word.empty();
                    }
                    p = q + 1;
                }
                lines.push_back(line);
                cur.clear();
                continue;
            }
            cur += text[i];
        }
    }
    if (format & DT_END_ELLIPSIS)
        for (auto& l : lines) l = ellipsize(hdc, l, width);

    const LONG lineH = tm.tmHeight;
    const LONG total = lineH * LONG(lines.size());
    if (format & DT_CALCRECT) {
        LONG w = 0;
        for (const auto& l : lines) w = std::max(w, text_width(hdc, l));
        lprc->right = lprc->left + w;
        lprc->bottom = lprc->top + total;
        return total;
    }
    LONG top = lprc->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) top = lprc->top + (lprc->bottom - lprc->top - lineH) / 2;
        else if (format & DT_BOTTOM) top = lprc->bottom - lineH;
    }
    const UINT oldAlign = SetTextAlign(hdc, TA_LEFT | TA_TOP);
    int saved = 0;
    if (!(format & DT_NOCLIP)) {
        saved = SaveDC(hdc);
        IntersectClipRect(hdc, lprc->left, lprc->top, lprc->right, lprc->bottom);
    }
    for (const auto& l : lines) {
        const LONG w = text_width(hdc, l);
        const LONG x = (format & DT_CENTER) ? lprc->left + (width - w) / 2 : (format & DT_RIGHT) ? lprc->right - w : lprc->left;
        TextOutW(hdc, x, top, l.c_str(), int(l.size()));
        top += lineH;
    }
    if (saved) RestoreDC(hdc, saved);
    SetTextAlign(hdc, oldAlign);
    return total;
}
