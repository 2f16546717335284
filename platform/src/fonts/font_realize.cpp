// A face realised at a size and a transform: metrics from the face's tables, outlines in device
// units and one-bit glyph images. Design units are scaled here rather than by the rasteriser's
// hinting, so that widths follow the font's own numbers exactly.
#include "font_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include FT_TRUETYPE_TABLES_H
#include FT_BBOX_H
#include FT_ADVANCES_H

namespace fnt {

// Turns an installed face into metrics, device outlines and one-bit images at a given size,
// stretch and angle. Realized::create() opens the face over shared file bytes and fixes the
// scales; outline() applies simulations and transforms to a copy of the glyph, and box() and
// render() both start from that result. Loading a glyph overwrites the face's single glyph slot,
// so the methods that load one hold mu_. That mutex is not recursive: turned() and advance_units()
// lock it themselves and must be called before it is taken. library_mutex() is held while faces
// are opened or closed and while a bitmap is drawn.
bool read_metrics(FT_Face face, FaceMetrics& fm) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    // FreeType marks an absent OS/2 table with version 0xFFFF. The post table is optional: without
    // it the underline values are 0.
    if (!os2 || os2->version == 0xFFFF || !hhea || !head) return false;
    fm.upem = face->units_per_EM;
    fm.win_ascent = os2->usWinAscent;
    // Signs are kept as each table has them: the win descent counts downward as positive, while
    // the hhea and typo descents are normally negative.
    fm.win_descent = os2->usWinDescent;
    fm.hhea_ascent = hhea->Ascender;
    fm.hhea_descent = hhea->Descender;
    fm.hhea_gap = hhea->Line_Gap;
    fm.typo_ascent = os2->sTypoAscender;
    fm.typo_descent = os2->sTypoDescender;
    fm.typo_gap = os2->sTypoLineGap;
    fm.avg_width = os2->xAvgCharWidth;
    fm.max_advance = hhea->advance_Width_Max;
    // The x-height, cap height, default and break characters exist only from version 2 of the
    // table on.
    fm.x_height = os2->version >= 2 ? os2->sxHeight : 0;
    fm.cap_height = os2->version >= 2 ? os2->sCapHeight : 0;
    fm.underline_pos = post ? post->underlinePosition : 0;
    fm.underline_size = post ? post->underlineThickness : 0;
    fm.strike_pos = os2->yStrikeoutPosition;
    fm.strike_size = os2->yStrikeoutSize;
    fm.sub_x = os2->ySubscriptXSize; fm.sub_y = os2->ySubscriptYSize;
    fm.sub_xoff = os2->ySubscriptXOffset; fm.sub_yoff = os2->ySubscriptYOffset;
    fm.sup_x = os2->ySuperscriptXSize; fm.sup_y = os2->ySuperscriptYSize;
    fm.sup_xoff = os2->ySuperscriptXOffset; fm.sup_yoff = os2->ySuperscriptYOffset;
    fm.fs_selection = os2->fsSelection;
    fm.fs_type = os2->fsType;
    fm.weight = os2->usWeightClass;
    fm.box = FT_BBox{head->xMin, head->yMin, head->xMax, head->yMax};
    fm.first_char = WCHAR(os2->usFirstCharIndex);
    fm.last_char = WCHAR(os2->usLastCharIndex);
    fm.default_char = os2->version >= 2 ? WCHAR(os2->usDefaultChar) : 0;
    fm.break_char = os2->version >= 2 ? WCHAR(os2->usBreakChar) : 0x20;
    std::memcpy(fm.vendor, os2->achVendID, 4);
    std::memcpy(fm.panose, os2->panose, 10);
    return true;
}

std::shared_ptr<Realized> Realized::create(const Match& m, double em, double xscale, LONG angle) {
    // Written as !(em > 0) so that NaN is refused as well.
    if (!(em > 0) || em > 100000 || !(xscale > 0) || xscale > 100) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
    auto file = file_bytes(m.face.path);
    if (!file || file->empty()) { SetLastError(ERROR_FILE_NOT_FOUND); return nullptr; }
    std::shared_ptr<Realized> r(new Realized);
    r->m_ = m;
    // FreeType reads from this memory without copying it, so the bytes must outlive face_. The
    // destructor closes the face before the members are released.
    r->file_ = file;
    {
        std::lock_guard<std::mutex> g(library_mutex());
        if (FT_New_Memory_Face(library(), file->data(), FT_Long(file->size()), m.face.index, &r->face_)) {
            r->face_ = nullptr;
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
    }
    // The selection belongs to this face object, so the one made during the scan does not carry
    // over.
    if (!m.face.symbol) FT_Select_Charmap(r->face_, FT_ENCODING_UNICODE);
    else FT_Select_Charmap(r->face_, FT_ENCODING_MS_SYMBOL);
    // The library lock has to be released by now: on failure r is destroyed here, and its
    // destructor takes that lock.
    if (!read_metrics(r->face_, r->fm_)) { SetLastError(ERROR_INVALID_DATA); return nullptr; }
    r->em_ = em;
    // With em 20 and 2000 units per em, ky_ is 0.01 pixel a unit; an xscale of 0.5 makes kx_
    // 0.005.
    r->ky_ = em / r->fm_.upem;
    r->kx_ = r->ky_ * xscale;
    // The remainder keeps its sign: 3700 becomes 100 and -450 stays.
    r->angle_ = angle % 3600;
    return r;
}

Realized::~Realized() {
    if (face_) {
        std::lock_guard<std::mutex> g(library_mutex());
        FT_Done_Face(face_);
    }
}

ULONG Realized::glyph_count() const { return ULONG(face_->num_glyphs); }

UINT Realized::glyph_index(UINT ch) const {
    std::lock_guard<std::mutex> g(mu_);
    UINT gi = FT_Get_Char_Index(face_, ch);
    // Symbol faces map their characters from U+F000 up.
    if (!gi && m_.face.symbol && ch < 0x100) gi = FT_Get_Char_Index(face_, 0xF000 + ch);
    return gi;
}

namespace {
// Without scaling the advance comes in design units rather than 16.16. The caller holds mu_; a
// failure counts as width 0.
LONG raw_advance(FT_Face f, UINT gi) {
    FT_Fixed adv = 0;
    if (FT_Get_Advance(f, gi, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &adv)) return 0;
    return LONG(adv);
}
}  // namespace

bool Realized::turned(UINT gi) const {
    if (!m_.vertical) return false;
    std::lock_guard<std::mutex> g(mu_);
    // Only glyphs at least nine tenths of an em wide are turned: at 1000 units per em 900 is and
    // 899 is not, so half-width letters stay as they are.
    return gi < FT_UInt(face_->num_glyphs) && raw_advance(face_, gi) * 10 >= LONG(fm_.upem) * 9;
}

LONG Realized::advance_units(UINT gi) const {
    // A turned glyph advances by the height of its cell, not by its width.
    if (turned(gi)) return fm_.win_ascent + fm_.win_descent;
    std::lock_guard<std::mutex> g(mu_);
    if (gi >= FT_UInt(face_->num_glyphs)) return 0;
    return raw_advance(face_, gi);
}

LONG Realized::advance_px(UINT gi) const {
    // An advance of 1139 units at 0.01 gives 11 pixels, and 12 with synthetic bold, which matches
    // the pixel that outline() adds to the stems.
    return LONG(std::lround(advance_units(gi) * kx_)) + (m_.sim_bold ? 1 : 0);
}

// The caller holds mu_, and on success must both call FT_Outline_Done and delete the struct. A
// copy is needed because outline() changes the points.
bool Realized::load_design(UINT gi, FT_Outline*& out) const {
    out = nullptr;
    if (gi >= FT_UInt(face_->num_glyphs)) return false;
    if (FT_Load_Glyph(face_, gi, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return false;
    if (face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    const FT_Outline& src = face_->glyph->outline;
    auto* o = new FT_Outline{};
    if (FT_Outline_New(library(), FT_UInt(src.n_points), src.n_contours, o)) { delete o; return false; }
    FT_Outline_Copy(&src, o);
    out = o;
    return true;
}

bool Realized::bbox_units(UINT gi, FT_BBox& box) const {
    std::lock_guard<std::mutex> g(mu_);
    if (gi >= FT_UInt(face_->num_glyphs)) return false;
    if (FT_Load_Glyph(face_, gi, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return false;
    if (face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face_->glyph->outline.n_points == 0) return false;
    // This is the box of the control points, which can reach past the curve itself.
    FT_Outline_Get_CBox(&face_->glyph->outline, &box);
    return true;
}

bool Realized::outline(UINT gi, const FT_Matrix* extra, std::vector<FT_Vector>& pts, std::vector<char>& tags,
                       std::vector<short>& contours) const {
    const bool turn = turned(gi);
    const LONG adv = advance_units(gi);
    std::lock_guard<std::mutex> g(mu_);
    FT_Outline* o = nullptr;
    if (!load_design(gi, o)) return false;
    // One device pixel expressed in design units, 100 at a kx_ of 0.01, and at least 1. The zero
    // leaves the height alone.
    if (m_.sim_bold) FT_Outline_EmboldenXY(o, std::max<FT_Pos>(1, FT_Pos(std::lround(1 / kx_))), 0);
    if (turn) {
        // Turned a quarter anticlockwise and set in the cell, as vertical writing wants it upright.
        const LONG rawAdv = raw_advance(face_, gi);
        for (int i = 0; i < o->n_points; ++i) {
            const FT_Pos x = o->points[i].x, y = o->points[i].y;
            // With ascent 880, descent 120 and advance 1000, the corner (0, 880) goes to (0, -120)
            // and (1000, -120) to (1000, 880): the glyph fills the same cell.
            o->points[i].x = -y + fm_.win_ascent;
            o->points[i].y = x - rawAdv / 2 + (fm_.win_ascent - fm_.win_descent) / 2;
        }
        (void)adv;
    }
    // Done after the turn, so a vertical glyph slants as it is finally seen. A point 1000 units up
    // moves about 213 to the right.
    if (m_.sim_italic) {
        FT_Matrix shear{0x10000, 13933, 0, 0x10000};   // about 12 degrees
        FT_Outline_Transform(o, &shear);
    }
    const double a = angle_ * M_PI / 1800.0, c = std::cos(a), s = std::sin(a);
    // To 26.6 device pixels, y up, the baseline turned by the escapement.
    FT_Matrix mx{FT_Fixed(std::llround(c * kx_ * 64 * 65536)), FT_Fixed(std::llround(-s * ky_ * 64 * 65536)),
                 FT_Fixed(std::llround(s * kx_ * 64 * 65536)), FT_Fixed(std::llround(c * ky_ * 64 * 65536))};
    // The factor 64 gives 26.6 and 65536 the matrix's own 16.16: at angle 0 and kx_ 0.01, x 1000
    // becomes 640, which is 10 pixels.
    FT_Outline_Transform(o, &mx);
    if (extra) FT_Outline_Transform(o, extra);
    pts.assign(o->points, o->points + o->n_points);
    tags.assign(o->tags, o->tags + o->n_points);
    contours.assign(o->contours, o->contours + o->n_contours);
    FT_Outline_Done(library(), o);
    delete o;
    return true;
}

namespace {

// o points into the vectors, so they must not be resized, nor the struct copied, while o is in
// use.
struct DeviceOutline {
    std::vector<FT_Vector> pts;
    std::vector<char> tags;
    std::vector<short> contours;
    FT_Outline o{};   // a view of the three
};
enum class Got { Outline, Empty, Refused };

// A glyph index past the face is refused; a glyph without contours (a space) is empty.
Got device_outline(const Realized& r, UINT gi, const FT_Matrix* extra, DeviceOutline& d) {
    // A glyph within the face whose outline cannot be had also counts as empty, so box() and
    // render() succeed with a zero image.
    if (!r.outline(gi, extra, d.pts, d.tags, d.contours)) return gi < r.glyph_count() ? Got::Empty : Got::Refused;
    if (d.pts.empty()) return Got::Empty;
    d.o.n_points = short(d.pts.size());
    d.o.n_contours = short(d.contours.size());
    d.o.points = d.pts.data();
    d.o.tags = d.tags.data();
    d.o.contours = d.contours.data();
    return Got::Outline;
}

}  // namespace

// The same size limit as a drawn glyph, so the outline and the bitmap of one glyph are given or refused alike.
constexpr FT_Pos kMaxGlyphPixels = 16384;

bool Realized::box(UINT gi, const FT_Matrix* extra, GlyphImage& img) const {
    img = GlyphImage{};
    DeviceOutline d;
    if (const Got got = device_outline(*this, gi, extra, d); got != Got::Outline) return got == Got::Empty;
    FT_Outline& o = d.o;
    FT_BBox b;
    if (FT_Outline_Get_BBox(&o, &b)) return false;
    // The shift rounds down and the added 63 rounds up: -10 gives pixel -1, and 70 gives 2.
    const FT_Pos x0 = b.xMin >> 6, y0 = b.yMin >> 6, x1 = (b.xMax + 63) >> 6, y1 = (b.yMax + 63) >> 6;
    if (x1 - x0 > kMaxGlyphPixels || y1 - y0 > kMaxGlyphPixels) return false;
    img.left = LONG(x0);
    // The outline has y up and the image y down, so a top edge at 12 becomes -12.
    img.top = -LONG(y1);
    img.cx = LONG(x1 - x0);
    img.cy = LONG(y1 - y0);
    return true;
}

bool Realized::render(UINT gi, const FT_Matrix* extra, GlyphImage& img) const {
    img = GlyphImage{};
    DeviceOutline d;
    if (const Got got = device_outline(*this, gi, extra, d); got != Got::Outline) return got == Got::Empty;
    FT_Outline& o = d.o;
    // Without hinting, a small glyph's thin slants can fall between pixel centres; dropout control that keeps
    // stubs gives them their pixel, as a screen's one-bit text does (an 8-point arrow keeps its head).
    o.flags = FT_OUTLINE_INCLUDE_STUBS;
    FT_BBox cb;
    // The control box encloses the curve, so the bitmap holds the whole glyph; the excess is
    // trimmed below.
    FT_Outline_Get_CBox(&o, &cb);
    const FT_Pos x0 = cb.xMin >> 6, y0 = cb.yMin >> 6, x1 = (cb.xMax + 63) >> 6, y1 = (cb.yMax + 63) >> 6;
    // At least one pixel each way, so that a flat outline still has a bitmap to draw into.
    const FT_Pos w = std::max<FT_Pos>(x1 - x0, 1), h = std::max<FT_Pos>(y1 - y0, 1);
    if (w > kMaxGlyphPixels || h > kMaxGlyphPixels) return false;
    // Shifted by whole pixels only, which leaves the outline's position against the pixel centres
    // unchanged.
    FT_Outline_Translate(&o, -x0 * 64, -y0 * 64);
    // A width of 33 takes two DWORDs, 8 bytes.
    const LONG pitch = LONG((w + 31) / 32 * 4);
    img.bits.assign(size_t(pitch) * size_t(h), 0);
    FT_Bitmap bm{};
    bm.rows = unsigned(h);
    bm.width = unsigned(w);
    // A positive pitch puts the top row first in the buffer.
    bm.pitch = pitch;
    bm.buffer = img.bits.data();
    bm.num_grays = 2;
    bm.pixel_mode = FT_PIXEL_MODE_MONO;
    {
        std::lock_guard<std::mutex> g(library_mutex());
        if (FT_Outline_Get_Bitmap(library(), &o, &bm)) return false;
    }
    // The box rounded outward may hold blank rows or columns at its edges: the image keeps the ink only.
    // Scanned and moved a byte at a time, so a glyph as large as a page costs what its bytes cost.
    const size_t rowBytes = size_t((w + 7) / 8);
    // Starts inside out, so the first inked row sets every bound; ix1 still at -1 means no ink.
    FT_Pos ix0 = w, iy0 = h, ix1 = -1, iy1 = -1;
    for (FT_Pos y = 0; y < h; ++y) {
        const BYTE* row = img.bits.data() + size_t(y) * size_t(pitch);
        size_t first = 0, last = rowBytes;
        while (first < rowBytes && !row[first]) ++first;
        if (first == rowBytes) continue;
        while (!row[last - 1]) --last;
        // The leftmost pixel is the top bit: 0x10 in byte 2 gives 16 + 3 = 19. The byte cannot be
        // zero here, for which the builtins have no defined result.
        ix0 = std::min<FT_Pos>(ix0, FT_Pos(first * 8) + __builtin_clz(unsigned(row[first]) << 24));
        ix1 = std::max<FT_Pos>(ix1, FT_Pos((last - 1) * 8) + 7 - __builtin_ctz(unsigned(row[last - 1])));
        iy0 = std::min(iy0, y);
        iy1 = y;
    }
    // A glyph that leaves no pixel is reported like a space: success with an empty image.
    if (ix1 < 0) { img = GlyphImage{}; return true; }
    const FT_Pos tw = ix1 - ix0 + 1, th = iy1 - iy0 + 1;
    const LONG tpitch = LONG((tw + 31) / 32 * 4);
    std::vector<BYTE> tight(size_t(tpitch) * size_t(th), 0);
    const size_t skip = size_t(ix0 / 8), tbytes = size_t((tw + 7) / 8);
    const unsigned shift = unsigned(ix0 % 8);
    for (FT_Pos y = 0; y < th; ++y) {
        const BYTE* from = img.bits.data() + size_t(iy0 + y) * size_t(pitch) + skip;
        BYTE* to = tight.data() + size_t(y) * size_t(tpitch);
        for (size_t i = 0; i < tbytes; ++i) {
            // Each output byte joins two neighbours: with ix0 11, skip is 1 and shift 3, so it
            // takes five bits of one and three of the next. Past the row's end zero stands in.
            const unsigned hi = from[i], lo = skip + i + 1 < rowBytes ? from[i + 1] : 0;
            to[i] = BYTE(((hi << 8 | lo) << shift) >> 8);
        }
        // Keeps only pixels within the width: for 10 the last byte is masked with 0xC0.
        if (tw % 8) to[tbytes - 1] &= BYTE(0xFF << (8 - tw % 8));
    }
    img.bits = std::move(tight);
    // The offsets grow by what was trimmed: with y1 12 and two blank rows on top, the image starts
    // at -10.
    img.left = LONG(x0 + ix0);
    img.top = -LONG(y1) + LONG(iy0);
    img.cx = LONG(tw);
    img.cy = LONG(th);
    return true;
}

}  // namespace fnt
