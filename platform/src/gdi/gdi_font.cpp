// The GDI font calls on a device context: face, metrics, extents, widths, glyph indices,
// glyph outlines and bitmaps, font files, and the enumeration of the installed faces.
#include "gdi_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace fnt {

// Scales a face's font-unit numbers to pixels, with kx for widths and ky for heights. Ascent and
// descent are rounded first and the height is their sum, so the three agree exactly. With 2048
// units an em and a 16 pixel em, ky is 0.0078125: win_ascent 1900 gives 15, win_descent 500 gives
// 4, and the height is 19.
void text_metrics(const Match& m, const FaceMetrics& fm, double em, double kx, double ky, TEXTMETRICW& tm) {
    tm = TEXTMETRICW{};
    tm.tmAscent = LONG(std::lround(fm.win_ascent * ky));
    tm.tmDescent = LONG(std::lround(fm.win_descent * ky));
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // Internal leading is the part of the cell above the em: a height of 19 at an em of 16 leaves
    // 3. A cell smaller than the em gives 0, not a negative leading.
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - LONG(std::lround(em)));
    // hhea_descent is subtracted as a signed value, win_descent is added as a positive one. The
    // line gap counts only as far as the win cell has not already used it: gap 100, win 1900 + 500
    // = 2400, hhea 1900 + 450 = 2350 leaves 50 units.
    const int gap = fm.hhea_gap - ((fm.win_ascent + fm.win_descent) - (fm.hhea_ascent - fm.hhea_descent));
    tm.tmExternalLeading = std::max<LONG>(0, LONG(std::lround(gap * ky)));
    tm.tmAveCharWidth = LONG(std::lround(fm.avg_width * kx));
    // Emboldening by simulation makes the widest glyph one pixel wider.
    tm.tmMaxCharWidth = LONG(std::lround(fm.max_advance * kx)) + (m.sim_bold ? 1 : 0);
    tm.tmWeight = m.sim_bold ? FW_BOLD : m.face.weight;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = gdi::kScreenDpi;
    tm.tmFirstChar = fm.first_char;
    tm.tmLastChar = fm.last_char;
    tm.tmDefaultChar = fm.default_char;
    tm.tmBreakChar = fm.break_char;
    tm.tmItalic = (m.face.italic || m.sim_italic) ? 0xFF : 0;
    // TMPF_FIXED_PITCH means the reverse of its name in the Windows API: the bit is set for
    // variable pitch fonts, so fixed faces leave it clear.
    tm.tmPitchAndFamily = BYTE(m.face.family_bits | (m.face.fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                               (m.face.cff ? 0 : TMPF_TRUETYPE));
    tm.tmCharSet = m.charset;
}

}  // namespace fnt

using namespace gdi;

namespace {

// What a call needs from its HDC. The shared_ptr keeps the realized font alive until the call
// returns.
struct Ctx {
    Dc* dc = nullptr;
    std::shared_ptr<fnt::Realized> font;
};

// Fills c, or returns false so that the caller leaves with its own failure value. A bad handle
// sets ERROR_INVALID_HANDLE here; a DC that yields no font fails without this function setting an
// error. The callers use x.dc and x.font only after it returns true.
bool context(HDC hdc, Ctx& c) {
    c.dc = dc_of(hdc);
    if (!c.dc) { SetLastError(ERROR_INVALID_HANDLE); return false; }
    c.font = dc_font(c.dc);
    return c.font != nullptr;
}

// Device pixels to logical units by dividing by the DC's scale. Halves round away from zero: 15
// pixels at a scale of 2 is 7.5 and becomes 8, and -15 becomes -8.
LONG to_log_x(const Dc* dc, double v) { return LONG(std::lround(v / scale_x(dc))); }
LONG to_log_y(const Dc* dc, double v) { return LONG(std::lround(v / scale_y(dc))); }

}  // namespace

PLAT_EXPORT int GetTextFaceW(HDC hdc, int c, LPWSTR lpName) {
    Ctx x;
    if (!context(hdc, x)) return 0;
    const std::u16string& name = x.font->match().name;
    // A null buffer asks for the size, terminator included. This comes before the check of c, so
    // the query works with c at 0.
    if (!lpName) return int(name.size() + 1);
    if (c <= 0) { SetLastError(ERROR_INVALID_PARAMETER); return 0; }
    // c counts the terminator and is at least 1 here, so c - 1 cannot wrap. A five-letter name
    // with c at 4 copies three letters, ends them, and returns 4.
    const size_t n = std::min(name.size(), size_t(c - 1));
    std::memcpy(lpName, name.data(), n * sizeof(WCHAR));
    lpName[n] = 0;
    return int(n + 1);
}

PLAT_EXPORT BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* lptm) {
    Ctx x;
    if (!lptm) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    if (!context(hdc, x)) return FALSE;
    // Built in a local, so the caller's record is written only once everything has succeeded. The
    // numbers arrive in device pixels and are converted field by field below.
    TEXTMETRICW tm;
    fnt::device_text_metrics(*x.font, tm);
    // Underline and strikeout come from the requested LOGFONTW, not from the matched face.
    const LOGFONTW& lf = x.dc->realizedFont->lf;
    tm.tmUnderlined = lf.lfUnderline ? 0xFF : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 0xFF : 0;
    tm.tmAscent = to_log_y(x.dc, tm.tmAscent);
    tm.tmDescent = to_log_y(x.dc, tm.tmDescent);
    tm.tmHeight = to_log_y(x.dc, tm.tmHeight);
    tm.tmInternalLeading = to_log_y(x.dc, tm.tmInternalLeading);
    tm.tmExternalLeading = to_log_y(x.dc, tm.tmExternalLeading);
    tm.tmAveCharWidth = to_log_x(x.dc, tm.tmAveCharWidth);
    tm.tmMaxCharWidth = to_log_x(x.dc, tm.tmMaxCharWidth);
    *lptm = tm;
    return TRUE;
}

PLAT_EXPORT BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, SIZE* psizl) {
    Ctx x;
    // A null string is accepted when c is 0; the result is then a width of 0 and the font's normal
    // height.
    if (!psizl || c < 0 || (c > 0 && !lpString)) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    if (!context(hdc, x)) return FALSE;
    double w = 0;
    // Advances are summed in device pixels and converted once at the end, so the rounding to
    // logical units does not pile up per character.
    for (int i = 0; i < c; ++i) w += x.font->advance_px(x.font->glyph_index(lpString[i]));
    TEXTMETRICW tm;
    fnt::device_text_metrics(*x.font, tm);
    // charExtra is added after the conversion, once for each of the c characters, because it is
    // not divided by the DC's scale.
    psizl->cx = to_log_x(x.dc, w) + LONG(c) * x.dc->st.charExtra;
    psizl->cy = to_log_y(x.dc, tm.tmHeight);
    return TRUE;
}

PLAT_EXPORT BOOL GetCharABCWidthsW(HDC hdc, UINT wFirst, UINT wLast, ABC* lpABC) {
    Ctx x;
    // The upper bound on wLast also keeps the loop's ++ch from wrapping. lpABC must hold wLast -
    // wFirst + 1 records.
    if (!lpABC || wFirst > wLast || wLast > 0x10FFFF) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    if (!context(hdc, x)) return FALSE;
    // Widths by parts are a TrueType service; other outline faces refuse it.
    if (x.font->match().face.cff) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); return FALSE; }
    for (UINT ch = wFirst; ch <= wLast; ++ch) {
        const UINT gi = x.font->glyph_index(ch);
        const LONG adv = x.font->advance_px(gi);
        FT_BBox b;
        // Stays 0 for a glyph without a box, so its whole advance ends up in abcC.
        LONG a = 0, bw = 0;
        if (x.font->bbox_units(gi, b)) {
            // Both box edges are rounded and B is their difference. With kx 0.01, xMin 100 and
            // xMax 1100 give A = 1 and B = 11 - 1 = 10; an advance of 12 leaves C = 1. In device
            // pixels A + B + C is the advance, and C is negative when the glyph overhangs it.
            a = LONG(std::lround(b.xMin * x.font->kx()));
            bw = LONG(std::lround(b.xMax * x.font->kx())) - a + (x.font->match().sim_bold ? 1 : 0);
        }
        ABC& r = lpABC[ch - wFirst];
        r.abcA = to_log_x(x.dc, a);
        r.abcB = UINT(to_log_x(x.dc, bw));
        r.abcC = to_log_x(x.dc, adv - a - bw);
    }
    return TRUE;
}

PLAT_EXPORT DWORD GetGlyphIndicesW(HDC hdc, LPCWSTR lpstr, int c, WORD* pgi, DWORD fl) {
    Ctx x;
    // Any flag other than GGI_MARK_NONEXISTING_GLYPHS fails the call.
    if (c < 0 || (c > 0 && (!lpstr || !pgi)) || (fl & ~DWORD(GGI_MARK_NONEXISTING_GLYPHS))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return GDI_ERROR;
    }
    if (!context(hdc, x)) return GDI_ERROR;
    for (int i = 0; i < c; ++i) {
        const UINT gi = x.font->glyph_index(lpstr[i]);
        // Index 0 stands for a character the font lacks. It is passed on as 0 unless the caller
        // asked for the 0xFFFF mark.
        pgi[i] = gi ? WORD(gi) : (fl & GGI_MARK_NONEXISTING_GLYPHS) ? 0xFFFF : 0;
    }
    return DWORD(c);
}

namespace {

// 26.6 has 64 steps to a pixel and 16.16 has 65536, hence 1024. 1.5 pixels is 96 in the first form
// and 98304 in the second.
LONG fixed_of(FT_Pos v26_6) { return LONG(v26_6 * 1024); }   // 26.6 to 16.16
// The fraction is unsigned and the whole part rounds down, so -0.5 (-32768) is stored as value -1
// with fract 0x8000. from_fixed undoes this: -65536 + 32768 = -32768.
FIXED as_fixed(LONG v) { FIXED f; f.fract = WORD(v & 0xFFFF); f.value = SHORT(v >> 16); return f; }
FT_Fixed from_fixed(FIXED f) { return FT_Fixed(f.value) * 65536 + f.fract; }

// The outline as polygon records: one TTPOLYGONHEADER a contour, then line and curve records.
std::vector<BYTE> native_records(const std::vector<FT_Vector>& pts, const std::vector<char>& tags,
                                 const std::vector<short>& contours, bool cubic) {
    std::vector<BYTE> out;
    auto put = [&](const void* p, size_t n) { const BYTE* b = static_cast<const BYTE*>(p); out.insert(out.end(), b, b + n); };
    auto pfx = [](const FT_Vector& v) { return POINTFX{as_fixed(fixed_of(v.x)), as_fixed(fixed_of(v.y))}; };
    size_t first = 0;
    // Each entry is the index of a contour's last point, inclusive; the contour begins right after
    // the previous one's end.
    for (short last : contours) {
        const size_t n = size_t(last) + 1 - first;
        // An index that is negative, runs backwards or lies past the points ends the walk, leaving
        // the contours already written.
        if (last < 0 || size_t(last) + 1 < first || size_t(last) >= pts.size()) break;
        // A single point encloses nothing and gets no polygon, but first must still move past it.
        if (n < 2) { first = size_t(last) + 1; continue; }
        // Start at an on-curve point; a contour of control points only starts midway between two.
        size_t s = 0;
        while (s < n && !(FT_CURVE_TAG(tags[first + s]) == FT_CURVE_TAG_ON)) ++s;
        std::vector<FT_Vector> cp;
        std::vector<int> tg;
        FT_Vector start;
        if (s == n) {
            start = FT_Vector{(pts[first].x + pts[first + 1].x) / 2, (pts[first].y + pts[first + 1].y) / 2};
            // The walk begins at the second point and comes round to the first, then the made-up
            // midpoint is appended as an on-curve point to close the last curve.
            for (size_t k = 1; k <= n; ++k) { cp.push_back(pts[first + k % n]); tg.push_back(FT_CURVE_TAG(tags[first + k % n])); }
            cp.push_back(start);
            tg.push_back(FT_CURVE_TAG_ON);
        } else {
            start = pts[first + s];
            // Rotates the contour so that it begins after the start point and, at k == n, ends on
            // the start point itself.
            for (size_t k = 1; k <= n; ++k) { cp.push_back(pts[first + (s + k) % n]); tg.push_back(FT_CURVE_TAG(tags[first + (s + k) % n])); }
        }
        // Kept as an offset, not a pointer, because out may reallocate as records are appended.
        // The header goes in with a size of 0, which is patched once the contour is complete.
        const size_t hdrAt = out.size();
        TTPOLYGONHEADER h{0, TT_POLYGON_TYPE, pfx(start)};
        put(&h, sizeof h);
        size_t i = 0;
        // Splits the points into runs, each becoming one record: on-curve points make a line run,
        // control points plus the on-curve point that ends them make a curve run.
        while (i < cp.size()) {
            const bool on = tg[i] == FT_CURVE_TAG_ON;
            size_t j = i;
            if (on) {
                while (j < cp.size() && tg[j] == FT_CURVE_TAG_ON) ++j;
            } else {
                while (j < cp.size() && tg[j] != FT_CURVE_TAG_ON) ++j;
                if (j < cp.size()) ++j;   // the on-curve point that ends the run
            }
            // The closing line back to the start is implied.
            size_t end = j;
            // Only a line run may drop the closing point; a curve needs its end point. A square of
            // four on-curve points p0 to p3 is walked as p1, p2, p3, p0 and written as one line
            // record of three points.
            if (on && end == cp.size() && cp.back().x == start.x && cp.back().y == start.y) --end;
            // A line run that held nothing but the closing point is empty by now and writes no
            // record.
            if (end > i) {
                const WORD type = on ? TT_PRIM_LINE : (cubic ? TT_PRIM_CSPLINE : TT_PRIM_QSPLINE);
                const WORD count = WORD(end - i);
                // Type, count and points are written one after another, which is the layout of a
                // TTPOLYCURVE with count points.
                put(&type, 2);
                put(&count, 2);
                for (size_t k = i; k < end; ++k) { POINTFX p = pfx(cp[k]); put(&p, sizeof p); }
            }
            i = j;
        }
        // The size covers the header and all the contour's records, so a reader can step from one
        // polygon to the next. It belongs in the header's first four bytes.
        const DWORD cb = DWORD(out.size() - hdrAt);
        std::memcpy(out.data() + hdrAt, &cb, 4);
        first = size_t(last) + 1;
    }
    return out;
}

}  // namespace

PLAT_EXPORT DWORD GetGlyphOutlineW(HDC hdc, UINT uChar, UINT fuFormat, GLYPHMETRICS* lpgm, DWORD cjBuffer,
                                   LPVOID pvBuffer, const MAT2* lpmat2) {
    Ctx x;
    // The two modifier bits are removed to leave the bare format. GGO_GLYPH_INDEX is read from
    // fuFormat again below.
    const UINT format = fuFormat & ~UINT(GGO_GLYPH_INDEX | GGO_UNHINTED);
    if (!lpmat2 || (format != GGO_METRICS && format != GGO_BITMAP && format != GGO_NATIVE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return GDI_ERROR;
    }
    if (!context(hdc, x)) return GDI_ERROR;
    const fnt::Realized& f = *x.font;
    const UINT gi = (fuFormat & GGO_GLYPH_INDEX) ? uChar : f.glyph_index(uChar);
    if (gi >= f.glyph_count()) { SetLastError(ERROR_INVALID_PARAMETER); return GDI_ERROR; }
    // MAT2 maps x' = eM11 x + eM21 y, y' = eM12 x + eM22 y, y up.
    const FT_Matrix m{from_fixed(lpmat2->eM11), from_fixed(lpmat2->eM21), from_fixed(lpmat2->eM12), from_fixed(lpmat2->eM22)};
    const bool identity = m.xx == 0x10000 && m.yy == 0x10000 && !m.xy && !m.yx;
    fnt::GlyphImage img;
    // The outline's caller gets the outline's box; drawing a page-sized glyph only to measure it is what
    // made large outlined text crawl.
    const bool drawn = format == GGO_NATIVE ? f.box(gi, identity ? nullptr : &m, img) : f.render(gi, identity ? nullptr : &m, img);
    if (!drawn) { SetLastError(ERROR_INVALID_DATA); return GDI_ERROR; }
    // The metrics are optional and are filled before the buffer checks, so a call that only asks
    // for the size receives them too.
    if (lpgm) {
        // The angle is in tenths of a degree. The advance is turned with the text: 20 pixels at
        // 900 gives a step of (0, 20). A matrix other than identity is then applied, its 16.16
        // products divided by 65536.
        const double a = f.angle() * M_PI / 1800.0, adv = f.advance_px(gi);
        double ix = adv * std::cos(a), iy = adv * std::sin(a);
        if (!identity) {
            const double tx = (m.xx * ix + m.xy * iy) / 65536.0, ty = (m.yx * ix + m.yy * iy) / 65536.0;
            ix = tx;
            iy = ty;
        }
        // A glyph with no ink, such as a space, still reports a box of 1 by 1.
        lpgm->gmBlackBoxX = UINT(std::max<LONG>(img.cx, 1));
        lpgm->gmBlackBoxY = UINT(std::max<LONG>(img.cy, 1));
        // The sign of top is flipped because the glyph origin's y counts upwards.
        lpgm->gmptGlyphOrigin = POINT{img.left, -img.top};
        lpgm->gmCellIncX = SHORT(std::lround(ix));
        lpgm->gmCellIncY = SHORT(std::lround(iy));
    }
    if (format == GGO_METRICS) return 0;
    std::vector<BYTE> data;
    if (format == GGO_BITMAP) {
        data = std::move(img.bits);
    } else {
        std::vector<FT_Vector> pts;
        std::vector<char> tags;
        std::vector<short> contours;
        // A failed outline is an error for every glyph but 0, which goes on with whatever the
        // vectors hold.
        if (!f.outline(gi, identity ? nullptr : &m, pts, tags, contours) && gi) { SetLastError(ERROR_INVALID_DATA); return GDI_ERROR; }
        data = native_records(pts, tags, contours, f.match().face.cff);
    }
    // A null buffer or a size of 0 asks for the byte count. Otherwise the buffer must take the
    // whole data; nothing is copied in part.
    if (!pvBuffer || !cjBuffer) return DWORD(data.size());
    if (cjBuffer < data.size()) { SetLastError(ERROR_INSUFFICIENT_BUFFER); return GDI_ERROR; }
    std::memcpy(pvBuffer, data.data(), data.size());
    return DWORD(data.size());
}

PLAT_EXPORT DWORD GetFontData(HDC hdc, DWORD dwTable, DWORD dwOffset, PVOID pvBuffer, DWORD cjBuffer) {
    Ctx x;
    if (!context(hdc, x)) return GDI_ERROR;
    // The face's index goes along with the file, and the table, offset and buffer are passed on
    // unchanged. A bad DC has already returned with its own error, so ERROR_INVALID_PARAMETER
    // below is for a failed read.
    const DWORD r = fnt::font_data(x.font->file(), x.font->match().face.index, dwTable, dwOffset, pvBuffer, cjBuffer);
    if (r == GDI_ERROR) SetLastError(ERROR_INVALID_PARAMETER);
    return r;
}

// ---- enumeration -------------------------------------------------------------------------

namespace {

const char16_t* script_name(BYTE cs) {
    switch (cs) {
    case SHIFTJIS_CHARSET: return u"Japanese";
    case SYMBOL_CHARSET: return u"Symbol";
    default: return u"Western";
    }
}

// cap counts the terminator and must be at least 1, or cap - 1 wraps. Longer names are cut: a cap
// of 32 keeps 31 characters.
void copy_name(WCHAR* dst, size_t cap, const std::u16string& s) {
    const size_t n = std::min(s.size(), cap - 1);
    std::memcpy(dst, s.data(), n * sizeof(WCHAR));
    dst[n] = 0;
}

// The name to report and the face behind it. They differ for aliases and for names with a leading
// @.
struct Entry { std::u16string name; fnt::FaceInfo face; };

}  // namespace

// Collects one entry per name, then calls lpProc for each entry and character set that passes the
// filters in lpLogfont. The DC is only checked for validity, and the flags are ignored.
PLAT_EXPORT int EnumFontFamiliesExW(HDC hdc, LOGFONTW* lpLogfont, FONTENUMPROCW lpProc, LPARAM lParam, DWORD) {
    if (!dc_of(hdc) || !lpLogfont || !lpProc) { SetLastError(ERROR_INVALID_PARAMETER); return 0; }
    const std::vector<fnt::FaceInfo> faces = fnt::installed();
    // One entry a family: its regular face when it has one.
    std::vector<Entry> entries;
    // Picks the family's face: upright beats italic, then the weight nearest 400 wins, and a tie
    // keeps the earlier face. Of upright weights 300 and 700, 300 is chosen, being 100 away and
    // not 300.
    auto add = [&](const std::u16string& name, const std::u16string& family) {
        const fnt::FaceInfo* best = nullptr;
        for (const auto& f : faces)
            if (fnt::same_name(f.family, family) && (!best || (best->italic && !f.italic) ||
                                                     (best->italic == f.italic && std::abs(f.weight - 400) < std::abs(best->weight - 400))))
                best = &f;
        // An alias whose family is not installed adds nothing.
        if (!best) return;
        // add runs once for every face, so a family with four faces gets here four times and is
        // entered once.
        for (const auto& e : entries) if (fnt::same_name(e.name, name)) return;
        entries.push_back(Entry{name, *best});
        // A Japanese face is listed again under a leading @, the Windows name for its vertical
        // writing form.
        if (best->japanese) entries.push_back(Entry{u"@" + name, *best});
    };
    // Families go in before aliases, so an installed family keeps its name when an alias has the
    // same one.
    for (const auto& f : faces) add(f.family, f.family);
    for (const auto& a : fnt::aliases()) add(a.name, a.family);

    const std::u16string want = fnt::face_name(*lpLogfont);
    // Returned as it is when nothing matches, so an empty result differs from the 0 of an error or
    // a stopped enumeration.
    int ret = 1;
    for (const auto& e : entries) {
        if (!want.empty() && !fnt::same_name(want, e.name)) continue;
        std::vector<BYTE> sets;
        if (e.face.symbol) sets = {SYMBOL_CHARSET};
        else if (e.face.japanese) sets = {SHIFTJIS_CHARSET, ANSI_CHARSET};
        else sets = {ANSI_CHARSET};
        for (BYTE cs : sets) {
            // DEFAULT_CHARSET lets every set through. A Japanese face then gives two calls for its
            // plain name and two for its @ name.
            if (lpLogfont->lfCharSet != DEFAULT_CHARSET && lpLogfont->lfCharSet != cs) continue;
            ENUMLOGFONTEXW elf{};
            NEWTEXTMETRICEXW ntm{};
            LOGFONTW lf{};
            lf.lfWeight = e.face.weight;
            lf.lfCharSet = cs;
            lf.lfItalic = e.face.italic;
            copy_name(lf.lfFaceName, LF_FACESIZE, e.name);
            // Described at an em of 16 pixels from the scan's numbers: no file is opened.
            fnt::Match m;
            m.face = e.face;
            m.name = e.name;
            m.charset = cs;
            const double k = 16.0 / e.face.fm.upem;
            fnt::text_metrics(m, e.face.fm, 16, k, k, ntm.ntmTm.tm);
            ntm.ntmTm.tm.tmCharSet = cs;
            // A positive lfHeight means the cell height, internal leading included, so tmHeight
            // fits here.
            lf.lfHeight = ntm.ntmTm.tm.tmHeight;
            lf.lfWidth = ntm.ntmTm.tm.tmAveCharWidth;
            lf.lfOutPrecision = 3;
            lf.lfClipPrecision = 2;
            lf.lfQuality = 1;
            lf.lfPitchAndFamily = BYTE(e.face.family_bits | (e.face.fixed ? FIXED_PITCH : VARIABLE_PITCH));
            elf.elfLogFont = lf;
            copy_name(elf.elfFullName, LF_FULLFACESIZE, e.name);
            copy_name(elf.elfStyle, LF_FACESIZE, e.face.style);
            copy_name(elf.elfScript, LF_FACESIZE, script_name(cs));
            // Regular is set only when the face is neither italic nor bold; an upright face of
            // weight 600 still counts as regular.
            ntm.ntmTm.ntmFlags = (e.face.italic ? NTM_ITALIC : 0) | (e.face.weight >= FW_BOLD ? NTM_BOLD : 0) |
                                 (!e.face.italic && e.face.weight < FW_BOLD ? NTM_REGULAR : 0) |
                                 (e.face.cff ? NTM_PS_OPENTYPE : NTM_TT_OPENTYPE);
            // These three are in font units, unlike the pixel values in the TEXTMETRICW part.
            ntm.ntmTm.ntmSizeEM = UINT(e.face.fm.upem);
            ntm.ntmTm.ntmCellHeight = UINT(e.face.fm.win_ascent + e.face.fm.win_descent);
            ntm.ntmTm.ntmAvgWidth = UINT(e.face.fm.avg_width);
            const DWORD type = e.face.cff ? 0 : TRUETYPE_FONTTYPE;
            // The callback gets pointers to the first members of the larger records and may cast
            // them back. Both records are locals of this pass, so it must copy what it wants to
            // keep. A return of 0 ends the enumeration at once.
            ret = lpProc(&elf.elfLogFont, &ntm.ntmTm.tm, type, lParam);
            if (!ret) return 0;
        }
    }
    return ret;
}

PLAT_EXPORT BOOL GetTextExtentPointW(HDC hdc, LPCWSTR lpString, int c, SIZE* psizl) {
    return GetTextExtentPoint32W(hdc, lpString, c, psizl);
}

PLAT_EXPORT UINT GetOutlineTextMetricsW(HDC hdc, UINT cjCopy, OUTLINETEXTMETRICW* potm) {
    Ctx x;
    if (!context(hdc, x)) return 0;
    const fnt::Match& m = x.font->match();
    const fnt::FaceMetrics& fm = x.font->metrics();
    const std::u16string full = m.face.family + (m.face.style.empty() ? u"" : u" " + m.face.style);
    // The order must match slots below, which pairs each name with its offset field.
    const std::u16string names[4] = {m.face.family, m.name, m.face.style, full};
    UINT size = sizeof(OUTLINETEXTMETRICW);
    for (const std::u16string& n : names) size += UINT((n.size() + 1) * sizeof(WCHAR));
    // A null potm asks for the full size, names and terminators included; a five-letter name takes
    // 12 bytes.
    if (!potm) return size;
    if (cjCopy < sizeof(OUTLINETEXTMETRICW)) { SetLastError(ERROR_INSUFFICIENT_BUFFER); return 0; }
    OUTLINETEXTMETRICW o{};
    o.otmSize = size;
    // These metrics are already in logical units and must not be scaled again.
    GetTextMetricsW(hdc, &o.otmTextMetrics);
    std::memcpy(o.otmPanoseNumber, fm.panose, sizeof o.otmPanoseNumber);
    o.otmfsSelection = fm.fs_selection;
    o.otmfsType = fm.fs_type;
    o.otmsCharSlopeRise = 1;
    o.otmEMSquare = UINT(fm.upem);
    const double kx = x.font->kx(), ky = x.font->ky();
    // lx and ly take font units to pixels and on to logical units with a single rounding at the
    // end.
    const auto lx = [&](double units) { return int(to_log_x(x.dc, units * kx)); };
    const auto ly = [&](double units) { return int(to_log_y(x.dc, units * ky)); };
    o.otmAscent = ly(fm.typo_ascent);
    o.otmDescent = ly(fm.typo_descent);
    // Clamped before the cast, since a negative value would turn into a huge UINT. The other
    // unsigned fields below do the same.
    o.otmLineGap = UINT(std::max(0, ly(fm.typo_gap)));
    o.otmsCapEmHeight = UINT(std::max(0, ly(fm.cap_height)));
    o.otmsXHeight = UINT(std::max(0, ly(fm.x_height)));
    // y grows upwards in the font, so yMax is the top of the box and yMin the bottom.
    o.otmrcFontBox = RECT{lx(double(fm.box.xMin)), ly(double(fm.box.yMax)), lx(double(fm.box.xMax)), ly(double(fm.box.yMin))};
    o.otmMacAscent = ly(fm.hhea_ascent);
    o.otmMacDescent = ly(fm.hhea_descent);
    o.otmMacLineGap = UINT(std::max(0, ly(fm.hhea_gap)));
    o.otmptSubscriptSize = POINT{lx(fm.sub_x), ly(fm.sub_y)};
    o.otmptSubscriptOffset = POINT{lx(fm.sub_xoff), ly(fm.sub_yoff)};
    o.otmptSuperscriptSize = POINT{lx(fm.sup_x), ly(fm.sup_y)};
    o.otmptSuperscriptOffset = POINT{lx(fm.sup_xoff), ly(fm.sup_yoff)};
    o.otmsStrikeoutSize = UINT(std::max(0, ly(fm.strike_size)));
    o.otmsStrikeoutPosition = ly(fm.strike_pos);
    o.otmsUnderscoreSize = ly(fm.underline_size);
    o.otmsUnderscorePosition = ly(fm.underline_pos);
    // The names go behind the record, each as its offset from the record's start.
    std::vector<BYTE> all(size);
    // Runs through the name area from just behind the record; the sizes added here are the same
    // ones summed into size.
    UINT at = sizeof(OUTLINETEXTMETRICW);
    ULONG_PTR* slots[4] = {&o.otmpFamilyName, &o.otmpFaceName, &o.otmpStyleName, &o.otmpFullName};
    for (int i = 0; i < 4; ++i) {
        *slots[i] = at;
        std::memcpy(all.data() + at, names[i].c_str(), (names[i].size() + 1) * sizeof(WCHAR));
        at += UINT((names[i].size() + 1) * sizeof(WCHAR));
    }
    // The record is copied only now, after the loop has filled in its name offsets.
    std::memcpy(all.data(), &o, sizeof o);
    // A buffer that holds the record but not all the names gets a cut copy, and the offsets may
    // then point past its end. The return value is the number of bytes written.
    const UINT n = std::min(cjCopy, size);
    std::memcpy(potm, all.data(), n);
    return n;
}
