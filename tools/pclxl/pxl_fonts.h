// Fonts downloaded in a PCL XL job, as the renderer keeps them: the font header's segments and the
// characters, a TrueType font rebuilt as a font file from them, and glyphs drawn with FreeType.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pclxl {

struct DownloadedChar {
    std::string data;              // the character's whole block, header included
};

struct DownloadedFont {
    std::string header;            // the ReadFontHeader bytes in order
    std::map<unsigned, DownloadedChar> chars;       // by character code
    std::vector<std::pair<unsigned, std::string>> parts;   // component glyphs (code 0xFFFF), by glyph ID
    bool truetype() const { return header.size() >= 8 && uint8_t(header[4]) == 0x01; }
    bool bitmap() const { return header.size() >= 8 && uint8_t(header[4]) == 0xFE; }
};

// A font file (sfnt) with the "GT" tables, the characters' glyphs by their glyph IDs, their metrics
// and a cmap of the codes; empty with *err when the downloads do not make one.
std::string rebuild_truetype(const DownloadedFont& font, std::string* err);

// One glyph as pixels: one byte per pixel (0 or 1), rows top to bottom; (left, top) from the pen position
// to the top-left pixel, y down.
struct GlyphImage {
    int width = 0, height = 0, left = 0, top = 0;
    double advX = 0, advY = 0;     // the pen's advance, y down
    std::vector<uint8_t> bits;
};

// FreeType over a rebuilt font file.
class GlyphSource {
public:
    static std::unique_ptr<GlyphSource> open(const std::string& sfnt, std::string* err);
    ~GlyphSource();
    // The glyph of a glyph ID at an em of `em` pixels, under the 2 x 2 matrix m (y up) and emboldened.
    bool render(unsigned glyphId, double em, const double m[4], double bold, GlyphImage* out);
private:
    GlyphSource() = default;
    struct Impl;
    Impl* impl_ = nullptr;
};

}  // namespace pclxl
