// The dialog font as the window system sizes dialogs with it. Until glyph metrics come from real
// faces, every face has one fixed metric per point size; this file is the one place to change.
#include <cmath>
#include <map>
#include <mutex>

#include "plat/fonts.h"
#include "plat/gdi_draw.h"
#include "user_internal.h"

namespace user {

namespace {

struct FontRec {
    std::u16string face;
    int points, weight;
    bool italic;
    SIZE cell;
};

struct Fonts {
    std::mutex m;
    std::map<uintptr_t, FontRec> byHandle;
    uintptr_t next = 0x30010;
};

Fonts& fonts()
{
    static Fonts* f = new Fonts;  // never destroyed: handles stay valid for the process
    return *f;
}

// The 8-point shell dialog font at 96 dpi has an average character 6 pixels wide and 13 high;
// other sizes scale from there.
SIZE metric_for(int points)
{
    const int cy = int(std::lround(points * 96.0 / 72.0 * 1.2));
    return SIZE{std::max(1, (cy * 6 + 6) / 13), std::max(1, cy)};
}

}  // namespace

namespace {

LOGFONTW logfont_for(const std::u16string& face, int points, int weight, bool italic)
{
    LOGFONTW lf{};
    lf.lfHeight = -LONG(std::lround(points * 96.0 / 72.0));
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    for (size_t i = 0; i < face.size() && i + 1 < LF_FACESIZE; ++i)
        lf.lfFaceName[i] = face[i];
    return lf;
}

}  // namespace

// The handle is a graphics font of the face and size, so that a program that selects the font it gets
// from WM_GETFONT into a DC measures its texts in the font they are drawn in. Kept for the process, as
// dialogs share it.
HFONT dialog_font(const std::u16string& face, int points, int weight, bool italic)
{
    Fonts& f = fonts();
    std::lock_guard<std::mutex> g(f.m);
    for (auto& [h, r] : f.byHandle)
        if (r.face == face && r.points == points && r.weight == weight && r.italic == italic)
            return HFONT(h);
    const LOGFONTW lf = logfont_for(face, points, weight, italic);
    uintptr_t h = uintptr_t(CreateFontIndirectW(&lf));
    if (!h) {
        h = f.next;
        f.next += 4;
    }
    f.byHandle[h] = FontRec{face, points, weight, italic, metric_for(points)};
    return HFONT(h);
}

// The system font's cell for a window without a font of its own.
SIZE font_char_size(HFONT font)
{
    Fonts& f = fonts();
    std::lock_guard<std::mutex> g(f.m);
    auto it = f.byHandle.find(uintptr_t(font));
    return it == f.byHandle.end() ? SIZE{8, 16} : it->second.cell;
}

bool dialog_font_face(HFONT font, std::u16string& face, int& points, int& weight, bool& italic)
{
    Fonts& f = fonts();
    std::lock_guard<std::mutex> g(f.m);
    auto it = f.byHandle.find(uintptr_t(font));
    if (it == f.byHandle.end())
        return false;
    face = it->second.face;
    points = it->second.points;
    weight = it->second.weight;
    italic = it->second.italic;
    return true;
}

HFONT drawing_font(HFONT font)
{
    if (!font || GetObjectType(font) == OBJ_FONT)
        return font;
    std::u16string face;
    int points = 0, weight = 0;
    bool italic = false;
    if (!dialog_font_face(font, face, points, weight, italic))
        return nullptr;
    const LOGFONTW lf = logfont_for(face, points, weight, italic);
    return CreateFontIndirectW(&lf);
}

}  // namespace user
