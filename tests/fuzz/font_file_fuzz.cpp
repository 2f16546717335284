// Damaged font files through the font engine: the scan's face loading, the face's metrics,
// glyph outlines and images at a size and an angle, and GetFontData's reads of the file image.
#include "fonts/font_internal.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A name of its own for each input, so that nothing read for an earlier one is taken for it.
    static unsigned long runs = 0;
    const std::string path = "/tmp/font_file_fuzz." + std::to_string(getpid()) + "." + std::to_string(runs++) + ".ttf";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    std::vector<fnt::FaceInfo> faces;
    fnt::scan_file(path, faces);
    for (const auto& face : faces) {
        fnt::Match m;
        m.face = face;
        m.name = face.family;
        m.sim_bold = size & 1;
        m.sim_italic = size & 2;
        m.vertical = size & 4;
        auto r = fnt::Realized::create(m, 7 + double(size % 60), 1 + double(size % 3) / 2, LONG(size % 3600));
        if (!r) continue;
        const ULONG n = std::min<ULONG>(r->glyph_count(), 40);
        for (UINT ch : {0x41u, 0x67u, 0x20u, 0x4E2Du, 0xFFFFu}) (void)r->glyph_index(ch);
        for (UINT gi = 0; gi < n + 2; ++gi) {
            (void)r->advance_px(gi);
            FT_BBox box;
            (void)r->bbox_units(gi, box);
            fnt::GlyphImage img;
            (void)r->render(gi, nullptr, img);
            const FT_Matrix skew{0x10000, 0x4000, 0, 0x10000};
            std::vector<FT_Vector> pts;
            std::vector<char> tags;
            std::vector<short> contours;
            (void)r->outline(gi, &skew, pts, tags, contours);
        }
        std::vector<BYTE> buf(64);
        for (DWORD tag : {0u, 0x66637474u, 0x64616568u /* head */, 0x66796C67u /* glyf */, 0x70616D63u /* cmap */, 0x656D616Eu}) {
            const DWORD all = fnt::font_data(r->file(), face.index, tag, 0, nullptr, 0);
            if (all == GDI_ERROR) continue;
            (void)fnt::font_data(r->file(), face.index, tag, all / 2, buf.data(), DWORD(buf.size()));
            (void)fnt::font_data(r->file(), face.index, tag, all, buf.data(), DWORD(buf.size()));
        }
    }
    std::remove(path.c_str());
    return 0;
}
