// The engine's font and string objects: a font realised for a device, its metrics as
// IFIMETRICS, its glyphs as bits or paths, and the positioned glyphs of a run of text.
#include "engine/eng_internal.h"
#include "gdi_internal.h"
#include "plat/codepage.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>

namespace {

// Strings of more glyphs than this reach the driver without pgp: it enumerates them in batches.
constexpr ULONG kGlyphBatch = 64;

// One cached glyph in both forms. The map in FontObject holds it by unique_ptr, so its address
// stays fixed while other glyphs are added and pointers handed to a driver keep working until the
// font is deleted.
struct GlyphRec {
    GLYPHDATA gd{};
    std::vector<BYTE> bits;           // GLYPHBITS and its rows
    // Null until the glyph is first asked for as FO_PATHOBJ; owned by the record from then on.
    PATHOBJ* path = nullptr;
    ~GlyphRec() { if (path) EngDeletePath(path); }
};

// Everything behind a FONTOBJ. The metrics are built once at creation; glyphs and the glyph set
// are filled in on first request and kept until the object is destroyed.
struct FontObject {
    FONTOBJ fo{};                     // first, so that a FONTOBJ* is the object
    HDEV hdev = nullptr;
    std::shared_ptr<fnt::Realized> r;
    // Not resized after creation, since FONTOBJ_pifi hands out a pointer into it.
    std::vector<BYTE> ifi;
    XFORMOBJ* xo = nullptr;
    std::map<HGLYPH, std::unique_ptr<GlyphRec>> glyphs;
    // Empty until FONTOBJ_pfdg first runs. Its runs then point into this same buffer, so it must
    // not be reallocated or copied elsewhere afterwards.
    std::vector<BYTE> glyphset;
    // Guards glyphs and glyphset, which are filled lazily.
    std::mutex mu;
    ~FontObject() { if (xo) EngHostDeleteXform(xo); }
};

// A run of text with its own copies of characters and positions; the STROBJ inside points into
// them.
struct StringObject {
    STROBJ so{};
    // Borrowed, not owned: the font has to outlive the string, as STROBJ_dwGetCodePage still reads
    // through it.
    FontObject* font = nullptr;
    std::vector<GLYPHPOS> gp;
    std::u16string text;
    // Index in gp of the first glyph STROBJ_bEnum has yet to return.
    size_t next = 0;
};

eng::Registry<FontObject>& font_objects() { static eng::Registry<FontObject> r; return r; }
eng::Registry<StringObject>& string_objects() { static eng::Registry<StringObject> r; return r; }

// Looks the pointer up among the live fonts instead of casting it, so an unregistered one gives
// null and ERROR_INVALID_PARAMETER.
FontObject* font_of(FONTOBJ* pfo) {
    FontObject* f = font_objects().find(pfo);
    if (!f) SetLastError(ERROR_INVALID_PARAMETER);
    return f;
}

// IFIMETRICS with its four names after it.
std::vector<BYTE> build_ifi(const fnt::Realized& r, const std::vector<BYTE>& file) {
    const fnt::Match& m = r.match();
    const fnt::FaceMetrics& fm = r.metrics();
    std::u16string family = m.name, style = m.face.style;
    if (m.sim_bold || m.sim_italic) style = m.sim_bold && (m.sim_italic || m.face.italic) ? u"Bold Italic" : m.sim_bold ? u"Bold" : u"Italic";
    // A family Foo in style Bold gets the face name Foo Bold, but in style Regular it stays plain
    // Foo.
    const std::u16string face = style == u"Regular" ? family : family + u" " + style;
    // Made from the face's own names, so neither the matched name nor a simulated style shows in
    // it.
    const std::u16string unique = m.face.family + u" " + m.face.style;
    const std::u16string names[4] = {family, style, face, unique};
    size_t size = sizeof(IFIMETRICS);
    for (const auto& n : names) size += (n.size() + 1) * sizeof(WCHAR);
    // Rounds the block up to a multiple of 8: 206 bytes become (206 + 7) & ~7 = 208.
    size = (size + 7) & ~size_t(7);
    // The zero fill also supplies the terminator of each name and the padding at the end.
    std::vector<BYTE> out(size, 0);
    IFIMETRICS ifi{};
    ifi.cjThis = ULONG(size);
    PTRDIFF at = sizeof(IFIMETRICS);
    // The names are stored as byte offsets from the start of the block, not as pointers, so the
    // block stays valid wherever it is copied.
    PTRDIFF* offs[4] = {&ifi.dpwszFamilyName, &ifi.dpwszStyleName, &ifi.dpwszFaceName, &ifi.dpwszUniqueName};
    for (int i = 0; i < 4; ++i) {
        *offs[i] = at;
        std::memcpy(out.data() + at, names[i].data(), names[i].size() * sizeof(WCHAR));
        // Steps over the characters and one terminator: Bold takes (4 + 1) * 2 = 10 bytes.
        at += PTRDIFF((names[i].size() + 1) * sizeof(WCHAR));
    }
    ifi.jWinCharSet = m.charset;
    ifi.jWinPitchAndFamily = BYTE(m.face.family_bits | (m.face.fixed ? FIXED_PITCH : VARIABLE_PITCH));
    ifi.usWinWeight = USHORT(m.sim_bold ? FW_BOLD : m.face.weight);
    ifi.flInfo = FM_INFO_ARB_XFORMS | FM_INFO_1BPP | FM_INFO_RETURNS_OUTLINES | FM_INFO_RETURNS_BITMAPS | FM_INFO_RIGHT_HANDED;
    ifi.flInfo |= m.face.cff ? (FM_INFO_TECH_OUTLINE_NOT_TRUETYPE | FM_INFO_TECH_CFF) : FM_INFO_TECH_TRUETYPE;
    if (m.face.fixed) ifi.flInfo |= FM_INFO_CONSTANT_WIDTH;
    if (m.charset == SHIFTJIS_CHARSET && m.face.fixed) ifi.flInfo |= FM_INFO_DBCS_FIXED_PITCH;
    // With no buffer, font_data only reports the table's size; GDI_ERROR means the face has no
    // such table. The constant is the tag's four bytes in file order, read as a little-endian
    // DWORD.
    if (fnt::font_data(file, m.face.index, 0x47495344 /* DSIG */, 0, nullptr, 0) != GDI_ERROR) ifi.flInfo |= FM_INFO_DSIG;
    ifi.fsSelection = USHORT(fm.fs_selection & 0x7F);
    // Regular excludes bold and italic, so its bit is cleared whenever a simulated style sets one
    // of the others.
    if (m.sim_bold) ifi.fsSelection = USHORT((ifi.fsSelection & ~FM_SEL_REGULAR) | FM_SEL_BOLD);
    if (m.sim_italic) ifi.fsSelection = USHORT((ifi.fsSelection & ~FM_SEL_REGULAR) | FM_SEL_ITALIC);
    ifi.fsType = fm.fs_type;
    ifi.fwdUnitsPerEm = FWORD(fm.upem);
    ifi.fwdLowestPPEm = 8;
    ifi.fwdWinAscender = FWORD(fm.win_ascent);
    ifi.fwdWinDescender = FWORD(fm.win_descent);
    ifi.fwdMacAscender = FWORD(fm.hhea_ascent);
    ifi.fwdMacDescender = FWORD(fm.hhea_descent);
    ifi.fwdMacLineGap = FWORD(fm.hhea_gap);
    ifi.fwdTypoAscender = FWORD(fm.typo_ascent);
    ifi.fwdTypoDescender = FWORD(fm.typo_descent);
    ifi.fwdTypoLineGap = FWORD(fm.typo_gap);
    ifi.fwdAveCharWidth = FWORD(fm.avg_width);
    ifi.fwdMaxCharInc = FWORD(fm.max_advance);
    ifi.fwdCapHeight = FWORD(fm.cap_height);
    ifi.fwdXHeight = FWORD(fm.x_height);
    ifi.fwdSubscriptXSize = FWORD(fm.sub_x);
    ifi.fwdSubscriptYSize = FWORD(fm.sub_y);
    ifi.fwdSubscriptXOffset = FWORD(fm.sub_xoff);
    ifi.fwdSubscriptYOffset = FWORD(fm.sub_yoff);
    ifi.fwdSuperscriptXSize = FWORD(fm.sup_x);
    ifi.fwdSuperscriptYSize = FWORD(fm.sup_y);
    ifi.fwdSuperscriptXOffset = FWORD(fm.sup_xoff);
    ifi.fwdSuperscriptYOffset = FWORD(fm.sup_yoff);
    ifi.fwdUnderscoreSize = FWORD(fm.underline_size);
    ifi.fwdUnderscorePosition = FWORD(fm.underline_pos);
    ifi.fwdStrikeoutSize = FWORD(fm.strike_size);
    ifi.fwdStrikeoutPosition = FWORD(fm.strike_pos);
    ifi.chFirstChar = 0x20;
    ifi.chLastChar = 0xFF;
    ifi.chDefaultChar = 0x1F;
    ifi.chBreakChar = 0x20;
    ifi.wcFirstChar = fm.first_char;
    ifi.wcLastChar = fm.last_char;
    ifi.wcDefaultChar = fm.default_char;
    ifi.wcBreakChar = fm.break_char;
    ifi.ptlBaseline = POINTL{1, 0};
    ifi.ptlAspect = POINTL{1, 1};
    ifi.ptlCaret = POINTL{0, 1};
    // Design units grow upwards, so yMax goes into the top field and yMin into the bottom one.
    ifi.rclFontBox = RECTL{LONG(fm.box.xMin), LONG(fm.box.yMax), LONG(fm.box.xMax), LONG(fm.box.yMin)};
    std::memcpy(ifi.achVendId, fm.vendor, 4);
    std::memcpy(&ifi.panose, fm.panose, 10);
    // Copied in last, once every field and offset is set; the names already lie behind it.
    std::memcpy(out.data(), &ifi, sizeof ifi);
    return out;
}

}  // namespace

// Realises the font for the given resolution and registers it. The registry owns the object, and
// the pointer returned is good until EngHostDeleteFont.
PLAT_EXPORT FONTOBJ* EngHostCreateFont(HDEV hdev, const LOGFONTW* plf, ULONG dpiX, ULONG dpiY) {
    if (!plf || !dpiX || !dpiY || dpiX > 100000 || dpiY > 100000) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
    // Only the ratio of the resolutions goes in here: 600 by 300 dpi gives 2.0. The check above
    // has already ruled out a zero divisor.
    auto r = gdi::realize(*plf, double(dpiX) / dpiY, 1.0);
    if (!r) return nullptr;
    auto f = std::make_unique<FontObject>();
    f->hdev = hdev;
    f->r = r;
    f->ifi = build_ifi(*r, r->file());
    const fnt::Match& m = r->match();
    FONTOBJ& fo = f->fo;
    fo.iUniq = eng::next_uniq();
    // Counted from one, while the match's index counts from zero: the first face of a file is 1.
    fo.iFace = ULONG(m.face.index + 1);
    // The widest advance in whole device pixels, with one more for the extra width of simulated
    // bold.
    fo.cxMax = ULONG(std::lround(m.face.fm.max_advance * r->kx())) + (m.sim_bold ? 1 : 0);
    fo.flFontType = m.face.cff ? (FO_POSTSCRIPT | FO_CFF) : FO_TYPE_TRUETYPE;
    if (m.sim_bold) fo.flFontType |= FO_SIM_BOLD;
    if (m.sim_italic) fo.flFontType |= FO_SIM_ITALIC;
    if (m.vertical) fo.flFontType |= FO_VERT_FACE;
    if (m.charset == SHIFTJIS_CHARSET) fo.flFontType |= FO_DBCS_FONT;
    // A negative lfHeight asks for the height of the em square, a positive one for that of the
    // cell.
    if (plf->lfHeight < 0) fo.flFontType |= FO_EM_HEIGHT;
    // The face index is hashed along with the path, so members of one collection differ, while the
    // same face at other sizes gets the same value.
    fo.iTTUniq = ULONG_PTR(std::hash<std::string>{}(m.face.path + "#" + std::to_string(m.face.index)));
    fo.iFile = fo.iTTUniq;
    fo.sizLogResPpi = SIZE{LONG(dpiX), LONG(dpiY)};
    // Stays right after the move below, which passes on ownership without moving the object.
    fo.pvProducer = f.get();
    // Notional space (design units, y down) to device pixels, the baseline turned by the escapement.
    const double a = r->angle() * M_PI / 1800.0, c = std::cos(a), s = std::sin(a);
    // The angle is in tenths of a degree. At 900, c is 0 and s is 1, so one design unit along the
    // baseline maps to (0, -kx), which is up the page because device y grows downwards.
    const XFORML xf{FLOATL(r->kx() * c), FLOATL(-r->kx() * s), FLOATL(r->ky() * s), FLOATL(r->ky() * c), 0, 0};
    f->xo = EngHostCreateXform(&xf);
    return &font_objects().add(std::move(f))->fo;
}

// The driver's DrvDestroyFont, if it has one, runs while the font is still registered, so FONTOBJ
// calls made from inside it still find the font. Only then is the object removed and its caches
// freed. An unknown pointer is ignored.
PLAT_EXPORT VOID EngHostDeleteFont(FONTOBJ* pfo) {
    FontObject* f = font_objects().find(pfo);
    if (!f) return;
    if (f->hdev) {
        if (auto destroy = reinterpret_cast<VOID (*)(FONTOBJ*)>(EngHostDriverFunction(f->hdev, INDEX_DrvDestroyFont))) destroy(pfo);
    }
    font_objects().remove(pfo);
}

PLAT_EXPORT IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo) {
    FontObject* f = font_of(pfo);
    return f ? reinterpret_cast<IFIMETRICS*>(f->ifi.data()) : nullptr;
}

PLAT_EXPORT XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo) {
    FontObject* f = font_of(pfo);
    return f ? f->xo : nullptr;
}

// The length is zeroed before the checks, so a failed call leaves 0 in it. The bytes belong to the
// font: the caller must neither write to them nor free them.
PLAT_EXPORT PVOID FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile) {
    FontObject* f = font_of(pfo);
    if (pcjFile) *pcjFile = 0;
    if (!f) return nullptr;
    if (f->r->match().face.cff) { SetLastError(ERROR_NOT_SUPPORTED); return nullptr; }
    if (pcjFile) *pcjFile = ULONG(f->r->file().size());
    return const_cast<BYTE*>(f->r->file().data());
}

// Handles are simply the glyph indices 0 to n - 1. Call first with a null phg for the count, then
// with room for that many.
PLAT_EXPORT ULONG FONTOBJ_cGetAllGlyphHandles(FONTOBJ* pfo, HGLYPH* phg) {
    FontObject* f = font_of(pfo);
    if (!f) return 0;
    const ULONG n = f->r->glyph_count();
    if (phg) for (ULONG i = 0; i < n; ++i) phg[i] = i;
    return n;
}

namespace {

// Quadratic and cubic outline segments as the engine's path, in 28.4 device units, y down.
PATHOBJ* glyph_path(const fnt::Realized& r, UINT gi, const POINTL& org) {
    std::vector<FT_Vector> pts;
    std::vector<char> tags;
    std::vector<short> contours;
    // Without an outline the result is null, which FONTOBJ_cGetGlyphs reports as
    // ERROR_INVALID_DATA.
    if (!r.outline(gi, nullptr, pts, tags, contours)) return nullptr;
    PATHOBJ* po = EngCreatePath();
    // Outline points come in 64ths of a pixel and paths take 16ths, hence the division by 4; y
    // changes sign. A point at (160, 160), 2.5 pixels each way, becomes (40, -40). The origin is
    // in whole pixels, hence times 16.
    auto P = [&](const FT_Vector& v) { return POINTFIX{FIX(v.x / 4 + org.x * 16), FIX(-v.y / 4 + org.y * 16)}; };
    size_t first = 0;
    for (short last : contours) {
        const size_t n = size_t(last) + 1 - first;
        // Each contour entry is the index of its last point: after one ending at 3, an entry of 7
        // means points 4 to 7, so n is 4. A contour of a single point encloses nothing and is
        // skipped.
        if (n < 2) { first = size_t(last) + 1; continue; }
        size_t s = 0;
        while (s < n && FT_CURVE_TAG(tags[first + s]) != FT_CURVE_TAG_ON) ++s;
        // A figure has to start on the curve. If every point is a control point, the start is the
        // implied one halfway between the first two.
        FT_Vector start = s < n ? pts[first + s] : FT_Vector{(pts[first].x + pts[first + 1].x) / 2, (pts[first].y + pts[first + 1].y) / 2};
        // The walk below then begins at point 1 and ends with point 0, which suits a start lying
        // between those two.
        if (s == n) s = 0;
        PATHOBJ_bMoveTo(po, P(start));
        FT_Vector cur = start;
        std::vector<FT_Vector> pend;   // control points since the last on-curve point
        std::vector<int> pendTag;
        // Draws from cur to an on-curve point using the control points gathered on the way: none
        // gives a line, two cubic ones a single Bezier, and quadratic ones a chain of segments.
        auto flushTo = [&](const FT_Vector& on) {
            if (pend.empty()) { POINTFIX q = P(on); PATHOBJ_bPolyLineTo(po, &q, 1); }
            else if (pendTag[0] == FT_CURVE_TAG_CUBIC && pend.size() == 2) {
                POINTFIX q[3] = {P(pend[0]), P(pend[1]), P(on)};
                PATHOBJ_bPolyBezierTo(po, q, 3);
            } else {
                for (size_t k = 0; k < pend.size(); ++k) {
                    const FT_Vector c = pend[k];
                    // Between two neighbouring quadratic control points lies an implied on-curve
                    // point at their midpoint; the last segment ends at the real one.
                    const FT_Vector e = k + 1 < pend.size() ? FT_Vector{(c.x + pend[k + 1].x) / 2, (c.y + pend[k + 1].y) / 2} : on;
                    // A quadratic segment raised to a cubic one.
                    const FT_Vector c1{cur.x + 2 * (c.x - cur.x) / 3, cur.y + 2 * (c.y - cur.y) / 3};
                    // Both cubic controls lie two thirds of the way from an end to the quadratic
                    // control. With cur 0, c 30 and e 60 they fall at 20 and 40.
                    const FT_Vector c2{e.x + 2 * (c.x - e.x) / 3, e.y + 2 * (c.y - e.y) / 3};
                    POINTFIX q[3] = {P(c1), P(c2), P(e)};
                    PATHOBJ_bPolyBezierTo(po, q, 3);
                    cur = e;
                }
            }
            cur = on;
            pend.clear();
            pendTag.clear();
        };
        // Runs to n inclusive, so an on-curve starting point is visited again at the end and the
        // closing segment is drawn, curved or straight.
        for (size_t k = 1; k <= n; ++k) {
            const size_t i = first + (s + k) % n;
            const int t = FT_CURVE_TAG(tags[i]);
            if (t == FT_CURVE_TAG_ON) flushTo(pts[i]);
            else { pend.push_back(pts[i]); pendTag.push_back(t); }
        }
        // Points are left over only when the contour has no on-curve point; the curve is then led
        // back to the implied start.
        if (!pend.empty()) flushTo(start);
        PATHOBJ_bCloseFigure(po);
        first = size_t(last) + 1;
    }
    return po;
}

// Renders a glyph once and returns the cached record afterwards. Both forms share the record, and
// each call sets gdf to the form asked for, so a caller that wants both must read gdf before
// asking for the other.
GlyphRec* glyph_of(FontObject* f, HGLYPH hg, ULONG mode) {
    std::lock_guard<std::mutex> g(f->mu);
    auto& slot = f->glyphs[hg];
    if (!slot) {
        auto rec = std::make_unique<GlyphRec>();
        fnt::GlyphImage img;
        // Leaves the slot empty, so a later request tries again.
        if (!f->r->render(hg, nullptr, img)) return nullptr;
        // A blank glyph such as a space still gets a bitmap: one clear pixel, its row padded to 4
        // bytes.
        if (img.cx == 0 || img.cy == 0) { img.cx = img.cy = 1; img.bits.assign(4, 0); }
        // The rows start at aj, inside the declared struct, so the size is counted from that
        // offset and not from sizeof.
        rec->bits.assign(offsetof(GLYPHBITS, aj) + std::max<size_t>(img.bits.size(), 4), 0);
        GLYPHBITS gb{};
        gb.ptlOrigin = POINTL{img.left, img.top};
        gb.sizlBitmap = SIZEL{img.cx, img.cy};
        std::memcpy(rec->bits.data(), &gb, offsetof(GLYPHBITS, aj));
        std::memcpy(rec->bits.data() + offsetof(GLYPHBITS, aj), img.bits.data(), img.bits.size());
        const LONG adv = f->r->advance_px(hg);
        const double a = f->r->angle() * M_PI / 1800.0;
        GLYPHDATA& gd = rec->gd;
        gd.hg = hg;
        gd.fxD = adv * 16;
        FT_BBox b;
        // A is the left bearing and B the ink width, in pixels. With xMin 100, xMax 1100 and kx
        // 0.02, A is 2 and B is 22 - 2 = 20, making fxAB 352 in 28.4. Without a box both stay 0.
        LONG A = 0, B = 0;
        if (f->r->bbox_units(hg, b)) {
            A = LONG(std::lround(b.xMin * f->r->kx()));
            B = LONG(std::lround(b.xMax * f->r->kx())) - A;
        }
        gd.fxA = A * 16;
        gd.fxAB = (A + B) * 16;
        // img.top counts downwards from the baseline, while these two count upwards. A bitmap with
        // top -12 and 15 rows gives 192 and -48, that is 12 pixels above and 3 below.
        gd.fxInkTop = -img.top * 16;
        gd.fxInkBottom = -(img.top + img.cy) * 16;
        gd.rclInk = RECTL{img.left, img.top, img.left + img.cx, img.top + img.cy};
        // The advance turned with the baseline, in 32.32 fixed point, hence the factor of 2 to the
        // 32nd. y is negated because device y grows downwards.
        gd.ptqD.x.QuadPart = int64_t(std::llround(adv * std::cos(a) * 4294967296.0));
        gd.ptqD.y.QuadPart = int64_t(std::llround(-adv * std::sin(a) * 4294967296.0));
        // Stored only when complete, so a half-filled record never reaches the cache.
        slot = std::move(rec);
    }
    GlyphRec* rec = slot.get();
    if (mode == FO_PATHOBJ) {
        // Built around origin (0, 0), so one path serves the glyph at every position. If it fails
        // it stays null and is tried again next time.
        if (!rec->path) rec->path = glyph_path(*f->r, hg, POINTL{0, 0});
        rec->gd.gdf.ppo = rec->path;
    } else {
        rec->gd.gdf.pgb = reinterpret_cast<GLYPHBITS*>(rec->bits.data());
    }
    return rec;
}

}  // namespace

PLAT_EXPORT ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph) {
    FontObject* f = font_of(pfo);
    if (!f || !phg || !ppvGlyph || cGlyph == 0 || (iMode != FO_GLYPHBITS && iMode != FO_PATHOBJ)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // One glyph a call, as the engine hands them out.
    if (phg[0] >= f->r->glyph_count()) { SetLastError(ERROR_INVALID_PARAMETER); return 0; }
    // The handle was checked against the glyph count first, so no entry is made in the cache for
    // an index the font lacks.
    GlyphRec* rec = glyph_of(f, phg[0], iMode);
    if (!rec || (iMode == FO_PATHOBJ && !rec->path)) { SetLastError(ERROR_INVALID_DATA); return 0; }
    *ppvGlyph = &rec->gd;
    return 1;
}

// Builds the map from characters to glyphs on the first call and returns the same block
// afterwards. It belongs to the font and must not be freed, unlike the copy from
// EngComputeGlyphSet.
PLAT_EXPORT FD_GLYPHSET* FONTOBJ_pfdg(FONTOBJ* pfo) {
    FontObject* f = font_of(pfo);
    if (!f) return nullptr;
    std::lock_guard<std::mutex> g(f->mu);
    if (f->glyphset.empty()) {
        std::vector<std::pair<WCHAR, HGLYPH>> map;
        // Covers every 16-bit character; glyph index 0 stands for a missing character and is left
        // out.
        for (UINT ch = 0; ch <= 0xFFFF; ++ch)
            if (UINT gi = f->r->glyph_index(ch)) map.emplace_back(WCHAR(ch), gi);
        std::vector<std::pair<size_t, size_t>> runs;   // first index, count
        for (size_t i = 0; i < map.size(); ++i) {
            // Extends a run while characters are consecutive. Characters 0x20, 0x21, 0x22 and 0x30
            // give runs (0, 3) and (3, 1). The cap keeps the count within the USHORT cGlyphs.
            if (!runs.empty() && map[i].first == map[i - 1].first + 1 && runs.back().second < 0xFFFF) ++runs.back().second;
            else runs.emplace_back(i, 1);
        }
        // Header and runs come first, then one array of handles for all runs. Space for one run is
        // kept even when there are none, as the struct declares one.
        const size_t head = offsetof(FD_GLYPHSET, awcrun) + std::max<size_t>(runs.size(), 1) * sizeof(WCRUN);
        f->glyphset.assign(head + map.size() * sizeof(HGLYPH), 0);
        auto* gs = reinterpret_cast<FD_GLYPHSET*>(f->glyphset.data());
        gs->cjThis = ULONG(f->glyphset.size());
        gs->cGlyphsSupported = ULONG(map.size());
        gs->cRuns = ULONG(runs.size());
        auto* hg = reinterpret_cast<HGLYPH*>(f->glyphset.data() + head);
        for (size_t i = 0; i < map.size(); ++i) hg[i] = map[i].second;
        for (size_t k = 0; k < runs.size(); ++k) {
            gs->awcrun[k].wcLow = map[runs[k].first].first;
            gs->awcrun[k].cGlyphs = USHORT(runs[k].second);
            // Handles lie in character order, so a run's handles start at the index of its first
            // character.
            gs->awcrun[k].phg = hg + runs[k].first;
        }
    }
    return reinterpret_cast<FD_GLYPHSET*>(f->glyphset.data());
}

// ---- strings -------------------------------------------------------------------------------

PLAT_EXPORT STROBJ* EngHostCreateString(FONTOBJ* pfo, LPCWSTR pwsz, ULONG cwc, const POINTL* ptlOrigin) {
    return EngHostCreateStringEx(pfo, pwsz, cwc, ptlOrigin, nullptr, 0);
}

// Lays the characters out along the baseline and computes the box behind them. Advances come from
// pdx if given, otherwise from the font. Null text is accepted only with a zero length, and
// SO_GLYPHINDEX_TEXTOUT is the only flag taken.
PLAT_EXPORT STROBJ* EngHostCreateStringEx(FONTOBJ* pfo, LPCWSTR pwsz, ULONG cwc, const POINTL* ptlOrigin, const LONG* pdx,
                                          FLONG fl) {
    FontObject* f = font_of(pfo);
    if (!f || (cwc && !pwsz) || !ptlOrigin || cwc > 0x10000 || (fl & ~FLONG(SO_GLYPHINDEX_TEXTOUT))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const bool glyphIndex = (fl & SO_GLYPHINDEX_TEXTOUT) != 0;
    auto s = std::make_unique<StringObject>();
    s->font = f;
    s->text.assign(pwsz ? pwsz : u"", cwc);
    const fnt::Realized& r = *f->r;
    const double a = r.angle() * M_PI / 1800.0, c = std::cos(a), sn = std::sin(a);
    // The cell across the baseline: ascent above it, descent below, turned with it.
    const double asc = r.metrics().win_ascent * r.ky(), desc = r.metrics().win_descent * r.ky();
    // The unrounded distance along the baseline. Each position is rounded from this total, so
    // rounding errors do not add up over a turned string.
    double along = 0;
    bool equal = true;
    LONG firstAdv = -1;
    for (ULONG i = 0; i < cwc; ++i) {
        // With the glyph index flag the 16-bit units are already glyph indices and skip the
        // character lookup.
        const UINT gi = glyphIndex ? UINT(s->text[i]) : r.glyph_index(s->text[i]);
        GLYPHPOS gp{};
        gp.hg = gi;
        gp.ptl = POINTL{ptlOrigin->x + LONG(std::lround(along * c)), ptlOrigin->y - LONG(std::lround(along * sn))};
        s->gp.push_back(gp);
        const LONG adv = pdx ? pdx[i] : r.advance_px(gi);
        if (i == 0) firstAdv = adv;
        equal = equal && adv == firstAdv;
        along += adv;
    }
    double xs[4], ys[4];
    const double ox = ptlOrigin->x, oy = ptlOrigin->y;
    const double ux = c, uy = -sn, vx = sn, vy = c;   // along the baseline, and down across it
    const double ends[2] = {0, along}, sides[2] = {-asc, desc};
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i picks the start or end of the run, bit 1 the ascent or descent side. Unturned
        // at (100, 200) with along 50, ascent 12 and descent 3, the corners span x 100 to 150 and
        // y 188 to 203.
        xs[i] = ox + ends[i & 1] * ux + sides[i >> 1] * vx;
        ys[i] = oy + ends[i & 1] * uy + sides[i >> 1] * vy;
    }
    STROBJ& so = s->so;
    so.cGlyphs = cwc;
    so.flAccel = (pdx ? 0 : SO_FLAG_DEFAULT_PLACEMENT) | (r.angle() == 0 ? SO_HORIZONTAL : 0) | fl;
    // Nonzero only for a horizontal run whose advances are all equal and positive, and only if the
    // face is fixed pitch or the caller gave the advances. Zero means the glyph positions have to
    // be used.
    so.ulCharInc = ((r.match().face.fixed || pdx) && equal && r.angle() == 0 && cwc && firstAdv > 0) ? ULONG(firstAdv) : 0;
    // Rounded outwards, so pixels the turned cell only partly covers are inside the box.
    so.rclBkGround = RECTL{LONG(std::floor(*std::min_element(xs, xs + 4))), LONG(std::floor(*std::min_element(ys, ys + 4))),
                           LONG(std::ceil(*std::max_element(xs, xs + 4))), LONG(std::ceil(*std::max_element(ys, ys + 4)))};
    // A string of 64 glyphs is passed whole; one of 65 gets a null pgp and has to be read through
    // STROBJ_bEnum.
    so.pgp = cwc <= kGlyphBatch ? s->gp.data() : nullptr;
    // Points at the string's own copy, so the caller's buffer need not outlive this call.
    so.pwszOrg = s->text.data();
    return &string_objects().add(std::move(s))->so;
}

PLAT_EXPORT VOID EngHostDeleteString(STROBJ* pstro) { string_objects().remove(pstro); }

// Rewinds the enumeration, so that the same string can be read again.
PLAT_EXPORT VOID STROBJ_vEnumStart(STROBJ* pstro) {
    if (StringObject* s = string_objects().find(pstro)) s->next = 0;
}

// Returns TRUE while more glyphs remain after this batch. For 150 glyphs the calls give 64, 64 and
// 22 with TRUE, TRUE and FALSE, so the caller must use the batch before acting on FALSE. A further
// call gives a count of 0 and a null pointer.
PLAT_EXPORT BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos) {
    StringObject* s = string_objects().find(pstro);
    if (!s || !pc || !ppgpos) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    // When pgp is set the whole string comes as a single batch.
    const size_t batch = pstro->pgp ? s->gp.size() : kGlyphBatch;
    const size_t n = std::min(batch, s->gp.size() - s->next);
    *pc = ULONG(n);
    *ppgpos = n ? s->gp.data() + s->next : nullptr;
    s->next += n;
    return s->next < s->gp.size();
}

// Follows the charset the font was matched with, not the characters in the string. An unknown
// string gives 0.
PLAT_EXPORT DWORD STROBJ_dwGetCodePage(STROBJ* pstro) {
    StringObject* s = string_objects().find(pstro);
    if (!s) return 0;
    switch (s->font->r->match().charset) {
    case SHIFTJIS_CHARSET: return 932;
    case SYMBOL_CHARSET: return CP_SYMBOL;
    case HANGEUL_CHARSET: return 949;
    case GB2312_CHARSET: return 936;
    case CHINESEBIG5_CHARSET: return 950;
    default: return 1252;
    }
}

// ---- glyph sets of code pages ----------------------------------------------------------------

PLAT_EXPORT PVOID EngAllocMem(ULONG fl, ULONG cj, ULONG) {
    // A request for zero bytes allocates one, so null always means that memory ran out.
    void* p = (fl & FL_ZERO_MEMORY) ? std::calloc(1, cj ? cj : 1) : std::malloc(cj ? cj : 1);
    if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return p;
}

// Counterpart of EngAllocMem, also for blocks from EngComputeGlyphSet; null is allowed.
PLAT_EXPORT VOID EngFreeMem(PVOID pv) { std::free(pv); }

namespace {

// A code page's glyph set in the block layout that EngComputeGlyphSet hands out, its run pointers
// as offsets into the block.
struct GlyphSetImage {
    std::vector<BYTE> block;
};

GlyphSetImage glyph_set_image(INT nCodePage, INT nFirstChar, INT cChars) {
    // Each code's character; codes with none (and repeats) are left out.
    std::map<WCHAR, HGLYPH> map;
    for (INT i = 0; i < cChars; ++i) {
        const CHAR b = CHAR(nFirstChar + i);
        WCHAR w = 0;
        if (MultiByteToWideChar(UINT(nCodePage), 0, &b, 1, &w, 1) != 1) continue;
        // The handle is the code's distance from nFirstChar: with a first code of 0x20, code 0x41
        // gets handle 33. For a repeated character emplace keeps the earlier handle.
        map.emplace(w, HGLYPH(i));
    }
    std::vector<std::pair<WCHAR, size_t>> runs;   // first character, count
    WCHAR prev = 0;
    // The map iterates in ascending character order, which is what lets neighbours be joined into
    // runs.
    for (const auto& [w, hg] : map) {
        if (!runs.empty() && w == prev + 1) ++runs.back().second;
        else runs.emplace_back(w, 1);
        prev = w;
    }
    const size_t head = offsetof(FD_GLYPHSET, awcrun) + std::max<size_t>(runs.size(), 1) * sizeof(WCRUN);
    GlyphSetImage img;
    img.block.assign(head + map.size() * sizeof(HGLYPH), 0);
    auto* gs = reinterpret_cast<FD_GLYPHSET*>(img.block.data());
    gs->cjThis = ULONG(img.block.size());
    // Holds because EngComputeGlyphSet allows at most 256 codes, so no handle exceeds 255.
    gs->flAccel = GS_8BIT_HANDLES;
    gs->cGlyphsSupported = ULONG(map.size());
    gs->cRuns = ULONG(runs.size());
    auto* hg = reinterpret_cast<HGLYPH*>(img.block.data() + head);
    size_t k = 0, r = 0;
    for (const auto& [w, h] : map) hg[k++] = h;
    k = 0;
    for (const auto& run : runs) {
        gs->awcrun[r].wcLow = run.first;
        gs->awcrun[r].cGlyphs = USHORT(run.second);
        gs->awcrun[r].phg = reinterpret_cast<HGLYPH*>(head + k * sizeof(HGLYPH));   // an offset until handed out
        // Handles were written in the same map order as the runs, so the sum of the earlier run
        // lengths is the index of the next run's first handle.
        k += run.second;
        ++r;
    }
    return img;
}

}  // namespace

// Each caller gets its own copy of a cached set and releases it with EngFreeMem.
PLAT_EXPORT FD_GLYPHSET* EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars) try {
    // The codes are single bytes, so the range must end by 256: first 32 with 224 codes just fits.
    if (nFirstChar < 0 || cChars <= 0 || nFirstChar + cChars > 256) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
    // A printer's device fonts ask for the same few code pages over and over, each a call per font;
    // the system's code page is taken for what it is now, as the set is made.
    const INT page = nCodePage == CP_ACP || nCodePage == CP_THREAD_ACP ? INT(GetACP())
                     : nCodePage == CP_OEMCP                           ? INT(GetOEMCP())
                                                                       : nCodePage;
    static auto* lock = new std::mutex;
    // Keyed by the resolved page number, so a change of the system's code page leads to another
    // entry and not to a stale set. Neither this map nor its lock is ever destroyed, so both
    // remain usable during process exit.
    static auto* made = new std::map<std::tuple<INT, INT, INT>, GlyphSetImage>;
    std::lock_guard<std::mutex> g(*lock);
    auto it = made->find({page, nFirstChar, cChars});
    if (it == made->end())
        it = made->emplace(std::make_tuple(page, nFirstChar, cChars), glyph_set_image(page, nFirstChar, cChars)).first;
    const std::vector<BYTE>& block = it->second.block;
    auto* gs = static_cast<FD_GLYPHSET*>(EngAllocMem(0, ULONG(block.size()), 0));
    if (!gs) return nullptr;
    std::memcpy(gs, block.data(), block.size());
    // Turns offsets into pointers in the copy only. The cached block keeps its offsets, since each
    // copy lies at a different address.
    for (ULONG r = 0; r < gs->cRuns; ++r)
        gs->awcrun[r].phg = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(gs) + reinterpret_cast<uintptr_t>(gs->awcrun[r].phg));
    return gs;
} catch (const std::bad_alloc&) {
    // Reached when building or caching the set runs out of memory; the exception ends here and the
    // caller sees null.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}
