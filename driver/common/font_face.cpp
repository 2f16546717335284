// The face search over the device context's font enumeration: two passes, the first strict on
// the italic byte.
#include "common/font_face.h"

#include <cstring>
#include <initializer_list>

namespace {

// Looks up an installed TrueType font by face name, carrying the request and the result through
// GDI's enumeration callback in one EnumState. FindFontByFaceName fills it and enumerates up to
// twice; TakeFace filters each font and copies the first match.
struct EnumState {
    const WCHAR* face;
    BOOL italic;
    bool strict;
    bool found;
    LOGFONTW lf;
};

int CALLBACK TakeFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM param) {
    auto* s = reinterpret_cast<EnumState*>(param);
    if (!(type & TRUETYPE_FONTTYPE)) return 1;
    // Compares all 32 characters, case included, so the zero fill behind the searched name counts
    // too.
    if (std::memcmp(lf->lfFaceName, s->face, sizeof lf->lfFaceName) != 0) return 1;
    if (s->strict && (lf->lfItalic != 0) != (s->italic != FALSE)) return 1;
    s->lf = *lf;
    s->found = true;
    // Zero ends the enumeration, keeping the first match.
    return 0;
}

}  // namespace

BOOL FindFontByFaceName(HDC hdc, const WCHAR* face, BOOL italic, LOGFONTW* out)
{
    if (!hdc || !face || !out) return FALSE;
    EnumState state{};
    WCHAR name[LF_FACESIZE] = {};
    for (size_t i = 0; i < LF_FACESIZE - 1 && face[i]; ++i) name[i] = face[i];
    state.face = name;
    state.italic = italic;
    LOGFONTW asked{};
    asked.lfCharSet = DEFAULT_CHARSET;
    std::memcpy(asked.lfFaceName, name, sizeof name);
    // With italic asked and only an upright face installed, the strict pass finds nothing and the
    // second accepts the upright one.
    for (bool strict : {true, false}) {
        state.strict = strict;
        EnumFontFamiliesExW(hdc, &asked, TakeFace, reinterpret_cast<LPARAM>(&state), 0);
        if (state.found) break;
    }
    if (!state.found) return FALSE;
    *out = state.lf;
    out->lfWidth = 0;
    out->lfWeight = 0;
    out->lfItalic = italic ? 1 : 0;
    return TRUE;
}

