// The font engine behind the GDI font calls and the engine's font objects: installed faces,
// the face-name table, and a face realised at a size and a transform.
#pragma once
#include "plat/ddi.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace fnt {

// Values of the face's own tables, in design units.
struct FaceMetrics {
    int upem = 1000;
    int win_ascent = 0, win_descent = 0;
    int hhea_ascent = 0, hhea_descent = 0, hhea_gap = 0;
    int typo_ascent = 0, typo_descent = 0, typo_gap = 0;
    int avg_width = 0, max_advance = 0;
    int x_height = 0, cap_height = 0;
    int underline_pos = 0, underline_size = 0, strike_pos = 0, strike_size = 0;
    int sub_x = 0, sub_y = 0, sub_xoff = 0, sub_yoff = 0, sup_x = 0, sup_y = 0, sup_xoff = 0, sup_yoff = 0;
    USHORT fs_selection = 0, fs_type = 0, weight = FW_NORMAL;
    FT_BBox box{};
    WCHAR first_char = 0x20, last_char = 0xFFFF, default_char = 0, break_char = 0x20;
    BYTE vendor[4] = {};
    BYTE panose[10] = {};
};

// One face of an installed file, as the scan found it.
struct FaceInfo {
    std::string path;
    LONG index = 0;               // within a collection
    std::u16string family;        // as the face names itself
    std::u16string style;
    USHORT weight = FW_NORMAL;
    bool italic = false;
    bool fixed = false;
    bool cff = false;             // outlines that are not TrueType
    bool japanese = false;        // covers kana and the common ideographs
    bool symbol = false;          // a symbol cmap only
    BYTE family_bits = FF_SWISS;  // FF_ROMAN, FF_SWISS, FF_MODERN
    FaceMetrics fm;
};

// The installed faces under PLAT_FONT_DIRS (colon-separated; default /usr/share/fonts).
// The scan runs again when the setting changes; damaged files are left out with a trace line.
std::vector<FaceInfo> installed();

// The usable faces of one file, appended to `out`; a damaged file or face is left out with a trace line.
void scan_file(const std::string& path, std::vector<FaceInfo>& out);

// A file's bytes, shared by every realisation of its faces.
std::shared_ptr<const std::vector<BYTE>> file_bytes(const std::string& path);

// A name of the face-name table: what applications and the model ask for, and the installed family.
struct Alias { const char16_t* name; const char16_t* family; };
const std::vector<Alias>& aliases();

// A logical font resolved to an installed face.
struct Match {
    FaceInfo face;
    std::u16string name;          // the face name applications see
    bool vertical = false;        // an "@" face
    bool sim_bold = false;
    bool sim_italic = false;
    BYTE charset = ANSI_CHARSET;
};
bool match(const LOGFONTW& lf, Match& m);

// The face name of a LOGFONTW, read to its terminator or its 32 units.
std::u16string face_name(const LOGFONTW& lf);
bool same_name(const std::u16string& a, const std::u16string& b);   // ASCII letters without regard to case

// A glyph drawn at the realisation's transform: one bit a pixel, rows of whole DWORDs, the
// top-left corner at (left, top) pixels from the origin, y down.
struct GlyphImage {
    LONG left = 0, top = 0;
    LONG cx = 0, cy = 0;
    std::vector<BYTE> bits;
};

// A face at a size and a transform. `em` is the em height in device pixels; `xscale` stretches the
// glyphs across the baseline (1: natural width); `angle` turns the baseline anticlockwise, in tenths
// of a degree, as the escapement does.
class Realized {
public:
    static std::shared_ptr<Realized> create(const Match& m, double em, double xscale, LONG angle);
    ~Realized();

    const Match& match() const { return m_; }
    const FaceMetrics& metrics() const { return fm_; }
    const std::vector<BYTE>& file() const { return *file_; }
    double em() const { return em_; }
    double kx() const { return kx_; }   // device pixels per design unit, across and up the glyph
    double ky() const { return ky_; }
    LONG angle() const { return angle_; }
    ULONG glyph_count() const;

    // 0 when the face has no glyph for the character.
    UINT glyph_index(UINT ch) const;
    // Advance of a glyph along the baseline in design units (synthetic bold not included).
    LONG advance_units(UINT gi) const;
    // Advance in whole device pixels along the baseline, synthetic bold included.
    LONG advance_px(UINT gi) const;
    // The glyph's box in design units, before any simulation: false for a glyph without outline.
    bool bbox_units(UINT gi, FT_BBox& box) const;
    // The outline in device pixels (26.6, y up), the font's own transform and simulations applied,
    // then `extra` (16.16, applied last; NULL for none).
    bool outline(UINT gi, const FT_Matrix* extra, std::vector<FT_Vector>& pts, std::vector<char>& tags,
                 std::vector<short>& contours) const;
    bool render(UINT gi, const FT_Matrix* extra, GlyphImage& img) const;
    // The box of the outline itself, whole pixels outward, without drawing it (no bits): what a caller of
    // the outline needs, at a cost that does not grow with the glyph's area.
    bool box(UINT gi, const FT_Matrix* extra, GlyphImage& img) const;
    // Whether an "@" face turns this glyph.
    bool turned(UINT gi) const;

private:
    Realized() = default;
    bool load_design(UINT gi, FT_Outline*& out) const;   // a copy the caller frees with FT_Outline_Done
    Match m_;
    std::shared_ptr<const std::vector<BYTE>> file_;
    FT_Face face_ = nullptr;
    mutable std::mutex mu_;
    FaceMetrics fm_;
    double em_ = 0, kx_ = 0, ky_ = 0;
    LONG angle_ = 0;
};

FT_Library library();          // the process's FreeType instance; calls on it hold library_mutex()
std::mutex& library_mutex();
// Reads the face's tables into `fm`; false when the face lacks what a metric needs.
bool read_metrics(FT_Face face, FaceMetrics& fm);

}  // namespace fnt

namespace fnt {
// GetFontData over a file image: `index` is the face within a collection. Every offset and
// length of the directory is checked against the image; GDI_ERROR when the request or the
// image does not hold.
DWORD font_data(const std::vector<BYTE>& file, LONG index, DWORD table, DWORD offset, void* buf, DWORD cb);
}  // namespace fnt

namespace fnt {
// Text metrics in device pixels of a face at an em height, `kx` and `ky` pixels a design unit.
void text_metrics(const Match& m, const FaceMetrics& fm, double em, double kx, double ky, TEXTMETRICW& tm);
inline void device_text_metrics(const Realized& r, TEXTMETRICW& tm) {
    text_metrics(r.match(), r.metrics(), r.em(), r.kx(), r.ky(), tm);
}
// Glyph index of a character, 0 (the missing glyph) when the face lacks it.
inline UINT glyph_or_default(const Realized& r, UINT ch) { return r.glyph_index(ch); }
}  // namespace fnt
